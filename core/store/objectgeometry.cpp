// Object geometry: the vertex buffer of Ttabele filled from the map tables and
// written back into them.
//
// How each object letter is kept:
//   z            closed chain of l rows (the last Next is the first Id)
//   o h b S s    open chain of l rows (last Next 0)
//   a            three l rows: the two ends, then a point on the arc
//   w            l rows in pairs, one pair per separate segment
//   e            no l rows; o.Id is the helper point at the centre, the box
//                is centre +- radius
//   l            no l rows; the segment is a diagonal of the box, o.Id -1
//                from (Min_x, Min_y) to (Max_x, Max_y), 0 from (Min_x, Max_y)
//                to (Max_x, Min_y)
//   d u          chain of dp rows, each naming a cz segment shared with the
//                neighbouring rings
// StoreObject also takes H (a closed contour, kept as h), W and L (segments
// that become l objects) and x, y (one free cz segment of kind d or u).
#include "core/store/objectgeometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/store/editscope.h"
#include "core/store/pointtable.h"
#include "core/store/tablefiles.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

using kavro::db::DbError;
using kavro::db::Field;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;
using kavro::store::IntegerOr;
using kavro::store::NoValue;

namespace {

constexpr int kMax = Ttabele::MaxVertices;

std::string letter(char typ) { return std::string(1, typ); }

[[noreturn]] void refuseLoad(std::int32_t idO) {
    throw DbError(DbError::Kind::Range, "Obiekt " + std::to_string(idO) + " ma więcej niż " +
                                            std::to_string(kMax) + " wierzchołków i nie może zostać wczytany.");
}

using kavro::store::IndexNamed;

void setIndexNamed(Table& t, std::string_view name) {
    const std::string own = IndexNamed(t, name);
    if (own.empty())
        throw DbError(DbError::Kind::NotFound, "Brak indeksu " + std::string(name) + " w tabeli " + t.path());
    t.setIndex(own);
}

// Appends `count` rows with consecutive Ids to `t`: fill(k) sets the fields of
// row k, Next is the row's own Id + 1, on the last row 0, or the first Id when
// `closed`. Returns the first Id.
template <typename Fill>
std::int32_t appendChainRows(Table& t, Field id, Field next, int count, bool closed, Fill&& fill) {
    t.setIndex("");  // no range: a posted row stays the current one
    t.append();
    fill(0);
    next.setInteger(0);
    t.post();
    const std::int64_t first = t.rowId();
    if (first + count > std::numeric_limits<std::int32_t>::max())
        throw DbError(DbError::Kind::Range, "Zabrakło numerów wierszy w tabeli " + t.path());
    const auto nextOf = [&](int k) -> std::int64_t { return k + 1 < count ? first + k + 1 : closed ? first : 0; };
    if (nextOf(0) != 0) {
        t.edit();
        next.setInteger(nextOf(0));
        t.post();
    }
    // The Ids are given: the chain stays consecutive whatever the counter does.
    if (count > 1)
        t.appendRows(count - 1, [&](int j) {
            const int k = j + 1;
            id.setInteger(first + k);
            fill(k);
            next.setInteger(nextOf(k));
        });
    return static_cast<std::int32_t>(first);
}

// Prints `v` with `decimals` digits after the point and reads it back.
double printedRound(double v, int decimals) {
    char buf[800];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return v;
    double r = v;
    std::from_chars(buf, end, r);
    return r;
}

// What printedRound gives (the digits of the exact binary value rounded half
// to even, read back), in arithmetic: |v| * 10^decimals is held exactly as
// the product and its error (fma) and rounded to a whole n, and n divided by
// 10^decimals is the correctly rounded quotient of two exact numbers, as
// reading the digits is. Values out of that reach (not finite, too large or
// too small, more decimals than an exact power of ten) are printed.
double roundToDecimals(double v, int decimals) {
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (decimals >= 0 && decimals <= 22 && std::isfinite(v)) {
        const double a = std::fabs(v), s = kPow10[decimals];
        const double p = a * s;
        if (p < 4503599627370496.0 && (a == 0 || a > 1e-280)) {  // 2^52
            const double err = std::fma(a, s, -p);  // a * s == p + err exactly
            double n = std::nearbyint(p);           // ties to even
            const double r = p - n;                 // exact
            if (r == 0.5 && err > 0) n += 1;
            else if (r == -0.5 && err < 0) n -= 1;
            return std::copysign(n / s, v);
        }
    }
    return printedRound(v, decimals);
}

}  // namespace

