/*
 * Exercises the path from INI files to dialog values and back: LoadOptionsDialog fills an
 * OptionsDialogValues from a record and the files, a test changes fields the way a user would, and
 * SaveOptionsDialog writes the keys and updates the record. The checks then read the files back
 * key by key or byte by byte, and compare the record with what the start-up loaders make of the
 * same files. Two files take part, the program's bin init and an optional project file, and an
 * empty project path means no project is open. The fixture gives each test its own folder, so the
 * tests can run in any order.
 */
#include "settings/optionsdialog.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "platform/ini/bigini.h"
#include "platform/ini/inifile.h"
#include "settings/options.h"

using kavro::options::LoadOptionsDialog;
using kavro::options::OptionsDialogValues;
using kavro::options::SaveOptionsDialog;

namespace {

// Holds the paths and the record that open() reads from. Many tests save into a local Topcja
// instead, so record_ keeps its defaults unless a test sets it.
class OptionsDialogFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/optionsdialog-XXXXXX";
        // mkdtemp replaces the X's inside the buffer it is given, so it needs the mutable tmpl,
        // and dir_ can only be taken from it afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        bin_ = dir_ + "/init.INI";
        // Only the project's folder is created here. Neither INI file exists until a test writes
        // or saves it, so a test that writes nothing starts from an absent bin init.
        std::filesystem::create_directory(dir_ + "/projekt");
        project_ = dir_ + "/projekt/opcje.INI";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Binary mode keeps line ends exactly as given, which the byte comparisons depend on. The
    // temporary stream is closed at the end of the statement, so the text is on disk before the
    // next call reads it.
    static void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::string key(const std::string& path, const std::string& section, const std::string& name) {
        TIniFile ini(path);
        return ini.ReadString(section, name, "<none>");
    }

    // The dialog opened on the files as they stand, with the record they gave.
    OptionsDialogValues open(bool withProject) {
        return LoadOptionsDialog(record_, bin_, withProject ? project_ : std::string());
    }

    std::string dir_, bin_, project_;
    Topcja record_;
};

