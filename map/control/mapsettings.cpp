#include "map/control/mapsettings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/ini/bigini.h"
#include "platform/ini/inifile.h"
#include "platform/ini/initext.h"

namespace kavro::mapwindow {

namespace {

constexpr const char* kMapa = "Mapa";
constexpr const char* kNapisy = "Napisy";
constexpr const char* kCzolowki = "Czolowki";
constexpr const char* kAutoNum = "AutoNum";

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

bool MapSettings::operator==(const MapSettings& o) const {
    return Snape == o.Snape && Panels[0] == o.Panels[0] && Panels[1] == o.Panels[1] && Panels[2] == o.Panels[2] &&
           WindowWidth == o.WindowWidth && WindowHeight == o.WindowHeight && WindowLeft == o.WindowLeft &&
           WindowTop == o.WindowTop && WindowState == o.WindowState && View == o.View &&
           GridSecondMode == o.GridSecondMode && GridOn == o.GridOn && LabelsOn == o.LabelsOn &&
           NumberMode == o.NumberMode && LabelColour == o.LabelColour && NumberCut == o.NumberCut &&
           NumberSeparator == o.NumberSeparator && Information == o.Information && LabelItems == o.LabelItems &&
           Overview == o.Overview && SnapToLines == o.SnapToLines && SnapToPoints == o.SnapToPoints &&
           SnapHelperPoints == o.SnapHelperPoints && SnapFreeClicks == o.SnapFreeClicks &&
           CodelessPoints == o.CodelessPoints && Text == o.Text && SideLabels == o.SideLabels &&
           AutoNumber == o.AutoNumber;
}

std::string MapSettingsPath(const std::string& mapFolder) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(mapFolder, ec)) {
        const std::string name = e.path().filename().string();
        if (lower(name) == "mapa.ini" && e.is_regular_file(ec)) return e.path().string();
    }
    return (std::filesystem::path(mapFolder) / "MAPA.INI").string();
}

std::string ScientificText(double v) {
    if (!std::isfinite(v)) v = 0;
    char mantissa[32];
    int exponent = 0;
    if (v != 0) {
        // 15 significant digits; the exponent of the rounded mantissa.
        std::snprintf(mantissa, sizeof mantissa, "%.14E", v);
        const char* e = std::strchr(mantissa, 'E');
        exponent = std::atoi(e + 1);
        *const_cast<char*>(e) = 0;
    } else {
        std::snprintf(mantissa, sizeof mantissa, "%.14f", 0.0);
    }
    std::string digits = mantissa;
    if (!digits.empty() && digits[0] == '-') digits.erase(0, 1);
    char out[48];
    std::snprintf(out, sizeof out, "%c%sE%c%04d", v < 0 ? '-' : ' ', digits.c_str(), exponent < 0 ? '-' : '+',
                  std::abs(exponent));
    return out;
}

