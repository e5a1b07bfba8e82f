/*
 * Draws the map into files: a metafile of the current view, or a raster of a chosen extent as
 * TIFF, PNG, JPEG, BMP or PDF, with an optional world file. Each export builds its own renderer
 * with the window renderer's settings, so the window's is only read. TIFF is painted band by band
 * into one reused canvas while the writer asks for rows; the other formats are painted whole in
 * memory, and so have a limit on total pixels. Band height, origin shift and clip rectangle must
 * agree, or the joins between bands would show. A write that reports failure or throws goes
 * through removal of the output file.
 */
#include "map/window/viewexport.h"

#include <QImage>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <memory>
#include <numeric>
#include <vector>

#include "core/store/Ttabele.h"
#include "map/render/trysuj.h"
#include "map/control/mapcontroller.h"
#include "platform/gdi/canvas.h"
#include "platform/metafile/wmfcanvas.h"
#include "platform/ui/ui.h"
#include "raster/g4writer.h"
#include "raster/georef.h"
#include "raster/rcf.h"
#include "raster/tiffwriter.h"

namespace kavro::mapwindow {

namespace {

// Marks an extent that was not given: an xMin that is not below it makes RenderMapToRaster take
// the extent of the whole map.
constexpr double kNoValue = 1e20;

void saveFailed() {
    kavro::ui::Message m;
    m.caption = "ERROR";
    m.icon = kavro::ui::Icon::Error;
    m.text =
        "Wystąpił problem przy zapisie pliku tiff. Prawdopodobnie wybrana metoda kompresji tiff nie obsługuje tego "
        "formatu rysunku\n(sprawdź Plik -> Atrybuty rysunku -> Format).";
    kavro::ui::current().message(m);
}

// The error code overload keeps a failed removal from throwing, which matters inside the catch
// blocks that go on to rethrow the first error.
void removeQuietly(const std::string& f) {
    std::error_code ec;
    std::filesystem::remove(f, ec);
}

// A renderer on `canvas` that draws as the map window's does, at the map's
// own scale and `dpi`.
std::unique_ptr<Trysuj> rendererLike(MapController& map, kavro::gdi::Canvas* canvas, int dpi, bool monochrome,
                                     double scale = 0) {
    const Trysuj& m = map.Renderer();
    auto r = std::make_unique<Trysuj>(canvas, &map.Table(), dpi, dpi, 0, m.Options);
    r->BackgroundColour = m.BackgroundColour;
    r->NominalScale = m.NominalScale;
    r->LabelsOn = m.LabelsOn;
    r->LabelColour = m.LabelColour;
    r->LabelItems = m.LabelItems;
    r->DotForMissingSymbol = m.DotForMissingSymbol;
    r->DotRadius = m.DotRadius;
    r->SheetFramesOn = m.SheetFramesOn;
    r->SquareGridOn = m.SquareGridOn;
    r->GridLines = m.GridLines;
    r->GridLabels = m.GridLabels;
    r->SymbolsAtCurrentScale = m.SymbolsAtCurrentScale;
    r->TextsAtCurrentScale = m.TextsAtCurrentScale;
    r->GridAtCurrentScale = m.GridAtCurrentScale;
    r->StylesAtCurrentScale = m.StylesAtCurrentScale;
    r->MaskFills = m.MaskFills;
    r->DotForCodeless = m.DotForCodeless;
    r->HelperPointsOn = m.HelperPointsOn;
    r->NumberMode = m.NumberMode;
    r->NumberSeparator = m.NumberSeparator;
    r->NumberCut = m.NumberCut;
    r->CoordDecimals = m.CoordDecimals;
    r->HeightDecimals = m.HeightDecimals;
    // Colour mode and scale come from the caller, not from the window's renderer. A scale of 0 or
    // less falls back to the map's own.
    r->Monochrome = monochrome;
    r->SetScale(scale > 0 ? scale : map.Table().MapScale);
    r->SetThinLines(m.ThinLines);
    r->SetRotation(m.Rotation);
    return r;
}

// One row of the drawn band as the file's samples.
void packRow(const QImage& band, int row, int mode, std::vector<std::uint8_t>& out) {
    const int w = band.width();
    const auto* px = reinterpret_cast<const QRgb*>(band.constScanLine(row));
    // Mode 3 packs eight pixels to a byte, leftmost in the highest bit, with 1 for light. Pixel 10
    // sets 0x20 in byte 1. The buffer is cleared first because bits are only ever added by OR.
    if (mode == 3) {
        std::fill(out.begin(), out.end(), 0);
        for (int c = 0; c < w; ++c)
            if (qGray(px[c]) >= 128) out[static_cast<std::size_t>(c / 8)] |= static_cast<std::uint8_t>(0x80 >> (c % 8));
    } else if (mode == 2) {
        for (int c = 0; c < w; ++c) out[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(qGray(px[c]));
    } else {
        for (int c = 0; c < w; ++c) {
            out[static_cast<std::size_t>(3 * c)] = static_cast<std::uint8_t>(qRed(px[c]));
            out[static_cast<std::size_t>(3 * c + 1)] = static_cast<std::uint8_t>(qGreen(px[c]));
            out[static_cast<std::size_t>(3 * c + 2)] = static_cast<std::uint8_t>(qBlue(px[c]));
        }
    }
}

struct Placement {
    double X0 = 0, Y0 = 0;  // top-left corner of the raster (X north, Y east)
};

// Draws rows row0 .. row0 + image height - 1 of a picture `height` rows tall
// into the renderer's canvas. The renderer's clip rectangle is the whole
// picture's, moved up by row0 whole pixels: lines are cut, dashed and capped
// where the picture drawn in one piece has them, so the bands join without
// seams.
void drawBand(Trysuj& r, QImage& image, const Placement& at, int row0, int height) {
    image.fill(kavro::gdi::toQRgb(static_cast<kavro::gdi::Colour>(r.BackgroundColour)));
    // The origin moves down the picture by row0 pixels, through the renderer's own conversion of
    // pixel deltas, so a rotated map is shifted along its rotated axes.
    r.OriginX = at.X0 + r.PixelDeltaToX(0, row0);
    r.OriginY = at.Y0 + r.PixelDeltaToY(0, row0);
    // For a picture 200 rows tall and row0 = 64, the rectangle runs from -64 to 136: the whole
    // picture as seen from this band's top row.
    r.DrawMap({0, -row0, image.width(), height - row0});
}

using BandDraw = std::function<void(kavro::gdi::Canvas& band, int row0)>;

// Writes a TIFF of width x height pixels whose bands of bandRows rows
// `draw` paints, a band drawn when its first row is asked for.
bool writeTiffBands(const std::string& fileName, const RasterExportParameters& p, int width, int height, int bandRows,
                    const BandDraw& draw) {
    auto canvas = kavro::gdi::Canvas::bitmap(width, bandRows, kavro::gdi::kWhite, p.Dpi);
    QImage& image = *canvas->image();
    kavro::raster::TiffRowFormat format;
    // Group 4 keeps black as 1, as the bilevel writer does; the others white.
    const bool blackIsOne = p.ColourMode == 3 && p.TiffCompression == 4;
    format.Pixels = p.ColourMode == 3 ? (blackIsOne ? kavro::raster::TiffPixels::MinIsWhite1
                                                    : kavro::raster::TiffPixels::MinIsBlack1)
                  : p.ColourMode == 2 ? kavro::raster::TiffPixels::Grey8
                                      : kavro::raster::TiffPixels::Rgb24;
    format.Compression = p.TiffCompression;
    format.JpegQuality = p.JpegQuality;
    format.Dpi = p.Dpi;
    // One row in the file's layout: a 10 pixel row takes 2 bytes in mode 3, 10 in mode 2 and 30 in
    // colour.
    std::vector<std::uint8_t> line(
        static_cast<std::size_t>(p.ColourMode == 3 ? (width + 7) / 8 : p.ColourMode == 2 ? width : 3 * width));
    // Starting one band above the picture makes the request for row 0 already fall past the
    // current band, so the first band needs no special case.
    int row0 = -bandRows;
    return kavro::raster::WriteTiffRows(fileName, width, height, format, [&](int y) {
        // The band is repainted only on moving past its end, with the asked row as its new top.
        // This relies on rows being asked for from the top down; an earlier row would index above
        // the canvas.
        if (y >= row0 + bandRows) {
            row0 = y;
            draw(*canvas, row0);
            if (p.OnBand) p.OnBand();
        }
        packRow(image, y - row0, p.ColourMode, line);
        if (blackIsOne)
            for (std::uint8_t& b : line) b = static_cast<std::uint8_t>(~b);
        // Clears the unused bits after the last pixel, which the inversion above may have set. It
        // has to follow that inversion. With width 10 the mask is 0xC0 and keeps the two pixels of
        // the last byte.
        if (p.ColourMode == 3 && width % 8)
            line.back() &= static_cast<std::uint8_t>(0xFF << (8 - width % 8));
        // The same buffer is returned for every row, so its content holds only until the next
        // request.
        return line.data();
    });
}

// Writes a picture drawn in one piece by `draw` as PNG, JPEG, BMP or PDF.
bool writeImageWhole(const std::string& fileName, const RasterExportParameters& p, int width, int height,
                     const BandDraw& draw) {
    auto canvas = kavro::gdi::Canvas::bitmap(width, height, kavro::gdi::kWhite, p.Dpi);
    draw(*canvas, 0);
    if (p.OnBand) p.OnBand();
    QImage image = *canvas->image();
    if (p.ColourMode == 2) image = image.convertToFormat(QImage::Format_Grayscale8);
    // Threshold dithering turns each pixel black or white by itself, without spreading dots over
    // neighbours as diffusion would.
    if (p.ColourMode == 3) image = image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    // Image files store dots per metre: 300 dpi becomes 11811.
    const int dotsPerMetre = static_cast<int>(std::lround(p.Dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    const QString name = QString::fromStdString(fileName);
    if (p.FileType == 5) {
        QPdfWriter pdf(name);
        pdf.setResolution(p.Dpi);
        // The page is exactly as large as the picture at its resolution: 600 pixels at 300 dpi
        // make 50.8 mm. With no margins, the drawing rectangle below fills it.
        pdf.setPageSize(QPageSize(QSizeF(width * 25.4 / p.Dpi, height * 25.4 / p.Dpi), QPageSize::Millimeter));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&pdf)) return false;
        // The PDF writer has no compression setting of its own; its images
        // are either lossless (Flate) or JPEG, and only "JPEG (tylko
        // kolor)" asks for the lossy one.
        painter.setRenderHint(QPainter::LosslessImageRendering, p.PdfCompression != 4);
        painter.drawImage(QRect(0, 0, width, height), image);
        return painter.end();
    }
    const char* format = p.FileType == 2 ? "png" : p.FileType == 3 ? "jpeg" : "bmp";
    QImageWriter w(name, format);
    if (p.FileType == 3) w.setQuality(std::clamp(p.JpegQuality, 1, 100));
    return w.write(image);
}

bool writeTiff(MapController& map, const std::string& fileName, const RasterExportParameters& p, const Placement& at,
               int width, int height) {
    // The band height depends on the renderer's hatch spacing, yet the band canvas cannot be made
    // before its height is known. A throwaway renderer on a 1 x 1 canvas at the same dpi supplies
    // the spacing.
    int bandRows = 1;
    {
        auto probe = kavro::gdi::Canvas::bitmap(1, 1, kavro::gdi::kWhite, p.Dpi);
        bandRows = BandRows(width, height, p.MaxBandPixels, rendererLike(map, probe.get(), p.Dpi, false)->HatchSpacing());
    }
    std::unique_ptr<Trysuj> r;
    return writeTiffBands(fileName, p, width, height, bandRows, [&](kavro::gdi::Canvas& band, int row0) {
        // Made at the first band and kept for the rest, since writeTiffBands passes the same
        // canvas each time.
        if (!r) r = rendererLike(map, &band, p.Dpi, p.ColourMode == 3);
        drawBand(*r, *band.image(), at, row0, height);
    });
}

bool writeImage(MapController& map, const std::string& fileName, const RasterExportParameters& p, const Placement& at,
                int width, int height) {
    // The whole picture is treated as a single band that starts at row 0.
    return writeImageWhole(fileName, p, width, height, [&](kavro::gdi::Canvas& canvas, int) {
        std::unique_ptr<Trysuj> r = rendererLike(map, &canvas, p.Dpi, p.ColourMode == 3);
        drawBand(*r, *canvas.image(), at, 0, height);
    });
}

}  // namespace

// Looks for the largest whole factor, from 16 down or from 2 when rasters are loaded, that keeps
// both sides within 32767 and the area within maxPixels. A 3000 x 1000 view without rasters and
// with no area limit gets 10, as 11 would make 33000. The result is 1 even if that does not fit,
// so the caller has to test the size itself.
int MetafileEnlargement(int width, int height, bool rastersLoaded, std::int64_t maxPixels) {
    int k = rastersLoaded ? 2 : 16;
    const auto fits = [&](int f) {
        const std::int64_t w = std::int64_t{width} * f, h = std::int64_t{height} * f;
        return w <= 32767 && h <= 32767 && w * h <= maxPixels;
    };
    while (k > 1 && !fits(k)) --k;
    return k;
}

bool ExportMetafile(MapController& map, const std::string& fileName) {
    const ViewGeometry& g = map.Geometry();
    // The records hold no bitmap of the view: only the file's 16-bit
    // coordinates bound the enlargement.
    const int k = MetafileEnlargement(g.ImageWidth, g.ImageHeight, !map.Table().RasterChain.empty(),
                                      std::numeric_limits<std::int64_t>::max());
    const int width = g.ImageWidth * k, height = g.ImageHeight * k;
    if (width < 1 || height < 1 || width > 32767 || height > 32767) return false;
    // The resolution grows by the same factor as the sides, so things sized by dpi keep their
    // proportion to the view.
    const int dpi = map.Options().PixelsPerInch * k;
    const Trysuj& main = map.Renderer();

    std::string bytes;
    {
        kavro::metafile::WmfCanvas wmf(width, height, dpi);
        // Unlike the raster export, this one takes the window's present scale, colour mode and
        // origin, so the file shows the view and not the whole map.
        std::unique_ptr<Trysuj> r = rendererLike(map, &wmf.canvas(), dpi, main.Monochrome, main.Scale);
        r->OriginX = main.OriginX;
        r->OriginY = main.OriginY;
        r->DrawMap({0, 0, width, height});
        bytes = wmf.finish();
    }
    bool ok = false;
    try {
        std::ofstream f(fileName, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing before the test flushes the buffer, so a disk error that shows up only then
        // still counts as a failure.
        f.close();
        ok = static_cast<bool>(f);
    } catch (...) {
        removeQuietly(fileName);
        throw;
    }
    if (!ok) removeQuietly(fileName);
    return ok;
}

int BandRows(int width, int height, std::int64_t maxBandPixels, std::int64_t hatchSpacing) {
    // Hatch lines repeat every hatchSpacing rows and hatch brushes every 8,
    // both counted from the canvas's top row: a band that starts on a whole
    // period draws them where the picture in one piece has them.
    const std::int64_t period = std::lcm(std::clamp<std::int64_t>(hatchSpacing, 1, 1 << 16), std::int64_t{8});
    // With 1000000 pixels allowed, a width of 3000 and a hatch spacing of 12, the period is 24 and
    // the 333 rows are rounded up to 336.
    std::int64_t rows = std::max<std::int64_t>(maxBandPixels / std::max(width, 1), 1);
    rows = (rows + period - 1) / period * period;
    // Cutting to the picture's height may leave a broken period, which does no harm: there is then
    // one band and no join.
    return static_cast<int>(std::clamp<std::int64_t>(rows, 1, std::max(height, 1)));
}

// Ground metres covered by one pixel: scale 1000 at 254 dpi gives 0.1.
double RasterPixelSize(double scale, int dpi) { return scale * 0.0254 / dpi; }

// X points north and Y east, so the width comes from the Y range and the height from the X range.
// At 0.1 m per pixel, 250 m of Y make 2500 columns.
RasterSize RasterSizeFor(double scale, int dpi, double xMin, double yMin, double xMax, double yMax) {
    const double metresPerDot = RasterPixelSize(scale, dpi);
    return {static_cast<std::int64_t>(std::llround((yMax - yMin) / metresPerDot)),
            static_cast<std::int64_t>(std::llround((xMax - xMin) / metresPerDot))};
}

// The old extension is replaced, not added to: "map.tif" with type 1 gives "map.tfw". The wld flag
// overrides the choice by type.
std::string WorldFileName(const std::string& fileName, int fileType, bool wld) {
    const char* ext = wld ? ".wld" : fileType == 2 ? ".pgw" : fileType == 3 ? ".jgw" : fileType == 4 ? ".bpw" : ".tfw";
    return std::filesystem::path(fileName).replace_extension(ext).string();
}

void WriteExportWorldFile(const std::string& fileName, int fileType, bool wld, double pixel, double yMin,
                          double xMax) {
    // Written as a negation so that a NaN pixel size is refused along with zero and negative ones.
    if (!(pixel > 0)) throw kavro::RasterError("Pusty raster");
    WorldFile w;
    w.A = pixel;
    // Negative because rows run downwards while the northing grows upwards; C and F are the west
    // and north edges.
    w.E = -pixel;
    w.C = yMin;
    w.F = xMax;
    WriteWorldFile(WorldFileName(fileName, fileType, wld), w);
}

bool RenderMapToRaster(MapController& map, const std::string& fileName, const RasterExportParameters& p, double xMin,
                       double yMin, double xMax, double yMax) {
    // An absent xMin replaces all four bounds, whatever the other three hold.
    if (!(xMin < kNoValue)) {
        const MapExtent e = map.Table().GetMapExtent();
        xMin = e.MinX;
        xMax = e.MaxX;
        yMin = e.MinY;
        yMax = e.MaxY;
    }
    const RasterSize size = RasterSizeFor(map.Table().MapScale, p.Dpi, xMin, yMin, xMax, yMax);
    const bool tiff = p.FileType == 1;
    // A TIFF band holds at least one whole row.
    if (p.Dpi <= 0 || size.Width < 1 || size.Height < 1 || size.Width > (1 << 30) || size.Height > (1 << 30) ||
        (tiff && size.Width > std::max<std::int64_t>(p.MaxBandPixels, 1)) ||
        (!tiff && size.Width * size.Height > p.MaxImagePixels)) {
        // The size is named in both messages; the advice to choose TIFF appears only when another
        // format was asked for and neither side is below 1.
        kavro::ui::showError(tiff || size.Width < 1 || size.Height < 1
                                 ? "Nie można utworzyć rysunku o rozmiarze " + std::to_string(size.Width) + " x " +
                                       std::to_string(size.Height) + " pikseli."
                                 : "Rysunek o rozmiarze " + std::to_string(size.Width) + " x " +
                                       std::to_string(size.Height) +
                                       " pikseli jest zbyt duży dla tego formatu. Wybierz format TIFF.",
                             "ERROR");
        return false;
    }
    const Placement at{xMax, yMin};
    // The limit of 2^30 per side tested above makes the narrowing to int exact.
    const int width = static_cast<int>(size.Width), height = static_cast<int>(size.Height);
    bool saved = false;
    try {
        saved = tiff ? writeTiff(map, fileName, p, at, width, height) : writeImage(map, fileName, p, at, width, height);
    } catch (...) {
        removeQuietly(fileName);  // no half-written raster
        throw;
    }
    // A plain false is reported here, while an exception goes on to the caller without this
    // message.
    if (!saved) {
        removeQuietly(fileName);
        saveFailed();
        return false;
    }
    return true;
}

// Applies the same size limits as RenderMapToRaster but shows no message: the caller learns of a
// refusal or a failed write from the false result, or from the exception passed on.
bool WriteBandedRaster(const std::string& fileName, const RasterExportParameters& p, int width, int height,
                       const BandPainter& draw) {
    const bool tiff = p.FileType == 1;
    if (p.Dpi <= 0 || width < 1 || height < 1 || width > (1 << 30) || height > (1 << 30) ||
        (tiff && width > std::max<std::int64_t>(p.MaxBandPixels, 1)) ||
        (!tiff && std::int64_t{width} * height > p.MaxImagePixels))
        return false;
    bool saved = false;
    try {
        if (tiff) {
            // Whole hatch periods, so that the bands join without seams.
            const int bandRows = BandRows(width, height, p.MaxBandPixels, 8);
            saved = writeTiffBands(fileName, p, width, height, bandRows, [&](kavro::gdi::Canvas& band, int row0) {
                // The canvas still holds the previous band, so it is wiped before the painter
                // runs.
                band.image()->fill(Qt::white);
                draw(band, row0);
            });
        } else {
            // The painter is called once, with row 0 and a canvas as large as the picture.
            saved = writeImageWhole(fileName, p, width, height, draw);
        }
    } catch (...) {
        removeQuietly(fileName);
        throw;
    }
    if (!saved) removeQuietly(fileName);
    return saved;
}

}  // namespace kavro::mapwindow
