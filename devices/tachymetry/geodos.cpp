/*
 * Cuts the fed bytes into lines; a line holding "Stn" closes the open task and begins the next,
 * and the other lines become its rows. The station's number, height and modes stay in members
 * until the task closes, because the closing record is built from them. Finish comes last and
 * closes the station still open.
 */
#include "devices/tachymetry/geodos.h"

#include <algorithm>

#include "core/services/textformat.h"
#include "devices/tachymetry/frt.h"

namespace kavro::transfer {

GeodosReader::GeodosReader(TaskWriter& writer)
    : writer_(writer), lines_([this](const std::string& l) { line(l); }), numbers_(problems_) {}

void GeodosReader::line(std::string l) {
    std::replace(l.begin(), l.end(), '\t', ' ');
    const int n = lines_.LineNumber();
    const std::size_t stn = l.find("Stn");
    if (stn != std::string::npos) {
        closeStation();
        // The number: from column 3 up to the line's first blank.
        const std::size_t blank = l.find(' ');
        // A line "01245 Stn 1.520" has its first blank at index 5, so the number is substr(2, 3),
        // "245"; a blank within the first three columns gives an empty number.
        const std::size_t end = blank == std::string::npos ? l.size() : blank;
        number_ = end > 2 ? TrimSpaces(TrimSpaces(l.substr(2, end - 2)).substr(0, 10)) : std::string();
        // The height: the first word of the ten characters after "Stn".
        const std::string field = TrimSpaces(l.substr(stn + 3, 10));
        instrumentHeight_ = numbers_.Read(field.substr(0, field.find(' ')), n, "wysokość instrumentu");
        station_ = true;
        modes_ = TaskModes{};
        open_ = writer_.Begin(number_);
        return;
    }
    // Rows of a task that Begin refused are dropped before their numbers are read, so they note no
    // problems.
    if (!station_ || !open_ || TrimSpaces(l).empty()) return;
    const std::vector<std::string> w = BlankWords(l);
    auto word = [&w](std::size_t i) { return i < w.size() ? w[i] : std::string(); };
    // Drops the first two characters of a word: "0112" gives "12".
    auto tail = [&](std::size_t i) { return word(i).size() > 2 ? word(i).substr(2) : std::string(); };
    const double direction = numbers_.Read(word(2), n, "kierunek");
    const double zenith = numbers_.Read(word(3), n, "kąt pionowy");
    const double distance = numbers_.Read(word(4), n, "odległość");
    const double th = numbers_.Read(word(5), n, "wysokość celu");
    writer_.Write(SlopeRow(tail(0), tail(1), direction, zenith, distance, th, false, modes_));
}

void GeodosReader::closeStation() {
    if (open_) {
        writer_.Close(StationRecord(number_, instrumentHeight_, modes_));
        ++stations_;
    }
    open_ = false;
    station_ = false;
    instrumentHeight_ = NoValue;
}

std::string GeodosReader::Finish() {
    lines_.Finish();
    closeStation();
    return kConversionDone;
}

}  // namespace kavro::transfer
