#pragma once
// A DWG drawing read through GDAL's CAD driver into the records of a DXF
// drawing (dxfreader.h), for the drawing import. Only R2000 (AC1015)
// drawings are read; any other version is refused by name.
#include <string>

#include "exchange/dxfimport/dxfreader.h"

namespace kavro::cad {

// The release a DWG file's first six bytes name ("R2004" for "AC1018"),
// empty when they name none.
std::string DwgRelease(const std::string& signature);

// False with `error` set when the file is no R2000 drawing or cannot be
// read. Points, lines, polylines, circles, arcs and texts are read, by
// their layer; every other entity is counted among the skipped kinds.
bool ReadDwg(const std::string& path, kavro::dxf::DxfDrawing& drawing, std::string& error);

}  // namespace kavro::cad