std::optional<double> ReadScientific(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::string_view rest(text.data() + i, text.size() - i);
    if (rest.empty()) return std::nullopt;
    double v = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), v);
    if (ec != std::errc() || end != rest.data() + rest.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string DecimalText(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

double ReadDecimal(const std::string& text, double def) {
    std::string t = text;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.erase(0, 1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
    if (t.empty()) return def;
    if (const auto comma = t.find(','); comma != std::string::npos) t[comma] = '.';
    double v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // Text that is not a number: the value of its leading digits, 0 without any.
    if (ec != std::errc() || !std::isfinite(v)) return 0;
    (void)end;
    return v;
}

WindowPlacement PlacementToRestore(const MapSettings& s) {
    WindowPlacement p;
    if (s.WindowWidth < 1 || s.WindowHeight < 1) return p;
    switch (s.WindowState) {
        case kWindowMaximised: p.Do = WindowPlacement::Action::Maximise; break;
        case kWindowMinimised: p.Do = WindowPlacement::Action::Minimise; break;
        case kWindowNormal:
            p = {WindowPlacement::Action::Normal, s.WindowWidth, s.WindowHeight, s.WindowLeft, s.WindowTop};
            break;
        default: break;
    }
    return p;
}

void KeepWindowGeometry(MapSettings& s, int state, int clientWidth, int clientHeight, int left, int top) {
    if (state != kWindowNormal) return;
    s.WindowWidth = clientWidth;
    s.WindowHeight = clientHeight;
    s.WindowLeft = left;
    s.WindowTop = top;
}

MapSettings ReadMapSettings(const std::string& path, const MapSettingsDefaults& defaults) {
    MapSettings s;
    s.Text.Font = defaults.LabelFont;
    s.Text.Height = defaults.TextHeight;
    s.Text.Width = defaults.TextHeight * defaults.TextWidthFactor;
    s.SideLabels.Font = defaults.LabelFont;
    s.SideLabels.Height = defaults.TextHeight;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return s;
    try {
        const TIniFile ini(path);
        s.Snape = ini.ReadInteger(kMapa, "snape", 150);
        s.Panels[0] = ini.ReadBool(kMapa, "panel1", true);
        s.Panels[1] = ini.ReadBool(kMapa, "panel2", true);
        s.Panels[2] = ini.ReadBool(kMapa, "panel3", true);
        s.WindowWidth = ini.ReadInteger(kMapa, "okno_width", -1);
        s.WindowHeight = ini.ReadInteger(kMapa, "okno_height", -1);
        s.WindowLeft = ini.ReadInteger(kMapa, "map_left", 0);
        s.WindowTop = ini.ReadInteger(kMapa, "map_top", 0);
        s.WindowState = ini.ReadInteger(kMapa, "WindowState", -1);
        const auto scale = ReadScientific(ini.ReadString(kMapa, "widok", ""));
        const auto ox = ReadScientific(ini.ReadString(kMapa, "pocz_x", ""));
        const auto oy = ReadScientific(ini.ReadString(kMapa, "pocz_y", ""));
        // A view scale that is not positive cannot be shown: the whole map instead.
        if (scale && ox && oy && *scale > 0) s.View = StoredView{*scale, *ox, *oy};
        s.GridSecondMode = ini.ReadBool(kMapa, "s_kw_t", false);
        s.GridOn = ini.ReadBool(kMapa, "s_kw", false);
        s.LabelsOn = ini.ReadBool(kMapa, "opis_punktow", false);
        s.NumberMode = ini.ReadInteger(kMapa, "nr_typ", 0);
        s.LabelColour = ini.ReadInteger(kMapa, "opis_kolor", 0);
        s.NumberCut = ini.ReadInteger(kMapa, "n_znakow", 0);
        const std::string sep = ini.ReadString(kMapa, "nr_sep", "");
        s.NumberSeparator = sep.empty() ? 0 : sep[0];
        s.Information = ini.ReadBool(kMapa, "informacja", false);
        s.LabelItems = 0;
        if (ini.ReadBool(kMapa, "XYH_nr", true)) s.LabelItems |= kLabelNumber;
        if (ini.ReadBool(kMapa, "XYH_kod", false)) s.LabelItems |= kLabelCode;
        if (ini.ReadBool(kMapa, "XYH_x", false)) s.LabelItems |= kLabelX;
        if (ini.ReadBool(kMapa, "XYH_y", false)) s.LabelItems |= kLabelY;
        if (ini.ReadBool(kMapa, "XYH_h", false)) s.LabelItems |= kLabelH;
        s.Overview = ini.ReadBool(kMapa, "podglad", true);
        s.SnapToLines = ini.ReadBool(kMapa, "przyc_do_l", false);
        s.SnapToPoints = ini.ReadBool(kMapa, "przyciaganie", true);
        s.SnapHelperPoints = ini.ReadBool(kMapa, "przy_bez_nr", false);
        s.SnapFreeClicks = ini.ReadBool(kMapa, "przy_bez_pkt", false);
        s.CodelessPoints = ini.ReadInteger(kMapa, "pkt_bez_kodu", 2);

        s.Text.Font = ini.ReadString(kNapisy, "font", defaults.LabelFont);
        s.Text.Height = ReadDecimal(ini.ReadString(kNapisy, "w", ""), defaults.TextHeight);
        s.Text.Width = ReadDecimal(ini.ReadString(kNapisy, "d", ""), defaults.TextHeight * defaults.TextWidthFactor);
        s.Text.WidthGiven = ini.ReadBool(kNapisy, "sz", false);
        s.Text.Italic = ini.ReadBool(kNapisy, "ku", false);
        s.Text.Bold = ini.ReadBool(kNapisy, "bo", false);
        s.Text.Underline = ini.ReadBool(kNapisy, "pd", false);
        s.Text.DoubleUnderline = ini.ReadBool(kNapisy, "pd2", false);
        s.Text.AngleTyped = ini.ReadBool(kNapisy, "kw", true);
        s.Text.Masking = ini.ReadBool(kNapisy, "pr", true);

        s.SideLabels.Font = ini.ReadString(kCzolowki, "font", defaults.LabelFont);
        s.SideLabels.Height = ReadDecimal(ini.ReadString(kCzolowki, "w", ""), defaults.TextHeight);
        s.SideLabels.Style = ini.ReadString(kCzolowki, "styl", "n");
        if (s.SideLabels.Style.empty()) s.SideLabels.Style = "n";
        s.SideLabels.Style.resize(1);
        s.SideLabels.InsertMode = ini.ReadInteger(kCzolowki, "wstaw", 0);
        s.SideLabels.Position = ini.ReadInteger(kCzolowki, "poz", 0);
        s.SideLabels.Whiskers = ini.ReadBool(kCzolowki, "wasy", true);

        s.AutoNumber.NumbersOn = ini.ReadBool(kAutoNum, "nr_b", false);
        s.AutoNumber.HeightOn = ini.ReadBool(kAutoNum, "h_b", false);
        s.AutoNumber.NextNumber = ini.ReadString(kAutoNum, "nr_e", "");
        s.AutoNumber.Code = ini.ReadString(kAutoNum, "kod_e", "");
        s.AutoNumber.Height = ini.ReadString(kAutoNum, "h_e", "");
    } catch (const kavro::IniError&) {
        // An unreadable file counts as none.
        MapSettings fresh;
        fresh.Text = s.Text;
        fresh.SideLabels = s.SideLabels;
        return fresh;
    }
    return s;
}

bool WriteMapSettings(const std::string& path, const MapSettings& s) {
    try {
        TIniFile ini(path);
        ini.WriteInteger(kMapa, "snape", s.Snape);
        ini.WriteBool(kMapa, "panel1", s.Panels[0]);
        ini.WriteBool(kMapa, "panel2", s.Panels[1]);
        ini.WriteBool(kMapa, "panel3", s.Panels[2]);
        ini.WriteInteger(kMapa, "okno_width", s.WindowWidth);
        ini.WriteInteger(kMapa, "okno_height", s.WindowHeight);
        ini.WriteInteger(kMapa, "map_left", s.WindowLeft);
        ini.WriteInteger(kMapa, "map_top", s.WindowTop);
        ini.WriteInteger(kMapa, "WindowState", s.WindowState);
        if (s.View) {
            ini.WriteString(kMapa, "widok", ScientificText(s.View->Scale));
            ini.WriteString(kMapa, "pocz_x", ScientificText(s.View->OriginX));
            ini.WriteString(kMapa, "pocz_y", ScientificText(s.View->OriginY));
        }
        ini.WriteBool(kMapa, "s_kw_t", s.GridSecondMode);
        ini.WriteBool(kMapa, "s_kw", s.GridOn);
        ini.WriteBool(kMapa, "opis_punktow", s.LabelsOn);
        ini.WriteInteger(kMapa, "nr_typ", s.NumberMode);
        ini.WriteInteger(kMapa, "n_znakow", s.NumberCut);
        ini.WriteInteger(kMapa, "opis_kolor", s.LabelColour);
        ini.WriteString(kMapa, "nr_sep", s.NumberSeparator ? std::string(1, s.NumberSeparator) : std::string());
        ini.WriteBool(kMapa, "informacja", s.Information);
        ini.WriteBool(kMapa, "XYH_nr", s.LabelItems & kLabelNumber);
        ini.WriteBool(kMapa, "XYH_kod", s.LabelItems & kLabelCode);
        ini.WriteBool(kMapa, "XYH_x", s.LabelItems & kLabelX);
        ini.WriteBool(kMapa, "XYH_y", s.LabelItems & kLabelY);
        ini.WriteBool(kMapa, "XYH_h", s.LabelItems & kLabelH);
        ini.WriteBool(kMapa, "podglad", s.Overview);
        ini.WriteBool(kMapa, "przyc_do_l", s.SnapToLines);
        ini.WriteBool(kMapa, "przyciaganie", s.SnapToPoints);
        ini.WriteBool(kMapa, "przy_bez_nr", s.SnapHelperPoints);
        ini.WriteBool(kMapa, "przy_bez_pkt", s.SnapFreeClicks);
        ini.WriteInteger(kMapa, "pkt_bez_kodu", s.CodelessPoints == 3 ? 3 : s.CodelessPoints == 2 ? 2 : 1);

        ini.WriteString(kNapisy, "font", s.Text.Font);
        ini.WriteString(kNapisy, "w", DecimalText(s.Text.Height));
        ini.WriteString(kNapisy, "d", DecimalText(s.Text.Width));
        ini.WriteBool(kNapisy, "sz", s.Text.WidthGiven);
        ini.WriteBool(kNapisy, "ku", s.Text.Italic);
        ini.WriteBool(kNapisy, "bo", s.Text.Bold);
        ini.WriteBool(kNapisy, "pd", s.Text.Underline);
        ini.WriteBool(kNapisy, "pd2", s.Text.DoubleUnderline);
        ini.WriteBool(kNapisy, "kw", s.Text.AngleTyped);
        ini.WriteBool(kNapisy, "pr", s.Text.Masking);

        ini.WriteString(kCzolowki, "font", s.SideLabels.Font);
        ini.WriteString(kCzolowki, "w", DecimalText(s.SideLabels.Height));
        ini.WriteString(kCzolowki, "styl", s.SideLabels.Style);
        ini.WriteInteger(kCzolowki, "wstaw", s.SideLabels.InsertMode);
        ini.WriteInteger(kCzolowki, "poz", s.SideLabels.Position);
        ini.WriteBool(kCzolowki, "wasy", s.SideLabels.Whiskers);

        ini.WriteBool(kAutoNum, "nr_b", s.AutoNumber.NumbersOn);
        ini.WriteBool(kAutoNum, "h_b", s.AutoNumber.HeightOn);
        ini.WriteString(kAutoNum, "nr_e", s.AutoNumber.NextNumber);
        ini.WriteString(kAutoNum, "kod_e", s.AutoNumber.Code);
        ini.WriteString(kAutoNum, "h_e", s.AutoNumber.Height);
    } catch (const kavro::IniError&) {
        return false;
    }
    return true;
}

}  // namespace kavro::mapwindow
