/*
 * Checks the row, number text and column hint functions behind the section grids. The row tests
 * start from a layer numbered from 1, change it by inserting, deleting and appending, and look at
 * the point list together with count, the length of the usable run. Later steps work on the rows
 * left by earlier ones, so their order matters. Formatting and hints are tables of input and
 * expected text.
 */
#include <gtest/gtest.h>

#include "compute/sections/sectioncalc.h"
#include "compute/sections/sectiongrid.h"
#include "platform/testsupport/locale_guard.h"

using namespace kavro::sections;

namespace {

// The fields follow from the index, so a moved point can be told by its values: row 2 holds number
// 3, x 2, y 4, h 102 and op "o3". There is no empty row at the end, so count equals the size of
// points.
SectionTask numberedLayer(int n) {
    SectionTask t;
    auto& pts = t.layer(2).points;
    pts.assign(static_cast<std::size_t>(n), SectionPoint{});
    for (int i = 0; i < n; ++i) {
        SectionPoint& p = pts[static_cast<std::size_t>(i)];
        p.nr = std::to_string(i + 1);
        p.x = i;
        p.y = 2 * i;
        p.h = 100 + i;
        p.op = "o" + p.nr;
    }
    t.layer(2).count = n;
    return t;
}

std::vector<std::string> numbers(const SectionTask& t) {
    std::vector<std::string> out;
    for (const SectionPoint& p : t.layer(2).points) out.push_back(p.nr);
    return out;
}

}  // namespace

TEST(SectionGridTest, FormatFixed) {
    struct Case {
        int decimals, width;
        double value;
        const char* text;
    } cases[] = {
        {3, 9, 12.5, "   12.500"},
        {1, 7, NoValue, "       "},
        {2, 8, -3.456, "   -3.46"},
        {0, 4, 7.5, "   8"},
        {3, 5, 123456.789, "12345"},  // wider than the field: cut
        {2, 0, 1.0, ""},
    };
    // The expected texts hold a decimal point under every locale tried. -3.456 with 2 decimals
    // rounds to the five characters -3.46 and gets three spaces to fill 8.
    kavro::testing::underEachLocale([&](const std::string& locale) {
        for (const Case& c : cases)
            EXPECT_EQ(FormatFixed(c.decimals, c.width, c.value), c.text) << c.value << " under " << locale;
    });
}

TEST(SectionGridTest, InsertDeleteAndAppendRows) {
    SectionTask t = numberedLayer(5);
    InsertLayerRow(t, 2, 1);  // below point 2
    EXPECT_EQ(numbers(t), (std::vector<std::string>{"1", "2", "", "3", "4", "5"}));
    EXPECT_EQ(t.layer(2).points[2], SectionPoint{});
    EXPECT_EQ(t.layer(2).points[3].op, "o3") << "the moved points keep all their fields";
    EXPECT_EQ(t.layer(2).count, 2) << "the empty row ends the usable run";

    ASSERT_TRUE(DeleteLayerRow(t, 2, 2));
    EXPECT_EQ(numbers(t), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    // With the gap gone the run goes through again, so count rises from 2 to 5 instead of dropping
    // by one.
    EXPECT_EQ(t.layer(2).count, 5);
    ASSERT_TRUE(DeleteLayerRow(t, 2, 0));
    EXPECT_EQ(numbers(t), (std::vector<std::string>{"2", "3", "4", "5"}));
    EXPECT_FALSE(DeleteLayerRow(t, 2, 4)) << "no point on that row";

    // Inserting below the last row appends.
    InsertLayerRow(t, 2, 3);
    EXPECT_EQ(numbers(t), (std::vector<std::string>{"2", "3", "4", "5", ""}));
    // Five rows are there, so the layer is filled up to 15 and the new point is the sixteenth.
    // With 3 asked for below, 16 is already more, and one point is added.
    AppendLayerPoint(t, 2, 15);
    EXPECT_EQ(t.layer(2).points.size(), 16u) << "the grid's 15 rows and one more";
    AppendLayerPoint(t, 2, 3);
    EXPECT_EQ(t.layer(2).points.size(), 17u);
}

TEST(SectionGridTest, TheOnlyRowIsEmptiedNotRemoved) {
    SectionTask t = numberedLayer(1);
    ASSERT_TRUE(DeleteLayerRow(t, 2, 0));
    ASSERT_EQ(t.layer(2).points.size(), 1u);
    EXPECT_EQ(t.layer(2).points[0], SectionPoint{});
    EXPECT_EQ(t.layer(2).count, 0);
}

TEST(SectionGridTest, ColumnHints) {
    using G = SectionGrid;
    // In distance mode column 2 follows typOdl: 1 is the adjacent distance, and 0 gives the same
    // hint as 2.
    struct Case {
        G grid;
        int column;
        bool coordinates;
        int typOdl;
        std::optional<std::string> hint;
    } cases[] = {
        {G::Layer, 1, true, 0, "Numer punktu"},
        {G::Layer, 2, true, 0, "Wsp. x"},
        {G::Layer, 2, false, 1, "Odległość sąsiednia"},
        {G::Layer, 2, false, 2, "Odległość skumulowana"},
        {G::Layer, 2, false, 0, "Odległość skumulowana"},
        {G::Layer, 3, true, 0, "Wsp. y"},
        {G::Layer, 3, false, 1, ""},
        {G::Layer, 9, true, 0, "Opis 2"},
        {G::Layer, 12, true, 0, "Opis 5"},
        {G::Layer, 0, true, 0, std::nullopt},
        {G::Layer, 13, true, 0, std::nullopt},
        {G::TableRows, 1, true, 0, ""},
        {G::TableRows, 5, true, 0, "Umieszczanie opisu między odnośnikami"},
        {G::TableRows, 7, true, 0, std::nullopt},
        {G::Levels, 1, true, 0, "Poziom porównawczy"},
        {G::Levels, 2, true, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColumnHint(c.grid, c.column, c.coordinates, c.typOdl), c.hint)
            << static_cast<int>(c.grid) << " " << c.column;
}
