#include "model/tree/DivisionCalculation.h"
#include "model/tree/TreeFixture.h"
#include "model/tree/TreeNames.h"
#include "model/tree/VariableIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace jss;
using namespace jss::test;

namespace {

// Unit 1 > division 1 > bills q1, q2; unit 1 > division 2 > bill q3; unit 2 > bill q4.
struct SmallProject : ProjectFixture
{
    TQDItem *q1, *q2, *q3, *q4;
    TDEItem *d1, *d2, *d3, *d4, *d5;
    TGSItem *emptyLine, *unknownName, *divZero, *h;

    SmallProject()
    {
        TDWGCItem *u1 = addUnit(dx);
        TFBItem *f1 = addDivision(u1);
        q1 = addBill(f1, QStringLiteral("10*2"), QStringLiteral("L"), QStringLiteral("m3"));
        d1 = addQuota(q1, QStringLiteral("1-1"), QStringLiteral("100m3"));
        addLine(d1, QStringLiteral("2×3"));
        addLine(d1, QStringLiteral("4÷2"));
        emptyLine = addLine(d1, QString());
        addLine(d1, QStringLiteral("L×2"));
        d2 = addQuota(q1, QStringLiteral("1-2"), QStringLiteral("m2"), QStringLiteral("Q"));
        addLine(d2, QStringLiteral("1.0004"));
        addLine(d2, QStringLiteral("1.0004"));
        q2 = addBill(f1, QString());
        d3 = addQuota(q2);
        addLine(d3, QStringLiteral("q+1"));
        unknownName = addLine(d3, QStringLiteral("abc"));
        divZero = addLine(d3, QStringLiteral("1/0"));
        TFBItem *f2 = addDivision(u1, QStringLiteral("分部2"));
        q3 = addBill(f2, QStringLiteral("100"), {}, QStringLiteral("100m3"));
        d4 = addQuota(q3);
        addLine(d4, QStringLiteral("（2＋3）×4[墙]"));
        addLine(d4, QStringLiteral("2×3÷4"));
        TFBItem *f3 = addDivision(addUnit(dx, QStringLiteral("单位工程2")));
        q4 = addBill(f3, QStringLiteral("l*3"));
        d5 = addQuota(q4);
        h = addLine(d5, QStringLiteral("3"), QStringLiteral("h"));
        addLine(d5, QStringLiteral("h×2"));
    }
};

} // namespace

TEST(Calculation, SmallProjectMatchesHandComputedValues)
{
    SmallProject p;
    p.dx->CalculateAll();

    struct Expect
    {
        const TQNXmlNode *item;
        double sl;
        const char *err; // stored flag text, "" where the item keeps none
    };
    const Expect expected[] = {
        { p.q1, 20, "0" },
        { p.d1, 0.48, "" },
        { p.d2, 2, "" },
        { p.q2, 0, "-1" },
        { p.d3, 3, "" },
        { p.q3, 1, "0" },
        { p.d4, 21.5, "" },
        { p.q4, 60, "0" },
        { p.d5, 9, "" },
        { p.emptyLine, 0, "0" },
        { p.unknownName, 0, "-1" },
        { p.divZero, 0, "-1" },
        { p.h, 3, "0" },
    };
    for (const Expect &e : expected) {
        EXPECT_DOUBLE_EQ(prop::quantity(e.item, attr::sl), e.sl)
            << e.item->name().toStdString() << " " << e.sl;
        EXPECT_EQ(e.item->attribute(u"err"), QString::fromUtf8(e.err))
            << e.item->name().toStdString() << e.sl;
    }
    EXPECT_DOUBLE_EQ(p.q3->RealSL(), 100);
    EXPECT_DOUBLE_EQ(p.d1->RealSL(), 48);

    EXPECT_EQ(p.d1->DEID(), 1);
    EXPECT_EQ(p.d2->DEID(), 2);
    EXPECT_EQ(p.d3->DEID(), 1);
    EXPECT_EQ(p.d4->DEID(), 3);
    EXPECT_EQ(p.d5->DEID(), 1);
    EXPECT_EQ(p.d1->DEGS(), QStringLiteral("2×3\r\n+4÷2\r\n+L×2"));
    EXPECT_EQ(p.d4->DEGS(), QStringLiteral("（2＋3）×4[墙]\r\n+2×3÷4"));

    // Only backward names: a second run changes no stored text.
    QStringList before;
    for (const Expect &e : expected)
        before << e.item->attribute(u"sl");
    p.dx->CalculateAll();
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(expected[i].item->attribute(u"sl"), before[i]);
}

