#pragma once
// An HPGL/2 plot as a DXF drawing, for the drawing import (dxfimport.h):
// its polylines on layer "0" (the plot has no layers), in millimetres; the
// instructions passed over as skipped kinds.
#include "exchange/cad/hpglreader.h"
#include "exchange/dxfimport/dxfreader.h"

namespace kavro::cad {

kavro::dxf::DxfDrawing HpglAsDxf(const HpglDrawing& plot);

}  // namespace kavro::cad
