/*
 * Turns the text of received files into task rows for three kinds of survey. In each reader the
 * line feeder calls line(), which splits the text into fields and stores a row; what a line means
 * can depend on its position and on the lines before it. Rows beyond the fixed size of a task are
 * counted in OverflowNames instead of being stored, and Problems() puts them into messages. Finish
 * must be called before the results are used, as input may still be waiting until then.
 */
#include "devices/levelling/psion.h"

#include <cmath>
#include <utility>

#include "core/services/textformat.h"

namespace kavro::transfer {

namespace {

using levelling::LevellingRow;
using levelling::Present;

// A reading or distance: a number, 0 and anything else absent.
double nonZero(const std::string& text) {
    const double v = ParseNumber(text);
    return Has(v) && v != 0 ? v : levelling::NoValue;
}

double tenths(double v) { return Present(v) ? std::round(v * 10) / 10 : v; }

// Text up to the first `sep`; `rest` keeps what follows (untrimmed).
std::string takeField(std::string& rest, char sep) {
    const std::size_t at = rest.find(sep);
    std::string head = rest.substr(0, at);
    // Once no separator is left the rest becomes empty, so further calls return empty fields and
    // short lines need no special case.
    rest = at == std::string::npos ? std::string() : rest.substr(at + 1);
    return head;
}

std::string firstWord(const std::string& text) {
    const std::string t = TrimLeadingBlanks(text);
    return t.substr(0, t.find(' '));
}

std::string numberText(const std::string& text, std::size_t most) { return TrimSpaces(text).substr(0, most); }

}  // namespace

// Every number is counted but only the first kShown are kept, so a long overflow does not make the
// message grow. With 25 added, Message gives the count 25, the first 20 numbers and ", ...".
void OverflowNames::Add(const std::string& number) {
    ++count_;
    if (names_.size() < kShown) names_.push_back(number.empty() ? "?" : number);
}

std::string OverflowNames::Message(const std::string& what) const {
    if (count_ == 0) return {};
    std::string s = what + ": " + std::to_string(count_) + " (";
    for (std::size_t i = 0; i < names_.size(); ++i) s += (i ? ", " : "") + names_[i];
    if (static_cast<std::size_t>(count_) > names_.size()) s += ", ...";
    return s + ")";
}

// The callback holds this object's address, so a copied or moved reader would not get its own
// lines.
PsionLevellingReader::PsionLevellingReader(PsionDevice device)
    : device_(device), lines_([this](const std::string& l) { line(l); }) {}

void PsionLevellingReader::line(const std::string& l) {
    ++lineNo_;
    if (device_ == PsionDevice::WorkAbout) {
        // The first two lines are the naming line and the header; an Organiser file has neither
        // and is read from its first line.
        if (lineNo_ > 2) workAbout(TrimSpaces(l));
    } else {
        organiser(l);
    }
}

void PsionLevellingReader::add(const LevellingRow& r) {
    if (used_ < levelling::kRows) {
        rows_[static_cast<std::size_t>(used_++)] = r;
    } else {
        beyond_.Add(r.Number);
    }
}

void PsionLevellingReader::hold(const LevellingRow& r) {
    // More held sights than a task has rows cannot be written anyway.
    if (held_.size() < static_cast<std::size_t>(levelling::kRows)) {
        held_.push_back(r);
    } else {
        beyond_.Add(r.Number);
    }
}

void PsionLevellingReader::writeHeld() {
    for (const LevellingRow& r : held_) add(r);
    held_.clear();
}

void PsionLevellingReader::workAbout(const std::string& l) {
    if (l.empty()) return;
    std::string rest = l;
    const std::string numbers = TrimSpaces(takeField(rest, '\t'));
    LevellingRow a, b;
    // The first field can hold two point numbers parted by a blank: "101 102" gives 101 to the
    // first point and 102 to the second; with "101" alone the second point has no number.
    const std::size_t blank = numbers.find(' ');
    a.Number = numberText(numbers.substr(0, blank), 10);
    if (blank != std::string::npos) b.Number = numberText(firstWord(numbers.substr(blank + 1)), 10);
    double v[6];
    for (int i = 0; i < 6; ++i) {
        const std::string field = i < 5 ? takeField(rest, '\t') : std::exchange(rest, std::string());
        v[i] = nonZero(i < 5 ? firstWord(field) : TrimSpaces(field));
    }
    a.ReadingI = tenths(v[0]);
    b.ReadingI = tenths(v[1]);
    a.ReadingII = tenths(v[2]);
    b.ReadingII = tenths(v[3]);
    a.Distance = v[4];
    b.Distance = v[5];
    // A reading for the first point alone, in run I, marks an intermediate sight. Zeros count as
    // absent: with values 1432, 0, 0, 0 the 1432 moves from ReadingI to IntermediateII and the row
    // is held.
    if (!Present(a.ReadingII) && !Present(b.ReadingI) && !Present(b.ReadingII)) {
        a.IntermediateII = std::exchange(a.ReadingI, levelling::NoValue);
        if (!a.Number.empty() || Present(a.IntermediateII)) hold(a);
        return;
    }
    writeHeld();
    if (!a.Number.empty()) add(a);
    if (!b.Number.empty()) add(b);
}

void PsionLevellingReader::organiser(const std::string& raw) {
    const std::string l = TrimSpaces(raw);
    // Leaves before secondPoint_ is looked at, so a blank line between a station's two points does
    // not use up the second one.
    if (l.empty()) return;
    std::string rest = l;
    std::string number = TrimSpaces(takeField(rest, '\t'));
    const bool station = !number.empty() && number[0] == '$';
    if (station) number.erase(0, 1);
    LevellingRow r;
    r.Number = numberText(number, 10);
    const double first = tenths(nonZero(takeField(rest, '\t')));
    // The distance is the field after the second reading and is read ahead, before that reading is
    // cut off. In "$12", 1502.3, 1498.7, 24 the rest is here 1498.7 and 24, so the distance is 24
    // and the next call takes 1498.7.
    r.Distance = nonZero(TrimSpaces(rest.substr(rest.find('\t') == std::string::npos ? rest.size() : rest.find('\t') + 1)));
    const double second = tenths(nonZero(takeField(rest, '\t')));
    if (secondPoint_) {
        // The station's other point, whatever its line's mark.
        secondPoint_ = false;
        r.ReadingI = first;
        r.ReadingII = second;
        add(r);
        // The sights held until now follow the station's two points; writing them at the station
        // line would put them between the points.
        writeHeld();
        return;
    }
    if (!station) {
        r.IntermediateII = first;
        hold(r);
        return;
    }
    r.ReadingI = first;
    r.ReadingII = second;
    add(r);
    secondPoint_ = true;
}

void PsionLevellingReader::Finish() {
    // The line feeder goes first, as it may still deliver a last line whose sight has to be held
    // before writeHeld empties the list.
    lines_.Finish();
    secondPoint_ = false;
    writeHeld();
}

std::vector<std::string> PsionLevellingReader::Problems() const {
    std::vector<std::string> out;
    if (beyond_.Count())
        out.push_back(beyond_.Message("Punkty poza " + std::to_string(levelling::kRows) + " wierszami zadania, nie zapisane"));
    return out;
}

namespace {

// Fields by TAB, or by blanks in a line without TAB: the first two, and
// the rest of the line trimmed.
void threeFields(const std::string& l, std::string& f1, std::string& f2, std::string& rest) {
    const char sep = l.find('\t') != std::string::npos ? '\t' : ' ';
    rest = TrimSpaces(l);
    SplitAtChar(rest, sep, f1);
    SplitAtChar(rest, sep, f2);
    f1 = TrimSpaces(f1);
    f2 = TrimSpaces(f2);
    rest = TrimSpaces(TrimTabs(rest));
}

}  // namespace

PsionTraverseReader::PsionTraverseReader() : lines_([this](const std::string& l) { line(l); }) {}

void PsionTraverseReader::line(const std::string& l) {
    ++lineNo_;
    // Skipped lines are counted too, so the line numbers in the messages do not shift.
    if (lineNo_ <= 2 || TrimSpaces(TrimTabs(l)).empty()) return;
    std::string f1, f2, rest;
    threeFields(l, f1, f2, rest);
    if (ties_ < 4) {
        // A tie point with unreadable coordinates is reported but keeps its place, so the ties
        // after it stay in order.
        traverse::TraverseRow& t = data_.Ties[static_cast<std::size_t>(ties_++)];
        t.X = ParseNumber(f1);
        t.Y = ParseNumber(f2);
        t.Number = rest.substr(0, traverse::kNumberLength);
        if (!Has(t.X) || !Has(t.Y))
            problems_.push_back("wiersz " + std::to_string(lineNo_) + ": współrzędne punktu nawiązania");
        // The second tie point is the first station, and its name waits here for the first angle
        // line.
        if (ties_ == 2) station_ = t.Number;
        return;
    }
    const double angle = ParseNumber(f1);
    if (!Has(angle)) problems_.push_back("wiersz " + std::to_string(lineNo_) + ": kąt");
    if (rows_ < traverse::kMaxRows) {
        traverse::TraverseRow& r = data_.Station(++rows_);
        // Each line names the next point, so a row takes its name from the line before. With
        // second tie B and lines ending in P1 and P2, the rows are named B and P1, and P2 waits in
        // station_.
        r.Number = station_;
        r.Angle = angle;
        r.Side = nonZero(f2);
    } else {
        beyond_.Add(station_);
    }
    station_ = rest.substr(0, 10);
}

void PsionTraverseReader::Finish() {
    lines_.Finish();
    // The last row stands on a tie point and takes its name from there. After an overflow the last
    // stored row is not the last station, so its name is left alone.
    if (rows_ > 0 && beyond_.Count() == 0) data_.Station(rows_).Number = data_.Ties[traverse::K1].Number;
}

std::vector<std::string> PsionTraverseReader::Problems() const {
    std::vector<std::string> out = problems_;
    if (ties_ < 4) out.push_back("brak czterech punktów nawiązania");
    if (beyond_.Count())
        out.push_back(beyond_.Message("Stanowiska poza " + std::to_string(traverse::kMaxRows) + " wierszami zadania, nie zapisane"));
    return out;
}

PsionOrthoReader::PsionOrthoReader() : lines_([this](const std::string& l) { line(l); }) {}

void PsionOrthoReader::line(const std::string& l) {
    ++lineNo_;
    std::vector<std::string> f;
    std::string rest = l;
    while (f.size() < 7) {
        f.push_back(TrimSpaces(takeField(rest, '\t')));
        if (rest.empty()) break;
    }
    // Missing trailing fields become empty: a line of three fields still has f[3] to f[6] to read.
    f.resize(7);
    if (lineNo_ <= 2) {
        ortho::OrthoReference& p = lineNo_ == 1 ? task_.start : task_.end;
        p.number = f[0].substr(0, ortho::kNumberLength);
        p.code = f[1].substr(0, ortho::kCodeLength);
        p.X = ParseNumber(f[2]);
        p.Y = ParseNumber(f[3]);
        p.H = ParseNumber(f[4]);
        return;
    }
    if (TrimSpaces(TrimTabs(l)).empty()) return;
    ortho::OrthoRow r;
    r.number = f[0].substr(0, ortho::kNumberLength);
    r.code = f[1].substr(0, ortho::kCodeLength);
    r.c3 = ParseNumber(f[2]);
    r.c4 = ParseNumber(f[3]);
    r.H = ParseNumber(f[4]);
    r.dh = ParseNumber(f[5]);
    r.hTarget = ParseNumber(f[6]);
    // The window reads rows up to the first without a running distance.
    if (!Has(r.c3)) {
        problems_.push_back("wiersz " + std::to_string(lineNo_) + " (" + (r.number.empty() ? "?" : r.number) +
                            "): brak odległości bieżącej, nie zapisany");
        return;
    }
    if (rows_ < ortho::kRows) {
        task_.rows[static_cast<std::size_t>(rows_++)] = r;
    } else {
        beyond_.Add(r.number);
    }
}

std::vector<std::string> PsionOrthoReader::Problems() const {
    std::vector<std::string> out = problems_;
    if (beyond_.Count())
        out.push_back(beyond_.Message("Punkty poza " + std::to_string(ortho::kRows) + " wierszami zadania, nie zapisane"));
    return out;
}

std::string ReceivedTaskName(const std::string& fileName) {
    const std::size_t sep = fileName.find_last_of("/\\:");
    std::string name = TrimSpaces(sep == std::string::npos ? fileName : fileName.substr(sep + 1));
    // The path is already cut off, so a dot in a folder name does no harm. Only the last extension
    // goes: "L1.2.DOM" gives "L1.2".
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
    return TrimSpaces(name);
}

std::string WorkAboutLogText(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (const char c : raw)
        if (c != '\x18') out += c;
    return out;
}

}  // namespace kavro::transfer
