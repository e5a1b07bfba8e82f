/*
 * Handles leader lines: objects of type "S" made of four linked vertices (anchor, two ends of the
 * base beside the text, end point), with the text row pointing back through Id_o and typ_o.
 * LeaderBaseOf works out the base from a text that ReadLeaderText has read, and StoreLeader writes
 * vertices, object and link in one edit. Removing goes from the text to its leader, turning starts
 * from the object. The field references follow the current row of their table, so each read or
 * write depends on the lookup before it.
 */
#include "core/edits/leaders.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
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

// A null coordinate or size reads as 0.
double num(const Field& f) { return f.isNull() ? 0.0 : f.asFloat(); }

bool isLeaderLetter(char c) { return c == 'S' || c == 's'; }

// Finds the text row `idN` in n (primary order); false when it is gone.
bool findText(Ttabele& t, std::int32_t idN) {
    // Besides the answer, this leaves t.N on the row, which the callers then read or edit through
    // t.TextFields.
    Table& n = t.N;
    n.setIndex("");
    return idN > 0 && n.findKey({Value(idN)});
}

}  // namespace

std::optional<LeaderBase> LeaderBaseOf(const LeaderText& text, double mapScale, int kind) {
    if (kind < 1 || kind > 4) return std::nullopt;
    // Kat is in tenths of a degree: 900 gives pi/2, and the text direction (ux, uy) becomes (1,
    // 0); Kat 0 gives (0, 1).
    const double a = text.Kat * std::numbers::pi / 1800;
    const double ux = std::sin(a), uy = std::cos(a);
    // W is scaled by the map: W 2 at scale 500 gives a height of 1.0 in map units.
    const double h = text.W * mapScale * 0.001;
    // Line breaks among the first n - 3 characters: a break that only ends
    // the text does not count.
    int breaks = 0;
    const std::size_t n = text.Napis.size();
    for (std::size_t i = 0; i + 3 < n; ++i)
        if (text.Napis[i] == '\r') ++breaks;
    // Each counted break adds one and a half text heights: one break at h 1 gives 2.5.
    const double blockHeight = h * (1 + 1.5 * breaks);
    const double half = (text.MaxX - text.MinX) / 2;
    // Takes half the x extent as the hypotenuse and the block height as one leg: 5 and 3 give a
    // length of 4. The max keeps the root real when the block is higher than half the extent, and
    // the base then shrinks to a point.
    const double length = std::sqrt(std::max(0.0, half * half - blockHeight * blockHeight));
    // Kinds 1 and 2 put the base on one side of the text position, 3 and 4 slightly to the other.
    // With Kat 900 and h 1 the near point is (X, Y + 1.1) or (X, Y - 0.1).
    const double offset = kind <= 2 ? 1.1 * h : -0.1 * h;
    const double nx = text.X - offset * std::cos(a), ny = text.Y + offset * std::sin(a);
    const double fx = nx + length * ux, fy = ny + length * uy;
    LeaderBase b;
    // The first base point follows the anchor and the second leads to the end point, so odd kinds
    // leave the text at the near end and even kinds at the far end.
    if (kind == 1 || kind == 3) b = {fx, fy, nx, ny};
    else b = {nx, ny, fx, fy};
    return b;
}

std::optional<LeaderText> ReadLeaderText(Ttabele& t, std::int32_t idN) {
    if (!t.N.isOpen() || !findText(t, idN)) return std::nullopt;
    TextFieldRefs& f = t.TextFields;
    LeaderText r;
    r.X = num(f.X.get());
    r.Y = num(f.Y.get());
    r.W = num(f.W.get());
    r.Kat = IntegerOr(f.Kat.get());
    r.Napis = f.Napis->isNull() ? std::string() : f.Napis->asString();
    r.MinX = num(f.Min_x.get());
    r.MaxX = num(f.Max_x.get());
    return r;
}

