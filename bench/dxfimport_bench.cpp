// A DXF drawing of 100,000 entities (500,000 vertices) imported into an
// empty map: 80,000 light-weight polylines of 5 vertices, 10,000 POLYLINEs
// of 10, 5,000 circles and 5,000 texts on ten layers. The target is 30 s.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release dxfimport_bench && build-release/bench/dxfimport_bench
//
// Each run makes its drawing and table in a scratch folder under $TMPDIR
// (not timed). `dxfimport_bench --write-drawing=<file>` writes the drawing
// and exits: bench/compare-ogr2ogr.sh times ogr2ogr on it.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "bench/bench_scratch.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "exchange/dxfimport/dxfimport.h"
#include "platform/db/query.h"

namespace {

// 80,000 x 5 and 10,000 x 10 vertices make the 500,000. The check after the import expects 95,000
// objects, the texts not among them.
constexpr int kLight = 80'000, kHeavy = 10'000, kCircles = 5'000, kTexts = 5'000;

// Made at the first call, so a run that only writes the drawing creates no scratch folder.
BenchScratch& scratch() {
    static BenchScratch s("dxfimport_bench");
    return s;
}

// One DXF group: the code on a line of its own, padded on the left to three columns (0 becomes "
// 0", 62 becomes " 62"), then the value on the next line.
void pair(std::string& out, int code, const std::string& value) {
    std::string c = std::to_string(code);
    while (c.size() < 3) c.insert(c.begin(), ' ');
    out += c;
    out += "\r\n";
    out += value;
    out += "\r\n";
}

std::string drawing() {
    std::string d;
    // The finished drawing takes some 30 MB, so this one allocation holds it and the string is not
    // copied again as it grows.
    d.reserve(40'000'000);
    pair(d, 0, "SECTION");
    pair(d, 2, "TABLES");
    pair(d, 0, "TABLE");
    pair(d, 2, "LAYER");
    // The entities below name their layer as "warstwa" and i % 10, so these ten names have to stay
    // in step with them.
    for (int l = 0; l < 10; ++l) {
        pair(d, 0, "LAYER");
        pair(d, 2, "warstwa" + std::to_string(l));
        pair(d, 62, std::to_string(l + 1));
    }
    pair(d, 0, "ENDTAB");
    pair(d, 0, "ENDSEC");
    pair(d, 0, "SECTION");
    pair(d, 2, "ENTITIES");
    const auto num = [](double v) { return std::to_string(v); };
    for (int i = 0; i < kLight; ++i) {
        const double x = 7'500'000 + (i % 300) * 20.0, y = 5'600'000 + (i / 300) * 20.0;
        pair(d, 0, "LWPOLYLINE");
        pair(d, 8, "warstwa" + std::to_string(i % 10));
        // Group 90 states the number of vertices and must agree with the inner loop's 5.
        pair(d, 90, "5");
        // Bit 1 of group 70 closes the polyline: odd ones are closed, even ones open.
        pair(d, 70, i % 2 ? "1" : "0");
        for (int k = 0; k < 5; ++k) {
            pair(d, 10, num(x + k * 3.0));
            pair(d, 20, num(y + (k % 2) * 4.0));
        }
    }
    // The older form: group 66 announces that VERTEX entities follow, and SEQEND ends them. Flag 8
    // makes it a 3D polyline, hence the height in group 30. Each further kind starts 10 km further
    // east, clear of the one before.
    for (int i = 0; i < kHeavy; ++i) {
        const double x = 7'510'000 + (i % 100) * 30.0, y = 5'600'000 + (i / 100) * 30.0;
        pair(d, 0, "POLYLINE");
        pair(d, 8, "warstwa" + std::to_string(i % 10));
        pair(d, 66, "1");
        pair(d, 70, "8");
        for (int k = 0; k < 10; ++k) {
            pair(d, 0, "VERTEX");
            pair(d, 8, "warstwa" + std::to_string(i % 10));
            pair(d, 10, num(x + k * 2.0));
            pair(d, 20, num(y + (k % 3) * 2.0));
            pair(d, 30, "101.5");
        }
        pair(d, 0, "SEQEND");
    }
    for (int i = 0; i < kCircles; ++i) {
        pair(d, 0, "CIRCLE");
        pair(d, 8, "warstwa" + std::to_string(i % 10));
        pair(d, 10, num(7'520'000 + (i % 70) * 10.0));
        pair(d, 20, num(5'600'000 + (i / 70) * 10.0));
        pair(d, 40, "1.5");
    }
    for (int i = 0; i < kTexts; ++i) {
        pair(d, 0, "TEXT");
        pair(d, 8, "warstwa" + std::to_string(i % 10));
        pair(d, 10, num(7'530'000 + (i % 70) * 10.0));
        pair(d, 20, num(5'600'000 + (i / 70) * 10.0));
        pair(d, 40, "2.5");
        pair(d, 1, "Napis " + std::to_string(i));
    }
    pair(d, 0, "ENDSEC");
    pair(d, 0, "EOF");
    return d;
}

void BM_ImportDxf(benchmark::State& state) {
    static int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass gets a new folder, since objects left from an earlier import would be added to
        // the count below.
        const std::string folder = scratch().project("mapa" + std::to_string(run++));
        EnsureTableAndMap(folder, "t", nullptr);
        const std::string file = folder + "/rysunek.dxf";
        std::ofstream(file, std::ios::binary) << drawing();
        auto list = std::make_unique<Tlisttabele>(folder, &scratch().options(), scratch().characterCodes);
        std::shared_ptr<Ttabele> t = list->AcquireTable("t");
        state.ResumeTiming();
        // The callback hands back all the names it is offered, so none is left out.
        const bool done = kavro::dxf::RunDxfImport(
            file, *t, [](const std::vector<std::string>& names) { return std::optional(names); },
            kavro::dxf::DxfImportOptions{"Arial"});
        state.PauseTiming();
        kavro::db::Query q(folder);
        // The rows are counted in the object table itself, not taken from the importer's answer. A
        // query without a row gives 0 and fails the check.
        q.exec("SELECT COUNT(*) FROM \"t.map/o.db\"");
        const std::int64_t objects = q.next() ? q.asInteger(0) : 0;
        if (!done || objects != kLight + kHeavy + kCircles) state.SkipWithError("the drawing was not imported whole");
        state.counters["objects"] = static_cast<double>(objects);
        t.reset();
        list.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportDxf)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    const std::string write = "--write-drawing=";
    // rfind from position 0 tests only the start of the argument. The option has to stand alone:
    // beside another argument it goes on to the library, which does not know it, and the program
    // ends with 1.
    if (argc == 2 && std::string(argv[1]).rfind(write, 0) == 0) {
        std::ofstream out(std::string(argv[1]).substr(write.size()), std::ios::binary);
        out << drawing();
        // A file that could not be opened leaves the stream in a failed state and gives exit code
        // 1, which a calling script can test.
        return out ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
