#pragma once
// "Microstation v. 2" of the map and point-table windows: the whole map of a
// table written as a design chosen in a save dialog.
#include <string>

class QWidget;
class Ttabele;

namespace kavro::dgn {

// Asks for the file over `parent` (and before replacing one), writes the
// design after the seed `seedFile` and tells what went wrong; what lies off
// the design plane is listed first and written only when the user leaves it
// out. True when a design was written.
// `colourFile` is bin/color.tbl, `fontFile` bin/exp_ms.ini; `darkBackground`
// the map's background.
bool ExportDgnFile(QWidget* parent, Ttabele& table, const std::string& seedFile, const std::string& colourFile = {},
                   bool darkBackground = false, const std::string& fontFile = {});

}  // namespace kavro::dgn