namespace kavro::store {

MapExtent ArcExtents(const VertexEntry& p0, const VertexEntry& p1, const VertexEntry& p2) {
    ExtentAccumulator box;
    box.add(p0);
    box.add(p1);
    box.add(p2);
    MapExtent e = box.e;
    const double x0 = p0.X, y0 = p0.Y, x1 = p1.X, y1 = p1.Y, x2 = p2.X, y2 = p2.Y;
    const double w = 2 * (y0 * (x1 - x2) + y1 * (x2 - x0) + y2 * (x0 - x1));
    if (std::fabs(w) <= 1e-20) return e;
    const double s0 = x0 * x0 + y0 * y0, s1 = x1 * x1 + y1 * y1, s2 = x2 * x2 + y2 * y2;
    const double cx = ((y2 - y1) * s0 + (y0 - y2) * s1 + (y1 - y0) * s2) / w;
    const double cy = ((x1 - x2) * s0 + (x2 - x0) * s1 + (x0 - x1) * s2) / w;
    const double r = std::hypot(x2 - cx, y2 - cy);
    const auto quadrant = [&](const VertexEntry& p) {
        if (p.X >= cx) return p.Y >= cy ? 0 : 1;
        return p.Y < cy ? 2 : 3;
    };
    const VertexEntry& s = w > 0 ? p1 : p0;
    const VertexEntry& en = w > 0 ? p0 : p1;
    const int qs = quadrant(s);
    int qe = quadrant(en);
    if (qe < qs) qe += 4;
    if (qs == qe && ((qs > 1 && s.Y > en.Y) || (qs <= 1 && s.Y < en.Y))) qe += 4;
    for (int q = qs; q < qe; ++q) {
        switch (q % 4) {
        case 0: e.MaxX = cx + r; break;
        case 1: e.MinY = cy - r; break;
        case 2: e.MinX = cx - r; break;
        default: e.MaxY = cy + r; break;
        }
    }
    return e;
}

EntryBounds StoreEntryBounds(char typ) {
    switch (typ) {
    case 'e': return {0, kMax};  // entry 0 the centre, entry 1's X the radius
    case 'l':
    case 'w':
    case 'W':
    case 'x':
    case 'y': return {2, kMax};
    case 'L': return {1, kMax - 1};  // entry VertexCount ends the last segment
    case 'a': return {3, 3};
    case 'z':
    case 'H':
    case 'o':
    case 'h':
    case 'b':
    case 'S':
    case 's':
    case 'd':
    case 'u': return {1, kMax};
    default: return {};
    }
}

}  // namespace kavro::store

void Ttabele::requireMap(const char* operation) const {
    if (!open_ || !hasMap_)
        throw DbError(DbError::Kind::State, "Tabela " + tableName_ + " nie ma mapy.",
                      std::string(operation) + " needs the map tables");
}

// ---------------------------------------------------------------------------
// Loading

bool Ttabele::LoadObject(std::int32_t idO, std::int32_t id, char typ) {
    requireMap("LoadObject");
    switch (typ) {
    case 'd':
    case 'u': loadRing(idO, id); return true;
    case 'z': return loadChain(idO, id, true, false);
    case 'o':
    case 'b':
    case 'h':
    case 'S':
    case 's': loadChain(idO, id, true, true); return true;
    case 'a': loadChain(idO, id, true, false); return true;
    case 'w':
        loadChain(idO, id, true, false);
        VertexCount &= ~1;
        return true;
    case 'e':
    case 'l': loadFromObjectRow(idO, id, typ); return true;
    default: VertexCount = 0; return true;
    }
}

