/*
 * Holds the switch for the layout file's reader/writer and a deep copy of element trees.
 * gridPropFileIo gives the installed reader/writer or, while none is installed, one XML-backed
 * instance. That instance is created on first use and kept for the life of the program.
 */
#include "services/grid/GridPropFile.h"

#include "services/grid/XmlGridPropFileIo.h"

#include <utility>
#include <vector>

namespace jss {

namespace {

GridPropFileIo *g_io = nullptr;

GridPropFileIo *fileIo()
{
    static XmlGridPropFileIo io;
    return &io;
}

std::unique_ptr<xml::XmlNode> copyOne(const xml::XmlNode &node)
{
    // Copies name, value and attributes only, with no owning document; copyElementTree adds the
    // children.
    auto copy = std::make_unique<xml::XmlNode>(node.name(), nullptr);
    copy->setValue(node.value());
    copy->setAttributes(node.attributes());
    return copy;
}

} // namespace

std::unique_ptr<xml::XmlNode> copyElementTree(const xml::XmlNode &node)
{
    auto root = copyOne(node);
    // A stack of (source, copy) pairs does the work of recursion. Each node's children are
    // appended in order before any of them is visited, so sibling order is kept even though
    // subtrees are handled last-first.
    std::vector<std::pair<const xml::XmlNode *, xml::XmlNode *>> pending { { &node, root.get() } };
    while (!pending.empty()) {
        const auto [from, to] = pending.back();
        pending.pop_back();
        to->reserveChildren(from->childCount());
        for (int i = 0; i < from->childCount(); ++i) {
            const xml::XmlNode *child = from->childAt(i);
            xml::XmlNode *added = to->childAt(to->appendChild(copyOne(*child)));
            pending.emplace_back(child, added);
        }
    }
    return root;
}

GridPropFileIo *gridPropFileIo()
{
    return g_io ? g_io : fileIo();
}

GridPropFileIo *setGridPropFileIo(GridPropFileIo *io)
{
    // The previous reader/writer is handed back so a test can put it back afterwards.
    GridPropFileIo *previous = g_io;
    g_io = io;
    return previous;
}

} // namespace jss
