/*
 * Checks how map settings travel between the MAPA.INI file, the MapSettings structure and the
 * snapping and window values derived from it. Most tests write a small file into a scratch folder,
 * read it with a set of text defaults and compare fields; others change the structure, write it
 * and read it again. They fix what a missing, empty or malformed key gives, and that writing
 * leaves the sections of others untouched.
 */
#include "map/control/mapsettings.h"
#include "map/control/snapsettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <cstdlib>

using namespace kavro::mapwindow;

namespace {

// A scratch folder removed at the end of the test.
struct TempDir {
    // mkdtemp replaces the X characters inside the string it is given, so pattern holds the real
    // name once the call succeeds. On failure path_ stays empty.
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mapsettings-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    // An empty path is skipped because no folder was made. The error_code overload reports a
    // failed removal without throwing, which matters in a destructor.
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string path_;
};

// Binary mode keeps the line ends as they are in the file, which the byte comparisons rely on.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
// Replaces the whole file. The stream is a temporary, so it is flushed and closed when the
// statement ends and the file can be read right after.
void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Returns the text from the header up to the next line that begins with a bracket, including the
// last line end. In "[A]\nx=1\n[B]\n" section A gives the 8 characters "[A]\nx=1\n". The last
// section runs to the end of the file, and a missing one gives an empty string.
std::string section(const std::string& file, const std::string& name) {
    const auto start = file.find("[" + name + "]");
    if (start == std::string::npos) return {};
    const auto end = file.find("\n[", start + 1);
    return file.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

}  // namespace

TEST(MapSettings, NoFileGivesTheDefaults) {
    TempDir dir;
    // The third default acts as a ratio: the width expected below is 1, the height 2 times 0.5.
    const MapSettings s = ReadMapSettings(MapSettingsPath(dir.path()), {"Arial", 2, 0.5});
    EXPECT_FALSE(s.View);  // the whole map is fitted
    EXPECT_FALSE(s.GridOn);
    EXPECT_FALSE(s.GridSecondMode);
    EXPECT_FALSE(s.LabelsOn);
    EXPECT_EQ(s.LabelItems, kLabelNumber);
    EXPECT_TRUE(s.Overview);
    EXPECT_EQ(s.Snape, 150);
    EXPECT_TRUE(s.SnapToPoints);
    EXPECT_FALSE(s.SnapToLines);
    EXPECT_EQ(s.CodelessPoints, 2);
    EXPECT_EQ(s.Text.Font, "Arial");
    EXPECT_DOUBLE_EQ(s.Text.Height, 2);
    EXPECT_DOUBLE_EQ(s.Text.Width, 1);
    EXPECT_TRUE(s.Text.Masking);
    EXPECT_EQ(s.SideLabels.Style, "n");
    EXPECT_TRUE(s.SideLabels.Whiskers);
    // -1 stands for a value that was not stored, which keeps it apart from the valid state 0.
    EXPECT_EQ(s.WindowWidth, -1);
    EXPECT_EQ(s.WindowState, -1);
}

TEST(MapSettings, ValueForms) {
    // The text has a fixed width of 23 characters: a blank or minus, 16 for the digits and the
    // point, and 6 for an exponent with four digits. That leaves 15 significant digits, which the
    // values in the loop below do not exceed.
    EXPECT_EQ(ScientificText(987.25), " 9.87250000000000E+0002");
    EXPECT_EQ(ScientificText(-0.00125), "-1.25000000000000E-0003");
    EXPECT_EQ(ScientificText(0).size(), 23u);
    for (double v : {987.25, -0.00125, 5.5e6, 0.0123456789012345, 1e-7})
        EXPECT_DOUBLE_EQ(*ReadScientific(ScientificText(v)), v) << v;
    // Empty, blank and non-numeric texts give no value at all, so a caller can tell them from a
    // stored zero. Leading blanks are skipped.
    EXPECT_FALSE(ReadScientific(""));
    EXPECT_FALSE(ReadScientific("   "));
    EXPECT_FALSE(ReadScientific("abc"));
    EXPECT_DOUBLE_EQ(*ReadScientific("   12.5"), 12.5);

    // Comma and point both separate decimals. Only an empty or blank text gives the fallback 7;
    // otherwise the leading number counts, so "3x" is 3 and "x3" is 0.
    struct Case {
        const char* text;
        double expected;
    } cases[] = {{"2,5", 2.5}, {"2.5", 2.5}, {"", 7}, {"  ", 7}, {"3x", 3}, {"x3", 0}, {"1,5,5", 1.5}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ReadDecimal(c.text, 7), c.expected) << c.text;
    // Compared exactly, so DecimalText has to write enough digits to get the same double back,
    // even for 1.0 / 3.
    for (double v : {2.5, 0.1, 1.0 / 3, 123456.789}) EXPECT_EQ(ReadDecimal(DecimalText(v), 0), v);
}

TEST(MapSettings, ReadsTheFileAndMissingViewKeysGiveTheWholeMap) {
    TempDir dir;
    const std::string path = dir.path() + "/mapa.ini";  // found in any case
    // Mixes good values with odd ones: 5 switches a label item on just as 1 would, an unreadable d
    // gives width 0 and not the default, and an empty styl falls back to "n".
    put(path,
        "[Mapa]\r\nsnape=250\r\nwidok= 1.00000000000000E-0001\r\npocz_x= 5.00000000000000E+0003\r\n"
        "pocz_y= 7.00000000000000E+0003\r\ns_kw=1\r\nXYH_nr=0\r\nXYH_h=5\r\npkt_bez_kodu=7\r\n"
        "[Napisy]\r\nw=2,5\r\nd=bad\r\n[Czolowki]\r\nstyl=\r\n");
    EXPECT_EQ(MapSettingsPath(dir.path()), path);
    MapSettings s = ReadMapSettings(path, {"Arial", 2, 1});
    ASSERT_TRUE(s.View);
    EXPECT_DOUBLE_EQ(s.View->Scale, 0.1);
    EXPECT_DOUBLE_EQ(s.View->OriginX, 5000);
    EXPECT_EQ(s.Snape, 250);
    EXPECT_TRUE(s.GridOn);
    EXPECT_EQ(s.LabelItems, kLabelH);
    EXPECT_EQ(s.CodelessPoints, 7);
    EXPECT_DOUBLE_EQ(s.Text.Height, 2.5);
    EXPECT_DOUBLE_EQ(s.Text.Width, 0);
    EXPECT_EQ(s.SideLabels.Style, "n");

    // pkt_bez_kodu 7 checks nothing and is written back as 1.
    ASSERT_TRUE(WriteMapSettings(path, s));
    EXPECT_EQ(ReadMapSettings(path, {}).CodelessPoints, 1);

    // Takes out one key at a time, since a view needs its scale and both origin coordinates.
    for (const char* missing : {"widok", "pocz_x", "pocz_y"}) {
        std::string text = "[Mapa]\nwidok= 1.0E-0001\npocz_x= 5.0E+0003\npocz_y= 7.0E+0003\n";
        const auto at = text.find(std::string(missing) + "=");
        // Removes the line with its line end. For widok that is 17 characters from position 7,
        // right after the section header.
        text.erase(at, text.find('\n', at) + 1 - at);
        put(path, text);
        EXPECT_FALSE(ReadMapSettings(path, {}).View) << missing;
    }
    // With all three keys present, a scale of zero still counts as no view.
    put(path, "[Mapa]\nwidok=0\npocz_x=1\npocz_y=1\n");
    EXPECT_FALSE(ReadMapSettings(path, {}).View);
}

TEST(MapSettings, WritingKeepsOtherSectionsByteForByteAndReadsBack) {
    TempDir dir;
    const std::string path = dir.path() + "/MAPA.INI";
    // Blanks around the equals sign and at the line ends, a semicolon inside a value and an empty
    // line would be lost or changed if the section were parsed and written anew.
    const std::string raster = "[Raster]\r\nilosc=2\r\nplik1=C:\\rastry\\ark 1.tif ; stary\r\n  plik2 =  x.tif  \r\n\r\n";
    put(path, "[Mapa]\r\nsnape=100\r\n" + raster + "[SWDE]\r\nON=1\r\nlast_nr=17\r\n");

    MapSettings s = ReadMapSettings(path, {"Arial", 2, 1});
    // The origins are exact in binary, and the structures are compared whole at the end. The text
    // height belongs to a section the file does not have yet, so writing has to add it without
    // disturbing the others.
    s.View = StoredView{0.25, 5012.5, -7000.125};
    s.LabelsOn = true;
    s.LabelItems = kLabelNumber | kLabelX | kLabelY;
    s.NumberSeparator = '/';
    s.Text.Height = 2.5;
    s.Text.Font = "Times New Roman";
    s.AutoNumber.NextNumber = "101";
    s.WindowState = 0;
    s.WindowWidth = 640;
    ASSERT_TRUE(WriteMapSettings(path, s));

    const std::string after = slurp(path);
    EXPECT_EQ(section(after, "Raster"), raster);
    EXPECT_NE(after.find("[SWDE]\r\nON=1\r\nlast_nr=17\r\n"), std::string::npos);
    EXPECT_EQ(ReadMapSettings(path, {"Arial", 2, 1}), s);
}

TEST(MapSettings, SnappingWindowChoicesGoIntoTheFileKeysAndBack) {
    TempDir dir;
    const std::string path = dir.path() + "/MAPA.INI";
    put(path, "[Mapa]\r\nsnape=250\r\nprzy_bez_nr=1\r\n");
    // snape counts hundredths of a millimetre, so 250 becomes a range of 2.5 mm.
    MapSettings s = ReadMapSettings(path, {});
    const kavro::interact::SnapSettings loaded = SnapSettingsOf(s);
    EXPECT_DOUBLE_EQ(loaded.RangeMm, 2.5);
    EXPECT_TRUE(loaded.HelperPoints);
    EXPECT_FALSE(loaded.ToLines);
    EXPECT_FALSE(loaded.FreeClicks);

    // Lines chosen: "do punktów" goes off with it; the range is kept in
    // hundredths of a millimetre, rounded.
    kavro::interact::SnapSettings chosen;
    chosen.RangeMm = 0.7;
    chosen.ToLines = true;
    chosen.FreeClicks = true;
    chosen.HelperPoints = false;
    ApplySnapSettings(s, chosen);
    EXPECT_EQ(s.Snape, 70);
    EXPECT_TRUE(s.SnapToLines);
    EXPECT_FALSE(s.SnapToPoints);
    ASSERT_TRUE(WriteMapSettings(path, s));
    const std::string file = slurp(path);
    for (const char* line : {"snape=70\r\n", "przyc_do_l=1\r\n", "przyciaganie=0\r\n", "przy_bez_pkt=1\r\n",
                             "przy_bez_nr=0\r\n"})
        EXPECT_NE(file.find(line), std::string::npos) << line;
    EXPECT_EQ(SnapSettingsOf(ReadMapSettings(path, {})), chosen);

    // Back to points only.
    chosen.ToLines = false;
    // Lines and points exclude each other in the stored keys, so switching lines off has to switch
    // points on again.
    ApplySnapSettings(s, chosen);
    EXPECT_FALSE(s.SnapToLines);
    EXPECT_TRUE(s.SnapToPoints);
}

TEST(MapSettings, KeptGeometryIsRestoredOnlyWithBothSizesAndAKnownState) {
    using Action = WindowPlacement::Action;
    struct Case {
        const char* file;
        WindowPlacement want;
    };
    // States 0, 1 and 2 mean normal, maximised and minimised. A normal window takes the stored
    // position, with 0 for a missing coordinate and negative ones kept. The other two carry only
    // the action, yet they too need both sizes to be at least 1.
    const Case cases[] = {
        {"okno_width=500\r\nokno_height=300\r\nmap_left=30\r\nmap_top=40\r\nWindowState=0\r\n",
         {Action::Normal, 500, 300, 30, 40}},
        {"okno_width=500\r\nokno_height=300\r\nmap_left=-20\r\nWindowState=0\r\n", {Action::Normal, 500, 300, -20, 0}},
        {"okno_width=500\r\nokno_height=300\r\nmap_left=30\r\nmap_top=40\r\nWindowState=1\r\n", {Action::Maximise}},
        {"okno_width=500\r\nokno_height=300\r\nWindowState=2\r\n", {Action::Minimise}},
        // Another state, no state, a size below 1 or none: as the main window placed it.
        {"okno_width=500\r\nokno_height=300\r\nWindowState=3\r\n", {}},
        {"okno_width=500\r\nokno_height=300\r\nmap_left=30\r\nmap_top=40\r\n", {}},
        {"okno_width=0\r\nokno_height=300\r\nWindowState=0\r\n", {}},
        {"okno_width=500\r\nokno_height=0\r\nWindowState=1\r\n", {}},
        {"okno_width=-1\r\nokno_height=-1\r\nWindowState=2\r\n", {}},
        {"WindowState=0\r\n", {}},
        {"okno_width=1\r\nokno_height=1\r\nWindowState=0\r\n", {Action::Normal, 1, 1, 0, 0}},
    };
    TempDir dir;
    const std::string path = dir.path() + "/MAPA.INI";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        put(path, std::string("[Mapa]\r\n") + c.file);
        EXPECT_EQ(PlacementToRestore(ReadMapSettings(path, {})), c.want);
    }
}

