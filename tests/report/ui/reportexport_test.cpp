// Saving a report as PDF, exporting it to a workbook and printing it, as a user meets them in
// the preview: a long write runs behind a progress bar while the window goes on answering,
// 取消 stops it and leaves the old file as it was, and the file goes where the user meant.
#include "report/ui/ReportEngine.h"
#include "report/ui/ReportPreview.h"

#include "../core/ReportFixtures.h"
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "platform/ui/DialogService.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <functional>

using namespace jss;
using namespace jss::report;
using namespace jss::test;

namespace {

using Answer = ui::DialogService::Answer;

class ReportExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath(QStringLiteral("out"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString tpl = dir.filePath(QStringLiteral("工程量计算式.rmf"));
        ASSERT_TRUE(QFile::copy(dataPath(QStringLiteral("../../data/report/工程量计算式.rmf")), tpl));
        engine.setDataSets([this](const QString &) { return &rows; });
        ASSERT_TRUE(engine.loadTemplate(tpl).ok());
        ui::DialogService &dialogs = ui::DialogService::instance();
        dialogs.setScripted(true);
        dialogs.clearQueue();
        dialogs.clearShown();
        dialogs.setStartFolder([this] { return folder; });
        preview.resize(800, 600);
    }
    void TearDown() override
    {
        ReportEngine::setProgressHook({});
        ReportEngine::setPrintToFileStem({});
        ui::DialogService &dialogs = ui::DialogService::instance();
        dialogs.setStartFolder(nullptr);
        dialogs.setScripted(false);
    }

    // A report of `bills` rows, shown in the preview.
    void prepare(int bills)
    {
        for (int i = 0; i < bills; ++i)
            rows.add({ QStringLiteral("0101010%1").arg(i), QStringLiteral("挖一般土方，三类土"), 1.5 * i, 3,
                QString::number(i + 1), QStringLiteral("m3"), QString(), QString() });
        ASSERT_TRUE(engine.prepareReport().ok());
        engine.showPreparedReport(&preview);
        preview.setDocumentName(QStringLiteral("工程量计算式"));
        ASSERT_TRUE(showActive(preview));
    }

    // 保存PDF on the preview's tool bar, clicked.
    void clickSavePdf()
    {
        auto *action = preview.findChild<QAction *>(QStringLiteral("acSavePdf"));
        ASSERT_NE(action, nullptr);
        QWidget *button = preview.toolBar()->widgetForAction(action);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QStringList filesIn(const QString &path) const
    {
        return QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    static QStringList shown() { return ui::DialogService::instance().shownTexts(); }

    RowsDataSource rows { { QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("数量"),
        QStringLiteral("类型"), QStringLiteral("序号"), QStringLiteral("单位"), QStringLiteral("备注"),
        QStringLiteral("部位") } };
    QTemporaryDir dir;
    QString folder;
    ReportEngine engine;
    ReportPreview preview;
};

// What the progress bar showed while the work ran.
struct Watch
{
    int calls = 0;
    bool visible = false;
    bool programModal = false;
    int maximum = 0; // while the pages were drawn
    int ticksBefore = -1; // of a timer on the window's thread, while the bar showed
};

// A long write of each kind, once left to finish and once stopped with 取消 soon after the bar
// showed: meanwhile the bar is up and modal to the whole program and the window's own timers
// go on; a finished write says where the file went, a stopped one leaves the old file and
// nothing beside it, and says nothing.
TEST_F(ReportExportTest, ALongWriteRunsBehindABarThatStopsIt)
{
    prepare(9000);
    ASSERT_GT(preview.pageCount(), 150);
    enum Kind { Pdf, Workbook, Print };
    const struct
    {
        const char *name;
        Kind kind;
        const char *file;
        bool cancel;
    } cases[] = {
        { "保存PDF, stopped", Pdf, "计算式.pdf", true },
        { "导出Excel, stopped", Workbook, "计算式.xlsx", true },
        { "直接打印, stopped", Print, "printed-1.pdf", true },
        { "保存PDF", Pdf, "计算式.pdf", false },
        { "导出Excel", Workbook, "计算式.xlsx", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = QDir(folder).filePath(QString::fromUtf8(c.file));
        const QByteArray old = "old file of the same name";
        ASSERT_TRUE(writeAll(target, old));
        ui::DialogService::instance().clearShown();
        int ticks = 0;
        QTimer ticker;
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start();
        Watch watch;
        ReportEngine::setProgressHook([&](QProgressDialog &bar) {
            // The second time round the window's event loop has run under the bar.
            if (++watch.calls == 2) {
                watch.visible = bar.isVisible();
                watch.programModal = bar.windowModality() == Qt::ApplicationModal
                    && QApplication::activeModalWidget() == &bar;
                watch.ticksBefore = ticks;
                watch.maximum = bar.maximum();
                if (c.cancel) {
                    auto *stop = bar.findChild<QPushButton *>();
                    ASSERT_NE(stop, nullptr);
                    QTest::mouseClick(stop, Qt::LeftButton);
                }
            }
        });
        Status status;
        switch (c.kind) {
        case Pdf:
            ui::DialogService::instance().enqueuePath(target);
            clickSavePdf();
            break;
        case Workbook: {
            const Expected<QString> written = engine.exportExcel(target, false, false, &preview);
            status = written ? Status() : Status(written.failure());
            break;
        }
        case Print:
            ReportEngine::setPrintToFileStem(QDir(folder).filePath(QStringLiteral("printed")));
            status = engine.printWithDialog(&preview);
            break;
        }
        ticker.stop();

        EXPECT_GE(watch.calls, 2) << "no progress bar";
        EXPECT_TRUE(watch.visible);
        EXPECT_TRUE(watch.programModal);
        EXPECT_GT(watch.ticksBefore, 0) << "the window's timers stood still";
        for (QWidget *w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<QProgressDialog *>(w) && w->isVisible()) << "the bar stayed up";
        EXPECT_EQ(filesIn(folder), QStringList { QString::fromUtf8(c.file) })
            << "something was left beside it";
        if (c.cancel) {
            EXPECT_EQ(readAll(target), old);
            // Nothing but the file dialog of 保存PDF.
            EXPECT_EQ(shown().size(), c.kind == Pdf ? 1 : 0) << shown().join('\n').toStdString();
            if (c.kind != Pdf) {
                ASSERT_FALSE(status.ok());
                EXPECT_EQ(status.kind(), ErrorKind::Cancelled);
            }
        } else {
            EXPECT_TRUE(status.ok()) << status.message().toStdString();
            EXPECT_TRUE(readAll(target).startsWith(c.kind == Workbook ? "PK" : "%PDF"));
            if (c.kind == Pdf) {
                EXPECT_EQ(watch.maximum, preview.pageCount());
                EXPECT_EQ(shown().value(shown().size() - 1),
                    QStringLiteral("文件已经保存为“%1”。").arg(QDir::toNativeSeparators(target)));
            }
        }
        QFile::remove(target);
    }
}

// 保存PDF offers the report's name where the dialog starts (beside the project), and a name
// typed without ".pdf" gets it; a name made so that is taken already is replaced only when the
// user says so. A workbook's dialog adds ".xlsx" alike.
TEST_F(ReportExportTest, TheFileGetsItsExtensionAndGoesWhereTheUserMeant)
{
    prepare(3);
    const QString taken = QDir(folder).filePath(QStringLiteral("测试.pdf"));
    const struct
    {
        const char *name;
        bool workbook;
        QString typed;
        std::vector<Answer> answers; // to the question about replacing a file
        QString written; // empty: nothing written
    } cases[] = {
        { "bare name", false, QStringLiteral("封面"), {}, QDir(folder).filePath(QStringLiteral("封面.pdf")) },
        { "full path without extension", false, dir.filePath(QStringLiteral("其他")), {},
            dir.filePath(QStringLiteral("其他.pdf")) },
        { "extension in capitals", false, dir.filePath(QStringLiteral("大写.PDF")), {},
            dir.filePath(QStringLiteral("大写.PDF")) },
        { "a taken name, kept", false, QDir(folder).filePath(QStringLiteral("测试")), { Answer::No }, {} },
        { "a taken name, replaced", false, QDir(folder).filePath(QStringLiteral("测试")), { Answer::Yes },
            taken },
        { "workbook", true, QDir(folder).filePath(QStringLiteral("测试")), {},
            QDir(folder).filePath(QStringLiteral("测试.xlsx")) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeAll(taken, "taken"));
        ui::DialogService &dialogs = ui::DialogService::instance();
        dialogs.clearShown();
        dialogs.enqueuePath(c.typed);
        for (const Answer a : c.answers)
            dialogs.enqueue(a);
        if (c.workbook) {
            const Expected<QString> written = engine.exportExcel(
                QDir(folder).filePath(QStringLiteral("工程量计算式.xlsx")), true, false, &preview);
            ASSERT_TRUE(written.ok()) << written.message().toStdString();
            EXPECT_EQ(*written, c.written);
        } else {
            clickSavePdf();
            const ui::DialogService::Shown asked = dialogs.shown().value(0);
            EXPECT_EQ(asked.kind, ui::DialogService::Kind::SaveFile);
            EXPECT_EQ(asked.initial, QStringLiteral("工程量计算式.pdf"));
            EXPECT_EQ(asked.start, QDir(folder).filePath(QStringLiteral("工程量计算式.pdf")));
            if (!c.written.isEmpty()) {
                EXPECT_EQ(shown().value(shown().size() - 1),
                    QStringLiteral("文件已经保存为“%1”。").arg(QDir::toNativeSeparators(c.written)));
            }
        }
        EXPECT_EQ(dialogs.pendingAnswers(), 0);
        if (c.typed != c.written) {
            EXPECT_FALSE(QFile::exists(c.typed)) << "a file without its extension";
        }
        if (c.written.isEmpty()) {
            EXPECT_EQ(readAll(taken), "taken");
        } else {
            EXPECT_TRUE(readAll(c.written).startsWith(c.workbook ? "PK" : "%PDF"));
        }
        if (c.written != taken)
            QFile::remove(c.written);
    }
}

} // namespace
