/*
 * Records are handled as they arrive: line() splits each one and dispatches on its name. Comment
 * records set the units and coordinate order for the records after them, so their place in the
 * file matters. Observations go to the open task, except references that do not directly follow a
 * station record; those wait in `waiting_` for the next one. A unit or order that is not
 * recognised sets `refused_`, and every later line is then ignored.
 */
#include "devices/tachymetry/nikon.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "core/services/textformat.h"

namespace kavro::transfer {

namespace {

constexpr std::size_t kNumberLength = 10;
constexpr std::size_t kCodeLength = 5;

// The comma fields of a line, trimmed of blanks, into `out` (its strings
// reused from line to line).
void splitFields(const std::string& line, std::vector<std::string>& out) {
    // Empty fields are kept, so positions hold: "ST, 12,,5" gives "ST", "12", "" and "5". There is
    // at least one field even for an empty line, which lets line() read `f[0]` unchecked.
    std::size_t n = 0, at = 0;
    for (;;) {
        std::size_t comma = line.find(',', at);
        const std::size_t end = comma == std::string::npos ? line.size() : comma;
        std::size_t b = at, e = end;
        while (b < e && line[b] == ' ') ++b;
        while (e > b && line[e - 1] == ' ') --e;
        if (n < out.size())
            out[n].assign(line, b, e - b);
        else
            out.emplace_back(line, b, e - b);
        ++n;
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    // Drops the fields left over from a longer earlier line.
    out.resize(n);
}

// Field k, counted from 1 (the record name); empty past the line's end.
const std::string& field(const std::vector<std::string>& f, std::size_t k) {
    static const std::string none;
    return k >= 1 && k <= f.size() ? f[k - 1] : none;
}

bool startsWith(const std::string& text, std::string_view head) { return text.compare(0, head.size(), head) == 0; }

}  // namespace

// Decimal degrees are divided by 0.9, so 90 gives 100 grads. A sexagesimal text such as "45.30155"
// is cut into 45 degrees, 30 minutes and 15.5 seconds, which makes 45.50431 degrees or about
// 50.5603 grads.
double NikonAngleGrads(const std::string& text, NikonAngles units) {
    const double v = ParseNumber(text);
    if (!Has(v)) return NoValue;
    switch (units) {
        case NikonAngles::AsItStands:
        case NikonAngles::Gons: return v;
        case NikonAngles::Degrees: return v / 0.9;
        case NikonAngles::Dms: break;
    }
    // ddd.mmss[s...]: read from the text, so that no rounding moves a digit.
    std::string t = TrimSpaces(text);
    // The sign is taken off first and applied to the whole sum. In "-0.3000" the degrees are zero,
    // and the minutes would otherwise lose the minus.
    double sign = 1;
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
        if (t[0] == '-') sign = -1;
        t.erase(0, 1);
    }
    // With an exponent the digits after the point are not minutes and seconds.
    if (t.find_first_of("eE") != std::string::npos) return NoValue;
    const std::size_t dot = t.find('.');
    const std::string degrees = t.substr(0, dot);
    std::string rest = dot == std::string::npos ? std::string() : t.substr(dot + 1);
    // Padded on the right, since trailing zeros may be absent: "45.3" means 30 minutes, not 3.
    rest.resize(std::max<std::size_t>(rest.size(), 4), '0');
    const double d = degrees.empty() ? 0 : std::strtod(degrees.c_str(), nullptr);
    const double m = std::strtod(rest.substr(0, 2).c_str(), nullptr);
    const std::string secs = rest.substr(2, 2) + "." + rest.substr(4);
    const double s = std::strtod(secs.c_str(), nullptr);
    // Sixty or more minutes or seconds cannot be such an angle, so "12.6100" is rejected and
    // angle() reports the field.
    if (m >= 60 || s >= 60) return NoValue;
    return sign * (d + m / 60 + s / 3600) / 0.9;
}

Nikon700Reader::Nikon700Reader(TaskWriter& writer, AngleUnit angles)
    : writer_(writer), angles_(angles), lines_([this](const std::string& l) { line(l); }) {}

void Nikon700Reader::problem(const std::string& what) {
    problems_.push_back("wiersz " + std::to_string(lines_.LineNumber()) + ": " + what);
}

double Nikon700Reader::number(const std::vector<std::string>& f, std::size_t k) {
    const std::string& t = field(f, k);
    const double v = ParseNumber(t);
    if (!Has(v) && !t.empty()) problem("pole " + std::to_string(k));
    return v;
}

// Lengths leave here in metres, by the unit in force when the record is read: 10 in a file in feet
// becomes 3.048.
double Nikon700Reader::length(const std::vector<std::string>& f, std::size_t k) {
    const double v = number(f, k);
    return Has(v) ? v * metresPerUnit_ : NoValue;
}

// Goes through grads: the file's unit is turned into grads, then grads into the unit of `angles_`.
// An empty field gives NoValue without a report.
double Nikon700Reader::angle(const std::vector<std::string>& f, std::size_t k) {
    const std::string& t = field(f, k);
    if (t.empty()) return NoValue;
    const double g = NikonAngleGrads(t, fileAngles_);
    if (!Has(g)) {
        problem("pole " + std::to_string(k));
        return NoValue;
    }
    // Angles of a file that states no unit go on as they stand.
    return fileAngles_ == NikonAngles::AsItStands ? g : angles_.FromGrads(g);
}

// Handles three headings and ignores other comments. A setting holds from this line on; records
// already read are not converted again.
void Nikon700Reader::comment(const std::string& text) {
    auto value = [&text](std::string_view head) { return TrimSpaces(text.substr(head.size())); };
    if (startsWith(text, "Angle Units:")) {
        const std::string u = value("Angle Units:");
        if (u == "Gons")
            fileAngles_ = NikonAngles::Gons;
        else if (u == "Degrees")
            fileAngles_ = NikonAngles::Degrees;
        else if (u == "DDDMMSS")
            fileAngles_ = NikonAngles::Dms;
        else
            refused_ = true;
    } else if (startsWith(text, "Coord Order:")) {
        const std::string u = value("Coord Order:");
        if (u == "NEZ")
            eastFirst_ = false;
        else if (u == "ENZ")
            eastFirst_ = true;
        else
            refused_ = true;
    } else if (startsWith(text, "Dist Units:")) {
        const std::string u = value("Dist Units:");
        if (u == "Metres" || u == "Meters")
            metresPerUnit_ = 1;
        else if (u == "Feet")
            metresPerUnit_ = 0.3048;
        else if (u == "Feet US" || u == "US Feet")
            metresPerUnit_ = 1200.0 / 3937.0;
        else
            refused_ = true;
    }
    if (refused_) {
        problem("jednostki „" + text + "” nie są obsługiwane, dalszej części pliku nie odczytano");
        // The station begun in other units is not finished in wrong ones.
        if (stationOpen_) writer_.Discard();
        stationOpen_ = false;
        waiting_.clear();
    }
}

// `shift` is 1 for records with one more field after the point number, which moves the later
// fields along: the target height is field 3 with shift 0 and field 4 with shift 1.
bool Nikon700Reader::observation(const std::vector<std::string>& f, std::size_t shift, bool reference,
                                 ObservationRecord& r) {
    // A last line cut off before its vertical angle is not read.
    if (!lines_.LineEnded() && f.size() < 6 + shift) {
        problem("niepełny zapis");
        return false;
    }
    r.number = field(f, 2).substr(0, kNumberLength);
    r.targetHeight = length(f, 3 + shift);
    r.distance = length(f, 4 + shift);
    r.direction = angle(f, 5 + shift);
    r.vertical = angle(f, 6 + shift);
    r.code = field(f, 8 + shift).substr(0, kCodeLength);
    r.reference = reference;
    // Kept for the backsight that station() writes, as the station record gives it no target
    // height.
    lastTargetHeight_ = r.targetHeight;
    return true;
}

void Nikon700Reader::point(const std::vector<std::string>& f) {
    if (!lines_.LineEnded() && f.size() < 6) {
        problem("niepełny zapis");
        return;
    }
    PointRecord p;
    p.number = field(f, 2).substr(0, PointRecord::NumberLength);
    p.X = length(f, eastFirst_ ? 5 : 4);
    p.Y = length(f, eastFirst_ ? 4 : 5);
    p.H = length(f, 6);
    p.code = field(f, 7).substr(0, PointRecord::CodeLength);
    // A point without a number is dropped, though its unreadable fields have been reported by
    // then.
    if (!p.number.empty()) points_.push_back(p);
}

void Nikon700Reader::closeStation() {
    if (!stationOpen_) return;
    stationOpen_ = false;
    writer_.Close(StationRecord(station_, instrumentHeight_, TaskModes{}));
    ++stations_;
}

void Nikon700Reader::station(const std::vector<std::string>& f) {
    // The previous station ends here even if the new record is then rejected, and before its name
    // and instrument height are overwritten.
    closeStation();
    if (!lines_.LineEnded() && f.size() < 8) {
        problem("niepełny zapis");
        return;
    }
    station_ = field(f, 2).substr(0, kNumberLength);
    instrumentHeight_ = length(f, 6);
    if (station_.empty() || !writer_.Begin(field(f, 2).substr(0, 8))) return;
    stationOpen_ = true;
    // These references were read before the station record, so they had no task to go to until
    // now.
    for (const ObservationRecord& r : waiting_) writer_.Write(r);
    waiting_.clear();
    // The backsight: its circle reading, not its azimuth.
    ObservationRecord r;
    r.number = field(f, 4).substr(0, kNumberLength);
    // `lastTargetHeight_` is NoValue if no observation has been read yet.
    r.direction = angle(f, 8);
    r.targetHeight = lastTargetHeight_;
    r.reference = true;
    if (!r.number.empty()) writer_.Write(r);
}

void Nikon700Reader::line(const std::string& raw) {
    if (refused_ || raw.empty() || raw[0] == '*') return;
    splitFields(raw, fields_);
    const std::vector<std::string>& f = fields_;
    const std::string& record = f[0];
    // The flag is cleared for each record and set again by "ST", by "CO" and by references that
    // directly follow. In the run ST, CO, F1, SS, F1 the first F1 goes to the open station, while
    // the second waits for the next one.
    const bool wasAfterStation = afterStation_;
    afterStation_ = false;
    if (record == "CO") {
        afterStation_ = wasAfterStation;
        // Taken from the raw line because a comment may itself contain commas. Without a comma,
        // npos + 1 wraps to 0 and the whole line is passed, which matches no heading.
        comment(raw.substr(raw.find(',') + 1));
    } else if (record == "UP" || record == "RE" || record == "MP" || record == "CC") {
        point(f);
    } else if (record == "ST") {
        station(f);
        afterStation_ = true;
    } else if (record == "F1" || record == "F2") {
        ObservationRecord r;
        if (!observation(f, 0, true, r) || r.number.empty()) return;
        if (wasAfterStation) {
            // The backsight of a station whose task was not begun goes nowhere.
            writer_.Write(r);
            afterStation_ = true;
        } else {
            waiting_.push_back(r);
        }
    } else if (record == "SS" || record == "SO" || record == "CP") {
        ObservationRecord r;
        const std::size_t shift = record == "SS" ? 0 : 1;
        // observation() is called first so that problems are reported and the last target height
        // is kept even when no station is open.
        if (observation(f, shift, record == "CP", r) && stationOpen_ && !r.number.empty()) writer_.Write(r);
    }
}

std::string Nikon700Reader::Finish() {
    // A last line passed on here may still add to the open station, so closing has to wait for it.
    lines_.Finish();
    closeStation();
    return ConversionResult(stations_);
}

}  // namespace kavro::transfer
