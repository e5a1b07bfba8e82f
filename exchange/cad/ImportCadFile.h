#pragma once
// The legend's "Importuj z ... > CAD": the drawing chosen in an open dialog,
// the layer chooser over `parent`, then the import into the table's map.
#include <string>

class QWidget;
class Ttabele;

namespace kavro::cad {

// False when nothing was imported (the dialog cancelled too).
bool ImportCadFile(QWidget* parent, Ttabele& table, const std::string& textFont);

}  // namespace kavro::cad
