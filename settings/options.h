#pragma once
// The program options record, Topcja, and its readers and writers: init.INI of
// the program's bin folder at start-up and at main-window creation, the
// project's opcje.INI when a project opens, and the three keys saved at exit.
//
// The record is plain data. Fields marked "short string of n" hold at most n
// characters; the loaders here cut longer values, and other writers should
// do the same (kavro::text::leftChars).
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class TIniFile;
class TBigIniFile;

namespace kavro::options {
// The tangent of 15 degrees, the slant of italic map texts unless init.INI
// gives another.
double DefaultTextSlant();
}  // namespace kavro::options

// The initialisers are the defaults: what the loaders below give for a key
// that is missing or unreadable, and what the program runs with before any
// file is read.
struct Topcja {
    std::uint8_t XYDecimals = 2;
    std::uint8_t HDecimals = 3;
    std::uint8_t AreaDecimals = 0;
    std::string AreaUnit = "m2";      // short string of 2: "ha", " a" or "m2"
    std::string BaseTableName;
    std::string WorkTableName;
    std::string BaseTableFolder;
    std::string OriginX = "0";        // short string of 14
    std::string OriginY = "0";        // short string of 14
    std::string OriginH = "0";        // short string of 14
    std::int8_t Zone2000 = 0;         // 0-4: meridian 15, 18, 21, 24, 27
    std::int8_t Zone1965 = 0;         // 0 none, 1-5
    bool AnglesInGrads = true;
    bool DecimalDegrees = false;
    std::string OriginNumber;         // short string of 10
    std::string RecorderBaud = "9600";  // short string of 6
    std::uint8_t RecorderDataBits = 8;
    std::uint8_t RecorderStopBits = 0;
    std::string RecorderParity = "n";  // short string of 1: "n", "o" or "e"
    std::string RecorderPort = "COM2";  // short string of 4: "COM1" to "COM9"
    std::string MapFontName = "@KAVRO";  // short string of 100; "@name" is a vector font
    double MapFontSize = 10;
    std::string ProjectFolder;        // current project; empty when none is open
    std::uint8_t CodeSet = 0;         // 0-6, see CodeSetTableName
    bool DarkBackground = false;
    std::uint8_t MonitorSize = 0;     // 0-3: 14, 15, 17, 20 inches
    bool ShowSectionDivision = false;
    bool SlideMapMenuBar = false;
    double ScreenLabelSize = 2.2;
    double PrinterLabelSize = 1.5;
    std::string ArchiverPath;
    bool AutoNumbering = false;
    double PrinterFactorX = 1;
    double PrinterFactorY = 1;
    double HeightAboveSeaLevel = 0;   // metres
    double TextWidthFactor = 0.5;     // width / height of map texts
    std::int32_t EditorFontHeight = 8;
    bool ConfirmObjectDelete = false;
    bool BlackAndWhitePrint = false;
    std::int32_t ReportPageLength = 60;
    bool NoLineScaling = false;
    bool LineWidthByColour = false;
    bool RotateAllTexts = false;
    std::string CodeTableFolder;      // short string of 50
    std::string CodeTableName;        // short string of 50
    std::uint8_t AngleDecimals = 4;
    std::uint8_t VerticalAngleDecimals = 4;
    bool ConfirmReportSave = true;
    std::string FormFontName = "@KAVRO";  // short string of 50
    double ContourInterval = 1;
    bool StorePointsWithoutNumber = false;
    bool RoundCoordinates = false;
    std::int32_t RasterColour = 0;
    bool SelectOneElement = true;
    bool NoPageFeed = false;
    std::int32_t DigitizerBaud = 9600;
    std::uint8_t DigitizerStopBits = 1;
    std::uint8_t DigitizerParity = 0;  // 0 none, 1 odd, 2 even
    std::uint8_t DigitizerPort = 2;    // COM port number 1-4
    bool AutoOpenMap = true;
    bool ChangeScale = true;
    std::array<double, 7> LineWidthFactors{1, 1, 1, 1, 1, 1, 1};  // for 0.13, 0.18, 0.25, 0.35, 0.50, 0.70, 1.00 mm
    bool SelectiveNumbers = true;
    bool WarnExistingTask = false;
    bool EnglishInterface = false;
    bool ProjectionReductions = false;
    std::uint8_t DigitizerMode = 0;
    bool FastMode = false;
    std::string ReportTitleHeight = "3";  // short string of 4, mm with a decimal point
    std::string ReportFontHeight = "2.2";  // short string of 4
    std::string ReportFontName = "Arial";  // short string of 50
    std::string NetworkDrive;         // always empty here: there are no drive letters
    double TextSlant = kavro::options::DefaultTextSlant();  // tangent of the slant angle
    std::uint8_t MisclosureRule = 1;  // 1 or 2
    double GridLineWidth = 0.13;      // mm
    double ReportLineSpacing = 0.5;
    std::uint8_t ReferenceLineWidth = 0;  // index 0-6 into the nominal widths
    bool TransferThread = true;
    bool Export3D = false;
    bool MapSounds = false;
    bool TransferMode40 = false;
    std::int32_t SendDelay = 10;      // tenths of a second
    bool WhiteCursor = false;
    std::int32_t Projection = 0;      // 0 none, 1 system 1965, 2 factor, 3 system 2000, 4 system 1992
    double ProjectionFactor = 1;
    std::int32_t NewPointWindowLeft = -1;  // -1: not placed yet
    std::int32_t NewPointWindowTop = 0;
    bool NewPointAuto = false;
    std::string NewPointText;         // short string of 20
    bool ShowSheetEmblem = false;
    bool WheelZoomCentred = true;
    double WheelZoomFactor = 2;
    bool GlobalToolbars = false;
    bool TaskFoldersPerTable = false;
    std::int32_t RasterPrintMethod = 1;
    std::int32_t SectionLineWidth = 3;
    std::int32_t SectionLineColour = 8421504;  // grey
    std::int32_t BackgroundColour = 16777215;   // white; black on a dark background
    double FillDensity = -1;          // -1: the system's hatch fills
    bool PointCodesToLayers = true;
    bool LabelColourAsPoint = false;
    bool ContourMarkers = true;