TEST(Calculation, EdgeCasesOfEachLevel)
{
    ProjectFixture p;
    TFBItem *fb = addDivision(addUnit(p.dx));
    TQDItem *bill = addBill(fb, QStringLiteral("250"), {}, QStringLiteral("100m3"));
    TDEItem *de = addQuota(bill, QStringLiteral("1-1"), QStringLiteral("100m3"));
    addLine(de, QStringLiteral("120"));
    addLine(de, QStringLiteral("130"));
    TDEItem *blank = addQuota(bill);
    TGSItem *chinese = addLine(blank, QStringLiteral("长[备注]"));
    TGSItem *spaces = addLine(blank, QStringLiteral(" \r\n"));
    bill->Calculate(true);
    EXPECT_DOUBLE_EQ(bill->SL(), 2.5);
    EXPECT_DOUBLE_EQ(bill->RealSL(), 250);
    EXPECT_DOUBLE_EQ(de->SL(), 2.5);
    for (const TGSItem *gs : { chinese, spaces }) {
        EXPECT_EQ(gs->attribute(u"err"), QStringLiteral("0"));
        EXPECT_EQ(gs->SL(), 0);
    }

    // The settings' brackets reach every normalisation.
    TGSItem *bracketed = addLine(blank, QStringLiteral("<2+3>*2(note)"));
    bracketed->Calculate();
    EXPECT_TRUE(bracketed->IsCalcError());
    TDXGCItem::SetFormulaBrackets(FormulaBrackets::fromSettings(QStringLiteral("<>"), QStringLiteral("()")));
    bracketed->Calculate();
    EXPECT_DOUBLE_EQ(bracketed->SL(), 10);
    EXPECT_DOUBLE_EQ(bill->Evaluate(QStringLiteral("<1+1>(x)")), 2);
    TDXGCItem::SetFormulaBrackets(FormulaBrackets());

    // Evaluate changes nothing and gives 0 after a failure.
    EXPECT_DOUBLE_EQ(bill->Evaluate(QStringLiteral("2×3")), 6);
    EXPECT_EQ(bill->Evaluate(QStringLiteral("2+")), 0);
    EXPECT_DOUBLE_EQ(bill->SL(), 2.5);

    // A result the evaluator holds but a stored quantity cannot is a failed evaluation.
    TGSItem *huge = addLine(blank, QStringLiteral("1E300×1E300"));
    huge->Calculate();
    EXPECT_TRUE(huge->IsCalcError());
    EXPECT_EQ(huge->SL(), 0);
    EXPECT_EQ(bill->Evaluate(QStringLiteral("1E300*1E300")), 0);

    // A line calculated with its quota item: the bill above stays.
    TGSItem *line = de->GetGSList()->GetItem(0);
    line->SetMC(QStringLiteral("370"));
    line->CalculateWithDE();
    EXPECT_DOUBLE_EQ(de->SL(), 5);
    EXPECT_DOUBLE_EQ(bill->SL(), 2.5);

    // Without a project item there is no evaluator: no error, quantity 0.
    TFBItem lone;
    TQDItem *q = addBill(&lone, QStringLiteral("2"));
    TGSItem *g = addLine(addQuota(q), QStringLiteral("3"));
    q->SetSL(7);
    lone.CalculateAll();
    EXPECT_FALSE(q->IsCalcError());
    EXPECT_EQ(q->SL(), 0);
    EXPECT_EQ(g->SL(), 0);
    EXPECT_EQ(q->Evaluate(QStringLiteral("2")), 0);
}

TEST(Calculation, NamesResolveToTheFirstItemInDocumentOrder)
{
    ProjectFixture p;
    TDWGCItem *u1 = addUnit(p.dx);
    TDWGCItem *u2 = addUnit(p.dx);
    TQDItem *other = addBill(addDivision(u1), QStringLiteral("5"));
    TDEItem *quota = addQuota(other, QStringLiteral("1-1"), {}, QStringLiteral("a"));
    addLine(quota, QStringLiteral("4"), QStringLiteral("A")); // after its quota item: never reached
    TQDItem *bill = addBill(addDivision(u2), QStringLiteral("7"), QStringLiteral("b"));
    TDEItem *de = addQuota(bill);
    TGSItem *useA = addLine(de, QStringLiteral("A×10"), QStringLiteral("a"));
    TGSItem *useB = addLine(de, QStringLiteral("B+1"));
    p.dx->CalculateAll();
    EXPECT_DOUBLE_EQ(quota->SL(), 4);
    EXPECT_DOUBLE_EQ(useA->SL(), 40) << "the quota item of unit project 1 wins";
    EXPECT_DOUBLE_EQ(useB->SL(), 8) << "a bill of another unit project is found";

    // The index answers exactly as the walk does, for every name of the project.
    VariableIndex index;
    index.build(p.dx);
    for (const char *name : { "a", "A", "b", "B", "c", "ab" }) {
        double walked = -1;
        const bool found = p.dx->FindVariable(QString::fromUtf8(name), walked);
        const xml::XmlNode *item = index.find(QString::fromUtf8(name));
        EXPECT_EQ(item != nullptr, found) << name;
        if (item) {
            EXPECT_DOUBLE_EQ(prop::quantity(item, attr::sl), walked) << name;
        }
    }
    EXPECT_EQ(index.find(QStringLiteral("a")), quota);

    // A single line recalculated on its own resolves names too.
    useB->SetMC(QStringLiteral("b×a"));
    useB->Calculate();
    EXPECT_DOUBLE_EQ(useB->SL(), 28);
}

