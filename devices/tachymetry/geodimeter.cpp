/*
 * Turns lines of numbered labels into observation rows for the task writer. Fed bytes are cut into
 * lines, line() splits them into labels, and label() gathers the values in pending_ until the next
 * point or station makes flush() correct, reduce and write them. closeStation() ends a task with
 * its station row, so Finish() has to be called to get the last point and station out.
 * GeodimeterTable() is a separate path: it splits the same labels but only lays them out as text
 * and shares no state with the reader.
 */
#include "devices/tachymetry/geodimeter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "core/services/textformat.h"
#include "devices/tachymetry/fieldtext.h"

namespace kavro::transfer {

namespace {

// "label=value"; a line that begins with ">" has its label between ">" and
// "=" and no value. False when there is no label.
bool splitLabel(const std::string& l, int& label, std::string& value) {
    // The label must be a whole non-negative number, so "5a=1" is refused, though label then
    // already holds 5: callers must test the result before they use it. An empty value still
    // counts as a label. With a leading ">" eq is at least 1, so the subtraction below cannot
    // wrap.
    const std::size_t eq = l.find('=');
    if (eq == std::string::npos) return false;
    const bool mark = !l.empty() && l[0] == '>';
    const std::string head = TrimSpaces(l.substr(mark ? 1 : 0, eq - (mark ? 1 : 0)));
    if (head.empty()) return false;
    const auto r = std::from_chars(head.data(), head.data() + head.size(), label);
    if (r.ec != std::errc() || r.ptr != head.data() + head.size() || label < 0) return false;
    value = mark ? std::string() : TrimSpaces(l.substr(eq + 1));
    return true;
}

bool digits(std::string_view s, std::size_t count, int& out) {
    if (s.size() < count) return false;
    out = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// Has to list each label whose case in label() uses v; one left out would arrive there as NoValue
// with no problem noted.
bool numeric(int label) {
    switch (label) {
        case 3: case 6: case 7: case 21: case 8: case 10: case 9: case 11: case 73: return true;
        default: return false;
    }
}

}  // namespace

// The length of what follows the first dot picks the form: "2003.0214" leaves "0214" and
// "2003.02.14" leaves "02.14", both giving "2003-02-14".
std::string LabelDate(const std::string& text) {
    const std::string_view t(text);
    int y = 0, m = 0, d = 0;
    if (!digits(t, 4, y) || t.size() < 5 || t[4] != '.') return {};
    std::string_view rest = t.substr(5);
    if (rest.size() == 4) {
        if (!digits(rest, 2, m) || !digits(rest.substr(2), 2, d)) return {};
    } else if (rest.size() == 5 && rest[2] == '.') {
        if (!digits(rest, 2, m) || !digits(rest.substr(3), 2, d)) return {};
    } else {
        return {};
    }
    // February stands at 29 here; the leap year test below turns the 29th away in other years.
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > days[m - 1] || (m == 2 && d == 29 && !leap)) return {};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    return buf;
}

// "9.0530" gives "9:05": seconds must be below 60 when present, but are dropped.
std::string LabelTime(const std::string& text) {
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || dot > 2) return {};
    int h = 0, m = 0, s = 0;
    if (!digits(text, dot, h)) return {};
    const std::string_view rest = std::string_view(text).substr(dot + 1);
    if ((rest.size() != 2 && rest.size() != 4) || !digits(rest, 2, m)) return {};
    if (rest.size() == 4 && (!digits(rest.substr(2), 2, s) || s > 59)) return {};
    if (h > 23 || m > 59) return {};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d", h, m);
    return buf;
}

// The line callback holds this, so a copied reader would pass its lines to the original object.
LabelReader::LabelReader(TaskWriter& writer, AngleUnit angles, LabelForm form)
    : writer_(writer), angles_(angles), form_(form), lines_([this](const std::string& l) { line(l); }) {}

void LabelReader::line(const std::string& raw) {
    const std::string l = TrimSpaces(raw);
    if (l.empty()) return;
    int n = 0;
    std::string value;
    if (form_ != LabelForm::Geodat124) {
        if (splitLabel(l, n, value)) label(n, value);
        return;
    }
    // Words "label=value"; a line of the job ("50=") is not read.
    const std::vector<std::string> words = BlankWords(l);
    // The whole line is searched before any word is applied, because "50=" may stand after other
    // words: "5=12 50=3" must not start point 12.
    for (const std::string& w : words)
        if (splitLabel(w, n, value) && n == 50) return;
    for (const std::string& w : words)
        if (splitLabel(w, n, value) && n >= 2 && n <= 9) label(n, value);
}

