/*
 * Reads the map's tables into id-ordered containers, decides there which rows have to change and
 * gathers the changes in one MapRepair. Points come first, indexed by layer and position; segment
 * ends and chain vertices are then tied to them through that index, and a helper point made on the
 * way joins it, so later rows find it. The object and helper-point steps work on the rows as
 * already corrected, which is why the order of steps matters. PlanMapRepair() ends with the plan,
 * while RunMapCheck() also hands it to RepairMap().
 */
#include "cadastre/mapcheck.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/edits/maptexts.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "core/store/tablefiles.h"
#include "platform/db/table.h"

namespace kavro::cadastre {

namespace mapcheck_impl {

using kavro::db::Field;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::edits::MapRepair;

// `blank` stands in for null. Point ids of segments and vertices are read with -1, which tie()
// treats as no point and replaces by a search on the coordinates.
std::int32_t intOf(const Field& f, std::int32_t blank = 0) {
    return f.isNull() ? blank : static_cast<std::int32_t>(f.asInteger());
}
double floatOf(const Field& f) { return f.isNull() ? 0.0 : f.asFloat(); }

// Walks every row of `t` in its current index order.
template <class F>
void eachRow(Table& t, F&& visit) {
    for (t.first(); t.hasCurrent();) {
        visit();
        t.next();
        if (t.eof()) break;
    }
}

struct CheckPoint {
    std::string number;
    double x = 0, y = 0;
    std::int32_t layer = 0;
    std::int32_t code = 0;
    bool helper = false;
    bool chosen = false;  // wyb set: not found by position
    bool noCoordinates = false;
};

// An end holds a point id and its own copy of the coordinates. A merged segment is marked `gone`
// but stays in the map, because boundaries() is iterating over it.
struct PlannedSegment {
    std::int32_t p1 = 0, p2 = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool gone = false;
};

struct PlannedVertex {
    std::int32_t point = 0;
    double x = 0, y = 0;
    std::int32_t next = 0;
};

class RepairPlanner {
public:
    // xyDecimals 2 gives a tolerance of 0.01 and 0 gives 1; negative values count as 0. `steps`
    // and `hooks` are kept by reference, so they must outlive the planner.
    RepairPlanner(Ttabele& table, const MapCheckSteps& steps, int xyDecimals, const MapCheckHooks& hooks)
        : t_(table), steps_(steps), hooks_(hooks), tol_(std::pow(0.1, std::max(0, xyDecimals))) {}

    // Layers are settled before indexPoints(), whose index is keyed by them. Segments and vertices
    // are read whatever steps are chosen, since objects() follows the chains and helperPoints()
    // needs the points in use. objects() has to precede helperPoints(), which spares the circle
    // centres it collects.
    bool plan() {
        readPoints();
        layersOfPoints();
        indexPoints();
        if (steps_.PointDataSets) pointDataSets();
        readSegments();
        readVertices();
        if (steps_.Boundaries && !boundaries()) return false;
        if (steps_.Chains && !chains()) return false;
        if (steps_.ObjectChains) objects();
        if (steps_.TextExtents) texts();
        if (steps_.HelperPoints) helperPoints();
        label("Koniec");
        return true;
    }

    MapRepair repair;

private:
    void label(const std::string& text) {
        if (hooks_.Label) hooks_.Label(text);
    }
    void range(std::int64_t lo, std::int64_t hi) {
        if (hooks_.GaugeRange) hooks_.GaugeRange(lo, hi);
    }
    // Shows the position; true when the run is to stop.
    bool tick(std::int64_t position) {
        // The gauge comes before the question because its hook processes pending events: a stop
        // requested there is seen in the same call.
        if (hooks_.Gauge) hooks_.Gauge(position);
        return hooks_.Stopped && hooks_.Stopped();
    }

    void readPoints() {
        Table p = t_.Points.openAnother(OpenMode::ReadOnly);
        p.setIndex("");
        const int wyb = p.fieldIndex("wyb");
        const Field id = p.field("Id_p"), numer = p.field("Numer"), x = p.field("x"), y = p.field("y"),
                    layer = p.field("Warstwa"), pomoc = p.field("pomoc"), kod = p.field("Kod");
        eachRow(p, [&] {
            CheckPoint c;
            const std::int32_t pid = intOf(id);
            c.number = numer.isNull() ? std::string() : numer.asString();
            c.x = floatOf(x);
            c.y = floatOf(y);
            c.layer = intOf(layer);
            // A null layer and a stored 0 both read as 0, but just the null one is moved to layer
            // 1.
            if (layer.isNull()) unlayered_.push_back(pid);
            c.code = intOf(kod);
            c.helper = !pomoc.isNull() && pomoc.asInteger() == kavro::store::HelperPointMark;
            c.chosen = wyb >= 0 && !p.field(wyb).isNull() && p.field(wyb).asBool();
            c.noCoordinates = x.isNull() || y.isNull() || c.x >= kavro::store::NoValue || c.y >= kavro::store::NoValue;
            points_.emplace(pid, std::move(c));
            maxPoint_ = std::max(maxPoint_, pid);
        });
    }