// The values the reference files were made with: every control moved off its default.
OptionsDialogValues typedValues(const Topcja& record) {
    // The path does not exist, so the starting values come from the record and the defaults, not
    // from any file on disk.
    OptionsDialogValues v = LoadOptionsDialog(record, "/nonexistent/init.INI", "");
    v.MapFont = "@KAVRO2";
    v.MapFontSize = "3.5";
    v.FormFont = "DejaVu Sans";
    v.TextWidthPercent = 80;
    v.SlantDegrees = 20.4;
    v.ScreenLabelSize = 2.6;
    v.PrinterLabelSize = 1.8;
    v.CodeSet = 1;
    v.CharacterCodes = false;
    v.MonitorSize = 2;
    v.MapScale = "2000";
    v.BackgroundColour = 0;
    v.RasterColour = 255;
    v.ConfirmObjectDelete = true;
    v.ScaleLines = false;
    v.LineWidthByColour = true;
    v.RotateAllTexts = true;
    v.SelectOneElement = false;
    v.MapSounds = true;
    v.ShowSheetEmblem = true;
    v.WhiteCursor = true;
    v.PointCodesToLayers = false;
    v.LabelColourAsPoint = true;
    v.GridLineWidth = 0.25;
    v.ReferenceLineWidth = 3;
    v.SectionLineWidth = 4;
    v.SectionLineColour = 65280;
    v.WheelZoomCentred = false;
    v.WheelZoomFactor = 1.5;
    v.OwnFills = true;
    v.FillDensity = 2.5;
    v.SlideMapMenuBar = true;
    v.ShowSectionDivision = true;
    v.GlobalToolbars = true;
    v.Angles = 2;
    v.AreaUnit = 1;
    v.XYDecimals = 3;
    v.HDecimals = 2;
    v.AreaDecimals = 1;
    v.AngleDecimals = 5;
    v.VerticalAngleDecimals = 3;
    v.Projection = 1;
    // The zone survives only because Projection is 1 here. With Projection 3 the save would store
    // 0 for it.
    v.Zone1965 = 3;
    v.Zone2000 = 2;
    v.ProjectionFactor = "0.9993";
    v.HeightAboveSeaLevel = "123.45";
    v.ConfirmReportSave = false;
    v.StorePointsWithoutNumber = true;
    v.RoundCoordinates = true;
    v.ProjectionReductions = true;
    v.WarnExistingTask = true;
    v.TaskFoldersPerTable = true;
    v.AskReportAfterComputation = true;
    v.MisclosureRule = 2;
    v.OriginNumber = "P1";
    v.OriginX = "5000";
    v.OriginY = "6000";
    v.OriginH = "100";
    // This field takes a decimal comma, whereas MapFontSize refuses one: "2,5" there stops the
    // save.
    v.ReportTitleHeight = "3,5";
    v.ReportFontHeight = "2.5";
    // Entered in percent and stored as a fraction with four decimals, so 75 becomes 0.7500.
    v.ReportLineSpacing = "75";
    v.RecorderBaud = "19200";
    v.RecorderDataBits = 7;
    v.RecorderParity = "e";
    v.RecorderPort = 5;
    v.RecorderStopBits = 2;
    v.DigitizerBaud = 4800;
    v.DigitizerParity = 1;
    v.DigitizerPort = 3;
    v.DigitizerStopBits = 2;
    v.DigitizerMode = 3;
    v.TransferThread = false;
    v.TransferMode40 = true;
    v.SendDelay = 15;
    v.KeepWorkplace = false;
    v.BlackAndWhitePrint = true;
    v.AutoNumbering = true;
    v.NoPageFeed = true;
    v.AutoOpenMap = false;
    v.EnglishInterface = true;
    v.RasterPrintMethod = 4;
    v.LimitedRights = true;
    v.LoginWindow = false;
    v.EditorFontHeight = "12";
    // Printer factors are stored as whole numbers scaled by 10,000,000: 1.0025 becomes 10025000.
    // CalibrationSet 3 below makes the key names end in 3.
    v.PrinterFactorX = "1.0025";
    v.PrinterFactorY = "0.9975";
    v.CalibrationSet = 3;
    // SetNames counts from zero while the sets count from one, so index 2 names set 3.
    v.SetNames[2] = "Laser A3";
    v.CompanyName = {"Geodeta", "ul. Polna 1", "Kraków"};
    v.LineWidthFactors = {"1.1", "1", "1", "0.9", "1", "1.25", "1"};
    v.AutoSave = true;
    // The minus sign is there to be dropped: the save stores 7 and puts "7" back into the values.
    v.AutoSaveMinutes = "-7";
    v.ArchiverPath = "/usr/bin/arj";
    return v;
}

// file, section, key -> value, as TBigIniFile reads them back.
using KeyValues = std::map<std::tuple<std::string, std::string, std::string>, std::string>;

// Adds to out without clearing it, so both files can be gathered in one map. The label is part of
// the key because the two files share section names such as [dok].
void collect(const std::string& label, const std::string& path, KeyValues& out) {
    TBigIniFile ini(path);
    TStrings sections;
    ini.ReadSections(sections);
    for (const std::string& s : sections) {
        TStrings keys;
        ini.ReadSection(s, keys);
        for (const std::string& k : keys) out[{label, s, k}] = ini.ReadString(s, k, "");
    }
}

}  // namespace

