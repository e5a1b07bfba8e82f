#pragma once
// The main window's toolbar images: the painter shared with the map window.
#include "shell/dialogs/icons/icons.h"

namespace kavro::mainwindow {

using kavro::icons::ColourButtonIcon;
using kavro::icons::ColourFromWindows;
using kavro::icons::ColourToWindows;
using kavro::icons::CommandIcon;
using kavro::icons::HasCommandIcon;

}  // namespace kavro::mainwindow
