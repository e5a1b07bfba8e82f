/*
 * Turns an item-coded observation file into tasks, one line at a time. The line feeder calls
 * line(), which follows header, station and observation through next_ and inObservation_; item()
 * gathers the readings up to the closing mark and writeObservation() hands them to the writer. A
 * new station or Finish() closes the task before it, so closeStation() has to run before the
 * writer begins another.
 */
#include "devices/tachymetry/reta.h"

#include "core/services/textformat.h"
#include "devices/tachymetry/aem.h"

namespace kavro::transfer {

RetaReader::RetaReader(TaskWriter& writer, AngleUnit angles)
    : writer_(writer), angles_(angles), lines_([this](const std::string& l) { line(l); }) {}

// Reads columns 9 to 16. A blank value adds no problem; text that is no number does, with its line
// and code.
double RetaReader::number(const std::string& code, const std::string& l) {
    const std::string text = l.size() > 8 ? TrimSpaces(l.substr(8, 8)) : std::string();
    const double v = ParseNumber(text);
    if (!Has(v) && !text.empty())
        problems_.push_back("wiersz " + std::to_string(lines_.LineNumber()) + ": kod " + code);
    return v;
}

void RetaReader::line(const std::string& l) {
    const std::string code = l.size() > 3 ? l.substr(3, 3) : std::string();
    const Next next = next_;
    // Cleared on each line, so a header or station counts only for the line directly after it.
    next_ = Next::Any;
    if (inObservation_) {
        item(code, l);
        return;
    }
    if (next == Next::AfterStation && code == "120") {
        beginObservation(l, true);
        return;
    }
    if (next == Next::AfterHeader && code == "110") {
        closeStation();
        const std::string number =
            StripLeadingZeros(l.size() > 8 ? TrimSpaces(l.substr(8, 7)) : std::string(), true);
        modes_ = TaskModes{true, true, true, true};
        writer_.Begin(number);
        next_ = Next::AfterStation;
        return;
    }
    if (next == Next::AfterHeader && code == "120") {
        beginObservation(l, false);
        return;
    }
    if (l.find(' ') != 3 && l.find(" 51") != std::string::npos) next_ = Next::AfterHeader;
}

void RetaReader::beginObservation(const std::string& l, bool reference) {
    inObservation_ = true;
    rec_ = ObservationRecord{};
    rec_.number = StripLeadingZeros(l.size() > 8 ? TrimSpaces(l.substr(8, 7)) : std::string(), true).substr(0, 10);
    rec_.targetHeight = 0;
    rec_.reference = reference;
    // An item missing from this observation must not take the value of the one before.
    distance_ = heightDiff_ = NoValue;
}

void RetaReader::item(const std::string& code, const std::string& l) {
    if (code == "131")
        rec_.direction = number(code, l);
    else if (code == "123" || code == "171")
        heightDiff_ = number(code, l);
    else if (code == "161")
        distance_ = number(code, l);
    else if (code == "000")
        rec_.code = l.size() > 8 ? TrimSpaces(l.substr(8, 5)).substr(0, 5) : std::string();
    // The closing line is itself an item, so it is read before the observation is written.
    if (l.find('*') == 17) writeObservation();
}

void RetaReader::writeObservation() {
    inObservation_ = false;
    Readings r;
    r.direction = rec_.direction;
    r.horizontal = distance_;
    r.heightDiff = heightDiff_;
    // Observations before a station, or after one the writer refused, have no open task and are
    // dropped.
    if (writer_.IsOpen()) writer_.Write(RowInModes(rec_, r, modes_, angles_));
}

void RetaReader::closeStation() {
    if (!writer_.IsOpen()) return;
    ObservationRecord s = StationRecord("", 0, modes_);
    writer_.Close(s);
    ++stations_;
}

std::string RetaReader::Finish() {
    lines_.Finish();
    // An observation cut off by the end of the file is written with the items it has.
    if (inObservation_) writeObservation();
    closeStation();
    return ConversionResult(stations_);
}

}  // namespace kavro::transfer
