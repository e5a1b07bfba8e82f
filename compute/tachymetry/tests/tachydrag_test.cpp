/*
 * Checks that an observation row survives being turned into drag text and back, and that text
 * which is not such a drag is refused. The text has one field per line, a name and a value parted
 * by a tab. That is why tabs and line ends inside values need care.
 */
#include "compute/tachymetry/tachydrag.h"

#include <gtest/gtest.h>

namespace kavro::tachy {
namespace {

TEST(TachyDragTest, RoundTripsTheRowExactly) {
    TachyDrag d;
    d.Station = "ST 12/3";
    d.InstrumentHeight = 1.562;
    d.RowIndex = 1000;
    d.Row.Number = "5001a";
    d.Row.Code = "ZB";
    d.Row.Distance = 123.4567;
    d.Row.Direction = 399.99995;
    d.Row.Vertical = 0.1 + 0.2;  // not representable in few digits
    d.Row.Reference = true;
    d.Row.X = 5432109.876;
    auto back = DecodeTachyDrag(EncodeTachyDrag(d));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Station, d.Station);
    // Compared with EXPECT_EQ, so the doubles must come back bit for bit; 0.1 + 0.2 would fail if
    // written with too few digits.
    EXPECT_EQ(back->InstrumentHeight, d.InstrumentHeight);
    EXPECT_EQ(back->RowIndex, 1000);
    EXPECT_EQ(back->Row.Number, "5001a");
    EXPECT_EQ(back->Row.Code, "ZB");
    EXPECT_EQ(back->Row.Distance, d.Row.Distance);
    EXPECT_EQ(back->Row.Direction, d.Row.Direction);
    EXPECT_EQ(back->Row.Vertical, d.Row.Vertical);
    EXPECT_EQ(back->Row.TargetHeight, NoValue);  // absent stays absent
    EXPECT_EQ(back->Row.Offset, NoValue);
    EXPECT_TRUE(back->Row.Reference);
    EXPECT_FALSE(back->Row.HeightReference);
    EXPECT_EQ(back->Row.X, d.Row.X);
    EXPECT_EQ(back->Row.H, NoValue);
}

TEST(TachyDragTest, RefusesWhatIsNoDrag) {
    const char* cases[] = {
        "",                                  // nothing
        "row\t3\n",                          // no station
        "station\tS\n",                      // no row
        "station\tS\nrow\t0\n",              // row outside 1..1000
        "station\tS\nrow\t1001\n",
        "station\tS\nrow\t2.5\n",
        "station\tS\nrow\t3\ndistance\t12,5\n",  // a comma is no decimal point
        "station\tS\nrow\t3\ndirection\tnan\n",
        "just some text",
    };
    // Station and row are both required, and one bad number refuses the whole drag, not just its
    // field.
    for (const char* c : cases) EXPECT_FALSE(DecodeTachyDrag(c)) << c;
}

TEST(TachyDragTest, TabsAndLineEndsInTextsDoNotBreakTheLines) {
    TachyDrag d;
    d.Station = "A\tB";
    d.RowIndex = 2;
    d.Row.Number = "1\n2";
    auto back = DecodeTachyDrag(EncodeTachyDrag(d));
    ASSERT_TRUE(back);
    // A tab or a line end inside a value would start a new field, so it becomes a blank.
    EXPECT_EQ(back->Station, "A B");
    EXPECT_EQ(back->Row.Number, "1 2");
}

TEST(TachyDragTest, TextsOfAForeignDragAreCutToTheirFields) {
    // Lengths from outside are cut to 15 characters for station and number and to 5 for the code.
    const auto d = DecodeTachyDrag("station\tSTANOWISKO-1234567\nrow\t4\nnumber\tŻÓŁW-123456789012\ncode\tABCDEFG\n");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Station, "STANOWISKO-1234");
    EXPECT_EQ(d->Row.Number, "ŻÓŁW-1234567890") << "15 characters, not bytes";
    EXPECT_EQ(d->Row.Code, "ABCDE");
}

}  // namespace
}  // namespace kavro::tachy
