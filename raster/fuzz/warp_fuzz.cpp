// Side files of a bitmap and the bitmap itself through the conversions into
// RCF: the first byte picks the side file kind and the map, the text up to the
// first NUL is the side file, the rest the bitmap. What is written must read
// back as a sound RCF of the grid's size (or of the bitmap's, pixel for
// pixel).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "raster/bmpreader.h"
#include "raster/rasterwarp.h"
#include "raster/rcf.h"

namespace {
std::string scratch() {
    static std::string dir = [] {
        std::string t = (std::filesystem::temp_directory_path() / "kavro-warp-fuzz-XXXXXX").string();
        if (!::mkdtemp(t.data())) std::abort();
        return t;
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int mode = data[0];
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t nul = rest.find('\0');
    const std::string side = rest.substr(0, nul);
    const std::string bytes = nul == std::string::npos ? std::string() : rest.substr(nul + 1);

    RasterPlacement p{};
    try {
        p = (mode & 1) ? GeoTextIntoRcf(side, [&] { return (mode & 2) != 0; }) : WorldTextIntoRcf(side, 7, 3);
    } catch (const kavro::RasterError&) {
    }
    asm volatile("" : : "r"(p.XTop));

    BmpReader bmp(BmpReader::FromBytes{}, bytes);
    if (!bmp.valid() || std::int64_t(bmp.width()) * bmp.height() > (1 << 18)) return 0;
    static const ResampleCoefficients maps[4] = {
        {{0, 0, 1, 0, 0, 1}}, {{10, 20, 0.8, 0.6, -0.6, 0.8}}, {{0, 0, 0, 2, -2, 0}}, {{5, 5, 1.5, 0.1, 0.2, 0.7}}};
    ResampleJob job;
    job.coefficients = maps[(mode >> 2) & 3];
    job.rcfType = 1 + (mode >> 4) % 5;
    const std::string out = scratch() + "/out.rcf";
    const std::string bmpFile = scratch() + "/in.bmp";
    {
        std::FILE* f = std::fopen(bmpFile.c_str(), "wb");
        if (!f) std::abort();
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    try {
        ResampleGrid g;
        if (ResampleBitmapToRcf(bmpFile, job, out, {}, &g) == WarpStatus::Done) {
            RcfReader r(out);
            if (!r.valid() || r.width() != g.cols || r.rows() != g.rows) std::abort();
            std::string row(std::size_t(r.rowBytes()), '\0');
            for (int y = 0; y < r.rows(); ++y) r.readRow(y, reinterpret_cast<std::uint8_t*>(row.data()));
        }
    } catch (const kavro::RasterError&) {
    }
    std::filesystem::remove(out);
    // Pixel for pixel with the side file on disk.
    if (mode & 128) {
        const std::string sideFile = scratch() + ((mode & 1) ? "/side.GEO" : "/side.tfw");
        {
            std::FILE* f = std::fopen(sideFile.c_str(), "wb");
            if (!f) std::abort();
            std::fwrite(side.data(), 1, side.size(), f);
            std::fclose(f);
        }
        try {
            if (BitmapToRcf(bmp, sideFile, out, "", job.rcfType == 1 ? 2 : 256, {}, [&] { return (mode & 2) != 0; }) ==
                WarpStatus::Done) {
                RcfReader r(out);
                if (!r.valid() || r.width() != bmp.width() || r.rows() != std::min(bmp.height(), 16368)) std::abort();
            }
        } catch (const kavro::RasterError&) {
        }
        std::filesystem::remove(out);
    }
    return 0;
}
