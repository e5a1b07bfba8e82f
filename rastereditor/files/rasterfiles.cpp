#include "rastereditor/files/rasterfiles.h"

#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <filesystem>

#include "raster/rcf.h"

namespace kavro::rastereditor {

namespace rasterfiles_detail {

std::string LowerExtension(const std::string& path) {
    std::string e = std::filesystem::path(path).extension().string();
    if (!e.empty() && e[0] == '.') e.erase(0, 1);
    for (char& c : e)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return e;
}

const char* QtFormat(const std::string& ext) {
    if (ext == "bmp") return "BMP";
    if (ext == "png") return "PNG";
    if (ext == "jpg" || ext == "jpeg") return "JPEG";
    if (ext == "ico") return "ICO";
    if (ext == "gif") return "GIF";
    if (ext == "tif" || ext == "tiff") return "TIFF";
    return nullptr;
}

}  // namespace rasterfiles_detail

using namespace rasterfiles_detail;

RasterLoad LoadRasterFile(const std::string& path) {
    RasterLoad r;
    if (!std::filesystem::is_regular_file(path)) {
        r.Error = "Brak pliku " + path;
        return r;
    }
    const char* format = QtFormat(LowerExtension(path));
    if (!format) {
        r.Error = "Nieznany format pliku " + path;
        return r;
    }
    QImageReader reader(QString::fromStdString(path), format);
    reader.setAllocationLimit(0);
    r.Image = reader.read();
    if (r.Image.isNull()) {
        r.Error = "Nie można odczytać pliku " + path;
        return r;
    }
    const SideFileRead side = ReadRasterGeoreference(path, r.Image.width(), r.Image.height());
    if (side.Read) {
        r.HasGeoref = true;
        r.Georef = side.Georef;
        r.GeorefFile = side.File;
    } else if (side.Found) {
        r.Error = side.Error;
    }
    return r;
}

bool IsWritableRasterExtension(const std::string& path) { return QtFormat(LowerExtension(path)) != nullptr; }

void SaveRasterFile(const QImage& image, const std::string& path, const EditorGeoref& georef,
                    const SaveSettings& settings, const GeoFileFields& geo) {
    const std::string ext = LowerExtension(path);
    const char* format = QtFormat(ext);
    if (!format) throw RasterError("Nieznany format pliku " + path);
    QSaveFile out(QString::fromStdString(path));
    QImageWriter writer(&out, format);
    if (ext == "jpg" || ext == "jpeg") writer.setQuality(settings.jpeg_q);
    if (!out.open(QIODevice::WriteOnly) || !writer.write(image) || !out.commit())
        throw RasterError("Nie można zapisać pliku " + path);
    const int w = image.width(), h = image.height();
    if (settings.make_tfw) WriteWorldSideFile(path, georef);
    if (settings.make_tab) WriteTabFile(path, georef, w, h, TabClosingLines(settings.tab_desc));
    if (settings.make_rr) WriteRrFile(path, georef, w, h);
    if (settings.make_dan) WriteDanFile(path, georef, w, h);
    if (settings.make_taf) WriteTafFile(path, georef, w, h);
    if (settings.make_geo) WriteGeoSideFile(path, georef, w, h, geo.System, geo.Teryt, geo.Precinct);
}

std::string RasterOpenFilter() {
    return "Wszystkie rastry (*.bmp *.ico *.gif *.png *.jpg *.jpeg *.emf *.wmf *.rcf *.tif *.tiff *.cit);;"
           "Bitmapy (*.bmp);;Ikony (*.ico);;GIF (*.gif);;PNG (*.png);;JPEG (*.jpg *.jpeg);;"
           "Metapliki (*.emf *.wmf);;RCF (*.rcf);;TIFF (*.tif *.tiff);;CIT (*.cit)";
}

std::string RasterSaveFilter() {
    return "TIFF (*.tif *.tiff);;Bitmapy (*.bmp);;Ikony (*.ico);;GIF (*.gif);;PNG (*.png);;JPEG (*.jpg *.jpeg);;"
           "Metapliki (*.emf *.wmf);;RCF (*.rcf)";
}

}  // namespace kavro::rastereditor
