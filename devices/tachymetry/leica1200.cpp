/*
 * Feeding only collects lines in `text_`; the work is done in Finish(), which walks them twice.
 * The first walk maps station and point number to a code, the second writes the tasks and gathers
 * the points. Both walks go through leicaWalk(), so they agree on which lines are data and under
 * which station they fall.
 */
#include "devices/tachymetry/leica1200.h"

#include <unordered_map>

#include "core/services/textformat.h"

namespace kavro::transfer {

namespace {

constexpr std::size_t kLeicaNumberLength = 10;
constexpr std::size_t kLeicaCodeLength = 5;

// A run of blanks counts as one separator, so a column left blank moves the later words one place
// forward.
std::vector<std::string> leicaWords(const std::string& line) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string::npos) break;
        const std::size_t end = line.find_first_of(" \t", at);
        // For the last word `end` is npos; substr() then stops at the line's end and the next
        // search from npos ends the loop.
        out.push_back(line.substr(at, end - at));
        at = end;
    }
    return out;
}

// k counts from 1. Past the end it returns a static empty string, so callers may hold the
// reference.
const std::string& leicaWord(const std::vector<std::string>& f, std::size_t k) {
    static const std::string none;
    return k >= 1 && k <= f.size() ? f[k - 1] : none;
}

enum class LeicaBlock { None, Station, Measurements, Points };

// The block a header line opens.
LeicaBlock leicaHeaderOf(const std::string& line) {
    // The two TPS titles count anywhere in the line, "Points" only at its very start.
    if (line.find("TPS Station") != std::string::npos) return LeicaBlock::Station;
    if (line.find("TPS Measurements") != std::string::npos) return LeicaBlock::Measurements;
    if (line.compare(0, 6, "Points") == 0) return LeicaBlock::Points;
    return LeicaBlock::None;
}

bool leicaBlank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

// Walks the blocks of the file: `data(block, line index)` for each data
// line. A block's data starts on the third line after its header and ends
// at an empty line or at the next header (a station block has one line).
template <class Data>
void leicaWalk(const std::vector<std::string>& text, Data data) {
    LeicaBlock block = LeicaBlock::None;
    std::size_t skip = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const LeicaBlock header = leicaHeaderOf(text[i]);
        if (header != LeicaBlock::None) {
            block = header;
            skip = 2;
            continue;
        }
        if (block == LeicaBlock::None) continue;
        if (skip > 0) {
            --skip;
            continue;
        }
        // The station line is passed on even when blank, and the block ends with it.
        if (block == LeicaBlock::Station) {
            data(block, i);
            block = LeicaBlock::None;
        } else if (leicaBlank(text[i])) {
            block = LeicaBlock::None;
        } else {
            data(block, i);
        }
    }
}

}  // namespace

Leica1200Reader::Leica1200Reader(TaskWriter& writer, ObservationKinds kinds)
    : writer_(writer), kinds_(kinds), lines_([this](const std::string& l) { text_.push_back(l); }) {}

void Leica1200Reader::problem(int line, int field) {
    problems_.push_back("wiersz " + std::to_string(line) + ": pole " + std::to_string(field));
}

double Leica1200Reader::number(const std::vector<std::string>& f, std::size_t k, int line) {
    const std::string& t = leicaWord(f, k);
    const double v = ParseNumber(t);
    // A missing field is not reported, only one with text that is no number.
    if (!Has(v) && !t.empty()) problem(line, static_cast<int>(k));
    return v;
}

void Leica1200Reader::closeStation() {
    if (!taskOpen_) return;
    taskOpen_ = false;
    ObservationRecord s;
    s.number = station_;
    // The station record carries the user's choice as flags: distance 1 for horizontal, 0 for
    // slope; vertical 0 for zenith angles, 1 for height differences. The default choice gives 1
    // and 0.
    s.distance = kinds_.reduced ? 1 : 0;
    s.vertical = kinds_.zenith ? 0 : 1;
    s.targetHeight = instrumentHeight_;
    writer_.Close(s);
}

std::string Leica1200Reader::Finish() {
    lines_.Finish();
    // The codes of the points by station and number; the first listed wins.
    std::unordered_map<std::string, std::string> codes;
    // The line break keeps the two parts distinct: station "A1" with point "2" and station "A"
    // with point "12" would otherwise share a key.
    auto key = [](const std::string& station, const std::string& number) { return station + '\n' + number; };
    std::string current;  // the station name the points are listed under
    leicaWalk(text_, [&](LeicaBlock b, std::size_t i) {
        if (b == LeicaBlock::Measurements) return;
        const std::vector<std::string> f = leicaWords(text_[i]);
        if (b == LeicaBlock::Station)
            current = leicaWord(f, 1);
        else
            codes.emplace(key(current, leicaWord(f, 1)), leicaWord(f, 6));
    });

    // The second walk has to start like the first, with no station name, or its keys would not
    // match.
    current.clear();
    leicaWalk(text_, [&](LeicaBlock b, std::size_t i) {
        const std::vector<std::string> f = leicaWords(text_[i]);
        const int line = static_cast<int>(i) + 1;
        if (b == LeicaBlock::Station) {
            // Runs before `station_` and `instrumentHeight_` change, since the closing record is
            // made from them.
            closeStation();
            current = station_ = leicaWord(f, 1);
            PointRecord p;
            p.number = station_.substr(0, PointRecord::NumberLength);
            p.Y = number(f, 2, line);
            p.X = number(f, 3, line);
            p.H = number(f, 4, line);
            instrumentHeight_ = number(f, 5, line);
            // A station without a name closes the previous task and opens none; its measurements
            // are still parsed for problems but not written.
            if (station_.empty()) return;
            points_.push_back(p);
            taskOpen_ = writer_.Begin(StationFileName(station_));
            if (taskOpen_) ++stations_;
            // Shortened only after the file name was made from the full name. `current` stays
            // uncut because the code keys use full names.
            station_ = station_.substr(0, kLeicaNumberLength);
        } else if (b == LeicaBlock::Measurements) {
            ObservationRecord r;
            std::string id = leicaWord(f, 1);
            // The mark must come off before the code lookup, as the first walk stored point
            // numbers just as listed.
            if (!id.empty() && id[0] == '$') {
                id.erase(0, 1);
                r.reference = true;
            }
            r.number = id.substr(0, kLeicaNumberLength);
            r.direction = number(f, 2, line);
            r.vertical = number(f, 3, line);
            r.distance = number(f, 4, line);
            r.targetHeight = number(f, 7, line);
            if (const auto c = codes.find(key(current, id)); c != codes.end())
                r.code = c->second.substr(0, kLeicaCodeLength);
            if (taskOpen_) writer_.Write(r);
        } else {
            PointRecord p;
            p.number = leicaWord(f, 1).substr(0, PointRecord::NumberLength);
            p.Y = number(f, 2, line);
            p.X = number(f, 3, line);
            p.H = number(f, 4, line);
            p.code = leicaWord(f, 6).substr(0, PointRecord::CodeLength);
            points_.push_back(p);
        }
    });
    closeStation();
    text_.clear();
    return ConversionResult(stations_);
}

}  // namespace kavro::transfer
