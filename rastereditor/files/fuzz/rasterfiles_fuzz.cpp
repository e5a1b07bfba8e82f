// Any bytes as a raster of each format the editor reads: a picture read is
// in one of the editor's formats with a finite placement; a refusal says
// why. What is read goes back out as TIFF and GIF and reads in again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/testsupport/fuzz_scratch.h"
#include "raster/rcf.h"
#include "rastereditor/files/rasterdecode.h"
#include "rastereditor/files/rasterfiles.h"

using namespace kavro::rastereditor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const char* const kinds[] = {"tif", "rcf", "cit", "wmf", "emf", "bmp", "png", "gif", "jpg", "ico"};
    const std::string ext = kinds[data[0] % (sizeof kinds / sizeof kinds[0])];
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const RasterLoad r = LoadRasterData(bytes, ext, 4 << 20);
    if (!r.Loaded()) {
        if (r.Error.empty()) std::abort();
        return 0;
    }
    const QImage& image = r.Image;
    if (image.width() < 1 || image.height() < 1 || std::int64_t(image.width()) * image.height() > (4 << 20)) std::abort();
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        if (image.colorCount() < 1) std::abort();
        break;
    case QImage::Format_RGB888:
    case QImage::Format_RGB32: break;
    default: std::abort();
    }
    if (r.HasGeoref) {
        const EditorGeoref& g = r.Georef;
        if (!std::isfinite(g.PixelSizeX) || !std::isfinite(g.PixelSizeY) || !std::isfinite(g.InsertX) ||
            !std::isfinite(g.InsertY))
            std::abort();
    }
    if (std::int64_t(image.width()) * image.height() <= 65536) {
        static const std::string tif = kavro::testing::FuzzScratchFile("kavro-rasterfiles", ".tif");
        static const std::string gif = kavro::testing::FuzzScratchFile("kavro-rasterfiles", ".gif");
        try {
            WriteTiffImage(image, tif, 5, 75);
            if (!LoadRasterFile(tif).Loaded()) std::abort();
            // GIF holds at most 65535 pixels a side.
            if (image.width() <= 65535 && image.height() <= 65535) {
                WriteGifImage(image, gif);
                if (!LoadRasterFile(gif).Loaded()) std::abort();
            }
        } catch (const kavro::RasterError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            std::abort();
        }
    }
    return 0;
}
