/*
 * Follows keyword lines as a small state machine and turns them into station tasks. A target line
 * fills pending_, the next line is its measurement, and the one after may be an offset; only then
 * is the row written, so a row lags behind its lines. awaitMeasurement_ and awaitOffset_ hold that
 * position. The first distance line of a station settles its modes, and later measurements of the
 * other kind are converted to them. Finish() writes what is still pending before it closes the
 * last station.
 */
#include "devices/tachymetry/sss.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/services/textformat.h"

namespace kavro::transfer {

namespace {

// rfind from position 0 can only match at the start, so the rest of the line is not searched.
bool begins(const std::string& l, const char* key) { return l.rfind(key, 0) == 0; }

std::string from(const std::string& l, std::size_t column) {
    return TrimSpaces(l.size() >= column ? l.substr(column - 1) : std::string());
}

// "dd-mm-yy" and "hh:mm" to the task's texts; empty when not a date or time.
std::string dateText(const std::string& d) {
    // "05-03-21" becomes "2021-03-05". The separators are not compared, and day 31 passes in every
    // month.
    if (d.size() < 8) return {};
    for (const std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u})
        if (!std::isdigit(static_cast<unsigned char>(d[i]))) return {};
    const int day = std::stoi(d.substr(0, 2)), month = std::stoi(d.substr(3, 2));
    if (day < 1 || day > 31 || month < 1 || month > 12) return {};
    return "20" + d.substr(6, 2) + "-" + d.substr(3, 2) + "-" + d.substr(0, 2);
}

std::string timeText(const std::string& t) {
    if (t.size() < 5) return {};
    for (const std::size_t i : {0u, 1u, 3u, 4u})
        if (!std::isdigit(static_cast<unsigned char>(t[i]))) return {};
    const int h = std::stoi(t.substr(0, 2)), m = std::stoi(t.substr(3, 2));
    if (h > 23 || m > 59) return {};
    // The hour loses its leading zero and the minutes keep theirs: "07:05" becomes "7:05".
    return std::to_string(h) + ":" + t.substr(3, 2);
}

// Where field k (1-based) of a comma list starts; npos when it has fewer.
std::size_t fieldStart(const std::string& list, int k) {
    // In "a,b,c" field 3 starts at 4. After a closing comma the start equals the length of the
    // list, which substr still accepts and returns as empty.
    std::size_t at = 0;
    for (int i = 1; i < k; ++i) {
        at = list.find(',', at);
        if (at == std::string::npos) return at;
        ++at;
    }
    return at;
}

}  // namespace

std::string SssField(const std::string& list, int k) {
    const std::size_t at = fieldStart(list, k);
    if (at == std::string::npos) return {};
    const std::size_t end = list.find(',', at);
    return TrimSpaces(list.substr(at, end == std::string::npos ? std::string::npos : end - at));
}

// Further commas stay in the text, so surplus fields are not silently cut from the last value.
std::string SssRest(const std::string& list, int k) {
    const std::size_t at = fieldStart(list, k);
    return at == std::string::npos ? std::string() : TrimSpaces(list.substr(at));
}

SssReader::SssReader(TaskWriter& writer, AngleUnit angles)
    : writer_(writer), angles_(angles), lines_([this](const std::string& l) { line(l); }) {}

double SssReader::number(const std::string& text) {
    const double v = ParseNumber(text);
    if (!Has(v) && !TrimSpaces(text).empty())
        problems_.push_back("wiersz " + std::to_string(lines_.LineNumber()) + ": " + text);
    return v;
}

// Writes the row only if it was measured, has a number and belongs to an open station. The state
// is cleared in any case, so a second call writes nothing.
void SssReader::writePending() {
    if (hasPending_ && !pending_.number.empty() && stationOpen_) writer_.Write(pending_);
    hasPending_ = false;
    pending_ = ObservationRecord{};
}

void SssReader::closeStation() {
    // The last row has been written by now: line() and Finish() settle a pending row before they
    // get here.
    if (!stationOpen_) return;
    writer_.Close(StationRecord(station_, instrumentHeight_, modes_));
    stationOpen_ = false;
    ++stations_;
}

namespace {

// Whether the last line of a file, one with no line end, holds the fields its
// kind needs: a measurement two (HV) or three, an offset three.
bool wholeFields(const std::string& l, std::size_t column, int needed) {
    const std::string f = from(l, column);
    // With three needed, "10.5,20" has too few fields, and "10.5,20," has three but the last is
    // empty; both count as cut short.
    return std::count(f.begin(), f.end(), ',') + 1 >= needed && !SssField(f, needed).empty();
}

}  // namespace

