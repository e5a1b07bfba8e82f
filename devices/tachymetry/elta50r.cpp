/*
 * Sorts each line of a fixed-column record into one of five kinds and turns it into task rows or
 * kept points. Bytes pass through lines_ to line(), which picks the handler: a station line opens
 * a task, observation rows go straight to writer_, and coordinates gather in points_. The heights,
 * the HD/SD state and the modes carry over between lines, so the order of lines decides what a row
 * is written with. Finish comes last, because it closes the station still open.
 */
#include "devices/tachymetry/elta50r.h"

#include <optional>

#include "core/services/textformat.h"

namespace kavro::transfer {

namespace {

// Columns `first` to `last` (from 1), as far as the line has them.
std::string cols50(const std::string& l, std::size_t first, std::size_t last) {
    // substr throws when it starts past the end, so a short line gives an empty field here; a
    // field cut off by the line end gives what is there.
    if (first > l.size()) return {};
    return l.substr(first - 1, last - first + 1);
}
std::string trimmed50(const std::string& l, std::size_t first, std::size_t last) {
    return TrimSpaces(cols50(l, first, last));
}
bool charAt50(const std::string& l, std::size_t column, char c) { return l.size() >= column && l[column - 1] == c; }
bool holds50(const std::string& l, std::string_view t) { return l.find(t) != std::string::npos; }
// The first `c` of the line stands at `column`.
bool firstAt50(const std::string& l, char c, std::size_t column) { return l.find(c) == column - 1; }

}  // namespace

Elta50RReader::Elta50RReader(TaskWriter& writer, Elta50ROptions options)
    : writer_(writer), options_(std::move(options)), lines_([this](const std::string& l) { line(l); }) {}

// A blank field gives NoValue quietly; only text that does not parse adds a problem, and the line
// is read on either way.
double Elta50RReader::value(const std::string& l, std::size_t first, std::size_t last) {
    const std::string t = trimmed50(l, first, last);
    const double v = ParseNumber(t);
    if (!Has(v) && !t.empty())
        problems_.push_back("wiersz " + std::to_string(lines_.LineNumber()) + ": kolumny " + std::to_string(first) +
                            "-" + std::to_string(last));
    return v;
}

void Elta50RReader::line(const std::string& l) {
    if (TrimSpaces(l).empty()) return;
    int kind = 3;
    // The tests run from weak to strong and a later one overrides: "PODANE" beats the "#" marks,
    // and an "x" or "X" anywhere beats everything. Only kind 3, the fallback, needs "Hz"; without
    // it the line is ignored.
    if (cols50(l, 21, 22) == "##" || holds50(l, "KR S") || cols50(l, 20, 21) == "##" || (charAt50(l, 20, '#') && charAt50(l, 22, '#')))
        kind = 1;
    else if (charAt50(l, 20, '#') || charAt50(l, 21, '#') || charAt50(l, 22, '#'))
        kind = 2;
    if (holds50(l, "PODANE")) kind = 4;
    if (kind == 3 && !holds50(l, "Hz")) kind = 0;
    if (l.find_first_of("xX") != std::string::npos) kind = 5;
    switch (kind) {
        case 1: station(l); break;
        case 2: observation(l, true); break;
        case 3: observation(l, false); break;
        case 4: given(l); break;
        case 5: coordinates(l); break;
        default: break;
    }
}

void Elta50RReader::closeStation() {
    if (!open_) return;
    open_ = false;
    TaskModes m = modes_;
    // With no row to settle the distance mode, both flags follow the last HD/SD state. The change
    // is made on a copy, so modes_ stays as the rows left it.
    if (!m.distanceDecided) m.reduced = m.heightDiffs = reduced_;
    writer_.Close(StationRecord(station_, stationHeight_, m));
    ++stations_;
}

// The old station closes before the number is checked, so a station line without a number still
// ends it and leaves none open.
void Elta50RReader::station(const std::string& l) {
    closeStation();
    const std::string number = StripLeadingZeros(trimmed50(l, 23, 26), true);
    if (number.empty()) return;
    station_ = number;
    modes_ = TaskModes{};
    rows_ = 0;
    stationHeight_ = instrumentHeight_;
    open_ = writer_.BeginVisit(StationFileName(number));
}

void Elta50RReader::given(const std::string& l) {
    // find counts from 0, so the first "th" must stand at column 28 and the first "ih" at column
    // 48; otherwise both heights keep their old values.
    if (l.find("th") != 27 || l.find("ih") != 47) return;
    targetHeight_ = value(l, 32, 41);
    instrumentHeight_ = value(l, 52, 61);
    // Given before a station's first row: that station's height.
    if (open_ && rows_ == 0) stationHeight_ = instrumentHeight_;
}

void Elta50RReader::observation(const std::string& l, bool reference) {
    ObservationRecord r;
    if (reference)
        r.number = StripLeadingZeros(trimmed50(l, options_.codeInNumber ? 23 : 21, 26), true);
    else
        r.number = StripLeadingZeros(trimmed50(l, options_.codeInNumber ? 23 : 20, 26), false);
    if (!reference && options_.codeInNumber) r.code = trimmed50(l, 20, 22);
    r.reference = reference;
    const double distance = value(l, 32, 41);
    const double direction = value(l, 52, 61);
    double vertical = value(l, 72, 81);
    // A line with neither mark keeps the state of the line before it.
    if (holds50(l, "HD"))
        reduced_ = true;
    else if (holds50(l, "SD"))
        reduced_ = false;
    Readings readings;
    readings.direction = direction;
    if (reduced_) {
        // The height difference to the ground.
        if (Has(vertical) && Has(targetHeight_) && Has(instrumentHeight_))
            vertical = targetHeight_ + vertical - instrumentHeight_;
        readings.horizontal = distance;
        readings.heightDiff = vertical;
    } else {
        readings.slope = distance;
        readings.zenith = vertical;
    }
    // Rows before any station need a name from the user. An empty answer leaves the task closed,
    // so the row is dropped and the next numbered row asks again.
    if (!open_ && !r.number.empty() && options_.askStation) {
        const std::optional<std::string> answer = options_.askStation();
        const std::string typed = answer ? TrimSpaces(*answer) : std::string();
        if (!typed.empty()) {
            station_ = typed.substr(0, 10);
            modes_ = TaskModes{};
            rows_ = 0;
            stationHeight_ = instrumentHeight_;
            open_ = writer_.Begin(StationFileName(typed.substr(0, 15)));
        }
    }
    if (!open_) return;
    // Decide must run before ReduceToModes, which converts the readings to the modes settled for
    // this station.
    modes_.Decide(readings);
    r.direction = direction;
    ReduceToModes(readings, modes_, r.distance, r.vertical);
    r.targetHeight = targetHeight_;
    writer_.Write(r);
    ++rows_;
    // Each row fixes the height it was taken with. With ih 1.50 at the rows and a later "PODANE"
    // of 1.60 before the next station, the closing station still gets 1.50.
    stationHeight_ = instrumentHeight_;
}

void Elta50RReader::coordinates(const std::string& l) {
    PointRecord p;
    p.number = StripLeadingZeros(trimmed50(l, options_.codeInNumber ? 23 : 20, 26), false);
    if (options_.codeInNumber)
        p.code = StripLeadingZeros(trimmed50(l, 20, 22), false).substr(0, PointRecord::CodeLength);
    // Without labels the first value is X and the second Y. With "Y" at column 28 and "X" at
    // column 48 they swap: a goes to Y and b to X.
    const double a = value(l, 30, 41), b = value(l, 50, 61), c = value(l, 70, 81);
    // The labels at columns 28, 48 and 68; a coordinate asked for twice
    // leaves the other one without a value.
    (firstAt50(l, 'y', 28) || firstAt50(l, 'Y', 28) ? p.Y : p.X) = a;
    (firstAt50(l, 'x', 48) || firstAt50(l, 'X', 48) ? p.X : p.Y) = b;
    if (firstAt50(l, 'h', 68) || firstAt50(l, 'Z', 68) || firstAt50(l, 'z', 68)) p.H = c;
    // A point without a number is dropped, though its unreadable values have been reported by
    // then.
    if (!p.number.empty()) points_.push_back(p);
}

std::string Elta50RReader::Finish() {
    // The feeder finishes first, so that a last line it hands over still reaches the open station.
    lines_.Finish();
    closeStation();
    return ConversionResult(stations_);
}

}  // namespace kavro::transfer
