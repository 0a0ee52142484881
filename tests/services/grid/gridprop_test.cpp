/*
 * Covers how grid layouts are stored. TGridColProp reads and writes one column as a Col element
 * with one child per field. TGridProp keeps the layout file, hands out columns per grid name,
 * replaces a grid's entry on setColumns and writes the whole file on save. TRowSign reads row keys
 * as numbers. The in-memory tests route file access through MemoryGridPropIo with GridPropIoGuard,
 * and the disk tests use real files to check encodings, damage and depth.
 */
#include "MemoryGridPropIo.h"
#include "platform/base/Error.h"
#include "platform/xml/XmlNode.h"
#include "services/grid/TGridColProp.h"
#include "services/grid/TGridProp.h"
#include "services/grid/TRowSign.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using jss::TGridColProp;
using jss::TGridProp;
using jss::xml::XmlNode;

namespace {

// Builds a Col element whose children each hold one field's text, so a test can supply any subset
// of fields.
std::unique_ptr<XmlNode> colElement(const std::vector<std::pair<QString, QString>> &children)
{
    auto col = std::make_unique<XmlNode>(QStringLiteral("Col"), nullptr);
    for (const auto &[name, value] : children) {
        auto child = std::make_unique<XmlNode>(name, nullptr);
        child->setValue(value);
        col->appendChild(std::move(child));
    }
    return col;
}

} // namespace

TEST(TGridColProp, MissingElementsKeepDefaultsAndValuesAreReadByTheirRules)
{
    const auto sparse = colElement({ { QStringLiteral("Caption"), QStringLiteral("工程名称") },
        { QStringLiteral("colwidth"), QStringLiteral("120") } });
    // Absent elements leave their fields at the defaults, and loading still reports success.
    TGridColProp p;
    EXPECT_TRUE(p.LoadFromNode(sparse.get()).ok());
    EXPECT_EQ(p.Caption, QStringLiteral("工程名称"));
    EXPECT_EQ(p.ColWidth, 120);
    EXPECT_TRUE(p.CanEdit);
    EXPECT_TRUE(p.Showed);
    EXPECT_EQ(p.EditorType, 0);
    EXPECT_EQ(p.Decimal, 0);
    EXPECT_FALSE(p.IsSum);

    struct Case
    {
        QString element, text;
        bool readOk;
        std::function<bool(const TGridColProp &)> check;
    };
    // Each case gives one element's text, whether reading it succeeds, and what the field must
    // hold afterwards. For CanEdit and Showed, any nonzero number counts as true, so "-1" and
    // "2.5" are true and "0.0" is false. IsSum takes words such as "yes" and "No" but refuses "-1"
    // and empty text. Refused values fall back to the field's default, such as ColWidth 80 or
    // Alignment 0, not to the value held before the read.
    const Case cases[] = {
        { "CanEdit", "True", true, [](auto &q) { return q.CanEdit; } },
        { "CanEdit", "true", true, [](auto &q) { return q.CanEdit; } },
        { "CanEdit", "1", true, [](auto &q) { return q.CanEdit; } },
        { "CanEdit", "-1", true, [](auto &q) { return q.CanEdit; } },
        { "CanEdit", "0", true, [](auto &q) { return !q.CanEdit; } },
        { "CanEdit", "FALSE", true, [](auto &q) { return !q.CanEdit; } },
        { "Showed", "0", true, [](auto &q) { return !q.Showed; } },
        { "Showed", "0.0", true, [](auto &q) { return !q.Showed; } },
        { "CanEdit", "2.5", true, [](auto &q) { return q.CanEdit; } },
        { "Showed", "yes", false, [](auto &q) { return q.Showed; } },
        { "IsSum", "True", true, [](auto &q) { return q.IsSum; } },
        { "IsSum", "yes", true, [](auto &q) { return q.IsSum; } },
        { "IsSum", "No", true, [](auto &q) { return !q.IsSum; } },
        { "IsSum", "", false, [](auto &q) { return !q.IsSum; } },
        { "IsSum", "-1", false, [](auto &q) { return !q.IsSum; } },
        { "ColWidth", "abc", false, [](auto &q) { return q.ColWidth == 80; } },
        { "ColWidth", "-5", false, [](auto &q) { return q.ColWidth == 80; } },
        { "Alignment", "2", true, [](auto &q) { return q.Alignment == 2; } },
        { "Alignment", "7", false, [](auto &q) { return q.Alignment == 0; } },
        { "EditorType", "4", true, [](auto &q) { return q.EditorType == 4; } },
        { "EditorType", "300", false, [](auto &q) { return q.EditorType == 0; } },
        { "Decimal", "-1", true, [](auto &q) { return q.Decimal == -1; } },
        { "Decimal", "2.5", false, [](auto &q) { return q.Decimal == 0; } },
    };
    for (const Case &c : cases) {
        // Start from non-default values so a fallback shows.
        TGridColProp q;
        // These preset values differ from the defaults, so a check that finds 80 or 0 proves the
        // failed read reset the field.
        q.ColWidth = 33;
        q.Alignment = 1;
        q.EditorType = 2;
        q.Decimal = 5;
        q.IsSum = !c.text.isEmpty() && c.element == QLatin1String("IsSum") ? false : q.IsSum;
        const auto col = colElement({ { c.element, c.text } });
        const jss::Status read = q.LoadFromNode(col.get());
        EXPECT_EQ(read.ok(), c.readOk) << c.element.toStdString() << "=" << c.text.toStdString();
        // A failed read must name the element in its message so that the damaged field can be
        // found.
        if (!read) {
            EXPECT_TRUE(read.message().contains(c.element)) << read.message().toStdString();
        }
        EXPECT_TRUE(c.check(q)) << c.element.toStdString() << "=" << c.text.toStdString();
    }
}

