// The district files manager's readers: a CTD and an SWDE file of 20,000
// centroids each into a district's table (target 2 s each), and a WFS file of
// 5,000 parcels of 20 vertices (100,000 vertices) into its map (target 10 s).
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release districtfiles_bench && build-release/bench/districtfiles_bench
//
// Each run writes its file and makes its table in a scratch folder under
// $TMPDIR (not timed).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/bench_scratch.h"
#include "cadastre/geomanager.h"
#include "core/store/Tlisttabele.h"
#include "core/store/maptables.h"
#include "core/store/pointtable.h"
#include "exchange/gml/wfsimport.h"
#include "platform/ui/ui.h"

namespace {

// 5,000 parcels of 20 vertices make the 100,000 vertices; the ring's closing position is not
// counted in kVertices.
constexpr int kCentroids = 20'000, kParcels = 5'000, kVertices = 20;

BenchScratch& scratch() {
    static BenchScratch s("districtfiles_bench");
    return s;
}

// One line for each centroid, 300 to a row with the first coordinate running fastest: i = 301
// gives "146501_1.0007.302 5600001.25 7500001.50". The decimals are appended as text to whole
// numbers, so no rounding enters the file.
std::string ctdFile() {
    std::string s = "PUWG2000S7\r\n";
    for (int i = 0; i < kCentroids; ++i)
        s += "146501_1.0007." + std::to_string(i + 1) + " " + std::to_string(5'600'000 + i % 300) + ".25 " +
             std::to_string(7'500'000 + i / 300) + ".50\r\n";
    return s;
}

// The same numbers and positions as in ctdFile(), so the two readers are timed on equal data. Here
// each centroid takes four lines: RP with its number, P with the position, D with the identifier,
// and X to close it.
std::string swdeFile() {
    std::string s = "SWDE.w.2.00;\r\nST;\r\n";
    for (int i = 0; i < kCentroids; ++i)
        s += "RP, ,G5GRP_DZE," + std::to_string(i + 1) + ",,11;\r\nP,G, " + std::to_string(5'600'000 + i % 300) +
             ".25, " + std::to_string(7'500'000 + i / 300) + ".5,;\r\nD,G5IDD,D, 146501_1.0007." +
             std::to_string(i + 1) + "\r\nX;\r\n";
    return s;
}

std::string wfsFile() {
    std::string s =
        "<?xml version=\"1.0\"?>\n<wfs:FeatureCollection xmlns:gml=\"http://www.opengis.net/gml\" "
        "xmlns:wfs=\"http://www.opengis.net/wfs\">\n";
    for (int i = 0; i < kParcels; ++i) {
        // Centres stand 100 m apart, 70 to a row, and the radius is 40 m, so neighbouring parcels
        // keep 20 m between them and share no vertex.
        const double x0 = 5'600'000 + (i % 70) * 100.0, y0 = 7'500'000 + (i / 70) * 100.0;
        s += "<gml:featureMember><wfs:GO fid=\"DZ." + std::to_string(i + 1) + "\"><wfs:POW>1000</wfs:POW><wfs:GM>"
             "<gml:Polygon srsName=\"urn:ogc:def:crs:EPSG::2177\"><gml:outerBoundaryIs><gml:LinearRing><gml:coordinates>";
        // Runs to kVertices inclusive, 21 positions for 20 vertices, because a GML ring has to end
        // where it began. The modulo brings k = 20 back to angle 0, so the last position is the
        // same text as the first.
        for (int k = 0; k <= kVertices; ++k) {
            const double a = 2 * M_PI * (k % kVertices) / kVertices;
            s += std::to_string(x0 + 40 * std::cos(a)) + "," + std::to_string(y0 + 40 * std::sin(a)) + " ";
        }
        s += "</gml:coordinates></gml:LinearRing></gml:outerBoundaryIs></gml:Polygon></wfs:GM></wfs:GO>"
             "</gml:featureMember>\n";
    }
    return s + "</wfs:FeatureCollection>\n";
}

// env holds a plain pointer to the object that list owns. Moving a Project keeps that pointer
// good, since the owned object stays where it is; resetting list does not.
struct Project {
    std::string folder;
    std::unique_ptr<Tlisttabele> list;
    kavro::geo::GeoEnv env;
};

// The tables are made before the list is opened on the folder, and the .map folder before the map
// tables. A failure aborts the program, as there would be nothing to measure. The table's name has
// "-" where the identifiers in the files have ".".
Project district(const std::string& name) {
    Project p;
    p.folder = scratch().project(name);
    if (!CreatePointTable(p.folder, "146501_1-0007")) std::abort();
    std::filesystem::create_directories(p.folder + "/146501_1-0007.map");
    if (!CreateMapTables(p.folder, "146501_1-0007")) std::abort();
    p.list = std::make_unique<Tlisttabele>(p.folder, &scratch().options(), scratch().characterCodes);
    p.env.ProjectDir = p.folder;
    p.env.Tables = p.list.get();
    return p;
}

// The body shared by both centroid benchmarks. The text is made once, while every pass gets a
// project of its own ("ctd1", "swde1") so that it reads into an empty table.
void centroids(benchmark::State& state, bool ctd) {
    const std::string text = ctd ? ctdFile() : swdeFile();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Project p = district((ctd ? "ctd" : "swde") + std::to_string(++run));
        const std::string file = p.folder + (ctd ? "/a.ctd" : "/a.swd");
        // The stream is a temporary, closed at the end of this statement, so the whole file is
        // written before the reader opens it.
        std::ofstream(file, std::ios::binary) << text;
        state.ResumeTiming();
        const kavro::geo::CentroidImport r =
            ctd ? kavro::geo::ReadCtdFile(p.env, file) : kavro::geo::ReadSwdeFile(p.env, file);
        state.PauseTiming();
        if (r.Added != static_cast<std::size_t>(kCentroids)) state.SkipWithError("the centroids were not read whole");
        state.counters["points"] = static_cast<double>(r.Added);
        // Closing the tables is left out of the time. p.env.Tables points nowhere from here on and
        // must not be used again.
        p.list.reset();
        state.ResumeTiming();
    }
}

