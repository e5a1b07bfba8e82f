/*
 * Converts two kinds of Polvik station data into tasks. PsionXpReader only collects bytes in Feed;
 * Finish then goes through the received files, and convert() needs a file whole because its
 * station stands on the last line. PolvikTextReader works line by line, with heightNext_
 * remembering that a station line was just read and its height is due. Both count a station only
 * when the writer's Close succeeds, and in both a "$" before an observation's number makes it a
 * reference.
 */
#include "devices/tachymetry/polvik.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/services/textformat.h"

namespace kavro::transfer {

namespace {

// The reference mark "$" before a number, taken off.
bool takeReference(std::string& number) {
    if (number.empty() || number[0] != '$') return false;
    number.erase(0, 1);
    return true;
}

// Text that is no number puts its index in `bad`, which may be null; blank text passes as absent.
double field(const std::string& text, int index, std::vector<int>* bad) {
    const double v = ParseNumber(text);
    if (!Has(v) && !TrimSpaces(text).empty() && bad) bad->push_back(index);
    return v;
}

// The wording follows the count: field 3 alone gives "pole 3", fields 3 and 5 give "pola 3, 5".
std::string badFields(const std::vector<int>& bad) {
    std::string out = bad.size() == 1 ? "pole " : "pola ";
    for (std::size_t i = 0; i < bad.size(); ++i) out += (i ? ", " : "") + std::to_string(bad[i]);
    return out;
}

// The file's name without its extension: the task's name.
std::string stem(const std::string& name) { return name.substr(0, name.size() - 4); }

}  // namespace

ObservationRecord ParsePsionXpLine(const std::string& line, std::vector<int>* bad) {
    ObservationRecord r;
    const auto tabs = std::count(line.begin(), line.end(), '\t');
    std::string rest = line, head;
    SplitAtChar(rest, '\t', head);
    // The cut to ten characters comes before "$" is taken off, so the mark counts as one of them.
    r.number = head.substr(0, 10);
    int index = 1;
    if (tabs == 5) {
        SplitAtChar(rest, '\t', head);
        r.code = head.substr(0, 5);
        // Keeps the index in step with the line's fields: the distance is field 2, or field 3 when
        // a code stands before it.
        ++index;
    }
    for (double* v : {&r.distance, &r.direction, &r.vertical}) {
        SplitAtChar(rest, '\t', head);
        *v = field(head, ++index, bad);
    }
    if (rest.find('\t') != std::string::npos) {
        SplitAtChar(rest, '\t', head);
        r.targetHeight = field(head, ++index, bad);
        r.code = rest.substr(0, 5);
    } else {
        r.targetHeight = field(rest, ++index, bad);
    }
    r.reference = takeReference(r.number);
    return r;
}

bool StationFileFolder::Keep(const std::string& name, const std::string& text) const {
    // With no folder there is nothing to keep, which counts as success.
    if (folder.empty()) return true;
    std::ofstream out(std::filesystem::path(folder) / name, std::ios::binary | std::ios::trunc);
    out << text;
    // Closed before the test, so that a failure to flush the last bytes also makes the result
    // false.
    out.close();
    return static_cast<bool>(out);
}

void StationFileFolder::Drop(const std::string& name) const {
    if (folder.empty()) return;
    std::error_code ec;
    // The overload with an error code does not throw when the removal fails, and the code is
    // ignored, so a file left behind does not disturb the conversion.
    std::filesystem::remove(std::filesystem::path(folder) / name, ec);
}

PsionXpReader::PsionXpReader(TaskWriter& writer, StationFileFolder keep) : writer_(writer), keep_(std::move(keep)) {}

void PsionXpReader::convert(const std::string& name, const std::string& text) {
    std::vector<std::string> lines;
    LineFeeder feeder([&lines](const std::string& l) {
        // An empty line is no observation.
        if (!TrimSpaces(l).empty()) lines.push_back(l);
    });
    feeder.Feed(text);
    feeder.Finish();
    if (lines.empty()) {
        problems_.push_back(name + ": plik pusty");
        return;
    }
    // A failed copy is reported but does not stop the conversion.
    if (!keep_.Keep(name, text)) problems_.push_back(name + ": nie mogę zapisać pliku w " + keep_.folder);
    if (!writer_.Begin(stem(name))) return;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<int> bad;
        const ObservationRecord r = ParsePsionXpLine(lines[i], &bad);
        // i + 1 counts the non-blank lines gathered above, not the lines of the file.
        if (!bad.empty()) problems_.push_back(name + ", wiersz " + std::to_string(i + 1) + ": " + badFields(bad));
        // The lines before the last are observations. The last goes to Close as the station, so a
        // file of one line makes a task without observations.
        if (i + 1 < lines.size()) {
            writer_.Write(r);
            continue;
        }
        ObservationRecord station = r;
        station.code.clear();
        station.direction = NoValue;
        station.reference = false;
        if (writer_.Close(station)) {
            // The kept file is dropped only once the task is written; after a failed Begin or
            // Close it stays in the folder.
            ++stations_;
            keep_.Drop(name);
        }
    }
}

