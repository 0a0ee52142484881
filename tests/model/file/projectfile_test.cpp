/*
 * Exercises TQNNativeXML and the functions around it. It covers byte-exact writing in readable and
 * compact layouts, typed read-back, plain and enciphered files, interoperation with the openssl
 * command, refusal of damaged, oversized or non-regular input, the header scan, clipboard
 * fragments and failed saves. Most tests build a project with buildProject, write it with
 * WriteToStream or SaveToFile, read it back through ReadFromStream, LoadFromFile or LoadProject,
 * and compare bytes. Failures are thrown Error values, and errorOf turns them into message
 * strings.
 */
#include "model/file/HeaderReader.h"
#include "model/file/NodeStream.h"
#include "model/file/ProjectFileKey.h"
#include "model/file/TQNNativeXML.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TGCInfo.h"
#include "model/tree/TreeNames.h"
#include "platform/crypto/AesContainer.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlSnapshot.h"

#include "ProjectFixture.h"
#include "TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <new>

using namespace jss;
using jss::test::buildProject;
using jss::test::gbk;

namespace {

// The readable layout of buildProject(doc) with one line: two spaces of indent per level and
// escaped attributes. It ends with an sp element of value 2 after the project content, even though
// the built tree has no such child.
const QStringList smallProjectLines {
    QStringLiteral("<jsswj gcmc=\"办公楼\" bh=\"0001\" Ver=\"1.1\" code=\"\" CreateDate=\"2024-05-06\">"),
    QStringLiteral("  <dxgc>"),
    QStringLiteral("    <gcgklist>"),
    QStringLiteral("      <gcgk mc=\"工程名称\" nr=\"办公楼\" bl=\"GCMC\"/>"),
    QStringLiteral("    </gcgklist>"),
    QStringLiteral("    <dwgclist>"),
    QStringLiteral("      <dwgc mc=\"单位工程\">"),
    QStringLiteral("        <fblist>"),
    QStringLiteral("          <fb mc=\"分部1\">"),
    QStringLiteral("            <qdlist>"),
    QStringLiteral("              <qd bh=\"010101001001\" mc=\"平整场地\" dw=\"m2\">"),
    QStringLiteral("                <delist>"),
    QStringLiteral("                  <de bh=\"1-1\">"),
    QStringLiteral("                    <gslist>"),
    QStringLiteral(
        "                      <gs mc=\"2×3.5\" sl=\"7\" bz=\"说明 &quot;0&quot; &amp; &lt;备注&gt;\"/>"),
    QStringLiteral("                    </gslist>"),
    QStringLiteral("                  </de>"),
    QStringLiteral("                </delist>"),
    QStringLiteral("              </qd>"),
    QStringLiteral("            </qdlist>"),
    QStringLiteral("          </fb>"),
    QStringLiteral("        </fblist>"),
    QStringLiteral("      </dwgc>"),
    QStringLiteral("    </dwgclist>"),
    QStringLiteral("  </dxgc>"),
    QStringLiteral("  <sp>2</sp>"),
    QStringLiteral("</jsswj>"),
};
// Precedes both layouts; readable joins it to the rest with CR LF, compact with a single LF.
const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>");

// Returns the message of a thrown Error, or an empty string when f returns normally; other
// exception types pass through.
QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Error &e) {
        return e.message();
    }
    return QString();
}

// Feeds input to the openssl command on stdin and returns its stdout, or an empty array when the
// program cannot start. Closing the write channel ends the input so openssl can finish.
QByteArray openssl(const QStringList &args, const QByteArray &input)
{
    QProcess p;
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForStarted())
        return QByteArray();
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished();
    return p.readAllStandardOutput();
}

// Passed to openssl's -K option in hex; the peer test only passes if openssl uses the same key as
// ProjectFileKey.
const QString keyHex = QStringLiteral("40343826393321000000000000000000");

} // namespace

