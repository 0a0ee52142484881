#include "workspace/navigator/LibraryInsert.h"

#include "model/tree/TDEItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"
#include "platform/base/Error.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/Query.h"
#include "services/data/DataModule.h"
#include "services/project/LibraryLookups.h"

namespace jss {

namespace {

TDEItem *quotaOfFocus(xml::XmlNode *focused)
{
    if (auto *de = dynamic_cast<TDEItem *>(focused))
        return de;
    if (auto *gs = dynamic_cast<TGSItem *>(focused))
        return gs->GetDEItem();
    return nullptr;
}

// Whether the library still holds the row a grid listed: a maintenance window may have deleted
// it since, and a row that is gone would make an item without code, name or unit.
bool libraryHolds(jet::Database &library, const QString &sql)
{
    jet::Query q(library);
    q.setSql(sql);
    q.open();
    return !q.eof();
}

} // namespace

QString goneFromLibraryMessage(bool bill)
{
    return bill ? QStringLiteral("这条清单已不在清单库中（可能已被删除），没有增加。请重新查询清单库。")
                : QStringLiteral("这条定额已不在定额库中（可能已被删除），没有增加。请重新查询定额库。");
}

QString noBillForQuotaMessage()
{
    return QStringLiteral("请先选择清单后再增加定额!");
}

TQDItem *billOfFocus(xml::XmlNode *focused)
{
    if (auto *qd = dynamic_cast<TQDItem *>(focused))
        return qd;
    if (TDEItem *de = quotaOfFocus(focused))
        return de->GetQDItem();
    return nullptr;
}

int billInsertIndex(TFBItem *division, xml::XmlNode *focused)
{
    TQDItem *bill = billOfFocus(focused);
    // A focus left over from another division must not place the bill by a foreign index.
    if (!bill || !division || bill->GetFBItem() != division)
        return 0;
    return bill->indexInParent() + 1;
}

int quotaInsertIndex(xml::XmlNode *focused)
{
    TDEItem *de = quotaOfFocus(focused);
    return de ? de->indexInParent() + 1 : 0;
}

Expected<TQDItem *> insertLibraryBill(TFBItem *division, xml::XmlNode *focused, qint64 id)
{
    if (!division)
        return fail(ErrorKind::NotFound, QStringLiteral("请先在工程结构中选择分部。"));
    try {
        if (!DM
            || !libraryHolds(
                DM->ddSysQD, QStringLiteral("Select QD_ID from QDK Where QD_ID=") + QString::number(id)))
            return fail(ErrorKind::NotFound, goneFromLibraryMessage(true));
        return InsertLibraryQD(id, division->GetQDList(), billInsertIndex(division, focused));
    } catch (const Error &e) {
        return fail(ErrorKind::Failed, e.message());
    }
}

Expected<TDEItem *> insertLibraryQuota(xml::XmlNode *focused, const QString &deid)
{
    TQDItem *bill = billOfFocus(focused);
    if (!bill)
        return fail(ErrorKind::NotFound, noBillForQuotaMessage());
    try {
        if (!DM
            || !libraryHolds(
                DM->ddSysDE, QStringLiteral("Select deid from de Where deid=") + jet::quotedSql(deid)))
            return fail(ErrorKind::NotFound, goneFromLibraryMessage(false));
        ChangeBatch batch(bill);
        TDEItem *made = InsertLibraryDE(deid, bill->GetDEList(), quotaInsertIndex(focused));
        // The new item takes the sheet's focus: its bill opens to show it.
        if (made)
            bill->SetIsExpanded(true);
        return made;
    } catch (const Error &e) {
        return fail(ErrorKind::Failed, e.message());
    }
}

} // namespace jss
