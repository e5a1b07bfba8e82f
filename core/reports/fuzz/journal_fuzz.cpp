// Reads any bytes as an old results journal: the index keeps its limits,
// every report's lines start at its date line, every date is valid or empty,
// and every report converts to RTF.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/reports/journal.h"
#include "core/reports/rtfconvert.h"

namespace {

bool validDate(const ReportDate& d) {
    if (d.year == 0) return d.month == 0 && d.day == 0;
    return d.year > 0 && d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31;
}

std::size_t chars(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = SplitReportLines(bytes);
    bool truncated = false;
    const std::vector<JournalEntry> entries = IndexJournal(lines, truncated);
    if (entries.size() > static_cast<std::size_t>(kJournalMaxEntries)) std::abort();
    JournalDateOrder order = JournalDateOrder::Unknown;
    StyleState state;
    for (const JournalEntry& e : entries) {
        if (chars(e.title) > 50 || chars(e.date) > 10) std::abort();
        if (e.start < 0 || static_cast<std::size_t>(e.start) >= lines.size()) std::abort();
        const std::vector<std::string> report = JournalReportLines(lines, e);
        if (report.empty() || report.front() != lines[e.start]) std::abort();
        if (!validDate(ParseJournalDate(e.date, order))) std::abort();
        const std::string rtf = ConvertMarkupToRtf(report, par_wptools_t{}, state);
        if (rtf.rfind("{\\rtf1", 0) != 0) std::abort();
    }
    // Dates of any text.
    if (!validDate(ParseJournalDate(bytes.substr(0, 40), order))) std::abort();
    return 0;
}
