/*
 * Converts between raster side files and one georeference form with X north and Y east. World
 * files, corner files and 32-byte placement blocks each have a reader that fills its output only
 * after the whole input has been accepted, so a failed read leaves the caller's value alone. World
 * file values become edges in a second step, because that needs the raster's pixel size. The
 * writers report failure by throwing, the readers by returning false.
 */
#include "raster/georef.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace {
// The first number of a line, '.' as the decimal separator.
bool firstNumber(const std::string& line, double& v) {
    // Text after the first separator is ignored, so "12.5 metres" gives 12.5, while "12abc" fails
    // because parsing must reach the end of the token. from_chars takes no leading plus, hence the
    // skip.
    std::size_t i = line.find_first_not_of(" \t\r");
    if (i == std::string::npos) return false;
    std::size_t j = line.find_first_of(" \t\r,;", i);
    const char* b = line.data() + i;
    const char* e = line.data() + (j == std::string::npos ? line.size() : j);
    if (*b == '+') ++b;
    auto r = std::from_chars(b, e, v);
    return r.ec == std::errc() && r.ptr == e && std::isfinite(v);
}

// Stops after `want` lines, so longer files are accepted and their remainder is never read.
bool readLines(const std::string& fileName, std::vector<std::string>& lines, std::size_t want) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (lines.size() < want && std::getline(in, line)) lines.push_back(line);
    return lines.size() >= want && !in.bad();
}

// to_chars without a precision gives the shortest text that reads back as the same double,
// whatever the locale.
std::string fmt(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
}  // namespace

RasterGeoref AxisParallel(const RasterPlacement& p) {
    RasterGeoref g;
    g.placement = p;
    g.LeftEdgeSouth = p.Height;
    g.TopEdgeEast = p.Width;
    return g;
}

bool ReadWorldFile(const std::string& fileName, WorldFile& out) {
    std::vector<std::string> lines;
    if (!readLines(fileName, lines, 6)) return false;
    double v[6];
    for (int i = 0; i < 6; ++i)
        if (!firstNumber(lines[std::size_t(i)], v[i])) return false;
    WorldFile w{v[0], v[1], v[2], v[3], v[4], v[5]};
    // A zero determinant means that the two pixel axes are parallel or one has no length, so the
    // pixel covers no area.
    if (w.A * w.E - w.B * w.D == 0) return false;
    // Half a pixel along both axes leads from the centre to the outer corner: A = 2, B = 0, C =
    // 101 gives 100, and D = 0, E = -2, F = 199 gives 200.
    w.C -= (w.A + w.B) / 2;
    w.F -= (w.D + w.E) / 2;
    out = w;
    return true;
}

void WriteWorldFile(const std::string& fileName, const WorldFile& w) {
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    // File order is A, D, B, E, C, F, and the half pixel that ReadWorldFile takes off is added
    // back.
    const double v[6] = {w.A, w.D, w.B, w.E, w.C + (w.A + w.B) / 2, w.F + (w.D + w.E) / 2};
    for (double x : v) out << fmt(x) << "\r\n";
    // Closing flushes the buffer, so a late write error shows in the stream state only afterwards.
    out.close();
    if (!out) throw kavro::RasterError("Nie można zapisać pliku " + fileName);
}

RasterGeoref GeorefFromWorldFile(const WorldFile& w, int columns, int rows) {
    RasterGeoref g;
    // E is negative for a north-up raster, so the sign is turned to get a southward extent: E = -2
    // over 100 rows gives 200.
    g.placement = {w.F, w.C, -w.E * rows, w.A * columns};
    g.LeftEdgeSouth = -w.E * rows;
    g.LeftEdgeEast = w.B * rows;
    g.TopEdgeSouth = -w.D * columns;
    g.TopEdgeEast = w.A * columns;
    g.Rotated = g.TopEdgeSouth != 0 || g.LeftEdgeEast != 0;
    return g;
}

bool ReadGeoFile(const std::string& fileName, RasterGeoref& out) {
    std::vector<std::string> lines;
    if (!readLines(fileName, lines, 8)) return false;
    double x[5], y[5];
    for (int k = 1; k <= 4; ++k) {
        // With k from 1 to 4 this takes the fifth to eighth lines; the first four are skipped
        // unread.
        std::istringstream s(lines[std::size_t(3 + k)]);
        s.imbue(std::locale::classic());
        std::string a, b;
        if (!(s >> a >> b) || !firstNumber(a, x[k]) || !firstNumber(b, y[k])) return false;
    }
    RasterGeoref g;
    g.placement = {x[2], y[2], std::fabs(x[4] - x[2]), std::fabs(y[4] - y[2])};
    // Each extent is the mean of two opposite sides, so corners that form no exact parallelogram
    // still give one. Corners (0,0), (100,0), (100,200), (0,200) give 100 south and 200 east.
    g.LeftEdgeSouth = ((x[2] - x[1]) + (x[3] - x[4])) / 2;
    g.LeftEdgeEast = -((y[2] - y[1]) + (y[3] - y[4])) / 2;
    g.TopEdgeSouth = -((x[3] + x[4]) - (x[1] + x[2])) / 2;
    g.TopEdgeEast = ((y[3] + y[4]) - (y[1] + y[2])) / 2;
    g.Rotated = g.TopEdgeSouth != 0 || g.LeftEdgeEast != 0;
    // Without rotation the edges are taken from the placement, so both descriptions agree exactly
    // and a negative zero from the sign changes above disappears.
    if (!g.Rotated) {
        g.LeftEdgeSouth = g.placement.Height;
        g.LeftEdgeEast = 0;
        g.TopEdgeSouth = 0;
        g.TopEdgeEast = g.placement.Width;
    }
    out = g;
    return true;
}

bool ReadRasFile(const std::string& fileName, RasterPlacement& out) {
    std::ifstream in(fileName, std::ios::binary);
    std::uint8_t b[32];
    if (!in || !in.read(reinterpret_cast<char*>(b), 32)) return false;
    double v[4];
    for (int k = 0; k < 4; ++k) {
        std::uint64_t u = 0;
        // Bytes are assembled lowest first, so the little-endian doubles read the same on any
        // host; bytes past the first 32 are ignored.
        for (int i = 0; i < 8; ++i) u |= std::uint64_t(b[8 * k + i]) << (8 * i);
        std::memcpy(&v[k], &u, 8);
        if (!std::isfinite(v[k])) return false;
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

void WriteRasFile(const std::string& fileName, const RasterPlacement& p) {
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    const double v[4] = {p.XTop, p.YLeft, p.Height, p.Width};
    for (double d : v) {
        std::uint64_t u;
        std::memcpy(&u, &d, 8);
        for (int i = 0; i < 8; ++i) out.put(char((u >> (8 * i)) & 0xFF));
    }
    out.close();
    if (!out) throw kavro::RasterError("Nie można zapisać pliku " + fileName);
}
