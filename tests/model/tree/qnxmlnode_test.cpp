/*
 * Tests the attribute layer under every typed element: how stored text reads as a quantity, a
 * flag, a type or a date, how writes keep attribute order and spelling, and how a global decimals
 * setting rounds each read. It also checks how element names map to classes, how child lists
 * appear on first access, and how Assign copies trees, including deep ones and ones that overlap
 * the target. Two fast routines, the quantity store and the lookup of several names at once, are
 * held to the results of the utility and single-name routines.
 */
#include "model/tree/TreeFixture.h"
#include "platform/base/Error.h"
#include "platform/util/Utils.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace jss;
using namespace jss::test;

namespace {

// Attribute names in stored order, for checks of order and spelling.
QStringList attributeNames(const xml::XmlNode *n)
{
    QStringList names;
    for (const auto &a : n->attributes())
        names << a.name;
    return names;
}

} // namespace

TEST(TypedAttributes, ReadStoredTextsByTheirType)
{
    struct Case
    {
        const char *text;
        double quantity;
        bool flag;
        TDEType type;
    };
    // Each text goes into sl, err and lx at once. Quantities read rounded to 3 decimals, and
    // words, exponent forms and empty text read 0; the flag is true for -1 or the word true in any
    // letter case; lx 1 means dtQD.
    const Case cases[] = {
        { "12.34567", 12.346, false, TDEType::dtDE },
        { "abc", 0, false, TDEType::dtDE },
        { "1E5", 0, false, TDEType::dtDE },
        { "", 0, false, TDEType::dtDE },
        { "1", 1, false, TDEType::dtQD },
        { "-1", -1, true, TDEType::dtDE },
        { "TRUE", 0, true, TDEType::dtDE },
        { "true", 0, true, TDEType::dtDE },
        { "0", 0, false, TDEType::dtDE },
        { "99999999999", 99999999999, false, TDEType::dtDE },
        { "2.0005", 2.001, false, TDEType::dtDE },
    };
    for (const Case &c : cases) {
        TDEItem de;
        de.setAttribute(attr::sl, QString::fromUtf8(c.text));
        de.setAttribute(attr::err, QString::fromUtf8(c.text));
        de.setAttribute(attr::lx, QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(de.SL(), c.quantity) << c.text;
        EXPECT_EQ(de.IsCalcError(), c.flag) << c.text;
        EXPECT_EQ(de.DEType(), c.type) << c.text;
    }
}

TEST(TypedAttributes, MissingAttributesAndNilElements)
{
    TQDItem qd;
    EXPECT_TRUE(qd.BH().isEmpty());
    EXPECT_FALSE(qd.IsCalcError());
    EXPECT_EQ(qd.SL(), 0);
    EXPECT_EQ(qd.attributeCount(), 0) << "reading adds nothing";
    EXPECT_TRUE(prop::text(nullptr, attr::bh).isEmpty());
    EXPECT_EQ(prop::quantity(nullptr, attr::sl), 0);
    prop::setQuantity(nullptr, attr::sl, 1); // ignored
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // A null header view gives the current time as its create date.
    EXPECT_GE(TGCInfoView().CreateDate(), before);
    EXPECT_TRUE(TGCInfoView().isNull());
}

TEST(TypedAttributes, WritesKeepFirstAssignmentOrderAndStoreUnrounded)
{
    TQDItem qd;
    qd.SetBH(QStringLiteral("010101001001"));
    qd.SetSL(12.34567);
    qd.SetIsCalcError(true);
    qd.SetBH(QStringLiteral("010101001002"));
    qd.SetIsCalcError(false);
    qd.SetDW(QStringLiteral("m3"));
    // A second write changes the value in place, so the order is that of first writes: bh, sl,
    // err, dw.
    EXPECT_EQ(attributeNames(&qd), (QStringList { "bh", "sl", "err", "dw" }));
    // The text keeps the unrounded value while SL() rounds it to 12.346; the lookup SL finds sl
    // regardless of case, and flags are stored as 0 and -1.
    EXPECT_EQ(qd.attribute(u"SL"), QStringLiteral("12.34567"));
    EXPECT_EQ(qd.attribute(u"err"), QStringLiteral("0"));
    qd.SetIsCalcError(true);
    EXPECT_EQ(qd.attribute(u"err"), QStringLiteral("-1"));
    EXPECT_DOUBLE_EQ(qd.SL(), 12.346);

    // A file may spell an attribute in other letters: writes find it all the same.
    TGSItem gs;
    gs.addAttribute(QStringLiteral("MC"), QStringLiteral("1"));
    gs.SetMC(QStringLiteral("2"));
    EXPECT_EQ(attributeNames(&gs), QStringList { "MC" });
    EXPECT_EQ(gs.MC(), QStringLiteral("2"));

    TDEItem de;
    de.SetDEType(TDEType::dtQD);
    EXPECT_EQ(de.attribute(u"lx"), QStringLiteral("1"));

    TGCInfo info;
    info.SetCreateDate(QDateTime(QDate(2016, 3, 24), QTime(10, 5)));
    EXPECT_EQ(info.CreateDate().date(), QDate(2016, 3, 24));
    // Dates with slashes read too; text that is no date throws Error instead of reading as some
    // value.
    info.setAttribute(attr::lastUseDate, QStringLiteral("2016/3/4"));
    EXPECT_EQ(info.LastUseDate().date(), QDate(2016, 3, 4));
    info.setAttribute(attr::lastUseDate, QStringLiteral("not a date"));
    EXPECT_THROW((void)info.LastUseDate(), Error);
}

TEST(TypedAttributes, QuantityDecimalRoundsEveryRead)
{
    TGSItem gs;
    gs.SetSL(12.34567);
    // The setting applies at read time, so the same stored 12.34567 reads 12.35 at 2 and 12 at 0;
    // the setting is held to the range 0 to 10.
    SetQuantityDecimal(2);
    EXPECT_DOUBLE_EQ(gs.SL(), 12.35);
    SetQuantityDecimal(0);
    EXPECT_DOUBLE_EQ(gs.SL(), 12);
    SetQuantityDecimal(99);
    EXPECT_EQ(QuantityDecimal(), 10);
    SetQuantityDecimal(-4);
    EXPECT_EQ(QuantityDecimal(), 0);
    // Set back to 3, which the other tests here expect.
    SetQuantityDecimal(3);
    EXPECT_DOUBLE_EQ(gs.SL(), 12.346);
}

TEST(NodeFactory, CreatesTheClassOfEachElementName)
{
    struct Case
    {
        const char *name;
        bool (*isClass)(const TQNXmlNode *);
        const char *storedName;
    };
    // Names match regardless of case and are stored in lower case; a name with no class, such as
    // sp, makes a plain TQNXmlNode.
    const Case cases[] = {
        { "gs", [](const TQNXmlNode *n) { return dynamic_cast<const TGSItem *>(n) != nullptr; }, "gs" },
        { "GSLIST", [](const TQNXmlNode *n) { return dynamic_cast<const TGSList *>(n) != nullptr; },
            "gslist" },
        { "DE", [](const TQNXmlNode *n) { return dynamic_cast<const TDEItem *>(n) != nullptr; }, "de" },
        { "delist", [](const TQNXmlNode *n) { return dynamic_cast<const TDEList *>(n) != nullptr; },
            "delist" },
        { "qd", [](const TQNXmlNode *n) { return dynamic_cast<const TQDItem *>(n) != nullptr; }, "qd" },
        { "QdList", [](const TQNXmlNode *n) { return dynamic_cast<const TQDList *>(n) != nullptr; },
            "qdlist" },
        { "fb", [](const TQNXmlNode *n) { return dynamic_cast<const TFBItem *>(n) != nullptr; }, "fb" },
        { "fblist", [](const TQNXmlNode *n) { return dynamic_cast<const TFBList *>(n) != nullptr; },
            "fblist" },
        { "dwgc", [](const TQNXmlNode *n) { return dynamic_cast<const TDWGCItem *>(n) != nullptr; }, "dwgc" },
        { "dwgclist", [](const TQNXmlNode *n) { return dynamic_cast<const TDWGCList *>(n) != nullptr; },
            "dwgclist" },
        { "gcgk", [](const TQNXmlNode *n) { return dynamic_cast<const TGCGKItem *>(n) != nullptr; }, "gcgk" },
        { "gcgklist", [](const TQNXmlNode *n) { return dynamic_cast<const TGCGKList *>(n) != nullptr; },
            "gcgklist" },
        { "DXGC", [](const TQNXmlNode *n) { return dynamic_cast<const TDXGCItem *>(n) != nullptr; }, "dxgc" },
        { "jsswj", [](const TQNXmlNode *n) { return dynamic_cast<const TGCInfo *>(n) != nullptr; }, "jsswj" },
        { "sp", [](const TQNXmlNode *n) { return typeid(*n) == typeid(TQNXmlNode); }, "sp" },
    };
    for (const Case &c : cases) {
        const auto node = CreateNodeByName(QString::fromUtf8(c.name), nullptr);
        ASSERT_TRUE(node) << c.name;
        EXPECT_TRUE(c.isClass(node.get())) << c.name;
        EXPECT_EQ(node->name(), QString::fromUtf8(c.storedName)) << c.name;
    }
    EXPECT_EQ(static_cast<TGCInfo *>(CreateNodeByName(QStringLiteral("jsswj"), nullptr).get())->Ver(),
        QStringLiteral("1.1"));
    // A created project item already has its parser.
    const auto dx = CreateNodeByName(QStringLiteral("dxgc"), nullptr);
    EXPECT_NE(dynamic_cast<TDXGCItem *>(dx.get())->Parser(), nullptr);

    // A reader types children through the element it reads into.
    TFBItem fb;
    // createChild types by name as well, so a reader building under a division gets a TQDItem for
    // QD.
    const auto child = fb.createChild(QStringLiteral("QD"));
    EXPECT_NE(dynamic_cast<TQDItem *>(child.get()), nullptr);
}

TEST(ChildLists, ComeIntoBeingOnFirstAccess)
{
    TFBItem fb;
    fb.SetMC(QStringLiteral("分部1"));
    // The first GetQDList call appends an empty qdlist child; later calls return that same child
    // and add nothing.
    TQDList *list = fb.GetQDList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(fb.childCount(), 1);
    EXPECT_EQ(fb.childAt(0), list);
    EXPECT_EQ(list->name(), QStringLiteral("qdlist"));
    EXPECT_EQ(list->childCount(), 0);
    EXPECT_EQ(fb.GetQDList(), list);
    EXPECT_EQ(fb.childCount(), 1);

    // An element of another class under the list's name is never taken for the list.
    TQDItem qd;
    // A plain element named DELIST is not of the list class: GetDEList neither returns it nor adds
    // a list beside it.
    qd.NodeNew(QStringLiteral("DELIST"));
    EXPECT_EQ(qd.GetDEList(), nullptr);
    EXPECT_EQ(qd.childCount(), 1);
    EXPECT_EQ(qd.childAt(0)->name(), QStringLiteral("DELIST"));
    qd.Calculate(true); // no evaluator, no quota list: a defined result
    EXPECT_FALSE(qd.IsCalcError());
    EXPECT_EQ(qd.SL(), 0);
}

TEST(ChildLists, ItemsOfAnotherClassAreNotReturned)
{
    TQDList list;
    list.NodeNew(QStringLiteral("fb"));
    TQDItem *qd = list.Add();
    list.NodeNew(QStringLiteral("qd")); // plain element with the item's name
    EXPECT_EQ(list.childCount(), 3);
    // GetItem returns null for a child of another class, for a plain element with the item's name
    // and for indexes out of range; Extract of such a child returns null and leaves it in place.
    EXPECT_EQ(list.GetItem(0), nullptr);
    EXPECT_EQ(list.GetItem(1), qd);
    EXPECT_EQ(list.GetItem(2), nullptr);
    EXPECT_EQ(list.GetItem(3), nullptr);
    EXPECT_EQ(list.GetItem(-1), nullptr);
    EXPECT_EQ(list.Extract(0), nullptr);
    EXPECT_EQ(list.childCount(), 3);
}

TEST(Assign, CopiesWithTypedChildrenAndKeepsOwnName)
{
    TFBItem source;
    source.SetMC(QStringLiteral("基础"));
    TQDItem *qd = source.GetQDList()->Add();
    qd->SetBH(QStringLiteral("010101001001"));
    qd->SetGS(QStringLiteral("2*3"));
    TDEItem *de = qd->GetDEList()->Add();
    de->SetBH(QStringLiteral("1-1"));
    de->GetGSList()->Add()->SetMC(QStringLiteral("2×3"));

    TFBItem copy;
    // Attributes and children are copied deep, children become objects of their typed classes, and
    // the target keeps its own element name fb.
    copy.Assign(&source);
    EXPECT_EQ(copy.name(), QStringLiteral("fb"));
    EXPECT_EQ(copy.MC(), QStringLiteral("基础"));
    TQDItem *qd2 = copy.GetQDList()->GetItem(0);
    ASSERT_NE(qd2, nullptr);
    EXPECT_NE(qd2, qd);
    EXPECT_EQ(qd2->BH(), QStringLiteral("010101001001"));
    // Only the source's own attributes are copied, in their order.
    EXPECT_EQ(attributeNames(qd2), (QStringList { "bh", "gs" }));
    TDEItem *de2 = qd2->GetDEList()->GetItem(0);
    ASSERT_NE(de2, nullptr);
    const TGSItem *gs2 = de2->GetGSList()->GetItem(0);
    ASSERT_NE(gs2, nullptr);
    EXPECT_EQ(gs2->MC(), QStringLiteral("2×3"));
    EXPECT_EQ(source.GetQDList()->childCount(), 1) << "the source stays as it is";

    // The copy keeps its own name; an element without a name takes the source's.
    TDEItem named;
    // A quota item assigned from a bill keeps the name de but takes the bill's attributes; an
    // unnamed plain element takes the name qd.
    named.Assign(qd);
    EXPECT_EQ(named.name(), QStringLiteral("de"));
    EXPECT_EQ(named.attribute(u"bh"), QStringLiteral("010101001001"));
    TQNXmlNode unnamed;
    unnamed.Assign(qd);
    EXPECT_EQ(unnamed.name(), QStringLiteral("qd"));

    // A null source throws Error.
    EXPECT_THROW(copy.Assign(nullptr), Error);
}

TEST(Assign, PresetsOfTypedChildrenAsTheReaderLeavesThem)
{
    xml::XmlNode source(QStringLiteral("wrap"), nullptr);
    auto bare = std::make_unique<xml::XmlNode>(QStringLiteral("JSSWJ"), nullptr);
    source.appendChild(std::move(bare));
    auto withAttributes = std::make_unique<xml::XmlNode>(QStringLiteral("jsswj"), nullptr);
    withAttributes->setAttribute(QStringLiteral("gcmc"), QStringLiteral("工程"));
    source.appendChild(std::move(withAttributes));

    TQNXmlNode copy;
    // Children are typed by name as a reader would type them and keep their spelling; the TGCInfo
    // made without attributes gets the preset Ver, while the one with attributes keeps only gcmc.
    copy.Assign(&source);
    auto *first = dynamic_cast<TGCInfo *>(copy.childAt(0));
    auto *second = dynamic_cast<TGCInfo *>(copy.childAt(1));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->name(), QStringLiteral("JSSWJ"));
    EXPECT_EQ(first->Ver(), QStringLiteral("1.1"));
    EXPECT_EQ(attributeNames(second), QStringList { "gcmc" });
}

