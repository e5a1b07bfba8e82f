/*
 * Turns Nikon tachymeter text into station tasks and a list of points while the bytes arrive. Feed
 * passes bytes to lines_, which calls line() back, and line() sorts the text into station,
 * observation or coordinates. A station line first closes the open task and then begins the next;
 * observations reach the TaskWriter only while open_ is set. Coordinates gather in points_ and
 * unreadable values in problems_, neither of which stops the reading. Finish has to come last,
 * since nothing but a further station line would close the task in progress.
 */
#include "devices/tachymetry/nikondtm.h"

#include "core/services/textformat.h"

namespace kavro::transfer {

namespace {

constexpr std::size_t kDtmNumberLength = 10;
constexpr std::size_t kDtmCodeLength = 5;

// Splits at commas and keeps empty fields, so that positions stay fixed: "a,,b" gives "a", "" and
// "b", a trailing comma gives one more empty field, and empty text gives a single empty field.
std::vector<std::string> dtmFields(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t comma = text.find(',', at);
        out.push_back(TrimSpaces(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at)));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return out;
}

// Field k, counted from 1; empty past the end.
const std::string& dtmField(const std::vector<std::string>& f, std::size_t k) {
    // Static, because the function returns a reference that has to outlive the call.
    static const std::string none;
    return k >= 1 && k <= f.size() ? f[k - 1] : none;
}

// With no blank in the text the whole of it is the word. Text that begins with a blank gives an
// empty word, so it has to be trimmed beforehand.
std::string firstWord(const std::string& text) { return TrimSpaces(text.substr(0, text.find(' '))); }

}  // namespace

// The callback holds this object's address, so the reader has to stay where it was constructed for
// as long as it is fed.
Nikon400Reader::Nikon400Reader(TaskWriter& writer) : writer_(writer), lines_([this](const std::string& l) { line(l); }) {}

void Nikon400Reader::problem(const std::string& what) {
    problems_.push_back("wiersz " + std::to_string(lines_.LineNumber()) + ": " + what);
}

// An empty or absent field is not reported; text that is no number is, under `what` or, without
// it, as "pole k".
double Nikon400Reader::number(const std::vector<std::string>& f, std::size_t k, const char* what) {
    const std::string& t = dtmField(f, k);
    const double v = ParseNumber(t);
    if (!Has(v) && !t.empty()) problem(what ? std::string(what) : "pole " + std::to_string(k));
    return v;
}

// With no task open nothing is written or counted, so station() and Finish can call it
// unconditionally.
void Nikon400Reader::closeStation() {
    if (open_) {
        writer_.Close(StationRecord(station_, instrumentHeight_, TaskModes{}));
        ++stations_;
    }
    open_ = false;
    instrumentHeight_ = NoValue;
}

// Fields count over the whole line here, the dropped first field being field 1, unlike in
// observation and point lines, whose fields count from behind "MG".
void Nikon400Reader::station(const std::vector<std::string>& f) {
    closeStation();
    current_ = true;
    // "station.backsight " in field 4, or the backsight in a field of its own.
    const std::string& f4 = dtmField(f, 4);
    const std::size_t dot = f4.find('.');
    std::string backsight;
    double direction = NoValue;
    // "101.55" gives station "101" and backsight "55". A dot with nothing after it does not make
    // the combined form, so "101." stays whole as the station.
    if (dot != std::string::npos && dot + 1 < f4.size()) {
        station_ = TrimSpaces(f4.substr(0, dot));
        backsight = firstWord(TrimSpaces(f4.substr(dot + 1)));
        // In the combined form the first word of fields 6 and 8 is the value. Each is wrapped in a
        // list of one so that number() can read it as field 1, while the problem text still names
        // the field of the line.
        const std::vector<std::string> hi = {firstWord(dtmField(f, 6))}, hz = {firstWord(dtmField(f, 8))};
        instrumentHeight_ = number(hi, 1, "pole 6");
        direction = number(hz, 1, "pole 8");
    } else {
        station_ = f4;
        instrumentHeight_ = number(f, 6);
        backsight = dtmField(f, 7);
        direction = number(f, 8);
    }
    station_ = TrimSpaces(station_.substr(0, kDtmNumberLength));
    // closeStation() has left open_ false, so after this return the observations that follow are
    // skipped until a station line begins a task.
    if (!Has(instrumentHeight_) || station_.empty()) return;
    open_ = writer_.Begin(StationFileName(station_));
    if (!open_ || backsight.empty()) return;
    // The backsight is written at once, ahead of the observations, as a reference for which only a
    // direction is read.
    ObservationRecord r;
    r.number = backsight.substr(0, kDtmNumberLength);
    r.direction = direction;
    r.reference = true;
    writer_.Write(r);
}

