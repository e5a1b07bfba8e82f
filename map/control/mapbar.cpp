/*
 * Turns clicks and edits in the map window's bars into changes of the controller's settings or of
 * its renderer. Changes that show in the picture are drawn at once, while the code field and the
 * information switch only store a value. NextBackground and TopBarTop compute from their arguments
 * alone.
 */
#include "map/control/mapbar.h"

#include <algorithm>

#include "core/store/Ttabele.h"
#include "map/render/trysuj.h"
#include "map/sheets/sheets.h"
#include "map/control/mapcontroller.h"

namespace kavro::mapwindow {

std::string CodeFieldText(const Ttabele& table, const std::string& typed) {
    const std::int32_t id = table.FindCodeId(typed);
    return id < 0 ? std::string() : table.GetCodeText(id);
}

void LeaveCodeField(MapController& map, const std::string& typed) {
    map.Settings().AutoNumber.Code = CodeFieldText(map.Table(), typed);
}

// The renderer's SquareGridOn and GridLines hold the state between clicks. The second click
// releases the button, so `down` is set again to keep it shown pressed; the third clears both
// flags.
bool SquareGridClicked(MapController& map, bool down) {
    Trysuj& r = map.Renderer();
    if (down) {
        if (!r.GridLines) r.SquareGridOn = true;
    } else if (r.GridLines) {
        r.SquareGridOn = false;
        r.GridLines = false;
    } else {
        r.GridLines = true;
        down = true;
    }
    if (r.SquareGridOn) {
        r.DrawSquareGrid(map.ViewRect());
        if (map.OnRedrawn) map.OnRedrawn();
    } else {
        map.Redraw();
    }
    return down;
}

void QuickLabelsClicked(MapController& map, bool on) {
    map.Renderer().LabelsOn = on;
    map.Redraw();
}

void InformationClicked(MapController& map, bool on) { map.Settings().Information = on; }

std::int32_t NextBackground(std::int32_t c, std::int32_t current) {
    constexpr std::int32_t white = 0xFFFFFF, black = 0;
    if (c != white && c != black) {
        if (current == c) return black;
        if (current == black) return white;
        return c;
    }
    return current != black ? black : white;
}

void BackgroundClicked(MapController& map) {
    Trysuj& r = map.Renderer();
    r.BackgroundColour = static_cast<kavro::gdi::Colour>(
        NextBackground(map.Options().BackgroundColour, static_cast<std::int32_t>(r.BackgroundColour)));
    map.Redraw();
}

std::string SheetUnderMouse(MapController& map) {
    if (map.CurrentTool() != tool::Select) return {};
    const TrysujOptions& o = map.Options().Renderer;
    const double scale = map.Table().MapScale;
    if (!(scale > 0) || map.MouseX > 1e19 || map.MouseY > 1e19) return {};
    return kavro::map::SheetNameAt(kavro::map::SheetSchemeForCoordinateSystem(o.Projection), map.MouseX, map.MouseY,
                                   scale, o.Zone1965 != 2, o.Zone1965 != 4);
}

int TopBarTop(bool sliding, int top, int width, int height, int x, int y) {
    if (!sliding || height <= 0) return 0;
    // The distance to the nearest edge of the fully shown bar, negative outside it. For a bar of
    // 800 by 40 and the cursor at (100, 60) it is -20, so a top of -3 moves to 2 and is clamped to
    // 0.
    const int d = std::min({y, x, width - x, height - y});
    const int next = d > -30 ? top + 5 : top - 5;
    return std::clamp(next, -height, 0);
}

}  // namespace kavro::mapwindow