    void layersOfPoints() {
        for (std::int32_t id : unlayered_) points_[id].layer = 1;
        repair.PointsToLayerOne = unlayered_;
    }

    void indexPoints() {
        // Ordered by x, then y, then id: the id keeps points at the same place apart, and the x
        // order lets findPointAt() read a narrow strip instead of the whole layer.
        for (const auto& [id, p] : points_)
            if (!p.chosen && !p.noCoordinates) byLayer_[p.layer].insert({p.x, p.y, id});
    }

    // Every layer in ascending order, its first point in X order with
    // |X - x| and |Y - y| below the tolerance; a later layer's match
    // replaces an earlier one's. -1 when none, or when the match is
    // `excluded`; else x and y become its coordinates.
    std::int32_t findPointAt(std::int32_t excluded, double& x, double& y) const {
        std::int32_t found = -1;
        double fx = x, fy = y;
        for (const auto& [layer, set] : byLayer_) {
            // INT_MIN sorts before the ids at the same place. With tolerance 0.01 and x 10.00,
            // points at 9.995 and 10.000 both fit on equal y, and 9.995 is taken: the first in
            // order, not the nearest.
            for (auto it = set.lower_bound({x - tol_, y - tol_, INT_MIN}); it != set.end(); ++it) {
                const auto& [px, py, id] = *it;
                if (!(px < x + tol_)) break;
                if (std::fabs(py - y) < tol_) {
                    found = id;
                    fx = px;
                    fy = py;
                    break;
                }
            }
        }
        if (found == -1 || found == excluded) return -1;
        x = fx;
        y = fy;
        return found;
    }

    // With 250 as the highest id so far, the point becomes 251, numbered "@251". It enters points_
    // and the index at once, so the next end or vertex at this place is tied to it rather than
    // getting a helper of its own.
    std::int32_t newHelper(double x, double y) {
        const std::int32_t id = ++maxPoint_;
        CheckPoint c;
        c.number = "@" + std::to_string(id);
        c.x = x;
        c.y = y;
        c.layer = 1;
        c.helper = true;
        points_.emplace(id, c);
        byLayer_[1].insert({x, y, id});
        repair.NewHelpers.push_back({id, x, y});
        return id;
    }

    // Ties an end or a vertex (point `id` at x, y) to a point; the stored
    // coordinates decide.
    void tie(std::int32_t& id, double& x, double& y) {
        if (x >= kavro::store::NoValue || y >= kavro::store::NoValue) return;
        const auto p = points_.find(id);
        // A point that exists and lies within the tolerance is kept, and the end's own coordinates
        // then stay as they are, small difference included.
        if (id > 0 && p != points_.end() && !p->second.noCoordinates && std::fabs(p->second.x - x) <= tol_ &&
            std::fabs(p->second.y - y) <= tol_) {
            // An end on a helper still looks for another point at the same place, so that the
            // helper can fall out of use; without one, the helper stays.
            if (!p->second.helper) return;
            double fx = x, fy = y;
            const std::int32_t other = findPointAt(id, fx, fy);
            if (other < 0) return;
            id = other;
            x = fx;
            y = fy;
            return;
        }
        // Position alone decides now. With tolerance 0.01, an end at (100.00, 200.00) whose point
        // lies at x 105 goes to point 9 at (100.004, 200.00) and takes over x 100.004. A new
        // helper takes the end's coordinates instead, so x and y need no change.
        double fx = x, fy = y;
        std::int32_t found = findPointAt(-1, fx, fy);
        if (found < 0) {
            found = newHelper(x, y);
        } else {
            x = fx;
            y = fy;
        }
        id = found;
    }