// Walks l rows in Id order from row `id` up to the row whose Next is 0 or
// `id` (a closed chain); with `appendClosing` a closed chain gets its first
// vertex again at the end. A long chain is read on by one statement after its
// first rows, which is faster than the cursor's read-ahead.
bool Ttabele::loadChain(std::int32_t idO, std::int32_t id, bool stopAtFirst, bool appendClosing) {
    constexpr int kCursorRows = 256;
    VertexCount = 0;
    L.setIndex("");
    if (!L.findKey({Value(id)})) return false;
    int n = 0;
    bool closed = false;
    // Takes one row; false when it ends the chain.
    const auto take = [&](std::int32_t pointId, double x, double y, std::int64_t next) {
        if (n == kMax) refuseLoad(idO);
        Vertices[static_cast<std::size_t>(n++)] = {pointId, x, y, 0};
        if (next == 0) return false;
        if (stopAtFirst && next == id) {
            closed = true;
            return false;
        }
        return true;
    };
    const Field rowId = VertexFields.Id.get(), idp = VertexFields.Id_p.get();
    const Field x = VertexFields.X.get(), y = VertexFields.Y.get(), next = VertexFields.Next.get();
    for (;;) {
        if (!take(IntegerOr(idp, -1), x.asFloat(), y.asFloat(), next.asInteger())) break;
        if (n == kCursorRows) {
            kavro::db::Query q(kavro::fs::parentPath(L.path()));
            q.exec("SELECT \"Id_p\", \"x\", \"y\", \"Next\" FROM " +
                       kavro::db::quoteTableName(kavro::fs::fileName(L.path())) + " WHERE \"Id\" > ? ORDER BY \"Id\"",
                   {Value(rowId.asInteger())});
            while (q.next()) {
                if (!take(IntegerOr(q.value(0), -1), q.asFloat(1), q.asFloat(2), q.asInteger(3))) break;
            }
            break;
        }
        L.next();
        if (L.eof()) break;
    }
    if (appendClosing && closed) {
        if (n == kMax) refuseLoad(idO);
        Vertices[static_cast<std::size_t>(n)] = Vertices[0];
        ++n;
    }
    VertexCount = n;
    return true;
}

void Ttabele::loadRing(std::int32_t idO, std::int32_t id) {
    VertexCount = 0;
    DP.setIndex("");
    CZ.setIndex("");
    Table points = Points.openAnother(OpenMode::ReadOnly);  // primary order: Id_p
    const Field px = points.field("x"), py = points.field("y");
    const auto restorePoints = [&] {
        const std::string moj = IndexNamed(Points, "moj");
        if (!kavro::text::equalsNoCase(Points.indexName(), moj) || Points.hasRange()) Points.setIndex(moj);
    };
    if (!DP.findKey({Value(id)})) {
        restorePoints();
        return;
    }
    const Field next = LinkFields.Next.get(), idCz = LinkFields.Id_cz.get();
    struct End {
        std::int32_t id;
        double x, y;
    };
    std::int32_t s = -1, e = -1;
    bool first = true;
    int n = 0;
    for (;;) {
        const std::int64_t nx = next.asInteger();
        if (CZ.findKey({Value(idCz.asInteger())})) {
            End a{IntegerOr(SegmentFields.Id_p1.get(), -1), SegmentFields.x1->asFloat(), SegmentFields.y1->asFloat()};
            End b{IntegerOr(SegmentFields.Id_p2.get(), -1), SegmentFields.x2->asFloat(), SegmentFields.y2->asFloat()};
            // The first segment may run against the walk: decided by whether
            // it touches the second one at its end.
            if (first && e >= 0 && e != a.id && e != b.id) {
                std::swap(s, e);
                first = false;
            }
            if (e != a.id) std::swap(a, b);
            s = a.id;
            e = b.id;
            const End& v = first ? a : b;
            if (n == kMax) refuseLoad(idO);
            VertexEntry& out = Vertices[static_cast<std::size_t>(n++)];
            if (v.id > 0 && points.findKey({Value(v.id)}))
                out = {v.id, px.asFloat(), py.asFloat(), 0};
            else
                out = {-1, v.x, v.y, 0};
        }
        kavro::ui::current().progressStep();
        if (nx == 0) break;
        DP.next();
        if (DP.eof()) break;
    }
    VertexCount = n;
    restorePoints();
}

void Ttabele::loadFromObjectRow(std::int32_t idO, std::int32_t id, char typ) {
    VertexCount = 0;
    Table o = O.openAnother(OpenMode::ReadOnly);  // primary order: Id_o
    if (!o.findKey({Value(idO)})) return;
    const double maxX = o.field("Max_x").asFloat(), maxY = o.field("Max_y").asFloat();
    const double minX = o.field("Min_x").asFloat(), minY = o.field("Min_y").asFloat();
    if (typ == 'l') {
        if (id != 0) {
            Vertices[0] = {-1, minX, minY, 0};
            Vertices[1] = {-1, maxX, maxY, 0};
        } else {
            Vertices[0] = {-1, minX, maxY, 0};
            Vertices[1] = {-1, maxX, minY, 0};
        }
        VertexCount = 2;
        return;
    }
    // A circle: the centre point, or the middle of the box when it is gone.
    bool centre = false;
    if (id != 0) {
        Table points = Points.openAnother(OpenMode::ReadOnly);
        if (points.findKey({Value(id)})) {
            Vertices[0].PointId = id;
            Vertices[0].X = points.field("x").asFloat();
            Vertices[0].Y = points.field("y").asFloat();
            centre = true;
        } else {
            Vertices[0].PointId = -1;
        }
        const std::string moj = IndexNamed(Points, "moj");
        if (!kavro::text::equalsNoCase(Points.indexName(), moj) || Points.hasRange()) Points.setIndex(moj);
    }
    if (!centre) {
        Vertices[0].X = (maxX + minX) / 2;
        Vertices[0].Y = (maxY + minY) / 2;
    }
    Vertices[1].X = std::fabs(maxX - minX) / 2;
    VertexCount = 0;
}

