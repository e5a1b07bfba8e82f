/*
 * Checks a division request in full and then writes it under one EditContext. The new points go in
 * first, because the segment splits and both parts need their row ids. Then the cut boundary
 * segments are rebuilt, the two parts are stored as new objects, and the divided object is deleted
 * last. Parts of kind z pass through the shared t.Vertices buffer to StoreObject; kinds d and u go
 * to StoreParcelRing, which opens an EditContext of its own while this one is open.
 */
#include "core/edits/parceldivision.h"

#include <algorithm>

#include "core/edits/editcontext.h"
#include "core/edits/parcelring.h"
#include "core/edits/segmentsplit.h"
#include "platform/db/table.h"

namespace kavro::edits {

using detail::EditContext;
using detail::IntegerOr;
using kavro::db::DbError;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

namespace {

void checkDivisionPart(const std::vector<DivisionPartVertex>& part, std::size_t newPoints, bool ring) {
    if (part.size() < 3) throw DbError(DbError::Kind::Range, "Część obiektu ma mniej niż trzy wierzchołki.");
    if (part.size() > static_cast<std::size_t>(Ttabele::MaxVertices))
        throw DbError(DbError::Kind::Range, "Część obiektu ma za dużo wierzchołków.");
    // A NewPoint of 0 or more must index the new points: with two of them, 0 and 1 pass and 2
    // throws. A negative one falls back on PointId, which has to be positive for d and u but may
    // be missing for z.
    for (const DivisionPartVertex& v : part)
        if (v.NewPoint >= 0 ? static_cast<std::size_t>(v.NewPoint) >= newPoints : ring && v.PointId <= 0)
            throw DbError(DbError::Kind::Range, "Wierzchołek obiektu bez punktu w tabeli.");
}

bool divisionNumberTaken(Table& byNumber, const std::string& number) {
    // The range just narrows the rows; the string comparison decides, so a row inside the range
    // with another spelling does not count as taken.
    byNumber.setRange({Value(number)}, {Value(number)});
    bool taken = false;
    for (byNumber.first(); byNumber.hasCurrent() && !byNumber.eof(); byNumber.next())
        if (byNumber.field("Numer").asString() == number) {
            taken = true;
            break;
        }
    byNumber.cancelRange();
    return taken;
}

}  // namespace

ParcelDivisionResult StoreParcelDivision(Ttabele& t, const ParcelDivisionRequest& r) {
    ParcelDivisionResult out;
    if (!detail::hasMap(t)) throw DbError(DbError::Kind::NotFound, "Brak mapy dla tabeli " + t.TableName() + ".");
    std::int32_t lineType = 0;
    {
        // A cursor of its own, so that the index and position of t.O stay as they are.
        Table o = t.O.openAnother(OpenMode::ReadOnly);
        o.setIndex("");
        if (!o.findKey({Value(r.IdO)})) throw DbError(DbError::Kind::NotFound, "Brak dzielonego obiektu.");
        out.Kind = detail::letterOf(o.field("Typ").asString());
        out.Layer = IntegerOr(o.field("Warstwa"));
        lineType = IntegerOr(o.field("Typ_l"));
    }
    if (out.Kind != 'd' && out.Kind != 'u' && out.Kind != 'z')
        throw DbError(DbError::Kind::NotFound, "Obiekt nie jest obiektem zamkniętym.");
    checkDivisionPart(r.Part1, r.NewPoints.size(), out.Kind != 'z');
    checkDivisionPart(r.Part2, r.NewPoints.size(), out.Kind != 'z');
    {
        Table byNumber = t.Points.openAnother(OpenMode::ReadOnly);
        detail::setIndexNamed(byNumber, "numer");
        for (std::size_t k = 0; k < r.NewPoints.size(); ++k) {
            const std::string& number = r.NewPoints[k].Number;
            if (number.empty()) throw DbError(DbError::Kind::Range, "Obliczony punkt nie ma numeru");
            // Compared with the k numbers before it as well, because none of the new points is in
            // the table yet and a repeat within the request would not show there.
            const bool repeated = std::any_of(r.NewPoints.begin(), r.NewPoints.begin() + static_cast<std::ptrdiff_t>(k),
                                              [&](const DivisionNewPoint& p) { return p.Number == number; });
            if (repeated || divisionNumberTaken(byNumber, number))
                throw DbError(DbError::Kind::Range, "Punkt " + number + " już istnieje");
        }
    }
    detail::requireWritable(t);
    EditContext ctx(t);

    for (const DivisionNewPoint& p : r.NewPoints) {
        DrawnVertex v;
        v.X = p.X;
        v.Y = p.Y;
        v.Number = p.Number;
        v.Code = p.Code;
        out.PointIds.push_back(detail::appendDrawnPoint(ctx.points(), v, false, detail::codeLayer(ctx, p.Code)));
    }
    const auto pointOf = [&](const DivisionPartVertex& v) {
        return v.NewPoint >= 0 ? out.PointIds[static_cast<std::size_t>(v.NewPoint)] : v.PointId;
    };

    // The boundary segments cut by the line run through the new points, in
    // every parcel and land use that uses them.
    if (out.Kind != 'z') {
        for (std::size_t k = 0; k < r.NewPoints.size(); ++k) {
            std::int32_t a = r.NewPoints[k].SideA, b = r.NewPoints[k].SideB;
            // Segments are looked up with the smaller point id first: SideA 9 and SideB 4 give the
            // key (4, 9). After the swap a is the smaller, so the next test skips the point when
            // either end is unset.
            if (b < a) std::swap(a, b);
            if (a <= 0) continue;
            Table& cz = ctx.segmentsByP1();
            if (!cz.findKey({Value(a), Value(b)})) continue;
            const std::int32_t segment = IntegerOr(cz.field("Id"));
            RebuildDesignedParcels(t, segment, out.PointIds[k]);
        }
    }

    const auto store = [&](const std::vector<DivisionPartVertex>& part) -> std::int32_t {
        if (out.Kind == 'z') {
            for (std::size_t i = 0; i < part.size(); ++i) t.Vertices[i] = {pointOf(part[i]), part[i].X, part[i].Y, 0};
            t.VertexCount = static_cast<int>(part.size());
            double area = 0;
            std::int32_t id = -1;
            try {
                id = t.StoreObject(-1, out.Layer, lineType, 'z', true, area);
            } catch (...) {
                t.VertexCount = 0;
                throw;
            }
            t.VertexCount = 0;
            return id;
        }
        ParcelRingRequest ring;
        ring.IdO = -1;
        ring.Layer = out.Layer;
        ring.Kind = out.Kind;
        // StoreParcelRing writes cz_z for each side whose segment it finds, so the 1e20 set here
        // would replace a stored front if the loop below did not read it back first.
        for (const DivisionPartVertex& v : part) ring.Ring.push_back({pointOf(v), v.X, v.Y, 1e20});
        // The fronts of sides that stay keep their segments' values.
        Table& cz = ctx.segmentsByP1();
        const std::size_t n = ring.Ring.size();
        for (std::size_t i = 0; i < n; ++i) {
            // Side i ends at vertex (i + 1) % n; with four vertices side 3 closes the ring at
            // vertex 0.
            std::int32_t a = ring.Ring[i].PointId, b = ring.Ring[(i + 1) % n].PointId;
            if (b < a) std::swap(a, b);
            if (cz.findKey({Value(a), Value(b)}) && !cz.field("cz_z").isNull())
                ring.Ring[i].MeasuredFront = cz.field("cz_z").asFloat();
        }
        return StoreParcelRing(t, ring).IdO;
    };
    out.Part1 = store(r.Part1);
    out.Part2 = store(r.Part2);
    // Deleted after both parts are stored, so that its segments are still there when store looks
    // up their cz_z.
    detail::deleteObject(ctx, r.IdO, true, false);
    ctx.commit();
    return out;
}

}  // namespace kavro::edits
