#pragma once
// The draw box on a sheet of paper: world unit the inch, the paper's
// top-left corner at the origin, named paper sizes, the printer's page and
// margins, and the steps and ticks of its rulers.
#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/canvas.h"
#include "rastereditor/aids/drawingaids.h"
#include "rastereditor/surface/drawbox.h"

class QPageLayout;

namespace kavro::rpaper {

using rdraw::TSGPoint;
using rdraw::TSGRect;

enum class TSGPaperUnits { suInches, suMms, suCms };
enum class TSGPaperOrientation { Portrait, Landscape };

struct TSGCustomPaperItem {
    std::string Name;
    float WidthInches = 0;
    float HeightInches = 0;
    // "name - width X height"; the collection's default name when unnamed.
    std::string DisplayName() const;
};
using TSGCustomPaperList = std::vector<TSGCustomPaperItem>;
// "Printer" first, then the usual sheets, in inches.
TSGCustomPaperList DefaultPaperList();

// The printer's whole page and its unprintable margins, in inches.
struct PrinterPage {
    double Width = 8.5, Height = 11;
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
};
PrinterPage PageOfLayout(const QPageLayout& layout);
// The default printer's page; Letter without margins when none is installed.
PrinterPage SystemPrinterPage();

class TSGStylishDrawBox : public rsurface::TSGBaseDrawBox {
public:
    TSGStylishDrawBox();
    ~TSGStylishDrawBox() override;

    std::string About() const { return "Paper draw box"; }
    // An existing file resets the box and is kept; a missing one is ignored.
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& name);

    bool BlurShadow = true;
    int BlurAmount = 50;
    bool DrawPaper = true;
    TSGPaperUnits PaperUnits = TSGPaperUnits::suInches;
    bool ShowPrinterMargins = true;
    TSGCustomPaperList CustomPaperList = DefaultPaperList();
    gdi::Colour ShadowColor = 0xC0C0C0;
    gdi::Pen PaperPen{gdi::kBlack, 2, gdi::PenStyle::Solid, gdi::PenMode::Copy};
    gdi::Brush PaperBrush = gdi::Brush::solid(gdi::kWhite);
    gdi::Pen MarginsPen{0xC0C0C0, 1, gdi::PenStyle::Solid, gdi::PenMode::Copy};
    gdi::Colour Background = 0xC0C0C0;

    // The grid, guidelines, compass and snapping of the box.
    raids::TSGDrawingAids Aids{*this};

    // Asked at every SetPaperSize; the system's printer by default.
    std::function<PrinterPage()> PrinterSource = SystemPrinterPage;
    PrinterPage Printer;
    double EffectiveWidth = 8.5, EffectiveHeight = 11;

    double UnitsToInches(double x) const;
    double InchesToUnits(double x) const;

    const std::string& PaperSize() const { return paperSize_; }
    // Case is ignored; an unknown name becomes "Printer".
    void SetPaperSize(const std::string& name);
    TSGPaperOrientation Orientation() const { return orientation_; }
    // Ignored on the printer's paper; otherwise a change swaps the sides.
    void SetOrientation(TSGPaperOrientation o);
    double PaperWidth() const;
    double PaperHeight() const;
    void SetPaperWidth(double v);
    void SetPaperHeight(double v);
    double LeftMargin() const { return InchesToUnits(Printer.Left); }
    double TopMargin() const { return InchesToUnits(Printer.Top); }

    // The client area; the back buffer follows it.
    void SetClientSize(int width, int height);
    int ClientWidth() const { return clientW_; }
    int ClientHeight() const { return clientH_; }
    QImage BackBuffer;
    // The first paint fits the paper with a 1 % margin; later ones keep the view.
    bool WindowFitted() const { return fitted_; }

    void DrawPaperAndElements(QImage& target, const rdraw::TSGGraphicsTransformer& t, const TSGRect& clip);
    void Repaint() override;
    bool PaintSuspended = false;
    // Called after each repaint of the back buffer (the widget and rulers).
    std::function<void()> OnRepainted;

    void ZoomExtents();
    void DrawRoundRectangle();
    void StartZoomWindow();
    void StartHandScroll();
    void DynamicZoom() {}

    // The labelled and the small ruler step, in paper units.
    void GetRulerSteps(double& labelled, double& small) const;
    // A ruler value as the rulers show the cursor: on the grid when snapping.
    double SnapRulerValue(double v, bool horizontal) const;

private:
    std::string fileName_;
    std::string paperSize_ = "Printer";
    TSGPaperOrientation orientation_ = TSGPaperOrientation::Portrait;
    int clientW_ = 100, clientH_ = 100;
    bool fitted_ = false;
};

// One tick of a ruler: its position along the ruler in pixels, its length
// (the full tick area for a labelled one) and the label, empty when none.
struct RulerTick {
    int Pos = 0;
    int Length = 0;
    bool Labelled = false;
    std::string Label;
};
// The ticks of a ruler `length` pixels long, `thickness` across, whose
// pixel 0 lies at box pixel `offset`; nothing when the labelled step is 10
// pixels or less.
std::vector<RulerTick> RulerTicks(const TSGStylishDrawBox& box, bool horizontal, int length, int thickness, int offset);

}  // namespace kavro::rpaper
