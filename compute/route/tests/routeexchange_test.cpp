// Route data to and from files: the vertex text file, points appended to the
// controlled points, the controlled-points text and the profile task.
#include "compute/route/routeexchange.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ini/bigini.h"

namespace routeexchange_test {

using namespace kavro::route;

// Binary mode keeps the bytes as they lie on disk, so "\r\n" is not turned into "\n" where the
// platform would do that.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(RouteExchangeFields, FieldSplitting) {
    EXPECT_EQ(SplitFirstField("a;b;c", ';'), "a");
    EXPECT_EQ(SplitFirstField("abc", ';'), "abc");
    EXPECT_EQ(TrimLeadingSpaces("   x y "), "x y ");
    EXPECT_EQ(TrimLeadingSpaces("   "), "");
    std::string line = "1;  P2 ;;last";
    // TakeField returns the field and also shortens its argument: it drops the separator and the
    // spaces behind it. From "1;  P2 ;;last" the first call gives "1" and leaves "P2 ;;last". The
    // space before the next ';' belongs to the field, so "P2 " keeps it.
    EXPECT_EQ(TakeField(line, ';'), "1");
    EXPECT_EQ(line, "P2 ;;last");
    EXPECT_EQ(TakeField(line, ';'), "P2 ");
    EXPECT_EQ(TakeField(line, ';'), "");
    EXPECT_EQ(TakeField(line, ';'), "last");
    EXPECT_EQ(line, "");
    // A used-up line goes on giving empty fields, so a caller can ask for more columns than a
    // short line has.
    EXPECT_EQ(TakeField(line, ';'), "");
}

// The whole text has to be a number. Leading spaces are allowed, but a trailing space, a decimal
// comma or a second sign gives NoValue. The exact comparison works because NoValue is an ordinary
// number equal to itself; a NaN would fail here.
TEST(RouteExchangeFields, NumbersAsAWhole) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"12.5", 12.5}, {"  12.5", 12.5}, {"12.5 ", NoValue}, {"-3", -3},      {"+4.25", 4.25},
        {"2,5", NoValue}, {"", NoValue},  {"abc", NoValue},   {"1e3", 1000}, {"1e30", NoValue},
        {"nan", NoValue}, {"++1", NoValue},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseRouteNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(RouteVertexImport, LinesFillTheRows) {
    RouteData d;
    // Row 5 lies past the four lines of the text and is filled beforehand, to show that the import
    // does not clear the rest of the table.
    d.vertices[5].point.number = "kept";
    d.vertices[5].point.X = 9;
    // The lines cover a full row with empty trailing fields, a row that stops after Y, an empty
    // line, and a row with its curve values. The bytes a3 and b9 must arrive as "Ł" and "ą", as in
    // Windows-1250.
    const std::string file =
        "0;0;P1;5000.00;6000.00;100;;;;;\r\n"
        "1;12.5 ; P2;5100;6100\r\n"
        "\r\n"
        "2;0;\xa3\xb9k3;5200;6200;101;250;30;40;30;12.5\r\n";
    const VertexImportResult r = ImportVertexText(d, file);
    // The empty line counts as a row too, hence 4 and not 3.
    EXPECT_EQ(r.Rows, 4);
    EXPECT_EQ(r.LinesLeft, 0);
    const RouteVertex& a = d.vertices[0];
    EXPECT_EQ(a.hekt, 0);
    EXPECT_EQ(a.metr, 0);
    EXPECT_EQ(a.point.number, "P1");
    EXPECT_DOUBLE_EQ(a.point.X, 5000);
    EXPECT_DOUBLE_EQ(a.point.Y, 6000);
    EXPECT_DOUBLE_EQ(a.point.H, 100);
    // Empty fields must become NoValue and not 0, because 0 is a value a row can really hold, as
    // the station of this row shows.
    for (double v : {a.r, a.k1, a.luk, a.k2, a.gamma}) EXPECT_EQ(v, NoValue);
    // A trailing space empties the field; leading spaces after ';' are dropped.
    EXPECT_EQ(d.vertices[1].metr, NoValue);
    EXPECT_EQ(d.vertices[1].point.number, "P2");
    EXPECT_EQ(d.vertices[1].point.H, NoValue);
    // The empty line gives a row without X; the line after it is read.
    EXPECT_EQ(d.vertices[2].point.X, NoValue);
    EXPECT_EQ(d.vertices[3].point.number, "Łąk3");
    EXPECT_DOUBLE_EQ(d.vertices[3].r, 250);
    EXPECT_DOUBLE_EQ(d.vertices[3].gamma, 12.5);
    // A radius and clothoid values in the text do not choose a curve type; the import leaves it
    // unset.
    EXPECT_EQ(d.vertices[3].typ, CurveType::NotSet);
    // Rows after the last line keep what they held.
    EXPECT_EQ(d.vertices[5].point.number, "kept");
}

