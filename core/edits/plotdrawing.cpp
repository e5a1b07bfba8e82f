/*
 * Replaces the drawing of a plot in an existing map, under one EditContext that the layer table
 * joins. Layers are cleared or added first, then points that no remaining object uses are deleted,
 * the new points are appended, and objects and texts follow. Two lists tie the steps together:
 * layerNr turns a layer index of the request into the map's layer number, and pointIds turns a
 * point index into a row id. Both must be filled before the objects are stored, and clearing must
 * come before the search for points in use.
 */
#include "core/edits/plotdrawing.h"

#include <initializer_list>
#include <map>
#include <set>

#include "core/edits/drawedits.h"
#include "core/edits/editcontext.h"
#include "core/edits/maptexts.h"
#include "core/store/Ttabele.h"

namespace kavro::edits {

namespace {

using detail::EditContext;
using kavro::db::DbError;
using kavro::db::OpenMode;
using kavro::db::Table;

// Raises ASCII a to z and leaves other bytes alone, so names that differ in the case of an
// accented letter count as different layers.
std::string plotUpper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// A snapshot of the layer table, keyed by the raised name. When two rows share a key, emplace
// keeps the number of the first one read. addPlotLayer has to keep the snapshot in step with the
// table.
struct PlotLayerRows {
    std::map<std::string, std::int32_t> byName;
    std::int32_t highest = 0;
    std::string first;  // the name of layer 1
    explicit PlotLayerRows(Ttabele& t) {
        Table opis = t.Opis.openAnother(OpenMode::ReadOnly);
        opis.setIndex("");
        for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next()) {
            const auto nr = static_cast<std::int32_t>(opis.field("Nr").asInteger());
            byName.emplace(plotUpper(opis.field("Nazwa").asString()), nr);
            if (nr == 1) first = opis.field("Nazwa").asString();
            if (nr > highest) highest = nr;
        }
    }
};

// Searches row by row for the number and stops at the first match; without a match nothing is
// written.
void setLayerColour(Ttabele& t, std::int32_t nr, std::int32_t colour) {
    t.Opis.setIndex("");
    for (t.Opis.first(); t.Opis.hasCurrent() && !t.Opis.eof(); t.Opis.next()) {
        if (t.LayerFields.Nr->asInteger() != nr) continue;
        t.Opis.edit();
        t.LayerFields.Kolor->setInteger(colour);
        t.Opis.post();
        return;
    }
}

std::int32_t addPlotLayer(Ttabele& t, PlotLayerRows& rows, const PlotLayer& l) {
    // Gaps are not filled: with layers 1, 2 and 7 the new one gets 8.
    const std::int32_t nr = rows.highest + 1;
    t.Opis.setIndex("");
    t.Opis.append();
    t.LayerFields.Nr->setInteger(nr);
    t.LayerFields.Nazwa->setString(l.Name);
    t.LayerFields.Widoczna->setBool(true);
    t.LayerFields.Wybieralna->setBool(true);
    t.LayerFields.Edytowalna->setBool(false);
    t.LayerFields.Typ_lini->setInteger(l.LineType);
    t.LayerFields.Kolor->setInteger(l.Colour);
    t.LayerFields.Zbior->setBool(false);
    t.LayerFields.N_n->setString("");
    t.LayerFields.N_p->setString("");
    if (t.LayerFields.Kolej) t.LayerFields.Kolej->setInteger(nr);
    t.Opis.post();
    // Brought up to date so that the next new layer gets a fresh number, and a later request layer
    // of the same name finds this row instead of adding a second.
    rows.highest = nr;
    rows.byName.emplace(plotUpper(l.Name), nr);
    return nr;
}

std::int32_t appendPlotPoint(Table& points, const PlotPoint& p) {
    points.append();
    points.field("Ozn").setBool(false);
    points.field("Numer").setString(p.Number);
    points.field("Kod").setInteger(0);
    points.field("x").setFloat(p.X);
    points.field("y").setFloat(p.Y);
    points.field("h").setFloat(1e20);
    points.field("snum").setString("");
    points.field("warstwa").setInteger(1);
    points.field("pomoc").setInteger(0);
    points.field("sort").setInteger(0);
    if (points.hasField("kolor")) points.field("kolor").setInteger(-1);
    points.post();
    // Read after post, while the cursor is on the new row; this is the id that the object vertices
    // will name.
    return static_cast<std::int32_t>(points.rowId());
}

// The points that objects left on other layers still use: vertices,
// segment ends and circle centres.
std::set<std::int64_t> pointsInUse(Ttabele& t) {
    std::set<std::int64_t> used;
    // Reads each table through a cursor of its own. A null or non-positive field names no point.
    // With typOnly set, rows of other types are passed over: in the o table Id is a point just for
    // type e, while for parcels it leads to the vertex chain.
    auto collect = [&](Table& table, std::initializer_list<const char*> fields, const char* typOnly) {
        Table c = table.openAnother(OpenMode::ReadOnly);
        c.setIndex("");
        for (c.first(); c.hasCurrent() && !c.eof(); c.next()) {
            if (typOnly && c.field("Typ").asString() != typOnly) continue;
            for (const char* f : fields) {
                const auto& v = c.field(f);
                if (!v.isNull() && v.asInteger() > 0) used.insert(v.asInteger());
            }
        }
    };
    collect(t.L, {"Id_p"}, nullptr);
    collect(t.CZ, {"Id_p1", "Id_p2"}, nullptr);
    collect(t.O, {"Id"}, "e");
    return used;
}

}  // namespace

