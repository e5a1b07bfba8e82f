/*
 * Keeps the state of a dialog that picks a task file: it lists a folder through a mask, turns a
 * selection or typed name into a full path, deletes files after a question and stores a sort
 * number in an INI file. The constructor splits the filter text but lists nothing; SetFolder,
 * SetFilter and List fill Files. Item numbers passed in are positions in Files, so they hold only
 * until the next listing. Ok leaves the chosen path in Result, Cancel empties it.
 */
#include "compute/basic/taskopen.h"

#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::taskopen {

namespace sfs = std::filesystem;

// Splits at the bars, then pairs neighbours; an unpaired last part is dropped. "A|*.a|B" gives
// just (A, *.a), while "A|" gives A with an empty mask, because a bar at the end still opens an
// empty part.
std::vector<std::pair<std::string, std::string>> FilterPairs(const std::string& filter) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= filter.size()) {
        const std::size_t bar = filter.find('|', start);
        parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) out.emplace_back(parts[i], parts[i + 1]);
    return out;
}

std::string FormatFileSize(std::int64_t size) {
    std::string digits = std::to_string(size < 0 ? -size : size);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the count of digits left is a multiple of three: 1234567 has 6
        // left at i = 1 and 3 at i = 4, giving 1,234,567. The sign is added afterwards and so
        // stays out of the grouping.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return size < 0 ? "-" + out : out;
}

std::vector<TaskFileEntry> AddFiles(const std::string& folder, const std::string& mask) {
    std::vector<TaskFileEntry> out;
    std::error_code ec;
    const std::string foldedMask = text::foldCase(mask.empty() ? "*" : mask);
    for (sfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate code, so that a failed check of one entry does not end the loop, which stops
        // on ec.
        std::error_code e2;
        if (it->is_directory(e2)) continue;
        const std::string name = it->path().filename().string();
        // With flags 0 a star also matches a leading dot, so hidden files are listed and marked H
        // below. The mask *.* matches just names that hold a dot.
        if (::fnmatch(foldedMask.c_str(), text::foldCase(name).c_str(), 0) != 0) continue;
        struct stat st {};
        if (::stat(it->path().c_str(), &st) != 0) continue;
        TaskFileEntry f;
        f.FileName = name;
        f.FileSize = static_cast<std::int64_t>(st.st_size);
        const std::string ext = it->path().extension().string();
        f.FileType = text::toUpper(ext.empty() ? ext : ext.substr(1));
        std::tm tm{};
        const std::time_t t = st.st_mtime;
        localtime_r(&t, &tm);
        char date[16];
        std::snprintf(date, sizeof date, "%04d.%02d.%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
        f.FileModified = date;
        if (::access(it->path().c_str(), W_OK) != 0) f.FileAttr += "R";
        if (!name.empty() && name[0] == '.') f.FileAttr += "H";
        f.FilePath = folder + "/" + mask;
        out.push_back(std::move(f));
    }
    std::sort(out.begin(), out.end(),
              [](const TaskFileEntry& a, const TaskFileEntry& b) { return a.FileName < b.FileName; });
    return out;
}

std::string FindFileAnyCase(const std::string& folder, const std::string& name) {
    const std::string path = kavro::fs::resolveNoCase(folder, name);
    std::error_code ec;
    if (!sfs::is_regular_file(path, ec)) return {};
    std::string base = folder;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return path.substr(base.size() + 1);
}

TaskOpenModel::TaskOpenModel(std::string defaultExt, std::string filter, int filterIndex, std::string initialResult)
    : DefaultExt(std::move(defaultExt)), Filters(FilterPairs(filter)), FilterIndex(filterIndex),
      Result(std::move(initialResult)) {}

void TaskOpenModel::List() {
    // An index outside the filters lists with *, which is also the case once Cancel has emptied
    // them.
    const std::string mask =
        FilterIndex >= 0 && FilterIndex < static_cast<int>(Filters.size()) ? Filters[FilterIndex].second : "*";
    Files = AddFiles(Folder, mask);
}

void TaskOpenModel::SetFolder(const std::string& folder) {
    Folder = folder;
    while (Folder.size() > 1 && Folder.back() == '/') Folder.pop_back();
    List();
}

void TaskOpenModel::SetFilter(int index) {
    FilterIndex = index;
    List();
}

void TaskOpenModel::ItemClicked(int item) {
    if (item >= 0 && item < static_cast<int>(Files.size())) NameBox = Files[item].FileName;
}

bool TaskOpenModel::Ok(int current) {
    const std::string folder = Folder + "/";
    // A current item wins over a Result already set, and that over the typed name. Without either,
    // NameBox "plan" and DefaultExt "ort" look for plan.ort, and a file spelled PLAN.ORT gives
    // Folder/PLAN.ORT.
    if (current >= 0 && current < static_cast<int>(Files.size()))
        Result = folder + Files[current].FileName;
    if (!Result.empty()) return true;
    const std::string typed = NameBox + "." + DefaultExt;
    const std::string found = FindFileAnyCase(Folder, typed);
    if (!found.empty()) {
        Result = folder + found;
        return true;
    }
    ui::Message m;
    m.caption = "Informacja";
    m.text = "Brak pliku " + typed;
    m.icon = ui::Icon::Information;
    ui::current().message(m);
    return false;
}

void TaskOpenModel::Cancel() {
    Filters.clear();
    Result.clear();
}

void TaskOpenModel::DeleteSelected(const std::vector<int>& selected) {
    for (int i : selected) {
        // Files is not listed again inside the loop, so the remaining numbers keep naming the same
        // entries.
        if (i < 0 || i >= static_cast<int>(Files.size())) continue;
        ui::Message m;
        m.caption = "Potwierdzenie";
        m.text = "Na pewno usunąć plik " + Files[i].FileName;
        m.icon = ui::Icon::Question;
        m.buttons = {ui::Button::Yes, ui::Button::No};
        m.escapeAnswer = ui::Button::No;
        if (ui::current().message(m) != ui::Button::Yes) continue;
        std::error_code ec;
        // remove returns false without an error code when the file is already gone; that is
        // reported too, just without a system reason.
        if (!sfs::remove(Folder + "/" + Files[i].FileName, ec) || ec) {
            ui::showError("Nie można usunąć pliku " + Files[i].FileName +
                          (ec ? " (" + fs::SystemErrorText(ec.value()) + ")" : std::string()));
            return;
        }
    }
    List();
}

int TaskOpenModel::ReadSortState(const std::string& iniPath) {
    try {
        TBigIniFile ini(iniPath);
        const int v = ini.ReadInteger("Inne", "sort_open", 0);
        // Marked unmodified so that a mere look-up leaves nothing to be saved.
        ini.Modified = false;
        return v;
    } catch (const IniError&) {
        return 0;
    }
}

void TaskOpenModel::WriteSortState(const std::string& iniPath, int state) {
    try {
        TBigIniFile ini(iniPath);
        ini.WriteInteger("Inne", "sort_open", state);
        ini.UpdateFile();
    } catch (const IniError& e) {
        ui::showError(e.what());
    }
}

}  // namespace kavro::taskopen
