/*
 * Runs MergeSameDE on the item a scope number picks, after the scope dialog has returned that
 * number.
 */
#include "workspace/dialogs/MergeSameDE.h"

#include "model/tree/TDEItem.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TQDItem.h"
#include "workspace/dialogs/TfrmSetScope.h"
#include "workspace/frame/ProgramState.h"
#include "workspace/navigator/LibraryInsert.h"
#include "workspace/navigator/NavigatorTarget.h"

namespace jss {

void MergeSameDEInScope(int scope, xml::XmlNode *focused)
{
    switch (scope) {
    case 1:
        if (CurDXGCItem)
            CurDXGCItem->MergeSameDE();
        break;
    case 2:
        if (CurDWGCItem)
            CurDWGCItem->MergeSameDE();
        break;
    case 3:
        if (CurFBItem)
            CurFBItem->MergeSameDE();
        break;
    case 4:
        // Only this scope goes through the focused node. The merge runs on that bill's quota list,
        // and only when a bill is found for the node.
        if (TQDItem *bill = billOfFocus(focused))
            bill->GetDEList()->MergeSameDE();
        break;
    // Any other scope number merges nothing.
    default:
        break;
    }
}

bool acMergeSameDEExecute(QWidget *parent, const NavigatorTarget *sheet)
{
    // 1 is the scope the selection starts from; SelectMergeScope writes the chosen one back.
    int scope = 1;
    if (!SelectMergeScope(scope, parent))
        return false;
    MergeSameDEInScope(scope, sheet ? sheet->focusedItem() : nullptr);
    return true;
}

} // namespace jss
