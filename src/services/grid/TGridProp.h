#pragma once

#include "services/grid/DefaultGridLayouts.h"
#include "services/grid/GridPropFile.h"
#include "services/grid/TGridColProp.h"

#include <QString>

#include <memory>
#include <vector>

namespace jss {

// File name of the layout store in the program folder.
inline QString GridPropFile()
{
    return QStringLiteral("system.xml");
}

// The layout store over "system.xml": read whole when created, written whole on every
// save. A file that is missing or cannot be read does not stop a window from opening: the
// store starts empty, grids take the layouts built into the program, and the next save
// writes the file.
class TGridProp
{
public:
    // Over <app>\system.xml.
    TGridProp();
    explicit TGridProp(const QString &fileName);

    const QString &fileName() const { return m_fileName; }
    // Whether the file was read, or why it was not used.
    const Status &loadStatus() const { return m_loadStatus; }
    GridPropDocument &document() { return m_document; }

    // The Grid element of a component (root's direct children, names compared without
    // regard to case, first match); a missing one is appended empty.
    xml::XmlNode *FindGrid(const QString &gridName);
    // nullptr when the file has no entry for the grid.
    const xml::XmlNode *gridElement(const QString &gridName) const;

    // The columns a grid takes: from its entry when it has one with columns, else the
    // built-in layout (empty when there is none). Each a fresh object.
    std::vector<std::shared_ptr<TGridColProp>> columns(
        const QString &gridName, bool *builtIn = nullptr) const;
    // Rewrites the grid's entry with one Col per column, in order.
    void setColumns(const QString &gridName, const std::vector<const TGridColProp *> &columns);
    // Writes the whole file.
    Status save();

private:
    void load();

    QString m_fileName;
    Status m_loadStatus;
    GridPropDocument m_document;
};

} // namespace jss
