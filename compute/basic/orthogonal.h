#pragma once
// The orthogonal (offset) survey over plain values: a measuring line from a
// start point to an end point and up to 550 rows, each a running measure
// along the line and an offset to its right (or, setting out, a point's X
// and Y). The computation fills the result columns and gives the line's
// lengths; the window only fills and reads these values.
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/pointstore/pointstore.h"
#include "core/services/geometry/geometry.h"
#include "core/services/sketch/sketch.h"

namespace kavro::ortho {

inline constexpr int kRows = 550;
inline constexpr double NoValue = 1e20;
inline constexpr std::size_t kNumberLength = 15;
inline constexpr std::size_t kCodeLength = 5;

inline bool present(double v) { return v < NoValue; }

// A reference record: the start or the end point of the measuring line.
// length: for the start point the running measure it has on the tape (a
// transferred start point); for the end point the measured (or designed)
// length of the line.
struct OrthoReference {
    std::string number;
    std::string code;
    double X = NoValue, Y = NoValue, H = NoValue;
    double length = NoValue;
    bool operator==(const OrthoReference&) const = default;
};

// One measured row. c3..c6 are the grid's columns 3 to 6: offsets ->
// coordinates: running measure, offset (inputs), X, Y (results);
// coordinates -> offsets: X, Y (inputs), running measure, offset (results).
struct OrthoRow {
    std::string number;
    std::string code;
    double c3 = NoValue, c4 = NoValue, c5 = NoValue, c6 = NoValue;
    double H = NoValue, dh = NoValue, hTarget = NoValue;
    bool empty() const;
    bool operator==(const OrthoRow&) const = default;
};

struct OrthoTask {
    bool forward = true;     // offsets -> coordinates
    bool editHeights = true; // the dh and h celu columns are shown
    OrthoReference start, end;
    std::vector<OrthoRow> rows = std::vector<OrthoRow>(kRows);
    bool operator==(const OrthoTask&) const = default;
};

// The lengths of the last computation; NoValue before any.
struct OrthoLengths {
    double reduced = NoValue;    // measured length reduced to the plane
    double computed = NoValue;   // length from coordinates (with the start measure)
    double deviation = NoValue;  // actual deviation
    double allowed = NoValue;    // allowed deviation
};

// Stores one point and gives the number it went under; nullopt when the
// store batch has been stopped (nothing stored).
using StorePointFn = std::function<std::optional<std::string>(const PointRecord&)>;

// The number of rows a computation processes: those before the first row
// without column 3.
int ComputedRowCount(const OrthoTask& task);

// The line's lengths alone (no row).
OrthoLengths LineLengths(const OrthoTask& task, const geometry::GeometryOptions& options);

// Computes every row up to the first without column 3, in order, writing
// columns 5 and 6; stores the start point, the end point and each row's
// point through `store` (may be empty: nothing stored), copying the stored
// numbers back. Gives the lengths.
OrthoLengths ComputeOrtho(OrthoTask& task, const geometry::GeometryOptions& options, const StorePointFn& store);

// Switches the direction and exchanges columns 3-4 with 5-6 in every row.
void SwitchDirection(OrthoTask& task, bool forward);

// H := H(start) + dh - h celu (absent terms count 0); absent when dh is.
void ApplyHeightDifference(const OrthoTask& task, OrthoRow& row);

// Inserts an empty row before `row` (0-based; the last row is lost), or
// deletes `row` (an empty row comes in at the end).
void InsertRow(OrthoTask& task, int row);
void DeleteRow(OrthoTask& task, int row);

// Fills the rows after the filled ones (up to the first without column 3)
// with the points, in order: number, code (5 characters), X, Y. Gives the
// number of rows filled.
int PastePoints(OrthoTask& task, const std::vector<PointRecord>& points);

// The foot of the perpendicular of a running measure on the line, with a
// small offset in place of the foot itself.
PointRecord FootOnLine(const OrthoTask& task, const geometry::GeometryOptions& options, double running,
                       double offset = 0);

// The sketch of the survey: the start and end points (marker "2"), the
// measuring line (style 1), each computed row's point (marker "1") and the
// line from its foot (style 2). Rows after the first row without column 3
// were not computed and are left out.
sketch::SketchData OrthoSketch(const OrthoTask& task, const geometry::GeometryOptions& options);

}  // namespace kavro::ortho
