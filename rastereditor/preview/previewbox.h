#pragma once
// The print preview box without its widget: a sheet of the printer's paper
// with its margins and the raster of a linked draw box placed once on it or
// cut into pages, its back buffer, and the printing of its pages in bands of
// rows (the raster sampled into each band and the vector elements drawn over
// it, so that no page ever needs a whole copy of the raster at printer
// resolution). World units are inches with the paper's top-left corner at
// the origin, Y downwards.
#include <QImage>
#include <QRect>
#include <cstddef>
#include <string>

#include "map/print/printrun.h"
#include "rastereditor/drawing/transformer.h"
#include "rastereditor/surface/drawbox.h"

namespace kavro::rsurface {
class TSGDrawBox;
}

namespace kavro::rpreview {

// The printer's sheet as its page layout gives it.
struct PrinterPage {
    double PaperWidth = 8.5, PaperHeight = 11;        // inches
    double Left = 0, Top = 0, Right = 0, Bottom = 0;  // the margins, inches
    int PageWidth = 0, PageHeight = 0;                // the printable area in dots
    int DpiX = 300, DpiY = 300;
};

// trunc(x * 100) / 100.
double TruncTo2Decimals(double x);

// A whole decimal number typed with '.' or ',' (spaces around allowed),
// whatever the locale; false for anything else, infinities and NaN too.
bool ParseNumber(const std::string& text, double& value);

// Where the pages of a printout go: the page's bands in order, a new page
// between pages. A band's top is its row on the page and its left edge
// stands at BandLeft.
class PagePrintJob : public print::PrintJob {
public:
    virtual void NewPage() = 0;
    int BandLeft = 0;
};

// The part of a picture shown in a device rectangle: source pixels
// (SourceX1, SourceY1) .. (SourceX2, SourceY2) stretched over Device.
struct PicturePart {
    double SourceX1 = 0, SourceY1 = 0, SourceX2 = 0, SourceY2 = 0;
    QRect Device;
};

// The rows `band` (within part.Device) of the part: the picture sampled
// pixel by pixel, the elements drawn over it through a transformer that
// maps the picture's pixels onto the band. A Format_RGB32 image of the
// band's size.
QImage RenderPart(const QImage& picture, const rdraw::TSGElementList* elements, const PicturePart& part,
                  const QRect& band, bool printing, const rdraw::Resolutions& res);

class TSGPreviewDrawBox : public rsurface::TSGBaseDrawBox {
public:
    explicit TSGPreviewDrawBox(const rdraw::Resolutions& screen = {});
    ~TSGPreviewDrawBox() override;

    QRgb ShadowColor = qRgb(192, 192, 192);
    QRgb PaperPenColor = qRgb(0, 0, 0);
    int PaperPenWidth = 2;
    QRgb PaperBrush = qRgb(255, 255, 255);
    QRgb MarginsPen = qRgb(192, 192, 192);
    QRgb BackgroundColor = qRgb(128, 128, 128);
    // The view of the paper on the screen.
    rdraw::TSGStylishGraphicsTransformer View;
    // Preview the floating selection's pixels instead of the raster.
    bool SelectionOnly = false;
    // The largest band of a printed page.
    std::size_t BandBytes = std::size_t{64} << 20;

    // The box's client area in pixels; the back buffer follows it.
    void SetClientSize(int width, int height);
    // The printer the layout is made for.
    void SetPrinter(const PrinterPage& page) { printer_ = page; }
    const PrinterPage& Printer() const { return printer_; }
    // Links the box (null unlinks) and makes the layout. The linked box must
    // outlive the link.
    void SetDrawBox(rsurface::TSGDrawBox* box);
    rsurface::TSGDrawBox* DrawBox() const { return box_; }
    // Margins, paper and picture from the printer and the linked box.
    void UpdateLayout();
    bool LayoutReady() const { return ready_; }

