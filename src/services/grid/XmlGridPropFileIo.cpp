/*
 * Reads and writes the layout file for the grid store. read checks, in order, that the file
 * exists, that it opens, its size, its root and its nesting depth, and it maps every failure,
 * parser exceptions included, to a Status. write builds a fresh XmlDocument from the stored
 * version, encoding and tree, then hands the bytes to fs::replaceFile.
 */
#include "services/grid/XmlGridPropFileIo.h"

#include "platform/base/Error.h"
#include "platform/base/FailureText.h"
#include "platform/fs/SafeWrite.h"
#include "platform/xml/XmlDocument.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <vector>

namespace jss {

namespace {

// The layout file is small; anything far larger is not one.
constexpr qint64 MaxLayoutFileSize = 64 * 1024 * 1024;
// A layout nests four levels (root, Grid, Col, value). A file nested far deeper is damaged,
// and writing it back in the readable layout would indent every level deeper than the last.
constexpr int MaxLayoutDepth = 64;

// Walks the tree with an explicit stack, so a file nested very deeply cannot exhaust the call
// stack. Example: a root, then a Grid, then a Col, then one value element gives a depth of 4.
int depthOf(const xml::XmlNode &root)
{
    int deepest = 0;
    std::vector<std::pair<const xml::XmlNode *, int>> pending { { &root, 1 } };
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        for (int i = 0; i < node->childCount(); ++i)
            pending.emplace_back(node->childAt(i), depth + 1);
    }
    return deepest;
}

} // namespace

Expected<GridPropDocument> XmlGridPropFileIo::read(const QString &fileName)
{
    // A missing file gets its own NotFound kind, apart from an open failure, so callers can tell
    // an absent file from an unreadable one.
    if (!QFileInfo(fileName).isFile())
        return fail(ErrorKind::NotFound, QStringLiteral("文件 %1 不存在").arg(fileName));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(ErrorKind::Io,
            QStringLiteral("无法读取文件“%1”：%2").arg(fileName, systemErrorText(file.errorString())));
    // The size is checked before readAll, so an oversized file is never loaded into memory.
    if (file.size() > MaxLayoutFileSize)
        return fail(ErrorKind::Damaged, QStringLiteral("文件 %1 过大").arg(fileName));
    const QByteArray bytes = file.readAll();
    GridPropDocument document;
    try {
        xml::XmlDocument doc;
        doc.loadFromBytes(bytes);
        // A document with no root, or a root without a name, cannot hold layouts and is reported
        // as damaged.
        if (!doc.root() || doc.root()->name().isEmpty())
            return fail(ErrorKind::Damaged, QStringLiteral("文件 %1 没有根元素").arg(fileName));
        if (depthOf(*doc.root()) > MaxLayoutDepth)
            return fail(ErrorKind::Damaged, QStringLiteral("文件 %1 的元素嵌套过深").arg(fileName));
        document.root = copyElementTree(*doc.root());
        // The declared version and encoding are kept so that write can declare them again.
        document.version = doc.version();
        document.encoding = doc.encoding();
    } catch (const Error &e) {
        return fail(ErrorKind::Damaged, e.message());
    } catch (const std::exception &e) {
        return fail(ErrorKind::Damaged, QString::fromUtf8(e.what()));
    }
    return document;
}

Status XmlGridPropFileIo::write(const QString &fileName, const GridPropDocument &document)
{
    QByteArray bytes;
    try {
        xml::XmlDocument doc;
        doc.setVersion(document.version);
        doc.setEncoding(document.encoding);
        doc.setLayout(xml::XmlLayout::Readable);
        // document.root must not be null here; TGridProp always keeps one.
        doc.setRoot(copyElementTree(*document.root));
        bytes = doc.toBytes();
    } catch (const Error &e) {
        // Only an Error raised while building the bytes is caught here. Failures of the file
        // replacement come back through the returned Status.
        return fail(ErrorKind::Invalid, e.message());
    }
    return fs::replaceFile(fileName, bytes);
}

} // namespace jss
