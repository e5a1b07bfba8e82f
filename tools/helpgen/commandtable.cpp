#include "tools/helpgen/helppage.h"

namespace kavro::helpgen {
namespace {

// The columns of commands.inc as written; handlers and marks by name only.
constexpr HelpEntry kTable[] = {
#define KAVRO_COMMAND(id, parent, kind, caption, hint, english, key, rule, run, missing, arg, group, fl, icon) \
    {#id, parent, #kind, caption, hint, english, key, #rule, #run, #missing},
#include "shell/mainwindow/commands.inc"
#undef KAVRO_COMMAND
};

}  // namespace

std::span<const HelpEntry> CommandTable() { return kTable; }

}  // namespace kavro::helpgen
