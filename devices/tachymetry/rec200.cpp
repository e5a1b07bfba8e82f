/*
 * Cuts fixed-column record lines into survey tasks: lines_ splits the bytes fed in and calls
 * line(), which picks fields by column and passes observations to the TaskWriter. The station and
 * target height carry over between records, so an observation belongs to the last station record
 * before it. Finish() must come last, since it closes the final task.
 */
#include "devices/tachymetry/rec200.h"

#include "core/services/textformat.h"

namespace kavro::transfer {

namespace {

constexpr std::size_t kRec200NumberLength = 10;

// Columns count from 1 and both ends are included: 12 to 13 is substr(11, 2). A short line gives
// what it has, or an empty string.
std::string rec200Columns(const std::string& l, std::size_t first, std::size_t last) {
    if (first > l.size()) return {};
    return TrimSpaces(l.substr(first - 1, last - first + 1));
}

}  // namespace

Rec200Reader::Rec200Reader(TaskWriter& writer) : writer_(writer), lines_([this](const std::string& l) { line(l); }) {}

double Rec200Reader::value(const std::string& l, std::size_t first, std::size_t last) {
    const std::string t = rec200Columns(l, first, last);
    const double v = ParseNumber(t);
    // A blank field is simply absent; only text that is no number is reported.
    if (!Has(v) && !t.empty())
        problems_.push_back("wiersz " + std::to_string(lines_.LineNumber()) + ": kolumny " + std::to_string(first) +
                            "-" + std::to_string(last));
    return v;
}

void Rec200Reader::closeStation() {
    if (!stationOpen_) return;
    stationOpen_ = false;
    writer_.Close(StationRecord(station_, instrumentHeight_, TaskModes{}));
}

void Rec200Reader::line(const std::string& raw) {
    // A line without its leading character has a blank in column 9.
    const std::string l = raw.size() >= 9 && raw[8] == ' ' ? raw.substr(1) : raw;
    const std::string code = rec200Columns(l, 12, 13);
    if (code == "01") {
        // Must precede the new values, because closing writes station_ and instrumentHeight_.
        closeStation();
        station_ = StripLeadingZeros(rec200Columns(l, 15, 19), true).substr(0, kRec200NumberLength);
        instrumentHeight_ = value(l, 34, 40);
        targetHeight_ = value(l, 46, 53);
        // Without a number stationOpen_ stays false, so the observations that follow are dropped.
        if (station_.empty()) return;
        ++stations_;
        stationOpen_ = writer_.Begin(station_);
    } else if (code == "02" || code == "03") {
        ObservationRecord r;
        r.number = StripLeadingZeros(rec200Columns(l, 21, 27), true).substr(0, kRec200NumberLength);
        r.distance = value(l, 33, 40);
        r.direction = value(l, 46, 53);
        r.vertical = value(l, 59, 66);
        r.targetHeight = targetHeight_;
        r.reference = code == "02";
        // The values above are read even with no task open, so bad numbers are still reported.
        if (stationOpen_ && !r.number.empty()) writer_.Write(r);
    }
}

std::string Rec200Reader::Finish() {
    lines_.Finish();
    closeStation();
    return {};
}

}  // namespace kavro::transfer
