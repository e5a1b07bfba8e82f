// Decodes an arbitrary file as a CIT raster, within small bounds.
#include <QImage>

#include <cstdint>
#include <string>

#include "raster/citreader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    kavro::raster::CitLimits limits;
    limits.MaxPixels = 1u << 22;
    limits.MaxFileBytes = 1u << 20;
    QImage img;
    kavro::raster::CitHeader h;
    std::string error;
    // A refused file is a normal result; only a decode that reports success is held to the checks
    // below.
    if (kavro::raster::DecodeCit(bytes, img, h, error, limits)) {
        // Every row is there.
        unsigned sum = 0;
        for (int y = 0; y < img.height(); ++y) sum += img.constScanLine(y)[0];
        // A decoded picture whose size differs from its own header stops the run.
        if (img.width() != static_cast<int>(h.Width) || img.height() != static_cast<int>(h.Height)) __builtin_trap();
        (void)sum;
    }
    // This runs after a failed decode too, so it must cope with a header left at its defaults.
    kavro::raster::CitInfoFromHeader(h);
    return 0;
}
