/*
 * Objects of one kind are rebuilt from the map's segments. The segment rows are read into memory
 * and put into a graph as pairs of half-edges, with the hooks asked about crossings and free ends.
 * The old objects' chains then mark the half-edges with owners, faces are traced, and the closed,
 * bounded ones become rings, each with at most one old object as its source. Up to this point
 * tables are opened read-only, and every early return comes before the single call that replaces
 * the objects. Owners must be marked before tracing, because the choice of source reads them from
 * the faces.
 */
#include "cadastre/parcelsfromsegments.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

#include "core/edits/segmentrings.h"
#include "core/store/Ttabele.h"
#include "core/store/tablefiles.h"
#include "platform/db/table.h"

namespace kavro::cadastre {

namespace {

using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

struct SegRunRow {
    std::int32_t Id = 0, P1 = 0, P2 = 0;
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    char Type = 0;
};

// The cast matters because tolower is undefined for negative char values, which letters outside
// ASCII can have.
char segRunLower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The first layer whose Typ_w is the kind letter (lowest Nr); -1 none.
std::int32_t segRunLayer(Ttabele& t, char kind) {
    Table opis = t.Opis.openAnother(OpenMode::ReadOnly);
    opis.setIndex("");
    std::int32_t found = -1;
    for (opis.first(); opis.hasCurrent();) {
        const std::string typ = opis.field("Typ_w").isNull() ? std::string() : opis.field("Typ_w").asString();
        // Typ_w has to be exactly one letter, in either case. The scan goes on after a match,
        // because a later row may have a lower Nr.
        if (typ.size() == 1 && segRunLower(typ[0]) == kind) {
            const std::int32_t nr = kavro::store::IntegerOr(opis.field("Nr"));
            if (found < 0 || nr < found) found = nr;
        }
        opis.next();
        if (opis.eof()) break;
    }
    return found;
}

}  // namespace

std::string SegmentRunCaption(char kind) {
    return segRunLower(kind) == 'u' ? "Tworzenie użytków z czołówek" : "Tworzenie działek z czołówek";
}

// The view is centred on the crossing of the two lines. `d` is the cross product of their
// directions and `s` the position along `a`, 0 at its start and 1 at its end. For (0,0)-(4,4) and
// (0,4)-(4,0), d = -32 and s = -16 / -32 = 0.5, so the centre is (2,2) and the view 4 by 4.
SegmentZoom CrossingZoom(const HalfEdge& a, const HalfEdge& b) {
    SegmentZoom z;
    const double dax = a.End->X - a.Start->X, day = a.End->Y - a.Start->Y;
    const double dbx = b.End->X - b.Start->X, dby = b.End->Y - b.Start->Y;
    const double d = dax * dby - day * dbx;
    // Parallel or zero-length segments have no single crossing point; the middle of `a` stands in
    // and avoids the division by zero.
    if (std::fabs(d) > 0) {
        const double s = ((b.Start->X - a.Start->X) * dby - (b.Start->Y - a.Start->Y) * dbx) / d;
        z.X = a.Start->X + s * dax;
        z.Y = a.Start->Y + s * day;
    } else {
        z.X = (a.Start->X + a.End->X) / 2;
        z.Y = (a.Start->Y + a.End->Y) / 2;
    }
    for (const SegmentNode* n : {a.Start, a.End, b.Start, b.End}) {
        // The crossing need not be midway, so the distance to the farthest end is doubled to keep
        // all four ends in view.
        z.Width = std::max(z.Width, 2 * std::fabs(z.X - n->X));
        z.Height = std::max(z.Height, 2 * std::fabs(z.Y - n->Y));
    }
    z.Segments = {{a.Start->X, a.Start->Y, a.End->X, a.End->Y}, {b.Start->X, b.Start->Y, b.End->X, b.End->Y}};
    return z;
}

SegmentZoom SingleSegmentZoom(const HalfEdge& h) {
    // The centre is the start node, so the extents are twice the differences: (10,10)-(13,14)
    // gives 6 by 8, which still reaches the end.
    SegmentZoom z{h.Start->X, h.Start->Y, 2 * std::fabs(h.End->X - h.Start->X), 2 * std::fabs(h.End->Y - h.Start->Y), {}};
    z.Segments = {{h.Start->X, h.Start->Y, h.End->X, h.End->Y}};
    return z;
}

SegmentRunResult BuildObjectsFromSegments(Ttabele& t, char kind, const SegmentRunHooks& hooks) {
    SegmentRunResult out;
    kind = segRunLower(kind);
    if (kind != 'd' && kind != 'u') return out;
    // Hooks may be left empty: without Stopped the run is not interrupted, and a question without
    // a hook counts as Yes.
    auto stopped = [&] { return hooks.Stopped && hooks.Stopped(); };
    auto progress = [&](int phase, int read, int rows) {
        if (hooks.Progress) hooks.Progress(phase, read, rows);
    };
    if (!t.IsOpen() || !t.HasMapTables()) {
        out.Refusal = "Brak mapy dla tabeli " + t.TableName() + ".";
        return out;
    }
    const std::int32_t layer = segRunLayer(t, kind);
    if (layer < 0) {
        out.Refusal = kind == 'd' ? "Brak warstwy działek" : "Brak warstwy użytków";
        return out;
    }

    // Every cz row, read once (the questions redraw the map, which moves
    // the table's own cursors).
    std::vector<SegRunRow> rows;
    std::map<std::int32_t, std::size_t> rowById;
    {
        Table cz = t.CZ.openAnother(OpenMode::ReadOnly);
        cz.setIndex("");
        for (cz.first(); cz.hasCurrent();) {
            SegRunRow r;
            r.Id = kavro::store::IntegerOr(cz.field("Id"));
            r.P1 = kavro::store::IntegerOr(cz.field("Id_p1"));
            r.P2 = kavro::store::IntegerOr(cz.field("Id_p2"));
            r.X1 = cz.field("x1").isNull() ? 0 : cz.field("x1").asFloat();
            r.Y1 = cz.field("y1").isNull() ? 0 : cz.field("y1").asFloat();
            r.X2 = cz.field("x2").isNull() ? 0 : cz.field("x2").asFloat();
            r.Y2 = cz.field("y2").isNull() ? 0 : cz.field("y2").asFloat();
            const std::string typ = cz.field("Typ").isNull() ? std::string() : cz.field("Typ").asString();
            r.Type = typ.empty() ? 0 : typ[0];
            // Holds an index, not a pointer, because `rows` may move its elements as it grows. If
            // an Id occurs twice, the later row is the one found.
            rowById[r.Id] = rows.size();
            rows.push_back(r);
            cz.next();
            if (cz.eof()) break;
        }
    }

    SegmentGraph graph;
    SegmentAnswer last = SegmentAnswer::Yes;
    bool answered = false;
    const int total = static_cast<int>(rows.size());
    for (int i = 0; i < total; ++i) {
        if (stopped()) return out;
        const SegRunRow& r = rows[static_cast<std::size_t>(i)];
        if (SegmentAccepted(r.Type, kind, r.P1, r.P2, r.X1, r.Y1, r.X2, r.Y2)) {
            const auto pair = graph.MakeHalfEdges(r.P1, r.X1, r.Y1, r.P2, r.X2, r.Y2, r.Id);
            const bool skip = hooks.Skipped && hooks.Skipped();
            // After the answer All, or while Skipped returns true, segments go in without a
            // crossing check. The check runs before Insert, so a segment is compared with those
            // accepted earlier, and a crossing comes up when its later segment arrives. Yes keeps
            // both segments.
            if (!(answered && last == SegmentAnswer::All) && !skip) {
                if (const auto crossing = graph.CrossingHalfEdge(pair.first)) {
                    last = hooks.AskAboutCrossing ? hooks.AskAboutCrossing(pair.first, *crossing) : SegmentAnswer::Yes;
                    answered = true;
                    if (last == SegmentAnswer::No) return out;
                }
            }
            graph.Insert(pair);
        }
        progress(0, i + 1, total);
    }

    if (stopped()) return out;
    for (const HalfEdge& h : graph.FreeEnds()) {
        const SegmentAnswer a = hooks.AskAboutSingleSegment ? hooks.AskAboutSingleSegment(h) : SegmentAnswer::Yes;
        // No ends the whole run, whereas All just ends the questions.
        if (a == SegmentAnswer::No) return out;
        if (a == SegmentAnswer::All) break;
    }

    // The old objects of the layer and the half-edges they run along.
    std::vector<std::int32_t> oldObjects;
    {
        Table o = t.O.openAnother(OpenMode::ReadOnly);
        Table dp = t.DP.openAnother(OpenMode::ReadOnly);
        o.setIndex("");
        dp.setIndex("");
        const int wyb = o.fieldIndex("wyb");
        std::vector<std::pair<std::int32_t, std::int32_t>> objects;  // Id_o, first link
        for (o.first(); o.hasCurrent();) {
            const std::string typ = o.field("Typ").isNull() ? std::string() : o.field("Typ").asString();
            // A filled `wyb` leaves the object out; in a table without that field no object is
            // left out for it.
            if ((wyb < 0 || o.field(wyb).isNull()) && typ == std::string(1, kind) &&
                kavro::store::IntegerOr(o.field("Warstwa")) == layer)
                objects.emplace_back(kavro::store::IntegerOr(o.field("Id_o")), kavro::store::IntegerOr(o.field("Id")));
            o.next();
            if (o.eof()) break;
        }
        for (const auto& [idO, first] : objects) {
            if (stopped()) return out;
            // Listed before its chain is read, so an object with an empty or broken chain is still
            // passed on for replacement.
            oldObjects.push_back(idO);
            // The chain by its links, stopping on a repeat.
            std::vector<ChainSegment> chain;
            std::set<std::int32_t> seen;
            std::int32_t link = first;
            // The link must be positive, not yet seen and within MaxChainSegments, so a looping
            // chain ends. A missing link or segment also ends it, and the part read so far still
            // marks its owner.
            while (link > 0 && seen.insert(link).second && chain.size() < static_cast<std::size_t>(MaxChainSegments)) {
                if (!dp.findKey({Value(link)})) break;
                const std::int32_t segment = kavro::store::IntegerOr(dp.field("Id_cz"));
                const std::int32_t next = kavro::store::IntegerOr(dp.field("Next"));
                const auto it = rowById.find(segment);
                if (it == rowById.end()) break;
                const SegRunRow& r = rows[it->second];
                chain.push_back({r.P1, r.P2, r.X1, r.Y1, r.X2, r.Y2});
                link = next;
            }
            graph.MarkOwner(idO, std::move(chain));
            progress(1, total, total);
        }
    }

    // Tracing can be interrupted through the same callback, so its faces are not used until the
    // stop has been asked about again.
    out.Faces = graph.TraceFaces(stopped);
    if (stopped()) return out;

    // Each old object hands its values on to one face: the one holding most
    // of its half-edges.
    const std::vector<TracedFace> faces = graph.Faces();
    std::vector<kavro::edits::SegmentRing> rings;
    std::vector<std::map<std::int32_t, int>> ownerCounts;
    for (const TracedFace& f : faces) {
        if (!f.Closed) {
            ++out.OpenFaces;
            continue;
        }
        if (!f.Bounded()) {
            ++out.Groups;
            continue;
        }
        kavro::edits::SegmentRing r;
        r.MinX = r.MaxX = f.Edges.front().Start->X;
        r.MinY = r.MaxY = f.Edges.front().Start->Y;
        std::map<std::int32_t, int> counts, uses;
        // Counted in a pass of its own, since the return walk along a segment may come much later
        // in the face.
        for (const HalfEdge& h : f.Edges) ++uses[h.Segment];
        for (const HalfEdge& h : f.Edges) {
            // A segment walked there and back hangs inside: no side of the ring.
            if (uses[h.Segment] > 1) continue;
            r.Segments.push_back(h.Segment);
            for (const SegmentNode* n : {h.Start, h.End}) {
                r.MinX = std::min(r.MinX, n->X);
                r.MaxX = std::max(r.MaxX, n->X);
                r.MinY = std::min(r.MinY, n->Y);
                r.MaxY = std::max(r.MaxY, n->Y);
            }
            ++counts[h.Owner];
        }
        // Fewer than three sides left enclose no area. Such a face is not stored and is not
        // included in Objects, Groups or OpenFaces.
        if (r.Segments.size() < 3) continue;
        if (f.Owners.size() == 1) r.SourceIdO = f.Owners.front();
        rings.push_back(std::move(r));
        ownerCounts.push_back(std::move(counts));
    }
    std::map<std::int32_t, std::pair<int, std::size_t>> bestFace;  // owner -> (count, ring)
    // Owner 0 means none. The strict comparison keeps the earlier ring on a tie: an object with 4
    // half-edges in ring 0 and 2 in ring 1 is assigned to ring 0.
    for (std::size_t i = 0; i < rings.size(); ++i)
        for (const auto& [owner, count] : ownerCounts[i])
            if (owner != 0 && (!bestFace.count(owner) || bestFace[owner].first < count)) bestFace[owner] = {count, i};
    for (std::size_t i = 0; i < rings.size(); ++i) {
        // A ring with a single owner keeps it if it is that owner's best ring. Otherwise it takes,
        // among the owners whose best ring it is, the one with the most half-edges, or 0 if there
        // is none. When a parcel is split, one part inherits its values; when parcels with 3 and 2
        // half-edges merge, the one with 3 is the source.
        if (rings[i].SourceIdO != 0 && bestFace[rings[i].SourceIdO].second == i) continue;
        rings[i].SourceIdO = 0;
        int best = 0;
        for (const auto& [owner, count] : ownerCounts[i])
            if (owner != 0 && bestFace[owner].second == i && count > best) {
                best = count;
                rings[i].SourceIdO = owner;
            }
    }
    out.Objects = static_cast<int>(rings.size());
    progress(2, total, total);

    // The only writing step. Stopped is not asked from here on, and Done is set once the call has
    // returned.
    const kavro::edits::SegmentRingsResult written = kavro::edits::ReplaceRingsFromSegments(t, kind, layer, rings, oldObjects);
    out.NewIds = written.NewIds;
    out.Deleted = written.Deleted;
    progress(3, total, total);
    out.Done = true;
    return out;
}

}  // namespace kavro::cadastre
