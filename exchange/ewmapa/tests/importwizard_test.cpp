// The text-import wizard's logic: lines split by a separator, the first line
// naming the columns, EWMAPA parcel blocks staged and written to a layer.
#include "exchange/ewmapa/importwizard.h"

#include <gtest/gtest.h>

#include "core/datasets/tests/datasets_fixture.h"
#include "exchange/ewmapa/ewmapa.h"

namespace importwizard_test {
namespace {

using datasets_test::DataSetFixture;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;
using namespace kavro::exchange::ewmapa;
using Fields = std::vector<std::string>;

TEST(WizardLines, SeparatorsRunsAndHeader) {
    struct Case {
        std::string line, sep;
        bool merge;
        Fields fields;
    };
    for (const Case& c : std::vector<Case>{{"a\t\tb", "\t", false, {"a", "", "b"}},
                                          {"a\t\tb", "\t", true, {"a", "b"}},
                                          {"a;b;", ";", false, {"a", "b"}},
                                          {"  a b", " ", true, {"a", "b"}},
                                          {"  a b", " ", false, {"", "", "a", "b"}},
                                          {"a;b", "", false, {"a;b"}}})
        EXPECT_EQ(SplitLine(c.line, c.sep, c.merge), c.fields) << c.line << " merge " << c.merge;

    const ParsedGrid g = ParseLines("nr;x\r\n\r\n\f\r\n1;2\r\n3;4;5\r\n", ";", false, true);
    EXPECT_EQ(g.Captions, (Fields{"Kolumna_0", "nr", "x", "Kolumna_3"}));
    ASSERT_EQ(g.Rows.size(), 2u);
    EXPECT_EQ(g.Rows[1], (Fields{"3;4;5", "3", "4", "5"}));
    EXPECT_EQ(ParseLines("1;2\r\n", ";", false, false).Rows.size(), 1u);
}

class WizardTest : public DataSetFixture {};

TEST_F(WizardTest, ParcelBlocksStagedAndStoredOnTheirPoints) {
    // A parcel file as the EWMAPA export writes it, one block with a count
    // that is no integer, and a block cut short.
    const std::string file = std::string(16, ' ') + "12/3\r\n  5.00  5.00  5.00  5.00    N  7 _\r\n5\r\n" +
                             "                   1  0.00  0.00\r\n                   2  0.40  10.00\r\n" +
                             "                 101  10.00  10.00\r\n                   4  10.00  0.00\r\n" +
                             "                   1  0.00  0.00\r\n\r\n" + "  13\r\n  1.00  1.00\r\nx\r\n" +
                             "                   1  0.00  0.00\r\n                   2  0.00  10.00\r\n\r\n" +
                             "  14\r\n  1.00  1.00\r\n";
    TObjectsImportClass staging(t());
    const std::vector<std::string> dropped = staging.Rebuild(ParseLines(file, " ", true, false));
    ASSERT_EQ(dropped.size(), 2u);
    EXPECT_EQ(dropped[0], "wiersz 11: liczba punktów \"x\" nie jest liczbą całkowitą, blok 13 pominięto");
    EXPECT_EQ(dropped[1].rfind("wiersz 14: blok 14", 0), 0u) << dropped[1];
    EXPECT_EQ(staging.Objects.recordCount(), 1);
    EXPECT_EQ(staging.Points.recordCount(), 5) << "the first vertex staged twice";

    const StoreResult r = staging.StoreObjects(1, "Arial", 2);
    ASSERT_TRUE(r.Done) << r.Error;
    EXPECT_EQ(r.Objects, 1);
    EXPECT_EQ(r.Points, 1);  // 101
    EXPECT_EQ(r.Texts, 1);
    Table o = Table::open(mapFile("o"), OpenMode::ReadOnly);
    o.last();
    ASSERT_TRUE(o.hasCurrent());
    ASSERT_TRUE(t().LoadObject(static_cast<std::int32_t>(o["Id_o"].asInteger()), static_cast<std::int32_t>(o["Id"].asInteger()), 'z'));
    ASSERT_EQ(t().VertexCount, 4);
    // Point 2 lies at (0, 10): the vertex takes it, not the staged 0.40.
    bool onTwo = false;
    for (int k = 0; k < 4; ++k)
        if (t().Vertices[k].PointId == 2) {
            onTwo = true;
            EXPECT_DOUBLE_EQ(t().Vertices[k].X, 0);
        }
    EXPECT_TRUE(onTwo);
    expectConsistent();

    // Back and forward again: staged anew, not added to.
    staging.Rebuild(ParseLines(file, " ", true, false));
    EXPECT_EQ(staging.Objects.recordCount(), 1);
}

}  // namespace
}  // namespace importwizard_test
