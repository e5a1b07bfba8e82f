// Panels docked in the main window by the subsystems that own them, and the
// commands of the table that they run.
#include "shell/mainwindow/dockpanels.h"

#include <QDockWidget>
#include <QLabel>
#include <QPointer>

#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/routing.h"
#include "shell/mainwindow/tests/fakeframe.h"
#include "shell/mainwindow/tests/mainform_fixture.h"

namespace kavro::mainwindow {
namespace {

// The fixture registers two panels before any window exists, since a window takes its docks from
// the registry while it is being created. One panel makes a label and starts hidden; the other
// starts shown on the right and makes nothing. Their callbacks record into the members here, which
// the tests read to see when each one ran.
class DockPanelTest : public MainFormFixture {
protected:
    int made = 0;
    std::vector<std::string> started;
    // A QPointer turns null when its widget is destroyed, so a test can check the label's end
    // without touching a dangling pointer.
    QPointer<QWidget> content;

    void SetUp() override {
        MainFormFixture::SetUp();
        DockPanel tree;
        tree.Name = "pnl_proj";
        tree.Caption = "Lista projektów";
        // The callback holds the fixture's address, so the registration must end before the
        // fixture does. The dock is the label's parent and frees it.
        tree.Make = [this](TMainForm&, QDockWidget& dock) -> QWidget* {
            ++made;
            content = new QLabel("drzewo", &dock);
            return content;
        };
        // The cast to QLabel holds because Make above returns nothing else.
        tree.Started = [this](TMainForm& form, QDockWidget& dock, QWidget& w) {
            started.push_back(dock.objectName().toStdString() + " " + form.windowTitle().toStdString() + " " +
                              static_cast<QLabel&>(w).text().toStdString());
        };
        RegisterDockPanel(tree);
        DockPanel data;
        data.Name = "pnl_dane";
        data.Caption = "Baza danych";
        data.Left = false;
        data.ShownAtStart = true;
        data.Make = [](TMainForm&, QDockWidget&) -> QWidget* { return nullptr; };
        RegisterDockPanel(data);
    }
    void TearDown() override {
        UnregisterDockPanel("pnl_proj");
        UnregisterDockPanel("pnl_dane");
        // An empty function withdraws the handler. The command test's handler refers to a local
        // vector that is gone by now, so it must not stay registered.
        for (CommandId id : {CommandId::Projekt1, CommandId::itm_projekty}) RegisterPanelCommand(id, {});
        MainFormFixture::TearDown();
    }
};

TEST_F(DockPanelTest, TheCreationDocksEveryRegisteredPanelAndItsContentComesWhenAsked) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    QDockWidget* tree = DockPanelOf(*form, "pnl_proj");
    QDockWidget* data = DockPanelOf(*form, "pnl_dane");
    ASSERT_TRUE(tree && data);
    EXPECT_EQ(tree->windowTitle(), "Lista projektów");
    EXPECT_EQ(form->dockWidgetArea(tree), Qt::LeftDockWidgetArea);
    EXPECT_FALSE(tree->isVisible()) << "hidden at start";
    EXPECT_EQ(form->dockWidgetArea(data), Qt::RightDockWidgetArea);
    // isVisible needs the main window shown as well, so this relies on start() having shown it.
    EXPECT_TRUE(data->isVisible());
    EXPECT_EQ(DockPanelOf(*form, "pnl_dok"), nullptr);

    // Nothing is made before it is asked for; the start ran no panel.
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(started.empty());
    // With false the call only looks for existing content; the next call, without it, runs Make.
    EXPECT_EQ(DockPanelContent(*form, "pnl_proj", false), nullptr);
    QWidget* w = DockPanelContent(*form, "pnl_proj");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(tree->widget(), w);
    EXPECT_EQ(DockPanelContent(*form, "pnl_proj"), w);
    EXPECT_EQ(made, 1) << "made once";
    EXPECT_EQ(DockPanelContent(*form, "pnl_dane"), nullptr) << "a panel that made nothing stays empty";

    // A panel registered now belongs to windows made later.
    DockPanel late;
    late.Name = "pnl_dok";
    RegisterDockPanel(late);
    EXPECT_EQ(DockPanelOf(*form, "pnl_dok"), nullptr);
    // TearDown withdraws only the fixture's two names, so this one has to go here.
    UnregisterDockPanel("pnl_dok");

