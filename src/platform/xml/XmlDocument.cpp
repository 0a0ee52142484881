/*
 * Holds one document's root and declaration and turns them into bytes and back. toBytes writes the
 * declaration and the root's subtree through XmlWriter into a ByteSink. loadFromBytes reads with
 * an XmlReader into a fresh root from createRoot, then swaps that root in.
 */
#include "platform/xml/XmlDocument.h"

#include "platform/base/Error.h"
#include "platform/xml/XmlReader.h"

#include <new>

namespace jss::xml {

XmlDocument::XmlDocument()
    : m_root(std::make_unique<XmlNode>(this))
{
    resetDefaults();
}

XmlDocument::~XmlDocument() = default;

void XmlDocument::resetDefaults()
{
    m_version = QStringLiteral("1.0");
    m_encoding = QStringLiteral("windows-1252");
    m_layout = XmlLayout::Compact;
}

void XmlDocument::setRoot(std::unique_ptr<XmlNode> root)
{
    if (!root)
        root = std::make_unique<XmlNode>(this);
    root->setDocument(this);
    m_root = std::move(root);
    XmlNode::noteChange();
}

void XmlDocument::clear()
{
    resetDefaults();
    m_root->clear();
}

QByteArray XmlDocument::toBytes() const
{
    if (m_root->name().isEmpty())
        throw Error(QStringLiteral("文档没有根元素。"));
    const XmlWriter writer(m_layout);
    QByteArray out;
    ByteSink sink(out);
    writer.writeDeclaration(sink, m_version, m_encoding);
    writer.writeElement(sink, *m_root, 0, trailingRootChild());
    sink.finish();
    return out;
}

void XmlDocument::loadFromBytes(QByteArrayView text)
{
    // The root is emptied first, so every failure below, the size check included, leaves it empty.
    m_root->clear();
    if (text.size() > kMaxTextSize)
        throw Error(QStringLiteral("工程文件格式错误：文件有 %1 字节，超过可读取的 %2 字节。")
                        .arg(text.size())
                        .arg(kMaxTextSize));
    std::unique_ptr<XmlNode> root;
    XmlReader::Declaration declaration;
    try {
        root = createRoot();
        XmlReader reader(text);
        reader.setProgressHandler(m_progress);
        reader.setMaxElements(m_maxElements);
        reader.setElementCost(m_heavyName, m_heavyCost);
        declaration = reader.readDocument(*root);
    } catch (const std::bad_alloc &) {
        // What was read is freed by now; the user learns the file cannot be read, as for
        // any damaged file, instead of the program ending.
        root.reset();
        // Other errors from the reader pass through unchanged, and the partial tree is freed as
        // the stack unwinds.
        throw Error(QStringLiteral("工程文件格式错误：文件已损坏，读取它所需的内存超出了可用内存。"));
    }
    // Only version and encoding are taken; one the declaration lacks keeps its earlier value.
    for (const XmlAttribute &a : declaration.attributes) {
        if (XmlNode::sameName(a.name, u"version"))
            m_version = a.value;
        else if (XmlNode::sameName(a.name, u"encoding"))
            m_encoding = a.value;
    }
    // The cleared old root is freed here and the change is counted.
    setRoot(std::move(root));
}

std::unique_ptr<XmlNode> XmlDocument::createRoot()
{
    return std::make_unique<XmlNode>(this);
}

} // namespace jss::xml
