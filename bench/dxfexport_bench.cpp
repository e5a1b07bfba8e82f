// The DXF export of a map of 100,000 objects (1,000,000 vertices, half of
// them closed outlines, half open lines) and 100,000 points on 4 layers,
// every layer selected, the square grid off; target: under 10 s.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release dxfexport_bench && build-release/bench/dxfexport_bench
//
// Measured (Release, an 8-core machine shared with other builds): 3.7
// CPU-seconds, 10.4 s wall under a load of 27; before the group codes were
// formatted by hand 4.5 to 5.4 CPU-seconds, 6.9 s wall under a load of 13.
// The drawing has 70 MB.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_map.h"
#include "bench/bench_scratch.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "exchange/dxf/dxfexport.h"
#include "exchange/export/exportrows.h"
#include "map/symbols/symbollibrary.h"

namespace {

BenchScratch& scratch() {
    static BenchScratch s("dxfexport_bench");
    return s;
}

void exportMap(benchmark::State& state) {
    const std::string folder = scratch().project("duza");
    BenchMapShape shape;
    shape.objects = 100'000;
    MakeBenchMap(scratch(), folder, shape);
    Tlisttabele list(folder, &scratch().options(), scratch().characterCodes);
    std::shared_ptr<Ttabele> t = list.AcquireTable("pomiar");
    if (!t || !t->HasMapTables()) {
        state.SkipWithError("the table did not open");
        return;
    }
    kavro::exchange::ExportDialogState s = kavro::exchange::MakeExportState("dxf", *t, 0, std::nullopt);
    s.Options.SquareGrid = false;
    s.OutputFile = scratch().root() + "/mapa.dxf";
    SymbolLibrary empty;
    kavro::dxf::DxfExportEnvironment env;
    env.Libraries = {&empty, &empty, &empty, &empty};
    for (auto _ : state) {
        if (!kavro::dxf::ExportDxf(s, *t, env)) state.SkipWithError("the export failed");
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(s.OutputFile)) / 1e6;
}
BENCHMARK(exportMap)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
