#pragma once
// The DGN import of the map and point-table windows: design files chosen in
// an open dialog, each read into the table's map through its settings form.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/dgn/dgnimport.h"

class QWidget;
class Ttabele;

namespace kavro::dgn {

// "MicroStation (*.dgn)": the files chosen over `parent` (several at once);
// none when cancelled.
std::vector<std::string> ChooseDgnFiles(QWidget* parent);

// RunDgnImport with the progress window "Importuje ......" over `parent`
// while the design goes into the map: "Przerwij" stops the import, keeping
// what was stored, and the totals tell what that was.
bool RunDgnImportWithProgress(QWidget* parent, const std::string& path, Ttabele& table,
                              const std::array<std::uint32_t, 256>& colours, const DgnChooser& choose);

// Imports each file; `colourFile` the 768-byte colour table used until a
// design's own (black when missing). The number of files imported.
int ImportDgnFiles(QWidget* parent, const std::vector<std::string>& paths, Ttabele& table,
                   const std::string& colourFile);

}  // namespace kavro::dgn
