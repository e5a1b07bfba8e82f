#pragma once
// The crane-rail charts: the height deviations (map "Suw_pion") and the
// horizontal deviations with the spans (map "Suw_poz"), as drawings for the
// chart tables, and the scales they are drawn at.
#include <string>
#include <utility>

#include "compute/special/cranecalc.h"
#include "core/edits/plotdrawing.h"

namespace kavro::crane {

inline constexpr const char* kHeightChart = "Suw_pion";
inline constexpr const char* kHorizontalChart = "Suw_poz";

struct CraneScales {
    double VertScale = 0;     // exaggeration of the height deviations; 0: no height chart
    double HorScale = 0;      // exaggeration of the horizontal deviations; 0: nothing drawn
    double AlongScale = 0.002;
    bool FitFromBottom = true;  // each rail from its own highest point
};

// The defaults shown before each scales dialog: 60 / largest height deviation
// and 17.5 / largest horizontal deviation (mm), 0 when that is 0; 1 : 500.
CraneScales DefaultCraneScales(const CraneExtremes& e);

// A scale as the dialog's two fields s1 : s2.
std::pair<std::string, std::string> ScaleFields(double s);
// The scale of two fields: s1 / s2 when both are positive, 0 when both are
// zero; false otherwise. A decimal comma is read as a point.
bool ReadScaleFields(const std::string& s1, const std::string& s2, double& scale);

// The drawings; the rows without a rail's along-track place are left out.
// `font` is the font of the map texts.
kavro::edits::PlotDrawing BuildHeightChart(const CraneResults& res, const CraneScales& s, int correctionDecimals,
                                           const std::string& font);
kavro::edits::PlotDrawing BuildHorizontalChart(const CraneTask& task, const CraneResults& res, const CraneScales& s,
                                               int correctionDecimals, const std::string& font);

// The label of a deviation: width 3 with the given decimals.
std::string DeviationLabel(double mm, int decimals);

}  // namespace kavro::crane
