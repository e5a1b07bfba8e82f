// The object creator: the typed list's numbers, ranges and malformed
// tokens, and the object built through the points found.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/edits/creator.h"
#include "core/edits/creatorlist.h"
#include "core/edits/tests/edits_fixture.h"

using namespace kavro::edits;
using edits_test::EditsFixture;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

namespace {

using Numbers = std::vector<std::string>;

// The limit of 1000 lies far above what these texts name, so the token rules alone decide each
// result. A malformed token drops out by itself and the rest of the list stands: "12/3 1-2-3"
// keeps "12/3" and loses "1-2-3".
TEST(CreatorList, NumbersRangesAndMalformedTokens) {
    struct Case {
        const char* text;
        // The numbers in typed order. A range is written out as plain integers, so "0010-0012"
        // loses its zeros, while a token without a range stays as text. Blanks around a dash split
        // it: "1 - 3" names 1 and 3, not 2.
        Numbers numbers;
    } cases[] = {
        {"1 2 3", {"1", "2", "3"}},
        {"10-13 20", {"10", "11", "12", "13", "20"}},
        {"0010-0012", {"10", "11", "12"}},
        {"13-10", {}},
        {"A1-A3", {}},
        {"A1", {"A1"}},
        {"7-", {"7"}},
        {"A1-", {"A1"}},
        {"-5", {}},
        {"3-3", {"3"}},
        {"+2-4", {"2", "3", "4"}},
        {"   5    6  ", {"5", "6"}},
        {"1 - 3", {"1", "3"}},
        {"\t4\t 5", {"4", "5"}},
        {"2147483646-2147483647", {"2147483646", "2147483647"}},
        {"99999999999-1 1-99999999999", {}},
        {"1-2x 1.5-3", {}},
        {"", {}},
        {"12/3 1-2-3", {"12/3"}},
    };
    for (const Case& c : cases) {
        const std::optional<Numbers> n = CreatorNumbers(c.text, 1000);
        // A text with nothing usable still gives a list, an empty one; no value at all means the
        // limit was passed. The assertion also keeps the next line from reading an empty optional.
        ASSERT_TRUE(n) << c.text;
        EXPECT_EQ(*n, c.numbers) << c.text;
    }
}

// The limit is inclusive and counts the numbers named, whether typed singly or through a range:
// "1-5" names five and fails at 4, "1-4" names four and passes.
TEST(CreatorList, AListNamingMoreThanTheLimitIsRefused) {
    EXPECT_FALSE(CreatorNumbers("1-5", 4));
    EXPECT_FALSE(CreatorNumbers("1 2 3 4 5", 4));
    // This range names 2147483648 numbers, one more than a signed 32-bit count can hold.
    EXPECT_FALSE(CreatorNumbers("0-2147483647", 1000000));
    ASSERT_TRUE(CreatorNumbers("1-4", 4));
    EXPECT_EQ(CreatorNumbers("1-4", 4)->size(), 4u);
}

// Adds a parcel layer (4) and a layer with a data set (6) to the grid map. Requests built here
// find their points among the nine grid points and log each number asked for.
class Creator : public EditsFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because it opens the table whose layer rows the next lines
        // append.
        EditsFixture::SetUp();
        addLayer(4, "dzialki", "d");
        addLayer(6, "budynki", "", true, false);
        addDataSet(6, {});
    }
    // The grid points by their numbers "1" to "9".
    CreatorRequest request(const std::string& list, char kind, std::int32_t layer = 1, char layerKind = 0) {
        CreatorRequest r;
        r.List = list;
        r.Kind = kind;
        r.Layer = layer;
        r.LayerKind = layerKind;
        r.Colour = 255;
        // The number is logged before it is judged, so looked_ also shows the unknown ones,
        // exactly as the builder passed them. The lambda holds this, so a request must not outlive
        // its test.
        r.Lookup = [this](const std::string& number) -> std::optional<VertexEntry> {
            looked_.push_back(number);
            // Only one digit from 1 to 9 names a grid point; "77" and "x" are unknown. "5" gives
            // point 5 at (10,10).
            if (number.size() != 1 || number[0] < '1' || number[0] > '9') return std::nullopt;
            return at(number[0] - '0');
        };
        return r;
    }
    // Follows Next through l from the object's first row and returns the Id_p values. lastNext
    // then tells the shape: 0 for an open chain, the first row's key for a closed one. It keeps
    // the caller's value when no row is read.
    std::vector<std::int64_t> chainPoints(std::int32_t idO, std::int64_t& lastNext) {
        std::vector<std::int64_t> out;
        Table l = Table::open(mapFile("l"), OpenMode::ReadOnly);
        const std::int64_t first = objectId(idO);
        // The cap of 20 ends the walk if a faulty chain loops back to a row other than the first.
        for (std::int64_t row = first; row != 0 && out.size() < 20 && l.findKey({Value(row)});) {
            out.push_back(l["Id_p"].asInteger());
            lastNext = l["Next"].asInteger();
            // Tested before moving on, otherwise the first vertex of a closed chain would be
            // listed again.
            if (lastNext == first) break;
            row = lastNext;
        }
        return out;
    }
    std::vector<std::string> looked_;
};