void Ttabele::LoadFreeSegments(char typ) {
    requireMap("LoadFreeSegments");
    VertexCount = 0;
    Table links = DP.openAnother(OpenMode::ReadOnly);
    setIndexNamed(links, "i");
    CZ.setIndex("");
    const std::string kind = letter(typ);
    int n = 0;
    CZ.first();
    while (CZ.hasCurrent()) {
        const std::string t = SegmentFields.Typ->asString();
        if ((kavro::text::equalsNoCase(t, kind) || kavro::text::equalsNoCase(t, "w")) &&
            !links.findKey({Value(SegmentFields.Id->asInteger())})) {
            if (n + 2 > kMax)
                throw DbError(DbError::Kind::Range, "Wolnych odcinków jest więcej niż " + std::to_string(kMax / 2) +
                                                        "; nie mogą zostać wczytane.");
            Vertices[static_cast<std::size_t>(n++)] = {IntegerOr(SegmentFields.Id_p1.get(), -1),
                                                       SegmentFields.x1->asFloat(), SegmentFields.y1->asFloat(), 0};
            Vertices[static_cast<std::size_t>(n++)] = {IntegerOr(SegmentFields.Id_p2.get(), -1),
                                                       SegmentFields.x2->asFloat(), SegmentFields.y2->asFloat(), 0};
        }
        CZ.next();
        if (CZ.eof()) break;
    }
    VertexCount = n;
}

// ---------------------------------------------------------------------------
// Storing

std::int32_t Ttabele::StoreObject(std::int32_t idO, std::int32_t layer, std::int32_t lineType, char typ,
                                  bool addDataSet, double& area) {
    requireMap("StoreObject");
    try {
        return storeObject(idO, layer, lineType, typ, addDataSet, area);
    } catch (...) {
        // A row left half-filled would be posted by the cursor's next move.
        for (Table* t : {&O, &L, &DP, &CZ, &Points})
            if (t->isOpen() && t->state() != Table::State::Browse) t->cancel();
        throw;
    }
}