TEST(Calculation, ForwardNamesResolveAfterCalculateAll)
{
    ProjectFixture p;
    TDWGCItem *u = addUnit(p.dx);
    TQDItem *early = addBill(addDivision(u), QStringLiteral("later+1"));
    TQDItem *chain = addBill(u->GetFBList()->GetItem(0), QStringLiteral("x1"));
    TFBItem *f2 = addDivision(u, QStringLiteral("分部2"));
    TQDItem *x1 = addBill(f2, QStringLiteral("x2*2"), QStringLiteral("x1"));
    TQDItem *x2 = addBill(f2, QStringLiteral("5"), QStringLiteral("x2"));
    TGSItem *later = addLine(addQuota(x2), QStringLiteral("7"), QStringLiteral("later"));

    p.dx->CalculateAll();
    EXPECT_DOUBLE_EQ(early->SL(), 8);
    EXPECT_DOUBLE_EQ(chain->SL(), 10);
    EXPECT_DOUBLE_EQ(x1->SL(), 10);
    EXPECT_FALSE(early->IsCalcError());
    EXPECT_DOUBLE_EQ(later->SL(), 7);

    // The same at the scope of one unit project and of one division.
    later->SetMC(QStringLiteral("9"));
    u->CalculateAll();
    EXPECT_DOUBLE_EQ(early->SL(), 10);
    x2->SetGS(QStringLiteral("6"));
    TFBItem *f1 = u->GetFBList()->GetItem(0);
    f1->CalculateAll();
    EXPECT_DOUBLE_EQ(chain->SL(), 10) << "names outside the division keep their stored values";
    f2->CalculateAll();
    f1->CalculateAll();
    EXPECT_DOUBLE_EQ(chain->SL(), 12);
}

TEST(Calculation, NamesMetLaterStillResolveToTheFirstInDocumentOrder)
{
    // While the first pass grows the index, a name not met yet completes it: the answer is
    // still the first carrier in document order, not the first one calculated.
    ProjectFixture p;
    TDWGCItem *u1 = addUnit(p.dx);
    TDEItem *de = addQuota(addBill(addDivision(u1), QStringLiteral("1"), QStringLiteral("x")));
    TGSItem *reader = addLine(de, QStringLiteral("dup×10+X"));
    addLine(de, QStringLiteral("2"), QStringLiteral("DUP"));
    TGSItem *lateX = addLine(de, QStringLiteral("9"), QStringLiteral("x"));
    addBill(addDivision(addUnit(p.dx)), QStringLiteral("5"), QStringLiteral("dup"));
    TGSItem *unknown = addLine(de, QStringLiteral("nowhere"));
    p.dx->CalculateAll();
    EXPECT_DOUBLE_EQ(reader->SL(), 21);
    EXPECT_DOUBLE_EQ(lateX->SL(), 9);
    EXPECT_TRUE(unknown->IsCalcError());
    p.dx->CalculateAll();
    EXPECT_DOUBLE_EQ(reader->SL(), 21);
}

namespace {

// Formulas that reach their own item, each beside items that read them or only look alike.
struct SelfReferences : ProjectFixture
{
    TFBItem *f1, *f2, *f3;
    TQDItem *selfBill, *x, *y, *ownBill;
    TDEItem *ownQuota, *typed;
    TGSItem *selfLine, *readsSelf, *namesOwnQuota, *a, *b, *c, *readsTyped, *readsOwnBill;

    SelfReferences()
    {
        TDWGCItem *u1 = addUnit(dx);
        f1 = addDivision(u1);
        TDEItem *q1 = addQuota(addBill(f1, QStringLiteral("1")));
        selfLine = addLine(q1, QStringLiteral("s+1"), QStringLiteral("s"));
        readsSelf = addLine(q1, QStringLiteral("s×2+1"));
        selfBill = addBill(f1, QStringLiteral("b2*2"), QStringLiteral("B2"));
        ownQuota = addQuota(addBill(f1, QStringLiteral("2")), QStringLiteral("1-1"), {}, QStringLiteral("q"));
        addLine(ownQuota, QStringLiteral("5"));
        namesOwnQuota = addLine(ownQuota, QStringLiteral("q+1"));
        // Three lines of three quota items, each naming the one before, the first the last.
        TQDItem *ring = addBill(f1, QStringLiteral("3"));
        a = addLine(addQuota(ring), QStringLiteral("c+1"), QStringLiteral("a"));
        b = addLine(addQuota(ring), QStringLiteral("a"), QStringLiteral("b"));
        c = addLine(addQuota(ring), QStringLiteral("b"), QStringLiteral("c"));
        f2 = addDivision(u1, QStringLiteral("分部2"));
        x = addBill(f2, QStringLiteral("y+1"), QStringLiteral("x"));
        f3 = addDivision(addUnit(dx, QStringLiteral("单位工程2")));
        y = addBill(f3, QStringLiteral("x+1"), QStringLiteral("y"));
        // Not a cycle: a typed quantity does not depend on the lines, nor a bill on its own.
        typed = addQuota(addBill(f3, QStringLiteral("3")), QStringLiteral("1-1"), {}, QStringLiteral("qz"));
        EXPECT_TRUE(typed->SetTypedQuantity(QStringLiteral("7")));
        readsTyped = addLine(typed, QStringLiteral("qz+1"));
        ownBill = addBill(f3, QStringLiteral("5"), QStringLiteral("own"));
        readsOwnBill = addLine(addQuota(ownBill), QStringLiteral("own×2"));
    }

