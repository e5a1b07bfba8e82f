/*
 * Expands commands.inc once through KAVRO_COMMAND into a constant table and answers lookups in it.
 * An entry's position is its id, so a lookup by id is plain indexing, while a lookup by name
 * compares the entries one after another. The entries live as long as the program, so references
 * and pointers to them stay good.
 */
#include "shell/mainwindow/commands.h"

#include <algorithm>
#include <array>

#include "shell/mainwindow/routing.h"

namespace kavro::mainwindow {
namespace {

// What a command waits for, in general words.
constexpr const char* PointTable = "point-table window";
constexpr const char* MapWindow = "map window";
constexpr const char* MapAndTable = "map and point-table windows";
constexpr const char* OpenData = "open-data window";
constexpr const char* Rasters = "raster fitting and transformation";
constexpr const char* Computations = "computation windows";

using enum ItemKind;
using enum Rule;
using enum ToolGroup;
using flags::CheckedAtStart;
using flags::DataChange;
using flags::Hidden;

constexpr CommandEntry kTable[] = {
#define KAVRO_COMMAND(id, parent, kind, caption, hint, english, key, rule, run, missing, arg, group, fl, icon) \
    {CommandId::id, #id, parent, kind, caption, hint, english, key, rule, run, missing, arg, group, fl, icon},
#include "shell/mainwindow/commands.inc"
#undef KAVRO_COMMAND
};

// A table shorter or longer than the enum stops the build here, which matters because Command()
// indexes by id without a check of its own.
static_assert(std::size(kTable) == static_cast<std::size_t>(CommandId::Count));

}  // namespace

std::span<const CommandEntry> MainCommandTable() { return kTable; }

const CommandEntry& Command(CommandId id) { return kTable[static_cast<std::size_t>(id)]; }

const CommandEntry* FindCommand(std::string_view name) {
    for (const CommandEntry& e : kTable)
        if (name == e.name) return &e;
    return nullptr;
}

std::vector<std::string> MissingAreas(std::span<const CommandEntry> table) {
    std::vector<std::string> areas;
    // The comparison is by text, so equal marks from separate entries count once.
    for (const CommandEntry& e : table)
        if (e.missing && std::find(areas.begin(), areas.end(), e.missing) == areas.end()) areas.emplace_back(e.missing);
    return areas;
}

}  // namespace kavro::mainwindow