TEST(Assign, SourceInsideOrAroundTheTargetIsSafe)
{
    ProjectFixture p;
    TDWGCItem *dw = addUnit(p.dx);
    TFBItem *fb = addDivision(dw);
    addBill(fb, QStringLiteral("1"));

    // From its own descendant: the unit project becomes a copy of its division.
    dw->Assign(fb);
    // The target keeps its name dwgc but takes the division's mc and its single qdlist, even
    // though the source lay inside the target.
    EXPECT_EQ(dw->name(), QStringLiteral("dwgc"));
    EXPECT_EQ(dw->MC(), QStringLiteral("分部1"));
    ASSERT_EQ(dw->childCount(), 1);
    EXPECT_EQ(dw->childAt(0)->name(), QStringLiteral("qdlist"));

    // From an ancestor, and from itself.
    TFBItem *inner = addDivision(addUnit(p.dx), QStringLiteral("x"));
    // Copying the root, which holds the inner division, puts a typed dxgc under that division.
    inner->Assign(p.root.get());
    EXPECT_EQ(inner->name(), QStringLiteral("fb"));
    EXPECT_NE(dynamic_cast<TDXGCItem *>(inner->firstChild(u"dxgc")), nullptr);
    const int before = inner->childCount();
    // Assigning an element from itself leaves its children as they were.
    inner->Assign(inner);
    EXPECT_EQ(inner->childCount(), before);
}

