/*
 * Builds observations from log records that carry one value apiece. line() gathers the values in
 * pending_ until the next point or station record, or Finish, makes flush() write them as one
 * observation of the open station. The instrument height and modes_ are held meanwhile and go into
 * the station's record when closeStation() writes it.
 */
#include "devices/tachymetry/pentax.h"

#include "core/services/textformat.h"
#include "devices/tachymetry/fieldtext.h"

namespace kavro::transfer {

PentaxReader::PentaxReader(TaskWriter& writer, PentaxForm form, StationQuestion askStation)
    : writer_(writer), form_(form), ask_(std::move(askStation)), lines_([this](const std::string& l) { line(l); }) {}

bool PentaxReader::begin(const std::string& name) {
    station_ = TrimSpaces(name).substr(0, 15);
    modes_ = TaskModes{};
    open_ = writer_.Begin(station_);
    return open_;
}

// False when no question is set or the answer is missing or blank; no task begins then, and
// flush() discards the pending point.
bool PentaxReader::askAndBegin() {
    if (!ask_) return false;
    const std::optional<std::string> answer = ask_();
    if (!answer || TrimSpaces(*answer).empty()) return false;
    return begin(*answer);
}

void PentaxReader::line(const std::string& l) {
    if (l.size() < 5) return;
    // From "0001STA 101*" this takes "STA 101", so the kind is "STA" and the value "101".
    const std::string record = l.substr(4, l.size() - 5);
    const std::string kind = record.substr(0, 3);
    const std::string value = TrimSpaces(record.size() > 4 ? record.substr(4) : std::string());
    const bool pcs = form_ == PentaxForm::Pcs300;
    FieldNumbers numbers(problems_);
    const int n = lines_.LineNumber();
    if (kind == (pcs ? "STA" : "STS")) {
        // The pending point still belongs to the old station, so it is flushed before that station
        // closes.
        flush();
        closeStation();
        // Before the station's own height comes, none.
        instrumentHeight_ = NoValue;
        if (!value.empty())
            begin(value);
        else
            askAndBegin();
    } else if (kind == (pcs ? "PPT" : "PPD")) {
        flush();
        if (!open_) askAndBegin();
        pending_.number = value.substr(0, 10);
    } else if (kind == "INH") {
        instrumentHeight_ = numbers.Read(value, n, "wysokość instrumentu");
    } else if (kind == "PPH") {
        pending_.targetHeight = numbers.Read(value, n, "wysokość celu");
    } else if (kind == "RTH") {
        pending_.r.direction = numbers.Read(value, n, "kierunek");
    } else if (kind == "RTV") {
        pending_.r.zenith = numbers.Read(value, n, "kąt pionowy");
    } else if (kind == "RTD") {
        const double d = numbers.Read(value, n, "odległość");
        // A distance of 0 is taken as no distance.
        pending_.r.horizontal = d == 0 ? NoValue : d;
    }
}

void PentaxReader::flush() {
    Pending p = std::move(pending_);
    pending_ = Pending{};
    if (!open_ || !p.any()) return;
    // Decide comes before the reduction, which works with modes_, as the station's record does
    // later.
    modes_.Decide(p.r);
    ObservationRecord rec;
    rec.number = p.number;
    rec.direction = p.r.direction;
    rec.targetHeight = p.targetHeight;
    ReduceToModes(p.r, modes_, rec.distance, rec.vertical);
    writer_.Write(rec);
}

void PentaxReader::closeStation() {
    if (!open_) return;
    writer_.Close(StationRecord(station_, instrumentHeight_, modes_));
    open_ = false;
    ++stations_;
}

std::string PentaxReader::Finish() {
    lines_.Finish();
    flush();
    closeStation();
    return ConversionResult(stations_);
}

}  // namespace kavro::transfer
