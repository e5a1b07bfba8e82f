/*
 * Works out the part of the screen where tool windows may open and moves a window into one of its
 * corners. The area is computed afresh at each placement, so a main window moved or resized since
 * the last call is followed.
 */
#include "shell/mainwindow/toolplacement.h"

#include <QMdiArea>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "shell/mainwindow/TMainForm.h"

namespace kavro::mainwindow {

namespace {

constexpr int kInset = 4;

}  // namespace

QRect WorkAreaOf(const QWidget* mainWindow) {
    if (!mainWindow) return {};
    const QWidget* area = mainWindow;
    if (const auto* form = qobject_cast<const TMainForm*>(mainWindow))
        if (form->MdiArea()) area = form->MdiArea()->viewport();
    QRect r(area->mapToGlobal(QPoint(0, 0)), area->size());
    if (const QScreen* screen = mainWindow->screen()) {
        // An empty intersection, as with a main window wholly off its screen's free area, leaves
        // the uncut rectangle in force.
        const QRect shown = r & screen->availableGeometry();
        if (!shown.isEmpty()) r = shown;
    }
    return r;
}

void PlaceInWorkArea(QWidget* window, const QWidget* mainWindow, WorkAreaCorner corner) {
    if (!window) return;
    const QRect area = WorkAreaOf(mainWindow);
    if (area.isEmpty()) return;
    // The frame the window manager adds is known once the window was shown.
    const QRect frame = window->frameGeometry();
    const QSize outer = frame.size().expandedTo(window->size());
    int x = area.left() + kInset, y = area.top() + kInset;
    // QRect::right() is left + width - 1, hence the + 1: area 0 to 999 and outer width 300 give x
    // = 696.
    if (corner == WorkAreaCorner::TopRight) x = area.right() + 1 - kInset - outer.width();
    if (corner == WorkAreaCorner::BottomLeft) y = area.bottom() + 1 - kInset - outer.height();
    x = std::max(x, area.left());
    y = std::max(y, area.top());
    // move() places the frame's top left corner.
    window->move(x, y);
}

}  // namespace kavro::mainwindow
