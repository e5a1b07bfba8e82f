// The transformation report's lines and the angle formats of its cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "compute/transform/angles.h"
#include "compute/transform/report.h"

namespace {

using namespace kavro::transform;

// Builds one side of a row; leaving out h keeps the height at NoValue, which the report prints as
// a blank cell.
PointRecord pt(const std::string& n, double x, double y, double h = NoValue) {
    PointRecord p;
    p.number = n;
    p.X = x;
    p.Y = y;
    p.H = h;
    return p;
}

// Repeats a string rather than a char, since a box-drawing character takes several bytes in UTF-8
// and std::string(n, c) could not build the borders.
std::string rep(const char* s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Matches the whole text, so padding and separators count too. A negative kind accepts a line of
// whatever kind.
bool hasLine(const std::vector<ReportLine>& lines, const std::string& text, int kind = -1) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const ReportLine& l) { return l.text == text && (kind < 0 || l.kind == kind); });
}

// Puts the kind before each text, so a failed check shows both halves of what hasLine compares.
// One test also searches this string for fragments of lines.
std::string dump(const std::vector<ReportLine>& lines) {
    std::string s;
    for (const ReportLine& l : lines) s += std::to_string(l.kind) + ": " + l.text + "\n";
    return s;
}

// Rows shared by the report tests. data() hands out pointers to the vectors held here, so the
// Fixture must outlive the returned data, and a change to f.res reaches the report.
struct Fixture {
    std::vector<TransformRow> adj{{pt("1", 5500000.123, 4600000.456), pt("1w", 5510000, 7490000)},
                                  {pt("2", 5500100, 4600100), pt("2w", 5510100, 7490100)}};
    // With two decimals 0.0123 becomes 0.01, and -0.0045 becomes 0.00 without a minus sign. The
    // second entry keeps its defaults and is reported as missing.
    std::vector<Residual> res{{0.0123, -0.0045}, {}};
    // The rows differ on purpose: the first has a height on the primary side alone, and the second
    // has no secondary number.
    std::vector<TransformRow> tr{{pt("10", 5500050, 4600050, 101.5), pt("10w", 5510050.25, 7490050.75)},
                                 {pt("11", 5500060, 4600060), pt("", 5510060, 7490060)}};
    TransformReportData data() {
        TransformReportData d;
        d.adjustment = &adj;
        d.residuals = &res;
        d.transformed = &tr;
        // This separator stands between the cells while the borders keep their box-drawing
        // characters; '|' changes the borders too, as a later test shows.
        d.separator = '!';
        return d;
    }
};

TEST(TransformReport, HelmertReportTablesAndParameters) {
    Fixture f;
    TransformReportData d = f.data();
    d.helmert.u = 0.0123456789012;
    d.helmert.v = 1.0000123;
    d.helmert.r = 1.0000885;
    d.helmert.E = 0.7858;
    d.helmert.mx = 0.0123;
    d.helmert.Xbp = 5500050;
    EXPECT_EQ(TransformationReportTitle(d).text, "^j\"0\"b\"1\"h\"3\"t\"1\"^TRANSFORMACJA WSPÓŁRZĘDNYCH");
    const std::vector<ReportLine> l = TransformationReportBody(d);
    const std::string all = dump(l);
    // Nothing here sets the hausbrandt flag, so this line also depends on its default in
    // TransformReportData.
    EXPECT_TRUE(hasLine(l, "(z poprawkami Hausbrandta)", 5)) << all;
    EXPECT_TRUE(hasLine(l, "^a\"1\"^┌" + rep("─", 12) + "┬" + rep("─", 14) + "┬" + rep("─", 14) + "┬" + rep("─", 12) + "┬" +
                               rep("─", 14) + "┬" + rep("─", 14) + "┐",
                        1))
        << all;
    // Coordinates are rounded to two decimals: 5500000.123 gives 5500000.12 and 4600000.456 gives
    // 4600000.46.
    EXPECT_TRUE(hasLine(l, "!           1!   5500000.12 !   4600000.46 !          1w!   5510000.00 !   7490000.00 !", 5)) << all;
    // Residuals: a missing one is nine blanks.
    EXPECT_TRUE(hasLine(l, "!  1 !              1 !      0.01 !      0.00 !", 5)) << all;
    EXPECT_TRUE(hasLine(l, "!  2 !              2 !           !           !", 5)) << all;
    // u and r carry ten decimals, so 0.0123456789012 ends at 0.0123456789. mx has one decimal more
    // than the coordinates: 0.0123 gives 0.012.
    EXPECT_TRUE(hasLine(l, " u = 0.0123456789  r = 1.0000885000  mx =    0.012", 5)) << all;
    EXPECT_TRUE(hasLine(l, " Xbp = 5500050.000; Ybp = 0.000", 5)) << all;
    // The transformed table with every column; an absent H is blank.
    EXPECT_TRUE(hasLine(l, "!         10 !   5500050.00 !   4600050.00 !       101.50 !        10w !   5510050.25 !"
                           "   7490050.75 !              !",
                        5))
        << all;
    EXPECT_TRUE(hasLine(l, "^j\"1\"b\"1\"^!    Nr p    !      Xp      !      Yp      !      Hp      !    Nr w    !"
                           "      Xw      !      Yw      !      Hw      !",
                        11))
        << all;
}

