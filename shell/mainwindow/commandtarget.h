#pragma once
// What the main window's commands ask of a document window. TFormKavroMDI
// implements it; tests use plain fakes. Only kinds 0 (map) and 1 (point
// table) receive routed commands.
#include <cstdint>
#include <string>

namespace kavro::mainwindow {

// One per line of commands.inc, named after its component.
enum class CommandId : std::uint16_t {
#define KAVRO_COMMAND(id, ...) id,
#include "shell/mainwindow/commands.inc"
#undef KAVRO_COMMAND
    Count
};

inline constexpr std::uint8_t MapWindowKind = 0;
inline constexpr std::uint8_t PointTableWindowKind = 1;

class CommandTarget {
public:
    virtual ~CommandTarget() = default;

    virtual std::uint8_t WindowKind() const = 0;

    // Runs a command of the menus or toolbars that the main window routes to
    // this window; `arg` is the table's argument (a sort field, a tool code,
    // a mode). Returns false when the window does not offer the command.
    virtual bool RunMainCommand(CommandId, int /*arg*/) { return false; }
    // True for every command that RunMainCommand runs; the others it refuses.
    virtual bool RoutesMainCommand(CommandId) const { return false; }

    // Point-table window: the field the table is sorted by ("ID_P", "SORT",
    // "KOD", "X", "Y", "H" or "OZN").
    virtual std::string GetSortField() const { return {}; }

    // Map window: the state that the main window's toolbars show.
    virtual bool InformationButtonDown() const { return false; }
    // The drawing colour, -1 for the default.
    virtual int ActiveColour() const { return -1; }
    virtual void SetActiveColour(int /*colour*/) {}
    // The colour of the current layer, drawn in the colour button when the
    // palette holds no colour.
    virtual int CurrentLayerColour() const { return 0; }
};

}  // namespace kavro::mainwindow
