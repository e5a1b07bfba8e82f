// A map sheet of A0 at 300 dpi (9,933 x 14,043 bilevel pixels): decoding it
// from a group-4 CIT file, and writing it as the task's group-4 TIFF. With
// KAVRO_BENCH_KEEP set to a folder, the files are kept there.
#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>

#include "raster/citreader.h"
#include "raster/g4writer.h"

namespace {

// Builds one synthetic sheet in memory and times decoding it and writing it out. The sheet is made
// once, on first use, and both benchmarks share its encoded form. The writer benchmark decodes
// that form once, outside its timing, and then writes the same pixels to the same path each time.
constexpr int kW = 9933, kH = 14043;

// A sheet's lines: a grid of sections, parcel boundaries and scattered marks.
struct Sheet {
    // Bytes per row, rounded up: (9933 + 7) / 8 = 1242, which leaves 3 unused bits at each row's
    // end. It must stay declared before bits, whose size is worked out from it.
    int stride = (kW + 7) / 8;
    std::vector<std::uint8_t> bits;
    std::string cit;
    Sheet() : bits(static_cast<std::size_t>(stride) * kH) {
        auto set = [&](int x, int y) {
            // The leftmost pixel is the high bit: x = 10 falls in byte 1 with mask 0x20.
            if (x >= 0 && x < kW && y >= 0 && y < kH) bits[static_cast<std::size_t>(y * stride + x / 8)] |= 0x80 >> (x % 8);
        };
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // Grid lines are 3 pixels wide. In the second slanted family, 700000 keeps the sum
                // positive, since y * 11 reaches only 154462; a negative remainder would pass the
                // "< 2" test and fill whole areas.
                if (x % 1181 < 3 || y % 1181 < 3) set(x, y);
                else if ((x * 7 + y * 3) % 2003 < 2 || (x * 5 - y * 11 + 700000) % 2999 < 2) set(x, y);
                else if (((x / 40) * 31 + (y / 25) * 17) % 97 == 0 && (x + y) % 3 == 0) set(x, y);
            }
        cit = kavro::raster::EncodeCit(kW, kH, [&](int y) { return bits.data() + static_cast<std::size_t>(y) * stride; },
                                       7500000, 5600000, 0.0847, 0.0847);
    }
};
Sheet& sheet() {
    static Sheet s;
    return s;
}

std::string scratchDir() {
    const char* keep = std::getenv("KAVRO_BENCH_KEEP");
    if (keep && *keep) return keep;
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/kavro-cit-bench-XXXXXX";
    // mkdtemp writes the final name over the X's in place, so dir then holds the real path.
    if (!::mkdtemp(dir.data())) std::abort();
    return dir;
}

void BM_DecodeCitSheet(benchmark::State& state) {
    const std::string& cit = sheet().cit;
    for (auto _ : state) {
        QImage img;
        kavro::raster::CitHeader h;
        std::string error;
        if (!kavro::raster::DecodeCit(cit, img, h, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["cit_bytes"] = static_cast<double>(cit.size());
}
BENCHMARK(BM_DecodeCitSheet)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteG4SheetTiff(benchmark::State& state) {
    QImage img;
    kavro::raster::CitHeader h;
    std::string error;
    if (!kavro::raster::DecodeCit(sheet().cit, img, h, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string dir = scratchDir();
    const std::string tif = dir + "/sheet.TIF";
    for (auto _ : state) {
        if (!kavro::raster::WriteG4Tiff(tif, img.width(), img.height(), [&](int y) { return img.constScanLine(y); },
                                        300))
            state.SkipWithError("not written");
    }
    std::error_code ec;
    state.counters["tiff_bytes"] = static_cast<double>(std::filesystem::file_size(tif, ec));
    // The same test as in scratchDir: a folder given by the user is kept, and only one made by
    // mkdtemp is removed.
    const char* keep = std::getenv("KAVRO_BENCH_KEEP");
    if (keep && *keep) {
        std::ofstream(dir + "/sheet.cit", std::ios::binary) << sheet().cit;
    } else {
        std::filesystem::remove_all(dir, ec);
    }
}
BENCHMARK(BM_WriteG4SheetTiff)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
