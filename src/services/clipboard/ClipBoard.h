#pragma once

#include "model/tree/TQNXmlNode.h"
#include "platform/base/Expected.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QBuffer;
class QMimeData;

// Copy and paste of project items through the system clipboard under the program's own
// formats. On a clipboard of MIME-like types each format is its name itself, and the data
// are the GBK XML text of one element with its subtree, exactly as the element writer
// produces it: no declaration, no cipher layer, no terminating zero.
namespace jss {

// Items of the calculation sheet: a container named after its last item ("qd", "de", "gs").
inline const QString CF_JSS_DE = QStringLiteral("KELTAR_JSS_DE");
// One division `fb` with its subtree.
inline const QString CF_JSS_FB = QStringLiteral("KELTAR_JSS_FB");
// One unit project `dwgc` with its subtree.
inline const QString CF_JSS_DW = QStringLiteral("KELTAR_JSS_DW");

// The three formats in the order the program registers them.
const QStringList &ClipboardFormats();

// Where the clipboard's data live. The window layer installs the system clipboard (see
// QtClipboardBackend.h); until then, and in tests, data stay within the process.
class ClipboardBackend
{
public:
    virtual ~ClipboardBackend() = default;
    // Null when the clipboard is empty.
    virtual const QMimeData *mimeData() const = 0;
    // Takes ownership; replaces everything the clipboard held.
    virtual void setMimeData(QMimeData *data) = 0;
};

// The backend in use; never null. Installing null goes back to the in-process one. The
// caller keeps ownership of what it installs.
ClipboardBackend &clipboardBackend();
void setClipboardBackend(ClipboardBackend *backend);

// Puts the whole content of the stream, whatever its position, on the clipboard under the
// format, replacing what the clipboard held.
void StreamToClipboard(const QBuffer &stream, const QString &format);
void StreamToClipboard(const QByteArray &bytes, const QString &format);

// Writes the clipboard's data of the format into the stream at its position and moves the
// stream to its start. Without such data the stream stays as it was. The clipboard keeps
// its data.
void ClipboardToStream(QBuffer &stream, const QString &format);

// The clipboard's data of the format; empty when there are none.
QByteArray ClipboardBytes(const QString &format);

// The element and its subtree as the format's data.
void ElementToClipboard(const xml::XmlNode &node, const QString &format);

// Reads the format's data into a new element with `document`, its children typed by name.
// Fails with the reason when the clipboard holds no data of the format (NotFound), when the
// text is malformed or too large to read, or when its element is not what the format
// carries (Invalid). Nothing outside the new element is touched, so a failed paste changes
// nothing.
Expected<std::unique_ptr<TQNXmlNode>> ClipboardElement(const QString &format, xml::XmlDocument *document);

} // namespace jss
