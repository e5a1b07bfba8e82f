#include "settings/options.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <numbers>
#include <system_error>

#include "platform/ini/bigini.h"
#include "platform/ini/inifile.h"
#include "platform/text/codepage.h"

namespace kavro::options {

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

std::optional<double> ParseDecimal(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    if (b < e && text[b] == '+') {
        ++b;
        if (b < e && text[b] == '-') return std::nullopt;
    }
    if (b == e) return std::nullopt;
    // from_chars also takes "inf" and "nan"; a number starts with a digit, a point or a sign.
    const char c = text[b] == '-' && b + 1 < e ? text[b + 1] : text[b];
    if (!(c == '.' || (c >= '0' && c <= '9'))) return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data() + b, text.data() + e, value, std::chars_format::general);
    if (ec != std::errc() || end != text.data() + e || !std::isfinite(value)) return std::nullopt;
    return value;
}

double ReadDecimal(IniSource& ini, const std::string& section, const std::string& key, double def) {
    return ParseDecimal(ini.ReadString(section, key, "")).value_or(def);
}

}  // namespace kavro::options

namespace {

using kavro::options::ReadDecimal;
using kavro::text::leftChars;

std::uint8_t lowByte(int v) { return static_cast<std::uint8_t>(v); }
std::int8_t lowByteSigned(int v) { return static_cast<std::int8_t>(static_cast<std::uint8_t>(v)); }

// First n characters with the first comma turned into a point.
std::string reportHeight(const std::string& text) {
    std::string s = leftChars(text, Topcja::ReportFontHeightLength);
    if (auto p = s.find(','); p != std::string::npos) s[p] = '.';
    return s;
}

std::string areaUnit(IniSource& ini) {
    if (ini.ReadBool("jednostki", "hektary", false)) return "ha";
    if (ini.ReadBool("jednostki", "ary", false)) return " a";
    return "m2";
}

double degreesTangent(double degrees) { return std::tan(degrees * std::numbers::pi / 180.0); }

const char* const kCodeTables[CodeSetCount] = {
    "i_k1", "i_gi", "i_gi26", "i_k1n", "i_gi2000", "i_gi2005", "i_deu"};
const int kCodeGroupKinds[CodeSetCount] = {0, 1, 1, 0, 1, 1, 3};
const char* const kCodeStatus[CodeSetCount] = {"K-1",           "Geo-Info 2.0", "Geo-Info 2.6", "K-1 1998",
                                               "Geo-Info 2000", "Geo-Info V",   "Codeliste DE"};

bool validCodeSet(int set) { return set >= 0 && set < CodeSetCount; }

}  // namespace

