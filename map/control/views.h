#pragma once
// Saved views of a map window: named files "<name>.wid" in the map folder
// holding the view's scale and origin, the display switches and which layers
// are visible; and the layer-set template (*.SZ) of the map.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kavro::mapwindow {

class MapController;

inline constexpr const char* kViewExtension = ".wid";

// A view name becomes a file name of the map folder as it stands, so it may
// not reach another folder: no '/', no '\', no "..", no control characters.
bool IsValidViewName(const std::string& name);
// The names of the views of a map folder (file names without ".wid", in
// any case of the extension), sorted. Folders and other files left out.
std::vector<std::string> ListViews(const std::string& mapFolder);
// The file of view `name` in the map folder, in any case of its extension;
// empty when there is none or the name is refused.
std::string FindViewFile(const std::string& mapFolder, const std::string& name);

// Writes the view file of `name` for what the window shows now (an existing
// one replaced whole). False, and nothing written, for a refused name or a
// file that cannot be written.
bool WriteView(MapController& map, const std::string& name);
// Asks for a name and writes the view; "<name>.wid", or empty when cancelled
// or refused (the refusal is shown).
std::string SaveView(MapController& map);
// Applies the view file "<name>.wid" of the map folder and redraws. A file
// that is gone reads as empty: the whole map, the default switches, every
// layer hidden. False only for a refused name.
bool LoadView(MapController& map, const std::string& fileName);
// Deletes view `name` after the question; true when a file was deleted.
bool DeleteView(MapController& map, const std::string& name);

// The save dialog of the layer-set template: the chosen file, or none.
// Given the filter, the default extension and the starting folder.
using TemplateFileChooser =
    std::function<std::optional<std::string>(const std::string& filter, const std::string& suffix,
                                             const std::string& folder)>;
// Writes the map's layer-set template to the chosen file (replacing it);
// false when nothing was chosen or the writing failed (the error shown).
bool SaveTemplate(MapController& map, const TemplateFileChooser& choose);

}  // namespace kavro::mapwindow
