// The report lines of the three books.
#include <gtest/gtest.h>

#include "compute/traverses/fieldbooks/bookreport.h"
#include "core/reports/markup.h"

namespace {

using namespace kavro::fieldbook;

// Keeps the table rows alone: other kinds are dropped, and so are body lines starting with a
// caret, which hold layout markup.
std::vector<BookReportLine> Body(const std::vector<BookReportLine>& lines) {
    std::vector<BookReportLine> out;
    for (const auto& l : lines)
        if (l.kind == kReportBody && l.text.rfind("^", 0) != 0) out.push_back(l);
    return out;
}

TEST(BookReportTest, NumberCellsAreAlignedAndCut) {
    // Decimals are rounded first and the text is then cut to the width: 1234567.891 becomes
    // 1234567.8910, of which the first nine characters remain, so the last digit shown is 8 and
    // not a rounded 9. An empty value still fills its width with blanks, which keeps the columns
    // in line.
    const std::tuple<double, int, int, const char*> cases[] = {
        {49.99991, 9, 4, "  49.9999"}, {-0.0002, 9, 4, "  -0.0002"}, {NoValue, 7, 2, "       "},
        {1234567.891, 9, 4, "1234567.8"}, {2.5, 6, 3, " 2.500"},
    };
    for (const auto& [v, w, d, text] : cases) EXPECT_EQ(NumberCell(v, w, d), text) << v;
}

TEST(BookReportTest, AngleBookReportsEveryCountedStation) {
    BookReportFormat f;
    // The trailing zero is there on purpose; the title line below is expected to carry 12.5.
    f.TitleHeight = "12.50";
    f.BodyHeight = "3";
    FieldBooks empty;
    const auto none = AngleBookReport(empty, f);
    ASSERT_EQ(none.size(), 7u);  // title block, head, end
    EXPECT_EQ(none[0], (BookReportLine{"^j\"0\"b\"1\"h\"12.5\"t\"1\"^DZIENNIKI POMIAROWE - Pomiar kątów", kReportTitle}));
    EXPECT_EQ(none[1], (BookReportLine{"^b\"0\"h\"3\"^", kReportBody}));
    EXPECT_EQ(none[3].text, "^j\"1\"b\"1\"^| Stanowisko |   Nr celu  |    I    |    II   |   Kąt   |    fk   |");
    // Columns of 12, 12 and four times 9 characters with 7 bars make 67.
    EXPECT_EQ(none.back(), (BookReportLine{std::string(67, '-'), kReportEnd}));

    FieldBooks b;
    // Filled in the order of the fields: both faces of the left target come before those of the
    // right one.
    b.Angles[0] = {"S1", "L", "P", 10, 210.0002, 60, 260, 49.9999, 0.0002};
    b.Angles[2] = {"S3", "L3", "P3", 1, NoValue, 2, NoValue, 1, NoValue};  // after a blank record
    const auto body = Body(AngleBookReport(b, f));
    // Three stations of two lines each, the blank second one included, so the third starts at
    // index 4. The angle and fk stand on the left target's line only.
    ASSERT_EQ(body.size(), 6u);
    EXPECT_EQ(body[0].text, "|          S1|           L|  10.0000| 210.0002|  49.9999|   0.0002|");
    EXPECT_EQ(body[1].text, "|            |           P|  60.0000| 260.0000|         |         |");
    EXPECT_EQ(body[4].text, "|          S3|          L3|   1.0000|         |   1.0000|         |");
}

TEST(BookReportTest, SideBookUsesTheDecimalsOfTheOptions) {
    BookReportFormat f;
    f.XYDecimals = 3;
    f.HeightDecimals = 2;
    FieldBooks b;
    b.Sides[0] = {"A", "B", 12.3456, 95, 100, 99.69173, 7.84591, 1.5, 2, 7.34591};
    const auto lines = SideBookReport(b, f);
    // Ten columns totalling 87 characters with 11 bars make 98.
    EXPECT_EQ(lines[2].text, std::string(98, '-'));
    const auto body = Body(lines);
    ASSERT_EQ(body.size(), 1u);
    // Distances follow XYDecimals, so 99.69173 prints as 99.692, and heights follow
    // HeightDecimals, so 7.34591 prints as 7.35. The angles keep four decimals under either
    // setting.
    EXPECT_EQ(body[0].text, "|           A|           B|  12.3456|  95.0000|  100.000|   99.692|   7.85|  1.50|  2.00|    7.35|");
}

TEST(BookReportTest, DirectionReportHoldsSetsAndMeans) {
    DirectionStation one;
    one.Name = "S1";
    one.Targets = {"T1", "T2"};
    one.Sets = {{{"S1", "T1", 0, 200.0004, 100, NoValue, NoValue}, {"", "T2", 50, 250, NoValue, NoValue, NoValue}},
                {{"", "T1", 100, 300, NoValue, NoValue, NoValue}, {"", "T2", 150, 350, NoValue, NoValue, NoValue}}};
    // Entered by hand, as the report only prints what was reduced. The value fits the sets above:
    // the first gives 49.9998 from its two faces, the second 50, and their mean is 49.9999.
    one.MeanDirections = {0, 49.9999};
    one.MeanDistances = {100, NoValue};
    one.Angles = {49.9999};
    DirectionStation refused;
    refused.Name = "S2";
    // A station with a reason prints its name and the reason, with no tables.
    refused.Refused = "za dużo serii";
    BookReportFormat f;
    const auto lines = DirectionBookReport({one, refused}, f);
    // Texts are compared apart from the kinds, so a mismatch shows the layout as plain lines.
    std::vector<std::string> texts;
    for (const auto& l : lines) texts.push_back(l.text);
    const std::vector<std::string> expected = {
        "^j\"0\"b\"1\"h\"5\"t\"1\"^POMIAR KĄTÓW METODĄ KIERUNKOWĄ",
        "^b\"0\"h\"3\"^",
        "^j\"0\"b\"0\"^",
        "Stanowisko S1",
        std::string(73, '-'),
        "^j\"1\"b\"1\"^|    Stan.   |     Cel    |  I poł.  | II poł.  |  Dzred. I |  Dzred.II |",
        "^j\"2\"b\"0\"^",
        std::string(73, '-'),
        "|          S1|          T1|    0.0000|  200.0004|     100.00|           |",
        "|            |          T2|   50.0000|  250.0000|           |           |",
        "|            |            |          |          |           |           |",
        "|            |          T1|  100.0000|  300.0000|           |           |",
        "|            |          T2|  150.0000|  350.0000|           |           |",
        std::string(73, '-'),
        "^j\"0\"b\"0\"^",
        "Kąty średnie",
        std::string(51, '-'),
        "^j\"1\"b\"1\"^|    Cel     | Kąt 0.0000 |     Kąt    | Odl.zred |",
        "^j\"2\"b\"0\"^",
        std::string(51, '-'),
        "|          T1|      0.0000|            |    100.00|",
        "|            |            |     49.9999|          |",
        "|          T2|     49.9999|            |          |",
        std::string(51, '-'),
        " ",
        "^j\"0\"b\"0\"^",
        "Stanowisko S2",
        "za dużo serii",
    };
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(lines[10].kind, kReportHead);   // the set separator
    // Indexes 16 and 23 are rules of the table of means: the one opening it and the one closing
    // it.
    EXPECT_EQ(lines[16].kind, kReportHead2);
    EXPECT_EQ(lines[23].kind, kReportEnd2);
}

}  // namespace
