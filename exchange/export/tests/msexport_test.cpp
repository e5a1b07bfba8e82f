// The MicroStation export of the sample map: the key-in script line by
// line, closed objects as shapes or smartlines, arcs by their middle
// vertex, texts one a line, fonts by the style letter, vector symbols in
// sheet millimetres at the map scale, and the same map as a design read
// back by our reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "exchange/dgn/dgnreader.h"
#include "exchange/export/msexport.h"
#include "exchange/export/tests/exportmap_fixture.h"
#include "map/symbols/symbollibrary.h"
#include "platform/text/codepage.h"

namespace msexport_test {

using namespace kavro::exchange;

// Binary mode matters here: script() checks the CR LF ends, which a text stream may convert. A
// file that cannot be opened gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Exports one layer of the sample map, "Budynki/ściany:1", with points and symbols switched off. A
// test switches on what it needs by changing state and params before it exports.
class MicroStationExportTest : public exportmap_test::ExportMapFixture {
protected:
    void SetUp() override {
        ExportMapFixture::SetUp();
        fillMap();
        state = MakeExportState("ms", table(), 3, std::nullopt);
        for (ExportLayerRow& r : state.Rows) r.Selected = r.Name == "Budynki/ściany:1";
        // Level and colour differ from the defaults of 2, so the script and the design show that
        // the row's values are used and not the layer's number.
        state.Rows[1].Target = "7";
        state.Rows[1].Colour = 12;
        // One table per scale class. The layer's line type 2 finds "3" in the first table, which
        // serves 1:500.
        params.LineCodes = {std::vector<std::string>{"0", "3", "5", "0"}, {"0", "4"}, {"0"}, {"0"}};
        params.Weights = {"0", "1", "2", "3", "4", "5", "6", "7"};
        params.ExportPoints = false;
        params.Symbols = MsSymbols::None;
        params.Font = 3;
        // Different from the upright font, so the tests can tell which of the two was picked.
        params.SlantedFont = 9;
        // Symbol 10: a point, a point and a line of 1 mm east and 2 mm north.
        library.Index[9] = {1, 3, 2};
        // The index counts from 0, so entry 9 filled above is symbol 10, the one belonging to the
        // code of point 1.
        library.Elements = {{0, 0, 0, 0, '1', 0}, {1, 0, 0, 0, '1', 0}, {1, 2, 0, 2, 'l', 0}};
        // The input holds pointers to the fixture's members, so later changes to them reach the
        // next export without setting this up again.
        in.State = &state;
        in.Parameters = &params;
        in.ProgramDir = "/opt/kavro";
        in.SeedFile = std::string(KAVRO_SOURCE_DIR) + "/data/dgn/szablon.dgn";
        in.XYDecimals = 2;
        in.Library = &library;
        state.OutputFile = scratch("out.scr");
    }
    std::string scratch(const std::string& name) const {
        // The running test's name goes into the file name, so tests do not overwrite each other's
        // output.
        return (std::filesystem::path(KAVRO_TEST_BINARY_DIR) /
                (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + name))
            .string();
    }
    // The script's key-ins (checked for CR LF ends), as UTF-8.
    std::vector<std::string> script() {
        // Each call exports anew to the same file, so a test may change the settings and call it a
        // second time.
        const MicroStationExportResult r = ExportMicroStation(table(), in);
        EXPECT_TRUE(r.Written) << r.Error;
        const std::string bytes = readFile(state.OutputFile);
        std::vector<std::string> lines;
        std::size_t from = 0;
        // The position moves past each CR LF found; when none is left it must be at the end of the
        // file, or the last line had no ending.
        for (std::size_t at; (at = bytes.find("\r\n", from)) != std::string::npos; from = at + 2)
            lines.push_back(kavro::text::toUtf8(bytes.substr(from, at - from), kavro::text::CodePage::Cp1250));
        EXPECT_EQ(from, bytes.size()) << "every line ends in CR LF";
        EXPECT_EQ(static_cast<int>(lines.size()), r.KeyIns);
        return lines;
    }
    static std::vector<std::string> after(const std::vector<std::string>& lines, const std::string& start, std::size_t n) {
        // Finds the first line that matches exactly. An absent line gives an empty result and
        // fewer than n remaining lines give a shorter one, so a comparison fails without reading
        // past the end.
        auto it = std::find(lines.begin(), lines.end(), start);
        if (it == lines.end()) return {};
        return {it, it + static_cast<std::ptrdiff_t>(std::min<std::size_t>(n, static_cast<std::size_t>(lines.end() - it)))};
    }

