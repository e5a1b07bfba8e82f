/*
 * Keeps a single measuring window for the whole application and links it to the open maps of the
 * table being measured. The window is built on the first request and given callbacks that draw on
 * the maps, switch their tool or read their selection. The helpers behind these callbacks search
 * the main windows afresh on each call, so maps opened or closed in the meantime need no
 * registration.
 */
#include "shell/mainwindow/measureform.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "devices/serial/serialport.h"
#include "map/control/mapcontroller.h"
#include "map/control/maptools.h"
#include "map/interact/elementpainter.h"
#include "map/interact/selection.h"
#include "map/window/Tmapa.h"
#include "map/window/Tpomiary_frm.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/toolplacement.h"

namespace kavro::mainwindow {

namespace {

// The QPointer turns null by itself when the window is destroyed, so the next request builds a new
// one instead of using a dangling pointer.
QPointer<Tpomiary_frm>& measureWindowHolder() {
    static QPointer<Tpomiary_frm> window;
    return window;
}

// The element drawn on every open map of the table.
void drawOnMapsOf(const std::string& table, std::int32_t id, char kind) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* main = qobject_cast<TMainForm*>(top);
        if (!main) continue;
        for (QMdiSubWindow* sub : main->MdiArea()->subWindowList()) {
            auto* map = qobject_cast<TMapForm*>(sub->widget());
            // Content() is null for a table without a usable map, so it must be tested before
            // Controller() is reached.
            if (!map || map->ModuleKind != 0 || map->TableName() != table || !map->Content()) continue;
            kavro::mapwindow::MapController& c = map->Content()->Controller();
            kavro::interact::PaintContext paint{&c.Renderer(), &c.Table(), c.ViewRect(),
                                                c.Renderer().BackgroundColour == 0};
            kavro::interact::DrawElement(paint, id, kind);
            if (map->Content()->Im()) map->Content()->Im()->update();
        }
    }
}

// Every open map of the table on the measuring tool.
void measureToolOnMapsOf(const std::string& table) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* main = qobject_cast<TMainForm*>(top);
        if (!main) continue;
        for (QMdiSubWindow* sub : main->MdiArea()->subWindowList()) {
            auto* map = qobject_cast<TMapForm*>(sub->widget());
            if (map && map->ModuleKind == 0 && map->TableName() == table && map->Content())
                map->Content()->SetTool(kavro::mapwindow::tool::Measure);
        }
    }
}

// The object selected on an open map of the table, the last map first.
std::optional<std::pair<std::int32_t, char>> selectedObjectOf(const std::string& table) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* main = qobject_cast<TMainForm*>(top);
        if (!main) continue;
        // The list is held in a local because rbegin() and rend() must come from the same list;
        // two calls would give two temporaries.
        const QList<QMdiSubWindow*> subs = main->MdiArea()->subWindowList();
        for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
            auto* map = qobject_cast<TMapForm*>((*it)->widget());
            if (!map || map->ModuleKind != 0 || map->TableName() != table || !map->Content()) continue;
            const kavro::interact::Selection& s = map->Content()->Controller().Selection();
            // An id of -1 counts as no selection even with HasHighlight set: if the last map holds
            // -1 and the one before it 7, the result is 7.
            if (s.HasHighlight && s.HighlightedId != -1) return std::pair{s.HighlightedId, s.HighlightedKind};
        }
    }
    return std::nullopt;
}

}  // namespace

Tpomiary_frm* MapMeasureWindow() { return measureWindowHolder().data(); }

Tpomiary_frm* ShowMapMeasureWindow(QWidget* owner) {
    QPointer<Tpomiary_frm>& w = measureWindowHolder();
    // The owner, environment and device list are taken only at creation; later calls keep the
    // existing window and its position.
    if (!w) {
        w = new Tpomiary_frm(CalcEnvironmentNow(), kavro::devices::ListSerialDevices(), owner);
        kavro::tachy::MapMeasureFrame& c = w->Controller();
        // The table name is read when the callback runs, so it follows a change of table. The
        // captured reference requires the controller to outlive its callbacks.
        c.RedrawMap = [&c] { RedrawMapsOf(c.TableName()); };
        c.DrawOnMaps = [&c](std::int32_t id, char kind) { drawOnMapsOf(c.TableName(), id, kind); };
        c.SelectedMapObject = [&c] { return selectedObjectOf(c.TableName()); };
        w->MeasureToolOnMaps = [](const std::string& table) { measureToolOnMapsOf(table); };
        // Over the map's right side, clear of the map's own toolbars.
        PlaceInWorkArea(w, owner, WorkAreaCorner::TopRight);
    }
    w->show();
    w->raise();
    return w.data();
}

}  // namespace kavro::mainwindow
