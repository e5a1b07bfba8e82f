/*
 * Supplies the test images. BMP bytes are put together here in memory and do not pass through the
 * raster code, whereas RCF files come from the Trcf writer, so tests on them rely on writer and
 * reader agreeing. Colours are 0x00BBGGRR and y counts from the top in both.
 */
#pragma once
// Small raster files written by the tests: BMPs of every depth, written field
// by field, and RCF files through the writer.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "raster/rcf.h"

namespace rastertest {

// Low byte first, as BMP requires: 24 becomes 18 00 in hex.
inline void put16(std::string& s, unsigned v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
inline void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}

// A bottom-up BMP; for fewer than 24 bits value(x, y) is a palette index
// (palette of 0x00BBGGRR colours), else a colour.
inline std::string bmpBytes(int w, int h, int bits, const std::vector<TColor>& palette,
                            const std::function<std::uint32_t(int, int)>& value) {
    // Rounds a row up to whole 32-bit words; the division has to come before the multiplication.
    // Five 8-bit pixels give (40 + 31) / 32 * 4 = 8 bytes.
    const std::size_t stride = (std::size_t(bits) * std::size_t(w) + 31) / 32 * 4;
    const std::size_t pal = bits < 24 ? palette.size() * 4 : 0;
    std::string s = "BM";
    // 54 is the 14-byte file header plus the 40-byte info header; the palette and then the rows
    // follow.
    put32(s, std::uint32_t(54 + pal + stride * std::size_t(h)));
    put32(s, 0);
    put32(s, std::uint32_t(54 + pal));
    put32(s, 40);
    put32(s, std::uint32_t(w));
    put32(s, std::uint32_t(h));
    put16(s, 1);
    put16(s, unsigned(bits));
    put32(s, 0);
    put32(s, std::uint32_t(stride * std::size_t(h)));
    put32(s, 2835);
    put32(s, 2835);
    put32(s, bits < 24 ? std::uint32_t(palette.size()) : 0);
    put32(s, 0);
    if (bits < 24)
        for (TColor c : palette) {
            // Palette entries are stored blue, green, red, zero, so 0x204080 becomes 20 40 80 00.
            s += char((c >> 16) & 0xFF);
            s += char((c >> 8) & 0xFF);
            s += char(c & 0xFF);
            s += char(0);
        }
    // A positive height in the header means the bottom row comes first.
    for (int y = h - 1; y >= 0; --y) {
        // Starting from zero clears the padding and lets the 1- and 4-bit cases merge pixels with
        // |=.
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = value(x, y);
            switch (bits) {
            // The leftmost pixel takes the highest bit: x = 9 goes to byte 1, bit 6.
            case 1: row[std::size_t(x / 8)] |= std::uint8_t((v & 1) << (7 - x % 8)); break;
            // Even columns take the high half of the byte.
            case 4: row[std::size_t(x / 2)] |= std::uint8_t((v & 15) << (x % 2 ? 0 : 4)); break;
            case 8: row[std::size_t(x)] = std::uint8_t(v); break;
            default:
                row[std::size_t(3 * x)] = std::uint8_t((v >> 16) & 0xFF);
                row[std::size_t(3 * x + 1)] = std::uint8_t((v >> 8) & 0xFF);
                row[std::size_t(3 * x + 2)] = std::uint8_t(v & 0xFF);
            }
        }
        s.append(reinterpret_cast<const char*>(row.data()), row.size());
    }
    return s;
}

inline void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// A 24-bit BMP of the colours.
inline void writeBmp24(const std::filesystem::path& p, int w, int h, const std::function<TColor(int, int)>& colour) {
    writeFile(p, bmpBytes(w, h, 24, {}, colour));
}

// An RCF of the type (1..5) with colour(x, y) given to the writer.
inline void writeRcf(const std::filesystem::path& p, int type, int w, int h,
                     const std::function<TColor(int, int)>& colour, double xTop = 100, double yLeft = 200,
                     double height = 10, double width = 20) {
    Trcf t(p.string(), "", type);
    // Placement and size are set before BeginWrite, rows follow from the top with NextRow after
    // each one, the last included, and Finish closes the sequence.
    t.XTop = xTop, t.YLeft = yLeft, t.Height = height, t.Width = width;
    t.SetWidth(w);
    t.SetRowCount(h);
    t.BeginWrite();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) t.SetPixel(x, colour(x, y));
        t.NextRow();
    }
    t.Finish();
}

}  // namespace rastertest
