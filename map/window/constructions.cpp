/*
 * Ties the select tool's construction picks on one map to one ConstructionPanel. The constructor
 * puts three handlers into the controller's hooks, and each passes the panel and the clicked point
 * to a pick function. Job buttons work the other way: they change the panel, and the tool code
 * that results goes to SetTool(). The hooks capture this, so the object must live as long as the
 * map can call them.
 */
#include "map/window/constructions.h"

#include "map/window/drawtool.h"
#include "map/window/mapcontroller.h"

namespace kavro::mapwindow {

ConstructionCommands::ConstructionCommands(MapController& map) : map_(map) {
    map_.Hooks.PickConstructionPoint = [this](int subMode, int step, const MouseEvent&, MapPoint at) {
        return PickConstructionPoint(panel_, map_.Table(), map_.HitOptions(), subMode, step, at.X, at.Y);
    };
    map_.Hooks.PickMeasurePoint = [this](int subMode, int step, const MouseEvent&, MapPoint at) {
        return PickMeasurePoint(panel_, measureContext(), subMode, step, at.X, at.Y);
    };
    map_.Hooks.PickRotationCentre = [this](int subMode, int step, const MouseEvent&, MapPoint at) {
        kavro::interact::Selection& s = map_.Selection();
        return kavro::mapwindow::PickRotationCentre(panel_, map_.Table(), map_.HitOptions(), subMode, step, at.X,
                                                    at.Y, s.RotationCentreX, s.RotationCentreY);
    };
    panel_.Changed = [this](const std::string&) {
        if (PanelChanged) PanelChanged();
    };
}

MeasurePickContext ConstructionCommands::measureContext() {
    // Filled anew for each measuring pick, so options and callbacks set after construction are
    // seen.
    MeasurePickContext c;
    c.Table = &map_.Table();
    c.Hit = map_.HitOptions();
    c.Geometry = Geometry;
    c.XYDecimals = map_.Options().Renderer.XYDecimals;
    c.EditableLayer = map_.EditableLayer() > 0;
    c.WriteConstructionLabel = WriteConstructionLabel;
    c.PickAngleLabelPoint = PickAngleLabelPoint;
    c.WriteAngleLabel = WriteAngleLabel;
    c.CancelPolylineInput = [this] { map_.Drawing().CancelPolylineInput(); };
    return c;
}

bool ConstructionCommands::PressJobButton(const std::string& name) {
    const JobButton* b = FindJobButton(name);
    if (!b) return false;
    // The qualified name is needed, as a plain PressJobButton would find this member and not the
    // free function.
    map_.SetTool(kavro::mapwindow::PressJobButton(panel_, *b));
    return true;
}

void ConstructionCommands::AngleOrderChosen() { map_.SetTool(AngleOrderCode(panel_)); }

std::string ConstructionCommands::Prompt() const {
    return ConstructionPrompt(panel_, map_.CurrentTool(), map_.SelectSubMode(), map_.PickStep());
}

}  // namespace kavro::mapwindow
