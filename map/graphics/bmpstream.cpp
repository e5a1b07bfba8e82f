/*
 * Walks the target pixels that lie on the canvas, finds the stored picture pixel for each and sets
 * those that are not white. readHeader must succeed before pixelAt is called, since it sets the
 * data offset, row length and palette that pixelAt and fetch rely on. pixelAt keeps the bytes of
 * the last pixel and fetch keeps a block of the stream, so neighbouring pixels are served from
 * memory. The stream is shared with the caller, and its position and state flags stay as the last
 * read left them.
 */
#include "map/graphics/bmpstream.h"

#include <algorithm>
#include <array>
#include <istream>
#include <vector>

#include "platform/gdi/canvas.h"

namespace {

using kavro::gdi::Colour;
constexpr Colour kWhite = 0xFFFFFF;
constexpr std::int64_t kWindowSize = 32768;

// Reads pixels of the BMP through a window of the stream, remembering the
// last byte read.
class BmpReader {
public:
    BmpReader(std::istream& in, std::streamoff base) : in_(in), base_(base), window_(kWindowSize) {}

    // Serves the header and palette, past the window. The flags are cleared first because a short
    // read sets failbit, which would make the next seekg fail. On false, `out` may be partly
    // filled.
    bool readAt(std::int64_t offset, std::uint8_t* out, std::size_t n) {
        in_.clear();
        in_.seekg(base_ + static_cast<std::streamoff>(offset));
        if (!in_) return false;
        in_.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
        return in_.gcount() == static_cast<std::streamsize>(n);
    }

    bool readHeader() {
        std::array<std::uint8_t, 30> h{};
        if (!readAt(0, h.data(), h.size())) return false;
        if (h[0] != 'B' || h[1] != 'M') return false;
        dataOffset_ = u32(&h[10]);
        const std::uint32_t headerSize = u32(&h[14]);
        width_ = static_cast<std::int32_t>(u32(&h[18]));
        height_ = static_cast<std::int32_t>(u32(&h[22]));
        bits_ = static_cast<std::uint16_t>(h[28] | (h[29] << 8));
        std::size_t entries = 0;
        switch (bits_) {
            case 1: entries = 2; break;
            case 4: entries = 16; break;
            case 8: entries = 256; break;
            case 24: break;
            default: return false;
        }
        // A negative height marks a BMP stored from the top down; the row addressing here assumes
        // bottom-up storage, so it is refused along with empty sizes.
        if (width_ <= 0 || height_ <= 0) return false;
        if (entries > 0) {
            std::vector<std::uint8_t> quads(entries * 4);
            // The palette begins after the 14-byte file header and the info header, whose length
            // is read from the file, so longer info headers are stepped over too.
            if (!readAt(14 + static_cast<std::int64_t>(headerSize), quads.data(), quads.size())) return false;
            palette_.resize(entries);
            for (std::size_t i = 0; i < entries; ++i) palette_[i] = kavro::gdi::fromRgbQuad(&quads[i * 4]);
            // With two equal entries both bit values would look the same, so the first is
            // inverted: two whites become black and white.
            if (entries == 2 && palette_[0] == palette_[1]) palette_[0] ^= 0xFFFFFF;
        }
        // Rows are padded to a multiple of 4 bytes: 10 pixels take 4 bytes at 1 bit, 8 at 4 bits,
        // 12 at 8 bits and 32 at 24 bits. The 64-bit width keeps 3 * w from overflowing.
        const std::int64_t w = width_;
        switch (bits_) {
            case 1: stride_ = (w + 31) / 32 * 4; break;
            case 4: stride_ = (w + 7) / 8 * 4; break;
            case 8: stride_ = (w + 3) / 4 * 4; break;
            default: stride_ = (3 * w + 3) / 4 * 4; break;
        }
        return true;
    }

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }

