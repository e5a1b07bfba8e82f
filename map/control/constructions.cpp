/*
 * Connects the panel to the map and carries a construction from the panel's fields to stored
 * points and a line. The constructor installs the pick hooks on the map and the change handler on
 * the panel, which keeps the compute button in step with the fields. Compute calls ComputePage,
 * which looks up the entered points, asks ConstructionGeometry for the result and writes the
 * coordinates back to the panel. Compute then stores the result as one edit, reports what to paint
 * and, for a graphic end point, hands over to the drawing input. Throughout, 1e20 marks an empty
 * number.
 */
#include "map/control/constructions.h"

#include <cmath>
#include <utility>
#include <vector>

#include "compute/transform/panelgeometry.h"
#include "core/edits/constructionedits.h"
#include "core/store/Ttabele.h"
#include "map/interact/maprows.h"

#include "map/fonts/vectorfont.h"
#include "map/control/drawtool.h"
#include "map/control/texttool.h"
#include "map/control/mapcontroller.h"

namespace kavro::mapwindow {

// The functions installed here capture this, and some of them are kept in the map's hooks. The
// object therefore has to stay at its address for as long as the map may call them.
ConstructionCommands::ConstructionCommands(MapController& map) : map_(map) {
    // The drawing input takes the end point on the map along the direction.
    StartGraphicEndPoint = [this](const ConstructionResult& r) {
        kavro::db::Table points = map_.Table().Points.openAnother(kavro::db::OpenMode::ReadOnly);
        kavro::interact::PointRow start;
        // If the start point cannot be read, the drawing input is not started.
        if (!kavro::interact::ReadPoint(points, r.StartId, start)) return;
        map_.Drawing().StartGraphicEndPoint(r.StartId, start.Number, start.X, start.Y, r.EndNumber, r.DX, r.DY);
    };
    map_.Hooks.PickConstructionPoint = [this](int subMode, int step, const MouseEvent&, MapPoint at) {
        return PickConstructionPoint(panel_, map_.Table(), map_.HitOptions(), subMode, step, at.X, at.Y);
    };
    map_.Hooks.PickMeasurePoint = [this](int subMode, int step, const MouseEvent&, MapPoint at) {
        // The context is built anew for each pick, so it carries the options, layer and callbacks
        // as they are at that moment.
        return PickMeasurePoint(panel_, measureContext(), subMode, step, at.X, at.Y);
    };
    map_.Hooks.PickRotationCentre = [this](int subMode, int step, const MouseEvent&, MapPoint at) {
        kavro::interact::Selection& s = map_.Selection();
        return kavro::mapwindow::PickRotationCentre(panel_, map_.Table(), map_.HitOptions(), subMode, step, at.X,
                                                    at.Y, s.RotationCentreX, s.RotationCentreY);
    };
    panel_.Changed = [this](const std::string& name) {
        // The computed coordinates do not change the compute button.
        static const char* const computed[] = {"p_x0", "p_y0", "xp1", "yp1", "xk1", "yk1", "xp2", "yp2", "xk2",
                                               "yk2", "xp3", "yp3", "xk3", "yk3", "xp4", "yp4", "xk4", "yk4",
                                               "xo6", "yo6", "x14", "y14"};
        bool result = false;
        // Compares the text, not the pointers. The empty name that Layout sends matches none of
        // these, so opening a page also brings the button up to date.
        for (const char* c : computed) result |= name == c;
        // ComputePage writes its results through SetValue, which ends up here. Without the test
        // each coordinate would evaluate the button again in the middle of a computation.
        if (!result) UpdateComputeButton(panel_);
        if (PanelChanged) PanelChanged();
    };
}

MeasurePickContext ConstructionCommands::measureContext() {
    MeasurePickContext c;
    // The context points to the map's table and does not own it.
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
    // An unknown name leaves both the page and the tool as they were.
    if (!b) return false;
    // The page is laid out while the argument is evaluated, so before the tool changes. The call
    // is qualified because this method's own name hides the free function.
    map_.SetTool(kavro::mapwindow::PressJobButton(panel_, *b));
    return true;
}

void ConstructionCommands::AngleOrderChosen() { map_.SetTool(AngleOrderCode(panel_)); }

bool ConstructionCommands::InsertRunningMeasure() {
    // Both conditions are tested before the label is worked out: there has to be an editable layer
    // and someone to write the label.
    if (map_.EditableLayer() <= 0 || !WriteConstructionLabel) return false;
    ConstructionLabel l;
    if (!RunningMeasureOnLine(panel_, map_.Table(), map_.Options().Renderer.XYDecimals, l)) return false;
    WriteConstructionLabel(l);
    return true;
}

bool ConstructionCommands::ChooseLabelFont() {
    if (!ChooseFont) return false;
    TextSettingsRecord& s = map_.Texting().TextSettings;
    // The dialog works on copies. When it is cancelled, the return below leaves the settings
    // untouched.
    std::string font = s.FontName;
    double height = s.Height;
    // The five switches are packed into bits and passed as one letter: bold with underline is 1 +
    // 4 = 5. FontStyleFlags turns the letter back into the same bits, so the masks here and below
    // must agree.
    char style = FontStyleLetter((s.Bold ? 1 : 0) | (s.Italic ? 2 : 0) | (s.Underline ? 4 : 0) |
                                 (s.DoubleLine ? 8 : 0) | (s.Masking ? 16 : 0));
    if (!ChooseFont(font, style, height)) return false;
    s.FontName = font;
    s.Height = height;
    // The dialog gives no width; it follows as half the height, so 3.0 gives 1.5.
    s.Width = height / 2;
    const std::uint8_t flags = FontStyleFlags(style);
    s.Bold = flags & 1;
    s.Italic = flags & 2;
    s.Underline = flags & 4;
    s.DoubleLine = flags & 8;
    s.Masking = flags & 16;
    // What MAPA.INI keeps of them.
    TextToolSettings& kept = map_.Settings().Text;
    kept.Font = s.FontName;
    kept.Height = s.Height;
    kept.Width = s.Width;
    kept.Bold = s.Bold;
    kept.Italic = s.Italic;
    kept.Underline = s.Underline;
    kept.DoubleUnderline = s.DoubleLine;
    kept.Masking = s.Masking;
    return true;
}

std::string ConstructionCommands::Prompt() const {
    return ConstructionPrompt(panel_, map_.CurrentTool(), map_.SelectSubMode(), map_.PickStep());
}

}  // namespace kavro::mapwindow

