#pragma once
// Where a tool window opened over the main window: inside its work area,
// over none of its menus and toolbars (those of the document windows in the
// area it may cover).
#include <QMdiArea>
#include <QMenuBar>
#include <QRect>
#include <QToolBar>
#include <QWidget>
#include <string>

#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/toolplacement.h"

// What is wrong with the place of `window`; empty when nothing is.
inline std::string ToolWindowPlaceFaults(const TMainForm& main, const QWidget& window) {
    std::string faults;
    const QRect frame = window.frameGeometry();
    const QRect area = kavro::mainwindow::WorkAreaOf(&main);
    if (!area.contains(frame.topLeft())) faults += "top left outside the work area; ";
    const auto global = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    if (const QMenuBar* bar = main.findChild<QMenuBar*>(); bar && bar->isVisible() && global(bar).intersects(frame))
        faults += "over the menu bar; ";
    for (const QToolBar* t : main.findChildren<QToolBar*>())
        if (t->isVisible() && t->window() == &main && !main.MdiArea()->isAncestorOf(t) && global(t).intersects(frame))
            faults += "over toolbar " + t->objectName().toStdString() + "; ";
    return faults;
}
