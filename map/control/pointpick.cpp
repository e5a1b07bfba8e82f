/*
 * Turns clicks on the map into point numbers for the construction panel's fields, and works out
 * running-measure labels from such numbers. FindPointNumberAt goes through the visible, selectable
 * layers with one NumberSearch per click and stops at the first layer that yields a number.
 * PickConstructionPoint and PickMeasurePoint put the result into the panel and return the next
 * step, 0 meaning the pick is finished. The label functions go the other way, from numbers to
 * coordinates through LookupPanelPoint, where 1e20 marks a missing coordinate and the callers
 * refuse anything from 1e19 up.
 */
#include "map/control/pointpick.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "compute/transform/panelgeometry.h"
#include "core/store/Ttabele.h"
#include "core/store/spatialindex.h"
#include "map/interact/maprows.h"
#include "map/control/constructionpanel.h"
#include "platform/text/codepage.h"

using kavro::db::Table;
using kavro::interact::HitOptions;
using kavro::interact::LayerInfo;
using kavro::store::MapIndexEntry;
using kavro::store::MapIndexKind;

namespace kavro::mapwindow {

namespace {

constexpr double kPi = 3.14159265358979323846;

// One end of a side; idP is 0 when the row names no point, and numberOf then gives an empty
// number.
struct Vertex {
    MapPoint at;
    std::int64_t idP = 0;
};

// The state of one click's search, kept across layers so that each index is fetched once, on first
// need. The caller's HitOptions are held by reference and must outlive the search.
class NumberSearch {
public:
    NumberSearch(Ttabele& t, const HitOptions& o, double x, double y) : t_(t), o_(o), c_{x, y}, tol_(o.Tolerance) {
        points_ = t.Points.openAnother();
        l_ = t.L.openAnother();
        l_.setIndex("");
        if (t.CZ.isOpen()) cz_ = t.CZ.openAnother(), cz_.setIndex("");
    }

    // The first numbered point of the layer within the tolerance.
    bool pointOf(std::int32_t layer, PickedNumbers& out) {
        if (!pointIndex_) pointIndex_ = kavro::store::GetMapIndex(t_, MapIndexKind::Points);
        for (const MapIndexEntry* e : kavro::interact::PointsNear(*pointIndex_, o_, c_, layer)) {
            // An unnumbered point is passed over and does not hide a numbered one that is also in
            // reach.
            if (e->Number.empty()) continue;
            if (kavro::interact::CatchesPoint(*e, o_, c_)) {
                out = {e->Number, ""};
                pointX_ = e->MinX;
                pointY_ = e->MinY;
                return true;
            }
        }
        return false;
    }

    // The nearest numbered side of the layer's objects of one kind.
    bool sidesOf(std::int32_t layer, char kind, PickedNumbers& out) {
        bool found = false;
        for (const MapIndexEntry* e : objectsOf(layer, kind)) {
            // Uses the shrinking tol_, so after a hit, objects whose box lies farther away than
            // that side are skipped without reading their chain.
            if (!(e->MaxX > c_.X - tol_ && e->MaxY > c_.Y - tol_ && e->MinX < c_.X + tol_ && e->MinY < c_.Y + tol_))
                continue;
            std::vector<Vertex> v;
            bool closed = false;
            if (!readChain(e->Id, v, closed)) continue;
            // For 'w' the vertices are pairs of separate segments: four of them give sides 0-1 and
            // 2-3. A 'z' chain gets its first vertex again at the end, giving 0-1, 1-2, 2-3 and
            // 3-0; other kinds stay open.
            if (kind == 'w') {
                for (std::size_t i = 0; i + 1 < v.size(); i += 2) found |= side(v[i], v[i + 1], out);
            } else {
                if (kind == 'z' && v.size() > 1) v.push_back(v.front());
                // The |= calls side() even after a hit, which a short-circuiting || would not; a
                // later side may be nearer and must replace the result.
                for (std::size_t i = 0; i + 1 < v.size(); ++i) found |= side(v[i], v[i + 1], out);
            }
        }
        return found;
    }

