#pragma once
// The DXF reader of the map window's import command: the layer chooser
// over `parent`, then the import of the file into the table's map with its
// progress and totals.
#include <string>

class QWidget;
class Ttabele;

namespace kavro::dxf {

struct DxfImportOptions;

// False when nothing was imported.
bool ImportDxfFile(QWidget* parent, const std::string& path, Ttabele& table, const DxfImportOptions& options);

// "Pliki DXF|*.dxf": the file chosen in an open dialog over `parent`; empty
// when cancelled.
std::string ChooseDxfFile(QWidget* parent);

}  // namespace kavro::dxf
