#pragma once
// The map window's object editor, information window and undo commands:
// "Edytor obiektów" on the editable layer, the edit action on a highlighted
// object, the popup's "Informacja" and "Cofnij usuń" and a double click on
// the selection panel.
#include <cstdint>
#include <string>

class QWidget;

namespace kavro::mainwindow {

class TMapForm;

// Connects the map window's commands to the editor and the windows.
void InstallObjectEditorCommands(TMapForm& form);
// "Edytor obiektów" (SpeedButton11): the editor for the editable layer.
void OpenLayerEditor(TMapForm& form);
// The object editor closed and freed, when there is one (the project or
// all windows closed).
void CloseObjectEditor();
// The data window's "Edytuj obiekt": parcels and land use in the parcel
// window, other objects in the object editor.
void EditDataSetObject(QWidget* owner, const std::string& table, std::int32_t layer, std::int32_t idO);
// The undo list of every table object opened from now on.
void RegisterObjectEditor();

}  // namespace kavro::mainwindow