    // The nearest numbered boundary segment of a parcel or land-use layer.
    bool segmentsOf(char k, PickedNumbers& out) {
        if (!cz_.isOpen()) return false;
        if (!segmentIndex_) segmentIndex_ = kavro::store::GetMapIndex(t_, MapIndexKind::Segments);
        std::vector<const MapIndexEntry*> found;
        segmentIndex_->Search(c_.X - tol_, c_.Y - tol_, c_.X + tol_, c_.Y + tol_, found);
        // side() accepts only a strictly smaller distance, so this order decides ties: of two
        // equally near segments the one with the lower RowId wins.
        std::sort(found.begin(), found.end(),
                  [](const MapIndexEntry* a, const MapIndexEntry* b) { return a->RowId < b->RowId; });
        // Segments of type 'w' count for both layer kinds but are tried only in the first call. If
        // that call hits, the search ends; if not, trying them again with the same tolerance would
        // find nothing new.
        const bool shared = !sharedSegmentsDone_;
        sharedSegmentsDone_ = true;
        bool hit = false;
        const int x1 = cz_.fieldIndex("x1"), y1 = cz_.fieldIndex("y1"), x2 = cz_.fieldIndex("x2"),
                  y2 = cz_.fieldIndex("y2"), p1 = cz_.fieldIndex("Id_p1"), p2 = cz_.fieldIndex("Id_p2");
        for (const MapIndexEntry* e : found) {
            const char typ = kavro::interact::Lower(e->Letter);
            if (!(typ == k || (typ == 'w' && shared))) continue;
            if (!cz_.findRowId(e->RowId)) continue;
            const Vertex a{{cz_.field(x1).asFloat(), cz_.field(y1).asFloat()},
                           cz_.field(p1).isNull() ? 0 : cz_.field(p1).asInteger()};
            const Vertex b{{cz_.field(x2).asFloat(), cz_.field(y2).asFloat()},
                           cz_.field(p2).isNull() ? 0 : cz_.field(p2).asInteger()};
            hit |= side(a, b, out);
        }
        return hit;
    }

    // Set by pointOf and meaningful only after it has returned true.
    double pointX_ = 0, pointY_ = 0;

private:
    const std::vector<const MapIndexEntry*>& objectsOf(std::int32_t layer, char kind) {
        // The area is searched once, and the later calls for other layers and kinds only filter
        // that list. The order makes ties between equally near sides repeatable.
        if (!objectsRead_) {
            objectsRead_ = true;
            objectIndex_ = kavro::store::GetMapIndex(t_, MapIndexKind::Objects);
            objectIndex_->Search(c_.X - tol_, c_.Y - tol_, c_.X + tol_, c_.Y + tol_, objects_);
            std::sort(objects_.begin(), objects_.end(), [](const MapIndexEntry* a, const MapIndexEntry* b) {
                if (a->MaxX != b->MaxX) return a->MaxX < b->MaxX;
                if (a->MaxY != b->MaxY) return a->MaxY < b->MaxY;
                return a->RowId < b->RowId;
            });
        }
        // The returned reference is to this reused list, so it holds only until the next call.
        selected_.clear();
        for (const MapIndexEntry* e : objects_)
            if (e->Layer == layer && kavro::interact::Lower(e->Letter) == kind) selected_.push_back(e);
        return selected_;
    }

