// The books' records: counting up to the last record with data, inserting
// and deleting records.
#include <gtest/gtest.h>

#include "compute/traverses/fieldbooks/fieldbook.h"

namespace {

using namespace kavro::fieldbook;

TEST(FieldBookRecordsTest, CountsReachTheLastRecordWithData) {
    FieldBooks b;
    EXPECT_EQ(CountedStations(b), 0);
    EXPECT_EQ(CountedSides(b), 0);
    EXPECT_EQ(CountedDirectionRows(b), 0);
    // A station without its face-I left reading, and one after a blank record.
    b.Angles[0].RightI = 5;
    b.Angles[3].Station = "S4";
    b.Sides[7].Hc = 1.5;  // a side holding only a target height
    b.Directions[9].Fk = 0.001;
    EXPECT_EQ(CountedStations(b), 4);
    EXPECT_EQ(CountedSides(b), 8);
    EXPECT_EQ(CountedDirectionRows(b), 10);
    b.Angles.back().Misclosure = 0;
    EXPECT_EQ(CountedStations(b), kInitialStations);
}

TEST(FieldBookRecordsTest, InsertAndDeleteKeepTheBooksShape) {
    FieldBooks b;
    b.Angles[0].Station = "A";
    b.Angles[1].Station = "B";
    InsertAngleStation(b, 1);
    ASSERT_EQ(b.Angles.size(), 101u);
    EXPECT_EQ(b.Angles[1].Station, "");
    EXPECT_EQ(b.Angles[2].Station, "B");
    InsertAngleStation(b, 500);  // past the end: appended
    EXPECT_EQ(b.Angles.size(), 102u);
    DeleteAngleStation(b, 0);
    EXPECT_EQ(b.Angles.size(), 101u);
    EXPECT_EQ(b.Angles[1].Station, "B");
    DeleteAngleStation(b, -1);
    EXPECT_EQ(b.Angles.size(), 101u);

    b.Sides.resize(1);
    b.Sides[0].Start = "X";
    DeleteSide(b, 0);  // the only record is blanked, not removed
    ASSERT_EQ(b.Sides.size(), 1u);
    EXPECT_FALSE(b.Sides[0].HasData());

    b.Directions[0].Target = "T1";
    b.Directions[499].Target = "LAST";
    InsertDirectionRow(b, 0);
    EXPECT_EQ(b.Directions.size(), 500u);
    EXPECT_EQ(b.Directions[1].Target, "T1");
    EXPECT_EQ(b.Directions[499].Target, "");  // row 500 is lost
    DeleteDirectionRow(b, 0);
    EXPECT_EQ(b.Directions[0].Target, "T1");
    EXPECT_EQ(b.Directions.size(), 500u);
    InsertDirectionRow(b, 500);  // no row 501
    EXPECT_EQ(b.Directions[0].Target, "T1");
}

}  // namespace
