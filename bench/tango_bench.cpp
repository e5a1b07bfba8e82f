// A TANGO file of 100,000 objects read into an empty table with a map
// (target 30 s): 40,000 points, 40,000 lines of three vertices (one of them
// a numbered point, two helper points) with an attribute, and 20,000 free
// texts; by number (through the point store) and by identifier.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release tango_bench && build-release/bench/tango_bench
//
// Each run writes its file and makes its table in a scratch folder under
// $TMPDIR (not timed).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_scratch.h"
#include "core/edits/pointhooks.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "exchange/tango/tango.h"

namespace {

// These counts drive both the generator and the check after the import, so they can be changed
// here alone.
constexpr int kPoints = 40'000, kLines = 40'000, kTexts = 20'000;

BenchScratch& scratch() {
    static BenchScratch s("tango_bench");
    return s;
}

// Lays the objects out on a grid 10 apart with 300 to a row: i = 301 gives 5600010 and 7500010.
// The result is whole-number text, which lets callers append ".5" or ".50" to shift a vertex by
// half a unit.
std::string coordinate(int i, bool y) {
    return std::to_string((y ? 7'500'000 : 5'600'000) + (y ? i / 300 : i % 300) * 10);
}

std::string tangoFile() {
    std::string s = "[OPCJE]\r\nWersjaFormatu=1.00\r\nSystem=GEO-INFO V\r\nSkala=500\r\n\r\n[OBIEKTY]\r\n";
    // Reserves 90 bytes an object, 9,000,000 in all, to spare repeated growth while appending.
    s.reserve(static_cast<std::size_t>(kPoints + kLines + kTexts) * 90);
    int id = 1;
    for (int i = 0; i < kPoints; ++i)
        s += "\r\nA,,1," + std::to_string(id++) + ",,\r\nB," + std::to_string(i + 1) + "," + coordinate(i, false) + "," +
             coordinate(i, true) + ",101.25,0\r\nD,NUMER_PUNKTU,\"" + std::to_string(i + 1) + "\"," +
             coordinate(i, false) + "," + coordinate(i, true) + ",100.0000,5.00,1.50,,,1\r\n";
    // The middle vertex carries number i + 1 and the coordinates of point i, so it names a point
    // already in the file. The outer two have no number and lie half a unit away.
    for (int i = 0; i < kLines; ++i)
        s += "\r\nA,Rowy,2," + std::to_string(id++) + ",,\r\nB,," + coordinate(i, false) + ".50," + coordinate(i, true) +
             ",,1\r\nB," + std::to_string(i + 1) + "," + coordinate(i, false) + "," + coordinate(i, true) + ",,1\r\nB,," +
             coordinate(i, false) + "," + coordinate(i, true) + ".5,,1\r\nC,Rodzaj=rów " + std::to_string(i) + "\r\n";
    for (int i = 0; i < kTexts; ++i)
        s += "\r\nA,Opisy,4," + std::to_string(id++) + ",,\r\nB,," + coordinate(i, false) + "," + coordinate(i, true) +
             ",,1\r\nD,1,\"opis " + std::to_string(i) + "\"," + coordinate(i, false) + "," + coordinate(i, true) +
             ",150.0000,1.00,2.00,,,1\r\n";
    return s;
}

void importTango(benchmark::State& state, kavro::exchange::tango::TangoMatch match) {
    // Both benchmarks share this counter, so their project folders never get the same name; the
    // file text is likewise built once, at the first call.
    static int run = 0;
    static const std::string file = tangoFile();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = scratch().project("tango" + std::to_string(run++));
        EnsureTableAndMap(folder, "t", nullptr);
        auto list = std::make_unique<Tlisttabele>(folder, &scratch().options(), scratch().characterCodes);
        std::shared_ptr<Ttabele> t = list->AcquireTable("t");
        kavro::exchange::tango::TangoImportOptions o;
        o.Match = match;
        o.Face = "Arial";
        o.Hooks = kavro::edits::MapPointHooks();
        state.ResumeTiming();
        const kavro::exchange::tango::TangoImportResult r = kavro::exchange::tango::ImportTangoBytes(*t, file, o);
        state.PauseTiming();
        // The table goes before the list it was acquired from, and both go while the clock stands.
        t.reset();
        list.reset();
        // Points must equal kPoints although the lines bring 80,000 unnumbered vertices besides;
        // those must not be counted.
        if (!r.Imported || r.Points != kPoints || r.Objects != kLines || r.Texts != kTexts) {
            const std::string why = "the file was not imported whole: " + r.Error + " (" + std::to_string(r.Points) +
                                    " points, " + std::to_string(r.Objects) + " objects, " + std::to_string(r.Texts) +
                                    " texts)";
            state.SkipWithError(why.c_str());
            break;
        }
        state.counters["objects"] = static_cast<double>(r.Points + r.Objects + r.Texts);
        state.ResumeTiming();
    }
}

void BM_ImportTangoByNumber(benchmark::State& state) { importTango(state, kavro::exchange::tango::TangoMatch::ByNumber); }
void BM_ImportTangoByIdent(benchmark::State& state) { importTango(state, kavro::exchange::tango::TangoMatch::ByIdent); }
// One iteration by wall clock, so time spent waiting for the disk counts as well.
BENCHMARK(BM_ImportTangoByNumber)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ImportTangoByIdent)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