std::int32_t StoreLeader(Ttabele& t, const LeaderStore& s) {
    detail::requireWritable(t);
    const char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(s.EditableLayerKind)));
    // Parcel and land-use layers keep their objects as segment rings, so a leader drawn while one
    // of them is editable goes to the base layer.
    const std::int32_t layer = kind == 'd' || kind == 'u' ? 1 : s.EditableLayer;
    const VertexEntry rows[4] = {{-1, s.AnchorX, s.AnchorY, 0},
                                 {-1, s.Base.X1, s.Base.Y1, 0},
                                 {-1, s.Base.X2, s.Base.Y2, 0},
                                 {s.EndPointId > 0 ? s.EndPointId : -1, s.EndX, s.EndY, 0}};
    ExtentAccumulator box;
    for (const VertexEntry& v : rows) box.add(v);

    EditContext ctx(t);
    Table& l = t.L;
    l.setIndex("");
    VertexFieldRefs& vf = t.VertexFields;
    // The table numbers the first row itself, and the other three take the numbers that follow. If
    // it gets 40, the rows are 40 to 43 with Next 41, 42, 43 and 0.
    std::int64_t first = 0;
    for (int k = 0; k < 4; ++k) {
        l.append();
        if (k > 0) vf.Id->setInteger(first + k);
        vf.Id_p->setInteger(rows[k].PointId);
        vf.X->setFloat(rows[k].X);
        vf.Y->setFloat(rows[k].Y);
        // The first row's successor is not known until the row has its number, so it gets 0 for
        // now and is corrected after the post.
        vf.Next->setInteger(k == 3 || k == 0 ? 0 : first + k + 1);
        l.post();
        if (k == 0) {
            first = l.rowId();
            // Checked as soon as the first number is known, since the ids are stored as 32-bit
            // integers. The throw leaves the edit uncommitted.
            if (first + 4 > std::numeric_limits<std::int32_t>::max())
                throw DbError(DbError::Kind::Range, "Zabrakło numerów wierszy w tabeli " + l.path());
            l.edit();
            vf.Next->setInteger(first + 1);
            l.post();
        }
    }

    Table& o = t.O;
    o.setIndex("");
    o.append();
    ObjectFieldRefs& f = t.ObjectFields;
    f.Typ->setString("S");
    f.Warstwa->setInteger(layer);
    f.Id->setInteger(first);
    f.Max_x->setFloat(box.e.MaxX);
    f.Max_y->setFloat(box.e.MaxY);
    f.Min_x->setFloat(box.e.MinX);
    f.Min_y->setFloat(box.e.MinY);
    // The width class sits above the low byte, which holds line type 1: class 2 gives 513. Classes
    // outside 0 to 6 are brought to the nearest limit.
    f.Typ_l->setInteger(256 * std::clamp(s.WidthClass, 0, 6) + 1);
    if (f.t) f.t->setBool(false);
    if (f.kolor) f.kolor->setInteger(-1);
    o.post();
    const std::int32_t idO = static_cast<std::int32_t>(o.rowId());

    // A missing text does not stop the edit; the leader is then stored without a link.
    if (s.TextId > 0 && findText(t, s.TextId)) {
        t.N.edit();
        t.TextFields.Id_o->setInteger(idO);
        t.TextFields.typ_o->setString("S");
        t.N.post();
    }
    ctx.commit();
    return idO;
}

std::optional<std::int32_t> LeaderOfText(Ttabele& t, std::int32_t idN) {
    if (!t.N.isOpen() || !findText(t, idN)) return std::nullopt;
    const Field typO = t.TextFields.typ_o.get();
    if (typO.isNull() || !isLeaderLetter(detail::letterOf(typO.asString()))) return std::nullopt;
    return IntegerOr(t.TextFields.Id_o.get());
}

bool RemoveLeader(Ttabele& t, std::int32_t idN) {
    const std::optional<std::int32_t> leader = LeaderOfText(t, idN);
    if (!leader) return false;
    detail::requireWritable(t);
    EditContext ctx(t);
    // Finds the row again, so the edit does not rely on the cursor having stayed in place while
    // the context was set up.
    findText(t, idN);
    t.N.edit();
    t.TextFields.Id_o->setInteger(-1);
    t.TextFields.typ_o->setString("");
    t.N.post();
    // Only a leader object goes: a link that names anything else is stale.
    Table& o = t.O;
    o.setIndex("");
    if (o.findKey({Value(*leader)}) && isLeaderLetter(detail::letterOf(t.ObjectFields.Typ->asString())))
        detail::deleteObject(ctx, *leader, true, false);
    ctx.commit();
    return true;
}

// Turns the two base points about the anchor; the end point stays where it is. With the anchor at
// (0, 0) and a quarter turn, (1, 0) moves to (0, 1).
bool TurnLeader(Ttabele& t, std::int32_t idO, double radians) {
    Table& o = t.O;
    o.setIndex("");
    if (idO <= 0 || !o.findKey({Value(idO)}) || !isLeaderLetter(detail::letterOf(t.ObjectFields.Typ->asString())))
        return false;
    const std::int32_t first = IntegerOr(t.ObjectFields.Id.get());
    detail::requireWritable(t);
    EditContext ctx(t);
    Table& l = t.L;
    l.setIndex("");
    if (first <= 0 || !l.findKey({Value(first)})) return false;
    VertexFieldRefs& vf = t.VertexFields;
    const double x0 = num(vf.X.get()), y0 = num(vf.Y.get());
    const double c = std::cos(radians), s = std::sin(radians);
    ExtentAccumulator box;
    std::int64_t row = first;
    for (int k = 0; k < 2; ++k) {
        const Field next = vf.Next.get();
        const std::int64_t nx = next.isNull() ? 0 : next.asInteger();
        // Stops early when the chain ends, returns to its first row or names a row that is gone.
        // The points turned so far are kept.
        if (nx == 0 || nx == first || !l.findKey({Value(nx)})) break;
        row = nx;
        const double x = num(vf.X.get()), y = num(vf.Y.get());
        const double tx = x0 + c * (x - x0) - s * (y - y0), ty = y0 + c * (y - y0) + s * (x - x0);
        l.edit();
        vf.X->setFloat(tx);
        vf.Y->setFloat(ty);
        l.post();
        box.add(tx, ty);
    }
    (void)row;
    o.setIndex("");
    if (box.any && o.findKey({Value(idO)})) {
        ObjectFieldRefs& f = t.ObjectFields;
        // The old extent is merged in because the anchor and the end point were not added to the
        // box. The stored extent can therefore grow by a turn but not shrink.
        box.add(num(f.Min_x.get()), num(f.Max_x.get()), num(f.Min_y.get()), num(f.Max_y.get()));
        o.edit();
        f.Max_x->setFloat(box.e.MaxX);
        f.Max_y->setFloat(box.e.MaxY);
        f.Min_x->setFloat(box.e.MinX);
        f.Min_y->setFloat(box.e.MinY);
        o.post();
    }
    ctx.commit();
    return true;
}

}  // namespace kavro::edits
