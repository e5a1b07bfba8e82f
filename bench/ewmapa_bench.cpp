// The EWMAPA parcel import: a parcel file of 20,000 parcels (a grid of
// 200 x 100 squares sharing their corners, each with its number, label and
// register reference) onto the parcel layer of an empty table with a map and
// the layer's data set (target 10 s).
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release ewmapa_bench && build-release/bench/ewmapa_bench
//
// Each run writes its file and makes its table in a scratch folder under
// $TMPDIR (not timed).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "bench/bench_scratch.h"
#include "core/datasets/layerdatasets.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "exchange/ewmapa/ewmapa.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace {

constexpr int kColumns = 200, kRows = 100;

BenchScratch& scratch() {
    static BenchScratch s("ewmapa_bench");
    return s;
}

std::string column(const std::string& s) { return std::string(s.size() < 20 ? 20 - s.size() : 0, ' ') + s; }

std::string corner(int i, int j) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "  %.2f  %.2f  0.00  0.00  0 N N  7 _\r\n", 5'600'000 + i * 20.0, 7'500'000 + j * 20.0);
    return column(std::to_string(i * (kRows + 1) + j + 1)) + buf;
}

std::string parcelFile() {
    std::string s;
    s.reserve(static_cast<std::size_t>(kColumns) * kRows * 600);
    for (int i = 0; i < kColumns; ++i)
        for (int j = 0; j < kRows; ++j) {
            char label[96];
            const double x = 5'600'000 + i * 20.0 + 10, y = 7'500'000 + j * 20.0 + 10;
            std::snprintf(label, sizeof label, "  %.2f  %.2f  %.2f  %.2f    N  7 1#KERG.%d\r\n", x, y, x, y, i);
            s += column(std::to_string(i + 1) + "/" + std::to_string(j + 1)) + "\r\n" + label + "5\r\n" + corner(i, j) +
                 corner(i, j + 1) + corner(i + 1, j + 1) + corner(i + 1, j) + corner(i, j) + "\r\n";
        }
    return s;
}

std::int64_t count(const std::string& folder, const std::string& sql) {
    kavro::db::Query q(folder);
    q.exec(sql);
    return q.next() ? q.asInteger(0) : -1;
}

void BM_ImportEwmapaParcels(benchmark::State& state) {
    static int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = scratch().project("ew" + std::to_string(run++));
        EnsureTableAndMap(folder, "t", nullptr);
        const std::string file = folder + "/dz.txt";
        std::ofstream(file, std::ios::binary) << parcelFile();
        auto list = std::make_unique<Tlisttabele>(folder, &scratch().options(), scratch().characterCodes);
        std::shared_ptr<Ttabele> t = list->AcquireTable("t");
        {
            kavro::db::Table opis = t->Opis.openAnother();
            opis.append();
            opis.field("Nr").setInteger(2);
            opis.field("Nazwa").setString("Działki");
            opis.field("Widoczna").setBool(true);
            opis.field("Typ_w").setString("d");
            opis.field("Kolej").setInteger(2);
            opis.post();
        }
        if (!CreateLayerDataSet(*t, 2, kavro::datasets::ParcelSet)) state.SkipWithError("no data set");
        kavro::exchange::ewmapa::ImportOptions o;
        o.Register = true;
        state.ResumeTiming();
        const kavro::exchange::ewmapa::ImportResult r = kavro::exchange::ewmapa::ImportParcelFile(*t, file, 2, o);
        state.PauseTiming();
        const std::int64_t objects = count(folder, "SELECT COUNT(*) FROM \"t.map/o.db\"");
        if (!r.Read || r.Objects != kColumns * kRows || objects != kColumns * kRows)
            state.SkipWithError(("the parcels were not imported whole: " + r.Error).c_str());
        state.counters["parcels"] = static_cast<double>(objects);
        state.counters["points"] = static_cast<double>(r.Points);
        t.reset();
        list.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportEwmapaParcels)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
