/*
 * GetColumnValue turns a tree node and a column description into the text a grid cell shows. The
 * tests cover the attribute named by xmlAttrName, formatted by the Decimal count, and the model
 * properties that take precedence over attributes on typed nodes such as bills, quotas, formula
 * lines and the project header.
 */
#include "model/tree/TDEItem.h"
#include "model/tree/TGCInfo.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"
#include "platform/xml/XmlNode.h"
#include "services/grid/GetColumnValue.h"
#include "services/grid/TGridColProp.h"

#include <gtest/gtest.h>

using namespace jss;

namespace {

// Builds a column with only the attribute name and decimal count set, leaving everything else at
// its defaults.
QString cell(const xml::XmlNode &item, const char *attrName, int decimals)
{
    TGridColProp p;
    p.xmlAttrName = QString::fromLatin1(attrName);
    p.Decimal = decimals;
    return GetColumnValue(item, p);
}

struct Case
{
    const char *attr;
    int decimals;
    const char *expected;
};

} // namespace

TEST(GetColumnValue, AttributeTextFormattedByDecimals)
{
    xml::XmlNode item(QStringLiteral("x"), nullptr);
    item.setAttribute(QStringLiteral("SL"), QStringLiteral("3.5"));
    item.setAttribute(QStringLiteral("Zero"), QStringLiteral("0"));
    item.setAttribute(QStringLiteral("BH"), QStringLiteral("012"));
    item.setAttribute(QStringLiteral("Code"), QStringLiteral("A-1"));
    item.setAttribute(QStringLiteral("Flag"), QStringLiteral("True"));
    item.setAttribute(QStringLiteral("Exp"), QStringLiteral("1E-5"));
    // Numeric text is reformatted to the given decimals: "3.5" becomes "3.50" at 2 and "4" at 0.
    // Zero shows blank. With -1 the text stays as stored, so "012" keeps its zero. Non-numeric
    // text, exponent text and missing or unnamed attributes are passed through or left blank.
    const Case cases[] = {
        { "SL", 2, "3.50" },
        { "Zero", 2, "" },
        { "BH", 0, "12" },
        { "BH", -1, "012" },
        { "Code", 2, "A-1" },
        { "Flag", 0, "True" },
        { "Exp", 2, "1E-5" },
        { "Missing", 2, "" },
        { "SL", 0, "4" },
        { "", 2, "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(cell(item, c.attr, c.decimals), QString::fromUtf8(c.expected))
            << c.attr << " " << c.decimals;
}

TEST(GetColumnValue, PublishedPropertiesOfTheModelWinOverAttributes)
{
    TQDItem bill;
    bill.SetBH(QStringLiteral("A12B3"));
    bill.SetDW(QStringLiteral("100m3"));
    // The stored text keeps five decimals, but the property rounds it to 2.468. RealSL multiplies
    // that by the 100 in the unit "100m3", giving 246.8.
    bill.setAttribute(attr::sl, QStringLiteral("2.46789")); // read rounded to 3 decimals
    bill.SetIsCalcError(true);
    TDEItem *de = bill.GetDEList()->Add();
    de->SetDEType(TDEType::dtQD);
    // The empty formula is skipped when DEGS joins the lines, so the result is "2×3", then CR LF,
    // then "+4".
    for (const char *formula : { "2×3", "", "4" })
        de->GetGSList()->Add()->SetMC(QString::fromUtf8(formula));
    TGSItem *line = de->GetGSList()->GetItem(0);
    line->setAttribute(attr::sl, QStringLiteral("0"));

    // With decimals -1 a zero quantity prints as "0" (the line's RealSL); with 2 it prints blank
    // (the line's SL and the quota's RealSL).
    const struct
    {
        const xml::XmlNode *item;
        Case c;
    } cases[] = {
        { &bill, { "PreQD_NO", -1, "A" } }, { &bill, { "MainQD_NO", -1, "12B3" } },
        { &bill, { "sl", -1, "2.468" } }, // the property, not the stored text
        { &bill, { "SL", 2, "2.47" } }, { &bill, { "RealSL", 3, "246.800" } },
        { &bill, { "RealSL", -1, "246.8" } }, { &bill, { "IsCalcError", 0, "True" } },
        { &bill, { "isexpd", 0, "" } }, // the attribute: no property has that name
        { &bill, { "IsExpanded", 0, "False" } }, { &bill, { "MCBZ", -1, "" } },
        { de, { "DEGS", -1, "2×3\r\n+4" } }, { de, { "DEType", 0, "dtQD" } }, { de, { "lx", 0, "1" } },
        { de, { "DEID", 0, "1" } }, { de, { "RealSL", 2, "" } }, { line, { "SL", 2, "" } },
        { line, { "MC", -1, "2×3" } }, { line, { "RealSL", -1, "0" } }, // no unit factor for lines
    };
    for (const auto &[item, c] : cases)
        EXPECT_EQ(cell(*item, c.attr, c.decimals), QString::fromUtf8(c.expected))
            << item->name().toStdString() << "." << c.attr << " " << c.decimals;

    // Dates as the day count of the original's date type; a header read from a file is a plain
    // element whose attributes are shown as stored.
    TGCInfo header;
    // On a typed header the date becomes a day count from the epoch the test passes to QDate. A
    // plain element of the same name, or text that does not parse as a date, is shown as stored.
    header.setAttribute(attr::createDate, QStringLiteral("2024-01-02"));
    const qint64 days = QDate(1899, 12, 30).daysTo(QDate(2024, 1, 2));
    EXPECT_EQ(cell(header, "CreateDate", -1), QString::number(days));
    xml::XmlNode plain(QStringLiteral("jsswj"), nullptr);
    plain.setAttribute(attr::createDate, QStringLiteral("2024-01-02"));
    EXPECT_EQ(cell(plain, "CreateDate", -1), QStringLiteral("2024-01-02"));
    header.setAttribute(attr::createDate, QStringLiteral("no date"));
    EXPECT_EQ(cell(header, "CreateDate", -1), QStringLiteral("no date"));
}
