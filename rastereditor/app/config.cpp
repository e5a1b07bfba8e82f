/*
 * Loads and saves the editor's settings through TBigIniFile, keeps the recent-file list and does
 * the number work for the windows. Text typed in the fitting dialog goes through ParseDecimal and
 * then CheckFitting, and FittingNumber turns the doubles back into text. The functions hold no
 * state of their own: results come back by value or through a reference argument.
 */
#include "rastereditor/app/config.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <filesystem>

#include "platform/ini/bigini.h"

namespace kavro::gridell {

std::string ConfigFilePath(const std::string& programDir) { return programDir + "/gridell.cfg"; }

EditorConfig ReadEditorConfig(const std::string& cfgFile) {
    EditorConfig c;
    std::error_code ec;
    // With an error_code, exists() returns false instead of throwing, so a path that cannot be
    // examined also gives the defaults.
    if (!std::filesystem::exists(cfgFile, ec)) return c;
    TBigIniFile ini(cfgFile);
    auto& s = c.Save;
    s.tif_comp = ini.ReadInteger("Save", "tif_comp", 1);
    s.jpeg_q = ini.ReadInteger("Save", "jpeg_q", 75);
    s.rcf_kol = ini.ReadInteger("Save", "rcf_kol", 0);
    s.make_tfw = ini.ReadBool("Save", "make_tfw", false);
    s.make_tab = ini.ReadBool("Save", "make_tab", false);
    s.make_taf = ini.ReadBool("Save", "make_taf", false);
    s.make_rr = ini.ReadBool("Save", "make_rr", false);
    s.make_dan = ini.ReadBool("Save", "make_dan", false);
    s.make_geo = ini.ReadBool("Save", "make_geo", false);
    for (int i = 1; i <= 5; ++i) {
        const std::string key = "tab_desc" + std::to_string(i);
        // The first gap ends the list: with tab_desc1, tab_desc2 and tab_desc4 in the file, two
        // lines are read.
        if (!ini.ValueExists("Save", key)) break;
        s.tab_desc.push_back(ini.ReadString("Save", key, ""));
    }
    for (int i = 0; i < kLastFileCount; ++i)
        c.LastFiles[static_cast<std::size_t>(i)] = ini.ReadString("Last_files", std::to_string(i + 1), "");
    return c;
}

void WriteEditorConfig(const std::string& cfgFile, const EditorConfig& c) {
    TBigIniFile ini(cfgFile);
    const auto& s = c.Save;
    ini.WriteInteger("Save", "tif_comp", s.tif_comp);
    ini.WriteInteger("Save", "jpeg_q", s.jpeg_q);
    ini.WriteInteger("Save", "rcf_kol", s.rcf_kol);
    ini.WriteBool("Save", "make_tfw", s.make_tfw);
    ini.WriteBool("Save", "make_tab", s.make_tab);
    ini.WriteBool("Save", "make_taf", s.make_taf);
    ini.WriteBool("Save", "make_rr", s.make_rr);
    ini.WriteBool("Save", "make_dan", s.make_dan);
    ini.WriteBool("Save", "make_geo", s.make_geo);
    for (int i = 0; i < kLastFileCount; ++i)
        ini.WriteString("Last_files", std::to_string(i + 1), c.LastFiles[static_cast<std::size_t>(i)]);
    ini.UpdateFile();
}

void PushLastFile(LastFileList& list, const std::string& path) {
    // Runs from the end down, so each entry is copied before it is overwritten; going up would
    // spread list[0] over the whole list.
    for (std::size_t i = list.size() - 1; i > 0; --i) list[i] = list[i - 1];
    list[0] = path;
}

std::string PointerText(double wx, double wy, const rastereditor::EditorGeoref& g) {
    // Only the column and row are truncated; the coordinates use the full wx and wy. With wx 10.8,
    // PixelSizeX 0.5 and InsertX 1000 the column is 10 and the easting 1005.40.
    const auto col = static_cast<long long>(std::trunc(wx));
    const auto row = static_cast<long long>(std::trunc(wy));
    return "(" + std::to_string(col) + ", " + std::to_string(row) + ") [" +
           rastereditor::FormatFixed(wy * g.PixelSizeY + g.InsertY, 2) + "; " +
           rastereditor::FormatFixed(wx * g.PixelSizeX + g.InsertX, 2) + "]";
}

PixelSize NewImageSize(double w, double h, int units, double dpiX, double dpiY) {
    double fx = 1, fy = 1;
    if (units == 1) {
        fx = dpiX;
        fy = dpiY;
    } else if (units == 2) {
        // Dots per inch become dots per centimetre: 21 cm at 300 dpi is 21 * 118.11 = 2480.3, cut
        // to 2480.
        fx = dpiX / 2.54;
        fy = dpiY / 2.54;
    }
    const double x = std::trunc(w * fx), y = std::trunc(h * fy);
    PixelSize r;
    // NaN compares false with any limit, so it needs its own test. Both checks come before the
    // casts, because converting a double that long long cannot hold is undefined.
    if (!std::isfinite(x) || !std::isfinite(y) || x > static_cast<double>(kMaxNewSide) ||
        y > static_cast<double>(kMaxNewSide))
        return r;
    r.Width = static_cast<long long>(x);
    r.Height = static_cast<long long>(y);
    return r;
}

std::string CheckFitting(const rastereditor::EditorGeoref& g) {
    // ParseDecimal lets "inf" and "nan" through, since from_chars reads them as numbers; they are
    // stopped here.
    for (double v : {g.PixelSizeX, g.PixelSizeY, g.InsertX, g.InsertY})
        if (!std::isfinite(v)) return "Wartości muszą być liczbami.";
    if (g.PixelSizeX == 0 || g.PixelSizeY == 0) return "Rozmiar piksela nie może być równy zero.";
    return {};
}

std::string FittingNumber(double v) {
    if (!std::isfinite(v)) return "0.000000000000000";
    int decimals = 15;
    if (v != 0) {
        // Counts the digits before the point: 1234.5 gives 4, so 11 decimals are printed and four
        // zeros appended. For 0.05 it gives -1, and the clamp holds the decimals at 15.
        const int before = static_cast<int>(std::floor(std::log10(std::fabs(v)))) + 1;
        decimals = std::clamp(15 - before, 0, 15);
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    // snprintf follows LC_NUMERIC, which Qt sets from the system.
    for (char& ch : s)
        if (ch == ',') ch = '.';
    // "%.0f" prints no point, so it is added before the zeros.
    if (decimals == 0) s += '.';
    s.append(static_cast<std::size_t>(15 - decimals), '0');
    // Negative zero, and negative values too small for 15 decimals, would otherwise show a minus
    // sign.
    if (s == "-0.000000000000000") s.erase(0, 1);
    return s;
}

bool ParseDecimal(const std::string& text, double& value) {
    std::string t;
    // Spaces are dropped wherever they stand, so "1 234,5" reads as 1234.5.
    for (char ch : text)
        if (ch != ' ') t += ch == ',' ? '.' : ch;
    if (t.empty()) return false;
    // from_chars accepts a leading minus but no plus.
    if (t[0] == '+') t.erase(0, 1);
    double v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole text must be used up: "1,234.5" becomes "1.234.5", stops at the second point and
    // is refused. value is then left untouched.
    if (ec != std::errc{} || end != t.data() + t.size()) return false;
    value = v;
    return true;
}

}  // namespace kavro::gridell
