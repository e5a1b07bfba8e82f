/*
 * Gathers levelling rows into tasks in memory, settles each task's name and writes the finished
 * tasks to disk. A reader opens a task, adds rows and ends with Take, which closes the open task
 * and hands over the result. Opening a task closes the one before, so there is one open task at a
 * time. Open, SetName and, for a task still unnamed, Close settle the name through resolve(),
 * which asks taken() whether an earlier task or a file on disk already has it. SaveLevelTasks then
 * writes the result, going through a temporary file for each task.
 */
#include "devices/levelling/levelcommon.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "devices/tachymetry/taskwriter.h"
#include "devices/tachymetry/transfercommon.h"
#include "platform/ini/bigini.h"

namespace kavro::levtransfer {

namespace fs = std::filesystem;

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Bounds the loop in resolve(): a callback that keeps answering with taken or unusable names ends,
// after 100 answers, with the task left out.
constexpr int kMaxQuestions = 100;

}  // namespace

std::string LevelTaskFileName(std::string_view name) {
    std::string f = transfer::TaskFileName(name);
    if (f.size() >= 4 && f.compare(f.size() - 4, 4, ".tch") == 0) f.replace(f.size() - 4, 4, ".niw");
    return f;
}

std::string Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return std::string(s);
}

// Positions count from 1: "ABCDEF" with 2..4 starts at offset 1, takes 3 characters and gives
// "BCD"; 5..9 gives "EF", and a start past the end gives an empty string.
std::string Columns(std::string_view line, std::size_t from, std::size_t to) {
    if (from < 1 || from > line.size() || to < from) return {};
    return std::string(line.substr(from - 1, to - from + 1));
}

