/*
 * Edits the rows of a layer's point list as the grid's keys ask and produces the texts the grid
 * shows. Deleting and inserting change the list first and then take the layer's count anew,
 * because the other section code relies on that stored count. Appending leaves the count alone,
 * since the new rows are still empty.
 */
#include "compute/sections/sectiongrid.h"

#include <algorithm>

#include "compute/sections/sectioncalc.h"
#include "core/services/textformat.h"

namespace kavro::sections {

namespace {

// When the points cannot be counted the stored count stays.
void recountLayer(SectionTask& task, int L) {
    if (auto n = CountLayerPoints(task, L)) task.layer(L).count = *n;
}

}  // namespace

// The list always grows by at least one: 3 points and 5 grid rows give 6, 4 points and 2 grid rows
// give 5.
void AppendLayerPoint(SectionTask& task, int L, int gridRows) {
    auto& pts = task.layer(L).points;
    const std::size_t want = static_cast<std::size_t>(std::max(gridRows, 0)) + 1;
    pts.resize(std::max(want, pts.size() + 1));
}

bool DeleteLayerRow(SectionTask& task, int L, int row) {
    auto& pts = task.layer(L).points;
    if (row < 0 || row >= static_cast<int>(pts.size())) return false;
    if (pts.size() == 1) ClearSectionPoint(pts.front());
    else pts.erase(pts.begin() + row);
    recountLayer(task, L);
    return true;
}

// On row 1 of 4 points the new point gets index 2. Below the end of the list the gap is filled
// first: row 5 with 3 points gives 6, then the insertion makes 7.
void InsertLayerRow(SectionTask& task, int L, int row) {
    auto& pts = task.layer(L).points;
    const std::size_t at = static_cast<std::size_t>(std::max(row, 0)) + 1;
    if (pts.size() < at) pts.resize(at);
    pts.insert(pts.begin() + static_cast<std::ptrdiff_t>(at), SectionPoint{});
    recountLayer(task, L);
}

// An empty text blanks the caption, while no value leaves the old one standing.
std::optional<std::string> ColumnHint(SectionGrid grid, int column, bool coordinates, int typOdl) {
    switch (grid) {
    case SectionGrid::Layer:
        switch (column) {
        case 1: return "Numer punktu";
        case 2: return coordinates ? "Wsp. x" : typOdl == 1 ? "Odległość sąsiednia" : "Odległość skumulowana";
        case 3: return coordinates ? "Wsp. y" : "";
        case 4: return "Wysokość";
        case 5: return "Kąt załamania";
        case 6: return "Spadek terenu";
        case 7: return "Opis na przekroju";
        default:
            if (column >= 8 && column <= 12) return "Opis " + std::to_string(column - 7);
            return std::nullopt;
        }
    case SectionGrid::TableRows: {
        static const char* const hints[] = {"Tytuł wiersza",     "",
                                            "Numer wiersza",     "Wysokość liter",
                                            "Kąt obrotu napisu", "Umieszczanie opisu między odnośnikami",
                                            "Wysokość wiersza opisu"};
        if (column >= 0 && column <= 6) return hints[column];
        return std::nullopt;
    }
    case SectionGrid::Levels:
        if (column == 0) return "Numer poziomu";
        if (column == 1) return "Poziom porównawczy";
        return std::nullopt;
    }
    return std::nullopt;
}

std::string FormatFixed(int decimals, int width, double value) {
    const int w = std::max(width, 0);
    if (value == NoValue) return std::string(static_cast<std::size_t>(w), ' ');
    // A point whatever the process locale (Qt takes the user's at start).
    std::string s = FloatToText(std::clamp(decimals, 0, 30), value);
    if (static_cast<int>(s.size()) < w) s.insert(0, static_cast<std::size_t>(w) - s.size(), ' ');
    // The cut takes characters from the right: 12.5 with 2 decimals is "12.50", so width 8 puts
    // three blanks before it and width 4 leaves "12.5".
    if (static_cast<int>(s.size()) > w) s.resize(static_cast<std::size_t>(w));
    return s;
}

}  // namespace kavro::sections
