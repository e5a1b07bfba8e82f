#pragma once
// An SVG drawing as a DXF drawing, for the drawing import (dxfimport.h):
// what Qt SVG paints of it, recorded as polylines on layer "0" (curves
// flattened, every transform applied), in the drawing's user units with
// x east and y north (the picture's y turned over). Texts and images are
// passed over and counted as skipped kinds.
#include <string>
#include <string_view>

#include "exchange/dxfimport/dxfreader.h"

namespace kavro::cad {

// False with `error` set when Qt SVG cannot read the bytes.
bool ReadSvg(std::string_view bytes, kavro::dxf::DxfDrawing& drawing, std::string& error);

}  // namespace kavro::cad
