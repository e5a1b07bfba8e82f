#include "exchange/dgn/ImportDgnFile.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <fstream>
#include <sstream>

#include "core/store/Ttabele.h"
#include "exchange/dgn/Tfrmimpdgn.h"
#include "exchange/dgn/dgnimport.h"

namespace kavro::dgn {

std::vector<std::string> ChooseDgnFiles(QWidget* parent) {
    QFileDialog d(parent, QString(), QString(), "MicroStation (*.dgn *.DGN)");
    d.setFileMode(QFileDialog::ExistingFiles);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    if (d.exec() != QDialog::Accepted) return {};
    std::vector<std::string> out;
    for (const QString& f : d.selectedFiles()) out.push_back(f.toStdString());
    return out;
}

int ImportDgnFiles(QWidget* parent, const std::vector<std::string>& paths, Ttabele& table,
                   const std::string& colourFile) {
    std::string bytes;
    {
        std::ifstream in(colourFile, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        bytes = s.str();
    }
    const std::array<std::uint32_t, 256> colours = DgnColourTable(bytes);
    // The map's own font first, then the fonts of the screen.
    std::vector<std::string> fonts;
    if (!table.Options.MapFontName.empty()) fonts.push_back(table.Options.MapFontName);
    for (const QString& f : QFontDatabase::families())
        if (f.toStdString() != table.Options.MapFontName) fonts.push_back(f.toStdString());
    int imported = 0;
    for (const std::string& path : paths) {
        const auto choose = [&](const DgnDesign& d) { return ChooseDgnImport(parent, d, path, fonts); };
        if (RunDgnImport(path, table, colours, choose)) ++imported;
    }
    return imported;
}

}  // namespace kavro::dgn
