#pragma once
// The layout file <ProgramDir>/bin/c.INI: the project and the document
// windows that were open when the main window last closed. Written when the
// main window closes, read by its start timer.
#include <string>

class TMainForm;
struct Topcja;

// Reads <projectFolder>/projekt.INI [Dane podstawowe] "Nazwa roboczego",
// "Nazwa podstawowego" and "Baza podstawowego" into WorkTableName,
// BaseTableName and BaseTableFolder. A base table whose folder or .db file
// does not exist is cleared, and its two keys are written back empty.
void ReadProjectBaseTables(Topcja& options, const std::string& projectFolder);

// Opens the project that c.INI [projekt] projekt names and reopens its
// windows. A project whose folder <ProjectsDir>/<project> cannot be entered
// (or none recorded): the caption "Bieżący projekt: " ("Project: "), no
// project and no windows. Otherwise the project's old map scales are
// migrated, ProjectTableList is made for the folder, the caption names the
// project, its base tables are read and the recorded windows are made by the
// openers of their kinds (windowopeners.h), in this order: polar, traverse
// and orthogonal computations, maps, point tables, form sheets. A map or
// table whose <baza>/<tabela>.db does not exist, and an entry of a kind
// without an opener, are skipped silently. A computation or table window
// that is active once made takes its recorded state, or else its position
// and size; a table window with styl=1 stays on top outside the frame.
// The current folder of the process is never changed. Never throws: an
// error is shown to the user.
void ReopenLastWindows(TMainForm& form);

// Writes c.INI anew from the current project and the main window's children
// in their order of creation: [projekt], then per recorded kind its sections
// and its [ile] count (a kind without windows writes no count). A form-sheet
// window is closed first (it may ask to save). The file is written whole to
// a temporary file and renamed over the old one, so that a failed write
// keeps the old layout; false then, and the reason has been shown.
bool WriteWindowLayout(TMainForm& form);
