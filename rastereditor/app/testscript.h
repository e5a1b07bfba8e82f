#pragma once
// Test builds only: gridell run from a script of user steps named by the
// environment variable KAVRO_GRIDELL_TEST_SCRIPT, each line one step:
//   open <path>        "&Otwórz...", its file dialog answered with the path
//   point <col> <row>  the pointer over that pixel; prints "status <panel 0>"
//   save <path>        "&Zapisz...", the elements' notice answered OK
//   flip               "Odbij w poziomie"
//   close <yes|no>     "E&xit", its question answered; prints "question <text>"
//                      for each question and then "closed" or "open"
//   print              prints "title", "size", "georef", "elements", "pixels"
// What it prints goes to stdout, or to the file KAVRO_GRIDELL_TEST_OUTPUT
// names, one line each.
namespace kavro::gridell {
class TMainForm;
namespace testing {

// Starts the script once the window shows; nothing without the variable.
void RunScriptFromEnvironment(TMainForm& form);

}  // namespace testing
}  // namespace kavro::gridell
