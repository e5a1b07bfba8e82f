#pragma once
// Where the program's tool windows open: inside the main window's work area
// (its document area, below the menus and toolbars), on the main window's
// screen, in a corner of that area.
class QRect;
class QWidget;

namespace kavro::mainwindow {

enum class WorkAreaCorner { TopLeft, TopRight, BottomLeft };

// The main window's work area in global coordinates, cut to the part its
// screen shows; the main window's own rectangle when it has no document area.
QRect WorkAreaOf(const QWidget* mainWindow);

// Moves the top-level `window` (sized already) into `corner` of the main
// window's work area, a few pixels in from its edges; a window larger than
// the area keeps its top left corner inside it.
void PlaceInWorkArea(QWidget* window, const QWidget* mainWindow, WorkAreaCorner corner);

}  // namespace kavro::mainwindow
