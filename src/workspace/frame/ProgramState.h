#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

namespace jss {

class TDXGCItem;
class TDWGCItem;
class TFBItem;
class TQNNativeXML;
class TfrmMain;
class TfrmChild;

// The program-wide state of the open project. One project is open at a time; everything
// here is read and written on the GUI thread only.
extern TfrmMain *frmMain;
// The open project window; empty when none is open.
extern QPointer<TfrmChild> frmChild;

// The one project document, created by the frame window.
extern std::unique_ptr<TQNNativeXML> GCDocument;
extern TDXGCItem *CurDXGCItem;
// Set by the structure tree; cleared with the project (an item of a closed project must
// never be reached through them).
extern TDWGCItem *CurDWGCItem;
extern TFBItem *CurFBItem;

// The background save writes here when it is not empty.
extern QString CurGCFile;
// Manage.GC_ID of the project the manager is about to open.
extern int CurGCID;
// Project loads decipher while this is set.
extern bool DecryptOnOpen;
// False after the user cancelled a project window's close question (or its save failed).
extern bool ChildCloseAccepted;
// Set while the print page is being refreshed; the structure tree refuses selections then.
extern bool ReportBusy;
// The measurement units offered by the unit column.
extern QStringList UnitList;
// The scratch file of component pictures.
extern QString GJImageFile;

// Clears the current items: the project they belonged to is gone.
void ForgetCurrentItems();

} // namespace jss
