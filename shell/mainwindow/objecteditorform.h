#pragma once
// The map window's object editor, information window and undo commands:
// "Edytor obiektów" on the editable layer, the edit action on a highlighted
// object, the popup's "Informacja" and "Cofnij usuń" and a double click on
// the selection panel.
namespace kavro::mainwindow {

class TMapForm;

// Connects the map window's commands to the editor and the windows.
void InstallObjectEditorCommands(TMapForm& form);
// "Edytor obiektów" (SpeedButton11): the editor for the editable layer.
void OpenLayerEditor(TMapForm& form);
// The undo list of every table object opened from now on.
void RegisterObjectEditor();

}  // namespace kavro::mainwindow
