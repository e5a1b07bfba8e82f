/*
 * Edits whole columns of the route tables: parses a typed value, writes it into many edge
 * definitions, and sets, inverts or clears rows. The menu tag carries both the field and whether
 * marks count, so the marks set here decide which rows a later insert reaches.
 */
#include "compute/route/routetables.h"

#include <charconv>
#include <cmath>

#include "core/services/textformat.h"
#include "platform/text/codepage.h"

namespace kavro::route {

std::optional<double> ParseInsertValue(std::string text) {
    for (char& c : text)
        if (c == ',') c = '.';
    const char* b = text.data();
    const char* e = text.data() + text.size();
    if (b != e && *b == '+') ++b;
    // from_chars takes no leading '+', so one is dropped above and a second is refused.
    if (b == e || *b == '+') return std::nullopt;
    double v = 0;
    const auto [end, ec] = std::from_chars(b, e, v);
    // "1,5" gives 1.5; "1,5,2" stops at the second point and is refused, as are "inf" and "nan",
    // which from_chars would accept.
    if (ec != std::errc() || end != e || !std::isfinite(v) || std::fabs(v) > EmptyLimit) return std::nullopt;
    return v;
}

int InsertEdgeValue(RouteData& d, int tag, double value) {
    const bool markedOnly = tag > 10;
    // Tag 12 becomes field 2, spadek, in marked rows. Tags 4 to 10 fall outside the range and
    // change nothing.
    const int field = markedOnly ? tag - 10 : tag;
    if (field < InsertPrzes || field > InsertPrzesH) return 0;
    int changed = 0;
    const std::size_t n = std::min<std::size_t>(d.edgeDefinitions.size(), EdgeDefinitionCapacity);
    for (std::size_t i = 0; i < n; ++i) {
        EdgeDefinition& e = d.edgeDefinitions[i];
        // Ends the edit even when marked rows follow further down.
        if (!IsGiven(e.hekt)) break;
        if (markedOnly && !e.marked) continue;
        (field == InsertPrzes ? e.przes : field == InsertSpadek ? e.spadek : e.przesH) = value;
        ++changed;
    }
    return changed;
}

bool ToggleEdgeMark(RouteData& d, int row) {
    if (row < 0 || row >= static_cast<int>(d.edgeDefinitions.size())) return false;
    EdgeDefinition& e = d.edgeDefinitions[static_cast<std::size_t>(row)];
    e.marked = !e.marked;
    return true;
}

void SetAllEdgeMarks(RouteData& d, bool marked) {
    for (EdgeDefinition& e : d.edgeDefinitions) e.marked = marked;
}

void ClearControlPoints(RouteData& d) {
    // Rows are reset in place, so the table keeps its length.
    for (ControlPoint& c : d.controlPoints) c = ControlPoint{};
}

}  // namespace kavro::route
