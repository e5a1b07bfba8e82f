#pragma once
// The start of the main program.
#include <functional>
#include <string>

class TMainForm;
namespace kavro::ui {
class UserInterface;
}

// The file in the program's bin folder that every running main program holds
// a shared lock on; the updater takes it exclusively.
inline constexpr const char* MainProgramLockName = "kavro7.lock";

// What modules above the shell start once the program's globals are set up
// (program folder, options) and stop after the project's tables have closed.
struct ProgramModules {
    std::function<void()> Start;
    std::function<void()> Stop;
};

// How a run is made; the defaults are the real program's.
struct ProgramRun {
    std::string ProgramDir;  // empty: the folder of the executable
    // Closes the main window as soon as its start timer has run (and the
    // last project and windows are open), after printing its title as shown,
    // "<caption> — <application title>", to stdout. Also switched on by the
    // environment variable KAVRO_QUIT_AFTER_START=1, so that tests can run
    // the real program.
    bool QuitAfterStart = false;
    // Called when the start timer has run, before the window closes (tests).
    std::function<void(TMainForm&)> Started;
    // The user interface of messages and questions; nullptr: the shell's own.
    kavro::ui::UserInterface* Ui = nullptr;
    // The locale a first start takes its language from ("de_DE"); empty:
    // the system's.
    std::string SystemLocale;
};

// Shows the login dialog modally; true only when it ended with OK (or the
// login is switched off in init.INI).
bool RunLoginDialog();

// The whole start: program-wide set-up, language, login, splash window, main
// window and the message loop. Returns the exit code: 0 also after a
// cancelled login (which writes nothing), 1 when the program could not
// start (the reason has been shown). Uses the running QApplication when there
// is one, else makes its own.
int RunProgram(int argc, char** argv, const ProgramModules& modules = {}, const ProgramRun& run = {});
