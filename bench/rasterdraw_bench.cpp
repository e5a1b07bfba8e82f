// Drawing a large JPEG orthophoto (20,000 x 20,000 RGB, YCbCr JPEG in tiles
// of 256 x 256, as orthophotos come) the way the map window draws it: a
// zoomed view, a window of 960 x 540 source pixels drawn at twice its size
// into a 1920 x 1080 24-bit buffer, and the whole raster into the same buffer.
// Each drawing opens the file anew, as the renderer does.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release rasterdraw_bench && build-release/bench/rasterdraw_bench
//
// The orthophoto is written once under $TMPDIR (about 150 MB) and removed at
// the end. KAVRO_BENCH_ORTHO_SIDE sets another side length.
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>

#include "core/store/neighbours.h"
#include "platform/gdi/canvas.h"
#include "raster/rasterdraw.h"

namespace {

constexpr int kTile = 256, kViewW = 1920, kViewH = 1080;

int side() {
    const char* s = std::getenv("KAVRO_BENCH_ORTHO_SIDE");
    const int v = s ? std::atoi(s) : 0;
    return v >= kTile ? v : 20000;
}

class Ortho {
public:
    Ortho() {
        const char* tmp = std::getenv("TMPDIR");
        std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/rasterdraw_bench-XXXXXX";
        if (!::mkdtemp(tmpl.data())) std::abort();
        dir_ = tmpl;
        file_ = dir_ + "/ortho.tif";
        write();
    }
    ~Ortho() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::string& file() const { return file_; }

private:
    // Fields, roads and some texture: smooth enough to compress as photos do.
    void write() {
        const int n = side();
        TIFF* t = TIFFOpen(file_.c_str(), "w8");
        if (!t) std::abort();
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, std::uint32_t(n));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, std::uint32_t(n));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
        TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
        TIFFSetField(t, TIFFTAG_JPEGQUALITY, 75);
        TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        TIFFSetField(t, TIFFTAG_TILEWIDTH, kTile);
        TIFFSetField(t, TIFFTAG_TILELENGTH, kTile);
        std::vector<std::uint8_t> tile(std::size_t(kTile) * kTile * 3);
        for (int ty = 0; ty < n; ty += kTile)
            for (int tx = 0; tx < n; tx += kTile) {
                std::uint8_t* p = tile.data();
                for (int y = ty; y < ty + kTile; ++y)
                    for (int x = tx; x < tx + kTile; ++x) {
                        const bool road = (x % 1500) < 12 || (y % 2100) < 9;
                        const int field = ((x / 700) * 7 + (y / 500) * 3) % 5;
                        const int grain = ((x * 13) ^ (y * 7)) & 15;
                        *p++ = std::uint8_t(road ? 200 : 60 + field * 25 + grain);
                        *p++ = std::uint8_t(road ? 200 : 90 + field * 18 + grain);
                        *p++ = std::uint8_t(road ? 190 : 40 + field * 10 + grain);
                    }
                if (TIFFWriteEncodedTile(t, TIFFComputeTile(t, std::uint32_t(tx), std::uint32_t(ty), 0, 0), tile.data(),
                                         tmsize_t(tile.size())) < 0)
                    std::abort();
            }
        TIFFClose(t);
    }
    std::string dir_, file_;
};

Ortho& ortho() {
    static Ortho o;
    return o;
}

TLRaster raster() {
    TLRaster r;
    r.FullFileName = ortho().file();
    r.Kind = 5;
    return r;
}

void draw(benchmark::State& state, double srcX, double srcY, double srcW, double srcH) {
    const TLRaster r = raster();
    std::vector<std::uint8_t> bits(kavro::raster::Bitmap24::Stride(kViewW) * kViewH);
    for (auto _ : state) {
        std::fill(bits.begin(), bits.end(), 0xFF);
        kavro::raster::RasterDrawing d(r);
        d.SetTargetBitmap({kViewW, kViewH, bits.data(), bits.size()}, 0, 0);
        const auto result = d.DrawWindow(0, 0, kViewW, 0, 0, kViewH, kavro::gdi::Rect{0, 0, kViewW, kViewH}, srcX,
                                         srcY, srcW, srcH, false);
        if (result != kavro::raster::DrawResult::Drawn) state.SkipWithError(d.error().c_str());
        benchmark::DoNotOptimize(bits.data());
    }
}

void BM_ZoomedView(benchmark::State& state) {
    const double n = side();
    draw(state, n / 2 - 480, n / 2 - 270, 960, 540);
}
BENCHMARK(BM_ZoomedView)->Unit(benchmark::kMillisecond);

void BM_WholeRaster(benchmark::State& state) { draw(state, 0, 0, 0, 0); }
BENCHMARK(BM_WholeRaster)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
