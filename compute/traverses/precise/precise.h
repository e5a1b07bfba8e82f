#pragma once
// Precise levelling with two-scale staffs: the rows of one line, measured in
// one or two runs, its computation and the right - left check of a row.
//
// Readings are in units of 0.01 mm (100 000 units = 1 m); heights, distances
// and the line length in metres. Rows are numbered 1..kMaxRows (index 0 is
// unused); the grid shows rows 1..kMaxRows - 1.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/pointstore/pointstore.h"

namespace kavro::precise {

inline constexpr double NoValue = 1e20;
inline bool Present(double v) { return v < 1e20; }

inline constexpr int kMaxRows = 700;
inline constexpr int kGridRows = 699;
inline constexpr int kNumberLength = 15;
inline constexpr int kCodeLength = 5;
// The offset of the right scale over the left scale, and what a negative
// reading is reduced by.
inline constexpr int kScaleConstant = 606500;
inline constexpr double kUnitsPerMetre = 100000.0;
// A sight distance that is absent counts this much in the line length.
inline constexpr double kDefaultSightDistance = 50.0;

enum class Role : std::uint8_t { Intermediate = 0, Back = 1, Fore = 2 };

struct PreciseLevellingRow {
    std::string Number;
    std::string Code;
    double Distance = NoValue;
    double ReducedI = NoValue;
    double ReducedIntermediateI = NoValue;
    double ReducedII = NoValue;
    double LeftI = NoValue;
    double RightI = NoValue;
    double IntermediateLeftI = NoValue;
    double IntermediateRightI = NoValue;
    double LeftII = NoValue;
    double RightII = NoValue;
    double IntermediateLeftII = NoValue;
    double IntermediateRightII = NoValue;
    double Dh = NoValue;
    double Fdh = NoValue;
    double H = NoValue;
    double ReducedIntermediateII = NoValue;
    Role role = Role::Intermediate;

    // Any of the eight scale readings.
    bool HasReading() const;
    // Number, code, distance, a reading or H: what a task file keeps.
    bool HasData() const;
    // An intermediate sighting (left intermediate reading of either run).
    bool IsIntermediate() const { return Present(IntermediateLeftI) || Present(IntermediateLeftII); }
    bool operator==(const PreciseLevellingRow&) const = default;
};

using PreciseRows = std::array<PreciseLevellingRow, kMaxRows + 1>;

// The settings of a line that its task file keeps.
struct PreciseSettings {
    bool SecondRunForIntermediates = false;  // "Drugi"
    int ReadingDecimals = 0;                 // 0..2: 0.01 / 0.001 / 0.0001 mm
    bool CentimetreDivision = false;         // false: half-centimetre division
    int LowerDifference = kScaleConstant;
    int UpperDifference = kScaleConstant;
    double HeightUnitFactor = 1;
    int HeightDecimals = 3;
    std::string ShiftPointNumber;
    double ShiftHeight = NoValue;
    bool operator==(const PreciseSettings&) const = default;
};

struct PreciseLine {
    PreciseRows Rows{};
    PreciseSettings Settings;
    // Empties every row and the shift point (the rest of the settings stay).
    void Clear();
    // The last row 1..kMaxRows with data; 0 when none.
    int LastDataRow() const;
};

// What a computation gives besides the rows.
struct PreciseResults {
    int Count = 0;              // rows of the line
    bool HasIntermediates = false;
    double Length = 0;          // L, metres
    int Stations = 0;           // n
    double Misclosure = 0;      // fh, metres
    double Correction = 0;      // c, metres per station
    double StartHeight = NoValue;
    double EndHeight = NoValue;    // theoretical end height; NoValue: not closed
    int EndRow = 1;
    std::string Measured;       // "Pomierzone:", 6 decimals
    std::string Theoretical;    // "Teoretyczne:", 6 decimals (kept when not closed)
    // The length panel: with the centimetre division the line length,
    // otherwise the number of stations.
    std::string LengthLabel;    // "Długość ciągu:" or "Ilość stanowisk:"
    std::string LengthValue;
};

inline constexpr const char* kLengthLabel = "Długość ciągu:";
inline constexpr const char* kStationsLabel = "Ilość stanowisk:";

// r + 606500 when r < 0, else r.
double ReduceScaleReading(double r);
// The mean of the reduced left and right readings (left alone when right is
// absent; NoValue without left), halved with the half-centimetre division.
double ReducedPair(double left, double right, bool centimetreDivision);
void ComputeReducedReadings(PreciseRows& rows, int count, bool centimetreDivision);

// The rows of the line: it ends before two rows without any left reading.
int LineRowCount(const PreciseRows& rows);

// The first intermediate row that stands where a station's fore row belongs
// (right after a back row); 0 when there is none.
int MisplacedIntermediateRow(const PreciseRows& rows, int count);
std::string MisplacedIntermediateMessage(int row);

// Both passes over the stations: H, dh, fdh and roles from the reduced
// readings, each station difference plus c. A run of a station counts when
// its back and its fore reading are both there; two runs give their mean; a
// station without either contributes 0. Length and station count go to res.
void ComputePreciseStations(PreciseRows& rows, int count, double startHeight, double c, PreciseResults& res);
// The heights of the intermediate rows from the horizons of their station.
void ComputeIntermediateHeights(PreciseRows& rows, int count);

// Every present H of rows 1..count times the factor, then moved so that the
// last row numbered like the shift point (any case) gets the shift height.
void ApplyHeightUnitAndShift(PreciseRows& rows, int count, const PreciseSettings& s);

// What the computation asks of its caller. Empty members: nothing found,
// every question cancelled, nothing stored.
struct PreciseHost {
    // FindPoint by number: fills the record and gives true when found.
    std::function<bool(PointRecord& record)> Find;
    // The input query (caption, prompt "H = "); nullopt when cancelled.
    std::function<std::optional<std::string>(const std::string& caption)> AskText;
    std::function<void(const std::string& text)> Inform;
    std::function<void(const std::string& text)> Warn;
    // The store batch: Store gives false when the batch was aborted (the
    // record then is not stored); the number stored under comes back.
    std::function<void()> BeginStore;
    std::function<bool(const PointRecord& record, std::string& storedNumber)> Store;
    std::function<void()> EndStore;
};

enum class PreciseOutcome {
    Computed,
    NoStart,     // the start bench mark has no height: nothing changed
    Refused,     // an intermediate row stands between a back and a fore row
};

// The whole computation. forReport suppresses the misclosure message.
PreciseOutcome ComputePreciseLine(PreciseLine& line, PreciseHost& host, bool forReport, PreciseResults& res);

// "Wysokość reperu <nr> ?": the typed height, stored as a point; nullopt
// when cancelled, empty or not a number.
std::optional<double> AskPreciseBenchmarkHeight(PreciseHost& host, const std::string& number);
// Reads a height answer: the first comma becomes a point; nullopt when it is
// empty or not a number.
std::optional<double> ParseHeightAnswer(const std::string& text);
// The interval answers: the value of the leading digits (sign allowed); 0
// when there are none.
int ParseLeadingInteger(const std::string& text);

// The right - left panel of one pair of readings.
struct DifferencePanel {
    bool Shown = false;   // both readings present
    long long Value = 0;  // round(right - left)
    bool Red = false;     // outside [lower, upper]
};
// I pomiar, II pomiar, pośr. I, pośr. II.
std::array<DifferencePanel, 4> RightLeftCheck(const PreciseLevellingRow& row, int lower, int upper);

}  // namespace kavro::precise
