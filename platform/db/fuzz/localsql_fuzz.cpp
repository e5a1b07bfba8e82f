// Runs any text as a statement of local SQL on a folder with two tables (the
// first byte: 1 keeps one of them open through a cursor, so that statements
// on it alone run on its connection). The statement works or fails with
// DbError; no file appears outside the folder or in the working folder, and
// unless it is a structure statement the tables' structure stays as it was.
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/db/query.h"
#include "platform/db/table.h"

namespace {

namespace stdfs = std::filesystem;

std::set<std::string> namesIn(const std::string& dir) {
    std::set<std::string> out;
    std::error_code ec;
    for (const auto& e : stdfs::directory_iterator(dir, ec)) out.insert(e.path().filename().string());
    return out;
}

// The structure of a table file: its objects and the layer's own tables.
std::string structureOf(const std::string& path) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        for (const char* sql : {"SELECT type, name, sql FROM sqlite_master ORDER BY name",
                                "SELECT * FROM kavro_fields ORDER BY rowid", "SELECT * FROM kavro_info ORDER BY rowid",
                                "PRAGMA journal_mode"}) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
                out += "?";
                continue;
            }
            while (sqlite3_step(s) == SQLITE_ROW) {
                for (int i = 0; i < sqlite3_column_count(s); ++i) {
                    const unsigned char* t = sqlite3_column_text(s, i);
                    out += t ? reinterpret_cast<const char*>(t) : "NULL";
                    out += '|';
                }
            }
            sqlite3_finalize(s);
        }
    }
    sqlite3_close_v2(db);
    return out;
}

void makeTables(const std::string& folder);

// `root` holds only the folder of the statements; the tables it starts with
// are made once, in `pristine`, and copied for each input.
struct Scratch {
    std::string root, folder, pristine, cwd;
    std::set<std::string> cwdNames;
    Scratch() {
        char tmpl[] = "/tmp/kavro-fuzz-sql-XXXXXX";
        root = ::mkdtemp(tmpl);
        folder = root + "/p";
        char tmpl2[] = "/tmp/kavro-fuzz-sql-XXXXXX";
        pristine = ::mkdtemp(tmpl2);
        makeTables(pristine + "/p");
        cwd = stdfs::current_path().string();
        cwdNames = namesIn(cwd);
        static std::string removeAtExit[2] = {root, pristine};
        std::atexit([] {
            std::error_code ec;
            for (const std::string& d : removeAtExit) stdfs::remove_all(d, ec);
        });
    }
};

const Scratch& scratch() {
    static const Scratch s;
    return s;
}

void makeTables(const std::string& folder) {
    using namespace kavro::db;
    std::error_code ec;
    stdfs::remove_all(folder, ec);
    stdfs::create_directories(folder + "/t.map");
    TableDef d;
    d.fields = {{"Id", FieldType::AutoInc}, {"Numer", FieldType::Text, 20}, {"X", FieldType::Float}};
    d.indexes = {primaryIndex("id", "Id"), secondaryIndex("numer", "Numer")};
    createTable(folder + "/t.db", d);
    createTable(folder + "/t.map/o.db", d);
    Table t = Table::open(folder + "/t.db");
    for (int i = 1; i <= 3; ++i) {
        t.append();
        t.field("Numer").setString("n" + std::to_string(i));
        t.field("X").setFloat(i * 1.5);
        t.post();
    }
}

[[noreturn]] void failWithNames(const char* where, const std::set<std::string>& names) {
    std::fprintf(stderr, "a file appeared %s; it holds:", where);
    for (const std::string& n : names) std::fprintf(stderr, " '%s'", n.c_str());
    std::fprintf(stderr, "\n");
    std::abort();
}

bool structureStatement(std::string_view sql) {
    std::size_t i = 0;
    while (i < sql.size() && (sql[i] == ' ' || sql[i] == '\n' || sql[i] == '\t' || sql[i] == '\r')) ++i;
    std::string w;
    while (i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i]))) w += static_cast<char>(std::tolower(sql[i++]));
    return w == "create" || w == "alter" || w == "drop";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavro::db;
    const Scratch& s = scratch();
    std::string_view in(reinterpret_cast<const char*>(data), size);
    const bool keepOpen = !in.empty() && in[0] == '1';
    if (!in.empty()) in.remove_prefix(1);
    if (in.size() > 4096) return 0;
    {
        std::error_code ec;
        stdfs::remove_all(s.folder, ec);
        stdfs::copy(s.pristine + "/p", s.folder, stdfs::copy_options::recursive);
    }
    const std::string before = structureOf(s.folder + "/t.db") + structureOf(s.folder + "/t.map/o.db");
    {
        std::optional<Table> open;
        if (keepOpen) open.emplace(Table::open(s.folder + "/t.db"));
        try {
            Query q(s.folder);
            q.exec(in);
            for (int n = 0; n < 1000 && q.next(); ++n) {
                for (int i = 0; i < q.columnCount(); ++i) (void)q.value(i);
            }
        } catch (const DbError&) {
        }
    }
    if (namesIn(s.root) != std::set<std::string>{"p"}) failWithNames("outside the folder", namesIn(s.root));
    if (namesIn(s.cwd) != s.cwdNames) failWithNames("in the working folder", namesIn(s.cwd));
    if (!structureStatement(in) &&
        structureOf(s.folder + "/t.db") + structureOf(s.folder + "/t.map/o.db") != before)
        std::abort();  // structure or settings changed by a statement on rows
    return 0;
}