void SssReader::incomplete(int line) {
    problems_.push_back("wiersz " + std::to_string(line) + ": niepełny zapis");
}

void SssReader::line(const std::string& l) {
    const bool cut = !lines_.LineEnded();
    // The line after a target is taken as its measurement whatever it begins with, so this check
    // comes before the keywords.
    if (awaitMeasurement_) {
        awaitMeasurement_ = false;
        if (cut && !wholeFields(l, 3, begins(l, "HV") ? 2 : 3)) {
            incomplete(lines_.LineNumber());
            // The target is given up with its measurement; the row is not written half filled.
            hasPending_ = false;
            return;
        }
        measurement(l);
        // The row is held back for one more line, since an offset would still change it.
        awaitOffset_ = true;
        return;
    }
    if (awaitOffset_) {
        awaitOffset_ = false;
        if (begins(l, "OFFSET")) {
            if (cut && !wholeFields(l, 7, 3)) {
                incomplete(lines_.LineNumber());
                hasPending_ = false;
                return;
            }
            if (stationOpen_) offset(l);
            writePending();
            return;
        }
        // No offset came, so the row is finished. The line itself has not been used yet and goes
        // on to the keywords below.
        writePending();
    }
    if (begins(l, "DATE")) {
        std::string rest = TrimSpaces(l);
        const auto blank = rest.find(' ');
        rest = blank == std::string::npos ? std::string() : TrimSpaces(rest.substr(blank + 1));
        std::string date;
        SplitAtChar(rest, ',', date);
        // "DATE 05-03-21,07:05" is split at the comma. The writer takes both texts when a task is
        // closed, and an unreadable one is empty and leaves the task without it.
        writer_.TaskDate = dateText(TrimSpaces(date));
        writer_.TaskTime = timeText(TrimSpaces(rest));
    } else if (begins(l, "STN")) {
        closeStation();
        const std::string f = from(l, 4);
        station_ = SssField(f, 1).substr(0, 10);
        instrumentHeight_ = number(SssField(f, 2));
        modes_ = TaskModes{};
        // False for an empty name or a task the writer refuses; targets are then ignored or not
        // written until the next station.
        stationOpen_ = writer_.Begin(TrimSpaces(station_));
    } else if (begins(l, "SS")) {
        if (!stationOpen_) return;
        const std::string f = from(l, 3);
        pending_ = ObservationRecord{};
        pending_.number = SssField(f, 1).substr(0, 10);
        pending_.targetHeight = number(SssField(f, 2));
        pending_.code = SssField(f, 3).substr(0, 5);
        awaitMeasurement_ = true;
        // Kept for Finish(), which reports this line if the file ends before the measurement.
        targetLine_ = lines_.LineNumber();
    } else if (begins(l, "BKB") || begins(l, "FS") || (begins(l, "BS") && stationOpen_)) {
        const std::string f = from(l, 4);
        pending_ = ObservationRecord{};
        pending_.number = (f.find(',') == std::string::npos ? f : SssField(f, 1)).substr(0, 10);
        pending_.reference = true;
        // A bearing is complete on its own line, so it is written at once and waits for neither
        // measurement nor offset.
        if (begins(l, "BKB")) {
            pending_.direction = number(SssRest(f, 3));
            hasPending_ = true;
            writePending();
            return;
        }
        if (begins(l, "FS")) {
            pending_.targetHeight = number(SssField(f, 2));
            pending_.code = SssField(f, 3).substr(0, 5);
        } else {
            pending_.targetHeight = number(SssRest(f, 2));
        }
        awaitMeasurement_ = true;
        targetLine_ = lines_.LineNumber();
    }
}

