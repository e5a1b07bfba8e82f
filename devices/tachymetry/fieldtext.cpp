/*
 * Cuts fields out of text lines, reads their numbers and builds observation rows for the
 * field-book readers. SlopeRow also updates the caller's modes, so a reader passes the same object
 * for all rows of a station and resets it for the next.
 */
#include "devices/tachymetry/fieldtext.h"

#include "core/services/textformat.h"

namespace kavro::transfer {

std::string LineColumns(const std::string& line, std::size_t from, std::size_t to) {
    // Columns start at 1, so 0 would wrap around in from - 1. Columns 4 to 8 of "ABCDE" give "DE".
    if (from == 0 || from > line.size() || to < from) return {};
    return line.substr(from - 1, to - from + 1);
}

// Runs of blanks yield no empty words: " a  bc" gives "a" and "bc". Only the space separates; a
// tab stays inside its word.
std::vector<std::string> BlankWords(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
        at = text.find_first_not_of(' ', at);
        if (at == std::string::npos) break;
        const std::size_t end = text.find(' ', at);
        out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end;
    }
    return out;
}

double FieldNumbers::Read(std::string_view text, int line, const char* field) {
    const double v = ParseNumber(text);
    if (!Has(v) && !TrimSpaces(std::string(text)).empty())
        problems_.push_back("wiersz " + std::to_string(line) + ": " + field);
    return v;
}

ObservationRecord SlopeRow(const std::string& number, const std::string& code, double direction, double zenith,
                           double distance, double targetHeight, bool reference, TaskModes& modes) {
    Readings r;
    r.direction = direction;
    r.slope = distance;
    r.zenith = zenith;
    // The modes must be decided before the distance and vertical value are reduced to them.
    modes.Decide(r);
    ObservationRecord rec;
    rec.number = number.substr(0, 10);
    rec.code = code.substr(0, 5);
    rec.direction = direction;
    ReduceToModes(r, modes, rec.distance, rec.vertical);
    rec.targetHeight = targetHeight;
    rec.reference = reference;
    return rec;
}

}  // namespace kavro::transfer
