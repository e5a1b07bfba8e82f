/*
 * Reads labelled listing lines, finds values by the label in front of them, and produces
 * coordinate points and station tasks. line() is a small state machine: outside a station it waits
 * for an announcement and then a heights line, inside one it passes observations on until a line
 * ends the station. Coordinate lines bypass that state and go to points_. The station number,
 * instrument height and modes are held until closeStation() hands them to the writer, so Finish()
 * has to run after the last bytes.
 */
#include "devices/tachymetry/rec500.h"

#include <cctype>

#include "core/services/textformat.h"

namespace kavro::transfer {

namespace {

constexpr std::size_t kRec500NumberLength = 10;
constexpr std::size_t kRec500StationLength = 8;
constexpr std::size_t kRec500NumberColumn = 19;  // file form: the point number from here
constexpr std::size_t kRec500ValuesColumn = 36;  // file form: the coordinates from here

bool rec500Has(const std::string& l, std::string_view text) { return l.find(text) != std::string::npos; }

// Blank-separated tokens, each with the index it begins at.
struct Rec500Token {
    std::string text;
    std::size_t at;
};
// The index counts from the start of the line even when the scan begins at `from`, so it can be
// compared with label positions and columns.
std::vector<Rec500Token> rec500Tokens(const std::string& l, std::size_t from = 0) {
    std::vector<Rec500Token> out;
    std::size_t i = from;
    while (i < l.size()) {
        while (i < l.size() && (l[i] == ' ' || l[i] == '\t')) ++i;
        if (i >= l.size()) break;
        const std::size_t b = i;
        while (i < l.size() && l[i] != ' ' && l[i] != '\t') ++i;
        out.push_back({l.substr(b, i - b), b});
    }
    return out;
}

// The cast is needed because isdigit is undefined for negative char values other than EOF.
bool rec500NumberStart(char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.'; }

}  // namespace

Rec500Reader::Rec500Reader(TaskWriter& writer, Rec500Form form)
    : writer_(writer), form_(form), lines_([this](const std::string& l) { line(l); }) {}

void Rec500Reader::problem(const std::string& what) {
    problems_.push_back("wiersz " + std::to_string(lines_.LineNumber()) + ": " + what);
}

double Rec500Reader::valueAfter(const std::string& l, std::string_view label, std::size_t from, std::size_t before,
                                std::size_t* end) {
    if (end) *end = std::string::npos;
    const std::size_t at = from < l.size() ? l.find(label, from) : std::string::npos;
    if (at == std::string::npos || at >= before) return NoValue;
    std::size_t b = at + label.size();
    if (end) *end = b;
    const std::vector<Rec500Token> t = rec500Tokens(l, b);
    // An empty value must not borrow the next label: in "th ih 1.500" with before = 3 the token
    // after th is "ih" at 3, so the result is NoValue and nothing is reported.
    if (t.empty() || t.front().at >= before) return NoValue;
    const double v = ParseNumber(t.front().text);
    if (!Has(v)) problem(std::string(label));
    return v;
}

void Rec500Reader::coordinates(const std::string& l) {
    PointRecord p;
    if (form_ == Rec500Form::Received) {
        const std::vector<Rec500Token> t = rec500Tokens(l);
        if (t.size() > 2) p.code = t[2].text;
        if (t.size() > 3) p.number = t[3].text;
        p.X = valueAfter(l, "X", 0, std::string::npos);
        p.Y = valueAfter(l, "Y", 0, std::string::npos);
        p.H = valueAfter(l, "Z", 0, std::string::npos);
    } else {
        const std::vector<Rec500Token> t = rec500Tokens(l);
        // Without a code the third token is already the X label.
        if (t.size() > 2 && t[2].at < kRec500ValuesColumn - 1) p.code = t[2].text;
        // Column 19 is index 18. A first token at index 35 or later belongs to the coordinates, so
        // the number stays empty and the line is reported below.
        const std::vector<Rec500Token> n = rec500Tokens(l, kRec500NumberColumn - 1);
        if (!n.empty() && n.front().at < kRec500ValuesColumn - 1) p.number = n.front().text;
        // Each coordinate after its own label, wherever the labels stand.
        const std::size_t from = kRec500ValuesColumn - 1;
        p.X = valueAfter(l, "X", from, std::string::npos);
        p.Y = valueAfter(l, "Y", from, std::string::npos);
        p.H = valueAfter(l, "Z", from, std::string::npos);
    }
    p.number = p.number.substr(0, PointRecord::NumberLength);
    p.code = p.code.substr(0, PointRecord::CodeLength);
    // Z is optional: a point without it is still stored, with no height.
    if (p.number.empty() || !Has(p.X) || !Has(p.Y)) {
        problem("brak numeru, X lub Y");
        return;
    }
    points_.push_back(p);
}

void Rec500Reader::station(const std::string& l) {
    // Past the first character and the first token: the station number.
    const std::vector<Rec500Token> t = rec500Tokens(l, 1);
    std::string number = t.size() > 1 ? t[1].text : std::string();
    if (number.find("th") == 0) number.clear();  // no number before the heights
    const std::size_t ih = l.find("ih");
    std::size_t th = l.find("th");
    // In "th 1.60 ih 1.55" the value of th must begin before ih, giving 1.60; ih is then sought
    // from th onwards, giving 1.55.
    targetHeight_ = valueAfter(l, "th", 0, ih);
    instrumentHeight_ = valueAfter(l, "ih", th == std::string::npos ? 0 : th, std::string::npos);
    station_ = number.substr(0, kRec500NumberLength);
    modes_ = TaskModes{};
    // The station counts and its lines are consumed even when no task begins below; observation()
    // then parses them without writing.
    inStation_ = true;
    ++stations_;
    // The task name is shorter than the recorded number: 1234567890 stays whole in station_ but
    // names the task 12345678.
    const std::string name = TrimSpaces(number.substr(0, kRec500StationLength));
    stationOpen_ = !name.empty() && writer_.Begin(name);
}

void Rec500Reader::observation(const std::string& l) {
    const std::vector<Rec500Token> t = rec500Tokens(l);
    if (t.size() < 2) return;
    ObservationRecord r;
    r.number = t[1].text.substr(0, kRec500NumberLength);
    // Labels are sought after the number, so a point called E5 is not taken for a horizontal
    // distance.
    const std::size_t from = t[1].at + t[1].text.size();
    const std::size_t e = l.find('E', from);
    const bool horizontal = e != std::string::npos;
    const std::size_t hz = l.find("Hz", from);
    std::size_t afterDistance = std::string::npos;
    const double distance = valueAfter(l, horizontal ? "E" : "D", from, hz, &afterDistance);
    std::size_t afterHz = std::string::npos;
    const std::size_t hzFrom = hz == std::string::npos ? std::string::npos : hz;
    // The search starts two characters on, past "Hz" itself. The position found also bounds the
    // direction, so a missing direction does not swallow the next label.
    const std::size_t vLabel =
        hzFrom == std::string::npos ? std::string::npos : l.find(horizontal ? "h" : "V1", hzFrom + 2);
    const double direction = hzFrom == std::string::npos ? NoValue : valueAfter(l, "Hz", hzFrom, vLabel, &afterHz);
    double vertical = NoValue;
    if (vLabel != std::string::npos) {
        std::size_t b = vLabel + (horizontal ? 1 : 2);
        // "h" may have one more character before its value.
        if (horizontal && b < l.size() && !rec500NumberStart(l[b]) && l[b] != ' ') ++b;
        const std::vector<Rec500Token> v = rec500Tokens(l, b);
        if (!v.empty()) {
            vertical = ParseNumber(v.front().text);
            if (!Has(vertical)) problem(horizontal ? "h" : "V1");
        }
    }
    Readings reading;
    reading.direction = direction;
    if (horizontal) {
        reading.horizontal = distance;
        reading.heightDiff = vertical;
    } else {
        reading.slope = distance;
        reading.zenith = vertical;
    }
    // Decide comes first because ReduceToModes works with the modes. The same modes_ goes into the
    // station record, which is therefore written after the observations.
    modes_.Decide(reading);
    r.direction = direction;
    ReduceToModes(reading, modes_, r.distance, r.vertical);
    r.targetHeight = targetHeight_;
    if (stationOpen_ && !r.number.empty()) writer_.Write(r);
}

void Rec500Reader::closeStation() {
    // inStation_ follows the lines and stationOpen_ the task, so a station whose task never began
    // ends without a Close.
    if (!inStation_) return;
    inStation_ = false;
    if (stationOpen_) writer_.Close(StationRecord(station_, instrumentHeight_, modes_));
    stationOpen_ = false;
}

void Rec500Reader::line(const std::string& raw) {
    const std::string l = TrimSpaces(raw) == "" ? std::string() : raw;
    const bool coordinateLine = form_ == Rec500Form::File ? rec500Has(l, "X") : rec500Has(l, "X") && rec500Has(l, "Y");
    const bool heading = rec500Has(l, "Measurement and recording");
    const bool heights = rec500Has(l, "th") && rec500Has(l, "ih");
    // Tested first, so a coordinate line neither ends a station nor uses up stationNext_.
    if (coordinateLine) {
        coordinates(l);
        return;
    }
    if (!inStation_) {
        if (stationNext_) {
            // The announcement holds for one line only: if that line lacks th and ih, or is blank,
            // the waiting starts over.
            stationNext_ = false;
            if (heights) station(l);
            return;
        }
        // In the received form a first th/ih line only sets the flag, and its values are not read;
        // the next one is the station.
        stationNext_ = form_ == Rec500Form::File ? heading : heights;
        return;
    }
    if (l.empty()) return;
    if (heading) {
        closeStation();
        stationNext_ = form_ == Rec500Form::File;
        return;
    }
    if (!rec500Has(l, "E") && !rec500Has(l, "D")) {
        closeStation();
        return;
    }
    observation(l);
}

std::string Rec500Reader::Finish() {
    // Before closing, so that a line delivered here still reaches the open task.
    lines_.Finish();
    closeStation();
    return form_ == Rec500Form::File ? ConversionResult(stations_) : std::string();
}

}  // namespace kavro::transfer
