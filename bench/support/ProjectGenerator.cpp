/*
 * Generates a project for the calculation sheet, or only its formulas, from a ProjectShape. One
 * walk visits units, divisions, bills, quota items and lines in document order, with counters that
 * run across the whole project, and hands each step to callbacks. GenerateProject builds tree
 * items through them and GenerateProjectFormulas only collects the strings, so both give the same
 * formulas in the same order.
 */
#include "ProjectGenerator.h"

#include "model/tree/TDEItem.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"

#include <functional>

namespace jss::bench {

namespace {

// The value cycles through `spread` steps above `base` and is shown with two decimals; number(25,
// 23, 0.5, 10) is 10 + (25 % 23) × 0.5, giving "11.00".
QString number(int seed, int spread, double step, double base)
{
    return QString::number(base + (seed % spread) * step, 'f', 2);
}

QString billFormula(int bill)
{
    // Bill 25 gives "11.00×6.00", since 25 % 7 = 4 and 2 + 4 × 1 = 6.
    return number(bill, 23, 0.5, 10) + QStringLiteral("×") + number(bill, 7, 1, 2);
}

// Line `line` (0-based over the whole project) of quota item `quota` (0-based). The first line
// of each quota item carries the position name of the quota item; the last line of every
// second quota item names the position of the quota item before it.
QString lineFormula(int line, int quota, int lineInQuota, int lineCount)
{
    if (lineInQuota == lineCount - 1 && quota % 2 == 1)
        return GeneratedPositionName(quota - 1) + QStringLiteral("×1.05+") + number(line, 9, 0.1, 0);
    // Other lines cycle through three shapes by global line index: a product of three factors, a
    // bracketed sum doubled with a note, and a difference.
    switch (line % 3) {
    case 0:
        return number(line, 31, 0.3, 1) + QStringLiteral("×") + number(line, 13, 0.2, 2)
            + QStringLiteral("×0.24");
    case 1:
        return QStringLiteral("(") + number(line, 17, 0.5, 3) + QStringLiteral("+")
            + number(line, 11, 0.25, 1) + QStringLiteral(")×2[两侧]");
    default:
        return number(line, 29, 0.7, 5) + QStringLiteral("-") + number(line, 5, 0.3, 0.5);
    }
}

// Walks the shape in document order, telling each bill formula and each line formula.
void walk(const ProjectShape &s, const std::function<void(int unit, int division)> &onDivision,
    const std::function<void(const QString &)> &onBill, const std::function<void(int quota)> &onQuota,
    const std::function<void(const QString &, const QString &bw)> &onLine)
{
    int bill = 0, quota = 0, line = 0;
    for (int u = 0; u < s.units; ++u)
        for (int f = 0; f < s.divisions; ++f) {
            onDivision(u, f);
            for (int b = 0; b < s.bills; ++b, ++bill) {
                onBill(billFormula(bill));
                for (int d = 0; d < s.quotas; ++d, ++quota) {
                    onQuota(quota);
                    for (int g = 0; g < s.lines; ++g, ++line)
                        onLine(lineFormula(line, quota, g, s.lines),
                            g == 0 ? GeneratedPositionName(quota) : QString());
                }
            }
        }
}

} // namespace

QString GeneratedPositionName(int k)
{
    return QStringLiteral("P") + QString::number(k);
}

int GeneratedPositionCount(const ProjectShape &shape)
{
    return shape.units * shape.divisions * shape.bills * shape.quotas;
}

std::unique_ptr<TGCInfo> GenerateProject(const ProjectShape &shape)
{
    auto root = std::make_unique<TGCInfo>();
    root->SetGCMC(QStringLiteral("生成的工程"));
    auto project = std::make_unique<TDXGCItem>();
    TDXGCItem *dx = project.get();
    root->appendChild(std::move(project));
    TDWGCList *units = dx->DWGCList();
    TFBItem *fb = nullptr;
    TQDItem *qd = nullptr;
    TDEItem *de = nullptr;
    int billNo = 0;
    walk(
        shape,
        [&](int unit, int division) {
            // A unit is added only on its first division. Later divisions find it by index `unit`,
            // which holds because units are added in order.
            if (division == 0)
                units->Add()->SetMC(QStringLiteral("单位工程") + QString::number(unit + 1));
            fb = units->GetItem(unit)->GetFBList()->Add();
            fb->SetMC(QStringLiteral("分部") + QString::number(division + 1));
        },
        [&](const QString &formula) {
            qd = fb->GetQDList()->Add();
            // The code ends in three digits taken from billNo mod 1000: billNo 7 gives
            // "1007".mid(1) = "007", so codes repeat every 1000 bills.
            qd->SetBH(QStringLiteral("010101001") + QString::number(1000 + billNo++ % 1000).mid(1));
            qd->SetMC(QStringLiteral("平整场地"));
            qd->SetDW(QStringLiteral("m3"));
            qd->SetGS(formula);
        },
        [&](int) {
            // `qd` is the bill added by the last onBill, because the walk calls onBill before each
            // bill's onQuota calls.
            de = qd->GetDEList()->Add();
            de->SetBH(QStringLiteral("1-1"));
            de->SetMC(QStringLiteral("人工挖土方"));
            de->SetDW(QStringLiteral("100m3"));
        },
        [&](const QString &formula, const QString &bw) {
            TGSItem *gs = de->GetGSList()->Add();
            gs->SetMC(formula);
            if (!bw.isEmpty())
                gs->SetBW(bw);
        });
    return root;
}

QStringList GenerateProjectFormulas(const ProjectShape &shape)
{
    QStringList formulas;
    // Each bill gets one bill formula plus quotas × lines line formulas; the default shape gives
    // 10 × 20 × 100 × 11 = 220,000.
    formulas.reserve(shape.units * shape.divisions * shape.bills * (1 + shape.quotas * shape.lines));
    walk(
        shape, [](int, int) {}, [&](const QString &f) { formulas << f; }, [](int) {},
        [&](const QString &f, const QString &) { formulas << f; });
    return formulas;
}

} // namespace jss::bench
