// A GEO-INFO 2.6 exchange file of a 100,000-object map written (target
// 10 s): 100,000 parcels of four vertices on a grid of points, each with its
// data-set row. The map is made by reading a generated exchange file
// (timed as its own figure), then the export writes the parcels' section.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release geoinfo_bench && build-release/bench/geoinfo_bench
//
// Each run makes its table in a scratch folder under $TMPDIR (not timed).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_scratch.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "exchange/geoinfo/geoinfoexport.h"
#include "exchange/geoinfo/geoinforeader.h"
#include "platform/text/codepage.h"

namespace {

using namespace kavro::exchange::geoinfo;

constexpr int kSide = 400, kParcels = 100'000;  // 250 rows of 400

BenchScratch& scratch() {
    static BenchScratch s("geoinfo_bench");
    return s;
}

std::string vertex(int row, int col) {
    return ";" + std::to_string(row * (kSide + 1) + col + 1) + ";" + std::to_string(5'600'000 + row * 10) + ".00;" +
           std::to_string(7'500'000 + col * 10) + ".00\r\n";
}

std::string exchangeFile() {
    std::string s = "#_PUNKTY=Kod;Nowy_numer;X_w_ukł_bieżącym;Y_w_ukł_bieżącym\r\n#DZIAŁKI=Kod;Numer_dzialki\r\n";
    s.reserve(static_cast<std::size_t>(kParcels) * 170);
    for (int i = 0; i < kParcels; ++i) {
        const int r = i / kSide, c = i % kSide;
        s += "ESDZI;" + std::to_string(i + 1) + "/1\r\n" + vertex(r, c) + vertex(r, c + 1) + vertex(r + 1, c + 1) +
             vertex(r + 1, c);
    }
    s += "#KONIEC\r\n";
    return kavro::text::fromUtf8(s, kavro::text::CodePage::Cp852);
}

GeoInfoConfig config() {
    GeoInfoConfig c;
    c.Sections[kavro::text::foldCase("DZIAŁKI")] = 1;
    c.CodeSections["esdzi"] = "DZIAŁKI";
    return c;
}

struct Map {
    std::unique_ptr<Tlisttabele> list;
    std::shared_ptr<Ttabele> t;
    GeoInfoImportResult r;
};

Map importedMap(int run) {
    static const std::string file = exchangeFile();
    const std::string folder = scratch().project("geoinfo" + std::to_string(run));
    EnsureTableAndMap(folder, "t", nullptr);
    Map m;
    m.list = std::make_unique<Tlisttabele>(folder, &scratch().options(), scratch().characterCodes);
    m.t = m.list->AcquireTable("t");
    m.r = ImportGeoInfoBytes(*m.t, file, config(), {"DZIAŁKI"});
    return m;
}

void BM_ImportGeoInfoExchange(benchmark::State& state) {
    static int run = 0;
    for (auto _ : state) {
        Map m = importedMap(run++);
        state.PauseTiming();
        if (!m.r.Done || m.r.Objects != kParcels) {
            state.SkipWithError(("not imported whole: " + m.r.Error).c_str());
            break;
        }
        state.counters["objects"] = m.r.Objects;
        m.t.reset();
        m.list.reset();
        state.ResumeTiming();
    }
}

void BM_ExportGeoInfo26(benchmark::State& state) {
    static int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Map m = importedMap(1000 + run++);
        GeoInfoExportRequest req;
        req.Rows.push_back({"DZIAŁKI", false, "ESDZI", "DZIAŁKI", {{"Kod", "KOD"}, {"Numer_dzialki", "NUMER"}}});
        state.ResumeTiming();
        const std::string bytes = GeoInfo26Bytes(*m.t, req);
        state.PauseTiming();
        std::size_t lines = 0;
        for (char ch : bytes) lines += ch == '\n';
        if (lines < static_cast<std::size_t>(kParcels) * 5) {
            state.SkipWithError("the section is short");
            break;
        }
        state.counters["objects"] = kParcels;
        state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
        m.t.reset();
        m.list.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_ImportGeoInfoExchange)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ExportGeoInfo26)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