// An empty value is silently a missing one; text that is no number is noted as a problem and also
// counts as missing, so the rest of the point is kept.
double LabelReader::number(int label, const std::string& value) {
    const double v = ParseNumber(value);
    if (!Has(v) && !value.empty())
        problems_.push_back("wiersz " + std::to_string(lines_.LineNumber()) + ": etykieta " + std::to_string(label));
    return v;
}

void LabelReader::label(int label, const std::string& value) {
    const double v = numeric(label) ? number(label, value) : NoValue;
    switch (label) {
        case 2:
            // Must come first: it writes the pending point and the station row with the old name,
            // height and modes, which the next lines replace.
            closeStation();
            station_ = TrimSpaces(value.substr(0, 10));
            modes_ = TaskModes{};
            instrumentHeight_ = NoValue;
            // When the task does not open, flush() drops the points that follow and closeStation()
            // does not count the station.
            open_ = writer_.BeginVisit(station_);
            break;
        case 5:
        case 62:
            flush();
            pending_.number = value.substr(0, 10);
            pending_.reference = label == 62 && form_ != LabelForm::Geodat124;
            pending_.line = lines_.LineNumber();
            break;
        case 3: instrumentHeight_ = v; break;
        case 4: pending_.code = value.substr(0, 5); break;
        case 6: pending_.targetHeight = v; break;
        case 7:
        case 21: pending_.r.direction = v; break;
        case 8: pending_.r.zenith = v; break;
        case 10: pending_.r.heightDiff = v; break;
        // A distance of 0 is taken as not measured.
        case 9: pending_.r.slope = v == 0 ? NoValue : v; break;
        case 11: pending_.r.horizontal = v == 0 ? NoValue : v; break;
        case 51: date_ = value; break;
        case 52: time_ = value; break;
        case 73:
            if (form_ == LabelForm::Geodat126) pending_.offset = v;
            break;
        default: break;
    }
}

void LabelReader::flush() {
    // Pending values are taken and cleared before any return, so a dropped point leaves nothing
    // behind for the next one.
    Pending p = std::move(pending_);
    pending_ = Pending{};
    // A point whose direction never came is no observation.
    const bool keep = form_ == LabelForm::Geodat124 ? p.any() : Has(p.r.direction);
    if (!open_ || !keep) return;
    Readings& r = p.r;
    if (Has(p.offset) && p.offset != 0) {
        // The target beside the line of sight: onto a horizontal sight to
        // the point itself. Only a zenith angle tells the horizontal distance.
        const double d = Has(r.slope) ? r.slope : r.horizontal;
        const bool zenith = Has(r.zenith) && !Has(r.heightDiff);
        // A slope distance is preferred and reduced by the zenith angle; otherwise the horizontal
        // one serves as it is.
        const double h = Has(r.slope) && zenith ? d * std::sin(r.zenith / kGradsPerRadian) : r.horizontal;
        if (zenith && Has(d) && Has(h) && h != 0) {
            // Slope 100, zenith 100, direction 380 and offset 100 give h = 100 and a turn of 50
            // grads; 430 wraps to 30, and the new distance is 141.421. fmod keeps the sign, hence
            // the correction for negative results.
            double hz = r.direction + std::atan(p.offset / h) * kGradsPerRadian;
            hz = std::fmod(hz, 400.0);
            if (hz < 0) hz += 400.0;
            r.direction = hz;
            // On a horizontal sight slope and horizontal distance are equal, so e can go into
            // whichever field was filled.
            r.zenith = 100;
            const double e = std::sqrt(h * h + p.offset * p.offset);
            if (Has(r.slope))
                r.slope = e;
            else
                r.horizontal = e;
            p.targetHeight = 99;
        } else {
            problems_.push_back("wiersz " + std::to_string(p.line) + ": mimośród pominięty (brak kąta zenitalnego)");
        }
    }
    // Runs after the offset correction, so that the modes are decided on the readings really
    // written.
    modes_.Decide(r);
    ObservationRecord rec;
    rec.number = p.number;
    rec.code = p.code;
    rec.reference = p.reference;
    rec.targetHeight = p.targetHeight;
    double vertical = NoValue;
    ReduceToModes(r, modes_, rec.distance, vertical);
    // With heightDiffs the vertical is a length and must not pass through the angle conversion.
    rec.vertical = modes_.heightDiffs ? vertical : angles_.FromGrads(vertical);
    rec.direction = angles_.FromGrads(r.direction);
    writer_.Write(rec);
}

