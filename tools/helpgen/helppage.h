#pragma once
// The program's help page: the menus, popups and toolbars of the main
// window's command table as one HTML file, item by item with its shortcut,
// English caption, what it needs and whether it is available yet.
#include <span>
#include <string>

namespace kavro::helpgen {

// One line of the command table, its columns as they are written there
// (kind, rule, run and missing as their names; run and missing "nullptr"
// when empty).
struct HelpEntry {
    const char* name;
    const char* parent;
    const char* kind;
    const char* caption;
    const char* hint;
    const char* english;
    const char* shortcut;
    const char* rule;
    const char* run;
    const char* missing;
};

// The caption as shown: a single "&" (the accelerator) dropped, "&&" kept as "&".
std::string ShownCaption(const char* caption);

// The whole page, UTF-8. Menus of the menu bar first, in table order, each
// with its items and submenus nested; then the popup menus and the toolbars.
// Every entry has an anchor of its name.
std::string HelpPage(std::span<const HelpEntry> table);

// The main window's command table (commands.inc).
std::span<const HelpEntry> CommandTable();

}  // namespace kavro::helpgen
