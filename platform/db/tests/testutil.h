#pragma once
// Scratch folders and table shapes shared by the table-layer tests.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/db/table.h"

namespace kavro::db::test {

// A fresh folder under /tmp, removed with its contents at the end.
class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/kavro-db-XXXXXX";
        path_ = ::mkdtemp(tmpl);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The point table's shape: its fields and the indexes made with it.
inline TableDef pointTableDef() {
    TableDef d;
    d.fields = {{"Id_p", FieldType::AutoInc},  {"Ozn", FieldType::Bool},     {"Numer", FieldType::Text, 20},
                {"Kod", FieldType::Int32},     {"X", FieldType::Float},      {"Y", FieldType::Float},
                {"H", FieldType::Float},       {"Snum", FieldType::Text, 20}, {"Warstwa", FieldType::Int32},
                {"pomoc", FieldType::Int32},   {"kat", FieldType::Float},    {"sort", FieldType::Int32},
                {"wyb", FieldType::Int32}};
    d.indexes = {primaryIndex("id_p", "id_p"),         secondaryIndex("moj", "pomoc;sort;numer"),
                 secondaryIndex("kodii", "kod"),       secondaryIndex("numer", "numer"),
                 secondaryIndex("oznn", "ozn;id_p"),   secondaryIndex("ros", "wyb;warstwa;x;y"),
                 secondaryIndex("war", "warstwa;id_p")};
    return d;
}

// Every value of field `name` in the cursor's order, from the first row.
inline std::vector<std::string> column(Table& t, const std::string& name) {
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next()) out.push_back(t.field(name).asString());
    return out;
}

}  // namespace kavro::db::test
