/*
 * Gives each test its own temporary program folder with Data and backup folders, a catalogue
 * database built from the shipped manage.sql script, and a fresh TDM published through the global
 * DM. TearDown clears DM before destroying the module and then resets the program folder. The
 * static helpers write project files the way the program lays them out, and add or read catalogue
 * rows through jet::Query on DM->ddManage, so they work only between SetUp and TearDown.
 */
#pragma once

#include "TestSupport.h"

#include "model/file/TQNNativeXML.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TGCGKItem.h"
#include "model/tree/TGCInfo.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/jet/Query.h"
#include "services/data/DataModule.h"
#include "services/data/DatabaseHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace jss::test {

// Runs a shipped database script (data/sql) into a new SQLite file.
inline void makeShippedDatabase(const QString &path, const QString &script)
{
    // The script path is taken relative to dataPath.
    const QByteArray sql = readAll(dataPath(QStringLiteral("../../data/sql/") + script));
    // An unreadable or empty script fails here and returns before runSql, leaving no database
    // behind.
    ASSERT_FALSE(sql.isEmpty()) << script.toStdString();
    runSql(path, sql);
}

// A program folder of its own with the empty catalogue attached to a data module.
class StoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stop if the temporary folder could not be created, since every later path hangs off it.
        ASSERT_TRUE(app.isValid());
        fs::setProgramFolder(app.path());
        for (const char *folder : { "Data", "工程文件/备份文件" })
            ASSERT_TRUE(QDir(app.path()).mkpath(QString::fromUtf8(folder)));
        makeShippedDatabase(appPath(QStringLiteral("Data/Manage.mdb")), QStringLiteral("manage.sql"));
        dm = std::make_unique<TDM>();
        // DM points at this fixture's module, so code under test and the static helpers share one
        // set of databases.
        DM = dm.get();
        ASSERT_TRUE(OpenDatabase(dm->ddManage, appPath(QStringLiteral("Data/Manage.mdb"))));
    }

    void TearDown() override
    {
        // DM is cleared before the module is destroyed, so it never points at freed memory.
        DM = nullptr;
        dm.reset();
        fs::setProgramFolder({});
    }

    QString appPath(const QString &relative) const { return app.path() + QLatin1Char('/') + relative; }
    QString projectPath(const QString &fileName) const
    {
        return appPath(QStringLiteral("工程文件/") + fileName);
    }
    QString backupPath(const QString &fileName) const
    {
        return appPath(QStringLiteral("工程文件/备份文件/") + fileName);
    }

    // A project file as the program writes it: header, overview rows, one unit project.
    static void writeProject(const QString &path, const QString &name, const QString &number, bool encrypted,
        xml::XmlLayout layout = xml::XmlLayout::Readable,
        const QString &nameCaption = QStringLiteral("工程名称"))
    {
        TQNNativeXML doc;
        doc.setEncoding(QStringLiteral("gb2312"));
        doc.setLayout(layout);
        // The header is filled on its own and then copied onto the root with Assign.
        TGCInfo header(&doc);
        header.SetGCMC(name);
        header.SetGCBH(number);
        header.SetCreateDate(QDateTime(QDate(2024, 3, 5), QTime(8, 30)));
        header.SetLastUseDate(QDateTime(QDate(2024, 4, 6), QTime(9, 45)));
        static_cast<TQNXmlNode *>(doc.root())->Assign(&header);
        auto dx = std::make_unique<TDXGCItem>(&doc);
        TDXGCItem *item = dx.get();
        doc.root()->appendChild(std::move(dx));
        const QString rows[][2] = { { nameCaption, QStringLiteral("GCMC") },
            { QStringLiteral("施工单位"), QStringLiteral("BZDW") } };
        for (const auto &row : rows) {
            auto gk = std::make_unique<TGCGKItem>(&doc);
            gk->SetMC(row[0]);
            // The "GCMC" row holds the project name. Every other row gets a fixed company name.
            gk->SetNR(row[1] == QStringLiteral("GCMC") ? name : QStringLiteral("某公司"));
            gk->SetBL(row[1]);
            item->GCGKList()->appendChild(std::move(gk));
        }
        item->DWGCList()->Add()->SetMC(QStringLiteral("单位工程"));
        // encrypted chooses between a ciphered file and plain XML.
        doc.SaveToFile(path, encrypted);
    }

    // Adds a catalogue row as the project manager does; returns its key.
    static qint64 addRow(const QString &name, const QString &number, const QString &fileName)
    {
        jet::Query q(DM->ddManage);
        q.setSql(QStringLiteral("Select * from Manage"));
        q.open();
        q.append();
        q.fieldByName(QStringLiteral("GC_NA")).setAsString(name);
        q.fieldByName(QStringLiteral("GC_NO")).setAsString(number);
        q.fieldByName(QStringLiteral("FilePath")).setAsString(fileName);
        q.post();
        // GC_ID is read after post, which relies on post filling in the key the database
        // generated.
        return q.fieldByName(QStringLiteral("GC_ID")).asInteger();
    }

    static QString rowValue(const QString &table, qint64 id, const QString &field)
    {
        jet::Query q(DM->ddManage);
        // The table name and id are formatted straight into the SQL text.
        q.setSql(QStringLiteral("Select * from %1 Where GC_ID=%2").arg(table).arg(id));
        q.open();
        // "<no row>" keeps a missing row apart from a row whose field is empty.
        return q.eof() ? QStringLiteral("<no row>") : q.fieldByName(field).asString();
    }

    static int rowCount(const QString &table)
    {
        jet::Query q(DM->ddManage);
        // The count is aliased n so it can be read by field name.
        q.setSql(QStringLiteral("Select count(*) AS n from ") + table);
        q.open();
        return static_cast<int>(q.fieldByName(QStringLiteral("n")).asInteger());
    }

    QTemporaryDir app;
    std::unique_ptr<TDM> dm;
};

} // namespace jss::test
