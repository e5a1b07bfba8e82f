/*
 * Moves the program's settings between an options dialog, the ini files and the Topcja record in
 * memory. LoadOptionsDialog fills an OptionsDialogValues partly from the record and partly from
 * the program's ini file, with an optional project ini taking precedence for a few keys. Saving
 * goes through SaveOptionsDialog, which validates the values, writes them to ini objects and a
 * copy of the record, updates the files and only then replaces the caller's record. The printer
 * factors are kept in numbered calibration sets, of which the dialog shows one at a time;
 * SwitchCalibrationSet stores the shown set before it loads another.
 */
#include "settings/optionsdialog.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <numbers>
#include <system_error>

#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/ini/inifile.h"
#include "platform/text/codepage.h"
#include "settings/options.h"

namespace kavro::options {

namespace {

using kavro::text::leftChars;

// The ini files hold correction factors as whole numbers in units of 1/10000000, so no decimal
// sign is stored: 10002500 stands for 1.00025, and the default 10000000 for 1.
constexpr double kFactorScale = 10000000.0;
constexpr int kFactorDefault = 10000000;
// The order matches the AreaUnit numbers 0, 1 and 2 of the dialog. The blank in " a" is part of
// the value, since LoadOptionsDialog compares the record's text with exactly this spelling.
const char* const kAreaUnits[3] = {"ha", " a", "m2"};

// A whole number, blanks around it allowed; nullopt for anything else.
std::optional<int> parseInteger(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    // std::from_chars takes a minus sign but no plus sign, so a leading plus is stepped over here.
    if (b < e && text[b] == '+') ++b;
    // Catches empty text, text of blanks only and a lone "+".
    if (b == e) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data() + b, text.data() + e, value);
    // A number outside the range of int sets ec, and leftover characters leave end short of the
    // text's end, so "12a" and "1 000" are both refused.
    if (ec != std::errc() || end != text.data() + e) return std::nullopt;
    return value;
}

// Text with a fixed number of decimals. std::to_chars ignores the locale, so the decimal sign is a
// point on any system. The buffer has room for the largest double, whose whole part has 309
// digits, plus the few decimals used here; if the text still did not fit, the result would be "0".
std::string fixed(double value, int decimals) {
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// The shortest text that reads back as the same double: 1.0 gives "1" and 1.00025 gives "1.00025".
// Very small values come out with an exponent, as 1e-07 does.
std::string shortest(double value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// Changes the first comma only; a later one stays in the text.
std::string commaToPoint(std::string text) {
    if (const auto p = text.find(','); p != std::string::npos) text[p] = '.';
    return text;
}

// Set 1 uses the factor keys without a number, sets 2 to 10 append theirs: set 1 is
// "Poprawka_druk_X", set 3 is "Poprawka_druk_X3". The reading and writing code must both build
// factor keys through this function, or a set would not find its own values.
std::string setSuffix(int set) { return set >= 2 && set <= 10 ? std::to_string(set) : std::string(); }

// Makes the sets a ring: one step below 1 lands on the last set, one step above the last lands on
// 1.
int wrapSet(int set) { return set < 1 ? CalibrationSetCount : set > CalibrationSetCount ? 1 : set; }

// Rounds to the nearest whole unit, halves away from zero. A plain cast would cut off the
// fraction, so a product that falls just under a whole number through binary rounding would lose
// one unit.
int scaled(double value, double scale) { return static_cast<int>(std::lround(value * scale)); }

double degreesTangent(double degrees) { return std::tan(degrees * std::numbers::pi / 180.0); }

// A source that gives every default.
class NoFile final : public IniSource {
public:
    std::string ReadString(const std::string&, const std::string&, const std::string& def) override { return def; }
    int ReadInteger(const std::string&, const std::string&, int def) override { return def; }
    bool ReadBool(const std::string&, const std::string&, bool def) override { return def; }
};

// Carries the name of the control at fault together with the message, which quotes the text as
// typed.
std::optional<OptionsDialogError> notInteger(const std::string& control, const std::string& text) {
    return OptionsDialogError{control, "\"" + text + "\" nie jest poprawną liczbą całkowitą."};
}

std::optional<OptionsDialogError> notNumber(const std::string& control) {
    return OptionsDialogError{control, DecimalPointMessage};
}

// Loads the factors and the name of one set into the fields shown in the dialog. The set must lie
// between 1 and CalibrationSetCount, because it indexes SetNames. CalibrationSet itself is left
// alone, so the caller has to set it. Unlike the factor keys, the name key carries a number for
// set 1 too.
void readCalibrationSet(IniSource& bin, OptionsDialogValues& v, int set) {
    const std::string suffix = setSuffix(set);
    v.PrinterFactorX = shortest(bin.ReadInteger("mapa", "Poprawka_druk_X" + suffix, kFactorDefault) / kFactorScale);
    v.PrinterFactorY = shortest(bin.ReadInteger("mapa", "Poprawka_druk_Y" + suffix, kFactorDefault) / kFactorScale);
    v.SetNames[set - 1] = leftChars(bin.ReadString("mapa", "Nazwa_wsp" + std::to_string(set),
                                                   "Zestaw" + std::to_string(set)),
                                    CalibrationSetNameLength);
}

}  // namespace

// The project may be null, which means no project settings apply. Fields the user types as text
// stay text here, even numeric ones, and are checked by ValidateOptionsDialog when the dialog is
// saved.
OptionsDialogValues LoadOptionsDialog(const Topcja& r, IniSource& bin, IniSource* project) {
    OptionsDialogValues v;
    v.ToolbarsAtOpen = r.GlobalToolbars;
    v.BlackAndWhitePrint = r.BlackAndWhitePrint;

    v.AutoSave = bin.ReadBool("zachowanie", "automat", false);
    v.AutoSaveMinutes = bin.ReadString("zachowanie", "czas", "5");
    for (int i = 0; i < 3; ++i) v.CompanyName[i] = bin.ReadString("Firma", std::to_string(i + 1), "");
    v.AutoNumbering = bin.ReadBool("tabele", "auto", false);
    v.KeepWorkplace = bin.ReadBool("zachowanie", "zach", true);
    v.MapFontSize = bin.ReadString("Napisy", "wielkosc", "10");
    v.EditorFontHeight = bin.ReadString("Napisy", "Edytory", "8");
    const std::string mode = bin.ReadString("Tryb_wyswietlania", "tryb", "znak");
    // Any word other than "liczba" counts as character codes, so an unknown entry acts like the
    // default "znak".
    v.CharacterCodes = mode != "liczba";
    v.MonitorSize = bin.ReadInteger("Mapa", "monitor", 0);
    v.ReferenceLineWidth = bin.ReadInteger("Mapa", "Gr_odn", 0);
    v.SectionLineWidth = bin.ReadInteger("Mapa", "Gr_ps", 2);
    v.SectionLineColour = bin.ReadInteger("Mapa", "Siatka_kol", 8421504);

    v.GridLineWidth = r.GridLineWidth;
    // A density of -1 in the record means that own fills are off. The dialog holds this as a
    // separate flag and carries 1 as the density meanwhile; WriteOptionsDialog turns a cleared
    // flag back into -1.
    v.OwnFills = r.FillDensity != -1;
    v.FillDensity = v.OwnFills ? r.FillDensity : 1;

    v.ArchiverPath = bin.ReadString("projekt", "arj", "");
    v.SlideMapMenuBar = bin.ReadBool("mapa", "pasek", false);
    v.ShowSectionDivision = bin.ReadBool("mapa", "godlo", false);
    v.LineWidthByColour = bin.ReadBool("mapa", "Grubosc", false);
    v.ConfirmObjectDelete = bin.ReadBool("mapa", "Del_Uwaga", false);
    v.RotateAllTexts = bin.ReadBool("mapa", "Obracaj_teksty", false);
    v.MapSounds = bin.ReadBool("mapa", "sound", false);
    v.ShowSheetEmblem = bin.ReadBool("mapa", "view_godlo", false);
    v.GlobalToolbars = bin.ReadBool("mapa", "new_tool", false);
    v.WhiteCursor = bin.ReadBool("mapa", "bialy", false);
    v.SelectOneElement = bin.ReadBool("mapa", "zaznacz1", true);
    v.AutoOpenMap = bin.ReadBool("mapa", "AutoMapy", true);
    v.LoginWindow = bin.ReadBool("opcje", "log", true);
    v.LimitedRights = bin.ReadBool("opcje", "ogr_prawa", false);
    // The record stores the opposite of what the dialog shows; WriteOptionsDialog inverts it
    // again.
    v.ScaleLines = !r.NoLineScaling;
    v.PointCodesToLayers = r.PointCodesToLayers;
    v.LabelColourAsPoint = r.LabelColourAsPoint;

    v.ScreenLabelSize = ReadDecimal(bin, "mapa", "cz", 2.2);
    v.PrinterLabelSize = ReadDecimal(bin, "mapa", "czd", 1.5);
    v.SlantDegrees = bin.ReadInteger("mapa", "poch", 15);
    v.TextWidthPercent = bin.ReadInteger("mapa", "Szer_font", 50);
    v.RasterPrintMethod = bin.ReadInteger("mapa", "metoda_druku_rcf", 1);
    v.WheelZoomFactor = ReadDecimal(bin, "mapa", "zoom_wsp", 2);
    v.WheelZoomCentred = bin.ReadBool("mapa", "zoom_centr", true);

    v.CalibrationSet = bin.ReadInteger("mapa", "Zestaw_wsp", 1);
    // A set number out of range falls back to 1 before it is used as an index into SetNames.
    if (v.CalibrationSet < 1 || v.CalibrationSet > CalibrationSetCount) v.CalibrationSet = 1;
    // The names of all sets are loaded at once, while the factor fields have room for just one
    // set.
    for (int n = 1; n <= CalibrationSetCount; ++n)
        v.SetNames[n - 1] = leftChars(bin.ReadString("mapa", "Nazwa_wsp" + std::to_string(n), "Zestaw" + std::to_string(n)),
                                      CalibrationSetNameLength);
    readCalibrationSet(bin, v, v.CalibrationSet);
    // The keys run from L0 to L6, as the array does, but the dialog controls named in validation
    // errors run from l1 to l7.
    for (int i = 0; i < 7; ++i)
        v.LineWidthFactors[i] = shortest(bin.ReadInteger("mapa", "L" + std::to_string(i), kFactorDefault) / kFactorScale);

    v.MapScale = bin.ReadString("Mapa", "skala", "1000");
    v.MapFont = bin.ReadString("Napisy", "font", "@KAVRO");
    v.FormFont = bin.ReadString("Napisy", "Form_font", "@KAVRO");

    // -1 serves as the mark for "not given": the project's number wins, then the program's ini,
    // then 0. A project that really stores -1 is treated as having no number.
    int set = project ? project->ReadInteger("Instrukcja", "numer", -1) : -1;
    if (set == -1) set = bin.ReadInteger("Instrukcja", "numer", 0);
    v.CodeSet = set;

    v.BackgroundColour = r.BackgroundColour;

    // With a project the angle unit comes from that file alone. Keys missing there give 0,
    // whatever the program's ini says.
    IniSource& angles = project ? *project : bin;
    // stopnie2 has to be tested first, because WriteOptionsDialog sets stopnie for both degree
    // forms, 1 and 2.
    v.Angles = angles.ReadBool("jednostki", "stopnie2", false) ? 2 : angles.ReadBool("jednostki", "stopnie", false) ? 1 : 0;

    // A value other than 2 is read as rule 1.
    v.MisclosureRule = bin.ReadInteger("Obliczenia", "maxd", 1) == 2 ? 2 : 1;
    v.AreaUnit = r.AreaUnit == "ha" ? 0 : r.AreaUnit == " a" ? 1 : 2;

    v.ConfirmReportSave = bin.ReadBool("Raporty", "Potwierdzaj", true);
    v.NoPageFeed = bin.ReadBool("Raporty", "Brak_wys_strony", false);
    v.StorePointsWithoutNumber = bin.ReadBool("Obliczenia", "Bez_numeru", false);
    v.RoundCoordinates = bin.ReadBool("Obliczenia", "Zaokr_wsp", false);
    v.ProjectionReductions = bin.ReadBool("Obliczenia", "Red_odwr", false);
    v.WarnExistingTask = bin.ReadBool("Obliczenia", "Zadania", false);
    v.AskReportAfterComputation = bin.ReadBool("Obliczenia", "Pyt_rap", false);
    v.TaskFoldersPerTable = bin.ReadBool("Obliczenia", "zad_tab_rob", false);
    // Set whatever the file holds; WriteOptionsDialog likewise stores New_rap as a constant "1".
    v.NewReports = true;
    v.EnglishInterface = bin.ReadBool("Opcje", "English", false);

    v.XYDecimals = r.XYDecimals;
    v.HDecimals = r.HDecimals;
    v.AreaDecimals = r.AreaDecimals;
    v.AngleDecimals = r.AngleDecimals;
    v.VerticalAngleDecimals = bin.ReadInteger("dok", "kpion", 4);
    v.Zone1965 = r.Zone1965;
    v.Zone2000 = r.Zone2000;
    // A 1965 zone above 0 decides the projection on its own and overrides the number in the
    // record. WriteOptionsDialog therefore stores zone 0 for other projections.
    v.Projection = r.Zone1965 > 0 ? 1 : r.Projection;
    v.ProjectionFactor = shortest(r.ProjectionFactor);
    v.HeightAboveSeaLevel = shortest(r.HeightAboveSeaLevel);

    v.OriginNumber = bin.ReadString("poczatki", "n", "0");
    v.OriginX = bin.ReadString("poczatki", "x", "0");
    v.OriginY = bin.ReadString("poczatki", "y", "0");
    v.OriginH = bin.ReadString("poczatki", "h", "0");

    v.RecorderBaud = bin.ReadString("transmisja", "szybkosc", "9600");
    v.RecorderDataBits = bin.ReadInteger("transmisja", "bity", 8);
    v.RecorderParity = bin.ReadString("transmisja", "kontrola", "n");
    const std::string port = bin.ReadString("transmisja", "port", "COM2");
    // The text is kept beside the list number so that a port outside COM1 to COM9 survives a save.
    // The comparison is exact: "COM2" gives 2, while "COM10" or "com2" gives 0.
    v.RecorderPortAsRead = port;
    v.RecorderPort = 0;
    for (int n = 1; n <= 9; ++n)
        if (port == "COM" + std::to_string(n)) v.RecorderPort = n;
    v.RecorderStopBits = bin.ReadInteger("transmisja", "stop", 1);
    v.TransferThread = bin.ReadBool("transmisja", "watek", true);
    v.TransferMode40 = bin.ReadBool("transmisja", "40", false);
    v.SendDelay = bin.ReadInteger("transmisja", "delay", 10);

    v.DigitizerBaud = bin.ReadInteger("transmisja", "d_szybkosc", 9600);
    v.DigitizerParity = bin.ReadInteger("transmisja", "d_kontrola", 0);
    v.DigitizerPort = bin.ReadInteger("transmisja", "d_port", 2);
    v.DigitizerStopBits = bin.ReadInteger("transmisja", "d_stop", 1);
    v.DigitizerMode = bin.ReadInteger("transmisja", "d_tryb", 0);

    v.ReportTitleHeight = commaToPoint(bin.ReadString("Napisy", "rap_font_h_tyt", "3"));
    v.ReportFontHeight = commaToPoint(bin.ReadString("Napisy", "rap_font_h", "2.2"));
    // The file holds a fraction and the dialog a whole percentage: 0.5 becomes "50". Rounding
    // removes binary noise and any finer part of a percent.
    v.ReportLineSpacing = std::to_string(std::lround(ReadDecimal(bin, "Napisy", "rap_ods", 0.5) * 100));

    v.RasterColour = r.RasterColour;
    v.CheckFreeDiskSpace = true;
    return v;
}

OptionsDialogValues LoadOptionsDialog(const Topcja& record, const std::string& binIni, const std::string& projectIni) {
    // Read through TIniFile: opening never writes either file.
    TIniFile bin(binIni);
    IniFileSource binSource(bin);
    // An empty project path means that no project is open.
    if (projectIni.empty()) return LoadOptionsDialog(record, binSource, nullptr);
    TIniFile project(projectIni);
    IniFileSource projectSource(project);
    return LoadOptionsDialog(record, binSource, &projectSource);
}

// Returns the first error in a fixed order, or nullopt when the values can be saved.
// WriteOptionsDialog dereferences the parsed results of these fields without testing them, so a
// check removed here needs a fallback there. ProjectionFactor and EditorFontHeight are not
// checked, since their parsing has a default.
std::optional<OptionsDialogError> ValidateOptionsDialog(const OptionsDialogValues& v) {
    if (!ParseDecimal(v.MapFontSize)) return notNumber("edit2");
    // The message is empty here; only the control's name tells the caller what was wrong.
    if (!parseInteger(v.AutoSaveMinutes)) return OptionsDialogError{"emin", ""};
    if (!parseInteger(v.MapScale)) return notInteger("comsk", v.MapScale);
    if (!ParseDecimal(v.PrinterFactorX)) return notNumber("druk_x");
    if (!ParseDecimal(v.PrinterFactorY)) return notNumber("druk_y");
    for (int i = 0; i < 7; ++i)
        if (!ParseDecimal(v.LineWidthFactors[i])) return notNumber("l" + std::to_string(i + 1));
    if (!ParseDecimal(v.HeightAboveSeaLevel)) return notNumber("wys_npm");
    if (!parseInteger(v.ReportLineSpacing)) return notInteger("rap_ods", v.ReportLineSpacing);
    return std::nullopt;
}

// Puts the values into the ini objects and the record, and leaves it to the caller to update the
// files. The values must have passed ValidateOptionsDialog. Where a number is rounded or cut for
// the file, the record mostly takes the same reduced number, so that the running program and its
// next start agree.
OptionsDialogOutcome WriteOptionsDialog(const OptionsDialogValues& v, TBigIniFile& bin, TBigIniFile* project,
                                        Topcja& o) {
    OptionsDialogOutcome out;
    // For settings that a project keeps for itself: they go to the project, if there is one, and
    // to the program's ini as well.
    auto both = [&](const std::string& section, const std::string& key, const std::string& value) {
        if (project) project->WriteString(section, key, value);
        bin.WriteString(section, key, value);
    };
    auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
    auto num = [](long long n) { return std::to_string(n); };

    o.RasterColour = v.RasterColour;
    bin.WriteString("projekt", "arj", v.ArchiverPath);
    for (int i = 0; i < 3; ++i) bin.WriteString("Firma", std::to_string(i + 1), v.CompanyName[i]);
    o.ArchiverPath = v.ArchiverPath;
    o.AutoNumbering = v.AutoNumbering;
    o.BlackAndWhitePrint = v.BlackAndWhitePrint;
    bin.WriteString("tabele", "auto", flag(v.AutoNumbering));
    bin.WriteString("Mapa", "czarne", flag(v.BlackAndWhitePrint));
    bin.WriteString("zachowanie", "automat", flag(v.AutoSave));
    // A negative number of minutes is stored without its sign. SaveOptionsDialog has already
    // changed the dialog's text in the same way; the fallback of 5 matters only for a caller that
    // skipped validation.
    bin.WriteString("zachowanie", "czas", num(std::abs(parseInteger(v.AutoSaveMinutes).value_or(5))));
    bin.WriteString("Opcje", "English", flag(v.EnglishInterface));
    o.EnglishInterface = v.EnglishInterface;
    bin.WriteString("zachowanie", "zach", flag(v.KeepWorkplace));

    bin.WriteString("Tryb_wyswietlania", "tryb", v.CharacterCodes ? "znak" : "liczba");
    out.UseCharacterCodes = v.CharacterCodes;

    // No font selected keeps the one the record holds.
    const std::string mapFont = v.MapFont.empty() ? o.MapFontName : v.MapFont;
    // Both names are worked out before the record's font fields are overwritten near the end. The
    // file gets the full name, the record one cut to its field length.
    const std::string formFont = v.FormFont.empty() ? o.FormFontName : v.FormFont;
    bin.WriteString("Napisy", "font", mapFont);
    bin.WriteString("Napisy", "Form_font", formFont);
    bin.WriteString("Mapa", "monitor", num(v.MonitorSize));
    bin.WriteString("Mapa", "Del_Uwaga", flag(v.ConfirmObjectDelete));
    bin.WriteString("mapa", "Obracaj_teksty", flag(v.RotateAllTexts));
    bin.WriteString("mapa", "zaznacz1", flag(v.SelectOneElement));
    bin.WriteString("mapa", "sound", flag(v.MapSounds));
    bin.WriteString("mapa", "view_godlo", flag(v.ShowSheetEmblem));
    bin.WriteString("mapa", "new_tool", flag(v.GlobalToolbars));
    bin.WriteString("mapa", "bialy", flag(v.WhiteCursor));
    bin.WriteString("mapa", "AutoMapy", flag(v.AutoOpenMap));
    bin.WriteString("opcje", "log", flag(v.LoginWindow));
    bin.WriteString("opcje", "ogr_prawa", flag(v.LimitedRights));
    bin.WriteString("Mapa", "Raster_kolor", num(v.RasterColour));
    o.AutoOpenMap = v.AutoOpenMap;
    o.RotateAllTexts = v.RotateAllTexts;
    o.ConfirmObjectDelete = v.ConfirmObjectDelete;
    o.SelectOneElement = v.SelectOneElement;
    o.MapSounds = v.MapSounds;
    o.ShowSheetEmblem = v.ShowSheetEmblem;
    o.GlobalToolbars = v.GlobalToolbars;
    // Compared with the state in the record when the dialog was loaded, not with the ini entry, so
    // the caller learns whether the toolbars differ from what was in use.
    out.ToolbarsChanged = v.GlobalToolbars != v.ToolbarsAtOpen;

    o.WhiteCursor = v.WhiteCursor;
    o.MonitorSize = static_cast<std::uint8_t>(v.MonitorSize);
    bin.WriteString("Napisy", "wielkosc", v.MapFontSize);
    bin.WriteString("Napisy", "Edytory", v.EditorFontHeight);
    // The file keeps the text as typed, while the record takes 8 if that text is not a whole
    // number.
    o.EditorFontHeight = parseInteger(v.EditorFontHeight).value_or(8);

    out.MapScale = *parseInteger(v.MapScale);
    bin.WriteString("Mapa", "skala", num(out.MapScale));
    bin.WriteString("Instrukcja", "numer", num(v.CodeSet));
    bin.WriteString("Mapa", "Gr_odn", num(v.ReferenceLineWidth));
    bin.WriteString("Mapa", "Siatka_kol", num(v.SectionLineColour));
    bin.WriteString("Mapa", "Gr_ps", num(v.SectionLineWidth));
    o.ReferenceLineWidth = static_cast<std::uint8_t>(v.ReferenceLineWidth);
    o.SectionLineWidth = v.SectionLineWidth;
    o.SectionLineColour = v.SectionLineColour;

    // Goes through the text form so that the record has the same three decimals as the file:
    // 0.1234 is stored and used as 0.123.
    o.GridLineWidth = *ParseDecimal(fixed(v.GridLineWidth, 3));
    bin.WriteString("Mapa", "Gr_siatki", fixed(v.GridLineWidth, 3));
    // Without own fills the density typed in the dialog is dropped and the mark -1 goes to the
    // record and, as "-1.0", to the file.
    o.FillDensity = v.OwnFills ? *ParseDecimal(fixed(v.FillDensity, 1)) : -1;
    bin.WriteString("Mapa", "wsp_wypel", fixed(o.FillDensity, 1));

    bin.WriteString("mapa", "pasek", flag(v.SlideMapMenuBar));
    bin.WriteString("mapa", "godlo", flag(v.ShowSectionDivision));
    bin.WriteString("mapa", "Skalowanie_linii", flag(v.ScaleLines));
    bin.WriteString("mapa", "kody_warstwy", flag(v.PointCodesToLayers));
    bin.WriteString("mapa", "kolor_opisu_jak_punktu", flag(v.LabelColourAsPoint));
    bin.WriteString("mapa", "Grubosc", flag(v.LineWidthByColour));
    o.SlideMapMenuBar = v.SlideMapMenuBar;
    o.ShowSectionDivision = v.ShowSectionDivision;
    o.NoLineScaling = !v.ScaleLines;
    o.PointCodesToLayers = v.PointCodesToLayers;
    o.LabelColourAsPoint = v.LabelColourAsPoint;
    o.LineWidthByColour = v.LineWidthByColour;

    bin.WriteString("mapa", "cz", fixed(v.ScreenLabelSize, 1));
    bin.WriteString("mapa", "czd", fixed(v.PrinterLabelSize, 1));
    o.ScreenLabelSize = *ParseDecimal(fixed(v.ScreenLabelSize, 1));
    o.PrinterLabelSize = *ParseDecimal(fixed(v.PrinterLabelSize, 1));
    // The file keeps whole degrees and the record the tangent of the same rounded angle: 15
    // degrees give about 0.268.
    const long slant = std::lround(v.SlantDegrees);
    bin.WriteString("mapa", "poch", num(slant));
    o.TextSlant = degreesTangent(static_cast<double>(slant));
    o.WheelZoomFactor = v.WheelZoomFactor;
    o.WheelZoomCentred = v.WheelZoomCentred;
    // The file holds a percentage, the record a factor: 50 becomes 0.5.
    o.TextWidthFactor = v.TextWidthPercent / 100.0;
    o.RasterPrintMethod = static_cast<int>(std::lround(v.RasterPrintMethod));
    bin.WriteString("mapa", "zoom_wsp", commaToPoint(shortest(v.WheelZoomFactor)));
    bin.WriteString("mapa", "zoom_centr", flag(v.WheelZoomCentred));
    bin.WriteString("mapa", "Szer_font", num(v.TextWidthPercent));
    bin.WriteString("mapa", "metoda_druku_rcf", num(o.RasterPrintMethod));
    bin.WriteString("mapa", "Zestaw_wsp", num(v.CalibrationSet));

    // The record takes what the next start reads back.
    const std::string suffix = setSuffix(v.CalibrationSet);
    // Digits beyond the seventh decimal are lost on purpose in both places: "1.00025004" is scaled
    // to 10002500.4, stored as 10002500 and used as 1.00025. Only the factors of the shown set are
    // written; those of other sets were stored by SwitchCalibrationSet.
    const int fx = scaled(*ParseDecimal(v.PrinterFactorX), kFactorScale);
    const int fy = scaled(*ParseDecimal(v.PrinterFactorY), kFactorScale);
    bin.WriteString("mapa", "Poprawka_druk_X" + suffix, num(fx));
    bin.WriteString("mapa", "Poprawka_druk_Y" + suffix, num(fy));
    o.PrinterFactorX = fx / kFactorScale;
    o.PrinterFactorY = fy / kFactorScale;
    for (int i = 0; i < 7; ++i) {
        const int f = scaled(*ParseDecimal(v.LineWidthFactors[i]), kFactorScale);
        bin.WriteString("mapa", "L" + std::to_string(i), num(f));
        o.LineWidthFactors[i] = f / kFactorScale;
    }
    // Names are written for all sets, as the dialog holds them all.
    for (int n = 1; n <= CalibrationSetCount; ++n)
        bin.WriteString("mapa", "Nazwa_wsp" + std::to_string(n), leftChars(v.SetNames[n - 1], CalibrationSetNameLength));

    // A code set out of range still goes to the ini files, but the record keeps the one it had.
    if (v.CodeSet >= 0 && v.CodeSet < CodeSetCount) o.CodeSet = static_cast<std::uint8_t>(v.CodeSet);

    // Two degree flags and one for grads encode three choices: 0 gives 1, 0, 0; 1 gives 0, 1, 0; 2
    // gives 0, 1, 1. The last case is why the loader looks at stopnie2 before stopnie.
    both("jednostki", "grady", flag(v.Angles == 0));
    both("jednostki", "stopnie", flag(v.Angles != 0));
    both("jednostki", "stopnie2", flag(v.Angles == 2));
    bin.WriteString("Obliczenia", "maxd", num(v.MisclosureRule));

    // The area unit is written to a project only, as three flags of which the chosen one is 1.
    // Without a project it changes in the record alone.
    if (project) {
        project->WriteString("jednostki", "hektary", flag(v.AreaUnit == 0));
        project->WriteString("jednostki", "ary", flag(v.AreaUnit == 1));
        project->WriteString("jednostki", "m2", flag(v.AreaUnit == 2));
        project->WriteString("Instrukcja", "numer", num(v.CodeSet));
    }

    bin.WriteString("Raporty", "Potwierdzaj", flag(v.ConfirmReportSave));
    bin.WriteString("Raporty", "Brak_wys_strony", flag(v.NoPageFeed));
    bin.WriteString("Obliczenia", "Bez_numeru", flag(v.StorePointsWithoutNumber));
    bin.WriteString("Obliczenia", "Zaokr_wsp", flag(v.RoundCoordinates));
    bin.WriteString("Obliczenia", "Red_odwr", flag(v.ProjectionReductions));
    bin.WriteString("Obliczenia", "New_rap", "1");
    bin.WriteString("Obliczenia", "Zadania", flag(v.WarnExistingTask));
    bin.WriteString("Obliczenia", "Pyt_rap", flag(v.AskReportAfterComputation));
    bin.WriteString("Obliczenia", "zad_tab_rob", flag(v.TaskFoldersPerTable));
    bin.WriteString("Inne", "dsk_free", flag(v.CheckFreeDiskSpace));
    o.NoPageFeed = v.NoPageFeed;
    o.ConfirmReportSave = v.ConfirmReportSave;
    o.StorePointsWithoutNumber = v.StorePointsWithoutNumber;
    o.TaskFoldersPerTable = v.TaskFoldersPerTable;
    o.WarnExistingTask = v.WarnExistingTask;
    o.RoundCoordinates = v.RoundCoordinates;
    o.ProjectionReductions = v.ProjectionReductions;

    both("dok", "xy", num(v.XYDecimals));
    both("dok", "h", num(v.HDecimals));
    both("dok", "pow", num(v.AreaDecimals));
    both("dok", "kpoz", num(v.AngleDecimals));
    bin.WriteString("dok", "kpion", num(v.VerticalAngleDecimals));

    // The zone is kept only for projection 1. A zone left over from an earlier choice would make
    // LoadOptionsDialog switch back to projection 1.
    const int zone1965 = v.Projection == 1 ? v.Zone1965 : 0;
    both("dok", "strefa", num(zone1965));
    both("dok", "poludnik", num(v.Zone2000));
    both("dok", "odwzorowanie", num(v.Projection));
    both("dok", "wsp_odwz", v.ProjectionFactor);
    if (project) project->WriteString("mapa", "Skalowanie_linii", flag(v.ScaleLines));
    // Stored in whole centimetres: "123.456" becomes 12346, and the record then holds 123.46.
    const int centimetres = scaled(*ParseDecimal(v.HeightAboveSeaLevel), 100.0);
    both("dok", "Wys. npm", num(centimetres));
    o.HeightAboveSeaLevel = centimetres / 100.0;

    bin.WriteString("poczatki", "n", v.OriginNumber);
    bin.WriteString("poczatki", "x", v.OriginX);
    bin.WriteString("poczatki", "y", v.OriginY);
    bin.WriteString("poczatki", "h", v.OriginH);

    o.RecorderBaud = leftChars(v.RecorderBaud, Topcja::RecorderBaudLength);
    o.RecorderDataBits = static_cast<std::uint8_t>(v.RecorderDataBits);
    o.RecorderParity = leftChars(v.RecorderParity, Topcja::RecorderParityLength);
    // A port the list does not hold (another device, COM10) goes back as it was read.
    const std::string port = v.RecorderPort >= 1 && v.RecorderPort <= 9 ? "COM" + std::to_string(v.RecorderPort)
                                                                        : v.RecorderPortAsRead;
    // Only the record's copy is cut to the field length; the file gets the whole port name.
    o.RecorderPort = leftChars(port, Topcja::RecorderPortLength);
    o.RecorderStopBits = static_cast<std::uint8_t>(v.RecorderStopBits);
    o.TransferThread = v.TransferThread;
    o.TransferMode40 = v.TransferMode40;
    o.SendDelay = static_cast<int>(std::lround(v.SendDelay));
    bin.WriteString("transmisja", "stop", num(v.RecorderStopBits));
    bin.WriteString("transmisja", "delay", num(o.SendDelay));
    // Written from the record after cutting, so file and record hold the same text, as with the
    // parity below.
    bin.WriteString("transmisja", "szybkosc", o.RecorderBaud);
    bin.WriteString("transmisja", "bity", num(v.RecorderDataBits));
    bin.WriteString("transmisja", "kontrola", o.RecorderParity);
    bin.WriteString("transmisja", "port", port);
    bin.WriteString("transmisja", "watek", flag(v.TransferThread));
    bin.WriteString("transmisja", "40", flag(v.TransferMode40));

    o.DigitizerBaud = v.DigitizerBaud;
    o.DigitizerParity = static_cast<std::uint8_t>(v.DigitizerParity);
    o.DigitizerPort = static_cast<std::uint8_t>(v.DigitizerPort);
    o.DigitizerStopBits = static_cast<std::uint8_t>(v.DigitizerStopBits);
    o.DigitizerMode = static_cast<std::uint8_t>(v.DigitizerMode);
    bin.WriteString("transmisja", "d_tryb", num(v.DigitizerMode));
    bin.WriteString("transmisja", "d_stop", num(v.DigitizerStopBits));
    bin.WriteString("transmisja", "d_szybkosc", num(v.DigitizerBaud));
    bin.WriteString("transmisja", "d_kontrola", num(v.DigitizerParity));
    bin.WriteString("transmisja", "d_port", num(v.DigitizerPort));

    o.BackgroundColour = v.BackgroundColour;
    // Only colour 0 counts as dark; the flag is derived from the colour and cannot be chosen
    // separately.
    o.DarkBackground = v.BackgroundColour == 0;
    // Unlike the values written by both, the background goes to one file: the project if there is
    // one, otherwise the program's ini.
    TBigIniFile& background = project ? *project : bin;
    background.WriteString("mapa_c", "kolor", flag(o.DarkBackground));
    background.WriteString("mapa_c", "kolor2", num(v.BackgroundColour));

    bin.WriteString("Napisy", "rap_font_h_tyt", v.ReportTitleHeight);
    bin.WriteString("Napisy", "rap_font_h", v.ReportFontHeight);
    // Turns the percentage back into the fraction that the loader expects: "50" is written as
    // "0.5000".
    const std::string spacing = fixed(*parseInteger(v.ReportLineSpacing) / 100.0, 4);
    bin.WriteString("Napisy", "rap_ods", spacing);
    o.ReportLineSpacing = *ParseDecimal(spacing);
    // The file keeps the height as typed, perhaps with a comma, and the loader converts it. The
    // record needs the point at once.
    o.ReportTitleHeight = leftChars(commaToPoint(v.ReportTitleHeight), Topcja::ReportFontHeightLength);
    o.ReportFontHeight = leftChars(commaToPoint(v.ReportFontHeight), Topcja::ReportFontHeightLength);

    o.MapFontName = leftChars(mapFont, Topcja::MapFontNameLength);
    o.FormFontName = leftChars(formFont, Topcja::FormFontNameLength);
    o.MapFontSize = *ParseDecimal(v.MapFontSize);
    o.XYDecimals = static_cast<std::uint8_t>(v.XYDecimals);
    o.HDecimals = static_cast<std::uint8_t>(v.HDecimals);
    o.AreaDecimals = static_cast<std::uint8_t>(v.AreaDecimals);
    o.AngleDecimals = static_cast<std::uint8_t>(v.AngleDecimals);
    o.VerticalAngleDecimals = static_cast<std::uint8_t>(v.VerticalAngleDecimals);
    o.Zone1965 = static_cast<std::int8_t>(zone1965);
    o.Zone2000 = static_cast<std::int8_t>(v.Zone2000);
    o.Projection = v.Projection;
    o.ProjectionFactor = ParseDecimal(v.ProjectionFactor).value_or(1);
    o.OriginNumber = leftChars(v.OriginNumber, Topcja::OriginNumberLength);
    o.OriginX = leftChars(v.OriginX, Topcja::OriginLength);
    o.OriginY = leftChars(v.OriginY, Topcja::OriginLength);
    o.OriginH = leftChars(v.OriginH, Topcja::OriginLength);
    o.MisclosureRule = static_cast<std::uint8_t>(v.MisclosureRule);
    // Angles 1 leaves both flags false, so the two together tell the three units apart.
    o.AnglesInGrads = v.Angles == 0;
    o.DecimalDegrees = v.Angles == 2;
    // A unit out of range falls back to "ha" instead of reading past the array.
    o.AreaUnit = kAreaUnits[v.AreaUnit >= 0 && v.AreaUnit < 3 ? v.AreaUnit : 0];
    return out;
}

namespace {

// Writes a file that was open for reading back to the bytes it had.
void restoreFile(const std::string& path, const std::optional<std::string>& bytes) {
    // With no bytes there is nothing to put back, so the file is removed. Errors derived from
    // std::exception are swallowed, because the caller is already reporting the failure that led
    // here.
    try {
        if (bytes)
            kavro::fs::writeFileAtomic(path, *bytes);
        else
            std::remove(path.c_str());
    } catch (const std::exception&) {
    }
}

}  // namespace

// Saves both files and the record as one step as far as it can. On an error the record is
// unchanged, and Error names a control for bad input or has an empty control name for a file
// failure. Outcome is filled before the files are updated, so it counts only when Error is empty.
OptionsDialogResult SaveOptionsDialog(OptionsDialogValues& values, const std::string& binIni,
                                      const std::string& projectIni, Topcja& record) {
    OptionsDialogResult result;
    // The assignment inside the condition is intended: it stores the error and tests it at once.
    // Nothing has been opened or changed yet at this point.
    if ((result.Error = ValidateOptionsDialog(values))) return result;
    const int minutes = *parseInteger(values.AutoSaveMinutes);
    // Changes the caller's values too, so that the dialog shows what is stored: "-5" becomes "5".
    if (minutes < 0) values.AutoSaveMinutes = std::to_string(-minutes);

    std::unique_ptr<TBigIniFile> bin, project;
    std::optional<std::string> binBytes;
    try {
        // The bytes are taken before the ini object is created, so they show the file as it was
        // before this save.
        binBytes = kavro::fs::readFile(binIni);
        bin = std::make_unique<TBigIniFile>(binIni);
        if (!projectIni.empty()) project = std::make_unique<TBigIniFile>(projectIni);
    } catch (const std::exception& e) {
        // Reached with bin set when opening the project failed after the program's ini had been
        // opened.
        if (bin) bin->Modified = false;
        result.Error = OptionsDialogError{"", e.what()};
        return result;
    }
    // The new settings collect in a copy, which lets each error path below return without undoing
    // anything in the caller's record.
    Topcja next = record;
    result.Outcome = WriteOptionsDialog(values, *bin, project.get(), next);
    try {
        bin->UpdateFile();
    } catch (const std::exception& e) {
        // Neither file is to be updated after this failure, so both objects are marked as having
        // no pending changes before they are destroyed.
        bin->Modified = false;
        if (project) project->Modified = false;
        result.Error = OptionsDialogError{"", e.what()};
        return result;
    }
    if (project) {
        try {
            project->UpdateFile();
        } catch (const std::exception& e) {
            project->Modified = false;
            // The program's ini has already been updated here. Its old bytes are put back so that
            // it does not hold settings the project failed to take.
            restoreFile(binIni, binBytes);
            result.Error = OptionsDialogError{"", e.what()};
            return result;
        }
    }
    // Comes last, after both updates have succeeded.
    record = next;
    return result;
}

// Works out which set was shown before a step arrived at newSet: going down to 3 means coming from
// 4, going up to 3 means coming from 2. Wrapping covers the ends, so going up to 1 means coming
// from the last set.
int PreviousCalibrationSet(int newSet, bool down) { return wrapSet(down ? newSet + 1 : newSet - 1); }

// Stores the typed factors and name of the set being left, then loads set newSet into v. newSet
// may lie just outside the range and is wrapped. When it returns false, v and the record are
// unchanged. The number of the chosen set is not written here; WriteOptionsDialog stores it as
// Zestaw_wsp.
bool SwitchCalibrationSet(OptionsDialogValues& v, int newSet, bool down, const std::string& binIni, Topcja& record) {
    const int p = wrapSet(newSet);
    // The typed factors belong to the set shown until now.
    const int q = v.CalibrationSet >= 1 && v.CalibrationSet <= CalibrationSetCount ? v.CalibrationSet
                                                                                    : PreviousCalibrationSet(p, down);
    const std::optional<double> x = ParseDecimal(v.PrinterFactorX), y = ParseDecimal(v.PrinterFactorY);
    // Factors that cannot be read stop the switch, before the ini file is opened.
    if (!x || !y) return false;
    try {
        TBigIniFile ini(binIni);
        const std::string suffix = setSuffix(q);
        const int fx = scaled(*x, kFactorScale), fy = scaled(*y, kFactorScale);
        ini.WriteString("mapa", "Poprawka_druk_X" + suffix, std::to_string(fx));
        ini.WriteString("mapa", "Poprawka_druk_Y" + suffix, std::to_string(fy));
        ini.WriteString("mapa", "Nazwa_wsp" + std::to_string(q), leftChars(v.SetNames[q - 1], CalibrationSetNameLength));
        // The new set is loaded into a copy, so a failure later on does not leave v with the
        // factors of one set and the number of another.
        OptionsDialogValues next = v;
        // Reads from the same object that has just taken the writes, before the file is updated.
        BigIniSource source(ini);
        readCalibrationSet(source, next, p);
        next.CalibrationSet = p;
        try {
            ini.UpdateFile();
        } catch (...) {
            // This has to happen in an inner handler: by the time the outer one runs, unwinding
            // has already destroyed ini. The rethrow then lets the outer handler return false.
            ini.Modified = false;
            throw;
        }
        record.PrinterFactorX = fx / kFactorScale;
        record.PrinterFactorY = fy / kFactorScale;
        v = next;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// One click on a spin button: returns the new text, or nullopt if the text is no number or already
// at the limit in the direction of the step. The limits are compared with the value before the
// step. For example, "2.2" with step 0.1 and one decimal gives "2.3", while "10" with a positive
// step and high 10 gives nullopt.
std::optional<std::string> SpinStep(const std::string& text, double step, double low, double high, int decimals) {
    const std::optional<double> value = ParseDecimal(text);
    if (!value) return std::nullopt;
    // Written as a negated comparison so that a value that is not a number is refused as well.
    if (step < 0 && !(*value > low)) return std::nullopt;
    if (step > 0 && !(*value < high)) return std::nullopt;
    return fixed(*value + step, decimals);
}

}  // namespace kavro::options
