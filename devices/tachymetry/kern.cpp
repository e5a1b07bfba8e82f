/*
 * Each line is dispatched on its first character: a station line closes the open task and begins
 * the next, and an observation line is converted and written to the open task at once. The station
 * record comes last, on closing, because `modes_` is built up from the observations in between.
 */
#include "devices/tachymetry/kern.h"

#include "core/services/textformat.h"

namespace kavro::transfer {

KernReader::KernReader(TaskWriter& writer, AngleUnit angles)
    : writer_(writer), angles_(angles), lines_([this](const std::string& l) { line(l); }) {}

// `from` and `to` are inclusive and count from 1, so columns 3-12 become `substr(2, 10)`. A line
// that ends before `from` gives an empty text.
std::string KernReader::columns(const std::string& l, std::size_t from, std::size_t to) {
    if (l.size() < from) return {};
    return TrimSpaces(to ? l.substr(from - 1, to - from + 1) : l.substr(from - 1));
}

double KernReader::number(const std::string& l, std::size_t from, std::size_t to) {
    const std::string text = columns(l, from, to);
    if (text.empty()) return NoValue;
    const double v = ParseNumber(text);
    if (!Has(v))
        problems_.push_back("wiersz " + std::to_string(lines_.LineNumber()) + ": kolumny " + std::to_string(from) +
                            "-" + (to ? std::to_string(to) : std::string()));
    return v;
}

double KernReader::fixed(const std::string& l, std::size_t from, std::size_t to, std::size_t whole) {
    std::string text = columns(l, from, to);
    if (text.empty()) return NoValue;
    // With `whole` 3, "1234567" becomes "123.4567"; a text no longer than `whole` is taken as
    // whole units.
    if (text.size() > whole) text.insert(whole, ".");
    const double v = ParseNumber(text);
    if (!Has(v))
        problems_.push_back("wiersz " + std::to_string(lines_.LineNumber()) + ": kolumny " + std::to_string(from) +
                            "-" + std::to_string(to));
    return v;
}

void KernReader::line(const std::string& l) {
    if (l.empty()) return;
    if (l[0] == '1')
        station(l);
    else if (l[0] == '2' || l[0] == '3' || l[0] == '4')
        observation(l);
}

void KernReader::station(const std::string& l) {
    // Must run before `modes_` and `instrumentHeight_` are overwritten, as both still belong to
    // the station being closed.
    closeStation();
    const std::string rest = TrimSpaces(l.substr(1));
    const std::string number = rest.substr(0, rest.find(' ')).substr(0, 10);
    modes_ = TaskModes{};
    stationOpen_ = writer_.Begin(number.substr(0, 8));
    instrumentHeight_ = this->number(l, 14, 18);
}

void KernReader::observation(const std::string& l) {
    const char kind = l[0];
    ObservationRecord rec;
    rec.number = columns(l, 3, 12);
    rec.code = columns(l, 14, 18);
    rec.reference = kind != '4';
    Readings r;
    r.direction = fixed(l, 21, 27, 3);
    if (kind != '2') {
        r.zenith = fixed(l, 30, 36, 3);
        r.slope = fixed(l, 39, 45, 4);
        rec.targetHeight = number(l, 48, 0);
        const auto measured = [](double v) { return Has(v) && v != 0; };
        // A record whose readings are all missing or zero is dropped before it can influence
        // `modes_`.
        if (!measured(r.direction) && !measured(r.zenith) && !measured(r.slope)) return;
    }
    modes_.Decide(r);
    double vertical = NoValue;
    ReduceToModes(r, modes_, rec.distance, vertical);
    // A height difference is a length, so only a vertical angle goes through the grads conversion.
    rec.vertical = modes_.heightDiffs ? vertical : angles_.FromGrads(vertical);
    rec.direction = angles_.FromGrads(r.direction);
    if (stationOpen_) writer_.Write(rec);
}

void KernReader::closeStation() {
    if (!stationOpen_) return;
    writer_.Close(StationRecord("", instrumentHeight_, modes_));
    stationOpen_ = false;
    ++stations_;
}

std::string KernReader::Finish() {
    // Comes before closeStation() because a last line passed on here still belongs to the open
    // station.
    lines_.Finish();
    closeStation();
    return ConversionResult(stations_);
}

}  // namespace kavro::transfer
