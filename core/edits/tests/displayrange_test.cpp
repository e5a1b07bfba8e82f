// The display range marks what lies outside it in every map table and
// clears the marks when lifted.
#include "core/edits/displayrange.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "core/edits/maptexts.h"
#include "edits_fixture.h"

namespace edits_test {
namespace {

using namespace kavro::edits;

// Reads the marks back from the table files, so the tests see what was stored and not the state of
// the open table.
class DisplayRangeMarks : public EditsFixture {
protected:
    void SetUp() override {
        EditsFixture::SetUp();
        t().MapScale = 500;
    }
    // The test is for null, not for a value: a marked point holds 0 in wyb, which a check for
    // non-zero would take as unmarked.
    bool marked(const std::string& file, std::int64_t key) { return !fieldOf(file, key, "wyb").isNull(); }
    // cz rows by their end points.
    std::map<std::pair<std::int64_t, std::int64_t>, bool> segmentMarks() {
        std::map<std::pair<std::int64_t, std::int64_t>, bool> out;
        Table cz = Table::open(mapFile("cz"), kavro::db::OpenMode::ReadOnly);
        for (cz.first(); cz.hasCurrent();) {
            std::int64_t a = cz.field("Id_p1").asInteger(), b = cz.field("Id_p2").asInteger();
            // The smaller Id goes first, so a segment stored as 3 to 2 is still found under {2,
            // 3}.
            if (a > b) std::swap(a, b);
            out[{a, b}] = !cz.field("wyb").isNull();
            cz.next();
            if (cz.eof()) break;
        }
        return out;
    }
};

TEST_F(DisplayRangeMarks, RowsOutsideAreMarkedByTheirEndsBoxesAndPlaces) {
    // Against a range from 0 to 10 on both axes, points 1 and 2 lie on its edge, 5 and 9 span a
    // box that starts at its corner (10,10), and 9 and 6 both lie at y = 20.
    const std::int32_t inside = ring('o', {1, 2}), touching = ring('o', {5, 9}), outside = ring('o', {9, 6});
    // This ring supplies the segments looked up below: 2-3 leaves the range, 3-6 lies beyond it
    // and 5-6 starts on its corner.
    ring('u', {2, 3, 6, 5});
    // Rounded to whole metres: 10.4 lies on the edge, 10.6 beyond it.
    setPointXY(7, 10.4, 0);
    setPointXY(8, 10.6, 0);
    const std::int32_t nearText = InsertText(t(), "a", "Arial", 5, 5, 2, 0, 1, 0, 0, false, "n");
    const std::int32_t farText = InsertText(t(), "b", "Arial", 30, 30, 2, 0, 1, 0, 0, false, "n");
    ApplyDisplayRange(t(), true, {0, 0, 10, 10});

    EXPECT_FALSE(marked(mapFile("o"), inside));
    EXPECT_FALSE(marked(mapFile("o"), touching)) << "its box meets the range's corner";
    EXPECT_TRUE(marked(mapFile("o"), outside));
    const auto segments = segmentMarks();
    EXPECT_FALSE(segments.at({2, 3})) << "one end inside";
    EXPECT_TRUE(segments.at({3, 6})) << "both ends outside";
    EXPECT_FALSE(segments.at({5, 6}));
    EXPECT_FALSE(marked(mapFile("n"), nearText));
    EXPECT_TRUE(marked(mapFile("n"), farText));
    const struct {
        std::int32_t point;
        bool out;
    } points[] = {{1, false}, {5, false}, {7, false}, {8, true}, {9, true}, {6, true}, {3, true}};
    for (const auto& p : points) {
        const Value v = fieldOf(pointFile(), p.point, "wyb");
        if (p.out) {
            // An assertion, because the value is read next and a null has none to compare.
            ASSERT_FALSE(v.isNull()) << p.point;
            EXPECT_EQ(v.asInteger(), 0) << p.point;
        } else {
            EXPECT_TRUE(v.isNull()) << p.point;
        }
    }

    // Lifting the range clears the marks in all four tables, though the same extent is passed
    // again.
    ApplyDisplayRange(t(), false, {0, 0, 10, 10});
    for (std::int32_t id : {inside, touching, outside}) EXPECT_FALSE(marked(mapFile("o"), id));
    for (const auto& [ends, m] : segmentMarks()) EXPECT_FALSE(m);
    EXPECT_FALSE(marked(mapFile("n"), farText));
    for (std::int32_t p = 1; p <= 9; ++p) EXPECT_FALSE(marked(pointFile(), p)) << p;
}

}  // namespace
}  // namespace edits_test
