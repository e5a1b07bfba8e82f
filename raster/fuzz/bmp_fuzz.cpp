// Reads every row and pixel of an arbitrary BMP file.
#include <cstdint>
#include <string>

#include "raster/bmpreader.h"

// An empty or refused file counts as a normal result, and the size cap keeps one input from
// looping over a huge declared picture.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    BmpReader r(BmpReader::FromBytes{}, std::string(reinterpret_cast<const char*>(data), size));
    if (!r.valid() || r.width() > 4096 || r.height() > 4096) return 0;
    unsigned sum = 0;
    for (int y = 0; y < r.height(); ++y)
        if (r.ReadRow(y))
            for (int x = 0; x < r.width(); ++x) sum += r.PixelColour(x);
    // The empty asm statement makes the sum count as used, so the pixel reads stay in optimised
    // builds.
    asm volatile("" : : "r"(sum));
    return 0;
}
