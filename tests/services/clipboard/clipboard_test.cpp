// Copy and paste through the program's clipboard formats: the bytes are the element writer's,
// one format replaces the others, and data that are missing or damaged change nothing.
#include "services/clipboard/ClipBoard.h"

#include "model/file/NodeStream.h"
#include "model/file/TQNNativeXML.h"
#include "model/tree/TreeFixture.h"

#include "TestSupport.h"

#include <QBuffer>
#include <QMimeData>

#include <gtest/gtest.h>

using namespace jss;

namespace {

class Clipboard : public ::testing::Test
{
protected:
    // Each test starts from an empty clipboard.
    void SetUp() override { clipboardBackend().setMimeData(nullptr); }
};

TEST_F(Clipboard, TheFormatsAreRegisteredInOrder)
{
    EXPECT_EQ(ClipboardFormats(),
        QStringList({ QStringLiteral("KELTAR_JSS_DE"), QStringLiteral("KELTAR_JSS_FB"),
            QStringLiteral("KELTAR_JSS_DW") }));
}

TEST_F(Clipboard, ADivisionArrivesWholeInAnotherProjectAfterTheFirstIsGone)
{
    // The source project lives in the inner scope and is destroyed before the paste, so the pasted
    // division must depend only on the clipboard bytes.
    QByteArray written;
    {
        auto source = std::make_unique<test::ProjectFixture>();
        // The quote, ampersand and angle brackets in the name check that the written bytes escape
        // them as entities.
        TFBItem *fb = test::addDivision(test::addUnit(source->dx), QStringLiteral("基础 \"A\"&<1>"));
        TQDItem *qd = test::addBill(fb, QStringLiteral("2*3"), QStringLiteral("墙"), QStringLiteral("m3"),
            QStringLiteral("010101001001"));
        test::addQuota(qd, QStringLiteral("1-1"));
        // The clipboard holds exactly what SaveToStream writes for the same element.
        ElementToClipboard(*fb, CF_JSS_FB);
        written = SaveToStream(*fb);
    }
    EXPECT_EQ(ClipboardBytes(CF_JSS_FB), written);
    EXPECT_TRUE(written.startsWith("<fb "));
    EXPECT_FALSE(written.contains('\0'));
    EXPECT_TRUE(written.contains(test::gbk(QStringLiteral("基础 &quot;A&quot;&amp;&lt;1&gt;"))));

    TQNNativeXML other;
    // The paste builds a new element owned by the returned pointer and attached to the document
    // passed in.
    std::unique_ptr<TQNXmlNode> element = ClipboardElement(CF_JSS_FB, &other);
    auto *fb = dynamic_cast<TFBItem *>(element.get());
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(fb->document(), &other);
    EXPECT_EQ(fb->MC(), QStringLiteral("基础 \"A\"&<1>"));
    ASSERT_EQ(fb->GetQDList()->childCount(), 1);
    TQDItem *qd = fb->GetQDList()->GetItem(0);
    EXPECT_EQ(qd->BH(), QStringLiteral("010101001001"));
    EXPECT_EQ(qd->GetDEList()->GetItem(0)->BH(), QStringLiteral("1-1"));
    // Writing the pasted division again gives the copied bytes, so nothing was lost on the way.
    EXPECT_EQ(SaveToStream(*fb), written);
    // The clipboard keeps its data for the next paste.
    EXPECT_EQ(ClipboardBytes(CF_JSS_FB), written);
}

TEST_F(Clipboard, ACopyUnderOneFormatLeavesNothingUnderTheOthers)
{
    test::ProjectFixture p;
    TDWGCItem *dw = test::addUnit(p.dx, QStringLiteral("单位一"));
    ElementToClipboard(*test::addDivision(dw), CF_JSS_FB);
    // Copying under DW removes the FB data copied just before.
    ElementToClipboard(*dw, CF_JSS_DW);
    EXPECT_TRUE(ClipboardBytes(CF_JSS_FB).isEmpty());
    EXPECT_EQ(ClipboardElement(CF_JSS_FB, nullptr), nullptr);
    std::unique_ptr<TQNXmlNode> unit = ClipboardElement(CF_JSS_DW, nullptr);
    ASSERT_NE(dynamic_cast<TDWGCItem *>(unit.get()), nullptr);
    // The pasted unit brings its division with it.
    EXPECT_EQ(static_cast<TDWGCItem *>(unit.get())->GetFBList()->childCount(), 1);
}

TEST_F(Clipboard, StreamsTakeTheWholeDataAtTheirPositionAndGoBackToTheStart)
{
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    out.write("<gs mc=\"1+1\"/>");
    out.seek(3); // the position does not matter when copying
    // The whole buffer is copied, whatever its position.
    StreamToClipboard(out, CF_JSS_DE);
    EXPECT_EQ(ClipboardBytes(CF_JSS_DE), QByteArray("<gs mc=\"1+1\"/>"));

    QBuffer in;
    in.open(QIODevice::ReadWrite);
    in.write("abc");
    // Pasting writes at the stream's position, here the end after "abc", and then seeks back to
    // the start.
    ClipboardToStream(in, CF_JSS_DE);
    EXPECT_EQ(in.data(), QByteArray("abc<gs mc=\"1+1\"/>"));
    EXPECT_EQ(in.pos(), 0);

    // Text from another program: the stream stays as it was, empty or not.
    auto text = new QMimeData;
    text->setText(QStringLiteral("from another program"));
    clipboardBackend().setMimeData(text);
    QBuffer empty;
    empty.open(QIODevice::ReadWrite);
    // With no data under FB, the stream keeps both its contents and its position: 2 stays 2.
    ClipboardToStream(empty, CF_JSS_FB);
    EXPECT_TRUE(empty.data().isEmpty());
    in.seek(2);
    ClipboardToStream(in, CF_JSS_FB);
    EXPECT_EQ(in.data(), QByteArray("abc<gs mc=\"1+1\"/>"));
    EXPECT_EQ(in.pos(), 2);
}

TEST_F(Clipboard, SheetItemsComeInAContainerNamedAfterTheirKind)
{
    // Lowercase qd, de and gs and uppercase QD each work as the container name, and each gives a
    // box with a bill and a quota child.
    for (const char *name : { "qd", "de", "gs", "QD" }) {
        SCOPED_TRACE(name);
        const QByteArray payload
            = "<" + QByteArray(name) + "><qd bh=\"1\"/><de bh=\"2\"/></" + QByteArray(name) + ">";
        StreamToClipboard(payload, CF_JSS_DE);
        std::unique_ptr<TQNXmlNode> box = ClipboardElement(CF_JSS_DE, nullptr);
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->childCount(), 2);
        EXPECT_NE(dynamic_cast<TQDItem *>(box->childAt(0)), nullptr);
        EXPECT_NE(dynamic_cast<TDEItem *>(box->childAt(1)), nullptr);
    }
}

