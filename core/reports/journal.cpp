/*
 * Turns an old results journal into rows of the report register. The lines are read once; a first
 * pass decodes them and notes for each title line the date line last seen above it, then each
 * report's still encoded lines go to the RTF converter. Dates come from three numbers picked out
 * of free text, and the order of day and year that was recognised is carried from one report to
 * the next. All rows go into one transaction, and the journal is renamed only after the commit, so
 * a run that fails before that finds it again next time.
 */
#include "core/reports/journal.h"

#include <algorithm>
#include <cstdio>

#include "core/reports/register.h"
#include "core/reports/rtfconvert.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/ui/ui.h"

namespace {

namespace db = kavro::db;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a run of digits, saturated well above any date part.
int digitsValue(std::string_view digits) {
    long v = 0;
    // The cap is applied at every digit, so a long run cannot overflow: 20031205 reaches 1000000
    // at its seventh digit and stays there, and validDate rejects that as a year, month or day.
    for (char c : digits) v = std::min(v * 10 + (c - '0'), 1000000L);
    return static_cast<int>(v);
}

// The first `n` characters of UTF-8 text.
std::string firstChars(const std::string& text, std::size_t n) {
    std::size_t i = 0, chars = 0;
    while (i < text.size() && chars < n) {
        // The first byte is taken whatever it is, then its continuation bytes (10xxxxxx), so the
        // cut never falls inside a character.
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        ++chars;
    }
    return text.substr(0, i);
}

bool validDate(int y, int m, int d) {
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 is a leap year and 1900 is not, so 29 February passes only for the first.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

// A year of one or two digits: 0 to 5 are 2000 to 2005, 6 to 99 are 1906
// to 1999; longer years are taken as written.
int fullYear(int year, int digits) {
    // The number of written digits decides, not the value: "05" gives 2005, but "005" stays year
    // 5.
    if (digits > 2) return year;
    return year <= 5 ? 2000 + year : 1900 + year;
}

// The number of digits of the leading and trailing numbers.
int leadingDigits(std::string_view t) {
    int n = 0;
    while (n < static_cast<int>(t.size()) && isDigit(t[n])) ++n;
    return n;
}
int trailingDigits(std::string_view t) {
    int n = 0;
    while (n < static_cast<int>(t.size()) && isDigit(t[t.size() - 1 - n])) ++n;
    return n;
}

ReportDate dateOf(int y, int yearDigits, int m, int d) {
    const int year = fullYear(y, yearDigits);
    // A valid year is at least 1, so callers can test the year alone to see whether there is a
    // date.
    if (!validDate(year, m, d)) return {};
    return {year, m, d};
}

}  // namespace

int LeadingNumber(std::string_view t) {
    const int n = leadingDigits(t);
    return n ? digitsValue(t.substr(0, n)) : 1;
}

int TrailingNumber(std::string_view t) {
    const int n = trailingDigits(t);
    return n ? digitsValue(t.substr(t.size() - n)) : 1;
}

int MiddleNumber(std::string_view t) {
    std::size_t i = static_cast<std::size_t>(leadingDigits(t));
    // In "12.3.98" this steps over the first dot and the run "3" is the result. Only one separator
    // is skipped, so "12..3" has an empty run here and gives 1.
    if (i < t.size()) ++i;  // the first non-digit after the leading digits
    std::size_t e = i;
    while (e < t.size() && isDigit(t[e])) ++e;
    return e > i ? digitsValue(t.substr(i, e - i)) : 1;
}

std::string RemoveDirectiveGroups(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '^') {
            out += text[i];
            continue;
        }
        const std::size_t close = text.find('^', i + 1);
        // A '^' without a partner drops the rest of the text: "A^b^C" gives "AC", "A^b" gives "A".
        if (close == std::string_view::npos) break;
        i = close;
    }
    return out;
}

ReportDate ParseJournalDate(std::string_view text, JournalDateOrder& remembered) {
    // Each number defaults to 1, so without this test a text with no digits would come out as 1
    // January 2001.
    if (std::none_of(text.begin(), text.end(), isDigit)) return {};
    const int F = LeadingNumber(text), L = TrailingNumber(text), M = MiddleNumber(text);
    const int fd = leadingDigits(text), ld = trailingDigits(text);
    auto dayFirst = [&] { return dateOf(L, ld, M, F); };
    auto yearFirst = [&] { return dateOf(F, fd, M, L); };
    // "12.3.98" is 12 March 1998. The order is noted before the date is checked, so "31.2.98"
    // gives no date but still sets DayFirst.
    if (F >= 5 && F <= 31) {
        remembered = JournalDateOrder::DayFirst;
        return dayFirst();
    }
    if (L >= 5 && L <= 31) {
        remembered = JournalDateOrder::YearFirst;
        return yearFirst();
    }
    // Neither end lies in 5 to 31 here, so the remembered order decides alone, with no second try.
    if (remembered == JournalDateOrder::DayFirst) return dayFirst();
    if (remembered == JournalDateOrder::YearFirst) return yearFirst();
    // With nothing remembered, "3.4.02" is read as 3 April 2002, and that guess is not remembered.
    // "2003.12.3" fails as day 2003, is then read year first, and sets YearFirst.
    const ReportDate d = dayFirst();
    if (d.year) return d;
    const ReportDate y = yearFirst();
    if (y.year) remembered = JournalDateOrder::YearFirst;
    return y;
}

