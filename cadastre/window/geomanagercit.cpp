#include "cadastre/window/geomanagercit.h"

#include <exception>
#include <optional>

#include "cadastre/geomanager.h"
#include "platform/fs/fs.h"
#include "platform/ui/ui.h"
#include "raster/rasterwarp.h"

bool CitToBitmap(const std::string& citFile, const std::string& bmpFile) {
    // No CIT decoder is linked yet.
    (void)citFile;
    (void)bmpFile;
    return false;
}

bool ConvertDistrictCit(const std::string& binDir, const std::string& citFile, const std::string& table,
                        const kavro::swde::GeoFile& geo) {
    const std::string bmp = binDir + "/temp.bmp", tfw = binDir + "/temp.tfw";
    if (!CitToBitmap(citFile, bmp)) {
        kavro::ui::showError("Brak biblioteki do konwersji CIT", "Błąd");
        return false;
    }
    try {
        std::optional<std::string> bytes = kavro::fs::readFile(bmp);
        if (!bytes || !kavro::geo::AddBlackWhitePalette(*bytes)) {
            kavro::ui::showError("Brak biblioteki do konwersji CIT", "Błąd");
            return false;
        }
        kavro::fs::writeFileAtomic(bmp, *bytes);
        kavro::fs::writeFileAtomic(tfw, kavro::geo::CitWorldFileText(geo));
        const std::string rcf = kavro::geo::RasterPathOf(binDir, table);
        const std::string folder = kavro::fs::parentPath(rcf);
        if (!kavro::fs::isDirectory(folder)) kavro::fs::makeDirectories(folder);
        const std::string caption = "Konwersja rastra.\n\rPlik: " + kavro::fs::fileName(citFile) + "\n\rProszę czekać!";
        return ConvertBitmapToRcf(bmp, tfw, rcf, table, caption, 2);
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return false;
    }
}
