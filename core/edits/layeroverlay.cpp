/*
 * Computes all pieces of the overlay in memory first and writes them afterwards. The area objects
 * of both layers become GEOS polygons, a spatial tree over the second layer's polygons picks the
 * pairs whose extents meet, and each pair's intersection is cut into hole-free contours. Only then
 * are the missing fields added to the result's data set and an edit opened, in which each contour
 * goes through the table's vertex buffer into StoreObject and gets its data-set row. An error
 * while the pieces are computed therefore leaves the tables as they were.
 */
#include "core/edits/layeroverlay.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "core/edits/editcontext.h"
#include "core/edits/geoshandle.h"
#include "core/edits/objectedits.h"
#include "core/store/Ttabele.h"
#include "core/store/tablefiles.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"

namespace kavro::edits {

namespace overlay_detail {

using detail::GeosHandle;
using kavro::db::DbError;
using kavro::db::Table;
using kavro::db::Value;

// One object's id with its polygon. The shape is owned here and can be moved but not shared, so
// the tree and the clipping work on raw pointers into the vector of parts.
struct OverlayPart {
    std::int32_t idO = 0;
    GeosHandle::Geometry shape;
};

// The closed objects, parcels and land-use objects of `layer` in Id_o order.
std::vector<std::int32_t> areaObjectsOf(Ttabele& t, std::int32_t layer) {
    std::vector<std::int32_t> ids;
    // A cursor of its own, so the scan does not move the caller's position in t.O. The empty index
    // name selects the primary order, which gives the ids in Id_o order; the order of the result's
    // pairs rests on that.
    Table o = t.O.openAnother(kavro::db::OpenMode::ReadOnly);
    o.setIndex("");
    const int fId = o.fieldIndex("Id_o"), fLayer = o.fieldIndex("Warstwa"), fTyp = o.fieldIndex("Typ");
    if (fId < 0 || fLayer < 0 || fTyp < 0) return ids;
    for (o.first(); o.hasCurrent();) {
        const char typ = detail::letterOf(o.field(fTyp).asString());
        if (!o.field(fLayer).isNull() && o.field(fLayer).asInteger() == layer &&
            (typ == 'z' || typ == 'd' || typ == 'u'))
            ids.push_back(static_cast<std::int32_t>(o.field(fId).asInteger()));
        o.next();
        if (o.eof()) break;
    }
    return ids;
}

// An object without an outline drops out uncounted, while one whose outline gives no valid polygon
// is added to skipped. The caller passes the same counter for both layers, so it holds their sum.
// The parts keep the Id_o order of the scan.
std::vector<OverlayPart> partsOf(Ttabele& t, const GeosHandle& geos, std::int32_t layer, int& skipped) {
    std::vector<OverlayPart> parts;
    for (std::int32_t id : areaObjectsOf(t, layer)) {
        const std::vector<Contour> outline = ObjectOutline(t, id);
        if (outline.empty()) continue;
        GeosHandle::Geometry g = geos.polygon(outline.front().Points);
        if (!g || !geos.isValid(g.get())) {
            ++skipped;
            continue;
        }
        parts.push_back({id, std::move(g)});
    }
    return parts;
}

// Compares without regard to case: "Pow_ew" matches, "PO" is too short. The length test comes
// first and keeps the three index reads within the name.
bool isAreaField(const std::string& name) {
    return name.size() >= 3 && std::toupper(static_cast<unsigned char>(name[0])) == 'P' &&
           std::toupper(static_cast<unsigned char>(name[1])) == 'O' &&
           std::toupper(static_cast<unsigned char>(name[2])) == 'W';
}

// The second layer's fields that the result's set lacks, added to it.
void copyStructure(Ttabele& t, std::int32_t from, std::int32_t to) {
    // A layer's data set is the table file named after its number, so layer 7 has the file "7" in
    // the map folder. If either file is missing there is nothing to extend, and the pieces are
    // stored later without attributes.
    const std::string src = kavro::store::TableFilePath(t.MapFolder(), std::to_string(from));
    const std::string dst = kavro::store::TableFilePath(t.MapFolder(), std::to_string(to));
    if (from == to || !kavro::db::tableExists(src) || !kavro::db::tableExists(dst)) return;
    const std::vector<kavro::db::FieldDef> fields = Table::open(src, kavro::db::OpenMode::ReadOnly).fields();
    Table target = Table::open(dst);
    for (kavro::db::FieldDef f : fields) {
        if (kavro::text::equalsNoCase(f.name, "id_o") || target.hasField(f.name)) continue;
        // The result's column has to take values copied from the second layer, so a self-numbering
        // field arrives as a plain integer.
        if (f.type == kavro::db::FieldType::AutoInc) f.type = kavro::db::FieldType::Int32;
        // Rows already in the result's set have no value for the new field, so it must accept
        // null.
        f.required = false;
        target.addField(f);
    }
}

// Field positions of one attribute in the second layer's set (from) and in the result's set (to).
struct FieldPair {
    int from = -1, to = -1;
};

struct TreeQuery {
    std::vector<std::size_t> hits;
};

// The item is no real pointer but an index into the second layer's parts, cast on insertion and
// cast back here. Index 0 arrives as a null pointer and is a valid hit.
void collectHit(void* item, void* userdata) {
    static_cast<TreeQuery*>(userdata)->hits.push_back(reinterpret_cast<std::size_t>(item));
}

}  // namespace overlay_detail

LayerOverlayResult OverlayLayers(Ttabele& table, std::int32_t first, std::int32_t second, std::int32_t result) {
    using namespace overlay_detail;
    LayerOverlayResult out;
    if (!detail::hasMap(table)) return out;
    detail::requireWritable(table);

    // Declared before the parts, so it is destroyed after them: the geometries belong to this
    // handle's GEOS context.
    GeosHandle geos;
    std::vector<OverlayPart> partsI = partsOf(table, geos, first, out.OutlinesSkipped);
    std::vector<OverlayPart> partsII = partsOf(table, geos, second, out.OutlinesSkipped);

    // Every piece is known, and its size checked, before anything is written.
    struct Piece {
        std::int32_t fromII = 0;
        Contour outline;
    };
    std::vector<Piece> pieces;
    // The tree does not take over the shapes inserted into it, so partsII must stay unchanged
    // until the tree is destroyed.
    GEOSSTRtree* tree = GEOSSTRtree_create_r(geos.get(), 10);
    for (std::size_t k = 0; k < partsII.size(); ++k)
        GEOSSTRtree_insert_r(geos.get(), tree, partsII[k].shape.get(), reinterpret_cast<void*>(k));
    try {
        for (const OverlayPart& a : partsI) {
            TreeQuery q;
            GEOSSTRtree_query_r(geos.get(), tree, a.shape.get(), collectHit, &q);
            // The tree reports hits in no promised order. Sorting the indices, say 5, 2 into 2, 5,
            // restores the Id_o order of the second layer.
            std::sort(q.hits.begin(), q.hits.end());
            for (std::size_t k : q.hits) {
                const OverlayPart& b = partsII[k];
                ++out.PairsClipped;
                GeosHandle::Geometry common = geos.apply(GeosHandle::Operation::Intersection, a.shape.get(), b.shape.get());
                // A null geometry means that GEOS failed. Shapes that do not overlap give an empty
                // geometry instead and pass on to the next step.
                if (!common)
                    throw DbError(DbError::Kind::Range, "Nie udało się wyznaczyć przecięcia obiektów " +
                                                            std::to_string(a.idO) + " i " + std::to_string(b.idO) +
                                                            ": " + geos.lastError());
                std::vector<Contour> shells = geos.holeFreeShells(common.get());
                // No shells is the normal outcome for a pair that shares just an edge or a corner,
                // or whose extents alone meet. The error text tells that case from a failed cut.
                if (shells.empty() && !geos.lastError().empty())
                    throw DbError(DbError::Kind::Range, "Nie udało się podzielić przecięcia obiektów " +
                                                            std::to_string(a.idO) + " i " + std::to_string(b.idO) +
                                                            ": " + geos.lastError());
                for (Contour& c : shells) {
                    // Fewer than three points enclose no area.
                    if (c.Points.size() < 3) continue;
                    // The storing loop below copies each contour into table.Vertices without a
                    // check of its own, so this limit also keeps it inside that buffer. Exactly
                    // MaxVertices points are still accepted.
                    if (c.Points.size() > static_cast<std::size_t>(Ttabele::MaxVertices))
                        throw DbError(DbError::Kind::Range,
                                      "Obiekt wynikowy ma " + std::to_string(c.Points.size()) +
                                          " wierzchołków, a obiekt może ich mieć najwyżej " +
                                          std::to_string(Ttabele::MaxVertices) + ".");
                    pieces.push_back({b.idO, std::move(c)});
                }
            }
        }
    } catch (...) {
        // The tree is a C object without a destructor, so it has to be released on the error path
        // as well as on the normal one.
        GEOSSTRtree_destroy_r(geos.get(), tree);
        throw;
    }
    GEOSSTRtree_destroy_r(geos.get(), tree);

    // Must come before the edit context opens the result's data set, as the field pairs below are
    // looked up in that open table.
    copyStructure(table, second, result);

    detail::EditContext ctx(table);
    const detail::LayerInfo& infoR = ctx.layer(result);
    // A null set means that the layer has no data set usable here: the layer does not exist, has
    // none, is marked typZ, or the set has no id field. The pieces are stored all the same.
    detail::DataSet* setR = (infoR.exists && infoR.zbior && !infoR.typZ) ? ctx.dataSet(result) : nullptr;
    if (setR && setR->idField < 0) setR = nullptr;
    const detail::LayerInfo& infoII = ctx.layer(second);
    detail::DataSet* setII = (infoII.exists && infoII.zbior && !infoII.typZ) ? ctx.dataSet(second) : nullptr;
    if (setII && setII->idField < 0) setII = nullptr;
    std::vector<FieldPair> copied;
    if (setR && setII)
        for (int f = 0; f < setII->table.fieldCount(); ++f) {
            const std::string& name = setII->table.fields()[static_cast<std::size_t>(f)].name;
            const int to = setR->table.fieldIndex(name);
            // The id comes from the new object, and an area value of the second-layer object would
            // not fit a piece of it.
            if (to < 0 || kavro::text::equalsNoCase(name, "id_o") || isAreaField(name)) continue;
            copied.push_back({f, to});
        }
    out.AttributesCopied = setR && setII;
    // When both sets are missing, the note about the second layer wins.
    if (!pieces.empty() && !setII)
        out.Note = "Warstwa II nie ma zbioru danych: obiekty wynikowe nie mają atrybutów.";
    else if (!pieces.empty() && !setR)
        out.Note = "Warstwa wynikowa nie ma zbioru danych: obiekty wynikowe nie mają atrybutów.";

    for (const Piece& p : pieces) {
        // StoreObject takes its outline from the table's vertex buffer and VertexCount. The -1
        // says that the vertex is tied to no map point.
        for (std::size_t k = 0; k < p.outline.Points.size(); ++k)
            table.Vertices[k] = {-1, p.outline.Points[k].X, p.outline.Points[k].Y, 0};
        table.VertexCount = static_cast<int>(p.outline.Points.size());
        double area = 0;
        const std::int32_t id = table.StoreObject(-1, result, 0, 'z', false, area);
        out.Ids.push_back(id);
        // A row that the set already holds for this id is left as it is.
        if (!setR || setR->find(id)) continue;
        // The values are read before the append. If the second and the result layer are the same,
        // both pointers may lead to one table, and the append would leave the source row.
        std::vector<Value> values;
        if (setII && setII->find(p.fromII))
            for (const FieldPair& f : copied) values.push_back(setII->table.field(f.from).value());
        setR->table.append();
        setR->table.field(setR->idField).setInteger(id);
        // Without a source row the list is empty and the new row holds just its id. Otherwise it
        // has one value per pair, so k fits both lists.
        for (std::size_t k = 0; k < values.size(); ++k) setR->table.field(copied[k].to).setValue(values[k]);
        setR->table.post();
    }
    table.VertexCount = 0;
    ctx.commit();
    return out;
}

}  // namespace kavro::edits
