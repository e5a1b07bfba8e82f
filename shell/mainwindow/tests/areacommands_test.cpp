// The five area commands of the main window on the sample project, reached
// through their menu items: with the work table's map folder deleted each
// says so and opens nothing; without a project each asks whether to show the
// project list, Yes shows it and No leaves the window as it was.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMdiArea>
#include <QTimer>
#include <filesystem>
#include <string>
#include <vector>

#include "cadastre/window/Tfrmdzialki.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"
#include "shell/mainwindow/cadastreform.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "shell/session/session.h"
#include "tools/sampleproject/sampleproject.h"

namespace areacommands_test {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;

// Both tests walk this list, so a command added here is held to the same messages and to opening
// no window.
const std::vector<CommandId> kAreaCommands = {CommandId::Dziaki1, CommandId::Urzytki1,
                                               CommandId::Powierzchniegeodezyjne1,
                                               CommandId::Powierzchnierzeczywistezredukowane651,
                                               CommandId::Powierzchniewyrwnane1};

class AreaCommandsTest : public MainFormFixture {
protected:
    // The sample project is written and the panels are registered before a test calls start(), so
    // the main window finds both when it is built.
    void SetUp() override {
        MainFormFixture::SetUp();
        MakeSampleProject(program.path());
        kavro::mainwindow::RegisterProjectPanel();
        kavro::mainwindow::RegisterCadastreWindows();
    }
    void TearDown() override {
        // Taken down in the reverse order of building: a parcel window still open goes first, then
        // the main window, then the registrations it was built with, and the base fixture last.
        if (CurrentParcelWindow) delete CurrentParcelWindow;
        form.reset();
        kavro::mainwindow::UnregisterCadastreWindows();
        kavro::mainwindow::UnregisterProjectPanel();
        MainFormFixture::TearDown();
    }
    static void settle() {
        // Several passes, because handling one event may post others that a single pass could
        // leave waiting.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    // Runs the command as its menu item does; a modal window it opens (the
    // land-use settlement) is closed and counted.
    void run(CommandId id) {
        QAction* a = CommandAction(*form, id);
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled());
        // A modal window would keep trigger() from returning, so it has to be closed from within
        // its own event loop, which this timer does. It repeats every 20 ms to catch a window that
        // opens late, and it ends with this method.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                ++modals;
                w->close();
            }
        });
        closer.start(20);
        a->trigger();
        settle();
    }
    int childCount() const { return static_cast<int>(form->MdiArea()->subWindowList().size()); }

    std::unique_ptr<TMainForm> form;
    // Not reset between runs, so a check for 0 covers all commands run so far in the test.
    int modals = 0;
};

TEST_F(AreaCommandsTest, ADeletedMapFolderIsReportedByEveryAreaCommand) {
    form = start();
    ASSERT_TRUE(form->Usable());
    ASSERT_TRUE(ProjectTableList);
    // Without a work table the complaint would be a different one, so the name is made sure of
    // before the map folder is deleted.
    if (GlobalOptions->WorkTableName.empty()) GlobalOptions->WorkTableName = SampleTableName;
    const std::string map = ProjectsDir + "/" + SampleProjectName + "/" + SampleTableName + ".map";
    // remove_all reports no error for a path that does not exist, so this check is what shows that
    // the path is right and that a map was there to delete.
    ASSERT_TRUE(std::filesystem::is_directory(map));
    std::filesystem::remove_all(map);
    const int children = childCount();
    for (bool english : {false, true}) {
        // The language is switched while the window is open, and the next message must already
        // follow it.
        GlobalOptions->EnglishInterface = english;
        for (CommandId id : kAreaCommands) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(id) << (english ? " English" : ""));
            ui.clear();
            run(id);
            ASSERT_EQ(ui.shown().size(), 1u);
            EXPECT_EQ(ui.shown()[0].message.text, english ? "Work table hasn`t map" : "Tabela robocza nie ma mapy");
            EXPECT_EQ(ui.shown()[0].message.icon, kavro::ui::Icon::Information);
            // Three ways a command could still have opened something: the parcel window, a modal
            // window, or another child of the main window.
            EXPECT_EQ(CurrentParcelWindow, nullptr);
            EXPECT_EQ(modals, 0);
            EXPECT_EQ(childCount(), children);
        }
    }
}

TEST_F(AreaCommandsTest, WithoutAProjectYesShowsTheProjectListAndNoChangesNothing) {
    form = start();
    ASSERT_TRUE(form->Usable());
    QDockWidget* projects = kavro::mainwindow::ProjectDock(*form);
    ASSERT_NE(projects, nullptr);
    // Emptying the folder name is what makes the running program count as having no project; the
    // main window itself stays open.
    GlobalOptions->ProjectFolder.clear();
    const int children = childCount();
    for (CommandId id : kAreaCommands) {
        SCOPED_TRACE(static_cast<int>(id));
        // The Yes of the previous round left the list visible, so it is hidden again; otherwise
        // the check after No would fail from the second command on.
        projects->hide();
        settle();
        ui.clear();
        ui.queueAnswer(kavro::ui::Button::No);
        run(id);
        ASSERT_EQ(ui.shown().size(), 1u);
        const kavro::ui::Message& asked = ui.shown()[0].message;
        EXPECT_EQ(asked.text, "Nie wybrano projektu. Czy przejść do okna projektów ?");
        EXPECT_EQ(asked.buttons, (std::vector<kavro::ui::Button>{kavro::ui::Button::Yes, kavro::ui::Button::No}));
        EXPECT_FALSE(projects->isVisible());
        EXPECT_EQ(childCount(), children);

        // The same command once more with the other answer. Clearing first drops the question
        // already answered, so exactly one message is expected again.
        ui.clear();
        ui.queueAnswer(kavro::ui::Button::Yes);
        run(id);
        ASSERT_EQ(ui.shown().size(), 1u);
        EXPECT_TRUE(projects->isVisible());
        EXPECT_NE(kavro::mainwindow::ProjectTreeFrame(*form), nullptr);
        // The project list is a dock and not a child window, so showing it must leave the count as
        // it was.
        EXPECT_EQ(childCount(), children);
        EXPECT_EQ(CurrentParcelWindow, nullptr);
        EXPECT_EQ(modals, 0);
    }
}

}  // namespace areacommands_test