std::string PsionXpReader::Finish() {
    for (const devices::OrganiserFile& f : files_.Files()) {
        const std::string name = devices::OrganiserFileName(f.name, ".tch");
        if (name.empty()) {
            problems_.push_back(f.name + ": pominięty (nie jest plikiem stanowiska .tch)");
        } else if (!f.complete) {
            problems_.push_back(f.name + ": odebrany nie w całości, pominięty");
        } else {
            convert(name, f.text);
        }
    }
    return ConversionResult(stations_);
}

PolvikTextReader::PolvikTextReader(TaskWriter& writer, bool reduced)
    : writer_(writer), reduced_(reduced), lines_([this](const std::string& l) { line(l); }) {}

void PolvikTextReader::problem(const std::string& what) {
    problems_.push_back("wiersz " + std::to_string(lines_.LineNumber()) + ": " + what);
}

double PolvikTextReader::number(const std::string& text, int index) {
    const double v = ParseNumber(text);
    if (!Has(v) && !TrimSpaces(text).empty()) problem("pole " + std::to_string(index));
    return v;
}

void PolvikTextReader::closeStation() {
    if (!open_) return;
    open_ = false;
    ObservationRecord s;
    s.number = station_;
    s.distance = reduced_ ? 1 : 0;
    s.vertical = reduced_ ? 1 : 0;
    s.targetHeight = instrumentHeight_;
    if (writer_.Close(s)) ++stations_;
}

void PolvikTextReader::line(const std::string& l) {
    // Tested first, so the line after a station line is taken as the height whatever it holds,
    // even when it is blank or contains "@".
    if (heightNext_) {
        heightNext_ = false;
        instrumentHeight_ = ParseNumber(l);
        if (!Has(instrumentHeight_) && !TrimSpaces(l).empty()) problem("wysokość instrumentu");
        return;
    }
    if (l.find('@') != std::string::npos) {
        // Closing comes before station_ and instrumentHeight_ change, since the old station's
        // record is made from them.
        closeStation();
        station_ = StripLeadingZeros(TrimSpaces(l.size() > 1 ? l.substr(1, 12) : std::string()), true);
        instrumentHeight_ = NoValue;
        heightNext_ = true;
        open_ = writer_.Begin(station_);
        if (!open_) problem("brak numeru stanowiska");
        return;
    }
    std::string rest = TrimSpaces(l), head;
    if (rest.empty()) return;
    const char sep = rest.find('\t') != std::string::npos ? '\t' : ' ';
    ObservationRecord r;
    SplitAtChar(rest, sep, head);
    r.number = TrimSpaces(head.substr(0, 10));
    r.reference = takeReference(r.number);
    // A blank may have followed the mark: in a TAB-separated line "$ 12" ends up as "12".
    r.number = TrimSpaces(r.number);
    int index = 1;
    for (double* v : {&r.distance, &r.direction, &r.vertical, &r.targetHeight}) {
        SplitAtChar(rest, sep, head);
        *v = number(head, ++index);
    }
    // Lines outside an open station are parsed all the same, so their problems are reported and
    // their coordinates kept.
    if (open_) writer_.Write(r);
    if (rest.empty()) return;
    PointRecord p;
    p.number = r.number;
    // The index runs on from the target height, field 5, so X, Y and H are reported as fields 6, 7
    // and 8.
    for (double* v : {&p.X, &p.Y, &p.H}) {
        SplitAtChar(rest, sep, head);
        *v = number(head, ++index);
    }
    if (!p.number.empty()) points_.push_back(p);
}

std::string PolvikTextReader::Finish() {
    lines_.Finish();
    closeStation();
    heightNext_ = false;
    return ConversionResult(stations_);
}

}  // namespace kavro::transfer