    void pointDataSets() {
        label("Kontrola zbiorów danych");
        Table opis = t_.Opis.openAnother(OpenMode::ReadOnly);
        opis.setIndex("");
        std::map<std::int32_t, std::set<std::int32_t>> rows;  // point sets: the ids they hold
        const Field nr = opis.field("Nr"), zbior = opis.field("Zbior"), typZ = opis.field("Typ_z");
        eachRow(opis, [&] {
            if (zbior.isNull() || !zbior.asBool() || typZ.isNull() || !typZ.asBool()) return;
            const std::int32_t layer = intOf(nr);
            const std::string path = kavro::store::TableFilePath(t_.MapFolder(), std::to_string(layer));
            if (!kavro::db::tableExists(path)) return;
            Table set = Table::open(path, OpenMode::ReadOnly);
            const int idField = set.fieldIndex("id_o");
            if (idField < 0) return;
            // The entry is made before the walk, so an existing but empty set counts, and its
            // layer's points other than helpers are reported. A layer without a table or an id_o
            // column gets no entry and is passed over.
            std::set<std::int32_t>& ids = rows[layer];
            eachRow(set, [&] { ids.insert(intOf(set.field(idField))); });
        });
        for (const auto& [id, p] : points_) {
            if (p.helper) continue;
            const auto set = rows.find(p.layer);
            if (set == rows.end() || set->second.count(id)) continue;
            repair.PointSetRows.push_back({p.layer, id, p.number});
        }
    }

    void readSegments() {
        Table cz = t_.CZ.openAnother(OpenMode::ReadOnly);
        cz.setIndex("");
        const Field id = cz.field("Id"), p1 = cz.field("Id_p1"), p2 = cz.field("Id_p2"), x1 = cz.field("x1"),
                    y1 = cz.field("y1"), x2 = cz.field("x2"), y2 = cz.field("y2");
        eachRow(cz, [&] {
            PlannedSegment s{intOf(p1, -1), intOf(p2, -1), floatOf(x1), floatOf(y1), floatOf(x2), floatOf(y2)};
            const std::int32_t sid = intOf(id);
            segments_.emplace(sid, s);
            // Filed under the ends in their stored order. Several segments may join the same two
            // points, hence a multimap.
            pairs_.insert({{s.p1, s.p2}, sid});
        });
    }

    void readVertices() {
        Table l = t_.L.openAnother(OpenMode::ReadOnly);
        l.setIndex("");
        const Field id = l.field("Id"), idp = l.field("Id_p"), x = l.field("x"), y = l.field("y"),
                    next = l.field("Next");
        eachRow(l, [&] {
            vertices_.emplace(intOf(id), PlannedVertex{intOf(idp, -1), floatOf(x), floatOf(y), intOf(next)});
        });
    }

    // `s` must carry the ends under which the segment was filed, so callers pass the copy made
    // before tying.
    void unpair(std::int32_t id, const PlannedSegment& s) {
        auto [lo, hi] = pairs_.equal_range({s.p1, s.p2});
        for (auto it = lo; it != hi; ++it)
            if (it->second == id) {
                pairs_.erase(it);
                return;
            }
    }

    // Ties both ends, then brings the lower point id to p1. Segment 5 running 12 to 7 is merged
    // into segment 9 if that one runs 7 to 12; without such a partner it is turned round, ids and
    // coordinates together, and keeps its id.
    bool boundaries() {
        label("Kontrola działek i użytków");
        if (segments_.empty()) return true;
        range(segments_.begin()->first, segments_.rbegin()->first);
        for (auto& [id, s] : segments_) {
            const PlannedSegment before = s;
            tie(s.p1, s.x1, s.y1);
            tie(s.p2, s.x2, s.y2);
            if (s.p2 < s.p1) {
                std::int32_t into = 0;
                auto [lo, hi] = pairs_.equal_range({s.p2, s.p1});
                for (auto it = lo; it != hi; ++it)
                    if (it->second != id && !segments_[it->second].gone) {
                        into = it->second;
                        break;
                    }
                if (into != 0) {
                    unpair(id, before);
                    s.gone = true;
                    repair.Merges.push_back({id, into});
                    if (tick(id)) return false;
                    continue;
                }
                std::swap(s.p1, s.p2);
                std::swap(s.x1, s.x2);
                std::swap(s.y1, s.y2);
            }
            // Exact comparison of doubles works because tying and turning copy values and do no
            // arithmetic on them.
            if (s.p1 != before.p1 || s.p2 != before.p2 || s.x1 != before.x1 || s.y1 != before.y1 ||
                s.x2 != before.x2 || s.y2 != before.y2) {
                unpair(id, before);
                pairs_.insert({{s.p1, s.p2}, id});
                repair.Segments.push_back({id, s.p1, s.p2, s.x1, s.y1, s.x2, s.y2});
            }
            if (tick(id)) return false;
        }
        return true;
    }

