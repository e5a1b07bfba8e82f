// A design of 100,000 elements (500,000 vertices) imported into an empty
// map: 80,000 line strings of 5 vertices, 10,000 shapes of 10, 5,000
// circles and 5,000 texts on ten levels, in 2000-system coordinates (target
// 30 s); then that map of 100,000 objects and 5,000 texts written back as a
// design (target 10 s).
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release dgn_bench && build-release/bench/dgn_bench
//
// The design and the table are made in a scratch folder under $TMPDIR (not
// timed).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_scratch.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "exchange/dgn/dgncodec.h"
#include "exchange/dgn/dgnexport.h"
#include "exchange/dgn/dgnimport.h"
#include "exchange/dgn/dgnreader.h"
#include "exchange/dgn/dgnwriter.h"
#include "platform/db/query.h"

namespace {

using namespace kavro::dgn;

// The strings and shapes carry all 500,000 vertices (80,000 x 5 + 10,000 x 10). Both checks below
// count the first three kinds together as 95,000 objects; the texts are counted apart.
constexpr int kStrings = 80'000, kShapes = 10'000, kCircles = 5'000, kTexts = 5'000;

BenchScratch& scratch() {
    static BenchScratch s("dgn_bench");
    return s;
}

std::string seed() {
    std::string s(1536, '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(s.data());
    p[0] = 0x08;
    p[1] = 0x09;
    // 1536 bytes are 768 two-byte words, and 766 is that length less the two words in bytes 0 to
    // 3, so a change of the size has to change this number too.
    PutWord(p + 2, 766);
    return s;
}

// The kinds are laid out so that none covers another: strings from n0 up to n0 + 5324, shapes from
// n0 + 5400, circles and texts side by side from n0 - 1000.
std::string design() {
    const double e0 = 7'500'000, n0 = 5'600'000;
    DgnWriter w(10, e0 + 3000, n0 + 3000);
    std::string error;
    w.begin(seed(), error);
    std::vector<DgnPoint> v;
    for (int i = 0; i < kStrings; ++i) {
        const double x = e0 + (i % 300) * 20.0, y = n0 + (i / 300) * 20.0;
        v.clear();
        for (int k = 0; k < 5; ++k) v.push_back({x + k * 3.0, y + (k % 2) * 4.0, 1e20});
        w.lineString({1 + i % 10, i % 10, 0, 0}, v);
    }
    for (int i = 0; i < kShapes; ++i) {
        const double x = e0 + (i % 100) * 30.0, y = n0 + 5400 + (i / 100) * 6.0;
        v.clear();
        // Five vertices run out along the bottom and five come back along the top: k = 4 and k = 5
        // both give x + 8, k = 9 gives x again. The outline is an 8 x 3 rectangle whose first
        // vertex is not repeated.
        for (int k = 0; k < 10; ++k) v.push_back({x + (k < 5 ? k : 9 - k) * 2.0, y + (k < 5 ? 0 : 3.0), 1e20});
        w.shape({1 + i % 10, i % 10, 0, 0}, v);
    }
    for (int i = 0; i < kCircles; ++i)
        w.circle({1 + i % 10, 3, 0, 0}, {e0 + (i % 70) * 10.0, n0 - 1000 + (i / 70) * 10.0, 1e20}, 1.5);
    for (int i = 0; i < kTexts; ++i)
        w.text({1 + i % 10, 3, 0, 0}, "Napis " + std::to_string(i), {e0 + 1000 + (i % 70) * 10.0, n0 - 1000 + (i / 70) * 10.0, 1e20},
               1.25, 0);
    return w.finish();
}

// Set by the import and read by the export, which therefore needs the import to have run before it
// in the same process. Benchmarks run in the order they are registered.
std::string g_folder;

void BM_ImportDgn(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        g_folder = scratch().project("mapa");
        EnsureTableAndMap(g_folder, "t", nullptr);
        const std::string bytes = design();
        auto list = std::make_unique<Tlisttabele>(g_folder, &scratch().options(), scratch().characterCodes);
        std::shared_ptr<Ttabele> t = list->AcquireTable("t");
        state.ResumeTiming();
        // Parsing the bytes and storing the elements are timed together; making the design and the
        // empty table is not.
        const DgnDesign d = ReadDgn(bytes, {});
        DgnImportTotals totals;
        ImportDgn(*t, d, {}, totals);
        state.PauseTiming();
        if (totals.objects != kStrings + kShapes + kCircles || totals.texts != kTexts)
            state.SkipWithError("the design was not imported whole");
        state.counters["objects"] = totals.objects;
        t.reset();
        list.reset();
        // The library stops the timer itself when the loop ends and expects to find it running, so
        // each pass has to leave it on.
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportDgn)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ExportDgn(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // A new list opens the imported map again from its folder, outside the timing.
        auto list = std::make_unique<Tlisttabele>(g_folder, &scratch().options(), scratch().characterCodes);
        std::shared_ptr<Ttabele> t = list->AcquireTable("t");
        DgnExportOptions o;
        o.seed = seed();
        state.ResumeTiming();
        const DgnExportResult r = ExportDgnMap(*t, g_folder + "/mapa.dgn", o);
        state.PauseTiming();
        if (!r.written || r.objects != kStrings + kShapes + kCircles) state.SkipWithError("the map was not written whole");
        state.counters["objects"] = r.objects;
        state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(g_folder + "/mapa.dgn"));
        t.reset();
        list.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExportDgn)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
