#pragma once
// The traverse report in the report markup (title with the kind, the ties,
// the stations, the misclosures) and the traverse's sketch.
#include <cstdint>
#include <string>
#include <vector>

#include "compute/traverses/traverse/traverse.h"
#include "core/services/sketch/sketch.h"

namespace kavro::traverse {

struct ReportLine {
    std::string text;
    std::uint8_t kind = 5;
};

struct TraverseReportOptions {
    TraverseOptions Traverse;
    std::string TitleHeight = "3";
    std::string TextHeight = "2.2";
    char Separator = '|';
};

// The title (the kind's label) and the body-style line.
std::vector<ReportLine> TraverseReportTitle(const TraverseResult& r, const TraverseReportOptions& o);
// The ties, the stations 1..n and, but for a hanging traverse, the misclosures.
std::vector<ReportLine> TraverseReportBody(const TraverseData& d, const TraverseResult& r,
                                           const TraverseReportOptions& o);
// Stations 2..n (marker "1"), the ties with coordinates (marker "2"), the
// sides from a station with coordinates, P1-P2 and K1-K2.
kavro::sketch::SketchData TraverseSketch(const TraverseData& d, const TraverseResult& r);

}  // namespace kavro::traverse