    // The chain from the l row `first` in Id order (until Next 0 or Next
    // back to the first row), with each vertex's point.
    bool readChain(std::int64_t first, std::vector<Vertex>& v, bool& closed) {
        if (!l_.findRowId(first)) return false;
        const int next = l_.fieldIndex("Next"), x = l_.fieldIndex("x"), y = l_.fieldIndex("y"),
                  idp = l_.fieldIndex("Id_p");
        for (;;) {
            const kavro::db::Field& p = l_.field(idp);
            v.push_back({{l_.field(x).asFloat(), l_.field(y).asFloat()}, p.isNull() ? 0 : p.asInteger()});
            const std::int64_t n = l_.field(next).asInteger();
            // Next serves only as the end mark; the walk itself moves row by row. The limit bounds
            // a chain whose Next never becomes 0 or the first row.
            if (n == 0 || n == first || static_cast<int>(v.size()) >= kavro::interact::kChainLimit) {
                closed = n == first;
                return true;
            }
            l_.next();
            if (l_.eof()) return true;
        }
    }

    std::string numberOf(std::int64_t idP) {
        if (idP <= 0) return {};
        kavro::interact::PointRow row;
        return kavro::interact::ReadPoint(points_, idP, row) ? row.Number : std::string();
    }

    bool side(const Vertex& a, const Vertex& b, PickedNumbers& out) {
        const std::optional<double> d = kavro::interact::SegmentDistance(a.at, b.at, c_);
        // A side for which no distance comes back is no hit, and neither is one exactly at the
        // tolerance.
        if (!d || !(*d < tol_)) return false;
        const std::string first = numberOf(a.idP), second = numberOf(b.idP);
        // First is filled whenever either end has a number: ends "" and "17" give {"17", ""}. A
        // side with two unnumbered ends is refused and leaves tol_ alone, so it cannot block a
        // numbered side farther off.
        if (!first.empty()) out = {first, second};
        else if (!second.empty()) out = {second, ""};
        else return false;
        tol_ = *d;
        return true;
    }

    Ttabele& t_;
    const HitOptions& o_;
    MapPoint c_;
    // Starts as the pick tolerance and shrinks to the distance of each accepted side, which is how
    // the nearest one wins.
    double tol_;
    Table points_, l_, cz_;
    std::shared_ptr<const kavro::store::MapIndex> pointIndex_, objectIndex_, segmentIndex_;
    std::vector<const MapIndexEntry*> objects_, selected_;
    bool objectsRead_ = false, sharedSegmentsDone_ = false;
};

// The fields a construction pick fills at a step: first; second when a
// side was picked; the field of an existing start point ("Nr" checked).
struct StepFields {
    const char* first;
    const char* second;
    const char* byNumber = nullptr;
};

// The script of one sub mode: steps[0] belongs to step 1, and the radio names are null where the
// sub mode has no such choice.
struct ConstructionSteps {
    int subMode;
    const char* numberRadio;  // the start point's "Nr"
    const char* endOnLine;    // the end point's "na linii"
    int ending;               // the pick ends at this step (+2 with the end on a line)
    std::vector<StepFields> steps;
};

// The table is static, so the returned pointer stays valid; an unknown sub mode gives null.
const ConstructionSteps* stepsOf(int subMode) {
    static const std::vector<ConstructionSteps> table = {
        {11, nullptr, nullptr, 3, {{"p0", "k0"}, {"k0", nullptr}}},
        {12, "rb11", "rb13", 5,
         {{"p_p1", "p_k1"}, {"p_k1", nullptr}, {"pl1", "kl1", "nr1"}, {"kl1", nullptr}, {"pk1", "kk1"},
          {"kk1", nullptr}}},
        {13, "rb21", "rb23", 5,
         {{"p_p2", "p_k2"}, {"p_k2", nullptr}, {"pl2", "kl2", "nr2"}, {"kl2", nullptr}, {"pk2", "kk2"},
          {"kk2", nullptr}}},
        {14, "rb31", "rb33", 5,
         {{"p3", "k3"}, {"k3", nullptr}, {"pl3", "kl3", "nr3"}, {"kl3", nullptr}, {"pk3", "kk3"},
          {"kk3", nullptr}}},
        {15, "rb41", "rb43", 3, {{"pl4", "kl4", "nr4"}, {"kl4", nullptr}, {"pk4", "kk4"}, {"kk4", nullptr}}},
        {16, nullptr, nullptr, 4, {{"p5", "k6"}, {"k6", nullptr}, {"nr6", nullptr}}},
        {17, nullptr, nullptr, 5,
         {{"p_p14_1", "p_k14_1"}, {"p_k14_1", nullptr}, {"p_p14_2", "p_k14_2"}, {"p_k14_2", nullptr}}},
    };
    for (const ConstructionSteps& s : table)
        if (s.subMode == subMode) return &s;
    return nullptr;
}

// Decimals are held to 0 to 12, so a value below 1e19 needs at most 34 characters with sign and
// terminator and fits the buffer.
std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 12), v);
    return buf;
}

}  // namespace

