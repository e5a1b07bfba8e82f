/*
 * Asks for the axis order, then the file, and passes both to the layer export; an empty name ends
 * the run before anything is written.
 */
#include "exchange/gml/window/gmldialog.h"

#include <QFileDialog>

#include "platform/ui/ui.h"

namespace kavro::exchange::gml {

// The reference leads to one static chooser, so assigning to it changes the dialog for later
// exports too.
GmlSaveChooser& GmlSaveDialog() {
    static GmlSaveChooser chooser = [](QWidget* parent) {
        return QFileDialog::getSaveFileName(parent).toStdString();
    };
    return chooser;
}

bool RunGmlExport(QWidget* parent, Ttabele& table, std::int32_t layer, const GmlSystem& system) {
    GmlOptions o;
    o.System = system;
    o.SwapAxes = kavro::ui::askYesNo("Czy zamieniać osie X i Y?", "Potwierdzenie");
    const std::string chosen = GmlSaveDialog()(parent);
    if (chosen.empty()) return false;
    const GmlResult r = ExportLayer(table, layer, GmlFileName(chosen), o);
    if (!r.Done) kavro::ui::showError(r.Error);
    return r.Done;
}

}  // namespace kavro::exchange::gml
