/*
 * Translates between EditorGeoref and the georeference files that lie beside a raster.
 * EditorGeoref holds the easting and northing of the outer upper-left corner, with PixelSizeY
 * negative when rows run south; formats that give extents, control points or a lower-left corner
 * are converted to that and back. Reading looks for the files in a fixed order and lets the first
 * one found decide, even if it is refused. The result tells three states apart: nothing found,
 * found but refused with an Error, and read. Writers take their numbers from two
 * locale-independent formatters and derive each file name from the raster's.
 */
#include "rastereditor/files/sidefiles.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "platform/fs/fs.h"
#include "platform/ini/inifile.h"
#include "raster/georef.h"
#include "raster/rcf.h"

namespace kavro::rastereditor {

namespace {

namespace fsys = std::filesystem;

// ASCII letters only, so the locale has no say in file extensions.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A whole text as a number; none for anything else.
std::optional<double> Number(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.pop_back();
    // Leading blanks are skipped and trailing ones, with the carriage return getline leaves on
    // CRLF files, were cut above. Text such as "12abc", "1,5" or "inf" gives no number.
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    s = s.substr(i);
    if (s.empty()) return std::nullopt;
    // '.' whatever the locale.
    const char* first = s.c_str() + (s[0] == '+' ? 1 : 0);
    // from_chars takes no leading plus, hence the step over it. It must also consume the text to
    // its end, or the value is refused.
    double v = 0;
    const auto [end, ec] = std::from_chars(first, s.c_str() + s.size(), v);
    if (ec != std::errc() || end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Shortest of the general forms at 15 digits, without trailing zeros: 0.1 gives "0.1", not the
// digits of its binary value. Negative zero is written as "0".
std::string Significant15(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v == 0 ? 0.0 : v, std::chars_format::general, 15);
    return std::string(buf, r.ptr);
}

// Only the last extension is replaced: "a.b.tif" gives "a.b.tab". Rasters that differ only in
// extension therefore share such a side file.
std::string Beside(const std::string& raster, const std::string& extension) {
    return fsys::path(raster).replace_extension(extension).string();
}

// The file beside `raster` with `extension`, whatever the case of its name.
std::optional<std::string> Existing(const std::string& raster, const std::string& extension) {
    // A raster path without a folder is looked up in the current one. A directory that happens to
    // bear the name does not count as a side file.
    const fsys::path p = fsys::path(raster).replace_extension(extension);
    const std::string folder = p.parent_path().empty() ? "." : p.parent_path().string();
    const std::string found = kavro::fs::resolveNoCase(folder, p.filename().string());
    if (fsys::is_regular_file(found)) return found;
    return std::nullopt;
}

// Found without Read tells LoadRasterFile that a side file exists but cannot be used, so it
// reports the reason and falls back on the raster's own placement.
SideFileRead Refused(const std::string& file, const std::string& why) {
    SideFileRead r;
    r.Found = true;
    r.File = file;
    r.Error = why;
    return r;
}

// Each line, the last included, ends in CRLF. A failed write is rethrown as RasterError so that
// callers meet one exception type.
void WriteText(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    try {
        kavro::fs::writeFileAtomic(path, text);
    } catch (const std::exception&) {
        throw kavro::RasterError("Nie można zapisać pliku " + path);
    }
}

// An INI file written anew.
TIniFile FreshIni(const std::string& path) {
    // Keys of an earlier file would otherwise survive beside the new ones. The error code is
    // ignored because usually there is no file to remove.
    std::error_code ec;
    fsys::remove(path, ec);
    return TIniFile(path);
}

}  // namespace

// Rounds in decimal rather than binary: the value is first cut to 15 significant digits, then
// rounded at the asked place. 0.125 with 2 decimals gives 12.5, then 13, then "0.13". A value that
// is not finite is written as zero.
std::string FormatFixed(double v, int decimals) {
    if (!std::isfinite(v)) v = 0;
    const std::string significant = Significant15(v);
    double rounded = 0;
    std::from_chars(significant.data(), significant.data() + significant.size(), rounded);
    // Halves away from zero, as a surveyor rounds (printf would round them to even).
    const double scale = std::pow(10.0, std::max(0, decimals));
    // From 1e15 up the scaled value has its 15 significant digits all left of the point, so there
    // is nothing to round and the multiplication could only add error.
    if (std::fabs(rounded * scale) < 1e15) rounded = std::round(rounded * scale) / scale;
    // Decimals past the 15th significant digit are written 0, not the
    // binary expansion of the double.
    decimals = std::max(0, decimals);
    int shown = decimals;
    if (rounded != 0) {
        char e[64];
        const auto er = std::to_chars(e, e + sizeof e, rounded, std::chars_format::scientific, 14);
        const std::string sci(e, er.ptr);
        // The decimal exponent tells how many decimals still carry significant digits. For
        // 1234567.5 with 15 decimals it is 6, so 14 - 6 = 8 decimals are printed and 7 zeros are
        // appended below.
        const int exponent = std::atoi(sci.c_str() + sci.find('e') + 1);
        shown = std::clamp(14 - exponent, 0, decimals);
    }
    char buf[512];
    const auto r = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, shown);
    std::string s(buf, r.ec == std::errc() ? r.ptr : buf);
    if (s.empty()) s = "0";
    // With no decimals printed the text has no point yet, so it is added before the zeros.
    if (shown < decimals) {
        if (shown == 0) s += '.';
        s.append(static_cast<std::size_t>(decimals - shown), '0');
    }
    // A small negative value can round to "-0.00"; the sign is dropped when only zeros remain.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

// Joins the first and last letter of the extension and a "w": ".tif" and ".tiff" both give ".tfw",
// ".jpeg" gives ".jgw". A raster without an extension gets ".wld".
std::string WorldFileExtension(const std::string& extension) {
    std::string e = Lower(extension);
    if (!e.empty() && e[0] == '.') e.erase(0, 1);
    if (e.empty()) return ".wld";
    return std::string(".") + e.front() + e.back() + "w";
}

// Fits the placement to the control points instead of trusting two corners, so points may come in
// any order and number from three up.
SideFileRead ParseTab(const std::string& text) {
    struct Control {
        double e, n, px, py;
    };
    std::vector<Control> points;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // A control point is a line with two bracketed pairs, "(e,n) (px,py)". Lines that lack
        // them or hold something other than numbers are passed over, which skips the header
        // without knowing its keywords.
        const std::size_t a = line.find('('), b = line.find(')', a == std::string::npos ? 0 : a);
        if (a == std::string::npos || b == std::string::npos) continue;
        const std::size_t c = line.find('(', b), d = line.find(')', c == std::string::npos ? b : c);
        if (c == std::string::npos || d == std::string::npos) continue;
        const std::string world = line.substr(a + 1, b - a - 1), pixel = line.substr(c + 1, d - c - 1);
        const std::size_t wc = world.find(','), pc = pixel.find(',');
        if (wc == std::string::npos || pc == std::string::npos) continue;
        const auto e = Number(world.substr(0, wc)), n = Number(world.substr(wc + 1));
        const auto px = Number(pixel.substr(0, pc)), py = Number(pixel.substr(pc + 1));
        if (!e || !n || !px || !py) continue;
        points.push_back({*e, *n, *px, *py});
        // Bounds the work on a huge file; the points gathered so far are still fitted.
        if (points.size() > 1000) break;
    }
    SideFileRead r;
    r.Found = true;
    if (points.size() < 3) {
        r.Error = "Plik .tab ma mniej niż trzy punkty dopasowania";
        return r;
    }
    // Least squares of e = a0 + a1 px + a2 py and n = b0 + b1 px + b2 py,
    // about the centroid.
    double mpx = 0, mpy = 0, me = 0, mn = 0;
    // Taking the means off first keeps the sums of squares small; map coordinates in the millions
    // would otherwise eat the digits the slopes need.
    for (const Control& p : points) mpx += p.px, mpy += p.py, me += p.e, mn += p.n;
    const double k = static_cast<double>(points.size());
    mpx /= k, mpy /= k, me /= k, mn /= k;
    double sxx = 0, sxy = 0, syy = 0, sxe = 0, sye = 0, sxn = 0, syn = 0;
    for (const Control& p : points) {
        const double x = p.px - mpx, y = p.py - mpy, e = p.e - me, n = p.n - mn;
        sxx += x * x, sxy += x * y, syy += y * y, sxe += x * e, sye += y * e, sxn += x * n, syn += y * n;
    }
    const double det = sxx * syy - sxy * sxy;
    // The determinant is zero when the points lie on one line, where the fit has no single answer.
    // The limit scales with the sums, and the negated form also refuses a NaN.
    if (!(std::fabs(det) > 1e-12 * std::max(1.0, sxx * syy))) {
        r.Error = "Punkty dopasowania pliku .tab leżą na jednej prostej";
        return r;
    }
    // For a 100 x 200 raster with 0.5 pixels and its four corners as points, sxx is 10000, sxe
    // 5000 and sxy 0, so a1 is 0.5. In the same way syy is 40000 and syn -20000, so b2 is -0.5.
    const double a1 = (sxe * syy - sye * sxy) / det, a2 = (sye * sxx - sxe * sxy) / det;
    const double b1 = (sxn * syy - syn * sxy) / det, b2 = (syn * sxx - sxn * sxy) / det;
    const double scale = std::max(std::fabs(a1), std::fabs(b2));
    // a2 and b1 are the rotation terms, which EditorGeoref has no place for. The tolerance,
    // relative to the pixel size, lets rounding noise from the fit through.
    if (std::fabs(a2) > 1e-9 * scale || std::fabs(b1) > 1e-9 * scale) {
        r.Error = "Raster w pliku .tab jest obrócony; obrotu rastra nie można tu odczytać";
        return r;
    }
    r.Read = true;
    // The corner is the fitted value at pixel (0,0): with a mean easting of 1025, a1 of 0.5 and a
    // mean column of 50 it is 1000.
    r.Georef = {a1, b2, me - a1 * mpx - a2 * mpy, mn - b1 * mpx - b2 * mpy};
    return r;
}

// In this file X is the northing and Y the easting, so the left edge is Ymin and the top is Xmax.
// A missing or malformed value counts as 0 and the file is still taken as read.
SideFileRead ParseRr(const std::string& iniFile, int w, int h) {
    const TIniFile ini(iniFile);
    const auto value = [&](const char* key) { return Number(ini.ReadString("Coordinate", key, "0")).value_or(0); };
    SideFileRead r;
    r.Found = r.Read = true;
    r.Georef.InsertX = value("Ymin");
    r.Georef.InsertY = value("Xmax");
    if (w >= 1) r.Georef.PixelSizeX = (value("Ymax") - r.Georef.InsertX) / w;
    // Bottom minus top gives the negative sign: Xmin 400, Xmax 500 and 200 rows make -0.5. With no
    // rows the size is left unset rather than divided by zero.
    if (h >= 1) r.Georef.PixelSizeY = (value("Xmin") - r.Georef.InsertY) / h;
    return r;
}

SideFileRead ParseDan(const std::string& text, int w, int h) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto take = [&](const char* key, double& out) {
            // The key has to start the line, in capitals. If it occurs twice the last one wins,
            // and a value that is not a number gives 0.
            if (line.rfind(key, 0) != 0) return;
            const std::size_t eq = line.find('=');
            if (eq != std::string::npos) out = Number(line.substr(eq + 1, 100)).value_or(0);
        };
        take("RZECZX1", x1);
        take("RZECZX2", x2);
        take("RZECZY1", y1);
        take("RZECZY2", y2);
    }
    SideFileRead r;
    r.Found = r.Read = true;
    // X is again the northing and Y the easting: y1 is the left edge, x2 the top, and x1 - x2 is
    // negative for a raster with north up.
    r.Georef.InsertX = y1;
    r.Georef.InsertY = x2;
    if (w >= 1) r.Georef.PixelSizeX = (y2 - y1) / w;
    if (h >= 1) r.Georef.PixelSizeY = (x1 - x2) / h;
    return r;
}