std::vector<JournalEntry> IndexJournal(const std::vector<std::string>& lines, bool& truncated) {
    std::vector<JournalEntry> entries;
    truncated = false;
    std::string date;
    int dateLine = -1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string text;
        std::uint8_t kind = 0;
        // Empty lines do not decode and are skipped, but i still counts them, so the start of an
        // entry stays an index into the physical lines.
        if (!DecodeReportLine(lines[i], text, kind)) continue;
        text = RemoveDirectiveGroups(text);
        if (kind == kReportDate) {
            // The date stays in force until the next date line, so two titles under one date line
            // get the same start.
            date = text;
            dateLine = static_cast<int>(i);
        } else if (kind == kReportTitle) {
            // Only a title beyond the limit sets the flag; a journal with exactly 1500 titles is
            // not truncated.
            if (static_cast<int>(entries.size()) >= kJournalMaxEntries) {
                truncated = true;
                break;
            }
            // A report before any date line starts at the file's first line.
            entries.push_back({firstChars(text, 50), firstChars(date, 10), dateLine < 0 ? 0 : dateLine});
        }
    }
    return entries;
}

std::vector<std::string> JournalReportLines(const std::vector<std::string>& lines, const JournalEntry& entry) {
    std::vector<std::string> out;
    for (std::size_t i = static_cast<std::size_t>(entry.start); i < lines.size(); ++i) {
        std::string text;
        std::uint8_t kind = 0;
        // The first line is exempt because it is normally a date line itself and would end the
        // report at once.
        if (i > static_cast<std::size_t>(entry.start) && DecodeReportLine(lines[i], text, kind) && kind == kReportDate)
            break;
        out.push_back(lines[i]);
    }
    return out;
}

JournalImport ImportOldJournal(const std::string& projectDir, const par_wptools_t& params) {
    JournalImport result;
    const std::string journal = ResultsJournalFile(projectDir);
    if (!kavro::fs::exists(journal)) return result;
    result.found = true;
    kavro::ui::showInformation(
        "Wykryty został zbiór raportów z poprzedniej wersji programu. Nastąpi teraz jego konwersja. "
        "Operacja ta może trwać kilkadziesiąt sekund.");
    try {
        const std::vector<std::string> lines = ReadReportFile(journal);
        bool truncated = false;
        const std::vector<JournalEntry> entries = IndexJournal(lines, truncated);
        if (truncated)
            kavro::ui::showWarning("Na dysku zgromadzono ponad " + std::to_string(kJournalMaxEntries) +
                                   " raportów. Skasuj zbędne raporty !");
        EnsureReportRegistry(projectDir);
        db::Table t = db::Table::open(ReportRegistryFile(projectDir), db::OpenMode::Shared);
        db::Transaction tx(t);
        // Filed after the reports already in the register.
        double order = 0;
        // The index must be chosen before last(), so that the row found is the last in user_def
        // order. If its value is 120, the imported reports get 130, 140 and so on; in an empty
        // table they start at 10.
        t.setIndex("idx_user_def");
        if (!t.isEmpty()) {
            t.last();
            order = t["user_def"].asFloat();
        }
        StyleState state;
        // Kept outside the loop, so an ambiguous date is read in the order that an earlier report
        // made clear.
        JournalDateOrder remembered = JournalDateOrder::Unknown;
        for (const JournalEntry& e : entries) {
            const std::string rtf = ConvertMarkupToRtf(JournalReportLines(lines, e), params, state);
            order += 10;
            t.append();
            // The group comes back as decimal text, "0" when no title matches, so stoi always has
            // digits to read.
            t["grupa"].setInteger(std::stoi(ReportGroupOfTitle(0, e.title, true)));
            t["nazwa"].setString(e.title);
            const ReportDate d = ParseJournalDate(e.date, remembered);
            if (d.year) t["data"].setDate(db::Date{d.year, d.month, d.day});
            t["zaz"].setBool(false);
            t["user_def"].setFloat(order);
            t["tekst"].setBlob(DeflateRaw(rtf));
            t.post();
        }
        tx.commit();
        t.close();
        result.reports = static_cast<int>(entries.size());
    } catch (const std::exception&) {
        // The journal stays for the next opening.
        return result;
    }
    // An earlier backup is removed first, so the new one can take its name. The result is ignored,
    // as there may be no such file.
    const std::string old = kavro::fs::resolveNoCase(projectDir, "wyniki.ge_");
    std::remove(old.c_str());
    const std::string renamed = kavro::fs::parentPath(journal) + "/wyniki.ge_";
    result.imported = std::rename(journal.c_str(), renamed.c_str()) == 0;
    return result;
}