    bool chains() {
        label("Kontrola innych obiektów");
        if (vertices_.empty()) return true;
        range(vertices_.begin()->first, vertices_.rbegin()->first);
        for (auto& [id, v] : vertices_) {
            const PlannedVertex before = v;
            tie(v.point, v.x, v.y);
            if (v.point != before.point || v.x != before.x || v.y != before.y)
                repair.Vertices.push_back({id, v.point, v.x, v.y});
            if (tick(id)) return false;
        }
        return true;
    }

    // The last row of the chain from `first` by Next: the one whose Next is
    // 0 or `first`; 0 when the chain runs to a missing row or round a loop
    // that misses its first row.
    std::int32_t chainEnd(std::int32_t first) const {
        // `seen` makes the walk end on any input. From row 4, the links 4-5-6-0 and 4-5-6-4 both
        // give 6; 4-5-6-5 comes back to 5, which is neither 0 nor the start, and gives 0.
        std::unordered_set<std::int32_t> seen;
        std::int32_t cur = first;
        for (;;) {
            const auto v = vertices_.find(cur);
            if (v == vertices_.end() || !seen.insert(cur).second) return 0;
            if (v->second.next == 0 || v->second.next == first) return cur;
            cur = v->second.next;
        }
    }

    void objects() {
        Table o = t_.O.openAnother(OpenMode::ReadOnly);
        o.setIndex("");
        const Field idO = o.field("Id_o"), typ = o.field("Typ"), id = o.field("Id"), maxX = o.field("Max_x"),
                    maxY = o.field("Max_y"), minX = o.field("Min_x"), minY = o.field("Min_y");
        eachRow(o, [&] {
            const std::string letters = typ.isNull() ? std::string() : typ.asString();
            const char k = letters.empty() ? 0 : static_cast<char>(std::tolower(static_cast<unsigned char>(letters[0])));
            const std::int32_t first = intOf(id);
            if ((k == 'o' || k == 'w' || k == 'z') && first > 0) {
                if (const std::int32_t last = chainEnd(first); last != 0) {
                    // The row exists, since chainEnd() found it. For z the links 4-5-6-0 plan {6,
                    // 4}; for o or w the links 4-5-6-4 plan {6, 0}. Changing the row in memory too
                    // keeps a second object on the same chain from repeating the change.
                    PlannedVertex& v = vertices_[last];
                    if (k == 'z' && v.next == 0) {
                        v.next = first;
                        repair.ChainEnds.push_back({last, first});
                    } else if (k != 'z' && v.next == first) {
                        v.next = 0;
                        repair.ChainEnds.push_back({last, 0});
                    }
                }
            }
            const double ax = floatOf(maxX), ay = floatOf(maxY), ix = floatOf(minX), iy = floatOf(minY);
            // Null extents read as 0, so a row with all four missing counts as a single point and
            // is deleted. An extent flat in one direction is kept, such as (5, 5) to (5, 9).
            if (ax > 1e15 || ay > 1e15 || ix < -1e15 || iy < -1e15 || ax < ix || ay < iy || (ax == ix && ay == iy)) {
                const std::int32_t gone = intOf(idO);
                repair.DeletedObjects.push_back(gone);
                if (k == 'e') deletedCircles_.insert(gone);
            } else if (k == 'e') {
                circleCentres_.insert(first);
            }
        });
    }

