/*
 * Renders a form sheet into one raster file and can put a world file beside it. ExportSheet turns
 * the sheet's extent into a pixel geometry and hands WriteBandedRaster a callback that paints one
 * band at a time, shifted by the band's first row. The same geometry then feeds the world file, so
 * raster and map placement agree. The outcome starts as Failed, so an early return reports failure
 * unless it says otherwise.
 */
#include "map/forms/window/sheetexport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/store/Tlisttabele.h"
#include "map/forms/sheetinsertion.h"
#include "map/window/viewexport.h"
#include "platform/gdi/canvas.h"

namespace kavro::forms {

namespace {

std::string upperExtension(const std::string& fileName) {
    std::string ext = std::filesystem::path(fileName).extension().string();
    // toupper is defined only for unsigned char values and EOF, so a negative char from a
    // non-ASCII name must be converted first.
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

// Fixed notation with 15 decimals of a number rounded to 15 significant digits.
std::string worldNumber(double v) {
    if (!std::isfinite(v)) return "0.000000000000000";
    char sci[40];
    std::snprintf(sci, sizeof sci, "%.14e", v);  // d.dddddddddddddde±x
    std::string s(sci);
    const bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    const std::size_t e = s.find('e');
    const int exponent = std::atoi(s.c_str() + e + 1);
    std::string digits = s.substr(0, 1) + s.substr(2, e - 2);  // 15 digits
    std::string intPart, frac;
    if (exponent >= 0) {
        // From an exponent of 14 on no digit is left for the fraction; 1e15 needs 16 whole digits
        // and has 15, so zeros are appended.
        if (static_cast<int>(digits.size()) <= exponent + 1) digits.append(exponent + 1 - digits.size(), '0');
        intPart = digits.substr(0, exponent + 1);
        frac = digits.substr(exponent + 1);
    } else {
        intPart = "0";
        // 0.05 has exponent -2, so one zero goes before the digits; the resize then cuts the 16
        // characters to 15.
        frac = std::string(-exponent - 1, '0') + digits;
    }
    frac.resize(15, '0');
    std::string out = intPart + "." + frac;
    // A value such as -1e-20 comes out as zeros only and must not carry a minus.
    if (negative && out.find_first_not_of("0.") != std::string::npos) out.insert(0, "-");
    return out;
}

}  // namespace

int ExportFileType(const std::string& fileName) {
    const std::string ext = upperExtension(fileName);
    if (ext == ".PNG") return 2;
    if (ext == ".JPG" || ext == ".JPEG") return 3;
    if (ext == ".BMP") return 4;
    if (ext == ".PDF") return 5;
    return 1;
}

std::string SheetWorldFileName(const std::string& fileName) {
    return std::filesystem::path(fileName).replace_extension(".tfw").string();
}

std::string WorldFileText(const std::array<double, 6>& terms) {
    std::string text;
    for (double v : terms) text += worldNumber(v) + "\r\n";
    return text;
}

SheetExportResult ExportSheet(const FormChain& chain, Tlisttabele* project, const SheetDrawOptions& options,
                              const SheetExportOptions& e) {
    SheetExportResult result;
    if (!e.MarginIsNumber) return result;
    const std::optional<FormChain::Extent> extent = chain.GetExtent();
    if (!extent) {
        result.Outcome = ExportOutcome::Empty;
        return result;
    }
    const ExportGeometry g = ExportGeometryFor(*extent, e.Dpi, e.MarginMm);
    result.Geometry = g;
    kavro::mapwindow::RasterExportParameters p;
    p.Dpi = e.Dpi;
    p.FileType = e.FileType;
    p.TiffCompression = std::max(0, e.TiffCompression);
    p.PdfCompression = std::max(0, e.PdfCompression);
    p.JpegQuality = e.JpegQuality;
    p.ColourMode = e.ColourMode;
    SheetPainter painter(chain, project, options);
    const bool saved = kavro::mapwindow::WriteBandedRaster(
        e.FileName, p, g.Width, g.Height, [&](kavro::gdi::Canvas& band, int row0) {
            // The origin is given relative to the band: an origin at row 1100 lies at row 844 of a
            // band that starts at row 256.
            SheetPass pass;
            pass.Mapping = {static_cast<double>(g.OriginRow - row0), static_cast<double>(g.OriginColumn), g.Zoom,
                            g.Zoom};
            pass.MonoExport = e.ColourMode == 3;
            pass.PictureTop = row0;
            pass.PictureHeight = g.Height;
            painter.Draw(band, pass);
        });
    if (!saved) return result;
    result.Outcome = ExportOutcome::Written;
    if (e.WorldFile && project) {
        const std::optional<FieldPlacement> at = PlacementFor(chain, *project, e.MapName);
        if (at) {
            std::ofstream out(SheetWorldFileName(e.FileName), std::ios::binary | std::ios::trunc);
            out << WorldFileText(SheetWorldFile(at->Transform, g));
            out.close();
            // Closing first flushes the buffer, so a write error shows in the stream state. The
            // raster stays on disk even when the outcome turns to Failed here.
            result.WorldFileWritten = static_cast<bool>(out);
            if (!out) result.Outcome = ExportOutcome::Failed;
        }
    }
    return result;
}

}  // namespace kavro::forms
