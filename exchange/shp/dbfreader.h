#pragma once
// A dBase table read whole through shapelib: its fields and records, texts in
// UTF-8 from the code page the file declares (its .cpg or LDID; 1250 when
// none). The attribute table of a shapefile and an external table linked to
// a data set both come through here.
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace kavro::exchange::shp {

struct DbfField {
    std::string Name;  // UTF-8
    enum class Kind { String, Integer, Double, Logical, Other } Type = Kind::Other;
    int Width = 0, Decimals = 0;
};
// A value as read: null, or text (strings, logicals as "T" / "F") / a number.
struct DbfValue {
    bool Null = true;
    std::string Text;
    double Number = 0;
};
struct DbfTable {
    std::vector<DbfField> Fields;
    std::vector<std::vector<DbfValue>> Records;
};

// Reads the fields and at most `maxRecords` records of `path` (a .dbf, or a
// .shp whose .dbf lies beside it). False when it cannot be opened.
bool ReadDbfFile(const std::string& path, DbfTable& out,
                 std::size_t maxRecords = std::numeric_limits<std::size_t>::max());

}  // namespace kavro::exchange::shp
