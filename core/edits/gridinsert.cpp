/*
 * Writes a list of frames and crosses to one layer, leaving out those whose kind and bounding box
 * match something already there. Every refusal comes before the edit context is opened; then the
 * extents on the layer are gathered into a set, and each new object passes through the table's
 * shared vertex buffer into StoreObject, followed by its label. Only the commit at the end keeps
 * the rows.
 */
#include "core/edits/gridinsert.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "core/edits/editcontext.h"
#include "core/edits/maptexts.h"
#include "platform/db/table.h"

namespace kavro::edits {

using kavro::db::DbError;

namespace {

using GridKey = std::tuple<char, double, double, double, double>;  // kind, Min_x, Max_x, Min_y, Max_y

// Needs at least one vertex, which the size check in InsertGridObjects ensures. Kind z with (0,0),
// (10,0), (10,5) gives {z, 0, 10, 0, 5}. Keys are compared exactly, with no tolerance for
// rounding.
GridKey gridKeyOf(char kind, const std::vector<PlanePoint>& v) {
    double minX = v.front().X, maxX = minX, minY = v.front().Y, maxY = minY;
    for (const PlanePoint& p : v) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    return {kind, minX, maxX, minY, maxY};
}

// The extents of the layer's objects of these kinds that are not marked.
std::set<GridKey> heldExtents(Ttabele& t, std::int32_t layer) {
    std::set<GridKey> held;
    detail::Table o = t.O.openAnother(kavro::db::OpenMode::ReadOnly);
    const int fLayer = o.fieldIndex("Warstwa"), fTyp = o.fieldIndex("Typ"), fWyb = o.fieldIndex("wyb");
    const int fMinX = o.fieldIndex("Min_x"), fMaxX = o.fieldIndex("Max_x"), fMinY = o.fieldIndex("Min_y"),
              fMaxY = o.fieldIndex("Max_y");
    // Without one of these columns nothing counts as held, so every extent is taken as new.
    if (fLayer < 0 || fTyp < 0 || fMinX < 0 || fMaxX < 0 || fMinY < 0 || fMaxY < 0) return held;
    const auto num = [&](int f) { return o.field(f).isNull() ? 0.0 : o.field(f).asFloat(); };
    for (o.first(); o.hasCurrent();) {
        const char typ = detail::letterOf(o.field(fTyp).asString());
        // A table without the wyb column has no marked objects, so all its z and w rows count.
        const bool marked = fWyb >= 0 && !o.field(fWyb).isNull() && !o.field(fWyb).asString().empty();
        if (!o.field(fLayer).isNull() && o.field(fLayer).asInteger() == layer && (typ == 'z' || typ == 'w') && !marked)
            held.insert({typ, num(fMinX), num(fMaxX), num(fMinY), num(fMaxY)});
        o.next();
        if (o.eof()) break;
    }
    return held;
}

}  // namespace

GridInsertResult InsertGridObjects(Ttabele& t, std::int32_t layer, const std::vector<GridObject>& objects,
                                   const std::string& fontName) {
    GridInsertResult out;
    if (!detail::hasMap(t)) return out;
    detail::requireWritable(t);
    {
        detail::Table opis = t.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        if (!opis.findKey({detail::Value(layer)}))
            throw DbError(DbError::Kind::NotFound, "Warstwa " + std::to_string(layer) + " nie istnieje.");
    }
    // The whole list is checked before the first write, so one bad object refuses the call with
    // nothing stored.
    for (const GridObject& g : objects)
        if (g.Vertices.size() < 2 || g.Vertices.size() > static_cast<std::size_t>(Ttabele::MaxVertices) ||
            (g.Kind != 'z' && g.Kind != 'w'))
            throw DbError(DbError::Kind::Range, "Obiekt siatki nie nadaje się do zapisu.");
    std::set<GridKey> held = heldExtents(t, layer);
    detail::EditContext ctx(t);
    for (const GridObject& g : objects) {
        // The insert both tests and records the key, so a second equal object within the same list
        // is skipped too.
        if (!held.insert(gridKeyOf(g.Kind, g.Vertices)).second) {
            ++out.Skipped;
            continue;
        }
        for (std::size_t k = 0; k < g.Vertices.size(); ++k) t.Vertices[k] = {-1, g.Vertices[k].X, g.Vertices[k].Y, 0};
        t.VertexCount = static_cast<int>(g.Vertices.size());
        double area = 0;
        out.Objects.push_back(t.StoreObject(-1, layer, 0, g.Kind, true, area));
        if (!g.Label.empty())
            out.Texts.push_back(
                InsertText(t, g.Label, fontName, g.LabelX, g.LabelY, g.LabelHeight, 0, layer, 0, 0, false, "n"));
    }
    // The vertex buffer belongs to the table and outlives this call, so the last object's vertices
    // are not left counted in it.
    t.VertexCount = 0;
    ctx.commit();
    return out;
}

}  // namespace kavro::edits