    bool MultiPage() const { return multiPage_; }
    // The mode; the page goes back to 0 (no repaint).
    void SetMultiPage(bool on);
    int PageIndex() const { return pageIndex_; }
    // Only in multi-page mode and for 0 .. PageCount() - 1; repaints.
    void SetPageIndex(int n);

    double Margin() const { return left_; }
    double LeftMargin() const { return left_; }
    double TopMargin() const { return top_; }
    double RightMargin() const { return right_; }
    double BottomMargin() const { return bottom_; }
    double PaperWidth() const { return paperW_; }
    double PaperHeight() const { return paperH_; }
    double PrintableWidth() const { return paperW_ - left_ - right_; }
    double PrintableHeight() const { return paperH_ - top_ - bottom_; }
    // The picture at its current size in printer dots and in inches.
    double PictureDotsX() const { return pictureDotsX_; }
    double PictureDotsY() const { return pictureDotsY_; }
    double PictureWidthInches() const;
    double PictureHeightInches() const;
    // Printer dots per picture pixel.
    double RatioX() const { return ratioX_; }
    double RatioY() const { return ratioY_; }
    // The picture's pixels: the raster, or the floating selection's bitmap.
    const QImage& Picture() const { return picture_; }

    int PageColumns() const;
    int PageRows() const;
    int PageCount() const { return PageColumns() * PageRows(); }
    // Page n in picture inches; (0, 0, 0, 0) outside 0 .. PageCount() - 1.
    rdraw::TSGRect PageRect(int n) const;

    // The picture on the paper in single mode (inches); zero until placed.
    rdraw::TSGRect Placement;
    void SetPlacement(const rdraw::TSGRect& r);
    void FitScaled();
    void FitToPage();
    void ActualSize();
    void AlignLeft();
    void AlignRight();
    void AlignTop();
    void AlignBottom();
    void CenterHorizontally();
    void CenterVertically();

    // Printing at a map scale: the placement's corner at (left, top), the
    // picture as wide and high as pixel sizes sx, sy metres at the scale
    // 1 : denominator gives, tiled into pages from page 0. False, nothing
    // changed, when the denominator or a pixel size is 0.
    bool PlaceAtScale(double left, double top, double sx, double sy, double denominator);

    void ZoomFitPaper();
    void ZoomPaperRect();
    void ZoomBy(double factor);

    // The paper and the picture drawn into the back buffer.
    void Repaint() override;
    const QImage& BackBuffer() const { return buffer_; }
    // The device rectangle the picture is drawn in; empty when none.
    QRect PictureDeviceRect() const { return shownRect_; }

    // Every page of the tiling from 0; the placed picture, or in multi-page
    // mode the current page. Sent to `job` in bands; Fault empty when printed.
    print::PrintOutcome PrintAll(PagePrintJob& job, const std::string& title);
    print::PrintOutcome PrintCurrent(PagePrintJob& job, const std::string& title);
    // The part of the picture page n (multi-page) or the placement (n < 0)
    // puts on the printer's printable page, in dots.
    PicturePart PrintedPart(int n) const;

private:
    PicturePart ScreenPart() const;
    print::PrintOutcome Print(PagePrintJob& job, const std::string& title, int first, int last);
    void SendPart(PagePrintJob& job, const PicturePart& part) const;
    const rdraw::TSGElementList* ShownElements() const;
    rdraw::Resolutions screen_;
    PrinterPage printer_;
    rsurface::TSGDrawBox* box_ = nullptr;
    QImage picture_;
    QImage buffer_;
    QRect shownRect_;
    int clientW_ = 300, clientH_ = 300;
    bool multiPage_ = false;
    int pageIndex_ = 0;
    double left_ = 0, top_ = 0, right_ = 0, bottom_ = 0, paperW_ = 0, paperH_ = 0;
    double pictureDotsX_ = 0, pictureDotsY_ = 0;
    double ratioX_ = 1, ratioY_ = 1;
    bool ready_ = false;
};

}  // namespace kavro::rpreview
