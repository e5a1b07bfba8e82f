/*
 * Turns "S" and "D" lines into tasks of slope distance rows, ignoring lines that begin otherwise.
 * An "S" line closes the task before it and opens the next; "D" lines are written to the open task
 * and skipped when there is none. The modes start afresh with each station and are shared by its
 * rows, and Finish closes the last one.
 */
#include "devices/tachymetry/fcte.h"

#include "core/services/textformat.h"
#include "devices/tachymetry/frt.h"

namespace kavro::transfer {

FcteReader::FcteReader(TaskWriter& writer)
    : writer_(writer), lines_([this](const std::string& l) { line(l); }), numbers_(problems_) {}

void FcteReader::line(const std::string& l) {
    if (l.empty() || (l[0] != 'S' && l[0] != 'D')) return;
    // The columns below count from the first character left after trimming, not from the start of
    // the line.
    const std::string body = TrimSpaces(l.size() > 2 ? l.substr(2) : std::string());
    const int n = lines_.LineNumber();
    const std::size_t blank = body.find(' ');
    const std::string first = TrimSpaces(body.substr(0, blank));
    if (l[0] == 'S') {
        // Closing comes first, while number_, instrumentHeight_ and modes_ still belong to the old
        // station.
        closeStation();
        number_ = TrimSpaces(first.substr(0, 10));
        // The second word is skipped; the height is all after it.
        std::string rest;
        // For the body "101 x 1.55", after is "x 1.55" and rest is " 1.55". With fewer than three
        // words rest stays empty, and the height is absent without a problem.
        if (blank != std::string::npos) {
            const std::string after = TrimSpaces(body.substr(blank));
            const std::size_t second = after.find(' ');
            if (second != std::string::npos) rest = after.substr(second);
        }
        instrumentHeight_ = numbers_.Read(rest, n, "wysokość instrumentu");
        modes_ = TaskModes{};
        // If the writer does not open the task, the "D" lines up to the next "S" line are skipped.
        open_ = writer_.Begin(number_.substr(0, 8));
        return;
    }
    if (!open_) return;
    const double th = numbers_.Read(LineColumns(body, 31, 38), n, "wysokość celu");
    const double direction = numbers_.Read(LineColumns(body, 40, 47), n, "kierunek");
    const double zenith = numbers_.Read(LineColumns(body, 48, 55), n, "kąt pionowy");
    // A body of 60 characters or fewer has no distance.
    const double distance = body.size() > 60 ? numbers_.Read(LineColumns(body, 59, 66), n, "odległość") : NoValue;
    writer_.Write(SlopeRow(first, TrimSpaces(LineColumns(body, 10, 14)), direction, zenith, distance, th, false,
                           modes_));
}

void FcteReader::closeStation() {
    if (!open_) return;
    writer_.Close(StationRecord(number_, instrumentHeight_, modes_));
    open_ = false;
    ++stations_;
    instrumentHeight_ = NoValue;
}

std::string FcteReader::Finish() {
    lines_.Finish();
    closeStation();
    return kConversionDone;
}

}  // namespace kavro::transfer
