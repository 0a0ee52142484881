/*
 * Checks that UnitFactor takes the unsigned decimal number at the start of a unit as its factor.
 * It gives 1 when there is none, or when it is zero, malformed, signed, written in full-width
 * digits, or beyond the range of a double.
 */
#include "model/formula/UnitFactor.h"

#include <QString>

#include <gtest/gtest.h>

TEST(UnitFactor, ReadsTheLeadingNumberOrGivesOne)
{
    const struct
    {
        const char *unit;
        double factor;
    } cases[] = {
        { "100m3", 100 },
        { "m3", 1 },
        { "0.5t", 0.5 },
        { "0m", 1 },
        { "", 1 },
        { "1.2.3m", 1 },
        { "-5m", 1 },
        { "10", 10 },
        { "1000kg", 1000 },
        { ".5m", 0.5 },
        { "10.m2", 10 },
        { ".", 1 },
        { "0.00m", 1 },
        { "１００m", 1 },
        { "100 m", 100 },
        { "100000000000000000000000000000000000000000000000000000000000000000000m", 1e68 },
        { "0.000000000000000000000000000000000000000000000000000000000000000000025t", 2.5e-68 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(jss::UnitFactor(QString::fromUtf8(c.unit)), c.factor) << c.unit;
    EXPECT_EQ(jss::UnitFactor(QString(400, u'9') + u'm'), 1); // beyond the range of a double
}
