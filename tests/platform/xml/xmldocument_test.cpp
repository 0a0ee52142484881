/*
 * Builds documents with the helpers below or loads them from bytes, then writes them in the
 * readable and compact layouts and compares the output byte for byte. They are also read back,
 * snapshotted, and fed malformed, truncated, deep or large input. The reader is held to its rules
 * on quotes, entities, references, case in close tags and attribute names, and skipped comments
 * and instructions, as well as its error messages, progress callbacks and children made by the
 * parent. The writer is held to its escaping and to fragments indented for their depth. The last
 * tests aim at the reader's caches of repeated names and values, which must keep apart texts
 * differing only in their last byte or in case.
 */
#include "platform/xml/GbkCodec.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlSnapshot.h"
#include "platform/xml/XmlWriter.h"

#include "platform/base/Error.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace jss::xml;
using jss::test::gbk;

using jss::test::errorOf;

namespace {

// Creates a node in the parent's document, sets the attributes in list order and appends it; the
// raw pointer stays usable because the parent now owns the node, so calls can be nested to build
// deeper levels.
XmlNode *add(
    XmlNode *parent, const QString &name, std::initializer_list<std::pair<QString, QString>> attributes = {})
{
    auto node = std::make_unique<XmlNode>(name, parent->document());
    for (const auto &[n, v] : attributes)
        node->setAttribute(n, v);
    XmlNode *raw = node.get();
    parent->appendChild(std::move(node));
    return raw;
}

// Builds the small tree spelled out in the layout test: a root with two attributes, a leaf gs with
// a non-ASCII value, an empty dwgclist, and a root child sp holding a text value.
void buildSmall(XmlDocument &doc)
{
    doc.setEncoding(QStringLiteral("gb2312"));
    XmlNode *root = doc.root();
    root->setName(QStringLiteral("jsswj"));
    root->setAttribute(QStringLiteral("gcmc"), QStringLiteral("办公楼"));
    root->setAttribute(QStringLiteral("bh"), QStringLiteral("0001"));
    XmlNode *dx = add(root, QStringLiteral("dxgc"));
    XmlNode *gs = add(add(dx, QStringLiteral("gslist")), QStringLiteral("gs"),
        { { QStringLiteral("mc"), QStringLiteral("2×3") }, { QStringLiteral("sl"), QStringLiteral("6") } });
    (void)gs;
    add(dx, QStringLiteral("dwgclist"));
    XmlNode *sp = add(root, QStringLiteral("sp"));
    sp->setValue(QStringLiteral("2"));
}

} // namespace

// Readable layout ends lines with CRLF and indents two spaces per level, while compact puts only
// LF after the declaration and nothing between elements; in both, attributes keep the order they
// were set in and an element with no children and no value is self-closed.
TEST(XmlDocument, ReadableAndCompactLayoutsByteExact)
{
    XmlDocument doc;
    buildSmall(doc);
    doc.setLayout(XmlLayout::Readable);
    EXPECT_EQ(doc.toBytes(),
        gbk(QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n"
                           "<jsswj gcmc=\"办公楼\" bh=\"0001\">\r\n"
                           "  <dxgc>\r\n"
                           "    <gslist>\r\n"
                           "      <gs mc=\"2×3\" sl=\"6\"/>\r\n"
                           "    </gslist>\r\n"
                           "    <dwgclist/>\r\n"
                           "  </dxgc>\r\n"
                           "  <sp>2</sp>\r\n"
                           "</jsswj>")));
    doc.setLayout(XmlLayout::Compact);
    EXPECT_EQ(doc.toBytes(),
        gbk(QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>\n"
                           "<jsswj gcmc=\"办公楼\" bh=\"0001\"><dxgc><gslist><gs mc=\"2×3\" "
                           "sl=\"6\"/></gslist><dwgclist/></dxgc><sp>2</sp></jsswj>")));
}

