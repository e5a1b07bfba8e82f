#pragma once
// The select tool's constructions over one map window: the construction
// panel's state, the pick handlers the select tool calls while a pick is
// pending, the panel's job buttons and the prompt of the pick.
#include <cstdint>
#include <functional>
#include <string>

#include "core/services/geometry/geometry.h"
#include "map/window/constructionpanel.h"
#include "map/window/pointpick.h"

namespace kavro::mapwindow {

class MapController;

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
