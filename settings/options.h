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

#include "settings/optiondefaults.h"

class TIniFile;
class TBigIniFile;

// The initialisers are the defaults (settings/optiondefaults.h): what the
// loaders below give for a key that is missing or unreadable, and what the
// program runs with before any file is read.
struct Topcja {
    std::uint8_t XYDecimals = kavro::options::defaults::XYDecimals;
    std::uint8_t HDecimals = kavro::options::defaults::HDecimals;
    std::uint8_t AreaDecimals = kavro::options::defaults::AreaDecimals;
    std::string AreaUnit = kavro::options::defaults::AreaUnit;  // short string of 2: "ha", " a" or "m2"
    std::string BaseTableName;
    std::string WorkTableName;
    std::string BaseTableFolder;
    std::string OriginX = kavro::options::defaults::OriginX;  // short string of 14
    std::string OriginY = kavro::options::defaults::OriginY;  // short string of 14
    std::string OriginH = kavro::options::defaults::OriginH;  // short string of 14
    std::int8_t Zone2000 = kavro::options::defaults::Zone2000;  // 0-4: meridian 15, 18, 21, 24, 27
    std::int8_t Zone1965 = kavro::options::defaults::Zone1965;  // 0 none, 1-5
    bool AnglesInGrads = kavro::options::defaults::AnglesInGrads;
    bool DecimalDegrees = kavro::options::defaults::DecimalDegrees;
    std::string OriginNumber;         // short string of 10
    std::string RecorderBaud = kavro::options::defaults::RecorderBaud;  // short string of 6
    std::uint8_t RecorderDataBits = kavro::options::defaults::RecorderDataBits;
    std::uint8_t RecorderStopBits = kavro::options::defaults::RecorderStopBits;
    std::string RecorderParity = kavro::options::defaults::RecorderParity;  // short string of 1: "n", "o" or "e"
    std::string RecorderPort = kavro::options::defaults::RecorderPort;  // short string of 4: "COM1" to "COM9"
    std::string MapFontName = kavro::options::defaults::MapFontName;  // short string of 100; "@name" is a vector font
    double MapFontSize = kavro::options::defaults::MapFontSize;
    std::string ProjectFolder;        // current project; empty when none is open
    std::uint8_t CodeSet = kavro::options::defaults::CodeSet;  // 0-6, see CodeSetTableName
    bool DarkBackground = kavro::options::defaults::DarkBackground;
    std::uint8_t MonitorSize = kavro::options::defaults::MonitorSize;  // 0-3: 14, 15, 17, 20 inches
    bool ShowSectionDivision = kavro::options::defaults::ShowSectionDivision;
    bool SlideMapMenuBar = kavro::options::defaults::SlideMapMenuBar;
    double ScreenLabelSize = kavro::options::defaults::ScreenLabelSize;
    double PrinterLabelSize = kavro::options::defaults::PrinterLabelSize;
    std::string ArchiverPath;
    bool AutoNumbering = kavro::options::defaults::AutoNumbering;
    double PrinterFactorX = kavro::options::defaults::PrinterFactorX;
    double PrinterFactorY = kavro::options::defaults::PrinterFactorY;
    double HeightAboveSeaLevel = kavro::options::defaults::HeightAboveSeaLevel;  // metres
    double TextWidthFactor = kavro::options::defaults::TextWidthFactor;  // width / height of map texts
    std::int32_t EditorFontHeight = kavro::options::defaults::EditorFontHeight;
    bool ConfirmObjectDelete = kavro::options::defaults::ConfirmObjectDelete;
    bool BlackAndWhitePrint = kavro::options::defaults::BlackAndWhitePrint;
    std::int32_t ReportPageLength = kavro::options::defaults::ReportPageLength;
    bool NoLineScaling = kavro::options::defaults::NoLineScaling;
    bool LineWidthByColour = kavro::options::defaults::LineWidthByColour;
    bool RotateAllTexts = kavro::options::defaults::RotateAllTexts;
    std::string CodeTableFolder;      // short string of 50
    std::string CodeTableName;        // short string of 50
    std::uint8_t AngleDecimals = kavro::options::defaults::AngleDecimals;
    std::uint8_t VerticalAngleDecimals = kavro::options::defaults::VerticalAngleDecimals;
    bool ConfirmReportSave = kavro::options::defaults::ConfirmReportSave;
    std::string FormFontName = kavro::options::defaults::FormFontName;  // short string of 50
    double ContourInterval = kavro::options::defaults::ContourInterval;
    bool StorePointsWithoutNumber = kavro::options::defaults::StorePointsWithoutNumber;
    bool RoundCoordinates = kavro::options::defaults::RoundCoordinates;
    std::int32_t RasterColour = kavro::options::defaults::RasterColour;
    bool SelectOneElement = kavro::options::defaults::SelectOneElement;
    bool NoPageFeed = kavro::options::defaults::NoPageFeed;
    std::int32_t DigitizerBaud = kavro::options::defaults::DigitizerBaud;
    std::uint8_t DigitizerStopBits = kavro::options::defaults::DigitizerStopBits;
    std::uint8_t DigitizerParity = kavro::options::defaults::DigitizerParity;  // 0 none, 1 odd, 2 even
    std::uint8_t DigitizerPort = kavro::options::defaults::DigitizerPort;  // COM port number 1-4
    bool AutoOpenMap = kavro::options::defaults::AutoOpenMap;
    bool ChangeScale = kavro::options::defaults::ChangeScale;
    std::array<double, 7> LineWidthFactors = kavro::options::defaults::LineWidthFactors;  // for 0.13, 0.18, 0.25, 0.35, 0.50, 0.70, 1.00 mm
    bool SelectiveNumbers = kavro::options::defaults::SelectiveNumbers;
    bool WarnExistingTask = kavro::options::defaults::WarnExistingTask;
    bool EnglishInterface = kavro::options::defaults::EnglishInterface;
    bool ProjectionReductions = kavro::options::defaults::ProjectionReductions;
    std::uint8_t DigitizerMode = kavro::options::defaults::DigitizerMode;
    bool FastMode = kavro::options::defaults::FastMode;
    std::string ReportTitleHeight = kavro::options::defaults::ReportTitleHeight;  // short string of 4, mm with a decimal point
    std::string ReportFontHeight = kavro::options::defaults::ReportFontHeight;  // short string of 4
    std::string ReportFontName = kavro::options::defaults::ReportFontName;  // short string of 50
    std::string NetworkDrive;         // always empty here: there are no drive letters
    double TextSlant = kavro::options::DefaultTextSlant();  // tangent of the slant angle
    std::uint8_t MisclosureRule = kavro::options::defaults::MisclosureRule;  // 1 or 2
    double GridLineWidth = kavro::options::defaults::GridLineWidth;  // mm
    double ReportLineSpacing = kavro::options::defaults::ReportLineSpacing;
    std::uint8_t ReferenceLineWidth = kavro::options::defaults::ReferenceLineWidth;  // index 0-6 into the nominal widths
    bool TransferThread = kavro::options::defaults::TransferThread;
    bool Export3D = kavro::options::defaults::Export3D;
    bool MapSounds = kavro::options::defaults::MapSounds;
    bool TransferMode40 = kavro::options::defaults::TransferMode40;
    std::int32_t SendDelay = kavro::options::defaults::SendDelay;  // tenths of a second
    bool WhiteCursor = kavro::options::defaults::WhiteCursor;
    std::int32_t Projection = kavro::options::defaults::Projection;  // 0 none, 1 system 1965, 2 factor, 3 system 2000, 4 system 1992
    double ProjectionFactor = kavro::options::defaults::ProjectionFactor;
    std::int32_t NewPointWindowLeft = kavro::options::defaults::NewPointWindowLeft;  // -1: not placed yet
    std::int32_t NewPointWindowTop = kavro::options::defaults::NewPointWindowTop;
    bool NewPointAuto = kavro::options::defaults::NewPointAuto;
    std::string NewPointText;         // short string of 20
    bool ShowSheetEmblem = kavro::options::defaults::ShowSheetEmblem;
    bool WheelZoomCentred = kavro::options::defaults::WheelZoomCentred;
    double WheelZoomFactor = kavro::options::defaults::WheelZoomFactor;
    bool GlobalToolbars = kavro::options::defaults::GlobalToolbars;
    bool TaskFoldersPerTable = kavro::options::defaults::TaskFoldersPerTable;
    std::int32_t RasterPrintMethod = kavro::options::defaults::RasterPrintMethod;
    std::int32_t SectionLineWidth = kavro::options::defaults::SectionLineWidth;
    std::int32_t SectionLineColour = kavro::options::defaults::SectionLineColour;  // grey
    std::int32_t BackgroundColour = kavro::options::defaults::BackgroundColour;  // white; black on a dark background
    double FillDensity = kavro::options::defaults::FillDensity;  // -1: the system's hatch fills
    bool PointCodesToLayers = kavro::options::defaults::PointCodesToLayers;
    bool LabelColourAsPoint = kavro::options::defaults::LabelColourAsPoint;
    bool ContourMarkers = kavro::options::defaults::ContourMarkers;

    bool operator==(const Topcja&) const = default;

    // Capacities of the short strings.
    static constexpr std::size_t AreaUnitLength = 2;
    static constexpr std::size_t OriginLength = 14;
    static constexpr std::size_t OriginNumberLength = 10;
    static constexpr std::size_t RecorderBaudLength = 6;
    static constexpr std::size_t RecorderParityLength = 1;
    static constexpr std::size_t RecorderPortLength = 255;  // a port name kept whole (COM10, /dev/ttyUSB0)
    static constexpr std::size_t MapFontNameLength = 100;
    static constexpr std::size_t CodeTableLength = 50;
    static constexpr std::size_t FormFontNameLength = 50;
    static constexpr std::size_t ReportFontHeightLength = 4;
    static constexpr std::size_t ReportFontNameLength = 50;
    static constexpr std::size_t NewPointTextLength = 20;
};

namespace kavro::options {

// The record as it stands before any file is read.
const Topcja& DefaultOptions();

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
