/*
 * Pins down how options records are filled from INI files and what is written back on exit. The
 * fixture gives each test that uses it a temporary folder of its own, where the test writes small
 * INI texts, runs one or more loaders over a Topcja and compares the fields. LoadProgramOptions
 * and LoadMainWindowOptions fill different fields from init.INI, while ApplyProjectOptions lays a
 * project's opcje.INI over a record already filled, so its results depend on what the record held
 * before. The remaining tests cover number parsing, the choice of code table and the exit save.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

#include "platform/ini/bigini.h"
#include "platform/ini/inifile.h"
#include "platform/testsupport/locale_guard.h"
#include "settings/options.h"

namespace {

class OptionsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/options-XXXXXX";
        // mkdtemp replaces the six X characters in the buffer itself, so it needs the string's
        // writable data and the result is read back from tmpl. A failed ASSERT returns from SetUp
        // at once, so dir_ is set only when the folder exists.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Writes an INI file and returns its path.
    std::string file(const std::string& name, const std::string& text) {
        const std::string path = dir_ + "/" + name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before a loader opens it. Opening truncates, so writing the same
        // name again leaves no keys of an earlier case behind. Binary mode keeps the bytes as
        // given.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    Topcja loadProgram(const std::string& text) {
        TIniFile ini(file("init.INI", text));
        Topcja o;
        LoadProgramOptions(ini, o);
        return o;
    }

    std::string dir_;
};

// Slants are stored in the record as tangents while the INI key holds degrees: the default 15
// becomes about 0.268, and 30 about 0.577.
double tanDegrees(double d) { return std::tan(d * std::numbers::pi / 180.0); }

}  // namespace

// A loader whose default for a key differs from the field's initialiser
// changes a fresh record when the key is missing or unreadable.
TEST_F(OptionsFiles, TheRecordStartsWithTheDefaultsOfEveryLoader) {
    const Topcja fresh;
    EXPECT_EQ(fresh.ContourInterval, 1.0);
    EXPECT_EQ(fresh.NetworkDrive, "");
    EXPECT_EQ(fresh.CodeSet, 0);
    EXPECT_EQ(fresh.ProjectFolder, "");
    const struct {
        const char* name;
        std::string text;
    } files[] = {
        {"missing", ""},
        {"unreadable values",
         "[dok]\nxy=x\nh=x\npow=x\nkpoz=x\nkpion=x\npoludnik=x\nstrefa=x\nodwzorowanie=x\nwsp_odwz=x\n"
         "Wys. npm=x\n[mapa]\ncz=x\nczd=x\npoch=x\nSzer_font=x\nPoprawka_druk_X=x\nL0=x\nL6=x\n"
         "Ciecie_warstwicowe=x\nzoom_wsp=x\nmetoda_druku_rcf=x\n[Mapa]\nGr_siatki=x\nwsp_wypel=x\nGr_ps=x\n"
         "Siatka_kol=x\n[mapa_c]\nkolor=x\nkolor2=x\n[Napisy]\nrap_ods=x\nwielkosc=x\nEdytory=x\n"
         "[transmisja]\ndelay=x\nbity=x\nd_szybkosc=x\nd_port=x\nd_stop=x\n[Drukarka]\nDlugosc_strony=x\n"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = f.text.empty() ? dir_ + "/none.INI" : file("init.INI", f.text);
        TIniFile ini(path);
        // All three loaders run one after another over the same record and file, so keys read by
        // two of them, such as xy or kolor, must have defaults that agree.
        Topcja o;
        bool characterCodes = true;
        LoadProgramOptions(ini, o);
        LoadMainWindowOptions(ini, o, characterCodes);
        ApplyProjectOptions(ini, o);
        EXPECT_TRUE(o == fresh);
        EXPECT_EQ(o.XYDecimals, fresh.XYDecimals);
        EXPECT_EQ(o.TextWidthFactor, fresh.TextWidthFactor);
        EXPECT_EQ(o.TextSlant, fresh.TextSlant);
        EXPECT_EQ(o.BackgroundColour, fresh.BackgroundColour);
        EXPECT_EQ(o.LineWidthFactors, fresh.LineWidthFactors);
    }
}

TEST_F(OptionsFiles, MissingInitFileGivesEveryDefault) {
    TIniFile ini(dir_ + "/init.INI");  // does not exist
    Topcja o;
    // These three differ from their initialisers (CodeSet 3 against 0, page length 72 against 60),
    // so the last checks can tell a field that was left alone from one that was reset to its
    // default.
    o.MapFontName = "Times";
    o.CodeSet = 3;
    o.ReportPageLength = 72;
    LoadProgramOptions(ini, o);

    EXPECT_EQ(o.ReportLineSpacing, 0.5);
    EXPECT_EQ(o.ReportTitleHeight, "3");
    EXPECT_EQ(o.ReportFontHeight, "2.2");
    EXPECT_EQ(o.ReportFontName, "Arial");
    EXPECT_FALSE(o.SlideMapMenuBar);
    EXPECT_FALSE(o.EnglishInterface);
    EXPECT_TRUE(o.ChangeScale);
    EXPECT_TRUE(o.AutoOpenMap);
    EXPECT_FALSE(o.LineWidthByColour);
    EXPECT_FALSE(o.BlackAndWhitePrint);
    EXPECT_EQ(o.XYDecimals, 2);
    EXPECT_EQ(o.HDecimals, 3);
    EXPECT_EQ(o.AreaDecimals, 0);
    EXPECT_EQ(o.AngleDecimals, 4);
    EXPECT_EQ(o.VerticalAngleDecimals, 4);
    EXPECT_EQ(o.Zone2000, 0);
    EXPECT_EQ(o.Zone1965, 0);
    EXPECT_EQ(o.Projection, 0);
    EXPECT_EQ(o.ProjectionFactor, 1.0);
    EXPECT_EQ(o.HeightAboveSeaLevel, 0.0);
    EXPECT_EQ(o.OriginNumber, "");
    EXPECT_EQ(o.OriginX, "0");
    EXPECT_EQ(o.OriginY, "0");
    EXPECT_EQ(o.OriginH, "0");
    EXPECT_TRUE(o.ConfirmReportSave);
    EXPECT_FALSE(o.NoPageFeed);
    EXPECT_TRUE(o.AnglesInGrads);
    EXPECT_FALSE(o.DecimalDegrees);
    EXPECT_EQ(o.MisclosureRule, 1);
    EXPECT_FALSE(o.TaskFoldersPerTable);
    EXPECT_EQ(o.ArchiverPath, "");
    EXPECT_FALSE(o.ShowSectionDivision);
    EXPECT_TRUE(o.SelectiveNumbers);
    EXPECT_FALSE(o.NoLineScaling);
    EXPECT_DOUBLE_EQ(o.ScreenLabelSize, 2.2);
    EXPECT_DOUBLE_EQ(o.PrinterLabelSize, 1.5);
    EXPECT_DOUBLE_EQ(o.TextSlant, tanDegrees(15));
    EXPECT_DOUBLE_EQ(o.TextWidthFactor, 0.5);
    EXPECT_EQ(o.PrinterFactorX, 1.0);
    EXPECT_EQ(o.PrinterFactorY, 1.0);
    for (double f : o.LineWidthFactors) EXPECT_EQ(f, 1.0);
    EXPECT_FALSE(o.ConfirmObjectDelete);
    EXPECT_FALSE(o.RotateAllTexts);
    EXPECT_TRUE(o.SelectOneElement);
    EXPECT_FALSE(o.MapSounds);
    EXPECT_FALSE(o.WhiteCursor);
    EXPECT_FALSE(o.AutoNumbering);
    EXPECT_EQ(o.AreaUnit, "m2");
    EXPECT_EQ(o.RecorderBaud, "9600");
    EXPECT_EQ(o.SendDelay, 10);
    EXPECT_EQ(o.RecorderDataBits, 8);
    EXPECT_EQ(o.RecorderParity, "n");
    EXPECT_EQ(o.RecorderPort, "COM2");
    EXPECT_EQ(o.RecorderStopBits, 0);  // only the options dialog sets it
    EXPECT_TRUE(o.TransferThread);
    EXPECT_FALSE(o.TransferMode40);
    EXPECT_EQ(o.DigitizerBaud, 9600);
    EXPECT_EQ(o.DigitizerParity, 0);
    EXPECT_EQ(o.DigitizerPort, 2);
    EXPECT_EQ(o.DigitizerStopBits, 1);
    EXPECT_EQ(o.DigitizerMode, 0);
    EXPECT_EQ(o.EditorFontHeight, 8);
    EXPECT_EQ(o.ContourInterval, 1.0);
    EXPECT_FALSE(o.StorePointsWithoutNumber);
    EXPECT_FALSE(o.RoundCoordinates);
    EXPECT_FALSE(o.ProjectionReductions);
    EXPECT_FALSE(o.WarnExistingTask);
    EXPECT_FALSE(o.FastMode);
    // Fields of the main window's creation and of the project stay as they were.
    EXPECT_EQ(o.MapFontName, "Times");
    EXPECT_EQ(o.CodeSet, 3);
    EXPECT_EQ(o.ReportPageLength, 72);
}

// The values given here differ from the defaults, so a key the loader ignored would fail its
// check. The exception is strefa=0: a zone such as 3 would force the projection to 1 and hide the
// odwzorowanie=3 checked below.
TEST_F(OptionsFiles, ProgramOptionsComeFromTheirKeys) {
    // Section names in mixed case: sections compare without regard to case.
    Topcja o = loadProgram(
        "[Napisy]\nrap_ods=0.75\nrap_font_h_tyt=12,345\nrap_font_h=2,5\nrap_font=Times New Roman\n"
        "Edytory=12\n"
        "[MAPA]\npasek=1\nZmieniaj_skale=0\nAutoMapy=0\nGrubosc=1\nczarne=1\ngodlo=1\nAll_nr=0\n"
        "Skalowanie_linii=0\ncz=3.5\nczd=2.25\npoch=30\nSzer_font=80\nDel_Uwaga=1\nObracaj_teksty=1\n"
        "zaznacz1=0\nsound=1\nbialy=1\nL0=5000000\nL6=20000000\nCiecie_warstwicowe=0.25\nfast=1\n"
        "[Opcje]\nEnglish=1\n"
        "[dok]\nxy=3\nh=2\npow=1\nkpoz=5\nkpion=6\npoludnik=2\nstrefa=0\nodwzorowanie=3\n"
        "wsp_odwz=0.9993\nWys. npm=25050\n"
        "[poczatki]\nn=P1234567890123\nx=5500000.123456789\ny=7500000.5\nh=100\n"
        "[Raporty]\nPotwierdzaj=0\nBrak_wys_strony=1\n"
        "[jednostki]\ngrady=0\nstopnie2=1\nary=1\n"
        "[Obliczenia]\nmaxd=2\nzad_tab_rob=1\nBez_numeru=1\nZaokr_wsp=1\nRed_odwr=1\nZadania=1\n"
        "[projekt]\narj=/usr/bin/arj\n"
        "[tabele]\nauto=1\n"
        "[transmisja]\nszybkosc=1152000\ndelay=25\nbity=7\nkontrola=even\nport=COM10\nwatek=0\n40=1\n"
        "d_szybkosc=19200\nd_kontrola=2\nd_port=4\nd_stop=2\nd_tryb=3\n");

    EXPECT_EQ(o.ReportLineSpacing, 0.75);
    EXPECT_EQ(o.ReportTitleHeight, "12.3");  // four characters, comma made a point
    EXPECT_EQ(o.ReportFontHeight, "2.5");
    EXPECT_EQ(o.ReportFontName, "Times New Roman");
    EXPECT_EQ(o.EditorFontHeight, 12);
    EXPECT_TRUE(o.SlideMapMenuBar);
    EXPECT_FALSE(o.ChangeScale);
    EXPECT_FALSE(o.AutoOpenMap);
    EXPECT_TRUE(o.LineWidthByColour);
    EXPECT_TRUE(o.BlackAndWhitePrint);
    EXPECT_TRUE(o.ShowSectionDivision);
    EXPECT_FALSE(o.SelectiveNumbers);
    EXPECT_TRUE(o.NoLineScaling);
    EXPECT_EQ(o.ScreenLabelSize, 3.5);
    EXPECT_EQ(o.PrinterLabelSize, 2.25);
    EXPECT_DOUBLE_EQ(o.TextSlant, tanDegrees(30));
    EXPECT_DOUBLE_EQ(o.TextWidthFactor, 0.8);
    EXPECT_TRUE(o.ConfirmObjectDelete);
    EXPECT_TRUE(o.RotateAllTexts);
    EXPECT_FALSE(o.SelectOneElement);
    EXPECT_TRUE(o.MapSounds);
    EXPECT_TRUE(o.WhiteCursor);
    // Line width factors are whole numbers in ten-millionths: L0=5000000 gives 0.5 and L6=20000000
    // gives 2.0. L3 is absent from the text and so has factor 1.
    EXPECT_EQ(o.LineWidthFactors[0], 0.5);
    EXPECT_EQ(o.LineWidthFactors[3], 1.0);
    EXPECT_EQ(o.LineWidthFactors[6], 2.0);
    EXPECT_EQ(o.ContourInterval, 0.25);
    EXPECT_TRUE(o.FastMode);
    EXPECT_TRUE(o.EnglishInterface);
    EXPECT_EQ(o.XYDecimals, 3);
    EXPECT_EQ(o.HDecimals, 2);
    EXPECT_EQ(o.AreaDecimals, 1);
    EXPECT_EQ(o.AngleDecimals, 5);
    EXPECT_EQ(o.VerticalAngleDecimals, 6);
    EXPECT_EQ(o.Zone2000, 2);
    EXPECT_EQ(o.Projection, 3);
    EXPECT_EQ(o.ProjectionFactor, 0.9993);
    // The height key is in hundredths, so 25050 becomes 250.5; a project's opcje.INI uses the same
    // unit.
    EXPECT_EQ(o.HeightAboveSeaLevel, 250.5);
    EXPECT_EQ(o.OriginNumber, "P123456789");       // short string of 10
    EXPECT_EQ(o.OriginX, "5500000.123456");        // short string of 14
    EXPECT_EQ(o.OriginY, "7500000.5");
    EXPECT_EQ(o.OriginH, "100");
    EXPECT_FALSE(o.ConfirmReportSave);
    EXPECT_TRUE(o.NoPageFeed);
    EXPECT_FALSE(o.AnglesInGrads);
    EXPECT_TRUE(o.DecimalDegrees);
    // The leading space belongs to the stored text: code comparing AreaUnit must use " a", not
    // "a", while "ha" and "m2" have none.
    EXPECT_EQ(o.AreaUnit, " a");
    EXPECT_EQ(o.MisclosureRule, 2);
    EXPECT_TRUE(o.TaskFoldersPerTable);
    EXPECT_TRUE(o.StorePointsWithoutNumber);
    EXPECT_TRUE(o.RoundCoordinates);
    EXPECT_TRUE(o.ProjectionReductions);
    EXPECT_TRUE(o.WarnExistingTask);
    EXPECT_EQ(o.ArchiverPath, "/usr/bin/arj");
    EXPECT_TRUE(o.AutoNumbering);
    // Only six characters are kept, so the seven of 1152000 become 115200.
    EXPECT_EQ(o.RecorderBaud, "115200");
    EXPECT_EQ(o.SendDelay, 25);
    EXPECT_EQ(o.RecorderDataBits, 7);
    EXPECT_EQ(o.RecorderParity, "e");
    EXPECT_EQ(o.RecorderPort, "COM10");
    EXPECT_FALSE(o.TransferThread);
    EXPECT_TRUE(o.TransferMode40);
    EXPECT_EQ(o.DigitizerBaud, 19200);
    EXPECT_EQ(o.DigitizerParity, 2);
    EXPECT_EQ(o.DigitizerPort, 4);
    EXPECT_EQ(o.DigitizerStopBits, 2);
    EXPECT_EQ(o.DigitizerMode, 3);
}

TEST_F(OptionsFiles, OddValuesFallBackToTheirDefaults) {
    struct Case {
        const char* text;
        std::function<void(const Topcja&)> check;
    };
    // Three kinds of odd input are mixed here. Unreadable text gives the default, as wsp_odwz=abc
    // gives 1.0. Conflicting keys have a winner: strefa=3 beats odwzorowanie=4 and gives
    // projection 1, and hektary=1 beats ary=1. A readable zero is kept, so poch=0 is a slant of 0,
    // not the default 15 degrees.
    const Case cases[] = {
        {"[dok]\nstrefa=3\nodwzorowanie=4\n", [](const Topcja& o) { EXPECT_EQ(o.Projection, 1); }},
        {"[dok]\nstrefa=0\nodwzorowanie=4\n", [](const Topcja& o) { EXPECT_EQ(o.Projection, 4); }},
        {"[dok]\nwsp_odwz=abc\n", [](const Topcja& o) { EXPECT_EQ(o.ProjectionFactor, 1.0); }},
        {"[dok]\nwsp_odwz=0,9996\n", [](const Topcja& o) { EXPECT_EQ(o.ProjectionFactor, 1.0); }},
        {"[dok]\nxy=258\n", [](const Topcja& o) { EXPECT_EQ(o.XYDecimals, 2); }},  // the low byte
        {"[mapa]\npoch=abc\n", [](const Topcja& o) { EXPECT_DOUBLE_EQ(o.TextSlant, tanDegrees(15)); }},
        {"[mapa]\npoch=0\n", [](const Topcja& o) { EXPECT_EQ(o.TextSlant, 0.0); }},
        {"[mapa]\nSzer_font=wide\n", [](const Topcja& o) { EXPECT_EQ(o.TextWidthFactor, 0.5); }},
        {"[mapa]\ncz=\nczd=x\n",
         [](const Topcja& o) {
             EXPECT_EQ(o.ScreenLabelSize, 2.2);
             EXPECT_EQ(o.PrinterLabelSize, 1.5);
         }},
        {"[mapa]\nCiecie_warstwicowe=inf\n", [](const Topcja& o) { EXPECT_EQ(o.ContourInterval, 1.0); }},
        {"[Napisy]\nEdytory=duze\n", [](const Topcja& o) { EXPECT_EQ(o.EditorFontHeight, 8); }},
        {"[jednostki]\nhektary=1\nary=1\n", [](const Topcja& o) { EXPECT_EQ(o.AreaUnit, "ha"); }},
        {"[jednostki]\nhektary=0\nary=0\nm2=0\n", [](const Topcja& o) { EXPECT_EQ(o.AreaUnit, "m2"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        c.check(loadProgram(c.text));
    }
}

TEST_F(OptionsFiles, PrinterCalibrationKeysCarryTheSetNumber) {
    // Set 1 uses the keys without a suffix. The X1 and Y1 entries are decoys: read in
    // ten-millionths, their 1 would give a factor of 0.0000001 instead of 1.01 and 0.99, so a
    // loader that built the suffix for set 1 as well would fail.
    const std::string keys =
        "Poprawka_druk_X=10100000\nPoprawka_druk_Y=9900000\n"
        "Poprawka_druk_X3=10200000\nPoprawka_druk_Y3=9800000\n"
        "Poprawka_druk_X1=1\nPoprawka_druk_Y1=1\n"
        "Poprawka_druk_X10=10300000\n";
    struct Case {
        const char* set;
        double x, y;
    } cases[] = {
        {"", 1.01, 0.99},     // set 1 by default: no suffix
        {"1", 1.01, 0.99},
        {"3", 1.02, 0.98},
        {"10", 1.03, 1.0},    // missing Poprawka_druk_Y10: factor 1
        {"7", 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        std::string text = "[mapa]\n" + keys;
        if (*c.set) text += std::string("Zestaw_wsp=") + c.set + "\n";
        Topcja o = loadProgram(text);
        EXPECT_DOUBLE_EQ(o.PrinterFactorX, c.x);
        EXPECT_DOUBLE_EQ(o.PrinterFactorY, c.y);
    }
}

TEST_F(OptionsFiles, DecimalsReadWithAPointUnderEveryLocale) {
    // Parsing through the C library follows the process locale, and one with a decimal comma would
    // read 2.5 as 2 and accept 1,5. Running the same text under each locale shows that the loaders
    // do neither.
    kavro::testing::underEachLocale([&](const std::string& locale) {
        SCOPED_TRACE(locale);
        Topcja o = loadProgram(
            "[mapa]\ncz=2.5\nczd=1,5\nSzer_font=62.5\nCiecie_warstwicowe=0.5\n"
            "[Napisy]\nrap_font_h=2,5\n[dok]\nwsp_odwz=0.9993\n");
        EXPECT_EQ(o.ScreenLabelSize, 2.5);
        EXPECT_EQ(o.PrinterLabelSize, 1.5);  // a comma is not a number: the default
        EXPECT_EQ(o.TextWidthFactor, 0.625);
        EXPECT_EQ(o.ContourInterval, 0.5);
        // This field is text, not a number, so the comma is turned into a point instead of sending
        // the value to its default.
        EXPECT_EQ(o.ReportFontHeight, "2.5");
        EXPECT_EQ(o.ProjectionFactor, 0.9993);
    });
}

TEST(OptionsParse, ParseDecimalTakesOnlyPlainNumbers) {
    using kavro::options::ParseDecimal;
    EXPECT_EQ(ParseDecimal("2.5"), 2.5);
    EXPECT_EQ(ParseDecimal(" -0.13 "), -0.13);
    EXPECT_EQ(ParseDecimal("+4"), 4.0);
    EXPECT_EQ(ParseDecimal(".5"), 0.5);
    EXPECT_EQ(ParseDecimal("1e3"), 1000.0);
    // Several of these get past strtod: inf, nan and 0x10 are accepted outright, and 2,5, 1.5x and
    // 1 2 are read up to the first foreign character. The whole text must be one finite decimal
    // number, with spaces allowed only around it; +-1 guards against a plus being skipped and the
    // rest parsed as -1.
    for (const char* bad : {"", " ", "2,5", "abc", "1.5x", "inf", "nan", "-", "+-1", "0x10", "1 2"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseDecimal(bad).has_value());
    }
}

TEST_F(OptionsFiles, ProjectOptionsOverlayTheProgramOptions) {
    // What the overlay leaves depends on what the record held, so the decimals, zones and code set
    // here differ from those of the full text below: a 4 left in XYDecimals means the value was
    // kept, a 2 that it was read.
    Topcja base;
    base.XYDecimals = 4;
    base.HDecimals = 1;
    base.AreaDecimals = 2;
    base.AngleDecimals = 5;
    base.Zone2000 = 3;
    base.Zone1965 = 0;
    base.Projection = 3;
    base.ProjectionFactor = 0.9993;
    base.HeightAboveSeaLevel = 120;
    base.NoLineScaling = true;
    base.CodeSet = 4;
    base.AnglesInGrads = true;
    base.DecimalDegrees = true;
    base.AreaUnit = "ha";
    base.DarkBackground = true;
    base.BackgroundColour = 255;
    base.VerticalAngleDecimals = 6;

    {
        SCOPED_TRACE("empty opcje.INI");
        TIniFile ini(file("opcje.INI", ""));
        Topcja o = base;
        // -1 tells the caller that the project names no code set, and the record's own set stays.
        // ChooseMainWindowCodeSet takes the same -1 as no project set.
        EXPECT_EQ(ApplyProjectOptions(ini, o), -1);
        // Keys defaulting to the record's value keep it ...
        EXPECT_EQ(o.XYDecimals, 4);
        EXPECT_EQ(o.HDecimals, 1);
        EXPECT_EQ(o.AreaDecimals, 2);
        EXPECT_EQ(o.AngleDecimals, 5);
        EXPECT_EQ(o.Zone2000, 3);
        EXPECT_EQ(o.CodeSet, 4);
        EXPECT_TRUE(o.AnglesInGrads);
        EXPECT_TRUE(o.DecimalDegrees);
        EXPECT_TRUE(o.DarkBackground);
        // ... the others take their own defaults.
        EXPECT_EQ(o.BackgroundColour, 0);  // dark background
        // Projection and its factor do not inherit: a project without these keys falls to 0 and
        // 1.0 even though the record held 3 and 0.9993 from the program options.
        EXPECT_EQ(o.Projection, 0);
        EXPECT_EQ(o.ProjectionFactor, 1.0);
        EXPECT_EQ(o.HeightAboveSeaLevel, 0.0);
        EXPECT_FALSE(o.NoLineScaling);
        EXPECT_EQ(o.AreaUnit, "m2");
        EXPECT_EQ(o.VerticalAngleDecimals, 6);  // not a project key
    }
    {
        SCOPED_TRACE("full opcje.INI");
        TBigIniFile ini(file("opcje2.INI",
                             "[MAPA_C]\nkolor=0\n[dok]\nxy=258\nh=3\npow=0\nkpoz=4\npoludnik=1\nstrefa=3\n"
                             "odwzorowanie=4\nwsp_odwz=abc\nWys. npm=25050\n[mapa]\nSkalowanie_linii=0\n"
                             "[Instrukcja]\nnumer=2\n[jednostki]\ngrady=0\nstopnie2=0\nhektary=1\nary=1\n"));
        Topcja o = base;
        EXPECT_EQ(ApplyProjectOptions(ini, o), 2);
        EXPECT_FALSE(o.DarkBackground);
        EXPECT_EQ(o.BackgroundColour, 16777215);
        EXPECT_EQ(o.XYDecimals, 2);
        EXPECT_EQ(o.HDecimals, 3);
        EXPECT_EQ(o.AreaDecimals, 0);
        EXPECT_EQ(o.AngleDecimals, 4);
        EXPECT_EQ(o.Zone2000, 1);
        EXPECT_EQ(o.Zone1965, 3);
        EXPECT_EQ(o.Projection, 1);  // a 1965 zone wins over odwzorowanie
        EXPECT_EQ(o.ProjectionFactor, 1.0);
        EXPECT_EQ(o.HeightAboveSeaLevel, 250.5);
        EXPECT_TRUE(o.NoLineScaling);
        EXPECT_EQ(o.CodeSet, 2);
        EXPECT_FALSE(o.AnglesInGrads);
        EXPECT_FALSE(o.DecimalDegrees);
        EXPECT_EQ(o.AreaUnit, "ha");
    }
    // The return value and the record follow different rules. Numbers from 0 up to 6 go into both;
    // 7 is returned as read but leaves the record's 4, and negative or unreadable numbers come
    // back as -1, also leaving 4. A caller therefore cannot take the returned number to be the
    // record's code set.
    struct CodeCase {
        const char* numer;
        int returned;
        int codeSet;
    } codeCases[] = {{"0", 0, 0}, {"6", 6, 6}, {"7", 7, 4}, {"-1", -1, 4}, {"-5", -1, 4}, {"x", -1, 4}};
    for (const CodeCase& c : codeCases) {
        SCOPED_TRACE(c.numer);
        TIniFile ini(file("opcje3.INI", std::string("[Instrukcja]\nnumer=") + c.numer + "\n"));
        Topcja o = base;
        EXPECT_EQ(ApplyProjectOptions(ini, o), c.returned);
        EXPECT_EQ(o.CodeSet, c.codeSet);
    }
}

TEST_F(OptionsFiles, ProjectBackgroundColourDefaultFollowsTheDarkSwitch) {
    // kolor acts as a switch: 5 counts as dark just as 1 does. Only when kolor2 is missing does
    // the switch supply the colour, 0 for dark and 16777215 otherwise; a stored kolor2 such as
    // 8421504 wins.
    struct Case {
        const char* text;
        bool dark;
        int colour;
    } cases[] = {
        {"[mapa_c]\nkolor=1\n", true, 0},
        {"[mapa_c]\nkolor=0\n", false, 16777215},
        {"[mapa_c]\nkolor=5\nkolor2=8421504\n", true, 8421504},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TIniFile ini(file("opcje.INI", c.text));
        Topcja o;
        ApplyProjectOptions(ini, o);
        EXPECT_EQ(o.DarkBackground, c.dark);
        EXPECT_EQ(o.BackgroundColour, c.colour);
    }
}

TEST_F(OptionsFiles, MainWindowCreationFields) {
    {
        SCOPED_TRACE("defaults");
        TIniFile ini(dir_ + "/none.INI");
        Topcja o;
        // Leftovers of an earlier project: the loader has to clear the project, work table and
        // base table names and the new-point state, not just skip them, so they start with values
        // that would show.
        o.ProjectFolder = "stary";
        o.WorkTableName = "rob";
        o.BaseTableName = "baza";
        o.BaseTableFolder = "/dane";
        o.NewPointAuto = true;
        o.NewPointText = "x";
        // The display mode comes back through this argument, not the record. It starts as the
        // opposite of the expected result, here and in the next block, so an untouched flag fails.
        bool characterCodes = false;
        LoadMainWindowOptions(ini, o, characterCodes);
        EXPECT_TRUE(characterCodes);  // "znak" by default
        EXPECT_TRUE(o.PointCodesToLayers);
        EXPECT_FALSE(o.LabelColourAsPoint);
        EXPECT_EQ(o.MapFontName, "@KAVRO");
        EXPECT_EQ(o.FormFontName, "@KAVRO");
        EXPECT_FALSE(o.DarkBackground);
        EXPECT_EQ(o.BackgroundColour, 16777215);
        EXPECT_EQ(o.MapFontSize, 10.0);
        EXPECT_EQ(o.GridLineWidth, 0.13);
        EXPECT_EQ(o.FillDensity, -1.0);
        EXPECT_EQ(o.ReferenceLineWidth, 0);
        EXPECT_EQ(o.SectionLineWidth, 3);
        EXPECT_EQ(o.SectionLineColour, 8421504);
        EXPECT_EQ(o.MonitorSize, 0);
        EXPECT_FALSE(o.ShowSheetEmblem);
        EXPECT_FALSE(o.GlobalToolbars);
        EXPECT_EQ(o.WheelZoomFactor, 2.0);
        EXPECT_TRUE(o.WheelZoomCentred);
        EXPECT_EQ(o.RasterColour, 0);
        EXPECT_EQ(o.RasterPrintMethod, 1);
        EXPECT_EQ(o.ReportPageLength, 60);
        EXPECT_TRUE(o.ContourMarkers);
        EXPECT_EQ(o.NewPointWindowLeft, -1);
        EXPECT_FALSE(o.NewPointAuto);
        EXPECT_EQ(o.NewPointText, "");
        EXPECT_EQ(o.ProjectFolder, "");
        EXPECT_EQ(o.WorkTableName, "");
        EXPECT_EQ(o.BaseTableName, "");
        EXPECT_EQ(o.BaseTableFolder, "");
    }
    {
        SCOPED_TRACE("values");
        TIniFile ini(file("init.INI",
                          "[mapa]\nkody_warstwy=0\nkolor_opisu_jak_punktu=1\nview_godlo=1\nnew_tool=1\n"
                          "zoom_wsp=1.5\nzoom_centr=0\nmetoda_druku_rcf=7\n"
                          // [Mapa] and [mapa] are one section.
                          "Gr_siatki=0.25\nwsp_wypel=2.5\nGr_odn=4\nGr_ps=6\nSiatka_kol=255\nmonitor=3\n"
                          "Raster_kolor=65280\n"
                          "[Napisy]\nfont=" + std::string(120, 'f') + "\nForm_font=Arial\nwielkosc=abc\n"
                          "[Tryb_wyswietlania]\ntryb=liczba\n[mapa_c]\nkolor=1\n"
                          "[Drukarka]\nDlugosc_strony=72\n"));
        Topcja o;
        bool characterCodes = true;
        LoadMainWindowOptions(ini, o, characterCodes);
        EXPECT_FALSE(characterCodes);
        EXPECT_FALSE(o.PointCodesToLayers);
        EXPECT_TRUE(o.LabelColourAsPoint);
        EXPECT_EQ(o.MapFontName, std::string(100, 'f'));
        EXPECT_EQ(o.FormFontName, "Arial");
        EXPECT_EQ(o.MapFontSize, 10.0);
        EXPECT_TRUE(o.DarkBackground);
        EXPECT_EQ(o.BackgroundColour, 0);
        EXPECT_EQ(o.GridLineWidth, 0.25);
        EXPECT_EQ(o.FillDensity, 2.5);
        EXPECT_EQ(o.ReferenceLineWidth, 4);
        EXPECT_EQ(o.SectionLineWidth, 6);
        EXPECT_EQ(o.SectionLineColour, 255);
        EXPECT_EQ(o.MonitorSize, 3);
        EXPECT_TRUE(o.ShowSheetEmblem);
        EXPECT_TRUE(o.GlobalToolbars);
        EXPECT_EQ(o.WheelZoomFactor, 1.5);
        EXPECT_FALSE(o.WheelZoomCentred);
        EXPECT_EQ(o.RasterColour, 65280);
        EXPECT_EQ(o.RasterPrintMethod, 7);
        EXPECT_EQ(o.ReportPageLength, 72);
    }
    {
        SCOPED_TRACE("other display mode");
        TIniFile ini(file("init2.INI", "[Tryb_wyswietlania]\ntryb=Znak\n"));
        Topcja o;
        // The mode is matched with exact case, unlike section names. The flag starts false so that
        // taking Znak for znak would turn it true; a missing key, by contrast, counts as znak.
        bool characterCodes = false;
        LoadMainWindowOptions(ini, o, characterCodes);
        EXPECT_FALSE(characterCodes);  // neither "znak" nor "liczba": unchanged
    }
}

TEST_F(OptionsFiles, CodeSetAtMainWindowCreation) {
    const std::string bin = "/prog/bin";
    // projectSet is the number from the open project, -1 for none, and tableExists is the answer
    // given for the table named in init.INI. The expected folder, dictionary and kind are those
    // returned to the caller, while the last two columns are what the record holds afterwards.
    // These can differ: in the case "german with project set" the dictionary is i_k1n of set 3,
    // but the record names i_deu.
    struct Case {
        const char* name;
        const char* init;
        bool tableExists;
        int projectSet;
        int language;
        int set;
        const char* folder;
        const char* dictionary;
        int kind;
        const char* tableFolder;  // the record's CodeTableFolder / CodeTableName afterwards
        const char* tableName;
    } cases[] = {
        {"nothing anywhere", "", false, -1, 1045, 0, "/prog/bin", "i_k1", 0, "/prog/bin", "i_k1"},
        {"init set 4", "[Instrukcja]\nnumer=4\nn_bazy_instr=/k\nn_tabeli_instr=moje\n", true, -1, 1045, 4,
         "/prog/bin", "i_gi2000", 1, "/k", "moje"},
        {"project set wins", "[Instrukcja]\nnumer=4\n", false, 2, 1045, 2, "/prog/bin", "i_gi26", 1,
         "/prog/bin", "i_k1"},
        {"german without project set", "[Instrukcja]\nnumer=1\n", false, -1, 1031, 6, "/prog/bin", "i_deu", 3,
         "/prog/bin", "i_deu"},
        {"german with project set", "", false, 3, 1031, 3, "/prog/bin", "i_k1n", 0, "/prog/bin", "i_deu"},
        {"set 9 keeps the table", "[Instrukcja]\nnumer=9\nn_bazy_instr=/k\nn_tabeli_instr=moje\n", true, -1, 1045,
         0, "/k", "moje", -1, "/k", "moje"},
        {"set 9, missing table", "[Instrukcja]\nnumer=9\nn_bazy_instr=/k\nn_tabeli_instr=moje\n", false, -1, 1031,
         6, "/prog/bin", "i_deu", 3, "/prog/bin", "i_deu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIniFile ini(file("init.INI", c.init));
        kavro::options::IniFileSource source(ini);
        Topcja o;
        std::string asked;
        // The injected check replaces the disk, so /prog/bin and /k need not exist. It notes the
        // path it was asked for, which shows that folder and table name are joined by a slash
        // without an added extension.
        auto exists = [&](const std::string& path) {
            asked = path;
            return c.tableExists;
        };
        // For set 9 the table named in init.INI is itself the dictionary if it exists: code set 0,
        // group kind -1, folder /k. If it is missing, the program's own folder is used, and
        // language 1031 brings set 6 with i_deu.
        CodeSetChoice choice = ChooseMainWindowCodeSet(source, c.projectSet, bin, c.language, exists, o);
        EXPECT_EQ(choice.CodeSet, c.set);
        EXPECT_EQ(o.CodeSet, c.set);
        EXPECT_EQ(choice.DictionaryFolder, c.folder);
        EXPECT_EQ(choice.DictionaryName, c.dictionary);
        EXPECT_EQ(choice.GroupKind, c.kind);
        EXPECT_EQ(o.CodeTableFolder, c.tableFolder);
        EXPECT_EQ(o.CodeTableName, c.tableName);
        if (c.tableExists) {
            EXPECT_EQ(asked, "/k/moje");
        }
    }
}

TEST_F(OptionsFiles, TheFallbackCodeTableFolderIsNeverCut) {
    // At 64 characters this folder is longer than the text limits seen in other fields, such as 10
    // for OriginNumber. Set 9 with a table that is never found forces the fallback that puts the
    // folder into the record, where a shortened path would name a different place.
    const std::string bin = "/a/program/folder/whose/path/is/longer/than/fifty/characters/bin";
    TIniFile ini(file("init.INI", "[Instrukcja]\nnumer=9\n"));
    kavro::options::IniFileSource source(ini);
    Topcja o;
    const CodeSetChoice choice =
        ChooseMainWindowCodeSet(source, -1, bin, 1045, [](const std::string&) { return false; }, o);
    EXPECT_EQ(o.CodeTableFolder, bin);
    EXPECT_EQ(choice.DictionaryFolder, bin);
}

TEST(CodeSets, TablesKindsAndCaptions) {
    const char* tables[] = {"i_k1", "i_gi", "i_gi26", "i_k1n", "i_gi2000", "i_gi2005", "i_deu"};
    const int kinds[] = {0, 1, 1, 0, 1, 1, 3};
    // Both arrays need CodeSetCount entries, indexed by set number; if a set is added they must
    // grow with it, or this loop reads past their end.
    for (int s = 0; s < CodeSetCount; ++s) {
        EXPECT_EQ(CodeSetTableName(s), tables[s]);
        EXPECT_EQ(CodeSetGroupKind(s), kinds[s]);
    }
    EXPECT_EQ(CodeSetStatusText(2), "Geo-Info 2.6");
    EXPECT_EQ(CodeSetStatusText(5), "Geo-Info V");
    EXPECT_EQ(CodeSetStatusText(6), "Codeliste DE");
    EXPECT_EQ(CodeSetTableName(7), "");
    EXPECT_EQ(CodeSetGroupKind(-1), -1);
    EXPECT_EQ(GeoInfoExportCaption(1), "GeoInfo 2.0");
    EXPECT_EQ(GeoInfoExportCaption(2), "GeoInfo 2.6");
    for (int s : {0, 3, 4, 5, 6, 7}) EXPECT_FALSE(GeoInfoExportCaption(s).has_value());
}

TEST_F(OptionsFiles, ExitSavesThreeMapKeys) {
    kavro::testing::underEachLocale([&](const std::string& locale) {
        SCOPED_TRACE(locale);
        // Written anew for every locale, so the previous pass's saved keys are gone. czarne=1 is
        // there to show that saving leaves other keys in place.
        const std::string path = file("init.INI", "[Mapa]\nczarne=1\n");
        Topcja o;
        o.ContourInterval = 0.25;
        // The contour interval is expected as 0.250, three decimals to match this setting, and
        // with a point even under a locale whose separator is a comma.
        o.HDecimals = 3;
        o.SelectiveNumbers = false;
        o.FastMode = true;
        {
            // The saving object ends with this block; a second one then reads the file, so the
            // checks see what reached the disk and not values held in memory.
            TIniFile ini(path);
            EXPECT_TRUE(SaveExitOptions(ini, o));
        }
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadString("mapa", "Ciecie_warstwicowe", ""), "0.250");
        EXPECT_EQ(ini.ReadString("mapa", "All_nr", ""), "0");
        EXPECT_EQ(ini.ReadString("mapa", "fast", ""), "1");
        EXPECT_EQ(ini.ReadString("mapa", "czarne", ""), "1");
        // And they load back.
        Topcja back;
        LoadProgramOptions(ini, back);
        EXPECT_EQ(back.ContourInterval, 0.25);
        EXPECT_FALSE(back.SelectiveNumbers);
        EXPECT_TRUE(back.FastMode);
    });
}

TEST_F(OptionsFiles, ExitSaveFailureIsReportedNotThrown) {
    TIniFile ini(dir_ + "/no-such-folder/init.INI");  // opens as empty; every write fails
    Topcja o;
    // Starts as true so that only a returned false can satisfy the check after the call.
    bool saved = true;
    EXPECT_NO_THROW(saved = SaveExitOptions(ini, o));
    EXPECT_FALSE(saved);
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/no-such-folder"));
}
