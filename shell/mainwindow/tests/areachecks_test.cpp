// The checks before the area commands: the question without a project and
// its two answers, the missing map folder before the missing work table, the
// English texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "shell/mainwindow/areachecks.h"
#include "shell/startup/tests/scratch.h"

namespace areachecks_test {

using kavro::mainwindow::AreaCheck;
using kavro::mainwindow::AreaCheckInputs;
using kavro::mainwindow::CheckAreaCommand;
using kavro::ui::Button;

// One run of CheckAreaCommand. The rows below fill the members by position, so a new member or
// another order means touching every row.
struct Case {
    const char* name;
    bool english;
    bool projectOpen;
    const char* table;
    const char* onDisk;  // what the project folder holds: "" nothing, "dir" or "file" <table>.map
    Button answer;       // to the one message shown
    AreaCheck expected;
    const char* text;    // the message shown; nullptr: none
};

// Rows with an open project differ in the folder's contents, the table name and the language. A
// plain file named T1.map must be refused just like no T1.map at all, so the check has to ask for
// a directory and not merely for something of that name.
const Case kCases[] = {
    {"no project, Yes", false, false, "", "", Button::Yes, AreaCheck::ShowProjects,
     "Nie wybrano projektu. Czy przejść do okna projektów ?"},
    {"no project, No", false, false, "", "", Button::No, AreaCheck::Refused,
     "Nie wybrano projektu. Czy przejść do okna projektów ?"},
    {"no project, closed", false, false, "", "", Button::Cancel, AreaCheck::Refused,
     "Nie wybrano projektu. Czy przejść do okna projektów ?"},
    // A work table of a closed project is not looked at.
    {"no project, a table named", false, false, "T1", "dir", Button::No, AreaCheck::Refused,
     "Nie wybrano projektu. Czy przejść do okna projektów ?"},
    {"no project, English", true, false, "", "", Button::Yes, AreaCheck::ShowProjects,
     "Project not selected. Show project window ?"},
    {"map folder deleted", false, true, "T1", "", Button::Ok, AreaCheck::Refused, "Tabela robocza nie ma mapy"},
    {"map is a file", false, true, "T1", "file", Button::Ok, AreaCheck::Refused, "Tabela robocza nie ma mapy"},
    {"map folder deleted, English", true, true, "T1", "", Button::Ok, AreaCheck::Refused, "Work table hasn`t map"},
    {"no work table", false, true, "", "", Button::Ok, AreaCheck::Refused, "Nie wybrano tabeli roboczej"},
    {"no work table, English", true, true, "", "", Button::Ok, AreaCheck::Refused, "Work table not selected"},
    {"all there", false, true, "T1", "dir", Button::Ok, AreaCheck::Passed, nullptr},
    {"all there, English", true, true, "T1", "dir", Button::Ok, AreaCheck::Passed, nullptr},
};

TEST(AreaChecks, EachCaseSaysItsTextAndEnds) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ScratchFolder project;
        const std::string onDisk = c.onDisk;
        // The .keep file only brings its parent into being: for table T1 the folder T1.map then
        // exists. The "file" rows put a plain file at that same path, and "" leaves the project
        // folder empty.
        if (onDisk == "dir") project.write(std::string(c.table) + ".map/.keep", "");
        if (onDisk == "file") project.write(std::string(c.table) + ".map", "");
        // A fresh scripted interface for each row, so the messages counted below belong to this
        // row alone. It is declared before the guard that points to it and therefore outlives it.
        kavro::ui::ScriptedUi ui;
        kavro::ui::ScopedInstall installed(&ui);
        ui.queueAnswer(c.answer);

        // Text stays unset here, so the English flag alone picks the language.
        AreaCheckInputs in;
        in.English = c.english;
        in.ProjectOpen = c.projectOpen;
        // Set even in the rows without a project. With "a table named" the folder T1.map really
        // exists there, so ProjectOpen alone must lead to the question.
        in.ProjectDir = project.path();
        in.WorkTable = c.table;
        EXPECT_EQ(CheckAreaCommand(in), c.expected);

        // Nothing was shown in a passing row, so the queued answer goes unused and there is no
        // first message to read below.
        if (!c.text) {
            EXPECT_TRUE(ui.shown().empty());
            continue;
        }
        ASSERT_EQ(ui.shown().size(), 1u);
        const kavro::ui::Message& m = ui.shown()[0].message;
        EXPECT_EQ(m.text, c.text);
        EXPECT_EQ(m.icon, kavro::ui::Icon::Information);
        // With a project open the message is a plain notice with OK; without one it is a question.
        // The Cancel answer of "no project, closed" is not among the buttons offered: it stands
        // for closing the question, which must end like No.
        const std::vector<Button> buttons = c.projectOpen ? std::vector<Button>{Button::Ok}
                                                          : std::vector<Button>{Button::Yes, Button::No};
        EXPECT_EQ(m.buttons, buttons);
    }
}

// The main window passes its translations: they win over the flag.
TEST(AreaChecks, TextsComeFromTheTranslationGiven) {
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed(&ui);
    ui.queueAnswer(Button::No);
    AreaCheckInputs in;
    in.English = true;
    // Joins both texts in brackets, so the result proves that the function was called with the
    // English text first and that its return value was shown unchanged, although English is set.
    in.Text = [](const char* english, const char* polish) { return std::string("[") + english + "|" + polish + "]"; };
    EXPECT_EQ(CheckAreaCommand(in), AreaCheck::Refused);
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].message.text,
              "[Project not selected. Show project window ?|Nie wybrano projektu. Czy przejść do okna projektów ?]");
}

}  // namespace areachecks_test