TEST(XmlDocument, ReadBackWritesTheSameBytesAndKeepsTheDeclaration)
{
    // The layout is not taken from the bytes read, so the document read back is given the same
    // layout before its output is compared.
    for (XmlLayout layout : { XmlLayout::Readable, XmlLayout::Compact }) {
        XmlDocument doc;
        buildSmall(doc);
        doc.setVersion(QStringLiteral("1.1"));
        doc.setEncoding(QStringLiteral("GBK"));
        doc.setLayout(layout);
        const QByteArray first = doc.toBytes();
        // Writing twice gives the same bytes, so toBytes leaves the document as it was.
        EXPECT_EQ(doc.toBytes(), first);
        XmlDocument back;
        back.setLayout(layout);
        back.loadFromBytes(first);
        // Version and encoding come from the declaration that was read, not from the defaults.
        EXPECT_EQ(back.version(), QStringLiteral("1.1"));
        EXPECT_EQ(back.encoding(), QStringLiteral("GBK"));
        EXPECT_EQ(back.root()->childCount(), 2);
        EXPECT_EQ(back.toBytes(), first);
    }
    // A fresh document has version 1.0, encoding windows-1252, compact layout and an unnamed root,
    // which toBytes refuses with the no-root error.
    XmlDocument defaults;
    EXPECT_EQ(defaults.version(), QStringLiteral("1.0"));
    EXPECT_EQ(defaults.encoding(), QStringLiteral("windows-1252"));
    EXPECT_EQ(defaults.layout(), XmlLayout::Compact);
    EXPECT_EQ(errorOf([&] { (void)defaults.toBytes(); }), QStringLiteral("文档没有根元素。"));
}

// A snapshot writes exactly what the document wrote when it was taken, whatever the tree
// does afterwards.
TEST(XmlDocumentSnapshot, WritesTheDocumentAsItStoodWhenTaken)
{
    // Each entry pairs a label, shown through SCOPED_TRACE, with a builder; the shapes run from a
    // bare root and a root with only a value to escapes, a 70000-character attribute, empty
    // values, a wide tree, a large and deep tree, and a 3000-level chain.
    const std::vector<std::pair<const char *, std::function<void(XmlDocument &)>>> documents = {
        { "small", [](XmlDocument &d) { buildSmall(d); } },
        { "a root alone", [](XmlDocument &d) { d.root()->setName(QStringLiteral("r")); } },
        { "a root with a value",
            [](XmlDocument &d) {
                d.root()->setName(QStringLiteral("r"));
                d.root()->setValue(QStringLiteral("v&<>"));
            } },
        { "values, escapes, long and empty texts",
            [](XmlDocument &d) {
                buildSmall(d);
                XmlNode *a
                    = add(d.root(), QStringLiteral("a"), { { QStringLiteral("x"), QString(70000, u'长') } });
                a->setValue(QStringLiteral("text \"'&<> 中€"));
                // An attribute set to a null string must come out of the snapshot exactly as the
                // document writes it.
                add(a, QStringLiteral("b"), { { QStringLiteral("e"), QString() } })
                    ->setValue(QStringLiteral("1"));
                add(add(a, QStringLiteral("c")), QStringLiteral("d"));
                add(d.root(), QStringLiteral("last"));
            } },
        { "wide, copied by several threads",
            [](XmlDocument &d) {
                d.root()->setName(QStringLiteral("r"));
                for (int i = 0; i < 300; ++i) {
                    XmlNode *a
                        = add(d.root(), QStringLiteral("a"), { { QStringLiteral("i"), QString::number(i) } });
                    // i % 7 gives each a between 0 and 6 b children, so sibling lists of uneven
                    // length follow one another.
                    for (int k = 0; k < i % 7; ++k)
                        add(add(a, QStringLiteral("b")), QStringLiteral("c"))->setValue(QString::number(k));
                }
            } },
        { "more than one of the copy's blocks of memory holds, in one piece and in many, and a "
          "text larger than a block",
            [](XmlDocument &d) {
                d.root()->setName(QStringLiteral("r"));
                // Two wide pieces of 3000 valued children each, with big values of 70000 and 70001
                // characters, then a 3000-level chain of valued nodes under the root.
                for (int piece = 0; piece < 2; ++piece) {
                    XmlNode *a = add(d.root(), QStringLiteral("a"));
                    for (int i = 0; i < 3000; ++i)
                        add(a, QStringLiteral("b"), { { QStringLiteral("i"), QString::number(i) } })
                            ->setValue(QString(40, u'量'));
                    add(a, QStringLiteral("big"))->setValue(QString(70000 + piece, u'大'));
                    add(a, QStringLiteral("after"), { { QStringLiteral("x"), QStringLiteral("y") } });
                }
                XmlNode *n = d.root();
                for (int i = 0; i < 3000; ++i)
                    (n = add(n, QStringLiteral("n")))->setValue(QString(40, u'深'));
            } },
        { "deep",
            [](XmlDocument &d) {
                d.root()->setName(QStringLiteral("r"));
                XmlNode *n = d.root();
                for (int i = 0; i < 3000; ++i)
                    n = add(n, QStringLiteral("n"), { { QStringLiteral("i"), QString::number(i) } });
            } },
    };
    for (const auto &[what, build] : documents) {
        SCOPED_TRACE(what);
        for (XmlLayout layout : { XmlLayout::Readable, XmlLayout::Compact }) {
            XmlDocument doc;
            build(doc);
            doc.setLayout(layout);
            // The expected bytes are written before the snapshot is taken; afterwards the root
            // gains an attribute, loses its children and the document switches layout, and none of
            // this may reach the snapshot, which keeps the layout it was taken with.
            const QByteArray expected = doc.toBytes();
            const XmlDocumentSnapshot snapshot = XmlDocumentSnapshot::take(doc);
            doc.root()->setAttribute(QStringLiteral("changed"), QStringLiteral("later"));
            doc.root()->deleteChildren();
            doc.setLayout(layout == XmlLayout::Readable ? XmlLayout::Compact : XmlLayout::Readable);
            EXPECT_EQ(snapshot.toBytes(), expected);
        }
    }
    // A document whose root has no name cannot be snapshotted and gives the same no-root error as
    // toBytes.
    XmlDocument unnamed;
    EXPECT_EQ(errorOf([&] { (void)XmlDocumentSnapshot::take(unnamed); }), QStringLiteral("文档没有根元素。"));
}

