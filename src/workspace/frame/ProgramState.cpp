/*
 * Defines the program-wide globals, which start null, empty or zero, except DecryptOnOpen and
 * ChildCloseAccepted, which start true. frmChild, a QPointer, becomes null by itself when its
 * window is deleted. ForgetCurrentItems clears only the three item pointers.
 */
#include "workspace/frame/ProgramState.h"

#include "model/file/TQNNativeXML.h"
#include "workspace/project/TfrmChild.h"

namespace jss {

TfrmMain *frmMain = nullptr;
QPointer<TfrmChild> frmChild;
std::unique_ptr<TQNNativeXML> GCDocument;
TDXGCItem *CurDXGCItem = nullptr;
TDWGCItem *CurDWGCItem = nullptr;
TFBItem *CurFBItem = nullptr;
QString CurGCFile;
int CurGCID = 0;
bool DecryptOnOpen = true;
bool ChildCloseAccepted = true;
bool ReportBusy = false;
QStringList UnitList;
QString GJImageFile;

void ForgetCurrentItems()
{
    CurDXGCItem = nullptr;
    CurDWGCItem = nullptr;
    CurFBItem = nullptr;
}

} // namespace jss