TEST_F(Clipboard, MissingForeignOrDamagedDataPasteNothing)
{
    const struct
    {
        const char *what;
        QString format;
        QByteArray payload; // empty: nothing under the format
        const char *message; // how the message starts
    } cases[] = {
        { "nothing on the clipboard", CF_JSS_FB, {}, "剪贴板中没有可粘贴的内容。" },
        { "unclosed element", CF_JSS_FB, "<fb mc=\"a\"><qdlist><qd bh=\"1\">", "剪贴板数据已损坏" },
        { "wrong close tag", CF_JSS_DW, "<dwgc mc=\"a\"></fb>", "剪贴板数据已损坏" },
        { "no element at all", CF_JSS_FB, "just some text", "剪贴板数据已损坏" },
        { "blanks only", CF_JSS_DW, " \r\n ", "剪贴板数据已损坏" },
        { "a unit project under the division format", CF_JSS_FB, "<dwgc mc=\"a\"/>", "剪贴板数据已损坏" },
        { "a division under the unit-project format", CF_JSS_DW, "<fb mc=\"a\"/>", "剪贴板数据已损坏" },
        { "a division among sheet items", CF_JSS_DE, "<fb><qd/></fb>", "剪贴板数据已损坏" },
        { "unquoted attribute", CF_JSS_FB, "<fb mc=a/>", "剪贴板数据已损坏" },
        { "not a format of the program", QStringLiteral("text/plain"), "<fb/>",
            "“text/plain”不是本程序的剪贴板格式。" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // An empty payload stands for a cleared clipboard.
        if (c.payload.isEmpty())
            clipboardBackend().setMimeData(nullptr);
        else
            StreamToClipboard(c.payload, c.format);

        // The paste road of the structure tree: read first, insert only what was read.
        test::ProjectFixture p;
        TDWGCItem *dw = test::addUnit(p.dx);
        test::addDivision(dw, QStringLiteral("原有"));
        // Snapshot of the whole project, compared after the failed paste to show that nothing was
        // inserted.
        const QByteArray before = SaveToStream(*p.root);
        QString error;
        // The error text is filled in and no element comes back; each case checks how the message
        // starts.
        std::unique_ptr<TQNXmlNode> element = ClipboardElement(c.format, nullptr, &error);
        EXPECT_EQ(element, nullptr);
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.message))) << error.toStdString();
        EXPECT_EQ(SaveToStream(*p.root), before);
    }
}

} // namespace
