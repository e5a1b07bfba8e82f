#pragma once
// Registers the point-table window's dialogs and tools under their command
// names (commands.h): the selections, renumbering, translation, the sieve,
// the code change, the editable fields, the structure editor, the point
// files and the duplicate and near-point checks. The main window installs
// them once at start; the window refreshes its view after each.
#include <cstdint>
#include <functional>
#include "settings/optiondefaults.h"

namespace kavro::pointtable {

// What the tools take of the program's options, read when a tool runs.
struct PointToolInputs {
    std::int32_t Zone1965 = kavro::options::defaults::Zone1965;
    bool CharacterCodes = true;
};
using PointToolInputsProvider = std::function<PointToolInputs()>;

void InstallPointTableToolCommands(PointToolInputsProvider inputs);
// Removes what InstallPointTableToolCommands registered.
void RemovePointTableToolCommands();

}  // namespace kavro::pointtable
