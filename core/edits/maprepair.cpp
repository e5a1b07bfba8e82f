#include "core/edits/maprepair.h"

#include <map>

#include "core/edits/editcontext.h"
#include "core/store/pointtable.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"

namespace kavro::edits {

namespace maprepair_impl {

using detail::EditContext;
using kavro::db::Table;
using kavro::db::Value;

// Moves `t` (on its primary index) to the row whose key is `id`.
bool findRow(Table& t, std::int32_t id) {
    if (!t.indexName().empty() || t.hasRange()) t.setIndex("");
    return t.findKey({Value(id)});
}

int numberField(Table& set) {
    return set.fieldIndex("numer");
}

}  // namespace maprepair_impl

void RepairMap(Ttabele& table, const MapRepair& r) {
    using maprepair_impl::findRow;
    using maprepair_impl::numberField;
    using detail::EditContext;
    using kavro::db::Table;
    using kavro::db::Value;
    if (r.empty() || !detail::hasMap(table)) return;
    detail::requireWritable(table);
    EditContext ctx(table);
    Table& points = ctx.points();

    for (std::int32_t id : r.PointsToLayerOne) {
        if (!findRow(points, id)) continue;
        points.edit();
        points.field("Warstwa").setInteger(1);
        points.post();
    }
    for (const MapRepair::PointSetRow& row : r.PointSetRows) {
        const detail::LayerInfo& info = ctx.layer(row.Layer);
        if (!info.exists || !info.zbior || !info.typZ) continue;
        detail::DataSet* ds = ctx.dataSet(row.Layer);
        if (!ds || ds->idField < 0 || ds->find(row.PointId)) continue;
        const int numer = numberField(ds->table);
        ds->table.append();
        ds->table.field(ds->idField).setInteger(row.PointId);
        if (numer >= 0) ds->table.field(numer).setString(row.Number);
        ds->table.post();
    }

    // The ids the plan gave its new helper points, to those they got.
    std::map<std::int32_t, std::int32_t> given;
    for (const MapRepair::Helper& h : r.NewHelpers) {
        const std::int32_t id = kavro::store::AppendHelperPoint(points, h.X, h.Y);
        if (id != h.Id) given[h.Id] = id;
    }
    const auto point = [&](std::int32_t id) {
        const auto it = given.find(id);
        return it == given.end() ? id : it->second;
    };

    Table& cz = table.CZ;
    SegmentFieldRefs& sf = table.SegmentFields;
    for (const MapRepair::SegmentEnds& s : r.Segments) {
        if (!findRow(cz, s.Id)) continue;
        cz.edit();
        sf.Id_p1->setInteger(point(s.P1));
        sf.Id_p2->setInteger(point(s.P2));
        sf.x1->setFloat(s.X1);
        sf.y1->setFloat(s.Y1);
        sf.x2->setFloat(s.X2);
        sf.y2->setFloat(s.Y2);
        cz.post();
    }
    for (const MapRepair::SegmentMerge& m : r.Merges) {
        if (!findRow(cz, m.From)) continue;
        const std::string fromTyp = sf.Typ->asString();
        cz.deleteRow();
        Table& links = ctx.linksBySegment();
        links.setRange({Value(m.From)}, {Value(m.From)});
        std::vector<std::int32_t> rows;
        for (links.first(); links.hasCurrent();) {
            rows.push_back(static_cast<std::int32_t>(links.field("Id").asInteger()));
            links.next();
            if (links.eof()) break;
        }
        links.cancelRange();
        Table& dp = table.DP;
        for (std::int32_t row : rows) {
            if (!findRow(dp, row)) continue;
            dp.edit();
            table.LinkFields.Id_cz->setInteger(m.Into);
            dp.post();
        }
        if (!findRow(cz, m.Into)) continue;
        const std::string intoTyp = sf.Typ->asString();
        if (!kavro::text::equalsNoCase(fromTyp, intoTyp) && !kavro::text::equalsNoCase(intoTyp, "w")) {
            cz.edit();
            sf.Typ->setString("w");
            cz.post();
        }
    }

    Table& l = table.L;
    VertexFieldRefs& vf = table.VertexFields;
    for (const MapRepair::VertexTie& v : r.Vertices) {
        if (!findRow(l, v.Id)) continue;
        l.edit();
        vf.Id_p->setInteger(point(v.PointId));
        vf.X->setFloat(v.X);
        vf.Y->setFloat(v.Y);
        l.post();
    }
    for (const MapRepair::ChainEnd& c : r.ChainEnds) {
        if (!findRow(l, c.Id)) continue;
        l.edit();
        vf.Next->setInteger(c.Next);
        l.post();
    }
    for (std::int32_t idO : r.DeletedObjects) detail::deleteObject(ctx, idO, true, true);

    Table& n = table.N;
    TextFieldRefs& tf = table.TextFields;
    for (const MapRepair::TextExtent& e : r.Texts) {
        if (!findRow(n, e.Id)) continue;
        n.edit();
        tf.Min_x->setFloat(e.MinX);
        tf.Min_y->setFloat(e.MinY);
        tf.Max_x->setFloat(e.MaxX);
        tf.Max_y->setFloat(e.MaxY);
        n.post();
    }
    for (std::int32_t id : r.DeletedHelpers) {
        if (!findRow(points, id)) continue;
        const kavro::db::Field layerField = points.field("Warstwa");
        const std::int32_t layer = layerField.isNull() ? 0 : static_cast<std::int32_t>(layerField.asInteger());
        points.deleteRow();
        const detail::LayerInfo& info = ctx.layer(layer);
        if (!info.exists || !info.zbior || !info.typZ) continue;
        if (detail::DataSet* ds = ctx.dataSet(layer); ds && ds->find(id)) ds->table.deleteRow();
    }
    ctx.commit();
}

}  // namespace kavro::edits
