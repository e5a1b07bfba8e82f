/*
 * Reads two text layouts of the same levels into levelling rows. SprinterReader gathers a station
 * in two sides and writes it when a third reading of one run arrives; SprinterNewReader writes
 * rows as lines come, except that a BFFB group spreads over three lines and is tracked by
 * bffbStep_. Both hold intermediate sights back so that they follow the rows of their station.
 * Finish has to be called last, as it writes what is still held.
 */
#include "devices/levelling/sprinter.h"

namespace kavro::levtransfer {

namespace {

// Metres to millimetres: "1.5" gives 1500. Empty text and "000" both mean no reading, so they must
// not become 0.
double sprinterMm(const std::string& text) {
    const std::string t = Trim(text);
    if (t.empty() || t == "000") return NoValue;
    const double m = transfer::ParseNumber(t);
    return Present(m) ? TenthMm(m * 1000) : NoValue;
}

// Runs of blanks and tabs count as one separator, so no field is ever empty and field numbers
// count words, not columns.
std::vector<std::string> sprinterFields(const std::string& l) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < l.size()) {
        while (at < l.size() && (l[at] == ' ' || l[at] == '\t')) ++at;
        if (at >= l.size()) break;
        std::size_t end = at;
        while (end < l.size() && l[end] != ' ' && l[end] != '\t') ++end;
        out.push_back(l.substr(at, end - at));
        at = end;
    }
    return out;
}

}  // namespace

SprinterReader::SprinterReader(const std::string& name, const LevelOptions& options)
    : tasks_(options), lines_([this](const std::string& l) { line(l); }) {
    tasks_.Open(name);
}

// Writes the touched sides in order, then the intermediate sights, and clears all of it so that
// the next station starts from nothing.
void SprinterReader::writeStation() {
    for (Side& s : side_) {
        // A side that received nothing in this station writes no row.
        if (s.touched) {
            LevellingRow* r = tasks_.Add();
            r->Number = s.number;
            r->Distance = s.distance;
            r->ReadingI = s.readingI;
            r->ReadingII = s.readingII;
        }
        s = Side{};
    }
    for (const Side& h : held_) {
        LevellingRow* r = tasks_.Add();
        r->Number = h.number;
        r->Distance = h.distance;
        r->IntermediateI = h.readingI;
    }
    held_.clear();
    zCount_ = yCount_ = 0;
}

void SprinterReader::line(const std::string& raw) {
    // The first line is dropped whatever it holds.
    if (first_) {
        first_ = false;
        return;
    }
    const std::string l = Trim(raw);
    if (l.empty()) return;
    const std::vector<std::string> f = SplitFields(l, '\t', false);
    auto field = [&](std::size_t n) { return n <= f.size() ? Trim(f[n - 1]) : std::string(); };
    const std::string f1 = field(1);
    if (f1.empty()) return;
    const char kind = f1.front();
    if (kind == 'Z' || kind == 'Y') {
        int& count = kind == 'Z' ? zCount_ : yCount_;
        // The first Z and the first Y share side 0, the second ones side 1. After Z, Z, Y, Y a
        // further Z makes the count 3: the station is written and this reading opens the next one.
        // The count is set to 1 after writeStation, which zeroes it.
        if (++count == 3) {
            writeStation();
            count = 1;
        }
        Side& s = side_[count - 1];
        s.number = Cut(f1.substr(1), 15);
        (kind == 'Z' ? s.readingI : s.readingII) = sprinterMm(field(2));
        s.distance = Metres(field(3));
        s.touched = true;
        return;
    }
    Side h;
    h.number = Cut(f1, 15);
    h.readingI = sprinterMm(field(2));
    h.distance = Metres(field(3));
    held_.push_back(std::move(h));
}

LevelResult SprinterReader::Finish() {
    lines_.Finish();
    writeStation();
    return tasks_.Take();
}

SprinterNewReader::SprinterNewReader(const LevelOptions& options)
    : tasks_(options), lines_([this](const std::string& l) { line(l); }) {}

void SprinterNewReader::nameBy(const std::string& number) {
    // Only the first backsight names the task; later calls find it named and change nothing.
    if (tasks_.IsOpen() && !tasks_.Named()) tasks_.SetName(tasks_.FreeName(kSprinterLinePrefix + number));
}

void SprinterNewReader::writeRow(const Sight& s, double readingII) {
    if (!tasks_.IsOpen()) tasks_.OpenUnnamed();
    LevellingRow* r = tasks_.Add();
    r->Number = s.number;
    r->Distance = s.distance;
    r->ReadingI = s.reading;
    r->ReadingII = readingII;
}

void SprinterNewReader::writeHeld() {
    for (const Sight& h : held_) {
        if (!tasks_.IsOpen()) tasks_.OpenUnnamed();
        LevellingRow* r = tasks_.Add();
        r->Number = h.number;
        r->Distance = h.distance;
        r->IntermediateI = h.reading;
    }
    held_.clear();
}

void SprinterNewReader::line(const std::string& raw) {
    const std::string l = Trim(raw);
    if (l.empty()) return;
    if (l.rfind("PtID", 0) == 0) {
        writeHeld();
        tasks_.Close();
        tasks_.OpenUnnamed();
        // Without this reset the first line after the header would be read as the rest of a BFFB
        // group.
        bffbStep_ = 0;
        return;
    }
    const std::vector<std::string> f = sprinterFields(l);
    auto field = [&](std::size_t n) { return n <= f.size() ? f[n - 1] : std::string(); };
    const std::string number = Cut(field(1), 12);
    // A BFFB group takes three lines. The first gives the first back reading, the second the
    // second back and first fore readings, the third the second fore reading with the fore point
    // and its distance. Each row waits until both its readings are known.
    if (bffbStep_ == 1) {
        // The second backsight reading, then the first foresight reading.
        writeRow(back_, sprinterMm(field(1)));
        fore_.reading = sprinterMm(field(3));
        bffbStep_ = 2;
        return;
    }
    if (bffbStep_ == 2) {
        fore_.number = number;
        fore_.distance = Metres(field(10));
        writeRow(fore_, sprinterMm(field(4)));
        bffbStep_ = 0;
        return;
    }
    const double backReading = sprinterMm(field(2));
    const double midReading = sprinterMm(field(3));
    const double foreReading = sprinterMm(field(4));
    const std::string method = l.size() >= 4 ? l.substr(l.size() - 4) : l;
    if (Present(midReading)) held_.push_back({number, Metres(field(9)), midReading});
    if (Present(backReading)) nameBy(number);
    // A line can carry a foresight and a backsight at once. The foresight ends the old station,
    // the held sights follow it, and only then may the backsight start the new station; another
    // order would mix the stations' rows.
    if (Present(foreReading)) writeRow({number, Metres(field(10)), foreReading}, NoValue);
    if (Present(foreReading) || Present(backReading)) writeHeld();
    if (!Present(backReading)) return;
    back_ = {number, Metres(field(8)), backReading};
    // The back row is not written yet, because its second reading is on the next line.
    if (method == "BFFB")
        bffbStep_ = 1;
    else
        writeRow(back_, NoValue);
}

LevelResult SprinterNewReader::Finish() {
    lines_.Finish();
    writeHeld();
    return tasks_.Take();
}

}  // namespace kavro::levtransfer
