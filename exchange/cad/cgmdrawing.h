#pragma once
// A CGM metafile as a DXF drawing, for the drawing import (dxfimport.h):
// everything on layer "0" (a metafile has no layers), in VDC units.
#include "exchange/cad/cgmreader.h"
#include "exchange/dxfimport/dxfreader.h"

namespace kavro::cad {

kavro::dxf::DxfDrawing CgmAsDxf(const CgmDrawing& metafile);

}  // namespace kavro::cad
