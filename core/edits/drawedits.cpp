/*
 * Turns drawing input into rows of the point, object and code tables. The storing functions share
 * one pattern: open an EditContext, make points for vertices that have none, hand the geometry to
 * StoreObject through the table's shared Vertices and VertexCount, then commit. Circles are the
 * exception and write their object row directly. The helpers that take a context or a bare cursor
 * never commit, so they must run inside a caller's edit.
 */
#include "core/edits/drawedits.h"
#include "core/edits/divisionedits.h"

#include <algorithm>
#include <utility>

#include "core/edits/editcontext.h"
#include "core/edits/pointedits.h"
#include "core/store/pointtable.h"
#include "core/store/tablefiles.h"

namespace kavro::edits {

namespace detail {

// Scans owik from the start and passes over rows with a null Kod. The row added for an unknown
// code belongs to the caller's edit and lasts only if the caller commits.
std::int32_t codeLayer(EditContext& ctx, std::int32_t code) {
    Table owik = ctx.t.Owik.openAnother();
    owik.setIndex("");
    const int kod = owik.fieldIndex("Kod"), idw = owik.fieldIndex("Id_w");
    for (owik.first(); owik.hasCurrent() && !owik.eof(); owik.next())
        if (!owik.field(kod).isNull() && owik.field(kod).asInteger() == code) return IntegerOr(owik, idw, 1);
    owik.append();
    owik.field(kod).setInteger(code);
    owik.field(idw).setInteger(1);
    owik.post();
    return 1;
}

// Needs two posts, because the row's id is known only after the first. With id 57, an empty number
// becomes "@57" and pomoc keeps the helper mark; number "12" stays and pomoc becomes 57. An empty
// number with `helper` false still keeps the vertex's code, height and layer.
std::int32_t appendDrawnPoint(Table& points, const DrawnVertex& v, bool helper, std::int32_t layer) {
    // A helper point lies on layer 1 and has no number, code or height.
    const std::string number = helper ? std::string() : v.Number;
    points.append();
    points.field("Ozn").setBool(false);
    points.field("Numer").setString(number);
    points.field("Kod").setInteger(helper ? -1 : v.Code);
    points.field("x").setFloat(v.X);
    points.field("y").setFloat(v.Y);
    points.field("h").setFloat(helper ? 1e20 : v.H);
    points.field("snum").setString("");
    points.field("warstwa").setInteger(helper ? 1 : layer);
    // The sort value is left unset for a point without a number, whose "@" name is made after this
    // post.
    if (!number.empty()) points.field("sort").setInteger(::NumberSortValue(number));
    points.field("pomoc").setInteger(kavro::store::HelperPointMark);
    points.post();
    const auto id = static_cast<std::int32_t>(points.rowId());
    points.edit();
    if (number.empty()) points.field("Numer").setString("@" + std::to_string(id));
    else points.field("pomoc").setInteger(id);
    points.post();
    return id;
}

}  // namespace detail

namespace {

using detail::EditContext;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

// The layer's object data set opened for writing, when the layer has one.
bool openObjectDataSet(Ttabele& t, std::int32_t layer, Table& out) {
    {
        // The layer's Opis row must have Zbior set and Typ_z not set; otherwise the layer counts
        // as having no object data set.
        Table opis = t.Opis.openAnother(OpenMode::ReadOnly);
        if (!opis.findKey({Value(layer)})) return false;
        if (!opis.field("Zbior").asBool() || opis.field("Typ_z").asBool()) return false;
    }
    const std::string path = kavro::store::TableFilePath(t.MapFolder(), std::to_string(layer));
    if (!kavro::db::tableExists(path)) return false;
    // `out` is already open when the id_o check fails, so callers must go by the return value and
    // not by the state of `out`.
    out = Table::open(path);
    return out.fieldIndex("id_o") >= 0;
}

// The new object's colour and masking, and its Typ when it differs from the
// one stored.
void styleObject(Ttabele& t, std::int32_t idO, const DrawingStyle& style, const char* typ) {
    // Runs after StoreObject has made the row and edits it again. For a masking object the fixed
    // line type and pattern replace the line type that StoreObject was given. A missing row is
    // passed over silently.
    Table o = t.O.openAnother();
    if (!o.findRowId(idO)) return;
    const bool masking = style.Masking;
    o.edit();
    if (typ) o.field("Typ").setString(typ);
    if (o.hasField("kolor")) o.field("kolor").setInteger(style.Colour);
    if (masking) {
        o.field("Typ_l").setInteger(119);
        o.field("wzor").setInteger(8);
    }
    o.post();
}

}  // namespace

// Wraps codeLayer in an edit of its own, for callers that have none open.
std::int32_t CodeLayer(Ttabele& table, std::int32_t code) {
    EditContext ctx(table);
    const std::int32_t layer = detail::codeLayer(ctx, code);
    ctx.commit();
    return layer;
}

// Runs in three steps: points for the vertices, the shared vertex buffer, then StoreObject. The
// point ids must be complete before the buffer is filled, since both the objects and the test for
// a closed contour use them.
StoredDrawing StorePolyline(Ttabele& t, char letter, std::int32_t layer, std::span<const DrawnVertex> vertices,
                            const DrawingStyle& style) {
    StoredDrawing out;
    const char kind = style.LayerKind;
    const bool ring = kind == 'd' || kind == 'u';
    // Leaves before an edit is opened, so a letter such as 's' on a 'd' layer returns IdO 0 and
    // creates no points.
    if (ring && letter != 'z' && letter != 'o') return out;
    const std::size_t n = vertices.size();
    EditContext ctx(t);
    // The point of each vertex, with those made for it.
    std::vector<std::int32_t> ids(n);
    {
        Table points = t.Points.openAnother();
        // The layer of each code looked up once for the whole input.
        std::vector<std::pair<std::int32_t, std::int32_t>> codeLayers;
        for (std::size_t i = 0; i < n; ++i) {
            const DrawnVertex& p = vertices[i];
            ids[i] = p.Id_p;
            // Any non-zero id is taken over as it is, including -1 for a position that is no
            // point.
            if (p.Id_p != 0) continue;
            auto known = std::find_if(codeLayers.begin(), codeLayers.end(),
                                      [&](const auto& e) { return e.first == p.Code; });
            // The result of insert is assigned back because the vector may reallocate, which would
            // leave the old iterator invalid. Ten new vertices with code 7 thus search owik once.
            if (known == codeLayers.end()) known = codeLayers.insert(known, {p.Code, detail::codeLayer(ctx, p.Code)});
            ids[i] = detail::appendDrawnPoint(points, p, false, known->second);
            out.NewPoints.push_back(ids[i]);
        }
    }
    // The vertex buffer from vertex `from` on.
    const auto fill = [&](std::size_t from, std::size_t count) {
        // The caller must keep from + count within the n vertices. Entries beyond `count` stay
        // from earlier use, so VertexCount has to be set along with them.
        for (std::size_t i = 0; i < count; ++i)
            t.Vertices[i] = {ids[from + i], vertices[from + i].X, vertices[from + i].Y, 0};
        t.VertexCount = static_cast<int>(count);
    };
    double area = 0;
    if (ring && letter == 'o') {
        // Only the boundary segments of the sides.
        for (std::size_t i = 1; i < n; ++i) {
            // n vertices give n - 1 segments: four vertices store the pairs 0-1, 1-2 and 2-3. IdO
            // stays 0 on this path, as there is no single object to return.
            fill(i - 1, 2);
            t.StoreObject(-1, layer, style.LayerLineType, kind == 'd' ? 'x' : 'y', false, area);
        }
    } else {
        char stored = ring ? kind : letter;
        bool closedCurve = false;
        if (stored == 'B') {
            // StoreObject gets 'z' for a closed curve, and styleObject then changes the stored Typ
            // to "b".
            stored = 'z';  // a closed chain, retyped below
            closedCurve = true;
        }
        std::size_t count = n;
        // Closure is judged by point id and not by position. Ids 4, 5, 6, 4 become an 'H' of 4, 5,
        // 6; a contour that starts and ends on -1 stays an 'h', and so does one whose two ends
        // each got a new point.
        if (stored == 'h' && n > 2 && ids[n - 1] > 0 && ids[n - 1] == ids[0]) {
            // Back on its first point: a closed contour through it once.
            stored = 'H';
            --count;
        }
        fill(0, count);
        out.IdO = t.StoreObject(-1, layer, style.LineType, stored, true, area);
        styleObject(t, out.IdO, style, closedCurve ? "b" : nullptr);
    }
    ctx.commit();
    return out;
}

// The object row is appended directly, without the vertex buffer. The row takes no radius of its
// own; it is held by the box, as half of its width.
StoredDrawing StoreCircle(Ttabele& t, std::int32_t layer, const DrawnVertex* centre, double cx, double cy, double r,
                          const DrawingStyle& style) {
    StoredDrawing out;
    Table dataSet;
    const bool withDataSet = openObjectDataSet(t, layer, dataSet);
    EditContext ctx(t);
    // Joining puts the data set's row into the same transaction as the object. The set is declared
    // before the context, so it is still alive when the context is destroyed.
    if (withDataSet) ctx.join(dataSet);
    std::int32_t id = 0;
    // Without a centre the object's Id is 0. A centre with Id_p -1 gets no new point, and -1 is
    // written as the Id.
    if (centre) {
        id = centre->Id_p;
        if (id == 0) {
            Table points = t.Points.openAnother();
            id = detail::appendDrawnPoint(points, *centre, true, 1);
            out.NewPoints.push_back(id);
        }
    }
    Table o = t.O.openAnother();
    o.setIndex("");
    o.append();
    o.field("Typ").setString("e");
    o.field("Warstwa").setInteger(layer);
    o.field("Id").setInteger(id);
    // Centre (100, 200) with r 5 gives x from 95 to 105 and y from 195 to 205.
    o.field("Max_x").setFloat(cx + r);
    o.field("Max_y").setFloat(cy + r);
    o.field("Min_x").setFloat(cx - r);
    o.field("Min_y").setFloat(cy - r);
    o.field("Typ_l").setInteger(style.LineType);
    if (o.hasField("kolor")) o.field("kolor").setInteger(style.Colour);
    if (o.hasField("t")) o.field("t").setBool(false);
    o.post();
    // The row id is read after the post and before the data set row, which needs it for id_o.
    out.IdO = static_cast<std::int32_t>(o.rowId());
    if (withDataSet) {
        dataSet.append();
        dataSet.field(dataSet.fieldIndex("id_o")).setInteger(out.IdO);
        dataSet.post();
    }
    ctx.commit();
    return out;
}

StoredDrawing StoreArc(Ttabele& t, std::int32_t layer, std::span<const DrawnVertex, 3> vertices,
                       const DrawingStyle& style) {
    StoredDrawing out;
    EditContext ctx(t);
    {
        Table points = t.Points.openAnother();
        for (std::size_t i = 0; i < 3; ++i) {
            const DrawnVertex& v = vertices[i];
            std::int32_t id = v.Id_p;
            // The new point is a helper, so a number, code or height given in the vertex is not
            // stored.
            if (id == 0) {
                id = detail::appendDrawnPoint(points, v, true, 1);
                out.NewPoints.push_back(id);
            }
            t.Vertices[i] = {id, v.X, v.Y, 0};
        }
    }
    t.VertexCount = 3;
    double area = 0;
    out.IdO = t.StoreObject(-1, layer, style.LineType, 'a', true, area);
    Table o = t.O.openAnother();
    // The colour is not among StoreObject's arguments, so the new row is found again and edited,
    // within the same transaction.
    if (o.findRowId(out.IdO) && o.hasField("kolor")) {
        o.edit();
        o.field("kolor").setInteger(style.Colour);
        o.post();
    }
    ctx.commit();
    return out;
}

// An empty chain returns before an edit is opened. Points are made first and the segments after
// them, since the segments refer to the points by id.
StoredDivision StoreDivision(Ttabele& t, std::int32_t layer, std::span<const DrawnVertex> chain, bool segments,
                             const DrawingStyle& style) {
    StoredDivision out;
    if (chain.empty()) return out;
    EditContext ctx(t);
    {
        Table points = t.Points.openAnother();
        for (const DrawnVertex& v : chain) {
            std::int32_t id = v.Id_p;
            if (id == 0) id = detail::appendDrawnPoint(points, v, false, detail::codeLayer(ctx, v.Code));
            // Existing ids are pushed too, which keeps PointIds parallel to `chain`; the segment
            // loop indexes both with the same i.
            out.PointIds.push_back(id);
        }
    }
    if (segments) {
        double area = 0;
        // A chain of one vertex yields its point and no object.
        for (std::size_t i = 1; i < chain.size(); ++i) {
            t.Vertices[0] = {out.PointIds[i - 1], chain[i - 1].X, chain[i - 1].Y, 0};
            t.Vertices[1] = {out.PointIds[i], chain[i].X, chain[i].Y, 0};
            t.VertexCount = 2;
            out.Objects.push_back(t.StoreObject(-1, layer, style.LineType, 'o', true, area));
        }
    }
    ctx.commit();
    return out;
}

// The ids come back in the order of the input, and one commit covers the whole list.
std::vector<std::int32_t> StoreDrawnPoints(Ttabele& t, std::span<const DrawnVertex> points) {
    std::vector<std::int32_t> ids;
    if (points.empty()) return ids;
    EditContext ctx(t);
    Table p = t.Points.openAnother();
    for (const DrawnVertex& v : points)
        ids.push_back(detail::appendDrawnPoint(p, v, false, detail::codeLayer(ctx, v.Code)));
    ctx.commit();
    return ids;
}

// The cursor must stand on the row already posted, as its id is read first. For id 57 an empty
// number becomes "@57", "@a" stays and is marked as a helper, and "12" gets pomoc 57. Unlike
// appendDrawnPoint, sort is also set for helpers, from the final number.
void FinishNewPointRow(Table& points) {
    const auto id = static_cast<std::int32_t>(points.rowId());
    std::string number = points.field("Numer").asString();
    points.edit();
    if (number.empty() || number[0] == '@') {
        points.field("pomoc").setInteger(kavro::store::HelperPointMark);
        if (number.empty()) number = "@" + std::to_string(id);
        points.field("Numer").setString(number);
    } else {
        points.field("pomoc").setInteger(id);
    }
    points.field("sort").setInteger(::NumberSortValue(number));
    points.post();
}

namespace {

std::int32_t appendPlacedPoint(EditContext& ctx, const PlacedPoint& point) {
    // A layer given by the caller skips the code lookup, so an unknown code then adds no owik row.
    const std::int32_t layer = point.Layer ? *point.Layer : detail::codeLayer(ctx, point.Code);
    Table p = ctx.t.Points.openAnother();
    p.append();
    p.field("Ozn").setBool(false);
    p.field("Numer").setString(point.Number);
    p.field("Kod").setInteger(point.Code);
    p.field("x").setFloat(point.X);
    p.field("y").setFloat(point.Y);
    p.field("h").setFloat(point.H);
    p.field("snum").setString("");
    p.field("warstwa").setInteger(layer);
    // A provisional mark; FinishNewPointRow replaces it with the row's id when the point has an
    // ordinary number.
    p.field("pomoc").setInteger(kavro::store::HelperPointMark);
    if (point.Angle) p.field("kat").setFloat(*point.Angle);
    if (point.Colour && p.hasField("kolor")) p.field("kolor").setInteger(*point.Colour);
    p.post();
    FinishNewPointRow(p);
    return static_cast<std::int32_t>(p.rowId());
}

}  // namespace

std::int32_t StorePlacedPoint(Ttabele& t, const PlacedPoint& point) {
    EditContext ctx(t);
    const std::int32_t id = appendPlacedPoint(ctx, point);
    ctx.commit();
    return id;
}

std::int32_t PlaceSymbol(Ttabele& t, std::int32_t pointId, const PlacedPoint& symbol, bool codeToLayer) {
    EditContext ctx(t);
    std::int32_t id = pointId;
    {
        Table p = t.Points.openAnother();
        // An existing point keeps its number, position and height; the values of `symbol` for
        // those are used just when a new point is made.
        if (id > 0 && p.findRowId(id)) {
            p.edit();
            p.field("Kod").setInteger(symbol.Code);
            if (symbol.Layer) p.field("warstwa").setInteger(*symbol.Layer);
            if (symbol.Angle) p.field("kat").setFloat(*symbol.Angle);
            if (symbol.Colour && p.hasField("kolor")) p.field("kolor").setInteger(*symbol.Colour);
            p.post();
        } else {
            id = appendPlacedPoint(ctx, symbol);
        }
    }
    // Runs after the point row is posted and its cursor closed, and before the commit, so that the
    // symbol and the layer change succeed or fail together.
    if (codeToLayer) SetPointCode(t, id, symbol.Code, false);
    ctx.commit();
    return id;
}

// A missing file or field returns before an edit is opened. The scan passes over null ids and
// stops at the first row of the point; with no such row nothing is written.
void SetParcelNumber(Ttabele& t, std::int32_t layer, std::int32_t pointId, const std::string& parcel) {
    const std::string path = kavro::store::TableFilePath(t.MapFolder(), std::to_string(layer));
    if (!kavro::db::tableExists(path)) return;
    Table set = Table::open(path);
    if (!set.hasField("nr_dzialki")) return;
    set.setIndex("");
    EditContext ctx(t);
    ctx.join(set);
    for (set.first(); set.hasCurrent() && !set.eof(); set.next())
        if (!set.field("Id_o").isNull() && set.field("Id_o").asInteger() == pointId) {
            set.edit();
            set.field("nr_dzialki").setString(parcel);
            set.post();
            break;
        }
    ctx.commit();
}

}  // namespace kavro::edits
