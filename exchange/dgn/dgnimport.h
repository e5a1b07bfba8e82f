#pragma once
// A design read by ReadDgn imported into the map of one table: a layer per
// level, objects on helper points, texts. Map rows are written through the
// operations of core/edits and core/layers in one transaction: an error
// keeps nothing of the design.
#include <cstdint>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>
#include <string>

#include "exchange/dgn/dgnreader.h"

class Ttabele;

namespace kavro::dgn {

// What the user chose for a level.
struct DgnLevelChoice {
    bool draw = true;
    std::string name;         // the map layer
    std::int32_t colour = 0;  // of a new layer, 0x00BBGGRR
};

struct DgnImportOptions {
    std::string textFont;
    // By level; a level not here is drawn on DgnDefaultLevelChoice's layer.
    std::map<int, DgnLevelChoice> levels;
    // MicroStation line style -> the map's line style.
    std::map<int, int> styles;
    bool useRange = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;  // X north, Y east
};

// The layer "w<level>" in the level's colour.
DgnLevelChoice DgnDefaultLevelChoice(const DgnLevel& level);

struct DgnImportTotals {
    int objects = 0;
    int texts = 0;
    int layersAdded = 0;
    int outOfRange = 0;  // objects and texts outside the import range
    int hidden = 0;      // items on levels not drawn
};

// Imports the design's items. `stop`, asked between items, ends the import
// early keeping what was stored. Errors of the table layer reach the caller
// (kavro::db::DbError); the map is then as it was.
void ImportDgn(Ttabele& table, const DgnDesign& design, const DgnImportOptions& options, DgnImportTotals& totals,
               const std::function<bool(int done)>& stop = {});

// What the user is told at the end: the counts and what was left out.
std::vector<std::string> DgnTotalsLines(const DgnDesign& design, const DgnImportTotals& totals);

// The settings form without its window: shown the design's levels and
// styles, gives the options, or none when cancelled.
using DgnChooser = std::function<std::optional<DgnImportOptions>(const DgnDesign& design)>;

// Reads the file, lets `choose` set the import and imports the design,
// telling the user through kavro::ui what was stored, or why nothing was.
// False when nothing was imported: the file unreadable or no V7 design, no
// element to import, the chooser cancelled, the table without a map, or an
// error of the table (the map then as it was).
bool RunDgnImport(const std::string& path, Ttabele& table, const std::array<std::uint32_t, 256>& colours,
                  const DgnChooser& choose);

// The first half of an import: the file read, the design checked and the
// options chosen; none, with the reason said, where RunDgnImport stops.
struct DgnImportPlan {
    DgnDesign design;
    DgnImportOptions options;
};
std::optional<DgnImportPlan> PrepareDgnImport(const std::string& path, Ttabele& table,
                                              const std::array<std::uint32_t, 256>& colours, const DgnChooser& choose);
// What was stored, said at the end (`stopped`: broken off by the user).
void SayDgnTotals(const DgnDesign& design, const DgnImportTotals& totals, bool stopped);

}  // namespace kavro::dgn
