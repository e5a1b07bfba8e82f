#pragma once
// A TIFF picture held in memory (a stored document) decoded into a QImage:
// bilevel pages one bit a pixel, everything else as RGB.
#include <QImage>
#include <cstdint>
#include <string_view>

namespace kavro::raster {

// Null when the bytes are not a TIFF that libtiff reads, or when the first
// page has more than `maxPixels` pixels.
QImage DecodeTiffPicture(std::string_view bytes, std::int64_t maxPixels = std::int64_t{1} << 28);

}  // namespace kavro::raster
