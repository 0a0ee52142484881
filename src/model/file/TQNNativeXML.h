#pragma once

#include "model/file/TStreamPosNode.h"
#include "platform/xml/XmlDocument.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

namespace jss {

class TDXGCItem;

// The project document: a project tree with its declaration, written to and read from
// project files with or without the AES container. Elements below the root are typed by
// CreateNodeByName; the root is a plain element named as in the file.
class TQNNativeXML : public xml::XmlDocument
{
public:
    // No project file comes near this; a larger file is refused before it is read.
    static constexpr qint64 MaxProjectFileBytes = qint64(1) << 30;

    TQNNativeXML();
    ~TQNNativeXML() override;

    TStreamPosNode *StreamPosNode() const { return m_streamPos.get(); }

    // The XML text of the document (declaration, root, the `sp` element last).
    [[nodiscard]] QByteArray WriteToStream() const { return toBytes(); }
    // The bytes of a project file: the XML text, in the container when `encrypted`.
    [[nodiscard]] QByteArray SaveToBytes(bool encrypted) const;
    // Replaces the file with the document once the new content is complete. Raises.
    void SaveToFile(const QString &fileName, bool encrypted) const;

    // Reads the file; `encrypted` deciphers without falling back. Raises.
    void LoadFromFile(const QString &fileName, bool encrypted);
    // The file's bytes: deciphered when asked and possible, otherwise as stored. Raises
    // when the file cannot be read, is no regular file (a FIFO, a device, a folder) or is
    // larger than any project (MaxProjectFileBytes).
    [[nodiscard]] static QByteArray ReadFileToStream(const QString &fileName, bool encrypted);
    // Parses the document from the first byte of `text`. The root's `sp` element is taken
    // out of the tree. Raises on malformed text, leaving the root empty.
    void ReadFromStream(QByteArrayView text);

    // The root's first `dxgc` child; nil when there is none.
    TDXGCItem *DXGCItem() const;
    // Reads a project's bytes and returns its project item; raises, leaving the document
    // cleared, when the text is malformed or holds no project item.
    TDXGCItem *LoadProject(QByteArrayView text);

protected:
    std::unique_ptr<xml::XmlNode> createRoot() override;
    const xml::XmlNode *trailingRootChild() const override { return m_streamPos.get(); }

private:
    std::unique_ptr<TStreamPosNode> m_streamPos;
};

} // namespace jss