void Nikon400Reader::line(const std::string& l) {
    const std::size_t comma = l.find(',');
    if (comma == std::string::npos) return;
    const std::string m = TrimSpaces(l.substr(comma + 1));
    if (m.empty()) return;
    // A character that is no digit counts as kind 0, so such a line starts a station too; the
    // digits 5 to 9 are dropped further down.
    const char kind = m[0] >= '0' && m[0] <= '9' ? m[0] : '0';
    if (kind == '0') {
        station(dtmFields(l));
        return;
    }
    if (kind != '1' && kind != '2' && kind != '3' && kind != '4') return;
    // The fields after the first comma after "MG".
    const std::size_t mg = m.find("MG");
    if (mg == std::string::npos) return;
    // The search starts behind "MG"; without a comma there the line has no fields to read and is
    // dropped.
    const std::size_t first = m.find(',', mg + 2);
    if (first == std::string::npos) return;
    const std::vector<std::string> t = dtmFields(m.substr(first + 1));
    if (kind == '2') {
        if (!current_ || !open_) return;
        ObservationRecord r;
        r.number = dtmField(t, 1).substr(0, kDtmNumberLength);
        r.code = dtmField(t, 2).substr(0, kDtmCodeLength);
        r.distance = number(t, 3, "odległość");
        r.direction = number(t, 4, "kierunek");
        r.vertical = number(t, 5, "kąt pionowy");
        r.targetHeight = number(t, 6, "wysokość celu");
        if (!r.number.empty()) writer_.Write(r);
        return;
    }
    PointRecord p;
    p.number = dtmField(t, 1).substr(0, PointRecord::NumberLength);
    p.code = dtmField(t, 2).substr(0, PointRecord::CodeLength);
    p.X = number(t, 3, "X");
    p.Y = number(t, 4, "Y");
    p.H = number(t, 5, "H");
    // A point needs a number, X and Y; a missing H does not keep it out, nor does the lack of an
    // open station.
    if (!p.number.empty() && Has(p.X) && Has(p.Y)) points_.push_back(p);
}

// Finishing lines_ first lets a line it may still deliver reach the open station before that one
// is closed and counted.
std::string Nikon400Reader::Finish() {
    lines_.Finish();
    closeStation();
    return ConversionResult(stations_);
}

Nikon300Reader::Nikon300Reader(TaskWriter& writer, Nikon300Form form)
    : writer_(writer), form_(form), lines_([this](const std::string& l) { line(l); }) {}

double Nikon300Reader::value(const std::string& text, const char* what) {
    const double v = ParseNumber(TrimSpaces(text));
    if (!Has(v) && !TrimSpaces(text).empty())
        problems_.push_back("wiersz " + std::to_string(lines_.LineNumber()) + ": " + what);
    return v;
}

// The height is left as it is, since the station line that calls this reads a new one straight
// after.
void Nikon300Reader::closeStation() {
    if (open_) {
        writer_.Close(StationRecord(station_, instrumentHeight_, TaskModes{}));
        ++stations_;
    }
    open_ = false;
}

