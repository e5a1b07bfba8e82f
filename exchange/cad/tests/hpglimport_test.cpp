// A plot imported into a table's map through the DXF drawing import: its
// polylines become objects on the base layer, x east as the map's Y, closed ones
// 'z', and the instructions passed over reach the totals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/edits/tests/edits_fixture.h"
#include "core/layers/layers.h"
#include "exchange/cad/hpgldrawing.h"
#include "exchange/dxfimport/dxfimport.h"
#include "platform/db/query.h"

namespace hpglimport_test {

using kavro::db::Query;

class HpglImportTest : public edits_test::EditsFixture {};

TEST_F(HpglImportTest, PolylinesBecomeObjectsOnLayerZero) {
    // A 1 x 2 mm ring from (10, 20) mm, an open run and a label.
    const kavro::cad::HpglDrawing plot =
        kavro::cad::ReadHpgl("IN;SP1;PU400,800;PD440,800,440,880,400,880,400,800;PU0,0;PD40,0;LBx\x03;");
    kavro::dxf::DxfImportTotals totals;
    kavro::dxf::ImportDxf(t(), kavro::cad::HpglAsDxf(plot), {}, kavro::dxf::DxfImportOptions{"Arial"}, nullptr,
                          totals);
    EXPECT_EQ(totals.objects, 2);
    EXPECT_EQ(totals.skipped.at("HPGL LB"), 1);

    // DXF's layer "0" is the map's base layer.
    const std::int32_t zero = kavro::layers::FindLayerNr(t(), kavro::layers::BaseLayerName);
    ASSERT_NE(zero, 0);

    Query q(project());
    q.exec("SELECT Id_o, Typ, Warstwa, Id FROM \"T1.map/o.db\" ORDER BY Id_o");
    struct Row {
        std::int32_t idO;
        char typ;
        std::int32_t layer, id;
    };
    std::vector<Row> rows;
    while (q.next())
        rows.push_back({static_cast<std::int32_t>(q.asInteger(0)), q.asString(1)[0],
                        static_cast<std::int32_t>(q.asInteger(2)), static_cast<std::int32_t>(q.asInteger(3))});
    ASSERT_EQ(rows.size(), 2u);
    const char typs[] = {'z', 'o'};
    const std::vector<std::vector<std::pair<double, double>>> want = {
        {{20, 10}, {20, 11}, {22, 11}, {22, 10}}, {{0, 0}, {0, 1}}};  // (X north, Y east)
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].typ, typs[i]);
        EXPECT_EQ(rows[i].layer, zero);
        ASSERT_TRUE(t().LoadObject(rows[i].idO, rows[i].id, rows[i].typ));
        std::size_t n = static_cast<std::size_t>(t().VertexCount);
        if (rows[i].typ == 'z' && n == want[i].size() + 1) --n;  // the ring's closing vertex
        ASSERT_EQ(n, want[i].size());
        for (std::size_t k = 0; k < n; ++k) {
            EXPECT_NEAR(t().Vertices[k].X, want[i][k].first, 1e-9);
            EXPECT_NEAR(t().Vertices[k].Y, want[i][k].second, 1e-9);
        }
    }
}

}  // namespace hpglimport_test
