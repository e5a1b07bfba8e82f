// Reads any bytes as a table file (and as one with a -wal or -journal file
// beside it): opening it and reading it through local SQL either works or
// fails with DbError, and a refused file is left as it was.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <string_view>

#include "platform/db/query.h"
#include "platform/db/table.h"

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string& scratch() {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/kavro-fuzz-db-XXXXXX";
        std::string d = ::mkdtemp(tmpl);
        static std::string removeAtExit = d;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(removeAtExit, ec);
        });
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavro::db;
    const std::string& dir = scratch();
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((dir + "/t.db" + suffix).c_str());
    // The first byte chooses what else lies beside the file: with 1 or 2 the
    // next byte n makes the file n * 512 bytes long, the rest goes into a
    // -wal or a -journal file.
    std::string_view in(reinterpret_cast<const char*>(data), size);
    const int mode = in.empty() ? 0 : static_cast<unsigned char>(in[0]) % 3;
    if (!in.empty()) in.remove_prefix(1);
    std::string_view side;
    if (mode != 0 && !in.empty()) {
        const std::size_t length = static_cast<unsigned char>(in[0]) * std::size_t{512};
        in.remove_prefix(1);
        if (in.size() > length) {
            side = in.substr(length);
            in = in.substr(0, length);
        }
    }
    std::ofstream(dir + "/t.db", std::ios::binary) << in;
    if (!side.empty()) std::ofstream(dir + (mode == 1 ? "/t.db-wal" : "/t.db-journal"), std::ios::binary) << side;

    const std::string before = readAll(dir + "/t.db");
    bool refused = false;
    try {
        Table t = Table::open(dir + "/t.db", OpenMode::ReadOnly);
        try {
            for (t.first(); !t.eof(); t.next()) {
                for (int i = 0; i < t.fieldCount(); ++i) (void)t.field(i).asString();
            }
        } catch (const DbError&) {
        }
        try {
            std::vector<int> fields(static_cast<std::size_t>(t.fieldCount()));
            for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = static_cast<int>(i);
            t.readFields(fields, [](std::int64_t, const std::vector<kavro::db::Value>& values) {
                for (const kavro::db::Value& v : values) (void)v.asString();
            });
        } catch (const DbError&) {
        }
    } catch (const DbError&) {
        refused = true;
    }
    if (refused && side.empty() && readAll(dir + "/t.db") != before) std::abort();  // a refused file was written
    try {
        Query q(dir);
        q.exec("SELECT * FROM \"t.db\"");
        while (q.next()) {
            for (int i = 0; i < q.columnCount(); ++i) (void)q.value(i);
        }
    } catch (const DbError&) {
    }
    return 0;
}
