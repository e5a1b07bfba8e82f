/*
 * Collects the rows of one task in memory and saves them as a task file when the task is closed.
 * Begin() settles the path, asking the caller when a file of that name exists; Write() and
 * RewriteLast() change only the buffer; Close() fills the station, copies the rows and writes the
 * file. Because the disk is touched only there, Discard() or destruction drops a task without harm
 * to an existing file.
 */
#include "devices/tachymetry/taskwriter.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "compute/tachymetry/tachtask.h"
#include "core/services/textformat.h"

namespace kavro::transfer {

namespace fs = std::filesystem;

std::string TaskFileName(std::string_view stationName, std::string_view extension) {
    std::string name = TrimSpaces(std::string(stationName));
    if (name.empty()) return {};
    // "12.A/3" becomes "12_A_3". With dots gone from the name, the first one in the file name
    // starts the extension, which Close() relies on.
    for (char& c : name)
        if (c == '.' || c == '\\' || c == '/') c = '_';
    return name + std::string(extension);
}

TaskWriter::TaskWriter(std::string folder, ClashQuestion ask) : folder_(std::move(folder)), ask_(std::move(ask)) {
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
}

TaskWriter::~TaskWriter() {
    open_ = false;
    rows_.clear();
}

namespace {

bool isBadName(const std::string& n) {
    return n.empty() || n.find_first_of(". \\/") != std::string::npos;
}

}  // namespace

std::string ResolveTaskPath(const std::string& folderIn, const std::string& stationName, std::string_view extension,
                            const ClashQuestion& ask) {
    std::string folder = folderIn;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const std::string file = TaskFileName(stationName, extension);
    // An empty path tells the caller that there is no task to write.
    if (file.empty()) return {};
    std::string path = folder + "/" + file;
    std::error_code ec;
    if (!fs::exists(path, ec) || !ask) return path;
    std::string name = file.substr(0, file.size() - extension.size());
    bool bad = false;
    // Bounded: a question that never settles ends by replacing.
    for (int round = 0; round < 1000; ++round) {
        // No answer replaces the file last asked about, the skip answer gives an empty path, and a
        // bad name is asked again with bad set. If "12" exists and the answer "13" does too, the
        // next question is about "13", and no answer then replaces "13".
        const std::optional<std::string> answer = ask(name, bad);
        if (!answer) return path;
        if (*answer == kSkipTask) return {};
        bad = isBadName(*answer);
        if (bad) continue;
        const std::string candidate = folder + "/" + *answer + std::string(extension);
        if (!fs::exists(candidate, ec)) return candidate;
        path = candidate;
        name = *answer;
    }
    return path;
}

std::string TaskWriter::ResolveTaskPath(const std::string& stationName) {
    return kavro::transfer::ResolveTaskPath(folder_, stationName, ".tch", ask_);
}

bool TaskWriter::Begin(const std::string& stationName) {
    // Saved before the new path is sought, so a repeated station name meets the file just written
    // and leads to the question.
    if (open_) Close(ObservationRecord{});
    const std::string path = ResolveTaskPath(stationName);
    if (path.empty()) return false;
    path_ = path;
    rows_.clear();
    open_ = true;
    return true;
}

bool TaskWriter::BeginVisit(const std::string& name) {
    const std::string key = TrimSpaces(name);
    if (key.empty()) return Begin(key);
    // Visits to "12" are named "12", "12-1", "12-2" in turn.
    const int before = visits_[key]++;
    return Begin(before == 0 ? key : key + "-" + std::to_string(before));
}

void TaskWriter::Write(const ObservationRecord& record) {
    if (open_) rows_.push_back(record);
}

bool TaskWriter::RewriteLast(const ObservationRecord& record) {
    if (!open_ || rows_.empty()) return false;
    rows_.back() = record;
    return true;
}

namespace {

double value(double v) { return Has(v) ? v : tachy::NoValue; }

// A flag field of the station record: 1 as the task stores it, to 4 decimals.
bool flagSet(double v) { return Has(v) && std::round(v * 10000) == 10000; }

}  // namespace

bool TaskWriter::Close(const ObservationRecord& station) {
    if (!open_) return true;
    // Cleared before the write, so a failure does not leave the task open and a new one can begin.
    open_ = false;
    tachy::Station st;
    st.Data.Number = TrimSpaces(station.number);
    if (st.Data.Number.empty()) {
        const std::string file = fs::path(path_).filename().string();
        // The station is named after its file, up to the first dot and at most 10 characters, so
        // it follows a name chosen in answer to a clash.
        st.Data.Number = file.substr(0, std::min<std::size_t>(file.find('.'), 10));
    }
    st.Data.InstrumentHeight = value(station.targetHeight);
    if (!TaskDate.empty()) st.Data.Date = TaskDate;
    if (!TaskTime.empty()) st.Data.Time = TaskTime;
    // The distance and vertical fields of the station record carry mode flags, not readings.
    // 1.00004 still counts as 1, while 1.0001 does not.
    st.Distances = flagSet(station.distance) ? tachy::DistanceMode::Reduced : tachy::DistanceMode::Spatial;
    st.Verticals = flagSet(station.vertical) ? tachy::VerticalMode::HeightDifference : tachy::VerticalMode::Zenith;
    int row = 0;
    for (const ObservationRecord& r : rows_) {
        // Rows past the limit are counted and left out; the task is still written.
        if (row == tachy::kMaxRows) {
            ++dropped_;
            continue;
        }
        // Rows are filled from index 1.
        tachy::ObservationRow& o = st.Rows[++row];
        o.Number = r.number;
        std::string code = r.code;
        bool reference = r.reference;
        // A dot in the code marks a reference: "A.1" is stored as "A1" with the flag set.
        if (const auto dot = code.find('.'); dot != std::string::npos) {
            code.erase(dot, 1);
            reference = true;
        }
        o.Code = code.substr(0, tachy::kCodeLength);
        o.Direction = value(r.direction);
        o.Distance = value(r.distance);
        o.Vertical = value(r.vertical);
        o.TargetHeight = value(r.targetHeight);
        o.Reference = reference;
    }
    rows_.clear();
    const std::string target = path_;
    // The task file goes to disk whole: written beside the target and put
    // in its place (platform/fs), so a failed write leaves the old task.
    try {
        tachy::WriteTchTask(target, st, tachy::TaskFormat{4, 5});
    } catch (const std::exception& e) {
        // The path is not added to written_; the caller learns of the failure from the result and
        // error_.
        error_ = target + ": " + e.what();
        return false;
    }
    written_.push_back(target);
    return true;
}

void TaskWriter::Discard() {
    open_ = false;
    rows_.clear();
}

}  // namespace kavro::transfer
