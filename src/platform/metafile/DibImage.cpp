/*
 * Turns the bytes of a device-independent bitmap into a QImage. readDib reads the header in its
 * core or info form. It then either hands an embedded JPEG or PNG to Qt, or reads optional channel
 * masks and a colour table and decodes RLE or uncompressed rows itself. Every read goes through
 * ByteReader, so short input makes reads fail instead of overrunning, and each stage checks the
 * reader and returns a Damaged failure that names the part. Sizes are checked against maxDibSide
 * and maxDibPixels before any image is allocated.
 */
#include "platform/metafile/DibImage.h"

#include "platform/metafile/ByteReader.h"

#include <QList>

#include <bit>

namespace jss::metafile {

namespace {

// Compression codes as the info header stores them.
enum : std::uint32_t { BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitfields = 3, BiJpeg = 4, BiPng = 5 };

// The header fields readDib uses; core marks the 12-byte form, which has 16-bit unsigned sizes and
// 3-byte palette entries.
struct Header
{
    qint64 width = 0;
    qint64 height = 0;
    bool topDown = false;
    int bits = 0;
    std::uint32_t compression = BiRgb;
    std::uint32_t imageSize = 0;
    std::uint32_t colorsUsed = 0;
    bool core = false;
    std::uint32_t headerSize = 0;
};

Failure damaged(const char *why)
{
    // Every failure here has the kind Damaged and a message of a fixed prefix followed by the
    // Latin-1 reason.
    return fail(ErrorKind::Damaged, QStringLiteral("位图数据损坏：") + QString::fromLatin1(why));
}

// Value of a masked channel scaled to 0..255.
int channel(std::uint32_t pixel, std::uint32_t mask)
{
    if (mask == 0)
        return 0;
    // Example: mask 0x7C00 has shift 10 and max 31, so a field of 16 gives 16 × 255 / 31 = 131 and
    // a field of 31 gives 255.
    const int shift = std::countr_zero(mask);
    const std::uint32_t max = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255u / max);
}

// Pixels of RLE-compressed rows into an indexed image (rows counted from the bottom as
// stored); runs beyond the picture are clipped, never written.
void decodeRle(ByteReader &in, QImage &image, bool four, bool topDown)
{
    const int w = image.width();
    const int h = image.height();
    int x = 0;
    int y = 0;
    // put advances x even when the pixel is clipped, so later pixels of a run still land in the
    // right column.
    auto put = [&](int index) {
        if (x < w && y < h)
            image.setPixel(x, topDown ? y : h - 1 - y, static_cast<uint>(index));
        ++x;
    };
    // Each step needs a two-byte pair; an odd trailing byte or a failed read ends decoding.
    while (!in.failed() && in.remaining() >= 2 && y < h) {
        const int count = in.u8();
        const int value = in.u8();
        // An encoded run repeats one byte; in 4-bit mode its high and low nibbles alternate, so
        // count 3 with 0x12 gives 1, 2, 1.
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                put(four ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // delta
            // A delta moves x and y forward by two unsigned bytes; moving past the picture only
            // clips the pixels that follow.
            x += in.u8();
            y += in.u8();
        } else { // absolute run
            // Absolute runs are padded to an even byte count: a four-bit run of 5 takes 3 bytes
            // and then skips 1; a short run stops at the bytes present.
            const int bytes = four ? (value + 1) / 2 : value;
            const QByteArrayView run = in.bytes(bytes);
            for (int i = 0; i < value && i / (four ? 2 : 1) < run.size(); ++i) {
                const auto b = static_cast<std::uint8_t>(run[four ? i / 2 : i]);
                put(four ? ((i & 1) ? (b & 0x0F) : (b >> 4)) : b);
            }
            if (bytes & 1)
                in.skip(1);
        }
    }
}

} // namespace

