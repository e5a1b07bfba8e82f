/*
 * Converts an angle or distance book received from the organiser into a field-book task.
 * ConvertBook drives the work: it picks the received file, builds the task path, parses the rows,
 * loads the existing task, swaps in the one book and writes the task back. Each step that fails
 * puts its reason in Message and returns before the write, so the checks have to stay ahead of
 * WriteDziTask. The parsing helpers work on views into the received text and copy only what goes
 * into a record.
 */
#include "devices/coordinates/books.h"

#include <cctype>
#include <exception>
#include <utility>

#include "platform/text/codepage.h"

namespace kavro::coordinates {

namespace {

using kavro::fieldbook::AngleStationRecord;
using kavro::fieldbook::FieldBooks;
using kavro::fieldbook::kMaxBookRecords;
using kavro::fieldbook::NoValue;
using kavro::fieldbook::SideRecord;

constexpr std::size_t kBookText = 10;

// Compares without regard to case. The casts to unsigned char are needed because tolower is
// undefined for negative char values, which bytes above 127 can be.
bool SameName(const std::string& a, const char* b) {
    const std::string_view w(b);
    if (a.size() != w.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(w[i])))
            return false;
    return true;
}

std::string BookTrimmed(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return std::string(s.substr(b, e - b));
}

// The line's fields at TABs, the last one the rest of the line.
std::vector<std::string_view> Fields(std::string_view line, std::size_t count) {
    std::vector<std::string_view> out;
    // Stops one short of count so that the last field takes the rest of the line, further TABs
    // included.
    while (out.size() + 1 < count) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) break;
        out.push_back(line.substr(0, tab));
        line.remove_prefix(tab + 1);
    }
    out.push_back(line);
    // Missing fields become empty views, so callers can index up to count - 1 without a check: for
    // a count of 5, "A", "B" and "12.5" are followed by two empty fields.
    out.resize(count);
    return out;
}

// Unlike the numeric fields, names are not trimmed here, so leading blanks use up part of the 10
// characters.
std::string Text(std::string_view field) { return kavro::text::leftChars(field, kBookText); }

double Number(std::string_view field) { return kavro::fieldbook::ParseDziNumber(BookTrimmed(field)); }

// The comparison is made on the trimmed text, not on the number: " -1 " is no value, while "-1.0"
// goes to the parser like any other distance.
double Distance(std::string_view field) {
    const std::string t = BookTrimmed(field);
    return t == "-1" ? NoValue : kavro::fieldbook::ParseDziNumber(t);
}

}  // namespace

const char* BookFileName(BookKind kind) { return kind == BookKind::Angles ? "katy.kat" : "boki.bok"; }

const char* DefaultBookTask(BookKind kind) { return kind == BookKind::Angles ? "katy" : "boki"; }

BookInstruction BookInstructionFor(BookKind kind) {
    if (kind == BookKind::Angles) return {1, "Wybierz opcje \"POLVIK --> Transmisje --> Dziennik kątów\" w Psion"};
    return {2, "Wybierz opcje \"POLVIK --> Transmisje --> Dziennik boków\" w Psion"};
}

std::string NoBookMessage(BookKind kind) {
    return std::string("Nie odebrano dziennika (") + BookFileName(kind) + "). Zadanie nie zostało zapisane.";
}

std::string BookTooLongMessage(BookKind kind) {
    return std::string("Dziennik ") + BookFileName(kind) + " ma więcej niż " + std::to_string(kMaxBookRecords) +
           " wierszy. Zadanie nie zostało zapisane.";
}

const devices::OrganiserFile* FindBookFile(const std::vector<devices::OrganiserFile>& files, BookKind kind) {
    const char* want = BookFileName(kind);
    // Relies on both book names having a four-letter stem; a name of another length would give a
    // wrong extension here.
    const std::string extension(std::string_view(want).substr(4));  // ".kat", ".bok"
    const devices::OrganiserFile* found = nullptr;
    for (const devices::OrganiserFile& f : files)
        if (f.complete && SameName(devices::OrganiserFileName(f.name, extension), want)) found = &f;
    return found;
}