// ------------------------------------------------------------------ geometry

namespace kavro::mapwindow {

namespace {

constexpr double kNone = 1e20;

// The limit lies well below 1e20, so an empty value is still recognised after small arithmetic or
// rounding. NaN counts as not given too, since the comparison is false for it.
bool given(double v) { return v < 1e19; }

}  // namespace

double ConstructionGeometry::AngleToRadians(double angle) const {
    const double g = kavro::geometry::AngleToGrads(Options, Options.AnglesInGrads, angle);
    // The empty value must be caught before the division: 1e20 divided by about 63.66 is roughly
    // 1.6e18, which given() would accept as an angle. A real angle of 100 grads becomes about
    // 1.5708.
    return g >= 1e19 ? kNone : g / kavro::geometry::Rho;
}

double ConstructionGeometry::TerrainDistanceToPlane(double d, double x, double y) const {
    // The distance comes first in this method but last in the call; all three are doubles, so the
    // compiler would not notice a mix-up.
    return kavro::transform::TerrainDistanceToPlane(Options, x, y, d);
}

namespace {

namespace tr = kavro::transform;

// The map and the transform code have their own point types; the points pass through here on their
// way to the calculation.
tr::PlanePoint plane(MapPoint p) { return {p.X, p.Y}; }

// The computed point into `out` only when there is one.
bool result(bool found, tr::PlanePoint p, MapPoint& out) {
    if (found) out = {p.X, p.Y};
    return found;
}

// The direction is already calculated when this is called, even for a line without length; found
// decides whether it is used. Otherwise dx and dy keep their values.
bool direction(bool found, tr::PlanePoint d, double& dx, double& dy) {
    if (!found) return false;
    dx = d.X;
    dy = d.Y;
    return true;
}

}  // namespace

bool ConstructionGeometry::PointFromOrthogonalMeasures(MapPoint p, MapPoint k, MapPoint& out, double measure,
                                                       double offset) const {
    tr::PlanePoint r;
    return result(tr::PointFromOrthogonalMeasures(Options, plane(p), plane(k), measure, offset, r), r, out);
}

// Here the distance follows the points a and b, while the transform function takes it before them.
// The constructions that take a length also pass Options; those fixed by points and angles alone
// do not.
bool ConstructionGeometry::IntersectPerpendicularAtDistance(MapPoint p, MapPoint k, MapPoint a, MapPoint b,
                                                            double distance, MapPoint& out) const {
    tr::PlanePoint r;
    return result(tr::IntersectPerpendicularAtDistance(Options, plane(p), plane(k), distance, plane(a), plane(b), r),
                  r, out);
}

bool ConstructionGeometry::IntersectPerpendicularThroughPoint(MapPoint s, MapPoint p, MapPoint k, MapPoint a,
                                                              MapPoint b, MapPoint& out) const {
    tr::PlanePoint r;
    return result(tr::IntersectPerpendicularThroughPoint(plane(s), plane(p), plane(k), plane(a), plane(b), r), r, out);
}

bool ConstructionGeometry::PointOnPerpendicularAtDistance(MapPoint s, MapPoint p, MapPoint k, double distance,
                                                          MapPoint& out) const {
    tr::PlanePoint r;
    return result(tr::PointOnPerpendicularAtDistance(Options, plane(s), plane(p), plane(k), distance, r), r, out);
}

bool ConstructionGeometry::PerpendicularDirection(MapPoint p, MapPoint k, double& dx, double& dy) const {
    // Two points that coincide give no direction, so a line shorter than 1e-15 is refused.
    return direction(std::hypot(k.X - p.X, k.Y - p.Y) >= 1e-15, tr::PerpendicularDirection(plane(p), plane(k)), dx,
                     dy);
}

bool ConstructionGeometry::IntersectParallelAtDistance(MapPoint p, MapPoint k, MapPoint a, MapPoint b, double offset,
                                                       MapPoint& out) const {
    tr::PlanePoint r;
    return result(tr::IntersectParallelAtDistance(Options, plane(p), plane(k), offset, plane(a), plane(b), r), r, out);
}

bool ConstructionGeometry::IntersectParallelThroughPoint(MapPoint s, MapPoint p, MapPoint k, MapPoint a, MapPoint b,
                                                         MapPoint& out) const {
    tr::PlanePoint r;
    return result(tr::IntersectParallelThroughPoint(plane(s), plane(p), plane(k), plane(a), plane(b), r), r, out);
}

bool ConstructionGeometry::PointOnParallelAtDistance(MapPoint s, MapPoint p, MapPoint k, double distance,
                                                     MapPoint& out) const {
    tr::PlanePoint r;
    return result(tr::PointOnParallelAtDistance(Options, plane(s), plane(p), plane(k), distance, r), r, out);
}

bool ConstructionGeometry::ParallelDirection(MapPoint p, MapPoint k, double& dx, double& dy) const {
    return direction(std::hypot(k.X - p.X, k.Y - p.Y) >= 1e-15, tr::ParallelDirection(plane(p), plane(k)), dx, dy);
}

bool ConstructionGeometry::TurnedDirection(MapPoint p, MapPoint k, double radians, double& dx, double& dy) const {
    // An empty angle is refused as well, since 1e20 would otherwise be used as a number of
    // radians.
    return direction(std::hypot(k.X - p.X, k.Y - p.Y) >= 1e-15 && given(radians),
                     tr::TurnedDirection(plane(p), plane(k), radians), dx, dy);
}

bool ConstructionGeometry::IntersectTurnedLineThroughPoint(MapPoint s, MapPoint p, MapPoint k, MapPoint a, MapPoint b,
                                                           double radians, MapPoint& out) const {
    tr::PlanePoint r;
    return result(tr::IntersectTurnedLineThroughPoint(plane(s), plane(p), plane(k), radians, plane(a), plane(b), r), r,
                  out);
}

bool ConstructionGeometry::PointOnTurnedLineAtDistance(MapPoint s, MapPoint p, MapPoint k, double distance,
                                                       double radians, MapPoint& out) const {
    // The transform function takes the angle before the distance, the reverse of this method. Both
    // are doubles, so swapping them would still compile.
    tr::PlanePoint r;
    return result(tr::PointOnTurnedLineAtDistance(Options, plane(s), plane(p), plane(k), radians, distance, r), r,
                  out);
}

bool ConstructionGeometry::ProjectPointOnLine(MapPoint p, MapPoint k, MapPoint q, MapPoint& out) const {
    tr::PlanePoint r;
    return result(tr::ProjectPointOnLine(plane(p), plane(k), plane(q), r), r, out);
}

bool ConstructionGeometry::IntersectTurnedLines(MapPoint p1, MapPoint k1, MapPoint p2, MapPoint k2, double turn1,
                                                double turn2, double shift1, double shift2, bool pivotAtStart,
                                                MapPoint& out) const {
    tr::PlanePoint r;
    // The pivot flag moves ahead of the four numbers, which keep their order: both turns, then
    // both shifts.
    return result(tr::IntersectTurnedLines(Options, plane(p1), plane(k1), plane(p2), plane(k2), pivotAtStart, turn1,
                                           turn2, shift1, shift2, r),
                  r, out);
}

// ------------------------------------------------------------------ pages

namespace {

// Tells only that something was entered. Whether a point with that number exists shows up in
// ComputePage.
bool hasText(const ConstructionPanel& p, const char* n) { return !p.Text(n).empty(); }
bool hasValue(const ConstructionPanel& p, const char* n) { return given(p.Value(n)); }

// The field names of one of the pages 2 to 5, by role, so that one piece of code serves all four.
// They must match the names in the panel's page tables: a misspelled one raises no error and
// simply reads as empty. A null pointer means that the page has no such field.
struct LinePage {
    int page;
    const char *p, *k;                           // the given line (none on page 5)
    const char *nrRadio, *nr;                    // start "Nr"
    const char *lineRadio, *pl, *kl, *value;     // start "na linii"
    const char* angle;                           // page 4, 5
    const char *endLine, *pk, *kk;               // end "na linii"
    const char *frontRadio, *front, *graphic;    // end "czołówka", "graficznie"
    const char *xp, *yp, *nrop, *xk, *yk, *nrk;  // results
};

// Gives null for any page other than 2 to 5, which ComputePage uses as its test for a line page.
// The results stand here as x, y and number, whereas the panel's table has the number first.
const LinePage* linePage(int page) {
    static const LinePage pages[] = {
        {2, "p_p1", "p_k1", "rb11", "nr1", "rb12", "pl1", "kl1", "b1", nullptr, "rb13", "pk1", "kk1", "rb14", "p_c1",
         "rb15", "xp1", "yp1", "nrop1", "xk1", "yk1", "nrk1"},
        {3, "p_p2", "p_k2", "rb21", "nr2", "rb22", "pl2", "kl2", "prz2", nullptr, "rb23", "pk2", "kk2", "rb24",
         "p_c2", "rb25", "xp2", "yp2", "nrop2", "xk2", "yk2", "nrok2"},
        {4, "p3", "k3", "rb31", "nr3", "rb32", "pl3", "kl3", "b3", "kat3", "rb33", "pk3", "kk3", "rb34", "c3", "rb35",
         "xp3", "yp3", "nrop3", "xk3", "yk3", "nrok3"},
        {5, nullptr, nullptr, "rb41", "nr4", "rb42", "pl4", "kl4", "b4", "az4", "rb43", "pk4", "kk4", "rb44", "c4",
         "rb45", "xp4", "yp4", "nrop4", "xk4", "yk4", "nrok4"},
    };
    for (const LinePage& l : pages)
        if (l.page == page) return &l;
    return nullptr;
}

// Asks in turn for the given line, the start point, the angle and the end point. Only the fields
// of the checked alternative count: with rb12 checked on page 2, pl1, kl1 and b1 are needed, and
// nr1 may be empty.
bool lineEnabled(const ConstructionPanel& p, const LinePage& l) {
    if (l.p && !(hasText(p, l.p) && hasText(p, l.k))) return false;
    bool start = false;
    if (p.Checked(l.nrRadio)) start = hasText(p, l.nr);
    else if (p.Checked(l.lineRadio)) start = hasText(p, l.pl) && hasText(p, l.kl) && hasValue(p, l.value);
    if (!start) return false;
    if (l.angle && !hasValue(p, l.angle)) return false;
    if (p.Checked(l.endLine)) return hasText(p, l.pk) && hasText(p, l.kk);
    if (p.Checked(l.frontRadio)) return hasValue(p, l.front);
    // A graphic end point needs no further field, as it is taken on the map afterwards.
    return p.Checked(l.graphic);
}

}  // namespace

bool ComputeEnabledFor(const ConstructionPanel& p) {
    switch (p.Page()) {
    case 1: return hasText(p, "p0") && hasText(p, "k0") && hasValue(p, "b0") && hasValue(p, "d0");
    // linePage has a row for each of these four pages, so the pointer is not null here.
    case 2: case 3: case 4: case 5: return lineEnabled(p, *linePage(p.Page()));
    case 6: return hasText(p, "p5") && hasText(p, "k6") && hasText(p, "nr6");
    case 15:
        // The two lines and the number of the new point are required; the turn angles and shifts
        // may stay empty.
        return hasText(p, "p_p14_1") && hasText(p, "p_k14_1") && hasText(p, "p_p14_2") && hasText(p, "p_k14_2") &&
               hasText(p, "nr14");
    default: return false;
    }
}

void UpdateComputeButton(ConstructionPanel& p) {
    p.ComputeEnabled = ComputeEnabledFor(p);
    p.ComputeVisible = p.ComputeVisible || p.ComputeEnabled;
    // The new number is wanted only when the start point is computed. With the "Nr" button checked
    // the start is an existing point that has its number already. All four pages are updated, not
    // just the one shown.
    for (int page = 2; page <= 5; ++page) p.StartNumberEnabled[page - 2] = !p.Checked(linePage(page)->nrRadio);
}

// Reads the fields, computes and writes the coordinates back to the panel, but stores nothing in
// the tables. A missing point or an impossible construction is no error: the matching HasStart,
// HasEnd or Graphic just stays false, and Compute acts on those flags. On pages 1, 6 and 15 the
// single computed point is returned as the start.
ConstructionResult ComputePage(ConstructionPanel& panel, Ttabele& t, const ConstructionGeometry& g) {
    ConstructionResult r;
    // Finds the point whose number is typed in the field; the id is asked for only where the
    // caller needs it.
    const auto point = [&](const char* field, MapPoint& at, std::int32_t* id = nullptr) {
        return LookupPanelPoint(t, panel.Text(field), at.X, at.Y, id);
    };
    const int page = panel.Page();
    if (page == 1) {
        MapPoint p, k, out{kNone, kNone};
        if (point("p0", p) && point("k0", k)) {
            r.HasStart = g.PointFromOrthogonalMeasures(p, k, out, panel.Value("b0"), panel.Value("d0"));
        }
        if (!r.HasStart) out = {kNone, kNone};
        // Written after a failure too, then as empty values, so the coordinates of an earlier run
        // do not remain on the panel.
        panel.SetValue("p_x0", out.X);
        panel.SetValue("p_y0", out.Y);
        r.Start = out;
        r.StartNumber = panel.Text("nro0");
    } else if (const LinePage* l = linePage(page)) {
        // Page 5 keeps these values: a line from (0, 0) to (1, 0) runs along the X axis, and
        // turning it by az4 gives the direction of the azimuth. The other pages overwrite both
        // points with the given line.
        MapPoint p{0, 0}, k{1, 0};
        if (l->p && !(point(l->p, p) && point(l->k, k))) return r;
        const double angle = l->angle ? g.AngleToRadians(panel.Value(l->angle)) : 0;
        MapPoint s{kNone, kNone};
        if (panel.Checked(l->nrRadio)) {
            // The id marks the start as an existing point, which Compute then uses instead of
            // storing a new one.
            r.HasStart = point(l->nr, s, &r.StartId);
            if (!r.HasStart) r.StartId = 0;
        } else {
            MapPoint a, b;
            if (point(l->pl, a) && point(l->kl, b)) {
                const double v = panel.Value(l->value);
                // Page 2 cuts the line a to b with a perpendicular of the given line, page 3 with
                // a parallel to it, each at distance v. On pages 4 and 5 the start lies on a to b
                // itself: v is the measure along it and the offset is 0.
                if (page == 2) r.HasStart = g.IntersectPerpendicularAtDistance(p, k, a, b, v, s);
                else if (page == 3) r.HasStart = g.IntersectParallelAtDistance(p, k, a, b, v, s);
                else r.HasStart = g.PointFromOrthogonalMeasures(a, b, s, v, 0);
            }
        }
        // The end point is constructed from the start, so there is nothing more to do without one.
        if (!r.HasStart) return r;
        r.Start = s;
        panel.SetValue(l->xp, s.X);
        panel.SetValue(l->yp, s.Y);
        r.StartNumber = panel.Text(l->nrop);
        // The start does not depend on the angle and is already filled in, so the caller can still
        // use it when the angle is empty.
        if ((page == 4 || page == 5) && !given(angle)) return r;
        MapPoint e{kNone, kNone};
        if (panel.Checked(l->endLine)) {
            MapPoint a, b;
            if (point(l->pk, a) && point(l->kk, b)) {
                if (page == 2) r.HasEnd = g.IntersectPerpendicularThroughPoint(s, p, k, a, b, e);
                else if (page == 3) r.HasEnd = g.IntersectParallelThroughPoint(s, p, k, a, b, e);
                else r.HasEnd = g.IntersectTurnedLineThroughPoint(s, p, k, a, b, angle, e);
            }
        } else if (panel.Checked(l->frontRadio)) {
            const double c = panel.Value(l->front);
            if (page == 2) r.HasEnd = g.PointOnPerpendicularAtDistance(s, p, k, c, e);
            else if (page == 3) r.HasEnd = g.PointOnParallelAtDistance(s, p, k, c, e);
            else r.HasEnd = g.PointOnTurnedLineAtDistance(s, p, k, c, angle, e);
        } else if (panel.Checked(l->graphic)) {
            // Only a direction is worked out here. HasEnd stays false, so Compute stores no end
            // point for this case.
            if (page == 2) r.Graphic = g.PerpendicularDirection(p, k, r.DX, r.DY);
            else if (page == 3) r.Graphic = g.ParallelDirection(p, k, r.DX, r.DY);
            else r.Graphic = g.TurnedDirection(p, k, angle, r.DX, r.DY);
        }
        // Set for a graphic end as well, because the drawing input is given this number together
        // with the direction.
        r.EndNumber = panel.Text(l->nrk);
        if (r.HasEnd) {
            r.End = e;
            panel.SetValue(l->xk, e.X);
            panel.SetValue(l->yk, e.Y);
        }
    } else if (page == 6) {
        MapPoint p, k, q, out{kNone, kNone};
        if (point("p5", p) && point("k6", k) && point("nr6", q)) r.HasStart = g.ProjectPointOnLine(p, k, q, out);
        if (!r.HasStart) out = {kNone, kNone};
        panel.SetValue("xo6", out.X);
        panel.SetValue("yo6", out.Y);
        r.Start = out;
        r.StartNumber = panel.Text("nro6");
    } else if (page == 15) {
        MapPoint p1, k1, p2, k2, out{kNone, kNone};
        // The turn angles go in as they stand in the fields, unlike those of pages 4 and 5, which
        // pass through AngleToRadians first. The toggle katbtn chooses the point that the lines
        // turn about.
        if (point("p_p14_1", p1) && point("p_k14_1", k1) && point("p_p14_2", p2) && point("p_k14_2", k2))
            r.HasStart = g.IntersectTurnedLines(p1, k1, p2, k2, panel.Value("ko14_1"), panel.Value("ko14_2"),
                                                panel.Value("przes14_1"), panel.Value("przes14_2"),
                                                panel.Checked("katbtn"), out);
        if (!r.HasStart) out = {kNone, kNone};
        panel.SetValue("x14", out.X);
        panel.SetValue("y14", out.Y);
        r.Start = out;
        r.StartNumber = panel.Text("nr14");
    }
    return r;
}

// ------------------------------------------------------------------ storing

std::int32_t ConstructionCommands::Compute() {
    // A fresh object for each run, so it takes the geometry options as they are now.
    ConstructionGeometry g;
    g.Options = Geometry;
    Ttabele& t = map_.Table();
    const int page = panel_.Page();
    // The other pages insert labels or move objects and have no point to compute. They return 0
    // before anything is read or written.
    if (!(page >= 1 && page <= 6) && page != 15) return 0;
    const ConstructionResult r = ComputePage(panel_, t, g);
    // Pressing the button twice would store the same construction again. It comes back when a
    // field changes and the page is complete.
    if (r.HasStart) panel_.ComputeEnabled = false;
    kavro::edits::ConstructionStore store;
    if (r.HasStart) {
        // An existing start is passed by its id alone, with no number or coordinates. A computed
        // one needs a number; with an empty number no start is handed to the store.
        if (r.StartId > 0)
            store.Start = kavro::edits::ConstructionPoint{r.StartId, {}, 0, 0};
        else if (!r.StartNumber.empty())
            store.Start = kavro::edits::ConstructionPoint{0, r.StartNumber, r.Start.X, r.Start.Y};
    }
    // The end point is always a new one, hence the id 0, and it too is passed on only with a
    // number.
    if (r.HasEnd && !r.EndNumber.empty())
        store.End = kavro::edits::ConstructionPoint{0, r.EndNumber, r.End.X, r.End.Y};
    const char kind = map_.EditableLayerKind();
    // A line is asked for only with an editable layer whose kind is neither 'd' nor 'u'. The
    // points do not depend on this.
    store.Line = map_.EditableLayer() > 0 && kind != 'd' && kind != 'u';
    store.Layer = map_.EditableLayer();
    store.LineType = map_.Drawing().CurrentLineType;
    store.Colour = map_.Drawing().CurrentColour;
    // The points and the line are written as one edit.
    const kavro::edits::StoredConstruction stored = kavro::edits::StoreConstruction(t, store);
    const std::int32_t startId = stored.StartId, line = stored.Line;
    // Lists what was really stored, points before the line; an id of 0 or below means there is
    // nothing to paint.
    std::vector<std::pair<char, std::int32_t>> painted;
    if (stored.StartId > 0) painted.push_back({'p', stored.StartId});
    if (stored.EndId > 0) painted.push_back({'p', stored.EndId});
    if (line > 0) painted.push_back({'o', line});
    if (PaintElement)
        for (const auto& [kind, id] : painted) PaintElement(kind, id);
    // ComputeEnabled was set directly above, which calls no Changed handler, so the panel's owner
    // is told here.
    if (PanelChanged) PanelChanged();
    // The drawing input continues from a stored point, so the start needs an id, and there must be
    // an editable layer for what is drawn.
    if (r.Graphic && startId > 0 && map_.EditableLayer() > 0 && StartGraphicEndPoint) {
        ConstructionResult graphic = r;
        graphic.StartId = startId;  // also a start point stored just now
        StartGraphicEndPoint(graphic);
    }
    return line;
}

}  // namespace kavro::mapwindow
