// Field data transfer: a GSI16, a Nikon RAW and an Elta REC E file of about 1 MB each
// (stations of pickets with their coordinates) into tachymetry tasks and
// points of a point table.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release transfer_bench && build-release/bench/transfer_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/bench_scratch.h"
#include "core/pointstore/pointstore.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "devices/tachymetry/elta.h"
#include "devices/tachymetry/gsi.h"
#include "devices/tachymetry/nikon.h"
#include "devices/tachymetry/nikondtm.h"
#include "devices/tachymetry/rec200.h"
#include "devices/tachymetry/rec500.h"

namespace {

using namespace kavro::transfer;

BenchScratch& scratch() {
    static BenchScratch s("transfer_bench");
    return s;
}

std::string word(const char* wi, const char* info, long long value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%s%c%016lld ", wi, info, value < 0 ? '-' : '+', value < 0 ? -value : value);
    return buf;
}

// About 1 MB: 20 stations of 250 pickets, each line with its coordinates.
std::string gsi16File() {
    std::string out;
    long long n = 1;
    for (int s = 1; s <= 20; ++s) {
        out += "*" + word("41", "0001", 88) + word("42", "....", 1000 + s) + word("43", "...0", 1550) + "\r\n";
        for (int p = 0; p < 250; ++p, ++n) {
            out += "*" + word("11", "0001", 10000 + n) + word("21", ".322", (n * 3737) % 40000000) +
                   word("22", ".322", 9500000 + (n % 1000) * 100) + word("31", "..00", 5000 + (n % 90000)) +
                   word("87", "..10", 1500) + word("81", "..00", 5000000 + n * 10) +
                   word("82", "..00", 6000000 + n * 7) + word("83", "..00", 100000 + n % 5000) + "\r\n";
        }
    }
    return out;
}

void BM_GsiFileIntoTasksAndPoints(benchmark::State& state) {
    const std::string file = gsi16File();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = scratch().project("gsi" + std::to_string(run++));
        EnsureTableAndMap(folder, "T1", nullptr);
        auto list = std::make_unique<Tlisttabele>(folder, &scratch().options(), false, nullptr);
        std::shared_ptr<Ttabele> t = list->AcquireTable("T1");
        state.ResumeTiming();

        TaskWriter writer(folder);
        GsiReader reader(writer, GsiOptions{});
        reader.Feed(file);
        reader.Finish();
        PointStoreSession session;
        const std::string message = StoreTransferPoints(reader.Points(), session, nullptr, t.get());
        if (writer.Written().size() != 20 || reader.Points().size() != 5000 || !message.empty())
            state.SkipWithError("not converted");

        state.PauseTiming();
        ForgetPointState(*t);
        t.reset();
        list.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_GsiFileIntoTasksAndPoints)->Unit(benchmark::kMillisecond)->Iterations(5);

// About 1 MB: 20 stations of 660 sideshots, every other one with its
// computed point (6600 points, about as many a megabyte as the GSI file has).
std::string nikonRawFile() {
    std::string out = "CO,Nikon RAW data format V2.00\r\nCO,Dist Units: Metres\r\nCO,Angle Units: DDDMMSS\r\n";
    char line[160];
    long long n = 1;
    for (int s = 1; s <= 20; ++s) {
        std::snprintf(line, sizeof line, "ST,%d,,%d,,1.550,123.4510,0.0000\r\n", 1000 + s, 1001 + s);
        out += line;
        for (int p = 0; p < 660; ++p, ++n) {
            std::snprintf(line, sizeof line, "SS,%lld,1.500,%lld.%03lld,%lld.%02lld%02lld,9%lld.1520,08:00:00,KOD\r\n",
                          10000 + n, 5 + n % 90, n % 1000, n % 360, n % 60, (n * 7) % 60, n % 10);
            out += line;
            if (n % 2) continue;
            std::snprintf(line, sizeof line, "CC,%lld,,%lld.123,%lld.456,%lld.789,KOD\r\n", 10000 + n, 5000 + n,
                          6000 + n, 100 + n % 50);
            out += line;
        }
    }
    return out;
}

void BM_NikonRawFileIntoTasksAndPoints(benchmark::State& state) {
    const std::string file = nikonRawFile();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = scratch().project("nikon" + std::to_string(run++));
        EnsureTableAndMap(folder, "T1", nullptr);
        auto list = std::make_unique<Tlisttabele>(folder, &scratch().options(), false, nullptr);
        std::shared_ptr<Ttabele> t = list->AcquireTable("T1");
        state.ResumeTiming();

        TaskWriter writer(folder);
        Nikon700Reader reader(writer, AngleUnit{});
        reader.Feed(file);
        reader.Finish();
        PointStoreSession session;
        const std::string message = StoreTransferPoints(reader.Points(), session, nullptr, t.get());
        if (writer.Written().size() != 20 || reader.Points().size() != 6600 || !reader.Problems().empty() ||
            !message.empty())
            state.SkipWithError("not converted");

        state.PauseTiming();
        ForgetPointState(*t);
        t.reset();
        list.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_NikonRawFileIntoTasksAndPoints)->Unit(benchmark::kMillisecond)->Iterations(5);

// About 1 MB each: a REC 500 listing (20 stations of 300 observations, each
// with its coordinate line), REC 200 records (20 stations of 750
// observations, no points) and Nikon DTM 400 records (20 stations of 700
// observations, every other one with its coordinates, as the RAW file).
std::string rec500File() {
    std::string out;
    char line[160];
    long long n = 1;
    for (int s = 1; s <= 20; ++s) {
        std::snprintf(line, sizeof line, "%7s Measurement and recording\r\n", "0001");
        out += line;
        std::snprintf(line, sizeof line, "   0002 %18d %-5s      th %11s ih %12s\r\n", 1000 + s, "", "1.500", "1.600");
        out += line;
        for (int p = 0; p < 300; ++p, ++n) {
            std::snprintf(line, sizeof line, "   0003 %18lld %-5s      %s %12lld.%03lld Hz %12lld.%04lld %s %10lld.%03lld\r\n",
                          10000 + n, "", n % 2 ? "E" : "D", 5 + n % 90, n % 1000, n % 400, n % 10000,
                          n % 2 ? "h " : "V1", n % 2 ? n % 5 : 95 + n % 10, n % 1000);
            out += line;
            std::snprintf(line, sizeof line, "   0004 %18lld %-5s      X %12lld.123 Y %13lld.456 Z %11lld.789\r\n",
                          10000 + n, "KOD", 5000 + n, 6000 + n, 100 + n % 50);
            out += line;
        }
    }
    return out;
}

std::string rec200File() {
    std::string out;
    auto record = [&out](const char* code, std::initializer_list<std::pair<std::size_t, std::string>> fields) {
        std::string l(66, ' ');
        l.replace(8, 2, "07");
        l.replace(11, 2, code);
        for (const auto& [column, text] : fields) l.replace(column - 1, text.size(), text);
        out += l + "\r\n";
    };
    char a[16], b[16], c[16], d[16];
    long long n = 1;
    for (int s = 1; s <= 20; ++s) {
        std::snprintf(a, sizeof a, "%05d", s);
        record("01", {{15, a}, {34, "  1.550"}, {46, "   1.400"}});
        for (int p = 0; p < 750; ++p, ++n) {
            std::snprintf(a, sizeof a, "%07lld", n % 10000000);
            std::snprintf(b, sizeof b, "%4lld.%03lld", 5 + n % 90, n % 1000);
            std::snprintf(c, sizeof c, "%3lld.%04lld", n % 400, n % 10000);
            std::snprintf(d, sizeof d, "%3lld.%04lld", 95 + n % 10, n % 10000);
            record(p == 0 ? "02" : "03", {{21, a}, {33, b}, {46, c}, {59, d}});
        }
    }
    return out;
}

std::string nikon400File() {
    std::string out;
    char line[160];
    long long n = 1;
    for (int s = 1; s <= 20; ++s) {
        std::snprintf(line, sizeof line, "%lld,0,x,%d,y,1.550,%d,123.4510\r\n", n, 1000 + s, 1001 + s);
        out += line;
        for (int p = 0; p < 700; ++p, ++n) {
            std::snprintf(line, sizeof line, "%lld,2MG,%lld,KOD,%lld.%03lld,%lld.%04lld,9%lld.1520,1.500\r\n", n,
                          10000 + n, 5 + n % 90, n % 1000, n % 400, n % 10000, n % 10);
            out += line;
            if (n % 2) continue;
            std::snprintf(line, sizeof line, "%lld,1MG,%lld,KOD,%lld.123,%lld.456,%lld.789\r\n", n, 10000 + n,
                          5000 + n, 6000 + n, 100 + n % 50);
            out += line;
        }
    }
    return out;
}

// One conversion of `file` by the reader `make` gives, its points stored.
template <class Make>
void convertFile(benchmark::State& state, const std::string& name, const std::string& file, Make make,
                 std::size_t points) {
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = scratch().project(name + std::to_string(run++));
        EnsureTableAndMap(folder, "T1", nullptr);
        auto list = std::make_unique<Tlisttabele>(folder, &scratch().options(), false, nullptr);
        std::shared_ptr<Ttabele> t = list->AcquireTable("T1");
        state.ResumeTiming();

        TaskWriter writer(folder);
        const std::unique_ptr<TachyReader> reader = make(writer);
        reader->Feed(file);
        reader->Finish();
        PointStoreSession session;
        const std::string message = StoreTransferPoints(reader->Points(), session, nullptr, t.get());
        if (writer.Written().size() != 20 || reader->Points().size() != points || !reader->Problems().empty() ||
            !message.empty())
            state.SkipWithError("not converted");

        state.PauseTiming();
        ForgetPointState(*t);
        t.reset();
        list.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void BM_Rec500FileIntoTasksAndPoints(benchmark::State& state) {
    convertFile(state, "rec500", rec500File(), [](TaskWriter& w) {
        return std::make_unique<Rec500Reader>(w, Rec500Form::File);
    }, 6000);
}
BENCHMARK(BM_Rec500FileIntoTasksAndPoints)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Rec200RecordsIntoTasks(benchmark::State& state) {
    convertFile(state, "rec200", rec200File(), [](TaskWriter& w) { return std::make_unique<Rec200Reader>(w); }, 0);
}
BENCHMARK(BM_Rec200RecordsIntoTasks)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Nikon400RecordsIntoTasksAndPoints(benchmark::State& state) {
    convertFile(state, "nikon400", nikon400File(), [](TaskWriter& w) {
        return std::make_unique<Nikon400Reader>(w);
    }, 7000);
}
BENCHMARK(BM_Nikon400RecordsIntoTasksAndPoints)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();

namespace {

// About 1 MB: 20 stations of 400 pickets of 113 columns, every other one
// followed by a coordinate line (4000 points).
std::string recEFile() {
    auto place = [](std::string& l, std::size_t column, const std::string& text) {
        if (l.size() < column - 1 + text.size()) l.resize(column - 1 + text.size(), ' ');
        l.replace(column - 1, text.size(), text);
    };
    std::string out;
    long long n = 1;
    for (int s = 1; s <= 20; ++s) {
        out += "For M5|Adr 00010|    PODANE th 1.500 ih 1.600\r\n";
        std::string st;
        place(st, 22, "a" + std::to_string(1000 + s));
        out += st + "\r\n";
        for (int p = 0; p < 400; ++p, ++n) {
            std::string l = "For M5|Adr 00012|";
            place(l, 18, "PI");
            place(l, 22, std::to_string(10000 + n));
            place(l, 35, "KOD");
            place(l, 50, "SD");
            place(l, 53, std::to_string(5 + n % 90) + ".123");
            place(l, 73, "Hz");
            place(l, 76, std::to_string(n % 400) + ".4567");
            place(l, 96, "V1");
            place(l, 99, std::to_string(95 + n % 10) + ".1234");
            out += l + "\r\n";
            if (n % 2) continue;
            std::string c;
            place(c, 22, std::to_string(10000 + n));
            place(c, 50, "y");
            place(c, 53, std::to_string(6000 + n) + ".456");
            place(c, 73, "x");
            place(c, 76, std::to_string(5000 + n) + ".123");
            place(c, 96, "h");
            place(c, 99, std::to_string(100 + n % 50) + ".789");
            out += c + "\r\n";
        }
    }
    return out;
}

void BM_RecEFileIntoTasksAndPoints(benchmark::State& state) {
    const std::string file = recEFile();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = scratch().project("rece" + std::to_string(run++));
        EnsureTableAndMap(folder, "T1", nullptr);
        auto list = std::make_unique<Tlisttabele>(folder, &scratch().options(), false, nullptr);
        std::shared_ptr<Ttabele> t = list->AcquireTable("T1");
        state.ResumeTiming();

        TaskWriter writer(folder);
        RecEReader reader(writer, RecEOptions{});
        reader.Feed(file);
        reader.Finish();
        PointStoreSession session;
        const std::string message = StoreTransferPoints(reader.Points(), session, nullptr, t.get());
        if (writer.Written().size() != 20 || reader.Points().size() != 4000 || !reader.Problems().empty() ||
            !message.empty())
            state.SkipWithError("not converted");

        state.PauseTiming();
        ForgetPointState(*t);
        t.reset();
        list.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_RecEFileIntoTasksAndPoints)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