    void texts() {
        label("Kontrola napisów");
        Table n = t_.N.openAnother(OpenMode::ReadOnly);
        n.setIndex("");
        const Field id = n.field("Id_n"), x = n.field("X"), y = n.field("Y"), w = n.field("W"), d = n.field("D"),
                    napis = n.field("Napis"), font = n.field("Font"), maxX = n.field("Max_x"),
                    maxY = n.field("Max_y"), minX = n.field("Min_x"), minY = n.field("Min_y");
        const double scale = t_.MapScale * 0.0001;
        eachRow(n, [&] {
            std::string face = font.isNull() ? std::string() : font.asString();
            char letter = 'n';
            // The last character of Font is the style letter and the rest the face name; an empty
            // Font means style n and no face name.
            if (!face.empty()) {
                letter = face.back();
                face.pop_back();
            }
            // The opaque-frame letters stand two places on.
            const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
            // Two back gives the counterpart: p to n, d to b, m to k, c to a. The test ignores
            // case but the result keeps it, so P becomes N.
            if (lower == 'p' || lower == 'd' || lower == 'm' || lower == 'c') letter = static_cast<char>(letter - 2);
            const kavro::edits::TextStyle style = kavro::edits::ParseTextStyle(std::string(1, letter));
            const kavro::edits::TextSize size = kavro::edits::MeasureMapText(
                napis.isNull() ? std::string() : napis.asString(), face, floatOf(w), floatOf(d), style);
            // The full diagonal serves as a radius, so the box is a square centred on the text's
            // position. With MapScale 1000 the scale is 0.1; a size of 3 by 4 has diagonal 5 and r
            // 0.5, and at (100, 200) the box runs from (99.5, 199.5) to (100.5, 200.5).
            const double r = scale * std::hypot(size.W, size.H);
            const double cx = floatOf(x), cy = floatOf(y);
            MapRepair::TextExtent e{intOf(id), cx - r, cy - r, cx + r, cy + r};
            // A null extent counts as different and gets written, while a difference up to 1e-6
            // leaves the row alone.
            const auto near = [](double a, const Field& f) { return !f.isNull() && std::fabs(a - f.asFloat()) <= 1e-6; };
            if (!near(e.MinX, minX) || !near(e.MinY, minY) || !near(e.MaxX, maxX) || !near(e.MaxY, maxY))
                repair.Texts.push_back(e);
        });
    }

    void helperPoints() {
        label("Usuwanie zbędnych punktów z \"@\"");
        // Ids are collected as they stand after tying, so a helper that tie() replaced no longer
        // counts through that end. Merged segments do not protect their points either.
        std::unordered_set<std::int32_t> used;
        for (const auto& [id, v] : vertices_) used.insert(v.point);
        for (const auto& [id, s] : segments_)
            if (!s.gone) {
                used.insert(s.p1);
                used.insert(s.p2);
            }
        used.insert(circleCentres_.begin(), circleCentres_.end());
        std::set<std::int32_t> fresh;
        for (const MapRepair::Helper& h : repair.NewHelpers) fresh.insert(h.Id);
        if (!points_.empty()) range(points_.begin()->first, points_.rbegin()->first);
        for (const auto& [id, p] : points_) {
            // A helper stays if it was made in this run, has a code of 1 or more, or carries a
            // number that does not begin with @: number 17 is kept even when unused.
            if (fresh.count(id) || p.code >= 1 || !p.helper) continue;
            if (!p.number.empty() && p.number[0] != '@') continue;
            if (used.count(id)) continue;
            repair.DeletedHelpers.push_back(id);
        }
    }

    Ttabele& t_;
    const MapCheckSteps& steps_;
    const MapCheckHooks& hooks_;
    const double tol_;
    std::map<std::int32_t, CheckPoint> points_;
    std::vector<std::int32_t> unlayered_;
    std::int32_t maxPoint_ = 0;
    std::map<std::int32_t, std::set<std::tuple<double, double, std::int32_t>>> byLayer_;
    std::map<std::int32_t, PlannedSegment> segments_;
    // Ends (p1, p2) to segment id, kept in step by boundaries(): retied or turned segments are
    // filed anew, merged ones taken out.
    std::multimap<std::pair<std::int32_t, std::int32_t>, std::int32_t> pairs_;
    std::map<std::int32_t, PlannedVertex> vertices_;
    std::set<std::int32_t> circleCentres_, deletedCircles_;
};

}  // namespace mapcheck_impl

MapCheckResult PlanMapRepair(Ttabele& table, const MapCheckSteps& steps, int xyDecimals, const MapCheckHooks& hooks) {
    MapCheckResult result;
    // Without an open table holding a map there is nothing to plan, which counts as done with an
    // empty repair and not as a stop.
    if (!table.IsOpen() || !table.HasMapTables()) {
        result.Done = true;
        return result;
    }
    mapcheck_impl::RepairPlanner planner(table, steps, xyDecimals, hooks);
    result.Done = planner.plan();
    // A stopped run leaves Repair empty; the partial plan goes with the planner.
    if (result.Done) result.Repair = std::move(planner.repair);
    return result;
}

MapCheckResult RunMapCheck(Ttabele& table, const MapCheckSteps& steps, int xyDecimals, const MapCheckHooks& hooks) {
    MapCheckResult result = PlanMapRepair(table, steps, xyDecimals, hooks);
    if (result.Done) kavro::edits::RepairMap(table, result.Repair);
    return result;
}

}  // namespace kavro::cadastre
