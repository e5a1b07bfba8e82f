// Reads an arbitrary element file; what reads is written and read again
// and must give the same bytes, and is drawn on a small bitmap.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/gdi/canvas.h"
#include "rastereditor/drawing/elements.h"
#include "rastereditor/drawing/geometry.h"
#include "rastereditor/drawing/transformer.h"

using namespace kavro::rdraw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TSGElementList list;
    try {
        list.ReadFileBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const SGError&) {
        if (list.Count() != 0) std::abort();  // a refused file leaves the list as it was
        return 0;
    }
    const std::string once = list.FileBytes();
    TSGElementList again;
    again.ReadFileBytes(once);
    if (again.FileBytes() != once) std::abort();
    auto canvas = kavro::gdi::Canvas::bitmap(64, 48);
    TSGImageGraphicsTransformer t(false);
    t.SetDeviceRect(0, 0, 64, 48);
    t.SetWorldWindow(-50, 50, -50, 50);
    DrawTarget target{t, *canvas, nullptr, t.World()};
    list.Draw(target, false, nullptr, false);
    return 0;
}
