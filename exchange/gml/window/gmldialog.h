#pragma once
// The GML export as the user runs it: the axis question, the file name
// (".xml" added) and the export of the layer.
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

#include "exchange/gml/gmlexport.h"

class Ttabele;

namespace kavro::exchange::gml {

// The save dialog (no filter); empty when cancelled. Tests replace it.
using GmlSaveChooser = std::function<std::string(QWidget* parent)>;
GmlSaveChooser& GmlSaveDialog();

// Asks "Czy zamieniać osie X i Y?", then the file; writes the layer's areas.
// False when cancelled or not written (the user was told why).
bool RunGmlExport(QWidget* parent, Ttabele& table, std::int32_t layer, const GmlSystem& system);

}  // namespace kavro::exchange::gml