TEST(TGridColProp, SaveWritesTenElementsInOrderWithTheirBooleanForms)
{
    TGridColProp p;
    p.Caption = QStringLiteral("数量");
    p.xmlAttrName = QStringLiteral("SL");
    p.ColID = QStringLiteral("SL");
    p.CanEdit = false;
    p.IsSum = true;
    p.Decimal = 2;
    p.Alignment = 1;
    p.EditorType = 3;
    XmlNode col(QStringLiteral("Col"), nullptr);
    p.SaveToNode(&col);
    // Booleans are written in two forms: CanEdit and Showed as "-1" or "0", IsSum as "True" or
    // "False". ColWidth keeps its default of 80.
    const char *names[] = { "CanEdit", "ColWidth", "Caption", "xmlAttrName", "Showed", "Alignment", "ColID",
        "EditorType", "Decimal", "IsSum" };
    const char *values[] = { "0", "80", "数量", "SL", "-1", "1", "SL", "3", "2", "True" };
    ASSERT_EQ(col.childCount(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(col.childAt(i)->name(), QString::fromLatin1(names[i]));
        EXPECT_EQ(col.childAt(i)->value(), QString::fromUtf8(values[i]));
    }
    TGridColProp back;
    EXPECT_TRUE(back.LoadFromNode(&col).ok());
    EXPECT_TRUE(back.sameValues(p));
    TGridColProp copy;
    copy.Assign(&p);
    EXPECT_TRUE(copy.sameValues(p));
    // Assigning from null leaves the copy as it was.
    copy.Assign(nullptr);
    EXPECT_TRUE(copy.sameValues(p));
    p.IsSum = false;
    p.CanEdit = true;
    XmlNode col2(QStringLiteral("Col"), nullptr);
    p.SaveToNode(&col2);
    EXPECT_EQ(col2.childAt(0)->value(), QStringLiteral("-1"));
    EXPECT_EQ(col2.childAt(9)->value(), QStringLiteral("False"));
}

TEST(TGridProp, StoreKeepsOtherGridsAndMatchesNamesWithoutCase)
{
    // The guard routes every layout read and write to the in-memory files and restores the
    // previous I/O when the test ends.
    jss::test::MemoryGridPropIo io;
    jss::test::GridPropIoGuard guard(&io);
    auto root = std::make_unique<XmlNode>(QStringLiteral("Root"), nullptr);
    auto grid = std::make_unique<XmlNode>(QStringLiteral("grid"), nullptr);
    grid->setAttribute(QStringLiteral("GridName"), QStringLiteral("ASGMANAGE"));
    grid->appendChild(colElement({ { QStringLiteral("Caption"), QStringLiteral("编号") } }));
    grid->appendChild(colElement({ { QStringLiteral("Caption"), QStringLiteral("名称") },
        { QStringLiteral("Showed"), QStringLiteral("0") } }));
    root->appendChild(std::move(grid));
    io.files[QStringLiteral("a/system.xml")] = std::move(root);

    {
        TGridProp store(QStringLiteral("a/system.xml"));
        EXPECT_TRUE(store.loadStatus().ok());
        bool builtIn = true;
        // Grid names match without regard to case, so "asgManage" finds the entry stored as
        // "ASGMANAGE". builtIn is false because the columns came from the file.
        const auto cols = store.columns(QStringLiteral("asgManage"), &builtIn);
        EXPECT_FALSE(builtIn);
        ASSERT_EQ(cols.size(), 2u);
        EXPECT_EQ(cols[1]->Caption, QStringLiteral("名称"));
        EXPECT_FALSE(cols[1]->Showed);
        // Another window saves its grid: the first grid is written back as loaded.
        TGridColProp a;
        a.Caption = QStringLiteral("报表");
        // A null entry saves as a column with default values, as the empty second caption read
        // back later shows.
        store.setColumns(QStringLiteral("asgReport"), { &a, nullptr });
        ASSERT_TRUE(store.save().ok());
    }
    TGridProp again(QStringLiteral("a/system.xml"));
    EXPECT_EQ(again.columns(QStringLiteral("asgmanage")).size(), 2u);
    const auto report = again.columns(QStringLiteral("asgReport"));
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[0]->Caption, QStringLiteral("报表"));
    EXPECT_TRUE(report[1]->Caption.isEmpty());
    // The root now holds the loaded grid and the new report grid.
    EXPECT_EQ(again.document().root->childCount(), 2);
    // Saving the same grid twice replaces its entry rather than adding a second one.
    again.setColumns(QStringLiteral("ASGREPORT"), {});
    // The second call, differing only in case, replaces the same entry.
    again.setColumns(QStringLiteral("asgReport"), {});
    EXPECT_EQ(again.document().root->childCount(), 2);
}