    std::vector<const QuantityItem *> errors() const
    {
        return { selfLine, selfBill, namesOwnQuota, a, b, c, x, y };
    }

    // Every quantity and flag of the project.
    QStringList state() const
    {
        QStringList out;
        std::function<void(const xml::XmlNode *)> walk = [&](const xml::XmlNode *n) {
            out << n->attribute(u"sl") + u'|' + n->attribute(u"err");
            for (int i = 0; i < n->childCount(); ++i)
                walk(n->childAt(i));
        };
        walk(dx);
        return out;
    }

    void expectErrorsAndValues() const
    {
        for (const QuantityItem *item : errors()) {
            EXPECT_TRUE(item->IsCalcError()) << item->MC().toStdString() << item->GS().toStdString();
            EXPECT_EQ(item->SL(), 0) << item->MC().toStdString() << item->GS().toStdString();
        }
        EXPECT_FALSE(readsSelf->IsCalcError());
        EXPECT_DOUBLE_EQ(readsSelf->SL(), 1) << "reads the failed line's 0";
        EXPECT_DOUBLE_EQ(ownQuota->SL(), 5);
        EXPECT_FALSE(readsTyped->IsCalcError());
        EXPECT_DOUBLE_EQ(readsTyped->SL(), 8);
        EXPECT_DOUBLE_EQ(typed->SL(), 7);
        EXPECT_FALSE(readsOwnBill->IsCalcError());
        EXPECT_DOUBLE_EQ(readsOwnBill->SL(), 10);
    }
};

} // namespace

// A formula that reaches its own item, directly or through other items, has no value: it is a
// calculation error whatever calculates it, and repeated recalculation changes nothing.
TEST(Calculation, AFormulaThatReachesItsOwnItemIsACalculationError)
{
    SelfReferences p;
    p.dx->CalculateAll();
    p.expectErrorsAndValues();
    const QStringList first = p.state();
    for (int i = 0; i < 3; ++i) {
        p.dx->CalculateAll();
        EXPECT_EQ(p.state(), first) << "recalculation " << i;
    }

    const struct
    {
        const char *name;
        std::function<void()> calculate;
    } scopes[] = {
        { "each division",
            [&] {
                for (TFBItem *f : { p.f1, p.f2, p.f3 })
                    f->CalculateAll();
            } },
        { "the unit projects", [&] { p.dx->DWGCList()->GetItem(1)->CalculateAll(); } },
        { "each line with its quota item",
            [&] {
                for (TGSItem *g : { p.selfLine, p.namesOwnQuota, p.a, p.b, p.c, p.readsSelf })
                    g->CalculateWithDE();
            } },
        { "each line alone",
            [&] {
                for (TGSItem *g : { p.selfLine, p.namesOwnQuota, p.a, p.c })
                    g->Calculate();
            } },
        { "quota items with their lines", [&] { p.ownQuota->Calculate(true); } },
        { "bills with their children",
            [&] {
                for (TQDItem *q : { p.selfBill, p.x, p.y })
                    q->Calculate(true);
            } },
    };
    for (const auto &scope : scopes) {
        SCOPED_TRACE(scope.name);
        scope.calculate();
        EXPECT_EQ(p.state(), first);
    }

    // After a change elsewhere nothing found before is kept: a division calculated alone still
    // finds the cycle that runs through another unit project.
    p.ownBill->SetMC(QStringLiteral("改名"));
    p.y->SetGS(QStringLiteral("x + 1"));
    p.f3->CalculateAll();
    EXPECT_TRUE(p.y->IsCalcError());
    EXPECT_EQ(p.y->SL(), 0);

    // Once the name goes, the formula has its value again.
    p.selfLine->SetMC(QStringLiteral("4"));
    p.dx->CalculateAll();
    EXPECT_FALSE(p.selfLine->IsCalcError());
    EXPECT_DOUBLE_EQ(p.selfLine->SL(), 4);
    EXPECT_DOUBLE_EQ(p.readsSelf->SL(), 9);
    p.b->SetMC(QStringLiteral("2"));
    p.a->CalculateWithDE();
    EXPECT_DOUBLE_EQ(p.a->SL(), 1) << "c still reads the old b until it is calculated";
    p.dx->CalculateAll();
    EXPECT_DOUBLE_EQ(p.c->SL(), 2);
    EXPECT_DOUBLE_EQ(p.a->SL(), 3);
    EXPECT_FALSE(p.a->IsCalcError());
}

