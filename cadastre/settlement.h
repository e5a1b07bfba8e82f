#pragma once
// The land-use settlement: for every parcel its area by the mode, the land
// uses inside it by name, their sum and the difference, and the report.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cadastre/boundary.h"
#include "cadastre/layerparcels.h"
#include "cadastre/reportlines.h"

class Ttabele;

namespace kavro::cadastre {

enum class SettlementMode { Computed = 0, Real = 1, Adjusted = 2 };

struct LandUseSettlementRow {
    std::string Number;  // at most 12 characters
    double ParcelArea = NoValue;  // area unit
    double LandUseSum = NoValue;
    double Difference = NoValue;
    bool Mark = true;
    std::string LandUseText;  // "name area" lines, CR LF ended
    std::int32_t IdO = -1;
    // Adjusted mode: the parcel has no usable adjusted area (Pow_wyr empty or
    // a computed area of 0); it shows none and its land uses are not scaled.
    bool NoAdjustedArea = false;
};

struct SettlementSettings {
    int XYDecimals = 2;
    int AreaDecimals = 4;
    std::string AreaUnit = "ha";
    RealAreaOptions Real;
};

struct SettlementResult {
    std::vector<LandUseSettlementRow> Rows;
    std::string Message;  // set: nothing to show ("Brak obiektów" ...)
};

// The rows of the parcels of the map's parcel layer. `progress` is called
// after each parcel of the first pass with the count so far; false cancels
// (the result then has no rows and no message).
SettlementResult BuildSettlement(Ttabele& table, SettlementMode mode, const SettlementSettings& settings,
                                 const std::function<bool(int, int)>& progress = {});

// Line i (0-based) of a land-use text: its name and area; false past the end.
bool LandUseLinePart(const std::string& text, int line, std::string& name, double& area);
int CountLandUseLines(const std::string& text);

struct SettlementReport {
    std::string TitleHeight = "4.0", BodyHeight = "3.0";
    double Threshold = 0;  // area unit
};
std::vector<ReportLine> SettlementReportLines(const std::vector<LandUseSettlementRow>& rows,
                                              const SettlementSettings& settings, const SettlementReport& report);

}  // namespace kavro::cadastre
