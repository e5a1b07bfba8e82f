/*
 * Takes the raster export form from typed text to a saved picture, and keeps its settings in an
 * ini file. The form holds the resolution and quality as typed; DpiOf, JpegQualityOf and
 * ParametersOf turn them into usable numbers at the moment of use, so size, georeference and
 * export agree. RunRasterExport draws the picture and then its world file, while WriteRasterReport
 * describes the same extent in a report. X runs north and Y east throughout, so the raster's width
 * comes from Y and its height from X.
 */
#include "map/window/rasterexport.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <stdexcept>

#include "core/reports/markup.h"
#include "core/services/textformat.h"
#include "core/store/Ttabele.h"
#include "map/sheets/sheets.h"
#include "map/control/mapcontroller.h"
#include "platform/ini/inifile.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/reportoutput.h"

namespace kavro::mapwindow {

namespace {

// Blanks around the number are allowed, anything else is not: " 300 " gives 300, "300dpi" fails.
// `out` may already hold the leading digits when the result is false, so callers must test the
// result first.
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

// Format 1 and any number outside 2 to 5 give ".tif".
const char* extensionOf(int format) {
    switch (format) {
    case 2: return ".png";
    case 3: return ".jpg";
    case 4: return ".bmp";
    case 5: return ".pdf";
    default: return ".tif";
    }
}

constexpr const char* kSection = "Texp_raster_dlg";
// In the order of RasterExportForm::Format, which counts from 1: index 2, the jpg key, is format
// 3. Reordering the keys would change the meaning of kept settings.
const char* const kFormatKeys[5] = {"rb_tif.Checked", "rb_png.Checked", "rb_jpg.Checked", "rb_bmp.Checked",
                                    "rb_pdf.Checked"};
const char* const kColourKeys[3] = {"rbk1.Checked", "rbk2.Checked", "rbk3.Checked"};

const char* trueFalse(bool b) { return b ? "True" : "False"; }

}  // namespace

void ReadRasterExportSettings(const std::string& iniFile, RasterExportForm& f) {
    try {
        const TIniFile ini(iniFile);
        // The present value is passed as the default, so a missing key leaves the field alone.
        const auto text = [&](const char* key, std::string& out) { out = ini.ReadString(kSection, key, out); };
        const auto checked = [&](const char* key) { return ini.ReadString(kSection, key, "") == "True"; };
        text("e_dpi.Text", f.DpiText);
        text("e_jpg.Text", f.JpegQualityText);
        text("e_godlo.Text", f.SheetText);
        // An arrow position out of range is pulled to the nearest limit, whereas a compression
        // index out of range is ignored and the form's own stays.
        f.DpiPosition = std::clamp(ini.ReadInteger(kSection, "u_dpi.Position", f.DpiPosition), kDpiArrowMin, kDpiArrowMax);
        f.JpegQualityPosition = std::clamp(ini.ReadInteger(kSection, "u_jpg.Position", f.JpegQualityPosition),
                                           kQualityArrowMin, kQualityArrowMax);
        const int tiff = ini.ReadInteger(kSection, "cb_tif_compr.ItemIndex", f.TiffCompression);
        if (tiff >= 0 && tiff <= 7) f.TiffCompression = tiff;
        const int pdf = ini.ReadInteger(kSection, "cb_pdf_compr.ItemIndex", f.PdfCompression);
        if (pdf >= 0 && pdf <= 5) f.PdfCompression = pdf;
        // The first key holding "True" wins; with none the format stays as it was.
        for (int i = 0; i < 5; ++i)
            if (checked(kFormatKeys[i])) {
                f.Format = i + 1;
                break;
            }
        for (int i = 0; i < 3; ++i)
            if (checked(kColourKeys[i])) {
                f.Colours = i + 1;
                break;
            }
        // A missing key would read as unchecked and switch off the world file, which is on by
        // default, so its presence is tested first.
        if (ini.ValueExists(kSection, "cb_wf.Checked")) f.WorldFile = checked("cb_wf.Checked");
    } catch (const std::exception&) {
        // An unreadable file leaves the defaults.
    }
}

// The extent, the file name and the WldExtension switch are not kept.
void WriteRasterExportSettings(const std::string& iniFile, const RasterExportForm& f) {
    try {
        TIniFile ini(iniFile);
        ini.WriteString(kSection, "e_dpi.Text", f.DpiText);
        ini.WriteInteger(kSection, "u_dpi.Position", f.DpiPosition);
        ini.WriteInteger(kSection, "cb_tif_compr.ItemIndex", f.TiffCompression);
        ini.WriteInteger(kSection, "cb_pdf_compr.ItemIndex", f.PdfCompression);
        ini.WriteString(kSection, "e_godlo.Text", f.SheetText);
        ini.WriteString(kSection, "e_jpg.Text", f.JpegQualityText);
        ini.WriteInteger(kSection, "u_jpg.Position", f.JpegQualityPosition);
        // Writes all five keys, so an earlier choice is cleared: format 3 gives "True" for jpg and
        // "False" for the rest.
        for (int i = 0; i < 5; ++i) ini.WriteString(kSection, kFormatKeys[i], trueFalse(f.Format == i + 1));
        for (int i = 0; i < 3; ++i) ini.WriteString(kSection, kColourKeys[i], trueFalse(f.Colours == i + 1));
        ini.WriteString(kSection, "cb_wf.Checked", trueFalse(f.WorldFile));
    } catch (const std::exception&) {
        // Not kept this time.
    }
}

bool SetExtentFromSheet(RasterExportForm& f) {
    // The commas are replaced in the form itself, even when the designation is then refused.
    std::replace(f.SheetText.begin(), f.SheetText.end(), ',', '.');
    kavro::map::SheetExtent e;
    // The 1965 scheme is tried first, so a designation that both schemes can read counts as 1965.
    if (!kavro::map::ParseSheetName(kavro::map::SheetScheme::Zones1965, f.SheetText, e) &&
        !kavro::map::ParseSheetName(kavro::map::SheetScheme::System2000, f.SheetText, e))
        return false;
    f.XMin = e.xSouth;
    f.YMin = e.yWest;
    f.XMax = e.xNorth;
    f.YMax = e.yEast;
    return true;
}

RasterGeoreference RasterGeoreferenceOf(const RasterExportForm& f, double scale) {
    RasterGeoreference g;
    g.XMin = f.XMin;
    g.YMin = f.YMin;
    g.XMax = f.XMax;
    g.YMax = f.YMax;
    g.Width = f.YMax - f.YMin;
    g.Height = f.XMax - f.XMin;
    // The pixel the picture is drawn with, as its world file holds it.
    const RasterSize s = RasterSizeOf(f, scale);
    // The height in pixels runs along X and the width along Y, so each pixel size depends on its
    // own direction having at least one pixel; otherwise kNoPixel stays.
    if (s.Height >= 1) g.PixelX = RasterPixelSize(scale, DpiOf(f.DpiText));
    if (s.Width >= 1) g.PixelY = RasterPixelSize(scale, DpiOf(f.DpiText));
    return g;
}

std::string FormatReportCoordinate(double value, int decimals) {
    // Written as a negation so that NaN also gives blanks, along with values from 1e19 up such as
    // kNoPixel.
    if (!(value < 1e19)) return std::string(17, ' ');
    return PadLeft(FloatToText(decimals, value), 17).substr(0, 17);
}

std::vector<RasterReportLine> RasterReportLines(const RasterExportForm& f, double scale, int xyDecimals) {
    const RasterGeoreference g = RasterGeoreferenceOf(f, scale);
    // 55 is the width of a table row: three columns of 17 and four bars, 51 + 4.
    const std::string rule(55, '-');
    std::vector<RasterReportLine> out{{"PARAMETRY RASTRA", kReportTitle},
                                      {rule, kReportHead},
                                      {"|       Opis      |        X        |        Y        |", kReportHead},
                                      {rule, kReportHead},
                                      {"^j\"2\"b\"0\"^", kReportBody}};
    const auto corner = [&](const char* name, double x, double y) {
        out.push_back({"|" + PadLeft(name, 17) + "|" + FormatReportCoordinate(x, xyDecimals) + "|" +
                           FormatReportCoordinate(y, xyDecimals) + "|",
                       kReportBody});
    };
    // Upper means the larger X and left the smaller Y, as X points north.
    corner("Lewy górny róg", g.XMax, g.YMin);
    corner("Lewy dolny róg", g.XMin, g.YMin);
    corner("Prawy górny róg", g.XMax, g.YMax);
    corner("prawy dolny róg", g.XMin, g.YMax);
    out.push_back({rule, kReportHead});
    out.push_back({"^j\"0\"^", kReportBody});
    out.push_back({"Rozmiar piksela w osi X: " + FloatToText(15, g.PixelX), kReportBody});
    out.push_back({"Rozmiar piksela w osi Y: " + FloatToText(15, g.PixelY), kReportBody});
    out.push_back({"Szerokość rastra (skala AutoCad): " + FloatToText(xyDecimals, g.Width), kReportBody});
    out.push_back({"Wysokość rastra (skala AutoCad): " + FloatToText(xyDecimals, g.Height), kReportBody});
    return out;
}

std::int32_t WriteRasterReport(const RasterExportForm& f, double scale, const RasterReportEnvironment& env) {
    TReportOutput plain;
    // Without an output from the caller a local one serves. The journal switch of a caller's
    // output stays off after the return.
    TReportOutput& output = env.Output ? *env.Output : plain;
    output.ResultsJournal = false;
    const int decimals = env.Save.options ? env.Save.options->XYDecimals : 2;
    try {
        {
            // The inner block closes and destroys the file before SaveReportToRegistry runs, so
            // the report is fully written by then.
            TReportFile file;
            file.Rewrite(ReportTempFile());
            output.ReportFileName = ReportTempFile();
            BeginReportFile(file);
            for (const RasterReportLine& l : RasterReportLines(f, scale, decimals))
                WriteReportLine(l.Text, l.Kind, file, output);
            file.Close();
        }
        return SaveReportToRegistry(0, "", "", env.Save);
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return 0;
    }
}

// Only the extent comes from the map; everything else keeps the form's defaults.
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
    // Width and height give the point just past the last pixel, so the extent covers the whole
    // image.
    const MapPoint br = map.PixelToMap(g.ImageWidth, g.ImageHeight);
    f.XMax = tl.X;
    f.YMin = tl.Y;
    f.XMin = br.X;
    f.YMax = br.Y;
}