// The first layer with a hit wins even if a later one has something nearer, and within a layer a
// point goes before the sides. x and y change only when withSides is false and a point is found:
// they then become that point's coordinates. An empty First means nothing was caught.
PickedNumbers FindPointNumberAt(Ttabele& t, const HitOptions& o, double& x, double& y, bool withSides) {
    PickedNumbers out;
    if (!t.HasMapTables() || !t.Points.isOpen()) return out;
    NumberSearch s(t, o, x, y);
    bool found = false;
    for (const LayerInfo& layer : kavro::interact::ReadLayers(t)) {
        if (found) break;
        if (!(layer.Selectable && layer.Visible)) continue;
        if (s.pointOf(layer.Nr, out)) {
            found = true;
            if (!withSides) x = s.pointX_, y = s.pointY_;
            break;
        }
        if (!withSides) continue;
        if (layer.Kind == 'd' || layer.Kind == 'u') {
            found = s.segmentsOf(layer.Kind, out);
        } else {
            // Kinds are tried in this order and a hit ends the trying: an 'o' side is kept even
            // when a 'z' side is nearer.
            for (char kind : {'o', 'z', 'w'})
                if (!found) found = s.sidesOf(layer.Nr, kind, out);
        }
    }
    return out;
}

// Returns true for a point whose coordinates are null and hands them out as 1e20, so callers must
// test the range before calculating. Of several rows with exactly this number the first in index
// order is taken.
bool LookupPanelPoint(Ttabele& t, const std::string& number, double& x, double& y, std::int32_t* idP) {
    if (number.empty() || !t.Points.isOpen()) return false;
    Table p = t.Points.openAnother();
    p.setIndex("numer");
    if (!p.findKey({kavro::db::Value(number)})) return false;
    // The index ignores case; the number must match exactly.
    for (; p.hasCurrent() && !p.eof(); p.next()) {
        const std::string n = p.field("Numer").asString();
        // Rows differing only in case stand together in the index: looking for "a1" may pass "A1",
        // and the first really different number ends the search.
        if (!kavro::text::equalsNoCase(n, number)) break;
        if (n != number) continue;
        const kavro::db::Field& fx = p.field("x");
        const kavro::db::Field& fy = p.field("y");
        x = fx.isNull() ? 1e20 : fx.asFloat();
        y = fy.isNull() ? 1e20 : fy.asFloat();
        if (idP) *idP = static_cast<std::int32_t>(p.rowId());
        return true;
    }
    return false;
}

// Takes distance, y, x where the transform function takes x, y, distance. All are doubles, so the
// compiler will not notice a swapped argument.
double PlaneDistanceToTerrain(const kavro::geometry::GeometryOptions& options, double distance, double y, double x) {
    return kavro::transform::PlaneDistanceToTerrain(options, x, y, distance);
}

