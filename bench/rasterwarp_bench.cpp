// Resampling a 4000 x 4000 bitmap into an RCF through an affine map: the
// identity (rows read in order) and a rotation by 30 degrees (each output row
// crosses many source rows).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>

#include "raster/rasterwarp.h"

namespace {
void put32(std::ofstream& o, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) o.put(char((v >> (8 * i)) & 0xFF));
}

struct Scratch {
    Scratch() {
        const char* tmp = std::getenv("TMPDIR");
        dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/kavro-warp-bench-XXXXXX";
        // mkdtemp replaces the X's in place, so dir names a real folder only after this call.
        if (!::mkdtemp(dir.data())) std::abort();
        // 8 bits, a grey palette, a pattern of bands.
        const int n = 4000;
        std::ofstream o(dir + "/src.bmp", std::ios::binary);
        // The pixels start after 54 bytes of headers and 256 palette entries of 4 bytes: head =
        // 1078, file size 16,001,078.
        const std::uint32_t image = std::uint32_t(n) * n, head = 54 + 1024;
        o.put('B'); o.put('M');
        put32(o, head + image); put32(o, 0); put32(o, head);
        put32(o, 40); put32(o, n); put32(o, n);
        o.put(1); o.put(0); o.put(8); o.put(0);
        for (std::uint32_t v : {0u, image, 2835u, 2835u, 256u, 0u}) put32(o, v);
        for (int i = 0; i < 256; ++i) { o.put(char(i)); o.put(char(i)); o.put(char(i)); o.put(0); }
        std::vector<char> row(n);
        for (int y = 0; y < n; ++y) {
            // Squares of 16 x 16 pixels share one value: x = 16, y = 0 gives 1 * 37 = 37, and x =
            // y gives 0.
            for (int x = 0; x < n; ++x) row[std::size_t(x)] = char(((x / 16) ^ (y / 16)) * 37);
            // BMP rows end on a 4-byte boundary; 4000 divides by 4, so no padding is written.
            // Another n could need it, here and in the image size.
            o.write(row.data(), n);
        }
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
};

void Resample(benchmark::State& state, double degrees) {
    static Scratch scratch;
    const double a = degrees * M_PI / 180, k = 0.25;
    ResampleJob job;
    // A rotation scaled by k: at 0 degrees the last four terms are 0.25, 0, 0, 0.25; at 30 about
    // 0.217, 0.125, -0.125, 0.217.
    job.coefficients = {{5000, 6000, k * std::cos(a), k * std::sin(a), -k * std::sin(a), k * std::cos(a)}};
    job.rcfType = 3;
    job.reducedSize = false;
    job.maxRows = job.maxCols = 65520;
    for (auto _ : state) {
        if (ResampleBitmapToRcf(scratch.dir + "/src.bmp", job, scratch.dir + "/out.rcf") != WarpStatus::Done)
            state.SkipWithError("resampling failed");
    }
}
void BM_ResampleIdentity(benchmark::State& s) { Resample(s, 0); }
void BM_ResampleRotated30(benchmark::State& s) { Resample(s, 30); }
}  // namespace

BENCHMARK(BM_ResampleIdentity)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ResampleRotated30)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