    bool operator==(const Topcja&) const = default;

    // Capacities of the short strings.
    static constexpr std::size_t AreaUnitLength = 2;
    static constexpr std::size_t OriginLength = 14;
    static constexpr std::size_t OriginNumberLength = 10;
    static constexpr std::size_t RecorderBaudLength = 6;
    static constexpr std::size_t RecorderParityLength = 1;
    static constexpr std::size_t RecorderPortLength = 4;
    static constexpr std::size_t MapFontNameLength = 100;
    static constexpr std::size_t CodeTableLength = 50;
    static constexpr std::size_t FormFontNameLength = 50;
    static constexpr std::size_t ReportFontHeightLength = 4;
    static constexpr std::size_t ReportFontNameLength = 50;
    static constexpr std::size_t NewPointTextLength = 20;
};

namespace kavro::options {

// What the readers need of an INI file. Adapters for TIniFile and TBigIniFile
// are below; tests may give their own.
class IniSource {
public:
    virtual ~IniSource() = default;
    virtual std::string ReadString(const std::string& section, const std::string& key, const std::string& def) = 0;
    virtual int ReadInteger(const std::string& section, const std::string& key, int def) = 0;
    virtual bool ReadBool(const std::string& section, const std::string& key, bool def) = 0;
};

class IniFileSource final : public IniSource {
public:
    explicit IniFileSource(TIniFile& ini) : ini_(ini) {}
    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) override;
    int ReadInteger(const std::string& section, const std::string& key, int def) override;
    bool ReadBool(const std::string& section, const std::string& key, bool def) override;

private:
    TIniFile& ini_;
};

