#pragma once
// The task file of the map transformation (".trf", an INI file): the fit
// chosen and the adjustment rows.
//   [T]  Helm=0          only when the affine fit is chosen
//   [D<i>] 1=NumberP 3=Xp 4=Yp 5=NumberW 7=Xw 8=Yw   rows from 1 on
#include <array>
#include <string>

#include "compute/transform/maptransform.h"

namespace kavro::transform {

struct MapTransformTask {
    MapFitKind kind = MapFitKind::Helmert;
    std::array<MapAdjustmentRow, MapAdjustmentRows> rows{};
};

// Writes rows from the first on until the first row whose Xp and Xw are both
// absent, coordinates with `xyDecimals` decimals ("1e20" when absent). False
// when the file cannot be written.
bool WriteMapTransformTask(const std::string& path, const MapTransformTask& task, int xyDecimals);
// Reads a file written so (any other text gives what it holds of the
// layout): rows up to the first whose Xp and Xw are both absent, at most 100;
// numbers whole up to their field's length (11 and 7 characters). False
// when the file cannot be read.
bool ReadMapTransformTask(const std::string& path, MapTransformTask& task);

}  // namespace kavro::transform
