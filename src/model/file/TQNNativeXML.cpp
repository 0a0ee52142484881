/*
 * Represents the project document: it writes and reads whole project files through an optional
 * cipher layer keyed by ProjectFileKey. A save runs WriteToStream, then optional encryption, then
 * fs::replaceFile. A read runs readWholeFile, then decryption, then loadFromBytes, and moves the
 * root's first "sp" child into the stream-position node. LoadFromFile deciphers strictly, whereas
 * ReadFileToStream falls back to the plain bytes. LoadProject leaves the document cleared whenever
 * it throws.
 */
#include "model/file/TQNNativeXML.h"

#include "model/file/ProjectFileKey.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TreeNames.h"
#include "platform/base/Error.h"
#include "platform/base/FailureText.h"
#include "platform/crypto/AesContainer.h"
#include "platform/fs/RegularFile.h"
#include "platform/fs/SafeWrite.h"

#include <QFile>

namespace jss {

namespace {

QByteArray readWholeFile(const QString &fileName)
{
    // Files larger than MaxProjectFileBytes are refused, and the failure message is thrown as an
    // Error.
    Expected<QByteArray> bytes = fs::readRegularFile(fileName, TQNNativeXML::MaxProjectFileBytes);
    if (!bytes)
        throw Error(bytes.message());
    return std::move(bytes).value();
}

// A project item comes to own the evaluator and its tables, some hundred times the memory of any
// other element; a project has one. A text of a million empty project items would take
// gigabytes before the reader's element limit was reached.
constexpr qint64 kProjectItemCost = 200;

} // namespace

TQNNativeXML::TQNNativeXML()
    : m_streamPos(std::make_unique<TStreamPosNode>(this))
{
    names::adoptForReading();
    // Each dxgc element counts 200 toward the reader's element limit, so a text full of project
    // items is stopped 200 times sooner than one of other elements.
    setElementCost(names::dxgc, kProjectItemCost);
    setRoot(createRoot());
}

TQNNativeXML::~TQNNativeXML()
{
    // Released first, while the rest of the document still exists, since member and base
    // destructors run only after this body.
    m_streamPos.reset();
}

std::unique_ptr<xml::XmlNode> TQNNativeXML::createRoot()
{
    return std::make_unique<TQNXmlNode>(this);
}

QByteArray TQNNativeXML::SaveToBytes(bool encrypted) const
{
    const QByteArray text = WriteToStream();
    return encrypted ? crypto::encryptBytes(text, ProjectFileKey) : text;
}

void TQNNativeXML::SaveToFile(const QString &fileName, bool encrypted) const
{
    const QByteArray bytes = SaveToBytes(encrypted);
    if (const Status written = fs::replaceFile(fileName, bytes); !written)
        throw Error(written.message());
}

void TQNNativeXML::LoadFromFile(const QString &fileName, bool encrypted)
{
    QByteArray bytes = readWholeFile(fileName);
    if (encrypted)
        bytes = crypto::decryptBytes(bytes, ProjectFileKey);
    ReadFromStream(bytes);
}

QByteArray TQNNativeXML::ReadFileToStream(const QString &fileName, bool encrypted)
{
    const QByteArray bytes = readWholeFile(fileName);
    return encrypted ? crypto::decryptOrPlain(bytes, ProjectFileKey) : bytes;
}

void TQNNativeXML::ReadFromStream(QByteArrayView text)
{
    loadFromBytes(text);
    xml::XmlNode *r = root();
    for (int i = 0; i < r->childCount(); ++i) {
        xml::XmlNode *child = r->childAt(i);
        // Only the first "sp" child is used; it is deleted so that it does not stay in the tree,
        // and any later ones remain.
        if (xml::XmlNode::sameName(child->name(), u"sp")) {
            m_streamPos->setValue(child->value());
            r->deleteChild(i);
            break;
        }
    }
}

TDXGCItem *TQNNativeXML::DXGCItem() const
{
    // Null when the root has no dxgc child or when that child is not a TDXGCItem.
    return dynamic_cast<TDXGCItem *>(root()->firstChild(u"dxgc"));
}

TDXGCItem *TQNNativeXML::LoadProject(QByteArrayView text)
{
    try {
        ReadFromStream(text);
    } catch (...) {
        clear();
        throw;
    }
    TDXGCItem *item = DXGCItem();
    if (!item) {
        // The root's name is taken before clear() so that the message can cite it.
        const QString rootName = root()->name();
        clear();
        throw Error(QStringLiteral("文件中没有工程：根元素“%1”下没有“dxgc”元素。").arg(rootName));
    }
    return item;
}

} // namespace jss