TEST(ProjectDocument, ReadableAndCompactLayoutsByteExact)
{
    TQNNativeXML doc;
    buildProject(doc);
    doc.setLayout(xml::XmlLayout::Readable);
    // Readable output puts CR LF between lines and no line break after the last one.
    EXPECT_EQ(doc.WriteToStream(),
        gbk(declaration + QStringLiteral("\r\n") + smallProjectLines.join(QStringLiteral("\r\n"))));
    doc.setLayout(xml::XmlLayout::Compact);
    QString compact = declaration + QStringLiteral("\n");
    for (const QString &line : smallProjectLines)
        compact += line.trimmed();
    const QByteArray bytes = doc.WriteToStream();
    EXPECT_EQ(bytes, gbk(compact));
    EXPECT_EQ(bytes.count('\n'), 1);
    // Writing never leaves the `sp` element in the tree, and twice gives the same bytes.
    EXPECT_EQ(doc.root()->firstChild(u"sp"), nullptr);
    EXPECT_EQ(doc.root()->childCount(), 1);
    EXPECT_EQ(doc.WriteToStream(), bytes);
}

TEST(ProjectDocument, ReadBackIsTypedAndWithoutSp)
{
    for (const xml::XmlLayout layout : { xml::XmlLayout::Readable, xml::XmlLayout::Compact }) {
        TQNNativeXML doc;
        buildProject(doc, 3);
        doc.setLayout(layout);
        const QByteArray bytes = doc.WriteToStream();
        TQNNativeXML back;
        back.setLayout(layout);
        // The reading document gets the same layout because the final WriteToStream uses it; only
        // then can the bytes match.
        back.ReadFromStream(bytes);
        EXPECT_EQ(back.root()->firstChild(u"sp"), nullptr);
        // The sp value is kept apart from the tree and reached through StreamPosNode.
        EXPECT_EQ(back.StreamPosNode()->value(), QStringLiteral("2"));
        // The root is created as the model's TQNXmlNode type, not a plain XmlNode.
        EXPECT_EQ(typeid(*back.root()), typeid(TQNXmlNode));
        EXPECT_EQ(back.root()->name(), QStringLiteral("jsswj"));
        ASSERT_NE(back.DXGCItem(), nullptr);
        EXPECT_EQ(back.DXGCItem()->document(), &back);
        EXPECT_EQ(back.WriteToStream(), bytes);
    }
    // An `sp` spelled in capitals goes too; a file without one reads the same; an element
    // named DXGC is the project item.
    TQNNativeXML doc;
    // Capitalised DXGC and SP are matched too: DXGC becomes a TDXGCItem, and SP leaves the tree
    // with its value 7 kept.
    doc.ReadFromStream(
        QByteArray("<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<jsswj><DXGC/><SP>7</SP></jsswj>"));
    EXPECT_EQ(doc.root()->childCount(), 1);
    EXPECT_NE(dynamic_cast<TDXGCItem *>(doc.root()->childAt(0)), nullptr);
    EXPECT_EQ(doc.StreamPosNode()->value(), QStringLiteral("7"));
    doc.ReadFromStream(QByteArray("<jsswj><dxgc/></jsswj>"));
    EXPECT_EQ(doc.root()->childCount(), 1);
    // The in-text rename leaves CR LF after the declaration and after the root.
    doc.ReadFromStream(
        QByteArray("<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<jsswj>\r\n<dxgc/>\r\n<sp>2</sp>\r\n"
                   "</jsswj>\r\n"));
    // Even with CR LF around every element the root has just one child, so blank text between
    // elements does not become a child; the declaration's version is read as well.
    EXPECT_EQ(doc.root()->childCount(), 1);
    EXPECT_EQ(doc.version(), QStringLiteral("1.0"));
}

// Calculation and typing find names by their address first: names read from a file are the
// model's own instances, an element named like an attribute ("gs") included.
TEST(ProjectDocument, NamesReadAreTheModelsOwnInstances)
{
    TQNNativeXML doc;
    buildProject(doc, 1);
    TQNNativeXML back;
    back.ReadFromStream(doc.WriteToStream());
    const xml::XmlNode *gs = back.root();
    for (const char16_t *step : { u"dxgc", u"dwgclist", u"dwgc", u"fblist", u"fb", u"qdlist", u"qd",
             u"delist", u"de", u"gslist", u"gs" }) {
        // Descends by the first child of each name down to the calculation line.
        gs = gs->firstChild(step);
        ASSERT_NE(gs, nullptr) << QString::fromUtf16(step).toStdString();
    }
    // Comparing constData pointers checks that the name shares storage with the model's constant,
    // not merely equal text.
    EXPECT_EQ(gs->name().constData(), names::gs.constData());
    ASSERT_GT(gs->attributeCount(), 0);
    EXPECT_EQ(gs->attributeAt(0).name.constData(), attr::mc.constData());
    EXPECT_EQ(back.root()->attributeAt(0).name.constData(), attr::gcmc.constData());
}

