/*
 * Turns the values typed into the georeference form into a side file next to the TIFF. Accept
 * records the choice, normalises the pixel signs for a world file, then writes either six numbers
 * or a header with four corners. Every number passes through one formatter, which keeps the text
 * independent of the locale.
 */
#include "raster/georefdialog.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "raster/georef.h"
#include "raster/rcf.h"
#include "raster/rasterchain.h"

namespace kavro::raster {

const char* const kTiffGeorefMemo[3] = {
    "W pliku tif brak danych georeferencyjnych. ",
    "Korzystając z poniższych opcji możesz wygenerowac plik \"geo\" lub \"tfw\" ",
    "zawierający informację o połozeniu rastra.",
};

std::string FloatToFixed15(double v) {
    // Infinity and NaN are written as zero, so the file holds only plain numbers.
    if (!std::isfinite(v)) return "0.000000000000000";
    if (v == 0) v = 0;  // no "-0"
    char buf[64];
    std::string out;
    if (std::fabs(v) < 1) {
        // 15 decimals of a value below one are at most 15 significant digits.
        std::snprintf(buf, sizeof buf, "%.15f", v);
        out = buf;
    } else {
        // Digits past the fifteenth significant one become zeros.
        std::snprintf(buf, sizeof buf, "%.14e", v);
        const std::string s = buf;
        const bool negative = s[0] == '-';
        const std::size_t at = negative ? 1 : 0;
        // One digit before the separator and 14 after it make 15 digits. 1234.5 prints as
        // 1.23450000000000e+03, so exponent 3 puts the first four digits, 1234, in the whole part.
        std::string digits = s.substr(at, 1) + s.substr(at + 2, 14);
        const int exp = std::atoi(s.c_str() + s.find_first_of("eE") + 1);
        std::string whole, frac;
        // From 1e14 on, all 15 digits belong to the whole part, and larger exponents append zeros.
        if (exp + 1 >= int(digits.size())) {
            whole = digits + std::string(std::size_t(exp + 1) - digits.size(), '0');
        } else {
            whole = digits.substr(0, std::size_t(exp + 1));
            frac = digits.substr(std::size_t(exp + 1));
        }
        frac.resize(15, '0');
        out = (negative ? "-" : "") + whole + "." + frac;
    }
    // snprintf follows the C locale, which may use a decimal comma.
    for (char& c : out)
        if (c == ',') c = '.';
    return out;
}

void TiffGeorefForm::Accept() {
    if (worldFile) {
        GeorefResult = 1;
        tfw_roz_y = std::fabs(tfw_roz_y);
        tfw_roz_x = -std::fabs(tfw_roz_x);
        // Negating a zero size gives negative zero, which compares equal to 0 and is replaced by
        // plain zero.
        if (tfw_roz_x == 0) tfw_roz_x = 0;
    } else {
        GeorefResult = 2;
    }
    const std::string file = RasterFilePath(folder, name, worldFile ? ".tfw" : ".geo");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (worldFile) {
        // The typed corner is the raster's; a world file holds the centre of
        // the top-left pixel, half a pixel inside it.
        const double lines[6] = {tfw_roz_y, 0, 0, tfw_roz_x, tfw_y + tfw_roz_y / 2, tfw_x + tfw_roz_x / 2};
        // The order is that of ReadWorldFile: a corner at Y 100, X 200 with pixels of 2 is written
        // as 101 and 199.
        for (double v : lines) out << FloatToFixed15(v) << "\r\n";
    } else {
        out << name << "\r\n" << "x\r\nx\r\nx\r\n";
        // Lower-left, upper-left, upper-right, lower-right: the two typed corners supply all four,
        // so the raster is always axis-parallel.
        const double corners[4][2] = {{geo_x1, geo_y1}, {geo_x2, geo_y1}, {geo_x2, geo_y2}, {geo_x1, geo_y2}};
        for (const auto& c : corners) out << FloatToFixed15(c[0]) << " " << FloatToFixed15(c[1]) << "\r\n";
    }
    out.close();
    if (!out) throw kavro::RasterError("Nie można zapisać pliku " + file);
}

}  // namespace kavro::raster