// Taking a snapshot only reads the tree: names and values read from text go on sharing the
// pool's one copy of each, instead of each becoming a block of its own.
TEST(XmlDocumentSnapshot, LeavesTheTextsOfTheTreeWhereTheyAre)
{
    XmlDocument doc;
    // Both a elements carry the same attribute, so names and values read from the text can be
    // shared from the pool.
    doc.loadFromBytes("<r><a x=\"1\">v</a><a x=\"1\"/></r>");
    const XmlNode &a = *doc.root()->childAt(0);
    const std::vector<std::pair<const char *, const QString *>> texts
        = { { "element name", &a.name() }, { "element value", &a.value() },
              { "attribute name", &a.attributeAt(0).name }, { "attribute value", &a.attributeAt(0).value } };
    // Buffer addresses are recorded before the snapshot; equal addresses afterwards show take
    // neither copied nor detached any of the four strings.
    std::vector<const QChar *> before;
    for (const auto &text : texts)
        before.push_back(text.second->constData());
    const XmlDocumentSnapshot snapshot = XmlDocumentSnapshot::take(doc);
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(texts[i].second->constData(), before[i]) << texts[i].first;
    // Leaving the strings in place must not change what the snapshot writes.
    EXPECT_EQ(snapshot.toBytes(), doc.toBytes());
}

// A text stored with the code page's euro byte 0x80 reads as "€" and saves back unchanged.
TEST(XmlDocument, EuroByteSurvivesALoadSaveRoundTrip)
{
    const QByteArray stored("<?xml version=\"1.0\" encoding=\"gb2312\"?>\n"
                            "<jsswj gcmc=\"\x80\xB9\xA4\"><a mc=\"5\x80\"/></jsswj>");
    XmlDocument doc;
    doc.loadFromBytes(stored);
    // The 0x80 byte decodes to the euro sign, and writing must turn it back into 0x80, so the
    // whole file comes out identical.
    EXPECT_EQ(doc.root()->attribute(QStringLiteral("gcmc")), QStringLiteral("€工"));
    EXPECT_EQ(doc.toBytes(), stored);
}

