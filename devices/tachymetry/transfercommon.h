#pragma once
// What the instrument readers share: the angle unit of the options, the
// modes of a task and the reduction of a row to them, bytes cut into lines,
// the points met, and the problems to report.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/pointstore/pointstore.h"
#include "core/services/geometry/geometry.h"
#include "devices/tachymetry/taskwriter.h"

namespace kavro::transfer {

inline constexpr double kGradsPerRadian = 200.0 / 3.14159265358979323846;

// Grads to the options' angle unit and back.
struct AngleUnit {
    geometry::GeometryOptions options;  // AnglesInGrads, DecimalDegrees
    double FromGrads(double g) const;
    double ToGrads(double a) const;
};

// What a row measured, grads and metres, NoValue where absent.
struct Readings {
    double direction = NoValue;
    double slope = NoValue;       // slope distance
    double horizontal = NoValue;  // horizontal distance
    double zenith = NoValue;
    double heightDiff = NoValue;
};

// The meaning of a task's distances and vertical values: decided by its
// first row that has one, and every later row reduced to it, so that one
// task never mixes them.
struct TaskModes {
    bool distanceDecided = false;
    bool reduced = false;  // horizontal distances
    bool verticalDecided = false;
    bool heightDiffs = false;
    // Decides what is not decided yet from the row.
    void Decide(const Readings& r);
};
// The row's distance and vertical value (grads) in the task's modes; NoValue
// where they cannot be had.
void ReduceToModes(const Readings& r, const TaskModes& modes, double& distance, double& vertical);

// The station record of a task in the modes.
ObservationRecord StationRecord(const std::string& number, double instrumentHeight, const TaskModes& modes);

// Bytes in any pieces cut into lines: CR, LF and CR LF each end one (a CR
// LF split between two pieces too); the last line without an end is given
// at Finish.
class LineFeeder {
public:
    explicit LineFeeder(std::function<void(const std::string&)> line) : line_(std::move(line)) {}
    void Feed(std::string_view bytes);
    void Finish();
    int LineNumber() const { return number_; }
    // False while the line given is the last one, which had no line end.
    bool LineEnded() const { return ended_; }

private:
    void give(bool ended);

    std::function<void(const std::string&)> line_;
    std::string pending_;
    int number_ = 0;
    bool afterCr_ = false;
    bool ended_ = true;
};

// Leading zeros removed; all zeros give "0" when `keepZero`, else "".
std::string StripLeadingZeros(const std::string& text, bool keepZero);
// A decimal number with "." (blanks around it allowed); NoValue for
// anything else, and for an empty text.
double ParseNumber(std::string_view text);

// What every instrument reader offers: bytes in any pieces, then the end of
// the input; the stations closed, the points met and the lines that could
// not be read.
class TachyReader {
public:
    virtual ~TachyReader() = default;
    virtual void Feed(std::string_view bytes) = 0;
    // Ends the input: closes the last task; the result text.
    virtual std::string Finish() = 0;
    virtual int Stations() const = 0;
    virtual const std::vector<PointRecord>& Points() const = 0;
    virtual const std::vector<std::string>& Problems() const = 0;
};

// The result line of a converter.
std::string ConversionResult(int stations);

// Stores the points of a transfer in one batch; the message for the user,
// empty when all went (none stored without a work table: it says so).
std::string StoreTransferPoints(const std::vector<PointRecord>& points, PointStoreSession& session,
                                kavro::db::Table* baseTable, Ttabele* workTable);

}  // namespace kavro::transfer