class BigIniSource final : public IniSource {
public:
    explicit BigIniSource(TBigIniFile& ini) : ini_(ini) {}
    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) override;
    int ReadInteger(const std::string& section, const std::string& key, int def) override;
    bool ReadBool(const std::string& section, const std::string& key, bool def) override;

private:
    TBigIniFile& ini_;
};

// A decimal number with '.' as the separator, whatever the locale; blanks
// around it are allowed. nullopt for anything else (also inf and nan).
std::optional<double> ParseDecimal(const std::string& text);

// A key read as a decimal number; `def` when it is missing or not a number.
double ReadDecimal(IniSource& ini, const std::string& section, const std::string& key, double def);

}  // namespace kavro::options

using kavro::options::IniSource;

// Fills the record from init.INI of the program's bin folder (at the first
// showing of the main window). Missing keys give their defaults.
void LoadProgramOptions(IniSource& ini, Topcja& options);
void LoadProgramOptions(TIniFile& ini, Topcja& options);
void LoadProgramOptions(TBigIniFile& ini, Topcja& options);

// The caption of the main menu's Geo-Info export item for a code set;
// nullopt when the item is disabled for that set.
std::optional<std::string> GeoInfoExportCaption(int codeSet);

// The display and map fields read from init.INI when the main window is
// created, and the character-code switch [Tryb_wyswietlania] tryb ("znak"
// sets it, "liczba" clears it, anything else leaves it). Also resets the
// remembered new-point window, the current project and the base and work
// tables, and switches the contour markers on. ReportOutput's page length is
// the caller's to set from ReportPageLength.
void LoadMainWindowOptions(IniSource& binInit, Topcja& options, bool& useCharacterCodes);
void LoadMainWindowOptions(TIniFile& binInit, Topcja& options, bool& useCharacterCodes);

// Code sets: the code table of each set ("i_k1" ... "i_deu"), the kind of its
// group-name file for LoadCodeSetTable, and its status text. Empty or -1 for
// a set outside 0 to 6.
constexpr int CodeSetCount = 7;
constexpr int GermanLanguageId = 1031;
std::string CodeSetTableName(int codeSet);
int CodeSetGroupKind(int codeSet);
std::string CodeSetStatusText(int codeSet);

// The code set chosen when the main window is created.
struct CodeSetChoice {
    int CodeSet = 0;                // the record's CodeSet afterwards
    std::string DictionaryFolder;   // where the code dictionary is loaded from
    std::string DictionaryName;
    int GroupKind = -1;             // LoadCodeSetTable kind to load; -1: none
};

// Reads the code-table folder and name from init.INI, falls back to the K-1
// table (the German list under a German interface, language id 1031) in
// `binFolder` when `fileExists` denies folder/name, then picks the set: the
// last project's set (`projectCodeSet`, negative when it has none), else
// init.INI [Instrukcja] numer (default 0), 6 under a German interface. A set
// from 0 to 6 loads its own table from `binFolder`; another number keeps the
// table chosen before. Sets CodeSet, CodeTableFolder and CodeTableName.
CodeSetChoice ChooseMainWindowCodeSet(IniSource& binInit, int projectCodeSet, const std::string& binFolder,
                                      int languageId, const std::function<bool(const std::string&)>& fileExists,
                                      Topcja& options);

// [Instrukcja] numer of a project's opcje.INI; -1 when absent or negative.
int ReadProjectCodeSet(IniSource& projectOptions);

// Overlays a project's opcje.INI on the record (when a project is opened).
// Returns the code set the file names (-1 when it names none); CodeSet is
// changed only for sets 0 to 6. The caller switches its code dictionary.
int ApplyProjectOptions(IniSource& projectOptions, Topcja& options);
int ApplyProjectOptions(TIniFile& projectOptions, Topcja& options);
int ApplyProjectOptions(TBigIniFile& projectOptions, Topcja& options);

// Writes [mapa] Ciecie_warstwicowe (with HDecimals decimals), All_nr and fast
// to init.INI at exit. Never throws; false when the file could not be written.
bool SaveExitOptions(TIniFile& binInit, const Topcja& options) noexcept;
