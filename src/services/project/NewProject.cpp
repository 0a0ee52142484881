/*
 * Creates new project documents and adds unit projects and divisions to them. NewGCDocument works
 * in a fixed order: it clears the document, writes the header, appends the project item, loads the
 * overview template through the data module, and only then adds the first unit and division. The
 * overview template is read whole from GCGK in system.mdb before any existing rows are removed.
 */
#include "services/project/NewProject.h"

#include "model/file/TQNNativeXML.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGCGKItem.h"
#include "model/tree/TGCInfo.h"
#include "platform/base/Error.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/Query.h"
#include "services/data/DataModule.h"
#include "services/store/Folders.h"

#include <QDateTime>

#include <memory>
#include <vector>

namespace jss {

TDXGCItem *NewGCDocument(const QString &name, TQNNativeXML &document)
{
    document.clear();
    document.setVersion(QStringLiteral("1.0"));
    document.setEncoding(QStringLiteral("gb2312"));
    document.setLayout(xml::XmlLayout::Readable);

    {
        // The header is a temporary object bound to the document. Its values are copied onto the
        // root by Assign, and the object itself ends with this block.
        TGCInfo header(&document);
        header.SetVer(GCFileVer);
        header.SetGCMC(name);
        const QDateTime now = QDateTime::currentDateTime();
        header.SetCreateDate(now);
        header.SetLastUseDate(now);
        static_cast<TQNXmlNode *>(document.root())->Assign(&header);
    }

    // The root takes ownership of the project item; the raw pointer stays valid for the rest of
    // the setup.
    auto owned = std::make_unique<TDXGCItem>(&document);
    TDXGCItem *project = owned.get();
    document.root()->appendChild(std::move(owned));
    // An error here propagates after the project item has been appended, leaving a document with
    // header and project but no unit or division.
    LoadDefaultGCGK(project);

    TDWGCItem *unit = project->DWGCList()->Add();
    unit->SetMC(QStringLiteral("单位工程"));
    TFBItem *division = unit->GetFBList()->Add();
    division->SetMC(QStringLiteral("分部1"));
    return project;
}

void AddDWGC(const QString &name, TDXGCItem *project, int index)
{
    if (!project)
        return;
    auto unit = std::make_unique<TDWGCItem>();
    unit->SetMC(name);
    TDWGCList *list = project->DWGCList();
    // An index outside the list becomes -1, which appends. Example: with 3 units, index 3 or 5
    // appends, while index 1 inserts before the second.
    list->Insert(index >= 0 && index < list->childCount() ? index : -1, std::move(unit));
}

void AddFB(const QString &name, TDWGCItem *unit, int index)
{
    if (!unit)
        return;
    auto division = std::make_unique<TFBItem>();
    division->SetMC(name);
    TFBList *list = unit->GetFBList();
    // The same bounds rule applies as in AddDWGC.
    list->Insert(index >= 0 && index < list->childCount() ? index : -1, std::move(division));
}

void LoadDefaultGCGK(TDXGCItem *project)
{
    if (!project)
        return;
    if (!DM)
        throw Error(QStringLiteral("数据模块尚未创建。"));
    // Read in full before the project's rows are touched: a missing template must not
    // leave the project without its overview.
    std::vector<std::unique_ptr<TGCGKItem>> rows;
    {
        jet::Query q(DM->ddSysQD);
        // The template lives in system.mdb under the data path and is reached through the bill
        // connection with an "in" clause naming that file.
        const QString file = fs::resolve(GetDataPath(), QStringLiteral("system.mdb"));
        q.setSql(QStringLiteral("Select * from GCGK in ") + jet::quotedSql(file));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            // Rows are created for the project's document before being attached, so they can be
            // appended without further setup.
            auto row = std::make_unique<TGCGKItem>(project->document());
            row->SetMC(q.fieldByName(QStringLiteral("mc")).asString());
            row->SetNR(q.fieldByName(QStringLiteral("nr")).asString());
            row->SetBL(q.fieldByName(QStringLiteral("blmc")).asString());
            rows.push_back(std::move(row));
        }
    }
    TGCGKList *list = project->GCGKList();
    // The old rows are deleted only after the whole template has been read, so an error from the
    // query keeps them.
    list->deleteChildren();
    for (auto &row : rows)
        list->appendChild(std::move(row));
}

} // namespace jss
