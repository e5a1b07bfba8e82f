/*
 * Turns an outline and a bitmap into one block of bytes and back. Writing puts a little-endian
 * count, the points as pairs of doubles and a complete BMP file one after another. Reading goes
 * the same way but checks each size before it uses it: the count against the block's length, then
 * the BMP header against the bytes left. Qt decodes the picture only after those checks, and its
 * result is compared with the header again. A failed check gives std::nullopt, never a partial
 * result.
 */
#include "rastereditor/surface/bitmappts.h"

#include <QBuffer>
#include <QByteArray>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kavro::rsurface {
namespace {

// Builds the value from the highest byte down: 36 00 00 00 gives 0x36, or 54. The cast to an
// unsigned byte stops values from 0x80 up being sign-extended. There is no range check here;
// callers make sure that at + 4 bytes exist.
std::uint32_t Le32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
    return v;
}
std::uint16_t Le16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8));
}
void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// Copies the bit pattern into an integer and writes it lowest byte first, so the order in the
// block does not depend on the machine. GetDouble undoes it exactly, NaN and infinity included,
// which is why the reader tests for them.
void PutDouble(std::string& out, double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, 8);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}
double GetDouble(std::string_view b, std::size_t at) {
    std::uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = (u << 8) | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

}  // namespace

std::string BmpBytes(const QImage& image) {
    QImage img = image;
    // The BMP writer keeps indexed and 24/32-bit formats; others go to 32 bits.
    switch (img.format()) {
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB:
        case QImage::Format_Indexed8:
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_RGB888:
            break;
        default:
            img = img.convertToFormat(QImage::Format_RGB32);
    }
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

std::optional<QImage> ReadBmp(std::string_view b) {
    // File header 14 bytes, info header at least 40.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
    const std::uint32_t fileSize = Le32(b, 2);
    const std::uint32_t bitsOffset = Le32(b, 10);
    const std::uint32_t infoSize = Le32(b, 14);
    if (fileSize != b.size()) return std::nullopt;
    // The upper limit comes before the sum, so 14 + infoSize cannot wrap round.
    if (infoSize < 40 || infoSize > 124 || 14 + infoSize > b.size()) return std::nullopt;
    const auto width = static_cast<std::int32_t>(Le32(b, 18));
    const auto height = static_cast<std::int32_t>(Le32(b, 22));
    const std::uint16_t planes = Le16(b, 26);
    const std::uint16_t bpp = Le16(b, 28);
    const std::uint32_t compression = Le32(b, 30);
    const std::uint32_t colours = Le32(b, 46);
    // A negative height is valid and means rows stored from the top down. INT32_MIN is refused
    // because its positive counterpart does not fit in 32 bits.
    if (planes != 1 || width <= 0 || height == 0 || height == INT32_MIN) return std::nullopt;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return std::nullopt;
    // Uncompressed rows, or bit fields for 16 and 32 bits.
    if (compression != 0 && !(compression == 3 && (bpp == 16 || bpp == 32))) return std::nullopt;
    const std::uint64_t rows = static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(height)));
    // Rows are padded to whole 32-bit words: 5 pixels at 24 bits are 120 bits, rounded up to 4
    // words or 16 bytes.
    const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bpp + 31) / 32) * 4;
    std::uint64_t paletteEntries = 0;
    // Zero colours in the header stands for a full palette, for example 16 entries at 4 bits.
    if (bpp <= 8) paletteEntries = colours == 0 ? (1u << bpp) : colours;
    if (paletteEntries > 256) return std::nullopt;
    // With a 40-byte header the three bit-field masks follow it as 12 extra bytes; the larger
    // headers contain them.
    const std::uint64_t masks = (compression == 3 && infoSize == 40) ? 12 : 0;
    if (bitsOffset < 14 + infoSize + masks + paletteEntries * 4) return std::nullopt;
    // The offset is tested first, so the subtraction cannot go below zero. The product fits in 64
    // bits even for the largest width and height.
    if (bitsOffset > b.size() || stride * rows > b.size() - bitsOffset) return std::nullopt;
    QImage img;
    if (!img.loadFromData(reinterpret_cast<const uchar*>(b.data()), static_cast<int>(b.size()), "BMP"))
        return std::nullopt;
    if (img.width() != width || static_cast<std::uint64_t>(img.height()) != rows) return std::nullopt;
    // A pixel that indexes beyond the palette has no colour.
    if (img.colorCount() > 0) {
        const int n = img.colorCount();
        if (img.format() == QImage::Format_Indexed8) {
            for (int y = 0; y < img.height(); ++y) {
                const uchar* row = img.constScanLine(y);
                for (int x = 0; x < img.width(); ++x)
                    if (row[x] >= n) return std::nullopt;
            }
        } else if (n < 2 && img.depth() == 1) {
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (img.pixelIndex(x, y) >= n) return std::nullopt;
        }
    }
    return img;
}

std::string WriteBitmapPts(const BitmapPts& b) {
    std::string out;
    Put32(out, static_cast<std::uint32_t>(b.outline.size()));
    for (const auto& p : b.outline) {
        PutDouble(out, p.X);
        PutDouble(out, p.Y);
    }
    out += BmpBytes(b.bitmap);
    return out;
}

std::optional<BitmapPts> ReadBitmapPts(std::string_view block) {
    if (block.size() < 4) return std::nullopt;
    const auto n = static_cast<std::int32_t>(Le32(block, 0));
    // Dividing the remaining length avoids a product that could overflow: a 36-byte block has room
    // for (36 - 4) / 16 = 2 points. It also bounds the reserve below.
    if (n < 0 || static_cast<std::uint64_t>(n) > (block.size() - 4) / 16) return std::nullopt;
    BitmapPts result;
    result.outline.reserve(static_cast<std::size_t>(n));
    std::size_t at = 4;
    for (std::int32_t i = 0; i < n; ++i, at += 16) {
        const double x = GetDouble(block, at), y = GetDouble(block, at + 8);
        if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
        result.outline.push_back(rdraw::TSGPoint{x, y});
    }
    // The picture must fill the rest of the block exactly, since ReadBmp compares the stored file
    // size with the bytes it is given.
    auto img = ReadBmp(block.substr(at));
    if (!img) return std::nullopt;
    result.bitmap = std::move(*img);
    return result;
}

}  // namespace kavro::rsurface