TEST(XmlDocument, ValuesRoundTripThroughEscaping)
{
    // The values cover every character the writer escapes, text that already looks like an entity
    // or a numeric reference, each kind of line break, blanks at both ends, a character outside
    // the BMP and a null string.
    const QStringList values { QStringLiteral("a\"b'c&d<e>f"), QStringLiteral("&amp; stays &amp;"),
        QStringLiteral("line1\r\nline2\nline3\r"), QStringLiteral("  blanks  "), QStringLiteral("中文×÷㎡"),
        QStringLiteral("𠀀 four bytes"), QString(), QStringLiteral("&#65; is not a reference once written") };
    for (const QString &v : values) {
        XmlDocument doc;
        doc.root()->setName(QStringLiteral("r"));
        doc.root()->setAttribute(QStringLiteral("v"), v);
        add(doc.root(), QStringLiteral("t"))->setValue(v);
        const QByteArray bytes = doc.toBytes();
        // The body starts after the declaration's line break; skipping its first six bytes, the
        // attribute opening, leaves the value, which ends at the first quote-and-bracket because
        // quotes inside it are escaped; no raw apostrophe may remain there.
        const QByteArray body = bytes.mid(bytes.indexOf('\n') + 1);
        EXPECT_FALSE(body.mid(6, body.indexOf("\">") - 6).contains('\'')) << v.toStdString();
        XmlDocument back;
        back.loadFromBytes(bytes);
        EXPECT_EQ(back.root()->attribute(u"v"), v);
        // Element text made only of whitespace is dropped by the reader, so blank values are
        // checked only as attributes.
        if (!v.trimmed().isEmpty()) {
            EXPECT_EQ(back.root()->childAt(0)->value(), v);
        }
    }
    XmlDocument doc;
    doc.root()->setName(QStringLiteral("r"));
    doc.root()->setAttribute(QStringLiteral("v"), QStringLiteral("a\"b'c&d<e>f"));
    // All five special characters in an attribute are written as named entities, the apostrophe
    // included.
    EXPECT_TRUE(doc.toBytes().endsWith("<r v=\"a&quot;b&apos;c&amp;d&lt;e&gt;f\"/>"));
}

TEST(XmlDocument, ReadingRules)
{
    struct Case
    {
        const char *name;
        QString text;
        QString attribute; // value of attribute "a" of the first child
        QString value; // value of the first child
    };
    // Each text has exactly one child under the root; references the reader does not know, a bare
    // ampersand and malformed numeric references are kept as literal text rather than rejected.
    const Case cases[] = {
        { "single quotes", QStringLiteral("<r><c a='x\"y'/></r>"), QStringLiteral("x\"y"), {} },
        { "entities", QStringLiteral("<r><c a=\"&lt;&gt;&amp;&apos;&quot;\">&amp;</c></r>"),
            QStringLiteral("<>&'\""), QStringLiteral("&") },
        { "numeric references", QStringLiteral("<r><c a=\"&#65;&#x42;&#x4e2d;\"/></r>"),
            QStringLiteral("AB中"), {} },
        { "unknown references stay", QStringLiteral("<r><c a=\"&foo; & &#; &#xZZ;\"/></r>"),
            QStringLiteral("&foo; & &#; &#xZZ;"), {} },
        { "raw line breaks", QStringLiteral("<r><c a=\"1\r\n2\"/></r>"), QStringLiteral("1\r\n2"), {} },
        { "blanks around names", QStringLiteral("<r ><c  a = \"1\" ></c ></r >"), QStringLiteral("1"), {} },
        { "close tag in other case", QStringLiteral("<R><C a=\"1\">t</c></r>"), QStringLiteral("1"),
            QStringLiteral("t") },
        { "whitespace text dropped", QStringLiteral("<r>\r\n  <c a=\"1\">\r\n   </c>\r\n</r>"),
            QStringLiteral("1"), {} },
        { "comments and instructions skipped",
            QStringLiteral(
                "<?xml version=\"1.0\"?><!-- x --><!DOCTYPE r [<!ELEMENT r ANY>]><r><!-- y --><?pi z?>"
                "<c a=\"1\"><![CDATA[<raw>]]></c></r><!-- z -->"),
            QStringLiteral("1"), QStringLiteral("<raw>") },
    };
    for (const Case &c : cases) {
        XmlDocument doc;
        doc.loadFromBytes(gbk(c.text));
        ASSERT_EQ(doc.root()->childCount(), 1) << c.name;
        // Looking up "A" for an attribute written as "a" shows attribute names match regardless of
        // case.
        EXPECT_EQ(doc.root()->childAt(0)->attribute(u"A"), c.attribute) << c.name;
        EXPECT_EQ(doc.root()->childAt(0)->value(), c.value) << c.name;
    }
    // Any declared encoding is read as GB18030.
    XmlDocument doc;
    // The text is GBK bytes although the declaration says UTF-8: the declared name is kept for
    // writing but plays no part in decoding.
    doc.loadFromBytes(gbk(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r a=\"工程\"/>")));
    EXPECT_EQ(doc.root()->attribute(u"a"), QStringLiteral("工程"));
    EXPECT_EQ(doc.encoding(), QStringLiteral("UTF-8"));
}

