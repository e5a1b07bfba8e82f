/*
 * Keeps one form sheet in step with its file, its page and its view. Opening and saving go through
 * the chain, which holds the items; the document adds the names and the file state around it. The
 * page size and the chain's extent give the page grid, the grid and the page fit the view, and
 * both click picking and the screen pass then read that view, so a fit has to come before either.
 */
#include "map/forms/formsheet.h"

#include <cmath>
#include <filesystem>

namespace kavro::forms {

PrinterPage A4Page(int dpi) {
    PrinterPage p;
    p.WidthMm = 210;
    p.HeightMm = 297;
    // Dots are inches times dpi, rounded to nearest: at 600 dpi, 210 / 25.4 * 600 is 4960.6, which
    // gives 4961.
    p.WidthDots = static_cast<int>(std::lround(210 / 25.4 * dpi));
    p.HeightDots = static_cast<int>(std::lround(297 / 25.4 * dpi));
    return p;
}

std::string SheetNameOf(const std::string& fileName) {
    std::string name = std::filesystem::path(fileName).filename().string();
    // The first dot counts, not the last: "plan.v2.frm" gives "plan", and ".frm" gives an empty
    // name.
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

LoadResult FormSheetDocument::Open(const std::string& fileName) {
    FileName = fileName;
    LoadResult r = Chain.LoadFile(fileName, Chain.BaseOffset);
    FileState = FileLoaded;
    SheetName = SheetNameOf(fileName);
    // After a refused file the old items are still in the chain, so the names already reported for
    // them stay.
    if (r.Ok) Reported.clear();
    return r;
}

LoadResult FormSheetDocument::Save(const std::string& fileName) {
    LoadResult r = Chain.SaveFile(fileName);
    // Returning here leaves the name and state of the sheet untouched when writing fails.
    if (!r.Ok) return r;
    FileName = fileName;
    FileState = FileLoaded;
    SheetName = SheetNameOf(fileName);
    return r;
}

// Height goes before width because sheet X runs up the page; FitView takes the two the other way
// round.
PageGrid FormSheetDocument::Pages() const { return PagesFor(Chain.GetExtent(), PageDivision, Page.HeightMm, Page.WidthMm); }

void FormSheetDocument::Fit(int imageW, int imageH, int clientW, int clientH) {
    FitView(View, imageW, imageH, clientW, clientH, Page.WidthMm, Page.HeightMm, Page.WidthDots, Page.HeightDots,
            Pages());
}

void FormSheetDocument::FitWhole(int imageW, int imageH, int clientW, int clientH) {
    View.Zoom = 0;
    View.PreviousZoom = 0;
    Fit(imageW, imageH, clientW, clientH);
}

void FormSheetDocument::UpdateFrame() { UpdatePageFrame(View, Page.WidthMm, Page.HeightMm); }

std::int32_t FormSheetDocument::HitAt(int x, int y) const {
    // Written as a negation so that a NaN zoom is refused too, before it is used as a divisor.
    if (!(View.Zoom > 0)) return -1;
    const double sx = (View.OriginRow - y) / View.Zoom, sy = (x - View.OriginColumn) / View.Zoom;
    std::int32_t hit = -1;
    Chain.WalkWithOffset([&](std::int32_t i, std::int16_t kind, const Offset& o) {
        SheetBox b;
        if (kind == KindWorkField)
            b = Chain.ReadWorkField(i).Box;
        else if (kind == KindText)
            b = Chain.ReadText(i).Box;
        else if (kind == KindGroup)
            b = Chain.ReadGroup(i).Box;
        else
            return;
        // The point is compared with the box less the offset in force at that item. Later matches
        // overwrite earlier ones, so the item drawn on top wins.
        if (b.XBottom - o.X <= sx && sx <= b.XTop - o.X && b.YLeft - o.Y <= sy && sy <= b.YRight - o.Y) hit = i;
    });
    return hit;
}

SheetPass FormSheetDocument::ScreenPass(bool drawMapContent) const {
    SheetPass p;
    p.Mapping = {static_cast<double>(View.OriginRow), static_cast<double>(View.OriginColumn), View.Zoom, View.Zoom};
    p.DrawMapContent = drawMapContent;
    p.ShowDecorations = true;
    p.PageFrame = View.PageFrame;
    p.Pages = View.Pages;
    return p;
}

void FormSheetDocument::SetOptions(bool pageDivision, bool mirrorPrint, const Offset& base) {
    PageDivision = pageDivision;
    MirrorPrint = mirrorPrint;
    Chain.BaseOffset = base;
    Chain.WriteSettingsRecord();
}

}  // namespace kavro::forms
