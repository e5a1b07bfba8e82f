/*
 * Splits received text into named files and converts the station files among them into tasks.
 * WorkAboutSplitter collects lines under the latest header line, and Finish() runs convert() on
 * the files whose names are accepted. convert() takes the first line as the station and the others
 * as observations, all read by ParseWorkAboutLine().
 */
#include "devices/tachymetry/workabout.h"

#include <cctype>

#include "core/services/textformat.h"

namespace kavro::transfer {

namespace {

bool allDigits(const std::string& t, std::size_t most) {
    if (t.empty() || t.size() > most) return false;
    for (const char c : t)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string twoDigits(const std::string& t) { return t.size() < 2 ? "0" + t : t; }

// "[2004-5-7/8:3]": date 2004-05-07, time 08:03; false when it is not one.
bool readStamp(const std::string& code, std::string& date, std::string& time) {
    std::string rest = code.substr(code.find('[') + 1), year, month, day, hour, minute;
    const std::size_t close = rest.find(']');
    if (close == std::string::npos) return false;
    rest.erase(close);
    std::string stamp = rest.substr(0, rest.find('/'));
    const std::string clock = rest.find('/') == std::string::npos ? std::string() : rest.substr(rest.find('/') + 1);
    SplitAtChar(stamp, '-', year);
    SplitAtChar(stamp, '-', month);
    day = stamp;
    if (!allDigits(year, 4) || !allDigits(month, 2) || !allDigits(day, 2)) return false;
    date = year + "-" + twoDigits(month) + "-" + twoDigits(day);
    // A stamp without a time is valid; `time` is then left untouched.
    if (clock.empty()) return true;
    const std::size_t colon = clock.find(':');
    hour = clock.substr(0, colon);
    minute = colon == std::string::npos ? std::string() : clock.substr(colon + 1);
    if (!allDigits(hour, 2) || !allDigits(minute, 2)) return false;
    time = twoDigits(hour) + ":" + twoDigits(minute);
    return true;
}

}  // namespace

WorkAboutLine ParseWorkAboutLine(const std::string& line) {
    WorkAboutLine w;
    // One tab anywhere makes the tab the separator, so blanks may then stand inside a field.
    const char sep = line.find('\t') != std::string::npos ? '\t' : ' ';
    std::string rest = TrimSpaces(line), head;
    std::vector<std::string> fields;
    while (fields.size() < 10 && !rest.empty()) {
        SplitAtChar(rest, sep, head);
        fields.push_back(TrimSpaces(head));
    }
    // Missing fields become empty texts, which keeps the fixed indexes below valid.
    fields.resize(10);
    ObservationRecord& r = w.record;
    r.number = fields[0].substr(0, 10);
    r.reference = !r.number.empty() && r.number[0] == '$';
    // The "$" counted towards the ten characters, so a reference keeps at most nine:
    // "$12345678901" gives "123456789".
    if (r.reference) r.number.erase(0, 1);
    r.code = fields[1].substr(0, 5);
    if (fields[1].find('[') != std::string::npos) {
        w.badDate = !readStamp(fields[1], w.date, w.time);
        // readStamp() can fail on the time with the date already set, so both are cleared.
        if (w.badDate) w.date.clear(), w.time.clear();
    }
    double* values[] = {&r.distance, &r.direction, &r.vertical, &r.targetHeight};
    for (int i = 0; i < 4; ++i) {
        const std::string& f = fields[static_cast<std::size_t>(i + 2)];
        *values[i] = ParseNumber(f);
        // Fields are numbered from 1 for messages: the distance, at index 2, is field 3, and the
        // target height is field 6. An empty field is absent, not bad.
        if (!Has(*values[i]) && !f.empty()) w.badFields.push_back(i + 3);
    }
    return w;
}

WorkAboutSplitter::WorkAboutSplitter() : lines_([this](const std::string& l) { line(l); }) {}

void WorkAboutSplitter::line(std::string l) {
    if (!l.empty() && static_cast<unsigned char>(l[0]) < ' ') l.erase(0, 1);
    if (l.find('\x11') != std::string::npos && !l.empty()) l.erase(0, 1);
    const bool other = l.find(".NIW") != std::string::npos || l.find(".CGN") != std::string::npos;
    const bool offsets = !other && l.find(".DOM") != std::string::npos;
    // Each header starts a new entry, also for kinds that are not station files, so that their
    // lines do not run into the station file before them.
    if (other || offsets || l.find(".TCH") != std::string::npos || l.find('@') != std::string::npos) {
        WorkAboutFile f;
        if (offsets) {
            f.name = TrimSpaces(l);
        } else if (other) {
            f.name = TrimSpaces(l);
            f.lines.push_back(l);
        } else {
            f.name = TrimSpaces(l);
            // "@12" has no extension, so it becomes "@12.TCH" here and "12.TCH" on the next line.
            if (f.name.find('.') == std::string::npos) f.name += ".TCH";
            if (!f.name.empty() && f.name[0] == '@') f.name.erase(0, 1);
        }
        files_.push_back(std::move(f));
        open_ = true;
        return;
    }
    // Lines ahead of the first header belong to no file. open_ also ensures that files_ has an
    // element for back().
    if (!open_ || l.find_first_of("\x18\x19") != std::string::npos) return;
    files_.back().lines.push_back(l);
}

WorkAboutReader::WorkAboutReader(TaskWriter& writer, StationFileFolder keep)
    : writer_(writer), keep_(std::move(keep)) {}

void WorkAboutReader::report(const std::string& name, std::size_t line, const WorkAboutLine& w) {
    const std::string where = name + ", wiersz " + std::to_string(line) + ": ";
    if (w.badDate) problems_.push_back(where + "data i godzina");
    for (const int f : w.badFields) problems_.push_back(where + "pole " + std::to_string(f));
}

void WorkAboutReader::convert(const std::string& name, const std::vector<std::string>& lines) {
    if (lines.empty()) {
        problems_.push_back(name + ": plik pusty");
        return;
    }
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    // The text is kept before the conversion and dropped only once the task is written, so it
    // remains after a failure. Failing to keep it is reported but does not stop the conversion.
    if (!keep_.Keep(name, text)) problems_.push_back(name + ": nie mogę zapisać pliku w " + keep_.folder);
    if (!writer_.Begin(name.substr(0, name.size() - 4))) return;
    const WorkAboutLine st = ParseWorkAboutLine(lines[0]);
    report(name, 1, st);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const WorkAboutLine w = ParseWorkAboutLine(lines[i]);
        report(name, i + 1, w);
        if (!TrimSpaces(w.record.number).empty()) writer_.Write(w.record);
    }
    ObservationRecord s;
    s.number = st.record.number;
    // Anything but 1, a missing value included, becomes 0.
    s.distance = st.record.distance == 1 ? 1 : 0;
    s.vertical = st.record.vertical == 1 ? 1 : 0;
    s.targetHeight = st.record.targetHeight;
    writer_.TaskDate = st.date;
    writer_.TaskTime = st.time;
    const bool written = writer_.Close(s);
    // Cleared whatever Close() returned, so that the date and time do not outlast this task.
    writer_.TaskDate.clear();
    writer_.TaskTime.clear();
    if (written) {
        ++stations_;
        keep_.Drop(name);
    }
}

std::string WorkAboutReader::Finish() {
    // Must precede Files(): a last line without an end would otherwise be missing from its file.
    splitter_.Finish();
    for (const WorkAboutFile& f : splitter_.Files()) {
        const std::string name = devices::OrganiserFileName(f.name, ".tch");
        if (name.empty())
            problems_.push_back(f.name + ": pominięty (nie jest plikiem stanowiska .tch)");
        else
            convert(name, f.lines);
    }
    return ConversionResult(stations_);
}

}  // namespace kavro::transfer