TEST(TGridProp, MissingFileOrEntryFallsBackToBuiltInLayouts)
{
    jss::test::MemoryGridPropIo io;
    jss::test::GridPropIoGuard guard(&io);
    // No file exists, so loading fails and each known grid falls back to its built-in layout.
    TGridProp store(QStringLiteral("missing/system.xml"));
    EXPECT_FALSE(store.loadStatus().ok());
    bool builtIn = false;
    const auto sheet = store.columns(QStringLiteral("DXTLQD"), &builtIn);
    EXPECT_TRUE(builtIn);
    ASSERT_FALSE(sheet.empty());
    bool hasSl = false;
    for (const auto &c : sheet)
        hasSl = hasSl || c->ColID == QLatin1String("SL");
    EXPECT_TRUE(hasSl);
    // Fresh objects: changing one leaves the built-in layout alone.
    sheet[0]->Caption = QStringLiteral("changed");
    // Each call builds fresh column objects, so the change to sheet[0] does not reach the built-in
    // layout.
    EXPECT_NE(store.columns(QStringLiteral("dxtlQD"))[0]->Caption, QStringLiteral("changed"));
    EXPECT_TRUE(store.columns(QStringLiteral("noSuchGrid")).empty());
    // The next save writes the file.
    store.setColumns(QStringLiteral("dxtlQD"), { sheet[0].get() });
    ASSERT_TRUE(store.save().ok());
    EXPECT_EQ(io.writes, 1);
    EXPECT_TRUE(TGridProp(QStringLiteral("missing/system.xml")).loadStatus().ok());
}

