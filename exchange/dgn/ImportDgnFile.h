#pragma once
// The DGN import of the map and point-table windows: design files chosen in
// an open dialog, each read into the table's map through its settings form.
#include <string>
#include <vector>

class QWidget;
class Ttabele;

namespace kavro::dgn {

// "MicroStation (*.dgn)": the files chosen over `parent` (several at once);
// none when cancelled.
std::vector<std::string> ChooseDgnFiles(QWidget* parent);

// Imports each file; `colourFile` the 768-byte colour table used until a
// design's own (black when missing). The number of files imported.
int ImportDgnFiles(QWidget* parent, const std::vector<std::string>& paths, Ttabele& table,
                   const std::string& colourFile);

}  // namespace kavro::dgn
