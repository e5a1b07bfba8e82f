#pragma once
// On-line input of a total station: the serial bytes cut into lines, the
// lines read (coordinates, observations, target and instrument heights)
// and the station file the observations go into.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compute/tachymetry/station.h"
#include "compute/tachymetry/tachtask.h"
#include "core/pointstore/pointstore.h"

namespace kavro::tachy {

// Bytes to lines: a line ends at CR; a leading LF is dropped. A run longer
// than kMaxLine without a CR is handed on in pieces marked Overflow (for the
// logs) and never read.
class InstrumentLineReader {
public:
    static constexpr std::size_t kMaxLine = 4096;
    struct Piece {
        std::string Text;       // as received, without the CR
        bool Overflow = false;  // part of an over-long run
    };
    std::vector<Piece> Feed(std::string_view bytes);
    std::size_t Buffered() const { return buffer_.size(); }
    void Clear() {
        buffer_.clear();
        overflow_ = false;
    }

private:
    std::string buffer_;
    bool overflow_ = false;
};

// The field after a tag: the tag word skipped, up to the next blank or "|"
// (numberField: up to the next "|" only, blanks kept inside). Empty when the
// tag is absent.
std::string TakeTagField(const std::string& line, const std::string& tag, bool numberField = false);
std::string StripLeadingZeros(const std::string& text);
// A decimal number with a point; nothing when the text is not one whole.
std::optional<double> ReadInstrumentNumber(const std::string& text);

enum class InstrumentLineKind { TargetHeight, Observation, Coordinates };
struct InstrumentLine {
    InstrumentLineKind Kind = InstrumentLineKind::Coordinates;
    std::string Upper;  // upper-cased, a leading LF dropped
    // Coordinates.
    PointRecord Point;
    bool Storable = false;  // a number with both X and Y
    // Observations (NoValue where a field does not read).
    ObservationRow Observation;
    std::optional<bool> HorizontalDistances;  // "HD" true, "SD" (or neither) false
    // Target-height line.
    double TargetHeight = 1e20;
    double InstrumentHeight = 1e20;  // "|IH"
};
InstrumentLine ReadInstrumentLine(const std::string& raw);

// A station file name check: at most 8 characters, no ".", blank, "\" or
// "/". The station number must pass it to become a file name.
bool IsStationFileName(const std::string& name);
inline constexpr const char* kBadFileName = "Zła nazwa pliku";

// The station file of the instrument page: opened under a number, each
// observation appended and the file rewritten in the tachymetry task form.
class InstrumentStation {
public:
    // Opens <folder>/<name>.tch for the station `number` with the instrument
    // height text (first "," read as "."). An existing file is kept as its
    // "~" backup. False (nothing open) when the name does not pass the check
    // or the file cannot be written; Error says why.
    bool Open(const std::string& folder, const std::string& name, const std::string& number,
              const std::string& instrumentHeight, const TaskFormat& format);
    void Close();
    bool IsOpen() const { return open_; }
    const std::string& Path() const { return path_; }
    const std::string& Error() const { return error_; }
    const Station& Data() const { return station_; }
    int Count() const { return count_; }

    double TargetHeight = 1e20;

    // A read line: target height (and instrument height), or an
    // observation. False when it is not written (no station open, the table
    // full, or the file could not be written: Error).
    bool Take(const InstrumentLine& line);

private:
    bool write();

    Station station_;
    TaskFormat format_;
    std::string path_;
    std::string error_;
    int count_ = 0;
    bool open_ = false;
};

}  // namespace kavro::tachy