// What the background save writes from its snapshot: the project text with `sp` last.
TEST(ProjectDocument, ASnapshotWritesTheProjectTextWithItsTrailingElement)
{
    TQNNativeXML doc;
    buildProject(doc, 50);
    for (xml::XmlLayout layout : { xml::XmlLayout::Readable, xml::XmlLayout::Compact }) {
        doc.setLayout(layout);
        EXPECT_EQ(xml::XmlDocumentSnapshot::take(doc).toBytes(), doc.WriteToStream());
    }
}

TEST(ProjectDocument, ClearRestoresDefaults)
{
    TQNNativeXML doc;
    buildProject(doc);
    doc.setLayout(xml::XmlLayout::Readable);
    doc.clear();
    EXPECT_EQ(doc.encoding(), QStringLiteral("windows-1252"));
    EXPECT_EQ(doc.layout(), xml::XmlLayout::Compact);
    EXPECT_TRUE(doc.root()->name().isEmpty());
    EXPECT_EQ(doc.root()->childCount(), 0);
    EXPECT_EQ(doc.root()->attributeCount(), 0);
    EXPECT_EQ(doc.DXGCItem(), nullptr);
}

TEST(ProjectFile, ReadersWithAndWithoutDecipheringAndTheirFallback)
{
    QTemporaryDir dir;
    TQNNativeXML doc;
    // Plain files of several lengths, among them ones whose length minus 8 is a multiple
    // of 16 and so looks like whole cipher blocks.
    int wholeBlocks = 0;
    // Sixteen paddings of the root attribute give sixteen consecutive file lengths. That covers
    // every remainder modulo 16, so at least one length minus 8 is a multiple of 16.
    for (int pad = 0; pad < 16; ++pad) {
        buildProject(doc);
        doc.root()->setAttribute(QStringLiteral("pad"), QString(pad, u'x'));
        doc.setLayout(xml::XmlLayout::Readable);
        const QString plain = dir.filePath(QStringLiteral("plain%1.qv").arg(pad));
        doc.SaveToFile(plain, false);
        const QByteArray stored = test::readAll(plain);
        EXPECT_TRUE(stored.startsWith("<?xml "));
        wholeBlocks += (stored.size() - 8) % 16 == 0;
        for (bool decipher : { true, false }) {
            // Whether deciphering is asked for or not, the reader returns a plain file's bytes
            // unchanged.
            EXPECT_EQ(TQNNativeXML::ReadFileToStream(plain, decipher), stored);
            TQNNativeXML back;
            back.ReadFromStream(TQNNativeXML::ReadFileToStream(plain, decipher));
            EXPECT_EQ(back.root()->attribute(u"gcmc"), doc.root()->attribute(u"gcmc"));
        }
        // The reader without fallback refuses a plain file.
        TQNNativeXML strict;
        // Unlike ReadFileToStream, LoadFromFile with deciphering throws for each of the sixteen
        // lengths, including those that look like whole blocks.
        EXPECT_EQ(
            errorOf([&] { strict.LoadFromFile(plain, true); }), QStringLiteral("Decrypt stream error."));
    }
    EXPECT_GE(wholeBlocks, 1);

    const QString sealed = dir.filePath(QStringLiteral("sealed.qv"));
    doc.SaveToFile(sealed, true);
    // The enciphered file deciphers with ProjectFileKey to exactly what WriteToStream gives in the
    // current readable layout.
    EXPECT_EQ(crypto::decryptBytes(test::readAll(sealed), ProjectFileKey), doc.WriteToStream());
    TQNNativeXML back;
    back.setLayout(xml::XmlLayout::Readable);
    back.LoadFromFile(sealed, true);
    EXPECT_EQ(back.WriteToStream(), doc.WriteToStream());
    // Without deciphering, the sealed file comes back as stored; a missing file throws instead of
    // returning empty bytes.
    EXPECT_EQ(TQNNativeXML::ReadFileToStream(sealed, false), test::readAll(sealed));
    EXPECT_THROW((void)TQNNativeXML::ReadFileToStream(dir.filePath(QStringLiteral("none.qv")), true), Error);
}