TEST(Calculation, TypedQuantitiesSurviveRecalculation)
{
    ProjectFixture p;
    TFBItem *fb = addDivision(addUnit(p.dx));
    TQDItem *bill = addBill(fb, QStringLiteral("2"), {}, QStringLiteral("100m3"));
    ASSERT_TRUE(bill->SetTypedQuantity(QStringLiteral("100")));
    EXPECT_DOUBLE_EQ(bill->SL(), 1);
    EXPECT_EQ(bill->GS(), QStringLiteral("100"));
    ASSERT_TRUE(bill->SetTypedQuantity(QStringLiteral("2×3+44")));
    EXPECT_EQ(bill->GS(), QStringLiteral("50"));
    p.dx->CalculateAll();
    EXPECT_DOUBLE_EQ(bill->SL(), 0.5);
    EXPECT_FALSE(bill->IsCalcError());

    TQDItem *wrong = addBill(fb, QStringLiteral("3"));
    EXPECT_FALSE(wrong->SetTypedQuantity(QStringLiteral("2+")));
    EXPECT_TRUE(wrong->IsCalcError());
    EXPECT_EQ(wrong->SL(), 0);
    EXPECT_EQ(wrong->GS(), QStringLiteral("2+"));

    // A quota item keeps its typed quantity whatever its lines give, until it is cleared.
    TDEItem *de = addQuota(bill, QStringLiteral("1-1"), QStringLiteral("100m3"));
    de->SetGS(QStringLiteral("7")); // legacy text from an old file: kept, never taken as typed
    p.dx->CalculateAll();
    EXPECT_DOUBLE_EQ(de->SL(), 0);
    ASSERT_TRUE(de->SetTypedQuantity(QStringLiteral("250")));
    EXPECT_DOUBLE_EQ(de->SL(), 2.5);
    EXPECT_EQ(de->GS(), QStringLiteral("7"));
    p.dx->CalculateAll();
    EXPECT_DOUBLE_EQ(de->SL(), 2.5);
    addLine(de, QStringLiteral("30"));
    p.dx->MergeSameDE();
    p.dx->CalculateAll();
    EXPECT_DOUBLE_EQ(de->SL(), 2.5);
    EXPECT_FALSE(de->SetTypedQuantity(QStringLiteral("abc")));
    EXPECT_DOUBLE_EQ(de->SL(), 2.5);
    ASSERT_TRUE(de->SetTypedQuantity(QString()));
    EXPECT_DOUBLE_EQ(de->SL(), 0.3);
    // A damaged file's typed quantity that is no finite number leaves the item to its lines.
    for (const char *damaged : { "nan", "inf", "-inf", "1e999", "abc" }) {
        de->setAttribute(attr::srsl, QString::fromLatin1(damaged));
        de->Calculate(false);
        EXPECT_EQ(prop::text(de, attr::sl), QStringLiteral("0.3")) << damaged;
    }
    de->setAttribute(attr::srsl, QString());

    // "存为清单工程量": the bill takes the quota item's quantity and keeps it.
    TQDItem *target = addBill(fb, QStringLiteral("1"), {}, QStringLiteral("m3"));
    TDEItem *source = addQuota(target, QStringLiteral("1-1"), QStringLiteral("100m3"));
    addLine(source, QStringLiteral("48"));
    p.dx->CalculateAll();
    source->SaveAsQDSL();
    EXPECT_DOUBLE_EQ(target->SL(), 0.48);
    p.dx->CalculateAll();
    EXPECT_DOUBLE_EQ(target->SL(), 0.48);
    EXPECT_FALSE(target->IsCalcError());
}

TEST(Calculation, ElementsOfAnotherClassAreSkipped)
{
    ProjectFixture p;
    p.dx->DWGCList()->NodeNew(QStringLiteral("fb"));
    TFBItem *fb = addDivision(addUnit(p.dx));
    fb->GetQDList()->NodeNew(QStringLiteral("qd"));
    TQDItem *bill = addBill(fb, QStringLiteral("n"));
    TDEItem *de = addQuota(bill);
    de->GetGSList()->NodeNew(QStringLiteral("gs"))->setAttribute(attr::bw, QStringLiteral("n"));
    addLine(de, QStringLiteral("4"), QStringLiteral("n"));
    p.dx->CalculateAll();
    EXPECT_DOUBLE_EQ(bill->SL(), 4);
    EXPECT_DOUBLE_EQ(de->SL(), 4);
    p.dx->MergeSameDE();
    EXPECT_EQ(p.dx->NextQDBH(QStringLiteral("010101001")), QStringLiteral("010101001001"));
}

TEST(Calculation, IndexOfManyNamesAnswersAsTheWalk)
{
    // Enough names that the index grows several times, each name carried again later in
    // another letter case: the first item keeps it.
    ProjectFixture p;
    TFBItem *fb = addDivision(addUnit(p.dx));
    for (int k = 0; k < 3000; ++k) {
        // Each bill names the one before it, so the index grows while the pass reads it.
        const QString gs = k == 0 ? QStringLiteral("1") : QStringLiteral("N%1+1").arg(k - 1);
        TQDItem *bill = addBill(fb, gs, QStringLiteral("n%1").arg(k));
        addLine(addQuota(bill, QStringLiteral("1-1"), {}, QStringLiteral("N%1").arg(k / 2)),
            QStringLiteral("1"), QStringLiteral("名%1").arg(k % 500));
    }
    p.dx->CalculateAll();
    const TQDList *bills = fb->GetQDList();
    EXPECT_EQ(bills->GetItem(2999)->SL(), 3000);
    VariableIndex index;
    index.build(p.dx);
    for (int k = 0; k < 3100; k += 7) {
        for (const QString &name :
            { QStringLiteral("n%1").arg(k), QStringLiteral("N%1").arg(k), QStringLiteral("名%1").arg(k) }) {
            double walked = -1;
            const bool found = p.dx->FindVariable(name, walked);
            const xml::XmlNode *item = index.find(name);
            ASSERT_EQ(item != nullptr, found) << name.toStdString();
            if (item) {
                EXPECT_EQ(prop::quantity(item, attr::sl), walked) << name.toStdString();
                EXPECT_EQ(item->name(), name.startsWith(u'名') ? names::gs : names::qd) << name.toStdString();
            }
        }
    }
}