std::int32_t Ttabele::storeObject(std::int32_t idO, std::int32_t layer, std::int32_t lineType, char typ,
                                  bool addDataSet, double& area) {
    const kavro::store::EntryBounds bounds = kavro::store::StoreEntryBounds(typ);
    if (bounds.MinEntries < 0)
        throw DbError(DbError::Kind::Range, "Nieznany typ obiektu: " + letter(typ) + ". Obiekt nie został zapisany.");
    const int n = VertexCount;
    if (n < bounds.MinEntries || n > bounds.MaxEntries) {
        std::string text;
        if (typ == 'a')
            text = "Łuk wymaga dokładnie trzech punktów.";
        else if (n > bounds.MaxEntries)
            text = "Obiekt ma więcej niż " + std::to_string(bounds.MaxEntries) + " wierzchołków.";
        else
            text = "Obiekt typu " + letter(typ) + " wymaga co najmniej " + std::to_string(bounds.MinEntries) +
                   (bounds.MinEntries == 1 ? " wierzchołka." : " wierzchołków.");
        throw DbError(DbError::Kind::Range, text + " Obiekt nie został zapisany.",
                      "VertexCount " + std::to_string(n));
    }

    if (typ == 'W' || typ == 'L') {
        kavro::store::EditScope scope(O, {});
        storeSegmentObjects(layer, lineType, typ == 'W');
        scope.commit();
        return -1;
    }
    if (typ == 'x' || typ == 'y') {
        kavro::store::EditScope scope(CZ, {});
        storeFreeSegment(typ == 'x' ? 'd' : 'u');
        scope.commit();
        return -1;
    }

    if (idO >= 0) {
        Table o = O.openAnother(OpenMode::ReadOnly);
        if (!o.findKey({Value(idO)}))
            throw DbError(DbError::Kind::NotFound,
                          "Obiekt " + std::to_string(idO) + " nie istnieje w tabeli obiektów. Obiekt nie został zapisany.");
    }

    struct SpareClose {
        Table& t;
        bool used = false;
        ~SpareClose() {
            if (used) t.close();
        }
    } spare{Spare};
    const bool dataSet = idO < 0 && addDataSet && layerHasObjectDataSet(layer);
    spare.used = dataSet;

    // Every file the letter writes, in one transaction from the start.
    const bool ring = typ == 'd' || typ == 'u';
    const bool chain = !ring && typ != 'e' && typ != 'l';
    kavro::store::EditScope scope(O, {typ == 'e' ? &Points : nullptr, chain ? &L : nullptr, ring ? &CZ : nullptr,
                                      ring ? &DP : nullptr, dataSet ? &Spare : nullptr});
    std::int32_t objectId = 0;
    ExtentAccumulator box;
    double newArea = 0;
    const std::span<const VertexEntry> vertices(Vertices.data(), static_cast<std::size_t>(n));
    switch (typ) {
    case 'e': {
        Table points = Points.openAnother();
        objectId = kavro::store::AppendHelperPoint(points, Vertices[0].X, Vertices[0].Y);
        const double r = Vertices[1].X;
        box.add(Vertices[0].X - r, Vertices[0].Y - r);
        box.add(Vertices[0].X + r, Vertices[0].Y + r);
        break;
    }
    case 'l': {
        const VertexEntry &a = Vertices[0], &b = Vertices[1];
        objectId = ((a.X > b.X) != (a.Y > b.Y)) ? 0 : -1;
        box.add(a);
        box.add(b);
        break;
    }
    case 'w': {
        const int m = n & ~1;  // an odd last entry is no segment
        objectId = appendVertexChain(0, m, false);
        for (int k = 0; k < m; ++k) box.add(Vertices[static_cast<std::size_t>(k)]);
        break;
    }
    case 'z':
    case 'H':
        objectId = appendVertexChain(0, n, true);
        for (const VertexEntry& v : vertices) box.add(v);
        newArea = PolygonArea(vertices, Options.XYDecimals);
        break;
    case 'd':
    case 'u':
        objectId = storeRing(typ);
        for (const VertexEntry& v : vertices) box.add(v);
        newArea = PolygonArea(vertices, Options.XYDecimals);
        break;
    default:  // o h b a S s
        objectId = appendVertexChain(0, n, false);
        for (const VertexEntry& v : vertices) box.add(v);
        if (typ == 'a') {
            const MapExtent arc = kavro::store::ArcExtents(Vertices[0], Vertices[1], Vertices[2]);
            if (arc.MinX < NoValue) box.e = arc;
        }
        break;
    }

    const std::string written = letter(typ == 'H' ? 'h' : typ);
    const auto setGeometry = [&](Table& t) {
        t.field("Typ").setString(written);
        t.field("Warstwa").setInteger(layer);
        t.field("Id").setInteger(objectId);
        t.field("Max_x").setFloat(box.e.MaxX);
        t.field("Max_y").setFloat(box.e.MaxY);
        t.field("Min_x").setFloat(box.e.MinX);
        t.field("Min_y").setFloat(box.e.MinY);
    };
    if (idO < 0) {
        O.setIndex("");
        O.append();
        setGeometry(O);
        ObjectFields.Typ_l->setInteger(lineType);
        if (ObjectFields.t) ObjectFields.t->setBool(false);
        if (ObjectFields.kolor) ObjectFields.kolor->setInteger(-1);
        O.post();
        idO = static_cast<std::int32_t>(O.rowId());
        if (dataSet) addDataSetRow(layer, idO);
    } else {
        Table o = O.openAnother();
        if (!o.findKey({Value(idO)}))
            throw DbError(DbError::Kind::NotFound, "Obiekt " + std::to_string(idO) + " nie istnieje w tabeli obiektów.");
        o.edit();
        setGeometry(o);
        o.post();
    }
    scope.commit();
    if (typ == 'z' || typ == 'H' || typ == 'd' || typ == 'u') area = newArea;
    return idO;
}