    form.reset();
    EXPECT_TRUE(content.isNull()) << "freed with the window";
}

TEST_F(DockPanelTest, ThePanelsThatExistHearThatTheStartHasRun) {
    // Both files must be on disk before the window starts, because the start opens the project
    // they name.
    program.write("projekty/Proj/projekt.INI", "[main]\r\nopis=\r\n");
    program.write("bin/c.INI", "[projekt]\r\nprojekt=Proj\r\n");
    // Content made during the creation, as a panel shown at start makes it.
    DockPanel tree;
    tree.Name = "pnl_proj";
    tree.Caption = "Lista projektów";
    tree.Make = [this](TMainForm&, QDockWidget& dock) -> QWidget* { return content = new QLabel("drzewo", &dock); };
    tree.Started = [this](TMainForm& form, QDockWidget&, QWidget&) {
        started.push_back(form.windowTitle().toStdString());
        // Thrown after the title is recorded, so the test sees both that the callback ran and that
        // its failure did not stop StartFinished.
        throw std::runtime_error("Błąd drzewa");
    };
    // Same name as the fixture's panel: this registration takes its place, and TearDown's single
    // withdrawal covers it.
    RegisterDockPanel(tree);
    // Built by hand instead of with start(), because the content has to be made between
    // construction and the start.
    auto form = std::make_unique<TMainForm>();
    ASSERT_NE(DockPanelContent(*form, "pnl_proj"), nullptr);
    bool finished = false;
    // Connected before show() so the signal cannot be missed.
    QObject::connect(form.get(), &TMainForm::StartFinished, [&] { finished = true; });
    form->show();
    // Limits the wait to ten seconds, so a start that never ends fails the assertion below instead
    // of hanging.
    QElapsedTimer clock;
    clock.start();
    while (!finished && clock.elapsed() < 10000) QApplication::processEvents();
    ASSERT_TRUE(finished);
    // It runs once the project is open; a failure is shown and the start ends.
    ASSERT_EQ(started.size(), 1u);
    // rfind with position 0 tests the prefix only; what follows the bracket is left open.
    EXPECT_EQ(started[0].rfind("Bieżący projekt: Proj [", 0), 0u) << started[0];
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Błąd drzewa"}));
}

TEST_F(DockPanelTest, ACommandGivenToAPanelRunsWhatThePanelRegistered) {
    // The table as it is once the project tree takes its commands.
    std::vector<CommandEntry> table(MainCommandTable().begin(), MainCommandTable().end());
    // Only this local copy is changed; the program's own table keeps its entries.
    for (CommandEntry& e : table)
        if (e.id == CommandId::Projekt1 || e.id == CommandId::itm_projekty) {
            e.run = RunPanelCommand;
            e.missing = nullptr;
        }
    Topcja options;
    {
        testing::FakeFrame frame;
        MainCommands commands(frame, options, table);
        // The entry already has a run function here, so Built also depends on a handler being
        // registered for the id.
        EXPECT_FALSE(commands.Built(CommandId::Projekt1)) << "nothing registered: not built";
        EXPECT_FALSE(commands.Trigger(CommandId::Projekt1));
        EXPECT_TRUE(frame.log.empty());
    }
    std::vector<std::string> ran;
    RegisterPanelCommand(CommandId::Projekt1, [&](TMainForm& form, const CommandEntry& e) {
        ran.push_back(form.objectName().toStdString() + " " + e.name);
    });
    {
        testing::FakeFrame frame;
        MainCommands commands(frame, options, table);
        EXPECT_TRUE(commands.Enabled(CommandId::Projekt1));
        EXPECT_FALSE(commands.Built(CommandId::itm_projekty)) << "only the registered one";
        EXPECT_TRUE(commands.Trigger(CommandId::Projekt1));
        // The fake frame only logs the request and does not call the handler, so ran is still
        // empty after this block.
        EXPECT_EQ(frame.log, (std::vector<std::string>{"panel Projekt1"}));
    }

    // The real window hands the command to the registered work.
    auto form = start();
    MainCommands* commands = MainCommandsOf(*form);
    ASSERT_NE(commands, nullptr);
    // Called on the frame directly, since the real window's commands do not use the changed copy
    // of the table.
    commands->frame().RunPanelCommand(Command(CommandId::Projekt1));
    commands->frame().RunPanelCommand(Command(CommandId::itm_projekty));  // none registered: nothing
    // One entry proves that neither the fake frame nor the unregistered command reached the
    // handler.
    EXPECT_EQ(ran, (std::vector<std::string>{"MainForm Projekt1"}));
}

}  // namespace
}  // namespace kavro::mainwindow

