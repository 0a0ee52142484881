/*
 * Builds the SQL of the report queries and finds a report's data set by the alias a template
 * names. Each alias stands at the same position as its data set.
 */
#include "services/data/DataModule.h"

namespace jss {

TDM *DM = nullptr;

TDM::TDM()
{
    // Each report query reads every row of one table, ordered by 分部id and then id; qryJSSVert
    // reads the same table as qryReportJSS.
    qryReportNoJSS.setSql(QStringLiteral("select * from NoJSS order by 分部id,id"));
    qryReportTotal.setSql(QStringLiteral("select * from Total Order by 分部id,id"));
    qryReportQD.setSql(QStringLiteral("select * from QD Order by 分部id,id"));
    qryReportJSS.setSql(QStringLiteral("select * from jss order by 分部id,id"));
    qryJSSVert.setSql(QStringLiteral("select * from jss order by 分部id,id"));
}

const QStringList &TDM::reportAliases()
{
    static const QStringList aliases
        = { QStringLiteral("工程量计算式"), QStringLiteral("工程量汇总表"), QStringLiteral("工程量清单表"),
              QStringLiteral("工程量计算式(含计算式)"), QStringLiteral("工程量计算式(竖向)") };
    return aliases;
}

jet::DataSource *TDM::reportDataSet(const QString &alias)
{
    // The order must match reportAliases(), because alias i returns sets[i].
    jet::DataSource *sets[]
        = { &rmdbReportNoJSS, &rmdbReportTotal, &rmdbReportQD, &rmdbReportJSS, &rmdbJSSVert };
    const QStringList &aliases = reportAliases();
    // The comparison ignores case and the first match wins. For example, "工程量汇总表" is at index 1
    // and gives rmdbReportTotal.
    for (int i = 0; i < aliases.size(); ++i)
        if (aliases[i].compare(alias, Qt::CaseInsensitive) == 0)
            return sets[i];
    return nullptr;
}

} // namespace jss
