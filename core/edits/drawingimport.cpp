/*
 * Writes imported drawings and point lists into a table. StoreImportedDrawing wraps storeDrawing,
 * which adds points, segments and texts in that order and creates layers as needed, and on failure
 * it also restores the scale that lives outside the rows. StoreListedPoints is the separate path
 * for lists and skips points the table already has. Both fill point rows through appendPointRow,
 * and LayerNames keeps the layer names and numbers in memory during a drawing import.
 */
#include "core/edits/drawingimport.h"

#include <map>
#include <optional>
#include <utility>

#include "core/edits/editcontext.h"
#include "core/edits/maptexts.h"
#include "core/edits/pointedits.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "platform/fs/fs.h"
#include "platform/ini/inifile.h"

namespace kavro::edits {

namespace {

using detail::EditContext;
using kavro::db::DbError;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

// Declared ahead because StoreImportedDrawing calls it before its definition.
StoredImport storeDrawing(Ttabele& t, EditContext& ctx, const ImportedDrawing& drawing);

constexpr std::int32_t kImportedPointLayer = 1;
constexpr std::int32_t kTextLayerLineType = 257;

// Changes the letters a to z alone. Other bytes, such as those of accented letters, pass through
// unchanged and must match exactly.
std::string upperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The layers by upper-case name (the first of a name wins) and the highest Nr.
struct LayerNames {
    std::map<std::string, std::int32_t> byName;
    std::int32_t highest = 0;

    // Reads the layers once, as a snapshot. Layers added afterwards have to be entered by hand, as
    // appendImportLayer does.
    explicit LayerNames(Ttabele& t) {
        Table opis = t.Opis.openAnother(OpenMode::ReadOnly);
        opis.setIndex("");
        for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next()) {
            const auto nr = static_cast<std::int32_t>(opis.field("Nr").asInteger());
            byName.emplace(upperAscii(opis.field("Nazwa").asString()), nr);
            // `highest` starts at 0, so the first layer in an empty table gets number 1.
            if (nr > highest) highest = nr;
        }
    }
    bool has(const std::string& name) const { return byName.count(upperAscii(name)) != 0; }
    std::optional<std::int32_t> find(const std::string& name) const {
        const auto it = byName.find(upperAscii(name));
        if (it == byName.end()) return std::nullopt;
        return it->second;
    }
};

// With "Napisy" and "NAPISY 2" taken, the base "Napisy" gives "Napisy 3".
std::string freeName(const LayerNames& layers, const std::string& base) {
    if (!layers.has(base)) return base;
    for (int n = 2;; ++n) {
        std::string candidate = base + " " + std::to_string(n);
        if (!layers.has(candidate)) return candidate;
    }
}

// Appends an ordinary layer (visible, selectable, not editable) after the
// highest Nr, Kolej the same.
std::int32_t appendImportLayer(EditContext& ctx, LayerNames& layers, const std::string& name, std::int32_t colour,
                               std::int32_t lineType) {
    // Writes through the table's own Opis cursor and LayerFields, not through a second cursor, so
    // it moves that cursor. Opis must already be joined to the edit, or the new layer would not
    // share its transaction.
    Ttabele& t = ctx.t;
    const std::int32_t nr = layers.highest + 1;
    t.Opis.setIndex("");
    t.Opis.append();
    t.LayerFields.Nr->setInteger(nr);
    t.LayerFields.Nazwa->setString(name);
    t.LayerFields.Widoczna->setBool(true);
    t.LayerFields.Wybieralna->setBool(true);
    t.LayerFields.Edytowalna->setBool(false);
    t.LayerFields.Typ_lini->setInteger(lineType);
    t.LayerFields.Kolor->setInteger(colour);
    t.LayerFields.Zbior->setBool(false);
    t.LayerFields.N_n->setString("");
    t.LayerFields.N_p->setString("");
    if (t.LayerFields.Kolej) t.LayerFields.Kolej->setInteger(nr);
    t.Opis.post();
    // Keeps the snapshot in step with the table. Without these two updates the next new layer
    // would get the same number, and a later segment with this name would create the layer again.
    layers.highest = nr;
    layers.byName.emplace(upperAscii(name), nr);
    return nr;
}

// The point table's columns that an imported point fills, found once.
struct PointColumns {
    int ozn, numer, kod, x, y, h, snum, warstwa, pomoc, sort;
    explicit PointColumns(Table& t)
        : ozn(t.fieldIndex("Ozn")), numer(t.fieldIndex("Numer")), kod(t.fieldIndex("Kod")), x(t.fieldIndex("x")),
          y(t.fieldIndex("y")), h(t.fieldIndex("h")), snum(t.fieldIndex("snum")), warstwa(t.fieldIndex("warstwa")),
          pomoc(t.fieldIndex("pomoc")), sort(t.fieldIndex("sort")) {}
};

// An ordinary point (pomoc 0), written in one post.
void appendPointRow(Table& points, const PointColumns& c, const DrawingPoint& p, std::int32_t layer) {
    // One post is enough here because pomoc is 0 and does not need the row's id, unlike in
    // appendDrawnPoint.
    points.append();
    points.field(c.ozn).setBool(false);
    points.field(c.numer).setString(p.Number);
    points.field(c.kod).setInteger(p.Code);
    points.field(c.x).setFloat(p.X);
    points.field(c.y).setFloat(p.Y);
    points.field(c.h).setFloat(p.H);
    points.field(c.snum).setString("");
    points.field(c.warstwa).setInteger(layer);
    points.field(c.pomoc).setInteger(0);
    points.field(c.sort).setInteger(::NumberSortValue(p.Number));
    points.post();
}

}  // namespace