namespace {

// Every element with its attributes, in document order.
QStringList treeLines(const xml::XmlNode *node, int depth = 0)
{
    // Attributes sorted: a change may add one before the calculation adds its own.
    QStringList attributes;
    for (const xml::XmlAttribute &a : node->attributes())
        attributes += a.name + u'=' + a.value;
    attributes.sort();
    QStringList out { QString(depth, u' ') + node->name() + u' ' + attributes.join(u' ') };
    for (int i = 0; i < node->childCount(); ++i)
        out += treeLines(node->childAt(i), depth + 1);
    return out;
}

std::string treeText(const xml::XmlNode *root)
{
    return treeLines(root).join(u'\n').toStdString();
}

} // namespace

TEST(Calculation, RecalculationAfterAChangeAgreesWithAFirstCalculation)
{
    // Each change is made to a project calculated twice already and to a project never
    // calculated; calculating both must then give the same tree.
    const struct
    {
        const char *what;
        std::function<void(SmallProject &)> change;
    } cases[] = {
        { "nothing", [](SmallProject &) {} },
        { "a formula", [](SmallProject &p) { p.h->SetMC(QStringLiteral("5")); } },
        { "a formula made empty", [](SmallProject &p) { p.divZero->SetMC(QString()); } },
        { "a position renamed", [](SmallProject &p) { p.h->SetBW(QStringLiteral("k")); } },
        { "a bill's position renamed", [](SmallProject &p) { p.q1->SetBW(QStringLiteral("M")); } },
        { "a line added",
            [](SmallProject &p) { addLine(p.d5, QStringLiteral("h+1"), QStringLiteral("l")); } },
        { "a line deleted", [](SmallProject &p) { p.h->deleteSelf(); } },
        { "a line moved",
            [](SmallProject &p) { p.d1->GetGSList()->appendChild(p.h->parent()->extractChild(p.h)); } },
        { "a division added",
            [](SmallProject &p) {
                TFBItem *fb = addDivision(p.dx->DWGCList()->GetItem(0), QStringLiteral("分部3"));
                addLine(addQuota(addBill(fb, QStringLiteral("h+1"))), QStringLiteral("h*3"));
            } },
        { "a division deleted",
            [](SmallProject &p) { p.h->GetDEItem()->GetQDItem()->GetFBItem()->deleteSelf(); } },
        { "a quota item's unit", [](SmallProject &p) { p.d2->SetDW(QStringLiteral("100m2")); } },
        { "a quantity typed for a quota item",
            [](SmallProject &p) { ASSERT_TRUE(p.d4->SetTypedQuantity(QStringLiteral("7.5"))); } },
        { "a quota item's stored quantity overwritten",
            [](SmallProject &p) { p.d5->setAttribute(attr::sl, QStringLiteral("1")); } },
        { "a bill's formula", [](SmallProject &p) { p.q3->SetGS(QStringLiteral("h*10")); } },
        { "a bill's unit", [](SmallProject &p) { p.q1->SetDW(QStringLiteral("10m3")); } },
        { "a bill's stored flag overwritten",
            [](SmallProject &p) { p.q2->setAttribute(attr::err, QStringLiteral("0")); } },
        { "a stored quantity overwritten",
            [](SmallProject &p) { p.h->setAttribute(attr::sl, QStringLiteral("99")); } },
        { "a stored flag overwritten",
            [](SmallProject &p) { p.h->setAttribute(attr::err, QStringLiteral("-1")); } },
        { "attributes replaced",
            [](SmallProject &p) {
                std::vector<xml::XmlAttribute> a = p.h->attributes();
                for (xml::XmlAttribute &x : a)
                    if (prop::sameName(x.name, attr::mc))
                        x.value = QStringLiteral("8");
                p.h->setAttributes(std::move(a));
            } },
        { "a line calculated alone",
            [](SmallProject &p) {
                p.h->SetMC(QStringLiteral("7"));
                p.h->Calculate();
            } },
        { "a division calculated alone",
            [](SmallProject &p) {
                p.h->SetMC(QStringLiteral("6"));
                p.h->GetDEItem()->GetQDItem()->GetFBItem()->CalculateAll();
            } },
    };
    for (const auto &c : cases) {
        SmallProject fresh;
        c.change(fresh);
        fresh.dx->CalculateAll();

        SmallProject kept;
        kept.dx->CalculateAll();
        kept.dx->CalculateAll();
        c.change(kept);
        kept.dx->CalculateAll();
        EXPECT_EQ(treeText(kept.root.get()), treeText(fresh.root.get())) << c.what;
        kept.dx->CalculateAll();
        EXPECT_EQ(treeText(kept.root.get()), treeText(fresh.root.get())) << c.what << ", again";
    }
}

