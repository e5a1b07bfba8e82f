/*
 * Reads two sections of a line-based file: DATABASE lines become points, and lines after
 * THEODOLITE become stations with their observations. line() checks each line against both parts,
 * which keep separate state. Within the theodolite part the order is a station line, its
 * instrument height on the very next line, then a SLOPE block of observations; the task opens once
 * the height is known and closes at the next station or in Finish. The idex helpers cut a line
 * into a quoted identifier and numbered comma fields.
 */
#include "devices/tachymetry/idex.h"

#include "core/services/textformat.h"

namespace kavro::transfer {

namespace {

constexpr std::size_t kIdexNumberLength = 10;
constexpr std::size_t kIdexCodeLength = 10;

bool idexStartsWith(const std::string& text, std::string_view head) { return text.compare(0, head.size(), head) == 0; }

// The text between the first two double quotes at or after `from`; `end`
// is the place after the closing quote (npos when there is no pair).
std::string idexQuoted(const std::string& text, std::size_t from, std::size_t& end) {
    const std::size_t open = text.find('"', from);
    // An unpaired quote counts as no quoted text: `end` becomes npos, which tells idexCut to
    // number the fields from 1.
    const std::size_t close = open == std::string::npos ? open : text.find('"', open + 1);
    if (close == std::string::npos) {
        end = std::string::npos;
        return {};
    }
    end = close + 1;
    return text.substr(open + 1, close - open - 1);
}

std::vector<std::string> idexCommaFields(std::string text) {
    std::vector<std::string> out;
    for (;;) {
        const std::size_t comma = text.find(',');
        // Empty fields are kept, since fields are later fetched by number: "a,,b" gives three.
        out.push_back(TrimSpaces(text.substr(0, comma)));
        if (comma == std::string::npos) break;
        text.erase(0, comma + 1);
    }
    return out;
}

// A line cut at its quoted identifier: the identifier and the comma fields
// that follow it, `fields[0]` being what stands between the closing quote
// and the first comma. A line without quotes: its comma fields from the
// first on, the identifier empty.
struct IdexLine {
    std::string id;
    std::string afterId;
    std::vector<std::string> fields;
    std::size_t firstField = 2;  // the field number of fields[0]
};

IdexLine idexCut(const std::string& raw) {
    IdexLine q;
    // A record ends in ";".
    std::string text = TrimSpaces(TrimTabs(raw));
    if (!text.empty() && text.back() == ';') text.pop_back();
    std::size_t end = 0;
    q.id = idexQuoted(text, 0, end).substr(0, kIdexNumberLength);
    if (end == std::string::npos) {
        q.fields = idexCommaFields(text);
        q.firstField = 1;
        return q;
    }
    // From `7,"A1",5.0,6.0,100.5;` the text after the identifier is `,5.0,6.0,100.5`, so fields[0]
    // is empty and counts as field 2, and 5.0, 6.0 and 100.5 are fields 3, 4 and 5.
    q.afterId = text.substr(end);
    q.fields = idexCommaFields(q.afterId);
    return q;
}

const std::string& idexFieldOf(const IdexLine& q, int k) {
    static const std::string none;
    // For k below firstField this wraps round, so the k test stands first in the condition below.
    // The result refers into q or to the static empty string, so q must outlive it.
    const std::size_t at = static_cast<std::size_t>(k) - q.firstField;
    return k >= static_cast<int>(q.firstField) && at < q.fields.size() ? q.fields[at] : none;
}

// The value of a station or instrument height line: what follows its
// first 10 characters, without the record's closing ";" and, given
// `quote`, without the closing double quote.
std::string idexValue(const std::string& line, char quote) {
    // For a station line the ten characters are two tabs, STN_ID, a tab and the opening quote;
    // after them `S1";` loses its ";" and then its quote, leaving S1. That order matters, because
    // each step looks at the last character alone.
    std::string v = line.size() > 10 ? line.substr(10) : "";
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.pop_back();
    if (!v.empty() && v.back() == ';') v.pop_back();
    if (quote && !v.empty() && v.back() == quote) v.pop_back();
    return v;
}

}  // namespace

IdexReader::IdexReader(TaskWriter& writer) : writer_(writer), lines_([this](const std::string& l) { line(l); }) {}

void IdexReader::problem(const std::string& what) {
    problems_.push_back("wiersz " + std::to_string(lines_.LineNumber()) + ": " + what);
}

void IdexReader::stationProblem(const std::string& what) {
    problems_.push_back("wiersz " + std::to_string(stationLine_) + ": stanowisko " + station_ + " " + what);
}

double IdexReader::number(const std::string& text, int field) {
    const double v = ParseNumber(text);
    if (!Has(v) && !TrimSpaces(text).empty()) problem("pole " + std::to_string(field));
    return v;
}

void IdexReader::line(const std::string& raw) {
    // Tested before the heading is recognised, so the DATABASE line itself is not taken as data;
    // skipHeader_ then drops the line after it.
    if (database_ == Section::Inside) databaseLine(raw);
    if (database_ == Section::Before && idexStartsWith(raw, "DATABASE")) {
        database_ = Section::Inside;
        skipHeader_ = true;
    }
    if (theodolite_)
        theodoliteLine(raw);
    else if (idexStartsWith(raw, "THEODOLITE"))
        theodolite_ = true;
}

void IdexReader::databaseLine(const std::string& raw) {
    if (skipHeader_) {
        skipHeader_ = false;
        return;
    }
    if (raw.find("END DATABASE") != std::string::npos || raw.find("THEMINFO(") != std::string::npos ||
        raw.find("ANNOTATIONS(") != std::string::npos) {
        database_ = Section::After;
        return;
    }
    const IdexLine q = idexCut(raw);
    if (q.id.empty() || q.firstField != 2) return;
    PointRecord p;
    p.number = q.id;
    p.Y = number(idexFieldOf(q, 3), 3);
    p.X = number(idexFieldOf(q, 4), 4);
    p.H = number(idexFieldOf(q, 5), 5);
    std::size_t end = 0;
    // The search begins after the identifier, so the second quoted text of the line is the code.
    p.code = idexQuoted(q.afterId, 0, end).substr(0, kIdexCodeLength);
    points_.push_back(p);
}

void IdexReader::theodoliteLine(const std::string& raw) {
    // The flag lasts for one line, so the instrument height is accepted directly after the station
    // line and nowhere later.
    const bool afterStation = afterStation_;
    afterStation_ = false;
    if (idexStartsWith(raw, "\t\tSTN_ID\t\"")) {
        startStation(raw);
        return;
    }
    if (afterStation) {
        if (idexStartsWith(raw, "\t\tINST_HT")) instrumentHeight(raw);
        if (!Has(instrumentHeight_)) stationProblem("bez wysokości instrumentu: jego obserwacji nie zapisano");
    }
    if (idexStartsWith(raw, "\tSLOPE(")) {
        if (!haveStation_) {
            problem("blok SLOPE przed pierwszym stanowiskiem pominięto");
        } else if (++slopeBlocks_ > 1) {
            problem("kolejny blok SLOPE stanowiska " + station_ + " pominięto");
        } else {
            inSlope_ = true;
        }
        return;
    }
    if (idexStartsWith(raw, "\tEND SLOPE")) {
        inSlope_ = false;
        return;
    }
    if (inSlope_ && !TrimSpaces(TrimTabs(raw)).empty()) observation(raw);
}

void IdexReader::startStation(const std::string& raw) {
    // Must run first, as the closing record uses the old number and height.
    closeStation();
    haveStation_ = true;
    afterStation_ = true;
    inSlope_ = false;
    slopeBlocks_ = 0;
    stationLine_ = lines_.LineNumber();
    station_ = idexValue(raw, '"').substr(0, kIdexNumberLength);
    instrumentHeight_ = NoValue;
}

void IdexReader::instrumentHeight(const std::string& raw) {
    instrumentHeight_ = number(idexValue(raw, 0), 2);
    // A station without a readable height opens no task; its observations are still parsed, so bad
    // fields are noted, but not written.
    if (Has(instrumentHeight_)) taskOpen_ = writer_.Begin(TrimSpaces(StationFileName(station_)));
}

void IdexReader::observation(const std::string& raw) {
    const IdexLine q = idexCut(raw);
    ObservationRecord r;
    r.number = q.id;
    if (const std::size_t dollar = r.number.find('$'); dollar != std::string::npos) {
        r.number.erase(dollar, 1);
        r.reference = true;
    }
    r.direction = number(idexFieldOf(q, 4), 4);
    r.vertical = number(idexFieldOf(q, 5), 5);
    const std::string& distance = idexFieldOf(q, 6);
    r.distance = distance == "<Infinity>" ? NoValue : number(distance, 6);
    r.targetHeight = number(idexFieldOf(q, 7), 7);
    if (taskOpen_) writer_.Write(r);
}

void IdexReader::closeStation() {
    if (!haveStation_) return;
    haveStation_ = false;
    if (afterStation_) stationProblem("bez wysokości instrumentu: jego obserwacji nie zapisano");
    afterStation_ = false;
    if (!taskOpen_) return;
    taskOpen_ = false;
    if (slopeBlocks_ == 0) stationProblem("bez obserwacji (brak bloku SLOPE)");
    // The station point's number without the marks of a reference.
    std::string number = station_;
    for (const char mark : {'#', '$'})
        if (const std::size_t at = number.find(mark); at != std::string::npos) number.erase(at, 1);
    ObservationRecord s;
    s.number = number;
    // The closing record is the station point itself: zero distance and vertical, with the
    // instrument height in the target height.
    s.distance = 0;
    s.vertical = 0;
    s.targetHeight = instrumentHeight_;
    if (writer_.Close(s)) ++stations_;
}

std::string IdexReader::Finish() {
    lines_.Finish();
    closeStation();
    // Nothing found is reported if neither heading appeared; with one of them the result goes by
    // the station count, even zero.
    if (database_ == Section::Before && !theodolite_) return kIdexNothingFound;
    return ConversionResult(stations_);
}

}  // namespace kavro::transfer
