/*
 * Fills one options record, Topcja, from INI files in layers. LoadProgramOptions and
 * LoadMainWindowOptions give every field they touch a file value or a built-in default;
 * ApplyProjectOptions then lays a project's values over what the record holds, so it has to run
 * after them or its values are overwritten. The readers work on the IniSource interface, and the
 * overloads for concrete INI classes wrap their file in an adapter and pass it on. On the way in,
 * strings are cut, integers narrowed or scaled, and decimals parsed without regard to locale.
 * ChooseMainWindowCodeSet settles the code table and set, and SaveExitOptions writes three keys
 * back.
 */
#include "settings/options.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <numbers>
#include <system_error>

#include "platform/ini/bigini.h"
#include "platform/ini/inifile.h"
#include "platform/text/codepage.h"
#include "settings/optiondefaults.h"

namespace kavro::options {

// The adapters hold a reference to the INI object, so that object must outlive them. The overloads
// below keep theirs on the stack for a single call.
std::string IniFileSource::ReadString(const std::string& section, const std::string& key, const std::string& def) {
    return ini_.ReadString(section, key, def);
}
int IniFileSource::ReadInteger(const std::string& section, const std::string& key, int def) {
    return ini_.ReadInteger(section, key, def);
}
bool IniFileSource::ReadBool(const std::string& section, const std::string& key, bool def) {
    return ini_.ReadBool(section, key, def);
}

std::string BigIniSource::ReadString(const std::string& section, const std::string& key, const std::string& def) {
    return ini_.ReadString(section, key, def);
}
int BigIniSource::ReadInteger(const std::string& section, const std::string& key, int def) {
    return ini_.ReadInteger(section, key, def);
}
bool BigIniSource::ReadBool(const std::string& section, const std::string& key, bool def) {
    return ini_.ReadBool(section, key, def);
}

// Trims blanks and tabs by moving two indexes, then hands the rest to from_chars. " +2.5 " gives
// 2.5 and "1e3" gives 1000; "2,5" gives nullopt because the comma is not a decimal separator here.
std::optional<double> ParseDecimal(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    // from_chars does not accept a leading plus, so it is skipped by hand. Without the check that
    // follows, "+-5" would then be read as -5.
    if (b < e && text[b] == '+') {
        ++b;
        if (b < e && text[b] == '-') return std::nullopt;
    }
    // Ends here for empty or blank text and for a lone "+"; the first-character test below reads
    // text[b] and needs at least one character.
    if (b == e) return std::nullopt;
    // from_chars also takes "inf" and "nan"; a number starts with a digit, a point or a sign.
    const char c = text[b] == '-' && b + 1 < e ? text[b + 1] : text[b];
    if (!(c == '.' || (c >= '0' && c <= '9'))) return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data() + b, text.data() + e, value, std::chars_format::general);
    // The number must use up the whole text: "12 mm" stops after 12 and is refused. A value
    // outside the range of double, such as "1e999", comes back as an error in ec.
    if (ec != std::errc() || end != text.data() + e || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A missing key is read as an empty string, which ParseDecimal refuses, so missing, blank and
// malformed values all end in `def`. A written "0" is a number and is kept.
double ReadDecimal(IniSource& ini, const std::string& section, const std::string& key, double def) {
    return ParseDecimal(ini.ReadString(section, key, "")).value_or(def);
}

// The slant is held as a tangent, so 15 degrees becomes about 0.268. It is the initialiser of
// Topcja::TextSlant, hence also the default when the "poch" key is missing.
double DefaultTextSlant() { return std::tan(15.0 * std::numbers::pi / 180.0); }

const Topcja& DefaultOptions() {
    // Built on the first call, so it can be used during static initialisation elsewhere without
    // depending on the order of source files.
    static const Topcja defaults;
    return defaults;
}

}  // namespace kavro::options

namespace {

using kavro::options::ReadDecimal;
using kavro::text::leftChars;

// Keeps the low eight bits and does not clamp: 258 becomes 2 and -1 becomes 255.
std::uint8_t lowByte(int v) { return static_cast<std::uint8_t>(v); }
// The same cut read as a signed byte: -1 stays -1, while 200 becomes -56. The zones use it so that
// a negative number stays below zero for the `Zone1965 <= 0` tests.
std::int8_t lowByteSigned(int v) { return static_cast<std::int8_t>(static_cast<std::uint8_t>(v)); }

// First n characters with the first comma turned into a point.
std::string reportHeight(const std::string& text) {
    // The cut comes first and the comma is swapped one for one, so the result stays within the
    // field's capacity: "12,55" becomes "12,5" and then "12.5".
    std::string s = leftChars(text, Topcja::ReportFontHeightLength);
    if (auto p = s.find(','); p != std::string::npos) s[p] = '.';
    return s;
}

// The record as it starts: every default below is taken from it.
const Topcja& defaults() {
    static const Topcja d;
    return d;
}

// Hectares win when both switches are on. " a" carries a leading blank, which makes it two
// characters like the other units.
std::string areaUnit(IniSource& ini) {
    if (ini.ReadBool("jednostki", "hektary", false)) return "ha";
    if (ini.ReadBool("jednostki", "ary", false)) return " a";
    return defaults().AreaUnit;
}

// A decimal key given in other units than its field's: `convert` of the
// number, or `def` when the key is missing or not a number.
double readConverted(IniSource& ini, const std::string& section, const std::string& key, double (*convert)(double),
                     double def) {
    // `def` is already in the field's unit and is returned without conversion; running it through
    // `convert` would apply the change of unit twice.
    const std::optional<double> v = kavro::options::ParseDecimal(ini.ReadString(section, key, ""));
    return v ? convert(*v) : def;
}

// An integer key that holds its field times `scale`.
double readScaled(IniSource& ini, const std::string& section, const std::string& key, double scale, double def) {
    // The default is scaled up so that ReadInteger can return it, then divided back like a stored
    // value. Rounding matters: 0.29 * 100 falls just under 29 in binary, and a plain cast would
    // give 28. The scaled default must fit an int, which at a scale of 10000000 means a magnitude
    // below about 214.
    return ini.ReadInteger(section, key, static_cast<int>(std::lround(def * scale))) / scale;
}

// Converters for readConverted: 45 degrees gives a tangent of 1, and 80 percent gives 0.8.
double degreesTangent(double degrees) { return std::tan(degrees * std::numbers::pi / 180.0); }
double percent(double value) { return value / 100.0; }

// The background without a colour of its own: black on a dark background.
std::int32_t backgroundFor(bool dark) { return dark ? 0 : defaults().BackgroundColour; }

constexpr double kHeightScale = 100.0;       // Wys. npm: centimetres
constexpr double kFactorScale = 10000000.0;  // printer and line width factors

// This table and the two below are indexed by the same code set number, so a new set needs an
// entry at the same place in all three along with a higher CodeSetCount. A list left too short
// still compiles and fills up with null pointers or zeros.
const char* const kCodeTables[CodeSetCount] = {
    "i_k1", "i_gi", "i_gi26", "i_k1n", "i_gi2000", "i_gi2005", "i_deu"};
const int kCodeGroupKinds[CodeSetCount] = {0, 1, 1, 0, 1, 1, 3};
const char* const kCodeStatus[CodeSetCount] = {"K-1",           "Geo-Info 2.0", "Geo-Info 2.6", "K-1 1998",
                                               "Geo-Info 2000", "Geo-Info V",   "Codeliste DE"};

// Tested before a number is used as an index into the tables above or stored in the one-byte
// CodeSet, so callers may pass numbers straight from a file.
bool validCodeSet(int set) { return set >= 0 && set < CodeSetCount; }

}  // namespace

// Defaults come from a fresh record and not from `o`, so loading again drops what a project had
// put into these fields. Fields not assigned here, such as MapFontName, keep their value.
void LoadProgramOptions(IniSource& ini, Topcja& o) {
    const Topcja& d = defaults();
    // Report fonts.
    o.ReportLineSpacing = ReadDecimal(ini, "Napisy", "rap_ods", d.ReportLineSpacing);
    o.ReportTitleHeight = reportHeight(ini.ReadString("Napisy", "rap_font_h_tyt", d.ReportTitleHeight));
    o.ReportFontHeight = reportHeight(ini.ReadString("Napisy", "rap_font_h", d.ReportFontHeight));
    o.ReportFontName = leftChars(ini.ReadString("Napisy", "rap_font", d.ReportFontName), Topcja::ReportFontNameLength);

    o.SlideMapMenuBar = ini.ReadBool("mapa", "pasek", d.SlideMapMenuBar);
    o.EnglishInterface = ini.ReadBool("Opcje", "English", d.EnglishInterface);
    o.ChangeScale = ini.ReadBool("Mapa", "Zmieniaj_skale", d.ChangeScale);
    o.AutoOpenMap = ini.ReadBool("mapa", "AutoMapy", d.AutoOpenMap);
    o.LineWidthByColour = ini.ReadBool("mapa", "Grubosc", d.LineWidthByColour);
    o.BlackAndWhitePrint = ini.ReadBool("Mapa", "czarne", d.BlackAndWhitePrint);

    // Accuracy and projection.
    o.XYDecimals = lowByte(ini.ReadInteger("dok", "xy", d.XYDecimals));
    o.HDecimals = lowByte(ini.ReadInteger("dok", "h", d.HDecimals));
    o.AreaDecimals = lowByte(ini.ReadInteger("dok", "pow", d.AreaDecimals));
    o.AngleDecimals = lowByte(ini.ReadInteger("dok", "kpoz", d.AngleDecimals));
    o.VerticalAngleDecimals = lowByte(ini.ReadInteger("dok", "kpion", d.VerticalAngleDecimals));
    o.Zone2000 = lowByteSigned(ini.ReadInteger("dok", "poludnik", d.Zone2000));
    // Must be read before Projection. A positive zone forces projection 1 and the "odwzorowanie"
    // key is not consulted: strefa=3 with odwzorowanie=3 gives 1.
    o.Zone1965 = lowByteSigned(ini.ReadInteger("dok", "strefa", d.Zone1965));
    o.Projection = o.Zone1965 <= 0 ? ini.ReadInteger("dok", "odwzorowanie", d.Projection) : 1;
    o.ProjectionFactor = ReadDecimal(ini, "dok", "wsp_odwz", d.ProjectionFactor);
    // Stored as whole centimetres, held in metres: 12550 becomes 125.5.
    o.HeightAboveSeaLevel = readScaled(ini, "dok", "Wys. npm", kHeightScale, d.HeightAboveSeaLevel);

    o.OriginNumber = leftChars(ini.ReadString("poczatki", "n", d.OriginNumber), Topcja::OriginNumberLength);
    o.OriginX = leftChars(ini.ReadString("poczatki", "x", d.OriginX), Topcja::OriginLength);
    o.OriginY = leftChars(ini.ReadString("poczatki", "y", d.OriginY), Topcja::OriginLength);
    o.OriginH = leftChars(ini.ReadString("poczatki", "h", d.OriginH), Topcja::OriginLength);

    o.ConfirmReportSave = ini.ReadBool("Raporty", "Potwierdzaj", d.ConfirmReportSave);
    o.NoPageFeed = ini.ReadBool("Raporty", "Brak_wys_strony", d.NoPageFeed);
    o.AnglesInGrads = ini.ReadBool("jednostki", "grady", d.AnglesInGrads);
    o.DecimalDegrees = ini.ReadBool("jednostki", "stopnie2", d.DecimalDegrees);
    o.MisclosureRule = lowByte(ini.ReadInteger("Obliczenia", "maxd", d.MisclosureRule));
    o.TaskFoldersPerTable = ini.ReadBool("Obliczenia", "zad_tab_rob", d.TaskFoldersPerTable);
    o.ArchiverPath = ini.ReadString("projekt", "arj", d.ArchiverPath);

    o.ShowSectionDivision = ini.ReadBool("mapa", "godlo", d.ShowSectionDivision);
    o.SelectiveNumbers = ini.ReadBool("mapa", "All_nr", d.SelectiveNumbers);
    // The key says that lines are scaled, the field that they are not. Both the default and the
    // result are negated, so a missing key still gives the default of NoLineScaling.
    o.NoLineScaling = !ini.ReadBool("mapa", "Skalowanie_linii", !d.NoLineScaling);

    o.ScreenLabelSize = ReadDecimal(ini, "mapa", "cz", d.ScreenLabelSize);
    o.PrinterLabelSize = ReadDecimal(ini, "mapa", "czd", d.PrinterLabelSize);
    // The file holds degrees here and percent in the next key, while the fields hold a tangent and
    // a ratio.
    o.TextSlant = readConverted(ini, "mapa", "poch", degreesTangent, d.TextSlant);
    o.TextWidthFactor = readConverted(ini, "mapa", "Szer_font", percent, d.TextWidthFactor);

    // Printer calibration: set 1 has no key suffix, sets 2 to 10 their number.
    const int set = ini.ReadInteger("mapa", "Zestaw_wsp", 1);
    const std::string suffix = set >= 2 && set <= 10 ? std::to_string(set) : std::string();
    o.PrinterFactorX = readScaled(ini, "mapa", "Poprawka_druk_X" + suffix, kFactorScale, d.PrinterFactorX);
    o.PrinterFactorY = readScaled(ini, "mapa", "Poprawka_druk_Y" + suffix, kFactorScale, d.PrinterFactorY);
    // Keys L0 to L6, one for each nominal width in the order given at the field. They take no set
    // suffix, so the calibration sets share them.
    for (std::size_t i = 0; i < o.LineWidthFactors.size(); ++i)
        o.LineWidthFactors[i] = readScaled(ini, "mapa", "L" + std::to_string(i), kFactorScale, d.LineWidthFactors[i]);

    o.ConfirmObjectDelete = ini.ReadBool("mapa", "Del_Uwaga", d.ConfirmObjectDelete);
    o.RotateAllTexts = ini.ReadBool("mapa", "Obracaj_teksty", d.RotateAllTexts);
    o.SelectOneElement = ini.ReadBool("mapa", "zaznacz1", d.SelectOneElement);
    o.MapSounds = ini.ReadBool("mapa", "sound", d.MapSounds);
    o.WhiteCursor = ini.ReadBool("mapa", "bialy", d.WhiteCursor);
    o.AutoNumbering = ini.ReadBool("tabele", "auto", d.AutoNumbering);

    o.AreaUnit = areaUnit(ini);

    // Data recorder and digitiser links.
    o.RecorderBaud = leftChars(ini.ReadString("transmisja", "szybkosc", d.RecorderBaud), Topcja::RecorderBaudLength);
    o.SendDelay = ini.ReadInteger("transmisja", "delay", d.SendDelay);
    o.RecorderDataBits = lowByte(ini.ReadInteger("transmisja", "bity", d.RecorderDataBits));
    o.RecorderParity =
        leftChars(ini.ReadString("transmisja", "kontrola", d.RecorderParity), Topcja::RecorderParityLength);
    o.RecorderPort = leftChars(ini.ReadString("transmisja", "port", d.RecorderPort), Topcja::RecorderPortLength);
    o.TransferThread = ini.ReadBool("transmisja", "watek", d.TransferThread);
    o.TransferMode40 = ini.ReadBool("transmisja", "40", d.TransferMode40);
    o.DigitizerBaud = ini.ReadInteger("transmisja", "d_szybkosc", d.DigitizerBaud);
    o.DigitizerParity = lowByte(ini.ReadInteger("transmisja", "d_kontrola", d.DigitizerParity));
    o.DigitizerPort = lowByte(ini.ReadInteger("transmisja", "d_port", d.DigitizerPort));
    o.DigitizerStopBits = lowByte(ini.ReadInteger("transmisja", "d_stop", d.DigitizerStopBits));
    o.DigitizerMode = lowByte(ini.ReadInteger("transmisja", "d_tryb", d.DigitizerMode));

    o.EditorFontHeight = ini.ReadInteger("Napisy", "Edytory", d.EditorFontHeight);
    o.ContourInterval = ReadDecimal(ini, "mapa", "Ciecie_warstwicowe", d.ContourInterval);

    o.StorePointsWithoutNumber = ini.ReadBool("Obliczenia", "Bez_numeru", d.StorePointsWithoutNumber);
    o.RoundCoordinates = ini.ReadBool("Obliczenia", "Zaokr_wsp", d.RoundCoordinates);
    o.ProjectionReductions = ini.ReadBool("Obliczenia", "Red_odwr", d.ProjectionReductions);
    o.WarnExistingTask = ini.ReadBool("Obliczenia", "Zadania", d.WarnExistingTask);
    o.FastMode = ini.ReadBool("mapa", "fast", d.FastMode);
}

// Passing the adapter selects the IniSource overload, so this does not call itself.
void LoadProgramOptions(TIniFile& ini, Topcja& options) {
    kavro::options::IniFileSource source(ini);
    LoadProgramOptions(source, options);
}

void LoadProgramOptions(TBigIniFile& ini, Topcja& options) {
    kavro::options::BigIniSource source(ini);
    LoadProgramOptions(source, options);
}

// The captions are spelled differently from kCodeStatus ("GeoInfo 2.0" against "Geo-Info 2.0"), so
// they are kept apart from that table. Sets 4 and 5 have Geo-Info status texts too, yet give
// nullopt.
std::optional<std::string> GeoInfoExportCaption(int codeSet) {
    if (codeSet == 1) return "GeoInfo 2.0";
    if (codeSet == 2) return "GeoInfo 2.6";
    return std::nullopt;
}

void LoadMainWindowOptions(IniSource& ini, Topcja& o, bool& useCharacterCodes) {
    const Topcja& d = defaults();
    // These four are reset without looking at the file.
    o.NewPointWindowLeft = d.NewPointWindowLeft;
    o.NewPointAuto = d.NewPointAuto;
    o.NewPointText = d.NewPointText;
    o.ProjectFolder = d.ProjectFolder;

    o.PointCodesToLayers = ini.ReadBool("mapa", "kody_warstwy", d.PointCodesToLayers);
    o.LabelColourAsPoint = ini.ReadBool("mapa", "kolor_opisu_jak_punktu", d.LabelColourAsPoint);

    o.MapFontName = leftChars(ini.ReadString("Napisy", "font", d.MapFontName), Topcja::MapFontNameLength);
    o.FormFontName = leftChars(ini.ReadString("Napisy", "Form_font", d.FormFontName), Topcja::FormFontNameLength);
    // A missing key reads as "znak" and switches character codes on. The comparison is exact, so
    // "Znak" leaves the caller's value as it was.
    const std::string mode = ini.ReadString("Tryb_wyswietlania", "tryb", "znak");
    if (mode == "znak")
        useCharacterCodes = true;
    else if (mode == "liczba")
        useCharacterCodes = false;
    // Any non-zero number means dark. This has to come before the next line, whose default depends
    // on it: kolor=1 without kolor2 gives black, while a stored kolor2 wins on either background.
    o.DarkBackground = ini.ReadInteger("mapa_c", "kolor", d.DarkBackground ? 1 : 0) != 0;
    o.BackgroundColour = ini.ReadInteger("mapa_c", "kolor2", backgroundFor(o.DarkBackground));
    o.MapFontSize = ReadDecimal(ini, "Napisy", "wielkosc", d.MapFontSize);
    o.GridLineWidth = ReadDecimal(ini, "Mapa", "Gr_siatki", d.GridLineWidth);
    o.FillDensity = ReadDecimal(ini, "Mapa", "wsp_wypel", d.FillDensity);
    o.ReferenceLineWidth = lowByte(ini.ReadInteger("Mapa", "Gr_odn", d.ReferenceLineWidth));
    o.SectionLineWidth = ini.ReadInteger("Mapa", "Gr_ps", d.SectionLineWidth);
    o.SectionLineColour = ini.ReadInteger("Mapa", "Siatka_kol", d.SectionLineColour);
    o.MonitorSize = lowByte(ini.ReadInteger("Mapa", "monitor", d.MonitorSize));
    o.ShowSheetEmblem = ini.ReadBool("mapa", "view_godlo", d.ShowSheetEmblem);
    o.GlobalToolbars = ini.ReadBool("mapa", "new_tool", d.GlobalToolbars);
    o.WheelZoomFactor = ReadDecimal(ini, "mapa", "zoom_wsp", d.WheelZoomFactor);
    o.WheelZoomCentred = ini.ReadBool("mapa", "zoom_centr", d.WheelZoomCentred);
    o.RasterColour = ini.ReadInteger("Mapa", "Raster_kolor", d.RasterColour);
    o.RasterPrintMethod = ini.ReadInteger("mapa", "metoda_druku_rcf", d.RasterPrintMethod);

    o.ContourMarkers = d.ContourMarkers;
    // No project is open yet.
    o.WorkTableName = d.WorkTableName;
    o.BaseTableName = d.BaseTableName;
    o.BaseTableFolder = d.BaseTableFolder;

    o.ReportPageLength = ini.ReadInteger("Drukarka", "Dlugosc_strony", d.ReportPageLength);
}

void LoadMainWindowOptions(TIniFile& binInit, Topcja& options, bool& useCharacterCodes) {
    kavro::options::IniFileSource source(binInit);
    LoadMainWindowOptions(source, options, useCharacterCodes);
}

std::string CodeSetTableName(int codeSet) { return validCodeSet(codeSet) ? kCodeTables[codeSet] : ""; }
int CodeSetGroupKind(int codeSet) { return validCodeSet(codeSet) ? kCodeGroupKinds[codeSet] : -1; }
std::string CodeSetStatusText(int codeSet) { return validCodeSet(codeSet) ? kCodeStatus[codeSet] : ""; }

// Works in two steps: first the table named in the file or its fallback goes into the record, then
// a set number may redirect the dictionary to the program's own table. The second step leaves
// CodeTableFolder and CodeTableName alone, so with project set 4 the dictionary is "i_gi2000" from
// `binFolder` while the record still names the table of the first step.
CodeSetChoice ChooseMainWindowCodeSet(IniSource& ini, int projectCodeSet, const std::string& binFolder,
                                      int languageId, const std::function<bool(const std::string&)>& fileExists,
                                      Topcja& o) {
    const bool german = languageId == GermanLanguageId;
    CodeSetChoice choice;
    // Folder and name are cut before the existence test, so the path tested is the one the record
    // keeps.
    o.CodeTableFolder = leftChars(ini.ReadString("Instrukcja", "n_bazy_instr", ""), Topcja::CodeTableLength);
    o.CodeTableName = leftChars(ini.ReadString("Instrukcja", "n_tabeli_instr", ""), Topcja::CodeTableLength);
    // An empty `fileExists` counts as "not found"; testing it first avoids calling an empty
    // std::function, which throws.
    if (!fileExists || !fileExists(o.CodeTableFolder + "/" + o.CodeTableName)) {
        const int fallback = german ? 6 : 0;
        // The program's own folder is never cut: a cut path names another folder.
        o.CodeTableFolder = binFolder;
        o.CodeTableName = CodeSetTableName(fallback);
        o.CodeSet = static_cast<std::uint8_t>(fallback);
        choice.GroupKind = CodeSetGroupKind(fallback);
    }
    choice.DictionaryFolder = o.CodeTableFolder;
    choice.DictionaryName = o.CodeTableName;

    int set = projectCodeSet;
    // The file's number is read only when the project names no set and the interface is not
    // German. With the key missing it is 0, a valid set, so the second step then picks "i_k1".
    if (set < 0) set = german ? 6 : ini.ReadInteger("Instrukcja", "numer", 0);
    // A number such as 9 skips this block and the table from the first step stays. If that table
    // was found on disk, CodeSet keeps what the record held before and GroupKind stays -1.
    if (validCodeSet(set)) {
        o.CodeSet = static_cast<std::uint8_t>(set);
        choice.GroupKind = CodeSetGroupKind(set);
        choice.DictionaryFolder = binFolder;
        choice.DictionaryName = CodeSetTableName(set);
    }
    // Copied last, after both steps may have changed the record, so the two agree.
    choice.CodeSet = o.CodeSet;
    return choice;
}

// All negative numbers become -1, the same as a missing key. There is no upper limit: 9 comes back
// as 9, so callers must check the range before using it as an index.
int ReadProjectCodeSet(IniSource& projectOptions) {
    const int set = projectOptions.ReadInteger("Instrukcja", "numer", -1);
    return set < 0 ? -1 : set;
}

// Most defaults here are the record's own values, so a key the project lacks leaves the present
// setting, including one from a project applied earlier.
int ApplyProjectOptions(IniSource& ini, Topcja& o) {
    const Topcja& d = defaults();
    o.DarkBackground = ini.ReadInteger("mapa_c", "kolor", o.DarkBackground ? 1 : 0) != 0;
    // Not an overlay: without kolor2 the colour follows the dark switch, and a colour loaded
    // before is replaced.
    o.BackgroundColour = ini.ReadInteger("mapa_c", "kolor2", backgroundFor(o.DarkBackground));
    o.XYDecimals = lowByte(ini.ReadInteger("dok", "xy", o.XYDecimals));
    o.HDecimals = lowByte(ini.ReadInteger("dok", "h", o.HDecimals));
    o.AreaDecimals = lowByte(ini.ReadInteger("dok", "pow", o.AreaDecimals));
    o.AngleDecimals = lowByte(ini.ReadInteger("dok", "kpoz", o.AngleDecimals));
    o.Zone2000 = lowByteSigned(ini.ReadInteger("dok", "poludnik", o.Zone2000));
    // If the project names no zone, the one already in the record decides the projection below,
    // and a positive one still forces 1.
    o.Zone1965 = lowByteSigned(ini.ReadInteger("dok", "strefa", o.Zone1965));
    // These fall back to the program's defaults, not to what the record holds.
    o.Projection = o.Zone1965 <= 0 ? ini.ReadInteger("dok", "odwzorowanie", d.Projection) : 1;
    o.ProjectionFactor = ReadDecimal(ini, "dok", "wsp_odwz", d.ProjectionFactor);
    o.HeightAboveSeaLevel = readScaled(ini, "dok", "Wys. npm", kHeightScale, d.HeightAboveSeaLevel);
    o.NoLineScaling = !ini.ReadBool("mapa", "Skalowanie_linii", !d.NoLineScaling);
    const int set = ReadProjectCodeSet(ini);
    if (validCodeSet(set)) o.CodeSet = static_cast<std::uint8_t>(set);
    o.AnglesInGrads = ini.ReadBool("jednostki", "grady", o.AnglesInGrads);
    o.DecimalDegrees = ini.ReadBool("jednostki", "stopnie2", o.DecimalDegrees);
    // areaUnit does not look at the record: a project with neither unit switch on gets the default
    // unit, even if init.INI had chosen hectares.
    o.AreaUnit = areaUnit(ini);
    // Returned as read, so a number above 6 reaches the caller although CodeSet was left
    // unchanged.
    return set;
}

int ApplyProjectOptions(TIniFile& projectOptions, Topcja& options) {
    kavro::options::IniFileSource source(projectOptions);
    return ApplyProjectOptions(source, options);
}

int ApplyProjectOptions(TBigIniFile& projectOptions, Topcja& options) {
    kavro::options::BigIniSource source(projectOptions);
    return ApplyProjectOptions(source, options);
}

// The three keys are ones LoadProgramOptions reads back. The number is formatted before the first
// write, so a failure there leaves the file untouched; an exception from a later write can come
// after earlier keys were set.
bool SaveExitOptions(TIniFile& ini, const Topcja& o) noexcept {
    try {
        // Fixed notation of the largest double takes 309 digits before the point, so the buffer
        // has room for that, a sign, the point and 89 decimals. HDecimals can be as high as 255,
        // and a text that does not fit is reported through `ec`.
        char buf[400];
        // to_chars writes a point in every locale, which is what ParseDecimal expects. The
        // interval is rounded to the height decimals: 0.5 with two is stored as "0.50", and 0.26
        // with one comes back as 0.3.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, o.ContourInterval, std::chars_format::fixed,
                                       static_cast<int>(o.HDecimals));
        if (ec != std::errc()) return false;
        // to_chars adds no terminating zero, so the string is built from both ends of the range.
        ini.WriteString("mapa", "Ciecie_warstwicowe", std::string(buf, end));
        ini.WriteBool("mapa", "All_nr", o.SelectiveNumbers);
        ini.WriteBool("mapa", "fast", o.FastMode);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
