// The route window's edits of the edge, station-query and controlled-point
// tables.
#include <optional>
#include <string>

#include "compute/route/routetables.h"
#include "compute/route/window/routeframe.h"
#include "platform/ui/ui.h"

namespace kavro::route {

bool RouteFrame::lookUpTablePoint(int page, int row, int column) {
    if (!NumberEdited || column != 1 || row < 0) return false;
    PointRecord* target = nullptr;
    if (page == PageQueries && row < static_cast<int>(Data.stationQueries.size()))
        target = &Data.stationQueries[static_cast<std::size_t>(row)].point;
    if (page == PageControl && row < static_cast<int>(Data.controlPoints.size()))
        target = &Data.controlPoints[static_cast<std::size_t>(row)].point;
    if (!target) return false;
    PointRecord found;
    found.number = target->number;
    if (!FetchPoint(found)) return false;
    target->X = found.X;
    target->Y = found.Y;
    target->H = found.H;
    SkipCoordinates = true;
    NumberEdited = false;
    return true;
}

bool RouteFrame::JumpToNextNumber(int column) {
    const bool skip = SkipCoordinates;
    SkipCoordinates = false;
    return skip && column == 2;
}

int RouteFrame::InsertEdgeCommand(int tag, const std::string& caption) {
    const std::optional<std::string> answer = ui::current().inputText(caption, "Podaj wartość", "");
    if (!answer) return 0;
    const std::optional<double> v = ParseInsertValue(*answer);
    if (!v) return 0;
    const int changed = InsertEdgeValue(Data, tag, *v);
    if (changed > 0) MarkModified();
    return changed;
}

bool RouteFrame::ClearControlPointsCommand() {
    ui::Message m;
    m.caption = "Pytanie";
    m.text = "Na pewno usunąć punkty pomiarowe ?";
    m.icon = ui::Icon::Information;
    m.buttons = {ui::Button::Yes, ui::Button::No};
    m.escapeAnswer = ui::Button::No;
    if (ui::current().message(m) != ui::Button::Yes) return false;
    ClearControlPoints(Data);
    MarkModified();
    return true;
}

}  // namespace kavro::route
