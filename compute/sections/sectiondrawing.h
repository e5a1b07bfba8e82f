#pragma once
// The cross-section drawing laid out on paper, without a table: every
// drawn layer's terrain line, ordinates, datum line and comparison-level
// labels, the millimetre grid, the table under the sections with its
// hectometre marks, the title block and the scales. Map units are metres of
// paper; heights go up X, distances along Y.
#include <array>
#include <string>

#include "compute/sections/sectiondata.h"
#include "core/edits/plotdrawing.h"

namespace kavro::sections {

struct DrawingOptions {
    int xyDecimals = 2, hDecimals = 3;
    double widthFactor = 1;  // letter width / height of map texts
    std::string font;
    bool firstLevelForAll = true;  // "Przyjmij poziom porównawczy pierwszego przekroju ..."
    bool scales = true;            // "umieszczaj skale na rysunku"
};

// The values a run computes before and while it draws.
struct DrawingMetrics {
    std::array<double, LayerCount> layerMinimum{};
    double maxLength = 0;
    double heightRange = 0;
    double maxAbove = 0, maxBelow = 0;
    int maxAboveLayer = 1, maxBelowLayer = 1;
    double titleWidth = 0;
    double tableHeight = 0;
    std::array<double, LayerCount> layerShift{};
    double maxDrawnLength = 0;
};

// Steps before the scales dialog: the sections computed, the table order
// built, the start levels filled, the height range and the estimated table
// height. False when no layer has points.
bool PrepareSectionDrawing(SectionTask& task, const DrawingOptions& o, DrawingMetrics& m);

// (first, second) of TextExtent in metres of paper.
std::pair<double, double> TextExtent(int length, double angle, double height, double widthFactor);
// "500.0" -> "500", "0.50" -> "0.5"; a text without a point unchanged.
std::string TrimNumberText(std::string text);

// The whole drawing for layers with non-zero scales. False when no layer is
// to be drawn.
bool BuildSectionDrawing(SectionTask& task, const DrawingOptions& o, DrawingMetrics& m, kavro::edits::PlotDrawing& out);

// The layer indexes of PlotDrawing::Layers.
inline constexpr std::size_t kPlotSiatka = 2 * LayerCount, kPlotTabelka = kPlotSiatka + 1,
                             kPlotSiatkaMm = kPlotSiatka + 2, kPlotSiatkaMm10 = kPlotSiatka + 3;

// A drawing table's name: letters, digits and "_" only, upper-cased and cut
// to 8 characters; an empty name gives "P_PION". Empty for a name that
// breaks the rule.
std::string DrawingTableName(const std::string& typed);

}  // namespace kavro::sections
