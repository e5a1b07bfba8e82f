/*
 * Picks a layer for the page outline and stores the ring there as a polyline, styled by the kind
 * and line type that ReadLayers gives for that layer.
 */
#include "map/print/pageoutline.h"

#include <vector>

#include "core/edits/drawedits.h"
#include "map/interact/maprows.h"

namespace kavro::print {

std::optional<std::int32_t> OutlineLayer(Ttabele& table) {
    for (const kavro::interact::LayerInfo& l : kavro::interact::ReadLayers(table))
        if (l.Editable) return l.Nr;
    return std::nullopt;
}

std::int32_t StorePageOutline(Ttabele& table, std::int32_t layer, const std::array<MapPoint, 5>& ring) {
    kavro::edits::DrawingStyle style;
    // A layer number that is not in the table leaves the style at its defaults, and the ring is
    // stored all the same.
    for (const kavro::interact::LayerInfo& l : kavro::interact::ReadLayers(table))
        if (l.Nr == layer) {
            style.LayerKind = l.Kind;
            style.LayerLineType = l.LineType;
        }
    std::vector<kavro::edits::DrawnVertex> vertices;
    // The ring repeats its first corner at the end, so the vertices passed on already close the
    // outline.
    for (const MapPoint& p : ring) {
        kavro::edits::DrawnVertex v;
        v.Id_p = -1;
        v.X = p.X;
        v.Y = p.Y;
        vertices.push_back(v);
    }
    return kavro::edits::StorePolyline(table, 'o', layer, vertices, style).IdO;
}

}  // namespace kavro::print