std::int32_t Ttabele::appendVertexChain(int first, int count, bool closed) {
    Field idp = VertexFields.Id_p.get(), x = VertexFields.X.get(), y = VertexFields.Y.get();
    return appendChainRows(L, VertexFields.Id.get(), VertexFields.Next.get(), count, closed, [&](int k) {
        const VertexEntry& v = Vertices[static_cast<std::size_t>(first + k)];
        idp.setInteger(v.PointId);
        x.setFloat(v.X);
        y.setFloat(v.Y);
    });
}

// W: entries in pairs; L: every two consecutive entries (entry VertexCount
// ends the last). Each segment becomes an l object.
void Ttabele::storeSegmentObjects(std::int32_t layer, std::int32_t lineType, bool everyPair) {
    const int n = VertexCount;
    const int step = everyPair ? 2 : 1;
    const int ends = everyPair ? n : n + 1;
    O.setIndex("");
    for (int k = 0; k + 1 < ends; k += step) {
        const VertexEntry &a = Vertices[static_cast<std::size_t>(k)], &b = Vertices[static_cast<std::size_t>(k + 1)];
        ExtentAccumulator box;
        box.add(a);
        box.add(b);
        O.append();
        ObjectFields.Typ->setString("l");
        ObjectFields.Warstwa->setInteger(layer);
        ObjectFields.Id->setInteger(((a.X >= b.X) == (a.Y >= b.Y)) ? -1 : 0);
        ObjectFields.Max_x->setFloat(box.e.MaxX);
        ObjectFields.Max_y->setFloat(box.e.MaxY);
        ObjectFields.Min_x->setFloat(box.e.MinX);
        ObjectFields.Min_y->setFloat(box.e.MinY);
        ObjectFields.Typ_l->setInteger(lineType);
        if (ObjectFields.kolor) ObjectFields.kolor->setInteger(-1);
        if (!everyPair && ObjectFields.t) ObjectFields.t->setBool(false);
        O.post();
    }
}

std::int32_t Ttabele::appendSegment(const VertexEntry& a, const VertexEntry& b, char kind, double czZ) {
    CZ.append();
    SegmentFields.Id_p1->setInteger(a.PointId);
    SegmentFields.Id_p2->setInteger(b.PointId);
    SegmentFields.x1->setFloat(a.X);
    SegmentFields.y1->setFloat(a.Y);
    SegmentFields.x2->setFloat(b.X);
    SegmentFields.y2->setFloat(b.Y);
    SegmentFields.cz_z->setFloat(czZ);
    SegmentFields.Typ->setString(letter(kind));
    CZ.post();
    return static_cast<std::int32_t>(CZ.rowId());
}

namespace {

// The cz row of the segment between two points, when both are points;
// marks it "w" when another kind uses it too.
bool findSharedSegment(Ttabele& t, const VertexEntry& a, const VertexEntry& b, char kind, std::int32_t& id) {
    if (a.PointId <= 0 || b.PointId <= 0) return false;
    if (!t.CZ.findKey({Value(a.PointId), Value(b.PointId)})) return false;
    id = static_cast<std::int32_t>(t.SegmentFields.Id->asInteger());
    const std::string typ = t.SegmentFields.Typ->asString();
    if (typ != letter(kind) && typ != "w") {
        t.CZ.edit();
        t.SegmentFields.Typ->setString("w");
        t.CZ.post();
    }
    return true;
}

}  // namespace

void Ttabele::storeFreeSegment(char kind) {
    setIndexNamed(CZ, "idp");
    std::int32_t id = 0;
    if (!findSharedSegment(*this, Vertices[0], Vertices[1], kind, id)) appendSegment(Vertices[0], Vertices[1], kind, 0);
}

std::int32_t Ttabele::storeRing(char typ) {
    const int n = VertexCount;
    setIndexNamed(CZ, "idp");
    std::vector<std::int32_t> segments(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        VertexEntry a = Vertices[static_cast<std::size_t>(i)];
        VertexEntry b = Vertices[static_cast<std::size_t>((i + 1) % n)];
        // The closing segment takes the Z of the first vertex, the one after
        // it in the ring.
        const double czZ = b.Z;
        if (b.PointId < a.PointId) std::swap(a, b);
        std::int32_t id = 0;
        if (!findSharedSegment(*this, a, b, typ, id)) id = appendSegment(a, b, typ, czZ);
        segments[static_cast<std::size_t>(i)] = id;
    }
    Field idCz = LinkFields.Id_cz.get();
    return appendChainRows(DP, LinkFields.Id.get(), LinkFields.Next.get(), n, false,
                           [&](int k) { idCz.setInteger(segments[static_cast<std::size_t>(k)]); });
}

