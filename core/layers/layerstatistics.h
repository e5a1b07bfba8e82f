#pragma once
// What each layer of a map holds: its points, objects and texts, counted in
// one grouped query per table, and the lines of the statistics report.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Ttabele;
namespace kavro::db {
class Table;
}

namespace kavro::layers {

struct LayerCount {
    std::int32_t Nr = 0;
    std::string Name;
    std::int64_t Points = 0;   // rows of the point table, helper points too
    std::int64_t Objects = 0;  // rows of the object table, whatever their type
    std::int64_t Texts = 0;    // rows of the text table
    bool operator==(const LayerCount&) const = default;
};

// Rows of the table behind `file` by the integer value of `layerField` (a
// double-quoted column name), from one grouped query; rows without a layer are
// left out, a closed cursor gives none.
std::map<std::int64_t, std::int64_t> RowsByLayer(const kavro::db::Table& file, const char* layerField);

// Every layer of the layer table in its order with its counts; none when the
// map has no tables. A failing query throws kavro::db::DbError.
std::vector<LayerCount> CountLayerContents(Ttabele& table);

// The report: "Warstwy", then for each layer its name and the lines
// "Punktów : n", "Obiektów : n", "Napisów : n".
std::vector<std::string> LayerStatisticsLines(const std::vector<LayerCount>& counts);

// The report lines written to `path` in code page 1250, one a line; false when
// the file cannot be written.
bool WriteLayerStatistics(const std::vector<LayerCount>& counts, const std::string& path);

}  // namespace kavro::layers
