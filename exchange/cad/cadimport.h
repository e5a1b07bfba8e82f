#pragma once
// The drawing import of the legend's "Importuj z ... > CAD": a drawing file
// read by its extension (DXF with its blocks expanded, DWG R2000, HPGL/2
// plots, SVG pictures, CGM metafiles) and
// handed to the DXF drawing import (dxfimport.h) with the layer chooser,
// the progress and the totals.
#include <string>
#include <string_view>

#include "exchange/dxfimport/dxfimport.h"
#include "exchange/dxfimport/dxfreader.h"

namespace kavro::cad {

enum class CadKind { None, Dxf, Dwg, Hpgl, Svg, Cgm };

// The kind of a file by its extension, without regard to case.
CadKind CadKindOfPath(std::string_view path);

// The open dialog's filter of the kinds read: "Rysunki CAD (*.dxf ...)".
std::string CadFileFilter();

// The file read into a drawing; false with `error` set when the file cannot
// be read or is of a kind not read (the message names the kinds read).
bool ReadCadDrawing(const std::string& path, kavro::dxf::DxfDrawing& drawing, std::string& error,
                    const kavro::dxf::DxfExpandLimits& limits = {});

// ReadCadDrawing, `choose` picks the layers, then the import with the
// progress and the totals shown through kavro::ui. False when nothing was
// imported (the file refused, the chooser cancelled, the table without a
// map).
bool RunCadImport(const std::string& path, Ttabele& table, const kavro::dxf::DxfLayerChooser& choose,
                  const kavro::dxf::DxfImportOptions& options);

}  // namespace kavro::cad
