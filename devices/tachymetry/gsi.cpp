/*
 * Splits GSI lines into words, scales their values and turns them into tasks and points. Each line
 * is cleaned by readable, cut by GsiWords and then sorted by line() into an observation, a
 * station, an offset or a mark that the next line is a reference; a line beginning "11" may give a
 * point as well. Heights and modes persist across lines, and last_ with lastWritten_ lets an
 * offset line rewrite the row just written. A station is closed, and its record written, before
 * the next begins or when Finish runs.
 */
#include "devices/tachymetry/gsi.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/services/textformat.h"

namespace kavro::transfer {

bool IsGsi16Line(std::string_view line) {
    if (!line.empty() && line.front() == '*') line.remove_prefix(1);
    const std::size_t blank = line.find(' ');
    // A GSI8 word ends with its blank at index 15, and 16 is not above 20; a GSI16 word has it at
    // index 23, and 24 is. A line with no blank counts as GSI8.
    return blank != std::string_view::npos && blank + 1 > 20;
}

std::vector<GsiWord> GsiWords(std::string_view line) {
    const bool wide = IsGsi16Line(line);
    if (!line.empty() && line.front() == '*') line.remove_prefix(1);
    const std::size_t width = wide ? 24 : 16;
    std::vector<GsiWord> out;
    // A remainder under seven characters makes no word, which keeps word[5] and word[6] in range.
    // Data take up to 8 or 16 characters.
    for (std::size_t at = 0; at + 7 <= line.size(); at += width) {
        GsiWord w;
        const std::string_view word = line.substr(at, width);
        w.wi = std::string(word.substr(0, 2));
        w.info = std::string(word.substr(2, 4));
        w.units = word[5];
        w.sign = word[6];
        std::string_view data = word.substr(7);
        if (data.size() > width - 8) data = data.substr(0, width - 8);
        while (!data.empty() && data.back() == ' ') data.remove_suffix(1);
        w.data = std::string(data);
        out.push_back(std::move(w));
    }
    return out;
}

namespace {

constexpr double kFoot = 0.3048;

double signedData(const GsiWord& w) {
    for (const char c : w.data)
        if (c < '0' || c > '9') return NoValue;
    if (w.data.empty()) return NoValue;
    const double v = ParseNumber(w.data);
    if (!Has(v)) return NoValue;
    return w.sign == '-' ? -v : v;
}

// The pointer leads into `words` and is valid while that vector is unchanged; of repeated indices
// the first wins.
const GsiWord* find(const std::vector<GsiWord>& words, const char* wi) {
    for (const GsiWord& w : words)
        if (w.wi == wi) return &w;
    return nullptr;
}

}  // namespace

double GsiLength(const GsiWord& w) {
    const double v = signedData(w);
    if (!Has(v)) return NoValue;
    // Data 12345 is 12.345 m by default and 0.12345 m with units 8; 1000 with units 1 is one foot,
    // 0.3048 m.
    switch (w.units) {
        case '1': return v / 1000 * kFoot;
        case '6': return v / 10000;
        case '7': return v / 10000 * kFoot;
        case '8': return v / 100000;
        default: return v / 1000;
    }
}

double GsiAngleGrads(const GsiWord& w) {
    const double v = signedData(w);
    if (!Has(v)) return NoValue;
    switch (w.units) {
        case '3': return v / 100000 / 0.9;
        case '4': {
            // ddd mm ss s
            const double a = std::fabs(v) / 100000;
            const double d = std::floor(a);
            // For 4530000, 45.3 less 45 falls a hair below 0.3 in binary; without the 1e-9 the
            // minutes would be 29, not 30. The split works on the magnitude, because floor would
            // round a negative value away from zero.
            const double m = std::floor((a - d) * 100 + 1e-9);
            const double s = ((a - d) * 100 - m) * 100;
            const double g = (d + m / 60 + s / 3600) / 0.9;
            return v < 0 ? -g : g;
        }
        case '5': return v / 10000 * 400.0 / 6400.0;
        default: return v / 100000;
    }
}

GsiReader::GsiReader(TaskWriter& writer, GsiOptions options)
    : writer_(writer), options_(std::move(options)), lines_([this](const std::string& l) { line(l); }) {}

double GsiReader::length(const GsiWord* w) {
    if (!w) return NoValue;
    const double v = GsiLength(*w);
    if (!Has(v)) problem("słowo " + w->wi);
    return v;
}

double GsiReader::angle(const GsiWord* w) {
    if (!w) return NoValue;
    const double v = GsiAngleGrads(*w);
    if (!Has(v)) problem("słowo " + w->wi);
    return v;
}

void GsiReader::problem(const std::string& what) {
    problems_.push_back("wiersz " + std::to_string(lines_.LineNumber()) + ": " + what);
}

bool GsiReader::readable(std::string& l) {
    // Flow control bytes (DC1, DC3) and NULs a transfer leaves before a line.
    std::size_t first = 0;
    while (first < l.size() && (static_cast<unsigned char>(l[first]) < 0x20 || l[first] == 0x7f)) ++first;
    l.erase(0, first);
    if (!l.empty() && l.front() == '*') l.erase(0, 1);
    // A blank line and the end mark of a reception carry nothing.
    if (l.find_first_not_of(' ') == std::string::npos || l == "!") {
        l.clear();
        return true;
    }
    if (l.size() < 2 || !std::isdigit(static_cast<unsigned char>(l[0])) ||
        !std::isdigit(static_cast<unsigned char>(l[1]))) {
        problem("nieczytelny");
        return false;
    }
    // Every word but the last ends with a blank: anything shorter than a
    // word less its blank is a word cut off (a file cut short).
    const std::size_t width = IsGsi16Line(l) ? 24 : 16;
    // In GSI8 a length of 31 leaves 15, a whole word without its blank; 39 leaves 7, so the last 7
    // characters are noted and cut off.
    const std::size_t tail = l.size() % width;
    if (tail != 0 && tail != width - 1 && l.find_first_not_of(' ', l.size() - tail) != std::string::npos) {
        problem("słowo " + l.substr(l.size() - tail, std::min<std::size_t>(tail, 2)) + " niepełne");
        l.erase(l.size() - tail);
        if (l.empty()) return false;
    }
    return true;
}

void GsiReader::line(const std::string& raw) {
    std::string l = raw;
    const bool ok = readable(l);
    if (nextIsReference_) {
        // The mark is spent on the very next line, even an empty or unreadable one.
        nextIsReference_ = false;
        if (ok) observation(GsiWords(l), l, true);
        return;
    }
    if (!ok) return;
    const std::vector<GsiWord> words = GsiWords(l);
    if (words.empty()) return;
    if (l.rfind("11", 0) == 0) point(words);
    int kind = 66;
    const bool codeBlock = l.rfind("41", 0) == 0;
    if (codeBlock) {
        const std::string& d = words[0].data;
        // A code block's kind is the last two digits of its first word: "00000077" gives 77. Kinds
        // not tested below pass without effect.
        kind = d.size() >= 2 ? std::atoi(d.substr(d.size() - 2).c_str()) : 0;
    }
    // "84.." anywhere makes a station line, whatever the block code said; the geonet branch then
    // decides again for itself.
    if (l.find("84..") != std::string::npos) kind = 88;
    if (options_.geonet) {
        if (!codeBlock) {
            kind = 66;
            // In geonet lines a leading 1 in the first word's data marks a station; a "41" line
            // there carries an offset in word 42.
            if (!words[0].data.empty() && words[0].data[0] == '1') kind = 88;
        } else {
            if (const GsiWord* e = find(words, "42")) offset(length(e));
            return;
        }
    }
    if (kind == 44 || kind == 66)
        observation(words, l, false);
    else if (kind == 77)
        nextIsReference_ = true;
    else if (kind == 88)
        station(words, l);
}

bool GsiReader::begin(const std::string& number) {
    if (stationOpen_) closeStation();
    station_ = number;
    modes_ = TaskModes{};
    lastWritten_ = false;
    stationOpen_ = writer_.Begin(number.substr(0, 8));
    return stationOpen_;
}

void GsiReader::closeStation() {
    if (!stationOpen_) return;
    writer_.Close(StationRecord(station_.substr(0, 10), instrumentHeight_, modes_));
    stationOpen_ = false;
    lastWritten_ = false;
    ++stations_;
}

void GsiReader::observation(const std::vector<GsiWord>& words, const std::string& l, bool reference) {
    if (words.size() >= 2 && words[1].wi == "42") targetHeight_ = length(&words[1]);
    // Cleared even if this line yields no row, so that a later offset cannot change an older one.
    last_ = ObservationRecord{};
    lastWritten_ = false;
    if (const GsiWord* w = find(words, "87")) targetHeight_ = length(w);
    if (const GsiWord* w = find(words, "88")) instrumentHeight_ = length(w);
    // The heights above apply before this test, so a line without word 11 can still change them
    // for later rows.
    if (l.rfind("11", 0) != 0) return;
    Readings r;
    r.direction = angle(find(words, "21"));
    r.zenith = angle(find(words, "22"));
    r.slope = length(find(words, "31"));
    r.horizontal = length(find(words, "32"));
    r.heightDiff = length(find(words, "33"));
    if (!Has(r.direction) && !Has(r.zenith) && !Has(r.slope) && !Has(r.horizontal) && !Has(r.heightDiff)) return;
    ObservationRecord rec;
    std::string number = StripLeadingZeros(words[0].data, true);
    for (const char mark : {'$', '#'}) {
        if (const auto at = number.find(mark); at != std::string::npos) {
            number.erase(at, 1);
            reference = true;
        }
    }
    rec.number = number.substr(0, 10);
    rec.reference = reference;
    rec.targetHeight = targetHeight_;
    // Without a station the caller is asked for a number; with no answer, a blank one or a refused
    // task the row is dropped, and the next observation asks again.
    if (!stationOpen_) {
        const std::optional<std::string> answer = options_.askStation ? options_.askStation() : std::nullopt;
        if (!answer || TrimSpaces(*answer).empty() || !begin(StripLeadingZeros(TrimSpaces(*answer), true))) return;
    }
    // Runs after begin, which resets the modes, and before ReduceToModes, which needs them.
    modes_.Decide(r);
    double vertical = NoValue;
    ReduceToModes(r, modes_, rec.distance, vertical);
    rec.vertical = modes_.heightDiffs ? vertical : options_.angles.FromGrads(vertical);
    rec.direction = options_.angles.FromGrads(r.direction);
    last_ = rec;
    if (Has(rec.distance) || Has(rec.vertical) || Has(rec.direction)) {
        writer_.Write(rec);
        lastWritten_ = true;
    }
}

void GsiReader::station(const std::vector<GsiWord>& words, const std::string& l) {
    std::string number;
    if (options_.geonet) {
        // Drops the leading 1 that marked the station: "10000012" gives "12".
        number = StripLeadingZeros(words[0].data.empty() ? std::string() : words[0].data.substr(1), true);
    } else if (words.size() >= 2 && words[1].wi == "84") {
        number = words[0].data;
    } else if (words.size() >= 2 && words[1].wi == "42") {
        number = words[1].data;
        if (IsGsi16Line(l)) number = StripLeadingZeros(number.empty() ? number : number.substr(1), false);
        if (TrimSpaces(number).empty()) number = words[0].data;
    } else {
        // 84 elsewhere on the line: the point number of word 11 is the station.
        number = words[0].data;
    }
    if (const auto hashes = l.find("##"); hashes != std::string::npos && !options_.geonet) {
        number = l.size() > 7 ? l.substr(7, 16) : std::string();
        for (auto at = number.find("##"); at != std::string::npos; at = number.find("##")) number.erase(at, 2);
    }
    number = StripLeadingZeros(TrimSpaces(number), true);
    // The station before keeps its own heights.
    closeStation();
    if (options_.geonet) {
        // Geonet takes a station line's heights from 87 and 88 alone; otherwise heights carry over
        // from the station before until 43, 44, 87 or 88 replace them.
        instrumentHeight_ = NoValue;
        targetHeight_ = NoValue;
    } else {
        if (const GsiWord* w = find(words, "43")) instrumentHeight_ = length(w);
        if (const GsiWord* w = find(words, "44")) targetHeight_ = length(w);
    }
    if (const GsiWord* w = find(words, "87")) targetHeight_ = length(w);
    if (const GsiWord* w = find(words, "88")) instrumentHeight_ = length(w);
    begin(number);
}

void GsiReader::offset(double e) {
    // Only this task's last row, and only when it is the observation kept.
    if (!lastWritten_ || !Has(e) || e == 0 || !Has(last_.distance) || !Has(last_.direction)) return;
    const double d = last_.distance;
    // The offset is at right angles to the sight: with d = 3 and e = 4 the distance becomes 5 and
    // the direction turns by atan(4/3), about 59.03 grads. From 380 that gives 439.03, wrapped to
    // 39.03; a negative e turns it the other way.
    last_.distance = std::sqrt(d * d + e * e);
    const double a = std::atan(std::fabs(e) / d) * kGradsPerRadian;
    double hz = options_.angles.ToGrads(last_.direction) + (e < 0 ? -a : a);
    if (hz > 400) hz -= 400;
    if (hz < 0) hz += 400;
    last_.direction = options_.angles.FromGrads(hz);
    writer_.RewriteLast(last_);
}

void GsiReader::point(const std::vector<GsiWord>& words) {
    const GsiWord* y = find(words, "81");
    const GsiWord* x = find(words, "82");
    // Both 81 (Y) and 82 (X) are needed; the height 83 may be missing.
    if (!x || !y) return;
    PointRecord p;
    p.number = StripLeadingZeros(TrimSpaces(words[0].data), true).substr(0, PointRecord::NumberLength);
    p.X = length(x);
    p.Y = length(y);
    p.H = length(find(words, "83"));
    if (p.number.empty() || !Has(p.X) || !Has(p.Y)) return;
    if (!Has(p.H)) p.H = NoValue;
    points_.push_back(p);
}

std::string GsiReader::Finish() {
    lines_.Finish();
    closeStation();
    return ConversionResult(stations_);
}

}  // namespace kavro::transfer