void LoadProgramOptions(IniSource& ini, Topcja& o) {
    // Report fonts.
    o.ReportLineSpacing = ReadDecimal(ini, "Napisy", "rap_ods", 0.5);
    o.ReportTitleHeight = reportHeight(ini.ReadString("Napisy", "rap_font_h_tyt", "3"));
    o.ReportFontHeight = reportHeight(ini.ReadString("Napisy", "rap_font_h", "2.2"));
    o.ReportFontName = leftChars(ini.ReadString("Napisy", "rap_font", "Arial"), Topcja::ReportFontNameLength);

    o.SlideMapMenuBar = ini.ReadBool("mapa", "pasek", false);
    o.EnglishInterface = ini.ReadBool("Opcje", "English", false);
    o.ChangeScale = ini.ReadBool("Mapa", "Zmieniaj_skale", true);
    o.AutoOpenMap = ini.ReadBool("mapa", "AutoMapy", true);
    o.LineWidthByColour = ini.ReadBool("mapa", "Grubosc", false);
    o.BlackAndWhitePrint = ini.ReadBool("Mapa", "czarne", false);

    // Accuracy and projection.
    o.XYDecimals = lowByte(ini.ReadInteger("dok", "xy", 2));
    o.HDecimals = lowByte(ini.ReadInteger("dok", "h", 3));
    o.AreaDecimals = lowByte(ini.ReadInteger("dok", "pow", 0));
    o.AngleDecimals = lowByte(ini.ReadInteger("dok", "kpoz", 4));
    o.VerticalAngleDecimals = lowByte(ini.ReadInteger("dok", "kpion", 4));
    o.Zone2000 = lowByteSigned(ini.ReadInteger("dok", "poludnik", 0));
    o.Zone1965 = lowByteSigned(ini.ReadInteger("dok", "strefa", 0));
    o.Projection = o.Zone1965 <= 0 ? ini.ReadInteger("dok", "odwzorowanie", 0) : 1;
    o.ProjectionFactor = ReadDecimal(ini, "dok", "wsp_odwz", 1.0);
    o.HeightAboveSeaLevel = ini.ReadInteger("dok", "Wys. npm", 0) / 100.0;

    o.OriginNumber = leftChars(ini.ReadString("poczatki", "n", ""), Topcja::OriginNumberLength);
    o.OriginX = leftChars(ini.ReadString("poczatki", "x", "0"), Topcja::OriginLength);
    o.OriginY = leftChars(ini.ReadString("poczatki", "y", "0"), Topcja::OriginLength);
    o.OriginH = leftChars(ini.ReadString("poczatki", "h", "0"), Topcja::OriginLength);

    o.ConfirmReportSave = ini.ReadBool("Raporty", "Potwierdzaj", true);
    o.NoPageFeed = ini.ReadBool("Raporty", "Brak_wys_strony", false);
    o.AnglesInGrads = ini.ReadBool("jednostki", "grady", true);
    o.DecimalDegrees = ini.ReadBool("jednostki", "stopnie2", false);
    o.MisclosureRule = lowByte(ini.ReadInteger("Obliczenia", "maxd", 1));
    o.TaskFoldersPerTable = ini.ReadBool("Obliczenia", "zad_tab_rob", false);
    o.ArchiverPath = ini.ReadString("projekt", "arj", "");

    o.ShowSectionDivision = ini.ReadBool("mapa", "godlo", false);
    o.SelectiveNumbers = ini.ReadBool("mapa", "All_nr", true);
    o.NoLineScaling = !ini.ReadBool("mapa", "Skalowanie_linii", true);

    o.ScreenLabelSize = ReadDecimal(ini, "mapa", "cz", 2.2);
    o.PrinterLabelSize = ReadDecimal(ini, "mapa", "czd", 1.5);
    o.TextSlant = degreesTangent(ReadDecimal(ini, "mapa", "poch", 15.0));
    o.TextWidthFactor = ReadDecimal(ini, "mapa", "Szer_font", 50.0) / 100.0;

    // Printer calibration: set 1 has no key suffix, sets 2 to 10 their number.
    const int set = ini.ReadInteger("mapa", "Zestaw_wsp", 1);
    const std::string suffix = set >= 2 && set <= 10 ? std::to_string(set) : std::string();
    o.PrinterFactorX = ini.ReadInteger("mapa", "Poprawka_druk_X" + suffix, 10000000) / 10000000.0;
    o.PrinterFactorY = ini.ReadInteger("mapa", "Poprawka_druk_Y" + suffix, 10000000) / 10000000.0;
    for (std::size_t i = 0; i < o.LineWidthFactors.size(); ++i)
        o.LineWidthFactors[i] = ini.ReadInteger("mapa", "L" + std::to_string(i), 10000000) / 10000000.0;

    o.ConfirmObjectDelete = ini.ReadBool("mapa", "Del_Uwaga", false);
    o.RotateAllTexts = ini.ReadBool("mapa", "Obracaj_teksty", false);
    o.SelectOneElement = ini.ReadBool("mapa", "zaznacz1", true);
    o.MapSounds = ini.ReadBool("mapa", "sound", false);
    o.WhiteCursor = ini.ReadBool("mapa", "bialy", false);
    o.AutoNumbering = ini.ReadBool("tabele", "auto", false);

    o.AreaUnit = areaUnit(ini);

    // Data recorder and digitiser links.
    o.RecorderBaud = leftChars(ini.ReadString("transmisja", "szybkosc", "9600"), Topcja::RecorderBaudLength);
    o.SendDelay = ini.ReadInteger("transmisja", "delay", 10);
    o.RecorderDataBits = lowByte(ini.ReadInteger("transmisja", "bity", 8));
    o.RecorderParity = leftChars(ini.ReadString("transmisja", "kontrola", "n"), Topcja::RecorderParityLength);
    o.RecorderPort = leftChars(ini.ReadString("transmisja", "port", "COM2"), Topcja::RecorderPortLength);
    o.TransferThread = ini.ReadBool("transmisja", "watek", true);
    o.TransferMode40 = ini.ReadBool("transmisja", "40", false);
    o.DigitizerBaud = ini.ReadInteger("transmisja", "d_szybkosc", 9600);
    o.DigitizerParity = lowByte(ini.ReadInteger("transmisja", "d_kontrola", 0));
    o.DigitizerPort = lowByte(ini.ReadInteger("transmisja", "d_port", 2));
    o.DigitizerStopBits = lowByte(ini.ReadInteger("transmisja", "d_stop", 1));
    o.DigitizerMode = lowByte(ini.ReadInteger("transmisja", "d_tryb", 0));

    o.EditorFontHeight = ini.ReadInteger("Napisy", "Edytory", 8);
    o.ContourInterval = ReadDecimal(ini, "mapa", "Ciecie_warstwicowe", 1.0);

    o.StorePointsWithoutNumber = ini.ReadBool("Obliczenia", "Bez_numeru", false);
    o.RoundCoordinates = ini.ReadBool("Obliczenia", "Zaokr_wsp", false);
    o.ProjectionReductions = ini.ReadBool("Obliczenia", "Red_odwr", false);
    o.WarnExistingTask = ini.ReadBool("Obliczenia", "Zadania", false);
    o.FastMode = ini.ReadBool("mapa", "fast", false);
}