TEST(XmlDocument, MalformedTextRaisesAClearError)
{
    struct Case
    {
        const char *text;
        const char *message;
    };
    // Only the opening shared by every message and each case's own ending are compared, not the
    // part between them.
    const Case cases[] = {
        { "", "没有根元素" },
        { "   \r\n", "没有根元素" },
        { "PK\x03\x04 binary", "内容不是 XML 文本" },
        { "<r><qd bh=\"1\"></r>", "元素“qd”的结束标记是“</r>”，与元素名不符" },
        { "<r><qd bh=\"1\">", "元素“qd”缺少结束标记" },
        { "<r><qd bh=\"1", "元素“qd”的属性“bh”的值缺少结束引号" },
        { "<r><qd bh=1/></r>", "元素“qd”的属性“bh”的值没有加引号" },
        { "<r><qd bh/></r>", "元素“qd”的属性“bh”没有值" },
        { "<r><qd", "元素“qd”的开始标记不完整" },
        { "<r></qd", "元素“r”的结束标记不完整" },
        { "<r/><s/>", "根级有不止一个元素" },
        { "<r><></r>", "开始标记缺少元素名" },
        { "<r><!-- open</r>", "注释没有结束" },
    };
    for (const Case &c : cases) {
        XmlDocument doc;
        const QString message = errorOf([&] { doc.loadFromBytes(QByteArray(c.text)); });
        EXPECT_TRUE(message.startsWith(QStringLiteral("工程文件格式错误：第 "))) << c.text;
        EXPECT_TRUE(message.endsWith(QString::fromUtf8(c.message)))
            << c.text << " -> " << message.toStdString();
        // A failed load leaves the root unnamed and childless, so nothing partly read remains in
        // the document.
        EXPECT_TRUE(doc.root()->name().isEmpty()) << c.text;
        EXPECT_EQ(doc.root()->childCount(), 0) << c.text;
    }
}

TEST(XmlDocument, TruncatedAtEveryLengthFailsCleanly)
{
    XmlDocument doc;
    buildSmall(doc);
    doc.setLayout(XmlLayout::Readable);
    const QByteArray full = doc.toBytes();
    // Every proper prefix of a valid file, from empty to one byte short, must raise jss::Error;
    // the full text would load, so n stops before full.size().
    for (qsizetype n = 0; n < full.size(); ++n) {
        XmlDocument back;
        EXPECT_THROW(back.loadFromBytes(full.left(n)), jss::Error) << n;
    }
}

TEST(XmlDocument, DeepNestingReadsWritesAndFrees)
{
    // The depth is far beyond anything else here; reading, writing, depth() and freeing the
    // document at the end of the block must all cope with it.
    constexpr int depth = 100000;
    QByteArray text = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n";
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    text += "<b/>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    {
        XmlDocument doc;
        doc.setEncoding(QStringLiteral("gb2312"));
        doc.loadFromBytes(text);
        // The input already has the compact form, LF after the declaration and nothing between
        // tags, so writing gives it back exactly.
        EXPECT_EQ(doc.toBytes(), text);
        XmlNode *deepest = doc.root();
        while (deepest->childCount() > 0)
            deepest = deepest->childAt(0);
        EXPECT_EQ(deepest->name(), QStringLiteral("b"));
        // The root counts as depth 0, so b, under 100000 a elements, reports 100000.
        EXPECT_EQ(deepest->depth(), depth);
    }
    {
        // The readable layout indents every level (quadratic in the depth): a shallower tree.
        QByteArray nested = "<a>";
        // Wrapping 3000 times leaves 3001 a elements open against 3000 closes; the extra close
        // added at load balances them.
        for (int i = 0; i < 3000; ++i)
            nested = "<a>" + nested + "</a>";
        XmlDocument doc;
        doc.loadFromBytes(nested + "</a>");
        doc.setLayout(XmlLayout::Readable);
        const QByteArray readable = doc.toBytes();
        // The last two lines are the second level's close indented by two spaces and the root's
        // close without indent.
        EXPECT_TRUE(readable.endsWith("\r\n  </a>\r\n</a>"));
        XmlDocument back;
        back.loadFromBytes(readable);
        back.setLayout(XmlLayout::Readable);
        EXPECT_EQ(back.toBytes(), readable);
    }
    // Unclosed deep nesting is an error, not a crash.
    XmlDocument doc;
    // Half the text ends partway through the closing tags, so most levels are still open when the
    // input runs out.
    EXPECT_THROW(doc.loadFromBytes(text.left(text.size() / 2)), jss::Error);
}

