// The raster editor's files at the size of a scanned A0 sheet (13,244 x
// 18,724 pixels): a bilevel sheet in group 4 and a grey one in 8-bit LZW,
// each opened and saved. The counter peak_MB is the process's peak resident
// memory during the iterations (the picture the editor holds included).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "rastereditor/files/rasterfiles.h"

namespace {

using namespace kavro::rastereditor;

constexpr int kW = 13244, kH = 18724;

std::string ScratchDir() {
    static const std::string dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string d = std::string(tmp && *tmp ? tmp : "/tmp") + "/kavro-rasterfiles-bench-XXXXXX";
        if (!::mkdtemp(d.data())) std::abort();
        return d;
    }();
    return dir;
}

// Restarts the kernel's count of the peak resident set.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
double PeakMb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

// A sheet's lines: section grid, parcel boundaries, scattered marks.
QImage BilevelSheet() {
    QImage m(kW, kH, QImage::Format_Mono);
    m.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    m.fill(0);
    for (int y = 0; y < kH; ++y) {
        uchar* row = m.scanLine(y);
        for (int x = 0; x < kW; ++x)
            if (x % 1181 < 3 || y % 1181 < 3 || (x * 7 + y * 3) % 2003 < 2 || (x * 5 - y * 11 + 700000) % 2999 < 2 ||
                (((x / 40) * 31 + (y / 25) * 17) % 97 == 0 && (x + y) % 3 == 0))
                row[x / 8] |= uchar(0x80 >> (x % 8));
    }
    return m;
}

// A grey scan: paper with a little noise, dark lines.
QImage GreySheet() {
    QImage m(kW, kH, QImage::Format_Indexed8);
    QVector<QRgb> grey;
    for (int i = 0; i < 256; ++i) grey.push_back(qRgb(i, i, i));
    m.setColorTable(grey);
    std::uint32_t seed = 12345;
    for (int y = 0; y < kH; ++y) {
        uchar* row = m.scanLine(y);
        for (int x = 0; x < kW; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const bool line = x % 1181 < 4 || y % 1181 < 4 || (x * 7 + y * 3) % 2003 < 3;
            row[x] = uchar(line ? 40 + (seed >> 29) : 228 + (seed >> 30));
        }
    }
    return m;
}

struct Sheet {
    std::string file;
    int compression;
};

const Sheet& Prepared(bool bilevel) {
    static const Sheet g4 = [] {
        SaveSettings s;
        s.tif_comp = 4;
        Sheet sh{ScratchDir() + "/g4.tif", 4};
        SaveRasterFile(BilevelSheet(), sh.file, {}, s, {});
        return sh;
    }();
    static const Sheet lzw = [] {
        SaveSettings s;
        s.tif_comp = 5;
        Sheet sh{ScratchDir() + "/lzw.tif", 5};
        SaveRasterFile(GreySheet(), sh.file, {}, s, {});
        return sh;
    }();
    return bilevel ? g4 : lzw;
}

void BM_Open(benchmark::State& state) {
    const Sheet& sheet = Prepared(state.range(0) == 1);
    ResetPeak();
    for (auto _ : state) {
        RasterLoad r = LoadRasterFile(sheet.file);
        if (!r.Loaded()) state.SkipWithError(r.Error.c_str());
        benchmark::DoNotOptimize(r.Image.constBits());
    }
    state.counters["peak_MB"] = PeakMb();
    state.counters["file_MB"] = double(std::filesystem::file_size(sheet.file)) / (1 << 20);
}

void BM_Save(benchmark::State& state) {
    const Sheet& sheet = Prepared(state.range(0) == 1);
    const RasterLoad held = LoadRasterFile(sheet.file);
    SaveSettings s;
    s.tif_comp = sheet.compression;
    const std::string out = ScratchDir() + "/saved.tif";
    ResetPeak();
    for (auto _ : state) SaveRasterFile(held.Image, out, {}, s, {});
    state.counters["peak_MB"] = PeakMb();
}

// 1: the bilevel sheet in group 4; 8: the grey one in LZW.
BENCHMARK(BM_Open)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Save)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(ScratchDir(), ec);
    return 0;
}
