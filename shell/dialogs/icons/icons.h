#pragma once
// Images of the toolbar buttons of the main window and of the map window: a
// few from the Adwaita icon theme (adwaita/), the map tools drawn here. The
// same command shows the same image on every bar.
#include <QIcon>
#include <string_view>

namespace kavro::icons {

// The image of a command by its name; a null icon for an unknown name.
QIcon CommandIcon(std::string_view name);
bool HasCommandIcon(std::string_view name);

// The "Kolor" button: the palette colour (a Windows colour, 0x00BBGGRR), or
// for no colour a frame with the current layer's colour in a corner triangle
// when a map window is active.
QIcon ColourButtonIcon(int paletteColour, bool mapActive, int layerColour);

// A Windows colour (0x00BBGGRR) as a QColor and back.
QColor ColourFromWindows(int colour);
int ColourToWindows(const QColor& colour);

}  // namespace kavro::icons
