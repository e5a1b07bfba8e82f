// The exchange imports of the DOS-edition drawings and the Geo-Info point
// files: a GRF of 100,000 points and 100,000 lines (target 5 s), and a .WSP
// of 100,000 points (target 3 s; one index search by number per line), each
// into an empty table with a map.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release exchangeimport_bench && build-release/bench/exchangeimport_bench
//
// Each run writes its file and makes its table in a scratch folder under
// $TMPDIR (not timed).
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "bench/bench_scratch.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "exchange/geoinfo/geoinfo.h"
#include "exchange/grf/grf.h"
#include "platform/db/query.h"

namespace {

constexpr int kPoints = 100'000, kLines = 100'000;

BenchScratch& scratch() {
    static BenchScratch s("exchangeimport_bench");
    return s;
}

// Writes the lowest byte first on any machine: 100,000 becomes A0 86 01 00. The unsigned cast
// keeps the shifts well defined for negative values. Like the two helpers below, it overwrites
// bytes in place, so the string must already be long enough.
void putInt(std::string& s, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}
// Copies the machine's own byte order, unlike putInt. memcpy is needed because offsets such as 11
// and 19 are not aligned for a double.
void putDouble(std::string& s, std::size_t at, double v) { std::memcpy(s.data() + at, &v, 8); }
// Stores a length byte and then the characters, so "PKT" takes four bytes. A text may have at most
// 255 characters and must fit its field, as nothing is cut; the longest number, "100000", takes 7
// of the 11 bytes before the first coordinate.
void putText(std::string& s, std::size_t at, const std::string& text) {
    s[at] = static_cast<char>(text.size());
    std::memcpy(s.data() + at + 1, text.data(), text.size());
}

std::string grfDrawing() {
    namespace g = kavro::exchange::grf;
    // Sized for the header and all records at once and filled with zeros, so any field not written
    // below reads as zero.
    std::string d(g::HeaderBytes + kPoints * g::PointBytes + kLines * g::LineBytes, '\0');
    putInt(d, 31, kPoints);
    putInt(d, 35, kLines);
    putInt(d, 39, 0);
    // Shared by both loops: it stops behind the last point record, which is where the line records
    // have to begin.
    std::size_t at = g::HeaderBytes;
    for (int i = 0; i < kPoints; ++i, at += g::PointBytes) {
        putText(d, at, std::to_string(i + 1));
        putDouble(d, at + 11, 5'600'000 + (i % 300) * 10.0);
        putDouble(d, at + 19, 7'500'000 + (i / 300) * 10.0);
        putDouble(d, at + 27, 100.0 + i % 7);
        putText(d, at + 35, "PKT");
    }
    for (int i = 0; i < kLines; ++i, at += g::LineBytes) {
        // Line i starts at point i and runs 10 along x to the next point of the row. At the end of
        // a row, and for the last line, no point lies at the far end.
        const double x = 5'600'000 + (i % 300) * 10.0, y = 7'500'000 + (i / 300) * 10.0;
        putDouble(d, at + 11, x);
        putDouble(d, at + 19, y);
        putDouble(d, at + 52, x + 10);
        putDouble(d, at + 60, y);
        // The low three bits hold 1 to 7 and the bits from the fourth up hold 1 to 4: i = 5 gives
        // 6 | 2 << 3 = 22. The value is stored low byte first.
        const unsigned attr = static_cast<unsigned>(1 + i % 7) | static_cast<unsigned>(1 + i % 4) << 3;
        d[at + 82] = static_cast<char>(attr & 0xFF);
        d[at + 83] = static_cast<char>(attr >> 8);
    }
    return d;
}

std::string wspPoints() {
    std::string s;
    s.reserve(kPoints * 40);
    // to_string writes a double with six decimals, so the first line is
    // PKT;1;5600000.000000;7500000.000000;101.25; and each number occurs once.
    for (int i = 0; i < kPoints; ++i)
        s += "PKT;" + std::to_string(i + 1) + ";" + std::to_string(5'600'000 + (i % 300) * 10.0) + ";" +
             std::to_string(7'500'000 + (i / 300) * 10.0) + ";101.25;\r\n";
    return s;
}

// Asks the tables through a query of its own, independent of what an import reports. No row gives
// -1, which can never equal an expected count.
std::int64_t count(const std::string& folder, const std::string& sql) {
    kavro::db::Query q(folder);
    q.exec(sql);
    return q.next() ? q.asInteger(0) : -1;
}

void BM_ImportGrf(benchmark::State& state) {
    static int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = scratch().project("grf" + std::to_string(run++));
        EnsureTableAndMap(folder, "t", nullptr);
        const std::string file = folder + "/rysunek.grf";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the import opens it.
        std::ofstream(file, std::ios::binary) << grfDrawing();
        auto list = std::make_unique<Tlisttabele>(folder, &scratch().options(), scratch().characterCodes);
        std::shared_ptr<Ttabele> t = list->AcquireTable("t");
        state.ResumeTiming();
        const bool done = kavro::exchange::grf::ImportGrfFile(*t, file, 500, "Arial");
        state.PauseTiming();
        const std::int64_t objects = count(folder, "SELECT COUNT(*) FROM \"t.map/o.db\"");
        const std::int64_t points = count(folder, "SELECT COUNT(*) FROM \"t.db\"");
        // Each line must have become one object, and the line ends must have added no points to
        // the table.
        if (!done || objects != kLines || points != kPoints) state.SkipWithError("the drawing was not imported whole");
        state.counters["objects"] = static_cast<double>(objects);
        t.reset();
        list.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportGrf)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ImportWsp(benchmark::State& state) {
    static int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = scratch().project("wsp" + std::to_string(run++));
        EnsureTableAndMap(folder, "t", nullptr);
        const std::string file = folder + "/punkty.wsp";
        std::ofstream(file, std::ios::binary) << wspPoints();
        auto list = std::make_unique<Tlisttabele>(folder, &scratch().options(), scratch().characterCodes);
        std::shared_ptr<Ttabele> t = list->AcquireTable("t");
        state.ResumeTiming();
        const kavro::exchange::geoinfo::GeoInfoPointsResult r = kavro::exchange::geoinfo::ImportGeoInfoPoints(*t, file);
        state.PauseTiming();
        // The table starts empty and the numbers are all different, so every line has to count as
        // added.
        if (!r.Imported || r.Added != kPoints) state.SkipWithError("the points were not imported whole");
        state.counters["points"] = static_cast<double>(r.Added);
        t.reset();
        list.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportWsp)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
