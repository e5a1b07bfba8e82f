/*
 * Turns comma-separated survey lines into one task per station. LineFeeder cuts the bytes and
 * calls line(), which picks the record kind from fixed columns, begins a task on a "10" line and
 * writes "11" and "31" lines to it. The station record is held back until closeStation(), run by
 * the next "10" line or by Finish().
 */
#include "devices/tachymetry/toposet.h"

#include "core/services/textformat.h"

namespace kavro::transfer {

namespace {

// `count` fields of `text` between runs of commas, the last running to the
// end of the text; empty ones where the text ends first.
std::vector<std::string> toposetFields(const std::string& text, std::size_t count) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (out.size() < count) {
        at = text.find_first_not_of(',', at);
        if (at == std::string::npos) break;
        const std::size_t comma = out.size() + 1 == count ? std::string::npos : text.find(',', at);
        out.push_back(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos) break;
        at = comma;
    }
    // Fills up with empty texts, so line() can index the fields unchecked: "100.5,,200.0" with a
    // count of 4 gives "100.5", "200.0" and two empty ones.
    out.resize(count);
    return out;
}

}  // namespace

ToposetReader::ToposetReader(TaskWriter& writer)
    : writer_(writer), lines_([this](const std::string& l) { line(l); }), numbers_(problems_) {}

void ToposetReader::line(const std::string& raw) {
    std::string l = TrimSpaces(raw);
    const std::size_t blank = l.find(' ');
    // Drops column 8 through the first blank: "00131000017 5,12.3" becomes "00131005,12.3", and
    // the body starts with the number 5.
    if (blank != std::string::npos && blank >= 7) l.erase(7, blank - 7 + 1);
    const std::string kind = LineColumns(l, 4, 5);
    if (kind != "10" && kind != "11" && kind != "31") return;
    std::string body = l.size() > 7 ? l.substr(7) : std::string();
    if (!body.empty() && body[0] == 'O') body = TrimSpaces(body.substr(1));
    const std::size_t comma = body.find(',');
    const std::string number = body.substr(0, comma);
    const std::string rest = comma == std::string::npos ? std::string() : body.substr(comma + 1);
    const int n = lines_.LineNumber();
    if (kind == "10") {
        // Closed before number, height and modes are overwritten, as the old station's record is
        // made from them.
        closeStation();
        number_ = number.substr(0, 10);
        instrumentHeight_ = numbers_.Read(rest, n, "wysokość instrumentu");
        modes_ = TaskModes{};
        // If the writer refuses the task, lines are skipped up to the next "10" line.
        open_ = writer_.Begin(number_.substr(0, 8));
        return;
    }
    if (!open_) return;
    if (kind == "11") {
        const std::vector<std::string> f = toposetFields(rest, 1);
        const double direction = numbers_.Read(f[0], n, "kierunek");
        writer_.Write(SlopeRow(number, {}, direction, NoValue, NoValue, lastTargetHeight_, true, modes_));
        return;
    }
    const std::vector<std::string> f = toposetFields(rest, 4);
    const double distance = numbers_.Read(f[0], n, "odległość");
    const double direction = numbers_.Read(f[1], n, "kierunek");
    const double zenith = numbers_.Read(f[2], n, "kąt pionowy");
    lastTargetHeight_ = numbers_.Read(f[3], n, "wysokość celu");
    writer_.Write(SlopeRow(number, {}, direction, zenith, distance, lastTargetHeight_, false, modes_));
}

void ToposetReader::closeStation() {
    if (!open_) return;
    writer_.Close(StationRecord(number_, instrumentHeight_, modes_));
    open_ = false;
    ++stations_;
}

std::string ToposetReader::Finish() {
    // Goes first, because a last line without an end may still belong to the open station.
    lines_.Finish();
    closeStation();
    return "Konwersja zakończona\r\nWczytano stanowisk " + std::to_string(stations_);
}

}  // namespace kavro::transfer
