// Decodes an arbitrary file as a PCX picture, within small bounds.
#include <QImage>

#include <cstdint>
#include <string>

#include "raster/pcxreader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    kavro::raster::PcxLimits limits;
    limits.MaxPixels = 1u << 22;
    QImage img;
    std::string error;
    if (kavro::raster::DecodePcx(bytes, img, error, limits) && (img.isNull() || img.format() != QImage::Format_RGB888))
        __builtin_trap();
    return 0;
}
