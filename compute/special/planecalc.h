#pragma once
// Distances from a plane without widgets: the rows of the two plane-distance
// windows, their length units, the three-point spatial transformation, the
// receiver log, the task files and the report number format.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::special {

inline constexpr double PlaneNoValue = 1e20;
inline bool PlanePresent(double v) { return v < 1e19 && v > -1e19; }

inline constexpr int PlaneRowCount = 1000;     // measured rows
inline constexpr int PlaneShownRows = 999;     // rows a grid shows and a paste fills
inline constexpr std::size_t PlaneNumberLength = 15;

// "mm." ... "km.": grid units per metre and the decimals the unit takes away.
struct PlaneUnit {
    const char* name;
    double factor;
    int shift;
};
inline constexpr std::array<PlaneUnit, 5> PlaneUnits{{
    {"mm.", 1000, 3}, {"cm.", 100, 2}, {"dm.", 10, 1}, {"m.", 1, 0}, {"km.", 0.001, -3}}};

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

// A plane point of the three-point window: W, H, G in grid units.
struct PlanePointRow {
    std::string Numer;
    double W = PlaneNoValue, H = PlaneNoValue, G = PlaneNoValue;
    int DataRow = -1;
};

// A measured row of the three-point window.
struct DataPointRow {
    std::string Numer;
    double X = PlaneNoValue, Y = PlaneNoValue, Z = PlaneNoValue;
    double W = PlaneNoValue, H = PlaneNoValue, G = PlaneNoValue;
};

// A row of the spatial-transformation window.
struct SpatialPointRow {
    std::string Numer;
    bool Wyb = false;
    double X = PlaneNoValue, Y = PlaneNoValue, Z = PlaneNoValue;
    double Wwz = PlaneNoValue, Hwz = PlaneNoValue, Gwz = PlaneNoValue;
    double W = PlaneNoValue, H = PlaneNoValue, G = PlaneNoValue;
    double dW = PlaneNoValue, dH = PlaneNoValue, dG = PlaneNoValue;
    bool Empty() const;
};

// The rigid transformation fixed by three points: P in the instrument's
// system, Q in the plane system (W, H, G as x, y, z).
struct PlaneTransform {
    Vec3 cP, cQ;
    Vec3 a1, a2, a3;  // instrument frame
    Vec3 b1, b2, b3;  // plane frame
    Vec3 Carry(const Vec3& p) const;
};

enum class PlaneFit {
    Ok,
    Collinear,   // the three points lie on one line in either system
    OnCentroid,  // a point coincides with the centroid of the three (which
                 // puts the three on a line too, but says which point)
};
PlaneFit FitPlaneTransform(const std::array<Vec3, 3>& P, const std::array<Vec3, 3>& Q, PlaneTransform& out);

// One shot of the receiver log: number and X, Y, Z in grid units.
struct ReceivedShot {
    std::string Numer;
    double X = PlaneNoValue, Y = PlaneNoValue, Z = PlaneNoValue;
};
// A "09F1" line: characters 5 to 100 in 16-character fields, field 2 the
// number, 3 the slope distance, 4 the zenith angle, 5 the direction (grads).
// False for any other line and for one whose values are not numbers.
bool ParseTransferLine(std::string_view line, double unitFactor, ReceivedShot& shot);
// The usable lines of a log, at most `maxRows`.
std::vector<ReceivedShot> ReadTransferLog(std::string_view bytes, double unitFactor, int maxRows = PlaneRowCount);

// A value in `width` characters with `decimals` decimals, ',' as separator;
// decimals are dropped while the text is too wide. blankAbsent: an absent
// value gives blanks.
std::string FormatPlaneReportNumber(double value, int width, int decimals, bool blankAbsent);

// The ".oop" task of the three-point window.
struct StatkiTask {
    int unit = 0;
    std::array<PlanePointRow, 3> plane;
    std::vector<DataPointRow> rows = std::vector<DataPointRow>(PlaneRowCount);
};
// The ".oop" task of the spatial-transformation window.
struct Statki2Task {
    int unit = 0;
    std::vector<SpatialPointRow> rows = std::vector<SpatialPointRow>(PlaneRowCount);
};
// Writers throw kavro::IniError when the file cannot be written; values go
// out in full precision. Readers take a missing file as an empty task, cut
// numbers to 15 characters, rows to 1000 and an unknown unit to "mm.".
void WriteStatkiTask(const std::string& path, const StatkiTask& task);
StatkiTask ReadStatkiTask(const std::string& path);
void WriteStatki2Task(const std::string& path, const Statki2Task& task);
Statki2Task ReadStatki2Task(const std::string& path);

}  // namespace kavro::special
