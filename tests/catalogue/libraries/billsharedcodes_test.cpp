// The bill library maintenance window over the shipped bill library, in which many codes stand
// in both editions: an edit, a code change and a delete act on the one bill of the row, and the
// work contents and features of a code stay while a bill still carries it.
#include "catalogue/libraries/MaintenanceFixture.h"

#include "catalogue/libraries/TfrmWHQDK.h"

#include <QAction>

using namespace jss;

namespace {

// Swaps the fixture's small bill library for a copy of the one the build ships, in which codes are
// shared by the 2013 and 2008 editions, and reads it back through dm->ddSysQD with the helpers
// below.
class SharedCodes : public test::MaintenanceFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first and opens its own bill library. That library is then closed,
        // removed and replaced by the shipped copy, and only the copy is opened again.
        MaintenanceFixture::SetUp();
        const QString build = qEnvironmentVariable("JSS_BUILD_DIR");
        // GTEST_SKIP in SetUp skips the test body, so every test here needs JSS_BUILD_DIR to find
        // app/Data/清单库.mdb.
        if (build.isEmpty())
            GTEST_SKIP() << "JSS_BUILD_DIR is not set";
        dm->ddSysQD.close();
        const QString file = appPath(QStringLiteral("Data/清单库.mdb"));
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QFile::copy(QDir(build).filePath(QStringLiteral("app/Data/清单库.mdb")), file));
        // QFile::copy carries over the source file's permissions, so owner read and write are set
        // to let the window's edits and deletes reach the copy.
        ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
        ASSERT_TRUE(OpenDatabase(dm->ddSysQD, file));
    }

    // column joins the field over all rows with commas. A query that matches one row gives its
    // value, and one that matches no row gives an empty text.
    QString value(const QString &sql, const QString &field) { return column(dm->ddSysQD, sql, field); }
    QString bill(const QString &field, int id)
    {
        // A bill that has been deleted gives an empty text, which is how the delete test checks
        // that a QD_ID is gone.
        return value(QStringLiteral("Select * from QDK Where QD_ID=%1").arg(id), field);
    }
    int count(const QString &table, const QString &code)
    {
        // count(*) always returns one row, so this yields 0 and never an empty text for a code
        // that has no rows.
        return value(QStringLiteral("Select count(*) as cnt from %1 Where QD_NO='%2'").arg(table, code),
            QStringLiteral("cnt"))
            .toInt();
    }
    // The 2013 and the 2008 bill of a shared code, by QD_ID.
    int billOf(const QString &code, const char *edition)
    {
        // The QD_ID of the code's bill in that edition, or 0 when the edition lacks the code,
        // since an empty text converts to 0.
        return value(QStringLiteral("Select * from QDK Where QD_NO='%1' and QDLB='%2'")
                         .arg(code, QString::fromUtf8(edition)),
            QStringLiteral("QD_ID"))
            .toInt();
    }

    // Searches the code exactly, as a user does in the search bar; the row showing `name`.
    static int findRow(TfrmWHQDK &w, const QString &code, const QString &name)
    {
        // Field 0 of the list is the one the search matches, whatever field an earlier search left
        // chosen.
        w.findChild<QComboBox *>(QStringLiteral("cmbSelectField"))->setCurrentIndex(0);
        auto *exact = w.findChild<QCheckBox *>(QStringLiteral("cbPP"));
        // A click toggles the box, so it is clicked only when unchecked. The click lands 4 pixels
        // from the left edge, on the box itself.
        if (!exact->isChecked())
            QTest::mouseClick(exact, Qt::LeftButton, {}, QPoint(4, exact->height() / 2));
        auto *text = w.findChild<QLineEdit *>(QStringLiteral("edtQD_SX"));
        text->setFocus();
        // Selecting the old text first makes the typed code replace an earlier search in the same
        // window instead of adding to it.
        text->selectAll();
        QTest::keyClicks(text, code);
        // A shared code shows one row for each edition, so the row is picked by its name in column
        // 2, starting below the header row 0.
        for (int r = 1; r < w.asgWHQDK->rowCount(); ++r)
            if (w.asgWHQDK->cellText(2, r) == name)
                return r;
        // A miss is recorded without stopping the test, and row 1 is returned so that the later
        // checks report what went wrong.
        ADD_FAILURE() << name.toStdString();
        return 1;
    }
};

