/*
 * Reads GSI8 lines into one task per station. LineFeeder passes lines to line(), which routes them
 * by their first two digits to station(), block() or observation(). A block line writes nothing
 * itself: it leaves a reference number or a target height for later observations. The station
 * record is written in closeStation(), so an instrument height met on an observation line still
 * reaches it.
 */
#include "devices/tachymetry/wildrec.h"

#include "devices/tachymetry/gre4.h"

namespace kavro::transfer {

WildRecReader::WildRecReader(TaskWriter& writer, AngleUnit angles)
    : writer_(writer), angles_(angles), lines_([this](const std::string& l) { line(l); }) {}

void WildRecReader::problem(const std::string& what) {
    problems_.push_back("wiersz " + std::to_string(lines_.LineNumber()) + ": " + what);
}

void WildRecReader::line(const std::string& l) {
    if (l.rfind("41", 0) == 0) {
        if (l.find("45..") != std::string::npos)
            station(l);
        else
            block(l);
    } else if (l.rfind("11", 0) == 0) {
        observation(l);
    }
}

void WildRecReader::station(const std::string& l) {
    // Must precede the resets below, which would wipe the height and modes that the old station's
    // record needs.
    closeStation();
    Gsi8Line words(l, lines_.LineNumber(), problems_);
    instrumentHeight_ = NoValue;
    targetHeight_ = NoValue;
    pending_.clear();
    modes_ = TaskModes{};
    const std::optional<GsiWord> number = words.Found("44....");
    station_ = Gsi8Line::Number(number);
    if (const auto ih = words.Found("45....")) instrumentHeight_ = words.Data(ih, 100);
    stationOpen_ = writer_.Begin(station_.substr(0, 8));
    if (!stationOpen_ && station_.empty()) problem("słowo 44");
}

void WildRecReader::block(const std::string& l) {
    Gsi8Line words(l, lines_.LineNumber(), problems_);
    const std::optional<GsiWord> w = words.Found("42....");
    // A shorter line has no complete code at characters 14 and 15.
    if (!w || l.size() < 15) return;
    const std::string code = l.substr(13, 2);
    if (code == "99")
        pending_ = Gsi8Line::Number(w);
    else if (code == "13")
        targetHeight_ = words.Data(w, 100);
}

void WildRecReader::observation(const std::string& l) {
    Gsi8Line words(l, lines_.LineNumber(), problems_);
    std::string number;
    bool reference = false;
    if (!pending_.empty()) {
        number = pending_;
        // Set before the 87 and 88 words are read: an 87 word on this line replaces it, while an
        // 88 word changes only the instrument height.
        targetHeight_ = instrumentHeight_;
        pending_.clear();
        reference = true;
    } else {
        number = Gsi8Line::Number(words.At(1, "11"));
    }
    Readings r = words.Observation(true);
    if (const auto th = words.Found("87..")) targetHeight_ = words.Length(th);
    if (const auto ih = words.Found("88..")) instrumentHeight_ = words.Length(ih);
    // The module records 0 for a distance not measured.
    if (r.slope == 0) r.slope = NoValue;
    if (r.horizontal == 0) r.horizontal = NoValue;
    if (!stationOpen_) {
        problem("bez stanowiska");
        return;
    }
    ObservationRecord rec = WildRow(r, modes_, angles_);
    rec.number = number.substr(0, 10);
    rec.targetHeight = targetHeight_;
    rec.reference = reference;
    writer_.Write(rec);
}

void WildRecReader::closeStation() {
    if (!stationOpen_) return;
    writer_.Close(StationRecord(station_.substr(0, 10), instrumentHeight_, modes_));
    stationOpen_ = false;
    ++stations_;
}

std::string WildRecReader::Finish() {
    // May still call line() for a last line without an end, so the station has to stay open until
    // then.
    lines_.Finish();
    closeStation();
    return ConversionResult(stations_);
}

}  // namespace kavro::transfer
