// The undo log's records come from table files, which are outside input: an
// inverse (first byte 0) is decoded and applied to a small database, a files
// list (first byte 1) is parsed and its names resolved.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/table.h"
#include "platform/db/undo.h"

namespace {

sqlite3* database() {
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open(":memory:", &d);
        sqlite3_exec(d,
                     "CREATE TABLE data (Id INTEGER PRIMARY KEY, Nazwa TEXT CHECK (length(Nazwa) <= 5), X REAL);"
                     "CREATE TABLE opis (Nr INTEGER NOT NULL, B BLOB);"
                     "CREATE UNIQUE INDEX u ON opis (Nr);"
                     "CREATE TABLE kavro_undo (seq INTEGER PRIMARY KEY, tx, state, files, undo);",
                     nullptr, nullptr, nullptr);
        return d;
    }();
    return db;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        kavro::db::UndoImage image;
        kavro::db::decodeUndo(in, image);
        sqlite3* db = database();
        sqlite3_exec(db, "SAVEPOINT f", nullptr, nullptr, nullptr);
        try {
            kavro::db::applyUndo(db, in, "(fuzz)");
        } catch (const kavro::db::DbError&) {
        }
        sqlite3_exec(db, "ROLLBACK TO f; RELEASE f", nullptr, nullptr, nullptr);
    } else {
        std::vector<kavro::db::UndoMember> members;
        if (kavro::db::parseUndoFiles(in, members)) {
            // Never above the map folder's parent, never through "..".
            constexpr std::string_view top = "/nonexistent-kavro/p/";
            for (const auto& m : members) {
                const auto p = kavro::db::resolveTableName("/nonexistent-kavro/p/t.map/o.db", m.name);
                if (p && (p->compare(0, top.size(), top) != 0 || p->find("/../") != std::string::npos ||
                          p->find("/./") != std::string::npos || p->ends_with("/..") || p->ends_with("/.")))
                    __builtin_trap();
            }
        }
    }
    return 0;
}
