/*
 * Holds the logic of the open and save dialogs of section tasks, without widgets. The open model
 * builds on the general task list: opening a folder lists it and reads its description, clicking a
 * row loads that task's information, and accepting a row leaves its path in Result. The save model
 * checks the typed name before it fills Result and Info, so a refused name changes neither.
 */
#include "compute/sections/sectiontaskdialogs.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <cctype>

#include "platform/text/codepage.h"

namespace kavro::sections {

namespace {

namespace sfs = std::filesystem;

// A file of the folder whose name matches without regard to case.
std::string fileInFolder(const std::string& folder, const std::string& name) {
    std::error_code ec;
    // Errors land in ec instead of being thrown, so a folder that cannot be opened yields an empty
    // path.
    for (sfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string n = it->path().filename().string();
        if (n.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < n.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(n[i])) == std::tolower(static_cast<unsigned char>(name[i]));
        std::error_code e2;
        if (same && it->is_regular_file(e2)) return it->path().string();
    }
    return {};
}

std::string descriptionText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return kavro::text::decodeLegacyText(s.str());
}

// At most `n` bytes, not ending inside a character.
std::string cutUtf8(const std::string& s, std::size_t n) {
    // When the byte after the cut continues a character, the cut moves back to that character's
    // start: two letters of two bytes each, cut at 3, leave 2 bytes.
    if (s.size() <= n) return s;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

}  // namespace

std::string FolderDescription(const std::string& folder) {
    // An obiekt.geo that exists but is empty still wins, since the test is on the path and not on
    // the text.
    for (const char* name : {"obiekt.geo", "opis.txt"})
        if (const std::string p = fileInFolder(folder, name); !p.empty()) return descriptionText(p);
    return {};
}

SectionOpenModel::SectionOpenModel(const TaskInfo& info, const std::string& filter, int filterIndex,
                                   const std::string& defaultExt)
    : TaskOpenModel(defaultExt, filter, filterIndex), Info(info) {}

void SectionOpenModel::OpenFolder(const std::string& folder) {
    SetFolder(folder);
    Description = FolderDescription(Folder);
}

void SectionOpenModel::Preview(int item) {
    if (item < 0 || item >= static_cast<int>(Files.size())) return;
    ItemClicked(item);
    Info = ReadSectionTaskInfo(Folder + "/" + Files[static_cast<std::size_t>(item)].FileName);
}

bool SectionOpenModel::Accept(int current) {
    // A valid row takes precedence over typed text; without one the decision passes to Ok.
    if (current >= 0 && current < static_cast<int>(Files.size())) {
        Result = Folder + "/" + Files[static_cast<std::size_t>(current)].FileName;
        return true;
    }
    return Ok(-1);
}

SectionSaveModel::SectionSaveModel(const TaskInfo& info, const std::string& folder, const std::string& defaultExt)
    : Info(info), Folder(folder), DefaultExt(defaultExt) {}

bool SectionSaveModel::Accept(int hekt, double metr, const std::string& data, const std::string& uwagi) {
    if (NameBox.empty() || NameBox.find('*') != std::string::npos || NameBox.find('/') != std::string::npos)
        return false;
    Result = TaskNameFromTyped(Folder, NameBox, DefaultExt);
    Info.Hekt2 = hekt;
    Info.Metr = metr;
    Info.Data = cutUtf8(data, 10);
    Info.Uwagi = cutUtf8(uwagi, 255);
    return true;
}

}  // namespace kavro::sections
