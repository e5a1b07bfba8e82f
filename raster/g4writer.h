#pragma once
// A bilevel picture as a TIFF with CCITT group 4 compression.
#include <cstdint>
#include <functional>
#include <string>

namespace kavro::raster {

// Row `y` of the picture, packed eight pixels a byte with the first pixel in
// the high bit; a set bit is black. It holds (width + 7) / 8 bytes.
using BilevelRow = std::function<const std::uint8_t*(int y)>;

// The TIFF file's bytes (one strip per 64 rows, white is zero); "" when the
// picture is empty or the encoder fails. `dpi` > 0 is written as the
// resolution.
std::string EncodeG4Tiff(int width, int height, const BilevelRow& row, double dpi = 0);

// The same file written straight to `fileName`, its rows asked for in order,
// so that a picture drawn in bands never lies whole in memory (over 3.5 GB
// of raw rows it is a BigTIFF). False, and no file, when it cannot be
// written; a row that throws leaves no file either.
bool WriteG4Tiff(const std::string& fileName, int width, int height, const BilevelRow& row, double dpi = 0);

}  // namespace kavro::raster
