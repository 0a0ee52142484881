// Files handed to the desktop: a refusal is said with the file and what to install.
#include "ScriptedDialogs.h"
#include "platform/ui/DesktopOpen.h"

#include <QDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace jss;

TEST(DesktopOpen, AFileNoProgramTookIsSaidWithWhatToInstall)
{
    test::ScriptedDialogs dialogs;
    QList<QUrl> asked;
    bool takes = true;
    ui::setUrlOpener([&](const QUrl &url) {
        asked << url;
        return takes;
    });
    const QUrl workbook = QUrl::fromLocalFile(QStringLiteral("/tmp/导出/工程量计算式.xlsx"));
    EXPECT_TRUE(ui::openOnDesktop(nullptr, workbook));
    EXPECT_TRUE(dialogs.service().shown().isEmpty());
    takes = false;
    EXPECT_FALSE(ui::openOnDesktop(nullptr, workbook));
    ui::setUrlOpener({});
    EXPECT_EQ(asked, (QList<QUrl> { workbook, workbook }));
    ASSERT_EQ(dialogs.service().shown().size(), 1);
    const QString said = dialogs.service().shownTexts().constFirst();
    EXPECT_TRUE(said.contains(QDir::toNativeSeparators(workbook.toLocalFile()))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("xdg-utils"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral(".xlsx"))) << said.toStdString();
}
