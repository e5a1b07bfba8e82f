/*
 * Converts two line-coded survey formats into stations and observation rows for a TaskWriter. Each
 * reader collects the lines of one point in rec_, then passes them through RowInModes with the
 * modes of the current station and writes the row. A new station first closes the one before it,
 * because the closing record carries the old modes. Finish has to be called after the last input,
 * or an open point and the last station stay unwritten.
 */
#include "devices/tachymetry/aem.h"

#include "core/services/textformat.h"

namespace kavro::transfer {

namespace {

std::string aemCodeProblem(int line, const std::string& code) {
    return "wiersz " + std::to_string(line) + ": kod " + code;
}

}  // namespace

// Only the zenith is converted to grads for deciding and reducing; the direction is left out of
// both steps and copied back in its own unit. The modes come by reference and outlive the row, as
// closeStation later puts the same object into the station record.
ObservationRecord RowInModes(ObservationRecord rec, const Readings& inUnit, TaskModes& modes,
                             const AngleUnit& angles) {
    Readings r = inUnit;
    r.direction = NoValue;
    r.zenith = angles.ToGrads(inUnit.zenith);
    modes.Decide(r);
    double vertical = NoValue;
    ReduceToModes(r, modes, rec.distance, vertical);
    // A height difference is a length and stays as it is; an angle goes back from grads to the
    // file's unit.
    rec.vertical = modes.heightDiffs ? vertical : angles.FromGrads(vertical);
    rec.direction = inUnit.direction;
    return rec;
}

// The line callback holds this, so the reader must stay at one address while lines_ can call it.
AemReader::AemReader(TaskWriter& writer, AngleUnit angles)
    : writer_(writer), angles_(angles), lines_([this](const std::string& l) { line(l); }) {}

// Text that is no number is noted with its line and code, while an empty value passes silently.
// Both give NoValue and reading goes on.
double AemReader::number(const std::string& code, const std::string& value) {
    const double v = ParseNumber(value);
    if (!Has(v) && !value.empty()) problems_.push_back(aemCodeProblem(lines_.LineNumber(), code));
    return v;
}

void AemReader::line(const std::string& l) {
    const std::string code = l.substr(0, 3);
    std::string value = l.size() > 3 ? TrimSpaces(l.substr(3)) : std::string();
    // A '*' at the end of a line closes the point. It is cut from the value so that the number
    // still parses: "035 12.5*" gives code 035, value "12.5" and the end of the block.
    const bool ends = !l.empty() && l.back() == '*';
    if (!value.empty() && value.back() == '*') value = TrimSpaces(value.substr(0, value.size() - 1));
    // Inside a block a further 020 does not start a new point; it only replaces the number.
    if (code == "020" && !inBlock_) {
        inBlock_ = true;
        rec_ = ObservationRecord{};
        distance_ = vertical_ = NoValue;
    }
    if (inBlock_) {
        blockLine(code, value);
        if (ends) writePoint();
    } else if (code == "010") {
        // Must come before the modes are reset, since the old station's record is written with
        // them.
        closeStation();
        modes_ = TaskModes{};
        stationOpen_ = writer_.Begin(value.substr(0, 8));
    } else if (code == "014") {
        instrumentHeight_ = number(code, value);
    }
}

void AemReader::blockLine(const std::string& code, const std::string& value) {
    if (code == "020") {
        rec_.number = value.substr(0, 10);
    } else if (code == "030") {
        rec_.code = value.substr(0, 5);
    } else if (code == "035") {
        rec_.direction = number(code, value);
    } else if (code == "023" || code == "045" || code == "071") {
        // 023 is a height difference and 045 a zenith angle; 071 takes whichever kind came last.
        // After a 045, a 071 is thus read as a zenith angle, even in a later point, because the
        // kind is not reset with the block.
        if (code != "071") heightDiffKind_ = code == "023";
        vertical_ = number(code, value);
        verticalHeightDiff_ = heightDiffKind_;
    } else if (code == "061" || code == "051") {
        // 061 marks the distance as horizontal, 051 as slope; writePoint picks the field by this
        // flag.
        horizontalKind_ = code == "061";
        distance_ = number(code, value);
        distanceHorizontal_ = horizontalKind_;
    } else if (code == "024") {
        rec_.targetHeight = number(code, value);
    }
}

void AemReader::writePoint() {
    inBlock_ = false;
    Readings r;
    r.direction = rec_.direction;
    (distanceHorizontal_ ? r.horizontal : r.slope) = distance_;
    (verticalHeightDiff_ ? r.heightDiff : r.zenith) = vertical_;
    const ObservationRecord row = RowInModes(rec_, r, modes_, angles_);
    // Without an open station the point is dropped, though its unreadable values have already been
    // noted.
    if (stationOpen_) writer_.Write(row);
}

void AemReader::closeStation() {
    if (stationOpen_) {
        writer_.Close(StationRecord("", instrumentHeight_, modes_));
        ++stations_;
    }
    stationOpen_ = false;
    // Cleared so that a station without its own 014 line does not inherit this height.
    instrumentHeight_ = NoValue;
}

std::string AemReader::Finish() {
    // Comes first, as a last line handed over here may still belong to the open point.
    lines_.Finish();
    if (inBlock_) writePoint();
    closeStation();
    return ConversionResult(stations_);
}

RecotaReader::RecotaReader(TaskWriter& writer, AngleUnit angles)
    : writer_(writer), angles_(angles), lines_([this](const std::string& l) { line(l); }) {}

double RecotaReader::number(const std::string& code, const std::string& value) {
    const double v = ParseNumber(value);
    if (!Has(v) && !value.empty()) problems_.push_back(aemCodeProblem(lines_.LineNumber(), code));
    return v;
}

// The code stands in characters 4 to 6 and the value starts at the ninth. next_ falls back to Any
// on every line, so what a group or station line announces holds for the very next line only.
void RecotaReader::line(const std::string& l) {
    const std::string code = l.size() > 3 ? l.substr(3, 3) : std::string();
    const Next next = next_;
    next_ = Next::Any;
    if (inBlock_) {
        blockLine(code, l);
        return;
    }
    if (next == Next::AfterStation && code == "120") {
        beginPoint(l.size() > 8 ? TrimSpaces(l.substr(8, 8)) : std::string());
        blockLine(code, l);
        return;
    }
    if (next == Next::AfterGroup) {
        if (code == "110") {
            station(l);
            return;
        }
        if (code == "120") {
            beginPoint(l.size() > 8 ? TrimSpaces(l.substr(8, 8)) : std::string());
            blockLine(code, l);
            return;
        }
    }
    // A group line has "05" at index 8, a non-blank at index 16 and no first blank at index 3.
    // Only directly after one can a 110 open a station; a 120 may also follow the station line.
    const bool group = l.find(' ') != 3 && l.size() >= 17 && l.compare(8, 2, "05") == 0 && l[16] != ' ';
    if (group) next_ = Next::AfterGroup;
}

void RecotaReader::station(const std::string& l) {
    const std::size_t dot = l.find('.');
    const std::string text = l.size() > 8 ? l.substr(8, dot == std::string::npos ? std::string::npos : dot - 8)
                                          : std::string();
    // A repeated station text keeps the station open and only makes its next point a reference
    // again.
    if (stationCurrent_ && text != stationText_) closeStation();
    if (!stationCurrent_) {
        stationCurrent_ = true;
        stationText_ = text;
        modes_ = TaskModes{true, true, true, true};
        // Counted when the writer accepts the station, whereas AemReader counts on closing.
        if (writer_.Begin(TrimSpaces(text))) ++stations_;
    }
    firstPoint_ = true;
    next_ = Next::AfterStation;
}

void RecotaReader::beginPoint(const std::string& value) {
    inBlock_ = true;
    rec_ = ObservationRecord{};
    // The number ends before the dot and has at most ten characters: "101.000" becomes "101".
    rec_.number = value.substr(0, value.find('.')).substr(0, 10);
    // A real zero, not a missing value: no line code in this reader sets a target height.
    rec_.targetHeight = 0;
    rec_.reference = firstPoint_;
    firstPoint_ = false;
    distance_ = heightDiff_ = NoValue;
}

void RecotaReader::blockLine(const std::string& code, const std::string& l) {
    const std::string value = l.size() > 8 ? TrimSpaces(l.substr(8, 8)) : std::string();
    if (code == "135")
        rec_.direction = number(code, value);
    else if (code == "123" || code == "171")
        heightDiff_ = number(code, value);
    else if (code == "161")
        distance_ = number(code, value);
    else if (code == "000")
        rec_.code = l.size() > 8 ? TrimSpaces(l.substr(8, 5)).substr(0, 5) : std::string();
    // The point ends when the first '*' of the line is its eighteenth character.
    if (l.find('*') == 17) writePoint();
}

// Distances here are always horizontal and verticals always height differences, so no kind flags
// are needed.
void RecotaReader::writePoint() {
    inBlock_ = false;
    Readings r;
    r.direction = rec_.direction;
    r.horizontal = distance_;
    r.heightDiff = heightDiff_;
    if (writer_.IsOpen()) writer_.Write(RowInModes(rec_, r, modes_, angles_));
}

void RecotaReader::closeStation() {
    if (writer_.IsOpen()) writer_.Close(StationRecord("", 0, modes_));
    // Cleared even when the writer had nothing open, so that the next 110 line begins a station
    // afresh.
    stationCurrent_ = false;
}

std::string RecotaReader::Finish() {
    lines_.Finish();
    if (inBlock_) writePoint();
    closeStation();
    return ConversionResult(stations_);
}

}  // namespace kavro::transfer
