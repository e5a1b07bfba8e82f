/*
 * Turns lines into task rows as they arrive: a "41" line leaves its code waiting, and an "11" line
 * becomes a row. The instrument height decides when one task is closed and the next begun. Finish
 * closes the last station, which no later line would do.
 */
#include "devices/tachymetry/tc600.h"

#include <cmath>

#include "core/services/textformat.h"
#include "devices/tachymetry/gre4.h"

namespace kavro::transfer {

Tc600Reader::Tc600Reader(TaskWriter& writer, AngleUnit angles)
    : writer_(writer), angles_(angles), lines_([this](const std::string& l) { line(l); }) {}

void Tc600Reader::line(const std::string& l) {
    if (l.rfind("41", 0) == 0)
        code_ = l.size() > 12 ? TrimSpaces(l.substr(12, 3)) : std::string();
    else if (l.rfind("11", 0) == 0)
        observation(l);
}

void Tc600Reader::observation(const std::string& l) {
    Gsi8Line words(l, lines_.LineNumber(), problems_);
    const Readings r = words.Observation(false);
    const double th = words.Length(words.Found("87.."));
    const double ih = words.Length(words.Found("88.."));
    // A line without word 88 stays in the current station: heights 1.600, none, 1.600, 1.550 make
    // stations 1 and 2.
    const bool changed = Has(ih) && (!Has(instrumentHeight_) || std::fabs(ih - instrumentHeight_) > 1e-9);
    if (!stationOpen_ || changed) {
        // Comes before begun_ and modes_ change, since the old station's record is made from them.
        closeStation();
        modes_ = TaskModes{};
        stationOpen_ = writer_.Begin(std::to_string(++begun_));
        instrumentHeight_ = Has(ih) ? ih : th;
    }
    ObservationRecord rec = WildRow(r, modes_, angles_);
    rec.number = Gsi8Line::Number(words.At(1, "11")).substr(0, 10);
    if (!code_.empty() && code_ != "-1") rec.code = code_.substr(0, 5);
    // Cleared even when the row is not written, so a code never passes to a later observation.
    code_.clear();
    rec.targetHeight = th;
    if (stationOpen_ && (Has(rec.distance) || Has(rec.vertical) || Has(rec.direction))) writer_.Write(rec);
}

void Tc600Reader::closeStation() {
    if (!stationOpen_) return;
    writer_.Close(StationRecord(std::to_string(begun_), instrumentHeight_, modes_));
    stationOpen_ = false;
    ++stations_;
}

std::string Tc600Reader::Finish() {
    lines_.Finish();
    closeStation();
    return ConversionResult(stations_);
}

}  // namespace kavro::transfer