// A low value is not raised to the limit: "9" gives 100, not 10. There is no upper limit, so
// "1200" stays 1200 although the arrows end at 600.
int DpiOf(const std::string& text) {
    int d = 0;
    if (!wholeNumber(text, d) || d < 10) return 100;
    return d;
}

// "0" gives 1, "250" gives 100 and "abc" gives 75.
int JpegQualityOf(const std::string& text) {
    int q = 0;
    if (!wholeNumber(text, q)) return 75;
    return std::clamp(q, 1, 100);
}

RasterSize RasterSizeOf(const RasterExportForm& f, double scale) {
    return RasterSizeFor(scale, DpiOf(f.DpiText), f.XMin, f.YMin, f.XMax, f.YMax);
}

// The choices are clamped again because the form's fields are public and can hold any number.
// OnBand is left for RunRasterExport to set.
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

// May change `fileName`: "plan" with format 2 becomes "plan.png". "plan.JPEG" selects 3 and keeps
// its spelling. An empty name stays empty.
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
    // An empty name must be returned first, as replace_extension would turn it into a bare ".tif".
    if (fileName.empty()) return fileName;
    return std::filesystem::path(fileName).replace_extension(extensionOf(format)).string();
}

bool RunRasterExport(MapController& map, const RasterExportForm& f, const std::function<void()>& onBand,
                     const std::function<void()>& done) {
    RasterExportParameters p = ParametersOf(f);
    p.OnBand = onBand;
    const char* failed =
        "Błąd w czasie próby eksportu do pliku rastrowego. Prawdopodobnie brak zasobów do utworzenia tak dużego "
        "rastra.";
    // Called on every way out before a message is shown, so the caller can end its progress
    // display first.
    const auto over = [&] {
        if (done) done();
    };
    try {
        // On false the function ends without a message of its own and before the world file.
        if (!RenderMapToRaster(map, f.FileName, p, f.XMin, f.YMin, f.XMax, f.YMax)) {
            over();
            return false;
        }
        if (f.WorldFile) {
            // YMin and XMax are the raster's upper left corner. The pixel size uses the same p.Dpi
            // the picture was drawn with, so the two files match.
            WriteExportWorldFile(f.FileName, p.FileType, f.WldExtension, RasterPixelSize(map.Table().MapScale, p.Dpi),
                                 f.YMin, f.XMax);
        }
    } catch (const std::exception&) {
        // Reached by an exception from the drawing or from the world file; in the second case the
        // picture has already been saved.
        over();
        kavro::ui::showWarning(failed);
        return false;
    }
    over();
    kavro::ui::showInformation("Eksport do pliku rastrowego zakończony!");
    return true;
}

}  // namespace kavro::mapwindow
