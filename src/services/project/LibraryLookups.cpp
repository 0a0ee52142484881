/*
 * Looks up and inserts library rows through the global data module DM. Quota lookups use the
 * ddSysDE connection and bill lookups use ddSysQD. The insert functions reuse the module's shared
 * queries qrySysDE and qrySysQD, so a later call moves them off the row the previous call read.
 * Every function raises an Error when the data module has not been created yet.
 */
#include "services/project/LibraryLookups.h"

#include "model/tree/TDEItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TQDItem.h"
#include "platform/base/Error.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/Query.h"
#include "platform/util/FileNames.h"
#include "platform/util/PrefixNumber.h"
#include "services/data/DataModule.h"
#include "services/data/DatabaseHelpers.h"

#include <memory>

namespace jss {

namespace {

TDM &dataModule()
{
    if (!DM)
        throw Error(QStringLiteral("数据模块尚未创建。"));
    return *DM;
}

QString fieldText(jet::Query &q, const QString &field)
{
    // At end of data the field reads as empty, so a missing row gives empty values instead of an
    // error.
    return q.eof() ? QString() : q.fieldByName(field).asString();
}

void reopen(jet::Query &q, const QString &sql)
{
    // The query is closed before its SQL is replaced, so the new statement runs on the next open.
    q.close();
    q.setSql(sql);
    q.open();
}

} // namespace

QString DEIDByBH(const QString &number)
{
    jet::Query q(dataModule().ddSysDE);
    // A local query leaves the data module's shared queries where they are. When several rows
    // share the number, the first one returned wins.
    q.setSql(QStringLiteral("Select * from de Where debh=") + jet::quotedSql(number));
    q.open();
    return fieldText(q, QStringLiteral("deid"));
}

qint64 QDIDByBH(const QString &code)
{
    // Without its file no row can match: the code stands as typed (the bill page says the
    // library is missing).
    if (DatabaseFileMissing(dataModule().ddSysQD))
        return 0;
    QString prefix, number;
    SplitPrefixNumber(code, prefix, number);
    // Example: a number part of "010101001001" is cut to "010101001". A shorter number part stays
    // whole.
    const QString libraryCode = number.left(9);
    // Local bills are stored as "闽" followed by the code: a code typed with or without
    // that prefix finds them.
    for (const QString &stored : { libraryCode, QStringLiteral("闽") + libraryCode }) {
        // The plain code is tried before the prefixed one, so a library that holds both returns
        // the plain row.
        jet::Query q(dataModule().ddSysQD);
        q.setSql(QStringLiteral("Select * from qdk Where qd_no=") + jet::quotedSql(stored));
        q.open();
        if (!q.eof())
            return q.fieldByName(QStringLiteral("QD_ID")).asInteger();
    }
    return 0;
}

TDEItem *InsertLibraryDE(const QString &deid, TDEList *list, int index)
{
    if (!list)
        return nullptr;
    TDM &dm = dataModule();
    // Works on the shared qrySysDE rather than a local query, so the row stays open for callers
    // after the function returns.
    reopen(dm.qrySysDE, QStringLiteral("Select * from de Where DEID=") + jet::quotedSql(deid));
    auto item = std::make_unique<TDEItem>();
    item->SetBH(fieldText(dm.qrySysDE, QStringLiteral("debh")));
    item->SetMC(fieldText(dm.qrySysDE, QStringLiteral("demc")));
    item->SetDW(fieldText(dm.qrySysDE, QStringLiteral("dedw")));
    item->SetDEType(TDEType::dtDE);
    // The quota library is recorded as the base name of the database file the quota came from.
    item->SetDEK(ExtractFileBaseName(dm.ddSysDE.databaseName()));
    return list->Insert(index, std::move(item));
}

TQDItem *InsertLibraryQD(qint64 id, TQDList *list, int index)
{
    if (!list)
        return nullptr;
    TDM &dm = dataModule();
    reopen(dm.qrySysQD, QStringLiteral("Select * from qdk Where QD_ID=") + QString::number(id));
    const QString code = fieldText(dm.qrySysQD, QStringLiteral("qd_no"));
    auto item = std::make_unique<TQDItem>();
    TFBItem *division = list->GetFBItem();
    // Numbering runs over the whole project when the division belongs to one, then over the
    // division alone. With no division, "001" is appended: code "010101001" gives "010101001001".
    if (TDXGCItem *project = division ? division->GetDXGCItem() : nullptr)
        item->SetBH(project->NextQDBH(code));
    else if (division)
        item->SetBH(division->NextQDBH(code));
    else
        item->SetBH(code + QStringLiteral("001"));
    item->SetMC(fieldText(dm.qrySysQD, QStringLiteral("qd_na")));
    item->SetDW(fieldText(dm.qrySysQD, QStringLiteral("qd_dw")));
    return list->Insert(index, std::move(item));
}

} // namespace jss
