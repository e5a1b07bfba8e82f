#pragma once
// Reads uncompressed BMP files of 1, 4, 8, 24 and 32 bits row by row, checking
// the header against the file before use.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "raster/rcf.h"

class BmpReader {
public:
    // open() reports whether the file is a BMP this reader handles; error()
    // says why not.
    explicit BmpReader(const std::string& fileName);
    struct FromBytes {};
    BmpReader(FromBytes, std::string bytes);
    ~BmpReader();
    BmpReader(const BmpReader&) = delete;
    BmpReader& operator=(const BmpReader&) = delete;

    bool valid() const { return valid_; }
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int bitsPerPixel() const { return bits_; }
    // Display palette (0x00BBGGRR); empty for 24 and 32 bits.
    const std::vector<TColor>& palette() const { return palette_; }
    // The palette as the file gives it: the display palette without the
    // inversion of the first of two equal entries.
    const std::vector<TColor>& filePalette() const { return filePalette_; }

    // Reads row (0 = top); false when it cannot be read.
    bool ReadRow(int row);
    // Colour of column x of the row last read.
    TColor PixelColour(int x) const;

private:
    void parse();
    std::unique_ptr<std::istream> in_;
    std::uint64_t size_ = 0;
    bool valid_ = false;
    std::vector<TColor> filePalette_;
    std::string error_;
    int width_ = 0, height_ = 0, bits_ = 0;
    bool topDown_ = false;
    std::uint64_t dataOffset_ = 0, rowBytes_ = 0;
    std::vector<TColor> palette_;
    std::vector<std::uint8_t> row_;
};
