#pragma once
// The results journal wyniki.geo of older program versions: its reports are
// indexed by their title lines, converted to RTF and filed in the project's
// report register when the register browser opens. The journal keeps its
// name until every report in it has been filed; then it becomes wyniki.ge_.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/reports/markup.h"
#include "core/reports/reportparams.h"

// The most reports one import takes.
inline constexpr int kJournalMaxEntries = 1500;

struct JournalEntry {
    std::string title;  // at most 50 characters
    std::string date;   // the date line's text, at most 10 characters
    int start = 0;      // 0-based index of the report's date line (or its first line)
};

// The digits at the start, at the end, and after the first non-digit that
// follows the leading digits; 1 when there are none.
int LeadingNumber(std::string_view text);
int TrailingNumber(std::string_view text);
int MiddleNumber(std::string_view text);

// Each '^' up to and including the next '^' (or to the end) removed.
std::string RemoveDirectiveGroups(std::string_view text);

// The order of a journal date: day first ("12.3.98") or year first
// ("2003.12.5"); an import remembers the last order it recognised.
enum class JournalDateOrder { Unknown, DayFirst, YearFirst };

// A journal date; {0,0,0} when it is no valid date. Years of one or two
// digits are 2000 to 2005 for 0 to 5 and 1906 to 1999 for 6 to 99; longer
// years are taken as written.
ReportDate ParseJournalDate(std::string_view text, JournalDateOrder& remembered);

// The reports of the journal's physical lines, in order, at most
// kJournalMaxEntries; `truncated` tells whether there were more.
std::vector<JournalEntry> IndexJournal(const std::vector<std::string>& lines, bool& truncated);
// The physical lines of one report: from its date line up to the next date line.
std::vector<std::string> JournalReportLines(const std::vector<std::string>& lines, const JournalEntry& entry);

struct JournalImport {
    bool found = false;     // there was a journal
    bool imported = false;  // its reports are filed and it was renamed
    int reports = 0;
};

// Files the reports of <project>/wyniki.geo in the register (in one
// transaction: all or none) and then renames the journal to wyniki.ge_. The
// messages are shown through platform/ui. On any failure the journal keeps
// its name and nothing is filed.
JournalImport ImportOldJournal(const std::string& projectDir, const par_wptools_t& params);
