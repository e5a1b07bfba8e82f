// Shapefiles: export of a 100,000-object map (target 10 s) and import of
// 100,000 polylines of 5 vertices (target 30 s).
#include <benchmark/benchmark.h>
#include <shapefil.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "bench/bench_map.h"
#include "bench/bench_scratch.h"
#include "core/edits/pointhooks.h"
#include "core/pointstore/pointstore.h"
#include "exchange/shp/shpfiles.h"

namespace {

using namespace kavro::exchange::shp;

// Times an export of a generated map and an import of generated polylines, each over input made in
// a scratch folder while the clock is stopped. A table taken with AcquireTable is handed back with
// ReleaseTable while its list still exists, and a failed result marks the benchmark as skipped
// with its error text. With the write-inputs flag, main makes the same inputs in a given folder
// and runs no benchmark.
void MakeExportMap(BenchScratch& scratch, const std::string& folder) {
    BenchMapShape shape;
    shape.objects = 100'000;
    MakeBenchMap(scratch, folder, shape);
}

void ExportMap100k(benchmark::State& state) {
    BenchScratch scratch("shp-export");
    const std::string folder = scratch.project("P");
    MakeExportMap(scratch, folder);
    Tlisttabele list(folder, &scratch.options(), scratch.characterCodes);
    std::shared_ptr<Ttabele> t = list.AcquireTable("pomiar");
    ShpExportRequest req;
    req.Folder = scratch.root() + "/out";
    req.Layers = LayerRows(*t);
    // The library starts the clock on entering this loop, so making the map, opening the table and
    // collecting the layer rows stay out of the result.
    for (auto _ : state) {
        const ShpExportResult r = ExportLayers(*t, req);
        if (!r.Done) state.SkipWithError(r.Error.c_str());
        benchmark::DoNotOptimize(r.Shapes);
    }
    list.ReleaseTable(t.get());
}
BENCHMARK(ExportMap100k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The import's input: 100,000 polylines of 5 vertices with a name each.
void WritePolylines(const std::string& file) {
    SHPHandle h = SHPCreate(file.c_str(), SHPT_ARC);
    DBFHandle d = DBFCreateEx(file.c_str(), "LDID/200");
    DBFAddField(d, "nazwa", FTString, 20, 0);
    // The fixed seed gives the same polylines on every run of one build, so the benchmark and the
    // written inputs hold equal data.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> at(0, 2000);
    for (int i = 0; i < 100'000; ++i) {
        const double x0 = 7'420'000 + at(rng), y0 = 5'780'000 + at(rng);
        double x[5], y[5];
        for (int k = 0; k < 5; ++k) {
            // A zigzag 6 units wide: the x offsets are 0, 1.5, 3, 4.5 and 6, the y offsets
            // alternate between -0.7 and 0.7.
            x[k] = x0 + 1.5 * k;
            y[k] = y0 + (k % 2 ? 0.7 : -0.7);
        }
        SHPObject* o = SHPCreateSimpleObject(SHPT_ARC, 5, x, y, nullptr);
        // Index -1 appends, so shape i lands at record i and keeps step with DBF row i written
        // below.
        SHPWriteObject(h, -1, o);
        SHPDestroyObject(o);
        DBFWriteStringAttribute(d, i, 0, ("linia " + std::to_string(i)).c_str());
    }
    DBFClose(d);
    SHPClose(h);
}

void ImportPolylines100k(benchmark::State& state) {
    BenchScratch scratch("shp-import");
    const std::string file = scratch.root() + "/lines";
    WritePolylines(file);
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = scratch.project("P" + std::to_string(run++));
        EnsureTableAndMap(folder, "pomiar", nullptr);
        {
            // The layer row is posted before the list opens the table; its Nazwa, W1, is the name
            // passed to ImportShapefile.
            kavro::db::Table opis = kavro::db::Table::open(folder + "/pomiar.map/opis.db");
            opis.append();
            opis["Nr"].setInteger(1);
            opis["Nazwa"].setString("W1");
            opis["Widoczna"].setBool(true);
            opis["Kolej"].setInteger(1);
            opis.post();
        }
        Tlisttabele list(folder, &scratch.options(), scratch.characterCodes);
        std::shared_ptr<Ttabele> t = list.AcquireTable("pomiar");
        PointStoreSession session;
        session.Hooks = kavro::edits::MapPointHooks();
        state.ResumeTiming();
        const ShpImportResult r = ImportShapefile(*t, file + ".shp", "W1", session);
        if (!r.Imported) state.SkipWithError(r.Error.c_str());
        state.counters["objects"] = r.Objects;
        state.counters["points"] = r.HelperPoints;
        state.PauseTiming();
        list.ReleaseTable(t.get());
        // The clock has to be running again when the loop tests for its next pass.
        state.ResumeTiming();
    }
}
BENCHMARK(ImportPolylines100k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The inputs of both benchmarks for bench/compare-ogr2ogr-shp.sh: the
// polylines as <dir>/lines.shp and the export of the map in <dir>/map.
bool WriteInputs(const std::string& dir) {
    // Creates dir as well as dir/map, so the polylines can be written straight into dir.
    std::filesystem::create_directories(dir + "/map");
    WritePolylines(dir + "/lines");
    BenchScratch scratch("shp-inputs");
    const std::string folder = scratch.project("P");
    MakeExportMap(scratch, folder);
    Tlisttabele list(folder, &scratch.options(), scratch.characterCodes);
    std::shared_ptr<Ttabele> t = list.AcquireTable("pomiar");
    ShpExportRequest req;
    req.Folder = dir + "/map";
    req.Layers = LayerRows(*t);
    const ShpExportResult r = ExportLayers(*t, req);
    list.ReleaseTable(t.get());
    if (!r.Done) std::fprintf(stderr, "%s\n", r.Error.c_str());
    return r.Done;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string flag = "--write-inputs=";
    // The flag counts only as the sole argument: --write-inputs=/tmp/a yields /tmp/a. Beside other
    // arguments it falls through and is reported as unrecognised below.
    if (argc == 2 && std::string(argv[1]).rfind(flag, 0) == 0)
        return WriteInputs(std::string(argv[1]).substr(flag.size())) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
