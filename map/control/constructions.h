#pragma once
// The select tool's constructions over one map window: the construction
// panel's state, the pick handlers the select tool calls while a pick is
// pending, the panel's job buttons and the prompt of the pick.
#include <cstdint>
#include <functional>
#include <string>

#include "core/services/geometry/geometry.h"
#include "map/render/trysuj.h"
#include "map/control/constructionpanel.h"
#include "map/control/pointpick.h"

class Ttabele;

namespace kavro::mapwindow {

class MapController;
struct ConstructionResult;

class ConstructionCommands {
public:
    // Installs the pick handlers into the controller's hooks.
    explicit ConstructionCommands(MapController& map);
    ConstructionCommands(const ConstructionCommands&) = delete;
    ConstructionCommands& operator=(const ConstructionCommands&) = delete;

    ConstructionPanel& Panel() { return panel_; }
    MapController& Map() { return map_; }

    // A job button of the button column (sbt11 ... sbt32): its page laid
    // out, the select tool with its sub-mode. False for an unknown name.
    bool PressJobButton(const std::string& name);
    // rg24Click.
    void AngleOrderChosen();
    // Tmapa.UpdateConstructionHint: the prompt for the current tool, sub-mode and step.
    std::string Prompt() const;

    // "Oblicz" (obl_btnClick): the page computed, its new points stored in
    // the map's table and, with both ends and an editable layer that is no
    // parcel or land-use layer, the straight line between them written.
    // Returns the line object's Id_o (0 none).
    std::int32_t Compute();
    // sb23_w "Wstaw" of the running-measure page: the measure written as a
    // construction label on the line (needs an editable layer); false when
    // nothing was written.
    bool InsertRunningMeasure();
    // "Czcionka" of the label pages (sb6, sb7, sb8, sb9, sb15): the font,
    // height and style of the window's text settings through ChooseFont; on
    // OK the character width becomes half the height. False when cancelled.
    bool ChooseLabelFont();
    std::function<bool(std::string& font, char& style, double& height)> ChooseFont;
    // The graphic end point (tool 26 takes it on the map); StartId names
    // the start point. By default the window's drawing input takes it.
    std::function<void(const ConstructionResult&)> StartGraphicEndPoint;
    // Elements written by Compute, to be painted ('p' points, 'o' the line).
    std::function<void(char kind, std::int32_t id)> PaintElement;

    // The options the constructions take from the program.
    kavro::geometry::GeometryOptions Geometry;
    // The measuring picks' labels and the angle-label picks (set by the
    // window when those tools are there).
    std::function<void(const ConstructionLabel&)> WriteConstructionLabel;
    std::function<bool(int pick, double x, double y)> PickAngleLabelPoint;
    std::function<void()> WriteAngleLabel;
    // The fields of the panel changed (the window shows them again).
    std::function<void()> PanelChanged;

private:
    MeasurePickContext measureContext();

    MapController& map_;
    ConstructionPanel panel_;
};

}  // namespace kavro::mapwindow

namespace kavro::mapwindow {

// The construction routines of the pages. Points are (X north, Y east);
// distances are terrain lengths, reduced to the plane at the point they
// start from; a positive offset or turn lies to the right (clockwise on the
// map). Each writes `out` only when it finds a point and says whether it did;
// lines shorter than 1e-15 and directions that do not cross give none.
struct ConstructionGeometry {
    kavro::geometry::GeometryOptions Options;

    // The angle in the options' unit, in radians.
    double AngleToRadians(double angle) const;
    // The terrain length d as a plane length at (x, y).
    double TerrainDistanceToPlane(double d, double x, double y) const;

    bool PointFromOrthogonalMeasures(MapPoint p, MapPoint k, MapPoint& out, double measure, double offset) const;
    bool IntersectPerpendicularAtDistance(MapPoint p, MapPoint k, MapPoint a, MapPoint b, double distance,
                                          MapPoint& out) const;
    bool IntersectPerpendicularThroughPoint(MapPoint s, MapPoint p, MapPoint k, MapPoint a, MapPoint b,
                                            MapPoint& out) const;
    bool PointOnPerpendicularAtDistance(MapPoint s, MapPoint p, MapPoint k, double distance, MapPoint& out) const;
    bool PerpendicularDirection(MapPoint p, MapPoint k, double& dx, double& dy) const;
    bool IntersectParallelAtDistance(MapPoint p, MapPoint k, MapPoint a, MapPoint b, double offset,
                                     MapPoint& out) const;
    bool IntersectParallelThroughPoint(MapPoint s, MapPoint p, MapPoint k, MapPoint a, MapPoint b,
                                       MapPoint& out) const;
    bool PointOnParallelAtDistance(MapPoint s, MapPoint p, MapPoint k, double distance, MapPoint& out) const;
    bool ParallelDirection(MapPoint p, MapPoint k, double& dx, double& dy) const;
    bool IntersectTurnedLineThroughPoint(MapPoint s, MapPoint p, MapPoint k, MapPoint a, MapPoint b, double radians,
                                         MapPoint& out) const;
    bool PointOnTurnedLineAtDistance(MapPoint s, MapPoint p, MapPoint k, double distance, double radians,
                                     MapPoint& out) const;
    bool TurnedDirection(MapPoint p, MapPoint k, double radians, double& dx, double& dy) const;
    bool ProjectPointOnLine(MapPoint p, MapPoint k, MapPoint q, MapPoint& out) const;
    // Turns in the options' unit (1e15 or more: not turned), shifts to the
    // right (not given: none); each line turned about its start or its middle.
    bool IntersectTurnedLines(MapPoint p1, MapPoint k1, MapPoint p2, MapPoint k2, double turn1, double turn2,
                              double shift1, double shift2, bool pivotAtStart, MapPoint& out) const;
};

// What one press of "Oblicz" computed from the page shown.
struct ConstructionResult {
    bool HasStart = false;
    MapPoint Start{1e20, 1e20};
    std::int32_t StartId = 0;  // an existing start point ("Nr")
    std::string StartNumber;
    bool HasEnd = false;
    MapPoint End{1e20, 1e20};
    std::string EndNumber;
    bool Graphic = false;
    double DX = 0, DY = 0;
};

// "Oblicz" enabled for the page's fields (pages 1 to 6 and 15).
bool ComputeEnabledFor(const ConstructionPanel& panel);
// Tmapa.obl_btn_set: the enabled state, the button kept visible once shown
// and "Nr P:" of pages 2 to 5 enabled unless the start is an existing point.
void UpdateComputeButton(ConstructionPanel& panel);
// The page's computation: the result fields written, the points to store.
ConstructionResult ComputePage(ConstructionPanel& panel, Ttabele& table, const ConstructionGeometry& geometry);

}  // namespace kavro::mapwindow
