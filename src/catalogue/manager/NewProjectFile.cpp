/*
 * Creates a new project. createProject checks the name and the number, works out the target file
 * in the project folder and settles the overwrite question before anything is written. It then
 * makes sure the folder exists, stores the name in the overview template, builds a fresh document
 * with its header filled in, saves it as plain XML and writes the catalogue row. Errors thrown
 * during the write phase come back as Io failures.
 */
#include "catalogue/manager/NewProjectFile.h"

#include "catalogue/manager/AddProjects.h"
#include "model/file/TQNNativeXML.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TGCInfo.h"
#include "platform/base/Error.h"
#include "platform/fs/ProgramFolder.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/Query.h"
#include "services/data/DataModule.h"
#include "services/project/NewProject.h"
#include "services/store/Catalogue.h"
#include "services/store/Folders.h"
#include "services/store/ProjectNames.h"

#include <QDateTime>

namespace jss::catalogue {

// Shared with setCatalogueField, which applies the same number check to in-grid edits.
const QString InvalidProjectNumberMessage
    = QStringLiteral("工程编号不能为空，也不能包含下列无效字符:\\/.;*?|<>'");

namespace {

// The overview template keeps the name of the last project created: the new project's
// overview row of the name is read from it.
void writeTemplateName(const QString &name)
{
    // Throws, and createProject turns this into an Io failure.
    if (!DM)
        throw Error(QStringLiteral("数据模块尚未创建。"));
    jet::Query q(DM->ddSysQD);
    const QString file = fs::resolve(GetDataPath(), QStringLiteral("system.mdb"));
    q.setSql(QStringLiteral("Select * from ") + jet::externalTable(QStringLiteral("GCGK"), file)
        + QStringLiteral(" Where blmc='GCMC'"));
    q.open();
    // Without a GCMC row in the template, nothing is stored and creation goes on.
    if (q.eof())
        return;
    q.edit();
    q.fieldByName(QStringLiteral("nr")).setAsString(name);
    q.post();
}

} // namespace

QString proposedProjectNumber()
{
    return nextProjectNumber();
}

Expected<CreatedProject> createProject(const NewProjectRequest &request)
{
    if (!IsValidProjectName(request.name))
        return fail(ErrorKind::Invalid, InvalidProjectNameMessage);
    // Checked like a name because the number is part of the file name, and also refused when
    // blank.
    if (request.number.trimmed().isEmpty() || !IsValidProjectName(request.number))
        return fail(ErrorKind::Invalid, InvalidProjectNumberMessage);
    const QString path = ProjectFilePath(request.number, request.name);
    const QString folder = GetProjectPath();
    // Looks for a file of the same stored name already in the project folder. If one exists, its
    // path becomes the target, so it is overwritten in place.
    const QString existing = fs::resolve(folder.chopped(1), StoredFileName(path));
    const bool exists = fs::fileExists(existing);
    // A missing askOverwrite callback counts as a refusal. Cancelled carries an empty message, so
    // callers can skip the notice.
    if (exists && (!request.askOverwrite || !request.askOverwrite()))
        return fail(ErrorKind::Cancelled, QString());
    const QString target = exists ? existing : path;
    try {
        // Only reached after validation and the overwrite answer, so a refusal leaves no folder or
        // file behind.
        if (!ForceDirs(folder))
            return fail(ErrorKind::Io, QStringLiteral("无法创建文件夹“%1”。").arg(folder));
        writeTemplateName(request.name);
        TQNNativeXML document;
        TDXGCItem *project = NewGCDocument(request.name, document);
        TGCInfoView header = project->GCInfo();
        const QDateTime now = QDateTime::currentDateTime();
        header.SetGCBH(request.number);
        header.SetGCMC(request.name);
        header.SetPassWord(request.password);
        header.SetCreateDate(now);
        header.SetLastUseDate(now);
        header.SetVer(GCFileVer);
        // Plain until the project window first saves it; readers take plain bytes either way.
        document.SaveToFile(target, false);
        // The id comes from the catalogue row that WriteManageRow writes for the saved header and
        // path.
        return CreatedProject { target, WriteManageRow(header, target, true) };
    } catch (const Error &e) {
        return fail(ErrorKind::Io, e.message());
    }
}

} // namespace jss::catalogue
