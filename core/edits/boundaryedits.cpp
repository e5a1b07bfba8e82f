/*
 * Changes the boundary segments in CZ that neighbouring rings share, and keeps the rings that name
 * them in step. Moving, splitting and deleting follow one path: read the segment, find its rings
 * through the link rows in DP, change or replace segments, rewrite the affected chains and their
 * extents in O, and commit last. The helpers move the current row and switch the index of the
 * shared tables, so each sets the index it needs, and values are copied out before another helper
 * is called. When a move or a split replaces a segment, its row goes only after the rings are
 * rewritten, and only if no link still names it.
 */
#include "core/edits/boundaryedits.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/edits/editcontext.h"
#include "core/edits/pointedits.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "core/store/rows.h"

namespace kavro::edits {

using detail::EditContext;
using detail::Owner;
using detail::Table;
using detail::Value;
using kavro::store::NoValue;

namespace {

// A copy of one CZ row, so it stays usable after the table has moved on. A coordinate that is null
// in the row is held as NoValue, and Typ is 0 when the field is empty.
struct Segment {
    std::int32_t Id = 0, P1 = 0, P2 = 0;
    double X1 = NoValue, Y1 = NoValue, X2 = NoValue, Y2 = NoValue;
    char Typ = 0;
    bool has(std::int32_t p) const { return P1 == p || P2 == p; }
};

// Only the first character counts and only A to Z are changed, so "D" and "d" both give 'd'.
char lowerLetter(const std::string& s) {
    if (s.empty()) return 0;
    const char c = s[0];
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Leaves CZ on the row it found, so a caller that stood on another row has to find it again.
std::optional<Segment> readSegment(Ttabele& t, std::int32_t id) {
    Table& cz = t.CZ;
    cz.setIndex("");
    if (id <= 0 || !cz.findKey({Value(id)})) return std::nullopt;
    const auto& f = t.SegmentFields;
    Segment s;
    s.Id = id;
    s.P1 = detail::IntegerOr(*f.Id_p1);
    s.P2 = detail::IntegerOr(*f.Id_p2);
    s.X1 = f.x1->isNull() ? NoValue : f.x1->asFloat();
    s.Y1 = f.y1->isNull() ? NoValue : f.y1->asFloat();
    s.X2 = f.x2->isNull() ? NoValue : f.x2->asFloat();
    s.Y2 = f.y2->isNull() ? NoValue : f.y2->asFloat();
    s.Typ = lowerLetter(f.Typ->asString());
    return s;
}

// Looks at no links: the caller must deal with the rings that name the segment first. A missing
// row is passed over.
void deleteSegment(Ttabele& t, std::int32_t id) {
    t.CZ.setIndex("");
    if (t.CZ.findKey({Value(id)})) t.CZ.deleteRow();
}

// Moves CZ to the given row, so anything needed from another current row has to be read before the
// call.
void setSegmentTyp(Ttabele& t, std::int32_t id, char typ) {
    t.CZ.setIndex("");
    if (!t.CZ.findKey({Value(id)})) return;
    t.CZ.edit();
    t.SegmentFields.Typ->setString(std::string(1, typ));
    t.CZ.post();
}

// The point's position; 1e20 for a missing point.
std::pair<double, double> pointAt(EditContext& ctx, std::int32_t id) {
    Table& p = ctx.points();
    if (id <= 0 || !p.findKey({Value(id)})) return {NoValue, NoValue};
    const kavro::db::Field x = p.field("x"), y = p.field("y");
    // Each coordinate is tested by itself, so a point with only y null still gives its x.
    return {x.isNull() ? NoValue : x.asFloat(), y.isNull() ? NoValue : y.asFloat()};
}

// Collects the ids before the caller changes a row. Editing a key while walking the range could
// move rows into or out of it and upset the walk.
std::vector<std::int32_t> rowsWithKey(Table& t, std::int32_t key) {
    std::vector<std::int32_t> ids;
    t.setRange({Value(key)}, {Value(key)});
    // hasCurrent covers an empty range, which gives an empty list; the eof test right after next
    // ends the walk past the last row.
    for (; t.hasCurrent();) {
        ids.push_back(static_cast<std::int32_t>(t.rowId()));
        t.next();
        if (t.eof()) break;
    }
    return ids;
}

// The rings (parcels and land use) whose chains name the segment.
std::vector<Owner> ringsUsing(EditContext& ctx, std::int32_t segment) {
    std::vector<Owner> out;
    // Several links can lead to the same ring, but it must come out once, because callers rewrite
    // or delete each ring they receive. Links for which no owner is found are skipped.
    for (std::int32_t link : rowsWithKey(ctx.linksBySegment(), segment))
        if (const std::optional<Owner> owner = ctx.ringOwner(link))
            if (std::none_of(out.begin(), out.end(), [&](const Owner& o) { return o.idO == owner->idO; }))
                out.push_back(*owner);
    return out;
}

// The segments of a ring's chain in Next order, with the dp rows that hold them.
struct RingChain {
    // The two lists run in parallel: Segments[i] is the segment named by the dp row Rows[i].
    std::vector<std::int32_t> Rows, Segments;
};

// Follows Next from the owner's first row until it is null or 0, returns to the start, or leads to
// a missing row. Rows 5, 6 and 7 linked 5 to 6 to 7 to 0 give Rows {5, 6, 7}. The set of rows seen
// stops a chain that loops back into its middle, which would otherwise never end.
RingChain readRing(Ttabele& t, const Owner& owner) {
    RingChain r;
    Table& dp = t.DP;
    dp.setIndex("");
    std::set<std::int64_t> seen;
    std::int64_t at = owner.id;
    while (at > 0 && seen.insert(at).second && dp.findKey({Value(at)})) {
        r.Rows.push_back(static_cast<std::int32_t>(at));
        r.Segments.push_back(detail::IntegerOr(*t.LinkFields.Id_cz));
        at = t.LinkFields.Next->isNull() ? 0 : t.LinkFields.Next->asInteger();
        if (at == owner.id) break;
    }
    return r;
}

// Takes the box from the end points stored in the segments, so the segments must have their new
// coordinates before this is called.
void setExtents(Ttabele& t, std::int32_t idO, const std::vector<std::int32_t>& segments) {
    ExtentAccumulator box;
    for (std::int32_t id : segments)
        if (const std::optional<Segment> s = readSegment(t, id)) {
            // An end counts only when both its coordinates are known; a single NoValue would
            // stretch the box to 1e20.
            if (s->X1 < NoValue && s->Y1 < NoValue) box.add(s->X1, s->Y1);
            if (s->X2 < NoValue && s->Y2 < NoValue) box.add(s->X2, s->Y2);
        }
    // With no usable end the extents already stored stay as they are.
    if (!box.any) return;
    t.O.setIndex("");
    if (!t.O.findKey({Value(idO)})) return;
    t.O.edit();
    t.ObjectFields.Max_x->setFloat(box.e.MaxX);
    t.ObjectFields.Min_x->setFloat(box.e.MinX);
    t.ObjectFields.Max_y->setFloat(box.e.MaxY);
    t.ObjectFields.Min_y->setFloat(box.e.MinY);
    t.O.post();
}

// The ring's chain written anew with `segments`, its rows consecutive at
// the end of dp and the o row's Id on the first; the extents follow. A ring
// left without segments is deleted.
void writeRing(EditContext& ctx, const Owner& owner, const RingChain& old, const std::vector<std::int32_t>& segments) {
    Ttabele& t = ctx.t;
    if (segments.empty()) {
        detail::deleteObject(ctx, owner.idO, true, false);
        return;
    }
    Table& dp = t.DP;
    dp.setIndex("");
    // The old rows must be read into `old` beforehand, since nothing leads to them once the chain
    // is replaced.
    for (std::int32_t row : old.Rows)
        if (dp.findKey({Value(row)})) dp.deleteRow();
    const std::size_t n = segments.size();
    dp.append();
    t.LinkFields.Id_cz->setInteger(segments[0]);
    // The id of the first row is known only after the post, so Next starts as 0 and is filled in
    // by a second edit when more rows follow.
    t.LinkFields.Next->setInteger(0);
    dp.post();
    const std::int64_t first = dp.rowId();
    if (n > 1) {
        dp.edit();
        t.LinkFields.Next->setInteger(first + 1);
        dp.post();
    }
    for (std::size_t k = 1; k < n; ++k) {
        // Ids are given explicitly so that Next can name a row before it exists. With three
        // segments and first = 41 the chain is 41 to 42 to 43, and 43 gets Next 0.
        dp.append();
        t.LinkFields.Id->setInteger(first + static_cast<std::int64_t>(k));
        t.LinkFields.Id_cz->setInteger(segments[k]);
        t.LinkFields.Next->setInteger(k + 1 < n ? first + static_cast<std::int64_t>(k) + 1 : 0);
        dp.post();
    }
    t.O.setIndex("");
    // The o row must name the new first row, as the old one is deleted. An Owner read earlier
    // still holds the old id, so it can't be passed to readRing again.
    if (t.O.findKey({Value(owner.idO)})) {
        t.O.edit();
        t.ObjectFields.Id->setInteger(first);
        t.O.post();
    }
    setExtents(t, owner.idO, segments);
}

// Works in the caller's context and leaves the commit to it. Segments are stored with the lower
// point id first, so a request for (9, 4) looks up and, if need be, adds 4 to 9.
std::int32_t findOrAddSegment(EditContext& ctx, std::int32_t a, std::int32_t b, char kind) {
    if (a <= 0 || b <= 0 || a == b) return 0;
    if (b < a) std::swap(a, b);
    Ttabele& t = ctx.t;
    Table& byPoints = ctx.segmentsByP1();
    if (byPoints.findKey({Value(a), Value(b)})) {
        const std::int32_t id = static_cast<std::int32_t>(byPoints.rowId());
        const char typ = lowerLetter(byPoints.field("Typ").asString());
        // An existing 'd' asked for as 'u' becomes 'w'; one that is 'w' already serves both kinds
        // and stays.
        if (typ != kind && typ != 'w') setSegmentTyp(t, id, 'w');
        return id;
    }
    // Read after the swap, so that x1, y1 belong to the lower id.
    const auto [xa, ya] = pointAt(ctx, a);
    const auto [xb, yb] = pointAt(ctx, b);
    Table& cz = t.CZ;
    cz.setIndex("");
    cz.append();
    t.SegmentFields.Id_p1->setInteger(a);
    t.SegmentFields.Id_p2->setInteger(b);
    t.SegmentFields.x1->setFloat(xa);
    t.SegmentFields.y1->setFloat(ya);
    t.SegmentFields.x2->setFloat(xb);
    t.SegmentFields.y2->setFloat(yb);
    t.SegmentFields.cz_z->setFloat(NoValue);
    t.SegmentFields.Typ->setString(std::string(1, kind));
    cz.post();
    return static_cast<std::int32_t>(cz.rowId());
}

// Puts O, DP and CZ on one known index, whichever helpers ran before.
void leaveIndexes(Ttabele& t) {
    t.O.setIndex("");
    t.DP.setIndex("");
    t.CZ.setIndex("");
}

}  // namespace

// Only the first row of each kind decides. The optionals tell "not met yet" from "met and hidden":
// a hidden 'd' followed by a visible 'd' still counts as hidden, and with a visible 'u' the result
// is 'u'.
char VisibleBoundaryKinds(Ttabele& table) {
    if (!detail::hasMap(table)) return 0;
    std::optional<bool> parcels, landUse;
    // The walk uses a table opened separately, so the current row of table.Opis stays where the
    // caller left it.
    Table opis = table.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
    opis.setIndex("");
    for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next()) {
        const char kind = lowerLetter(opis.field("Typ_w").asString());
        const bool visible = opis.field("Widoczna").asBool();
        if (kind == 'd' && !parcels) parcels = visible;
        if (kind == 'u' && !landUse) landUse = visible;
    }
    const bool d = parcels.value_or(false), u = landUse.value_or(false);
    return d && u ? 'w' : d ? 'd' : u ? 'u' : 0;
}

// Wraps the file-local function in a context and commit of its own; the split calls that function
// directly, to make both halves under one commit.
std::int32_t FindOrAddSegment(Ttabele& table, std::int32_t a, std::int32_t b, char kind) {
    if (!detail::hasMap(table)) return 0;
    detail::requireWritable(table);
    EditContext ctx(table);
    const std::int32_t id = findOrAddSegment(ctx, a, b, kind);
    leaveIndexes(table);
    ctx.commit();
    return id;
}

// Works in three passes: change or merge the segments while noting their rings, rewrite those
// rings, then delete the segments nobody names. The rings can't be done in the first pass, as one
// ring usually holds two segments that meet at the corner.
int MoveBoundaryCorner(Ttabele& table, std::int32_t oldPoint, std::int32_t newPoint) {
    if (!detail::hasMap(table) || oldPoint <= 0 || newPoint <= 0 || oldPoint == newPoint) return 0;
    detail::requireWritable(table);
    EditContext ctx(table);
    Ttabele& t = ctx.t;
    const auto [nx, ny] = pointAt(ctx, newPoint);
    // The ids are taken before any edit because the edits change the very fields these indexes are
    // built on.
    std::vector<std::int32_t> segments = rowsWithKey(ctx.segmentsByP1(), oldPoint);
    // A segment with the old point at both ends turns up in both indexes and must be handled once.
    for (std::int32_t id : rowsWithKey(ctx.segmentsByP2(), oldPoint))
        if (std::find(segments.begin(), segments.end(), id) == segments.end()) segments.push_back(id);
    std::vector<Owner> rings;
    const auto noteRings = [&](std::int32_t segment) {
        for (const Owner& o : ringsUsing(ctx, segment))
            if (std::none_of(rings.begin(), rings.end(), [&](const Owner& r) { return r.idO == o.idO; }))
                rings.push_back(o);
    };
    // Segment ids the rings must now name instead (0: none, it shrank away).
    std::map<std::int32_t, std::int32_t> replaced;
    int changed = 0;
    for (std::int32_t id : segments) {
        const std::optional<Segment> s = readSegment(t, id);
        if (!s) continue;
        // Rings are noted even when just the coordinates change, since their extents then have to
        // be set again.
        noteRings(id);
        ++changed;
        const bool oldFirst = s->P1 == oldPoint;
        const std::int32_t other = oldFirst ? s->P2 : s->P1;
        const double ox = oldFirst ? s->X2 : s->X1, oy = oldFirst ? s->Y2 : s->Y1;
        // Segment 4 to 9 with corner 9 moved onto 4 would run from 4 to 4, so it is marked 0 and
        // dropped from its rings.
        if (other == newPoint) {
            replaced[id] = 0;
            continue;
        }
        if (other > 0) {
            // The pair is put in stored order for the lookup: segment 5 to 9 with corner 9 moved
            // onto 3 is sought as (3, 5). The rowId test keeps the segment from being merged into
            // itself.
            const std::int32_t a = std::min(other, newPoint), b = std::max(other, newPoint);
            Table& byPoints = ctx.segmentsByP1();
            if (byPoints.findKey({Value(a), Value(b)}) && byPoints.rowId() != id) {
                const std::int32_t kept = static_cast<std::int32_t>(byPoints.rowId());
                const char keptTyp = lowerLetter(byPoints.field("Typ").asString());
                if (keptTyp != s->Typ) setSegmentTyp(t, kept, 'w');
                noteRings(kept);
                replaced[id] = kept;
                continue;
            }
        }
        // An end without a point id has only coordinates to go by, so it is put second and keeps
        // them. Otherwise the lower id goes first, as findOrAddSegment expects: new point 7 and
        // other end 3 are stored as 3, 7.
        const bool newFirst = other <= 0 || newPoint < other;
        t.CZ.setIndex("");
        // Found again because the calls since readSegment may have moved CZ to another row.
        if (!t.CZ.findKey({Value(id)})) continue;
        t.CZ.edit();
        t.SegmentFields.Id_p1->setInteger(newFirst ? newPoint : other);
        t.SegmentFields.x1->setFloat(newFirst ? nx : ox);
        t.SegmentFields.y1->setFloat(newFirst ? ny : oy);
        t.SegmentFields.Id_p2->setInteger(newFirst ? other : newPoint);
        t.SegmentFields.x2->setFloat(newFirst ? ox : nx);
        t.SegmentFields.y2->setFloat(newFirst ? oy : ny);
        t.CZ.post();
    }
    for (const Owner& ring : rings) {
        const RingChain chain = readRing(t, ring);
        std::vector<std::int32_t> now;
        bool differs = false;
        for (std::int32_t s : chain.Segments) {
            const auto r = replaced.find(s);
            if (r == replaced.end()) {
                now.push_back(s);
                continue;
            }
            differs = true;
            // Chain {10, 11, 12} with 11 marked 0 and 12 merged into 20 becomes {10, 20}.
            if (r->second != 0) now.push_back(r->second);
        }
        // A chain with no replaced segment keeps its rows and only gets new extents. If every
        // segment shrank away, `now` is empty and writeRing deletes the ring.
        if (differs) writeRing(ctx, ring, chain, now);
        else setExtents(t, ring.idO, now);
    }
    for (const auto& [id, by] : replaced) {
        (void)by;
        // Asked only now, as the old links are gone once the rings are rewritten; a segment that
        // is still named stays.
        if (rowsWithKey(ctx.linksBySegment(), id).empty()) deleteSegment(t, id);
    }
    leaveIndexes(t);
    ctx.commit();
    return changed;
}

bool SplitBoundarySegment(Ttabele& table, std::int32_t czId, std::int32_t newPoint, char kind) {
    if (!detail::hasMap(table) || (kind != 'd' && kind != 'u' && kind != 'w') || newPoint <= 0) return false;
    detail::requireWritable(table);
    EditContext ctx(table);
    Ttabele& t = ctx.t;
    const std::optional<Segment> s = readSegment(t, czId);
    // Nothing has been written at this point, so leaving without a commit changes nothing. Both
    // ends must have point ids, because the halves are looked up by them.
    if (!s || s->has(newPoint) || s->P1 <= 0 || s->P2 <= 0) return false;
    // Taken whole, the segment goes; else it stays for the other kind.
    const bool whole = kind == 'w' || kind == s->Typ;
    // Halves of a segment taken whole inherit its kind, so a 'd' segment split for 'w' gives two
    // 'd' halves. A 'w' segment split for 'd' gives 'd' halves and itself becomes 'u' below.
    const char made = whole && (s->Typ == 'd' || s->Typ == 'u' || s->Typ == 'w') ? s->Typ : kind;
    const std::int32_t toP1 = findOrAddSegment(ctx, s->P1, newPoint, made);
    const std::int32_t toP2 = findOrAddSegment(ctx, newPoint, s->P2, made);
    for (const Owner& ring : ringsUsing(ctx, czId)) {
        if (kind != 'w' && ring.typ != kind) continue;
        const RingChain chain = readRing(t, ring);
        const std::size_t n = chain.Segments.size();
        std::vector<std::int32_t> now;
        for (std::size_t i = 0; i < n; ++i) {
            if (chain.Segments[i] != czId) {
                now.push_back(chain.Segments[i]);
                continue;
            }
            // The half that meets the segment before it comes first.
            const std::int32_t before = chain.Segments[i == 0 ? n - 1 : i - 1];
            const std::optional<Segment> b = readSegment(t, before);
            // Segment 2 to 5 split at 9 gives 2 to 9 and 9 to 5. If the previous segment ends at 5
            // the ring runs backwards, and the half at 5 goes first. When the previous segment
            // touches both ends or neither, the half at P1 goes first.
            const bool p2First = b && b->has(s->P2) && !b->has(s->P1);
            now.push_back(p2First ? toP2 : toP1);
            now.push_back(p2First ? toP1 : toP2);
        }
        writeRing(ctx, ring, chain, now);
    }
    if (!whole) setSegmentTyp(t, czId, kind == 'd' ? 'u' : 'd');
    else if (rowsWithKey(ctx.linksBySegment(), czId).empty()) deleteSegment(t, czId);
    leaveIndexes(t);
    ctx.commit();
    return true;
}

namespace {

// The point a corner goes onto: `point`, or a new helper point at (x, y).
std::int32_t cornerPoint(Ttabele& t, std::int32_t point, double x, double y) {
    if (point > 0) return point;
    // A separate table keeps the current row of t.Points in place.
    Table points = t.Points.openAnother();
    point = kavro::store::AppendHelperPoint(points, x, y);
    // Edits the current row, so it relies on the append leaving `points` on the new point.
    points.edit();
    points.field("Ozn").setBool(false);
    points.field("Kod").setInteger(-1);
    points.field("h").setFloat(1e20);
    points.field("snum").setString("");
    points.post();
    return point;
}

}  // namespace

int MoveBoundaryCorner(Ttabele& table, std::int32_t oldPoint, std::int32_t newPoint, double x, double y) {
    // This context is opened before the point is made, and the one inside the called function
    // joins it. The new point and the move therefore stand or fall together.
    EditContext ctx(table);
    const int changed = MoveBoundaryCorner(table, oldPoint, cornerPoint(table, newPoint, x, y));
    ctx.commit();
    return changed;
}

bool SplitBoundarySegment(Ttabele& table, std::int32_t czId, std::int32_t newPoint, double x, double y, char kind) {
    EditContext ctx(table);
    const bool split = SplitBoundarySegment(table, czId, cornerPoint(table, newPoint, x, y), kind);
    // Reached when split is false as well, which is what keeps a newly made point.
    ctx.commit();
    return split;
}

std::vector<std::int32_t> DeleteBoundarySegment(Ttabele& table, std::int32_t czId, char kind) {
    std::vector<std::int32_t> deleted;
    // Capital kind letters are accepted here, unlike in SplitBoundarySegment, which refuses them.
    kind = kind >= 'A' && kind <= 'Z' ? static_cast<char>(kind - 'A' + 'a') : kind;
    if (!detail::hasMap(table) || (kind != 'd' && kind != 'u' && kind != 'w')) return deleted;
    detail::requireWritable(table);
    EditContext ctx(table);
    Ttabele& t = ctx.t;
    const std::optional<Segment> s = readSegment(t, czId);
    if (!s) return deleted;
    // The rings go without touching their other segments.
    for (const Owner& ring : ringsUsing(ctx, czId)) {
        if (kind != 'w' && ring.typ != kind) continue;
        // Only rings that deleteObject reports as deleted are returned.
        if (detail::deleteObject(ctx, ring.idO, true, true, SharedSegments::Keep)) deleted.push_back(ring.idO);
    }
    // Uses the kind read before the rings went. A 'w' segment deleted for 'd' stays as 'u'; a 'd'
    // segment asked for as 'u' matches neither branch and is left alone.
    if (kind == 'w' || kind == s->Typ) deleteSegment(t, czId);
    else if (s->Typ == 'w') setSegmentTyp(t, czId, kind == 'd' ? 'u' : 'd');
    leaveIndexes(t);
    ctx.commit();
    return deleted;
}

}  // namespace kavro::edits
