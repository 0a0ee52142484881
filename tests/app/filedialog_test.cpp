// The file dialog as a Chinese user reads it: its columns in Chinese whatever the system
// locale, each wide enough for what it shows, through the dialog service every window uses.
#include "GuiTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "Translations.h"

#include "platform/ui/DialogService.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace jss;

namespace {

// True as soon as one character falls in the CJK Unified Ideographs block, U+4E00 to U+9FFF.
bool hasChinese(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    return false;
}

TEST(FileDialogColumns, SizeTypeAndDateAreChineseAndWhole)
{
    const ChineseTranslations translations;
    ASSERT_TRUE(translations.loaded());
    QTemporaryDir dir;
    // A real file of 628 bytes gives the size, type and date columns a concrete value to measure.
    ASSERT_TRUE(test::writeAll(dir.filePath(QStringLiteral("滨江花园0007.qv")), QByteArray(628, 'x')));

    test::ScriptedDialogs scripted;
    // The real dialog is shown so the whenModal callback can inspect it; scripting is switched
    // back on once openFileName returns.
    scripted.service().setScripted(false);
    QStringList headers;
    QStringList cells;
    QList<int> widths;
    QList<int> needed;
    test::whenModal<QFileDialog>([&](QFileDialog *dialog) {
        auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        QAbstractItemModel *model = view->model();
        // The file system model fills in asynchronously, so this waits until the single row exists
        // and its type column, 2, has text.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const QModelIndex root = view->rootIndex();
            return model->rowCount(root) == 1 && !model->index(0, 2, root).data().toString().isEmpty();
        }));
        const QModelIndex root = view->rootIndex();
        // Columns 1 to 3 are checked in the order size, type, date; column 0, the name, is left
        // out.
        for (int c = 1; c <= 3; ++c) {
            headers << model->headerData(c, Qt::Horizontal).toString();
            cells << model->index(0, c, root).data().toString();
            widths << view->header()->sectionSize(c);
            needed << view->fontMetrics().horizontalAdvance(cells.last());
        }
        // Rejecting ends the modal loop, so openFileName returns.
        dialog->reject();
    });
    (void)scripted.service().openFileName(
        nullptr, QStringLiteral("打开"), dir.path(), QStringLiteral("翎川计算式工程格式(*.qv)"));
    scripted.service().setScripted(true);

    ASSERT_EQ(cells.size(), 3);
    for (const QString &header : headers)
        EXPECT_TRUE(hasChinese(header)) << header.toStdString();
    EXPECT_TRUE(cells[0].contains(QStringLiteral("字节"))) << cells[0].toStdString();
    EXPECT_EQ(cells[1], QStringLiteral("工程文件"));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}$")).match(cells[2]).hasMatch())
        << cells[2].toStdString();
    // Nothing clipped to "628…tes".
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(widths[i], needed[i] + 8) << cells[i].toStdString();
}

} // namespace