void SssReader::measurement(const std::string& l) {
    const bool hd = begins(l, "HD");
    const bool hv = begins(l, "HV");
    const bool distanceLine = l.find("HD") != std::string::npos || l.find("SD") != std::string::npos;
    // Only the first distance line decides: "HD" gives horizontal distances and height
    // differences, otherwise slope distances and zenith angles. An "HV" line has no distance and
    // leaves the question open.
    if (!hv && distanceLine && !modes_.distanceDecided) {
        modes_.distanceDecided = modes_.verticalDecided = true;
        modes_.reduced = modes_.heightDiffs = hd;
    }
    const std::string f = from(l, 3);
    const double direction = number(SssField(f, 1));
    pending_.direction = direction;
    hasPending_ = true;
    if (hv) {
        pending_.vertical = number(SssRest(f, 2));
        return;
    }
    Readings r;
    r.direction = angles_.ToGrads(direction);
    double kindDistance = NoValue, kindVertical = NoValue;
    if (hd) {
        r.horizontal = kindDistance = number(SssField(f, 2));
        r.heightDiff = kindVertical = number(SssRest(f, 3));
    } else {
        kindVertical = number(SssField(f, 2));
        r.slope = kindDistance = number(SssRest(f, 3));
        double z = angles_.ToGrads(kindVertical);
        // Angles above 200 grads are mirrored for the conversion, so 290 becomes 110. kindVertical
        // keeps the angle as read.
        if (Has(z) && z > 200) z = 400 - z;
        r.zenith = z;
    }
    // A measurement of the station's own kind is stored as read, without a detour through grads.
    if (!distanceLine || hd == modes_.reduced) {
        pending_.distance = kindDistance;
        pending_.vertical = kindVertical;
        return;
    }
    double vertical = NoValue;
    ReduceToModes(r, modes_, pending_.distance, vertical);
    // The conversion works in grads, so an angle goes back to the file's unit; a height difference
    // has none to convert.
    pending_.vertical = modes_.heightDiffs ? vertical : angles_.FromGrads(vertical);
}

void SssReader::offset(const std::string& l) {
    if (!hasPending_) return;
    const std::string f = from(l, 7);
    const double radial = number(SssField(f, 1));
    const double transverse = number(SssField(f, 2));
    const double up = number(SssRest(f, 3));
    // On the horizontal distance and height difference, in either mode.
    Readings r;
    r.direction = angles_.ToGrads(pending_.direction);
    // One flag is enough here, as measurement() sets reduced and heightDiffs to the same value.
    if (modes_.reduced) {
        r.horizontal = pending_.distance;
        r.heightDiff = pending_.vertical;
    } else {
        r.slope = pending_.distance;
        r.zenith = angles_.ToGrads(pending_.vertical);
    }
    TaskModes horizontal;
    horizontal.reduced = horizontal.heightDiffs = true;
    double d = NoValue, dh = NoValue;
    ReduceToModes(r, horizontal, d, dh);
    // A missing part of the offset leaves its value as it was.
    if (Has(radial) && Has(d)) d += radial;
    if (Has(up) && Has(dh)) dh += up;
    double direction = r.direction;
    if (Has(transverse) && transverse != 0 && Has(d) && Has(direction) && d != 0) {
        // The turn needs the distance along the old line, so it is taken before d is replaced.
        // With d 40 and transverse 30 the turn is about 40.97 grads and d becomes 50; a direction
        // of 380 goes to 420.97 and is brought back to 20.97.
        const double turn = std::atan(std::fabs(transverse) / d) * kGradsPerRadian;
        d = std::sqrt(d * d + transverse * transverse);
        direction += transverse >= 0 ? turn : -turn;
        while (direction >= 400) direction -= 400;
        while (direction < 0) direction += 400;
    }
    pending_.direction = Has(direction) ? angles_.FromGrads(direction) : pending_.direction;
    if (modes_.reduced) {
        pending_.distance = d;
        pending_.vertical = dh;
    } else {
        // The task keeps slope distances and zenith angles, so the corrected pair is converted
        // back. Where no result comes out, the measured value stays.
        Readings back;
        back.horizontal = d;
        back.heightDiff = dh;
        double s = NoValue, z = NoValue;
        ReduceToModes(back, modes_, s, z);
        pending_.distance = Has(s) ? s : pending_.distance;
        pending_.vertical = Has(z) ? angles_.FromGrads(z) : pending_.vertical;
    }
}

std::string SssReader::Finish() {
    lines_.Finish();
    // A target whose measurement line never came.
    if (awaitMeasurement_) incomplete(targetLine_);
    // The file ended right after a measurement, with no line left to show that no offset follows.
    if (awaitOffset_) writePending();
    awaitOffset_ = awaitMeasurement_ = false;
    closeStation();
    // The writer belongs to the caller and may serve another file, which must not get this date.
    // Cleared after closeStation(), because closing the last task still reads it.
    writer_.TaskDate.clear();
    writer_.TaskTime.clear();
    return ConversionResult(stations_);
}

}  // namespace kavro::transfer
