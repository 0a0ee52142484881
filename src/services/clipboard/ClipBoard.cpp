/*
 * Keeps the program's clipboard formats on a replaceable backend: the installed one if set, else a
 * holder inside the process. Writes wrap the bytes in a new QMimeData and hand it over to the
 * backend; reads look up the format and copy its bytes. ClipboardElement adds the checks a paste
 * needs: a known format, non-empty data, a successful parse, and a root element whose name the
 * format allows.
 */
#include "services/clipboard/ClipBoard.h"

#include "model/file/NodeStream.h"
#include "model/tree/TreeNames.h"
#include "platform/base/Error.h"

#include <QBuffer>
#include <QMimeData>

#include <new>

namespace jss {

namespace {

// Holds the last data set within the process; setting new data deletes the old.
class ProcessClipboard : public ClipboardBackend
{
public:
    const QMimeData *mimeData() const override { return m_data.get(); }
    void setMimeData(QMimeData *data) override { m_data.reset(data); }

private:
    std::unique_ptr<QMimeData> m_data;
};

// Not owned here; null means the in-process clipboard is used.
ClipboardBackend *installed = nullptr;

ClipboardBackend &processClipboard()
{
    // A function-local static, created on first use.
    static ProcessClipboard clipboard;
    return clipboard;
}

// The element names each format may carry.
QStringList acceptedNames(const QString &format)
{
    if (format == CF_JSS_FB)
        return { names::fb };
    if (format == CF_JSS_DW)
        return { names::dwgc };
    if (format == CF_JSS_DE)
        return { names::qd, names::de, names::gs };
    return {};
}

} // namespace

const QStringList &ClipboardFormats()
{
    static const QStringList formats = { CF_JSS_DE, CF_JSS_FB, CF_JSS_DW };
    return formats;
}

ClipboardBackend &clipboardBackend()
{
    return installed ? *installed : processClipboard();
}

void setClipboardBackend(ClipboardBackend *backend)
{
    installed = backend;
}

void StreamToClipboard(const QByteArray &bytes, const QString &format)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(format, bytes);
    // Ownership passes to the backend through release, so the unique_ptr does not delete the data
    // too.
    clipboardBackend().setMimeData(data.release());
}

void StreamToClipboard(const QBuffer &stream, const QString &format)
{
    StreamToClipboard(stream.data(), format);
}

QByteArray ClipboardBytes(const QString &format)
{
    const QMimeData *data = clipboardBackend().mimeData();
    if (!data || !data->hasFormat(format))
        return {};
    return data->data(format);
}

void ClipboardToStream(QBuffer &stream, const QString &format)
{
    const QMimeData *data = clipboardBackend().mimeData();
    if (!data || !data->hasFormat(format))
        return;
    const QByteArray bytes = data->data(format);
    // A closed buffer is opened read-write so that the bytes can go in; an open one is written at
    // its current position.
    if (!stream.isOpen())
        stream.open(QIODevice::ReadWrite);
    stream.write(bytes);
    stream.seek(0);
}

void ElementToClipboard(const xml::XmlNode &node, const QString &format)
{
    StreamToClipboard(SaveToStream(node), format);
}

Expected<std::unique_ptr<TQNXmlNode>> ClipboardElement(const QString &format, xml::XmlDocument *document)
{
    const QStringList accepted = acceptedNames(format);
    if (accepted.isEmpty())
        return fail(ErrorKind::Invalid, QStringLiteral("“%1”不是本程序的剪贴板格式。").arg(format));
    const QByteArray bytes = ClipboardBytes(format);
    if (bytes.isEmpty())
        return fail(ErrorKind::NotFound, QStringLiteral("剪贴板中没有可粘贴的内容。"));
    const Failure damaged = fail(ErrorKind::Invalid, QStringLiteral("剪贴板数据已损坏。"));

    // A single kind of element is typed up front, so reading fills the very class the list holds.
    std::unique_ptr<TQNXmlNode> element = accepted.size() == 1 ? CreateNodeByName(accepted.front(), document)
                                                               : std::make_unique<TQNXmlNode>(document);
    try {
        // A false return and a thrown Error both mean damaged text; only the Error adds its own
        // message.
        if (!ReadFromStream(*element, bytes))
            return damaged;
    } catch (const Error &e) {
        return fail(ErrorKind::Invalid, QStringLiteral("剪贴板数据已损坏：%1").arg(e.message()));
    } catch (const std::bad_alloc &) {
        // The half-read element is dropped to free its memory before the failure is returned.
        element.reset();
        return damaged;
    }
    // Well-formed data of another kind, such as an fb element under the DE format, end up reported
    // as damaged.
    for (const QString &name : accepted)
        if (xml::XmlNode::sameName(element->name(), name))
            return element;
    return damaged;
}

} // namespace jss