void LabelReader::closeStation() {
    // Comes before the open_ test, so values read ahead of the first station are discarded. Date
    // and time read there survive the early return and go to the first task.
    flush();
    if (!open_) return;
    if (form_ == LabelForm::Geodimeter) {
        writer_.TaskDate = LabelDate(date_);
        writer_.TaskTime = LabelTime(time_);
    }
    writer_.Close(StationRecord(station_, instrumentHeight_, modes_));
    // Cleared after Close so the next task does not inherit them.
    writer_.TaskDate.clear();
    writer_.TaskTime.clear();
    date_.clear();
    time_.clear();
    open_ = false;
    ++stations_;
}

std::string LabelReader::Finish() {
    // The feeder may still hand over an unended last line, which must reach the pending point
    // before the station closes.
    lines_.Finish();
    closeStation();
    return ConversionResult(stations_);
}

namespace {

constexpr std::size_t kRowWidth = 110;

// Columns count from 1. The row grows when needed, and a text longer than its field overwrites the
// columns after it.
void put(std::string& row, std::size_t column, const std::string& text) {
    if (row.size() < column - 1 + text.size()) row.resize(column - 1 + text.size(), ' ');
    row.replace(column - 1, text.size(), text);
}

// A value that is no number leaves the field blank. 12.345 with width 7 at column 20 fills columns
// 20 to 26, the first with a space.
void putNumber(std::string& row, std::size_t column, const std::string& value, int width, int decimals) {
    const double v = ParseNumber(value);
    if (!Has(v)) return;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, v);
    put(row, column, buf);
}

std::string rightAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

std::string GeodimeterTable(std::string_view job) {
    std::string out =
        "   Nr pkt.   Kod    Dz/Dp       Hz       Dh/V    Hc/Hi         X             Y          H       Czas\r\n";
    // Holds the row being filled; it goes out only when a new point, station or summary line
    // begins, so an untouched row comes out as blanks.
    std::string row(kRowWidth, ' ');
    const auto emit = [&] {
        out += row + "\r\n";
        row.assign(kRowWidth, ' ');
    };
    LineFeeder lines([&](const std::string& raw) {
        const std::string l = TrimSpaces(raw);
        int label = 0;
        std::string value;
        if (!splitLabel(l, label, value)) return;
        switch (label) {
            case 2: case 5: case 62: emit(); put(row, 1, value); break;
            case 4: put(row, 13, value); break;
            case 9: case 11: putNumber(row, 20, value, 7, 3); break;
            case 7: case 21: putNumber(row, 29, value, 8, 4); break;
            case 8: case 10: putNumber(row, 39, value, 8, 4); break;
            case 3: case 6: putNumber(row, 49, value, 7, 3); break;
            case 37: putNumber(row, 58, value, 12, 2); break;
            case 38: putNumber(row, 72, value, 12, 2); break;
            case 39:
                if (!value.empty()) putNumber(row, 86, value, 8, 3);
                break;
            case 52: put(row, 96, value); break;
            // The row in progress goes out first, so the summary line stands after the values that
            // came before it.
            case 12: emit(); out += "Powierzchnia: " + rightAligned(value, 10) + "\r\n"; break;
            case 13: emit(); out += "Objetosc: " + rightAligned(value, 10) + "\r\n"; break;
            case 14: emit(); out += "Spadek: " + rightAligned(value, 10) + "\r\n"; break;
            case 50: emit(); out += "Zadanie: " + rightAligned(value, 10) + "\r\n"; break;
            case 51: emit(); out += "Data: " + rightAligned(value, 14) + "\r\n"; break;
            case 53: emit(); out += "Operator: " + rightAligned(value, 20) + "\r\n"; break;
            default: break;
        }
    });
    lines.Feed(job);
    lines.Finish();
    // No later label pushes out the last row, so it is added here.
    out += row + "\r\n";
    return out;
}

}  // namespace kavro::transfer
