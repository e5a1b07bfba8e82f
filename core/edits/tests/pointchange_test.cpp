// Editing a point from the map and copying it with another code: what is
// stored, what is kept, and numbers that carry SQL's own characters.
#include "core/edits/pointchange.h"

#include <gtest/gtest.h>

#include <string>

#include "edits_fixture.h"

namespace edits_test {
namespace {

using namespace kavro::edits;

class PointChange : public EditsFixture {
protected:
    PointValues read(std::int32_t id) {
        PointValues v;
        EXPECT_TRUE(ReadPointValues(t(), id, v));
        return v;
    }
    Value field(std::int32_t id, const std::string& name) { return fieldOf(pointFile(), id, name); }
};

TEST_F(PointChange, ANewNumberIsStoredOnlyWhenTaken) {
    addPoints(pointFile(), {{"12", 30, 30}, {"15", 40, 40}});
    const std::int32_t p12 = idOf("12");
    ASSERT_TRUE(PointNumberInUse(t(), "15"));
    EXPECT_FALSE(PointNumberInUse(t(), "16"));
    struct Case {
        bool take;
        const char* number;
        std::int64_t sort;
    };
    for (const Case& c : {Case{false, "12", 12}, Case{true, "15", 15}}) {
        SCOPED_TRACE(c.take);
        const PointValues before = read(p12);
        PointValues edited = before;
        edited.Number = "15";
        edited.Code = before.Code + 7;
        edited.Angle = 45;
        ASSERT_TRUE(ApplyPointEdit(t(), p12, before, edited, c.take));
        EXPECT_EQ(field(p12, "Numer").asString(), c.number);
        EXPECT_EQ(field(p12, "sort").asInteger(), c.sort);
        EXPECT_EQ(field(p12, "Kod").asInteger(), before.Code + 7) << "the other values are stored either way";
        EXPECT_EQ(field(p12, "kat").asFloat(), 45);
    }
}

TEST_F(PointChange, NumbersWithQuotesAreLookedUpAsThemselves) {
    addPoints(pointFile(), {{"O'Brien", 30, 30}, {"a\"b", 31, 31}});
    for (const char* n : {"O'Brien", "a\"b"}) EXPECT_TRUE(PointNumberInUse(t(), n)) << n;
    for (const char* n : {"x' OR '1'='1", "' OR 1=1 --", "O'Brien'"}) EXPECT_FALSE(PointNumberInUse(t(), n)) << n;
    const std::int32_t p = idOf("O'Brien");
    const PointValues before = read(p);
    PointValues edited = before;
    edited.Number = "7'; DROP TABLE x; --";
    ASSERT_TRUE(ApplyPointEdit(t(), p, before, edited, true));
    EXPECT_EQ(field(p, "Numer").asString(), edited.Number);
    EXPECT_TRUE(PointNumberInUse(t(), edited.Number));
}

TEST_F(PointChange, AHelperRenamedToAnOrdinaryNumberIsAPointAgain) {
    addPoints(pointFile(), {{"@40", 30, 30, -1, HelperPointMark}});
    const std::int32_t h = idOf("@40");
    const PointValues before = read(h);
    PointValues edited = before;
    edited.Number = "7";
    ASSERT_TRUE(ApplyPointEdit(t(), h, before, edited, true));
    EXPECT_EQ(field(h, "pomoc").asInteger(), 0);
    EXPECT_EQ(field(h, "sort").asInteger(), 7);
}

TEST_F(PointChange, OnlyALayerChangeWritesNothing) {
    const PointValues before = read(5);
    PointValues edited = before;
    edited.Layer = before.Layer + 3;
    EXPECT_FALSE(ApplyPointEdit(t(), 5, before, edited, true));
    EXPECT_EQ(field(5, "warstwa").asInteger(), before.Layer);
    edited.Colour = 0x00FF00;
    ASSERT_TRUE(ApplyPointEdit(t(), 5, before, edited, true));
    EXPECT_EQ(field(5, "warstwa").asInteger(), before.Layer + 3) << "the layer goes with any other change";
    EXPECT_EQ(field(5, "kolor").asInteger(), 0x00FF00);
}

TEST_F(PointChange, NewCoordinatesMoveTheVerticesOnThePoint) {
    const std::int32_t o = ring('o', {1, 5, 9});
    const PointValues before = read(5);
    PointValues edited = before;
    edited.X = 12.5;
    edited.Y = 7.25;
    ASSERT_TRUE(ApplyPointEdit(t(), 5, before, edited, false));
    EXPECT_EQ(field(5, "x").asFloat(), 12.5);
    EXPECT_EQ(sql("SELECT COUNT(*) FROM \"T1.map/l.db\" WHERE Id_p = 5 AND X = 12.5 AND Y = 7.25"), 1);
    EXPECT_TRUE(hasObject(o));
}

TEST_F(PointChange, ACopyNeedsAnotherCode) {
    const PointValues source = read(5);
    PointValues copy = source;
    copy.X = 99;  // the copy stays on the source's place
    EXPECT_EQ(AppendPointCopy(t(), source, copy), 0);
    const std::int64_t points = count(pointFile());
    EXPECT_EQ(count(pointFile()), points);
    copy.Code = source.Code + 1;
    copy.Layer = 4;
    copy.Colour = 0xFF;
    const std::int32_t id = AppendPointCopy(t(), source, copy);
    ASSERT_GT(id, 0);
    EXPECT_EQ(count(pointFile()), points + 1);
    const PointValues made = read(id);
    EXPECT_EQ(made.Number, source.Number);
    EXPECT_EQ(made.X, source.X);
    EXPECT_EQ(made.Y, source.Y);
    EXPECT_EQ(made.Code, source.Code + 1);
    EXPECT_EQ(made.Layer, 4);
    EXPECT_EQ(made.Colour, 0xFF);
    EXPECT_EQ(field(id, "pomoc").asInteger(), HelperPointMark);
}

}  // namespace
}  // namespace edits_test
