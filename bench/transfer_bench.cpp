// Field data transfer: a GSI16, a Nikon RAW, an Elta REC E, Elta 15, RecElta,
// Elta 50R, a Leica IDEX, a DiNi and a Leica 1200 file of about 1 MB each
// (stations of pickets with their coordinates) into tachymetry tasks and
// points of a point table; Wild GRE4, REC module and TC 600 files of about
// 1 MB into tasks; Kern Alphacord, AEM, Recota, SET 4C II and Reta files of
// about 1 MB into tasks; Geodimeter, Geodat 126 and 124, TerMap and Pentax
// data of about 1 MB into tasks; 100,000 marked points of a point table
// walked and built into GSI16 lines and Topcon upload blocks.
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
#include "core/store/pointtable.h"
#include "devices/coordinates/blockrecords.h"
#include "devices/coordinates/linerecords.h"
#include "devices/coordinates/walks.h"
#include "devices/tachymetry/aem.h"
#include "devices/tachymetry/dini.h"
#include "devices/tachymetry/elta.h"
#include "devices/tachymetry/elta15.h"
#include "devices/tachymetry/elta50r.h"
#include "devices/tachymetry/fcte.h"
#include "devices/tachymetry/frt.h"
#include "devices/tachymetry/geodos.h"
#include "devices/tachymetry/gre4.h"
#include "devices/tachymetry/gsi.h"
#include "devices/tachymetry/idex.h"
#include "devices/tachymetry/kern.h"
#include "devices/tachymetry/leica1200.h"
#include "devices/tachymetry/nikon.h"
#include "devices/tachymetry/polvik.h"
#include "devices/tachymetry/reta.h"
#include "devices/tachymetry/set4c.h"
#include "devices/tachymetry/psionobs.h"
#include "devices/tachymetry/psionset.h"
#include "devices/tachymetry/tc600.h"
#include "devices/tachymetry/toposet.h"
#include "devices/tachymetry/wildrec.h"
#include "devices/tachymetry/workabout.h"
#include "devices/tachymetry/nikondtm.h"
#include "devices/tachymetry/rec200.h"
#include "devices/tachymetry/rec500.h"
#include "devices/tachymetry/geodat.h"
#include "devices/tachymetry/geodimeter.h"
#include "devices/tachymetry/pentax.h"
#include "devices/tachymetry/termap.h"
#include "platform/db/table.h"

namespace {

using namespace kavro::transfer;

// One scratch area serves the whole program, so each benchmark needs its own prefix for project
// names; the run counters start again from 0 in each function.
BenchScratch& scratch() {
    static BenchScratch s("transfer_bench");
    return s;
}

// Builds one 24-character word: two characters of index, four of information, a sign, 16 digits
// and a closing space. The sign is written apart from the absolute value, so a negative number
// keeps all 16 digits. For example, ("31", "..00", 5001) gives "31..00+0000000000005001 ".
std::string word(const char* wi, const char* info, long long value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%s%c%016lld ", wi, info, value < 0 ? '-' : '+', value < 0 ? -value : value);
    return buf;
}

// About 1 MB: 20 stations of 250 pickets, each line with its coordinates.
std::string gsi16File() {
    std::string out;
    // The number runs on across stations, so the pickets are 10001 to 15000 without repeats. All
    // values come from n by plain arithmetic, which makes the file identical in each run and lets
    // the benchmark expect exactly 20 tasks and 5000 points.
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
        // Making the project, its table and the list is kept out of the measurement. A new project
        // for each run means that the conversion meets neither tasks nor points left by the
        // previous one.
        state.PauseTiming();
        const std::string folder = scratch().project("gsi" + std::to_string(run++));
        EnsureTableAndMap(folder, "T1", nullptr);
        auto list = std::make_unique<Tlisttabele>(folder, &scratch().options(), false, nullptr);
        std::shared_ptr<Ttabele> t = list->AcquireTable("T1");
        state.ResumeTiming();

        // The timed part starts here: the reader turns the text into tasks through the writer and
        // gathers the points, and these then go into the table in one session. Finish comes before
        // Points is read, so that the input has been closed first. Writer, reader and session are
        // destroyed at the end of the body, after timing has resumed, so their destruction is
        // measured too.
        TaskWriter writer(folder);
        GsiReader reader(writer, GsiOptions{});
        reader.Feed(file);
        reader.Finish();
        PointStoreSession session;
        const std::string message = StoreTransferPoints(reader.Points(), session, nullptr, t.get());
        // Guards against a fast but incomplete conversion: 20 stations must give 20 tasks, 20
        // times 250 pickets must give 5000 points, and storing must return no message.
        if (writer.Written().size() != 20 || reader.Points().size() != 5000 || !message.empty())
            state.SkipWithError("not converted");

        state.PauseTiming();
        // ForgetPointState needs the live table, so it comes before the handle is dropped; the
        // table handle in turn goes before the list that gave it out.
        ForgetPointState(*t);
        t.reset();
        list.reset();
        state.ResumeTiming();
    }
    // The total of bytes over all iterations lets the library report throughput, which makes
    // formats with files of different size comparable.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
// The count is fixed because each iteration also needs a new project with a table; left to itself,
// the library would choose the count from the timed part and could repeat that untimed work many
// times.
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
            // Minutes and seconds are taken modulo 60, so the angle stays valid in the DDDMMSS
            // unit the heading declares. For n = 1234 the line begins
            // "SS,11234,1.500,69.234,154.3458,94.1520".
            std::snprintf(line, sizeof line, "SS,%lld,1.500,%lld.%03lld,%lld.%02lld%02lld,9%lld.1520,08:00:00,KOD\r\n",
                          10000 + n, 5 + n % 90, n % 1000, n % 360, n % 60, (n * 7) % 60, n % 10);
            out += line;
            // Odd numbers get no coordinate line, so 20 times 660 observations give 6600 points.
            // The continue still passes through the loop's own step, so n advances either way.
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
        // Follows the same course as the GSI benchmark, with one more condition below: the reader
        // must report no problems, so a line it could not read fails the run even if the counts
        // agree.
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
            // Odd and even observations take different forms: n = 1 writes E 6.001 with h 1.001, n
            // = 2 writes D 7.002 with V1 97.002. Both kinds of distance and height record are thus
            // read equally often. The padded widths hold the fields in fixed columns whatever the
            // size of n.
            std::snprintf(line, sizeof line, "   0003 %18lld %-5s      %s %12lld.%03lld Hz %12lld.%04lld %s %10lld.%03lld\r\n",
                          10000 + n, "", n % 2 ? "E" : "D", 5 + n % 90, n % 1000, n % 400, n % 10000,
                          n % 2 ? "h " : "V1", n % 2 ? n % 5 : 95 + n % 10, n % 1000);
            out += line;
            // Unlike the Nikon files, each observation has its coordinate line, under the same
            // number, so 20 times 300 observations give 6000 points.
            std::snprintf(line, sizeof line, "   0004 %18lld %-5s      X %12lld.123 Y %13lld.456 Z %11lld.789\r\n",
                          10000 + n, "KOD", 5000 + n, 6000 + n, 100 + n % 50);
            out += line;
        }
    }
    return out;
}