void LoadProgramOptions(TIniFile& ini, Topcja& options) {
    kavro::options::IniFileSource source(ini);
    LoadProgramOptions(source, options);
}

void LoadProgramOptions(TBigIniFile& ini, Topcja& options) {
    kavro::options::BigIniSource source(ini);
    LoadProgramOptions(source, options);
}

std::optional<std::string> GeoInfoExportCaption(int codeSet) {
    if (codeSet == 1) return "GeoInfo 2.0";
    if (codeSet == 2) return "GeoInfo 2.6";
    return std::nullopt;
}

void LoadMainWindowOptions(IniSource& ini, Topcja& o, bool& useCharacterCodes) {
    o.NewPointWindowLeft = -1;
    o.NewPointAuto = false;
    o.NewPointText.clear();
    o.ProjectFolder.clear();

    o.PointCodesToLayers = ini.ReadBool("mapa", "kody_warstwy", true);
    o.LabelColourAsPoint = ini.ReadBool("mapa", "kolor_opisu_jak_punktu", false);

    o.MapFontName = leftChars(ini.ReadString("Napisy", "font", "@KAVRO"), Topcja::MapFontNameLength);
    o.FormFontName = leftChars(ini.ReadString("Napisy", "Form_font", "@KAVRO"), Topcja::FormFontNameLength);
    const std::string mode = ini.ReadString("Tryb_wyswietlania", "tryb", "znak");
    if (mode == "znak")
        useCharacterCodes = true;
    else if (mode == "liczba")
        useCharacterCodes = false;
    o.DarkBackground = ini.ReadInteger("mapa_c", "kolor", 0) != 0;
    o.BackgroundColour = ini.ReadInteger("mapa_c", "kolor2", o.DarkBackground ? 0 : 16777215);
    o.MapFontSize = ReadDecimal(ini, "Napisy", "wielkosc", 10.0);
    o.GridLineWidth = ReadDecimal(ini, "Mapa", "Gr_siatki", 0.13);
    o.FillDensity = ReadDecimal(ini, "Mapa", "wsp_wypel", -1.0);
    o.ReferenceLineWidth = lowByte(ini.ReadInteger("Mapa", "Gr_odn", 0));
    o.SectionLineWidth = ini.ReadInteger("Mapa", "Gr_ps", 3);
    o.SectionLineColour = ini.ReadInteger("Mapa", "Siatka_kol", 8421504);
    o.MonitorSize = lowByte(ini.ReadInteger("Mapa", "monitor", 0));
    o.ShowSheetEmblem = ini.ReadBool("mapa", "view_godlo", false);
    o.GlobalToolbars = ini.ReadBool("mapa", "new_tool", false);
    o.WheelZoomFactor = ReadDecimal(ini, "mapa", "zoom_wsp", 2.0);
    o.WheelZoomCentred = ini.ReadBool("mapa", "zoom_centr", true);
    o.RasterColour = ini.ReadInteger("Mapa", "Raster_kolor", 0);
    o.RasterPrintMethod = ini.ReadInteger("mapa", "metoda_druku_rcf", 1);

    o.ContourMarkers = true;
    // No project is open yet.
    o.WorkTableName.clear();
    o.BaseTableName.clear();
    o.BaseTableFolder.clear();

    o.ReportPageLength = ini.ReadInteger("Drukarka", "Dlugosc_strony", 60);
}

