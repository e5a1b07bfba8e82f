/*
 * Draws one map page in horizontal bands, hands each to a PrintJob, and ends the job only when
 * every band was drawn. SetUpPrintRenderer fills the renderer first; PrintMapPage then moves that
 * renderer's canvas and origin from band to band and puts both back before it ends or aborts the
 * job. The renderer is shared state, so nothing else may draw with it meanwhile. A cancel arrives
 * through its Cancelled flag, and an exception becomes the outcome's Fault.
 */
#include "map/print/printrun.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "platform/gdi/canvas.h"

namespace kavro::print {

void SetUpPrintRenderer(Trysuj& r, const Trysuj& m, const MapPrintSettings& s, const PrinterMetrics& metrics,
                        const PagePlace& page) {
    r.BackgroundColour = 0xFFFFFF;
    r.LabelsOn = s.Numbers;
    r.LabelColour = m.LabelColour;
    r.LabelItems = m.LabelItems;
    r.NumberMode = m.NumberMode;
    r.NumberSeparator = m.NumberSeparator;
    r.NumberCut = m.NumberCut;
    r.CoordDecimals = m.CoordDecimals;
    r.HeightDecimals = m.HeightDecimals;
    r.SquareGridOn = m.SquareGridOn;
    r.GridLines = m.GridLines;
    r.DotForMissingSymbol = s.Points;
    // Clamped before the narrowing: 0 becomes 1 and 300 becomes 5, where a bare cast to a byte
    // would turn 300 into 44.
    r.DotRadius = static_cast<std::uint8_t>(std::clamp(s.PointSize, 1, 5));
    r.SymbolsAtCurrentScale = !s.SymbolsRealSize;
    r.TextsAtCurrentScale = !s.TextsRealSize;
    r.Printing = true;
    r.PrinterLabelSize = true;
    r.NominalScale = s.MapScale;
    r.Mirrored = s.Mirrored;
    r.SheetFramesOn = s.SheetDivision;
    r.Monochrome = s.BlackWhite;
    r.GridLabels = s.GridLabels;
    r.SetScale(page.Scale);
    r.SetThinLines(s.ThinLines);
    r.SetRotation(page.Rotation);
    const MapPoint o = PrintOrigin(metrics, page, s.Mirrored);
    r.OriginX = o.X;
    r.OriginY = o.Y;
}

// Counts four bytes a pixel: 4960 dots make a row of 19840 bytes, so 64 MiB holds 3382 rows. The
// floor of one row keeps the caller's loop advancing when a single row exceeds the budget; the cap
// keeps the result within int.
int BandRows(int width, std::size_t bandBytes) {
    const std::size_t row = static_cast<std::size_t>(std::max(1, width)) * 4;
    return static_cast<int>(std::max<std::size_t>(1, std::min<std::size_t>(bandBytes / row, 1u << 30)));
}

namespace {

// The white mask outside the area, in the band's pixels.
void maskOutside(kavro::gdi::Canvas& cv, const Trysuj& r, const PrintPage& page, int top) {
    // A single outline makes the mask: the page's top and right edges, a seam to the area's first
    // vertex, once round the area, back along the seam, then the bottom. The seam is walked both
    // ways and so encloses nothing. Page corners need `top` subtracted; ScreenX and ScreenY do
    // not, as the renderer's origin is already the band's.
    std::vector<kavro::gdi::Point> pts;
    pts.push_back({0, -top});
    pts.push_back({page.Width, -top});
    pts.push_back({page.Width, page.Height - top});
    for (const MapPoint& p : page.Area) pts.push_back({r.ScreenX(p.X, p.Y), r.ScreenY(p.X, p.Y)});
    pts.push_back({r.ScreenX(page.Area[0].X, page.Area[0].Y), r.ScreenY(page.Area[0].X, page.Area[0].Y)});
    pts.push_back({page.Width, page.Height - top});
    pts.push_back({0, page.Height - top});
    // No pen: a white outline would eat into the map along the area's edge.
    cv.setPen({kavro::gdi::kWhite, 1, kavro::gdi::PenStyle::Null, kavro::gdi::PenMode::Copy});
    cv.setBrush(kavro::gdi::Brush::solid(kavro::gdi::kWhite));
    cv.polygon(pts);
    cv.setPen({kavro::gdi::kWhite, 1, kavro::gdi::PenStyle::Solid, kavro::gdi::PenMode::Copy});
    cv.setBrush(kavro::gdi::Brush::clear());
}

}  // namespace

PrintOutcome PrintMapPage(Trysuj& r, PrintJob& job, const PrintPage& page) {
    PrintOutcome out;
    job.AbortLeftover();
    if (page.Width <= 0 || page.Height <= 0) {
        out.Fault = "Drukarka nie podała rozmiaru strony.";
        return out;
    }
    if (!job.Begin(page.JobTitle)) {
        out.Fault = "Nie można rozpocząć wydruku.";
        return out;
    }
    kavro::gdi::Canvas* const kept = r.Canvas;
    const double originX = r.OriginX, originY = r.OriginY;
    const int rows = BandRows(page.Width, page.BandBytes);
    // This also guards maskOutside, which reads Area[0] unchecked.
    const bool area = page.Area.size() >= 3;
    bool cancelled = false;
    try {
        for (int top = 0; top < page.Height && !cancelled; top += rows) {
            // With 3382 rows a band, a page of 7016 rows gets bands at 0, 3382 and 6764, the last
            // 252 rows high.
            const int h = std::min(rows, page.Height - top);
            auto band = kavro::gdi::Canvas::bitmap(page.Width, h, kavro::gdi::kWhite, page.DpiY);
            band->setLogicalDpi(page.DpiX, page.DpiY);
            band->setPen({kavro::gdi::kWhite, 1, kavro::gdi::PenStyle::Solid, kavro::gdi::PenMode::Copy});
            band->setBrush(kavro::gdi::Brush::clear());
            r.Canvas = band.get();
            // Taken from the saved page origin, not the previous band's, so rounding does not add
            // up. Both coordinates shift, since on a rotated page a step down the paper changes X
            // and Y.
            r.OriginX = originX + r.PixelDeltaToX(0, top);
            r.OriginY = originY + r.PixelDeltaToY(0, top);
            r.DrawMap({0, 0, page.Width, h});
            if (r.Cancelled) {
                cancelled = true;
                break;
            }
            if (area) maskOutside(*band, r, page, top);
            DrawTitleBox(*band, page.Width, page.Height - top, page.Title);
            job.PutBand(*band, top);
            // The band is freed at the end of this pass; the renderer must not keep pointing to
            // it.
            r.Canvas = kept;
            // The user's cancel between bands counts too.
            if (r.Cancelled) cancelled = true;
        }
    } catch (const std::exception& e) {
        out.Fault = std::string("Błąd podczas drukowania mapy: ") + e.what();
    } catch (...) {
        out.Fault = "Błąd podczas drukowania mapy.";
    }
    r.Canvas = kept;
    r.OriginX = originX;
    r.OriginY = originY;
    if (cancelled || !out.Fault.empty()) {
        job.Abort();
        out.Cancelled = cancelled && out.Fault.empty();
        return out;
    }
    if (!job.End()) {
        out.Fault = "Nie można zakończyć wydruku.";
        return out;
    }
    out.Printed = true;
    return out;
}

}  // namespace kavro::print