std::string rec200File() {
    std::string out;
    // Starts from 66 blanks and overwrites fields in place; columns are counted from 1, hence
    // column - 1. Each text replaces as many characters as it has, so the record keeps its length
    // as long as the text ends by column 66. The last field just fits: eight characters from
    // column 59 end at 66.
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
            // The first observation after a station record gets code 02 and the remaining 749 get
            // 03. The widths set by the formats above fill the fields with leading blanks or
            // zeros, so the decimal points stay in the same columns.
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
        // The station record carries the current n without using it up, so the first observation
        // after it has the same leading number. A coordinate record likewise repeats the leading
        // number and the point number of its observation.
        std::snprintf(line, sizeof line, "%lld,0,x,%d,y,1.550,%d,123.4510\r\n", n, 1000 + s, 1001 + s);
        out += line;
        for (int p = 0; p < 700; ++p, ++n) {
            std::snprintf(line, sizeof line, "%lld,2MG,%lld,KOD,%lld.%03lld,%lld.%04lld,9%lld.1520,1.500\r\n", n,
                          10000 + n, 5 + n % 90, n % 1000, n % 400, n % 10000, n % 10);
            out += line;
            // Even numbers alone go on to a coordinate record: 20 times 700 observations give 7000
            // points.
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
        // The reader is made inside the timed part from the writer of this iteration. It is
        // declared after that writer and so is destroyed before it, which matters if it keeps the
        // reference it was given.
        const std::unique_ptr<TachyReader> reader = make(writer);
        reader->Feed(file);
        reader->Finish();
        PointStoreSession session;
        const std::string message = StoreTransferPoints(reader->Points(), session, nullptr, t.get());
        // The number of tasks is fixed at 20, so any file passed in must hold 20 stations; the
        // points are the caller's to state. With 0 points the storing step still runs on an empty
        // list and must return no message.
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
    // The file text is built as an argument, before the function's loop, so generating it costs no
    // measured time. The expected 6000 is 20 stations of 300 observations, each with coordinates.
    convertFile(state, "rec500", rec500File(), [](TaskWriter& w) {
        return std::make_unique<Rec500Reader>(w, Rec500Form::File);
    }, 6000);
}
BENCHMARK(BM_Rec500FileIntoTasksAndPoints)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Rec200RecordsIntoTasks(benchmark::State& state) {
    // The records hold observations alone, hence the expected 0 points.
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

// Benchmarks further down run as well, although main is defined here: each BENCHMARK registers its
// function during static initialisation, before main is entered.
BENCHMARK_MAIN();

namespace {

// About 1 MB: 20 stations of 400 pickets of 113 columns, every other one
// followed by a coordinate line (4000 points).
std::string recEFile() {
    // Writes text at a column counted from 1 and first fills the line with blanks up to the end of
    // that text. Without the growth, replacing beyond the end of a short string would throw. On an
    // empty string, column 22 and "a1001" give 21 blanks and then the text, 26 characters in all.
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
            // This prefix is 17 characters long, so the first field placed, at column 18, follows
            // it directly. The number at column 22 stands in the same place in station,
            // observation and coordinate lines.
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
            // Even n go on to a coordinate line with the number just used, which makes 4000 points
            // from 8000 observations. Its y, x and h use the three value positions that hold SD,
            // Hz and V1 in the observation.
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
        // Default options must suffice for the generated text, since the check below accepts no
        // problems and wants the exact counts of tasks and points.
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


namespace {

// One of the Leica and DiNi files of about 1 MB into tasks and points; the
// tasks and points it must give.
template <class Reader>
void convertIntoTasksAndPoints(benchmark::State& state, const std::string& file, const std::string& name,
                               std::size_t tasks, std::size_t points, Reader (*make)(TaskWriter&)) {
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = scratch().project(name + std::to_string(run++));
        EnsureTableAndMap(folder, "T1", nullptr);
        auto list = std::make_unique<Tlisttabele>(folder, &scratch().options(), false, nullptr);
        std::shared_ptr<Ttabele> t = list->AcquireTable("T1");
        state.ResumeTiming();

        TaskWriter writer(folder);
        // The reader is held by value. The make functions return a newly built object, which is
        // constructed directly in this variable, so the type needs neither a copy nor a move. As
        // make is a plain function pointer, a lambda passed for it cannot capture anything.
        Reader reader = make(writer);
        reader.Feed(file);
        reader.Finish();
        PointStoreSession session;
        const std::string message = StoreTransferPoints(reader.Points(), session, nullptr, t.get());
        // Here the task count is a parameter too. The expected figures belong to the generator of
        // each file, so a change in its loops must be carried over to the call.
        if (writer.Written().size() != tasks || reader.Points().size() != points || !reader.Problems().empty() ||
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

// About 1 MB: 4000 points, then 20 stations of 800 observations.
std::string idexFile() {
    std::string out = "HEADER\r\n\tVERSION(1.00)\r\nEND HEADER\r\nDATABASE\r\n"
                      "\tPOINTS(PointNo, PointID, East, North, Elevation, Code, Date, CLASS)\r\n";
    char line[200];
    // The points come first, in a section of their own, with identifiers 10001 to 14000. The
    // observations further down use 20001 to 36000, so no observation shares an identifier with a
    // listed point.
    for (int p = 1; p <= 4000; ++p) {
        std::snprintf(line, sizeof line, "\t\t%d,\"%d\",%d.123,%d.456,%d.789,\"KOD\",,MEAS;\r\n", p, 10000 + p,
                      5000 + p, 6000 + p, 100 + p % 50);
        out += line;
    }
    out += "\tEND POINTS\r\nEND DATABASE\r\nTHEODOLITE\r\n";
    long long n = 1;
    for (int s = 1; s <= 20; ++s) {
        std::snprintf(line, sizeof line, "\tSTN_SETUP\r\n\t\tSTN_ID\t\"%d\"\r\n\t\tINST_HT\t1.550;\r\n", 1000 + s);
        out += line;
        out += "\tSLOPE(TgtNo,TgtID,CfgNo,Hz,Vz,SDist,RefHt,Date,Ppm,ApplType,Flags)\r\n";
        // The first field restarts at 1 for each station while the identifier goes on with n. Each
        // station opens its own SLOPE list and closes it after 800 rows, before the next setup
        // begins.
        for (int p = 0; p < 800; ++p, ++n) {
            std::snprintf(line, sizeof line, "\t\t%d,\"%lld\",1,%lld.4567,%lld.1234,%lld.123,1.500,,0,,;\r\n", p + 1,
                          20000 + n, n % 400, 95 + n % 10, 5 + n % 90);
            out += line;
        }
        out += "\tEND SLOPE\r\n";
    }
    return out + "END THEODOLITE\r\n";
}

void BM_IdexFileIntoTasksAndPoints(benchmark::State& state) {
    // The 4000 points come from the POINTS section alone; the 16,000 observations have no
    // coordinates.
    convertIntoTasksAndPoints<IdexReader>(state, idexFile(), "idex", 20, 4000,
                                          [](TaskWriter& w) { return IdexReader(w); });
}
BENCHMARK(BM_IdexFileIntoTasksAndPoints)->Unit(benchmark::kMillisecond)->Iterations(5);

// About 1 MB: 20 levelling lines of 500 readings, no points.
std::string diniFile() {
    std::string out;
    char line[200];
    long long n = 1;
    for (int s = 1; s <= 20; ++s) {
        // Each levelling line opens with this start record and a height record for its first
        // point, 1001 to 1020. The blank fields are written out in full, so the vertical bars
        // stand in the same columns as in the readings.
        out += "For M5|Adr     1|TO  Poczatek ciagu    |                      |                      |"
               "                      |\r\n";
        std::snprintf(line, sizeof line,
                      "For M5|Adr     2|KD1 %9d      12:00:01   |                      |                      |"
                      "Z       100.00000 m   |\r\n",
                      1000 + s);
        out += line;
        for (int p = 0; p < 500; ++p, ++n) {
            // Readings cycle through Rb, Rf and Rz by p modulo 3, and p starts at 0, so each line
            // begins with Rb. The remainder of n by 100000 keeps the decimals at five digits: n =
            // 12 gives 1.00012 and 100.00012.
            std::snprintf(line, sizeof line,
                          "For M5|Adr %5lld|KD1 %9lld      12:00:05 1|%s        1.%05lld m   |HD        %3lld.12 m   |"
                          "Z       100.%05lld m   |\r\n",
                          n % 100000, 10000 + n, p % 3 == 0 ? "Rb" : p % 3 == 1 ? "Rf" : "Rz", n % 100000, 5 + n % 90,
                          n % 100000);
            out += line;
        }
    }
    return out;
}

void BM_DiniFileIntoTasks(benchmark::State& state) {
    // The format has no coordinates here, so the points must come to 0 and the tasks to one for
    // each of the 20 levelling lines.
    convertIntoTasksAndPoints<DiniReader>(state, diniFile(), "dini", 20, 0,
                                          [](TaskWriter& w) { return DiniReader(w); });
}
BENCHMARK(BM_DiniFileIntoTasks)->Unit(benchmark::kMillisecond)->Iterations(5);

// About 1 MB: 20 stations of 470 measurements, every other point listed
// after them (4700 points and the 20 stations, about as many a megabyte as
// the GSI file has).
std::string leica1200File() {
    std::string out;
    char line[200];
    long long n = 1;
    for (int s = 1; s <= 20; ++s) {
        std::snprintf(line, sizeof line,
                      "TPS Station\r\nStation      Easting      Northing     Height     Inst.Ht\r\n----\r\n"
                      "S%-11d 5000.000     6000.000     100.000    1.550\r\n\r\n",
                      s);
        out += line;
        out += "TPS Measurements\r\nPoint        Hz           V            Dist       ppm    Prism  Refl.Ht\r\n----\r\n";
        // Remembers where this station's numbers begin, because the measuring loop moves n on and
        // the points are listed after all the measurements.
        const long long first = n;
        for (int p = 0; p < 470; ++p, ++n) {
            std::snprintf(line, sizeof line, "%-12lld %3lld.4567     %3lld.1234     %3lld.123     0      0.0    1.500\r\n",
                          10000 + n, n % 400, 95 + n % 10, 5 + n % 90);
            out += line;
        }
        out += "\r\nPoints     (Job: POMIAR)\r\nPoint        Easting      Northing     Height     Class  Code\r\n----\r\n";
        // Walks the same numbers again in steps of 2: for the first station 1, 3, 5 up to 469.
        // That makes 235 points a station, each one already measured above.
        for (long long p = first; p < n; p += 2) {
            std::snprintf(line, sizeof line, "%-12lld %lld.123     %lld.456     %lld.789    MEAS   KOD\r\n", 10000 + p,
                          5000 + p, 6000 + p, 100 + p % 50);
            out += line;
        }
        out += "\r\n";
    }
    return out;
}

void BM_Leica1200FileIntoTasksAndPoints(benchmark::State& state) {
    // The expected 4720 is 20 times 235 listed points, 4700, and the 20 stations, whose own blocks
    // give coordinates.
    convertIntoTasksAndPoints<Leica1200Reader>(state, leica1200File(), "leica1200", 20, 4720,
                                               [](TaskWriter& w) { return Leica1200Reader(w, ObservationKinds{}); });
}
BENCHMARK(BM_Leica1200FileIntoTasksAndPoints)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

namespace {

// The short form of the word built for GSI16: 8 digits in place of 16, so 16 characters with the
// closing space. A value must stay below 100,000,000, or the field would grow and shift the words
// after it.
std::string gsi8(const char* wi, const char* info, long long value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%s%c%08lld ", wi, info, value < 0 ? '-' : '+', value < 0 ? -value : value);
    return buf;
}
std::string wildObservation(long long n, bool heights) {
    // The remainder keeps the direction below 40,000,000, within eight digits. It does take effect
    // here: n = 15999 gives 59,788,263 and so 19,788,263.
    std::string l = gsi8("11", "0002", 10000 + n) + gsi8("21", ".322", (n * 3737) % 40000000) +
                    gsi8("22", ".322", 9500000 + (n % 1000) * 100) + gsi8("31", "..00", 5000 + n % 90000);
    // Since n counts from 0 and a station has 800 observations, n / 800 is the station's index.
    // The last word is 1400 for n = 0 to 799 and 1401 from 800 on, up to 1419. This form has no
    // station lines, so the changed height is what separates one station from the next.
    if (heights) l += gsi8("87", "..10", 1500) + gsi8("88", "..10", 1400 + n / 800);
    return l + "\r\n";
}

// About 1 MB each: 20 stations of 800 observations. A GRE4 memory: a
// station block and a picket block a station; a REC module file: a station
// line a station; a TC 600 file: each station's own instrument height.
enum class WildFormat { Gre4, Rec, Tc600 };
std::string wildFile(WildFormat f) {
    std::string out;
    // Has to start at 0: starting at 1 would move the change of height in the TC 600 form one
    // observation away from the intended station boundary.
    long long n = 0;
    for (int s = 1; s <= 20; ++s) {
        // A station block and a further block marked 66 come before the observations. The REC form
        // has a single line with other word numbers, and the TC 600 form has neither, leaving the
        // division to the heights.
        if (f == WildFormat::Gre4)
            out += gsi8("41", "0001", 88) + gsi8("42", "....", 1000 + s) + gsi8("43", "....", 1550) + "\r\n" +
                   gsi8("41", "0002", 66) + gsi8("42", "....", 1500) + "\r\n";
        if (f == WildFormat::Rec)
            out += gsi8("41", "0001", 2) + gsi8("44", "....", 1000 + s) + gsi8("45", "....", 155) + "\r\n";
        for (int p = 0; p < 800; ++p) out += wildObservation(n++, f == WildFormat::Tc600);
    }
    return out;
}

void BM_WildFileIntoTasks(benchmark::State& state) {
    // The benchmark's argument is the enum's value, so the order of WildFormat, the range 0 to 2
    // and the argument name must be kept in step.
    const auto format = static_cast<WildFormat>(state.range(0));
    const std::string file = wildFile(format);
    // An error set before the loop keeps its body from running, so a file that came out too small
    // gives an error and no misleading time.
    if (file.size() < 1000000) state.SkipWithError("less than 1 MB");
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder =
            scratch().project("wild" + std::to_string(state.range(0)) + "_" + std::to_string(run++));
        state.ResumeTiming();

        TaskWriter writer(folder);
        std::unique_ptr<TachyReader> reader;
        if (format == WildFormat::Gre4) reader = std::make_unique<Gre4Reader>(writer, Gre4Options{});
        if (format == WildFormat::Rec) reader = std::make_unique<WildRecReader>(writer, AngleUnit{});
        if (format == WildFormat::Tc600) reader = std::make_unique<Tc600Reader>(writer, AngleUnit{});
        reader->Feed(file);
        reader->Finish();
        // This benchmark makes no point table and stores no points; it measures reading and
        // writing tasks. Besides the files written, the reader's own count must be 20 and the
        // writer must have dropped no row, so all 800 observations of a station have to find a
        // place.
        if (writer.Written().size() != 20 || reader->Stations() != 20 || !reader->Problems().empty() ||
            writer.RowsDropped() != 0)
            state.SkipWithError("not converted");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_WildFileIntoTasks)
    ->ArgName("gre4_rec_tc600")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The field-book files: stations of 800 observations up to 1 MB.
enum class FieldBook { Frt, Geodos, Fcte, Toposet, PsionObs, PsionSet };

// Gives the station heading of each form with the same content, the number s and the instrument
// height 1.550, so the benchmarks differ in syntax and not in data.
std::string fieldBookStation(FieldBook f, int s) {
    char line[200];
    switch (f) {
    case FieldBook::Frt:
        std::snprintf(line, sizeof line, "Data 01.03.2005\r\nNrSta %-10d   Hi:          1.550\r\n", s);
        break;
    case FieldBook::Geodos: std::snprintf(line, sizeof line, "S:%d Stn1.550 x\r\n", s); break;
    case FieldBook::Fcte: std::snprintf(line, sizeof line, "S %d X 1.550\r\n", s); break;
    case FieldBook::Toposet: std::snprintf(line, sizeof line, "TS 10  %d,1.550\r\n", s); break;
    case FieldBook::PsionObs: std::snprintf(line, sizeof line, "2 %d a b c 1.550\r\n", s); break;
    case FieldBook::PsionSet: std::snprintf(line, sizeof line, "*%d\ta\tb\tc\t1.550\r\n", s); break;
    }
    return line;
}

std::string fieldBookObservation(FieldBook f, long long n) {
    char line[200];
    // The values stay in plausible ranges however large n grows: directions 0 to 399.9, vertical
    // angles 95 to 104.9 and distances 5 to 94.9, in steps of 0.1. For n = 1234 they are 123.4,
    // 98.4 and 38.4.
    const double hz = static_cast<double>(n % 4000) / 10, v = 95 + static_cast<double>(n % 100) / 10;
    const double d = 5 + static_cast<double>(n % 900) / 10;
    switch (f) {
    case FieldBook::Frt:
        std::snprintf(line, sizeof line, "NrPkt %-10lld   %-10s    %9.4f   %9.4f   %9.3f    %6.3f\r\n", n, "KOD", hz, v,
                      d, 1.5);
        break;
    case FieldBook::Geodos:
        std::snprintf(line, sizeof line, "P:%lld\tK:KOD\t%.4f\t%.4f\t%.3f\t1.500\r\n", n, hz, v, d);
        break;
    case FieldBook::Fcte:
        std::snprintf(line, sizeof line, "D %-8lld KOD                  1.500   %8.4f%8.4f   %8.3f\r\n", n, hz, v, d);
        break;
    // The order of the values belongs to the form: here the distance precedes both angles, while
    // PsionSet puts it between them. Swapped arguments would still compile, as all three are
    // doubles.
    case FieldBook::Toposet:
        std::snprintf(line, sizeof line, "TS 31  %lld,%.3f,%.4f,%.4f,1.500\r\n", n, d, hz, v);
        break;
    case FieldBook::PsionObs:
        std::snprintf(line, sizeof line, "5 %lld %.4f %.4f %.3f 1.500 KOD\r\n", n, hz, v, d);
        break;
    case FieldBook::PsionSet: std::snprintf(line, sizeof line, " %lld\t%.4f\t%.3f\t%.4f\t1.500\r\n", n, hz, d, v); break;
    }
    return line;
}

std::string fieldBookFile(FieldBook f, int& stations) {
    std::string out;
    long long n = 1;
    stations = 0;
    // The size is tested between stations, so the file ends with a complete one and passes
    // 1,000,000 bytes by less than a station. How many stations that takes depends on the length
    // of the form's lines, hence the count handed back through the reference. The step comes
    // before the use, so the numbers begin at 1001.
    while (out.size() < 1000000) {
        out += fieldBookStation(f, 1000 + ++stations);
        for (int p = 0; p < 800; ++p) out += fieldBookObservation(f, n++);
    }
    return out;
}

void BM_FieldBookFileIntoTasks(benchmark::State& state) {
    const auto format = static_cast<FieldBook>(state.range(0));
    int stations = 0;
    const std::string file = fieldBookFile(format, stations);
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder =
            scratch().project("fieldbook" + std::to_string(state.range(0)) + "_" + std::to_string(run++));
        state.ResumeTiming();

        TaskWriter writer(folder);
        std::unique_ptr<TachyReader> reader;
        // The cases must cover the whole range registered below, because the reader is used right
        // after the switch and would otherwise be null.
        switch (format) {
        case FieldBook::Frt: reader = std::make_unique<FrtReader>(writer); break;
        case FieldBook::Geodos: reader = std::make_unique<GeodosReader>(writer); break;
        case FieldBook::Fcte: reader = std::make_unique<FcteReader>(writer); break;
        case FieldBook::Toposet: reader = std::make_unique<ToposetReader>(writer); break;
        case FieldBook::PsionObs: reader = std::make_unique<PsionObsReader>(writer, false); break;
        case FieldBook::PsionSet: reader = std::make_unique<PsionSetReader>(writer); break;
        }
        reader->Feed(file);
        reader->Finish();
        // The expectation is the count made while the file was generated, compared both with the
        // tasks written and with the reader's own count.
        if (static_cast<int>(writer.Written().size()) != stations || reader->Stations() != stations ||
            !reader->Problems().empty() || writer.RowsDropped() != 0)
            state.SkipWithError("not converted");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_FieldBookFileIntoTasks)
    ->ArgName("frt_geodos_fcte_toposet_psionobs_psionset")
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

namespace {

// About 1 MB of each Polvik form. The organiser and the WorkAbout: 40
// stations of 720 and 700 observations, no coordinates.
std::string polvikObservation(long long n, char sep) {
    char line[128];
    // One observation without its line ending, since the forms end it differently and the text
    // form may add coordinates first. The separator is a parameter for the same reason. With a
    // blank, n = 1234 gives "11234 69.234 34.4567 94.1234 1.500".
    std::snprintf(line, sizeof line, "%lld%c%lld.%03lld%c%lld.4567%c9%lld.1234%c1.500", 10000 + n, sep, 5 + n % 90,
                  n % 1000, sep, n % 400, sep, n % 10, sep);
    return line;
}

std::string organiserBytes() {
    std::string out;
    long long n = 1;
    for (int s = 1; s <= 40; ++s) {
        out += "?ST" + std::to_string(1000 + s) + ".TCH#";
        for (int p = 0; p < 720; ++p, ++n) out += polvikObservation(n, '\t') + "&";
        // In this form the station's number and instrument height follow its observations, so they
        // are not known until the whole block has been read. Each row ends with "&" and the block
        // with "!"; a single "}" closes the stream.
        out += std::to_string(1000 + s) + "\t0\t\t0\t1.55&!";
    }
    return out + "}";
}

std::string workAboutStream() {
    std::string out;
    long long n = 1;
    for (int s = 1; s <= 40; ++s) {
        // Here the station line precedes the observations, the reverse of the organiser's order.
        // The stream is closed by one control character, 0x18, after the last station.
        out += "@ST" + std::to_string(1000 + s) + "\r\n" + std::to_string(1000 + s) + " [2004-5-7/8:3] 0 0 0 1.55\r\n";
        for (int p = 0; p < 700; ++p, ++n) out += polvikObservation(n, ' ') + "\r\n";
    }
    return out + "\x18";
}

// 24 stations of 940 observations, every fourth with the point's
// coordinates in the 2000 system (5640 points, about as many a megabyte as
// the GSI file has).
std::string polvikText() {
    std::string out;
    long long n = 1;
    char xyz[96];
    for (int s = 1; s <= 24; ++s) {
        out += "@" + std::to_string(1000 + s) + "\r\n1.550\r\n";
        for (int p = 0; p < 940; ++p, ++n) {
            out += polvikObservation(n, ' ');
            // The coordinates are added to the same line as the observation. Of 24 times 940
            // observations, 22,560, every fourth has them, which gives the 5640 points the
            // benchmark expects.
            if (n % 4 == 0) {
                std::snprintf(xyz, sizeof xyz, " %lld.123 %lld.456 %lld.789", 5789000 + n, 7503000 + n, 100 + n % 50);
                out += xyz;
            }
            out += "\r\n";
        }
    }
    return out;
}

template <class Reader, class... Args>
void polvikIntoTasksAndPoints(benchmark::State& state, const std::string& file, const char* name,
                              std::size_t tasks, std::size_t points, Args... args) {
    if (file.size() < 1000000) state.SkipWithError("less than 1 MB");
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = scratch().project(name + std::to_string(run++));
        EnsureTableAndMap(folder, "T1", nullptr);
        auto list = std::make_unique<Tlisttabele>(folder, &scratch().options(), false, nullptr);
        std::shared_ptr<Ttabele> t = list->AcquireTable("T1");
        state.ResumeTiming();

        TaskWriter writer(folder);
        // Any further arguments go to the reader's constructor after the writer. They are passed
        // as they stand and not moved, because each iteration builds another reader from the same
        // values.
        Reader reader(writer, args...);
        reader.Feed(file);
        reader.Finish();
        PointStoreSession session;
        const std::string message = StoreTransferPoints(reader.Points(), session, nullptr, t.get());
        if (writer.Written().size() != tasks || reader.Points().size() != points || !reader.Problems().empty() ||
            writer.RowsDropped() != 0 || !message.empty())
            state.SkipWithError("not converted");

        state.PauseTiming();
        ForgetPointState(*t);
        t.reset();
        list.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void BM_PsionOrganiserIntoTasks(benchmark::State& state) {
    // No constructor arguments are passed, and no points are expected, as the organiser's stream
    // has no coordinates.
    polvikIntoTasksAndPoints<PsionXpReader>(state, organiserBytes(), "xp", 40, 0);
}
BENCHMARK(BM_PsionOrganiserIntoTasks)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WorkAboutStreamIntoTasks(benchmark::State& state) {
    polvikIntoTasksAndPoints<WorkAboutReader>(state, workAboutStream(), "wa", 40, 0);
}
BENCHMARK(BM_WorkAboutStreamIntoTasks)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PolvikTextIntoTasksAndPoints(benchmark::State& state) {
    // The closing false is no count: it is passed on to the reader's constructor.
    polvikIntoTasksAndPoints<PolvikTextReader>(state, polvikText(), "txt", 24, 5640, false);
}
BENCHMARK(BM_PolvikTextIntoTasksAndPoints)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

namespace {

// About 1 MB of Elta 15, German Elta 15, RecElta or Elta 50R records:
// stations of 500 observations and 100 points, as many as make 1 MB.
enum EltaForm { kElta15 = 0, kElta15German, kRecElta, kElta50R };

std::string eltaFile(int form, int& stations, int& points) {
    // Sets a text to exactly n characters, with blanks added at the end or the excess cut off.
    auto pad = [](std::string s, std::size_t n) {
        s.resize(n, ' ');
        return s;
    };
    // Puts the value's last digit at column `width`, adds the unit and fills up to 19 characters.
    // With "th", "1.500" and 14, the label is padded to 9, the value ends at 14, and " m" and
    // three blanks follow. The value must not be longer than `width`: the difference is unsigned
    // and would wrap round to a huge number.
    auto field = [&pad](const std::string& label, const std::string& v, std::size_t width) {
        return pad(pad(label, width - v.size()) + v + " m", 19);
    };
    std::string out;
    long long n = 1;
    stations = points = 0;
    // Whole stations are added until the text reaches 1,048,576 bytes. The forms differ in length
    // of line, so the number of stations and points is counted on the way and returned for the
    // check.
    while (out.size() < (1u << 20)) {
        const std::string st = std::to_string(1000 + ++stations);
        if (form == kElta15) out += "POMIAR\r\nPI ST " + st + "\r\nth 1.500 ih 1.600\r\n";
        if (form == kElta15German) out += "0001 " + st + " th 1.500 ih 1.600\r\n";
        if (form == kRecElta) out += "   1 $" + st + " 1.600\r\n   2 th 1.500 ih 1.600\r\n";
        if (form == kElta50R)
            out += "For_M5|Adr 0001|" + pad("TI  ##" + st, 10) + "|\r\nFor_M5|Adr 0002|PODANE    |" +
                   field("th", "1.500", 14) + "|" + field("ih", "1.600", 14) + "|\r\n";
        for (int p = 0; p < 600; ++p, ++n) {
            // Keeps the number at four digits, which the fixed columns of the Elta 50R form rely
            // on: "PI KOD" or "KR 001" and the number fill exactly ten. Numbers therefore come
            // round again after 9000 rows, while the coordinates go on growing with n.
            const std::string num = std::to_string(1000 + n % 9000);
            const std::string d = std::to_string(5 + n % 90) + ".123", hz = std::to_string(n % 400) + ".4567",
                              v = std::to_string(95 + n % 10) + ".1234";
            const std::string x = std::to_string(5000 + n) + ".123", y = std::to_string(6000 + n) + ".456";
            // The sixth row of each six is a point, so 600 rows make 500 observations and 100
            // points. Such a row carries coordinates in place of the measurement, not in addition
            // to it.
            const bool point = p % 6 == 5;
            points += point;
            switch (form) {
                case kElta15:
                    out += point ? "PI " + num + " X " + x + " Y " + y + " Z 100.5\r\n"
                                 : "PI " + num + " D " + d + " Hz " + hz + " V1 " + v + "\r\n";
                    break;
                case kElta15German:
                    out += point ? "0002 " + st + " PI " + num + " X " + x + " Y " + y + " Z 100.5\r\n"
                                 : "0002 " + st + " " + num + " D " + d + " Hz " + hz + " V1 " + v + "\r\n";
                    break;
                case kRecElta:
                    out += pad("   3 " + num, 23) + pad("MUR", 7) +
                           (point ? "X " + x + " Y " + y + " Z 100.5" : "1.500 D " + d + " Hz " + hz + " V1 " + v) +
                           "\r\n";
                    break;
                // The default stands for Elta 50R here and in the function that makes the reader,
                // so a form added to the enum needs a case in both.
                default:
                    out += point ? "For_M5|Adr 0003|KR 001" + num.substr(0, 4) + "|" + field("X", x, 14) + "|" +
                                       field("Y", y, 14) + "|" + field("Z", "100.500", 14) + "|\r\n"
                                 : "For_M5|Adr 0003|PI KOD" + num.substr(0, 4) + "|" + field("SD", d, 14) + "|" +
                                       field("Hz", hz, 14) + "|" + field("V1", v, 14) + "|\r\n";
            }
        }
    }
    return out;
}

// The readers share a base class, so one benchmark can drive all four forms. The form numbers must
// mean the same here as in the generator, or a reader would be fed another form's text.
std::unique_ptr<TachyReader> eltaReader(int form, TaskWriter& writer) {
    switch (form) {
        case kElta15: return std::make_unique<Elta15Reader>(writer);
        case kElta15German: return std::make_unique<Elta15GermanReader>(writer);
        case kRecElta: return std::make_unique<RecEltaReader>(writer);
        default: return std::make_unique<Elta50RReader>(writer, Elta50ROptions{});
    }
}

void BM_EltaWordsFileIntoTasksAndPoints(benchmark::State& state) {
    const int form = static_cast<int>(state.range(0));
    int stations = 0, points = 0;
    const std::string file = eltaFile(form, stations, points);
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = scratch().project("elta" + std::to_string(form) + "_" + std::to_string(run++));
        EnsureTableAndMap(folder, "T1", nullptr);
        auto list = std::make_unique<Tlisttabele>(folder, &scratch().options(), false, nullptr);
        std::shared_ptr<Ttabele> t = list->AcquireTable("T1");
        state.ResumeTiming();

        TaskWriter writer(folder);
        const std::unique_ptr<TachyReader> reader = eltaReader(form, writer);
        reader->Feed(file);
        reader->Finish();
        PointStoreSession session;
        const std::string message = StoreTransferPoints(reader->Points(), session, nullptr, t.get());
        // The point count is of the records read, so a number that comes round again counts each
        // time it occurs.
        if (static_cast<int>(writer.Written().size()) != stations ||
            static_cast<int>(reader->Points().size()) != points || !reader->Problems().empty())
            state.SkipWithError("not converted");

        state.PauseTiming();
        ForgetPointState(*t);
        t.reset();
        list.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
// 0 Elta 15, 1 German Elta 15, 2 RecElta, 3 Elta 50R.
BENCHMARK(BM_EltaWordsFileIntoTasksAndPoints)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

namespace {

// About 1 MB each: 25 stations of up to 1000 observations.
enum class CodedFormat { Kern, Aem, Recota, Set4c, Reta };
constexpr int kCodedStations = 25;

std::string codedObservation(CodedFormat f, long long n) {
    char buf[200];
    // Values are kept as whole numbers and scaled where a form wants decimals. For n = 100 they
    // are 373700, 950100 and 5100: Kern writes them bare, padded to seven digits, while AEM writes
    // 37.3700, 95.0100 and 5.100.
    const long long hz = (n * 3737) % 4000000, v = 950000 + n % 1000, d = 5000 + n % 90000;
    switch (f) {
        case CodedFormat::Kern:
            std::snprintf(buf, sizeof buf, "4 %-10lld KOD   %07lld  %07lld  %07lld  1.50\r\n", 10000 + n, hz, v, d);
            break;
        case CodedFormat::Aem:
            std::snprintf(buf, sizeof buf, "020 %lld\r\n035 %.4f\r\n045 %.4f\r\n051 %.3f\r\n024 1.50*\r\n", 10000 + n,
                          hz / 1e4, v / 1e4, d / 1e3);
            break;
        case CodedFormat::Recota:
            // In this form and in Reta the last field is (n % 300) / 100, from 0 to 2.99, and no
            // vertical angle is written.
            std::snprintf(buf, sizeof buf,
                          "0010000005000000A\r\n001120  %lld.000\r\n001135  %.4f\r\n001161  %.3f\r\n001123  "
                          "%.3f    *\r\n",
                          10000 + n, hz / 1e4, d / 1e3, (n % 300) / 100.0);
            break;
        case CodedFormat::Set4c:
            // The line also carries three coordinates ahead of the distance, and the vertical
            // angle comes before the direction. The benchmark reads tasks alone, so these
            // coordinates add to the parsing but are not stored.
            std::snprintf(buf, sizeof buf, "%lld,Eh,,KOD,1.5,,%.3f,%.3f,%.3f,%.3f,%.4f,%.4f\r\n", 10000 + n,
                          5000 + n / 100.0, 6000 + n / 70.0, 100 + (n % 500) / 100.0, d / 1e3, v / 1e4, hz / 1e4);
            break;
        case CodedFormat::Reta:
            std::snprintf(buf, sizeof buf,
                          "0010000 51 00000\r\n001120  %lld\r\n001131  %.4f\r\n001161  %.3f\r\n001123  %.3f    *\r\n",
                          10000 + n, hz / 1e4, d / 1e3, (n % 300) / 100.0);
            break;
    }
    return buf;
}

// Recota and Reta open a station with the same kind of heading line that opens their observations;
// the code on the next line, 001110 against 001120, tells the two apart.
std::string codedStation(CodedFormat f, int s) {
    const std::string number = std::to_string(1000 + s);
    switch (f) {
        case CodedFormat::Kern: return "1 " + number + "       1.550\r\n";
        case CodedFormat::Aem: return "010 " + number + "\r\n014 1.55\r\n";
        case CodedFormat::Recota: return "0010000005000000A\r\n001110  " + number + ".000\r\n";
        case CodedFormat::Set4c: return "M,x," + number + ",0,1.55\r\n";
        case CodedFormat::Reta: return "0010000 51 00000\r\n001110  " + number + "\r\n";
    }
    return {};
}

std::string codedFile(CodedFormat f) {
    // The forms differ in bytes for an observation, so those with short lines get more rows to
    // bring 25 stations past the 1,000,000 bytes the benchmark asks for. More rows also fill the
    // tasks further, and the check allows none to be dropped.
    const int rows = f == CodedFormat::Kern || f == CodedFormat::Set4c ? 1000 : f == CodedFormat::Aem ? 800 : 500;
    std::string out;
    long long n = 0;
    for (int s = 1; s <= kCodedStations; ++s) {
        out += codedStation(f, s);
        for (int p = 0; p < rows; ++p) out += codedObservation(f, n++);
    }
    return out;
}

void BM_CodedFileIntoTasks(benchmark::State& state) {
    const auto format = static_cast<CodedFormat>(state.range(0));
    const std::string file = codedFile(format);
    if (file.size() < 1000000) state.SkipWithError("less than 1 MB");
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder =
            scratch().project("coded" + std::to_string(state.range(0)) + "_" + std::to_string(run++));
        state.ResumeTiming();

        TaskWriter writer(folder);
        std::unique_ptr<TachyReader> reader;
        // The range registered below runs through the enum in its order; inserting a form in the
        // middle would shift the meaning of the arguments and of the combined argument name.
        switch (format) {
            case CodedFormat::Kern: reader = std::make_unique<KernReader>(writer, AngleUnit{}); break;
            case CodedFormat::Aem: reader = std::make_unique<AemReader>(writer, AngleUnit{}); break;
            case CodedFormat::Recota: reader = std::make_unique<RecotaReader>(writer, AngleUnit{}); break;
            case CodedFormat::Set4c: reader = std::make_unique<Set4cReader>(writer, AngleUnit{}); break;
            case CodedFormat::Reta: reader = std::make_unique<RetaReader>(writer, AngleUnit{}); break;
        }
        reader->Feed(file);
        reader->Finish();
        if (writer.Written().size() != kCodedStations || reader->Stations() != kCodedStations ||
            !reader->Problems().empty() || writer.RowsDropped() != 0)
            state.SkipWithError("not converted");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_CodedFileIntoTasks)
    ->ArgName("kern_aem_recota_set4c_reta")
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// ---- coordinate transfer ----------------------------------------------------

// 100,000 marked points of a point table walked (nearest: the mark index)
// and built into GSI16 lines and into the Topcon upload's blocks.
void BM_MarkedPointsIntoGsi16AndTopconBlocks(benchmark::State& state) {
    constexpr int kPoints = 100000;
    const std::string folder = scratch().project("coordsend");
    EnsureTableAndMap(folder, "T1", nullptr);
    auto list = std::make_unique<Tlisttabele>(folder, &scratch().options(), false, nullptr);
    std::shared_ptr<Ttabele> t = list->AcquireTable("T1");
    {
        kavro::db::Table& points = t->Points;
        // All 100,000 rows go into one transaction, which spares a commit for each post. The
        // filling lies before the loop and is not timed; the loop only walks the table and builds
        // records, so one table serves all iterations.
        kavro::db::Transaction tx(points);
        for (int i = 1; i <= kPoints; ++i) {
            const std::string number = std::to_string(i);
            points.append();
            points["Numer"].setString(number);
            points["x"].setFloat(5700000 + i * 0.125);
            points["y"].setFloat(7500000 + i * 0.375);
            points["h"].setFloat(100 + (i % 1000) * 0.01);
            points["Kod"].setInteger(-1);
            // Each row is marked, so the walk has to return all kPoints of them; the check in the
            // loop depends on this.
            points["Ozn"].setBool(true);
            // The rows are written to the table directly and not through a point store session, so
            // the sort value has to be filled in here from the number.
            points["sort"].setInteger(NumberSortValue(number));
            points.post();
        }
        tx.commit();
    }
    std::size_t built = 0;
    for (auto _ : state) {
        // Both builders take the result of the same walk, so the time covers one walk and two
        // conversions. Walk and builders hand back new objects, and nothing is carried over
        // between iterations.
        const auto marked = kavro::coordinates::MarkedPoints(*t, kavro::coordinates::Walk::Nearest);
        const auto gsi = kavro::coordinates::GsiRecords(marked, true);
        const auto topcon = kavro::coordinates::TopconUploadFrames(marked);
        built = marked.size();
        if (marked.size() != kPoints || gsi.Points.size() != kPoints || topcon.Blocks.empty())
            state.SkipWithError("not built");
        benchmark::DoNotOptimize(topcon.Blocks.data());
    }
    state.counters["points"] = static_cast<double>(built);
    // Timing ends with the loop, so this needs no pause. The order is the same as elsewhere: point
    // state, then table, then list.
    ForgetPointState(*t);
    t.reset();
    list.reset();
}
BENCHMARK(BM_MarkedPointsIntoGsi16AndTopconBlocks)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

namespace {

// About 1 MB each: 25 stations of up to 1000 observations.
enum class LabelData { Geodimeter, Geodat126, Geodat124, TerMap, PentaxR300, PentaxPcs300 };
constexpr int kLabelStations = 25;

std::string labelObservation(LabelData f, long long n) {
    char buf[240];
    // The factors bring the values to the precision that is printed, four decimals for angles and
    // three for distances. For n = 100 the direction is 37.3700, the vertical angle 95.0100 and
    // the distance 5.100.
    const double hz = static_cast<double>((n * 3737) % 4000000) / 1e4, v = (950000 + n % 1000) / 1e4,
                 d = (5000 + n % 90000) / 1e3;
    switch (f) {
        case LabelData::Geodimeter:
        case LabelData::Geodat126:
            std::snprintf(buf, sizeof buf, "5=%lld\r\n4=KOD\r\n6=1.500\r\n7=%.4f\r\n8=%.4f\r\n9=%.3f\r\n",
                          10000 + n, hz, v, d);
            break;
        // Differs from the two forms above in line breaks alone: labels 5, 4 and 6 share a line,
        // so the reader has to find several labels in one line. The station heading joins labels 2
        // and 3 in the same way.
        case LabelData::Geodat124:
            std::snprintf(buf, sizeof buf, "5=%lld 4=KOD 6=1.500\r\n7=%.4f\r\n8=%.4f\r\n9=%.3f\r\n", 10000 + n,
                          hz, v, d);
            break;
        case LabelData::TerMap:
            std::snprintf(buf, sizeof buf, "PIK %lld 1.500 %.4f %.4f %.3f KOD\r\n", 10000 + n, hz, v, d);
            break;
        // The two Pentax forms share all lines but the first, where the point label is PPD or PPT;
        // in the station heading it is STS or STA.
        case LabelData::PentaxR300:
        case LabelData::PentaxPcs300:
            std::snprintf(buf, sizeof buf, "0001%s %lld*\r\n0002PPH 1.500*\r\n0003RTH %.4f*\r\n0004RTV %.4f*\r\n"
                          "0005RTD %.3f*\r\n",
                          f == LabelData::PentaxR300 ? "PPD" : "PPT", 10000 + n, hz, v, d);
            break;
    }
    return buf;
}

std::string labelStation(LabelData f, int s) {
    const std::string number = std::to_string(1000 + s);
    switch (f) {
        case LabelData::Geodimeter:
        case LabelData::Geodat126: return "2=" + number + "\r\n3=1.550\r\n";
        case LabelData::Geodat124: return "2=" + number + " 3=1.550\r\n";
        case LabelData::TerMap: return "STA " + number + " 1.550\r\n";
        case LabelData::PentaxR300: return "0001STS " + number + "*\r\n0002INH 1.550*\r\n";
        case LabelData::PentaxPcs300: return "0001STA " + number + "*\r\n0002INH 1.550*\r\n";
    }
    return {};
}

std::string labelFile(LabelData f) {
    // TerMap puts an observation on one short line and needs the most rows to pass 1,000,000
    // bytes; the labelled forms repeat a label for each value and need fewer.
    const int rows = f == LabelData::TerMap ? 1000 : f == LabelData::Geodat124 ? 900 : 700;
    // The Geodimeter text starts with three job lines ahead of the first station. They are all
    // that sets it apart from the Geodat 126 text, whose stations and observations are identical.
    std::string out = f == LabelData::Geodimeter ? "50=JOB\r\n51=2005.0307\r\n52=9.0530\r\n" : "";
    long long n = 0;
    for (int s = 1; s <= kLabelStations; ++s) {
        out += labelStation(f, s);
        for (int p = 0; p < rows; ++p) out += labelObservation(f, n++);
    }
    return out;
}

void BM_LabelDataIntoTasks(benchmark::State& state) {
    const auto format = static_cast<LabelData>(state.range(0));
    const std::string file = labelFile(format);
    if (file.size() < 1000000) state.SkipWithError("less than 1 MB");
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder =
            scratch().project("labels" + std::to_string(state.range(0)) + "_" + std::to_string(run++));
        state.ResumeTiming();

        TaskWriter writer(folder);
        std::unique_ptr<TachyReader> reader;
        // Both Pentax arguments use one reader class and tell it the form, which must match the
        // labels the generator wrote for that argument.
        switch (format) {
            case LabelData::Geodimeter: reader = std::make_unique<GeodimeterReader>(writer, AngleUnit{}); break;
            case LabelData::Geodat126: reader = std::make_unique<Geodat126Reader>(writer, AngleUnit{}); break;
            case LabelData::Geodat124: reader = std::make_unique<Geodat124Reader>(writer, AngleUnit{}); break;
            case LabelData::TerMap: reader = std::make_unique<TerMapReader>(writer); break;
            case LabelData::PentaxR300: reader = std::make_unique<PentaxReader>(writer, PentaxForm::R300); break;
            case LabelData::PentaxPcs300: reader = std::make_unique<PentaxReader>(writer, PentaxForm::Pcs300); break;
        }
        reader->Feed(file);
        reader->Finish();
        if (writer.Written().size() != kLabelStations || reader->Stations() != kLabelStations ||
            !reader->Problems().empty() || writer.RowsDropped() != 0)
            state.SkipWithError("not converted");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_LabelDataIntoTasks)
    ->ArgName("geodimeter_geodat126_geodat124_termap_pentaxr300_pentaxpcs300")
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
