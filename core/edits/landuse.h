#pragma once
// Land use within a parcel: the parcel's boundary ring is overlaid with the
// rings of the land-use objects (kind u, on the first land-use layer) whose
// boxes overlap the parcel's, and each common area is a share. The object
// information lines list the shares by land-use number; the summary sums
// them by name, corrected to the registered area, rounded so that they add
// up to the parcel's area.
//
// Both only read the tables. A stored ring that is no polygon (it crosses
// itself, or encloses no area) refuses the whole computation with a message:
// a share silently left out would be a wrong settlement.
#include <cstdint>
#include <string>
#include <vector>

#include "core/edits/planepolygon.h"
#include "settings/optiondefaults.h"

class Ttabele;

namespace kavro::edits {

struct LandUseOptions {
    int XYDecimals = kavro::options::defaults::XYDecimals;
    int AreaDecimals = kavro::options::defaults::AreaDecimals;
    // "ha", " a" or "m2".
    std::string AreaUnit = "m2";
};

// `value` rounded half away from zero to a multiple of 1 / `factor`.
double RoundToStep(double value, double factor);

// The ring of a parcel or land-use object from the dp rows from `firstLinkId`
// on (to the first row whose Next is 0): one point per segment, the segments
// turned to follow each other, coordinates rounded to `xyDecimals`.
std::vector<PlanePoint> BuildBoundaryPolygon(Ttabele& table, std::int32_t firstLinkId, int xyDecimals);

struct ObjectInfoLines {
    std::vector<std::string> Lines;
    std::string Refusal;  // set: nothing was computed
};

// The lines of the object information window for parcel `parcelIdO`: one per
// land-use object with a share (its number, the share in m2), the sum and
// the parcel's area.
ObjectInfoLines BuildObjectInfoList(Ttabele& table, std::int32_t parcelIdO, const LandUseOptions& options);

struct LandUseSummary {
    double Sum = 0;       // the shares, corrected, in the area unit, unrounded
    std::string Text;     // one line per name, CR LF ended; at most 2048 bytes
    std::string Refusal;  // set: nothing was computed
};

// The land-use breakdown of parcel `parcelIdO` by name, each share reduced by
// `correctionPpm` parts per million.
LandUseSummary SummariseLandUseInParcel(Ttabele& table, std::int32_t parcelIdO, double correctionPpm,
                                        const LandUseOptions& options);

struct ParcelCorrection {
    std::int32_t IdO = 0;
    double CorrectionPpm = 0;
};

// The summaries of many parcels, each as SummariseLandUseInParcel gives it,
// with the map read once: the land uses found through a spatial index of
// their boxes and each parcel's overlay over its prepared geometry.
std::vector<LandUseSummary> SummariseLandUseInParcels(Ttabele& table, const std::vector<ParcelCorrection>& parcels,
                                                      const LandUseOptions& options);

}  // namespace kavro::edits
