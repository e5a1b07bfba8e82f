/*
 * Cuts a level file into tasks, line by line: a marker line makes the next line open a task, and
 * the reading lines after it become its rows in the shared writer. startNext_ and taskOpen_ carry
 * the state between lines. A task ends when another start line comes or at Finish(), so both paths
 * go through closeTask().
 */
#include "devices/tachymetry/dini.h"

#include "core/services/textformat.h"

namespace kavro::transfer {

namespace {

constexpr std::size_t kDiniNumberLength = 10;

std::vector<std::string> diniBars(const std::string& line) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t bar = line.find('|', at);
        out.push_back(line.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
        if (bar == std::string::npos) break;
        at = bar + 1;
    }
    return out;
}

// The second blank-separated word of field k (from 1); empty when there is none.
std::string diniValue(const std::vector<std::string>& f, std::size_t k) {
    // The field "HD 25.31 m" gives "25.31"; a field number past the end gives an empty string, so
    // short lines need no check by the caller.
    if (k < 1 || k > f.size()) return {};
    const std::string& t = f[k - 1];
    std::size_t b = t.find_first_not_of(' ');
    b = b == std::string::npos ? b : t.find(' ', b);
    b = b == std::string::npos ? b : t.find_first_not_of(' ', b);
    if (b == std::string::npos) return {};
    return t.substr(b, t.find(' ', b) - b);
}

}  // namespace

DiniReader::DiniReader(TaskWriter& writer) : writer_(writer), lines_([this](const std::string& l) { line(l); }) {}

void DiniReader::line(const std::string& raw) {
    // Tested before all else: the line behind the marker is taken as the start point even if it
    // looks like a reading.
    if (startNext_) {
        startNext_ = false;
        startLine(raw);
        return;
    }
    if (raw.find("Poczatek ciagu") != std::string::npos) {
        startNext_ = true;
        return;
    }
    const bool back = raw.find("|Rb") != std::string::npos, fore = raw.find("|Rf") != std::string::npos;
    if (back || fore || raw.find("|Rz") != std::string::npos) reading(raw, back || fore);
}

void DiniReader::startLine(const std::string& raw) {
    // closeTask() writes start_, so it has to run before start_ is replaced.
    closeTask();
    start_ = TrimSpaces(diniValue(diniBars(raw), 3)).substr(0, kDiniNumberLength);
    // With no start point no task opens, and readings are dropped until another marker.
    if (start_.empty()) return;
    taskOpen_ = writer_.Begin(StationFileName(start_));
}

void DiniReader::reading(const std::string& raw, bool reference) {
    const std::vector<std::string> f = diniBars(raw);
    ObservationRecord r;
    r.number = TrimSpaces(diniValue(f, 3).substr(0, kDiniNumberLength));
    double* const into[] = {&r.distance, &r.direction, &r.vertical};
    // Fields 4, 5 and 6 go to into[0], into[1] and into[2]. Unreadable text is noted as a problem
    // even when no task is open.
    for (std::size_t k = 4; k <= 6; ++k) {
        const std::string text = TrimSpaces(diniValue(f, k));
        *into[k - 4] = ParseNumber(text);
        if (!text.empty() && !Has(*into[k - 4]))
            problems_.push_back("wiersz " + std::to_string(lines_.LineNumber()) + ": pole " + std::to_string(k));
    }
    r.reference = reference;
    if (taskOpen_) writer_.Write(r);
}

void DiniReader::closeTask() {
    if (!taskOpen_) return;
    taskOpen_ = false;
    // Every task names its own start point.
    ObservationRecord s;
    s.number = start_;
    s.distance = 1;
    s.vertical = 1;
    if (writer_.Close(s)) ++stations_;
}

std::string DiniReader::Finish() {
    lines_.Finish();
    closeTask();
    return ConversionResult(stations_);
}

}  // namespace kavro::transfer
