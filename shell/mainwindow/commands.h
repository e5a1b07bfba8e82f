#pragma once
// The main window's command table (commands.inc): every menu, popup and
// toolbar item with its caption, shortcut, routing rule and target. Menus and
// toolbars are built from it; MainCommands (routing.h) runs it.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/mainwindow/commandtarget.h"

namespace kavro::mainwindow {

class MainCommands;
struct CommandEntry;

enum class ItemKind : std::uint8_t {
    Menu,        // menu, submenu, or a toolbar's drop-down button
    Item,
    Check,
    Radio,       // one of the radio items of its submenu
    WindowList,  // one entry per open document window
    Toolbar,
    Popup,
    Palette,     // the colour cells of the colour button
};

// When a command runs, by the window kind of the active document window.
enum class Rule : std::uint8_t {
    Always,
    Map,           // the active child is a map window (kind 0)
    Table,         // the active child is a point-table window (kind 1)
    MapThenTable,  // the map part, or else the table part
    TableThenMap,  // the table part, or else the map part
    EveryMap,      // every map window, from the last one down to the first
    Project,       // a project is open; otherwise the command's message
};

// The drawing-tool group of the toolbars.
enum class ToolGroup : std::uint8_t {
    NoGroup,
    ChecksItself,  // clears the group's check marks, then checks itself
    ClearsGroup,   // clears the group's check marks
};

namespace flags {
inline constexpr std::uint8_t DataChange = 1;      // changes the project's data
inline constexpr std::uint8_t Hidden = 2;          // hidden at start
inline constexpr std::uint8_t CheckedAtStart = 4;
}  // namespace flags

// A command's own work, after its rule has let it run.
using Handler = void (*)(MainCommands&, const CommandEntry&);

struct CommandEntry {
    CommandId id;
    const char* name;
    const char* parent;
    ItemKind kind;
    const char* caption;
    const char* hint;
    const char* english;
    const char* shortcut;
    Rule rule;
    Handler run;          // nullptr while `missing` is set
    const char* missing;  // what is not built yet; nullptr when connected
    int arg;
    ToolGroup group;
    std::uint8_t flags;
    const char* icon;

    bool ChangesData() const { return (flags & flags::DataChange) != 0; }
    bool Container() const {
        return kind == ItemKind::Menu || kind == ItemKind::Toolbar || kind == ItemKind::Popup;
    }
};

// The whole table, in display order; entry i has CommandId i.
std::span<const CommandEntry> MainCommandTable();
const CommandEntry& Command(CommandId id);
// nullptr for an unknown name.
const CommandEntry* FindCommand(std::string_view name);

// The areas named by the table's "missing" marks, each once, in table order.
std::vector<std::string> MissingAreas(std::span<const CommandEntry> table);

}  // namespace kavro::mainwindow
