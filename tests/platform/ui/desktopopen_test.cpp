// Files handed to the desktop: a refusal is said with the file and what to install.
#include "ScriptedDialogs.h"
#include "platform/ui/DesktopOpen.h"

#include <QDir>
#include <QFile>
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

// The opener loses a place inside a local page: a page that forwards to it stands in, and
// everything else goes to the desktop as it is.
TEST(DesktopOpen, APlaceInsideALocalPageIsKeptByAForwardingPage)
{
    const QUrl plain = QUrl::fromLocalFile(QStringLiteral("/opt/jss/help.html"));
    EXPECT_EQ(ui::forwardingPage(plain), plain);
    const QUrl web(QStringLiteral("https://example.org/help.html#sheet"));
    EXPECT_EQ(ui::forwardingPage(web), web);

    QUrl placed = QUrl::fromLocalFile(QStringLiteral("/opt/jss 程序/help.html"));
    placed.setFragment(QStringLiteral("sheet"));
    const QUrl page = ui::forwardingPage(placed);
    ASSERT_TRUE(page.isLocalFile());
    ASSERT_NE(page, placed);
    QFile file(page.toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray html = file.readAll();
    EXPECT_TRUE(html.contains("http-equiv=\"refresh\" content=\"0; url=" + placed.toEncoded() + "\""))
        << html.constData();
    EXPECT_EQ(ui::forwardingPage(placed), page);
    file.close();
    QFile::remove(page.toLocalFile());
}
