#pragma once
// Adjusting the areas of a parcel layer to a total: the rows, the
// distribution of the difference over the marked parcels with the rounding
// remainder to the largest, the tolerances, and the two reports.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cadastre/boundary.h"
#include "cadastre/layerparcels.h"
#include "cadastre/reportlines.h"

namespace kavro::cadastre {

struct AreaAdjustmentRow {
    std::string Number;  // at most 12 characters
    double Area = NoValue;        // area unit, rounded to the area decimals
    double Correction = NoValue;  // area unit
    double Adjusted = NoValue;    // area unit
    double Registered = NoValue;  // area unit
    double Computed = NoValue;    // area unit, unrounded
    bool Mark = true;
    std::int32_t IdO = -1;
};

struct AdjustmentSettings {
    int XYDecimals = 2;
    int AreaDecimals = 4;
    std::string AreaUnit = "ha";
    RealAreaOptions Real;
};

// One row per parcel with a map object, in the parcels' order. `reduced`:
// the computed areas times (1 - 2 delta); `registered`: Pow_ew instead.
std::vector<AreaAdjustmentRow> BuildAdjustmentRows(const std::vector<LayerParcel>& parcels,
                                                   const AdjustmentSettings& settings, bool reduced, bool registered);
// The sum of the marked areas; rows without an area lose their mark.
double SumMarkedAreas(std::vector<AreaAdjustmentRow>& rows);

// The two tolerances of an area P (m2): 2(0.002P + 0.2 sqrt P) and
// 0.001P + 0.2 sqrt P, in m2.
std::pair<double, double> AreaTolerances(double squareMetres);

struct AdjustmentRequest {
    bool ToHighlighted = false;  // the target is the highlighted row's area
    int Highlighted = -1;
    std::string TypedTarget;     // the target in the area unit, as typed
    std::int64_t DataSetRows = 0;
};

struct AdjustmentOutcome {
    std::string Error;  // set: nothing computed, nothing to store
    bool ErrorIsWarning = false;
    double Sum = 0;        // P, area unit
    double Target = 0;
    double Misclosure = 0;  // sum of the corrections
    double Thousandth = 0;
    double Dp1 = 0, Dp2 = 0;  // area unit
    int TargetRow = -1;
};

AdjustmentOutcome AdjustAreas(std::vector<AreaAdjustmentRow>& rows, const AdjustmentRequest& request,
                              const AdjustmentSettings& settings);
// The values the adjustment stores: (Id_o, Pow_wyr in m2) of every row with
// an adjusted area, the target row left out.
std::vector<std::pair<std::int32_t, double>> AdjustedAreasToStore(const std::vector<AreaAdjustmentRow>& rows,
                                                                   const AdjustmentOutcome& outcome,
                                                                   const AdjustmentSettings& settings);

// A value with the area decimals right-aligned in `width` and cut to it;
// NoValue gives `width` blanks.
std::string FormatAreaCell(int decimals, int width, double value);

struct AdjustmentReport {
    std::string TitleHeight = "4.0", BodyHeight = "3.0";
    std::string Description;  // Edit1
    bool ToHighlighted = false;
    std::string HighlightedNumber;
    std::string TargetText;   // ewyr
    bool Odch = false;
    bool Tolerance1 = false;  // rb1 checked, else rb2
    bool Reduced = false;     // CheckBox1, for the differences
};
// Kind 0, the adjustment.
std::vector<ReportLine> AdjustmentReportLines(const std::vector<AreaAdjustmentRow>& rows, const AdjustmentOutcome& outcome,
                                              const AdjustmentSettings& settings, const AdjustmentReport& report);
// Kind 1, the differences between registered and computed areas.
std::vector<ReportLine> AreaDifferenceReportLines(const std::vector<AreaAdjustmentRow>& rows,
                                                  const AdjustmentSettings& settings, const AdjustmentReport& report);

}  // namespace kavro::cadastre