TEST_F(SharedCodes, TheLibraryHoldsCodesOfBothEditions)
{
    // 2013 bills whose code also appears among the 2008 bills. The other tests rest on such pairs
    // existing.
    EXPECT_EQ(value(QStringLiteral("Select count(*) as cnt from QDK Where QDLB='2013' and QD_NO in "
                                   "(Select QD_NO from QDK Where QDLB='2008')"),
                  QStringLiteral("cnt")),
        QStringLiteral("34"));
}

TEST_F(SharedCodes, EditAndCodeChangeTouchOnlyTheRowsBill)
{
    const QString code = QStringLiteral("010101002");
    const int b2013 = billOf(code, "2013");
    const int b2008 = billOf(code, "2008");
    // billOf gives 0 for a missing edition, so both being non-zero proves that the code is shared.
    ASSERT_TRUE(b2013 && b2008);
    const QString name2008 = bill(QStringLiteral("QD_NA"), b2008);
    const int contents = count(QStringLiteral("QDZY"), code);
    const int features = count(QStringLiteral("XMTZ"), code);
    ASSERT_GT(contents, 0);
    ASSERT_GT(features, 0);

    auto w = openWindow<TfrmWHQDK>();
    const int row = findRow(*w, code, bill(QStringLiteral("QD_NA"), b2013));
    // Column 2 edits QD_NA and column 3 edits QD_DW. The checks below confirm that each edit
    // reaches only b2013.
    typeCell(*w->asgWHQDK, 2, row, QStringLiteral("挖一般土方(改)"));
    typeCell(*w->asgWHQDK, 3, row, QStringLiteral("m2"));
    EXPECT_EQ(bill(QStringLiteral("QD_NA"), b2013), QStringLiteral("挖一般土方(改)"));
    EXPECT_EQ(bill(QStringLiteral("QD_DW"), b2013), QStringLiteral("m2"));
    EXPECT_EQ(bill(QStringLiteral("QD_NA"), b2008), name2008);
    EXPECT_EQ(bill(QStringLiteral("QD_DW"), b2008), QStringLiteral("m3"));

    // The 2008 bill still carries the code: its work contents and features stay with it, and
    // the recoded bill keeps a copy.
    typeCell(*w->asgWHQDK, 1, row, QStringLiteral("010101902"));
    EXPECT_EQ(bill(QStringLiteral("QD_NO"), b2013), QStringLiteral("010101902"));
    EXPECT_EQ(bill(QStringLiteral("QD_NO"), b2008), code);
    EXPECT_EQ(count(QStringLiteral("QDZY"), code), contents);
    EXPECT_EQ(count(QStringLiteral("XMTZ"), code), features);
    // Both codes now hold the same number of work contents and features: the originals under the
    // old code and the copies under the new one.
    EXPECT_EQ(count(QStringLiteral("QDZY"), QStringLiteral("010101902")), contents);
    EXPECT_EQ(count(QStringLiteral("XMTZ"), QStringLiteral("010101902")), features);
    // Further edits of the row still reach its bill.
    typeCell(*w->asgWHQDK, 2, row, QStringLiteral("挖一般土方"));
    EXPECT_EQ(bill(QStringLiteral("QD_NA"), b2013), QStringLiteral("挖一般土方"));
    EXPECT_EQ(bill(QStringLiteral("QD_NA"), b2008), name2008);

    // Now the 2008 bill alone carries the code: they follow its change.
    const int row2008 = findRow(*w, code, name2008);
    // This second change goes through the 2008 row. With no other bill left on the code, its rows
    // move to the new code and are not copied, so the old code counts 0.
    typeCell(*w->asgWHQDK, 1, row2008, QStringLiteral("010101903"));
    EXPECT_EQ(bill(QStringLiteral("QD_NO"), b2008), QStringLiteral("010101903"));
    EXPECT_EQ(count(QStringLiteral("QDZY"), code), 0);
    EXPECT_EQ(count(QStringLiteral("QDZY"), QStringLiteral("010101903")), contents);
    EXPECT_EQ(count(QStringLiteral("XMTZ"), QStringLiteral("010101903")), features);
    // No dialog appeared during any of the edits.
    EXPECT_TRUE(dialogs.service().shown().isEmpty());
}

