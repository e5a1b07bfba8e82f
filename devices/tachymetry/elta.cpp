/*
 * Sorts fixed-column records by their marks and turns them into station tasks, rows and a list of
 * coordinate points. line() asks kind() for a number from 0 to 5 and hands the record to one
 * handler. Heights and the distance kind are remembered from earlier records and used by later
 * rows, so the order of records matters. Rows reach the writer only while a station is open;
 * opening another station or calling Finish() closes it.
 */
#include "devices/tachymetry/elta.h"

#include <algorithm>

#include "core/services/textformat.h"

namespace kavro::transfer {

namespace {

// Columns `first` to `last` (from 1), as far as the line has them.
std::string columns(const std::string& l, std::size_t first, std::size_t last) {
    // Past the end of the line substr would throw, so a short record gives an empty field instead.
    if (first > l.size()) return {};
    return l.substr(first - 1, last - first + 1);
}
std::string trimmedColumns(const std::string& l, std::size_t first, std::size_t last) {
    return TrimSpaces(columns(l, first, last));
}

// A label stands at a column when its first occurrence begins there.
bool labelAt(const std::string& l, std::string_view label, std::size_t column) {
    return l.find(label) == column - 1;
}

std::string lastChars(const std::string& text, std::size_t n) {
    return text.size() > n ? text.substr(text.size() - n) : text;
}

// The first token after `key`, up to one of `ends` or the end of the line.
std::string tokenAfter(const std::string& l, std::string_view key, const char* ends = " ") {
    const std::size_t at = l.find(key);
    if (at == std::string::npos) return {};
    const std::string rest = TrimLeadingBlanks(l.substr(at + key.size()));
    return TrimSpaces(rest.substr(0, rest.find_first_of(ends)));
}

}  // namespace

RecEReader::RecEReader(TaskWriter& writer, RecEOptions options)
    : writer_(writer), options_(std::move(options)), lines_([this](const std::string& l) { line(l); }) {}

void RecEReader::problem(const std::string& what) {
    problems_.push_back("wiersz " + std::to_string(lines_.LineNumber()) + ": " + what);
}

// Blank columns are a missing value and pass silently; only text that is not a number is noted as
// a problem.
double RecEReader::value(const std::string& l, std::size_t first, std::size_t last) {
    const std::string t = trimmedColumns(l, first, last);
    const double v = ParseNumber(t);
    if (!Has(v) && !t.empty()) problem("kolumny " + std::to_string(first) + "-" + std::to_string(last));
    return v;
}

std::string RecEReader::numberField(const std::string& l) const {
    const std::size_t last = options_.form == RecEForm::EltaR ? 33 : options_.form == RecEForm::Acu ? 34 : 35;
    return trimmedColumns(l, 22, last);
}

// Cuts from the first "#" before taking the last 10 characters, so that the marks do not use up
// the room: a field "101##" gives "101".
std::string RecEReader::markedNumberC(const std::string& l) const {
    std::string number = numberField(l);
    if (const std::size_t hash = number.find('#'); hash != std::string::npos) number.erase(hash, 10);
    return lastChars(TrimSpaces(number), 10);
}

// The tests run from weak to strong and later ones overwrite earlier ones, so their order is part
// of the rule. "PI" gives 3, "#" 2, "##" 1 and the height words 4; an "x" then wins over all but a
// station. A "PI" line with no "Hz" falls to 0, yet still becomes 5 when it holds an "x".
int RecEReader::kindC(const std::string& l) const {
    int k = columns(l, 18, 19) == "PI" ? 3 : 0;
    if (l.find('#') != std::string::npos) k = 2;
    if (l.find("##") != std::string::npos) k = 1;
    if (l.find("PODANE") != std::string::npos || l.find("EINGABEWERTE") != std::string::npos) k = 4;
    if (k == 3 && l.find("Hz") == std::string::npos) k = 0;
    if (k != 1 && !l.empty() && l.find_first_of("xX") != std::string::npos) k = 5;
    return k;
}

int RecEReader::kind(const std::string& l) const {
    if (options_.form == RecEForm::EltaC) return kindC(l);
    int k = columns(l, 18, 19) == "PI" ? 3 : 0;
    // Lines of up to 50 characters are judged by columns 35-38 and by an "a" exactly in column 22.
    // Longer ones have the "#" in their first 50 characters counted, adjacent or not, so three or
    // more leave k as it was; there the "a" may stand in column 22 or 23.
    if (l.size() <= 50) {
        const std::string marks = trimmedColumns(l, 35, 38);
        if (marks.find('#') != std::string::npos) k = 2;
        if (marks.find("##") != std::string::npos) k = 1;
        if (l.size() >= 22 && l[21] == 'a') k = 1;
    } else {
        const auto hashes = std::count(l.begin(), l.begin() + 50, '#');
        if (hashes == 1) k = 2;
        if (hashes == 2) k = 1;
        if (columns(l, 22, 23).find('a') != std::string::npos) k = 1;
    }
    if (l.find("PODANE") != std::string::npos || l.find("EINGABEWERTE") != std::string::npos) k = 4;
    if (k == 3 && l.find("Hz") == std::string::npos) k = 0;
    if (k != 1 && !l.empty() && l.find_first_of("xX") != std::string::npos) k = 5;
    return k;
}

void RecEReader::line(const std::string& l) {
    if (TrimSpaces(l) == "END") return;
    switch (kind(l)) {
        case 1: station(l); break;
        case 2: measurement(l, true); break;
        case 3: measurement(l, false); break;
        case 4: heights(l); break;
        case 5: coordinates(l); break;
        default: break;
    }
}

bool RecEReader::begin(const std::string& name, const std::string& number) {
    // The open station is closed first, since closing writes station_ and modes_, which are both
    // replaced here.
    closeStation();
    station_ = number;
    modes_ = TaskModes{};
    stationOpen_ = writer_.Begin(name);
    return stationOpen_;
}

// Writes the instrument height known at closing, so one that came after the station line still
// counts. The flag is cleared first, which makes a second call do nothing.
void RecEReader::closeStation() {
    if (!stationOpen_) return;
    stationOpen_ = false;
    // A task with no distance yet takes the kind of the last label.
    TaskModes m = modes_;
    if (!m.distanceDecided) m.reduced = m.heightDiffs = horizontal_;
    writer_.Close(StationRecord(station_, instrumentHeight_, m));
    ++stations_;
}

// A station line ends the task before it even when its own number is empty; then no task opens and
// rows are dropped until one does.
void RecEReader::station(const std::string& l) {
    closeStation();
    std::string number;
    if (options_.form == RecEForm::EltaC) {
        number = markedNumberC(l);
    } else {
        number = lastChars(numberField(l), 10);
        // The marks go first, then one leading "a": both "##12" and "a12" give "12".
        if (const std::size_t hashes = number.find("##"); hashes != std::string::npos) number.erase(hashes, 2);
        if (!number.empty() && number[0] == 'a') number.erase(0, 1);
        number = TrimSpaces(number);
    }
    if (!number.empty()) begin(number, number);
}

void RecEReader::measurement(const std::string& l, bool reference) {
    const bool c = options_.form == RecEForm::EltaC;
    ObservationRecord r;
    r.number = StripLeadingZeros(c && reference ? markedNumberC(l) : lastChars(numberField(l), 10), true);
    r.code = (c ? trimmedColumns(l, 36, 40) : trimmedColumns(l, reference ? 36 : 35, 39)).substr(0, 5);
    const double v1 = value(l, 53, 66);
    r.direction = value(l, 76, 89);
    double v3 = value(l, 99, 112);
    // When no label matches, horizontal_ keeps the kind of an earlier row. It is updated even for
    // a row that is dropped below for want of a station.
    if (labelAt(l, "HD", 50) || (!c && labelAt(l, "E", 50)))
        horizontal_ = true;
    else if (labelAt(l, "SD", 50) || (!c && labelAt(l, "D", 50)))
        horizontal_ = false;
    Readings readings;
    if (horizontal_) {
        // The height difference to the ground: each known height taken in.
        if (Has(v3)) v3 += (Has(targetHeight_) ? targetHeight_ : 0) - (Has(instrumentHeight_) ? instrumentHeight_ : 0);
        readings.horizontal = v1;
        readings.heightDiff = v3;
    } else {
        readings.slope = v1;
        readings.zenith = v3;
    }
    r.targetHeight = targetHeight_;
    r.reference = reference;
    // The question is put only for a numbered row with no station open, and again at the next such
    // row if the answer was empty. The task name keeps 15 characters of the answer, the station
    // number 10.
    if (!stationOpen_ && !r.number.empty() && !c && options_.askStation) {
        const std::optional<std::string> answer = options_.askStation();
        const std::string typed = answer ? TrimSpaces(*answer) : std::string();
        if (!typed.empty()) begin(typed.substr(0, 15), typed.substr(0, 10));
    }
    if (!stationOpen_) return;
    // Must follow begin(), which resets modes_, and precede the reduction, which works in the
    // modes decided here.
    modes_.Decide(readings);
    ReduceToModes(readings, modes_, r.distance, r.vertical);
    writer_.Write(r);
}

void RecEReader::heights(const std::string& l) {
    // Elta C: "|th 1.500 |ih 1.600 |"; a value may end the line.
    const bool c = options_.form == RecEForm::EltaC;
    for (const auto& [key, height] : {std::pair<const char*, double*>{c ? "|th" : "th ", &targetHeight_},
                                      {c ? "|ih" : "ih ", &instrumentHeight_}}) {
        const std::string t = tokenAfter(l, key, c ? " |" : " ");
        // A height that is not on the line keeps its old value; one that is there but unreadable
        // replaces it and is noted.
        if (t.empty()) continue;
        *height = ParseNumber(t);
        if (!Has(*height)) problem(c ? std::string(key).substr(1) : std::string(key).substr(0, 2));
    }
}

// Without labels the first value is X and the second Y; "y" in column 50 and "x" in column 73 swap
// them. The third value is kept only under a height label in column 96. Values are read before the
// number is checked, so a line with no number can still add problems.
void RecEReader::coordinates(const std::string& l) {
    PointRecord p;
    p.number = StripLeadingZeros(lastChars(numberField(l), 10), true);
    p.code = StripLeadingZeros(trimmedColumns(l, 35, 39), false).substr(0, PointRecord::CodeLength);
    const double v1 = value(l, 53, 66), v2 = value(l, 76, 89), v3 = value(l, 99, 112);
    (labelAt(l, "y", 50) || labelAt(l, "Y", 50) ? p.Y : p.X) = v1;
    (labelAt(l, "x", 73) || labelAt(l, "X", 73) ? p.X : p.Y) = v2;
    if (labelAt(l, "h", 96) || labelAt(l, "Z", 96) || labelAt(l, "z", 96)) p.H = v3;
    if (!p.number.empty()) points_.push_back(p);
}

std::string RecEReader::Finish() {
    // Lines the feeder still holds must be handled while the last station is open, hence before
    // closeStation().
    lines_.Finish();
    closeStation();
    return ConversionResult(stations_);
}

}  // namespace kavro::transfer