TEST_F(Creator, AClosedObjectThroughTheTypedPoints) {
    // The points are (0,0), (0,10), (10,10) and (10,0), a square of side 10, hence the extent
    // checked at the end.
    const CreatorResult r = BuildTypedObject(t(), request("1 2 5 4", 'z'));
    ASSERT_EQ(r.State, CreatorResult::Status::Stored);
    EXPECT_EQ(r.Found, 4);
    EXPECT_EQ(r.Kind, 'z');
    EXPECT_EQ(fieldOf(mapFile("o"), r.IdO, "Typ").asString(), "z");
    EXPECT_EQ(fieldOf(mapFile("o"), r.IdO, "Warstwa").asInteger(), 1);
    EXPECT_EQ(fieldOf(mapFile("o"), r.IdO, "Typ_l").asInteger(), 0);
    EXPECT_EQ(fieldOf(mapFile("o"), r.IdO, "kolor").asInteger(), 255);
    std::int64_t next = 0;
    EXPECT_EQ(chainPoints(r.IdO, next), (std::vector<std::int64_t>{1, 2, 5, 4}));
    EXPECT_EQ(next, objectId(r.IdO)) << "closed back to the first vertex";
    const MapExtent box = extentOf(r.IdO);
    EXPECT_EQ(box.MinX, 0);
    EXPECT_EQ(box.MaxX, 10);
    EXPECT_EQ(box.MaxY, 10);
}

TEST_F(Creator, OpenCurvesSkipUnknownNumbersAndKeepTheTypedOrder) {
    for (const char kind : {'o', 'b'}) {
        // 77 and x are looked up in vain and the descending range 2-1 names nothing, which leaves
        // 3, 2, 1.
        const CreatorResult r = BuildTypedObject(t(), request("3 77 2-1 x 2 1", kind));
        ASSERT_EQ(r.State, CreatorResult::Status::Stored) << kind;
        EXPECT_EQ(r.Kind, kind);
        EXPECT_EQ(fieldOf(mapFile("o"), r.IdO, "Typ").asString(), std::string(1, kind));
        // Starts at -1 so that the 0 expected below can only come from a row that was read.
        std::int64_t next = -1;
        EXPECT_EQ(chainPoints(r.IdO, next), (std::vector<std::int64_t>{3, 2, 1}));
        EXPECT_EQ(next, 0) << "open";
    }
}

TEST_F(Creator, ParcelLayersMakeParcelsAndFewPointsMakeNothing) {
    // An open curve is asked for, but the layer kind 'd' overrides it: both the object and its
    // segments are stored as "d".
    const CreatorResult parcel = BuildTypedObject(t(), request("1 2 5 4", 'o', 4, 'd'));
    ASSERT_EQ(parcel.State, CreatorResult::Status::Stored);
    EXPECT_EQ(fieldOf(mapFile("o"), parcel.IdO, "Typ").asString(), "d");
    EXPECT_EQ(segmentKind(1, 2), "d");

    const std::int64_t objects = count(mapFile("o"));
    // Each list yields at most one known point: "5 77" finds only 5, and "13-10" names none.
    for (const char* list : {"5", "5 77", "", "13-10"}) {
        const CreatorResult r = BuildTypedObject(t(), request(list, 'z'));
        EXPECT_EQ(r.State, CreatorResult::Status::TooFew) << list;
    }
    EXPECT_EQ(count(mapFile("o")), objects);
}

TEST_F(Creator, ALayerWithADataSetGetsItsRow) {
    const CreatorResult r = BuildTypedObject(t(), request("1 2 3", 'o', 6));
    ASSERT_EQ(r.State, CreatorResult::Status::Stored);
    EXPECT_TRUE(hasRow(dataSetFile(6), r.IdO));
}

TEST_F(Creator, NumbersAreCutAndTooManyPointsWriteNothing) {
    // The first number has 19 characters and reaches the lookup cut to its first 15.
    CreatorRequest r = request("1234567890123456789 1", 'o');
    BuildTypedObject(t(), r);
    ASSERT_EQ(looked_.size(), 2u);
    EXPECT_EQ(looked_[0], "123456789012345");

    const std::int64_t objects = count(mapFile("o")), vertices = count(mapFile("l"));
    r.List = "1-6000";
    // Every number is now found, as a free vertex with Id -1. With the grid lookup "1-6000" would
    // give just nine points and never reach the limit.
    r.Lookup = [](const std::string& n) -> std::optional<VertexEntry> {
        return VertexEntry{-1, std::stod(n), 0, 0};
    };
    EXPECT_EQ(BuildTypedObject(t(), r).State, CreatorResult::Status::TooMany);
    r.List = "1-200000";
    EXPECT_EQ(BuildTypedObject(t(), r).State, CreatorResult::Status::TooMany);
    // Both o and l are counted, so a chain left behind without its object would show too.
    EXPECT_EQ(count(mapFile("o")), objects);
    EXPECT_EQ(count(mapFile("l")), vertices);
}

}  // namespace
