#include "model/tree/TQNXmlNode.h"

#include "model/tree/ChangeNotice.h"
#include "model/tree/DocumentObserver.h"
#include "platform/base/Error.h"

#include <utility>
#include <vector>

namespace jss {

TQNXmlNode::TQNXmlNode(xml::XmlDocument *document)
    : xml::XmlNode(document)
{
}

TQNXmlNode::TQNXmlNode(const QString &name, xml::XmlDocument *document)
    : xml::XmlNode(name, document)
{
}

std::unique_ptr<xml::XmlNode> TQNXmlNode::createChild(const QString &name) const
{
    return CreateNodeByName(name, document());
}

void TQNXmlNode::Assign(const xml::XmlNode *source)
{
    if (!source)
        throw Error(QStringLiteral("Cannot assign a nil to a TQNXmlNode"));
    if (source == this)
        return;

    // Copy first into a detached holder: the source may sit inside this element's subtree,
    // which is cleared below. The walk keeps its own stack, as a damaged file may nest
    // elements deeper than the call stack could follow.
    TQNXmlNode holder(document());
    std::vector<std::pair<const xml::XmlNode *, xml::XmlNode *>> pending { { source, &holder } };
    while (!pending.empty()) {
        auto [from, to] = pending.back();
        pending.pop_back();
        for (int i = 0; i < from->childCount(); ++i) {
            const xml::XmlNode *child = from->childAt(i);
            std::unique_ptr<TQNXmlNode> copy = CreateNodeByName(child->name(), document());
            copy->setName(child->name());
            copy->setValue(child->value());
            // Like the reader: the element's own attributes replace the preset ones, an
            // element without attributes keeps what its class presets.
            if (child->attributeCount() > 0)
                copy->setAttributes(child->attributes());
            xml::XmlNode *raw = copy.get();
            to->appendChild(std::move(copy));
            pending.emplace_back(child, raw);
        }
    }

    const QString ownName = name();
    QString value = source->value();
    std::vector<xml::XmlAttribute> attributes = source->attributes();
    const QString sourceName = source->name();
    // The content is replaced as one change; whoever points into the old children lets go.
    ChangeBatch batch(this);
    for (int i = 0, n = childCount(); i < n; ++i)
        notice::itemAboutToBeRemoved(childAt(i));
    clear();
    setName(ownName.isEmpty() ? sourceName : ownName);
    setValue(value);
    setAttributes(std::move(attributes));

    std::vector<std::unique_ptr<xml::XmlNode>> children;
    children.reserve(static_cast<size_t>(holder.childCount()));
    while (holder.childCount() > 0)
        children.push_back(holder.extractChild(holder.childCount() - 1));
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        appendChild(std::move(*it));
}

TQNXmlNode *TQNXmlNode::NodeNew(const QString &name)
{
    auto node = std::make_unique<TQNXmlNode>(name, document());
    TQNXmlNode *raw = node.get();
    appendChild(std::move(node));
    return raw;
}

} // namespace jss