TEST(XmlReader, FragmentsAndChildrenMadeByTheParent)
{
    // Typed overrides createChild so the reader makes each child through its parent; every child
    // made records in made the name it was made for.
    struct Typed : XmlNode
    {
        using XmlNode::XmlNode;
        std::unique_ptr<XmlNode> createChild(const QString &name) const override
        {
            auto n = std::make_unique<Typed>(document());
            n->setAttribute(QStringLiteral("made"), name);
            return n;
        }
    };
    Typed into;
    into.setAttribute(QStringLiteral("preset"), QStringLiteral("1"));
    // Leading blanks are skipped and the text after the element is left unread; readElement
    // returns true because an element was found.
    const QByteArray fragment("  \r\n<qd><de bh=\"1\"/><de/></qd> tail");
    XmlReader reader(fragment);
    ASSERT_TRUE(reader.readElement(into));
    EXPECT_EQ(into.name(), QStringLiteral("qd"));
    EXPECT_EQ(into.attribute(u"preset"), QStringLiteral("1")); // a tag without attributes keeps them
    ASSERT_EQ(into.childCount(), 2);
    // Both children are Typed, so the reader created them with createChild instead of building
    // plain nodes.
    EXPECT_NE(dynamic_cast<Typed *>(into.childAt(0)), nullptr);
    EXPECT_EQ(into.childAt(0)->attribute(u"made"), QString()); // replaced by the tag's own
    EXPECT_EQ(into.childAt(0)->attribute(u"bh"), QStringLiteral("1"));
    EXPECT_EQ(into.childAt(1)->attribute(u"made"), QStringLiteral("de"));

    XmlNode none;
    const QByteArray plain("  no element");
    XmlReader text(plain);
    // Text holding no element makes readElement return false rather than raise an error.
    EXPECT_FALSE(text.readElement(none));
}

TEST(XmlWriter, FragmentIndentedForItsDepth)
{
    // The root has no document, and add passes that null document on to every child.
    XmlNode root(QStringLiteral("r"), nullptr);
    XmlNode *qd = add(add(&root, QStringLiteral("qdlist")), QStringLiteral("qd"),
        { { QStringLiteral("bh"), QStringLiteral("1") } });
    add(add(qd, QStringLiteral("delist")), QStringLiteral("de"));
    QByteArray out;
    // qd's depth is 2, so its first line is indented four spaces and each deeper line two more; no
    // line break comes before the first tag or after the last.
    XmlWriter(XmlLayout::Readable).writeElement(out, *qd, qd->depth());
    EXPECT_EQ(out,
        QByteArray("    <qd bh=\"1\">\r\n      <delist>\r\n        <de/>\r\n      </delist>\r\n    </qd>"));
    out.clear();
    // The compact layout adds no indentation whatever depth is passed.
    XmlWriter(XmlLayout::Compact).writeElement(out, *qd, qd->depth());
    EXPECT_EQ(out, QByteArray("<qd bh=\"1\"><delist><de/></delist></qd>"));
}

TEST(XmlDocument, ProgressAfterEveryElement)
{
    const QByteArray text("<?xml version=\"1.0\"?>\n<r><a/><b>t</b></r>");
    QList<qint64> positions;
    XmlDocument doc;
    // The handler gets the byte offset reached as each element ends: the start of "<b>" once a
    // closes, the start of "</r>" once b closes, and the text's end once the root closes.
    doc.setProgressHandler([&](qint64 pos) { positions.append(pos); });
    doc.loadFromBytes(text);
    EXPECT_EQ(positions, (QList<qint64> { text.indexOf("<b>"), text.indexOf("</r>"), text.size() }));
}

