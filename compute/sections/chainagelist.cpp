/*
 * Turns a folder of section files into a list of tasks with chainages in metres, then picks from
 * it by range or by nearness. ListTasksInRange and FindNextTaskByChainage read the files anew on
 * each call and pass the list to TasksInRange or NextTaskByChainage, which touch no files. Both
 * count on the list's name order to settle equal chainages. A folder error is not reported: the
 * list just ends early or stays empty.
 */
#include "compute/sections/chainagelist.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "compute/sections/sectiondata.h"
#include "compute/sections/sectionfiles.h"
#include "platform/ini/bigini.h"

namespace kavro::sections {

namespace {
bool isTaskFile(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".prt";
}
}  // namespace

double TaskChainage(const std::string& path) {
    try {
        TBigIniFile ini(path);
        const double hekt = LeadingNumber(ini.ReadString("Ustawienia", "Hekt2", "0"));
        const double metr = LeadingNumber(ini.ReadString("Ustawienia", "Metr", "0"));
        // Hekt2 of 12 and Metr of 34500 give 1200 + 34.5 = 1234.5.
        return hekt * 100 + metr / 1000;
    } catch (const std::exception&) {
        return 0;
    }
}

std::vector<ChainageTask> ProjectSectionTasks(const std::string& folder) {
    std::vector<ChainageTask> out;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fec;
        // The separate error code keeps one entry of unreadable type from ending the loop, which
        // tests ec.
        if (it->is_directory(fec) || !isTaskFile(it->path())) continue;
        files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    out.reserve(files.size());
    for (const auto& f : files) out.push_back({f.filename().string(), TaskChainage(f.string())});
    return out;
}

std::vector<ChainageTask> TasksInRange(const std::vector<ChainageTask>& all, double lo, double hi) {
    std::vector<ChainageTask> out;
    for (const ChainageTask& t : all)
        if (lo <= t.chainage && !(t.chainage > hi)) out.push_back(t);
    std::stable_sort(out.begin(), out.end(),
                     [](const ChainageTask& a, const ChainageTask& b) { return a.chainage < b.chainage; });
    return out;
}

std::vector<ChainageTask> ListTasksInRange(const std::string& folder, double lo, double hi) {
    return TasksInRange(ProjectSectionTasks(folder), lo, hi);
}

std::optional<ChainageTask> NextTaskByChainage(const std::vector<ChainageTask>& all, double a) {
    double best = NoValue;
    std::optional<ChainageTask> found;
    for (const ChainageTask& t : all) {
        const double d = t.chainage - a;
        // The tolerance lets a task at 99.99995 match a = 100, even ahead of one at exactly 100,
        // since -0.00005 is the smaller difference.
        if (!(d < -0.0001) && d < best) {
            best = d;
            found = t;
        }
    }
    return found;
}

std::optional<ChainageTask> FindNextTaskByChainage(const std::string& folder, double a) {
    return NextTaskByChainage(ProjectSectionTasks(folder), a);
}

}  // namespace kavro::sections
