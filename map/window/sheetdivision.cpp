/*
 * Plans sheet frames, crosses or squares over an extent and stores them as map objects. The
 * planner is arithmetic on the request alone and touches no table, so it can run first for the
 * counts and again for the objects. The form takes its starting values from the open map and the
 * INI file; its run refreshes the extent, asks about large counts, inserts the objects and
 * redraws. X runs north and Y runs east throughout.
 */
#include "map/window/sheetdivision.h"

#include "core/store/Ttabele.h"
#include "map/control/mapcontroller.h"
#include "core/edits/layercommands.h"
#include "platform/ini/inifile.h"
#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>

namespace kavro::mapwindow {

namespace {

// The zone reaches the lookup only as two flags: zone 2 gives false and true, zone 4 true and
// false, any other value true and true.
std::string sheetAt(const SheetDivisionRequest& r, double x, double y) {
    return kavro::map::SheetNameAt(r.Scheme, x, y, r.Scale, r.Zone != 2, r.Zone != 4);
}

void labelCorner(const SheetDivisionRequest& r, const std::string& label, double xs, double xn, double yw, double ye,
                 double& xt, double& yt) {
    // Paper millimetres become map units: height 10 at scale 1000 gives 10. The width allows one
    // character more than the label has, so 12 characters at factor 1 take 130. The point set
    // below is the text's upper left corner, 1 unit inside the frame for the corner positions.
    const double hg = r.TextHeight / 1000 * r.MapScale;
    const double w = (static_cast<double>(label.size()) + 1) * r.TextHeight * r.WidthFactor / 1000 * r.MapScale;
    switch (r.Position) {
        case 2: xt = xs + 1 + hg; yt = yw + 1; break;
        case 3: xt = xs + 1 + hg; yt = ye - 1 - w; break;
        case 4: xt = xn - 1; yt = ye - 1 - w; break;
        case 5: xt = xs + (xn - xs) / 2 + hg / 2; yt = (yw + ye) / 2 - w / 2; break;
        default: xt = xn - 1; yt = yw + 1; break;
    }
}

}  // namespace

SheetDivisionPlan PlanSheetDivision(const SheetDivisionRequest& r, bool countsOnly) {
    SheetDivisionPlan plan;
    using kavro::edits::GridObject;
    if (r.What == SheetDivisionRequest::Kind::Sheets) {
        kavro::map::SheetExtent first;
        // The probe lies 1 unit inside the extent, so a corner exactly on a sheet edge does not
        // fall to the neighbouring sheet. Parsing the name back gives the full sheet, which may
        // start before the extent.
        const std::string name = sheetAt(r, r.MinX + 1, r.MinY + 1);
        if (name.empty() || !kavro::map::ParseSheetName(r.Scheme, name, first) ||
            first.xNorth - first.xSouth == 0 || first.yEast - first.yWest == 0) {
            plan.Error = "Błędne dane. Nie mogę wyliczyć podziału sekcyjnego.";
            return plan;
        }
        const double dX = first.xNorth - first.xSouth, dY = first.yEast - first.yWest;
        // Every sheet whose southern (western) edge lies below the extent's
        // far side, however late in its first sheet the extent starts.
        plan.CountX = std::max(0LL, static_cast<long long>(std::floor((r.MaxX - 1 - first.xSouth) / dX))) + 1;
        // With sheets of 500 starting at 1000, a far side of 2100 gives floor(1099 / 500) + 1 = 3.
        // A far side of 2000 gives 2: taking off 1 keeps out a sheet that would only touch the
        // edge.
        plan.CountY = std::max(0LL, static_cast<long long>(std::floor((r.MaxY - 1 - first.yWest) / dY))) + 1;
        if (countsOnly) return plan;
        for (long long i = 0; i < plan.CountX; ++i)
            for (long long j = 0; j < plan.CountY; ++j) {
                // Later sheets are the first one shifted by whole steps, so its size is used for
                // the entire plan.
                const double xs = first.xSouth + i * dX, xn = xs + dX, yw = first.yWest + j * dY, ye = yw + dY;
                GridObject g;
                g.Kind = 'z';
                g.Vertices = {{xs, yw}, {xn, yw}, {xn, ye}, {xs, ye}};
                if (r.Labels) {
                    g.Label = sheetAt(r, xs + 1, yw + 1);
                    g.LabelHeight = r.TextHeight;
                    labelCorner(r, g.Label, xs, xn, yw, ye, g.LabelX, g.LabelY);
                }
                plan.Objects.push_back(std::move(g));
            }
        return plan;
    }
    const double d = r.Scale * 0.1;
    // Written as a negation so that a NaN scale is refused along with zero and negative ones,
    // before anything is divided by d.
    if (!(d > 0)) {
        plan.Error = "Błędne dane. Nie mogę wyliczyć podziału sekcyjnego.";
        return plan;
    }
    const double x0 = std::trunc(r.MinX / d) * d, xe = std::trunc(r.MaxX / d + 1) * d;
    const double y0 = std::trunc(r.MinY / d) * d, ye = std::trunc(r.MaxY / d + 1) * d;
    long long nX = std::llround((xe - x0) / d), nY = std::llround((ye - y0) / d);
    const bool squares = r.What == SheetDivisionRequest::Kind::Squares;
    if (squares) {
        // Grid-aligned typed corners are filled exactly; the map's extent up
        // to the grid line beyond its maximum.
        nX -= r.Typed ? 2 : 1;
        nY -= r.Typed ? 2 : 1;
        // Typed corners off the grid lines: still as many squares as reach
        // the far side.
        nX = std::max(nX, static_cast<long long>(std::ceil((r.MaxX - x0) / d)) - 1);
        // Example with d = 100: typed 1200 to 1500 has nX 4 - 2 = 2, so 3 squares. Typed 1200 to
        // 1510 also starts at 2, but ceil(3.1) - 1 = 3 raises it to 4 squares.
        nY = std::max(nY, static_cast<long long>(std::ceil((r.MaxY - y0) / d)) - 1);
    }
    plan.CountX = std::max(0LL, nX + 1);
    plan.CountY = std::max(0LL, nY + 1);
    if (countsOnly) return plan;
    const double arm = 0.05 * d;
    for (long long i = 0; i < plan.CountX; ++i)
        for (long long j = 0; j < plan.CountY; ++j) {
            const double x = x0 + i * d, y = y0 + j * d;
            GridObject g;
            if (squares) {
                g.Kind = 'z';
                g.Vertices = {{x, y}, {x, y + d}, {x + d, y + d}, {x + d, y}};
            } else {
                g.Kind = 'w';
                // The vertices are two pairs, one stroke along X and one along Y, each a tenth of
                // the spacing long.
                g.Vertices = {{x - arm, y}, {x + arm, y}, {x, y - arm}, {x, y + arm}};
            }
            plan.Objects.push_back(std::move(g));
        }
    return plan;
}

namespace {

kavro::ui::Button askSheets(const std::string& text, kavro::ui::Icon icon, std::vector<kavro::ui::Button> buttons) {
    kavro::ui::Message m;
    m.caption = "Wstaw podział sekcyjny / siatkę kwadratów";
    m.text = text;
    m.icon = icon;
    m.buttons = std::move(buttons);
    return kavro::ui::current().message(m);
}

}  // namespace

SheetDivisionForm::SheetDivisionForm(MapController& map, std::string initFile, int projection, int zone1965)
    : map_(map), initFile_(std::move(initFile)) {
    Ttabele& t = map.Table();
    // Without an open map the layer list stays empty and the defaults keep the values of the
    // request struct.
    if (!t.IsOpen() || !t.HasMapTables()) return;
    for (const kavro::layers::LayerState& l : kavro::layers::ReadLayerStates(t))
        if (l.Kind != 'd' && l.Kind != 'u' && l.Kind != 'b') layers_.push_back({l.Nr, l.Name});
    defaults_.Scheme = kavro::map::SheetSchemeForCoordinateSystem(projection);
    defaults_.Zone = zone1965;
    defaults_.Scale = t.MapScale > 0 ? t.MapScale : 1000;
    defaults_.MapScale = defaults_.Scale;
    defaults_.WidthFactor = t.Options.TextWidthFactor;
    try {
        // The file holds tenths of a millimetre, so the fallback 100 means 10 mm, the same as
        // after a read error.
        defaults_.TextHeight = TIniFile(initFile_).ReadInteger("mapa", "godlo_h_opis", 100) / 10.0;
    } catch (const std::exception&) {
        defaults_.TextHeight = 10;
    }
    const MapExtent e = t.GetMapExtent();
    defaults_.MinX = e.MinX;
    defaults_.MaxX = e.MaxX;
    defaults_.MinY = e.MinY;
    defaults_.MaxY = e.MaxY;
}

bool SheetDivisionForm::ExtentFromName(const std::string& name, SheetDivisionRequest& request,
                                       std::string& error) const {
    kavro::map::SheetExtent e;
    // The request's Scheme must be set beforehand. On failure the request is left untouched; on
    // success Typed makes Run keep this extent instead of the map's.
    if (!kavro::map::ParseSheetName(request.Scheme, name.substr(0, 15), e, &error)) return false;
    request.MinX = e.xSouth;
    request.MaxX = e.xNorth;
    request.MinY = e.yWest;
    request.MaxY = e.yEast;
    request.Typed = true;
    return true;
}

bool SheetDivisionForm::Run(std::int32_t layer, SheetDivisionRequest r) {
    // Cleared first, so a run that stops early does not show the previous outcome.
    outcome_ = {};
    Ttabele& t = map_.Table();
    // The extent is read again because the map may have changed since the constructor filled the
    // defaults.
    if (!r.Typed) {
        const MapExtent e = t.GetMapExtent();
        r.MinX = e.MinX;
        r.MaxX = e.MaxX;
        r.MinY = e.MinY;
        r.MaxY = e.MaxY;
    }
    if (r.MinX > 1e15 || r.MaxX > 1e15 || r.MinY > 1e15 || r.MaxY > 1e15) return false;
    r.MapScale = t.MapScale > 0 ? t.MapScale : r.MapScale;
    // Counting first means that no objects are built before the user has agreed to a large run.
    const SheetDivisionPlan counts = PlanSheetDivision(r, true);
    if (!counts.Error.empty()) {
        askSheets(counts.Error, kavro::ui::Icon::Error, {kavro::ui::Button::Ok});
        return false;
    }
    const std::string what = r.What == SheetDivisionRequest::Kind::Sheets ? "sekcji" : "krzyży";
    for (int axis = 0; axis < 2; ++axis) {
        const long long n = axis == 0 ? counts.CountX : counts.CountY;
        // The limit holds for each axis by itself: 1000 passes, 1001 asks, and two long axes ask
        // twice.
        if (n <= 1000) continue;
        const std::string text = "Ilość " + what + " po osi " + (axis == 0 ? "X" : "Y") + " = " + std::to_string(n) +
                                 ". Kontynuować ?";
        if (askSheets(text, kavro::ui::Icon::Error, {kavro::ui::Button::Yes, kavro::ui::Button::No}) !=
            kavro::ui::Button::Yes)
            return false;
    }
    const SheetDivisionPlan plan = PlanSheetDivision(r);
    try {
        outcome_ = kavro::edits::InsertGridObjects(t, layer, plan.Objects, t.Options.MapFontName);
    } catch (const kavro::db::DbError& e) {
        askSheets(e.message(), kavro::ui::Icon::Warning, {kavro::ui::Button::Ok});
        return false;
    }
    t.FlushTables();
    map_.Redraw();
    return true;
}

void SheetDivisionForm::KeepTextHeight(double height) const {
    // The negated test also refuses NaN, and the upper bound keeps the tenfold value within an
    // int.
    if (!(height > 0) || height > 1e6) return;
    try {
        // Rounded to tenths, so 3.5 is stored as 35 and read back as 3.5. A failed write is
        // ignored: the height is then just not remembered.
        TIniFile(initFile_).WriteInteger("mapa", "godlo_h_opis", static_cast<int>(std::lround(height * 10)));
    } catch (const std::exception&) {
    }
}

}  // namespace kavro::mapwindow