void BM_ReadCtd(benchmark::State& state) { centroids(state, true); }
BENCHMARK(BM_ReadCtd)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
void BM_ReadSwde(benchmark::State& state) { centroids(state, false); }
BENCHMARK(BM_ReadSwde)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ReadWfs(benchmark::State& state) {
    const std::string text = wfsFile();
    kavro::ui::ScriptedUi ui;
    // Has to be a named object: it lasts until the function returns and so covers every import
    // below. ui is declared first and outlives it.
    kavro::ui::ScopedInstall installed(&ui);
    // The import is given the scratch program folder as its BinDir, so the file is put there
    // first. A copy already present is kept instead of raising an error.
    std::filesystem::copy_file(std::string(KAVRO_SOURCE_DIR) + "/data/bin/xml.sz",
                               scratch().root() + "/program/bin/xml.sz", std::filesystem::copy_options::skip_existing);
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = scratch().project("wfs" + std::to_string(++run));
        const std::string file = scratch().root() + "/146501_1.0007.gml";
        std::ofstream(file, std::ios::binary) << text;
        auto list = std::make_unique<Tlisttabele>(folder, &scratch().options(), scratch().characterCodes);
        kavro::exchange::gml::WfsImportEnv env;
        env.ProjectDir = folder;
        env.BinDir = scratch().root() + "/program/bin";
        env.Tables = list.get();
        // One text is queued for each pass, before the timer starts, so that nobody has to answer
        // at a screen during the import.
        ui.queueText(std::string("Obręb"));
        state.ResumeTiming();
        const kavro::exchange::gml::WfsImportResult r = kavro::exchange::gml::ImportWfsFile(env, file);
        state.PauseTiming();
        // Only the parcels are checked against an expected number; the points are just reported.
        if (!r.Done || r.Parcels != static_cast<std::size_t>(kParcels))
            state.SkipWithError("the parcels were not read whole");
        state.counters["parcels"] = static_cast<double>(r.Parcels);
        state.counters["points"] = static_cast<double>(r.Points);
        list.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadWfs)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
