// F1 as a new user meets it: in the tip of the day, the project manager and its import
// dialog, the settings and the frame itself, each opening the help at its own section, and
// saying so when the desktop cannot open it.
#include "GuiTestSupport.h"
#include "workspace/WorkspaceFixture.h"

#include "catalogue/CatalogueWindowsImpl.h"
#include "workspace/frame/HelpKey.h"

#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <functional>

using namespace jss;

namespace {

class HelpKeyTest : public test::WorkspaceFixture
{
protected:
    void SetUp() override
    {
        test::WorkspaceFixture::SetUp();
        ASSERT_TRUE(test::writeAll(path(QStringLiteral("help.html")), shippedHelp()));
        // An empty bill library: without one the frame says so at start-up.
        test::runSql(path(QStringLiteral("Data/清单库.mdb")),
            test::readAll(test::dataPath(QStringLiteral("../../data/sql/qdk_schema.sql"))));
    }

    static QByteArray shippedHelp()
    {
        return test::readAll(test::dataPath(QStringLiteral("../../data/help/help.html")));
    }

    // Runs `then` on the modal window named `name` once it is the active one.
    static void whenModal(const QString &name, std::function<void(QWidget *)> then)
    {
        auto *poll = new QTimer;
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, [poll, name, then = std::move(then)] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || w->objectName() != name)
                return;
            poll->stop();
            poll->deleteLater();
            then(w);
        });
        poll->start();
    }

    // F1 where the keys are in `window`.
    static void pressF1(QWidget *window)
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && window->isAncestorOf(focus) ? focus : window, Qt::Key_F1);
    }

    static void click(QWidget *window, const char *button)
    {
        auto *b = window->findChild<QPushButton *>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // What F1 was to open: the section, one entry per opening, by the window it was pressed in.
    QStringList opened;
};

TEST_F(HelpKeyTest, F1InTheFirstWindowsOpensTheHelpAtEachWindowsSection)
{
    writeSettings(QStringLiteral("[功能设置]\n每日提示=1\n"));
    CatalogueWindowsImpl catalogue;
    TfrmMain &frame = makeFrame();
    frame.setCatalogueWindows(&catalogue);
    const QUrl help = QUrl::fromLocalFile(path(QStringLiteral("help.html")));
    frame.openUrl = [&](const QUrl &url) {
        EXPECT_EQ(url.adjusted(QUrl::RemoveFragment), help);
        QWidget *modal = QApplication::activeModalWidget();
        opened << (modal ? modal->objectName() : QStringLiteral("frmMain")) + QLatin1Char('#')
                + url.fragment();
        return true;
    };

    // The tip first, then the project manager the frame opens after it.
    whenModal(QStringLiteral("frmHintEveryDay"), [](QWidget *tip) {
        pressF1(tip);
        click(tip, "btnClose");
    });
    bool managerDone = false;
    whenModal(QStringLiteral("frmManage"), [&](QWidget *manager) {
        pressF1(manager);
        whenModal(QStringLiteral("frmImportGC"), [](QWidget *import) {
            pressF1(import);
            click(import, "btnCancel");
        });
        click(manager, "bbtnImport");
        click(manager, "btnClose");
        managerDone = true;
    });
    ASSERT_TRUE(test::showActive(frame));
    ASSERT_TRUE(QTest::qWaitFor([&] { return managerDone; }, 10000));
    QTest::qWait(50);

    whenModal(QStringLiteral("frmSetConfig"), [](QWidget *settings) {
        pressF1(settings);
        click(settings, "btnCancel");
    });
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QTest::keyClick(&frame, Qt::Key_F3);
    // The frame with no project: the top of the help, once (the menu's F1 is not a second one).
    QTest::keyClick(&frame, Qt::Key_F1);

    EXPECT_EQ(opened,
        (QStringList { "frmHintEveryDay#tip", "frmManage#manage", "frmImportGC#import",
            "frmSetConfig#settings", "frmMain#" }));
    EXPECT_TRUE(m_dialogs.service().shown().isEmpty())
        << m_dialogs.service().shownTexts().join(u'|').toStdString();

    // No program took the file: the user reads which file and what to install.
    frame.openUrl = [](const QUrl &) { return false; };
    QTest::keyClick(&frame, Qt::Key_F1);
    ASSERT_EQ(m_dialogs.service().shown().size(), 1);
    const QString said = m_dialogs.service().shownTexts().constFirst();
    EXPECT_TRUE(said.contains(QDir::toNativeSeparators(path(QStringLiteral("help.html")))))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("xdg-utils"))) << said.toStdString();
    frame.setCatalogueWindows(nullptr);
}

// Every section F1 can open is there to be opened.
TEST_F(HelpKeyTest, EverySectionF1OpensIsAnAnchorOfTheShippedHelp)
{
    const QString text = QString::fromUtf8(shippedHelp());
    for (const QString &section : HelpSections())
        EXPECT_TRUE(text.contains(QStringLiteral("id=\"%1\"").arg(section))) << section.toStdString();
    // Captions with their accelerator marks are written as the user reads them.
    EXPECT_FALSE(text.contains(QStringLiteral("(&amp;"))) << "an accelerator mark shows literally";
}

} // namespace
