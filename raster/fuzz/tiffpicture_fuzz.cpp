// A stored document's TIFF bytes decoded from memory.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "raster/tiffpicture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QImage img =
        kavro::raster::DecodeTiffPicture(std::string_view(reinterpret_cast<const char*>(data), size), 1 << 22);
    // Reading the last pixel touches the far corner of the picture; a null image means the bytes
    // were refused, which is a normal result.
    if (!img.isNull()) (void)img.pixel(img.width() - 1, img.height() - 1);
    return 0;
}