// The Part's edge cases, each on a fresh pair of files.
TEST_F(OptionsDialogFiles, OkStoresTheCasesAsTheyWereChosen) {
    // One row is one edit and one key to look up after the save. The edits are lambdas without
    // captures, which is what lets them convert to a plain function pointer.
    struct Case {
        const char* what;
        bool project;
        void (*set)(OptionsDialogValues&);
        const char* file;  // "bin" or "project"
        const char* section;
        const char* key;
        const char* stored;
    };
    // Rows come in contrasting pairs where a rule has a boundary. Background colour 0 stores
    // kolor=1, yet colour 1, nearly as dark, stores 0; with a project open the same key goes to
    // the project file and bin init must not have it.
    const Case cases[] = {
        {"układ 2000 drops the 1965 zone", true, [](OptionsDialogValues& v) { v.Zone1965 = 3; v.Projection = 3; },
         "project", "dok", "strefa", "0"},
        {"układ 2000 drops the 1965 zone in bin init", false, [](OptionsDialogValues& v) { v.Zone1965 = 3; v.Projection = 3; },
         "bin", "dok", "strefa", "0"},
        {"układ 65 keeps its zone", false, [](OptionsDialogValues& v) { v.Zone1965 = 3; v.Projection = 1; },
         "bin", "dok", "strefa", "3"},
        {"black background", true, [](OptionsDialogValues& v) { v.BackgroundColour = 0; }, "project", "mapa_c", "kolor", "1"},
        {"black background without a project", false, [](OptionsDialogValues& v) { v.BackgroundColour = 0; }, "bin",
         "mapa_c", "kolor", "1"},
        {"near-black background", false, [](OptionsDialogValues& v) { v.BackgroundColour = 1; }, "bin", "mapa_c", "kolor", "0"},
        {"background goes to the project only", true, [](OptionsDialogValues& v) { v.BackgroundColour = 0; }, "bin",
         "mapa_c", "kolor", "<none>"},
        {"line spacing in percent", false, [](OptionsDialogValues& v) { v.ReportLineSpacing = "50"; }, "bin", "Napisy",
         "rap_ods", "0.5000"},
        {"area unit without a project", false, [](OptionsDialogValues& v) { v.AreaUnit = 2; }, "bin", "jednostki", "m2",
         "<none>"},
        {"area unit of a project", true, [](OptionsDialogValues& v) { v.AreaUnit = 1; }, "project", "jednostki", "ary", "1"},
        {"negative minutes lose their sign", false, [](OptionsDialogValues& v) { v.AutoSaveMinutes = "-12"; }, "bin",
         "zachowanie", "czas", "12"},
        {"calibration set 1 has no suffix", false, [](OptionsDialogValues& v) { v.PrinterFactorX = "1.5"; }, "bin", "mapa",
         "Poprawka_druk_X", "15000000"},
        {"calibration set 4", false, [](OptionsDialogValues& v) { v.CalibrationSet = 4; v.PrinterFactorY = "0.5"; }, "bin",
         "mapa", "Poprawka_druk_Y4", "5000000"},
        {"COM port by number", false, [](OptionsDialogValues& v) { v.RecorderPort = 7; }, "bin", "transmisja", "port", "COM7"},
        {"grid lines with 3 decimals", false, [](OptionsDialogValues& v) { v.GridLineWidth = 0.5; }, "bin", "Mapa",
         "Gr_siatki", "0.500"},
        {"system fills", false, [](OptionsDialogValues& v) { v.OwnFills = false; v.FillDensity = 3; }, "bin", "Mapa",
         "wsp_wypel", "-1.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are reset for each row, so a key found below was written by this row's save
        // and not left by an earlier one.
        std::filesystem::remove(bin_);
        std::filesystem::remove(project_);
        // The project file is written even for rows without a project; those rows pass an empty
        // path, so it takes no part in their load or save.
        write(project_, "[dok]\r\nxy=2\r\n");
        Topcja record;
        OptionsDialogValues v = LoadOptionsDialog(record, bin_, c.project ? project_ : std::string());
        c.set(v);
        const auto result = SaveOptionsDialog(v, bin_, c.project ? project_ : std::string(), record);
        ASSERT_FALSE(result.Error) << result.Error->Message;
        // Wrapping c.file in std::string compares the text; two const char pointers would compare
        // addresses.
        EXPECT_EQ(key(std::string(c.file) == "bin" ? bin_ : project_, c.section, c.key), c.stored);
    }
}

TEST_F(OptionsDialogFiles, TheRecordTakesWhatOkWrote) {
    Topcja record;
    // The values come from record_ while the save goes to the separate local record, so whatever
    // shows up in record was put there by the save.
    OptionsDialogValues v = open(false);
    v.AreaUnit = 2;
    v.BackgroundColour = 0;
    // Zone 2 is set on purpose before Projection 3, so the zero expected below shows that the save
    // cleared it.
    v.Zone1965 = 2;
    v.Projection = 3;
    ASSERT_FALSE(SaveOptionsDialog(v, bin_, "", record).Error);
    EXPECT_EQ(record.AreaUnit, "m2") << "no project: the record changes, no key is written";
    EXPECT_TRUE(record.DarkBackground);
    EXPECT_EQ(record.Zone1965, 0);
    EXPECT_EQ(record.Projection, 3);
    // A second save into the same record checks that DarkBackground is also switched off again,
    // not just on.
    v.BackgroundColour = 0x808080;
    ASSERT_FALSE(SaveOptionsDialog(v, bin_, "", record).Error);
    EXPECT_FALSE(record.DarkBackground);
    EXPECT_EQ(record.BackgroundColour, 0x808080);
}

// Every key OK writes, in both files, with the values set: the reference was
// made by Python's configparser (make_optionsdialog_keys.py), and the record
// read back by the program's own loaders equals the one OK set.
TEST_F(OptionsDialogFiles, BothFilesHoldExactlyTheDialogsKeys) {
    write(project_, "");
    Topcja record;
    OptionsDialogValues v = typedValues(record);
    const auto result = SaveOptionsDialog(v, bin_, project_, record);
    ASSERT_FALSE(result.Error) << result.Error->Message;
    // With the variable set, both files are copied into that folder, which must already exist
    // because copy_file creates no directories. The copy comes before the comparison, so the files
    // are available even when the keys differ from the reference.
    if (const char* out = std::getenv("KAVRO_OPTIONS_KEYS_OUT")) {
        std::filesystem::copy_file(bin_, std::string(out) + "/init.INI", std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(project_, std::string(out) + "/opcje.INI",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    KeyValues written;
    collect("init.INI", bin_, written);
    collect("opcje.INI", project_, written);
    KeyValues reference;
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/settings/tests/data/optionsdialog_keys.txt");
    ASSERT_TRUE(in) << "reference file";
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        std::stringstream s(line);
        std::string file, section, name, value;
        std::getline(s, file, '\t');
        std::getline(s, section, '\t');
        std::getline(s, name, '\t');
        // The last read has no tab delimiter, so a value may itself contain tabs. A line that ends
        // after the third tab leaves value empty, which stands for an empty key.
        std::getline(s, value);
        reference[{file, section, name}] = value;
    }
    // A truncated reference fails here with one clear message instead of a long run of
    // "unexpected" keys further down.
    ASSERT_GT(reference.size(), 100u);
    // configparser lower-cases the key names.
    KeyValues lowered;
    for (const auto& [k, value] : written) {
        std::string name = std::get<2>(k);
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which bytes outside ASCII can be where char is signed.
        for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        lowered[{std::get<0>(k), std::get<1>(k), name}] = value;
    }
    // The two loops check both directions: this one finds keys that are missing or hold another
    // value, the next one finds keys the reference does not know.
    for (const auto& [k, value] : reference) {
        auto it = lowered.find(k);
        if (it == lowered.end()) {
            ADD_FAILURE() << "missing " << std::get<0>(k) << " [" << std::get<1>(k) << "] " << std::get<2>(k);
            // Without this the code below would dereference the end iterator.
            continue;
        }
        EXPECT_EQ(it->second, value) << std::get<0>(k) << " [" << std::get<1>(k) << "] " << std::get<2>(k);
    }
    for (const auto& [k, value] : lowered)
        EXPECT_TRUE(reference.count(k)) << "unexpected " << std::get<0>(k) << " [" << std::get<1>(k) << "] "
                                        << std::get<2>(k) << "=" << value;

    // The next start: bin init, the main window's fields, then the project.
    Topcja loaded;
    {
        // The order matters: the project's options are applied last, over what bin init gave.
        // codes starts as true, so finding it false shows that the loader really read the stored
        // value.
        TIniFile bin(bin_);
        LoadProgramOptions(bin, loaded);
        bool codes = true;
        LoadMainWindowOptions(bin, loaded, codes);
        EXPECT_FALSE(codes);
        EXPECT_EQ(codes, result.Outcome.UseCharacterCodes);
        TIniFile project(project_);
        ApplyProjectOptions(project, loaded);
    }
    // Fields the dialog does not keep, or keeps elsewhere.
    for (Topcja* r : {&loaded, &record}) {
        // Both records get the same values in these fields, so that the whole-record comparison
        // below covers the remaining ones.
        r->RecorderStopBits = 0;  // written, not loaded at start-up
        r->ContourMarkers = false;
        r->NewPointWindowLeft = 0;
    }
    // These fields are compared singly first, because a failing == on the whole record would not
    // say which field differs.
    EXPECT_EQ(loaded.TextSlant, record.TextSlant);
    EXPECT_EQ(loaded.PrinterFactorX, record.PrinterFactorX);
    EXPECT_EQ(loaded.LineWidthFactors, record.LineWidthFactors);
    EXPECT_EQ(loaded.HeightAboveSeaLevel, record.HeightAboveSeaLevel);
    EXPECT_TRUE(loaded == record);
    // The save writes the normalised text back into the values it was given: "-7" went in and "7"
    // comes out.
    EXPECT_EQ(v.AutoSaveMinutes, "7") << "the field loses its sign";
}

// A field OK cannot take stops it before anything is written: the files
// stay byte for byte and the record as it was.
TEST_F(OptionsDialogFiles, AFieldThatIsNotANumberChangesNothing) {
    const std::string binText = "[Mapa]\r\nskala=500\r\n[dok]\r\nxy=2\r\n";
    const std::string projectText = "[dok]\r\nxy=2\r\n";
    struct Case {
        const char* control;
        void (*set)(OptionsDialogValues&);
        // Tells whether the error carries a text. The minutes field is refused with an empty
        // message, the others with one.
        bool message;
    } cases[] = {
        {"comsk", [](OptionsDialogValues& v) { v.MapScale = "1:500"; }, true},
        {"comsk", [](OptionsDialogValues& v) { v.MapScale = "2000.5"; }, true},
        {"edit2", [](OptionsDialogValues& v) { v.MapFontSize = "2,5"; }, true},
        {"emin", [](OptionsDialogValues& v) { v.AutoSaveMinutes = "pięć"; }, false},
        {"druk_y", [](OptionsDialogValues& v) { v.PrinterFactorY = "1,002"; }, true},
        {"l4", [](OptionsDialogValues& v) { v.LineWidthFactors[3] = ""; }, true},
        {"wys_npm", [](OptionsDialogValues& v) { v.HeightAboveSeaLevel = "12 m"; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        write(bin_, binText);
        write(project_, projectText);
        Topcja record;
        const Topcja before = record;
        OptionsDialogValues v = open(true);
        // Two valid changes go along with the bad field. If the save wrote or applied anything
        // before it had checked every field, they would show in the files or in the record.
        v.XYDecimals = 4;
        v.BackgroundColour = 0;
        c.set(v);
        const auto result = SaveOptionsDialog(v, bin_, project_, record);
        ASSERT_TRUE(result.Error);
        EXPECT_EQ(result.Error->Control, c.control);
        EXPECT_EQ(!result.Error->Message.empty(), c.message);
        EXPECT_EQ(slurp(bin_), binText);
        EXPECT_EQ(slurp(project_), projectText);
        EXPECT_TRUE(record == before);
    }
}

// A project file that cannot be written (its folder is gone): bin init,
// written first, goes back to its bytes, and the record stays.
TEST_F(OptionsDialogFiles, AFileThatCannotBeWrittenChangesNeither) {
    const std::string binText = "[dok]\r\nxy=2\r\n";
    write(bin_, binText);
    // This folder is never created. Loading from the path still works, so the failure comes only
    // with the save.
    const std::string gone = dir_ + "/usunięty/opcje.INI";
    Topcja record;
    const Topcja before = record;
    OptionsDialogValues v = LoadOptionsDialog(record, bin_, gone);
    // Makes the values differ from the file (xy=2), so bin init would have new content if it were
    // not put back.
    v.XYDecimals = 4;
    const auto result = SaveOptionsDialog(v, bin_, gone, record);
    EXPECT_TRUE(result.Error);
    EXPECT_EQ(slurp(bin_), binText);
    EXPECT_TRUE(record == before);

    // A missing bin init is removed again.
    std::filesystem::remove(bin_);
    // With no file beforehand, restoring means deleting: an empty or half-filled bin init left
    // behind would fail the next check.
    EXPECT_TRUE(SaveOptionsDialog(v, bin_, gone, record).Error);
    EXPECT_FALSE(std::filesystem::exists(bin_));
}

TEST_F(OptionsDialogFiles, OpeningAndCancelLeaveTheFilesAlone) {
    // The two texts disagree on purpose. Bin init has only stopnie=1, giving Angles 1, while the
    // project has stopnie and stopnie2, giving Angles 2, so the result shows which file was read.
    const std::string binText = "[Mapa]\nskala=5000\nZestaw_wsp=2\nPoprawka_druk_X2=12000000\n[dok]\nkpion=2\n"
                                "[jednostki]\nstopnie=1\n[transmisja]\nport=COM4\n[Napisy]\nrap_ods=0.25\nrap_font_h=2,5\n";
    const std::string projectText = "[Instrukcja]\nnumer=5\n[jednostki]\nstopnie=1\nstopnie2=1\n";
    write(bin_, binText);
    write(project_, projectText);
    // A zone with Projection 0 is an inconsistent pair; loading is expected to resolve it in
    // favour of the zone and give Projection 1.
    record_.Zone1965 = 2;
    record_.Projection = 0;
    const OptionsDialogValues v = open(true);
    EXPECT_EQ(v.MapScale, "5000");
    EXPECT_EQ(v.CalibrationSet, 2);
    // Zestaw_wsp=2 selects set 2, so the factor comes from Poprawka_druk_X2: 12000000 / 10000000 =
    // 1.2.
    EXPECT_EQ(v.PrinterFactorX, "1.2");
    EXPECT_EQ(v.VerticalAngleDecimals, 2);
    EXPECT_EQ(v.Angles, 2) << "the project's angle keys decide";
    EXPECT_EQ(v.CodeSet, 5) << "the project's code set";
    EXPECT_EQ(v.RecorderPort, 4);
    EXPECT_EQ(v.ReportLineSpacing, "25");
    EXPECT_EQ(v.ReportFontHeight, "2.5");
    EXPECT_EQ(v.Projection, 1) << "a 1965 zone shows układ 65";
    EXPECT_EQ(open(false).Angles, 1) << "without a project bin init's";
    EXPECT_EQ(open(false).CodeSet, 0);
    EXPECT_EQ(slurp(bin_), binText);
    EXPECT_EQ(slurp(project_), projectText);
}

// The spinner has moved to the new set: the typed factors go to the set they
// were typed for, the new set's are read.
TEST_F(OptionsDialogFiles, SteppingTheCalibrationSetKeepsEachSetsFactors) {
    // Set 1 has no keys yet, set 2 is a bystander that must not change, and set 10 is the
    // neighbour of set 1 when stepping down wraps round.
    write(bin_, "[mapa]\r\nPoprawka_druk_X2=20000000\r\nPoprawka_druk_X10=30000000\r\nPoprawka_druk_Y10=40000000\r\n"
                "Nazwa_wsp10=Ploter\r\n");
    Topcja record;
    OptionsDialogValues v = open(false);
    ASSERT_EQ(v.CalibrationSet, 1);
    v.PrinterFactorX = "1.25";
    v.PrinterFactorY = "0.75";
    v.SetNames[0] = "Biuro";
    // The arguments are the set just reached and whether the step went down. Reaching 10 downwards
    // means coming from 1; reaching 1 upwards means coming from 10.
    EXPECT_EQ(kavro::options::PreviousCalibrationSet(10, true), 1);
    EXPECT_EQ(kavro::options::PreviousCalibrationSet(1, false), 10);
    ASSERT_TRUE(kavro::options::SwitchCalibrationSet(v, 10, true, bin_, record));
    EXPECT_EQ(key(bin_, "mapa", "Poprawka_druk_X"), "12500000") << "set 1 keeps what was typed for it";
    EXPECT_EQ(key(bin_, "mapa", "Poprawka_druk_Y"), "7500000");
    // The name key carries the number even for set 1, unlike the factor keys, which have no suffix
    // there.
    EXPECT_EQ(key(bin_, "mapa", "Nazwa_wsp1"), "Biuro");
    EXPECT_EQ(key(bin_, "mapa", "Poprawka_druk_X2"), "20000000") << "set 2 untouched";
    EXPECT_EQ(v.CalibrationSet, 10);
    EXPECT_EQ(v.PrinterFactorX, "3");
    EXPECT_EQ(v.PrinterFactorY, "4");
    EXPECT_EQ(v.SetNames[9], "Ploter");
    // The record takes the factor of the set being left, 1.25, and not the 3 just read for set 10.
    EXPECT_EQ(record.PrinterFactorX, 1.25);

    // Up from 10 wraps to 1 and stores set 10.
    v.PrinterFactorX = "3.5";
    ASSERT_TRUE(kavro::options::SwitchCalibrationSet(v, 1, false, bin_, record));
    EXPECT_EQ(key(bin_, "mapa", "Poprawka_druk_X10"), "35000000");
    // Read back from the file, where the first switch stored 12500000 for set 1.
    EXPECT_EQ(v.PrinterFactorX, "1.25");
    EXPECT_EQ(v.SetNames[0], "Biuro");

    // A factor that is not a number stays in the field, nothing is written.
    const std::string before = slurp(bin_);
    v.PrinterFactorX = "x";
    EXPECT_FALSE(kavro::options::SwitchCalibrationSet(v, 2, false, bin_, record));
    // A refused switch leaves the set number as it was, so the bad text still belongs to the set
    // shown.
    EXPECT_EQ(v.CalibrationSet, 1);
    EXPECT_EQ(slurp(bin_), before);
}

// A step that would leave the range gives no value and is not clamped: 8 - 1 = 7 lies below 8, and
// 200 + 10 lies above 200. Landing exactly on a limit is allowed, as 9 - 1 = 8 shows. Text that is
// not a number is left unchanged too.
TEST(OptionsDialogSpin, StepsWithinTheirLimits) {
    using kavro::options::SpinStep;
    struct {
        const char* text;
        double step, low, high;
        int decimals;
        const char* expected;  // nullptr: unchanged
    } cases[] = {
        {"8", -1, 8, 15, 0, nullptr},      {"9", -1, 8, 15, 0, "8"},      {"15", 1, 8, 15, 0, nullptr},
        {"14", 1, 8, 15, 0, "15"},         {"2.2", 0.2, 1, 100, 1, "2.4"}, {"1", -0.1, 1, 100, 1, nullptr},
        {"1.3", -0.1, 1, 100, 1, "1.2"}, {"abc", 1, 8, 15, 0, nullptr},  {"200", 10, 20, 200, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = SpinStep(c.text, c.step, c.low, c.high, c.decimals);
        if (c.expected)
            EXPECT_EQ(got, std::optional<std::string>(c.expected));
        else
            EXPECT_FALSE(got);
    }
}

// The dialog shows no controls for these: OK writes them back as they were read.
TEST_F(OptionsDialogFiles, HiddenControlsGiveTheirKeysBackAsRead) {
    // The values are chosen to differ from what an absent key would give, so a key dropped or
    // reset on the way shows up. rap_ods passes through percent and returns as 0.3500: same value,
    // fixed four decimals.
    write(bin_, "[mapa]\r\npasek=1\r\ngodlo=1\r\nnew_tool=1\r\n[dok]\r\nkpion=2\r\n"
                "[poczatki]\r\nn=P7\r\nx=5000.5\r\ny=-12\r\nh=3\r\n[zachowanie]\r\nautomat=1\r\nczas=9\r\n"
                "[projekt]\r\narj=/opt/arj\r\n[Napisy]\r\nrap_font_h_tyt=4.5\r\nrap_font_h=2.8\r\nrap_ods=0.35\r\n"
                "[transmisja]\r\nstop=2\r\n");
    Topcja record;
    OptionsDialogValues v = open(false);
    ASSERT_FALSE(SaveOptionsDialog(v, bin_, "", record).Error);
    const struct {
        const char *section, *name, *value;
    } keys[] = {
        {"mapa", "pasek", "1"},        {"mapa", "godlo", "1"},       {"mapa", "new_tool", "1"},
        {"dok", "kpion", "2"},         {"poczatki", "n", "P7"},      {"poczatki", "x", "5000.5"},
        {"poczatki", "y", "-12"},      {"poczatki", "h", "3"},       {"zachowanie", "automat", "1"},
        {"zachowanie", "czas", "9"},   {"projekt", "arj", "/opt/arj"}, {"Napisy", "rap_font_h_tyt", "4.5"},
        {"Napisy", "rap_font_h", "2.8"}, {"Napisy", "rap_ods", "0.3500"}, {"transmisja", "stop", "2"},
    };
    for (const auto& k : keys) EXPECT_EQ(key(bin_, k.section, k.name), k.value) << k.section << " " << k.name;
    EXPECT_TRUE(record.GlobalToolbars);
    EXPECT_TRUE(record.SlideMapMenuBar);
    EXPECT_EQ(record.OriginX, "5000.5");
}

// "Port:" lists COM1 to COM9: a stored port it does not hold shows no item
// and OK gives it back as it was read, unless another port was chosen.
TEST_F(OptionsDialogFiles, APortOutsideTheListGoesBackAsRead) {
    // Zero in shown means no list item is selected. The match is exact, so "com3" is not COM3. An
    // empty value differs from a missing key: the first stays empty, the second shows and stores
    // COM2.
    const struct {
        const char* stored;  // nullptr: no key
        int chosen;          // 0: left as shown
        int shown;
        const char* written;
        const char* record;
    } cases[] = {
        {"COM12", 0, 0, "COM12", "COM12"},
        {"/dev/ttyUSB0", 0, 0, "/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"com3", 0, 0, "com3", "com3"},
        {"", 0, 0, "", ""},
        {"COM12", 4, 0, "COM4", "COM4"},
        {"COM9", 0, 9, "COM9", "COM9"},
        {nullptr, 0, 2, "COM2", "COM2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "<none>");
        std::filesystem::remove(bin_);
        if (c.stored) write(bin_, std::string("[transmisja]\r\nport=") + c.stored + "\r\n");
        Topcja record;
        OptionsDialogValues v = open(false);
        EXPECT_EQ(v.RecorderPort, c.shown);
        // Only a chosen port replaces the number. Left at 0, the save has to fall back on the text
        // that was read, since 0 names no port.
        if (c.chosen) v.RecorderPort = c.chosen;
        ASSERT_FALSE(SaveOptionsDialog(v, bin_, "", record).Error);
        EXPECT_EQ(key(bin_, "transmisja", "port"), c.written);
        EXPECT_EQ(record.RecorderPort, c.record) << "as the start-up reads the key";
        // A fresh record loaded from the saved file must agree with the one the save updated,
        // otherwise the port would change at the next start.
        Topcja loaded;
        TIniFile ini(bin_);
        LoadProgramOptions(ini, loaded);
        EXPECT_EQ(loaded.RecorderPort, record.RecorderPort);
    }
}

// The map tools move only when GlobalToolbars differs from what the record
// held as the dialog opened.
TEST_F(OptionsDialogFiles, TheToolbarsMoveOnlyWhenTheSwitchChanged) {
    // Bin init is kept between the rounds, so for true -> true it still holds new_tool=0 from the
    // round before. ToolbarsAtOpen is nevertheless expected to be true, which shows that it
    // follows the record and not the file.
    for (const bool atOpen : {false, true})
        for (const bool chosen : {false, true}) {
            SCOPED_TRACE(std::to_string(atOpen) + " -> " + std::to_string(chosen));
            Topcja record;
            record.GlobalToolbars = atOpen;
            OptionsDialogValues v = LoadOptionsDialog(record, bin_, "");
            EXPECT_EQ(v.ToolbarsAtOpen, atOpen);
            v.GlobalToolbars = chosen;
            const auto result = SaveOptionsDialog(v, bin_, "", record);
            ASSERT_FALSE(result.Error);
            EXPECT_EQ(result.Outcome.ToolbarsChanged, atOpen != chosen);
            EXPECT_EQ(record.GlobalToolbars, chosen);
            EXPECT_EQ(key(bin_, "mapa", "new_tool"), chosen ? "1" : "0");
        }
}