TEST(TGridProp, FileOnDiskIsReadWrittenAndMendedWhenDamaged)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("system.xml"));

    // Missing: built-in layouts, and the next save writes the file.
    TGridProp missing(path);
    // The missing file is reported as NotFound, not as damage.
    ASSERT_FALSE(missing.loadStatus().ok());
    EXPECT_EQ(missing.loadStatus().kind(), jss::ErrorKind::NotFound);
    const auto sheet = missing.columns(QStringLiteral("dxtlQD"));
    ASSERT_FALSE(sheet.empty());
    std::vector<const TGridColProp *> raw;
    for (const auto &c : sheet)
        raw.push_back(c.get());
    missing.setColumns(QStringLiteral("dxtlQD"), raw);
    ASSERT_TRUE(missing.save().ok());
    const QByteArray written = jss::test::readAll(path);
    // A new file is declared windows-1252 while its Chinese caption is written as GBK bytes, as
    // the next checks show.
    EXPECT_TRUE(written.startsWith("<?xml version=\"1.0\" encoding=\"windows-1252\"?>"))
        << written.left(80).toStdString();
    EXPECT_TRUE(written.contains("<CanEdit>-1</CanEdit>"));
    EXPECT_TRUE(written.contains("<IsSum>False</IsSum>"));
    EXPECT_TRUE(written.contains(jss::test::gbk(QStringLiteral("<Caption>工程量</Caption>"))));

    // The reread columns compare equal field by field with the built-in ones that were saved.
    TGridProp reread(path);
    EXPECT_TRUE(reread.loadStatus().ok()) << reread.loadStatus().message().toStdString();
    bool builtIn = true;
    const auto back = reread.columns(QStringLiteral("dxtlqd"), &builtIn);
    EXPECT_FALSE(builtIn);
    ASSERT_EQ(back.size(), sheet.size());
    for (size_t i = 0; i < back.size(); ++i)
        EXPECT_TRUE(back[i]->sameValues(*sheet[i])) << i;
    // Saved again unchanged, the file is byte for byte the same.
    ASSERT_TRUE(reread.save().ok());
    // Saving unchanged content must reproduce the file byte for byte.
    EXPECT_EQ(jss::test::readAll(path), written);

    // A bad value costs only its own field; a malformed file costs nothing but the layouts.
    ASSERT_TRUE(jss::test::writeAll(path,
        jss::test::gbk(QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Root><Grid GridName=\"asgManage\"><Col>"
            "<CanEdit>maybe</CanEdit><ColWidth>150</ColWidth><Caption>工程名称</Caption></Col></Grid></"
            "Root>"))));
    // The bad CanEdit value does not fail the load: that field keeps its default of true, and the
    // other fields of the column are read.
    TGridProp bad(path);
    EXPECT_TRUE(bad.loadStatus().ok());
    const auto cols = bad.columns(QStringLiteral("asgManage"));
    ASSERT_EQ(cols.size(), 1u);
    EXPECT_TRUE(cols[0]->CanEdit);
    EXPECT_EQ(cols[0]->ColWidth, 150);
    EXPECT_EQ(cols[0]->Caption, QStringLiteral("工程名称"));
    ASSERT_TRUE(bad.save().ok());
    // A save keeps the encoding the file declared when it was read.
    EXPECT_TRUE(jss::test::readAll(path).startsWith("<?xml version=\"1.0\" encoding=\"GB2312\"?>"));

    ASSERT_TRUE(jss::test::writeAll(path, "<Root><Grid GridName=\"x\"><Col>"));
    TGridProp malformed(path);
    // A truncated document is Damaged, and the built-in layouts take its place.
    ASSERT_FALSE(malformed.loadStatus().ok());
    EXPECT_EQ(malformed.loadStatus().kind(), jss::ErrorKind::Damaged);
    EXPECT_FALSE(malformed.columns(QStringLiteral("dxtlQD")).empty());

    // A file that cannot be written is reported, not passed off as saved.
    TGridProp nowhere(dir.filePath(QStringLiteral("no/such/folder/system.xml")));
    // The folder does not exist, so the save fails with Io and names the file in its message.
    const jss::Status saved = nowhere.save();
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.kind(), jss::ErrorKind::Io);
    EXPECT_TRUE(saved.message().contains(QStringLiteral("system.xml"))) << saved.message().toStdString();
}

