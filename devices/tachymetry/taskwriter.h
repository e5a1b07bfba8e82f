#pragma once
// The one writer of the tachymetry tasks that transfers make: one task file
// a station in the task folder. A task is written to a temporary file beside
// its target and replaces the target only when it is closed, so a transfer
// that fails half-way loses no task that was there. Every task goes through
// the clash question before it is begun.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compute/tachymetry/station.h"

namespace kavro::transfer {

inline constexpr double NoValue = 1e20;
// A float of this size or more is absent.
inline constexpr double kAbsent = 1e15;
inline bool Has(double v) { return v < kAbsent; }

// One observed point, or the station record that closes a task.
struct ObservationRecord {
    std::string number;  // point number (station number in the station record)
    std::string code;    // a "." in it marks a reference point and is dropped
    double distance = NoValue;   // station record: 1 reduced distances
    double direction = NoValue;
    double vertical = NoValue;   // station record: 1 height differences
    double targetHeight = NoValue;  // station record: the instrument height
    bool reference = false;
};

// The file name of a task: the name trimmed, with ".", "\" and "/" made
// "_", and the extension ("12.5" gives "12_5.tch"); empty for an empty name.
std::string TaskFileName(std::string_view stationName, std::string_view extension = ".tch");

// Asked when the task file of `shownName` exists: a new name, or nullopt to
// replace the file. `badName` is set when the answer before was refused.
using ClashQuestion = std::function<std::optional<std::string>(const std::string& shownName, bool badName)>;
// Asked for a station number when a picket comes before any station;
// nullopt or empty: the picket is dropped.
using StationQuestion = std::function<std::optional<std::string>()>;

// An answer of the clash question that gives the task up (no typed name
// holds it): ResolveTaskPath then returns an empty path.
inline constexpr const char* kSkipTask = "\n";

// The path a task of `name` goes to in `folder`: its TaskFileName, or, when
// that file exists, what `ask` settles (nullopt replaces it; a name is taken
// when its file is free, asked again otherwise; kSkipTask gives ""). No
// question: the file is replaced.
std::string ResolveTaskPath(const std::string& folder, const std::string& name, std::string_view extension,
                            const ClashQuestion& ask);

// The question texts the window shows.
inline constexpr const char* kClashQuestion = "Plik (stanowisko) o nazwie %1 jest już na dysku. Czy zmienić nazwę ?";
inline constexpr const char* kBadTaskName = "Zła nazwa pliku";
inline constexpr const char* kStationCaption = "Pikieta bez numeru stanowiska!";
inline constexpr const char* kStationPrompt = "Proszę wprowadzić numer stanowiska:";

class TaskWriter {
public:
    // `folder`: the task folder (no trailing "/" needed). No question: an
    // existing task is replaced.
    TaskWriter(std::string folder, ClashQuestion ask = {});
    virtual ~TaskWriter();
    TaskWriter(const TaskWriter&) = delete;
    TaskWriter& operator=(const TaskWriter&) = delete;

    // The path the station's task goes to, after the clash question.
    std::string ResolveTaskPath(const std::string& stationName);
    // Resolves and begins the station's task; a task still open is closed
    // first with no station record of its own. False for an empty name.
    virtual bool Begin(const std::string& stationName);
    // Begins the task of `name`, with "-k" after it when this writer began
    // the same name k times before through this call (a station set up
    // again in one transfer).
    bool BeginVisit(const std::string& name);
    bool IsOpen() const { return open_; }
    // Appends a row to the open task (nothing when none is open).
    virtual void Write(const ObservationRecord& record);
    // Rows of the open task.
    int RecordCount() const { return static_cast<int>(rows_.size()); }
    // Replaces the open task's last row; false when it has none.
    virtual bool RewriteLast(const ObservationRecord& record);
    const ObservationRecord* LastRecord() const { return rows_.empty() ? nullptr : &rows_.back(); }
    // The measurement date and time for the next task closed (yyyy-mm-dd,
    // h:mm); empty: none.
    std::string TaskDate;
    std::string TaskTime;
    // Writes the task with the station record and replaces the target with
    // it; false (the target untouched, Error says why) when it cannot be
    // written. Nothing when no task is open.
    virtual bool Close(const ObservationRecord& stationRecord);
    // Drops the open task: the target stays as it was.
    virtual void Discard();

    // The tasks written, in order.
    const std::vector<std::string>& Written() const { return written_; }
    // The last failure (empty when none).
    const std::string& Error() const { return error_; }
    // Rows beyond what a task holds, dropped (over all tasks).
    int RowsDropped() const { return dropped_; }

private:
    std::string folder_;
    ClashQuestion ask_;
    bool open_ = false;
    std::string path_;
    std::vector<ObservationRecord> rows_;
    std::vector<std::string> written_;
    std::string error_;
    int dropped_ = 0;
    std::map<std::string, int> visits_;
};

}  // namespace kavro::transfer
