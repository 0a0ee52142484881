// The clipboard routines on Qt's clipboard, as the program installs it.
#include "services/ui/QtClipboardBackend.h"

#include "model/file/NodeStream.h"
#include "model/tree/TreeFixture.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace jss;

namespace {

// Each test installs Qt's clipboard backend, so the clipboard routines here go to the system
// clipboard.
class SystemClipboard : public ::testing::Test
{
protected:
    void SetUp() override { setClipboardBackend(&backend); }
    // The backend is unregistered before the member is destroyed, so no stale pointer stays
    // installed.
    void TearDown() override { setClipboardBackend(nullptr); }
    QtClipboardBackend backend;
};

TEST_F(SystemClipboard, DataGoToTheSystemClipboardUnderTheFormatName)
{
    test::ProjectFixture p;
    TDWGCItem *dw = test::addUnit(p.dx, QStringLiteral("综合楼"));
    test::addDivision(dw, QStringLiteral("分部1"));
    // The unit goes to the clipboard as its saved stream under the format's name, and is read back
    // as an element of the same type and name.
    ElementToClipboard(*dw, CF_JSS_DW);

    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(QStringLiteral("KELTAR_JSS_DW")));
    EXPECT_EQ(data->data(QStringLiteral("KELTAR_JSS_DW")), SaveToStream(*dw));
    Expected<std::unique_ptr<TQNXmlNode>> unit = ClipboardElement(CF_JSS_DW, nullptr);
    ASSERT_TRUE(unit.ok()) << unit.message().toStdString();
    ASSERT_NE(dynamic_cast<TDWGCItem *>(unit->get()), nullptr);
    EXPECT_EQ(static_cast<TDWGCItem *>(unit->get())->MC(), QStringLiteral("综合楼"));

    // Plain text from another program replaces the data, so reading the unit fails and the
    // division format yields no bytes.
    QGuiApplication::clipboard()->setText(QStringLiteral("另一个程序的文字"));
    EXPECT_FALSE(ClipboardElement(CF_JSS_DW, nullptr).ok());
    EXPECT_TRUE(ClipboardBytes(CF_JSS_FB).isEmpty());
}

} // namespace
