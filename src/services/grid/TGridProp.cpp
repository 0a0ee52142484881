/*
 * Keeps the whole layout file in memory as an XML tree, read once by the constructor and written
 * back only when save is called. After load the tree always has a root, either the one read or a
 * fresh empty "GridProp", so the lookups below never test for it. gridElement finds a grid's
 * entry, FindGrid finds or adds it, columns turns an entry into column objects, and setColumns
 * replaces the entry's children. Changes stay in memory until save writes the file.
 */
#include "services/grid/TGridProp.h"

#include "platform/fs/ProgramFolder.h"
#include "platform/xml/XmlNode.h"

namespace jss {

namespace {

const QString &gridTag()
{
    static const QString tag = QStringLiteral("Grid");
    return tag;
}

const QString &gridNameAttr()
{
    static const QString attr = QStringLiteral("GridName");
    return attr;
}

} // namespace

TGridProp::TGridProp()
    : TGridProp(fs::programPath(GridPropFile()))
{
}

TGridProp::TGridProp(const QString &fileName)
    : m_fileName(fileName)
{
    load();
}

void TGridProp::load()
{
    Expected<GridPropDocument> read = gridPropFileIo()->read(m_fileName);
    // A read that succeeds but gives no root is treated like a failed read, with its own
    // damaged-file message.
    if (read && read->root) {
        m_document = std::move(read).value();
        return;
    }
    // The failure is kept for loadStatus, and the store goes on over an empty tree so that callers
    // still get the built-in layouts.
    m_loadStatus = read ? fail(ErrorKind::Damaged, QStringLiteral("无法读取文件“%1”。").arg(m_fileName))
                        : read.failure();
    m_document = GridPropDocument();
    // The new root has no owning document, and its name matches the name written for a new file on
    // the next save.
    m_document.root = std::make_unique<xml::XmlNode>(QStringLiteral("GridProp"), nullptr);
}

const xml::XmlNode *TGridProp::gridElement(const QString &gridName) const
{
    const xml::XmlNode *root = m_document.root.get();
    // The root is never null here, because load always leaves one.
    for (int i = 0; i < root->childCount(); ++i) {
        const xml::XmlNode *child = root->childAt(i);
        // Grid names compare without regard to case, so "Main" and "MAIN" share an entry. The
        // first matching child wins over any later duplicate.
        if (xml::XmlNode::sameName(child->name(), gridTag())
            && child->attribute(gridNameAttr()).compare(gridName, Qt::CaseInsensitive) == 0)
            return child;
    }
    return nullptr;
}

xml::XmlNode *TGridProp::FindGrid(const QString &gridName)
{
    // Casting away const is sound here because the node belongs to m_document, which this
    // non-const method may change.
    if (const xml::XmlNode *found = gridElement(gridName))
        return const_cast<xml::XmlNode *>(found);
    // A missing entry is appended as the root's last child, holding only its GridName attribute.
    auto grid = std::make_unique<xml::XmlNode>(gridTag(), m_document.root->document());
    grid->setAttribute(gridNameAttr(), gridName);
    xml::XmlNode *added = grid.get();
    m_document.root->appendChild(std::move(grid));
    return added;
}

std::vector<std::shared_ptr<TGridColProp>> TGridProp::columns(const QString &gridName, bool *builtIn) const
{
    std::vector<std::shared_ptr<TGridColProp>> out;
    const xml::XmlNode *grid = gridElement(gridName);
    // An entry without children counts as no entry. After setColumns with an empty list, the grid
    // therefore falls back to its built-in layout.
    if (grid && grid->childCount() > 0) {
        for (int i = 0; i < grid->childCount(); ++i) {
            // Every child of the entry becomes a column, whatever its element name. A load error
            // is dropped, so one bad value never hides the other columns.
            auto p = std::make_shared<TGridColProp>();
            (void)p->LoadFromNode(grid->childAt(i));
            out.push_back(std::move(p));
        }
        if (builtIn)
            *builtIn = false;
        return out;
    }
    if (builtIn)
        *builtIn = true;
    if (const GridLayout *layout = defaultGridLayout(gridName)) {
        for (const auto &column : *layout) {
            auto p = std::make_shared<TGridColProp>();
            // The built-in objects are copied, so a caller who edits the result leaves the
            // program's defaults unchanged.
            p->Assign(column.get());
            out.push_back(std::move(p));
        }
    }
    return out;
}

void TGridProp::setColumns(const QString &gridName, const std::vector<const TGridColProp *> &columns)
{
    xml::XmlNode *grid = FindGrid(gridName);
    // The old children go first, so the entry holds exactly the given columns in the given order.
    grid->deleteChildren();
    for (const TGridColProp *column : columns) {
        auto col = std::make_unique<xml::XmlNode>(QStringLiteral("Col"), grid->document());
        // A null entry in the list is written with default values, so the number of Col elements
        // always equals the list's size.
        const TGridColProp defaults;
        (column ? column : &defaults)->SaveToNode(col.get());
        grid->appendChild(std::move(col));
    }
}

Status TGridProp::save()
{
    // Only this call reaches the disk; FindGrid and setColumns change the tree in memory alone.
    return gridPropFileIo()->write(m_fileName, m_document);
}

} // namespace jss
