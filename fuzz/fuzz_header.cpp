// The header-only reader of project files on any bytes.
#include "model/file/HeaderReader.h"
#include "model/tree/TGCInfo.h"
#include "platform/base/Error.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray stored(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // Each input is read both as an encrypted and as a plain header, with a fresh TGCInfo each
    // time. A jss::Error is an accepted outcome.
    for (const bool encrypted : { true, false }) {
        jss::TGCInfo header;
        try {
            jss::LoadHeaderFromBytes(header, stored, encrypted);
            (void)header.GCMC();
            (void)header.GCBH();
        } catch (const jss::Error &) {
        }
    }
    return 0;
}