TEST_F(SharedCodes, DeleteRemovesTheRowsBillAndTheCodesRowsWithItsLastBill)
{
    const QString code = QStringLiteral("010101003");
    const int b2013 = billOf(code, "2013");
    const int b2008 = billOf(code, "2008");
    ASSERT_TRUE(b2013 && b2008);
    const int contents = count(QStringLiteral("QDZY"), code);
    const int features = count(QStringLiteral("XMTZ"), code);
    ASSERT_GT(contents, 0);
    ASSERT_GT(features, 0);

    auto w = openWindow<TfrmWHQDK>();
    // The Yes answer is queued before the trigger because the confirmation dialog takes its answer
    // from the queue when it shows.
    const auto removeRow = [&](int row) {
        w->asgWHQDK->selectRowRange(row, row);
        dialogs.service().enqueue(ui::DialogService::Answer::Yes);
        w->findChild<QAction *>(QStringLiteral("acDeleteQD"))->trigger();
    };
    removeRow(findRow(*w, code, bill(QStringLiteral("QD_NA"), b2008)));
    EXPECT_EQ(bill(QStringLiteral("QD_ID"), b2008), QString());
    EXPECT_EQ(bill(QStringLiteral("QD_NO"), b2013), code);
    EXPECT_EQ(count(QStringLiteral("QDZY"), code), contents);
    EXPECT_EQ(count(QStringLiteral("XMTZ"), code), features);
    // The search grid keeps only the 2013 bill, which makes row 1 the one that removeRow(1)
    // deletes next. It is an ASSERT because that step depends on it.
    ASSERT_EQ(MaintenanceFixture::gridColumn(*w->asgWHQDK, 1), QStringList { code });

    removeRow(1);
    // Deleting the last bill that carries the code also deletes its QDZY and XMTZ rows.
    EXPECT_EQ(bill(QStringLiteral("QD_ID"), b2013), QString());
    EXPECT_EQ(count(QStringLiteral("QDZY"), code), 0);
    EXPECT_EQ(count(QStringLiteral("XMTZ"), code), 0);
}

TEST_F(SharedCodes, ACodeChangeIsWrittenWholeOrNotAtAll)
{
    // A write of the features that fails after the bill and its work contents were changed.
    test::runSql(appPath(QStringLiteral("Data/清单库.mdb")),
        "CREATE TRIGGER refuse BEFORE UPDATE ON XMTZ BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    const QString code = QStringLiteral("010501001");
    const int id = billOf(code, "2013");
    // The code has no 2008 bill, so its features are rewritten with an UPDATE on XMTZ, which the
    // trigger aborts.
    ASSERT_EQ(billOf(code, "2008"), 0);
    const int contents = count(QStringLiteral("QDZY"), code);
    ASSERT_GT(contents, 0);

    auto w = openWindow<TfrmWHQDK>();
    typeCell(
        *w->asgWHQDK, 1, findRow(*w, code, bill(QStringLiteral("QD_NA"), id)), QStringLiteral("010501901"));
    // A single message shows, and it carries the database's own error text.
    ASSERT_EQ(dialogs.service().shown().size(), 1);
    EXPECT_TRUE(dialogs.service().shownTexts().constFirst().contains(QStringLiteral("refused")));
    // The code, the contents under the old code and the absence of any under the new code show
    // that the whole change was rolled back.
    EXPECT_EQ(bill(QStringLiteral("QD_NO"), id), code);
    EXPECT_EQ(count(QStringLiteral("QDZY"), code), contents);
    EXPECT_EQ(count(QStringLiteral("QDZY"), QStringLiteral("010501901")), 0);
}

} // namespace