    ExportDialogState state;
    MicroStationParameters params;
    SymbolLibrary library;
    MicroStationExportInput in;
};

TEST_F(MicroStationExportTest, ScriptOfTheSampleLayer) {
    const std::vector<std::string> k = script();
    ASSERT_GE(k.size(), 4u);
    EXPECT_EQ(k.front(), "Macro /opt/kavro/bin/loc0");
    EXPECT_EQ(k[k.size() - 2], "Macro /opt/kavro/bin/loc10");
    EXPECT_EQ(k.back(), "Filedesign");
    // The closed object: its symbology (line type 2: code "3"), the shape, Y first.
    EXPECT_EQ(after(k, "PLace Shape", 6),
              (std::vector<std::string>{"PLace Shape", "xy=2000.00,1000.00", "xy=2010.00,1000.00", "xy=2010.00,1010.00",
                                        "xy=2000.00,1010.00", "Close Element"}));
    // The symbology stands in the four lines directly before the shape, so they are reached by
    // counting back from it.
    const auto shapeAt = std::find(k.begin(), k.end(), "PLace Shape") - k.begin();
    EXPECT_EQ(std::vector<std::string>(k.begin() + shapeAt - 4, k.begin() + shapeAt),
              (std::vector<std::string>{"lv=7", "co=12", "wt=0", "lc=3"}));
    // The circle and the arc: V1, V3, V2.
    EXPECT_EQ(after(k, "Place circle center", 4),
              (std::vector<std::string>{"Place circle center", "xy=2030.00,1030.00", "dl=2.50", "Reset"}));
    const double c = 10 * std::cos(10 * M_PI / 180), s = 10 * std::sin(10 * M_PI / 180);
    // Builds the expected text with the map's Y first, as the script has it, and with the two
    // decimals set in the input.
    const auto xy = [](double x, double y) {
        std::ostringstream o;
        o.setf(std::ios::fixed);
        o.precision(2);
        o << "xy=" << y << "," << x;
        return o.str();
    };
    // The script names the middle vertex second, although the map stores it last.
    EXPECT_EQ(after(k, "Place Arc Edge", 5),
              (std::vector<std::string>{"Place Arc Edge", xy(1040 - s, 2040 + c), "xy=2050.00,1040.00",
                                        xy(1040 + s, 2040 + c), "Reset"}));
    // The two-line text at 1:500: size 1.25, the second line 1.5 sizes lower.
    EXPECT_EQ(after(k, "Łąka źródło", 2), (std::vector<std::string>{"Łąka źródło", "xy=2000.00,1050.00"}));
    // 1.5 times 1.25 is 1.875, and 1050 less that is 1048.125, printed with two decimals as
    // 1048.12.
    EXPECT_EQ(after(k, "druga", 2), (std::vector<std::string>{"druga", "xy=2000.00,1048.12"}));
    // Each line of the text is placed on its own, so one stored text gives two placements.
    EXPECT_EQ(std::count(k.begin(), k.end(), "Place Text vi"), 2);
    EXPECT_EQ(after(k, "Active Angle 0.0", 5),
              (std::vector<std::string>{"Active Angle 0.0", "Active TXJ=lt", "Place Text vi", "Active txsize 1.25",
                                        "Ft=3"}));
}

TEST_F(MicroStationExportTest, ClosedObjectsBy100Vertices) {
    // The two counts lie on either side of the limit: 99 vertices still make a shape, 100 make a
    // smartline.
    for (int n : {99, 100}) {
        std::vector<VertexEntry> v;
        for (int i = 0; i < n; ++i)
            v.push_back({-1, 3000 + 50 * std::cos(2 * M_PI * i / n), 3000 + 50 * std::sin(2 * M_PI * i / n), 0});
        addObject('z', 2, v);
    }
    const std::vector<std::string> k = script();
    // Counts the coordinates up to the closing key-in and also tells whether that key-in was
    // found, since a missing one would make the count run to the end of the script.
    auto xyCount = [&](std::vector<std::string>::const_iterator from, const std::string& end) {
        const auto to = std::find(from, k.end(), end);
        return std::make_pair(std::count_if(from, to, [](const std::string& l) { return l.rfind("xy=", 0) == 0; }),
                              to != k.end());
    };
    // The sample's own square first, then the 99-gon.
    const auto firstShape = std::find(k.begin(), k.end(), "PLace Shape");
    const auto second = std::find(firstShape + 1, k.end(), "PLace Shape");
    ASSERT_NE(second, k.end());
    EXPECT_EQ(xyCount(second, "Close Element"), std::make_pair(std::ptrdiff_t{99}, true));
    const auto smart = std::find(k.begin(), k.end(), "Place Smartline");
    ASSERT_NE(smart, k.end());
    // The 100 vertices and the first one repeated, because a smartline is ended by "Reset" and not
    // by closing the element.
    EXPECT_EQ(xyCount(smart, "Reset"), std::make_pair(std::ptrdiff_t{101}, true));
    EXPECT_EQ(*(std::find(smart, k.end(), "Reset") - 1), *(smart + 1)) << "the first vertex again";
}

TEST_F(MicroStationExportTest, FontsByTheStyleLetter) {
    struct Case {
        std::string font, text;
        bool underlined;
        int ft;
    };
    // The last letter of the font name decides: "k" takes the slanted font and "n" the upright
    // one, and a capital adds the underline.
    const std::vector<Case> cases = {{"Arialk", "kursywa", false, 9}, {"ArialK", "podkreślona", true, 9},
                                     {"ArialN", "normalna", true, 3},  {"Arialn", "zwykła", false, 3}};
    // The angle is stored in tenths of a degree: 455 has to come out as 45.5.
    for (const Case& c : cases) addText(2, c.text, 1100, 2100, 2, 10, 455, c.font);
    const std::vector<std::string> k = script();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        const auto at = std::find(k.begin(), k.end(), c.text);
        ASSERT_NE(at, k.end());
        // Guards the steps back from the text below, the furthest of which is six lines.
        ASSERT_GE(at - k.begin(), 6);
        EXPECT_EQ(*(at - 1), "Ft=" + std::to_string(c.ft));
        EXPECT_EQ(*(at - 5), "Active Angle 45.5");
        // Comparing the two truth values also checks that no underline is switched on for the
        // small letters.
        EXPECT_EQ(*(at - 6) == "Active txunderline on", c.underlined);
        EXPECT_EQ(*(at + 2) == "Active txunderline off", c.underlined);
    }
}

