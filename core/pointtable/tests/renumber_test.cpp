// Renumbering, cutting numbers, translating and sieving.
#include "core/pointtable/renumber.h"
#include "core/pointtable/tests/pointtools_fixture.h"
#include "core/store/testsupport/mapconsistency.h"

namespace pointtools_test {
namespace {

using namespace kavro::pointtable;
using Strings = std::vector<std::string>;

class RenumberTest : public PointToolsFixture {};

// Numbers are handed out in the order of the "moj" index, while the expectations are listed by
// Id_p. Start 10 with step 5 turns 5, 7, 9 into P10, P15, P20, which reads P15, P20, P10 by Id_p.
// The old number moves to snum.
TEST_F(RenumberTest, RenumbersMarkedPointsInGridOrder) {
    struct Case {
        RenumberSettings s;
        Strings numbers;  // in Id_p order
        Strings snum;
    };
    // Down subtracts the step and may pass zero: 5, 0, -5. With start and step both empty the old
    // number stays between prefix and suffix, so 7 becomes A7x; with only the start empty,
    // counting begins at 0.
    const Case cases[] = {
        // Grid order: 5 (Id 3), 7 (Id 1), 9 (Id 2); 8 is not marked.
        {{"10", "5", "P", "", false}, {"P15", "P20", "P10", "8"}, {"7", "9", "5", "<blank>"}},
        {{"10", "5", "P", "", true}, {"P5", "P0", "P10", "8"}, {"7", "9", "5", "<blank>"}},
        {{"5", "5", "", "", true}, {"0", "-5", "5", "8"}, {"7", "9", "5", "<blank>"}},
        {{"", "", "A", "x", false}, {"A7x", "A9x", "A5x", "8"}, {"7", "9", "5", "<blank>"}},
        {{"", "1", "", "", false}, {"1", "2", "0", "8"}, {"7", "9", "5", "<blank>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s.Prefix + c.s.First + "/" + c.s.Step + (c.s.Down ? " down" : ""));
        // Each case needs untouched points, so the fixture is rebuilt by hand. The calls stay
        // paired because the framework runs SetUp() before the first case and TearDown() after the
        // last.
        TearDown();
        SetUp();
        open({{"7", 1, 1, NoValue, 0, true}, {"9", 2, 2, NoValue, 0, true}, {"5", 3, 3, NoValue, 0, true}, {"8", 4, 4}});
        ASSERT_TRUE(RenumberMarked(t(), c.s));
        EXPECT_EQ(fieldOfAll("Numer"), c.numbers);
        EXPECT_EQ(fieldOfAll("snum"), c.snum);
        // The sort value depends on Numer, so it has to be rewritten together with the number.
        Strings sorts;
        for (const std::string& n : c.numbers) sorts.push_back(std::to_string(NumberSortValue(n)));
        EXPECT_EQ(fieldOfAll("sort"), sorts);
        EXPECT_EQ(t().Points.indexName(), "moj");
    }
}

TEST_F(RenumberTest, NumbersTooLongForTheFieldAreRefusedBeforeAnythingChanges) {
    // PP with 18 nines makes 20 characters, while the next number has 21. Point 1 must keep its
    // number even though its own new one would fit.
    open({{"1", 1, 1, NoValue, 0, true}, {"2", 2, 2, NoValue, 0, true}});
    // The first new number fits, the second does not.
    EXPECT_FALSE(RenumberMarked(t(), {"999999999999999999", "1", "PP", "", false}));
    EXPECT_EQ(fieldOfAll("Numer"), (Strings{"1", "2"}));
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_NE(ui_.shown()[0].message.text.find("PP1000000000000000000"), std::string::npos);
    // A start of 23 digits does not fit 64 bits. The next start is the largest signed 64-bit
    // value, so adding the step for point 2 would overflow.
    EXPECT_FALSE(RenumberMarked(t(), {"99999999999999999999999", "1", "", "", false}));
    EXPECT_FALSE(RenumberMarked(t(), {"9223372036854775807", "1", "", "", false}));
    EXPECT_EQ(fieldOfAll("Numer"), (Strings{"1", "2"}));
    EXPECT_EQ(fieldOfAll("snum"), (Strings{"<blank>", "<blank>"}));
}

TEST_F(RenumberTest, CutsCharactersOffMarkedNumbers) {
    struct Case {
        CutSettings s;
        Strings numbers;
        Strings snum;
        std::int64_t changed;
    };
    // A count beyond the length empties the number instead of failing. Characters are counted, not
    // bytes: cutting one from Ł2 leaves 2, the same as 12 leaves, and the duplicate is accepted. A
    // count of 0 returns 0 and leaves snum null.
    const Case cases[] = {
        {{2, true}, {"01", "", "", "@4", "7"}, {"1001", "Ł2", "12", "<blank>", "<blank>"}, 3},
        {{5, true}, {"", "", "", "@4", "7"}, {"1001", "Ł2", "12", "<blank>", "<blank>"}, 3},
        {{2, false}, {"10", "", "", "@4", "7"}, {"1001", "Ł2", "12", "<blank>", "<blank>"}, 3},
        {{1, true}, {"001", "2", "2", "@4", "7"}, {"1001", "Ł2", "12", "<blank>", "<blank>"}, 3},
        {{0, true}, {"1001", "Ł2", "12", "@4", "7"}, {"<blank>", "<blank>", "<blank>", "<blank>", "<blank>"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.s.Count) + (c.s.FromStart ? " from the start" : " from the end"));
        TearDown();
        SetUp();
        // The marked helper @4 and the unmarked 7 are both passed over, so at most 3 rows change.
        open({{"1001", 0, 0, NoValue, 0, true},
              {"Ł2", 0, 0, NoValue, 0, true},
              {"12", 0, 0, NoValue, 0, true},
              {"@4", 0, 0, NoValue, HelperPointMark, true},
              {"7", 0, 0}});
        EXPECT_EQ(CutMarkedNumbers(t(), c.s), c.changed);
        EXPECT_EQ(fieldOfAll("Numer"), c.numbers);
        EXPECT_EQ(fieldOfAll("snum"), c.snum);
    }
}

TEST_F(RenumberTest, TranslatesMarkedPoints) {
    using Op = TranslateOperation;
    struct Case {
        TranslateSettings s;
        Strings x, h;
    };
    const double no = NoValue;
    // NoValue as an amount leaves that coordinate alone. An empty coordinate stays empty unless
    // the fifth setting is true; then it counts as 0, and 0 + 100 gives 100. Division by 0 changes
    // nothing, yet the call succeeds. The sixth setting empties the heights of marked points,
    // helpers included; with the seventh also true they become the eighth value, 7.5.
    const Case cases[] = {
        {{100, no, no, Op::Add}, {"110", "1e+20", "30"}, {"5", "1e+20", "1e+20"}},
        {{100, no, no, Op::Add, true}, {"110", "100", "30"}, {"5", "1e+20", "1e+20"}},
        {{2, no, 2, Op::Multiply}, {"20", "1e+20", "30"}, {"10", "1e+20", "1e+20"}},
        {{0, no, 0, Op::Divide}, {"10", "1e+20", "30"}, {"5", "1e+20", "1e+20"}},
        {{4, no, no, Op::Divide, false, true}, {"2.5", "1e+20", "30"}, {"1e+20", "1e+20", "1e+20"}},
        {{no, no, no, Op::Add, false, true, true, 7.5}, {"10", "1e+20", "30"}, {"7.5", "7.5", "1e+20"}},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        open({{"1", 10, 1, 5, 0, true}, {"@2", NoValue, 1, NoValue, HelperPointMark, true}, {"3", 30, 1}});
        ASSERT_TRUE(TranslateMarked(t(), c.s));
        EXPECT_EQ(fieldOfAll("x"), c.x);
        EXPECT_EQ(fieldOfAll("h"), c.h);
        EXPECT_EQ(fieldOfAll("y"), (Strings{"1", "1", "1"}));
    }
}

TEST_F(RenumberTest, TranslatingWithNothingMarkedSaysSo) {
    open({{"1", 10, 1}});
    EXPECT_FALSE(TranslateMarked(t(), {100}));
    EXPECT_EQ(shownTexts(), Strings{"Brak zaznaczonych punktów"});
    EXPECT_EQ(fieldOfAll("x"), Strings{"10"});
}

TEST_F(RenumberTest, MarkedPointsTakeTheirMapAlong) {
    open({{"1", 0, 0, NoValue, 0, true}, {"2", 0, 10}, {"3", 10, 10}});
    // The vertices refer to the points by Id_p, 1 to 3 in the order laid down, and repeat their
    // coordinates. They and VertexCount have to be set before StoreObject() is called.
    t().Vertices[0] = {1, 0, 0, 0};
    t().Vertices[1] = {2, 0, 10, 0};
    t().Vertices[2] = {3, 10, 10, 0};
    t().VertexCount = 3;
    double area = 0;
    t().StoreObject(-1, 1, 257, 'o', false, area);
    ASSERT_TRUE(TranslateMarked(t(), {5, 7}));
    Table l = Table::open(mapFile("l"), OpenMode::ReadOnly);
    int found = 0;
    for (l.first(); !l.eof(); l.next()) {
        if (l["Id_p"].asInteger() != 1) continue;
        ++found;
        EXPECT_EQ(l["X"].asFloat(), 5);
        EXPECT_EQ(l["Y"].asFloat(), 7);
    }
    // Without this count the test would pass even if the loop met no row of point 1.
    EXPECT_EQ(found, 1);
    EXPECT_EQ(kavro::store::testing::MapConsistencyFaults(t()), Strings{});
}

TEST_F(RenumberTest, WholeMapMovesEverythingAndLeavesEmptyValues) {
    // None of these points is marked, so the changes below show that marks play no part here.
    open({{"1", 10, 20, 30}, {"2", 10, 20}, {"@3", 4, 6, NoValue, HelperPointMark}});
    insert(mapFile("n"), {{"X", Value(10.0)}, {"Y", Value(20.0)}, {"Max_x", Value(12.0)}, {"Min_x", Value(8.0)},
                          {"Max_y", Value(NoValue)}, {"Min_y", Value(18.0)}});
    insert(mapFile("l"), {{"X", Value(10.0)}, {"Y", Value(20.0)}});
    insert(mapFile("cz"), {{"x1", Value(10.0)}, {"y1", Value(20.0)}, {"x2", Value(NoValue)}, {"y2", Value(2.0)}});
    using Op = TranslateOperation;
    // x and h are divided by 2 and y by 4, so the helper at (4, 6) ends at (2, 1.5).
    TranslateWholeMap(t(), {2, 4, 2, Op::Divide});
    EXPECT_EQ(fieldOfAll("x"), (Strings{"5", "5", "2"}));
    EXPECT_EQ(fieldOfAll("y"), (Strings{"5", "5", "1.5"}));
    EXPECT_EQ(fieldOfAll("h"), (Strings{"15", "1e+20", "1e+20"}));
    EXPECT_EQ(column(mapFile("n"), "X")[0].asFloat(), 5);
    EXPECT_EQ(column(mapFile("n"), "Min_x")[0].asFloat(), 4);
    // An empty bound has to stay exactly NoValue: 1e20 / 4 would give 2.5e19, which no longer
    // reads as empty.
    EXPECT_EQ(column(mapFile("n"), "Max_y")[0].asFloat(), NoValue);
    EXPECT_EQ(column(mapFile("n"), "Min_y")[0].asFloat(), 4.5);
    EXPECT_EQ(column(mapFile("l"), "Y")[0].asFloat(), 5);
    EXPECT_EQ(column(mapFile("cz"), "x2")[0].asFloat(), NoValue);
    EXPECT_EQ(column(mapFile("cz"), "y2")[0].asFloat(), 0.5);
    // "*" by a negative value and "/" by zero change nothing; "+" adds; the
    // H options apply to every point.
    TranslateWholeMap(t(), {-1, NoValue, NoValue, Op::Multiply});
    TranslateWholeMap(t(), {0, 0, 0, Op::Divide});
    EXPECT_EQ(fieldOfAll("x"), (Strings{"5", "5", "2"}));
    // Adding -5 takes x from 5 to 0 and from 2 to -3. The height 1 also reaches the points that
    // had none.
    TranslateWholeMap(t(), {-5, NoValue, NoValue, Op::Add, false, false, true, 1});
    EXPECT_EQ(fieldOfAll("x"), (Strings{"0", "0", "-3"}));
    EXPECT_EQ(fieldOfAll("h"), (Strings{"1", "1", "1"}));
    EXPECT_EQ(column(mapFile("l"), "X")[0].asFloat(), 0);
}

TEST_F(RenumberTest, SieveMarksWithinLimitsAndCode) {
    struct Case {
        SieveSettings s;
        Strings marked;
    };
    const std::int32_t bud = 1;  // "BUD" in the sample dictionary
    // Limits are inclusive: c at height 100 passes both as upper and as lower limit, and b at (10,
    // 0) lies on the edge of the 0 to 10 square. An empty height is compared as 1e20, so b fails
    // an upper limit of 100 but passes a lower one, and passes an upper limit of 1e20. Codes match
    // regardless of case, and a code and a limit must both hold.
    const Case cases[] = {
        {{{}, {}, {}, {}, {}, 100.0, ""}, {"a", "c"}},
        {{{}, {}, {}, {}, 100.0, {}, ""}, {"b", "c", "d"}},
        {{0.0, 10.0, 0.0, 10.0, {}, {}, ""}, {"a", "b"}},
        {{{}, {}, {}, {}, {}, {}, "bud"}, {"b", "d"}},
        {{{}, 50.0, {}, {}, {}, {}, "BUD"}, {"b"}},
        {{{}, {}, {}, {}, {}, 1e20, ""}, {"a", "b", "c", "d"}},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        // The helper @e lies within several of the limits but is never expected among the marked
        // points.
        open({{"a", 5, 5, 50},
              {"b", 10, 0, NoValue, 0, false, bud},
              {"c", 60, 60, 100},
              {"d", 60, 60, 200, 0, false, bud},
              {"@e", 5, 5, 5, HelperPointMark}});
        SievePoints(t(), c.s);
        EXPECT_EQ(marked(), c.marked);
    }
}

TEST_F(RenumberTest, SieveRefusesACodeTheDictionaryLacks) {
    open({{"a", 5, 5, 50}});
    // With no limits set, point a would pass, so the empty result shows that an unknown code stops
    // the sieve before it marks anything.
    EXPECT_EQ(SievePoints(t(), {{}, {}, {}, {}, {}, {}, "NIEMA"}), -1);
    EXPECT_EQ(marked(), Strings{});
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_NE(ui_.shown()[0].message.text.find("NIEMA"), std::string::npos);
}

}  // namespace
}  // namespace pointtools_test
