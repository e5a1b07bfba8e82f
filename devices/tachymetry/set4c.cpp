/*
 * Splits comma-separated records into fields and builds station tasks and points from them. line()
 * tells the record kinds apart: a station record closes the old task and begins a new one,
 * observation() writes a row in the modes of the station, and point() stores coordinates. station_
 * links them: while it is empty, the next observation opens the task for unnamed stations.
 */
#include "devices/tachymetry/set4c.h"

#include "core/services/textformat.h"
#include "devices/tachymetry/aem.h"

namespace kavro::transfer {

namespace {

// The fields of a record, from 1, trimmed; "?" is empty.
void set4cFields(std::string_view l, std::vector<std::string_view>& out) {
    // A filler at index 0 makes the indexes match the field numbers: "M, ?,12" gives "M" at 1,
    // empty at 2 and "12" at 3. The entries are views into the line and hold only as long as it
    // does.
    out.assign(1, std::string_view());
    std::size_t at = 0;
    while (true) {
        const std::size_t comma = l.find(',', at);
        std::string_view f = l.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
        while (!f.empty() && f.front() == ' ') f.remove_prefix(1);
        while (!f.empty() && f.back() == ' ') f.remove_suffix(1);
        out.push_back(f == "?" ? std::string_view() : f);
        if (comma == std::string_view::npos) break;
        at = comma + 1;
    }
}

std::string set4cField(const std::vector<std::string_view>& f, std::size_t i) {
    return i < f.size() ? std::string(f[i]) : std::string();
}

}  // namespace

Set4cReader::Set4cReader(TaskWriter& writer, AngleUnit angles)
    : writer_(writer), angles_(angles), lines_([this](const std::string& l) { line(l); }) {}

// A field that is absent, empty or "?" adds no problem; other text that is no number does.
double Set4cReader::number(const std::vector<std::string_view>& f, std::size_t field) {
    const std::string_view text = field < f.size() ? f[field] : std::string_view();
    const double v = ParseNumber(text);
    if (!Has(v) && !text.empty())
        problems_.push_back("wiersz " + std::to_string(lines_.LineNumber()) + ": pole " + std::to_string(field));
    return v;
}

void Set4cReader::line(const std::string& l) {
    // The first character is read below, so an empty line has to leave here.
    if (l.empty()) return;
    set4cFields(l, fields_);
    const std::vector<std::string_view>& f = fields_;
    if (l[0] == 'M') {
        // Has to come before station_ changes, because the old station record is written with the
        // old number.
        closeStation();
        station_ = set4cField(f, 3).substr(0, 10);
        // The cut to 10 characters can leave a blank at the end.
        station_ = TrimSpaces(station_);
        instrumentHeight_ = number(f, 5);
        modes_ = TaskModes{};
        if (!station_.empty()) writer_.Begin(station_);
        return;
    }
    const std::string type = set4cField(f, 2).substr(0, 2);
    if (type == "Ea" || type == "Eb" || type == "Ee" || type == "Ei" || type == "Eh")
        observation(f, type);
    else if (type == "Fd")
        point(f, StripLeadingZeros(set4cField(f, 1), false).substr(0, PointRecord::NumberLength));
}

void Set4cReader::observation(const std::vector<std::string_view>& f, const std::string& type) {
    if (station_.empty()) {
        // Set even if the writer then refuses the task, so that the next observation does not
        // begin it again; the rows are dropped at the IsOpen check instead.
        station_ = kSet4cNoStation;
        modes_ = TaskModes{};
        writer_.Begin(station_);
    }
    ObservationRecord rec;
    rec.number = StripLeadingZeros(set4cField(f, 1).substr(0, 10), false);
    rec.code = set4cField(f, 4).substr(0, 5);
    rec.targetHeight = number(f, 5);
    // The fields of distance, vertical angle and direction.
    const std::size_t first = type == "Ee" ? 0 : type == "Ei" ? 9 : type == "Eh" ? 10 : 7;
    Readings r;
    if (type == "Ee") {
        r.zenith = number(f, 7);
        r.direction = number(f, 8);
    } else {
        r.slope = number(f, first);
        r.zenith = number(f, first + 1);
        r.direction = number(f, first + 2);
    }
    // Stored before the writer is asked, so the target is kept even when no task is open.
    if (type == "Eh") point(f, rec.number);
    if (writer_.IsOpen()) writer_.Write(RowInModes(rec, r, modes_, angles_));
}

void Set4cReader::point(const std::vector<std::string_view>& f, const std::string& number) {
    PointRecord p;
    p.number = number;
    p.code = set4cField(f, 4).substr(0, PointRecord::CodeLength);
    // The parameter hides the method of the same name, hence this->.
    p.X = this->number(f, 7);
    p.Y = this->number(f, 8);
    p.H = this->number(f, 9);
    if (!p.number.empty()) points_.push_back(p);
}

void Set4cReader::closeStation() {
    if (writer_.IsOpen()) {
        writer_.Close(StationRecord(StripLeadingZeros(station_, false), instrumentHeight_, modes_));
        ++stations_;
    }
    station_.clear();
    // A task for unnamed stations opened later must not take over this height.
    instrumentHeight_ = NoValue;
}

std::string Set4cReader::Finish() {
    lines_.Finish();
    closeStation();
    return ConversionResult(stations_);
}

}  // namespace kavro::transfer
