/*
 * Carries a finished cell edit of the bill sheet into the model. CommitQDCell reads the focused
 * column's text, converts a line's formula, and hands it to CommitCellText, which acts by column
 * id: position, code, name, unit, quantity or dek. A code change on a bill or quota item goes
 * through replaceBill or replaceQuota. These insert a library item at the old item's index, copy
 * its state and children over, then delete the old item. The caller points the row at whatever
 * item comes back, and a failure returns as an Expected shown in a message box.
 */
#include "workspace/sheet/CommitQDCell.h"

#include "model/formula/UnitFactor.h"
#include "model/tree/TDEItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"
#include "platform/ui/DialogService.h"
#include "services/project/LibraryLookups.h"
#include "workspace/sheet/QDSheet.h"

namespace jss {

namespace {

bool isId(const QString &colId, const char *id)
{
    return colId.compare(QLatin1String(id), Qt::CaseInsensitive) == 0;
}

// Fails with the reason when the text is not a quantity.
Status checkQuantity(const QuantityItem &item, const QString &text)
{
    TDXGCItem *project = item.GetDXGCItem();
    // An item outside any project has no formula context, so its quantity cannot be checked.
    if (!project)
        return fail(ErrorKind::Invalid, QStringLiteral("项目不属于任何工程，无法计算工程量。"));
    if (!project->EvaluateFormula(text).ok())
        return fail(ErrorKind::Invalid, QStringLiteral("工程量“%1”无法计算，项目未作修改。").arg(text));
    return {};
}

xml::XmlNode *replaceBill(TQDItem *bill, const QString &code)
{
    const qint64 id = QDIDByBH(code);
    // A code the library does not know (id zero or below) only renames the bill in place.
    if (id <= 0) {
        bill->SetBH(code);
        return bill;
    }
    TQDList *list = bill->GetParentList();
    if (!list)
        return bill;
    // Held over insert, copy and delete, so the whole replacement falls in one change batch.
    ChangeBatch batch(bill);
    const int at = bill->indexInParent();
    TQDItem *made = InsertLibraryQD(id, list, at);
    if (!made)
        return bill; // nothing to replace it with: the old bill stays
    made->SetGS(bill->GS());
    made->SetBW(bill->BW());
    made->SetIsExpanded(bill->IsExpanded());
    made->GetDEList()->AppendFrom(bill->GetDEList());
    made->Calculate(true);
    // The new bill was inserted at the old one's index, which pushed the old bill one place down.
    // Its index is therefore read again here, not reused from at.
    list->Delete(bill->indexInParent());
    return made;
}

xml::XmlNode *replaceQuota(TDEItem *quota, const QString &number, const AskYesNo &ask)
{
    const QString key = DEIDByBH(number);
    // An unknown number renames the quota item only when the user answers Yes. With no ask
    // callback nothing changes.
    if (key.isEmpty()) {
        if (ask && ask(QStringLiteral("定额没有找到,是否修改编号?")))
            quota->SetBH(number);
        return quota;
    }
    TDEList *list = quota->GetParentList();
    if (!list)
        return quota;
    ChangeBatch batch(quota);
    TDEItem *made = InsertLibraryDE(key, list, quota->indexInParent());
    if (!made)
        return quota;
    made->GetGSList()->AppendFrom(quota->GetGSList());
    made->SetIsExpanded(quota->IsExpanded());
    made->SetBW(quota->BW());
    made->Calculate(true);
    list->Delete(quota->indexInParent());
    return made;
}

} // namespace

QString StoredFormulaText(const QString &text)
{
    QString out = text;
    // For example "2*3/4" becomes "2×3÷4".
    out.replace(QLatin1Char('*'), QChar(0x00D7));
    out.replace(QLatin1Char('/'), QChar(0x00F7));
    return out;
}

Expected<xml::XmlNode *> CommitCellText(
    xml::XmlNode *item, const QString &colId, const QString &text, const AskYesNo &ask)
{
    auto *q = dynamic_cast<QuantityItem *>(item);
    if (!q)
        return item;
    auto *bill = nodeCast<TQDItem>(item);
    auto *quota = nodeCast<TDEItem>(item);
    auto *line = nodeCast<TGSItem>(item);
    if (isId(colId, "BW")) {
        q->SetBW(text);
    } else if (isId(colId, "BH")) {
        if (bill)
            return replaceBill(bill, text);
        if (quota)
            return replaceQuota(quota, text, ask);
        q->SetBH(text);
    } else if (isId(colId, "MC")) {
        if (line) {
            ChangeBatch batch(line);
            // A line's formula feeds its quota item. That item drops its typed quantity, goes back
            // to the sum of its lines and is recalculated; a line with no quota item recalculates
            // alone.
            line->SetMC(StoredFormulaText(text));
            if (TDEItem *above = line->GetDEItem()) {
                above->DropTypedQuantity();
                above->Calculate(true);
            } else
                line->Calculate();
        } else {
            q->SetMC(text);
        }
    } else if (isId(colId, "DW")) {
        ChangeBatch batch(item);
        q->SetDW(text);
        // A bill or quota item recalculates itself; a line recalculates together with its quota
        // item.
        if (bill)
            bill->Calculate(false);
        else if (quota)
            quota->Calculate(false);
        else
            line->CalculateWithDE();
    } else if (isId(colId, "SL")) {
        // A line's quantity comes from its formula, so text typed here is ignored.
        if (line)
            return item;
        // A cleared quantity gives a quota item back to the sum of its lines.
        if (quota && text.trimmed().isEmpty()) {
            (void)quota->SetTypedQuantity(QString());
            return item;
        }
        if (Status ok = checkQuantity(*q, text); !ok)
            return ok.failure();
        // Kept as typed quantities, so the next recalculation gives them back.
        if (bill)
            (void)bill->SetTypedQuantity(text);
        else
            (void)quota->SetTypedQuantity(text);
    } else if (isId(colId, "dek")) {
        if (quota)
            quota->SetDEK(text);
    }
    return item;
}

bool CommitQDCell(QDSheet &sheet, ui::TreeNodeId node)
{
    // With no open editor, or an unchanged one, there is nothing to commit, and that counts as
    // success.
    if (!sheet.hasCellEditor() || !sheet.editorModified())
        return true;
    const int col = sheet.focusedColumn();
    if (!sheet.colProp(col))
        return true;
    const ui::TreeNodeId focused = sheet.focusedNode();
    xml::XmlNode *item = sheet.itemOf(focused);
    if (!item)
        return true;
    QString text = sheet.cellText(node, col);
    const QString colId = sheet.columnId(col);
    // The formula is converted before the commit and written back, so the cell shows the stored
    // form.
    if (nodeCast<TGSItem>(item) && isId(colId, "MC")) {
        text = StoredFormulaText(text);
        sheet.setCellText(node, col, text);
    }
    ui::DialogService &dialogs = ui::DialogService::instance();
    const Expected<xml::XmlNode *> now = CommitCellText(item, colId, text, [&](const QString &question) {
        return dialogs.question(&sheet, question) == ui::DialogService::Answer::Yes;
    });
    if (!now) {
        dialogs.information(&sheet, now.message());
        return false;
    }
    // A replaced bill or quota item: the row carries the new item until the next rebuild.
    if (now.value() != item)
        sheet.setNodeItem(focused, now.value());
    return true;
}

} // namespace jss
