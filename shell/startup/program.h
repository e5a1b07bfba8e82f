#pragma once
// The start of the main program.
#include <functional>

// What modules above the shell start once the program's globals are set up
// (program folder, options) and stop after the project's tables have closed.
struct ProgramModules {
    std::function<void()> Start;
    std::function<void()> Stop;
};

// Shows the login dialog modally; true only when it ended with OK (or the
// login is switched off in init.INI).
bool RunLoginDialog();

// The whole start: program-wide set-up, language, login, splash window, main
// window and the message loop. Returns the exit code.
//
// With the environment variable KAVRO_QUIT_AFTER_START=1 the main window is
// closed right after it is first shown (and the last project reopened) and
// its title as shown, "<caption> — <application title>", is printed to
// stdout, so that tests can run the real program.
int RunProgram(int argc, char** argv, const ProgramModules& modules = {});
