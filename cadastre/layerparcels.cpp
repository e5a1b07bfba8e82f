/*
 * Finds a layer of a given kind in the layer descriptions, reads its data-set rows and joins them
 * to the map objects' outlines. The ParcelLayer from FindLayerOfKind goes to ReadLayerParcels for
 * the sorted list or to ReadLayerParcel for one object; both get rings through readParcelRing and
 * LoadParcelRing. These two share the vertex buffer of Ttabele: LoadParcelRing leaves it filled,
 * and readParcelRing takes the mean from it and then empties it, so nothing may reload the buffer
 * in between.
 */
#include "cadastre/layerparcels.h"

#include <algorithm>

#include "core/store/Ttabele.h"
#include "core/store/tablefiles.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"

namespace kavro::cadastre {

using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

namespace {

// A negative index means the column is missing. That and a null both give NoValue; the parcel's
// Has...Field flags tell them apart.
double floatOrNone(Table& t, int field) {
    if (field < 0) return NoValue;
    const kavro::db::Field f = t.field(field);
    return f.isNull() ? NoValue : f.asFloat();
}

std::int32_t intOr(const kavro::db::Field& f, std::int32_t def) {
    return f.isNull() ? def : static_cast<std::int32_t>(f.asInteger());
}

// An empty type gives 0, which matches neither ring type in LoadParcelRing.
char ringLetter(const std::string& typ) { return typ.empty() ? 0 : typ[0]; }

// Fills the ring of `p` from the map's object, when there is one.
void readParcelRing(Ttabele& t, Table& objects, LayerParcel& p, int xyDecimals) {
    if (!objects.findKey({Value(p.IdO)})) return;
    p.HasObject = true;
    // HasObject is set before this call, so an object whose ring cannot be loaded still counts as
    // present.
    p.Ring = LoadParcelRing(t, p.IdO, xyDecimals);
    // This is the mean of the vertices, not the centre of the area: a square from (0,0) to (4,4)
    // gives (2,2), but one more vertex at (2,0) moves Y to 8/5 = 1.6.
    long double sx = 0, sy = 0;
    int n = 0;
    // The mean of the unrounded vertices, read again from the buffer.
    for (int i = 0; i < t.VertexCount; ++i) {
        sx += t.Vertices[static_cast<std::size_t>(i)].X;
        sy += t.Vertices[static_cast<std::size_t>(i)].Y;
        ++n;
    }
    t.VertexCount = 0;
    if (n > 0) {
        p.MeanX = static_cast<double>(sx / n);
        p.MeanY = static_cast<double>(sy / n);
    }
}

}  // namespace

ParcelLayer FindLayerOfKind(Ttabele& t, char kind) {
    ParcelLayer out;
    if (!t.Opis.isOpen()) return out;
    Table opis = t.Opis.openAnother(OpenMode::ReadOnly);
    opis.setIndex("");
    for (opis.first(); opis.hasCurrent();) {
        const std::string typW = opis.field("Typ_w").asString();
        // The scan goes on after a match, so a later row replaces an earlier one. Each match
        // assigns all five members, which keeps values of two layers from mixing.
        if (!typW.empty() && typW[0] == kind) {
            out.Nr = intOr(opis.field("Nr"), -1);
            out.HasDataSet = opis.field("Zbior").asBool();
            out.PointSet = opis.field("Typ_z").asBool();
            out.NumberField = opis.field("N_n").asString();
            // N_p may be absent from the table, so it is tested before it is read.
            out.AreaField = opis.hasField("N_p") ? opis.field("N_p").asString() : std::string();
        }
        opis.next();
        if (opis.eof()) break;
    }
    return out;
}

// The first failed check decides the message: a layer lacking both number field and data set
// reports the number field. Any kind but 'u' gets the parcel text.
std::string CheckParcelLayer(const ParcelLayer& layer, char kind) {
    if (layer.Nr < 0) return kind == 'u' ? "Brak warstwy użytków" : "Brak warstwy dzialek";
    if (layer.NumberField.empty()) return "Nie wskazano w danych pola numeru";
    if (!layer.HasDataSet) return "Brak zbiorow danych";
    return "";
}

std::vector<BoundaryRow> LoadParcelRing(Ttabele& t, std::int32_t idO, int xyDecimals) {
    std::vector<BoundaryRow> rows;
    // Emptied first, so a return before LoadObject leaves no vertices of an earlier object for
    // readParcelRing to average.
    t.VertexCount = 0;
    if (!t.HasMapTables()) return rows;
    std::int32_t first = 0;
    char typ = 0;
    {
        // The block closes this handle on O before LoadObject runs.
        Table o = t.O.openAnother(OpenMode::ReadOnly);
        o.setIndex("");
        if (!o.findKey({Value(idO)})) return rows;
        typ = ringLetter(o.field("Typ").asString());
        first = intOr(o.field("Id"), 0);
    }
    if ((typ != 'd' && typ != 'u') || first <= 0) return rows;
    if (!t.LoadObject(idO, first, typ)) return rows;
    const int m = t.VertexCount;
    Table cz = t.CZ.openAnother(OpenMode::ReadOnly);
    cz.setIndex("idp");
    Table points = t.Points.openAnother(OpenMode::ReadOnly);
    points.setIndex("");
    // Finds a segment's measured length with the smaller point id first, so 7 and 3 are looked up
    // as (3, 7) whichever way the ring runs. After the swap, testing `a` alone rejects a vertex
    // without a point at either end. A stored 0 counts as not measured.
    const auto front = [&](std::int32_t a, std::int32_t b) {
        if (b < a) std::swap(a, b);
        if (a <= 0 || !cz.findKey({Value(a), Value(b)})) return NoValue;
        const double v = cz.field("cz_z").isNull() ? NoValue : cz.field("cz_z").asFloat();
        return v == 0 ? NoValue : v;
    };
    for (int i = 0; i < m; ++i) {
        const VertexEntry& v = t.Vertices[static_cast<std::size_t>(i)];
        BoundaryRow r;
        // Only the row is rounded; the buffer keeps the full coordinates for the mean.
        r.X = RoundToDecimals(v.X, xyDecimals);
        r.Y = RoundToDecimals(v.Y, xyDecimals);
        r.PointId = v.PointId;
        if (v.PointId > 0 && points.findKey({Value(v.PointId)})) r.Number = points.field("Numer").asString().substr(0, 15);
        rows.push_back(r);
    }
    // A second pass, because a segment needs the point id of the next row. The modulo closes the
    // ring: with 4 vertices, row 3 pairs with row 0.
    for (int i = 0; i < m; ++i)
        rows[static_cast<std::size_t>(i)].MeasuredFront =
            front(rows[static_cast<std::size_t>(i)].PointId, rows[static_cast<std::size_t>((i + 1) % m)].PointId);
    return rows;
}

std::vector<LayerParcel> ReadLayerParcels(Ttabele& t, const ParcelLayer& layer, int xyDecimals, bool withRings) {
    std::vector<LayerParcel> out;
    if (layer.Nr < 0 || !layer.HasDataSet || layer.PointSet || !t.HasMapTables()) return out;
    // The data set is named by the layer number, so layer 12 uses table "12" of the map folder.
    const std::string path = kavro::store::TableFilePath(t.MapFolder(), std::to_string(layer.Nr));
    if (!kavro::db::tableExists(path)) return out;
    {
        Table set = Table::open(path, OpenMode::ReadOnly);
        const int id = set.fieldIndex("id_o");
        if (id < 0) return out;
        const int number = layer.NumberField.empty() ? -1 : set.fieldIndex(layer.NumberField);
        const int ew = set.fieldIndex("Pow_ew"), wyr = set.fieldIndex("Pow_wyr");
        for (set.first(); set.hasCurrent();) {
            // A row without an object id cannot be joined to the map and is left out.
            if (!set.field(id).isNull()) {
                LayerParcel p;
                p.IdO = static_cast<std::int32_t>(set.field(id).asInteger());
                if (number >= 0) p.Number = set.field(number).asString();
                p.HasRegisteredField = ew >= 0;
                p.HasAdjustedField = wyr >= 0;
                p.RegisteredArea = floatOrNone(set, ew);
                p.AdjustedArea = floatOrNone(set, wyr);
                out.push_back(std::move(p));
            }
            set.next();
            if (set.eof()) break;
        }
    }
    // Numbers differing only in case tie and fall back to the id: "12A" with id 4 comes before
    // "12a" with id 9.
    std::stable_sort(out.begin(), out.end(), [](const LayerParcel& a, const LayerParcel& b) {
        const int c = kavro::text::compareNoCase(a.Number, b.Number);
        return c != 0 ? c < 0 : a.IdO < b.IdO;
    });
    Table objects = t.O.openAnother(OpenMode::ReadOnly);
    objects.setIndex("");
    for (LayerParcel& p : out) {
        // Without rings the mean stays 0 and the ring empty, but the areas were already read
        // above.
        if (withRings)
            readParcelRing(t, objects, p, xyDecimals);
        else
            p.HasObject = objects.findKey({Value(p.IdO)});
    }
    return out;
}

LayerParcel ReadLayerParcel(Ttabele& t, const ParcelLayer& layer, std::int32_t idO, int xyDecimals) {
    LayerParcel p;
    if (layer.Nr < 0 || !layer.HasDataSet || layer.PointSet || !t.HasMapTables()) return p;
    const std::string path = kavro::store::TableFilePath(t.MapFolder(), std::to_string(layer.Nr));
    if (!kavro::db::tableExists(path)) return p;
    {
        Table set = Table::open(path, OpenMode::ReadOnly);
        const int id = set.fieldIndex("id_o");
        if (id < 0) return p;
        const int number = layer.NumberField.empty() ? -1 : set.fieldIndex(layer.NumberField);
        const int ew = set.fieldIndex("Pow_ew"), wyr = set.fieldIndex("Pow_wyr");
        bool found = false;
        for (set.first(); set.hasCurrent();) {
            // The first row with this id wins; the scan then stops on it, so the fields below are
            // read from that row.
            if (!set.field(id).isNull() && set.field(id).asInteger() == idO) {
                found = true;
                break;
            }
            set.next();
            if (set.eof()) break;
        }
        // IdO is set only past this point, so a missing row returns with -1.
        if (!found) return p;
        p.IdO = idO;
        if (number >= 0) p.Number = set.field(number).asString();
        p.HasRegisteredField = ew >= 0;
        p.HasAdjustedField = wyr >= 0;
        p.RegisteredArea = floatOrNone(set, ew);
        p.AdjustedArea = floatOrNone(set, wyr);
    }
    Table objects = t.O.openAnother(OpenMode::ReadOnly);
    objects.setIndex("");
    readParcelRing(t, objects, p, xyDecimals);
    return p;
}

}  // namespace kavro::cadastre
