/*
 * Keeps the height classes in a database table and derives their bounds from a model's height
 * range. The functions share no state: the caller passes the path and carries the vector of rows
 * from reading through dividing to writing. Dividing changes only the bounds, so ids and colours
 * survive it and a later write updates the same records.
 */
#include "compute/terrain/heightclasses.h"

#include <cmath>
#include <filesystem>

#include "platform/db/table.h"
#include "settings/paths.h"

namespace kavro::terrain {

using kavro::db::FieldDef;
using kavro::db::FieldType;

std::string HeightClassTablePath() { return ProgramBinFile("trojk.db"); }

void EnsureHeightClassTable(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return;
    kavro::db::TableDef def;
    def.fields = {FieldDef{"id", FieldType::AutoInc}, FieldDef{"h1", FieldType::Float}, FieldDef{"h2", FieldType::Float},
                  FieldDef{"kolor", FieldType::Int32}};
    kavro::db::createTable(path, def);
}

std::vector<HeightClass> ReadHeightClasses(const std::string& path) {
    std::vector<HeightClass> out;
    kavro::db::Table t = kavro::db::Table::open(path, kavro::db::OpenMode::ReadOnly);
    t.setIndex("");
    for (t.first(); t.hasCurrent();) {
        HeightClass c;
        c.Id = t.rowId();
        c.H1 = t.field("h1").isNull() ? 0 : t.field("h1").asFloat();
        c.H2 = t.field("h2").isNull() ? 0 : t.field("h2").asFloat();
        // A null colour becomes -1, the no-fill value, while null bounds become 0.
        c.Colour = t.field("kolor").isNull() ? -1 : static_cast<std::int32_t>(t.field("kolor").asInteger());
        out.push_back(c);
        t.next();
        if (t.eof()) break;
    }
    return out;
}

void WriteHeightClasses(const std::string& path, std::vector<HeightClass>& rows) {
    kavro::db::Table t = kavro::db::Table::open(path);
    t.setIndex("");
    for (HeightClass& c : rows) {
        // A row whose id is no longer found in the table is appended like a new one.
        if (c.Id > 0 && t.findRowId(c.Id)) t.edit();
        else t.append();
        t.field("h1").setFloat(c.H1);
        t.field("h2").setFloat(c.H2);
        t.field("kolor").setInteger(c.Colour);
        t.post();
        // Storing the id back makes a second write of the same vector edit these records instead
        // of appending them again.
        c.Id = t.rowId();
    }
}

std::int32_t ColourForHeight(const std::vector<HeightClass>& classes, double h) {
    if (classes.empty()) return -1;
    for (const HeightClass& c : classes)
        if (c.H1 <= h && h < c.H2) return c.Colour;
    return h < classes.front().H1 ? classes.front().Colour : classes.back().Colour;
}

namespace {

// Grows the list but never shortens it: rows beyond count stay and get bounds by the same formula.
void fillClasses(std::vector<HeightClass>& rows, std::size_t count, double first, double width, double hmax) {
    while (rows.size() < count) rows.push_back(HeightClass{});
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const double e = first + static_cast<double>(k) * width;
        // Bounds 0, 0 make an empty class, since no h satisfies 0 <= h < 0.
        if (e > hmax) {
            rows[k].H1 = rows[k].H2 = 0;
        } else {
            rows[k].H1 = e;
            rows[k].H2 = e + width;
        }
    }
}

}  // namespace

void DivideIntoClasses(std::vector<HeightClass>& rows, int n, double hmin, double hmax) {
    if (n <= 0 || n > 100000 || !std::isfinite(hmin) || !std::isfinite(hmax)) return;
    fillClasses(rows, static_cast<std::size_t>(n), hmin, (hmax - hmin) / n, hmax);
}

// For hmin 101.3, hmax 109.8 and d 2 the count is trunc(8.5) / 2 + 1 = 5 and the first bound is
// trunc(50.65) * 2 = 100, giving 100-102 up to 108-110.
void DivideByInterval(std::vector<HeightClass>& rows, double d, double hmin, double hmax) {
    if (!(d > 0) || !std::isfinite(d) || !std::isfinite(hmin) || !std::isfinite(hmax)) return;
    const double count = std::nearbyint(std::trunc(hmax - hmin) / d) + 1;
    // The negated test also turns away a NaN or infinite count before it is cast to an integer.
    if (!(count >= 1 && count <= 100000)) return;
    fillClasses(rows, static_cast<std::size_t>(count), std::trunc(hmin / d) * d, d, hmax);
}

}  // namespace kavro::terrain
