#pragma once
// A TIFF of rows handed over one by one: 1, 4, 8 and 24 bits, in any of the
// eight compressions of the save settings (none, CCITT 1D, group 3 1D and
// 2D, group 4, LZW, JPEG, PackBits). The picture never lies whole in the
// writer; above 3.5 GB of raw rows the file is a BigTIFF.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "raster/rcf.h"

namespace kavro::raster {

// How the rows hold their pixels. 1 and 4 bits are packed with the first
// pixel in the high bits; 24 bits are red, green, blue.
enum class TiffPixels {
    MinIsWhite1,  // a set bit is black
    MinIsBlack1,  // a set bit is white
    Palette1,
    Palette4,
    Grey8,        // 0 black
    Palette8,
    Rgb24,
};

struct TiffRowFormat {
    TiffPixels Pixels = TiffPixels::Rgb24;
    std::vector<TColor> Palette;  // 0x00BBGGRR, of the palette kinds; missing entries are black
    int Compression = 0;          // 0 none, 1 CCITT 1D, 2 G3 1D, 3 G3 2D, 4 G4, 5 LZW, 6 JPEG, 7 PackBits
    int JpegQuality = 75;
    double Dpi = 0;               // > 0: written as the resolution
};

int TiffBitsPerPixel(TiffPixels p);
// Whether the compression can hold pixels of that kind: the fax
// compressions 1 bit only, JPEG grey and colour only.
bool TiffCompressionTakes(int compression, TiffPixels p);

// Row y (0 = top) in the layout of the format, (width * bits + 7) / 8 bytes.
using TiffRowSource = std::function<const std::uint8_t*(int y)>;

// Writes fileName with the rows asked for in order. False, and no file,
// when the compression does not take the pixels or libtiff fails (`error`
// says why); a row that throws leaves no file either.
bool WriteTiffRows(const std::string& fileName, int width, int height, const TiffRowFormat& format,
                   const TiffRowSource& row, std::string* error = nullptr);

}  // namespace kavro::raster