SideFileRead ParseTaf(const std::string& iniFile) {
    const TIniFile ini(iniFile);
    const char* s = "RasterDrawingParams";
    const auto value = [&](const char* key, const char* def) {
        // A malformed value falls back on the same default as a missing key, so a bad scale counts
        // as 1 and not 0.
        return Number(ini.ReadString(s, key, def)).value_or(Number(def).value_or(0));
    };
    double xi = value("XInsertionPoint", "0"), yi = value("YInsertionPoint", "0");
    const double sx = value("XScale", "1"), sy = value("YScale", "1");
    const int o = ini.ReadInteger(s, "Orientation", 1), u = ini.ReadInteger(s, "Units", 5);
    const double length = value("Length", "5"), width = value("Width", "5");
    const double rx = value("XResolution", "400"), ry = value("YResolution", "400");
    // Unit codes outside 5 to 8 give a factor of 0, and with it an extent and pixel sizes of 0.
    const double f = u == 5 ? 25.4 : u == 6 ? 2.54 : u == 7 ? 0.0254 : u == 8 ? 0.000254 : 0;
    SideFileRead r;
    r.Found = true;
    // Both resolutions divide below, so zero and negative values are refused first.
    if (!(rx > 0) || !(ry > 0)) {
        r.Error = "Plik .taf podaje zerową rozdzielczość";
        return r;
    }
    // e1 is the extent along Length and e2 along Width; the two thousands cancel out. With 200
    // rows at a resolution of 50.8 and unit 5, e1 is 200 / 50.8 * 25.4 = 100.
    const double e1 = sy * 1000 * (length / ry * f / 1000), e2 = sx * 1000 * (width / rx * f / 1000);
    if (o == 2 || o == 5) xi -= e2;
    if (o == 3 || o == 6) xi -= e2, yi += e1;
    if (o == 4 || o == 7) yi += e1;
    r.Read = true;
    r.Orientation = o;
    r.Georef.InsertX = xi;
    // For orientation 1 the file names the lower-left corner, so the height is added to reach the
    // top. From 5 up the raster lies on its side and e2 is its height.
    r.Georef.InsertY = o < 5 ? yi + e1 : yi + e2;
    if (width >= 1) r.Georef.PixelSizeX = e2 / width;
    if (length >= 1) r.Georef.PixelSizeY = -(e1 / length);
    return r;
}

