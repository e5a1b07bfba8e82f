// The export dialog's state without its widgets: the rows of each mode, the
// selection tools, the export range and the settings kept in export.ini.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "exchange/export/exportrows.h"
#include "exchange/export/exportsettings.h"
#include "exchange/export/geoinfoletters.h"
#include "exchange/export/tests/exportmap_fixture.h"
#include "platform/ini/bigini.h"

namespace {

using namespace kavro::exchange;
using exportmap_test::ExportMapFixture;

// Adds nothing to the fixture except the suite's name. The tests start from its four layers, and
// the map rows exist only where a test calls fillMap.
class ExportDialogTest : public ExportMapFixture {};

// The row index is not the same layer in each mode: "gi" puts the points row first, so the
// building layer is row 1 in "ms", "dxf" and "gi26" but row 2 in "gi".
TEST_F(ExportDialogTest, RowsOfTheModes) {
    Ttabele& t = table();
    const auto ms = BuildExportRows("ms", t);
    ASSERT_EQ(ms.size(), 4u);
    EXPECT_EQ(ms[1].Name, "Budynki/ściany:1");
    // In this mode target and colour both default to 2 for the second row; the layer's own colour,
    // 255, is not taken over.
    EXPECT_EQ(ms[1].Target, "2");
    EXPECT_EQ(ms[1].Colour, 2);
    EXPECT_TRUE(ms[1].Selected);

    const auto dxf = BuildExportRows("dxf", t);
    ASSERT_EQ(dxf.size(), 4u);
    EXPECT_EQ(dxf[1].Target, "Budynki/ściany:1");
    EXPECT_EQ(dxf[1].Colour, 1) << "Windows red is DXF colour 1";
    EXPECT_EQ(dxf[2].Colour, 3) << "a colour of no DXF number keeps the row number";
    // Colour 0, black in Windows, becomes 7.
    EXPECT_EQ(dxf[0].Colour, 7);
    EXPECT_EQ(dxf[3].Colour, 30);

    const auto gi = BuildExportRows("gi", t);
    ASSERT_EQ(gi.size(), 5u);
    EXPECT_TRUE(gi[0].IsPointsRow);
    EXPECT_EQ(gi[0].Name, "Punkty");
    EXPECT_EQ(gi[0].Target, "T1.wsp");
    ASSERT_TRUE(gi[0].Fields);
    EXPECT_EQ(gi[0].Fields->front().SourceField, "Stary_Nr");
    EXPECT_EQ(gi[3].Code, "EDZI");
    EXPECT_EQ(gi[3].Target, "Działki.dzi");
    EXPECT_EQ(gi[2].Code, "BAS");
    // Worked out: the name cut to 8 characters is "Budynki/", the slash turns into "_", and the
    // extension is added to that.
    EXPECT_EQ(gi[2].Target, "Budynki_.inn") << "the first 8 characters of the name, no folder in it";
    EXPECT_EQ(BuildExportRows("gi26", t)[1].Target, "Budynki/ściany:1") << "a structure name as it is";
    EXPECT_EQ(BuildExportRows("gi26", t)[2].Code, "ESDZI");

    const auto ewi = BuildExportRows("ewi", t);
    ASSERT_EQ(ewi.size(), 5u);
    // An import mode allows one chosen row at most, so nothing is chosen beforehand.
    for (const ExportLayerRow& r : ewi) EXPECT_FALSE(r.Selected) << r.Name;
    EXPECT_EQ(BuildExportRows("nobel", t)[1].Target, "T1.txo");
    // An unknown mode yields no rows instead of failing.
    EXPECT_TRUE(BuildExportRows("unknown", t).empty());
}

// Runs over the modes the program lists, so a mode added to that list without a layout fails here.
TEST_F(ExportDialogTest, LayoutsOfEveryMode) {
    for (const std::string& mode : ExportModes()) {
        const auto l = LayoutForMode(mode);
        ASSERT_TRUE(l) << mode;
        EXPECT_FALSE(l->Caption.empty()) << mode;
        EXPECT_EQ(l->ActionCaption, l->Import ? "&Importuj" : "&Eksportuj") << mode;
        // The expected value is false for a mode not named here, so the condition has to grow
        // together with the modes that get a run.
        EXPECT_EQ(l->Built, mode == "dxf" || mode == "ms" || mode == "mi" || mode == "imi" || mode == "etango" || mode == "ew" ||
                                mode == "inroads" || mode == "ewi" || mode == "nobel" || mode == "gi" || mode == "gi26" ||
                                mode == "innam")
            << "only the DXF, MIF, TANGO, EWMAPA, Nobel, GEO-INFO runs and the copy to another map are built";
    }
    EXPECT_FALSE(LayoutForMode("DXF")) << "modes are compared exactly";
    EXPECT_EQ(LayoutForMode("dxf")->TargetHeading, "Warstwa Auto Cad'a");
    EXPECT_FALSE(LayoutForMode("imi")->ShowRange);
    // The scale goes into the caption when the state is made, so it must be set on the table
    // first.
    table().SetMapScale(1000);
    EXPECT_EQ(MakeExportState("ms", table(), 3, std::nullopt).Layout.Caption,
              "Eksport do Microstation - Skala mapy 1:1000");
}

TEST_F(ExportDialogTest, SelectionTools) {
    ExportDialogState s = MakeExportState("ewi", table(), 0, std::nullopt);
    // Row 2 is chosen first and must lose its mark when row 3 is toggled.
    s.Toggle(2);
    s.Toggle(3);
    EXPECT_FALSE(s.Rows[2].Selected);
    EXPECT_TRUE(s.Rows[3].Selected) << "one row at most in the import modes";
    // SelectAll is not bound by the one-row rule. With row 0 then cleared by hand, Invert must
    // leave row 0 chosen and row 1 not.
    s.SelectAll();
    s.Rows[0].Selected = false;
    s.Invert();
    EXPECT_TRUE(s.Rows[0].Selected);
    EXPECT_FALSE(s.Rows[1].Selected);

    ExportDialogState d = MakeExportState("dxf", table(), 0, std::nullopt);
    d.ClearAll();
    d.Toggle(1);
    d.Toggle(2);
    EXPECT_TRUE(d.Rows[1].Selected && d.Rows[2].Selected);
    // Follows the visible flag of the layers and not the marks made before: row 0 was cleared and
    // comes back, row 3 belongs to "Ukryta" and stays out.
    SelectVisibleLayers(d.Rows, table());
    EXPECT_TRUE(d.Rows[0].Selected);
    EXPECT_FALSE(d.Rows[3].Selected) << "the hidden layer";
}

TEST_F(ExportDialogTest, RangeOfTheMapWindow) {
    // With a factor of 0.5 the size 200 covers 100 along X, counted down from 1000, and the size
    // 100 covers 50 along Y, counted up from 2000.
    ExportDialogState s = MakeExportState("dxf", table(), 0, MapWindowView{1000, 2000, 0.5, 0, 0, 200, 100});
    // The window: X 900 .. 1000, Y 2000 .. 2050.
    EXPECT_TRUE(s.InExportRange(false, 0, 0, 1, 1)) << "\"wszystkie obiekty\"";
    // Until this is switched off the window is not looked at, which is why the far-off box above
    // passed.
    s.Options.WholeMap = false;
    struct Case {
        bool whole;
        double minX, minY, maxX, maxY;
        bool in;
    } cases[] = {
        {false, 900, 2000, 900, 2000, true},   // a corner, edges count as inside
        {true, 900, 2000, 1000, 2050, true},
        {false, 1000.01, 2000, 1001, 2001, false},
        {false, 890, 1990, 905, 2005, true},   // overlapping
        {true, 890, 1990, 905, 2005, false},   // not wholly inside
        {false, 950, 2051, 960, 2060, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.InExportRange(c.whole, c.minX, c.minY, c.maxX, c.maxY), c.in) << c.minX << " " << c.minY;
    // WholeMap is still false here, so it is the missing window alone that lets the box through.
    s.View.reset();
    EXPECT_TRUE(s.InExportRange(false, 0, 0, 1, 1)) << "no map window";
}

TEST_F(ExportDialogTest, RangeFieldsTakeTheSelectedLayersExtent) {
    // The extent comes from stored rows, so the map has to be filled before the range is asked
    // for.
    fillMap();
    ExportDialogState s = MakeExportState("dxf", table(), 0, std::nullopt);
    s.ClearAll();
    s.Rows[1].Selected = true;
    UpdateRangeFromLayers(s, table());
    EXPECT_DOUBLE_EQ(s.Options.MinX, 1000);
    EXPECT_DOUBLE_EQ(s.Options.MinY, 2000);
    // On this layer the text reaches furthest along X, with its box ending at 1050. The lower
    // bounds come from the square's corner at 1000, 2000.
    EXPECT_GE(s.Options.MaxX, 1050);
}

TEST_F(ExportDialogTest, SettingsRoundTripPerMode) {
    const std::string file = ProgramDir + "/bin/export.ini";
    {
        ExportDialogState s = MakeExportState("dxf", table(), 3, std::nullopt);
        s.Rows[1].Selected = false;
        s.Rows[1].Target = "A";
        s.Rows[1].Colour = 7;
        s.Rows[1].LineTypeText = "1";
        s.DxfLineTypes[1] = "KAVRO_2";
        s.Options.AllLinesContinuous = true;
        s.Options.LineTypeFile = "/x/linie.dxf";
        // The first letter is the mark, "n" for a row not chosen and "t" for a chosen one; target,
        // colour and line type follow, divided by bars.
        EXPECT_EQ(DxfRowValue(s.Rows[1]), "nA|7|1");
        TBigIniFile ini(file);
        SaveExportSettings(s, ini);
        ExportDialogState m = MakeExportState("ms", table(), 3, std::nullopt);
        m.Rows[2].Target = "12";
        m.Rows[2].Colour = 4;
        EXPECT_EQ(MicroStationRowValue(m.Rows[2]), "t12|4");
        m.Options.FileType = 1;
        // Both modes go into one file. The checks below hold only if saving the second leaves the
        // values of the first alone.
        SaveExportSettings(m, ini);
    }
    // The object that wrote the file is out of scope by now, so these values are what a second one
    // reads back.
    TBigIniFile ini(file);
    ExportDialogState s = MakeExportState("dxf", table(), 3, std::nullopt);
    LoadExportSettings(s, ini, "/default.dxf");
    EXPECT_FALSE(s.Rows[1].Selected);
    EXPECT_EQ(s.Rows[1].Target, "A");
    EXPECT_EQ(s.Rows[1].Colour, 7);
    EXPECT_EQ(s.Rows[1].LineTypeText, "1");
    // A count of 3 line styles gives 4 entries. The changed one returns in its place and the
    // others keep the default.
    EXPECT_EQ(s.DxfLineTypes, (std::vector<std::string>{"CONTINUOUS", "KAVRO_2", "CONTINUOUS", "CONTINUOUS"}));
    EXPECT_TRUE(s.Options.AllLinesContinuous);
    EXPECT_EQ(s.Options.LineTypeFile, "/x/linie.dxf");
    ExportDialogState m = MakeExportState("ms", table(), 3, std::nullopt);
    LoadExportSettings(m, ini, "");
    EXPECT_EQ(m.Rows[2].Target, "12");
    EXPECT_EQ(m.Rows[2].Colour, 4);
    EXPECT_EQ(m.Options.FileType, 1);
    ExportDialogState fresh = MakeExportState("dxf", table(), 3, std::nullopt);
    TBigIniFile none(ProgramDir + "/bin/none.ini");
    LoadExportSettings(fresh, none, "/default.dxf");
    // The third argument is used only where the ini holds no line-type file; above, the stored
    // "/x/linie.dxf" won over it.
    EXPECT_EQ(fresh.Options.LineTypeFile, "/default.dxf");
    EXPECT_EQ(fresh.Rows[1].Target, "Budynki/ściany:1");
}

// A colour part that is no number leaves the row's own colour; the rest of
// the value is read as usual.
TEST_F(ExportDialogTest, ColourPartThatIsNoNumberKeepsTheDefault) {
    const std::string file = ProgramDir + "/bin/export.ini";
    // The stream is a temporary, closed at the end of the statement, so the text is in the file
    // before the ini object opens it.
    std::ofstream(file) << "[warstwy_dxf]\nBudynki/ściany:1=tB|x7|3\nDziałki=nC||\n"
                        << "[warstwy_ms]\nBudynki/ściany:1=t5|99999\n";
    TBigIniFile ini(file);
    ExportDialogState s = MakeExportState("dxf", table(), 0, std::nullopt);
    LoadExportSettings(s, ini, "");
    EXPECT_EQ(s.Rows[1].Target, "B");
    EXPECT_EQ(s.Rows[1].Colour, 1);
    EXPECT_EQ(s.Rows[1].LineTypeText, "3");
    // The colour part of "nC||" is empty, which counts as no number too: the row keeps 3 while its
    // mark is still read.
    EXPECT_EQ(s.Rows[2].Colour, 3);
    EXPECT_FALSE(s.Rows[2].Selected);
    ExportDialogState m = MakeExportState("ms", table(), 0, std::nullopt);
    LoadExportSettings(m, ini, "");
    EXPECT_EQ(m.Rows[1].Target, "5");
    EXPECT_EQ(m.Rows[1].Colour, 2) << "out of the colour's range";
}

TEST_F(ExportDialogTest, GeoInfo26FieldsAndCodes) {
    const std::string file = ProgramDir + "/bin/export.ini";
    ExportDialogState s = MakeExportState("gi26", table(), 0, std::nullopt);
    s.Rows[1].Fields = std::vector<ExportFieldRow>{{false, "Opis", "OPIS"}};
    s.Rows[1].Code = "XX";
    {
        TBigIniFile ini(file);
        SaveExportSettings(s, ini);
        // A field is stored under the layer's name with the source field's name joined on
        // directly, in the same section as the layer itself.
        EXPECT_EQ(ini.ReadString("warstwy_gi26", "Budynki/ściany:1Opis", ""), "n|OPIS");
        EXPECT_EQ(ini.ReadString("warstwy_gi26", "Budynki/ściany:1", ""), "tXX|Budynki/ściany:1");
    }
    TBigIniFile ini(file);
    ExportDialogState r = MakeExportState("gi26", table(), 0, std::nullopt);
    // The field starts out chosen and with another target name, so both checks below can pass only
    // through loading.
    r.Rows[1].Fields = std::vector<ExportFieldRow>{{true, "Opis", "Opis"}};
    LoadExportSettings(r, ini, "");
    EXPECT_EQ(r.Rows[1].Code, "XX");
    EXPECT_FALSE((*r.Rows[1].Fields)[0].Selected);
    EXPECT_EQ((*r.Rows[1].Fields)[0].TargetField, "OPIS");
}

TEST_F(ExportDialogTest, LastDxfFolderAndEwmapaCodes) {
    TBigIniFile ini(ProgramDir + "/bin/exporty.ini");
    // A full file path goes in, and the folder comes back with its closing slash.
    StoreLastDxfFolder(ini, "/home/u/rysunki/mapa.DXF");
    EXPECT_EQ(LastDxfFolder(ini), "/home/u/rysunki/");
    const std::string codes = ProgramDir + "/bin/Kody-Ewmapa.txt";
    // Binary mode keeps the CR LF ends as they are written here on every platform.
    std::ofstream out(codes, std::ios::binary);
    out << "naglowek\r\n1=10\r\nX\r\n";
    for (int i = 0; i < 120; ++i) out << "K" << i << "=" << i << "\r\n";
    // Closed before loading, so that nothing is left in the stream's buffer.
    out.close();
    const auto table = LoadEwmapaCodeTable(codes);
    EXPECT_EQ(table[0].Code, "1");
    EXPECT_EQ(table[0].Value, "10");
    // A line without "=" is taken whole as the value, with an empty code. The heading line takes
    // up no entry.
    EXPECT_EQ(table[1].Code, "");
    EXPECT_EQ(table[1].Value, "X");
    // Entries 0 and 1 hold the two lines before the loop, so entry i holds K(i - 2), and 99 holds
    // K97.
    EXPECT_EQ(table[99].Code, "K97") << "lines past the table are ignored";
    EXPECT_TRUE(LoadEwmapaCodeTable(ProgramDir + "/none.txt")[0].Value.empty());
}

TEST(GeoInfoLetters, SubstitutesEachLetterOnce) {
    const std::string laka = "\xA3\xB9ka";  // Łąka in code page 1250
    // Byte A5 is both a letter and the substitute of another: "ą" becomes A5, and A5 becomes "!".
    // Replacing letter by letter over the whole string could turn "ą" into "!", so each byte may
    // be changed once only.
    EXPECT_EQ(GeoInfoEncodeLetters(laka), "$\xA5ka");
    EXPECT_EQ(GeoInfoDecodeLetters("$\xA5ka"), laka);
    EXPECT_EQ(GeoInfoDecodeLetters("!"), "\xA5") << "Ą";
    EXPECT_EQ(GeoInfoDecodeLetters("\xA5"), "\xB9") << "ą";
    EXPECT_EQ(GeoInfoEncodeLetters("\xA5"), "!");
    EXPECT_EQ(GeoInfoEncodeLetters("abc 123"), "abc 123");
    EXPECT_EQ(GeoInfoDecodeLetters("abc 123"), "abc 123");
    const std::string all = "\xA5\xB9\xD1\xCA\xEA\xF1\xC6\xE6\x8F\xD3\xF3\x9F\x8C\x9C\xAF\xA3\xB3\xBF";
    // Holds only if no two of these letters share a substitute.
    EXPECT_EQ(GeoInfoDecodeLetters(GeoInfoEncodeLetters(all)), all);
}

}  // namespace
