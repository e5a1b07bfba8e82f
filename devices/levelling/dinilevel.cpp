/*
 * Turns fixed-column lines into levelling rows. A header line closes the running task and opens
 * the next; sight lines fill back_ and fore_ until the method of the header says the station is
 * complete, and then both sides are written as two rows. Intermediate readings wait in held_ so
 * that they follow the rows of their station. Heights are gathered by point number and reach the
 * rows only when the task closes.
 */
#include "devices/levelling/dinilevel.h"

namespace kavro::levtransfer {

namespace {

// The four characters are compared with their leading blanks, so "  RV" becomes "  BF" and "RVVR"
// becomes "BFFB"; an unknown method passes through unchanged.
std::string diniMethod(const std::string& m) {
    if (m == "  RV" || m == "  TP" || m == " aTP") return "  BF";
    if (m == "RVRV" || m == "TPTP") return "BFBF";
    if (m == "RVVR" || m == "TPPT") return "BFFB";
    if (m == "RRVV" || m == "TTPP") return "BBFF";
    return m;
}

}  // namespace

DiniLevelReader::DiniLevelReader(const LevelOptions& options)
    : tasks_(options), lines_([this](const std::string& l) { line(l); }) {
    tasks_.SetHeightDecimals(options.format.hDecimals + 2);
}

void DiniLevelReader::closeTask() {
    if (tasks_.IsOpen()) {
        // An unfinished station is kept as far as it was measured.
        const bool backHas = Present(back_.readingI) || Present(back_.readingII);
        const bool foreHas = Present(fore_.readingI) || Present(fore_.readingII);
        if (backHas || foreHas) {
            tasks_.Note("Niepełne stanowisko " + back_.number + " - " + fore_.number);
            if (backHas) writeSide(back_);
            if (foreHas) writeSide(fore_);
        }
        writeHeld();
        // Heights are matched after the last rows are written, so that the rows of an unfinished
        // station and of held readings get theirs too. Row() past the end gives null and stops the
        // loop.
        for (int i = 0;; ++i) {
            LevellingRow* r = tasks_.Row(i);
            if (!r) break;
            const auto h = heights_.find(r->Number);
            if (h != heights_.end()) r->H = h->second;
        }
        tasks_.Close();
    }
    heights_.clear();
    back_ = fore_ = Side{};
    held_.clear();
    writeHeld_ = false;
}

void DiniLevelReader::writeSide(const Side& s) {
    LevellingRow* r = tasks_.Add();
    r->Number = s.number;
    r->Code = s.code;
    r->Distance = s.distance;
    r->ReadingI = s.readingI;
    r->ReadingII = s.readingII;
}

void DiniLevelReader::writeHeld() {
    for (const Held& h : held_) {
        LevellingRow* r = tasks_.Add();
        r->Number = h.number;
        r->Code = h.code;
        r->Distance = h.distance;
        r->IntermediateI = h.reading;
    }
    held_.clear();
    writeHeld_ = false;
}

// The first reading present fills readingI and the next readingII; a third changes no reading,
// though number, code and distance follow the latest line. A backsight that opens a station while
// readings are held sets writeHeld_, and line() then writes them ahead of the new station's rows.
void DiniLevelReader::sight(Side& side, const std::string& l, double reading, bool back) {
    side.number = Cut(Trim(Columns(l, 22, 29)), 10);
    side.code = Cut(Trim(Columns(l, 32, 36)), 5);
    side.distance = Metres(Columns(l, 76, 89));
    if (!Present(side.readingI)) {
        side.readingI = reading;
        if (back && !held_.empty()) writeHeld_ = true;
    } else if (!Present(side.readingII)) {
        side.readingII = reading;
    }
}

void DiniLevelReader::line(const std::string& l) {
    if (l.find("#####") != std::string::npos) return;
    if (l.find("|Z") != std::string::npos) {
        const std::string number = Trim(Columns(l, 22, 29));
        const double h = Metres(Columns(l, 97, 113));
        if (Present(h)) heights_.emplace(number, h);
    }
    const std::string method = diniMethod(Columns(l, 39, 42));
    // Only these four methods replace method_; another header containing "BF" or "BB" still starts
    // a task but leaves the earlier method in force.
    if (method == "  BF" || method == "BFFB" || method == "BBFF" || method == "BFBF") method_ = method;
    if (method.find("BF") != std::string::npos || method.find("BB") != std::string::npos) {
        closeTask();
        const std::string name = Trim(Columns(l, 45, 48));
        if (!name.empty()) tasks_.Open(name);
        return;
    }
    if (!tasks_.IsOpen()) return;
    const std::string type = Columns(l, 50, 51);
    const double reading = Metres(Columns(l, 53, 66));
    // Metres become millimetres, 1.2345 giving 1234.5; NoValue is passed on unscaled so that
    // Present() still recognises it.
    const double mm = Present(reading) ? reading * 1000 : NoValue;
    if (type == "Rb" || type == "Lr") {
        sight(back_, l, mm, true);
    } else if (type == "Rf" || type == "Lv") {
        sight(fore_, l, mm, false);
    } else if (type == "Rz" || type == "Lz") {
        held_.push_back({Cut(Trim(Columns(l, 22, 29)), 10), Cut(Trim(Columns(l, 32, 36)), 5), mm,
                         Metres(Columns(l, 76, 89))});
        return;
    } else {
        return;
    }
    if (writeHeld_) writeHeld();
    // "  BF" is complete with one foresight reading, the other methods only with both second
    // readings, in whichever order they come. Without a known method no station completes here,
    // and closeTask() writes what was measured.
    const bool complete = (method_ == "  BF") ? Present(fore_.readingI)
                                               : (!method_.empty() && Present(back_.readingII) && Present(fore_.readingII));
    if (complete) {
        writeSide(back_);
        writeSide(fore_);
        writeHeld();
        back_ = fore_ = Side{};
    }
}

LevelResult DiniLevelReader::Finish() {
    lines_.Finish();
    closeTask();
    return tasks_.Take();
}

}  // namespace kavro::levtransfer