BookRows ReadBookRows(std::string_view text, BookKind kind) {
    BookRows out;
    std::size_t rows = 0;
    while (!text.empty()) {
        // Without a line feed, find gives npos, and the last line is then the whole remainder. A
        // final line feed adds no row, but an empty line in between does: "a", an empty line and
        // "b" make three rows.
        const std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Exactly kMaxBookRecords rows are accepted; the next one sets the flag. The rows read
        // until then stay in the result, so callers must look at TooLong before using them.
        if (++rows > static_cast<std::size_t>(kMaxBookRecords)) {
            out.TooLong = true;
            break;
        }
        if (kind == BookKind::Angles) {
            const auto f = Fields(line, 7);
            AngleStationRecord r;
            r.LeftTarget = Text(f[0]);
            r.RightTarget = Text(f[1]);
            r.Station = Text(f[2]);
            r.LeftI = Number(f[3]);
            r.RightI = Number(f[4]);
            r.LeftII = Number(f[5]);
            r.RightII = Number(f[6]);
            out.Angles.push_back(std::move(r));
        } else {
            const auto f = Fields(line, 5);
            SideRecord r;
            r.Start = Text(f[0]);
            r.End = Text(f[1]);
            r.Hz = Distance(f[2]);
            r.V = Distance(f[3]);
            r.Dp = Distance(f[4]);
            out.Sides.push_back(std::move(r));
        }
    }
    return out;
}

std::string BookTaskPath(const std::string& projectFolder, const std::string& taskName, BookKind kind) {
    std::string name = BookTrimmed(taskName);
    if (name.empty()) name = DefaultBookTask(kind);
    // The name is joined to the project folder as it stands, so separators, a drive colon and the
    // two dot names are refused to keep the task inside that folder.
    if (name == "." || name == ".." || name.find_first_of("/\\:") != std::string::npos) return {};
    // The cast keeps the bytes of non-ASCII letters acceptable: as signed char they would be
    // negative and fall below 32.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 32) return {};
    std::string folder = projectFolder;
    // An empty folder gets no slash, which leaves a relative path; "/jobs" with the name "plan"
    // gives "/jobs/plan.dzi".
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + name + ".dzi";
}

BookConversion ConvertBook(const std::vector<devices::OrganiserFile>& received, BookKind kind,
                           const std::string& projectFolder, const std::string& taskName,
                           const kavro::fieldbook::DziFormat& format) {
    BookConversion out;
    const devices::OrganiserFile* file = FindBookFile(received, kind);
    if (!file) {
        out.Message = NoBookMessage(kind);
        return out;
    }
    // Set before the later checks, so a failed conversion can return a path too; Written tells
    // whether the task was saved.
    out.TaskPath = BookTaskPath(projectFolder, taskName, kind);
    if (out.TaskPath.empty()) {
        out.Message = kBadBookTaskName;
        return out;
    }
    BookRows rows = ReadBookRows(file->text, kind);
    if (rows.TooLong) {
        out.Message = BookTooLongMessage(kind);
        return out;
    }
    // The task's other books stay; one that cannot be read is not replaced.
    FieldBooks books;
    const kavro::fieldbook::DziReadResult read = kavro::fieldbook::ReadDziTask(out.TaskPath, books, format);
    // A missing task is no failure: the book then goes into a new one. Any other read error stops
    // here, since writing would lose the books that could not be read.
    if (!read.Read && read.Message != kavro::fieldbook::kDziMissing) {
        out.Message = out.TaskPath + ": " + read.Message;
        return out;
    }
    if (kind == BookKind::Angles) {
        // Counted before the rows are moved away and before the fill below, so Rows tells what was
        // received and not the blank records added to reach the initial size.
        out.Rows = static_cast<int>(rows.Angles.size());
        books.Angles = std::move(rows.Angles);
        if (books.Angles.size() < static_cast<std::size_t>(kavro::fieldbook::kInitialStations))
            books.Angles.resize(kavro::fieldbook::kInitialStations);
    } else {
        out.Rows = static_cast<int>(rows.Sides.size());
        books.Sides = std::move(rows.Sides);
        if (books.Sides.size() < static_cast<std::size_t>(kavro::fieldbook::kInitialSides))
            books.Sides.resize(kavro::fieldbook::kInitialSides);
    }
    try {
        kavro::fieldbook::WriteDziTask(out.TaskPath, books, format);
    } catch (const std::exception& e) {
        out.Message = out.TaskPath + ": " + e.what();
        return out;
    }
    out.Written = true;
    return out;
}

}  // namespace kavro::coordinates