TEST(TGridProp, DeeplyNestedFileIsRefusedAndDeepTreesAreCopiedWithoutRecursion)
{
    // The reader takes any depth; a layout file nested that deep is damaged: the store starts
    // empty and the next save writes a sound file.
    constexpr int depth = 200000;
    // A valid grid entry followed by 200000 nested elements: the reader accepts the depth, but the
    // store rejects the file as Damaged.
    QByteArray text = "<Root><Grid GridName=\"asgDeep\"><Col><Caption>deep</Caption></Col></Grid>";
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    text += "</Root>";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("system.xml"));
    ASSERT_TRUE(jss::test::writeAll(path, text));
    // Saving after the rejected load replaces the deep file with one that loads.
    TGridProp store(path);
    ASSERT_FALSE(store.loadStatus().ok());
    EXPECT_EQ(store.loadStatus().kind(), jss::ErrorKind::Damaged);
    EXPECT_FALSE(store.columns(QStringLiteral("dxtlQD")).empty()) << "the built-in layout";
    ASSERT_TRUE(store.save().ok());
    EXPECT_TRUE(TGridProp(path).loadStatus().ok());

    // What walks a tree afterwards must take any depth too.
    XmlNode root(QStringLiteral("Root"), nullptr);
    XmlNode *node = &root;
    for (int i = 0; i < depth; ++i)
        node = node->childAt(node->appendChild(std::make_unique<XmlNode>(QStringLiteral("a"), nullptr)));
    node->setValue(QStringLiteral("底"));
    // The copy must keep every level and the bottom value.
    const auto copy = jss::copyElementTree(root);
    int levels = 0;
    const XmlNode *walk = copy.get();
    for (; walk->childCount() > 0; walk = walk->childAt(0))
        ++levels;
    EXPECT_EQ(levels, depth);
    EXPECT_EQ(walk->value(), QStringLiteral("底"));
}

TEST(TRowSign, KeysAsNumbers)
{
    struct Case
    {
        QString key;
        bool numeric;
        int value;
    };
    // Only keys made entirely of digits are numeric; leading zeros are allowed, so "0012" reads as
    // 12. Signs, decimal points, letters and empty keys read as 0. AsString returns the key as
    // given, and tag starts at 0.
    const Case cases[] = { { "0012", true, 12 }, { "12a", false, 0 }, { "-5", false, 0 }, { "", false, 0 },
        { "1.5", false, 0 }, { "2147483647", true, 2147483647 } };
    for (const Case &c : cases) {
        EXPECT_EQ(jss::TRowSign::IsNumeric(c.key), c.numeric) << c.key.toStdString();
        EXPECT_EQ(jss::TRowSign(c.key).AsInteger(), c.value) << c.key.toStdString();
        EXPECT_EQ(jss::TRowSign(c.key).AsString(), c.key);
        EXPECT_EQ(jss::TRowSign(c.key).tag(), 0);
    }
    // 99999999999 exceeds the largest int, 2147483647, so AsInteger throws instead of wrapping.
    EXPECT_THROW((void)jss::TRowSign(QStringLiteral("99999999999")).AsInteger(), jss::Error);
}
