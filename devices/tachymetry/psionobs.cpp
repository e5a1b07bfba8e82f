/*
 * Turns the lines of an observation file into station tasks. A station line closes the task before
 * it and begins the next; observation lines go to the open task and are dropped when there is
 * none. modes_ starts afresh with a station, is passed along with its rows and ends in its closing
 * record, so the old station has to be closed before the reset.
 */
#include "devices/tachymetry/psionobs.h"

#include "core/services/textformat.h"

namespace kavro::transfer {

PsionObsReader::PsionObsReader(TaskWriter& writer, bool codeInNumber)
    : writer_(writer),
      codeInNumber_(codeInNumber),
      lines_([this](const std::string& l) { line(l); }),
      numbers_(problems_) {}

void PsionObsReader::line(const std::string& l) {
    if (l.empty()) return;
    const char code = l[0];
    if (code != '2' && (code < '4' || code > '9')) return;
    const std::vector<std::string> w = BlankWords(TrimSpaces(l.substr(1)));
    // Missing words read as empty, so short lines need no check of their own.
    auto word = [&w](std::size_t i) { return i < w.size() ? w[i] : std::string(); };
    const int n = lines_.LineNumber();
    if (code == '2') {
        closeStation();
        number_ = word(0).substr(0, 10);
        instrumentHeight_ = numbers_.Read(word(4), n, "wysokość instrumentu");
        modes_ = TaskModes{};
        if (Has(instrumentHeight_)) {
            open_ = writer_.Begin(number_);
            // Counted when the task begins, not when it closes.
            if (open_) ++stations_;
        } else {
            // open_ is still false after closeStation(), which is what makes the following
            // observations drop out.
            problems_.push_back("wiersz " + std::to_string(n) + ": stanowisko " + number_ +
                                " bez wysokości instrumentu: jego obserwacji nie zapisano");
        }
        return;
    }
    if (!open_) return;
    std::string number = word(0).substr(0, 10);
    bool reference = code == '4';
    std::string pointCode;
    if (codeInNumber_) {
        // "111112" is a reference to point "12". The number was cut to ten characters before this,
        // so at most six remain after the prefix.
        reference = number.rfind("1111", 0) == 0;
        if (reference) number = TrimSpaces(number.substr(4));
    } else {
        pointCode = word(5);
    }
    const double direction = numbers_.Read(word(1), n, "kierunek");
    const double vertical = numbers_.Read(word(2), n, "kąt pionowy");
    double distance = numbers_.Read(word(3), n, "odległość");
    // A distance of 0 is taken as no distance.
    if (distance == 0) distance = NoValue;
    const double th = numbers_.Read(word(4), n, "wysokość celu");
    writer_.Write(SlopeRow(number, pointCode, direction, vertical, distance, th, reference, modes_));
}

void PsionObsReader::closeStation() {
    if (!open_) return;
    writer_.Close(StationRecord(number_, instrumentHeight_, modes_));
    open_ = false;
}

std::string PsionObsReader::Finish() {
    lines_.Finish();
    closeStation();
    return ConversionResult(stations_);
}

}  // namespace kavro::transfer
