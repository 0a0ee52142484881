/*
 * Renames a project inside its file by replacing bytes. It reads the file and takes the old name
 * from the header, decrypting when project files are encrypted. It then swaps the first gcmc
 * attribute and the first overview row that carry the old name, re-encrypts, and replaces the file
 * through a copy in the temp folder. Old and new patterns are built by the same helpers, so a
 * pattern matches only where the file holds the name in exactly that form.
 */
#include "services/store/RenameProject.h"

#include "model/file/FileReplace.h"
#include "model/file/HeaderReader.h"
#include "model/file/ProjectFileKey.h"
#include "model/tree/TGCInfo.h"
#include "platform/base/Error.h"
#include "platform/crypto/AesContainer.h"
#include "platform/fs/RegularFile.h"
#include "platform/text/Gbk.h"
#include "platform/xml/XmlWriter.h"
#include "services/store/Folders.h"
#include "services/store/ProjectArchive.h"

#include <QFile>

namespace jss {

namespace {

QByteArray rootName(const QString &name)
{
    // The leading space stops the pattern from matching inside an attribute whose name merely ends
    // in gcmc.
    QByteArray out(" gcmc=\"");
    xml::XmlWriter::appendEscaped(out, name);
    return out + '"';
}

QByteArray overviewRow(const QString &name)
{
    QByteArray out = text::toGbk(u"<gcgk mc=\"工程名称\" nr=\"");
    xml::XmlWriter::appendEscaped(out, name);
    return out + "\" bl=\"GCMC\"/>";
}

// Both patterns begin with a byte below 0x40 that no multi-byte character holds, so a
// match always starts on a character of its own.
bool replaceFirst(QByteArray &text, const QByteArray &from, const QByteArray &to)
{
    // Only the first occurrence is replaced.
    const qsizetype at = text.indexOf(from);
    if (at < 0)
        return false;
    text.replace(at, from.size(), to);
    return true;
}

} // namespace

Status PatchProjectName(const QString &projectFile, const QString &newName)
{
    const Expected<QByteArray> read = fs::readRegularFile(projectFile, MaxProjectFileSize);
    // A read failure is returned unchanged.
    if (!read)
        return read.failure();
    const QByteArray &stored = *read;
    try {
        TGCInfo header;
        LoadHeaderFromBytes(header, stored, EncryptProjectFiles);
        const QString oldName = header.GCMC();
        // An unchanged name succeeds without decoding or writing anything.
        if (oldName == newName)
            return {};
        QByteArray text = EncryptProjectFiles ? crypto::decryptOrPlain(stored, ProjectFileKey) : stored;
        bool changed = replaceFirst(text, rootName(oldName), rootName(newName));
        // The replacement comes before `|| changed` so it still runs when the first pattern has
        // already matched.
        changed = replaceFirst(text, overviewRow(oldName), overviewRow(newName)) || changed;
        // If neither pattern is found, the file is left untouched and the call still reports
        // success.
        if (!changed)
            return {};
        const QByteArray bytes = EncryptProjectFiles ? crypto::encryptBytes(text, ProjectFileKey) : text;
        replaceFileThroughTemp(bytes, projectFile, GetProjectTempPath());
    } catch (const Error &e) {
        // An Error raised while reading the header, encrypting or replacing the file becomes an Io
        // failure carrying its message.
        return fail(ErrorKind::Io, e.message());
    }
    return {};
}

} // namespace jss