TEST(Assign, DeepTreesCopyWithoutRecursion)
{
    TQNXmlNode source(QStringLiteral("a"), nullptr);
    xml::XmlNode *at = &source;
    // A chain 200000 levels deep, enough that a copy recursing once per level could overflow the
    // stack; the loop below counts that every level arrived.
    for (int i = 0; i < 200000; ++i)
        at = at->childAt(at->appendChild(std::make_unique<xml::XmlNode>(QStringLiteral("gs"), nullptr)));
    TQNXmlNode copy;
    copy.Assign(&source);
    int depth = 0;
    for (const xml::XmlNode *n = &copy; n->childCount() > 0; n = n->childAt(0))
        ++depth;
    EXPECT_EQ(depth, 200000);
}

TEST(TypedAttributes, StoredQuantityTextAndReadMatchTheUtilityRoutines)
{
    // The recalculation writes quantities without going through text twice; what it stores
    // and the value it reads back must be those of FloatToText and StrToFloatRound.
    std::vector<double> values { 0.0, -0.0, 1.0, -2.5, 0.0001, 0.00001, 1e15, 1.5e15, 999999999999999.0,
        2.675, 1.005, -1.0005, 0.30000000000000004, 2.0736000000000003, 12345678901234.5, 0.1234567890123455,
        1e-300, 1e300, 123.456e-7, 5e-5, 0.00049999, 7.0 / 3.0, 1e308 * 10 };
    // A fixed seed makes the generated values the same on every run.
    std::uint64_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const double mantissa = static_cast<double>(seed >> 11) / 9007199254740992.0;
        // Powers of ten from -20 to 19 with random signs spread the values over many magnitudes.
        const int exponent = static_cast<int>((seed >> 3) % 40) - 20;
        values.push_back((seed & 1 ? -1 : 1) * mantissa * std::pow(10.0, exponent));
        // A 3-decimal value plus 0.0005 lies exactly halfway between two 3-decimal numbers.
        values.push_back(std::round(mantissa * 1e6) / 1000.0 + 0.0005);
        // Next to the half unit of the 15th digit, where the two roundings could part.
        const double half = (std::floor(mantissa * 1e15) + 0.5) * std::pow(10.0, exponent - 15);
        // Five neighbouring doubles, starting just below the half point and going upward.
        for (double v = std::nextafter(half, 0.0), n = 0; n < 5; v = std::nextafter(v, 1e300), ++n)
            values.push_back(v);
    }
    for (int decimals : { 0, 2, 3, 5 }) {
        SetQuantityDecimal(decimals);
        for (double v : values) {
            TGSItem gs;
            // storeQuantity writes the text and returns the rounded read in one step; both must
            // equal FloatToText of v and StrToFloatRound of that text at each decimals setting.
            const double read = prop::storeQuantity(&gs, attr::sl, v);
            // Infinity is never stored: its word would read back as 0 anyway.
            const QString text = std::isfinite(v) ? FloatToText(v) : QStringLiteral("0");
            ASSERT_EQ(gs.attribute(u"sl"), text) << v;
            ASSERT_EQ(read, StrToFloatRound(text, decimals)) << v << " " << decimals;
            ASSERT_EQ(read, gs.SL());
            // Written again over its own text, and over texts of the same value written otherwise.
            for (const QString &before : { text, text + QStringLiteral("0"), QStringLiteral("0") + text,
                     QString::number(v, 'f', 20), QString::number(v, 'g', 17) }) {
                // Over padded, fixed-point or 17-digit texts of the same value, the write must
                // still return the same read and leave the canonical text.
                gs.setAttribute(attr::sl, before);
                ASSERT_EQ(prop::storeQuantity(&gs, attr::sl, v), read)
                    << v << " over " << before.toStdString();
                ASSERT_EQ(gs.attribute(u"sl"), text) << v << " over " << before.toStdString();
            }
        }
    }
    // Texts as files hold them: read exactly as StrToFloatRound reads them.
    const char *texts[] = { "007.50", "-0.0004", "-0.0005", "12.34567", "0", "-0", "100", "1.", ".5", "-",
        "1-2", "2.675", "1.005", "123456789012345", "1234567890123456", "0.000000000000001", "99999.99995",
        "-2.5", "1.50000000000000000", "00000000000000000001.25" };
    for (int decimals : { 0, 2, 3 }) {
        SetQuantityDecimal(decimals);
        for (const char *t : texts) {
            TGSItem gs;
            gs.setAttribute(attr::sl, QString::fromUtf8(t));
            // Texts with leading zeros, bare points, lone signs, many digits or values on a
            // rounding edge must read exactly as StrToFloatRound reads them.
            EXPECT_EQ(gs.SL(), StrToFloatRound(QString::fromUtf8(t), decimals)) << t << " " << decimals;
        }
    }
    // Set back to 3, which the other tests here expect.
    SetQuantityDecimal(3);
}