TEST(MapSettings, OnlyTheNormalStateKeepsTheGeometryAndItReadsBack) {
    TempDir dir;
    const std::string path = dir.path() + "/MAPA.INI";
    MapSettings s;
    // The first call stores its numbers. The two after it must leave them alone, or a maximised
    // window of 1000 by 800 would replace the size to go back to.
    KeepWindowGeometry(s, kWindowNormal, 640, 410, 12, 34);
    KeepWindowGeometry(s, kWindowMaximised, 1000, 800, 0, 0);
    KeepWindowGeometry(s, kWindowMinimised, 196, 0, 0, 776);
    EXPECT_EQ(s.WindowWidth, 640);
    EXPECT_EQ(s.WindowHeight, 410);
    EXPECT_EQ(s.WindowLeft, 12);
    EXPECT_EQ(s.WindowTop, 34);
    // Closed maximised: opened maximised again, the normal geometry kept for later.
    s.WindowState = kWindowMaximised;
    ASSERT_TRUE(WriteMapSettings(path, s));
    const MapSettings back = ReadMapSettings(path, {});
    EXPECT_EQ(back.WindowWidth, 640);
    EXPECT_EQ(back.WindowTop, 34);
    EXPECT_EQ(PlacementToRestore(back).Do, WindowPlacement::Action::Maximise);
    // Changing only the state brings the stored 640 by 410 at (12, 34) back into use, which shows
    // that the geometry survived the maximised round.
    s.WindowState = kWindowNormal;
    ASSERT_TRUE(WriteMapSettings(path, s));
    EXPECT_EQ(PlacementToRestore(ReadMapSettings(path, {})),
              (WindowPlacement{WindowPlacement::Action::Normal, 640, 410, 12, 34}));
}
