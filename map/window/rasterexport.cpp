#include "map/window/rasterexport.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <stdexcept>

#include "core/store/Ttabele.h"
#include "map/window/mapcontroller.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

bool wholeNumber(const std::string& text, int& out) {
    std::size_t a = 0, b = text.size();
    while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
    if (a == b) return false;
    const char* end = text.data() + b;
    const auto r = std::from_chars(text.data() + a, end, out);
    return r.ec == std::errc() && r.ptr == end;
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

const char* extensionOf(int format) {
    switch (format) {
    case 2: return ".png";
    case 3: return ".jpg";
    case 4: return ".bmp";
    case 5: return ".pdf";
    default: return ".tif";
    }
}

}  // namespace

RasterExportForm InitialRasterExportForm(MapController& map) {
    RasterExportForm f;
    const MapExtent e = map.Table().GetMapExtent();
    f.XMin = e.MinX;
    f.XMax = e.MaxX;
    f.YMin = e.MinY;
    f.YMax = e.MaxY;
    return f;
}

void SetExtentToView(RasterExportForm& f, MapController& map) {
    const ViewGeometry& g = map.Geometry();
    const MapPoint tl = map.PixelToMap(0, 0);
    const MapPoint br = map.PixelToMap(g.ImageWidth, g.ImageHeight);
    f.XMax = tl.X;
    f.YMin = tl.Y;
    f.XMin = br.X;
    f.YMax = br.Y;
}

int DpiOf(const std::string& text) {
    int d = 0;
    if (!wholeNumber(text, d) || d < 10) return 100;
    return d;
}

int JpegQualityOf(const std::string& text) {
    int q = 0;
    if (!wholeNumber(text, q)) return 75;
    return std::clamp(q, 1, 100);
}

RasterSize RasterSizeOf(const RasterExportForm& f, double scale) {
    return RasterSizeFor(scale, DpiOf(f.DpiText), f.XMin, f.YMin, f.XMax, f.YMax);
}

RasterExportParameters ParametersOf(const RasterExportForm& f) {
    RasterExportParameters p;
    p.Dpi = DpiOf(f.DpiText);
    p.FileType = std::clamp(f.Format, 1, 5);
    p.TiffCompression = std::clamp(f.TiffCompression, 0, 7);
    p.PdfCompression = std::clamp(f.PdfCompression, 0, 5);
    p.JpegQuality = JpegQualityOf(f.JpegQualityText);
    p.ColourMode = std::clamp(f.Colours, 1, 3);
    return p;
}

int FormatOfFileName(std::string& fileName, int current) {
    std::filesystem::path path(fileName);
    const std::string ext = upper(path.extension().string());
    if (ext.empty()) {
        if (!fileName.empty()) fileName += extensionOf(current == 5 ? 1 : current);
        return current;
    }
    if (ext == ".TIF" || ext == ".TIFF") return 1;
    if (ext == ".PNG") return 2;
    if (ext == ".JPG" || ext == ".JPEG") return 3;
    if (ext == ".BMP") return 4;
    return current;
}

std::string FileNameForFormat(const std::string& fileName, int format) {
    if (fileName.empty()) return fileName;
    return std::filesystem::path(fileName).replace_extension(extensionOf(format)).string();
}

bool RunRasterExport(MapController& map, const RasterExportForm& f) {
    const RasterExportParameters p = ParametersOf(f);
    const char* failed =
        "Błąd w czasie próby eksportu do pliku rastrowego. Prawdopodobnie brak zasobów do utworzenia tak dużego "
        "rastra.";
    try {
        if (!RenderMapToRaster(map, f.FileName, p, f.XMin, f.YMin, f.XMax, f.YMax)) return false;
        if (f.WorldFile) {
            const RasterSize s = RasterSizeFor(map.Table().MapScale, p.Dpi, f.XMin, f.YMin, f.XMax, f.YMax);
            WriteExportWorldFile(f.FileName, p.FileType, f.WldExtension, s.Width, s.Height, f.XMin, f.YMin, f.XMax,
                                 f.YMax);
        }
    } catch (const std::exception&) {
        kavro::ui::showWarning(failed);
        return false;
    }
    kavro::ui::showInformation("Eksport do pliku rastrowego zakończony!");
    return true;
}

}  // namespace kavro::mapwindow
