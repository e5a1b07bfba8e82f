/*
 * Judges the area commands' preconditions from the inputs alone, apart from one look at the disk,
 * and tells the user about the first that fails; acting on the answer is left to the caller.
 */
#include "shell/mainwindow/areachecks.h"

#include "platform/fs/fs.h"
#include "platform/ui/ui.h"

namespace kavro::mainwindow {

AreaCheck CheckAreaCommand(const AreaCheckInputs& in) {
    const auto Message = [&](const char* english, const char* polish) {
        return in.Text ? in.Text(english, polish) : std::string(in.English ? english : polish);
    };
    if (!in.ProjectOpen) {
        kavro::ui::Message m;
        m.caption = "Informacja";
        m.text = Message("Project not selected. Show project window ?", "Nie wybrano projektu. Czy przejść do okna projektów ?");
        m.icon = kavro::ui::Icon::Information;
        m.buttons = {kavro::ui::Button::Yes, kavro::ui::Button::No};
        // Leaving the question with Escape counts as No and so gives Refused.
        m.escapeAnswer = kavro::ui::Button::No;
        return kavro::ui::current().message(m) == kavro::ui::Button::Yes ? AreaCheck::ShowProjects : AreaCheck::Refused;
    }
    // An empty name is passed over here, or a missing choice would be reported as a missing map.
    // ProjectDir "P" with WorkTable "a" looks for the folder "P/a.map".
    if (!in.WorkTable.empty() && !kavro::fs::isDirectory(in.ProjectDir + "/" + in.WorkTable + ".map")) {
        kavro::ui::showInformation(Message("Work table hasn`t map", "Tabela robocza nie ma mapy"));
        return AreaCheck::Refused;
    }
    if (in.WorkTable.empty()) {
        kavro::ui::showInformation(Message("Work table not selected", "Nie wybrano tabeli roboczej"));
        return AreaCheck::Refused;
    }
    return AreaCheck::Passed;
}

}  // namespace kavro::mainwindow
