#pragma once
// The plug-ins of the program's "wtyczki" folder and how each is started,
// without widgets: an executable file, a "*.sh" script or a symbolic link
// there is a plug-in; it gets the project folder, the work table and the
// table of the active window as three arguments in apostrophes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::mainwindow {

// The menu item's Tag: 0 a program, 1 a link, 2 a script.
enum class PluginKind : std::uint8_t { Program = 0, Link = 1, Script = 2 };

struct PluginItem {
    std::string Caption;  // the name (a script's without ".sh"), first letter upper-cased
    std::string Path;     // the file itself, as found
    PluginKind Kind = PluginKind::Program;
};

// <programDir>/wtyczki
std::string PluginFolder(const std::string& programDir);

// The plug-ins of `folder`: programs, then scripts, then links, each group by
// name. Folders (and links to folders) are skipped, as is a file that is
// neither executable nor a script. nullopt when the folder does not exist:
// there is then no plug-in menu.
std::optional<std::vector<PluginItem>> ListPlugins(const std::string& folder);

// The value in apostrophes, each apostrophe inside doubled: O'Brien gives
// 'O''Brien'.
std::string ApostropheArgument(std::string_view value);

// What a plug-in is started with.
struct PluginContext {
    std::string ProjectsDir;
    std::string ProjectFolder;  // the open project; empty when none
    std::string WorkTable;
    // The active document window's kind and table; no kind when none is open.
    std::optional<std::uint8_t> ActiveKind;
    std::string ActiveTable;
};

// The three arguments: <ProjectsDir>/<ProjectFolder>, the work table and the
// table of the active map or point-table window (empty for another kind or
// none). nullopt when a value holds a double quote: the plug-in is not
// started.
std::optional<std::vector<std::string>> PluginArguments(const PluginContext& context);

struct PluginStart {
    std::string Program;
    std::vector<std::string> Arguments;
};

// The program and arguments that start `item`: the file itself, or /bin/sh
// with it for a script that is not executable.
std::optional<PluginStart> PluginCommand(const PluginItem& item, const PluginContext& context);

}  // namespace kavro::mainwindow