Expected<QImage> readDib(QByteArrayView bytes)
{
    ByteReader in(bytes);
    Header h;
    h.headerSize = in.u32();
    if (in.failed())
        return damaged("header");
    // A 12-byte header holds unsigned 16-bit width and height; headers of 40 to 124 bytes hold
    // signed 32-bit ones, where a negative height means rows are stored top first.
    if (h.headerSize == 12) {
        h.core = true;
        h.width = in.u16();
        h.height = in.u16();
        in.u16();
        h.bits = in.u16();
    } else if (h.headerSize >= 40 && h.headerSize <= 124) {
        h.width = in.i32();
        const std::int32_t height = in.i32();
        h.topDown = height < 0;
        // The height is widened to 64 bits before negation, so the most negative 32-bit value
        // cannot overflow.
        h.height = height < 0 ? -qint64(height) : height;
        in.u16();
        h.bits = in.u16();
        h.compression = in.u32();
        h.imageSize = in.u32();
        in.u32();
        in.u32();
        h.colorsUsed = in.u32();
        in.u32();
    } else {
        return damaged("header size");
    }
    if (in.failed())
        return damaged("header");
    // The product is taken in 64 bits, so the pixel check cannot overflow.
    if (h.width <= 0 || h.height <= 0 || h.width > maxDibSide || h.height > maxDibSide
        || h.width * h.height > maxDibPixels)
        return damaged("size");

    // Skips the header fields not read, so what follows starts right after the header whatever its
    // size.
    in.seek(h.headerSize);
    if (in.failed())
        return damaged("header");

    if (h.compression == BiJpeg || h.compression == BiPng) {
        QImage image;
        // The embedded picture takes imageSize bytes when that many are present, and otherwise
        // everything after the header.
        const QByteArrayView data
            = h.imageSize > 0 && in.has(h.imageSize) ? in.bytes(h.imageSize) : in.rest();
        if (!image.loadFromData(data, h.compression == BiPng ? "PNG" : "JPEG"))
            return damaged("embedded picture");
        return image;
    }

    std::uint32_t masks[3] = { 0, 0, 0 };
    // Masks used when none are given: 16 bits as five bits per channel, 32 bits as eight.
    if (h.bits == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (h.bits == 32) {
        masks[0] = 0x00FF0000;
        masks[1] = 0x0000FF00;
        masks[2] = 0x000000FF;
    }
    if (h.compression == BiBitfields) {
        if (h.bits != 16 && h.bits != 32)
            return damaged("bit fields");
        // Version 4 and 5 headers hold the masks inside the header.
        in.seek(h.headerSize >= 52 ? 40 : h.headerSize);
        // Otherwise the three masks follow the header, and the reader stays after them, where the
        // palette or pixels begin.
        for (std::uint32_t &m : masks)
            m = in.u32();
        if (h.headerSize >= 52)
            in.seek(h.headerSize);
        if (in.failed())
            return damaged("bit fields");
    } else if (h.compression != BiRgb && h.compression != BiRle8 && h.compression != BiRle4) {
        return damaged("compression");
    }
    // RLE8 is accepted only with 8 bits per pixel and RLE4 only with 4.
    if ((h.compression == BiRle8 && h.bits != 8) || (h.compression == BiRle4 && h.bits != 4))
        return damaged("compression");

    QList<QRgb> colors;
    if (h.bits == 1 || h.bits == 4 || h.bits == 8) {
        const std::uint32_t full = 1u << h.bits;
        // A colorsUsed of 0 or above 2^bits means a full table; at 4 bits with colorsUsed 6, six
        // entries are read and ten black ones added, so every pixel index has a colour.
        const std::uint32_t count = h.colorsUsed == 0 || h.colorsUsed > full ? full : h.colorsUsed;
        // Entries are stored blue, green, red, with a fourth unused byte except in the core form.
        const int entry = h.core ? 3 : 4;
        if (!in.has(qsizetype(count) * entry))
            return damaged("colour table");
        for (std::uint32_t i = 0; i < count; ++i) {
            const int b = in.u8();
            const int g = in.u8();
            const int r = in.u8();
            if (!h.core)
                in.u8();
            colors.append(qRgb(r, g, b));
        }
        while (colors.size() < static_cast<qsizetype>(full))
            colors.append(qRgb(0, 0, 0));
    } else if (h.bits != 16 && h.bits != 24 && h.bits != 32) {
        return damaged("bits per pixel");
    } else if (h.colorsUsed > 0 && h.compression == BiRgb && !h.core) {
        in.skip(qsizetype(h.colorsUsed) * 4); // an optional palette the pixels do not use
        if (in.failed())
            return damaged("colour table");
    }

    const int w = static_cast<int>(h.width);
    const int ht = static_cast<int>(h.height);
    // RLE images start at index 0 everywhere, so pixels a run skips or never reaches show colour
    // 0.
    if (h.compression == BiRle8 || h.compression == BiRle4) {
        QImage image(w, ht, QImage::Format_Indexed8);
        if (image.isNull())
            return damaged("size");
        image.setColorTable(colors);
        image.fill(0);
        decodeRle(in, image, h.compression == BiRle4, h.topDown);
        return image;
    }

    // Rows are padded to four bytes: 3 pixels of 24 bits need 72 bits, rounded up to 96, a stride
    // of 12.
    const qint64 stride = ((h.width * h.bits + 31) / 32) * 4;
    // The whole pixel area is checked once, so the row loop reads from bytes directly, without
    // checking each read.
    if (!in.has(stride * h.height))
        return damaged("pixels");
    QImage image(w, ht, h.bits <= 8 ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    if (image.isNull())
        return damaged("size");
    if (h.bits <= 8)
        image.setColorTable(colors);
    const qsizetype start = in.pos();
    for (int row = 0; row < ht; ++row) {
        // Stored rows run bottom first unless the height was negative.
        const int y = h.topDown ? row : ht - 1 - row;
        const auto *src
            = reinterpret_cast<const std::uint8_t *>(bytes.data() + start + qsizetype(row) * stride);
        uchar *dst = image.scanLine(y);
        auto *dst32 = reinterpret_cast<QRgb *>(dst);
        for (int x = 0; x < w; ++x) {
            switch (h.bits) {
            case 1:
                // One-bit pixels take the high bit of each byte first.
                dst[x] = (src[x / 8] >> (7 - x % 8)) & 1;
                break;
            case 4:
                dst[x] = (x & 1) ? (src[x / 2] & 0x0F) : (src[x / 2] >> 4);
                break;
            case 8:
                dst[x] = src[x];
                break;
            case 16: {
                const std::uint32_t p = src[2 * x] | (src[2 * x + 1] << 8);
                dst32[x] = qRgb(channel(p, masks[0]), channel(p, masks[1]), channel(p, masks[2]));
                break;
            }
            case 24:
                // 24-bit pixels are stored blue, green, red.
                dst32[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
                break;
            // Only 32 bits reaches this case, since other depths were rejected before.
            default: {
                const std::uint32_t p = src[4 * x] | (src[4 * x + 1] << 8) | (src[4 * x + 2] << 16)
                    | (std::uint32_t(src[4 * x + 3]) << 24);
                dst32[x] = qRgb(channel(p, masks[0]), channel(p, masks[1]), channel(p, masks[2]));
                break;
            }
            }
        }
    }
    return image;
}

} // namespace jss::metafile