TEST(RouteVertexImport, LinesPastTheTableAreCounted) {
    RouteData d;
    std::string file;
    // Seven lines more than the table holds. Each number carries its line index, so the last slot
    // must hold "P499", and the seven lines behind it are counted in LinesLeft.
    for (int i = 0; i < VertexCapacity + 7; ++i) file += "0;" + std::to_string(i) + ";P" + std::to_string(i) + ";1;2\r\n";
    const VertexImportResult r = ImportVertexText(d, file);
    EXPECT_EQ(r.Rows, VertexCapacity);
    EXPECT_EQ(r.LinesLeft, 7);
    EXPECT_EQ(d.vertices[VertexCapacity - 1].point.number, "P499");
    // A long number is cut to 15 characters.
    ImportVertexText(d, "0;0;1234567890123456789;1;2");
    EXPECT_EQ(d.vertices[0].point.number, "123456789012345");
}

TEST(RouteGsiImport, PointsThatNoLongerFitAreCounted) {
    RouteData d;
    // X alone marks a row as in use, and X = 0 in the first row counts as given. With a single
    // slot left, "A" goes into the last row, and "B" and "C" are reported as left over.
    for (int i = 0; i < ControlPointCapacity - 1; ++i) d.controlPoints[static_cast<std::size_t>(i)].point.X = i;
    const std::vector<PointRecord> points = {{"A", 1, 2, 3, ""}, {"B", 1, 2, 3, ""}, {"C", 1, 2, 3, ""}};
    const GsiAppendResult r = AppendControlPoints(d, points);
    EXPECT_EQ(r.Appended, 1);
    EXPECT_EQ(r.Left, 2);
    EXPECT_EQ(d.controlPoints.back().point.number, "A");
}

TEST(RouteControlExport, StationsInKilometreForm) {
    struct Case {
        double hekt, metr;
        int decimals;
        const char* text;
    };
    // The station is hekt * 100 + metr: 27 and 16.5 make 2716.5, written 2+716.50 with the metres
    // padded to three digits. An empty hekt counts as nothing. The exact half 1234.5 goes up to
    // 1+235, where printf would by default round it to the even 1234.
    const Case cases[] = {
        {27, 16.5, 2, "2+716.50"}, {0, 38.904, 2, "0+038.90"}, {10, 5.25, 2, "1+005.25"},
        {0, 0, 3, "0+000.000"},    {NoValue, 1234.5, 0, "1+235"}, {123, 45.678, 1, "12+345.7"},
    };
    for (const Case& c : cases) EXPECT_EQ(StationToKmText(c.hekt, c.metr, c.decimals), c.text) << c.text;
}

