#pragma once

#include "platform/base/Expected.h"
#include "platform/xml/XmlNode.h"

#include <QString>

#include <memory>

namespace jss {

// The layout file "system.xml" as an element tree with the declaration it had.
struct GridPropDocument
{
    std::unique_ptr<xml::XmlNode> root;
    QString version = QStringLiteral("1.0");
    QString encoding = QStringLiteral("windows-1252");
};

// A copy of an element and everything below it, made without recursion: the reader takes
// any depth, so a copy must too.
std::unique_ptr<xml::XmlNode> copyElementTree(const xml::XmlNode &node);

// Reading and writing of the layout file. The program's own goes through the project XML
// reader and writer (plain, readable layout, replaced safely); tests put theirs in place.
class GridPropFileIo
{
public:
    virtual ~GridPropFileIo() = default;
    // The file's tree, or the file or parse error when it is missing, unreadable or malformed.
    virtual Expected<GridPropDocument> read(const QString &fileName) = 0;
    // Replaces the file as a whole, never leaving it half-written.
    virtual Status write(const QString &fileName, const GridPropDocument &document) = 0;
};

// The reader/writer in use: the file on disk unless another is installed.
GridPropFileIo *gridPropFileIo();
// Installs a reader/writer (not owned; tests keep layouts in memory); nullptr goes back to
// the file on disk. Returns the one installed before (nullptr for the file on disk).
GridPropFileIo *setGridPropFileIo(GridPropFileIo *io);

} // namespace jss