// Fills the fields of the current step and returns the next one. In sub mode 12, a side with two
// numbered ends at step 1 fills p_p1 and p_k1 and goes to 3; with one number it goes to 2, which
// asks for p_k1 alone. A click that catches nothing fills no field.
int PickConstructionPoint(ConstructionPanel& panel, Ttabele& t, const HitOptions& o, int subMode, int step, double x,
                          double y) {
    const ConstructionSteps* s = stepsOf(subMode);
    if (!s) return step;
    if (step >= 1 && step <= static_cast<int>(s->steps.size())) {
        const StepFields& f = s->steps[static_cast<std::size_t>(step - 1)];
        const bool byNumber = f.byNumber && s->numberRadio && panel.Checked(s->numberRadio);
        // With the start point given by number a single point is wanted, so sides are left out of
        // the search and the step for the line's second end is jumped: 3 becomes 5.
        const char* second = byNumber ? nullptr : f.second;
        double px = x, py = y;
        const PickedNumbers n = FindPointNumberAt(t, o, px, py, second != nullptr);
        if (!n.First.empty()) {
            panel.SetText(byNumber ? f.byNumber : f.first, n.First);
            step += byNumber ? 2 : 1;
            if (second && !n.Second.empty()) {
                panel.SetText(second, n.Second);
                ++step;
            }
        }
    }
    // Ending the end point on a line takes two more steps: sub mode 12 finishes on reaching step
    // 5, or step 7 with rb13 checked.
    const int e = s->endOnLine && panel.Checked(s->endOnLine) ? 2 : 0;
    return step >= e + s->ending ? 0 : step;
}

bool RunningMeasureLabels(const kavro::geometry::GeometryOptions& options, int decimals, double xa, double ya,
                          double xb, double yb, double xp, double yp, ConstructionLabel& measure,
                          ConstructionLabel& offset) {
    // Written as a negated comparison so that NaN is refused together with the 1e20 of a missing
    // coordinate.
    for (double v : {xa, ya, xb, yb, xp, yp})
        if (!(std::fabs(v) < 1e19)) return false;
    const double dX = xa - xb, dY = ya - yb;
    const double L = std::sqrt(dX * dX + dY * dY);
    if (L <= 1e-20) return false;
    int angle = static_cast<int>(std::lround(std::atan2(dY, dX) * 1800 / kPi)) + 900;
    // The sum lies between -900 and 2700 tenths of a degree; this brings it into 0 to 3599, so
    // -450 becomes 3150.
    if (angle < 0) angle += 3600;
    // v is the signed distance of P from line AB and w the distance of its foot from A. With A
    // (0,0), B (10,0) and P (4,3), v is 3, w is 4 and the foot is (4,0). A foot before A makes w
    // negative.
    const double v = (dX * (ya - yp) - dY * (xa - xp)) / L;
    const double w = (dX * (xa - xp) + dY * (ya - yp)) / L;
    const double fx = xa + (w / L) * (xb - xa), fy = ya + (w / L) * (yb - ya);
    measure = {fixed(PlaneDistanceToTerrain(options, w, fy, fx), decimals), fx, fy, angle, v > 0 ? 0 : 1};
    // The offset label stands halfway between P and its foot, at (4,1.5) in that example, and
    // shows the distance without its sign.
    const double mx = (xp + fx) / 2, my = (yp + fy) / 2;
    offset = {fixed(PlaneDistanceToTerrain(options, std::fabs(v), my, mx), decimals), mx, my, angle, 2};
    return true;
}

bool RunningMeasureOnLine(const ConstructionPanel& panel, Ttabele& t, int decimals, ConstructionLabel& out) {
    const double b = panel.Value("b8");
    // Refuses NaN too. A negative b or one longer than the line passes and puts the label outside
    // the segment.
    if (!(b <= 1e19)) return false;
    double xp = 1e20, yp = 1e20, xk = 1e20, yk = 1e20;
    if (!LookupPanelPoint(t, panel.Text("p8"), xp, yp) || !LookupPanelPoint(t, panel.Text("k8"), xk, yk)) return false;
    for (double v : {xp, yp, xk, yk})
        if (!(std::fabs(v) < 1e19)) return false;
    const double L = std::hypot(xk - xp, yk - yp);
    if (!(L > 1e-20)) return false;
    int angle = static_cast<int>(std::lround(std::atan2(xp - xk, yp - yk) * 1800 / kPi)) + 900;
    if (angle < 0) angle += 3600;
    // The label lies b along the line from p8 towards k8: from (0,0) to (10,0) with b 2.5 it
    // stands at (2.5,0).
    out = {fixed(b, decimals), xp + (b / L) * (xk - xp), yp + (b / L) * (yk - yp), angle,
           panel.Checked("rb8_p") ? 1 : 0};
    return true;
}