TEST(ProjectFile, OpensslPeerBothWays)
{
    QTemporaryDir dir;
    TQNNativeXML doc;
    buildProject(doc, 5);
    doc.setLayout(xml::XmlLayout::Readable);
    const QString file = dir.filePath(QStringLiteral("p.qv"));
    // Saved with whatever EncryptProjectFiles is set to; openssl below reads everything past the
    // first 8 bytes as cipher blocks.
    doc.SaveToFile(file, EncryptProjectFiles);
    const QByteArray stored = test::readAll(file);
    const QByteArray plain = doc.WriteToStream();
    // The stored file is an 8-byte header followed by AES-128-ECB blocks. With -nopad the zero
    // fill stays, so openssl's output is the plain text rounded up to 16 bytes; 100 bytes of text,
    // for example, give 112.
    const QByteArray theirs = openssl({ "enc", "-d", "-aes-128-ecb", "-nopad", "-K", keyHex }, stored.mid(8));
    EXPECT_EQ(theirs.left(plain.size()), plain);
    EXPECT_EQ(theirs.size(), (plain.size() + 15) / 16 * 16);

    // Hand-written XML enciphered by openssl opens through our reader.
    QByteArray hand
        = gbk(QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<jsswj gcmc='手写'><dxgc>"
                             "<dwgclist><dwgc mc=\"A&amp;B\"/></dwgclist></dxgc></jsswj>"));
    // Zero bytes fill the text up to a multiple of 16; a text whose length is already a multiple
    // gets none, since (16 - 0) % 16 is 0.
    QByteArray filled = hand + QByteArray((16 - hand.size() % 16) % 16, '\0');
    // The 8-byte header holds the text length before filling, least significant byte first.
    QByteArray container(8, '\0');
    for (int i = 0; i < 8; ++i)
        container[i] = static_cast<char>((hand.size() >> (8 * i)) & 0xFF);
    container += openssl({ "enc", "-e", "-aes-128-ecb", "-nopad", "-K", keyHex }, filled);
    ASSERT_TRUE(test::writeAll(file, container));
    TQNNativeXML back;
    TDXGCItem *item = back.LoadProject(TQNNativeXML::ReadFileToStream(file, true));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(back.root()->attribute(u"gcmc"), QStringLiteral("手写"));
    // The single-quoted attribute and the escaped &amp; are both decoded on load.
    EXPECT_EQ(item->childAt(0)->childAt(0)->attribute(u"mc"), QStringLiteral("A&B"));
}

TEST(ProjectFile, BadInputGivesAClearErrorNeverACrash)
{
    TQNNativeXML doc;
    buildProject(doc, 2);
    doc.setLayout(xml::XmlLayout::Readable);
    const QByteArray plain = doc.WriteToStream();
    const QByteArray sealed = doc.SaveToBytes(true);
    // Each load uses a fresh document and the decipher-or-plain path, and returns the error
    // message, or an empty string on success.
    const auto load = [](const QByteArray &stored) {
        TQNNativeXML d;
        return errorOf([&] { d.LoadProject(crypto::decryptOrPlain(stored, ProjectFileKey)); });
    };
    EXPECT_EQ(load(sealed), QString());
    // Every truncation of the plain and of the enciphered file.
    for (qsizetype n = 0; n < plain.size(); ++n)
        EXPECT_FALSE(load(plain.left(n)).isEmpty()) << n;
    for (qsizetype n = 0; n < sealed.size(); ++n)
        EXPECT_FALSE(load(sealed.left(n)).isEmpty()) << n;
    // Flipped bytes: either still a project or a clear error (flips inside values are legal).
    for (qsizetype i = 0; i < sealed.size(); i += 7) {
        QByteArray bad = sealed;
        bad[i] = static_cast<char>(bad[i] ^ 0x5A);
        (void)load(bad);
    }
    // Puts '<' at each position of the plain text in turn; the result is likewise discarded.
    for (qsizetype i = 0; i < plain.size(); ++i) {
        QByteArray bad = plain;
        bad[i] = '<';
        (void)load(bad);
    }
    // A wrong key, text that is not XML, a missing project item.
    EXPECT_FALSE(load(crypto::encryptBytes(plain, QStringLiteral("wrong"))).isEmpty());
    EXPECT_TRUE(load("not xml at all").endsWith(QStringLiteral("内容不是 XML 文本")));
    EXPECT_EQ(load("<jsswj gcmc=\"x\"><dwgclist/></jsswj>"),
        QStringLiteral("文件中没有工程：根元素“jsswj”下没有“dxgc”元素。"));
    // Deep nesting.
    QByteArray deep = "<jsswj><dxgc>";
    // A hundred thousand nested fb elements without end tags must fail on the missing end tag.
    // Once they are closed the text must load, so nesting depth alone is no failure.
    for (int i = 0; i < 100000; ++i)
        deep += "<fb>";
    EXPECT_TRUE(load(deep).contains(QStringLiteral("元素“fb”缺少结束标记")));
    for (int i = 0; i < 100000; ++i)
        deep += "</fb>";
    EXPECT_EQ(load(deep + "</dxgc></jsswj>"), QString());
}

