/*
 * Fits a movement between two coordinate systems from three common points, turns receiver log
 * lines into coordinates, formats report numbers and stores the tasks of two windows.
 * FitPlaneTransform builds a frame on each triangle with frameOf and keeps both in a
 * PlaneTransform; Carry is meaningful once a fit has returned Ok. ReadTransferLog passes lines to
 * ParseTransferLine and skips those it refuses. In the task files, keys are a stem plus a row
 * number counted from 1, and absent values read as PlaneNoValue.
 */
#include "compute/special/planecalc.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <system_error>
#include <numbers>

#include "platform/ini/bigini.h"
#include "platform/ini/initext.h"
#include "platform/text/codepage.h"

namespace kavro::special {

namespace {

Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator*(double s, const Vec3& a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double norm(const Vec3& a) { return std::sqrt(dot(a, a)); }

// Absolute floor for lengths that are later divided by; Relative adds a test that follows the size
// of the triangle.
constexpr double Tiny = 1e-20;
// Below this share of the triangle's size a length counts as none: rounding
// leaves a little of it even when the points lie on one line.
constexpr double Relative = 1e-12;

// Three perpendicular unit vectors: e1 points from the centroid to the first point, e2 is the
// plane's normal, and e3 completes the frame within the plane.
struct Frame {
    Vec3 centroid, e1, e2, e3;
};

// Centroid, unit normal and the frame of the first point's direction.
PlaneFit frameOf(const std::array<Vec3, 3>& p, Frame& f) {
    f.centroid = (1.0 / 3.0) * (p[0] + p[1] + p[2]);
    std::array<Vec3, 3> u{p[0] - f.centroid, p[1] - f.centroid, p[2] - f.centroid};
    double size = 0;
    for (const Vec3& v : u) size = std::max(size, norm(v));
    // Written as a negation so that NaN is caught too: a NaN coordinate makes all the norms NaN,
    // std::max keeps 0, and the fit ends here.
    if (!(size >= Tiny)) return PlaneFit::Collinear;
    // A point lies on the centroid when it is midway between the other two. Points at 0, 1 and 2
    // on a line therefore end here, while 0, 1 and 3 go on to the collinear test below.
    for (const Vec3& v : u)
        if (!(norm(v) > Relative * size)) return PlaneFit::OnCentroid;
    // The sum is as long as twice the triangle's area. Its direction follows the order of the
    // points, so both systems must list them in the same order or the normals will oppose each
    // other.
    const Vec3 n = cross(u[0], u[1]) + cross(u[1], u[2]) + cross(u[2], u[0]);
    const double nl = norm(n);
    // The normal's length is an area, hence the comparison with the size squared.
    if (!(nl >= Tiny) || !(nl > Relative * size * size)) return PlaneFit::Collinear;
    f.e1 = (1.0 / norm(u[0])) * u[0];
    f.e2 = (1.0 / nl) * n;
    // Already of unit length, as e1 lies in the plane and e2 is perpendicular to it.
    f.e3 = cross(f.e1, f.e2);
    return PlaneFit::Ok;
}

// Removes blanks inside the text as well as at its ends: "1 2" becomes "12".
std::string trimmed(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += c;
    return out;
}

// Counts characters and not bytes, so accented letters are not split.
std::string cutNumber(const std::string& s) { return kavro::text::leftChars(s, PlaneNumberLength); }

std::string fixed(double v) { return kavro::ini::formatFloat(v); }

double readValue(TBigIniFile& ini, const std::string& section, const std::string& key) {
    const double v = ini.ReadFloat(section, key, PlaneNoValue);
    return PlanePresent(v) ? v : PlaneNoValue;
}

// A unit outside the table falls back to 0, which keeps the result usable as an index into
// PlaneUnits.
int readUnit(TBigIniFile& ini) {
    const int u = ini.ReadInteger("Main", "jednostka", 0);
    return u >= 0 && u < static_cast<int>(PlaneUnits.size()) ? u : 0;
}


}  // namespace

bool SpatialPointRow::Empty() const {
    return Numer.empty() && !Wyb && !PlanePresent(X) && !PlanePresent(Y) && !PlanePresent(Z) &&
           !PlanePresent(Wwz) && !PlanePresent(Hwz) && !PlanePresent(Gwz);
}

// Takes the components of p along the first frame and lays them out along the second. Both frames
// are orthonormal, so distances are kept and no scale is applied; cP itself lands on cQ.
Vec3 PlaneTransform::Carry(const Vec3& p) const {
    const Vec3 d = p - cP;
    return cQ + dot(d, a1) * b1 + dot(d, a2) * b2 + dot(d, a3) * b3;
}

// `out` is written on Ok alone, so a refused fit leaves an earlier transform in place.
PlaneFit FitPlaneTransform(const std::array<Vec3, 3>& P, const std::array<Vec3, 3>& Q, PlaneTransform& out) {
    Frame a, b;
    const PlaneFit fa = frameOf(P, a);
    const PlaneFit fb = frameOf(Q, b);
    // A line in either system says so first: another point mends both.
    if (fa == PlaneFit::Collinear || fb == PlaneFit::Collinear) return PlaneFit::Collinear;
    if (fa != PlaneFit::Ok) return fa;
    if (fb != PlaneFit::Ok) return fb;
    out = {a.centroid, b.centroid, a.e1, a.e2, a.e3, b.e1, b.e2, b.e3};
    return PlaneFit::Ok;
}

bool ParseTransferLine(std::string_view line, double unitFactor, ReceivedShot& shot) {
    if (line.substr(0, 4) != "09F1") return false;
    auto field = [&](int k) {
        // Fields are 16 characters wide after the four-character mark: field 3 starts at 4 + 2 *
        // 16 = 36. Nothing from position 100 on is read, and a field past the end of the line
        // comes back empty.
        const std::size_t at = 4 + static_cast<std::size_t>(k - 1) * 16;
        if (at >= line.size() || at >= 100) return std::string();
        return trimmed(line.substr(at, std::min<std::size_t>(16, 100 - at)));
    };
    double d = 0, z = 0, hz = 0;
    if (!kavro::ini::parseFloat(field(3), d) || !kavro::ini::parseFloat(field(4), z) ||
        !kavro::ini::parseFloat(field(5), hz))
        return false;
    if (!std::isfinite(d) || !std::isfinite(z) || !std::isfinite(hz)) return false;
    d *= unitFactor;
    // Angles arrive in gons, 200 to the half circle.
    const double toRad = std::numbers::pi / 200.0;
    z *= toRad;
    hz *= toRad;
    // The angle z is counted from the vertical: at 100 gons the sine is 1, so the whole distance
    // is horizontal and Z is 0. With hz = 0 the point lies along X.
    const double s = d * std::sin(z);
    shot.Numer = cutNumber(field(2));
    shot.Z = d * std::cos(z);
    shot.X = s * std::cos(hz);
    shot.Y = s * std::sin(hz);
    return true;
}

std::vector<ReceivedShot> ReadTransferLog(std::string_view bytes, double unitFactor, int maxRows) {
    std::vector<ReceivedShot> out;
    std::size_t at = 0;
    // maxRows limits the shots accepted, not the lines looked at; refused lines do not use up
    // places.
    while (at < bytes.size() && static_cast<int>(out.size()) < maxRows) {
        std::size_t end = bytes.find('\n', at);
        // The last line may lack its newline; `at` then moves past the end and the loop stops.
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ReceivedShot shot;
        if (ParseTransferLine(line, unitFactor, shot)) out.push_back(std::move(shot));
        at = end + 1;
    }
    return out;
}

std::string FormatPlaneReportNumber(double value, int width, int decimals, bool blankAbsent) {
    if (width < 0) width = 0;
    if (blankAbsent && !PlanePresent(value)) return std::string(static_cast<std::size_t>(width), ' ');
    if (decimals < 0) decimals = 0;
    char buf[512];
    // to_chars writes '.' whatever the locale, which the replacement below depends on. If the text
    // does not fit the buffer, formatFloat supplies it.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    std::string s = r.ec == std::errc() ? std::string(buf, r.ptr) : kavro::ini::formatFloat(value);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    // The comma also marks how far the text may be shortened: decimals are cut from the end
    // without new rounding, but whole digits stay even when they exceed the width. With 3
    // decimals, -1234.567 gives "-1234,5" in width 7.
    const std::size_t dot = s.find('.');
    if (dot != std::string::npos) s[dot] = ',';
    while (static_cast<int>(s.size()) > width && s.find(',') != std::string::npos) s.pop_back();
    // A cut that ends right after the comma drops it and adds a blank in front to hold the width:
    // -1234.567 in width 6 gives " -1234".
    if (!s.empty() && s.back() == ',') {
        s.pop_back();
        s.insert(s.begin(), ' ');
    }
    return s;
}

void WriteStatkiTask(const std::string& path, const StatkiTask& task) {
    TBigIniFile ini(path);
    ini.ClearSections();
    ini.WriteInteger("Main", "jednostka", task.unit);
    // The three plane points are always written in full, absent values as PlaneNoValue; the rows
    // further down store just what is present.
    for (int k = 0; k < 3; ++k) {
        const PlanePointRow& p = task.plane[static_cast<std::size_t>(k)];
        const std::string i = std::to_string(k + 1);
        ini.WriteString("Plaszczyzna", "nr" + i, p.Numer);
        ini.WriteString("Plaszczyzna", "x_" + i, fixed(PlanePresent(p.W) ? p.W : PlaneNoValue));
        ini.WriteString("Plaszczyzna", "y_" + i, fixed(PlanePresent(p.H) ? p.H : PlaneNoValue));
        ini.WriteString("Plaszczyzna", "z_" + i, fixed(PlanePresent(p.G) ? p.G : PlaneNoValue));
    }
    for (std::size_t r = 0; r < task.rows.size() && r < PlaneRowCount; ++r) {
        const DataPointRow& d = task.rows[r];
        const std::string i = std::to_string(r + 1);
        if (!d.Numer.empty()) ini.WriteString("Punkty", "nr" + i, d.Numer);
        if (PlanePresent(d.X)) ini.WriteString("Punkty", "x_" + i, fixed(d.X));
        if (PlanePresent(d.Y)) ini.WriteString("Punkty", "y_" + i, fixed(d.Y));
        if (PlanePresent(d.Z)) ini.WriteString("Punkty", "z_" + i, fixed(d.Z));
    }
    ini.UpdateFile();
}

StatkiTask ReadStatkiTask(const std::string& path) {
    TBigIniFile ini(path);  // a missing file reads empty
    ini.Modified = false;
    StatkiTask t;
    t.unit = readUnit(ini);
    for (int k = 0; k < 3; ++k) {
        PlanePointRow& p = t.plane[static_cast<std::size_t>(k)];
        const std::string i = std::to_string(k + 1);
        p.Numer = cutNumber(ini.ReadString("Plaszczyzna", "nr" + i, ""));
        p.W = readValue(ini, "Plaszczyzna", "x_" + i);
        p.H = readValue(ini, "Plaszczyzna", "y_" + i);
        p.G = readValue(ini, "Plaszczyzna", "z_" + i);
    }
    // The file holds no row count, so all rows are tried and those without keys come out blank.
    for (int r = 0; r < PlaneRowCount; ++r) {
        DataPointRow& d = t.rows[static_cast<std::size_t>(r)];
        const std::string i = std::to_string(r + 1);
        d.Numer = cutNumber(ini.ReadString("Punkty", "nr" + i, ""));
        d.X = readValue(ini, "Punkty", "x_" + i);
        d.Y = readValue(ini, "Punkty", "y_" + i);
        d.Z = readValue(ini, "Punkty", "z_" + i);
    }
    return t;
}

void WriteStatki2Task(const std::string& path, const Statki2Task& task) {
    TBigIniFile ini(path);
    ini.ClearSections();
    ini.WriteInteger("Main", "jednostka", task.unit);
    // Number of the last row that stored anything. With rows 1 and 4 filled it is 4, and rows 2
    // and 3 simply have no keys.
    int last = 0;
    for (std::size_t r = 0; r < task.rows.size() && r < PlaneRowCount; ++r) {
        const SpatialPointRow& d = task.rows[r];
        const std::string i = std::to_string(r + 1);
        bool wrote = false;
        auto value = [&](const char* stem, double v) {
            if (!PlanePresent(v)) return;
            ini.WriteString("Punkty", stem + i, fixed(v));
            wrote = true;
        };
        if (!d.Numer.empty()) {
            ini.WriteString("Punkty", "nr" + i, d.Numer);
            wrote = true;
        }
        if (d.Wyb) {
            ini.WriteString("Punkty", "wyb_" + i, "1");
            wrote = true;
        }
        value("x_", d.X);
        value("y_", d.Y);
        value("z_", d.Z);
        value("w_", d.Wwz);
        value("h_", d.Hwz);
        value("g_", d.Gwz);
        if (wrote) last = static_cast<int>(r) + 1;
    }
    // Written even when it is 0, because the reader takes a missing count to mean all rows.
    ini.WriteInteger("Punkty", "ostatni", last);
    ini.UpdateFile();
}

Statki2Task ReadStatki2Task(const std::string& path) {
    TBigIniFile ini(path);  // a missing file reads empty
    ini.Modified = false;
    Statki2Task t;
    t.unit = readUnit(ini);
    int n = ini.ReadInteger("Punkty", "ostatni", PlaneRowCount);
    // Keeps the index within t.rows. A count of 0 or less skips the loop and leaves the rows at
    // their defaults.
    if (n > PlaneRowCount) n = PlaneRowCount;
    for (int r = 0; r < n; ++r) {
        SpatialPointRow& d = t.rows[static_cast<std::size_t>(r)];
        const std::string i = std::to_string(r + 1);
        d.Numer = cutNumber(ini.ReadString("Punkty", "nr" + i, ""));
        d.Wyb = ini.ReadInteger("Punkty", "wyb_" + i, 0) != 0;
        d.X = readValue(ini, "Punkty", "x_" + i);
        d.Y = readValue(ini, "Punkty", "y_" + i);
        d.Z = readValue(ini, "Punkty", "z_" + i);
        d.Wwz = readValue(ini, "Punkty", "w_" + i);
        d.Hwz = readValue(ini, "Punkty", "h_" + i);
        d.Gwz = readValue(ini, "Punkty", "g_" + i);
    }
    return t;
}

}  // namespace kavro::special