SideFileRead ReadRasterGeoreference(const std::string& raster, int w, int h) {
    const std::string ext = fsys::path(raster).extension().string();
    // For "plan.png" the names tried are .pgw, .pngw, .wld and .tfw, in that order. A name may
    // occur twice in the list, which costs only a second look.
    std::vector<std::string> worlds = {WorldFileExtension(ext)};
    if (!ext.empty()) worlds.push_back(Lower(ext) + "w");
    worlds.push_back(".wld");
    worlds.push_back(".tfw");
    for (const std::string& we : worlds) {
        const auto file = Existing(raster, we);
        if (!file) continue;
        WorldFile wf;
        // A world file that cannot be parsed ends the search: the next candidate is not tried in
        // its stead.
        if (!ReadWorldFile(*file, wf)) return Refused(*file, "Nie można odczytać pliku " + *file);
        if (wf.B != 0 || wf.D != 0)
            return Refused(*file, "Raster w pliku " + *file + " jest obrócony; obrotu rastra nie można tu odczytać");
        SideFileRead r;
        r.Found = r.Read = true;
        r.File = *file;
        r.Georef = {wf.A, wf.E, wf.C, wf.F};
        return r;
    }
    // Reached only without a world file. From here on the order is .tab, .rr, .dan, .taf, and each
    // parser's result is returned whether or not it was Read.
    if (const auto file = Existing(raster, ".tab")) {
        SideFileRead r = ParseTab(kavro::fs::readFile(*file).value_or(""));
        r.File = *file;
        return r;
    }
    if (const auto file = Existing(raster, ".rr")) {
        SideFileRead r = ParseRr(*file, w, h);
        r.File = *file;
        return r;
    }
    if (const auto file = Existing(raster, ".dan")) {
        SideFileRead r = ParseDan(kavro::fs::readFile(*file).value_or(""), w, h);
        r.File = *file;
        return r;
    }
    if (const auto file = Existing(raster, ".taf")) {
        SideFileRead r = ParseTaf(*file);
        r.File = *file;
        return r;
    }
    return {};
}

