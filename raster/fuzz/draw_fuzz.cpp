// Draws an arbitrary RCF file through the nearest-pixel walk into a small
// buffer; the first bytes choose the edges, the source window and mirroring.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/canvas.h"
#include "raster/rasterdraw.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    auto s8 = [&](int i) { return int(std::int8_t(data[i])) / 2; };
    const int ax = s8(0), ay = s8(1), bx = s8(2), by = s8(3);
    // Windows in quarters of a source pixel, starting before the raster too.
    const double srcX = (data[4] % 64) / 4.0 - 2, srcY = (data[5] % 64) / 4.0 - 2, srcW = (data[6] % 128) / 4.0,
                 srcH = (data[7] % 128) / 4.0;
    const bool mirror = data[4] & 0x80;
    std::string error;
    auto source = kavro::raster::RasterSource::OpenRcfBytes(
        std::string(reinterpret_cast<const char*>(data) + 8, size - 8), 0x336699, error);
    if (!source) return 0;
    // Keep the walk short: only small rasters are drawn whole.
    if (std::uint64_t(source->width()) * std::uint64_t(source->height()) > (1u << 16)) return 0;
    const int w = 40, h = 30;
    std::vector<std::uint8_t> buf(kavro::raster::Bitmap24::Stride(w) * h, 0xFF);
    kavro::raster::RasterDrawing d(std::move(source));
    d.SetTargetBitmap({w, h, buf.data(), buf.size()}, -5, -5);
    int lines = 0;
    d.OnProgress = [&](int) { return ++lines > 200; };
    d.DrawWindow(10, 10, ax, ay, bx, by, kavro::gdi::Rect{-10, -10, 60, 50}, srcX, srcY, srcW, srcH, mirror);
    unsigned sum = 0;
    for (std::uint8_t b : buf) sum += b;
    asm volatile("" : : "r"(sum));
    return 0;
}
