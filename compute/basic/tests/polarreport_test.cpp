// The polar report's lines.
#include <gtest/gtest.h>

#include "compute/basic/polarreport.h"
#include "core/reports/markup.h"

namespace {

using namespace kavro::polar;

// Sets up the same station and references for both modes, with inputs that suit the mode. R1 lies
// at azimuth 0 with no direction given, which counts as 0. The second point is chosen so that it
// gets no result in either mode.
PolarTask computed(int mode, bool twoReferences) {
    PolarTask t;
    t.Mode = mode;
    auto c = [&](int k, const char* n, double x, double y, double d) {
        t.Control[k].Number = n;
        t.Control[k].Values[V3] = x;
        t.Control[k].Values[V4] = y;
        t.Control[k].Values[V6] = d;
    };
    c(Station, "S", 0, 0, NoValue);
    c(Reference1, "R1", 100, 0, NoValue);
    // The coordinates give 100 grads between the references and the readings 100.001, so the
    // misclosure is -0.0010.
    if (twoReferences) c(Reference2, "R2", 0, 100, 100.001);
    t.Points[0].Number = "1";
    t.Points[0].Values[V3] = mode ? 50 : 10;
    t.Points[0].Values[V4] = mode ? 20 : 10;
    t.Points[0].Values[V5] = 101.5;
    t.Points[1].Number = "2";
    t.Points[1].Values[V3] = mode ? 70 : 0;
    t.Points[1].Values[V4] = mode ? NoValue : 0;  // mode 1: no distance; mode 0: on the station
    ComputePolar(t, {}, {});
    return t;
}

std::vector<std::string> texts(const std::vector<ReportLine>& lines) {
    std::vector<std::string> out;
    for (const ReportLine& l : lines) out.push_back(l.text);
    return out;
}

// Looks for a part of a line, so markup before or columns after the wanted text do not matter.
bool contains(const std::vector<std::string>& lines, const std::string& s) {
    for (const std::string& l : lines)
        if (l.find(s) != std::string::npos) return true;
    return false;
}

TEST(PolarReport, TitleOfEachMode) {
    PolarReportOptions o;
    o.titleHeight = "3.5";
    o.textHeight = "2";
    const auto one = PolarReportTitle(computed(1, false), o);
    ASSERT_EQ(one.size(), 2u);
    // The heights from the options go into the markup as the strings they are, and the title ends
    // with the station's number.
    EXPECT_EQ(one[0].text, "^j\"0\"b\"1\"h\"3.5\"t\"1\"^MIARY BIEGUNOWE -> WSPÓŁRZĘDNE - S");
    EXPECT_EQ(one[0].kind, kReportTitle);
    EXPECT_EQ(one[1].text, "^b\"0\"h\"2\"^");
    EXPECT_EQ(PolarReportTitle(computed(0, false), o)[0].text,
              "^j\"0\"b\"1\"h\"3.5\"t\"1\"^WSPÓŁRZĘDNE -> MIARY BIEGUNOWE - S");
}

TEST(PolarReport, MeasuresToCoordinates) {
    PolarReportOptions o;
    const auto body = PolarReportBody(computed(1, false), o);
    const auto lines = texts(body);
    EXPECT_FALSE(contains(lines, "Naw. 2"));
    EXPECT_FALSE(contains(lines, "Odchyłka"));
    // The missing direction of the reference is printed as 0.0000, the value the computation used,
    // while the station's own direction stays blank.
    EXPECT_TRUE(contains(lines, "|Naw. 1 : |          R1|     100.00|       0.00|   0.0000|"));
    EXPECT_TRUE(contains(lines, "^j\"2\"^|Stan.  : |           S|       0.00|       0.00|         |"));
    for (const std::string& l : lines)
        if (l.rfind("|Naw", 0) == 0 || l.rfind("|   Ozn", 0) == 0) {
            EXPECT_EQ(l.size(), 58u) << l;
        }
    // Row 2 has a direction and no distance, so no coordinates: the report
    // ends before it.
    EXPECT_TRUE(contains(lines, "|           1|     50.0000 |       20.00 |"));
    EXPECT_FALSE(contains(lines, "|           2|"));
    // Borders in ASCII with the '|' separator: 5 cells, 70 characters.
    EXPECT_EQ(lines[lines.size() - 1], std::string(70, '-'));
    EXPECT_EQ(body.back().kind, kReportEnd);

    const auto two = texts(PolarReportBody(computed(1, true), o));
    EXPECT_TRUE(contains(two, "|Naw. 2 : |          R2|       0.00|     100.00| 100.0010|"));
    EXPECT_TRUE(contains(two, "Odchyłka kątowa : -0.0010"));
}

TEST(PolarReport, CoordinatesToMeasuresWithAndWithoutH) {
    for (bool h : {false, true}) {
        PolarReportOptions o;
        o.printH = h;
        o.lengthLabel = "100.00";
        const auto body = PolarReportBody(computed(0, true), o);
        const auto lines = texts(body);
        // The H column adds 11 characters: seven digits with the point, three spaces and a bar.
        const std::string dashes(h ? 81 : 70, '-');
        int dashLines = 0;
        for (const std::string& l : lines) dashLines += l == dashes;
        // Counts whole lines equal to the border, so one of the wrong width would be missed and
        // fail the test.
        EXPECT_EQ(dashLines, 3) << h;
        EXPECT_EQ(contains(lines, "|     H    "), h);
        // The task does hold a second reference, but this mode does not use it and must not print
        // it.
        EXPECT_FALSE(contains(lines, "Naw. 2"));
        EXPECT_TRUE(contains(lines, "Odczyt limbusa na punkcie nawiązania : 0.0000"));
        // The label is handed in through the options and printed as given.
        EXPECT_TRUE(contains(lines, "Długość ze współrzędnych : 100.00"));
        // Row 1 at azimuth 50 from a reference at 0: direction 50; row 2 on
        // the station has neither.
        const std::string row1 = h ? "|           1|       10.00 |       10.00 |  101.500 |     50.0000 |       14.14 |"
                                   : "|           1|       10.00 |       10.00 |     50.0000 |       14.14 |";
        EXPECT_TRUE(contains(lines, row1)) << h;
        for (const std::string& l : lines)
            if (l.rfind("|  ", 0) == 0 && l.size() > 60) {
                EXPECT_EQ(l.size(), dashes.size()) << l;
            }
    }
}

}  // namespace
