// Reads an arbitrary line type file: a refused one leaves the list as it
// was; one that reads is written and read again to the same bytes, renders
// within bounds and draws.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/gdi/canvas.h"
#include "rastereditor/drawing/geometry.h"
#include "rastereditor/drawing/linetypes.h"
#include "rastereditor/drawing/stream.h"
#include "rastereditor/drawing/transformer.h"

using namespace kavro;
using namespace kavro::rdraw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TSGRasterLineTypes list;
    list.Add("kept");
    ByteReader r(std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        list.ReadFromStream(r);
    } catch (const SGError&) {
        if (list.Count() != 1 || list.GetItem(0)->Name != "kept") std::abort();
        return 0;
    }
    ByteWriter once;
    list.WriteToStream(once);
    TSGRasterLineTypes again;
    ByteReader r2(once.Data());
    again.ReadFromStream(r2);
    ByteWriter twice;
    again.WriteToStream(twice);
    if (twice.Data() != once.Data()) std::abort();
    static std::unique_ptr<gdi::Canvas> canvas = gdi::Canvas::bitmap(64, 64);
    TSGStylishGraphicsTransformer t(false);
    const std::vector<gdi::Point> pts{{2, 2}, {60, 40}, {10, 60}};
    for (int i = 0; i < list.Count() && i < 4; ++i) {
        TSGRasterLineType& lt = *list.GetItem(i);
        const QImage img = RenderLineTypeBitmap(lt);
        if (!img.isNull() && static_cast<std::int64_t>(img.width()) * img.height() > (std::int64_t{1} << 24)) std::abort();
        list.Draw(i, pts, i % 2 == 0, 1 + i, gdi::kBlack, t, *canvas);
    }
    return 0;
}
