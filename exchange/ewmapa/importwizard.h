#pragma once
// The text-import wizard's logic: delimited lines split into a grid, EWMAPA
// parcel blocks of that grid staged as objects with their vertices, and the
// staged objects written to a layer.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/table.h"

class Ttabele;

namespace kavro::exchange::ewmapa {

// The fields of a line: every separator ends a field (with `merge` only the
// first of a run, and none at the start); a trailing separator adds no empty
// field. An empty separator splits nothing.
std::vector<std::string> SplitLine(std::string_view line, std::string_view separator, bool merge);

// Column 0 of each row is the whole line, columns 1 .. n its fields.
struct ParsedGrid {
    std::vector<std::string> Captions;  // "Kolumna_0", then names or "Kolumna_<i>"
    std::vector<std::vector<std::string>> Rows;
};
// Lines that are empty or a single form feed are skipped; with `header` the
// first other line names the columns and adds no row.
ParsedGrid ParseLines(std::string_view text, std::string_view separator, bool merge, bool header);

// The base of the import classes.
class TImportClass {
public:
    explicit TImportClass(int tag = 0) : tag_(tag) {}
    virtual ~TImportClass() = default;
    int Tag() const { return tag_; }

private:
    int tag_ = 0;
};

struct StoreResult {
    bool Done = false;
    int Objects = 0, Points = 0, Texts = 0;
    std::string Error;
};

// Staged objects (Id_O, Numer, Warstwa, x_etykiety, y_etykiety) and their
// vertices (Id_O, numer, X, y) in two in-memory tables.
class TObjectsImportClass : public TImportClass {
public:
    explicit TObjectsImportClass(Ttabele& table);
    void Clear();
    // The parcel blocks of the grid's rows staged anew. Blocks whose count is
    // no integer, and blocks cut short before their count, are dropped and
    // named with their row.
    std::vector<std::string> Rebuild(const ParsedGrid& grid);
    // Closed objects on layer `nr`: each vertex on the point of its number
    // (a new one where the map has none), with that point's coordinates; the
    // number as a label where both label coordinates are above 0. One batch.
    StoreResult StoreObjects(std::int32_t nr, const std::string& textFont, double textSize);

    kavro::db::Table Objects, Points;

private:
    Ttabele& table_;
};

}  // namespace kavro::exchange::ewmapa
