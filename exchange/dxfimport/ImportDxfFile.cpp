/*
 * Joins the Qt dialogs to the DXF import: one function picks the path, the other runs the import
 * with a callback that asks for the layers.
 */
#include "exchange/dxfimport/ImportDxfFile.h"

#include <QFileDialog>

#include "exchange/dxfimport/Tfrmwybwar.h"
#include "exchange/dxfimport/dxfimport.h"

namespace kavro::dxf {

bool ImportDxfFile(QWidget* parent, const std::string& path, Ttabele& table, const DxfImportOptions& options) {
    const auto choose = [parent](const std::vector<std::string>& names) { return ChooseLayers(parent, names); };
    return RunDxfImport(path, table, choose, options);
}

std::string ChooseDxfFile(QWidget* parent) {
    QFileDialog d(parent, QString(), QString(), "Pliki DXF (*.dxf *.DXF)");
    d.setFileMode(QFileDialog::ExistingFile);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    // An accepted dialog may still hold no file; testing for that keeps front() off an empty list.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    return d.selectedFiles().front().toStdString();
}

}  // namespace kavro::dxf