// A hostile file of a million empty project items (7 MB) would take gigabytes: it is refused
// with a message long before, while a real project of 200,000 lines still loads.
TEST(ProjectFile, TextsPastASaneSizeAreRefusedAndRealProjectsLoad)
{
    // About seven million bytes of empty dxgc elements under one root.
    QByteArray hostile = "<jsswj>";
    for (int i = 0; i < 1000000; ++i)
        hostile += "<dxgc/>";
    hostile += "</jsswj>";
    TQNNativeXML doc;
    const QString refused = errorOf([&] { doc.LoadProject(hostile); });
    // It holds a million elements, far below the element limit: the refusal speaks of the
    // memory its project items would take, not of a count the file does not reach.
    EXPECT_TRUE(refused.contains(QStringLiteral("内存超过上限"))) << refused.toStdString();
    EXPECT_FALSE(refused.contains(QStringLiteral("元素超过"))) << refused.toStdString();
    // The refused load leaves the root without children.
    EXPECT_EQ(doc.root()->childCount(), 0);

    QByteArray cheap = "<jsswj><dxgc><gslist>";
    for (int i = 0; i < 100; ++i)
        cheap += "<gs/>";
    cheap += "</gslist></dxgc></jsswj>";
    // An element limit of 50 makes the 100 gs elements fail with the count in the message;
    // restoring the reader's default lets the same text load.
    doc.setMaxElements(50);
    EXPECT_TRUE(errorOf([&] { doc.LoadProject(cheap); }).contains(QStringLiteral("元素超过 50 个")));
    doc.setMaxElements(xml::XmlReader::kMaxElements);
    EXPECT_EQ(errorOf([&] { doc.LoadProject(cheap); }), QString());

    // One byte past kMaxTextSize is refused, whatever the content.
    const QByteArray tooLong(xml::XmlDocument::kMaxTextSize + 1, ' ');
    EXPECT_TRUE(errorOf([&] { doc.LoadProject(tooLong); }).contains(QStringLiteral("超过可读取的")));

    TQNNativeXML large;
    // 200,000 calculation lines must load without error and write back byte-exact.
    buildProject(large, 200000);
    const QByteArray text = large.WriteToStream();
    TQNNativeXML back;
    EXPECT_EQ(errorOf([&] { back.LoadProject(text); }), QString());
    EXPECT_EQ(back.WriteToStream(), text);
}

namespace {

// Counts children created through Exhausting::createChild; once it passes 1000, creation throws
// std::bad_alloc.
int elementsMade = 0;

// An element whose children run out of memory after a thousand.
class Exhausting : public xml::XmlNode
{
public:
    using XmlNode::XmlNode;
    // Each child is itself Exhausting, so the count covers elements at every depth.
    std::unique_ptr<XmlNode> createChild(const QString &name) const override
    {
        if (++elementsMade > 1000)
            throw std::bad_alloc();
        return std::make_unique<Exhausting>(name, document());
    }
};

class ExhaustingDocument : public xml::XmlDocument
{
protected:
    // An Exhausting root makes every element the reader creates go through the counter.
    std::unique_ptr<xml::XmlNode> createRoot() override { return std::make_unique<Exhausting>(this); }
};

} // namespace

