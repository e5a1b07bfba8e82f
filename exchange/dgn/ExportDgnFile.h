#pragma once
// "Microstation v. 2" of the map and point-table windows: the whole map of a
// table written as a design after the options form.
#include <string>

class QWidget;
class Ttabele;

namespace kavro::dgn {

// Shows the options form over `parent` (and asks before replacing a file),
// keeps its choices in `fontFile`, writes the
// design after the seed `seedFile` and tells what went wrong; what lies off
// the design plane is listed first and written only when the user leaves it
// out. True when a design was written.
// `colourFile` is bin/color.tbl, `fontFile` bin/exp_ms.ini; `darkBackground`
// the map's background, `decimals` the coordinates' decimal places, `points`
// which points are written (DgnExportOptions::points).
bool ExportDgnFile(QWidget* parent, Ttabele& table, const std::string& seedFile, const std::string& colourFile,
                   bool darkBackground, const std::string& fontFile, int decimals = 2, int points = 0);

}  // namespace kavro::dgn
