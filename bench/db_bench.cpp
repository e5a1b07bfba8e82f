// The table layer against bare SQLite: a million point rows appended in one
// transaction, and finding a point by its number without regard to case.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release db_bench && build-release/bench/db_bench
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/db/collation.h"
#include "platform/db/table.h"

namespace {

using namespace kavro::db;

// Times the table layer and plain SQLite on the same work. Both append benchmarks take their
// records from rows() and their schema from createTable, so they differ only in how the rows get
// in. The find and walk benchmarks share one filled table, including its current index and
// position. That makes their order matter: the finds need the index "numer", while the walk
// switches to "moj".
constexpr int kRows = 1'000'000;

// Id_p is numbered by the table, so neither append path sets it. The index names here are the ones
// passed to setIndex later, and the bare query relies on the one over Numer.
TableDef pointShape() {
    TableDef d;
    d.fields = {{"Id_p", FieldType::AutoInc}, {"Ozn", FieldType::Bool},       {"Numer", FieldType::Text, 15},
                {"Kod", FieldType::Int32},    {"X", FieldType::Float},        {"Y", FieldType::Float},
                {"H", FieldType::Float},      {"Snum", FieldType::Text, 15},  {"Warstwa", FieldType::Int16},
                {"pomoc", FieldType::Int32},  {"kat", FieldType::Float},      {"sort", FieldType::Float},
                {"wyb", FieldType::Int16},    {"kolor", FieldType::Int32}};
    d.indexes = {primaryIndex("id_p", "Id_p"), secondaryIndex("numer", "Numer"),
                 secondaryIndex("moj", "pomoc;sort;numer")};
    return d;
}

struct PointRow {
    bool ozn;
    std::string numer, snum;
    int kod, warstwa, pomoc, wyb, kolor;
    double x, y, h, kat, sort;
};

// The same rows for every run: numbers in scattered order, so that index
// inserts land all over the index.
const std::vector<PointRow>& rows() {
    // Built on the first call and kept to the end of the program, so references into it stay
    // valid. The append benchmarks call rows() before their loops to keep this work out of the
    // timing.
    static const std::vector<PointRow> r = [] {
        std::vector<PointRow> v;
        v.reserve(kRows);
        std::mt19937_64 rng(42);
        std::uniform_real_distribution<double> coord(5'500'000.0, 5'600'000.0);
        for (int i = 0; i < kRows; ++i) {
            // 7919 shares no factor with 1,000,000, so n takes each value from 0 to 999,999 once:
            // i = 1 gives 7919, i = 127 gives 5713. The product reaches about 7.9 billion, hence
            // long long.
            const int n = static_cast<int>((static_cast<long long>(i) * 7919) % kRows);
            PointRow p;
            p.ozn = i % 7 == 0;
            char buf[32];
            // Every third row gets a small letter: "p0", "P7919". Since n is never repeated, the
            // numbers stay distinct even when case is ignored.
            std::snprintf(buf, sizeof buf, "%c%d", i % 3 ? 'P' : 'p', n);
            p.numer = buf;
            std::snprintf(buf, sizeof buf, "S%d", i);
            p.snum = buf;
            p.kod = i % 500;
            p.warstwa = i % 30;
            p.pomoc = 0;
            p.wyb = 0;
            p.kolor = -1;
            p.x = coord(rng);
            p.y = coord(rng);
            p.h = 100.0 + (i % 1000) * 0.01;
            p.kat = 0.0;
            p.sort = n;
            v.push_back(std::move(p));
        }
        return v;
    }();
    return r;
}

class ScratchDir {
public:
    ScratchDir() {
        char tmpl[] = "/tmp/kavro-dbbench-XXXXXX";
        path_ = ::mkdtemp(tmpl);
    }
    // Removes the folder with everything in it, so tables opened from it should be closed by then.
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void appendThroughLayer(const std::string& path) {
    Table t = Table::open(path);
    // The field handles are fetched once, before the loop, so that a million rows don't each pay
    // for lookups by name.
    Field ozn = t.field("Ozn"), numer = t.field("Numer"), kod = t.field("Kod"), x = t.field("X"),
          y = t.field("Y"), h = t.field("H"), snum = t.field("Snum"), warstwa = t.field("Warstwa"),
          pomoc = t.field("pomoc"), kat = t.field("kat"), sort = t.field("sort"), wyb = t.field("wyb"),
          kolor = t.field("kolor");
    Transaction tx(t);
    for (const PointRow& p : rows()) {
        t.append();
        ozn.setBool(p.ozn);
        numer.setString(p.numer);
        kod.setInteger(p.kod);
        x.setFloat(p.x);
        y.setFloat(p.y);
        h.setFloat(p.h);
        snum.setString(p.snum);
        warstwa.setInteger(p.warstwa);
        pomoc.setInteger(p.pomoc);
        kat.setFloat(p.kat);
        sort.setFloat(p.sort);
        wyb.setInteger(p.wyb);
        kolor.setInteger(p.kolor);
        t.post();
    }
    tx.commit();
}

// The same rows into the same schema (made by the layer) with one prepared
// INSERT, under the connection settings the layer uses (with the page cache
// that it gives a transaction).
void appendBare(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // The index on Numer is ordered by this collation. SQLite has to know it on this connection
    // before it can add rows to that index.
    registerCollation(db);
    // A negative cache_size is in KiB: 16 MiB here, raised to 128 MiB once the transaction begins.
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA cache_size = -16384; "
                 "PRAGMA mmap_size = 1073741824",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO data (Ozn, Numer, Kod, X, Y, H, Snum, Warstwa, pomoc, kat, sort, wyb, kolor) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &s, nullptr);
    sqlite3_exec(db, "BEGIN IMMEDIATE; PRAGMA cache_size = -131072", nullptr, nullptr, nullptr);
    for (const PointRow& p : rows()) {
        sqlite3_bind_int(s, 1, p.ozn);
        // SQLITE_STATIC means SQLite keeps the pointer and makes no copy. The strings live in
        // rows(), so they outlast the step.
        sqlite3_bind_text(s, 2, p.numer.data(), static_cast<int>(p.numer.size()), SQLITE_STATIC);
        sqlite3_bind_int(s, 3, p.kod);
        sqlite3_bind_double(s, 4, p.x);
        sqlite3_bind_double(s, 5, p.y);
        sqlite3_bind_double(s, 6, p.h);
        sqlite3_bind_text(s, 7, p.snum.data(), static_cast<int>(p.snum.size()), SQLITE_STATIC);
        sqlite3_bind_int(s, 8, p.warstwa);
        sqlite3_bind_int(s, 9, p.pomoc);
        sqlite3_bind_double(s, 10, p.kat);
        sqlite3_bind_double(s, 11, p.sort);
        sqlite3_bind_int(s, 12, p.wyb);
        sqlite3_bind_int(s, 13, p.kolor);
        if (sqlite3_step(s) != SQLITE_DONE) std::fprintf(stderr, "insert: %s\n", sqlite3_errmsg(db));
        // A statement that has been stepped refuses new bindings until it is reset.
        sqlite3_reset(s);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

void BM_AppendMillionThroughLayer(benchmark::State& state) {
    rows();
    for (auto _ : state) {
        state.PauseTiming();
        // Held by pointer so that the folder can be deleted at a chosen moment, while the timing
        // is paused.
        auto dir = std::make_unique<ScratchDir>();
        createTable(dir->file("p.db"), pointShape());
        state.ResumeTiming();
        appendThroughLayer(dir->file("p.db"));
        state.PauseTiming();
        dir.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
// One pass per repetition: each of the three starts from an empty table, so none appends to an
// already filled index.
BENCHMARK(BM_AppendMillionThroughLayer)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_AppendMillionBareSqlite(benchmark::State& state) {
    rows();
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<ScratchDir>();
        createTable(dir->file("p.db"), pointShape());
        state.ResumeTiming();
        appendBare(dir->file("p.db"));
        state.PauseTiming();
        dir.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_AppendMillionBareSqlite)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// One table of a million points, made once for the find benchmarks.
struct FindTable {
    // dir comes before t because members are destroyed in reverse: the table is closed before its
    // folder is deleted.
    ScratchDir dir;
    Table t;
    std::vector<Key> keys;
    FindTable() {
        createTable(dir.file("p.db"), pointShape());
        appendBare(dir.file("p.db"));
        t = Table::open(dir.file("p.db"));
        t.setIndex("numer");
        std::mt19937 rng(1);
        // 4096 is a power of two, so the benchmarks can wrap their counter with & 4095: 4096
        // becomes 0 again.
        for (int i = 0; i < 4096; ++i) {
            std::string k = rows()[rng() % kRows].numer;
            // "P7919" is looked up as "p7919". Each key comes from an existing row but never in
            // its stored spelling, so only a search that ignores case finds it.
            k[0] = k[0] == 'P' ? 'p' : 'P';  // the other case
            keys.push_back({Value(k)});
        }
    }
};

FindTable& findTable() {
    static FindTable f;
    return f;
}

void BM_FindKeyNoCase(benchmark::State& state) {
    FindTable& f = findTable();
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        found += f.t.findKey(f.keys[i++ & 4095]);
    }
    // found grows by one per hit and i by one per search, so they are equal only if every key was
    // found.
    if (found != i) state.SkipWithError("a key was not found");
    benchmark::DoNotOptimize(f.t.rowId());
}
BENCHMARK(BM_FindKeyNoCase)->Unit(benchmark::kMicrosecond);

// The floor: the same lookup as one prepared SQLite statement, read into nothing.
void BM_FindBareSqlite(benchmark::State& state) {
    FindTable& f = findTable();
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.dir.file("p.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    registerCollation(db);
    sqlite3_exec(db, "PRAGMA cache_size = -16384; PRAGMA mmap_size = 1073741824", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    // INDEXED BY makes the prepare fail if ix_numer can't serve the query, so a full scan can't
    // slip into the comparison.
    sqlite3_prepare_v2(db,
                       "SELECT rowid, * FROM data INDEXED BY ix_numer WHERE Numer COLLATE kavro_nocase = ? "
                       "ORDER BY Numer COLLATE kavro_nocase, rowid LIMIT 1",
                       -1, &s, nullptr);
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        const std::string& k = f.keys[i++ & 4095][0].bytes();
        sqlite3_bind_text(s, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
        if (sqlite3_step(s) == SQLITE_ROW) {
            ++found;
            // Column 5 is X: rowid is column 0, followed by Id_p, Ozn, Numer and Kod.
            benchmark::DoNotOptimize(sqlite3_column_double(s, 5));
        }
        sqlite3_reset(s);
    }
    if (found != i) state.SkipWithError("a key was not found");
    sqlite3_finalize(s);
    sqlite3_close(db);
}
BENCHMARK(BM_FindBareSqlite)->Unit(benchmark::kMicrosecond);

void BM_FindKeyThenReadFields(benchmark::State& state) {
    FindTable& f = findTable();
    // The handles are taken once and read whichever row findKey has just moved to.
    Field x = f.t.field("X"), numer = f.t.field("Numer");
    std::size_t i = 0;
    double sum = 0;
    for (auto _ : state) {
        f.t.findKey(f.keys[i++ & 4095]);
        sum += x.asFloat() + static_cast<double>(numer.asString().size());
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_FindKeyThenReadFields)->Unit(benchmark::kMicrosecond);

void BM_WalkNextThousand(benchmark::State& state) {
    FindTable& f = findTable();
    for (auto _ : state) {
        // Leaves "moj" as the current index of the shared table. The find benchmarks never set
        // theirs again, so this one has to run after them.
        f.t.setIndex("moj");
        f.t.first();
        // pomoc is 0 in every row, so the order follows sort, which holds n: the walk starts at 0
        // and ends on 1000. first() brings each pass back to the same rows.
        for (int n = 0; n < 1000; ++n) f.t.next();
        benchmark::DoNotOptimize(f.t.rowId());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_WalkNextThousand)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