// Large values must keep their digits even where they fill or exceed the usual width.
TEST(TransformReport, NumbersAreNeverCut) {
    Fixture f;
    // Both values take exactly nine characters after rounding, 123456.79 and -98765.43, which is
    // the full width of a residual cell.
    f.res[0] = {123456.789, -98765.4321};
    TransformReportData d = f.data();
    d.mode = TransformMode::Affine;
    d.affine.a1 = 12345678901.5;  // 22 characters with ten decimals
    d.affine.m = 1234.5;
    const std::vector<ReportLine> l = TransformationReportBody(d);
    const std::string all = dump(l);
    EXPECT_EQ(TransformationReportTitle(d).text.find("(AFINICZNA)") != std::string::npos, true);
    EXPECT_TRUE(hasLine(l, "!  1 !              1 ! 123456.79 ! -98765.43 !", 5)) << all;
    EXPECT_NE(all.find("a1 = 12345678901.5000000000   a2 = "), std::string::npos) << all;
    EXPECT_NE(all.find("Błąd liniowy transformacji = 1234.50000"), std::string::npos) << all;
    // The affine report leaves the note out although the flag has the same default as in the
    // Helmert test, so the mode decides here.
    EXPECT_EQ(all.find("Hausbrandta"), std::string::npos);
}

TEST(TransformReport, ChosenColumnsAndAsciiBorders) {
    Fixture f;
    TransformReportData d = f.data();
    // The eight switches run number, X, Y, H for the primary side, then the same for the
    // secondary. The first three leave cells of 12, 14 and 14 characters.
    d.columns.on = {true, true, true, false, false, false, false, false};
    std::vector<ReportLine> l = TransformationReportBody(d);
    EXPECT_TRUE(hasLine(l, "^a\"1\"^┌" + rep("─", 12) + "┬" + rep("─", 14) + "┬" + rep("─", 14) + "┐", 11)) << dump(l);
    // With no column chosen the table is still drawn, and its corners meet with nothing between
    // them.
    d.columns.on.fill(false);
    l = TransformationReportBody(d);
    EXPECT_TRUE(hasLine(l, "^a\"1\"^┌┐", 11)) << dump(l);
    EXPECT_TRUE(hasLine(l, "├┤", 11)) << dump(l);
    // With '|' the frame is made of '-' in place of box-drawing characters. The loop looks for
    // five of those in each line, over all tables.
    d.separator = '|';
    d.columns.on.fill(true);
    l = TransformationReportBody(d);
    for (const ReportLine& x : l)
        for (const char* c : {"─", "┌", "┼", "┘", "│"}) EXPECT_EQ(x.text.find(c), std::string::npos) << x.text;
    // The residual table's frame: 4, 16, 11 and 11 characters match the cells for row, point
    // number and the two residuals.
    EXPECT_TRUE(hasLine(l, "-" + std::string(4, '-') + "-" + std::string(16, '-') + "-" + std::string(11, '-') + "-" +
                               std::string(11, '-') + "-",
                        11))
        << dump(l);
}

