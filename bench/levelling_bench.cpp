// The levelling line: reading a 3,000-row .niw task, and computing a
// 3,000-row line with its points stored into a point table; 1 MB of NA 2000
// GSI and of DiNi records into levelling tasks.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release levelling_bench && build-release/bench/levelling_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_scratch.h"
#include "bench/bench_worktable.h"
#include "compute/traverses/levelling/levelling.h"
#include "compute/traverses/levelling/niwtask.h"
#include "core/pointstore/pointstore.h"
#include "core/store/Ttabele.h"
#include "devices/levelling/levelreaders.h"

namespace {

using namespace kavro::levelling;

// Times reading a levelling task, computing a line and storing its points, and converting two
// kinds of instrument file into tasks. Input is generated: line() fills a Book for the first two
// benchmarks, while na2000File() and diniFile() build the text that levelFileIntoTasks() hands to
// a converter. Task files and tables go into the shared scratch folder. Passes that write use a
// running number in their names, so none meets the output of an earlier pass in the same run.
BenchScratch& scratch() {
    static BenchScratch s("levelling_bench");
    return s;
}

// Stations of both measurements, every fore sight numbered.
Book line() {
    Book b = EmptyBook();
    // The first row is the back sight to the benchmark point, whose height BM_ComputeAndStoreLine
    // supplies.
    b[0].Number = "RP1";
    for (int i = 0; i < kRows; ++i) {
        LevellingRow& r = b[static_cast<std::size_t>(i)];
        // Even rows are back sights and odd ones fore sights, so row 1 is numbered P2 and row 3
        // P4. Back sights after the first keep an empty number.
        const bool back = i % 2 == 0;
        if (!back) r.Number = "P" + std::to_string(i + 1);
        r.Distance = 20 + (i % 17);
        // Back readings run from 1500 to 1799 and fore readings from 1200 to 1449, so the line
        // rises at every station: the first by 1500 - 1201 = 299.
        r.ReadingI = back ? 1500 + (i % 300) : 1200 + (i % 250);
        // A constant shift, so both measurements give the same height difference at each station.
        r.ReadingII = r.ReadingI + 50.5;
    }
    return b;
}

void BM_ReadLevellingTask(benchmark::State& state) {
    const std::string path = scratch().root() + "/linia.niw";
    // Written once before the loop, so only the reading is timed.
    WriteNiwTask(path, line(), false, 1, {2, 3});
    for (auto _ : state) {
        // A fresh book, so rows from the pass before cannot hide a failed read.
        Book b = EmptyBook();
        const NiwReadResult r = ReadNiwTask(path, b, false, false);
        if (r.RowsRead != kRows) state.SkipWithError("not read");
        benchmark::DoNotOptimize(b);
    }
}
BENCHMARK(BM_ReadLevellingTask)->Unit(benchmark::kMillisecond);

void BM_ComputeAndStoreLine(benchmark::State& state) {
    int run = 0;
    for (auto _ : state) {
        // Making the table and the book is left out of the time. Each pass stores into a new
        // table: calc0, calc1 and so on.
        state.PauseTiming();
        BenchWorkTable table(scratch(), "calc" + std::to_string(run++));
        Ttabele* t = table.get();
        Book b = line();
        state.ResumeTiming();

        // Only RP1 has a known height, 100.0, and the lookup returns nothing for other numbers.
        const LineResult r = ComputeLevellingLine(b, ToleranceBasis::Length, [](const std::string& n) {
            return n == "RP1" ? std::optional<double>(100.0) : std::nullopt;
        });
        PointStoreSession store;
        // The points of a line share one session: it is begun before the first StorePoint and
        // ended after the last.
        BeginPointStore(store);
        const int stored = StoreLevellingPoints(b, r.RowCount, [&](const LevellingRow& row) -> std::optional<std::string> {
            // The points carry a height but no x or y. The number returned is the one the session
            // reports as stored, not the one in the row.
            StorePoint(store, PointRecord{row.Number, NoValue, NoValue, row.H, row.Code}, nullptr, t);
            return store.LastStoredNumber;
        });
        EndPointStore(store, t);
        // Half the rows are numbered fore sights, so with 3,000 rows fewer than 1499 stored points
        // is an error.
        if (stored < kRows / 2 - 1) state.SkipWithError("not stored");

        state.PauseTiming();
        table.Release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ComputeAndStoreLine)->Unit(benchmark::kMillisecond)->Iterations(5);

// About 1 MB of NA 2000 GSI8: lines of 250 stations, BFFB.
std::string na2000File() {
    std::string out;
    char buf[256];
    // The size is tested between lines, so the file ends with a whole line, a little over
    // 1,000,000 bytes.
    for (int line = 0; out.size() < 1000000; ++line) {
        std::snprintf(buf, sizeof buf, "410001+%08d 42....+%08d\r\n", line, line);
        out += buf;
        for (int k = 0; k < 250; ++k) {
            // With k up to 249 the products reach 9213 and 13197, so the remainders never wrap,
            // and every line repeats the same readings.
            const int b = 100000 + (k * 37) % 90000, f = 100000 + (k * 53) % 90000;
            // Four records of 49 characters make 196, which fits buf as long as no number needs
            // more than eight digits. The second fore reading is 3 higher and the second back
            // reading 2 higher, so the two height differences of a station differ by 1.
            std::snprintf(buf, sizeof buf,
                          "110001+%08d 32...0+%08d 331.08+%08d\r\n110001+%08d 32...0+%08d 332.08+%08d\r\n"
                          "110001+%08d 32...0+%08d 336.08+%08d\r\n110001+%08d 32...0+%08d 335.08+%08d\r\n",
                          k, 20000 + k, b, k + 1, 21000 + k, f, k + 1, 21000 + k, f + 3, k, 20000 + k, b + 2);
            out += buf;
        }
    }
    return out;
}

// About 1 MB of DiNi records: lines of 400 "  BF" stations.
std::string diniFile() {
    std::string out;
    // Adds one record of fixed width. A call passes either method, for the start of a line, or
    // kind, for a reading, and the null one leaves its columns blank.
    auto rec = [&](const std::string& number, const char* kind, double reading, double dist, const char* method,
                   int lineNo) {
        std::string s(113, ' ');
        // Columns count from 1. The text replaces as many characters as it has, so the width stays
        // 113; the last field, 24 characters from column 90, ends exactly there.
        auto put = [&](std::size_t col, const std::string& t) { s.replace(col - 1, t.size(), t); };
        char buf[32];
        put(1, "For M5|Adr    1|KD1");
        put(22, number);
        if (method) {
            put(39, method);
            std::snprintf(buf, sizeof buf, "%4d", lineNo);
            put(45, buf);
        }
        put(49, "|");
        if (kind) {
            put(50, kind);
            std::snprintf(buf, sizeof buf, "%14.5f", reading);
            put(53, buf);
            std::snprintf(buf, sizeof buf, "%14.2f", dist);
            put(76, buf);
            std::snprintf(buf, sizeof buf, "|Z     %17.5f", 100 + reading);
            put(90, buf);
        }
        out += s + "\r\n";
    };
    for (int line = 1; out.size() < 1000000; ++line) {
        rec("", nullptr, 0, 0, "  TP", line);
        for (int k = 0; k < 400; ++k) {
            // Station k looks back to point k and forward to point k + 1, which links the stations
            // into one line.
            rec(std::to_string(k), "Rb", 1.2 + (k % 7) * 0.01, 20, nullptr, 0);
            rec(std::to_string(k + 1), "Rf", 1.3 + (k % 5) * 0.01, 21, nullptr, 0);
        }
    }
    return out;
}

template <class Convert>
void levelFileIntoTasks(benchmark::State& state, const std::string& file, const char* name, Convert convert) {
    int run = 0;
    std::size_t tasks = 0;
    for (auto _ : state) {
        kavro::levtransfer::LevelOptions options;
        // A new folder for each pass keeps a conversion from finding tasks left by the one before.
        options.folder = scratch().root() + "/" + name + std::to_string(run++);
        std::filesystem::create_directories(options.folder);
        const kavro::levtransfer::LevelConversion c = convert(file, options);
        tasks = c.tasks.size();
        benchmark::DoNotOptimize(c.rows);
    }
    state.counters["tasks"] = static_cast<double>(tasks);
    // Total input over all passes, from which the library works out bytes per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void BM_Na2000GsiIntoLevellingTasks(benchmark::State& state) {
    // Static, so the text is built once, before the timed loop, even if the benchmark function is
    // called again.
    static const std::string file = na2000File();
    levelFileIntoTasks(state, file, "na2000-", [](const std::string& f, const kavro::levtransfer::LevelOptions& o) {
        return kavro::levtransfer::ConvertGsiLevel(f, kavro::levtransfer::GsiLevel::Na2000, o);
    });
}
BENCHMARK(BM_Na2000GsiIntoLevellingTasks)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DiniIntoLevellingTasks(benchmark::State& state) {
    static const std::string file = diniFile();
    levelFileIntoTasks(state, file, "dini-", [](const std::string& f, const kavro::levtransfer::LevelOptions& o) {
        return kavro::levtransfer::ConvertDiniLevel(f, o);
    });
}
BENCHMARK(BM_DiniIntoLevellingTasks)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