// "a;b;c" split at ';' gives a, b, c, or a, b with closedOnly. Two separators in a row give an
// empty field, so later fields keep their index.
std::vector<std::string> SplitFields(std::string_view line, char sep, bool closedOnly) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (true) {
        const std::size_t end = line.find(sep, at);
        if (end == std::string_view::npos) {
            if (!closedOnly) out.emplace_back(line.substr(at));
            break;
        }
        out.emplace_back(line.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

std::string Cut(std::string s, std::size_t n) { return s.size() > n ? s.substr(0, n) : s; }

double Metres(std::string_view text) { return transfer::ParseNumber(Trim(text)); }

// 1234.56 becomes 12345.6, rounds to 12346 and returns as 1234.6; an absent value stays absent.
double TenthMm(double mm) { return Present(mm) ? std::round(mm * 10) / 10 : NoValue; }

bool LevelTasks::taken(const std::string& fileName) const {
    // Names are compared as lower-cased file names, so "L1" and "l1" clash even where the disk
    // would keep them apart.
    const std::string key = lower(fileName);
    for (const LevelTask& t : result_.tasks)
        if (lower(LevelTaskFileName(t.name)) == key) return true;
    if (open_ && named_ && lower(LevelTaskFileName(task_.name)) == key) return true;
    if (options_.folder.empty()) return false;
    // With the error code a failing disk query does not throw; the name then counts as free.
    std::error_code ec;
    return fs::exists(fs::path(options_.folder) / fileName, ec);
}

std::optional<std::string> LevelTasks::resolve(std::string name) {
    name = Trim(name);
    if (LevelTaskFileName(name).empty()) {
        const std::optional<std::string> entered =
            options_.askName ? options_.askName(kNoName) : std::optional<std::string>(kNoName);
        if (!entered || LevelTaskFileName(*entered).empty()) {
            Note("Zadanie bez nazwy nie zostało zapisane");
            return std::nullopt;
        }
        name = Trim(*entered);
    }
    for (int asked = 0; asked < kMaxQuestions; ++asked) {
        const std::string file = LevelTaskFileName(name);
        // Tells a task made earlier in this run from a file on disk: the file may be replaced, but
        // the earlier task may not, as both would be saved to one path.
        bool thisRun = false;
        if (!file.empty()) {
            const std::string key = lower(file);
            for (const LevelTask& t : result_.tasks)
                if (lower(LevelTaskFileName(t.name)) == key) thisRun = true;
            if (!taken(file)) return name;
        }
        if (!options_.askClash) {
            if (file.empty()) break;
            if (!thisRun) return name;
            // Two lines of one name in one run: the later one gets "_k".
            for (int k = 1; k < 10000; ++k) {
                const std::string other = name + "_" + std::to_string(k);
                if (!taken(LevelTaskFileName(other))) return other;
            }
            break;
        }
        // An answer that cannot be used, such as Replace for a task of this run or Rename with a
        // blank name, leaves the name as it is and the question comes again.
        const ClashReply r = options_.askClash(name);
        if (r.choice == ClashChoice::Replace && !thisRun && !file.empty()) return name;
        if (r.choice == ClashChoice::Skip) break;
        if (r.choice == ClashChoice::Rename && !Trim(r.name).empty()) name = Trim(r.name);
    }
    Note("Zadanie " + name + " nie zostało zapisane");
    return std::nullopt;
}

bool LevelTasks::Open(const std::string& name) {
    Close();
    const std::optional<std::string> n = resolve(name);
    open_ = true;
    named_ = true;
    task_ = LevelTask{};
    // A skipped task is opened all the same: Add goes on returning rows for the reader to fill,
    // and Close drops them.
    discard_ = !n;
    if (n) {
        task_.name = *n;
        if (!options_.folder.empty()) task_.path = (fs::path(options_.folder) / LevelTaskFileName(*n)).string();
    }
    return !discard_;
}

void LevelTasks::OpenUnnamed() {
    Close();
    open_ = true;
    named_ = false;
    discard_ = false;
    task_ = LevelTask{};
}

bool LevelTasks::SetName(const std::string& name) {
    if (!open_ || named_) return false;
    // Set before the name is settled, so that after a refusal Close does not ask for a name again.
    named_ = true;
    const std::optional<std::string> n = resolve(name);
    discard_ = !n;
    if (n) {
        task_.name = *n;
        if (!options_.folder.empty()) task_.path = (fs::path(options_.folder) / LevelTaskFileName(*n)).string();
    } else if (!task_.rows.empty()) {
        Note(std::to_string(task_.rows.size()) + " wierszy nie zostało zapisanych");
    }
    return !discard_;
}

std::string LevelTasks::FreeName(const std::string& base) const {
    if (!taken(LevelTaskFileName(base))) return base;
    for (int k = 1;; ++k) {
        const std::string other = base + "_" + std::to_string(k);
        if (!taken(LevelTaskFileName(other))) return other;
    }
}

LevellingRow* LevelTasks::Add() {
    if (!open_) return nullptr;
    task_.rows.emplace_back();
    LevellingRow& r = task_.rows.back();
    // The waiting height is used once: it goes into this row and is cleared, so the row after it
    // starts without one.
    r.H = nextH_;
    nextH_ = NoValue;
    return &r;
}

LevellingRow* LevelTasks::Row(int index) {
    if (!open_ || index < 0 || index >= static_cast<int>(task_.rows.size())) return nullptr;
    return &task_.rows[static_cast<std::size_t>(index)];
}

void LevelTasks::Close() {
    if (!open_) return;
    open_ = false;
    // A height still waiting belongs to the task being closed and must not reach the first row of
    // the next one.
    nextH_ = NoValue;
    // The name is asked for only when there are rows to save; an unnamed task without rows is
    // dropped further down without a question.
    if (!named_ && !task_.rows.empty()) {
        std::optional<std::string> entered = options_.askName ? options_.askName(kNoName) : std::optional<std::string>(kNoName);
        named_ = true;
        std::optional<std::string> n;
        if (entered) n = resolve(*entered);
        if (!n) {
            Note(std::to_string(task_.rows.size()) + " wierszy nie zostało zapisanych");
            return;
        }
        task_.name = *n;
        if (!options_.folder.empty()) task_.path = (fs::path(options_.folder) / LevelTaskFileName(*n)).string();
        discard_ = false;
    }
    if (discard_ || !named_ || task_.rows.empty()) return;
    // Copied at closing, so the last value set counts for the whole task, and it stays in force
    // for later tasks until set again.
    task_.hDecimals = hDecimals_;
    result_.tasks.push_back(std::move(task_));
    task_ = LevelTask{};
}

LevelResult LevelTasks::Take() {
    Close();
    return std::move(result_);
}

std::vector<std::string> SaveLevelTasks(const LevelResult& result, const LevelOptions& options,
                                        std::vector<std::string>* written) {
    std::vector<std::string> messages;
    for (const LevelTask& t : result.tasks) {
        if (t.path.empty()) continue;
        const int count = static_cast<int>(t.rows.size());
        if (count > levelling::kRows)
            messages.push_back("Zadanie " + t.name + ": wiersze " + std::to_string(levelling::kRows + 1) + " - " +
                               std::to_string(count) + " (punkty " +
                               t.rows[static_cast<std::size_t>(levelling::kRows)].Number + " - " + t.rows.back().Number +
                               ") nie zostały zapisane");
        levelling::NiwNumberFormat f = options.format;
        if (t.hDecimals >= 0) f.hDecimals = t.hDecimals;
        // Written beside the target, which it replaces only when whole.
        const std::string temp = t.path + ".tmp~";
        std::error_code ec;
        // Clears what an interrupted earlier save may have left under the temporary name.
        fs::remove(temp, ec);
        try {
            levelling::WriteNiwTask(temp, t.rows, false, 2, f);
            fs::rename(temp, t.path, ec);
            if (ec)
                messages.push_back("Nie można zapisać zadania " + t.name + ": " + ec.message());
            else if (written)
                written->push_back(t.path);
        } catch (const kavro::IniError& e) {
            messages.push_back("Nie można zapisać zadania " + t.name + ": " + e.what());
        }
        // Removes the partial file after a failed write or rename; after a successful rename
        // nothing is left under this name.
        fs::remove(temp, ec);
    }
    return messages;
}

}  // namespace kavro::levtransfer
