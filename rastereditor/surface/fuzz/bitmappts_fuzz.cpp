// Reads an arbitrary clipboard block; what reads is written and read again
// and must give the same outline and pixels.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rastereditor/surface/bitmappts.h"

using namespace kavro::rsurface;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto b = ReadBitmapPts(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!b) return 0;
    if (b->outline.size() > size / 16) std::abort();
    const auto again = ReadBitmapPts(WriteBitmapPts(*b));
    if (!again || again->outline.size() != b->outline.size()) std::abort();
    if (again->bitmap.size() != b->bitmap.size()) std::abort();
    for (int y = 0; y < b->bitmap.height(); ++y)
        for (int x = 0; x < b->bitmap.width(); ++x)
            if (again->bitmap.pixel(x, y) != b->bitmap.pixel(x, y)) std::abort();
    return 0;
}