void LoadMainWindowOptions(TIniFile& binInit, Topcja& options, bool& useCharacterCodes) {
    kavro::options::IniFileSource source(binInit);
    LoadMainWindowOptions(source, options, useCharacterCodes);
}

std::string CodeSetTableName(int codeSet) { return validCodeSet(codeSet) ? kCodeTables[codeSet] : ""; }
int CodeSetGroupKind(int codeSet) { return validCodeSet(codeSet) ? kCodeGroupKinds[codeSet] : -1; }
std::string CodeSetStatusText(int codeSet) { return validCodeSet(codeSet) ? kCodeStatus[codeSet] : ""; }

CodeSetChoice ChooseMainWindowCodeSet(IniSource& ini, int projectCodeSet, const std::string& binFolder,
                                      int languageId, const std::function<bool(const std::string&)>& fileExists,
                                      Topcja& o) {
    const bool german = languageId == GermanLanguageId;
    CodeSetChoice choice;
    o.CodeTableFolder = leftChars(ini.ReadString("Instrukcja", "n_bazy_instr", ""), Topcja::CodeTableLength);
    o.CodeTableName = leftChars(ini.ReadString("Instrukcja", "n_tabeli_instr", ""), Topcja::CodeTableLength);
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
    if (set < 0) set = german ? 6 : ini.ReadInteger("Instrukcja", "numer", 0);
    if (validCodeSet(set)) {
        o.CodeSet = static_cast<std::uint8_t>(set);
        choice.GroupKind = CodeSetGroupKind(set);
        choice.DictionaryFolder = binFolder;
        choice.DictionaryName = CodeSetTableName(set);
    }
    choice.CodeSet = o.CodeSet;
    return choice;
}

int ReadProjectCodeSet(IniSource& projectOptions) {
    const int set = projectOptions.ReadInteger("Instrukcja", "numer", -1);
    return set < 0 ? -1 : set;
}

int ApplyProjectOptions(IniSource& ini, Topcja& o) {
    o.DarkBackground = ini.ReadInteger("mapa_c", "kolor", o.DarkBackground ? 1 : 0) != 0;
    o.BackgroundColour = ini.ReadInteger("mapa_c", "kolor2", o.DarkBackground ? 0 : 16777215);
    o.XYDecimals = lowByte(ini.ReadInteger("dok", "xy", o.XYDecimals));
    o.HDecimals = lowByte(ini.ReadInteger("dok", "h", o.HDecimals));
    o.AreaDecimals = lowByte(ini.ReadInteger("dok", "pow", o.AreaDecimals));
    o.AngleDecimals = lowByte(ini.ReadInteger("dok", "kpoz", o.AngleDecimals));
    o.Zone2000 = lowByteSigned(ini.ReadInteger("dok", "poludnik", o.Zone2000));
    o.Zone1965 = lowByteSigned(ini.ReadInteger("dok", "strefa", o.Zone1965));
    o.Projection = o.Zone1965 <= 0 ? ini.ReadInteger("dok", "odwzorowanie", 0) : 1;
    o.ProjectionFactor = ReadDecimal(ini, "dok", "wsp_odwz", 1.0);
    o.HeightAboveSeaLevel = ini.ReadInteger("dok", "Wys. npm", 0) / 100.0;
    o.NoLineScaling = !ini.ReadBool("mapa", "Skalowanie_linii", true);
    const int set = ReadProjectCodeSet(ini);
    if (validCodeSet(set)) o.CodeSet = static_cast<std::uint8_t>(set);
    o.AnglesInGrads = ini.ReadBool("jednostki", "grady", o.AnglesInGrads);
    o.DecimalDegrees = ini.ReadBool("jednostki", "stopnie2", o.DecimalDegrees);
    o.AreaUnit = areaUnit(ini);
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

bool SaveExitOptions(TIniFile& ini, const Topcja& o) noexcept {
    try {
        char buf[400];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, o.ContourInterval, std::chars_format::fixed,
                                       static_cast<int>(o.HDecimals));
        if (ec != std::errc()) return false;
        ini.WriteString("mapa", "Ciecie_warstwicowe", std::string(buf, end));
        ini.WriteBool("mapa", "All_nr", o.SelectiveNumbers);
        ini.WriteBool("mapa", "fast", o.FastMode);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
