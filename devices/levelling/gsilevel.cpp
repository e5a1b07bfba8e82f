/*
 * Turns lines of GSI words into levelling tasks for two instruments. Each line is trimmed, split
 * into words and passed to the handler of the reader's kind; there a leading word 41 concerns the
 * task, a second word 83 gives a height and the third word's index tells the sort of reading.
 * Intermediate readings wait in held_ until writeHeld() can place them after the rows they belong
 * to. The NA 2000 path also adds second readings to rows already written, which it remembers by
 * index.
 */
#include "devices/levelling/gsilevel.h"


namespace kavro::levtransfer {

using transfer::GsiWord;

namespace {

bool knownUnits(char u) { return u == '0' || u == '1' || u == '6' || u == '7' || u == '8'; }

const GsiWord* findWord(const std::vector<GsiWord>& words, const char* wi) {
    for (const GsiWord& w : words)
        if (w.wi == wi) return &w;
    return nullptr;
}

// The three-digit index of a reading word ("331").
std::string readingKind(const GsiWord& w) { return w.info.empty() ? std::string() : w.wi + w.info.substr(0, 1); }

// Takes word 42, or the last word when there is none, so the list must not be empty. Leading zeros
// and dots go: "0000.0120" gives "120", and data of zeros alone gives an empty name.
std::string lineName(const std::vector<GsiWord>& words) {
    const GsiWord* w = findWord(words, "42");
    if (!w) w = &words.back();
    std::string d = Trim(w->data);
    std::size_t at = 0;
    while (at < d.size() && (d[at] == '0' || d[at] == '.')) ++at;
    return d.substr(at);
}

}  // namespace

GsiLevelReader::GsiLevelReader(GsiLevel kind, const LevelOptions& options)
    : kind_(kind), options_(options), tasks_(options), lines_([this](const std::string& l) { line(l); }) {}

double GsiLevelReader::distance(const GsiWord& w) {
    // An unknown unit costs only the value: the problem is noted with its line number and the
    // caller still makes its row, with that field empty.
    if (!knownUnits(w.units)) {
        tasks_.Note("wiersz " + std::to_string(lines_.LineNumber()) + ": nieznana jednostka " + std::string(1, w.units));
        return NoValue;
    }
    return transfer::GsiLength(w);
}

double GsiLevelReader::reading(const GsiWord& w) {
    const double m = distance(w);
    return Present(m) ? m * 1000 : NoValue;
}

void GsiLevelReader::line(const std::string& raw) {
    std::string l = Trim(raw);
    if (kind_ == GsiLevel::Na2000) {
        // The two marks are removed in this order, so a line starting with "*|" loses both.
        if (!l.empty() && l.front() == '*') l.erase(0, 1);
        if (!l.empty() && l.front() == '|') l.erase(0, 1);
    }
    if (l.size() < 7) return;
    const std::vector<GsiWord> words = transfer::GsiWords(l);
    if (words.empty()) return;
    if (kind_ == GsiLevel::Na3000)
        na3000(l, words);
    else
        na2000(l, words);
}

void GsiLevelReader::na3000(const std::string& l, const std::vector<GsiWord>& words) {
    if (words[0].wi == "41") {
        if (l.find("42") == std::string::npos) {
            writeHeld(true);
            tasks_.Close();
            return;
        }
        const std::string proposed = lineName(words);
        const std::optional<std::string> name = options_.askName ? options_.askName(proposed) : proposed;
        // A declined name leaves the running task open, and the readings that follow still go to
        // it.
        if (!name) return;
        writeHeld(true);
        tasks_.Open(*name);
        return;
    }
    if (!tasks_.IsOpen()) return;
    if (words.size() >= 2 && words[1].wi == "83") {
        tasks_.HeightForNext(distance(words[1]));
        return;
    }
    if (words.size() < 3) return;
    const std::string k = readingKind(words[2]);
    if (k != "331" && k != "332" && k != "333") return;
    Held h{transfer::StripLeadingZeros(words[0].data, true), distance(words[1]), reading(words[2])};
    if (k == "333") {
        held_.push_back(std::move(h));
        return;
    }
    LevellingRow* r = tasks_.Add();
    r->Number = h.number;
    r->Distance = h.distance;
    r->ReadingI = h.reading;
    // The foresight ends the station, so the intermediate readings held since the backsight are
    // written below it.
    if (k == "332") writeHeld(true);
}

bool GsiLevelReader::ensureTask() {
    if (tasks_.IsOpen()) return true;
    // A refusal is remembered, so the user is not asked again at each reading; the next named line
    // start clears it.
    if (declined_) return false;
    const std::optional<std::string> name = options_.askName ? options_.askName(kNoName) : std::string(kNoName);
    if (!name) {
        declined_ = true;
        return false;
    }
    tasks_.Open(*name);
    // -1 stands for no row yet; an index kept from the previous task would direct a second reading
    // to a wrong row of this one.
    lastBack_ = lastFore_ = -1;
    return true;
}

void GsiLevelReader::writeHeld(bool intermediateI) {
    // Without an open task the readings stay held, so they can still enter a task opened later.
    if (!tasks_.IsOpen()) return;
    for (const Held& h : held_) {
        LevellingRow* r = tasks_.Add();
        r->Number = h.number;
        r->Distance = h.distance;
        (intermediateI ? r->IntermediateI : r->IntermediateII) = h.reading;
    }
    held_.clear();
}

void GsiLevelReader::na2000(const std::string&, const std::vector<GsiWord>& words) {
    if (words[0].wi == "41") {
        const std::string proposed = lineName(words);
        const std::optional<std::string> name = options_.askName ? options_.askName(proposed) : proposed;
        if (!name) return;
        // Held readings belong to the line that is ending, so they are written before Open()
        // changes the task.
        writeHeld(heldFirstRun_);
        tasks_.Open(*name);
        declined_ = false;
        lastBack_ = lastFore_ = -1;
        return;
    }
    if (words.size() >= 2 && words[1].wi == "83") {
        if (tasks_.IsOpen()) tasks_.HeightForNext(distance(words[1]));
        return;
    }
    if (words.size() < 3) return;
    const std::string k = readingKind(words[2]);
    const std::string number = transfer::StripLeadingZeros(words[0].data, true);
    if (k == "331" || k == "332") {
        // Only a backsight may open a task without a line start; a foresight with no task open is
        // dropped.
        if (k == "331" && !ensureTask()) return;
        if (!tasks_.IsOpen()) return;
        if (k == "331") writeHeld(heldFirstRun_);
        LevellingRow* r = tasks_.Add();
        r->Distance = distance(words[1]);
        r->ReadingI = reading(words[2]);
        r->Number = number;
        (k == "331" ? lastBack_ : lastFore_) = tasks_.RowCount() - 1;
        if (k == "332") writeHeld(heldFirstRun_);
        firstRun_ = true;
        anyRun_ = true;
    } else if (k == "335" || k == "336") {
        if (!tasks_.IsOpen()) return;
        // The second reading joins the latest row of its own side, so 331, 332, 336, 335 still
        // give two rows, each with both readings.
        if (LevellingRow* r = tasks_.Row(k == "335" ? lastBack_ : lastFore_)) r->ReadingII = reading(words[2]);
        firstRun_ = false;
        anyRun_ = true;
    } else if (k == "333" || k == "330") {
        ensureTask();
        held_.push_back({number, distance(words[1]), reading(words[2])});
        // One flag serves the whole held group, and the last reading added decides it: after 331
        // or 332 the group goes to IntermediateI, after 335 or 336, or before any sight, to
        // IntermediateII.
        heldFirstRun_ = anyRun_ && firstRun_;
    }
}

LevelResult GsiLevelReader::Finish() {
    lines_.Finish();
    if (!held_.empty()) {
        if (kind_ == GsiLevel::Na2000) ensureTask();
        writeHeld(kind_ == GsiLevel::Na3000 || heldFirstRun_);
        // Anything still held here means that no task was open, so the readings are reported by
        // number instead of vanishing silently.
        if (!held_.empty()) tasks_.Note(std::to_string(held_.size()) + " odczytów pośrednich poza zadaniem");
    }
    return tasks_.Take();
}

}  // namespace kavro::levtransfer
