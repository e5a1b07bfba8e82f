/*
 * Replaces one cz segment by two that meet at a point and rewrites every dp chain that names it.
 * The main loop looks up a link on the old segment, finds and reads its whole chain, writes a new
 * chain with the two halves in walk order, points the owners at it and deletes the old rows.
 * Because the old rows are gone, the next lookup meets another chain, and the loop ends when none
 * is left. The old segment is deleted last, and the EditContext commits everything together.
 */
#include "core/edits/segmentsplit.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/edits/editcontext.h"
#include "core/store/Ttabele.h"

namespace kavro::edits {

using detail::EditContext;
using detail::IntegerOr;
using kavro::db::DbError;
using kavro::db::Field;
using kavro::db::Table;
using kavro::db::Value;

namespace {

struct Segment {
    std::int32_t p1 = 0, p2 = 0;
};

// On success the cz cursor stays on the row found, and RebuildDesignedParcels reads the segment's
// other fields from there.
std::optional<Segment> segmentEnds(Ttabele& t, std::int32_t id) {
    Table& cz = t.CZ;
    cz.setIndex("");
    if (!cz.findKey({Value(id)})) return std::nullopt;
    return Segment{IntegerOr(t.SegmentFields.Id_p1.get()), IntegerOr(t.SegmentFields.Id_p2.get())};
}

struct Xy {
    double x = 0, y = 0;
};

// A point with a null x or y counts as missing, so no segment end gets a made-up place.
std::optional<Xy> pointXy(EditContext& ctx, std::int32_t id) {
    Table& p = ctx.points();
    if (!p.findKey({Value(id)})) return std::nullopt;
    const Field x = p.field("x"), y = p.field("y");
    if (x.isNull() || y.isNull()) return std::nullopt;
    return Xy{x.asFloat(), y.asFloat()};
}

std::int32_t appendSegment(Ttabele& t, std::int32_t pa, Xy a, std::int32_t pb, Xy b, const std::string& typ,
                           const Value& czZ) {
    // The end with the lower point number is stored first, and the coordinates are swapped along
    // with the numbers. Ends 40 and 12 are stored as 12 and 40, the order the check on the old
    // segment asks for.
    if (pb < pa) {
        std::swap(pa, pb);
        std::swap(a, b);
    }
    Table& cz = t.CZ;
    cz.setIndex("");
    SegmentFieldRefs& f = t.SegmentFields;
    cz.append();
    f.Id_p1->setInteger(pa);
    f.Id_p2->setInteger(pb);
    f.x1->setFloat(a.x);
    f.y1->setFloat(a.y);
    f.x2->setFloat(b.x);
    f.y2->setFloat(b.y);
    if (!czZ.isNull()) f.cz_z->setValue(czZ);
    f.Typ->setString(typ);
    cz.post();
    return static_cast<std::int32_t>(cz.rowId());
}

// The first row of the chain that holds dp row `row`: its owner's first
// row, else the row after the nearest earlier chain end.
std::int32_t chainStart(EditContext& ctx, std::int32_t row) {
    if (const std::optional<detail::Owner> owner = ctx.ringOwner(row)) return owner->id;
    Table& dp = ctx.t.DP;
    dp.setIndex("");
    if (!dp.findKey({Value(row)})) return row;
    std::int32_t start = row;
    // Walks back through the rows in Id order until one with Next 0 or null, which ends the chain
    // before. If rows 20 to 24 have Next 21, 0, 23, 24, 0, the walk from 24 passes 23 and 22,
    // stops at 21 and returns 22.
    for (;;) {
        dp.prior();
        if (dp.bof()) break;
        const Field next = ctx.t.LinkFields.Next.get();
        if (next.isNull() || next.asInteger() == 0) break;
        start = static_cast<std::int32_t>(dp.rowId());
    }
    return start;
}

}  // namespace

int RebuildDesignedParcels(Ttabele& table, std::int32_t segmentId, std::int32_t pointId) {
    if (!detail::hasMap(table)) return 0;
    detail::requireWritable(table);
    Ttabele& t = table;
    const std::optional<Segment> old = segmentEnds(t, segmentId);
    if (!old || old->p2 < old->p1 || pointId == old->p1 || pointId == old->p2) return 0;
    // Both values come from the cursor segmentEnds left on the old segment, so they must be read
    // before another cz lookup. The two halves inherit them.
    const std::string typ = t.SegmentFields.Typ->isNull() ? std::string() : t.SegmentFields.Typ->asString();
    const Value czZ = t.SegmentFields.cz_z->value();

    EditContext ctx(t);
    const std::optional<Xy> x1 = pointXy(ctx, old->p1), x2 = pointXy(ctx, old->p2), xp = pointXy(ctx, pointId);
    // Nothing has been written yet, so leaving here changes no table.
    if (!x1 || !x2 || !xp) return 0;
    const std::int32_t a = appendSegment(t, old->p1, *x1, pointId, *xp, typ, czZ);
    const std::int32_t b = appendSegment(t, old->p2, *x2, pointId, *xp, typ, czZ);

    LinkFieldRefs& lf = t.LinkFields;
    int rebuilt = 0;
    std::set<std::int32_t> seen;
    for (;;) {
        Table& bySegment = ctx.linksBySegment();
        // A chain that names the segment twice is rewritten in one turn, and its rows then leave
        // this index together.
        if (!bySegment.findKey({Value(segmentId)})) break;
        const std::int32_t row = static_cast<std::int32_t>(bySegment.rowId());
        if (!seen.insert(row).second) {
            // Left over by a chain already rebuilt: it goes.
            bySegment.deleteRow();
            continue;
        }
        const std::int32_t start = chainStart(ctx, row);

        // The chain's rows in Id order up to the row whose Next is 0.
        Table& dp = t.DP;
        dp.setIndex("");
        std::vector<std::int32_t> rows, segments;
        if (dp.findKey({Value(start)})) {
            for (;;) {
                rows.push_back(static_cast<std::int32_t>(dp.rowId()));
                segments.push_back(IntegerOr(lf.Id_cz.get()));
                const Field next = lf.Next.get();
                if (next.isNull() || next.asInteger() == 0) break;
                dp.next();
                if (dp.eof()) break;
            }
        }
        // When the rows read from the start do not include the link that was found, that link is
        // treated as a chain of its own.
        if (std::find(rows.begin(), rows.end(), row) == rows.end()) {
            rows = {row};
            segments = {segmentId};
        }

        std::vector<std::int32_t> rewritten;
        for (std::size_t k = 0; k < segments.size(); ++k) {
            if (segments[k] != segmentId) {
                rewritten.push_back(segments[k]);
                continue;
            }
            // The segment before, cyclically, tells which way the walk crosses the old one: if
            // neither of its ends is p1, the walk is taken to arrive at p2. Say segment 7 joins 10
            // and 20 and is split at 15. After a segment 20–30 the walk runs 20, 15, 10, so chain
            // 4, 7, 9 becomes 4, b, a, 9. If the previous segment is missing or is the old one
            // itself, the order is a, b.
            const std::int32_t previous = segments[k == 0 ? segments.size() - 1 : k - 1];
            bool arrivesAtP2 = false;
            if (previous != segmentId)
                if (const std::optional<Segment> s = segmentEnds(t, previous))
                    arrivesAtP2 = s->p1 != old->p1 && s->p2 != old->p1;
            rewritten.push_back(arrivesAtP2 ? b : a);
            rewritten.push_back(arrivesAtP2 ? a : b);
        }

        // The new chain, consecutive from its first row.
        dp.setIndex("");
        std::int64_t first = 0;
        const std::int64_t count = static_cast<std::int64_t>(rewritten.size());
        for (std::int64_t k = 0; k < count; ++k) {
            dp.append();
            // The first row takes the number the table gives it and the others are numbered on
            // from there, because chains are read back in Id order. Four links starting at 500
            // fill rows 500 to 503 with Next 501, 502, 503, 0.
            if (k > 0) lf.Id->setInteger(first + k);
            lf.Id_cz->setInteger(rewritten[static_cast<std::size_t>(k)]);
            lf.Next->setInteger(0);
            dp.post();
            if (k == 0) {
                first = dp.rowId();
                // Row numbers are kept as 32-bit integers elsewhere here, so a chain that would
                // run past their range is refused.
                if (first + count > std::numeric_limits<std::int32_t>::max())
                    throw DbError(DbError::Kind::Range, "Zabrakło numerów wierszy w tabeli " + dp.path());
            } else {
                if (!dp.findKey({Value(first + k - 1)}))
                    throw DbError(DbError::Kind::NotFound, "Brak wiersza łącza " + std::to_string(first + k - 1));
                dp.edit();
                lf.Next->setInteger(first + k);
                dp.post();
            }
        }

        // Every parcel or land use that names the old chain takes the new one.
        Table& owners = ctx.objectsById();
        // Other kinds of objects can hold the same number in Id, so rows with other letters are
        // stepped over. A changed Id moves the row within this index, and the search therefore
        // starts afresh after each post. It ends when a pass finds nothing to move.
        while (owners.findKey({Value(rows.front())})) {
            bool moved = false;
            for (; owners.hasCurrent() && IntegerOr(owners.field("Id")) == rows.front();) {
                const std::string ot = owners.field("Typ").isNull() ? "" : owners.field("Typ").asString();
                if (ot == "d" || ot == "u" || ot == "D" || ot == "U") {
                    owners.edit();
                    owners.field("Id").setInteger(first);
                    owners.post();
                    moved = true;
                    break;
                }
                owners.next();
                if (owners.eof()) break;
            }
            if (!moved) break;
        }

        // The old rows go only now, when the owners already name the new chain.
        for (std::int32_t r : rows)
            if (dp.findKey({Value(r)})) dp.deleteRow();
        ++rebuilt;
    }

    // The loop above ends only when no link names the segment. A segment without chains is split
    // as well, and the result is then 0.
    Table& cz = t.CZ;
    cz.setIndex("");
    if (cz.findKey({Value(segmentId)})) cz.deleteRow();
    ctx.commit();
    return rebuilt;
}

}  // namespace kavro::edits
