#pragma once
// One tachymetric station: its own data, its modes and its table of up to
// 1000 observations (rows 1 to 1000; row 0 exists and is never used), each
// with the X, Y, H the station computation gives it. Floats without a value
// hold NoValue (1e20); a value of 1e10 or more counts as absent.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "core/pointstore/pointstore.h"

namespace kavro::tachy {

inline constexpr double NoValue = 1e20;
inline constexpr int kMaxRows = 1000;
inline constexpr int kMaxReferences = 8;
inline constexpr int kMaxHeightReferences = 9;
inline constexpr std::size_t kNumberLength = 15;
inline constexpr std::size_t kCodeLength = 5;
// A target height of 99 marks a target whose height is not computed.
inline constexpr double kNoHeightTarget = 99;
// The empty texts of the date and time fields.
inline constexpr const char* kEmptyDate = "    -  -  ";
inline constexpr const char* kEmptyTime = "  :  ";

// Below 1e10: a value.
inline bool Present(double v) { return v < 1e10; }

struct ObservationRow {
    std::string Number;  // at most 15 characters
    std::string Code;    // at most 5 characters
    double Distance = NoValue;   // horizontal (reduced mode) or slope
    double Direction = NoValue;  // Hz, in the user's angle unit
    double Vertical = NoValue;   // zenith or vertical angle (user's unit), or dH in metres
    double TargetHeight = NoValue;
    double Offset = NoValue;     // perpendicular to the line of sight, signed
    bool Reference = false;
    bool HeightReference = false;
    // Computed by the station computation; NoValue until then.
    double X = NoValue;
    double Y = NoValue;
    double H = NoValue;

    // Direction, distance or vertical value below 1e20.
    bool HasObservation() const;
    // Anything a task file keeps: number, code, an observation, target
    // height, offset or a flag.
    bool HasData() const;
    void ClearResults() { X = Y = H = NoValue; }
};

class ObservationTable {
public:
    ObservationTable() : rows_(kMaxRows + 1) {}
    // Rows 0 to 1000.
    ObservationRow& operator[](int row) { return rows_.at(static_cast<std::size_t>(row)); }
    const ObservationRow& operator[](int row) const { return rows_.at(static_cast<std::size_t>(row)); }
    static constexpr int Capacity() { return kMaxRows; }

    void Clear();
    void ClearResults();
    // The last row (from 1000 down to 1) with an observation; 0 for none.
    int LastObservedRow() const;
    // The last row with anything a task file keeps; 0 for none.
    int LastDataRow() const;
    // Rows from 1 on that have a direction, up to the first without one.
    int LeadingDirectionRows() const;
    // The rows a grid shows after reading: up to the last row (searched from
    // 999 down to 2) with a number or an observation, plus one; at least 2.
    int ShownRows() const;

private:
    std::vector<ObservationRow> rows_;
};

// The station fields of the window.
struct StationData {
    std::string Number;
    double InstrumentHeight = NoValue;
    std::string Date = kEmptyDate;  // as typed, yyyy-mm-dd
    std::string Time = kEmptyTime;  // as typed, hh:mm
    std::string Remarks;            // lines separated by "\n"
};

enum class DistanceMode { Reduced, Spatial };
enum class VerticalMode { Zenith, HeightDifference };
// How the vertical circle reads: zenith angles or vertical angles.
enum class VerticalCircle { Zenith, VerticalAngle };

// What a task file holds.
struct Station {
    StationData Data;
    DistanceMode Distances = DistanceMode::Reduced;
    VerticalMode Verticals = VerticalMode::Zenith;
    ObservationTable Rows;

    void Clear();  // fields, rows and results emptied; modes kept
};

// A reference point taken by the station computation.
struct ReferencePoint {
    PointRecord Point;    // number right-aligned with blanks to 15 characters
    ObservationRow Row;   // copy of its observation (direction merged over faces)
    int TableRow = 0;     // the flagged row it came from
    int CollectionIndex = 0;  // position before sorting by direction, 0-based
};

// A height reference point of the misclosures.
struct HeightReferenceMisclosure {
    std::string Number;
    double Misclosure = NoValue;  // metres
};

// One linear misclosure (reference point with a distance).
struct LinearMisclosure {
    std::string Name;               // station "-" reference, at most 31 characters
    double Computed = NoValue;      // from coordinates
    double Measured = NoValue;      // horizontal, reduced to the plane
    double Misclosure = NoValue;    // measured - computed
};

// What the last computation left for the report, the misclosure window, the
// sketch and the angle task. Clear() on opening or clearing a task.
struct StationResults {
    bool Computed = false;
    PointRecord Station;
    double InstrumentHeight = 0;  // i used (absent: 0)
    double AxisHeight = NoValue;  // HI
    std::vector<ReferencePoint> References;  // sorted by direction reading
    double Orientation = NoValue;            // grads
    std::vector<double> Deviations;          // grads, per reference point
    double MeanDeviation = NoValue;          // grads
    std::vector<double> HeightMisclosures;   // fh per reference point
    std::vector<LinearMisclosure> Linear;    // per reference point (empty name: none)
    std::vector<HeightReferenceMisclosure> HeightReferences;  // up to 9
    std::array<std::string, 15> ResultTexts;  // resection lines for the report

    void Clear() { *this = StationResults(); }
};

}  // namespace kavro::tachy
