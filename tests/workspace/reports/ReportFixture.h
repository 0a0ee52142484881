/*
 * Builds the environment that report tests share. It makes a temporary program folder whose report
 * databases are built from SQL scripts, with the shipped templates copied in. The global DM and
 * SysConfig point at objects the fixture owns, dialogs are answered from a script, and printing
 * goes to files. It also builds a small calculated project. TearDown clears each hook and global
 * before it frees the objects they point at.
 */
#pragma once

#include "TestSupport.h"

#include "model/tree/TDEItem.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGCGKItem.h"
#include "model/tree/TGCInfo.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/ui/DialogService.h"
#include "report/ui/ReportEngine.h"
#include "services/config/TSysConfig.h"
#include "services/data/DataModule.h"
#include "services/data/DatabaseHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace jss::test {

// A program folder with the shipped report databases and templates, a data module with the
// plan and the data-set types attached, settings of its own, and a project of two unit
// projects: 土建 (土方: two bills) and 安装 (电气: one bill).
class ReportFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every later path lies under this temporary folder, and the folder is removed when the
        // fixture is destroyed.
        ASSERT_TRUE(app.isValid());
        fs::setProgramFolder(app.path());
        for (const char *folder : { "Data", "报表/报表文件", "报表/备份/报表文件" })
            ASSERT_TRUE(QDir(app.path()).mkpath(QString::fromUtf8(folder)));
        sql(QStringLiteral("报表/report.mdb"), QStringLiteral("report.sql"));
        sql(QStringLiteral("报表/系统.pl"), QStringLiteral("printplan.sql"));
        sql(QStringLiteral("报表/ReportData.rdt"), QStringLiteral("reportdata.sql"));
        const QDir shipped(dataPath(QStringLiteral("../../data/report")));
        // Each .rmf file is copied twice, to the report folder and to its backup. 模板.rmf goes to
        // each folder's root and the others into 报表文件; for example, X.rmf lands in 报表/报表文件/X.rmf
        // and in 报表/备份/报表文件/X.rmf. QFile::copy fails if the target already exists.
        for (const QString &f : shipped.entryList({ QStringLiteral("*.rmf") })) {
            const bool blank = f == QStringLiteral("模板.rmf");
            for (const char *to : { "报表/", "报表/备份/" })
                ASSERT_TRUE(QFile::copy(shipped.filePath(f),
                    appPath(QString::fromUtf8(to) + (blank ? QString() : QStringLiteral("报表文件/")) + f)));
        }
        dm = std::make_unique<TDM>();
        // The global holds a raw pointer to the fixture-owned module, which is why TearDown nulls
        // it before the reset.
        DM = dm.get();
        ASSERT_TRUE(OpenDatabase(dm->ddReport, appPath(QStringLiteral("报表/report.mdb"))));
        ASSERT_TRUE(OpenDatabase(dm->ddPrintPlan, appPath(QStringLiteral("报表/系统.pl"))));
        config = std::make_unique<TSysConfig>(appPath(QStringLiteral("系统设置.ini")));
        SysConfig = config.get();
        // In scripted mode no real dialog appears. The answer queue and the record of shown
        // dialogs are cleared, so each test starts empty.
        ui::DialogService::instance().setScripted(true);
        ui::DialogService::instance().clearQueue();
        ui::DialogService::instance().clearShown();
        // Printed output goes to files whose names start with this stem in the program folder.
        report::ReportEngine::setPrintToFileStem(appPath(QStringLiteral("printed")));
        buildProject();
    }

    void TearDown() override
    {
        report::ReportEngine::setPrintToFileStem({});
        report::ReportEngine::setDesignerHook({});
        ui::DialogService::instance().setScripted(false);
        SysConfig = nullptr;
        config.reset();
        DM = nullptr;
        dm.reset();
        fs::setProgramFolder({});
    }

    void sql(const QString &file, const QString &script)
    {
        runSql(appPath(file), readAll(dataPath(QStringLiteral("../../data/sql/") + script)));
    }

    void buildProject()
    {
        // The root owns the single project item through appendChild; dx is only a raw view of it
        // and lives as long as root.
        root = std::make_unique<TGCInfo>();
        root->SetGCMC(QStringLiteral("教学楼"));
        auto item = std::make_unique<TDXGCItem>();
        dx = item.get();
        root->appendChild(std::move(item));
        TGCGKList *overview = dx->GCGKList();
        // Each row gives a project overview entry: its variable name, its caption and its content.
        const char *rows[][3]
            = { { "GCMC", "工程名称", "某某学校教学楼" }, { "BZDW", "施工单位", "某建设集团" } };
        for (const auto &r : rows) {
            auto row = std::make_unique<TGCGKItem>();
            row->SetBL(QString::fromUtf8(r[0]));
            row->SetMC(QString::fromUtf8(r[1]));
            row->SetNR(QString::fromUtf8(r[2]));
            overview->appendChild(std::move(row));
        }
        unit1 = dx->DWGCList()->Add();
        unit1->SetMC(QStringLiteral("土建"));
        TFBItem *fb = unit1->GetFBList()->Add();
        fb->SetMC(QStringLiteral("土方"));
        bill(fb, QStringLiteral("010101001001"), QStringLiteral("平整场地"), QStringLiteral("m2"),
            QStringLiteral("12*8"));
        bill(fb, QStringLiteral("010101002001"), QStringLiteral("挖一般土方"), QStringLiteral("m3"),
            QStringLiteral("12*8*1.5"));
        unit2 = dx->DWGCList()->Add();
        unit2->SetMC(QStringLiteral("安装"));
        division2 = unit2->GetFBList()->Add();
        division2->SetMC(QStringLiteral("电气"));
        bill(division2, QStringLiteral("030404017001"), QStringLiteral("配电箱"), QStringLiteral("台"),
            QStringLiteral("2"));
        // Totals are computed once, after every bill is in place.
        dx->CalculateAll();
    }

    // Adds a bill and a single quota item "1-1" with the same name and unit. The quota holds one
    // formula row whose text is the quantity line and whose part is "L" plus the last three digits
    // of the code; for example, 010101001001 gives L001.
    static void bill(
        TFBItem *fb, const QString &bh, const QString &mc, const QString &dw, const QString &line)
    {
        TQDItem *qd = fb->GetQDList()->Add();
        qd->SetBH(bh);
        qd->SetMC(mc);
        qd->SetDW(dw);
        qd->SetGS(line);
        TDEItem *de = qd->GetDEList()->Add();
        de->SetBH(QStringLiteral("1-1"));
        de->SetMC(mc);
        de->SetDW(dw);
        TGSItem *gs = de->GetGSList()->Add();
        gs->SetMC(line);
        gs->SetBW(QStringLiteral("L") + bh.right(3));
    }

    QString appPath(const QString &relative) const { return app.path() + QLatin1Char('/') + relative; }

    QTemporaryDir app;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TSysConfig> config;
    std::unique_ptr<TGCInfo> root;
    TDXGCItem *dx = nullptr;
    TDWGCItem *unit1 = nullptr, *unit2 = nullptr;
    TFBItem *division2 = nullptr;
};

} // namespace jss::test
