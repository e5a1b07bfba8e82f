#include "devices/tachymetry/nikondtm.h"

#include "core/services/textformat.h"

namespace kavro::transfer {

namespace {

constexpr std::size_t kDtmNumberLength = 10;
constexpr std::size_t kDtmCodeLength = 5;

std::vector<std::string> dtmFields(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t comma = text.find(',', at);
        out.push_back(TrimSpaces(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at)));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return out;
}

// Field k, counted from 1; empty past the end.
const std::string& dtmField(const std::vector<std::string>& f, std::size_t k) {
    static const std::string none;
    return k >= 1 && k <= f.size() ? f[k - 1] : none;
}

std::string firstWord(const std::string& text) { return TrimSpaces(text.substr(0, text.find(' '))); }

}  // namespace

Nikon400Reader::Nikon400Reader(TaskWriter& writer) : writer_(writer), lines_([this](const std::string& l) { line(l); }) {}

void Nikon400Reader::problem(const std::string& what) {
    problems_.push_back("wiersz " + std::to_string(lines_.LineNumber()) + ": " + what);
}

double Nikon400Reader::number(const std::vector<std::string>& f, std::size_t k, const char* what) {
    const std::string& t = dtmField(f, k);
    const double v = ParseNumber(t);
    if (!Has(v) && !t.empty()) problem(what ? std::string(what) : "pole " + std::to_string(k));
    return v;
}

void Nikon400Reader::closeStation() {
    if (open_) {
        writer_.Close(StationRecord(station_, instrumentHeight_, TaskModes{}));
        ++stations_;
    }
    open_ = false;
    instrumentHeight_ = NoValue;
}

void Nikon400Reader::station(const std::vector<std::string>& f) {
    closeStation();
    current_ = true;
    // "station.backsight " in field 4, or the backsight in a field of its own.
    const std::string& f4 = dtmField(f, 4);
    const std::size_t dot = f4.find('.');
    std::string backsight;
    double direction = NoValue;
    if (dot != std::string::npos && dot + 1 < f4.size()) {
        station_ = TrimSpaces(f4.substr(0, dot));
        backsight = firstWord(TrimSpaces(f4.substr(dot + 1)));
        const std::vector<std::string> hi = {firstWord(dtmField(f, 6))}, hz = {firstWord(dtmField(f, 8))};
        instrumentHeight_ = number(hi, 1, "pole 6");
        direction = number(hz, 1, "pole 8");
    } else {
        station_ = f4;
        instrumentHeight_ = number(f, 6);
        backsight = dtmField(f, 7);
        direction = number(f, 8);
    }
    station_ = TrimSpaces(station_.substr(0, kDtmNumberLength));
    if (!Has(instrumentHeight_) || station_.empty()) return;
    open_ = writer_.Begin(StationFileName(station_));
    if (!open_ || backsight.empty()) return;
    ObservationRecord r;
    r.number = backsight.substr(0, kDtmNumberLength);
    r.direction = direction;
    r.reference = true;
    writer_.Write(r);
}

void Nikon400Reader::line(const std::string& l) {
    const std::size_t comma = l.find(',');
    if (comma == std::string::npos) return;
    const std::string m = TrimSpaces(l.substr(comma + 1));
    if (m.empty()) return;
    const char kind = m[0] >= '0' && m[0] <= '9' ? m[0] : '0';
    if (kind == '0') {
        station(dtmFields(l));
        return;
    }
    if (kind != '1' && kind != '2' && kind != '3' && kind != '4') return;
    // The fields after the first comma after "MG".
    const std::size_t mg = m.find("MG");
    if (mg == std::string::npos) return;
    const std::size_t first = m.find(',', mg + 2);
    if (first == std::string::npos) return;
    const std::vector<std::string> t = dtmFields(m.substr(first + 1));
    if (kind == '2') {
        if (!current_ || !open_) return;
        ObservationRecord r;
        r.number = dtmField(t, 1).substr(0, kDtmNumberLength);
        r.code = dtmField(t, 2).substr(0, kDtmCodeLength);
        r.distance = number(t, 3, "odległość");
        r.direction = number(t, 4, "kierunek");
        r.vertical = number(t, 5, "kąt pionowy");
        r.targetHeight = number(t, 6, "wysokość celu");
        if (!r.number.empty()) writer_.Write(r);
        return;
    }
    PointRecord p;
    p.number = dtmField(t, 1).substr(0, PointRecord::NumberLength);
    p.code = dtmField(t, 2).substr(0, PointRecord::CodeLength);
    p.X = number(t, 3, "X");
    p.Y = number(t, 4, "Y");
    p.H = number(t, 5, "H");
    if (!p.number.empty() && Has(p.X) && Has(p.Y)) points_.push_back(p);
}

std::string Nikon400Reader::Finish() {
    lines_.Finish();
    closeStation();
    return ConversionResult(stations_);
}

}  // namespace kavro::transfer