TEST(TypedAttributes, IndexesOfFindsTheFirstAttributeOfEachNameIgnoringCase)
{
    // Names read from a file share the model's instances; others are compared by their
    // letters, and an earlier attribute of the same name in other letters still comes first.
    const QString upperMc = QStringLiteral("MC"), upperSl = QStringLiteral("Sl");
    const struct
    {
        const char *what;
        std::vector<QString> attributes;
        std::vector<int> expected; // for mc, bw, err, sl
    } cases[] = {
        { "the model's own names", { attr::mc, attr::err, attr::sl }, { 0, -1, 1, 2 } },
        { "in another order", { attr::sl, attr::bw, attr::mc }, { 2, 1, -1, 0 } },
        { "in other letters", { upperMc, attr::bw, upperSl }, { 0, 1, -1, 2 } },
        { "other letters before the model's", { attr::bh, upperMc, attr::mc, attr::sl }, { 1, -1, -1, 3 } },
        { "the model's before other letters", { attr::mc, upperMc, upperSl, attr::sl }, { 0, -1, -1, 2 } },
        { "names of the same length that are none of them", { attr::bh, attr::dw, attr::gs },
            { -1, -1, -1, -1 } },
        { "nothing", {}, { -1, -1, -1, -1 } },
    };
    // The four names in the order of each case's expected vector.
    static const QString *const names[] = { &attr::mc, &attr::bw, &attr::err, &attr::sl };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TGSItem gs;
        std::vector<xml::XmlAttribute> a;
        for (const QString &name : c.attributes)
            a.push_back({ name, QStringLiteral("1") });
        gs.setAttributes(std::move(a));
        int at[4];
        // indexesOf fills all four slots at once, and each slot must equal indexOf for that name
        // alone: the first match ignoring case, or -1.
        prop::indexesOf(&gs, names, at);
        EXPECT_EQ(std::vector<int>(std::begin(at), std::end(at)), c.expected);
        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ(at[k], prop::indexOf(&gs, *names[k])) << names[k]->toStdString();
    }
    // Far more attributes than a word has bits: the last one still counts.
    TGSItem many;
    std::vector<xml::XmlAttribute> a;
    for (int i = 0; i < 100; ++i)
        a.push_back({ QStringLiteral("x%1").arg(i), QString() });
    a.push_back({ upperSl, QStringLiteral("2") });
    many.setAttributes(std::move(a));
    int at[4];
    prop::indexesOf(&many, names, at);
    // Sl, the 101st attribute, sits at index 100 and matches sl; no mc is present, so it gives -1.
    EXPECT_EQ(at[3], 100);
    EXPECT_EQ(at[0], -1);
}
