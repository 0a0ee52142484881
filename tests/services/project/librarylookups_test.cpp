// Codes looked up in the libraries and items made from library rows.
#include "ProjectFixture.h"

#include "model/tree/TDEItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TQDItem.h"
#include "model/tree/TreeFixture.h"
#include "services/project/LibraryLookups.h"

using namespace jss;

namespace {

using Lookups = test::LibraryFixture;

// Quota numbers are compared as whole values. The embedded quote in "A'1" still matches its row,
// while a number carrying quoted SQL text matches nothing.
TEST_F(Lookups, QuotaNumbersGiveTheirKey)
{
    EXPECT_EQ(DEIDByBH(QStringLiteral("1-1")), QStringLiteral("101"));
    EXPECT_EQ(DEIDByBH(QStringLiteral("1-2")), QStringLiteral("102"));
    EXPECT_EQ(DEIDByBH(QStringLiteral("A'1")), QStringLiteral("103"));
    EXPECT_EQ(DEIDByBH(QStringLiteral("9-9")), QString());
    EXPECT_EQ(DEIDByBH(QStringLiteral("1-1' or '1'='1")), QString());
}

TEST_F(Lookups, BillCodesAreLookedUpByTheFirstNineDigitsWithOrWithoutTheLocalPrefix)
{
    // A code matches by its first nine digits. A leading letter is skipped, twelve-digit codes
    // find their nine-digit library code, and a library code stored with the 闽 prefix is found
    // with or without it. Shorter codes, empty text, letters or a quote give 0.
    const struct
    {
        const char *code;
        qint64 id;
    } cases[] = {
        { "010101001", 1 },
        { "A010101002003", 2 }, // a letter and twelve digits: the first nine count
        { "010101001005", 1 },
        { "010515011001", 3 }, // stored as 闽010515011
        { "闽010515011002", 3 },
        { "010401003", 4 },
        { "010401", 0 },
        { "", 0 },
        { "ABC", 0 },
        { "0101'01001", 0 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(QDIDByBH(QString::fromUtf8(c.code)), c.id) << c.code;
}

// Index -1 appends, 0 inserts at the front, and 5 (past the two existing items) appends at
// position 2. An unknown key still inserts an item with empty number and name. Every item takes
// the library name from the .dek file name and is left without a document. The lookup leaves
// qrySysDE on the matched row, and a null list returns nullptr.
TEST_F(Lookups, QuotaItemsTakeTheRowAndTheLibraryName)
{
    test::ProjectFixture p;
    TQDItem *qd = test::addBill(test::addDivision(test::addUnit(p.dx)), QString());
    TDEList *list = qd->GetDEList();
    TDEItem *first = InsertLibraryDE(QStringLiteral("101"), list, -1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->BH(), QStringLiteral("1-1"));
    EXPECT_EQ(first->MC(), QStringLiteral("人工挖一般土方"));
    EXPECT_EQ(first->DW(), QStringLiteral("100m3"));
    EXPECT_EQ(first->DEType(), TDEType::dtDE);
    EXPECT_EQ(first->DEK(), QStringLiteral("土建"));
    EXPECT_EQ(first->document(), nullptr);
    EXPECT_EQ(DM->qrySysDE.fieldByName(QStringLiteral("debh")).asString(), QStringLiteral("1-1"));

    TDEItem *second = InsertLibraryDE(QStringLiteral("102"), list, 0);
    EXPECT_EQ(list->GetItem(0), second);
    TDEItem *missing = InsertLibraryDE(QStringLiteral("999"), list, 5);
    EXPECT_EQ(list->GetItem(2), missing);
    EXPECT_EQ(missing->BH(), QString());
    EXPECT_EQ(missing->MC(), QString());
    EXPECT_EQ(missing->DEK(), QStringLiteral("土建"));
    EXPECT_EQ(InsertLibraryDE(QStringLiteral("101"), nullptr, 0), nullptr);
}

// Numbering searches the whole project. The existing 010101001004 in another unit makes the next
// code 005 and then 006. The prefixed library code 闽010515011 starts its own sequence at 001.
TEST_F(Lookups, BillItemsTakeTheNextFreeCodeOverTheWholeProject)
{
    test::ProjectFixture p;
    TDWGCItem *unit = test::addUnit(p.dx);
    TFBItem *earlier = test::addDivision(unit, QStringLiteral("甲"));
    test::addBill(earlier, QString(), {}, {}, QStringLiteral("010101001004"));
    TFBItem *target = test::addDivision(test::addUnit(p.dx, QStringLiteral("乙单位")), QStringLiteral("乙"));
    TQDList *list = target->GetQDList();

    TQDItem *item = InsertLibraryQD(1, list, -1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->BH(), QStringLiteral("010101001005"));
    EXPECT_EQ(item->MC(), QStringLiteral("平整场地"));
    EXPECT_EQ(item->DW(), QStringLiteral("m2"));
    EXPECT_EQ(item->document(), nullptr);
    EXPECT_EQ(DM->qrySysQD.fieldByName(QStringLiteral("qd_no")).asString(), QStringLiteral("010101001"));

    EXPECT_EQ(InsertLibraryQD(1, list, 0)->BH(), QStringLiteral("010101001006"));
    EXPECT_EQ(list->GetItem(0)->BH(), QStringLiteral("010101001006"));
    EXPECT_EQ(InsertLibraryQD(3, list, -1)->BH(), QStringLiteral("闽010515011001"));

    // No row: the next code for an empty library code, whatever that is in this project.
    const QString next = p.dx->NextQDBH(QString());
    TQDItem *missing = InsertLibraryQD(999, list, -1);
    EXPECT_EQ(missing->BH(), next);
    EXPECT_EQ(missing->MC(), QString());
    // The four items are 005, 006, the 闽 code and the missing row.
    EXPECT_EQ(list->childCount(), 4);
}

} // namespace
