#pragma once
// Picking point numbers on the map for the construction and measuring
// pages: a click becomes the number of the point under it or the numbers
// of both ends of the side that was clicked; the pick handlers write them
// into the page's next fields and give the pick's next step (0: over).
#include <cstdint>
#include <functional>
#include <string>

#include "core/services/geometry/geometry.h"
#include "map/interact/hittest.h"
#include "settings/optiondefaults.h"

class Ttabele;

namespace kavro::mapwindow {

class ConstructionPanel;

struct PickedNumbers {
    std::string First, Second;  // empty: none
};

// The numbered point under (x, y) on the selectable, visible layers; with
// `withSides`, when no point was hit, the nearest side with a numbered end
// (open and closed objects, segment sets, parcel and land-use boundaries).
// Without sides a found point moves (x, y) onto it.
PickedNumbers FindPointNumberAt(Ttabele& table, const kavro::interact::HitOptions& options, double& x, double& y,
                                bool withSides);

// A point of the map's table by its exact number: false when there is none.
bool LookupPanelPoint(Ttabele& table, const std::string& number, double& x, double& y, std::int32_t* idP = nullptr);

// The plane distance as a terrain length at map (x, y): divided by the scale
// factor of the options' 1965 zone (1 outside its area or without a zone)
// times the height factor of the mean height (within -1000 < H <= 10000).
double PlaneDistanceToTerrain(const kavro::geometry::GeometryOptions& options, double distance, double y, double x);

// Sub-modes 11 to 17: the fields of the construction page.
int PickConstructionPoint(ConstructionPanel& panel, Ttabele& table, const kavro::interact::HitOptions& options,
                          int subMode, int step, double x, double y);

// A label placed by the measuring picks (a construction label).
struct ConstructionLabel {
    std::string Text;
    double X = 0, Y = 0;
    int Angle = 0;  // tenths of a degree
    int Side = 0;   // 0 above, 1 below, 2 beside
};

// What the measuring picks need of the window.
struct MeasurePickContext {
    Ttabele* Table = nullptr;
    kavro::interact::HitOptions Hit;
    kavro::geometry::GeometryOptions Geometry;
    int XYDecimals = kavro::options::defaults::XYDecimals;
    bool EditableLayer = false;
    std::function<void(const ConstructionLabel&)> WriteConstructionLabel;
    // The angle-label picks: true when the pick counted.
    std::function<bool(int pick, double x, double y)> PickAngleLabelPoint;
    std::function<void()> WriteAngleLabel, CancelPolylineInput;
};

// The two labels of a point P against the line A-B: its running measure
// from A at the foot of the perpendicular and its offset at the middle of
// the offset, both as terrain lengths; false (none) for a line shorter than
// 1e-20 or a coordinate without a value.
bool RunningMeasureLabels(const kavro::geometry::GeometryOptions& options, int decimals, double xa, double ya,
                          double xb, double yb, double xp, double yp, ConstructionLabel& measure,
                          ConstructionLabel& offset);

// "Wstaw" of the running-measure page: the measure b8 placed on the line
// p8-k8 (on its prolongation beyond K), written with `decimals`, on side 0
// for "Lewa" and 1 for "Prawa"; false when the line or the measure is missing.
bool RunningMeasureOnLine(const ConstructionPanel& panel, Ttabele& table, int decimals, ConstructionLabel& out);

// Sub-modes 23 to 28.
int PickMeasurePoint(ConstructionPanel& panel, const MeasurePickContext& context, int subMode, int step, double x,
                     double y);
// Labels of point `number` against the line of p15-k15 (sub-mode 28).
void WriteRunningMeasureLabels(const ConstructionPanel& panel, const MeasurePickContext& context,
                               const std::string& number);

// Sub-modes 30 to 39: 32 takes the rotation centre (onto a point under the
// click, else the clicked position) into x11, y11 and `centreX`, `centreY`,
// and ends the pick; the others keep the step.
int PickRotationCentre(ConstructionPanel& panel, Ttabele& table, const kavro::interact::HitOptions& options,
                       int subMode, int step, double x, double y, double& centreX, double& centreY);

}  // namespace kavro::mapwindow
