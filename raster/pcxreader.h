#pragma once
// PCX pictures: 1, 2, 4 and 8 bits of palette, up to four bit planes of
// 16 colours, and 24-bit colour in three planes.
#include <cstdint>
#include <string>

class QImage;

namespace kavro::raster {

struct PcxLimits {
    std::uint64_t MaxFileBytes = 512ull << 20;
    std::uint64_t MaxPixels = 1'000'000'000ull;
};

// The picture of a PCX file in memory as an RGB image. False, with the
// reason in `error`, for a header this reader does not know or data that
// end before the last row.
bool DecodePcx(const std::string& bytes, QImage& image, std::string& error, const PcxLimits& limits = {});
bool ReadPcxFile(const std::string& fileName, QImage& image, std::string& error, const PcxLimits& limits = {});

}  // namespace kavro::raster