TEST(TransformReport, BetweenSystemsNamesTheSystems) {
    Fixture f;
    struct Case {
        SystemChoice p, w;
        std::vector<std::pair<std::string, int>> want;
    };
    const Case cases[] = {
        {{0, 5, -1, -1, -1, -1}, {2}, {{"Z układu „ 1942 ” ", 5}, {"  południk osiowy 21°(6)", 5}, {"W układ „ 1992 ” ", 8}}},
        {{5, -1, -1, -1, -1, 0}, {3, -1, -1, 4}, {{"Z Układu ???", 5}, {"W układ „ 2000 ” ", 8}, {"  południk 27°", 5}}},
        {{1, -1, 4}, {4, -1, -1, -1, 3}, {{"Z układu „ 1965 ”", 5}, {"  strefa 5", 5}, {"W układ kartezjanski xyz (e. Krasowskiego)", 5}}},
        {{4, -1, -1, -1, -1}, {5}, {{"Z układu geograficznego ???", 5}, {"W Układu ???", 5}}},
    };
    for (const Case& c : cases) {
        TransformReportData d = f.data();
        d.mode = TransformMode::BetweenSystems;
        d.primary = c.p;
        d.secondary = c.w;
        const std::vector<ReportLine> l = TransformationReportBody(d);
        for (const auto& [text, kind] : c.want) EXPECT_TRUE(hasLine(l, text, kind)) << text << "\n" << dump(l);
        // The data still holds adjustment rows and residuals, so their absence from the report
        // comes from the mode.
        EXPECT_FALSE(hasLine(l, "Poprawki na punktach dostosowania"));
        EXPECT_FALSE(hasLine(l, "Punkty dostosowania"));
    }
    // A blh side: B and L headings and angle cells; an xyz side: Z.
    std::vector<TransformRow> geo{{pt("G", 52.0866, 21.5, 100), pt("G", 5500000, 4600000, 100)}};
    TransformReportData d = f.data();
    d.transformed = &geo;
    d.mode = TransformMode::BetweenSystems;
    d.primary = {4, -1, -1, -1, 0};
    d.secondary = {4, -1, -1, -1, 2};
    // Picks Xp, Yp and Hw, so one table shows two angle columns and one metric column.
    d.columns.on = {false, true, true, false, false, false, false, true};
    const std::vector<ReportLine> l = TransformationReportBody(d);
    EXPECT_TRUE(hasLine(l, "^j\"1\"b\"1\"^!      Bp      !      Lp      !      Zw      !", 11)) << dump(l);
    // 0.0866 degrees is 5.196 minutes, and 0.196 minutes is 11.76 seconds, hence 52°05'11,7600".
    EXPECT_TRUE(hasLine(l, "! 52°05'11,7600\" ! 21°30'00,0000\" !       100.00 !", 5)) << dump(l);
}

TEST(AngleFormats, ShownAndReadBack) {
    // Format 0 is degrees, minutes and seconds, with two more decimals of seconds than asked for:
    // 2 gives 11,7600 and 0 gives 00,00. Formats 1 and 2, degrees and grads, keep their digits
    // although decimals is 2.
    const struct {
        double deg;
        int format, decimals;
        bool symbols;
        const char* text;
    } shown[] = {
        {52.0866, 0, 2, true, "52°05'11,7600\""},
        {52.0866, 0, 2, false, "520511,7600"},
        {1.0 - 1e-12, 0, 2, true, "1°00'00,0000\""},  // rounded seconds carry into degrees
        {-21.5, 0, 0, true, "-21°30'00,00\""},
        {11.2345678, 1, 2, true, "11,2345678°"},
        {52.0862, 2, 2, true, "57,8735555555556 grad"},
        {NoValue, 0, 2, true, ""},
    };
    for (const auto& s : shown) EXPECT_EQ(FormatAngle(s.deg, s.format, s.decimals, s.symbols), s.text) << s.deg;
    // Comma and point are both accepted, as are spaced and run-together fields: 520511 reads as
    // 52° 05' 11". Grads are scaled by 0.9, so 57,87355 gives 52.086195. Text that is not a number
    // gives NoValue.
    const struct {
        const char* text;
        int format;
        double deg;
    } read[] = {
        {"52 05 11,76", 0, 52.0866},   {"520511.76", 0, 52.0866}, {"520511", 0, 52 + 5 / 60.0 + 11 / 3600.0},
        {"-21 30 00,0", 0, -21.5},     {"11,2345678", 1, 11.2345678}, {"57,87355", 2, 52.086195},
        {"", 0, NoValue},              {"abc,de", 0, NoValue},    {"x", 1, NoValue},
    };
    for (const auto& r : read) {
        // NoValue is a marker rather than a measured result, so it is compared exactly and not
        // within a tolerance.
        if (r.deg == NoValue)
            EXPECT_EQ(ParseAngle(r.text, r.format), NoValue) << r.text;
        else
            EXPECT_NEAR(ParseAngle(r.text, r.format), r.deg, 1e-12) << r.text;
    }
}

}  // namespace
