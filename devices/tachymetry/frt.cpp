/*
 * Reads Leica FRT lines by the marks they contain and writes each station as a task with its date.
 * "Data" lines move the current date to previous_, "NrSta" lines close one task and open another,
 * and the two observation marks add rows to the open task. The marks are tested one after another
 * rather than as alternatives, so a line holding several is handled for each in that order.
 */
#include "devices/tachymetry/frt.h"

#include <charconv>
#include <cstdio>
#include <system_error>

#include "core/services/textformat.h"

namespace kavro::transfer {

namespace {

// The whole text must be an integer: from_chars skips no blanks, and the end check refuses
// trailing characters, so " 5" and "5." both fail.
bool frtInteger(const std::string& text, int& out) {
    if (text.empty()) return false;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// dd?mm?yyyy as yyyy-mm-dd; empty when it is no valid date.
std::string frtDate(const std::string& word) {
    // The separators at columns 3 and 6 are not looked at: "05.03.2021" and "05-03-2021" both give
    // "2021-03-05".
    int d = 0, m = 0, y = 0;
    if (!frtInteger(LineColumns(word, 1, 2), d) || !frtInteger(LineColumns(word, 4, 5), m) ||
        !frtInteger(LineColumns(word, 7, 10), y))
        return {};
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // The month range is tested before days[m - 1] is read. The table allows 29 days in February,
    // so the last test refuses 29.02.1900, as 1900 is no leap year.
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > days[m - 1] || (m == 2 && d == 29 && !leap)) return {};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    return buf;
}

}  // namespace

FrtReader::FrtReader(TaskWriter& writer)
    : writer_(writer), lines_([this](const std::string& l) { line(l); }), numbers_(problems_) {}

void FrtReader::line(const std::string& l) {
    const std::size_t data = l.find("Data");
    if (data != std::string::npos) {
        // The first word after "Data", up to a blank or the end of the line.
        const std::string rest = TrimSpaces(l.substr(data + 4));
        // With date A, station 1, date B, station 2, the second "Data" line puts A into previous_,
        // and station 1 is closed with A when station 2 begins.
        previous_ = date_;
        date_ = frtDate(rest.substr(0, rest.find(' ')));
    }
    if (l.find("NrSta") != std::string::npos) {
        closeStation(previous_);
        station_ = StripLeadingZeros(TrimSpaces(LineColumns(l, 7, 16)), true).substr(0, 10);
        // The height is everything from column 33 on; the size test keeps substr from throwing on
        // a short line.
        instrumentHeight_ = numbers_.Read(l.size() > 32 ? std::string_view(l).substr(32) : std::string_view(),
                                          lines_.LineNumber(), "wysokość instrumentu");
        modes_ = TaskModes{};
        open_ = writer_.Begin(station_);
    }
    if (l.find("NrPkt") != std::string::npos) observation(l, false);
    if (l.find("NrNaw") != std::string::npos) observation(l, true);
}

void FrtReader::observation(const std::string& l, bool reference) {
    if (!open_) return;
    const int n = lines_.LineNumber();
    const double direction = numbers_.Read(LineColumns(l, 34, 42), n, "kierunek");
    const double zenith = numbers_.Read(LineColumns(l, 46, 54), n, "kąt pionowy");
    const double distance = numbers_.Read(LineColumns(l, 58, 66), n, "odległość");
    const double th = numbers_.Read(LineColumns(l, 71, 76), n, "wysokość celu");
    writer_.Write(SlopeRow(TrimSpaces(LineColumns(l, 7, 16)), TrimSpaces(LineColumns(l, 20, 29)), direction, zenith,
                           distance, th, reference, modes_));
}

void FrtReader::closeStation(const std::string& date) {
    if (!open_) return;
    // TaskDate is set just for this Close and cleared after it, so the date does not linger in the
    // writer.
    writer_.TaskDate = date;
    writer_.Close(StationRecord(station_, instrumentHeight_, modes_));
    writer_.TaskDate.clear();
    open_ = false;
    ++stations_;
}

std::string FrtReader::Finish() {
    lines_.Finish();
    // No further station line follows, so the last task takes date_ instead of previous_.
    closeStation(date_);
    return kConversionDone;
}

}  // namespace kavro::transfer
