/*
 * Holds a sheet of paper measured in inches and paints it, with its shadow, margins and elements,
 * into a back buffer. Paper size, orientation and written sides all end in EffectiveWidth and
 * EffectiveHeight, and the paper units matter only when lengths are read, written or shown on a
 * ruler. The first paint through the box's own transformer fits the view to the sheet, so set the
 * paper and client size before it. Rulers read the same transformer, so they must be recomputed
 * after each change of view, which the callbacks at the end of Repaint allow.
 */
#include "rastereditor/paper/paperbox.h"

#include <QPageLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "rastereditor/drawing/preferences.h"
#include "rastereditor/drawing/shapes.h"
#include "rastereditor/vector/drawtools.h"
#include "rastereditor/vector/viewtools.h"

namespace kavro::rpaper {

namespace paperbox_detail {

// Changes ASCII letters only and ignores the locale, so the bytes of other characters pass through
// as they are.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// In the default rounding mode ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, where
// std::round would give 3 and 4.
double RoundEven(double v) { return std::nearbyint(v); }

}  // namespace paperbox_detail

using namespace paperbox_detail;

// Only the size goes through the fixed buffer. The name is joined afterwards, so a long one is not
// cut.
std::string TSGCustomPaperItem::DisplayName() const {
    if (Name.empty()) return "TSGCustomPaperItem";
    char buf[128];
    std::snprintf(buf, sizeof buf, " - %f X %f", static_cast<double>(WidthInches), static_cast<double>(HeightInches));
    return Name + buf;
}

// The names are the keys SetPaperSize searches, ignoring case, with the first match winning.
// "Printer" has no size here because SetPaperSize takes that one from the printer's page.
TSGCustomPaperList DefaultPaperList() {
    return {
        {"Printer", 0, 0},          {"Letter", 8.5f, 11},
        {"Legal", 8.5f, 14},        {"Ledger", 11, 17},
        {"Statement", 5.5f, 8.5f},  {"Executive", 7.25f, 10.5f},
        {"A3", 11.69f, 16.54f},     {"A4", 8.27f, 11.69f},
        {"A5", 5.83f, 8.27f},       {"B3", 14.33f, 20.28f},
        {"B4", 10.12f, 14.33f},     {"B5", 7.17f, 10.12f},
        {"Folio", 8.5f, 13},        {"Quarto", 8.47f, 10.83f},
        {"10x14", 10, 14},          {"11x17", 11, 17},
        {"C size", 17, 22},         {"US Std Fanfold", 11, 14.88f},
        {"Germand Std Fanfold", 8.5f, 12}, {"German Legal Fanfold", 8.5f, 13},
        {"6x8", 6, 8},              {"Foolscap", 13.5f, 17},
        {"Letter Plus", 9, 13.3f},  {"A4 Plus", 8.77f, 14},
    };
}

PrinterPage PageOfLayout(const QPageLayout& layout) {
    // Millimetres keep two decimals; inches would be rounded to a hundredth.
    const QRectF full = layout.fullRect(QPageLayout::Millimeter);
    // The full page and the margins both follow the layout's orientation, so A4 landscape comes
    // out 297 / 25.4 = 11.69 inches wide.
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    constexpr double mm = 25.4;
    return PrinterPage{full.width() / mm, full.height() / mm, m.left() / mm, m.top() / mm, m.right() / mm,
                       m.bottom() / mm};
}

TSGStylishDrawBox::TSGStylishDrawBox()
    : TSGBaseDrawBox(std::make_unique<rdraw::TSGStylishGraphicsTransformer>(false)) {
    // Device edges are inclusive, hence the minus one: the initial 100-pixel client spans pixels 0
    // to 99.
    Transformer.SetDeviceRect(0, 0, clientW_ - 1, clientH_ - 1);
    Transformer.SetWorldWindow(0, 100, 0, 100);
    raids::AttachDrawingAids(*this, Aids);
    // Runs PrinterSource, at this point still its default, so creating a box already asks the
    // system for its printer.
    SetPaperSize("Printer");
}

// The body runs before the members are destroyed, so Aids still exists while it is detached.
TSGStylishDrawBox::~TSGStylishDrawBox() { raids::DetachDrawingAids(*this); }

void TSGStylishDrawBox::SetFileName(const std::string& name) {
    std::error_code ec;
    // The error_code overload does not throw, so a path that cannot be examined counts as missing,
    // as does a folder. In those cases the box and the old name stay untouched.
    if (name.empty() || !std::filesystem::is_regular_file(name, ec)) return;
    Reset();
    fileName_ = name;
}

// The inverse of InchesToUnits: 254 in millimetres is 10 inches. Inches take the default branch
// unchanged.
double TSGStylishDrawBox::UnitsToInches(double x) const {
    switch (PaperUnits) {
        case TSGPaperUnits::suMms: return x / 25.4;
        case TSGPaperUnits::suCms: return x / 2.54;
        default: return x;
    }
}

double TSGStylishDrawBox::InchesToUnits(double x) const {
    switch (PaperUnits) {
        case TSGPaperUnits::suMms: return x * 25.4;
        case TSGPaperUnits::suCms: return x * 2.54;
        default: return x;
    }
}

void TSGStylishDrawBox::SetPaperSize(const std::string& name) {
    // The page is read again even for a named sheet, because the margins come from Printer on
    // every kind of paper. An empty PrinterSource keeps the last page.
    if (PrinterSource) Printer = PrinterSource();
    const std::string key = Lower(name);
    if (key != "printer") {
        for (const TSGCustomPaperItem& it : CustomPaperList) {
            if (Lower(it.Name) != key) continue;
            EffectiveWidth = it.WidthInches;
            EffectiveHeight = it.HeightInches;
            // The caller's spelling is kept, so "a4" reads back as "a4"; comparisons therefore go
            // through Lower.
            paperSize_ = name;
            return;
        }
    }
    // Reached for the printer itself and for names the list lacks, so "A7" ends up as "Printer"
    // with the printer's size.
    EffectiveWidth = Printer.Width;
    EffectiveHeight = Printer.Height;
    paperSize_ = key == "printer" ? name : "Printer";
}

void TSGStylishDrawBox::SetOrientation(TSGPaperOrientation o) {
    // The swap below is a toggle, so setting the same orientation twice must stop here or the
    // second call would undo the first.
    if (Lower(paperSize_) == "printer" || o == orientation_) return;
    orientation_ = o;
    std::swap(EffectiveWidth, EffectiveHeight);
}

double TSGStylishDrawBox::PaperWidth() const {
    return InchesToUnits(Lower(paperSize_) == "printer" ? Printer.Width : EffectiveWidth);
}

double TSGStylishDrawBox::PaperHeight() const {
    return InchesToUnits(Lower(paperSize_) == "printer" ? Printer.Height : EffectiveHeight);
}

// The sign is dropped before conversion: -254 in millimetres stores 10 inches.
void TSGStylishDrawBox::SetPaperWidth(double v) { EffectiveWidth = UnitsToInches(std::fabs(v)); }
void TSGStylishDrawBox::SetPaperHeight(double v) { EffectiveHeight = UnitsToInches(std::fabs(v)); }

void TSGStylishDrawBox::SetClientSize(int width, int height) {
    // At least one pixel each way, so the back buffer can always be given a real size.
    clientW_ = std::max(1, width);
    clientH_ = std::max(1, height);
    // The view keeps its centre and scale; only the device grows.
    Transformer.SetDeviceRect(0, 0, clientW_ - 1, clientH_ - 1);
    // The scale is pixels per world unit: 400 device pixels at scale 40 show 10 units, 5 on each
    // side of the centre. A scale of zero would divide by zero, so 1 stands in.
    const double s = Transformer.Scale > 0 ? Transformer.Scale : 1;
    const double cx = Transformer.CentreX, cy = Transformer.CentreY;
    Transformer.X1 = cx - Transformer.DeviceWidth() / s / 2;
    Transformer.X2 = cx + Transformer.DeviceWidth() / s / 2;
    Transformer.Y1 = cy - Transformer.DeviceHeight() / s / 2;
    Transformer.Y2 = cy + Transformer.DeviceHeight() / s / 2;
}

void TSGStylishDrawBox::DrawPaperAndElements(QImage& target, const rdraw::TSGGraphicsTransformer& t, const TSGRect& clip) {
    // The addresses are compared so that drawing through some other transformer, for another
    // target, neither moves the view nor uses up the one-time fit.
    if (!fitted_ && &t == &Transformer) {
        fitted_ = true;
        Transformer.SetDeviceRect(0, 0, clientW_ - 1, clientH_ - 1);
        const double w = EffectiveWidth, h = EffectiveHeight;
        Transformer.SetWorldWindow(-w / 100, w + w / 100, -h / 100, h + h / 100);
    }
    auto canvas = gdi::Canvas::forImage(&target);
    if (DrawPaper) {
        const gdi::Rect r = t.WorldRectToDevice(TSGRect{0, 0, EffectiveWidth, EffectiveHeight});
        canvas->setPen(gdi::Pen{ShadowColor, 2, gdi::PenStyle::Solid, gdi::PenMode::Copy});
        canvas->setBrush(gdi::Brush::solid(ShadowColor));
        // The shadow is shifted by 4 device pixels at any zoom. It is painted first, so the paper
        // covers all but its right and bottom edges.
        canvas->rectangle(r.left + 4, r.top + 4, r.right + 4, r.bottom + 4);
        canvas->setPen(PaperPen);
        canvas->setBrush(PaperBrush);
        canvas->rectangle(r);
        if (ShowPrinterMargins) {
            // Right and bottom margins are measured from the far sides: a width of 8.27 with a
            // right margin of 0.5 puts the line at 7.77.
            const gdi::Rect m = t.WorldRectToDevice(
                TSGRect{Printer.Left, Printer.Top, EffectiveWidth - Printer.Right, EffectiveHeight - Printer.Bottom});
            canvas->setPen(MarginsPen);
            // A clear brush leaves the paper inside the margin frame visible.
            canvas->setBrush(gdi::Brush::clear());
            canvas->rectangle(m);
        }
    }
    // Elements come last so that they lie over the paper and the margin lines.
    const rdraw::DrawTarget dt{t, *canvas, &target, clip};
    Elements.Draw(dt, false, &Selection, false);
}

void TSGStylishDrawBox::Repaint() {
    // While suspended, neither the buffer nor the callbacks are touched, so listeners keep what
    // they last showed.
    if (PaintSuspended) return;
    if (BackBuffer.width() != clientW_ || BackBuffer.height() != clientH_)
        BackBuffer = QImage(clientW_, clientH_, QImage::Format_RGB32);
    // Red sits in the lowest byte of a gdi colour, so 0x0000FF is red here.
    BackBuffer.fill(QColor(static_cast<int>(Background & 0xFF), static_cast<int>((Background >> 8) & 0xFF),
                           static_cast<int>((Background >> 16) & 0xFF)));
    DrawPaperAndElements(BackBuffer, Transformer, Transformer.World());
    // Both callbacks run after the buffer is finished, because their listeners show it or read the
    // view it was drawn with.
    if (OnRepaint) OnRepaint();
    if (OnRepainted) OnRepainted();
}

void TSGStylishDrawBox::ZoomExtents() {
    if (Elements.Count() == 0) return;
    Transformer.SetDeviceRect(0, 0, clientW_ - 1, clientH_ - 1);
    TSGRect r = Elements.GetExtent();
    // A fortieth of the extent is added on each side: elements from 2 to 6 are 4 wide, so the view
    // asks for 1.9 to 6.1.
    const double dx = (r.X2 - r.X1) / 40, dy = (r.Y2 - r.Y1) / 40;
    r = TSGRect{r.X1 - dx, r.Y1 - dy, r.X2 + dx, r.Y2 + dy};
    Transformer.ZoomToRect(r);
    Repaint();
}

void TSGStylishDrawBox::DrawRoundRectangle() {
    auto rect = std::make_unique<rdraw::TSGRectangle>(2, false);
    // Set before the move below, after which rect is null.
    rect->Roundness = rdraw::SGPreferences().CornerRoundnessReal;
    StartAction(std::make_unique<rvector::TSGAddElementAction>(this, 0, 0, std::move(rect)), true);
}

void TSGStylishDrawBox::StartZoomWindow() { rvector::StartZoomWindow(*this); }
void TSGStylishDrawBox::StartHandScroll() { rvector::StartHandScroll(*this); }

void TSGStylishDrawBox::GetRulerSteps(double& labelled, double& small) const {
    const double cw = Transformer.X2 - Transformer.X1;
    // The zoom in percent, the home width against the visible one: home 10 wide with 25 visible
    // gives 40, which picks column 2. A window of no width counts as 100.
    const int z = cw == 0 ? 100 : static_cast<int>(RoundEven(100 * (Transformer.HomeX2 - Transformer.HomeX1) / cw));
    const int col = z < 25 ? 0 : z <= 32 ? 1 : z <= 49 ? 2 : z <= 100 ? 3 : 4;
    static constexpr double inches[5][2] = {{4, 0.5}, {2, 0.5}, {1, 0.125}, {1, 0.125}, {1, 0.0625}};
    static constexpr double mms[5][2] = {{100, 10}, {50, 10}, {50, 10}, {20, 2}, {10, 1}};
    static constexpr double cms[5][2] = {{10, 1}, {5, 1}, {5, 1}, {2, 0.2}, {1, 0.1}};
    const auto& table = PaperUnits == TSGPaperUnits::suMms ? mms : PaperUnits == TSGPaperUnits::suCms ? cms : inches;
    labelled = table[col][0];
    small = table[col][1];
}

double TSGStylishDrawBox::SnapRulerValue(double v, bool horizontal) const {
    const raids::TSGGridInfo& g = Aids.GridInfo;
    // With a step of 0.5, 1.3 is 2.6 steps, rounds to 3 and gives 1.5. A zero step returns the
    // value as it is, which avoids a division by zero.
    if (!g.SnapToGrid) return v;
    const double step = horizontal ? g.GridSnap.X : g.GridSnap.Y;
    const double off = horizontal ? g.GridOffset.X : g.GridOffset.Y;
    if (step == 0) return v;
    return RoundEven(v / step) * step + off;
}

std::vector<RulerTick> RulerTicks(const TSGStylishDrawBox& box, bool horizontal, int length, int thickness,
                                  int offset) {
    std::vector<RulerTick> ticks;
    double step = 0, small = 0;
    box.GetRulerSteps(step, small);
    const auto& t = box.Transformer;
    const int stepPixels = horizontal ? t.WorldLengthToPixelsX(step) : t.WorldLengthToPixelsY(step);
    if (stepPixels <= 10) return ticks;
    // Gives a position in the ruler's own pixels; subtracting offset moves box pixels to the
    // ruler's origin.
    const auto pixelOf = [&](double w) {
        const gdi::Point p = t.WorldToDevice(horizontal ? TSGPoint{w, 0} : TSGPoint{0, w});
        return (horizontal ? p.x : p.y) - offset;
    };
    const rdraw::TSGPoint w0 = t.DeviceToWorld(horizontal ? gdi::Point{offset, 0} : gdi::Point{0, offset});
    // Starts one whole step before the last multiple at or left of the ruler's start, so a step
    // cut by the edge keeps its small ticks. Early ticks can therefore have negative positions.
    double pos = std::floor((horizontal ? w0.X : w0.Y) / step) * step - step;
    const int areaEnd = length - 2;
    const int L = thickness - 4;
    const double margin = horizontal ? box.LeftMargin() : box.TopMargin();
    const bool inches = box.PaperUnits == TSGPaperUnits::suInches;
    // Rounded because steps such as 0.2 are not exact in binary: 2 / 0.2 must count as 10.
    const int count = small > 0 ? static_cast<int>(std::lround(step / small)) : 0;
    for (int k = 0; k < 100000; ++k, pos += step) {
        const int at = pixelOf(pos);
        if (at >= areaEnd) break;
        RulerTick lab;
        lab.Pos = at;
        lab.Length = L;
        lab.Labelled = true;
        // Counted from the edge of the printable area's margin value: margin 1 and position 2 give
        // "3", margin 1 and position -3 give "2", since the sign is dropped.
        lab.Label = std::to_string(static_cast<long long>(RoundEven(std::fabs(margin + pos))));
        ticks.push_back(lab);
        // The tests below know only these three inch steps. Another one in the table would get
        // labelled ticks alone. Exact comparison works because all three are powers of two.
        if (inches && small != 0.5 && small != 0.125 && small != 0.0625) continue;
        for (int i = 1; i < count; ++i) {
            RulerTick s;
            s.Pos = pixelOf(pos + i * small);
            if (s.Pos >= areaEnd) break;
            bool half;
            // In metric units the middle tick is the long one: a step of 20 by 2 has count 10, so
            // i = 5.
            if (!inches) half = 2 * i == count;
            else if (small == 0.5) half = i % 2 == 0;
            else if (small == 0.125) half = i % 4 == 0;
            else half = i % 8 == 0;
            // With a thickness of 22, L is 18: long ticks get 9 pixels, other metric ones 4, and
            // inch ticks 3 when odd or 6 when even.
            if (half) s.Length = L / 2;
            else if (!inches) s.Length = L / 4;
            else s.Length = i % 2 ? L / 5 : L / 3;
            ticks.push_back(s);
        }
    }
    return ticks;
}

}  // namespace kavro::rpaper
