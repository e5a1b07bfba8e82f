/*
 * Converts a district's CIT raster through files on disk. CitToBitmap decodes the CIT to a BMP,
 * ConvertDistrictCit adds a palette to it, writes a world file from the corners in the GEO data
 * and hands both paths to ConvertBitmapToRcf. The working files live in a QTemporaryDir, which
 * deletes them on every return.
 */
#include "cadastre/window/geomanagercit.h"

#include <QImage>
#include <QTemporaryDir>

#include <exception>
#include <optional>

#include "cadastre/geomanager.h"
#include "platform/fs/fs.h"
#include "platform/ui/ui.h"
#include "raster/citreader.h"
#include "raster/rasterwarp.h"

bool CitToBitmap(const std::string& citFile, const std::string& bmpFile) {
    QImage image;
    kavro::raster::CitHeader header;
    std::string error;
    if (!kavro::raster::ReadCitFile(citFile, image, header, error)) return false;
    return image.save(QString::fromStdString(bmpFile), "BMP");
}

bool ConvertDistrictCit(const std::string& binDir, const std::string& citFile, const std::string& table,
                        const kavro::swde::GeoFile& geo, const std::string& progress) {
    // The bitmap and its world file go to a folder of this conversion alone.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        kavro::ui::showError("Nie można utworzyć plików roboczych konwersji", "Błąd");
        return false;
    }
    const std::string bmp = scratch.filePath("cit.bmp").toStdString(), tfw = scratch.filePath("cit.tfw").toStdString();
    if (!CitToBitmap(citFile, bmp)) {
        kavro::ui::showError("Błąd w czasie konwersji pliku CIT", "Błąd");
        return false;
    }
    try {
        // The palette is added to the bytes in memory, so the bitmap is read back whole. An
        // unreadable bitmap and a refused palette give the same message.
        std::optional<std::string> bytes = kavro::fs::readFile(bmp);
        if (!bytes || !kavro::geo::AddBlackWhitePalette(*bytes)) {
            kavro::ui::showError("Błąd w czasie konwersji pliku CIT", "Błąd");
            return false;
        }
        // The changed bytes must be on disk before ConvertBitmapToRcf, which is given only paths.
        kavro::fs::writeFileAtomic(bmp, *bytes);
        kavro::fs::writeFileAtomic(tfw, kavro::geo::CitWorldFileText(geo));
        const std::string rcf = kavro::geo::RasterPathOf(binDir, table);
        const std::string folder = kavro::fs::parentPath(rcf);
        // Reached only after the CIT was decoded, so a bad file leaves no new raster folder.
        if (!kavro::fs::isDirectory(folder)) kavro::fs::makeDirectories(folder);
        return ConvertBitmapToRcf(bmp, tfw, rcf, table, progress, 2);
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return false;
    }
}
