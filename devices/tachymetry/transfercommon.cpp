/*
 * Holds the pieces that instrument readers build on: number parsing, line cutting, angle
 * conversion, the modes of a task and the storing of points. TaskModes::Decide() fixes the modes
 * from a row, ReduceToModes() brings a row's values to them, and StationRecord() puts them into
 * the record that closes the task. A missing value is passed on as NoValue.
 */
#include "devices/tachymetry/transfercommon.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace kavro::transfer {

double AngleUnit::FromGrads(double g) const {
    return Has(g) ? geometry::GradsToAngle(options, options.AnglesInGrads, g) : NoValue;
}
double AngleUnit::ToGrads(double a) const {
    return Has(a) ? geometry::AngleToGrads(options, options.AnglesInGrads, a) : NoValue;
}

// When a row has both, a slope distance wins over a horizontal one and a zenith over a height
// difference. What is decided stays, whatever later rows bring.
void TaskModes::Decide(const Readings& r) {
    if (!distanceDecided && (Has(r.slope) || Has(r.horizontal))) {
        distanceDecided = true;
        reduced = !Has(r.slope);
    }
    if (!verticalDecided && (Has(r.zenith) || Has(r.heightDiff))) {
        verticalDecided = true;
        heightDiffs = !Has(r.zenith);
    }
}

// Measured values are kept and only gaps are filled, each step using what earlier ones found, so
// the order matters. Slope 100 at zenith 50 grads gives 70.711 for both horizontal distance and
// height difference.
void ReduceToModes(const Readings& r, const TaskModes& m, double& distance, double& vertical) {
    const double z = Has(r.zenith) ? r.zenith / kGradsPerRadian : NoValue;
    // Horizontal distance and height difference, from whatever the row has.
    double hd = r.horizontal, dh = r.heightDiff;
    if (!Has(hd) && Has(r.slope) && Has(z)) hd = r.slope * std::sin(z);
    if (!Has(dh) && Has(r.slope) && Has(z)) dh = r.slope * std::cos(z);
    // A zenith of 0 has sine 0 and would divide by zero.
    if (!Has(dh) && Has(hd) && Has(z) && std::sin(z) != 0) dh = hd * std::cos(z) / std::sin(z);
    double s = r.slope;
    if (!Has(s) && Has(hd) && Has(dh)) s = std::sqrt(hd * hd + dh * dh);
    if (!Has(s) && Has(hd) && Has(z) && std::sin(z) != 0) s = hd / std::sin(z);
    double zen = r.zenith;
    // Distance 10 with height difference 10 gives zenith 50, with -10 it gives 150.
    if (!Has(zen) && Has(hd) && Has(dh)) zen = 100 - std::atan2(dh, hd) * kGradsPerRadian;
    if (!Has(zen) && Has(s) && Has(dh) && s != 0 && std::fabs(dh) <= s) zen = std::acos(dh / s) * kGradsPerRadian;
    distance = m.reduced ? hd : s;
    vertical = m.heightDiffs ? dh : zen;
    if (!Has(distance)) distance = NoValue;
    if (!Has(vertical)) vertical = NoValue;
}

ObservationRecord StationRecord(const std::string& number, double instrumentHeight, const TaskModes& modes) {
    ObservationRecord s;
    s.number = number;
    // A station record uses the observation fields as flags, 1 for horizontal distances and 1 for
    // height differences, and carries the instrument height as target height.
    s.distance = modes.reduced ? 1 : 0;
    s.vertical = modes.heightDiffs ? 1 : 0;
    s.targetHeight = instrumentHeight;
    return s;
}

void LineFeeder::give(bool ended) {
    // Counted before the call, so LineNumber() inside the callback names the line being given. The
    // callback must copy what it keeps, as pending_ is cleared right after.
    ++number_;
    ended_ = ended;
    line_(pending_);
    pending_.clear();
    ended_ = true;
}

void LineFeeder::Feed(std::string_view bytes) {
    for (const char c : bytes) {
        // afterCr_ outlives the call: "a\r" followed by "\nb" in the next piece ends one line, not
        // two.
        const bool lfOfCrLf = afterCr_ && c == '\n';
        afterCr_ = c == '\r';
        if (lfOfCrLf) continue;
        if (c == '\n' || c == '\r')
            give(true);
        else
            pending_ += c;
    }
}

void LineFeeder::Finish() {
    afterCr_ = false;
    if (!pending_.empty()) give(false);
}

std::string StripLeadingZeros(const std::string& text, bool keepZero) {
    const std::size_t first = text.find_first_not_of('0');
    if (first == std::string::npos) return text.empty() || !keepZero ? std::string() : std::string("0");
    return text.substr(first);
}

double ParseNumber(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    if (b == e) return NoValue;
    const std::string t(text.substr(b, e - b));
    // Digits, one point, a sign in front and an exponent only.
    std::size_t i = 0;
    if (t[i] == '+' || t[i] == '-') ++i;
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(t[i])))
            digits = true;
        else if (t[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digits) return NoValue;
    if (i < t.size()) {
        if ((t[i] != 'e' && t[i] != 'E') || i + 1 >= t.size()) return NoValue;
        std::size_t j = i + 1;
        if (t[j] == '+' || t[j] == '-') ++j;
        if (j >= t.size()) return NoValue;
        for (; j < t.size(); ++j)
            if (!std::isdigit(static_cast<unsigned char>(t[j]))) return NoValue;
    }
    // strtod alone would also take "0x10", "inf" or the start of "12abc"; the checks above exclude
    // them. "1e999" overflows to infinity and gives NoValue, as does a number that reaches
    // kAbsent.
    const double v = std::strtod(t.c_str(), nullptr);
    return std::isfinite(v) && std::fabs(v) < kAbsent ? v : NoValue;
}

std::string ConversionResult(int stations) {
    return "Konwersja zakończona\r\nWczytano stanowisk: " + std::to_string(stations);
}

std::string StoreTransferPoints(const std::vector<PointRecord>& points, PointStoreSession& session,
                                kavro::db::Table* baseTable, Ttabele* workTable) {
    if (points.empty()) return {};
    if (!workTable)
        return "Punkty (" + std::to_string(points.size()) +
               ") nie zostały zapisane: nie ma tabeli roboczej, do której można pisać.";
    BeginPointStore(session);
    std::size_t stored = 0;
    for (const PointRecord& p : points) {
        if (session.StoreAborted) break;
        StorePoint(session, p, baseTable, workTable);
        ++stored;
    }
    // Runs after an abort too, so the batch begun above is ended either way.
    EndPointStore(session, workTable);
    if (stored < points.size())
        return "Zapis punktów przerwany: zapisano " + std::to_string(stored) + " z " + std::to_string(points.size()) +
               ".";
    return {};
}

}  // namespace kavro::transfer
