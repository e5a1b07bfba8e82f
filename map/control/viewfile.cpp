/*
 * Carries a saved view between a ViewFile value and an ini file: general values sit in one section
 * and each layer has its own numbered section. Reading starts from defaults and takes over only
 * what parses, so a damaged value costs that value and not the whole view. Writing builds the file
 * anew and leaves out optional values that are not set, which the reader then sees as absent.
 */
#include "map/control/viewfile.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/ini/bigini.h"

namespace kavro::mapwindow {

namespace {

constexpr const char* kMapa = "Mapa";

// Accepts a value only when strtoll consumes the whole text: "12" passes, while "12a", an empty
// text and a number beyond 64 bits give nullopt. errno is cleared first because strtoll sets it on
// overflow but never resets it.
std::optional<std::int64_t> readInteger(const std::string& text) {
    if (text.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != 0 || errno == ERANGE) return std::nullopt;
    return v;
}

}  // namespace

ViewFile ReadViewFile(const std::string& path) {
    ViewFile v;
    // Without a loaded file the ini stays empty and the reads below fall back to their defaults.
    // Those must agree with the initial values in ViewFile, which the catch branch returns
    // directly.
    TBigIniFile ini("");
    try {
        std::error_code ec;
        if (!path.empty() && std::filesystem::is_regular_file(path, ec)) ini.LoadFile(path);
    } catch (const kavro::IniError&) {
        return v;  // unreadable: as a file that is gone
    }
    const auto scale = ReadScientific(ini.ReadString(kMapa, "widok", ""));
    const auto ox = ReadScientific(ini.ReadString(kMapa, "pocz_x", ""));
    const auto oy = ReadScientific(ini.ReadString(kMapa, "pocz_y", ""));
    // Scale and origin count only together; if one of the three is unreadable the view is dropped.
    if (scale && ox && oy && *scale > 0) v.View = StoredView{*scale, *ox, *oy};
    if (ini.ValueExists(kMapa, "std_skala")) {
        const double s = ReadDecimal(ini.ReadString(kMapa, "std_skala", ""), 0);
        if (s >= 1) v.StandardScale = s;
    }
    v.GridSecondMode = ini.ReadBool(kMapa, "s_kw_t", false);
    v.GridOn = ini.ReadBool(kMapa, "s_kw", false);
    v.LabelsOn = ini.ReadBool(kMapa, "opis_punktow", false);
    v.Information = ini.ReadBool(kMapa, "informacja", false);
    v.LabelItems = 0;
    if (ini.ReadBool(kMapa, "XYH_nr", true)) v.LabelItems |= kLabelNumber;
    if (ini.ReadBool(kMapa, "XYH_kod", false)) v.LabelItems |= kLabelCode;
    if (ini.ReadBool(kMapa, "XYH_x", false)) v.LabelItems |= kLabelX;
    if (ini.ReadBool(kMapa, "XYH_y", false)) v.LabelItems |= kLabelY;
    if (ini.ReadBool(kMapa, "XYH_h", false)) v.LabelItems |= kLabelH;
    v.Overview = ini.ReadBool(kMapa, "podglad", true);
    for (int i = 1; i <= kMaxViewLayers; ++i) {
        const std::string section = "W" + std::to_string(i);
        // A missing "nr" ends the list, whereas an unreadable one skips just its section: "3",
        // "x", "7" in W1 to W3 give layers 3 and 7.
        if (!ini.ValueExists(section, "nr")) break;
        if (const auto nr = readInteger(ini.ReadString(section, "nr", "")))
            v.Layers.emplace_back(*nr, ini.ReadBool(section, "w", true));
    }
    return v;
}

void WriteViewFile(const std::string& path, const ViewFile& v) {
    std::error_code ec;
    // Removed first so that layer sections of a longer old list cannot survive behind the new
    // ones.
    std::filesystem::remove(path, ec);
    TBigIniFile ini(path);
    if (v.View) {
        ini.WriteString(kMapa, "widok", ScientificText(v.View->Scale));
        ini.WriteString(kMapa, "pocz_x", ScientificText(v.View->OriginX));
        ini.WriteString(kMapa, "pocz_y", ScientificText(v.View->OriginY));
    }
    if (v.StandardScale) ini.WriteString(kMapa, "std_skala", DecimalText(*v.StandardScale));
    ini.WriteBool(kMapa, "s_kw_t", v.GridSecondMode);
    ini.WriteBool(kMapa, "s_kw", v.GridOn);
    ini.WriteBool(kMapa, "opis_punktow", v.LabelsOn);
    ini.WriteBool(kMapa, "informacja", v.Information);
    ini.WriteBool(kMapa, "XYH_nr", v.LabelItems & kLabelNumber);
    ini.WriteBool(kMapa, "XYH_kod", v.LabelItems & kLabelCode);
    ini.WriteBool(kMapa, "XYH_x", v.LabelItems & kLabelX);
    ini.WriteBool(kMapa, "XYH_y", v.LabelItems & kLabelY);
    ini.WriteBool(kMapa, "XYH_h", v.LabelItems & kLabelH);
    ini.WriteBool(kMapa, "podglad", v.Overview);
    int n = 0;
    for (const auto& [nr, visible] : v.Layers) {
        // Numbered from 1 without gaps, because ReadViewFile stops at the first gap.
        const std::string section = "W" + std::to_string(++n);
        ini.WriteBool(section, "w", visible);
        ini.WriteString(section, "nr", std::to_string(nr));
    }
    ini.UpdateFile();
}

}  // namespace kavro::mapwindow