// Writes both labels or neither: the hook is called only after all three points are found and the
// calculation has succeeded.
void WriteRunningMeasureLabels(const ConstructionPanel& panel, const MeasurePickContext& c, const std::string& number) {
    if (!c.EditableLayer || !c.Table || !c.WriteConstructionLabel) return;
    double xa = 1e20, ya = 1e20, xb = 1e20, yb = 1e20, xp = 1e20, yp = 1e20;
    if (!LookupPanelPoint(*c.Table, panel.Text("p15"), xa, ya) || !LookupPanelPoint(*c.Table, panel.Text("k15"), xb, yb) ||
        !LookupPanelPoint(*c.Table, number, xp, yp))
        return;
    ConstructionLabel measure, offset;
    if (!RunningMeasureLabels(c.Geometry, c.XYDecimals, xa, ya, xb, yb, xp, yp, measure, offset)) return;
    c.WriteConstructionLabel(measure);
    c.WriteConstructionLabel(offset);
}

int PickMeasurePoint(ConstructionPanel& panel, const MeasurePickContext& c, int subMode, int step, double x, double y) {
    if (!c.Table) return step;
    Ttabele& t = *c.Table;
    if (subMode == 23 || subMode == 28) {
        const char* start = subMode == 23 ? "p8" : "p15";
        const char* end = subMode == 23 ? "k8" : "k15";
        double px = x, py = y;
        // Only the first step accepts a side, as it can fill both ends of the line at once; later
        // steps need a point.
        const PickedNumbers n = FindPointNumberAt(t, c.Hit, px, py, step < 2);
        if (n.First.empty()) return step;
        if (step == 1) {
            panel.SetText(start, n.First);
            if (n.Second.empty()) return 2;
            panel.SetText(end, n.Second);
            return subMode == 23 ? 0 : 3;
        }
        if (step == 2) {
            panel.SetText(end, n.First);
            return subMode == 23 ? 0 : 3;
        }
        // The step does not advance here, so each further point clicked is measured against the
        // same line until the caller changes the step.
        if (subMode == 28) WriteRunningMeasureLabels(panel, c, n.First);
        return step;
    }
    if (subMode >= 24 && subMode <= 26) {
        if (!c.EditableLayer || !c.PickAngleLabelPoint) return step;
        // Sub modes 24 to 26 are passed as 1 to 3. A refused click keeps the step; the third
        // accepted one writes the label, cancels the polyline input and starts again at step 1.
        if (c.PickAngleLabelPoint(subMode - 23, x, y)) ++step;
        if (step > 3) {
            if (c.WriteAngleLabel) c.WriteAngleLabel();
            if (c.CancelPolylineInput) c.CancelPolylineInput();
            step = 1;
        }
        return step;
    }
    return step;
}

// Returns the sub mode to go on with, not a step: 0 once the centre is set, any sub mode other
// than 32 unchanged.
int PickRotationCentre(ConstructionPanel& panel, Ttabele& t, const HitOptions& o, int subMode, int /*step*/, double x,
                       double y, double& centreX, double& centreY) {
    if (subMode != 32) return subMode;
    // Called for its effect on x and y: they move to a numbered point in reach, otherwise the
    // clicked position itself becomes the centre.
    FindPointNumberAt(t, o, x, y, false);
    panel.SetValue("x11", x);
    panel.SetValue("y11", y);
    centreX = x;
    centreY = y;
    return 0;
}

}  // namespace kavro::mapwindow
