// bin/exp_ms.ini written and read back (code page 1250, decimal commas,
// offsets only when typed), the font list of a map's texts, the origin as
// the options form shows it and the font table's rows and codes; a design
// written with the form's origin and working units.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "core/edits/maptexts.h"
#include "core/edits/tests/edits_fixture.h"
#include "exchange/dgn/dgncodec.h"
#include "exchange/dgn/dgnexport.h"
#include "exchange/dgn/dgnreader.h"
#include "exchange/dgn/dgnsettings.h"

namespace dgnsettings_test {

using namespace kavro::dgn;

// Read in binary mode, so line ends and code page 1250 bytes reach the comparisons unchanged.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test keeps its own exp_ms.ini in the fixture's folder; the maps come from the same fixture.
class DgnSettingsTest : public edits_test::EditsFixture {
protected:
    std::string ini() const { return root_ + "/exp_ms.ini"; }
};

TEST_F(DgnSettingsTest, DefaultsWhenTheFileOrItsValuesAreMissing) {
    // No file exists yet: the second argument becomes the file name and the remaining values are
    // the built-in defaults.
    const DgnExportSettings d = ReadDgnExportSettings(ini(), "/prog/export/new.dgn");
    EXPECT_EQ(d.fileName, "/prog/export/new.dgn");
    EXPECT_TRUE(d.centre);
    EXPECT_EQ(d.uorPerSubUnit, 10);
    EXPECT_EQ(d.offsetX, 0);
    EXPECT_EQ(d.offsetY, 0);

    // One offset that is no number: both are 0; a plane of no UORs: 10.
    std::ofstream(ini()) << "[ostatnie]\r\nx_s=-12,5\r\ny_s=abc\r\nsu_per_pu=0\r\nsrodek=0\r\n";
    const DgnExportSettings s = ReadDgnExportSettings(ini(), "x");
    EXPECT_EQ(s.offsetX, 0);
    EXPECT_EQ(s.offsetY, 0);
    EXPECT_EQ(s.uorPerSubUnit, 10);
    EXPECT_FALSE(s.centre);
}

TEST_F(DgnSettingsTest, WrittenInTheSectionsAndReadBack) {
    // The file starts with offsets and a font that the settings below do not contain, so the
    // checks can tell kept lines from overwritten ones.
    std::ofstream(ini()) << "[ostatnie]\r\nx_s=-1,5\r\ny_s=2\r\n[czcionki]\r\nInnaa=300\r\n";
    DgnExportSettings s;
    s.fileName = "/dane/łąka.dgn";
    s.centre = false;
    s.uorPerSubUnit = 20;
    // Both offsets are exact in binary, so the comparison after the round trip can ask for
    // equality.
    s.offsetX = -7500123.25;
    s.offsetY = -5600000.5;
    const DgnFontList fonts = {{"Arialk", 0x5005}, {"Timesn", 16767}};

    // Offsets not typed: the file's stay.
    WriteDgnExportSettings(ini(), s, false, fonts);
    const std::string kept = slurp(ini());
    EXPECT_NE(kept.find("x_s=-1,5\r\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("nazwa_pliku=/dane/\xB3\xB9ka.dgn\r\n"), std::string::npos) << "code page 1250";
    EXPECT_NE(kept.find("srodek=0\r\n"), std::string::npos);
    EXPECT_NE(kept.find("su_per_pu=20\r\n"), std::string::npos);
    EXPECT_NE(kept.find("Arialk=20485\r\n"), std::string::npos);
    EXPECT_NE(kept.find("Timesn=16767\r\n"), std::string::npos);
    EXPECT_NE(kept.find("Innaa=300\r\n"), std::string::npos) << "other fonts stay";
    // The positions show that the new keys were added inside the sections already there and not
    // ahead of their headings.
    EXPECT_LT(kept.find("[ostatnie]"), kept.find("nazwa_pliku"));
    EXPECT_LT(kept.find("[czcionki]"), kept.find("Arialk"));

    WriteDgnExportSettings(ini(), s, true, fonts);
    const std::string typed = slurp(ini());
    EXPECT_NE(typed.find("x_s=-7500123,25\r\n"), std::string::npos) << typed;
    EXPECT_NE(typed.find("y_s=-5600000,5\r\n"), std::string::npos);
    const DgnExportSettings r = ReadDgnExportSettings(ini(), "");
    EXPECT_EQ(r.fileName, s.fileName);
    EXPECT_FALSE(r.centre);
    EXPECT_EQ(r.uorPerSubUnit, 20);
    EXPECT_EQ(r.offsetX, s.offsetX);
    EXPECT_EQ(r.offsetY, s.offsetY);
}

TEST_F(DgnSettingsTest, TheFontsOfTheTextsOnceEachWithTheirCodes) {
    // Timesn=5 holds just a font number, with no width in its high byte.
    std::ofstream(ini()) << "[czcionki]\nArialk=" << 0x5005 << "\nTimesn=5\n";
    // The list's names are the font name with the style letter added: Arial and k give Arialk. The
    // same font in another style would be a separate entry.
    kavro::edits::InsertText(t(), "a", "Arial", 15, 5, 2.5, 0, 1, 0, 'd', false, "k");
    kavro::edits::InsertText(t(), "b", "Arial", 16, 5, 2.5, 0, 1, 0, 'd', false, "k");  // listed once
    kavro::edits::InsertText(t(), "c", "Times", 17, 5, 2.5, 0, 1, 0, 'd', false, "n");
    kavro::edits::InsertText(t(), "d", "Courier", 18, 5, 2.5, 0, 1, 0, 'd', false, "n");
    const DgnFontList f = DgnLoadFonts(t(), ini());
    ASSERT_EQ(f.size(), 3u);
    // The list comes in the order of the names, not of the texts: Courier was inserted last and
    // stands second.
    EXPECT_EQ(f[0].name, "Arialk");
    EXPECT_EQ(f[0].code, 0x5005);
    EXPECT_EQ(f[1].name, "Couriern");
    // A font the ini file does not mention gets 16767, which is number 127 at width 100.
    EXPECT_EQ(f[1].code, 16767);
    EXPECT_EQ(f[2].name, "Timesn");
    // The missing width is filled in as 100: high byte 0x41 over number 5 gives 0x4105.
    EXPECT_EQ(f[2].code, 0x4105);
    EXPECT_EQ(DgnFontListCode(f, "Timesn"), 0x4105);
    // A name outside the list gets the same default code as a font without a setting.
    EXPECT_EQ(DgnFontListCode(f, "Brak"), 16767);
}

TEST(DgnOrigin, ShownFieldsAndBack) {
    // 32-bit coordinates reach 2147483648 UOR to either side of the middle. With 10 x 1000 UORs to
    // the metre, half the plane is 214748.3648 m.
    const double h = 2147483648.0 / 10000;  // half the plane at 10 UORs per mm
    EXPECT_DOUBLE_EQ(DgnHalfPlane(10), h);
    struct Case {
        double offset;
        bool centre;
        double shown;
    } cases[] = {{-7500000, true, 7500000}, {-7500000, false, 7500000 - h}, {0, false, -h}, {12.5, true, -12.5}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(DgnShownOrigin(c.offset, c.centre, 10), c.shown);
        EXPECT_DOUBLE_EQ(DgnOffsetOfShown(c.shown, c.centre, 10), c.offset);
    }
    // An origin the map fits around stays; one it does not is the centre.
    const DgnMapFrame frame{-7500000, -5600000, 1000, 800};
    DgnExportSettings near;
    // The plane's middle is h - 1001 from the map's centre, so 1001 remain to its edge, just
    // enough for the frame's 1000. Two more leave 999, and the map no longer fits.
    near.offsetX = -7500000 + h - 1001;
    near.offsetY = -5600000;
    DgnFitOrigin(near, frame);
    EXPECT_EQ(near.offsetX, -7500000 + h - 1001);
    DgnExportSettings far = near;
    far.offsetX += 2;
    DgnFitOrigin(far, frame);
    EXPECT_EQ(far.offsetX, -7500000);
    EXPECT_EQ(far.offsetY, -5600000);
    // A finer plane is smaller: the same origin no longer fits.
    DgnExportSettings fine = near;
    fine.uorPerSubUnit = 100;
    // At 100 UORs per sub-unit half the plane is 21474.8, far less than the 213747 between the
    // origin and the map's centre.
    DgnFitOrigin(fine, frame);
    EXPECT_EQ(fine.offsetX, -7500000);
}

TEST(DgnNumbers, DecimalCommaAndPoint) {
    double v = 0;
    // Spaces between groups of digits are accepted, and a comma or a point can mark the decimals.
    EXPECT_TRUE(DgnParseNumber("-7 500 000,25", v));
    EXPECT_EQ(v, -7500000.25);
    EXPECT_TRUE(DgnParseNumber("3.5", v));
    EXPECT_EQ(v, 3.5);
    // A number too large for a double is refused like text, so infinity cannot get into the
    // settings; a second comma and a lone sign are refused too.
    for (const char* bad : {"", "abc", "1,2,3", "1e999", "-"}) EXPECT_FALSE(DgnParseNumber(bad, v)) << bad;
    EXPECT_EQ(DgnFormatNumber(-12.5, 3), "-12,500");
    // With -1 decimals just the digits the value needs are written, here 0,1, where a fixed count
    // would pad with zeros.
    EXPECT_EQ(DgnFormatNumber(0.1, -1), "0,1");
}

TEST(DgnFontTable, RowsAndCodes) {
    struct Case {
        DgnFont font;
        const char* name;
        const char* style;
        int number, width;
    } cases[] = {
        {{"Ariala", 0x5005}, "Arial", "Pogrubiona kursywa", 5, 115},
        {{"Arialb", 16767}, "Arial", "Pogrubiona", 127, 100},
        {{"Arialk", 0x0003}, "Arial", "Kursywa", 3, 100},
        {{"Arialn", 0x4100}, "Arial", "Normalny", 0, 100},
        {{"TimesX", 0xFF01}, "Times", "Normalny", 1, 290},
        {{std::string(40, 'W') + "n", 1}, nullptr, "Normalny", 1, 100},
    };
    for (const Case& c : cases) {
        const DgnFontRow r = DgnFontRowOf(c.font);
        // A null name marks the row with an overlong font name, which the table cuts to 30
        // characters.
        EXPECT_EQ(r.font, c.name ? std::string(c.name) : std::string(30, 'W')) << c.font.name;
        EXPECT_EQ(r.style, c.style) << c.font.name;
        EXPECT_EQ(r.number, c.number) << c.font.name;
        EXPECT_EQ(r.width, c.width) << c.font.name;
    }
    // The way back: 100 - 35 = 65 is 0x41, and over 127 that gives 0x417F = 16767.
    EXPECT_EQ(DgnFontCodeOf(127, 100), 16767);
    EXPECT_EQ(DgnFontCodeOf(5, 115), 0x5005);
    EXPECT_EQ(DgnFontCodeOf(255, DgnMaxFontWidth), 0xFFFF);
    // The narrowest width must survive the round trip; were it stored as a high byte of 0, it
    // would be read back as 100.
    EXPECT_EQ(DgnFontRowOf({"x", DgnFontCodeOf(9, DgnMinFontWidth)}).width, DgnMinFontWidth);
}

// The form's origin and working units reach the design: its control block
// and the coordinates read back.
TEST_F(DgnSettingsTest, TheChosenOriginAndUnitsAreTheDesigns) {
    // Map points are given north first, while offsetX below belongs to the design's x, which is
    // east.
    store('o', {free(5600010, 7500020), free(5600030, 7500050)});
    kavro::edits::InsertText(t(), "Aa", "Arial", 5600015, 7500025, 2.5, 0, 1, 0, 'd', false, "k");
    DgnExportOptions o;
    o.seed = slurp(std::string(KAVRO_SOURCE_DIR) + "/exchange/dgn/tests/data/seed_2d.dgn");
    o.uorPerSubUnit = 20;
    o.hasOffsets = true;
    o.offsetX = -7500000;
    o.offsetY = -5600000;
    const DgnFontList fonts = {{"Arialk", DgnFontCodeOf(9, 100)}};
    // The options hold a pointer, so the list has to live until the export is done.
    o.fonts = &fonts;
    const std::string path = root_ + "/o.dgn";
    const DgnExportResult r = ExportDgnMap(t(), path, o);
    ASSERT_TRUE(r.written) << r.error;
    const std::string b = slurp(path);
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.data());
    bool tcb = false;
    int font = -1;
    std::int32_t firstX = 0;
    // Walks the elements in the raw bytes, independently of the reader: four header bytes, then as
    // many two-byte words as bytes 2 and 3 say. The walk ends at a first byte of FF.
    for (std::size_t pos = 0; pos + 4 <= b.size() && p[pos] != 0xFF; pos += 4 + 2 * GetWord(p + pos + 2)) {
        const int type = p[pos + 1] & 0x7F;
        if (type == 9 && p[pos] == 8) {
            tcb = true;
            EXPECT_EQ(GetMiddleEndian(p + pos + 1112), 1000);  // sub-units per master unit
            EXPECT_EQ(GetMiddleEndian(p + pos + 1116), 20);    // UORs per sub-unit
        }
        if (type == 17) font = p[pos + 36];
        // Byte 38 is the x of the first vertex, behind the vertex count. The test for 0 keeps the
        // value of the first line string found.
        if (type == 4 && firstX == 0) firstX = GetMiddleEndian(p + pos + 38);
    }
    EXPECT_TRUE(tcb);
    // Font number 9 from the caller's list has reached the text element.
    EXPECT_EQ(font, 9);
    // 20 m east of the origin at 20000 UORs a metre.
    EXPECT_EQ(firstX, 20 * 20000);
    // The reader takes origin and units from the control block, so getting the map's coordinates
    // back shows that block and elements agree.
    const DgnDesign d = ReadDgn(b, {});
    ASSERT_EQ(d.error, "");
    ASSERT_FALSE(d.items.empty());
    EXPECT_EQ(d.items[0].kind, DgnKind::LineString);
    EXPECT_NEAR(d.items[0].points[0].x, 7500020, 1e-4);
    EXPECT_NEAR(d.items[0].points[0].y, 5600010, 1e-4);
}

}  // namespace dgnsettings_test
