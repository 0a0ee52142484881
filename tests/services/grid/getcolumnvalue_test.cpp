#include "platform/xml/XmlNode.h"
#include "services/grid/GetColumnValue.h"
#include "services/grid/TGridColProp.h"

#include <gtest/gtest.h>

using jss::TGridColProp;

TEST(GetColumnValue, AttributeOrPropertyFormattedByDecimals)
{
    jss::xml::XmlNode item(QStringLiteral("de"), nullptr);
    item.setAttribute(QStringLiteral("SL"), QStringLiteral("3.5"));
    item.setAttribute(QStringLiteral("Zero"), QStringLiteral("0"));
    item.setAttribute(QStringLiteral("BH"), QStringLiteral("012"));
    item.setAttribute(QStringLiteral("Code"), QStringLiteral("A-1"));
    item.setAttribute(QStringLiteral("Flag"), QStringLiteral("True"));
    item.setAttribute(QStringLiteral("Exp"), QStringLiteral("1E-5"));
    struct Case
    {
        const char *attr;
        int decimals;
        const char *expected;
    };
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
    };
    for (const Case &c : cases) {
        TGridColProp p;
        p.xmlAttrName = QString::fromLatin1(c.attr);
        p.Decimal = c.decimals;
        EXPECT_EQ(jss::GetColumnValue(item, p), QString::fromUtf8(c.expected)) << c.attr << " " << c.decimals;
    }

    // A published property wins over an attribute of the same name.
    jss::setPublishedPropertyReader(
        [](const jss::xml::XmlNode &, const QString &name) -> std::optional<QString> {
            if (name.compare(QLatin1String("realsl"), Qt::CaseInsensitive) == 0)
                return QStringLiteral("7.25");
            return std::nullopt;
        });
    TGridColProp real;
    real.xmlAttrName = QStringLiteral("RealSL");
    real.Decimal = 1;
    EXPECT_EQ(jss::GetColumnValue(item, real), QStringLiteral("7.3"));
    TGridColProp sl;
    sl.xmlAttrName = QStringLiteral("SL");
    sl.Decimal = 2;
    EXPECT_EQ(jss::GetColumnValue(item, sl), QStringLiteral("3.50"));
    jss::setPublishedPropertyReader(nullptr);
}