TEST(XmlDocument, LargeDocumentsWithRepeatedValuesReadBackExactly)
{
    // Large texts share repeated short values; every value must still come back as written.
    const QStringList shared { QStringLiteral("m3"), QStringLiteral("0"), QStringLiteral("-1"),
        QStringLiteral("人工挖土方"), QStringLiteral("a&b"), QStringLiteral("&lt;"), QStringLiteral("\"q\""),
        QString(), QStringLiteral("1234567890123456789012"), QStringLiteral("12345678901234567890123") };
    XmlDocument doc;
    doc.root()->setName(QStringLiteral("r"));
    for (int i = 0; i < 6000; ++i) {
        XmlNode *c = add(doc.root(), QStringLiteral("c"));
        c->setAttribute(QStringLiteral("s"), shared[i % shared.size()]);
        // (i * 7 + 3) % 10 pairs each s with a changing t: for i = 1, s is shared[1] and t is
        // shared[0].
        c->setAttribute(QStringLiteral("t"), shared[(i * 7 + 3) % shared.size()]);
        c->setAttribute(QStringLiteral("u"), QStringLiteral("值%1").arg(i));
    }
    const QByteArray bytes = doc.toBytes();
    // The assertion makes sure the written text passes 65536 bytes, so reading it back covers a
    // large input.
    ASSERT_GT(bytes.size(), 65536);
    XmlDocument back;
    back.loadFromBytes(bytes);
    ASSERT_EQ(back.root()->childCount(), 6000);
    for (int i = 0; i < 6000; ++i) {
        const XmlNode *c = back.root()->childAt(i);
        ASSERT_EQ(c->attribute(u"s"), shared[i % shared.size()]) << i;
        ASSERT_EQ(c->attribute(u"t"), shared[(i * 7 + 3) % shared.size()]) << i;
        ASSERT_EQ(c->attribute(u"u"), QStringLiteral("值%1").arg(i)) << i;
    }
    EXPECT_EQ(back.toBytes(), bytes);
}

TEST(XmlDocument, RepeatedValuesDifferingInTheirLastByteStayApart)
{
    // Values of every cached length, each in two spellings that differ only in the last
    // byte, repeated so that they are kept and met again; the last ones end the text.
    const QByteArray letters("abcdefghijklmnopqrstuvwxyz");
    QByteArray text("<r>");
    QList<QByteArray> expected;
    // Rounds of 52 values repeat until the text passes 70000 bytes; length 3 gives abX in double
    // quotes and abY in single quotes.
    while (text.size() < 70000) {
        for (int length = 1; length <= 26; ++length) {
            for (const char last : { 'X', 'Y' }) {
                const QByteArray value = letters.left(length - 1) + last;
                expected.append(value);
                text += (last == 'X' ? "<c v=\"" + value + "\"/>" : "<c v='" + value + "'/>");
            }
        }
    }
    // The final pair sits just before the closing tag, and zz and zY also differ only in their
    // last byte.
    expected.append("zz");
    expected.append("zY");
    text += "<c v=\"zz\"/><c v='zY'/></r>";
    XmlDocument doc;
    doc.loadFromBytes(text);
    ASSERT_EQ(doc.root()->childCount(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        ASSERT_EQ(doc.root()->childAt(i)->attribute(u"v"), QString::fromLatin1(expected[i])) << i;
}

TEST(XmlDocument, NamesDifferingInOneByteOrInCaseStayApart)
{
    // Names of every length up to past a word, spelled in ways that differ only in the last
    // byte or in case, as elements and attributes; the last ones end the text, where fewer
    // than eight bytes follow a name.
    const QByteArray letters("abcdefghij");
    QByteArray text("<r>");
    QList<QByteArray> expected;
    // For each length from 1 to 10, four names share a stem, ending in X, in Y, upper-cased, or in
    // two non-ASCII bytes; length 3 gives abX, abY, ABX and ab followed by those bytes, each used
    // as element name, attribute name and value.
    for (int length = 1; length <= 10; ++length) {
        const QByteArray stem = letters.left(length - 1);
        for (const QByteArray &name : { stem + 'X', stem + 'Y', (stem + 'x').toUpper(), stem + "\xB2\xE2" }) {
            expected.append(name);
            text += "<" + name + " " + name + "=\"" + name + "\"/>";
        }
    }
    expected.append("X");
    expected.append("Y");
    // These two elements have no attributes, which is why the attribute check below is guarded.
    text += "<X/><Y></Y></r>";
    XmlDocument doc;
    doc.loadFromBytes(text);
    ASSERT_EQ(doc.root()->childCount(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const XmlNode *c = doc.root()->childAt(i);
        // Expected names are decoded as GBK because one spelling of each holds non-ASCII bytes.
        ASSERT_EQ(c->name(), decodeGbk(expected[i])) << i;
        if (c->attributeCount() > 0) {
            // The attribute name must come back in its own spelling and case, equal to the element
            // name it was written with.
            ASSERT_EQ(c->attributeAt(0).name, c->name()) << i;
        }
    }
}
