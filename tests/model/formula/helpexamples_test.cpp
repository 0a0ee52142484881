/*
 * Checks the examples table in the shipped help page against the model. The table rows are read
 * from the HTML, then each formula is added as one line under a single quota of a fixture project,
 * and the whole project is calculated once. Each line must then show no error and a quantity equal
 * to the value the help states.
 */
#include "TestSupport.h"
#include "model/tree/TreeFixture.h"

#include "model/formula/NormalizeFormula.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace jss;
using namespace jss::test;

namespace {

struct Example
{
    QString formula;
    QString name;
    QString value;
};

// &amp; is decoded last, so a written "&amp;lt;" ends as the text "&lt;" rather than being decoded
// twice into "<".
QString unescaped(QString html)
{
    return html.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

// The rows of the examples table of the help file the program ships.
QList<Example> shippedExamples()
{
    // The path is resolved through dataPath, relative to the test data folder.
    const QString html = QString::fromUtf8(readAll(dataPath(QStringLiteral("../../data/help/help.html"))));
    // The lazy captures keep each capture inside its own cell. Since "." does not match a line
    // break, a row split over several lines is not matched at all.
    static const QRegularExpression row(QStringLiteral(
        R"(<tr><td class="formula">(.*?)</td><td class="name">(.*?)</td><td class="value">(.*?)</td></tr>)"));
    QList<Example> examples;
    for (auto it = row.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The value is left escaped because it is only ever read as a number.
        examples.append({ unescaped(m.captured(1)), unescaped(m.captured(2)), m.captured(3) });
    }
    return examples;
}

} // namespace

// The help file promises values; the model, with the shipped default brackets, gives them.
TEST(HelpExamples, EveryFormulaOfTheHelpFileGivesTheValueItStates)
{
    const QList<Example> examples = shippedExamples();
    // Guards against a changed page layout that would leave the regular expression matching
    // nothing and the test passing empty.
    ASSERT_GE(examples.size(), 20);
    // The brackets are set before any line is added, so the formulas are read with {} and [].
    TDXGCItem::SetFormulaBrackets(FormulaBrackets::fromSettings(QStringLiteral("{}"), QStringLiteral("[]")));
    ProjectFixture project;
    // Every line goes under this one quota, so lines.at(i) belongs to examples.at(i).
    TDEItem *quota = addQuota(addBill(addDivision(addUnit(project.dx)), QString()));
    QList<TGSItem *> lines;
    for (const Example &e : examples)
        lines.append(addLine(quota, e.formula, e.name));
    project.dx->CalculateAll();
    for (int i = 0; i < examples.size(); ++i) {
        const Example &e = examples.at(i);
        SCOPED_TRACE(e.formula.toStdString());
        bool ok = false;
        const double stated = e.value.toDouble(&ok);
        ASSERT_TRUE(ok) << e.value.toStdString();
        EXPECT_EQ(lines.at(i)->attribute(u"err"), QStringLiteral("0"));
        // The quantity as stored and shown in the sheet.
        EXPECT_NEAR(lines.at(i)->SL(), stated, 1e-9);
    }
}
