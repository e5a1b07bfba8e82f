/*
 * Reads word-based records in three dialects, each with its own line() that finds the station
 * word, heights, coordinates and readings, while the shared base keeps the open task and writes to
 * it. A task changes when stationWord_ differs from station_. In each line() heights are read
 * before that comparison, so a new station starts with the height given on its own line. Rows go
 * through writeRow(), which brings their readings to the task's modes; Finish() closes the last
 * task.
 */
#include "devices/tachymetry/elta15.h"

#include <optional>

#include "core/services/textformat.h"

namespace kavro::transfer {

namespace {

bool e15Holds(const std::string& t, std::string_view key) { return t.find(key) != std::string::npos; }

// The text behind the first `key` and `skip` more characters, trimmed;
// nullopt when the text has no `key`.
std::optional<std::string> e15Behind(const std::string& t, std::string_view key, std::size_t skip = 0) {
    // Because the result is trimmed, e15Word() can be applied to it at once; on text with a
    // leading blank that would give an empty word. A key at the very end gives an empty string,
    // not nullopt.
    const std::size_t at = t.find(key);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t from = at + key.size() + skip;
    return TrimSpaces(from < t.size() ? t.substr(from) : std::string());
}

// The text up to its first blank; all of it when it has none.
std::string e15Word(const std::string& t) { return t.substr(0, t.find(' ')); }

// The text without its first word, trimmed.
std::string e15DropWord(const std::string& t) {
    const std::size_t blank = t.find(' ');
    return blank == std::string::npos ? std::string() : TrimSpaces(t.substr(blank));
}

std::string e15Cut(const std::string& t, std::size_t n) { return TrimSpaces(t.substr(0, n)); }

}  // namespace

EltaWordsReader::EltaWordsReader(TaskWriter& writer)
    : writer_(writer), lines_([this](const std::string& l) { line(l); }) {}

double EltaWordsReader::number(const std::string& w, const char* key) {
    const double v = ParseNumber(w);
    if (!Has(v) && !TrimSpaces(w).empty())
        problems_.push_back("wiersz " + std::to_string(lines_.LineNumber()) + ": " + key + " " + w);
    return v;
}

void EltaWordsReader::heightsChanged() {
    // Heights given before a station's first row are that station's.
    if (open_ && rows_ == 0) stationHeight_ = instrumentHeight_;
}

void EltaWordsReader::closeStation() {
    if (!open_) return;
    open_ = false;
    TaskModes m = modes_;
    // Each mode still undecided falls back on the kind of the last row seen, distance and vertical
    // separately.
    if (!m.distanceDecided) m.reduced = lastHorizontal_;
    if (!m.verticalDecided) m.heightDiffs = lastHeightDiff_;
    writer_.Close(StationRecord(station_, stationHeight_, m));
    ++stations_;
}

void EltaWordsReader::beginStation(const std::string& station, bool suffix) {
    // Closing comes first because it writes station_, stationHeight_ and modes_, all replaced
    // below. station_ is set even if the writer opens no task, so the same station word does not
    // try again on every line.
    closeStation();
    station_ = station;
    modes_ = TaskModes{};
    rows_ = 0;
    stationHeight_ = instrumentHeight_;
    const std::string name = StationFileName(station);
    open_ = suffix ? writer_.BeginVisit(name) : writer_.Begin(name);
}

void EltaWordsReader::writeRow(ObservationRecord r, double distance, double direction, double vertical,
                               bool horizontal, bool heightDiff) {
    // Kept before the check for an open task, so a dropped row still sets the fallback kinds for
    // closeStation().
    lastHorizontal_ = horizontal;
    lastHeightDiff_ = heightDiff;
    if (!open_) return;
    Readings readings;
    (horizontal ? readings.horizontal : readings.slope) = distance;
    (heightDiff ? readings.heightDiff : readings.zenith) = vertical;
    modes_.Decide(readings);
    ReduceToModes(readings, modes_, r.distance, r.vertical);
    r.direction = direction;
    r.targetHeight = targetHeight_;
    writer_.Write(r);
    ++rows_;
    // A written row confirms the current instrument height as this station's.
    stationHeight_ = instrumentHeight_;
}

void EltaWordsReader::heights(const std::string& t) {
    const std::optional<std::string> th = e15Behind(t, "th", 1);
    if (!th) return;
    targetHeight_ = number(e15Word(*th), "th");
    // ih is looked for only behind th; a line with ih alone changes nothing here.
    if (const std::optional<std::string> ih = e15Behind(*th, "ih")) {
        instrumentHeight_ = number(e15Word(*ih), "ih");
        heightsChanged();
    }
}

// Reads the two letters in the order they stand, each search starting behind the one before. With
// xIsX false the axes are swapped: "Y 100.00 X 200.00" gives p.X = 100.00 and p.Y = 200.00. Z is
// searched behind the last coordinate found. zRestWhenYFirst parses all the text behind Z, not
// just its first word, when Y leads.
void EltaWordsReader::pointValues(const std::string& t, PointRecord& p, bool xIsX, bool zRestWhenYFirst) {
    const bool xFirst = t.find('X') < t.find('Y');
    std::string rest = t;
    double x = NoValue, y = NoValue;
    for (const char letter : {xFirst ? 'X' : 'Y', xFirst ? 'Y' : 'X'}) {
        const std::optional<std::string> b = e15Behind(rest, std::string(1, letter));
        if (!b) continue;
        rest = *b;
        (letter == 'X' ? x : y) = number(e15Word(rest), letter == 'X' ? "X" : "Y");
    }
    if (e15Holds(t, "Z"))
        if (const std::optional<std::string> z = e15Behind(rest, "Z"))
            p.H = number(zRestWhenYFirst && !xFirst ? *z : e15Word(*z), "Z");
    p.X = xIsX ? x : y;
    p.Y = xIsX ? y : x;
    if (!p.number.empty()) points_.push_back(p);
}

void EltaWordsReader::measure(const std::string& t, const std::string& number, const std::string& code) {
    ObservationRecord r;
    r.number = number.substr(0, 10);
    r.code = code.substr(0, 5);
    // "E": horizontal distance and height difference; "D" (or no label):
    // slope distance and zenith angle.
    std::string rest = t;
    bool e = false;
    double distance = NoValue;
    if (const std::optional<std::string> afterE = e15Behind(t, "E")) {
        e = true;
        rest = *afterE;
    } else if (const std::optional<std::string> afterD = e15Behind(t, "D")) {
        rest = *afterD;
    }
    // The text differs from t only if a label was found; otherwise the distance stays without a
    // value.
    if (rest != t) distance = this->number(e15Word(rest), e ? "E" : "D");
    double direction = NoValue, vertical = NoValue;
    if (const std::optional<std::string> hz = e15Behind(rest, "Hz")) {
        rest = *hz;
        direction = this->number(e15Word(rest), "Hz");
        if (const std::optional<std::string> v = e ? e15Behind(rest, "h", 1) : e15Behind(rest, "V", 2))
            vertical = this->number(e15Word(*v), e ? "h" : "V");
    }
    writeRow(r, distance, direction, vertical, e, e);
}

std::string EltaWordsReader::Finish() {
    lines_.Finish();
    closeStation();
    return ConversionResult(stations_);
}

void Elta15Reader::line(const std::string& l) {
    const std::string trimmed = TrimSpaces(l);
    // The line behind a "POMIAR" line names the station and is then handled like any other, so it
    // can also carry a row. In "PI 12 100" the point is 12 and the station 100. Without "PI" the
    // old station word stays.
    if (afterPomiar_) {
        afterPomiar_ = false;
        // The station: the second word behind "PI".
        if (const std::optional<std::string> pi = e15Behind(l, "PI", 1)) stationWord_ = e15Cut(e15Word(e15DropWord(*pi)), 8);
    } else if (e15Holds(trimmed, "POMIAR")) {
        afterPomiar_ = true;
        return;
    }
    if (e15Holds(l, "th")) heights(l);
    if (e15Holds(l, "X") && e15Holds(l, "Y") && !e15Holds(l, "TG")) {
        PointRecord p;
        if (const std::optional<std::string> pi = e15Behind(l, "PI", 1)) p.number = e15Cut(e15Word(*pi), 10);
        // Lines with no point number are left out before their values are parsed, so they add no
        // problems.
        if (!p.number.empty()) pointValues(l, p, false, false);
    }
    if (!stationWord_.empty() && stationWord_ != station_) beginStation(stationWord_, true);
    if (!e15Holds(trimmed, "Hz") || !e15Holds(trimmed, "PI")) return;
    const std::string number = e15Cut(e15Word(e15Behind(trimmed, "PI", 1).value_or("")), 10);
    if (number.empty()) return;
    measure(trimmed, number, "");
}

void Elta15GermanReader::line(const std::string& l) {
    std::string t = TrimSpaces(l);
    // Ordinary lines lose their first word, then give the station as the next, so t begins with
    // the point number. Lines with either keyword keep their full text and the station word of an
    // earlier line.
    if (!e15Holds(t, "EINGABEWERTE") && !e15Holds(t, "MESSEN")) {
        t = e15DropWord(t);
        stationWord_ = e15Cut(e15Word(t), 8);
        t = e15DropWord(t);
    }
    if (e15Holds(t, "th")) heights(t);
    if (e15Holds(t, "X") && e15Holds(t, "Y") && !e15Holds(t, "TG")) {
        PointRecord p;
        if (const std::size_t pi = t.find("PI"); pi != std::string::npos && pi + 3 <= t.size())
            p.number = e15Cut(e15Word(TrimSpaces(t.substr(pi + 3))), 10);
        if (!p.number.empty()) pointValues(t, p, false, false);
    }
    // A line with no second word empties stationWord_ but not station_, so the open task simply
    // goes on when the same word comes back.
    if (stationWord_.empty()) return;
    if (stationWord_ != station_) beginStation(stationWord_, false);
    if (!e15Holds(t, "Hz")) return;
    const std::string number = e15Cut(e15Word(t), 10);
    if (!number.empty()) measure(t, number, "");
}

void RecEltaReader::line(const std::string& l) {
    std::string r = e15DropWord(TrimSpaces(l));
    // In "0001 $S1 1.600" the word behind "$" is the station S1 and the rest its instrument height
    // 1.600.
    if (!r.empty() && r[0] == '$') {
        stationWord_ = e15Cut(e15Word(r.substr(1)), 10);
        instrumentHeight_ = number(e15DropWord(r), "ih");
        heightsChanged();
    }
    if (const std::optional<std::string> ih = e15Behind(r, "ih")) {
        instrumentHeight_ = number(*ih, "ih");
        heightsChanged();
    }
    if (e15Holds(l, "th")) heights(l);
    // The code has fixed columns, 24 to 29, unlike the values, which are found by their labels.
    // The length check keeps substr from throwing on short lines.
    const std::string code = l.size() >= 24 ? e15Cut(l.substr(23, 6), 6) : std::string();
    if (e15Holds(l, "X") && e15Holds(l, "Y")) {
        PointRecord p;
        p.number = e15Cut(e15Word(r), 10);
        p.code = code.substr(0, PointRecord::CodeLength);
        if (!p.number.empty()) pointValues(l, p, true, true);
    }
    if (!stationWord_.empty() && stationWord_ != station_) beginStation(stationWord_, false);
    if (!e15Holds(l, "Hz") || e15Holds(l, "$")) return;
    const std::string number = e15Cut(e15Word(r), 10);
    if (number.empty()) return;
    // Behind the number and the code, a target height when there is one.
    std::string rest = e15DropWord(r);
    if (!code.empty()) {
        // A code that is not a word of its own, for instance one with a blank inside, is cut out
        // where it stands, so that the next word can be tested as a height.
        if (e15Word(rest) == code)
            rest = e15DropWord(rest);
        else if (const std::size_t at = rest.find(code); at != std::string::npos)
            rest = TrimSpaces(rest.erase(at, code.size()));
    }
    // With code "A7" the text "A7 1.500 D 35.20" sets th to 1.500. Parsed without number(), since
    // a word that is no height is normal here and must not be noted; the earlier th then stays.
    if (const double th = ParseNumber(e15Word(rest)); Has(th)) targetHeight_ = th;
    ObservationRecord o;
    o.number = number;
    o.code = code.substr(0, 5);
    std::string t = l;
    bool e = false;
    double distance = NoValue;
    if (const std::optional<std::string> afterE = e15Behind(t, "E")) {
        e = true;
        t = *afterE;
    } else if (const std::optional<std::string> afterD = e15Behind(t, "D")) {
        t = *afterD;
    }
    if (t != l) distance = this->number(e15Word(t), e ? "E" : "D");
    double direction = NoValue, vertical = NoValue;
    // Kept apart from e: here a slope distance may come with a height difference, and the two
    // kinds are passed on separately.
    bool heightDiff = false;
    if (const std::optional<std::string> hz = e15Behind(t, "Hz")) {
        t = *hz;
        direction = this->number(e15Word(t), "Hz");
    }
    // "V" and a zenith angle, else "h" and a height difference.
    std::string verticalText;
    if (const std::optional<std::string> v = e15Behind(t, "V", 2)) {
        verticalText = *v;
        vertical = ParseNumber(verticalText);
    }
    // "h" is tried only when "V" gave no number, and replaces the text to be reported.
    if (!Has(vertical) && e15Holds(t, "h")) {
        verticalText = e15Behind(t, "h", 1).value_or("");
        vertical = ParseNumber(verticalText);
        heightDiff = true;
    }
    // Parses the failed text once more only to note it, so a line adds at most one problem for its
    // vertical value; an absent one adds none.
    if (!Has(vertical)) vertical = this->number(verticalText, heightDiff ? "h" : "V");
    writeRow(o, distance, direction, vertical, e, heightDiff);
}

}  // namespace kavro::transfer
