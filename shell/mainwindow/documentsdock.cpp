/*
 * Ties the documents panel to the main window and keeps it in step with the active child window. A
 * change of active sub-window or of the dock's visibility leads to FillDocumentsPanel, which sets
 * the table and, for a point table, loads the current point's documents. The point-table command
 * goes through ShowElementDocuments, which changes only the element shown. The dock's visibility
 * handler also decides when the data window is freed.
 */
#include "shell/mainwindow/documentsdock.h"

#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <utility>

#include "core/pointtable/window/Tfrmbaza.h"
#include "core/pointtable/window/commands.h"
#include "core/pointtable/window/documentspanel.h"
#include "shell/mainwindow/TFormKavroMDI.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/commands.h"
#include "shell/mainwindow/commandtarget.h"
#include "shell/mainwindow/datasetpanel.h"
#include "shell/mainwindow/dockpanels.h"
#include "shell/mainwindow/pointtableform.h"

namespace kavro::mainwindow {
namespace {

constexpr const char* kDocumentsDock = "pnl_dok";
constexpr const char* kDataSetPanel = "pnl_dane";

}  // namespace

// Passes false for `make`, so asking for the panel never creates it.
kavro::pointtable::DocumentsPanel* DocumentsPanelOf(TMainForm& form) {
    return dynamic_cast<kavro::pointtable::DocumentsPanel*>(DockPanelContent(form, kDocumentsDock, false));
}

bool DocumentsPanelShown(TMainForm& form) {
    QDockWidget* dock = DockPanelOf(form, kDocumentsDock);
    // isHidden reads the dock's own state, so a dock on a main window that is not on screen itself
    // still counts as shown.
    return dock && !dock->isHidden();
}

void FillDocumentsPanel(TMainForm& form) {
    auto* panel = DocumentsPanelOf(form);
    if (!panel) return;
    TFormKavroMDI* active = DocumentsPanelShown(form) ? form.ActiveChild() : nullptr;
    // With the dock hidden, no active window or a window of another kind, the panel's table is
    // cleared, so it does not go on showing the previous one.
    if (!active || (active->ModuleKind != MapWindowKind && active->ModuleKind != PointTableWindowKind)) {
        panel->SetCurrentTable({}, {});
        return;
    }
    panel->SetCurrentTable(active->TableFolder(), active->TableName());
    // The kind check is what justifies the static_cast. A map window gets its table only; its
    // elements arrive through ShowElementDocuments.
    if (active->ModuleKind == PointTableWindowKind)
        if (Tfrmbaza* t = static_cast<TPointTableForm*>(active)->Content())
            panel->LoadDocumentThumbnails(kavro::pointtable::DocumentOfPoint, t->CurrentPointId());
}

void ShowElementDocuments(TMainForm& form, int typ, std::int32_t id) {
    if (!DocumentsPanelShown(form)) return;
    if (auto* panel = DocumentsPanelOf(form)) panel->LoadDocumentThumbnails(typ, id);
}

void ToggleDocumentsPanel(TMainForm& form) {
    QDockWidget* dock = DockPanelOf(form, kDocumentsDock);
    if (!dock) return;
    if (!dock->isHidden()) {
        dock->hide();
        return;
    }
    // Made before the dock is shown, because Make also connects the handlers that react to the
    // showing.
    DockPanelContent(form, kDocumentsDock);
    dock->show();
    dock->raise();
    FillDocumentsPanel(form);
}

void RegisterDocumentsPanel() {
    DockPanel panel;
    panel.Name = kDocumentsDock;
    panel.Caption = "Dokumenty";
    panel.Left = false;
    panel.Make = [](TMainForm& form, QDockWidget& dock) -> QWidget* {
        auto* content = new kavro::pointtable::DocumentsPanel(&dock);
        QPointer<TMainForm> f(&form);
        // With `content` as the context object, the connection ends when the content is deleted.
        QObject::connect(form.MdiArea(), &QMdiArea::subWindowActivated, content, [f](QMdiSubWindow*) {
            if (f) FillDocumentsPanel(*f);
        });
        // The signal's bool is ignored because it is also false when another tab covers the dock;
        // isHidden tells a real hide from that.
        QObject::connect(&dock, &QDockWidget::visibilityChanged, content, [f, &dock](bool) {
            if (!f) return;
            if (!dock.isHidden()) FillDocumentsPanel(*f);
            // Both side panels hidden: the data window goes.
            QDockWidget* data = DockPanelOf(*f, kDataSetPanel);
            // A missing data dock counts as hidden. If only the documents dock is hidden, the data
            // window stays.
            if (dock.isHidden() && (!data || data->isHidden())) FreeDataSetPanel(*f);
        });
        return content;
    };
    RegisterDockPanel(std::move(panel));
    RegisterPanelCommand(CommandId::TBXItem2, [](TMainForm& form, const CommandEntry&) { ToggleDocumentsPanel(form); });
    // The point-table window's current point.
    kavro::pointtable::RegisterPointTableCommand("ShowPointDocuments", [](Tfrmbaza& table) {
        auto* f = qobject_cast<TMainForm*>(table.window());
        if (!f || !DocumentsPanelShown(*f)) return;
        TFormKavroMDI* active = f->ActiveChild();
        // Only the table in the active window may change the panel, since the panel's table is
        // that of the active window.
        if (!active || active->ModuleKind != PointTableWindowKind ||
            static_cast<TPointTableForm*>(active)->Content() != &table)
            return;
        ShowElementDocuments(*f, kavro::pointtable::DocumentOfPoint, table.CurrentPointId());
    });
}

void UnregisterDocumentsPanel() {
    UnregisterDockPanel(kDocumentsDock);
    RegisterPanelCommand(CommandId::TBXItem2, {});
    kavro::pointtable::RegisterPointTableCommand("ShowPointDocuments", {});
}

}  // namespace kavro::mainwindow
