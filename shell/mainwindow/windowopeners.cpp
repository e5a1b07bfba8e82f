/*
 * Keeps one opener function per recorded window kind in a fixed table and translates between
 * window kinds, layout kinds and section names.
 */
#include "shell/mainwindow/windowopeners.h"

#include <array>

namespace {

// Must equal the number of LayoutKind enumerators, since the kind's value is the table index:
// Traverse is 5, the last of six slots.
constexpr std::size_t kKinds = 6;

// A static local is built on the first call, so an opener may be registered even during static
// initialisation.
std::array<WindowOpener, kKinds>& openers() {
    static std::array<WindowOpener, kKinds> all;
    return all;
}

}  // namespace

const char* LayoutSectionName(LayoutKind kind) {
    switch (kind) {
        case LayoutKind::Map: return "mapa";
        case LayoutKind::Table: return "baza";
        case LayoutKind::FormSheet: return "formularz";
        case LayoutKind::Orthogonal: return "ortogonalne";
        case LayoutKind::Polar: return "biegunowe";
        case LayoutKind::Traverse: return "poligon";
    }
    return "";
}

std::optional<LayoutKind> LayoutKindOf(int moduleKind) {
    switch (moduleKind) {
        case 0: return LayoutKind::Map;
        case 1: return LayoutKind::Table;
        case 6: return LayoutKind::FormSheet;
        case 13: return LayoutKind::Orthogonal;
        case 14: return LayoutKind::Polar;
        case 17: return LayoutKind::Traverse;
        default: return std::nullopt;
    }
}

void RegisterWindowOpener(LayoutKind kind, WindowOpener opener) {
    openers()[static_cast<std::size_t>(kind)] = std::move(opener);
}

const WindowOpener* FindWindowOpener(LayoutKind kind) {
    // The pointer leads into the table itself, so a later registration for the kind changes what
    // it points to.
    const WindowOpener& opener = openers()[static_cast<std::size_t>(kind)];
    return opener ? &opener : nullptr;
}