// Running out of memory while reading ends the read as a damaged file does, with the
// tree read so far freed, instead of ending the program.
TEST(ProjectFile, RunningOutOfMemoryWhileReadingIsADamagedFile)
{
    // 5000 elements, far past the 1000 allowed, so the bad_alloc is certain to happen during the
    // read.
    QByteArray text = "<jsswj>";
    for (int i = 0; i < 5000; ++i)
        text += "<a b=\"c\"/>";
    text += "</jsswj>";
    ExhaustingDocument doc;
    // loadFromBytes must turn the std::bad_alloc into an Error with the damaged-file message.
    const QString message = errorOf([&] { doc.loadFromBytes(text); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("工程文件格式错误：文件已损坏"))) << message.toStdString();
    EXPECT_EQ(doc.root()->childCount(), 0);
}

// A FIFO would block the open for ever and /dev/zero would be read until memory runs out.
TEST(ProjectFile, PathsThatAreNoRegularFilesAreRefusedWithAMessage)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.qv"));
    // mkfifo returns 0 on success; the FIFO, /dev/zero and the directory itself must each be
    // refused.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    for (const QString &path : { fifo, QStringLiteral("/dev/zero"), dir.path() }) {
        SCOPED_TRACE(path.toStdString());
        const QString read = errorOf([&] { (void)TQNNativeXML::ReadFileToStream(path, true); });
        // Each of the three readers must name the path in its message.
        EXPECT_TRUE(read.contains(path)) << read.toStdString();
        TQNNativeXML doc;
        EXPECT_TRUE(errorOf([&] { doc.LoadFromFile(path, false); }).contains(path));
        TGCInfo header;
        EXPECT_TRUE(errorOf([&] { LoadHeaderFromFile(header, path, true); }).contains(path));
    }
}

TEST(ProjectFile, FailedLoadLeavesTheDocumentEmpty)
{
    TQNNativeXML doc;
    buildProject(doc);
    // A cut-off text throws, and the document is left with an empty, nameless root rather than the
    // project it held before.
    EXPECT_THROW(doc.LoadProject(QByteArray("<jsswj><dxgc>")), Error);
    EXPECT_EQ(doc.root()->childCount(), 0);
    EXPECT_TRUE(doc.root()->name().isEmpty());
}

TEST(ProjectHeader, ReadsTheRootStartTagOnly)
{
    QTemporaryDir dir;
    TQNNativeXML doc;
    // A name with a space and double quotes checks that escaping survives the header scan.
    buildProject(doc, 2, QStringLiteral("综合楼 \"A\""));
    const QString sealed = dir.filePath(QStringLiteral("s.qv"));
    const QString plain = dir.filePath(QStringLiteral("p.qv"));
    doc.SaveToFile(sealed, true);
    doc.SaveToFile(plain, false);
    for (const QString &file : { sealed, plain }) {
        TGCInfo header;
        // A child added beforehand must be gone after loading, so loading clears the header first.
        header.NodeNew(QStringLiteral("stale"));
        LoadHeaderFromFile(header, file, EncryptProjectFiles);
        EXPECT_EQ(header.childCount(), 0);
        EXPECT_EQ(header.GCMC(), QStringLiteral("综合楼 \"A\""));
        EXPECT_EQ(header.GCBH(), QStringLiteral("0001"));
        // The header keeps attributes in file order, with gcmc first.
        EXPECT_EQ(header.attributeAt(0).name, QStringLiteral("gcmc"));
    }
    // The scan skips blanks between the letters and counts letter case.
    struct Case
    {
        const char *text;
        const char *gcmc; // nullptr: nothing read
    };
    // The rows cover spaces inside the tag name, a capitalised JSSWJ skipped in favour of the
    // later jsswj, and a quoted value holding '>'. Inputs with no jsswj tag leave only the preset
    // version.
    const Case cases[] = {
        { "<?xml version=\"1.0\"?>\r\n< j s s w j gcmc=\"a\"><dxgc/></jsswj>", "a" },
        { "<JSSWJ gcmc=\"a\"/><jsswj gcmc=\"b\"/>", "b" },
        { "<jsswj gcmc=\"a\"/>", "a" },
        { "<jsswj gcmc='x>y'>", "x>y" },
        { "<root gcmc=\"a\"/>", nullptr },
        { "", nullptr },
        { "<jss", nullptr },
    };
    for (const Case &c : cases) {
        TGCInfo header;
        LoadHeaderFromBytes(header, QByteArray(c.text), false);
        if (c.gcmc) {
            EXPECT_EQ(header.GCMC(), QString::fromUtf8(c.gcmc)) << c.text;
        } else {
            EXPECT_EQ(header.attributeCount(), 1) << c.text; // only the preset version
            EXPECT_EQ(header.Ver(), QStringLiteral("1.1")) << c.text;
        }
    }
    TGCInfo header;
    // An unterminated attribute value throws, and so does a missing file.
    EXPECT_THROW(LoadHeaderFromBytes(header, QByteArray("<jsswj gcmc=\"a"), false), Error);
    EXPECT_THROW(LoadHeaderFromFile(header, dir.filePath(QStringLiteral("none")), true), Error);
}

