#pragma once

#include "platform/jet/DataSource.h"
#include "platform/jet/Database.h"
#include "platform/jet/Query.h"

#include <QString>

namespace jss {

// The databases of the program, one per kind of file, and the queries several windows share.
// Nothing is attached when it is made: windows attach files with OpenDatabase.
class TDM
{
public:
    TDM();
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    // Databases first: queries refer to them and are destroyed before them.
    jet::Database ddManage { QStringLiteral("ddManage") };
    jet::Database ddSysQD { QStringLiteral("ddSysQD") };
    jet::Database ddSysDE { QStringLiteral("ddSysDE") };
    jet::Database ddGJK { QStringLiteral("ddGJK") };
    jet::Database ddReport { QStringLiteral("ddReport") };
    jet::Database ddPrintPlan { QStringLiteral("ddPrintPlan") };
    jet::Database ddReportData { QStringLiteral("ddReportData") };

    jet::Query aqryManage { ddManage, QStringLiteral("aqryManage") };
    jet::Query aqryResume { ddManage, QStringLiteral("aqryResume") };
    jet::Query qryTemp { ddManage, QStringLiteral("qryTemp") };
    jet::Query qrySysQD { ddSysQD, QStringLiteral("qrySysQD") };
    jet::Query qrySysDE { ddSysDE, QStringLiteral("qrySysDE") };
    jet::Query qryGJK { ddGJK, QStringLiteral("qryGJK") };
    jet::Query qryDataSetType { ddReport, QStringLiteral("qryDataSetType") };
    jet::Query qryPrintPlan { ddPrintPlan, QStringLiteral("qryPrintPlan") };
    jet::Query qryReportNoJSS { ddReportData, QStringLiteral("qryReportNoJSS") };
    jet::Query qryReportTotal { ddReportData, QStringLiteral("qryReportTotal") };
    jet::Query qryReportQD { ddReportData, QStringLiteral("qryReportQD") };
    jet::Query qryReportJSS { ddReportData, QStringLiteral("qryReportJSS") };
    jet::Query qryJSSVert { ddReportData, QStringLiteral("qryJSSVert") };

    // Feeds the data-bound component trees.
    jet::QueryDataSource dsGJK { &qryGJK };

    // The report data sets, offered to templates under their aliases.
    jet::QueryDataSource rmdbReportNoJSS { &qryReportNoJSS };
    jet::QueryDataSource rmdbReportTotal { &qryReportTotal };
    jet::QueryDataSource rmdbReportQD { &qryReportQD };
    jet::QueryDataSource rmdbReportJSS { &qryReportJSS };
    jet::QueryDataSource rmdbJSSVert { &qryJSSVert };

    // The report data set a template names by alias ("工程量计算式", ...); null when none has it.
    jet::DataSource *reportDataSet(const QString &alias);
    static const QStringList &reportAliases();
};

// The one data module of the program, made first at start-up.
extern TDM *DM;

} // namespace jss