TEST_F(MicroStationExportTest, SymbolsAtTheMapScaleAndCells) {
    table().SetMapScale(2000);
    params.Symbols = MsSymbols::Vectors;
    params.ExportPoints = true;
    params.PointSize = 4;
    std::vector<std::string> k = script();
    // Point 1: "Place point", then symbol 10 of "1", "1", "l": one line string
    // of four vertices, 1 mm = 2 m at 1:2000 (the symbol's y runs south).
    EXPECT_EQ(after(k, "Place point", 3), (std::vector<std::string>{"Place point", "xy=2000.00,1000.00", "Close"}));
    const auto pointAt = std::find(k.begin(), k.end(), "Place point") - k.begin();
    // The point size is written as the weight, two lines before the point is placed.
    EXPECT_EQ(k[static_cast<std::size_t>(pointAt - 2)], "wt=4");
    // At 1:2000 the 1 mm goes from 2000 to 2002 and the 2 mm from 1000 down to 996.
    EXPECT_EQ(after(k, "Place lstring", 6),
              (std::vector<std::string>{"Place lstring", "xy=2000.00,1000.00", "xy=2002.00,1000.00",
                                        "xy=2002.00,996.00", "xy=2000.00,996.00", "Reset"}));
    // Cells: the library of the scale class, the cell of the code.
    params.Symbols = MsSymbols::Cells;
    // The code is "PKT" in the map and in small letters here, so the cell is found only if case is
    // ignored.
    params.Cells = {{"pkt", "C_PKT"}};
    // 1500 is not one of the standard scales; it belongs to the class of 1:1000, which names the
    // library expected below.
    table().SetMapScale(1500);
    k = script();
    EXPECT_EQ(k[1], "Attach Library kavro1000.cel");
    EXPECT_EQ(after(k, "aa=0.00", 4), (std::vector<std::string>{"aa=0.00", "ac=C_PKT", "xy=2000.00,1000.00", "Reset"}));
    // With cells chosen, the symbol must not be drawn as lines as well.
    EXPECT_EQ(std::count(k.begin(), k.end(), "Place lstring"), 0);
}