TEST(RouteControlExport, OneLinePerRowInUse) {
    RouteData d;
    ControlPoint& c = d.controlPoints[0];
    c.point = PointRecord{"Ł1", 5000.123, 6000.5, 100.25, ""};
    c.hekt = 10;
    c.metr = 5.25;
    c.domiar = -3.456;
    c.odch = NoValue;
    d.controlPoints[1].point = PointRecord{"2", 1, 2, NoValue, ""};
    d.controlPoints[3].point = PointRecord{"after the end", 1, 2, 3, ""};
    // The arguments 2 and 3 are the decimals of the coordinates and of the height. Empty values
    // leave an empty cell between tabs so that the columns stay in place, but a row without a
    // station prints 0+000.00. Row 2 has no X and ends the list, so row 3 is not written. The
    // literal is split after "\xa3" because the digit 1 would otherwise be read as part of the hex
    // escape.
    EXPECT_EQ(FormatControlPointsText(d, 2, 3),
              "\xa3" "1\t1+005.25\t-3.46\t\t5000.12\t6000.50\t100.250\r\n"
              "2\t0+000.00\t\t\t1.00\t2.00\t\r\n");
}

TEST(RouteProfileTask, TaskNames) {
    // Inner spaces, inner dots and letters outside ASCII pass. Separators, a drive colon, a
    // wildcard, a control character, outer spaces and a trailing dot are refused.
    for (const char* ok : {"trasa", "Trasa 1", "a.b", "łuk"}) EXPECT_TRUE(IsPlainTaskName(ok)) << ok;
    for (const char* bad : {"", ".", "..", "../x", "/abs/x", "a\\b", "a/b", "c:x", " x", "x ", "x.", "a*b", "a\tb"})
        EXPECT_FALSE(IsPlainTaskName(bad)) << bad;
}

TEST(RouteProfileTask, SectionsAndCounts) {
    RouteData d;
    for (int i = 0; i < 120; ++i) {
        RoutePoint p;
        // The step 0.125 is exact in binary, so the second X is exactly 5000.125 and shows how a
        // half is rounded in the file. Row 3 gets no height.
        p.point = PointRecord{std::to_string(i + 1), 5000 + i * 0.125, 6000.5, i == 3 ? NoValue : 100 + i * 0.01, ""};
        d.intermediate.push_back(p);
    }
    const kavro::sections::SectionTask task = ProfileTask(d);
    EXPECT_EQ(task.layer(1).count, 120);
    EXPECT_EQ(task.layer(2).count, 0);
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "routeprofile";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "profil.prt").string();
    {
        // The inner block closes the stream, so the old text is on disk before the file is written
        // again. Its section 1_500 lies beyond the 120 new rows, where no new section could
        // overwrite it.
        std::ofstream old(path, std::ios::binary);
        old << "[1_500]\r\nnr=stale\r\n";
    }
    ASSERT_TRUE(kavro::sections::WriteSectionTaskFile(path, task, 2));
    TBigIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Ustawienia", "ver", ""), "2");
    EXPECT_EQ(ini.ReadString("Ustawienia", "Ilosc punktow - grid_1", ""), "120");
    EXPECT_EQ(ini.ReadString("Ustawienia", "Ilosc punktow - grid_2", ""), "0");
    // Sections are named by layer and by row counted from 0, while the point numbers here count
    // from 1: 1_0 holds point 1 and 1_119 holds point 120.
    EXPECT_EQ(ini.ReadString("1_0", "nr", ""), "1");
    EXPECT_EQ(ini.ReadString("1_0", "x", ""), "5000");
    // 5000.125 is rounded up to 5000.13, and trailing zeros are dropped, as in 5000 and 6000.5.
    EXPECT_EQ(ini.ReadString("1_1", "x", ""), "5000.13");
    EXPECT_EQ(ini.ReadString("1_1", "y", ""), "6000.5");
    EXPECT_EQ(ini.ReadString("1_1", "h", ""), "100.01");
    // An empty height is written out as the number 1e20; the key is not left out.
    EXPECT_EQ(ini.ReadString("1_3", "h", ""), "1e20");
    EXPECT_EQ(ini.ReadString("1_119", "nr", ""), "120");
    EXPECT_EQ(ini.ReadString("1_120", "nr", "none"), "none");
    // The file is written anew: a section of the old file is gone.
    EXPECT_EQ(ini.ReadString("1_500", "nr", "none"), "none");
    std::filesystem::remove_all(dir);
}

}  // namespace routeexchange_test
