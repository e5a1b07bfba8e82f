/*
 * Computes areas and lengths of map objects and stores them in a field of a layer's data set. Both
 * writers go the same way: objectDataSet checks the layer and field, the objects are listed from a
 * cursor of their own, and each one that has a data-set row is loaded into the table's shared
 * vertex buffer, measured and written. LoadObject overwrites that buffer, so a result must be
 * taken from it before the next object is loaded. A single commit at the end makes the whole run
 * one change.
 */
#include "core/edits/measures.h"

#include <cmath>
#include <vector>

#include "core/edits/editcontext.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"

namespace kavro::edits {

using detail::EditContext;
using detail::IntegerOr;
using detail::letterOf;
using kavro::db::Field;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

namespace {

// The layer's object data set with `fieldName`, or why there is none.
AreaResult objectDataSet(EditContext& ctx, std::int32_t layer, const std::string& fieldName, detail::DataSet*& out) {
    // out stays null unless the result is Done.
    out = nullptr;
    const detail::LayerInfo& info = ctx.layer(layer);
    if (!info.exists) return AreaResult::NoSuchField;
    if (!info.zbior) return AreaResult::NoDataSet;
    // Point data sets are told apart before the data set is fetched, so they get their own result.
    if (info.typZ) return AreaResult::PointDataSet;
    detail::DataSet* ds = ctx.dataSet(layer);
    // Without the id column, rows can't be matched to objects, so this counts as no data set.
    if (!ds || ds->idField < 0) return AreaResult::NoDataSet;
    if (!ds->table.hasField(fieldName)) return AreaResult::NoSuchField;
    out = ds;
    return AreaResult::Done;
}

// An object without a row is passed over; no row is added for it.
void writeValue(detail::DataSet& ds, std::int32_t idO, const std::string& fieldName, double value) {
    if (!ds.find(idO)) return;
    ds.table.edit();
    ds.table.field(fieldName).setFloat(value);
    ds.table.post();
}

}  // namespace

// Corners (0,0), (3,0), (3,4) give 7 open and 12 closed. A count of 0 or 1 gives 0, and count must
// not exceed the filled part of the buffer.
double BufferLength(const Ttabele& table, int count, bool closed) {
    double length = 0;
    for (int i = 1; i < count; ++i) {
        const VertexEntry& a = table.Vertices[static_cast<std::size_t>(i - 1)];
        const VertexEntry& b = table.Vertices[static_cast<std::size_t>(i)];
        length += std::hypot(b.X - a.X, b.Y - a.Y);
    }
    if (closed && count > 1) {
        const VertexEntry& a = table.Vertices[static_cast<std::size_t>(count - 1)];
        const VertexEntry& b = table.Vertices[0];
        length += std::hypot(b.X - a.X, b.Y - a.Y);
    }
    // Rounds to the nearest hundredth, halves up: 12.346 becomes 1235 hundredths, so 12.35.
    return std::floor(length * 100 + 0.5) / 100;
}

AreaResult ComputeAreasToField(Ttabele& table, const std::string& fieldName, std::int32_t layer) {
    if (!detail::hasMap(table)) return AreaResult::NoSuchField;
    EditContext ctx(table);
    detail::DataSet* ds = nullptr;
    if (const AreaResult r = objectDataSet(ctx, layer, fieldName, ds); r != AreaResult::Done) return r;

    // The objects first (LoadObject moves the map cursors), then the areas.
    struct Item {
        std::int32_t idO, id;
        char typ;
    };
    std::vector<Item> items;
    {
        Table o = table.O.openAnother(OpenMode::ReadOnly);
        const Field idO = o.field("Id_o"), typ = o.field("Typ"), id = o.field("Id");
        for (o.first(); o.hasCurrent();) {
            const char letter = letterOf(typ.asString());
            // Objects of all layers are listed; whether one belongs is decided below by its row in
            // the data set.
            if (letter == 'z' || detail::isRingLetter(letter)) items.push_back({IntegerOr(idO), IntegerOr(id), letter});
            o.next();
            if (o.eof()) break;
        }
    }
    std::vector<VertexEntry> corners;
    for (const Item& item : items) {
        if (!ds->find(item.idO)) continue;
        // An object that can't be loaded keeps the value its field had.
        if (!table.LoadObject(item.idO, item.id, item.typ)) continue;
        corners.clear();
        for (int i = 0; i < table.VertexCount; ++i) {
            const VertexEntry& v = table.Vertices[static_cast<std::size_t>(i)];
            // The neighbours of a corner left out are joined directly. A z polygon has its own
            // vertex coordinates, so the test doesn't apply to it.
            if (item.typ != 'z' && v.PointId < 0) continue;  // a corner without a point
            corners.push_back(v);
        }
        writeValue(*ds, item.idO, fieldName, Ttabele::PolygonArea(corners, table.Options.XYDecimals));
    }
    ctx.commit();
    return AreaResult::Done;
}

bool ComputeLengthsToField(Ttabele& table, const std::string& fieldName, std::int32_t layer) {
    if (!detail::hasMap(table)) return false;
    EditContext ctx(table);
    detail::DataSet* ds = nullptr;
    if (objectDataSet(ctx, layer, fieldName, ds) != AreaResult::Done) return false;

    struct Item {
        std::int32_t idO, id;
        char typ;
    };
    std::vector<Item> items;
    {
        Table o = table.O.openAnother(OpenMode::ReadOnly);
        detail::setIndexNamed(o, "war");
        // Unlike the areas, this walks just the live objects of the given layer.
        o.setRange({Value(), Value(layer)}, {Value(), Value(layer)});
        const Field idO = o.field("Id_o"), typ = o.field("Typ"), id = o.field("Id");
        for (; o.hasCurrent();) {
            const char letter = letterOf(typ.asString());
            if (letter == 'd' || letter == 'o' || letter == 'u' || letter == 'z')
                items.push_back({IntegerOr(idO), IntegerOr(id), letter});
            o.next();
            if (o.eof()) break;
        }
    }
    for (const Item& item : items) {
        if (!ds->find(item.idO)) continue;
        if (!table.LoadObject(item.idO, item.id, item.typ)) continue;
        // An o object is measured as an open line; d, u and z also get the side from the last
        // corner back to the first.
        writeValue(*ds, item.idO, fieldName, BufferLength(table, table.VertexCount, item.typ != 'o'));
    }
    ctx.commit();
    return true;
}

}  // namespace kavro::edits