TEST(ProjectFragment, ClipboardTextRoundTrip)
{
    TQNNativeXML doc;
    buildProject(doc, 2);
    // Down from the project item: child 1 (past gcgklist) is dwgclist, followed by dwgc, fblist,
    // fb, qdlist and qd.
    xml::XmlNode *qd = doc.DXGCItem()->childAt(1)->childAt(0)->childAt(0)->childAt(0)->childAt(0)->childAt(0);
    ASSERT_EQ(qd->name(), QStringLiteral("qd"));
    // The fragment is written without a declaration, in the owning document's layout.
    const QByteArray compact = SaveToStream(*qd);
    EXPECT_TRUE(compact.startsWith(
        gbk(QStringLiteral("<qd bh=\"010101001001\" mc=\"平整场地\" dw=\"m2\"><delist>"))));
    doc.setLayout(xml::XmlLayout::Readable);
    const QByteArray readable = SaveToStream(*qd);
    // In readable layout the fragment keeps the indent of its depth, 14 spaces for qd, both before
    // its start tag and before its end tag.
    EXPECT_TRUE(readable.startsWith(QByteArray(14, ' ') + "<qd "));
    EXPECT_TRUE(readable.endsWith("\r\n" + QByteArray(14, ' ') + "</qd>"));

    for (const QByteArray &text : { compact, readable }) {
        // Reading into a qd created from a qdlist gives the children the same model types as the
        // original. The check is made on delist and on the second gs line.
        auto list = CreateNodeByName(QStringLiteral("qdlist"), nullptr);
        auto item = list->createChild(QStringLiteral("qd"));
        ASSERT_TRUE(ReadFromStream(*item, text));
        EXPECT_EQ(typeid(*item->childAt(0)), typeid(*qd->childAt(0)));
        EXPECT_EQ(typeid(*item->childAt(0)->childAt(0)->childAt(0)->childAt(1)),
            typeid(*qd->childAt(0)->childAt(0)->childAt(0)->childAt(1)));
        // Rewriting the read fragment gives the compact text whichever layout it was read from.
        EXPECT_EQ(SaveToStream(*item), compact);
    }
    auto node = CreateNodeByName(QStringLiteral("qd"), nullptr);
    // Text that is not XML returns false, while XML with a mismatched end tag throws.
    EXPECT_FALSE(ReadFromStream(*node, QByteArray("plain text")));
    EXPECT_THROW(ReadFromStream(*node, QByteArray("<qd><de></qd>")), Error);
}

TEST(ProjectFile, FailedSaveRaisesAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    TQNNativeXML doc;
    buildProject(doc);
    // A folder that does not exist makes the save throw.
    EXPECT_THROW(doc.SaveToFile(dir.filePath(QStringLiteral("missing/p.qv")), true), Error);
    // A root without a name cannot be written; the file on disk stays as it was.
    const QString file = dir.filePath(QStringLiteral("p.qv"));
    doc.SaveToFile(file, true);
    const QByteArray before = test::readAll(file);
    doc.clear();
    // After clear the root has no name, so the save throws this message and the earlier file is
    // left untouched.
    EXPECT_EQ(errorOf([&] { doc.SaveToFile(file, true); }), QStringLiteral("文档没有根元素。"));
    EXPECT_EQ(test::readAll(file), before);
}
