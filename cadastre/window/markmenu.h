#pragma once
// The grid menu "mnuzaz" of the area lists: mark the current row (F5), mark
// all (+), none (-) or the opposite (*), as the grid's own shortcuts and its
// context menu.
#include <functional>

class QTableWidget;
class QWidget;

namespace kavro::cadastre {

// `toggle` marks the row given; `setAll` takes 1 (all), 0 (none) or -1
// (invert). The menu belongs to `owner`.
void InstallMarkMenu(QWidget* owner, QTableWidget* grid, std::function<void(int row)> toggle,
                     std::function<void(int how)> setAll);

}  // namespace kavro::cadastre
