/*
 * Sorts lines by their first word: a station line closes the open task and begins another, a
 * reference or point line adds a row to it. Other lines are ignored. Finish closes the last
 * station, which has no station line after it.
 */
#include "devices/tachymetry/termap.h"

#include "devices/tachymetry/fieldtext.h"

namespace kavro::transfer {

TerMapReader::TerMapReader(TaskWriter& writer)
    : writer_(writer), lines_([this](const std::string& l) { line(l); }) {}

void TerMapReader::line(const std::string& raw) {
    std::string l = raw;
    for (char& c : l)
        if (c == '\t') c = ' ';
    const std::vector<std::string> w = BlankWords(l);
    if (w.empty()) return;
    FieldNumbers numbers(problems_);
    const int n = lines_.LineNumber();
    // A word past the end of the line reads as empty.
    const auto word = [&w](std::size_t i) { return i < w.size() ? w[i] : std::string(); };
    if (w[0] == "STA") {
        // Comes before the number, height and modes are overwritten: the old station's record is
        // built from them.
        closeStation();
        station_ = word(1).substr(0, 10);
        instrumentHeight_ = numbers.Read(word(2), n, "wysokość instrumentu");
        modes_ = TaskModes{};
        open_ = writer_.Begin(station_);
    } else if (w[0] == "NAW" || w[0] == "PIK") {
        const double th = numbers.Read(word(2), n, "wysokość celu");
        const double hz = numbers.Read(word(3), n, "kierunek");
        const double v = numbers.Read(word(4), n, "kąt pionowy");
        double d = numbers.Read(word(5), n, "odległość");
        // A distance of 0 is passed on as absent, and the row keeps its angles.
        if (d == 0) d = NoValue;
        if (open_) writer_.Write(SlopeRow(word(1), word(6), hz, v, d, th, w[0] == "NAW", modes_));
    }
}

void TerMapReader::closeStation() {
    if (!open_) return;
    writer_.Close(StationRecord(station_, instrumentHeight_, modes_));
    open_ = false;
    ++stations_;
}

std::string TerMapReader::Finish() {
    lines_.Finish();
    closeStation();
    return ConversionResult(stations_);
}

}  // namespace kavro::transfer