void WriteWorldSideFile(const std::string& raster, const EditorGeoref& g) {
    // The signs are forced to a raster with north up, whatever signs the georeference had. With a
    // corner at 1000, 2000 and 0.5 pixels, the last two lines are 1000.25 and 1999.75.
    const double a = std::fabs(g.PixelSizeX), e = g.PixelSizeY > 0 ? -g.PixelSizeY : g.PixelSizeY;
    // Lines 5 and 6 name the centre of the upper-left pixel.
    WriteText(Beside(raster, WorldFileExtension(fsys::path(raster).extension().string())),
              {FormatFixed(a, 15), FormatFixed(0, 15), FormatFixed(0, 15), FormatFixed(e, 15),
               FormatFixed(g.InsertX + a / 2, 15), FormatFixed(g.InsertY + e / 2, 15)});
}

void WriteTabFile(const std::string& raster, const EditorGeoref& g, int w, int h,
                  const std::vector<std::string>& closingLines) {
    // r and b are the right and bottom edges. The points pair outer corners with pixel positions 0
    // and w or h, not with pixel centres, which is what ParseTab's fit assumes.
    const double r = g.InsertX + w * g.PixelSizeX, b = g.InsertY + h * g.PixelSizeY;
    const auto point = [](double e, double n, int px, int py, int k) {
        return "  (" + Significant15(e) + "," + Significant15(n) + ") (" + std::to_string(px) + "," + std::to_string(py) +
               ") Label \"Pt " + std::to_string(k) + "\"";
    };
    std::vector<std::string> lines = {"!table", "!version 300", "!charset WindowsLatin2", "", "Definition Table",
                                      "  File \"" + fsys::absolute(raster).string() + "\"", "  Type \"RASTER\"",
                                      point(g.InsertX, g.InsertY, 0, 0, 1) + ",", point(r, g.InsertY, w, 0, 2) + ",",
                                      point(r, b, w, h, 3) + ",", point(g.InsertX, b, 0, h, 4)};
    // The caller's lines follow the fourth point, the only one written without a comma because it
    // ends the list.
    lines.insert(lines.end(), closingLines.begin(), closingLines.end());
    WriteText(Beside(raster, ".tab"), lines);
}

