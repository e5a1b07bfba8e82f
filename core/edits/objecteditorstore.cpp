/*
 * Moves objects between the map tables and the object editor's rows. Loading and storing both go
 * through the table's one vertex buffer, Vertices with VertexCount, so each call overwrites what
 * the buffer held. The object writers check their input, open an EditContext, fill the buffer,
 * call StoreObject and commit last. The remaining functions list editable layers, find points by
 * number, delete unused points and hold a longer transaction for a caller.
 */
#include "core/edits/objecteditorstore.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/edits/editcontext.h"
#include "core/edits/objectmoves.h"
#include "core/edits/pointedits.h"
#include "core/store/Ttabele.h"
#include "core/store/tablefiles.h"
#include "platform/db/table.h"

namespace kavro::edits {

using detail::EditContext;
using kavro::db::DbError;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

namespace {

// The cast matters: tolower is undefined for a negative char other than EOF, which letters beyond
// ASCII can be.
char editorLower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool editorPointRow(Table& p, std::int32_t id) { return id > 0 && p.findRowId(id); }

}  // namespace

// The zero test comes first because strchr would find the string's terminator for 0 and accept it.
bool EditorKeepsKind(char kind) { return kind != 0 && std::strchr("ozbh", editorLower(kind)) != nullptr; }

// State starts as Missing, so each plain early return reports that. The chain is loaded first, its
// closing repeat is dropped, and then each vertex is matched with its point row.
EditorObject LoadEditorObject(Ttabele& t, std::int32_t idO, std::size_t maxVertices) {
    EditorObject out;
    if (!t.HasMapTables() || idO <= 0) return out;
    std::string typ;
    std::int32_t first = 0;
    {
        Table o = t.O.openAnother(OpenMode::ReadOnly);
        if (!o.findRowId(idO)) return out;
        typ = o.field("Typ").isNull() ? std::string() : o.field("Typ").asString();
        first = kavro::store::IntegerOr(o, o.fieldIndex("Id"));
        out.Layer = kavro::store::IntegerOr(o, o.fieldIndex("Warstwa"));
    }
    if (typ.empty()) return out;
    out.Kind = editorLower(typ[0]);
    // The stored letter is tested in its own case: of the capitals only H passes. Kind is already
    // set, so a refused object still tells its kind.
    if (!std::strchr("ozbhH", typ[0])) {
        out.State = EditorObject::Status::Refused;
        return out;
    }
    try {
        // A closed contour's chain is read as a contour's.
        if (!t.LoadObject(idO, first, typ[0] == 'H' ? 'h' : typ[0])) return out;
    } catch (const DbError& e) {
        // A Range error from the load is reported as TooLarge; other database errors go on to the
        // caller.
        if (e.kind() != DbError::Kind::Range) throw;
        out.State = EditorObject::Status::TooLarge;
        return out;
    }
    int count = t.VertexCount;
    if (count <= 0) return out;
    // A closed chain of o, b and h comes with its first vertex repeated at the end.
    const VertexEntry& head = t.Vertices[0];
    const VertexEntry& tail = t.Vertices[static_cast<std::size_t>(count - 1)];
    // A chain A B C A of type o becomes three vertices with Closed set. The count test keeps a
    // lone vertex from being compared with itself and dropped.
    if (typ[0] != 'z' && count > 1 && tail.PointId == head.PointId && tail.X == head.X && tail.Y == head.Y) {
        out.Closed = true;
        --count;
    }
    if (typ[0] == 'z' || typ[0] == 'H') out.Closed = true;
    // The limit applies after the repeat is dropped: with maxVertices 4, a closed chain of four
    // corners and its repeat still loads.
    if (static_cast<std::size_t>(count) > maxVertices) {
        out.State = EditorObject::Status::TooLarge;
        return out;
    }
    Table p = t.Points.openAnother(OpenMode::ReadOnly);
    p.setIndex("");
    out.Vertices.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const VertexEntry& e = t.Vertices[static_cast<std::size_t>(i)];
        EditorVertex v;
        v.Id_p = e.PointId;
        v.X = e.X;
        v.Y = e.Y;
        // Coordinates come from the chain, not from the point row. A vertex whose point is absent
        // stays in the list with an empty number, code -1 and height 1e20.
        if (editorPointRow(p, e.PointId)) {
            v.Number = p.field("Numer").isNull() ? std::string() : p.field("Numer").asString();
            v.Code = kavro::store::IntegerOr(p.field("Kod"), -1);
            v.H = p.field("h").isNull() ? 1e20 : p.field("h").asFloat();
        }
        out.Vertices.push_back(std::move(v));
    }
    out.State = EditorObject::Status::Loaded;
    return out;
}

std::vector<EditableLayer> EditableLayers(Ttabele& t) {
    std::vector<EditableLayer> out;
    if (!t.HasMapTables() || !t.Opis.isOpen()) return out;
    Table opis = t.Opis.openAnother(OpenMode::ReadOnly);
    opis.setIndex("");
    for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next()) {
        // A null flag counts as not editable.
        if (opis.field("Edytowalna").isNull() || !opis.field("Edytowalna").asBool()) continue;
        EditableLayer l;
        l.Nr = kavro::store::IntegerOr(opis.field("Nr"));
        l.Name = opis.field("Nazwa").isNull() ? std::string() : opis.field("Nazwa").asString();
        const std::string typW = opis.field("Typ_w").isNull() ? std::string() : opis.field("Typ_w").asString();
        l.Kind = typW.empty() ? 0 : editorLower(typW[0]);
        out.push_back(std::move(l));
    }
    return out;
}