// Opens the layer's object data set in Spare when the layer has one.
bool Ttabele::layerHasObjectDataSet(std::int32_t layer) {
    {
        Table opis = Opis.openAnother(OpenMode::ReadOnly);
        if (!opis.findKey({Value(layer)})) return false;
        if (!opis.field("Zbior").asBool() || opis.field("Typ_z").asBool()) return false;
    }
    const std::string path = kavro::store::TableFilePath(mapFolder_, std::to_string(layer));
    if (!kavro::db::tableExists(path)) return false;
    Spare.close();
    Spare = Table::open(path);
    return true;
}

void Ttabele::addDataSetRow(std::int32_t layer, std::int32_t idO) {
    const int f = Spare.fieldIndex("id_o");
    if (f < 0) throw DbError(DbError::Kind::NotFound, "Brak pola Id_o w zbiorze danych warstwy " + std::to_string(layer));
    bool keyed = false;
    for (const kavro::db::IndexDef& d : Spare.indexes())
        if (d.primary && d.fields.size() == 1 && kavro::text::equalsNoCase(d.fields[0], "id_o")) keyed = true;
    bool exists = false;
    if (keyed) {
        Spare.setIndex("");
        exists = Spare.findKey({Value(idO)});
    } else {
        for (Spare.first(); Spare.hasCurrent();) {
            if (!Spare.field(f).isNull() && Spare.field(f).asInteger() == idO) {
                exists = true;
                break;
            }
            Spare.next();
            if (Spare.eof()) break;
        }
    }
    if (exists) return;
    Spare.append();
    Spare.field(f).setInteger(idO);
    Spare.post();
}

// ---------------------------------------------------------------------------
// Areas and curves

double Ttabele::PolygonArea(std::span<const VertexEntry> points, int decimals) {
    int n = static_cast<int>(points.size());
    if (n == 0) return 0;
    if (points[0].X == points[static_cast<std::size_t>(n - 1)].X &&
        points[0].Y == points[static_cast<std::size_t>(n - 1)].Y)
        --n;
    if (n == 0) return 0;
    // p[0] is point n, p[n + 1] point 1.
    std::vector<std::pair<double, double>> p(static_cast<std::size_t>(n + 2));
    for (int i = 1; i <= n; ++i) {
        const VertexEntry& v = points[static_cast<std::size_t>(i - 1)];
        p[static_cast<std::size_t>(i)] = {roundToDecimals(v.X, decimals), roundToDecimals(v.Y, decimals)};
    }
    p[0] = p[static_cast<std::size_t>(n)];
    p[static_cast<std::size_t>(n + 1)] = p[1];
    double sum = 0;
    for (int i = 1; i <= n; ++i) {
        const double xPrev = p[static_cast<std::size_t>(i - 1)].first, xNext = p[static_cast<std::size_t>(i + 1)].first;
        const double y = p[static_cast<std::size_t>(i)].second;
        if (xPrev < NoValue && xNext < NoValue && y < NoValue) sum += y * (xNext - xPrev);
    }
    return std::fabs(sum / 2);
}

