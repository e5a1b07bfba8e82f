#pragma once
// Images of the main window's toolbar buttons: a few from the Adwaita icon
// theme (icons/adwaita), the map tools drawn here.
#include <QIcon>
#include <string_view>

namespace kavro::mainwindow {

// The image named in the command table; a null icon for an unknown name.
QIcon CommandIcon(std::string_view name);
bool HasCommandIcon(std::string_view name);

// The "Kolor" button: the palette colour (a Windows colour, 0x00BBGGRR), or
// for no colour a frame with the current layer's colour in a corner triangle
// when a map window is active.
QIcon ColourButtonIcon(int paletteColour, bool mapActive, int layerColour);

// A Windows colour (0x00BBGGRR) as a QColor and back.
QColor ColourFromWindows(int colour);
int ColourToWindows(const QColor& colour);

}  // namespace kavro::mainwindow
