#pragma once

#include "platform/xml/XmlNode.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>

namespace jss::xml {

// A document: the declaration's version and encoding (written back as read), the layout
// and one root element, which always exists (empty and without a name until read or built).
class XmlDocument
{
public:
    XmlDocument();
    virtual ~XmlDocument();

    XmlDocument(const XmlDocument &) = delete;
    XmlDocument &operator=(const XmlDocument &) = delete;

    const QString &version() const { return m_version; }
    void setVersion(const QString &version) { m_version = version; }
    const QString &encoding() const { return m_encoding; }
    void setEncoding(const QString &encoding) { m_encoding = encoding; }
    XmlLayout layout() const { return m_layout; }
    void setLayout(XmlLayout layout) { m_layout = layout; }

    XmlNode *root() const { return m_root.get(); }
    // The document takes the element as its root; the previous root is freed.
    void setRoot(std::unique_ptr<XmlNode> root);

    // Defaults again: version "1.0", encoding "windows-1252", compact layout, the root
    // emptied of name, attributes and children.
    virtual void clear();

    // The declaration, its line break and the root's subtree. Raises when the root has
    // no name.
    [[nodiscard]] QByteArray toBytes() const;

    // A text past this many bytes is refused before it is read: a project of 200,000
    // calculation lines takes some 60 MB.
    static constexpr qsizetype kMaxTextSize = qsizetype(512) << 20;

    // Replaces the root by the one element of `text`, from its first byte. Text is read as
    // GB18030 whatever the declaration names. Raises on malformed text, on a text past
    // kMaxTextSize or past the element limit, and when memory runs out while reading (as for
    // a damaged file), leaving the root empty.
    void loadFromBytes(QByteArrayView text);

    // The element written as the root's last child that the tree does not hold; null when
    // there is none.
    const XmlNode *trailingChildOfRoot() const { return trailingRootChild(); }

    // Elements a load may make (XmlReader::kMaxElements unless set).
    void setMaxElements(qint64 limit) { m_maxElements = limit; }

    // Receives the byte position reached after every element while loading.
    void setProgressHandler(std::function<void(qint64)> handler) { m_progress = std::move(handler); }

protected:
    // The element a load reads the root into.
    virtual std::unique_ptr<XmlNode> createRoot();
    // Elements named `name` count `cost` against the element limit of a load, where they
    // take far more memory than others (see XmlReader::setElementCost).
    void setElementCost(const QString &name, qint64 cost)
    {
        m_heavyName = name;
        m_heavyCost = cost;
    }
    // Written after the root's own children, as its last child; the tree never holds it.
    virtual const XmlNode *trailingRootChild() const { return nullptr; }

private:
    void resetDefaults();

    QString m_version;
    QString m_encoding;
    XmlLayout m_layout = XmlLayout::Compact;
    std::unique_ptr<XmlNode> m_root;
    std::function<void(qint64)> m_progress;
    qint64 m_maxElements = XmlReader::kMaxElements;
    QString m_heavyName;
    qint64 m_heavyCost = 1;
};

} // namespace jss::xml
