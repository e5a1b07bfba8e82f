/*
 * Reads fixed-column records in two forms and turns them into station tasks and a list of points.
 * The line feeder calls line(), which rejects a truncated last record and passes the others to
 * line33() or line5() by form. Station records close the task before and open the next; height
 * records set a target height that later observations take over. Observations count only while
 * stationOpen_ is set, but points are kept with or without a station.
 */
#include "devices/tachymetry/sdr.h"

#include <algorithm>

#include "core/services/textformat.h"

namespace kavro::transfer {

std::string SdrColumns(const std::string& line, std::size_t first, std::size_t last) {
    // A line that ends inside the field gives what is there: columns 9 to 20 of a 12-character
    // line are its last 4 characters. The check on first keeps substr from starting past the end.
    if (first < 1 || first > line.size() || last < first) return {};
    return line.substr(first - 1, last - first + 1);
}

std::string SdrNumber(const std::string& text) { return StripLeadingZeros(TrimSpaces(text), true); }

SdrReader::SdrReader(TaskWriter& writer, SdrForm form)
    : writer_(writer), form_(form), lines_([this](const std::string& l) { line(l); }) {}

// asItStands does not alter the value, it only adds the height remark to the problem text. Blank
// columns are no problem.
double SdrReader::number(const std::string& l, std::size_t first, std::size_t last, bool asItStands) {
    const std::string t = SdrColumns(l, first, last);
    const double v = ParseNumber(t);
    if (!Has(v) && !TrimSpaces(t).empty())
        problems_.push_back("wiersz " + std::to_string(lines_.LineNumber()) + ": kolumny " + std::to_string(first) +
                            "-" + std::to_string(last) + (asItStands ? " (wysokość)" : ""));
    return v;
}

namespace {

// The columns a record of the type needs to its last field read; 0 for a
// type the reader takes nothing from.
std::size_t recordLength(SdrForm form, const std::string& type) {
    // In observations the length ends with the direction in column 78. The code in columns 85-89
    // is not demanded, so a last record that lacks only its code is still read.
    if (form == SdrForm::Sdr33) {
        if (type == "02TP" || type == "02RS" || type == "09F1" || type == "09F2" || type == "07TP") return 78;
        if (type == "08TP" || type == "09NM" || type == "08CO" || type == "08KI") return 68;
        if (type == "03NM") return 9;
        return 0;
    }
    if (type == "02TP" || type == "02RS" || type == "02NM") return 46;
    if (type == "09F1" || type == "09F2" || type == "09NM") return 42;
    if (type == "03NM" || type == "03F1") return 9;
    if (type == "08NM") return 21;
    return 0;
}

}  // namespace

void SdrReader::line(const std::string& l) {
    const std::string type = l.substr(0, 4);
    // The last line of a file cut short: its record is not read.
    const bool content = std::any_of(l.begin(), l.end(), [](char c) { return static_cast<unsigned char>(c) > ' '; });
    // A field cut in the middle could still parse, as a wrong number: 123.4567 cut to 123.4. Hence
    // the length is checked before a field is read, and only on a line without a line end; a short
    // line inside the file is read as far as it goes.
    if (!lines_.LineEnded() && content && (l.size() < 4 || l.size() < recordLength(form_, type))) {
        problems_.push_back("wiersz " + std::to_string(lines_.LineNumber()) + ": niepełny zapis");
        return;
    }
    if (l.size() < 4) return;
    if (form_ == SdrForm::Sdr33)
        line33(type, l);
    else
        line5(type, l);
}

void SdrReader::openStation(const std::string& name, double instrumentHeight) {
    // When the name is empty or the writer refuses the task, stationOpen_ stays false and the
    // observations that follow are skipped up to the next station.
    if (name.empty() || !writer_.Begin(name)) return;
    stationOpen_ = true;
    observations_ = 0;
    instrumentHeight_ = instrumentHeight;
    // With no target height read yet, the instrument height stands in. Once set, the value carries
    // on to later stations until a height record changes it.
    if (!Has(targetHeight_)) targetHeight_ = instrumentHeight_;
}

void SdrReader::closeStation() {
    if (!stationOpen_) return;
    stationOpen_ = false;
    // SDR distances are slope distances, vertical values angles.
    if (form_ == SdrForm::Sdr33 && observations_ == 0) {
        // Nothing has reached the disk by then, because the writer only saves a task on Close.
        writer_.Discard();  // the task that was there stays
        return;
    }
    TaskModes slope;
    // With the empty number the writer names the station after its task file.
    writer_.Close(StationRecord("", instrumentHeight_, slope));
    ++stations_;
}

void SdrReader::line33(const std::string& type, const std::string& l) {
    if (type == "02TP" || type == "02RS") {
        // The old station is closed first, since opening the next one overwrites the observation
        // count and the instrument height.
        closeStation();
        std::string name = TrimSpaces(SdrColumns(l, 5, 20)).substr(0, 10);
        // A point in the name means that a number follows directly after a four-column name.
        // Columns 5-20 holding "0012" and then "5000.000" start with "00125000.0", so columns 5-8
        // are taken and the station is "12".
        if (name.find('.') != std::string::npos) name = TrimSpaces(SdrColumns(l, 5, 8));
        openStation(SdrNumber(name), number(l, 69, 78));
    } else if (type == "03NM" && stationOpen_) {
        targetHeight_ = number(l, 5, 9, true);
    } else if ((type == "09F1" || type == "09F2" || type == "07TP") && stationOpen_) {
        ObservationRecord r;
        r.number = SdrNumber(TrimSpaces(SdrColumns(l, 21, 36)).substr(0, 10));
        r.targetHeight = targetHeight_;
        r.distance = number(l, 37, 46);
        r.vertical = number(l, 53, 62);
        r.direction = number(l, 69, 78);
        r.code = TrimSpaces(SdrColumns(l, 85, 89)).substr(0, 5);
        r.reference = type == "07TP";
        // A record without a direction is not counted either, so a station holding only such
        // records is discarded.
        if (Has(r.direction)) {
            writer_.Write(r);
            ++observations_;
        }
    }
    // Not an else branch: a station record opens the task above and here also gives the
    // coordinates of the station as a point.
    if (type == "08TP" || type == "09NM" || type == "02TP" || type == "02RS" || type == "08CO" || type == "08KI") {
        PointRecord p;
        p.number = SdrNumber(TrimSpaces(SdrColumns(l, 5, 20)).substr(0, 10));
        p.X = number(l, 21, 36);
        p.Y = number(l, 37, 52);
        p.H = number(l, 53, 68);
        // The height may be missing; number, X and Y may not.
        if (!p.number.empty() && Has(p.X) && Has(p.Y)) points_.push_back(p);
    }
}

void SdrReader::line5(const std::string& type, const std::string& l) {
    if (type == "02TP" || type == "02RS" || type == "02NM") {
        closeStation();
        openStation(SdrNumber(SdrColumns(l, 5, 8)), number(l, 37, 46));
    } else if ((type == "03NM" || type == "03F1") && stationOpen_) {
        targetHeight_ = number(l, 5, 9, true);
    } else if (type == "08NM") {
        PointRecord p;
        p.number = SdrNumber(SdrColumns(l, 5, 20)).substr(0, PointRecord::NumberLength);
        // The coordinates are separated by blanks from column 21 on, not set in fixed columns.
        // They are parsed directly, so an unreadable one adds no problem, and without X or Y the
        // point is left out.
        std::string rest = l.size() > 20 ? TrimLeadingBlanks(l.substr(20)) : std::string();
        std::string x, y;
        SplitAtChar(rest, ' ', x);
        SplitAtChar(rest, ' ', y);
        p.X = ParseNumber(x);
        p.Y = ParseNumber(y);
        p.H = ParseNumber(TrimSpaces(rest));
        if (!p.number.empty() && Has(p.X) && Has(p.Y)) points_.push_back(p);
    } else if ((type == "09F1" || type == "09F2" || type == "09NM") && stationOpen_) {
        ObservationRecord r;
        r.number = SdrNumber(SdrColumns(l, 9, 12));
        r.code = TrimSpaces(SdrColumns(l, 43, 47));
        r.targetHeight = targetHeight_;
        r.distance = number(l, 13, 22);
        r.vertical = number(l, 23, 32);
        r.direction = number(l, 33, 42);
        writer_.Write(r);
        ++observations_;
    }
}

std::string SdrReader::Finish() {
    // The feeder comes first, as a last line without a line end can still add an observation to
    // the open station.
    lines_.Finish();
    closeStation();
    return ConversionResult(stations_);
}

}  // namespace kavro::transfer