void WriteRrFile(const std::string& raster, const EditorGeoref& g, int w, int h) {
    TIniFile ini = FreshIni(Beside(raster, ".rr"));
    // Mirrors ParseRr: northings under X, easting under Y. The file holds edges only, so the pixel
    // size comes back by dividing by the raster's width and height.
    ini.WriteString("Coordinate", "Xmin", FormatFixed(g.InsertY + h * g.PixelSizeY, 8));
    ini.WriteString("Coordinate", "Ymin", FormatFixed(g.InsertX, 8));
    ini.WriteString("Coordinate", "Xmax", FormatFixed(g.InsertY, 8));
    ini.WriteString("Coordinate", "Ymax", FormatFixed(g.InsertX + w * g.PixelSizeX, 8));
}

// Edges are rounded to 3 decimals, so a pixel size read back by ParseDan may differ slightly from
// the one saved.
void WriteDanFile(const std::string& raster, const EditorGeoref& g, int w, int h) {
    WriteText(Beside(raster, ".dan"),
              {"GODLO=", "OPIS=", "RZECZX1=" + FormatFixed(g.InsertY + h * g.PixelSizeY, 3),
               "RZECZY1=" + FormatFixed(g.InsertX, 3), "RZECZX2=" + FormatFixed(g.InsertY, 3),
               "RZECZY2=" + FormatFixed(g.InsertX + w * g.PixelSizeX, 3)});
}

void WriteTafFile(const std::string& raster, const EditorGeoref& g, int w, int h) {
    // A raster without a pixel size would make the resolutions below divide by zero, so its extent
    // is taken as 0.01.
    double gw = std::fabs(w * g.PixelSizeX), gh = std::fabs(h * g.PixelSizeY);
    if (gw == 0) gw = 0.01;
    if (gh == 0) gh = 0.01;
    TIniFile ini = FreshIni(Beside(raster, ".taf"));
    const char* s = "RasterDrawingParams";
    ini.WriteString(s, "XInsertionPoint", FormatFixed(g.InsertX, 15));
    // The lower edge, to which ParseTaf adds the height again for orientation 1.
    ini.WriteString(s, "YInsertionPoint", FormatFixed(g.InsertY - gh, 15));
    ini.WriteString(s, "XScale", "1");
    ini.WriteString(s, "YScale", "1");
    ini.WriteInteger(s, "Orientation", 1);
    ini.WriteInteger(s, "Units", 5);
    // Length counts rows and Width columns, as the reader takes them.
    ini.WriteInteger(s, "Length", h);
    ini.WriteInteger(s, "Width", w);
    // Chosen so that ParseTaf gets the extent back with scale 1 and unit 5: 200 rows over 100
    // units of height give 200 * 25.4 / 100 = 50.8.
    ini.WriteString(s, "XResolution", FormatFixed(w * 25.4 / gw, 15));
    ini.WriteString(s, "YResolution", FormatFixed(h * 25.4 / gh, 15));
}

void WriteGeoSideFile(const std::string& raster, const EditorGeoref& g, int w, int h, const std::string& system,
                      const std::string& teryt, const std::string& precinct) {
    const double r = g.InsertX + w * g.PixelSizeX, b = g.InsertY + h * g.PixelSizeY;
    // Northing comes before easting. The corners below run clockwise from the lower left: lower
    // left, upper left, upper right, lower right.
    const auto corner = [](double n, double e) { return FormatFixed(n, 3) + " " + FormatFixed(e, 3); };
    WriteText(Beside(raster, ".geo"), {fsys::path(raster).filename().string(), system, teryt, precinct,
                                       corner(b, g.InsertX), corner(g.InsertY, g.InsertX), corner(g.InsertY, r),
                                       corner(b, r)});
}

std::vector<std::string> TabClosingLines(const std::vector<std::string>& tabDesc) {
    std::vector<std::string> out;
    // An entry of "xxxx" ends the list, so later entries are dropped even if filled in. An empty
    // entry is kept and becomes a blank line in the .tab file.
    for (std::size_t i = 0; i < tabDesc.size() && i < 5; ++i) {
        if (tabDesc[i] == "xxxx") break;
        out.push_back(tabDesc[i]);
    }
    return out;
}

}  // namespace kavro::rastereditor