void Nikon300Reader::line(const std::string& whole) {
    const bool file = form_ == Nikon300Form::File;
    std::string l = whole;
    if (file) {
        // The cut comes before the last character is dropped, so at most 119 characters are read:
        // a line of 50 gives 49, one of 130 gives 119.
        l = l.substr(0, 120);
        if (!l.empty()) l.pop_back();
    }
    std::size_t at = 2;
    if (file) {
        at = l.find(',');
        // Without a comma `at` stays npos and the test below drops the line; adding 1 would wrap
        // it to 0 and take the first character as the kind.
        at = at == std::string::npos ? at : at + 1;
    }
    if (at == std::string::npos || at >= l.size()) return;
    const char k = l[at];
    const bool digit = k >= '1' && k <= '9';
    const std::size_t dot = l.find('.');
    // Positions count from 0, so the limit 19 admits a dot in columns 1 to 19 and 26 one in
    // columns 1 to 26. Only the first dot of the line is tested; a digit line that fails the test
    // is dropped.
    const bool stationLine = digit && dot != std::string::npos && dot < (file ? 26u : 19u);
    if (digit && !stationLine) return;
    const std::size_t mg = l.find("MG");
    std::string body;
    if (mg != std::string::npos && !file) {
        // Guards substr, which throws when its start lies past the end; a line too short leaves
        // the body empty.
        if (mg + 3 <= l.size()) body = l.substr(mg + 3);
    } else if (mg != std::string::npos) {
        const std::size_t c = l.find(',', mg + 2);
        if (c != std::string::npos) body = l.substr(c + 1);
    }
    if (stationLine) {
        closeStation();
        // The first dot ends the name and a second one belongs to the height: in the Received form
        // "101.1.550 ,1000,2000,100" gives station 101, height 1.550 up to the blank, then X 1000,
        // Y 2000 and H 100.
        const std::size_t d = body.find('.');
        station_ = TrimSpaces(body.substr(0, d).substr(0, kDtmNumberLength));
        current_ = true;
        const std::string afterDot = d == std::string::npos ? std::string() : body.substr(d + 1);
        instrumentHeight_ = value(afterDot.substr(0, afterDot.find(file ? ',' : ' ')), "wysokość instrumentu");
        if (Has(instrumentHeight_) && !station_.empty()) open_ = writer_.Begin(station_);
        PointRecord p;
        p.number = station_.substr(0, PointRecord::NumberLength);
        const std::size_t c = body.find(',');
        if (c != std::string::npos) {
            std::string rest = body.substr(c + 1);
            const std::size_t c2 = rest.find(',');
            p.X = value(rest.substr(0, c2), "X");
            rest = c2 == std::string::npos ? std::string() : rest.substr(c2 + 1);
            const std::size_t c3 = rest.find(',');
            p.Y = value(rest.substr(0, c3), "Y");
            p.H = value(c3 == std::string::npos ? std::string() : rest.substr(c3 + 1), "H");
        }
        // Storing the point does not depend on open_: the coordinates are kept even when no task
        // was begun.
        const bool stored = !file || instrumentHeight_ == 0;
        if (stored && !p.number.empty() && Has(p.X) && Has(p.Y)) points_.push_back(p);
        return;
    }
    if (!current_ || !open_) return;
    ObservationRecord r;
    const std::size_t blank = body.find(' ');
    r.number = TrimSpaces(body.substr(0, blank)).substr(0, kDtmNumberLength);
    // Four values, each after its comma and one more character.
    double* values[] = {&r.distance, &r.direction, &r.vertical, &r.targetHeight};
    const char* names[] = {"odległość", "kierunek", "kąt pionowy", "wysokość celu"};
    // Searching from the blank keeps a comma inside the number from counting as the first value's.
    // Without a blank no values are read and the record has its number alone.
    at = blank == std::string::npos ? std::string::npos : body.find(',', blank);
    // Ends early when the commas run out; the values not reached stay as the record was
    // initialised.
    for (int i = 0; i < 4 && at != std::string::npos; ++i) {
        std::size_t b = at + 1;
        // The character after the comma: a blank, or a mark before the value.
        if (b < body.size() && !(body[b] >= '0' && body[b] <= '9') && body[b] != '-' && body[b] != '+' &&
            body[b] != '.')
            ++b;
        const std::size_t next = body.find(',', b);
        *values[i] = value(b < body.size() ? body.substr(b, next == std::string::npos ? std::string::npos : next - b)
                                           : std::string(),
                           names[i]);
        at = next;
    }
    if (!r.number.empty()) writer_.Write(r);
}

std::string Nikon300Reader::Finish() {
    lines_.Finish();
    closeStation();
    if (form_ == Nikon300Form::File) return "Konwersja zakończona";
    return ConversionResult(stations_);
}

}  // namespace kavro::transfer