    // Colour of the pixel at (column, row), rows counted from the bottom.
    Colour pixelAt(std::int32_t column, std::int32_t row) {
        if (column < 0 || row < 0 || column >= width_ || row >= height_) return kWhite;
        std::int64_t byteColumn;
        switch (bits_) {
            case 1: byteColumn = column / 8; break;
            case 4: byteColumn = column / 2; break;
            case 8: byteColumn = column; break;
            default: byteColumn = 3 * static_cast<std::int64_t>(column); break;
        }
        // Pixels that share a byte, eight at 1 bit or two at 4 bits, cost one fetch. A failed
        // fetch is remembered as well, so its neighbours turn white without another try.
        if (row != lastRow_ || byteColumn != lastByteColumn_) {
            lastRow_ = row;
            lastByteColumn_ = byteColumn;
            lastValid_ = fetch(static_cast<std::int64_t>(dataOffset_) + stride_ * row + byteColumn);
        }
        if (!lastValid_) return kWhite;
        switch (bits_) {
            // The leftmost pixel sits in the highest bit, or in the high half of the byte at 4
            // bits; 24-bit pixels are stored blue, green, red.
            case 1: return palette_[(lastBytes_[0] >> (7 - column % 8)) & 1];
            case 4: return palette_[(column % 2 == 0) ? (lastBytes_[0] >> 4) : (lastBytes_[0] & 0x0F)];
            case 8: return palette_[lastBytes_[0]];
            default: return kavro::gdi::rgb(lastBytes_[2], lastBytes_[1], lastBytes_[0]);
        }
    }

private:
    static std::uint32_t u32(const std::uint8_t* p) {
        return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
               (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    }

    // Copies the pixel's bytes (3 for 24 bits, else 1) out of the window,
    // moving the window when they lie outside it.
    bool fetch(std::int64_t offset) {
        const std::int64_t need = bits_ == 24 ? 3 : 1;
        // The last offset accepted is 32765 bytes into the window, so a 3-byte pixel never
        // straddles its end. A window cut short by the end of the stream stays in place, and the
        // length check below turns down what it lacks.
        if (windowLength_ < 0 || offset < windowStart_ || offset > windowStart_ + kWindowSize - 3) {
            windowStart_ = offset;
            in_.clear();
            in_.seekg(base_ + static_cast<std::streamoff>(offset));
            windowLength_ = 0;
            if (in_) {
                in_.read(reinterpret_cast<char*>(window_.data()), kWindowSize);
                windowLength_ = in_.gcount();
            }
        }
        const std::int64_t at = offset - windowStart_;
        if (at + need > windowLength_) return false;
        std::copy_n(window_.begin() + at, need, lastBytes_.begin());
        return true;
    }

    std::istream& in_;
    std::streamoff base_;
    std::vector<std::uint8_t> window_;
    std::int64_t windowStart_ = 0;
    // -1 means nothing has been loaded and forces the first read; 0 means a read that brought
    // nothing.
    std::int64_t windowLength_ = -1;
    std::uint32_t dataOffset_ = 0;
    std::int32_t width_ = 0, height_ = 0;
    std::uint16_t bits_ = 0;
    std::int64_t stride_ = 0;
    std::vector<Colour> palette_;
    std::int32_t lastRow_ = -1;
    std::int64_t lastByteColumn_ = -1;
    bool lastValid_ = false;
    std::array<std::uint8_t, 3> lastBytes_{};
};

}  // namespace

// The source pixel (0 .. sourceSize - 1) whose span holds the centre of
// target pixel i: whole source pixels become whole blocks, and nothing
// beyond the source rectangle is taken.
std::int64_t sourcePixel(std::int64_t i, std::int64_t sourceSize, std::int64_t targetSize) {
    // Needs i >= 0 and targetSize > 0. Stretching 2 source pixels over 5 gives 0, 0, 1, 1, 1;
    // shrinking 5 to 2 gives 1 and 3.
    return (2 * i + 1) * sourceSize / (2 * targetSize);
}

void DrawBmpFromStream(kavro::gdi::Canvas& dc, std::int32_t x0, std::int32_t y0, std::int32_t targetWidth,
                       std::int32_t targetHeight, std::istream& stream, std::int32_t sourceLeft,
                       std::int32_t sourceTop, std::int32_t sourceWidth, std::int32_t sourceHeight,
                       std::int32_t colour) {
    if (targetWidth <= 0 || targetHeight <= 0 || sourceWidth < 0 || sourceHeight < 0) return;
    const std::streamoff base = stream.tellg();
    if (base < 0) return;
    BmpReader bmp(stream, base);
    if (!bmp.readHeader()) return;
    if (sourceWidth == 0) sourceWidth = bmp.width();
    if (sourceHeight == 0) sourceHeight = bmp.height();

    // Only target pixels on the device are visited.
    const std::int64_t left = x0, top = y0;
    const std::int64_t bottom = top + targetHeight;  // exclusive
    const std::int64_t firstX = std::max<std::int64_t>(left, 0);
    const std::int64_t endX = std::min<std::int64_t>(left + targetWidth, dc.width());
    const std::int64_t firstY = std::max<std::int64_t>(top, 0);
    const std::int64_t lastY = std::min<std::int64_t>(bottom, dc.height()) - 1;
    if (firstX >= endX || firstY > lastY) return;

    // The columns are the same for each row, so they are worked out once. Counting from left, not
    // firstX, keeps the picture in place when it starts off the device: with x0 = -3 the first
    // pixel visited is target pixel 3.
    std::vector<std::int64_t> columns;
    columns.reserve(static_cast<std::size_t>(endX - firstX));
    for (std::int64_t x = firstX; x < endX; ++x)
        columns.push_back(sourceLeft + sourcePixel(x - left, sourceWidth, targetWidth));

    // Row by row from the bottom; source rows are counted from the top of the
    // picture, stored rows from its bottom.
    for (std::int64_t y = lastY; y >= firstY; --y) {
        // With sourceTop 2, sourceHeight 3 and a picture 10 rows high, the lowest target row takes
        // source row 4, which is stored row 5. Stored rows never fall as y goes up the canvas,
        // which suits a window that is read forwards.
        const std::int64_t sourceRow =
            static_cast<std::int64_t>(sourceTop) + sourceHeight - 1 - sourcePixel(bottom - 1 - y, sourceHeight, targetHeight);
        const std::int64_t storedRow = bmp.height() - 1 - sourceRow;
        if (storedRow < 0 || storedRow >= bmp.height()) continue;
        for (std::int64_t x = firstX; x < endX; ++x) {
            const std::int64_t column = columns[static_cast<std::size_t>(x - firstX)];
            if (column < 0 || column >= bmp.width()) continue;
            const Colour c = bmp.pixelAt(static_cast<std::int32_t>(column), static_cast<std::int32_t>(storedRow));
            // Transparency is decided by the picture's own colour, before `colour` replaces it, so
            // a white `colour` still paints the dark pixels.
            if (c != kWhite)
                dc.setPixel(static_cast<int>(x), static_cast<int>(y), colour >= 0 ? static_cast<Colour>(colour) : c);
        }
    }
}
