#pragma once
// The boundary list of the parcel window: a ring of boundary points with
// their measured and computed fronts, the ring's area and real area, the
// crossing test of the closing side, and the list's text files. No widgets:
// the window shows and edits these rows.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/services/geometry/geometry.h"

namespace kavro::cadastre {

inline constexpr double NoValue = 1e20;
// Boundary points the list holds (rows 1 to 1023).
inline constexpr int MaxBoundaryPoints = 1023;

struct BoundaryRow {
    std::string Number;  // at most 15 characters; empty: unused
    double X = NoValue;
    double Y = NoValue;
    std::string Code;  // at most 5 characters
    double MeasuredFront = NoValue;  // of the side to the next row (the last: to the first)
    double ComputedFront = NoValue;
    double Deviation = NoValue;
    std::int32_t PointId = -1;

    bool HasXY() const { return X < NoValue && Y < NoValue; }
};

// "ha" divides square metres by 10000, " a" by 100, anything else by 1.
double AreaUnitDivisor(const std::string& unit);
double ToAreaUnit(double squareMetres, const std::string& unit);
double FromAreaUnit(double value, const std::string& unit);

// The value written with `decimals` decimals and read back; NoValue stays.
double RoundToDecimals(double value, int decimals);
// Fixed notation with `decimals` decimals and a point, whatever the locale.
std::string FormatFixed(double value, int decimals);
// The export's coordinate: at most 15 significant digits, `decimals`
// decimals.
std::string FormatCoordinateText(int decimals, double value);
// True when |b - a| >= 10^-decimals (0 to 5 decimals).
bool Differs(int decimals, double a, double b);

// What the real area needs: the options' projection and its zones.
struct RealAreaOptions {
    kavro::geometry::GeometryOptions Geometry;
};

// The linear scale distortion of the options' projection at (x, y): the
// factor less one for the projection of a fixed factor; 0 outside the
// system's zone or without a projection.
double LinearScaleDistortion(const RealAreaOptions& options, double x, double y);
// The area reduced to the terrain: A (1 - 2 delta) at the mean point.
double RealArea(double area, const RealAreaOptions& options, double meanX, double meanY);

struct RingArea {
    double Area = 0;  // m2
    double MeanX = 0, MeanY = 0;
    int Points = 0;  // points with coordinates from the first on
};
// The shoelace area of the points with coordinates, taken from the first
// up to the first point without them; a closing repetition of the first
// point changes nothing.
RingArea ShoelaceArea(const std::vector<BoundaryRow>& ring);

// Whether the sides A-B and C-D meet strictly inside both (X first).
bool SidesCross(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);

// Reduction of computed fronts to the terrain, when on.
struct FrontOptions {
    bool Reduce = false;
    kavro::geometry::GeometryOptions Geometry;
};

// The rows of the window: rows[0] is the work row (the grid's heading),
// rows[1 .. size-1] the grid's data rows; the grid's row count is
// rows.size().
class BoundaryList {
public:
    BoundaryList();

    std::vector<BoundaryRow> Rows;

    int RowCount() const { return static_cast<int>(Rows.size()); }
    int LastRow() const { return RowCount() - 1; }
    void Clear();
    // Appends an empty row; false when the list is full.
    bool AppendRow();
    // An empty row at `a` (1 .. last), the rows from it on moved down; false
    // when the list is full.
    bool InsertRow(int a, const FrontOptions& fronts);
    // Removes row `a`; the list keeps one data row.
    void DeleteRow(int a, const FrontOptions& fronts);

    // The computed fronts of row r and r + 1 and their deviations.
    void ComputeFronts(int r, const FrontOptions& fronts);
    void ComputeAllFronts(const FrontOptions& fronts);

    // Rows 1 .. up to the first without coordinates.
    std::vector<BoundaryRow> Ring() const;
    // The last row with a number (0 when none).
    int LastNumberedRow() const;
    // The rows a store writes: numbered rows with coordinates up to the last
    // numbered row, without a closing repetition of the first number.
    std::vector<BoundaryRow> RowsToStore() const;

    // The crossing messages of the closing side against the other sides
    // ("Przeciecie: 4-1 z 2-3"); empty when the last row is not a numbered
    // point with coordinates or the grid has fewer than five rows.
    std::vector<std::string> ClosingSideCrossings() const;

    // The export text (one line per row: number, X, Y) and the import.
    std::string ExportText(int xyDecimals) const;
    struct ImportResult {
        int Rows = 0;         // rows read
        int LinesLeftOut = 0;  // lines past the list's last row
        std::string Message;  // "Nie znany format pliku txt !" or the note of lines left out
    };
    ImportResult ImportText(const std::string& text, const FrontOptions& fronts);

    // Appends clipboard points after the last row with X (up to row 1023).
    struct PastedPoint {
        std::string Number, Code;
        double X = NoValue, Y = NoValue;
    };
    int Paste(const std::vector<PastedPoint>& points);

    // The perimeter: the computed fronts of rows 1 .. a below NoValue.
    double Perimeter(int a) const;

private:
    void computeRowFront(int i, const FrontOptions& fronts);
};

}  // namespace kavro::cadastre
