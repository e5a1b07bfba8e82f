#pragma once
// The parcel window's reports: the calculation of one parcel with its
// boundary table, the same for every parcel of the layer, and the area list
// of the layer in one or two columns.
#include <functional>
#include <string>
#include <vector>

#include "cadastre/boundary.h"
#include "cadastre/layerparcels.h"
#include "cadastre/parceloptions.h"
#include "cadastre/reportlines.h"
#include "core/services/sketch/sketch.h"

namespace kavro::cadastre {

struct ParcelReportSettings {
    std::string TitleHeight = "4.0", BodyHeight = "3.0";
    int XYDecimals = 2;
    int AreaDecimals = 4;
    std::string AreaUnit = "ha";
    char Kind = 'd';
    ParcelOptions Options;
    RealAreaOptions Real;
    // With the option Rys: the picture lines of the ring's drawing (none when
    // it cannot be drawn; the report goes on without it).
    std::function<std::vector<std::string>(const std::vector<BoundaryRow>&)> Drawing;
};

// The sketch of a ring: its points (marker "1") and its sides, the closing
// one included.
kavro::sketch::SketchData ParcelSketch(const std::vector<BoundaryRow>& ring);
// The drawing of the ring as the report takes it: the sketch files written
// for the report (500 x 180) and drawn; empty when that fails.
std::vector<std::string> ParcelSketchPicture(const std::vector<BoundaryRow>& ring);

// One parcel: its header (area, real, adjusted and registered areas as the
// options ask, perimeter) and its boundary table over `rows` (the ring,
// first point first). `adjusted` and `registered` are the stored areas in
// m2, NoValue for none.
std::vector<ReportLine> ParcelTableLines(const ParcelReportSettings& settings, const std::string& number,
                                         const std::vector<BoundaryRow>& rows, double adjusted, double registered);
// The width of the boundary table by the front columns: 74, 10 fewer
// without measured fronts, 10 fewer without computed ones, 8 fewer without
// deviations.
int BoundaryTableWidth(const ParcelOptions& options);

// Typ 1: the title "OBLICZENIE POWIERZCHNI NR: <number>" and the table.
std::vector<ReportLine> CurrentParcelReport(const ParcelReportSettings& settings, const std::string& number,
                                            const std::vector<BoundaryRow>& rows, double adjusted, double registered);
// Typ 2: every parcel of the layer (their rings with computed fronts).
std::vector<ReportLine> AllParcelsReport(const ParcelReportSettings& settings, const std::vector<LayerParcel>& parcels);
// Typ 3 and 4: the area list.
std::vector<ReportLine> AreaListReport(const ParcelReportSettings& settings, const std::vector<LayerParcel>& parcels,
                                       bool oneColumn);

}  // namespace kavro::cadastre
