#pragma once
// The panel "Dokumenty" (pnl_dok) on the main window's right dock: toggled
// by its toolbar button, filled for the active map or point-table window.
#include <cstdint>

class TMainForm;

namespace kavro::pointtable {
class DocumentsPanel;
}

namespace kavro::mainwindow {

void RegisterDocumentsPanel();
void UnregisterDocumentsPanel();

// Flips the panel's visibility; a panel now shown is filled.
void ToggleDocumentsPanel(TMainForm& form);
// Refreshes the panel for the active window (nothing while it is hidden).
void FillDocumentsPanel(TMainForm& form);
// Whether the panel is shown.
bool DocumentsPanelShown(TMainForm& form);
// The documents of element (typ, id) of the active window's table.
void ShowElementDocuments(TMainForm& form, int typ, std::int32_t id);
// The panel's content; nullptr before it was first shown.
kavro::pointtable::DocumentsPanel* DocumentsPanelOf(TMainForm& form);

}  // namespace kavro::mainwindow