namespace {

struct CurvePoint {
    double x = 0, y = 0, h = NoValue;
};

// One piece of the curve from b to c, between its neighbours a and d.
void expandPiece(const CurvePoint& a, const CurvePoint& b, const CurvePoint& c, const CurvePoint& d, bool outerStart,
                 bool outerEnd, std::vector<CurvePoint>& out, std::size_t sampleLimit) {
    const double l0 = std::hypot(b.x - a.x, b.y - a.y);
    const double l1 = std::hypot(c.x - b.x, c.y - b.y);
    const double l2 = std::hypot(d.x - c.x, d.y - c.y);
    double tbx = (c.x - b.x) * l0 + (b.x - a.x) * l1, tby = (c.y - b.y) * l0 + (b.y - a.y) * l1;
    double tcx = (d.x - c.x) * l1 + (c.x - b.x) * l2, tcy = (d.y - c.y) * l1 + (c.y - b.y) * l2;
    const auto scale = [&](double& tx, double& ty) {
        const double len = std::hypot(tx, ty);
        if (len > 1e-20) {
            tx *= l1 / len;
            ty *= l1 / len;
        }
    };
    if (!outerStart) scale(tbx, tby);
    if (!outerEnd) scale(tcx, tcy);
    const double steps = std::nearbyint(std::fabs(b.x - c.x) + std::fabs(b.y - c.y));  // halves to even
    const int m = static_cast<int>(std::min(steps, 1023.0));
    if (m < 1) return;
    const double a2x = 3 * (c.x - b.x) - 2 * tbx - tcx, a2y = 3 * (c.y - b.y) - 2 * tby - tcy;
    const double a3x = 2 * (b.x - c.x) + tbx + tcx, a3y = 2 * (b.y - c.y) + tby + tcy;
    const bool heights = b.h < NoValue && c.h < NoValue;
    double turn = 0;
    for (int k = 0; k < m; ++k) {
        if (out.size() >= sampleLimit) return;
        const double t = static_cast<double>(k) / m;
        CurvePoint p{b.x + tbx * t + a2x * t * t + a3x * t * t * t, b.y + tby * t + a2y * t * t + a3y * t * t * t,
                     heights ? b.h * (1 - t) + c.h * t : NoValue};
        if (k == 0) {
            out.push_back(p);
            turn = 0;
            continue;
        }
        const double dx = tbx + 2 * a2x * t + 3 * a3x * t * t, dy = tby + 2 * a2y * t + 3 * a3y * t * t;
        const double ex = (a2x + 3 * a3x * t) / m, ey = (a2y + 3 * a3y * t) / m;
        const double ux = dx + ex, uy = dy + ey, vx = dx - ex, vy = dy - ey;
        const double dot = ux * vx + uy * vy;
        if (std::fabs(dot) < 0.001)
            turn = 3;
        else
            turn += std::fabs(std::atan((ux * vy - vx * uy) / dot));
        if (turn > 0.2) {
            out.push_back(p);
            turn = 0;
        }
    }
}

}  // namespace

void Ttabele::ExpandVertices3D() {
    int n = VertexCount;
    if (n < 0 || n > kMax) return;
    std::vector<CurvePoint> p(static_cast<std::size_t>(n));
    {
        Table points = Points.openAnother(OpenMode::ReadOnly);
        const Field h = points.field("h");
        for (int i = 0; i < n; ++i) {
            const VertexEntry& v = Vertices[static_cast<std::size_t>(i)];
            CurvePoint& c = p[static_cast<std::size_t>(i)];
            c.x = v.X;
            c.y = v.Y;
            if (v.PointId > 0 && points.findKey({Value(v.PointId)}) && !h.isNull()) c.h = h.asFloat();
        }
        const std::string moj = IndexNamed(Points, "moj");
        if (!kavro::text::equalsNoCase(Points.indexName(), moj) || Points.hasRange()) Points.setIndex(moj);
    }
    if (n == 0) return;
    const bool closed = n > 1 && p[0].x == p[static_cast<std::size_t>(n - 1)].x && p[0].y == p[static_cast<std::size_t>(n - 1)].y;
    if (closed) --n;
    const auto at = [&](int i) -> const CurvePoint& { return p[static_cast<std::size_t>(((i % n) + n) % n)]; };

    // The samples of every piece, then the end point; all of it must fit the
    // buffer, or the buffer stays as it was.
    std::vector<CurvePoint> out;
    const std::size_t limit = kMax;  // the end point needs one more
    if (closed && n >= 3) {
        for (int i = 0; i < n && out.size() < limit; ++i)
            expandPiece(at(i - 1), at(i), at(i + 1), at(i + 2), false, false, out, limit);
    } else if (!closed && n >= 3) {
        for (int i = 0; i <= n - 2 && out.size() < limit; ++i) {
            const bool firstPiece = i == 0, lastPiece = i == n - 2;
            expandPiece(firstPiece ? at(1) : at(i - 1), at(i), at(i + 1), lastPiece ? at(n - 2) : at(i + 2), firstPiece,
                        lastPiece, out, limit);
        }
    } else if (!closed && n == 2) {
        out.push_back(p[0]);
    }
    if (out.size() >= limit)
        throw DbError(DbError::Kind::Range, "Krzywa ma więcej niż " + std::to_string(kMax) +
                                                " punktów po zagęszczeniu i nie może zostać przeliczona.");
    out.push_back(closed ? p[0] : p[static_cast<std::size_t>(n - 1)]);
    if (out.size() <= 1) return;
    for (std::size_t i = 0; i < out.size(); ++i) Vertices[i] = {0, out[i].x, out[i].y, out[i].h};
    VertexCount = static_cast<int>(out.size());
}