// Builds a fresh snapshot on each call and reserves nothing: two calls with no layer added between
// them give the same name.
std::string FreeLayerName(Ttabele& table, const std::string& base) { return freeName(LayerNames(table), base); }

// The checks throw before anything is changed. After them, a failure has to undo two things apart
// from the rows: MapScale in memory and the project's note of it.
StoredImport StoreImportedDrawing(Ttabele& t, const ImportedDrawing& drawing) {
    if (!detail::hasMap(t)) throw DbError(DbError::Kind::NotFound, "Brak mapy");
    detail::requireWritable(t);
    if (t.Opis.isReadOnly())
        throw DbError(DbError::Kind::ReadOnly, "Tabela " + t.TableName() + " jest otwarta tylko do odczytu.");
    StoredImport out;
    const double oldScale = t.MapScale;
    const std::string ini = kavro::fs::resolveNoCase(t.ProjectFolder(), "projekt.INI");
    // Empty means that the project had no note of the scale, so restoring it deletes the key
    // instead of writing an empty value.
    std::optional<std::string> oldNote;
    if (drawing.Scale > 0 && TIniFile(ini).ValueExists("Dane mapy", t.TableName()))
        oldNote = TIniFile(ini).ReadString("Dane mapy", t.TableName(), "");
    try {
        // The context lives inside the try block, so unwinding destroys it before the handler
        // below restores the scale.
        EditContext ctx(t);
        ctx.join(t.Opis);
        if (drawing.Scale > 0) t.SetMapScale(drawing.Scale);
        out = storeDrawing(t, ctx, drawing);
        ctx.commit();
    } catch (...) {
        t.VertexCount = 0;
        // The rows went back with the edit; the scale the table keeps and
        // the project's note of it follow them.
        if (t.MapScale != oldScale) {
            t.MapScale = oldScale;
            // An error while restoring the note is swallowed, so that the rethrow below still
            // passes on the one that stopped the import.
            try {
                TIniFile note(ini);
                if (oldNote) note.WriteString("Dane mapy", t.TableName(), *oldNote);
                else note.DeleteKey("Dane mapy", t.TableName());
            } catch (...) {
            }
        }
        throw;
    }
    return out;
}