TEST(MicroStationScale, ClassesAndLibraries) {
    struct Case {
        double scale;
        int cls;
        const char* library;
    };
    // 3000 still belongs to class 2 and 3001 to class 3, so that upper limit is inclusive.
    for (const Case& c : {Case{500, 0, "kavro500.cel"}, Case{700, 0, "kavro500.cel"}, Case{1500, 1, "kavro1000.cel"},
                          Case{3000, 2, "kavro2000.cel"}, Case{3001, 3, "kavro5000.cel"}}) {
        EXPECT_EQ(MicroStationScaleClass(c.scale), c.cls) << c.scale;
        EXPECT_EQ(MicroStationCellLibrary(c.cls), c.library);
    }
}

TEST_F(MicroStationExportTest, TheSameMapAsADesign) {
    state.Options.FileType = 1;
    state.OutputFile = scratch("out.dgn");
    // A file left by an earlier run must not be there to be read in place of a new one.
    std::filesystem::remove(state.OutputFile);
    params.Symbols = MsSymbols::Cells;  // a design takes the vector symbols instead
    params.Cells = {{"pkt", "C_PKT"}};
    const MicroStationExportResult r = ExportMicroStation(table(), in);
    ASSERT_TRUE(r.Written) << r.Error;
    EXPECT_TRUE(r.CellsAsVectors);
    EXPECT_EQ(r.Refused, 0);
    const kavro::dgn::DgnDesign d = kavro::dgn::ReadDgn(readFile(state.OutputFile), {});
    ASSERT_EQ(d.error, "");
    std::vector<kavro::dgn::DgnKind> kinds;
    // Level and colour come from the layer's row, so the texts and the symbol must carry them just
    // as the objects do.
    for (const auto& item : d.items) {
        kinds.push_back(item.kind);
        EXPECT_EQ(item.level, 7);
        EXPECT_EQ(item.colour, 12);
    }
    using K = kavro::dgn::DgnKind;
    // Symbol of point 1, the two text lines, then the square, the circle and the arc in index order.
    ASSERT_EQ(d.items.size(), 6u);
    EXPECT_EQ(std::vector<K>(kinds.begin(), kinds.begin() + 3), (std::vector<K>{K::LineString, K::Text, K::Text}));
    // The order of the three objects is left open, so they are sorted first. The expected list is
    // in the order of the enumerators, which this check therefore depends on.
    std::sort(kinds.begin() + 3, kinds.end());
    EXPECT_EQ(std::vector<K>(kinds.begin() + 3, kinds.end()), (std::vector<K>{K::Shape, K::Circle, K::Arc}));
    // Returns a copy of the first item of that kind and needs one to exist, which the comparison
    // above checks.
    const auto find = [&](K kind) {
        return *std::find_if(d.items.begin(), d.items.end(), [&](const auto& i) { return i.kind == kind; });
    };
    // A design's x is the map's Y: the symbol starts at 2000 and its 1 mm is 0.5 m.
    EXPECT_NEAR(d.items[0].points[1].x, 2000.5, 1e-4);  // 1 mm at 1:500
    EXPECT_EQ(d.items[1].text, "Łąka źródło");
    EXPECT_EQ(d.items[2].text, "druga");
    const auto square = find(K::Shape), circle = find(K::Circle), arc = find(K::Arc);
    ASSERT_EQ(square.points.size(), 4u);
    EXPECT_NEAR(square.points[2].x, 2010, 1e-4);
    // The third corner has X 1010 and Y 2010 in the map, so the values arrive exchanged here.
    EXPECT_NEAR(square.points[2].y, 1010, 1e-4);
    EXPECT_NEAR(circle.radius, 2.5, 1e-4);
    EXPECT_NEAR(circle.points[0].x, 2030, 1e-4);
    ASSERT_EQ(arc.points.size(), 3u);  // start, end, middle: from 350 to 10 degrees
    EXPECT_NEAR(arc.points[2].x, 2050, 1e-3);
    EXPECT_NEAR(arc.points[2].y, 1040, 1e-3);
}

TEST_F(MicroStationExportTest, ScriptNotCreatable) {
    // The folder does not exist and the export is expected not to create it, so the file cannot be
    // opened for writing.
    state.OutputFile = scratch("missing/dir/out.scr");
    const MicroStationExportResult r = ExportMicroStation(table(), in);
    EXPECT_FALSE(r.Written);
    EXPECT_EQ(r.Error, "Błąd pliku");
    EXPECT_FALSE(std::filesystem::exists(state.OutputFile));
}

}  // namespace msexport_test
