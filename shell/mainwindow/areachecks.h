#pragma once
// What the area commands of the main window ("&Działki", "&Użytki" and the
// three land-use settlements) check before they start: a project, a work
// table and the work table's map folder.
#include <functional>
#include <string>

namespace kavro::mainwindow {

struct AreaCheckInputs {
    bool English = false;     // the options' EnglishInterface
    // The message in the interface's language from its English and Polish
    // texts (the main window's translations); empty: English or Polish by
    // the flag above.
    std::function<std::string(const char* english, const char* polish)> Text;
    bool ProjectOpen = false;  // a current project with its table list
    std::string ProjectDir;   // the project's folder
    std::string WorkTable;    // the work table's name; empty: none chosen
};

enum class AreaCheck {
    Passed,        // the command may run on the work table
    ShowProjects,  // no project; the user asked for the project list
    Refused,       // said why; the command ends
};

// The checks in order, each saying why it fails through kavro::ui: no
// project asks whether to show the project list (Yes: ShowProjects); a work
// table whose map folder is missing, then no work table, is reported.
AreaCheck CheckAreaCommand(const AreaCheckInputs& in);

}  // namespace kavro::mainwindow
