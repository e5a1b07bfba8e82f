#pragma once
// Cross-section tasks of a project found by their chainage: the tasks of a
// range in chainage order, and the nearest task at or after a chainage.
#include <optional>
#include <string>
#include <vector>

namespace kavro::sections {

struct ChainageTask {
    std::string fileName;  // without its folder
    double chainage = 0;   // metres
};

// The chainage of a task file in metres: "Hekt2" × 100 + "Metr" / 1000 of
// section "Ustawienia", each by its leading number (0 when missing).
double TaskChainage(const std::string& path);
// The ".prt" files of `folder` (any case of the extension) with their
// chainages, in name order.
std::vector<ChainageTask> ProjectSectionTasks(const std::string& folder);
// The tasks with lo <= chainage <= hi, ascending by chainage; equal
// chainages keep name order. No bound on their number.
std::vector<ChainageTask> ListTasksInRange(const std::string& folder, double lo, double hi);
std::vector<ChainageTask> TasksInRange(const std::vector<ChainageTask>& all, double lo, double hi);
// The task whose chainage s has the smallest s - a among those with
// s - a >= -0.0001; the first in name order among equals.
std::optional<ChainageTask> FindNextTaskByChainage(const std::string& folder, double a);
std::optional<ChainageTask> NextTaskByChainage(const std::vector<ChainageTask>& all, double a);

}  // namespace kavro::sections