StoredPlot ReplacePlotDrawing(Ttabele& t, const PlotDrawing& d) {
    if (!detail::hasMap(t)) throw DbError(DbError::Kind::NotFound, "Brak mapy");
    detail::requireWritable(t);
    if (t.Opis.isReadOnly())
        throw DbError(DbError::Kind::ReadOnly, "Tabela " + t.TableName() + " jest otwarta tylko do odczytu.");
    t.SetMapScale(d.MapScale);
    StoredPlot out;
    EditContext ctx(t);
    ctx.join(t.Opis);
    PlotLayerRows rows(t);
    std::vector<std::int32_t> layerNr;
    for (const PlotLayer& l : d.Layers) {
        auto it = rows.byName.find(plotUpper(l.Name));
        if (it != rows.byName.end()) {
            ClearLayer(t, l.Name);
            setLayerColour(t, it->second, l.Colour);
            layerNr.push_back(it->second);
        } else {
            layerNr.push_back(addPlotLayer(t, rows, l));
        }
    }
    // Layer 1 is cleared whether or not the request names it, so its old objects do not hold on to
    // their points in the search below.
    if (!rows.first.empty()) ClearLayer(t, rows.first);
    std::vector<std::int32_t> pointIds;
    {
        // Every point goes but those that objects of other layers use.
        const std::set<std::int64_t> keep = pointsInUse(t);
        Table points = t.Points.openAnother();
        points.setIndex("");
        // The loop head has no step: deleteRow leaves the cursor on the following row, and a
        // next() after it would pass over that row unchecked.
        for (points.first(); points.hasCurrent() && !points.eof();) {
            if (keep.count(points.field("Id_p").asInteger()) != 0) {
                points.next();
                continue;
            }
            points.deleteRow();
        }
        pointIds.reserve(d.Points.size());
        for (const PlotPoint& p : d.Points) pointIds.push_back(appendPlotPoint(points, p));
        out.Points = static_cast<int>(d.Points.size());
    }
    for (const PlotObject& o : d.Objects) {
        // at() throws for an index outside the request's layers, which leaves the function before
        // the commit.
        const std::int32_t nr = layerNr.at(o.Layer);
        if (o.Letter == 'e') {
            if (o.Vertices.empty()) continue;
            DrawingStyle style;
            style.LineType = o.LineType;
            StoreCircle(t, nr, nullptr, o.Vertices[0].X, o.Vertices[0].Y, o.Radius, style);
        } else {
            // Too few or too many vertices skip the object without an error, and it is not counted
            // in out.Objects; a circle without a centre is treated the same way.
            if (o.Vertices.size() < 2 || o.Vertices.size() > static_cast<std::size_t>(Ttabele::MaxVertices)) continue;
            for (std::size_t i = 0; i < o.Vertices.size(); ++i) {
                const PlotVertex& v = o.Vertices[i];
                // A negative Point gives -1, a vertex with coordinates but no point of the table.
                t.Vertices[i] = VertexEntry{v.Point >= 0 ? pointIds.at(static_cast<std::size_t>(v.Point)) : -1, v.X,
                                            v.Y, 0};
            }
            t.VertexCount = static_cast<int>(o.Vertices.size());
            double area = 0;
            t.StoreObject(-1, nr, o.LineType, o.Letter, true, area);
        }
        ++out.Objects;
    }
    // Emptied so that the last object's vertices do not stay behind as the table's current ring.
    t.VertexCount = 0;
    for (const PlotText& x : d.Texts) {
        InsertText(t, x.Text, d.Font, x.X, x.Y, x.Height, x.Angle, layerNr.at(x.Layer), 0, 'l', false, "n");
        ++out.Texts;
    }
    ctx.commit();
    return out;
}

}  // namespace kavro::edits
