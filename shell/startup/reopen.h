#pragma once
// Reopening what the last run left open, when the main window is first shown.
class QWidget;

// When bin/init.INI [zachowanie] zach is on (the default): reads the project
// of the last run from bin/c.INI [projekt] projekt into the options' current
// project. A project whose folder <ProjectsDir>/<project> can be entered is
// opened: its old map scales are migrated (MigrateIdtTable), ProjectTableList
// is made for the folder and the caption becomes "Bieżący projekt: ", the
// project's name and the coordinate-system status text (get_odwzorowanie;
// "Project: " and the name with the English interface). Otherwise the
// caption is "Bieżący projekt: " alone and no project is open. The current
// folder of the process is never changed. Document windows are not reopened
// yet. Never throws: an error of the opening is shown to the user.
void ReopenLastWindows(QWidget& mainWindow);