TEST(Calculation, RecalculationFollowsTheDecimalsOfQuantities)
{
    SmallProject p;
    p.dx->CalculateAll();
    SetQuantityDecimal(1);
    p.dx->CalculateAll();
    // 1.0004 + 1.0004 read with one decimal.
    EXPECT_DOUBLE_EQ(p.d2->SL(), 2.0);
    SetQuantityDecimal(3);
    p.dx->CalculateAll();
    EXPECT_DOUBLE_EQ(p.d2->SL(), 2.0);
    SetQuantityDecimal(4);
    p.dx->CalculateAll();
    EXPECT_DOUBLE_EQ(p.d2->SL(), 2.0008);
    SetQuantityDecimal(3);
}

TEST(Calculation, WhatARecalculationKeepsFollowsTheDivisions)
{
    SmallProject p;
    p.dx->CalculateAll();
    EXPECT_EQ(p.dx->calculation().plans.size(), 3u);
    // A deleted division's plan goes with the next whole recalculation.
    p.h->GetDEItem()->GetQDItem()->GetFBItem()->deleteSelf();
    p.dx->CalculateAll();
    EXPECT_EQ(p.dx->calculation().plans.size(), 2u);
}

TEST(Calculation, AQuantityItsStoredTextCannotCarryBackIsACalculationError)
{
    ProjectFixture p;
    TFBItem *fb = addDivision(addUnit(p.dx));
    // A unit whose factor is so small that the quantity in it is beyond any double.
    const QString tiny = QStringLiteral("0.") + QString(299, u'0') + QStringLiteral("1m3");
    const struct
    {
        const char *name;
        QString lineFormula;
        QString quotaUnit;
        QString billFormula;
        bool lineFails, quotaFails, billFails;
    } cases[] = {
        { "a line whose quota item stays just below 1E15", QStringLiteral("999999999999997"), {},
            QStringLiteral("1"), false, false, false },
        { "a line of 1E15", QStringLiteral("1000000000000000"), {}, QStringLiteral("1"), true, false, false },
        { "a line far beyond", QStringLiteral("1E300×10"), {}, QStringLiteral("1"), true, false, false },
        { "a quota item in a unit of a tiny factor", QStringLiteral("10000000000"), tiny, QStringLiteral("1"),
            false, true, false },
        { "a bill of 1E15", QStringLiteral("1"), {}, QStringLiteral("1000000000000000"), false, false, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TQDItem *bill = addBill(fb, c.billFormula);
        TDEItem *quota = addQuota(bill, QStringLiteral("1-1"), c.quotaUnit);
        TGSItem *line = addLine(quota, c.lineFormula);
        addLine(quota, QStringLiteral("2"));
        p.dx->CalculateAll();
        EXPECT_EQ(line->IsCalcError(), c.lineFails);
        EXPECT_EQ(quota->IsCalcError(), c.quotaFails);
        EXPECT_EQ(bill->IsCalcError(), c.billFails);
        for (const QuantityItem *item : std::initializer_list<const QuantityItem *> { bill, quota, line }) {
            const QString stored = item->attribute(u"SL");
            // Never a text that reads back as another quantity.
            EXPECT_FALSE(stored.contains(u'E') || stored.contains(u'N') || stored.contains(u'I'))
                << stored.toStdString();
        }
        if (c.lineFails) {
            EXPECT_EQ(line->SL(), 0);
            EXPECT_DOUBLE_EQ(quota->SL(), 2);
        }
        if (c.quotaFails) {
            EXPECT_EQ(quota->SL(), 0);
        }
        if (!c.lineFails && !c.quotaFails && c.lineFormula.size() == 15) {
            EXPECT_DOUBLE_EQ(line->SL(), 999999999999997.0);
            EXPECT_DOUBLE_EQ(quota->SL(), 999999999999999.0);
        }
    }
}

namespace {

// One unit of eight divisions and 640 bills, large enough that a whole calculation has its
// plans made on a second thread, with what that thread must read as the walk would: names
// that point back and far ahead (the index completes while the thread reads), a pair that
// names each other, bills without quota items, quota items without lines or with a typed
// quantity, a division without bills, failing formulas, and lines whose attribute names a file
// wrote in capitals and another order. Nothing is calculated yet: the items have no flag or
// quantity, as a file converted from elsewhere holds them.
struct LargeProject : ProjectFixture
{
    TDWGCItem *unit = nullptr;
    std::vector<TFBItem *> divisions;
    std::vector<TGSItem *> lines;

    LargeProject()
    {
        unit = addUnit(dx);
        int line = 0, quota = 0;
        for (int f = 0; f < 8; ++f) {
            TFBItem *fb = addDivision(unit, QStringLiteral("分部%1").arg(f + 1));
            divisions.push_back(fb);
            for (int b = 0; b < 80; ++b) {
                const int k = f * 80 + b;
                const QString gs = k % 5 == 0 ? QStringLiteral("P%1×2").arg(k * 2 + 300)
                    : k % 5 == 1              ? QStringLiteral("B%1+1").arg(k - 1)
                    : k % 19 == 0             ? QString()
                                              : QStringLiteral("%1.5×2").arg(k % 9);
                TQDItem *bill = addBill(fb, gs, QStringLiteral("B%1").arg(k),
                    k % 3 ? QStringLiteral("m3") : QStringLiteral("100m3"));
                if (k % 7 == 0)
                    continue; // no quota items, not even their list
                for (int d = 0; d < 2; ++d, ++quota) {
                    TDEItem *de = addQuota(bill, QStringLiteral("1-%1").arg(d + 1),
                        d ? QStringLiteral("100m3") : QStringLiteral("m2"));
                    if (quota % 13 == 0) {
                        EXPECT_TRUE(de->SetTypedQuantity(QStringLiteral("7.5")));
                    }
                    if (quota % 11 == 0)
                        continue; // no lines, not even their list
                    for (int g = 0; g < 3; ++g, ++line) {
                        const QString mc = line % 97 == 5 ? QStringLiteral("1/0")
                            : line % 4 == 0               ? QStringLiteral("P%1+%2").arg(line / 2).arg(g)
                            : line % 4 == 1               ? QStringLiteral("P%1×1.05").arg(line + 40)
                                            : QStringLiteral("(%1+0.25)×2[两侧]").arg(line % 31);
                        TGSItem *gs = addLine(de, mc, g == 0 ? QStringLiteral("P%1").arg(line) : QString());
                        if (line % 17 == 3) {
                            // As a file written with other letters in its names holds it.
                            std::vector<xml::XmlAttribute> a = gs->attributes();
                            for (xml::XmlAttribute &x : a)
                                if (x.name == attr::mc)
                                    x.name = QStringLiteral("MC");
                            // and in another order.
                            std::rotate(a.begin(), a.begin() + 1, a.end());
                            gs->setAttributes(std::move(a));
                        }
                        lines.push_back(gs);
                    }
                }
            }
        }
        lines[100]->SetMC(QStringLiteral("C2+1"));
        lines[100]->SetBW(QStringLiteral("C1"));
        lines[1500]->SetMC(QStringLiteral("C1+1"));
        lines[1500]->SetBW(QStringLiteral("C2"));
        addDivision(unit, QStringLiteral("空分部"));
    }
};

} // namespace

TEST(Calculation, PlansMadeOnASecondThreadGiveTheTreeAWalkOfItsOwnGives)
{
    // The whole project's walk has its plans made ahead; a unit's walk makes its own.
    LargeProject ahead, alone;
    ASSERT_NE(PlansAhead::start(ahead.dx), nullptr) << "too small to exercise the second thread";
    ahead.dx->CalculateAll();
    alone.unit->CalculateAll();
    ASSERT_EQ(treeText(ahead.root.get()), treeText(alone.root.get()));
    EXPECT_TRUE(ahead.lines[100]->IsCalcError());
    EXPECT_TRUE(ahead.lines[1500]->IsCalcError());
    EXPECT_TRUE(ahead.lines[5]->IsCalcError());
    // Named in capitals: (3 + 0.25) × 2.
    EXPECT_DOUBLE_EQ(ahead.lines[3]->SL(), 6.5);
    // A bill without quota items has their list made, as a walk of its own makes it.
    EXPECT_NE(findList<TDEList>(ahead.divisions[0]->GetQDList()->GetItem(0), names::delist), nullptr);

    // A walk that finds the plans standing makes none, and changes nothing.
    const std::string calculated = treeText(ahead.root.get());
    ahead.dx->CalculateAll();
    EXPECT_EQ(treeText(ahead.root.get()), calculated);

    // After a change the plans are made ahead again.
    for (LargeProject *p : { &ahead, &alone }) {
        p->lines[10]->SetMC(QStringLiteral("P1000+99"));
        p->lines[2000]->SetBW(QStringLiteral("P1"));
        addLine(addQuota(p->divisions[7]->GetQDList()->GetItem(3)), QStringLiteral("B1+P10"));
    }
    ahead.dx->CalculateAll();
    alone.unit->CalculateAll();
    EXPECT_EQ(treeText(ahead.root.get()), treeText(alone.root.get()));
}

TEST(Calculation, ADivisionTakenOutOfTurnStopsTheSecondThread)
{
    LargeProject p;
    {
        const std::unique_ptr<PlansAhead> ahead = PlansAhead::start(p.dx);
        ASSERT_NE(ahead, nullptr);
        CalculationState::DivisionPlan plan;
        ASSERT_TRUE(ahead->take(p.divisions[0], plan));
        EXPECT_EQ(plan.bills.size(), 80u);
        // The thread could be reading the division the walk now asks for: it stops, and the
        // walk makes the rest of the plans itself.
        EXPECT_FALSE(ahead->take(p.divisions[2], plan));
        EXPECT_FALSE(ahead->take(p.divisions[1], plan));
    }
    // Dropped while it works.
    EXPECT_NE(PlansAhead::start(p.dx), nullptr);
    p.dx->CalculateAll();
    EXPECT_TRUE(p.lines[5]->IsCalcError());
}
