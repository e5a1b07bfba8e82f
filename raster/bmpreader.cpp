/*
 * Reads uncompressed BMP images of 1, 4, 8, 24 or 32 bits per pixel, one row at a time, from a
 * file or from bytes in memory. Both constructors set the stream and its size and then call parse,
 * which checks the header, loads the palette and sets valid_ as its last step. After that, ReadRow
 * fills a single row buffer and PixelColour picks pixels out of it, so a row has to be read before
 * its colours are asked for. A failed check leaves its message in error_.
 */
#include "raster/bmpreader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
// Builds the value from single bytes, lowest first, so neither the byte order nor the alignment of
// the machine matters: 0x36, 0, 0, 0 gives 54.
std::uint32_t u32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
// Rows wider than this are refused rather than allocated.
constexpr std::uint64_t kMaxRowBytes = 1u << 26;
}  // namespace

BmpReader::BmpReader(const std::string& fileName) {
    std::error_code ec;
    auto f = std::make_unique<std::ifstream>(fileName, std::ios::binary);
    // Opening a directory as a stream can succeed on some systems, hence the separate test.
    if (!*f || std::filesystem::is_directory(fileName, ec)) {
        error_ = "Nie można otworzyć pliku " + fileName;
        return;
    }
    f->seekg(0, std::ios::end);
    size_ = std::uint64_t(f->tellg());
    f->seekg(0);
    in_ = std::move(f);
    parse();
}

BmpReader::BmpReader(FromBytes, std::string bytes) {
    // The size is taken before the string is moved into the stream.
    size_ = bytes.size();
    in_ = std::make_unique<std::istringstream>(std::move(bytes));
    parse();
}

BmpReader::~BmpReader() = default;

void BmpReader::parse() {
    std::uint8_t h[54];
    if (size_ < 54 || !in_->read(reinterpret_cast<char*>(h), 54)) {
        error_ = "Nagłówek pliku BMP jest ucięty";
        return;
    }
    if (h[0] != 'B' || h[1] != 'M') {
        error_ = "To nie jest plik BMP";
        return;
    }
    dataOffset_ = u32(h + 10);
    const std::uint32_t headerSize = u32(h + 14);
    const std::int32_t w = std::int32_t(u32(h + 18)), ht = std::int32_t(u32(h + 22));
    bits_ = h[28] | (h[29] << 8);
    const std::uint32_t compression = u32(h + 30);
    const std::uint32_t clrUsed = u32(h + 46);
    if (headerSize < 40 || headerSize > size_) {
        error_ = "Uszkodzony rozmiar nagłówka pliku BMP";
        return;
    }
    if (bits_ != 1 && bits_ != 4 && bits_ != 8 && bits_ != 24 && bits_ != 32) {
        error_ = "Nieobsługiwana liczba bitów na piksel pliku BMP";
        return;
    }
    if (compression != 0) {
        error_ = "Skompresowane pliki BMP nie są obsługiwane";
        return;
    }
    // A negative height marks rows stored top to bottom. INT32_MIN is refused because its negation
    // below would overflow.
    if (w <= 0 || ht == 0 || ht == INT32_MIN) {
        error_ = "Uszkodzony rozmiar obrazu w pliku BMP";
        return;
    }
    width_ = w;
    topDown_ = ht < 0;
    height_ = topDown_ ? -ht : ht;
    // Rows are padded to whole 4-byte units: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 =
    // 8 units, so 32 bytes.
    rowBytes_ = ((std::uint64_t(bits_) * std::uint64_t(width_) + 31) / 32) * 4;
    // The order matters: the row limit keeps the product within 64 bits, and the offset test keeps
    // the subtraction from wrapping.
    if (rowBytes_ > kMaxRowBytes || dataOffset_ > size_ ||
        rowBytes_ * std::uint64_t(height_) > size_ - dataOffset_) {
        error_ = "Dane obrazu w pliku BMP są ucięte";
        return;
    }
    if (bits_ < 24) {
        const std::uint32_t full = 1u << bits_;
        // A zero count stands for the full palette, for example 16 entries at 4 bits.
        const std::uint32_t entries = clrUsed ? clrUsed : full;
        if (entries > full) {
            error_ = "Uszkodzony rozmiar palety w pliku BMP";
            return;
        }
        const std::uint64_t at = 14 + std::uint64_t(headerSize);
        if (at + 4 * std::uint64_t(entries) > size_) {
            error_ = "Paleta w pliku BMP jest ucięta";
            return;
        }
        std::vector<std::uint8_t> pal(4 * std::size_t(entries));
        in_->seekg(std::streamoff(at));
        if (!in_->read(reinterpret_cast<char*>(pal.data()), std::streamsize(pal.size()))) {
            error_ = "Nie można odczytać palety pliku BMP";
            return;
        }
        // Entries past the palette of the file show black.
        palette_.assign(full, 0);
        // The file stores blue, green, red and a fourth byte that is skipped; the result has red
        // in the lowest byte. The palette has its full size, so every index a pixel can hold is in
        // range.
        for (std::uint32_t i = 0; i < entries; ++i)
            palette_[i] = TColor(pal[4 * i + 2]) | (TColor(pal[4 * i + 1]) << 8) | (TColor(pal[4 * i]) << 16);
        filePalette_ = palette_;
        // Two equal colours would make the image one flat area, so entry 0 is inverted: black and
        // black become white and black. filePalette_ keeps the colours as stored.
        if (entries == 2 && palette_[0] == palette_[1]) palette_[0] ^= 0xFFFFFF;
    }
    row_.assign(std::size_t(rowBytes_), 0);
    valid_ = true;
}

bool BmpReader::ReadRow(int row) {
    if (!valid_ || row < 0 || row >= height_) return false;
    // Row 0 is the top of the picture. In a bottom-up file of 100 rows it is stored row 99.
    std::uint64_t stored = topDown_ ? std::uint64_t(row) : std::uint64_t(height_ - row - 1);
    // A failed read leaves error flags that would make the next seek fail too.
    in_->clear();
    in_->seekg(std::streamoff(dataOffset_ + stored * rowBytes_));
    return bool(in_->read(reinterpret_cast<char*>(row_.data()), std::streamsize(rowBytes_)));
}

TColor BmpReader::PixelColour(int x) const {
    if (!valid_ || x < 0 || x >= width_) return 0;
    const std::size_t i = std::size_t(x);
    switch (bits_) {
    // The leftmost pixel sits in the highest bit: x = 10 is byte 1 shifted right by 5.
    case 1: return palette_[(row_[i / 8] >> (7 - i % 8)) & 1];
    // Even x takes the high half of the byte, odd x the low half: x = 5 is the low half of byte 2.
    case 4: return palette_[i % 2 ? row_[i / 2] & 0x0F : row_[i / 2] >> 4];
    case 8: return palette_[row_[i]];
    case 24: return TColor(row_[3 * i + 2]) | (TColor(row_[3 * i + 1]) << 8) | (TColor(row_[3 * i]) << 16);
    default: return TColor(row_[4 * i + 2]) | (TColor(row_[4 * i + 1]) << 8) | (TColor(row_[4 * i]) << 16);
    }
}