namespace {

StoredImport storeDrawing(Ttabele& t, EditContext& ctx, const ImportedDrawing& drawing) {
    StoredImport out;
    // Built once and then shared by the segment and text steps, so each sees the layers added
    // before it.
    LayerNames layers(t);

    {
        Table points = t.Points.openAnother();
        const PointColumns columns(points);
        for (const DrawingPoint& p : drawing.Points) {
            appendPointRow(points, columns, p, kImportedPointLayer);
            ++out.Points;
        }
    }

    for (const ImportedSegment& s : drawing.Segments) {
        std::optional<std::int32_t> nr = layers.find(s.LayerName);
        // Segments on "Road" and "ROAD" share one layer; if it is new, its colour and line type
        // come from the first of them.
        if (!nr) {
            nr = appendImportLayer(ctx, layers, s.LayerName, s.Colour, s.LineType);
            out.NewLayers.push_back(s.LayerName);
        }
        // The id -1 marks both ends as positions without a point, so no point rows are made for
        // segments.
        t.Vertices[0] = VertexEntry{-1, s.X1, s.Y1, 0};
        t.Vertices[1] = VertexEntry{-1, s.X2, s.Y2, 0};
        t.VertexCount = 2;
        double area = 0;
        t.StoreObject(-1, *nr, 0, 'l', false, area);
        ++out.Segments;
    }
    // Empties the shared buffer, which would otherwise still hold the last segment.
    t.VertexCount = 0;

    if (!drawing.Texts.empty()) {
        // The search includes layers the segments have just added: a segment layer named "Napisy"
        // sends the texts to "Napisy 2".
        const std::string name = freeName(layers, drawing.TextLayer);
        const std::int32_t nr = appendImportLayer(ctx, layers, name, 0, kTextLayerLineType);
        out.NewLayers.push_back(name);
        for (const ImportedText& x : drawing.Texts) {
            InsertText(t, x.Text, drawing.Font, x.X, x.Y, x.Height, x.Angle, nr, 0, 'l', false, "n");
            ++out.Texts;
        }
    }
    return out;
}

}  // namespace

int StoreListedPoints(Ttabele& t, std::span<const DrawingPoint> list) {
    const bool map = detail::hasMap(t);
    detail::requireWritable(t, map);
    // Without a map the edit covers the point table alone.
    EditContext ctx(t, map ? EditContext::Scopes::All : EditContext::Scopes::PointsOnly);
    // Kept so that it can be put back before the commit; a completed import leaves LastPointId as
    // it found it.
    const std::int32_t lastPoint = t.LastPointId;
    std::map<std::int32_t, std::int32_t> codeLayers;
    const auto layerOf = [&](std::int32_t code) {
        if (!map) return std::int32_t{0};
        const auto it = codeLayers.find(code);
        if (it != codeLayers.end()) return it->second;
        // Runs once per code; later points with that code take the layer from the map.
        const std::int32_t layer = SetPointCode(t, 0, code, true);
        codeLayers.emplace(code, layer);
        return layer;
    };

    Table byNumber = t.Points.openAnother(OpenMode::ReadOnly);
    detail::setIndexNamed(byNumber, "numer");
    Table points = t.Points.openAnother();
    const PointColumns columns(points);
    const int numberField = byNumber.fieldIndex("Numer"), codeField = byNumber.fieldIndex("Kod");
    int added = 0;
    for (const DrawingPoint& p : list) {
        bool same = false;
        byNumber.setRange({Value(p.Number)}, {Value(p.Number)});
        for (byNumber.first(); byNumber.hasCurrent() && !byNumber.eof(); byNumber.next()) {
            // The range follows the index's ordering, so the number is compared again as an exact
            // string.
            if (byNumber.field(numberField).asString() != p.Number) continue;
            const auto& kod = byNumber.field(codeField);
            // A null code counts as -1, the default of DrawingPoint. If the table has "12" with a
            // null Kod, a listed "12" with code -1 is skipped and one with code 7 is appended.
            if ((kod.isNull() ? -1 : kod.asInteger()) == p.Code) {
                same = true;
                break;
            }
        }
        if (same) continue;
        appendPointRow(points, columns, p, layerOf(p.Code));
        ++added;
    }
    t.LastPointId = lastPoint;
    ctx.commit();
    return added;
}

}  // namespace kavro::edits