// For an existing object the line type is read first, then the old chain is deleted, and the new
// one is stored under the same id. The order matters, since the stored line type is passed back to
// StoreObject.
std::int32_t StoreEditorObject(Ttabele& t, std::int32_t idO, std::int32_t layer, char kind, bool closed,
                               std::span<const EditorVertex> vertices) {
    kind = editorLower(kind);
    if (!EditorKeepsKind(kind)) throw DbError(DbError::Kind::Range, "Nieobsługiwany rodzaj obiektu");
    // Checked before any write; it also bounds the loop that fills the vertex buffer below.
    if (vertices.size() < 2 || vertices.size() > static_cast<std::size_t>(Ttabele::MaxVertices - 1))
        throw DbError(DbError::Kind::Range, "Zła liczba wierzchołków obiektu");
    detail::requireWritable(t);
    EditContext ctx(t);
    std::int32_t lineType = 0;
    bool existing = false;
    if (idO > 0) {
        Table o = t.O.openAnother();
        if (o.findRowId(idO)) {
            existing = true;
            lineType = kavro::store::IntegerOr(o, o.fieldIndex("Typ_l"));
            // A closed contour goes as a contour's chain.
            if (o.field("Typ").asString() == "H") {
                o.edit();
                o.field("Typ").setString("h");
                o.post();
            }
        }
    }
    if (existing) detail::deleteObject(ctx, idO, false, false);
    for (std::size_t i = 0; i < vertices.size(); ++i)
        t.Vertices[i] = {vertices[i].Id_p, vertices[i].X, vertices[i].Y, 0};
    t.VertexCount = static_cast<int>(vertices.size());
    // The store writes a closed chain for z and H, an open one for the rest.
    char stored = kind;
    // The letter for StoreObject can differ from the final Typ. A closed b is stored as z to get a
    // closed chain, a closed h as H, and for o and z the flag alone decides.
    if (kind == 'o' || kind == 'z') stored = closed ? 'z' : 'o';
    else if (closed) stored = kind == 'h' ? 'H' : 'z';
    double area = 0;
    // The fifth argument is true just for a new object; an existing one already has its data-set
    // row.
    const std::int32_t id = t.StoreObject(existing ? idO : -1, layer, lineType, stored, !existing, area);
    const std::string typ(1, kind == 'h' && closed ? 'H' : (kind == 'o' || kind == 'z') ? stored : kind);
    {
        Table o = t.O.openAnother();
        // Puts back the kind where the stored letter stood in for it: a closed curve went in as z
        // and becomes b again.
        if (o.findRowId(id) && o.field("Typ").asString() != typ) {
            o.edit();
            o.field("Typ").setString(typ);
            o.post();
        }
    }
    ctx.commit();
    return id;
}

// The points are appended in input order, so out.Points[i] belongs to points[i] when the vertex
// buffer is filled.
HelperObject StoreHelperObject(Ttabele& t, std::int32_t layer, bool closed,
                               std::span<const std::pair<double, double>> points) {
    if (points.size() < 2 || points.size() > static_cast<std::size_t>(Ttabele::MaxVertices - 1))
        throw DbError(DbError::Kind::Range, "Zła liczba wierzchołków obiektu");
    detail::requireWritable(t);
    HelperObject out;
    EditContext ctx(t);
    {
        Table p = t.Points.openAnother();
        for (const auto& [x, y] : points) {
            DrawnVertex v;
            v.X = x;
            v.Y = y;
            out.Points.push_back(detail::appendDrawnPoint(p, v, true, 1));
        }
    }
    for (std::size_t i = 0; i < points.size(); ++i) t.Vertices[i] = {out.Points[i], points[i].first, points[i].second, 0};
    t.VertexCount = static_cast<int>(points.size());
    double area = 0;
    out.IdO = t.StoreObject(-1, layer, 0, closed ? 'z' : 'o', true, area);
    ctx.commit();
    return out;
}

// One pass over the whole point table. The result is in table order, not in the order of
// `numbers`, and points sharing a number are all returned. A null Numer compares as an empty
// string.
std::vector<std::int32_t> PointsNumbered(Ttabele& t, const std::vector<std::string>& numbers) {
    std::vector<std::int32_t> out;
    if (numbers.empty()) return out;
    Table p = t.Points.openAnother(OpenMode::ReadOnly);
    p.setIndex("");
    for (p.first(); p.hasCurrent() && !p.eof(); p.next()) {
        const std::string n = p.field("Numer").isNull() ? std::string() : p.field("Numer").asString();
        if (std::find(numbers.begin(), numbers.end(), n) != numbers.end())
            out.push_back(static_cast<std::int32_t>(p.rowId()));
    }
    return out;
}

// An id listed twice is reported once, because its row is gone by the second turn. Ids that are
// not positive or have no row are passed over.
std::vector<std::int32_t> DeletePointsNotInUse(Ttabele& t, const std::vector<std::int32_t>& points) {
    std::vector<std::int32_t> deleted;
    for (std::int32_t id : points) {
        if (IsPointReferenced(t, id)) continue;
        std::int32_t layer = 0;
        {
            Table p = t.Points.openAnother(OpenMode::ReadOnly);
            p.setIndex("");
            if (!editorPointRow(p, id)) continue;
            layer = kavro::store::IntegerOr(p.field("warstwa"));
        }
        DeletePointFromMap(t, id, layer, false);
        deleted.push_back(id);
    }
    return deleted;
}

EditorPointBatch::EditorPointBatch(Ttabele& table) : tx_(std::make_unique<kavro::db::Transaction>(table.Points)) {}

// Defined here because unique_ptr needs the complete Transaction type to destroy it, and the
// header only declares that type.
EditorPointBatch::~EditorPointBatch() = default;

void EditorPointBatch::Keep() {
    // A second call finds the transaction no longer active and does nothing.
    if (tx_ && tx_->isActive()) tx_->commit();
}

}  // namespace kavro::edits
