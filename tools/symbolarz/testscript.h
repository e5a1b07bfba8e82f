#pragma once
// Test builds only: user actions read from a file, sent to an editor window
// as the mouse and keyboard events a user makes, so that a test can drive
// the real program it started. One action a line:
//   key <text>              keys typed into the widget with the focus
//   button <text>           a click on the button whose text or hint it is
//   view <u> <v> left|right a click at a unit position of the editing view
#include <string>

namespace kavro::symbolarz {

class TEdytor_sym;

// Runs the script; an empty string, or what went wrong.
std::string RunTestScript(TEdytor_sym& window, const std::string& path);

}  // namespace kavro::symbolarz
