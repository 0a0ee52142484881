#pragma once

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

// Reading and writing of the layout file. The program's own goes through the project XML
// reader and writer (plain, readable layout, replaced safely); tests put theirs in place.
class GridPropFileIo
{
public:
    virtual ~GridPropFileIo() = default;
    // False with the file or parse error when the file is missing, unreadable or malformed.
    virtual bool read(const QString &fileName, GridPropDocument &document, QString &error) = 0;
    // Replaces the file as a whole, never leaving it half-written.
    virtual bool write(const QString &fileName, const GridPropDocument &document, QString &error) = 0;
};

// The reader/writer in use: the file on disk unless another is installed.
GridPropFileIo *gridPropFileIo();
// Installs a reader/writer (not owned; tests keep layouts in memory); nullptr goes back to
// the file on disk. Returns the one installed before (nullptr for the file on disk).
GridPropFileIo *setGridPropFileIo(GridPropFileIo *io);

} // namespace jss
