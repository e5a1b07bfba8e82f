/*
 * Resolves an id to a point or an object and hands it to the map's highlight. The checks run from
 * cheap to costly: switch and tool, then the tables, then the layer, then the element itself. Up
 * to the layer check a failure returns with the old highlight untouched; after it the highlight is
 * replaced or dropped.
 */
#include "map/control/infohighlight.h"

#include "core/store/Ttabele.h"
#include "map/interact/maprows.h"
#include "map/control/mapcontroller.h"

namespace kavro::mapwindow {

namespace {

// Whether the layer's data set is one of points (Typ_z).
bool pointDataSet(Ttabele& t, std::int32_t layer) {
    kavro::db::Table o = t.Opis.openAnother();
    o.setIndex("");
    const int nr = o.fieldIndex("Nr"), typZ = o.fieldIndex("Typ_z");
    if (nr < 0 || typZ < 0) return false;
    // The first row with this number decides; a null Typ_z counts as not a point set.
    for (o.first(); !o.eof(); o.next())
        if (!o.field(nr).isNull() && o.field(nr).asInteger() == layer) return !o.field(typZ).isNull() && o.field(typZ).asBool();
    return false;
}

}  // namespace

bool SelectElementForInfo(MapController& map, std::int32_t layer, std::int32_t id) {
    if (!map.Settings().Information || map.CurrentTool() != tool::Select || id <= 0) return false;
    Ttabele& t = map.Table();
    if (!t.HasMapTables() || !t.Opis.isOpen()) return false;
    char kind = 0;
    try {
        kavro::interact::PointRow point;
        bool isPoint = false;
        if (layer == 0) {
            kavro::db::Table p = t.Points.openAnother();
            if (!kavro::interact::ReadPoint(p, id, point)) return false;
            isPoint = true;
            layer = point.Layer;
        }
        const std::vector<kavro::interact::LayerInfo> layers = kavro::interact::ReadLayers(t);
        const kavro::interact::LayerInfo* l = kavro::interact::FindLayer(layers, layer);
        if (!l || !l->Selectable || !l->Visible) return false;
        if (isPoint) {
            kind = 'p';
        } else {
            // A point data set skips the object lookup, so an object that happens to have the same
            // id is not taken for the point.
            if (!pointDataSet(t, layer) && t.O.isOpen()) {
                kavro::db::Table o = t.O.openAnother();
                kavro::interact::ObjectRow object;
                if (kavro::interact::ReadObject(o, id, object)) kind = object.Typ;
            }
            if (!kind) {
                kavro::db::Table p = t.Points.openAnother();
                if (kavro::interact::ReadPoint(p, id, point)) kind = 'p';
            }
        }
    } catch (const kavro::db::DbError&) {
        return false;
    }
    // Reached only after the reads have succeeded, since a DbError returns above and keeps the
    // highlight.
    map.ClearHighlight();
    if (!kind) return false;
    map.HighlightElement(id, kind);
    return true;
}

}  // namespace kavro::mapwindow
