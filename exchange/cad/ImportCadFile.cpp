/*
 * Lets the user pick one existing drawing in a modal open dialog and hands its path to
 * RunCadImport, with a layer chooser placed over the same parent.
 */
#include "exchange/cad/ImportCadFile.h"

#include <QFileDialog>

#include "exchange/cad/cadimport.h"
#include "exchange/dxfimport/Tfrmwybwar.h"

namespace kavro::cad {

bool ImportCadFile(QWidget* parent, Ttabele& table, const std::string& textFont) {
    QFileDialog d(parent, QString(), QString(), QString::fromStdString(CadFileFilter()));
    d.setFileMode(QFileDialog::ExistingFile);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return false;
    const std::string path = d.selectedFiles().front().toStdString();
    // RunCadImport calls this before it returns, so the captured parent only has to outlive that
    // call.
    const auto choose = [parent](const std::vector<std::string>& names) {
        return kavro::dxf::ChooseLayers(parent, names);
    };
    kavro::dxf::DxfImportOptions options;
    options.textFont = textFont;
    return RunCadImport(path, table, choose, options);
}

}  // namespace kavro::cad
