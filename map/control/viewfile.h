#pragma once
// The file of one saved view ("<name>.wid"): the view's scale and origin,
// the map's standard scale, the display switches and the visibility of the
// layers by number, in the value forms of MAPA.INI.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "map/control/mapsettings.h"

namespace kavro::mapwindow {

// The layer sections a view is read up to.
inline constexpr int kMaxViewLayers = 1024;

struct ViewFile {
    std::optional<StoredView> View;        // absent, or not a positive scale: the whole map
    std::optional<double> StandardScale;   // 1 or more
    bool GridSecondMode = false, GridOn = false, LabelsOn = false, Information = false;
    std::uint8_t LabelItems = kLabelNumber;
    bool Overview = true;
    // (layer number, visible) in the order of the sections [W1], [W2], ...
    std::vector<std::pair<std::int64_t, bool>> Layers;
    bool operator==(const ViewFile&) const = default;
};

// A missing or unreadable file reads as the defaults. The layer sections
// are read from [W1] up to the first without "nr", at most kMaxViewLayers;
// a section whose "nr" is no integer is left out.
ViewFile ReadViewFile(const std::string& path);
// Writes a new file (an existing one replaced whole); throws kavro::IniError
// when it cannot be written.
void WriteViewFile(const std::string& path, const ViewFile& view);

}  // namespace kavro::mapwindow
