// The project document reader on any bytes: deciphering with the fallback, parsing,
// typing the tree, then writing it again.
#include "model/file/ProjectFileKey.h"
#include "model/file/TQNNativeXML.h"
#include "platform/base/Error.h"
#include "platform/crypto/AesContainer.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray stored(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    jss::TQNNativeXML doc;
    try {
        doc.ReadFromStream(jss::crypto::decryptOrPlain(stored, jss::ProjectFileKey));
        doc.setLayout(jss::xml::XmlLayout::Readable);
        const QByteArray written = doc.WriteToStream();
        jss::TQNNativeXML again;
        again.ReadFromStream(written);
    } catch (const jss::Error &) {
    }
    return 0;
}
