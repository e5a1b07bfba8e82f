#pragma once
// The entry point of kavro_dwg.so, the module that reads DWG drawings
// through GDAL's CAD driver: loaded by ReadDwg (dwgreader.h) at the first
// DWG imported, so that no other program or library loads GDAL.
#include <string>

#include "exchange/dxfimport/dxfreader.h"

// Reads the R2000 drawing at `path` into `drawing`; false with `error` set
// when GDAL cannot read it.
extern "C" bool kavro_dwg_read(const char* path, kavro::dxf::DxfDrawing* drawing, std::string* error);
using KavroDwgRead = bool (*)(const char* path, kavro::dxf::DxfDrawing* drawing, std::string* error);
