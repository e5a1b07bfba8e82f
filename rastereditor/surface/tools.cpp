/*
 * Turns mouse and key events into drawing, selecting, picking and view changes on a TSGDrawBox. A
 * starter hands the box a new action object, which keeps the state of a drag from MouseDown
 * through MouseMove to MouseUp and reaches the raster, the Transformer and the floating selection
 * through box_. The pencil, spray and stamp paint while the pointer moves; figures change the
 * raster only on completion and until then show an outline that DrawFeedback builds from the same
 * stored points. Some state is in device points (bands, press points) and some in raster pixels or
 * world coordinates, so PixelAt, Corner and the Transformer calls mark the crossings. An action
 * asks to end by setting Finished, and the destructors of the selection, scrolling and zoom
 * actions settle what a drag left behind.
 */
#include "rastereditor/surface/tools.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPolygonF>

#include "platform/ui/ui.h"
#include "rastereditor/drawing/effects.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/drawing/shapes.h"
#include "rastereditor/surface/thinning.h"

namespace kavro::rsurface {

namespace {
constexpr char kEsc = 27;
constexpr char kEnter = 13;
}  // namespace

// ---------------------------------------------------------------- feedback

namespace tools_detail {

// The not-XOR pen: black, `width` pixels, inside the frame when wider than one; brush clear.
void FeedbackPen(gdi::Canvas& c, int width, gdi::Colour colour = gdi::kBlack) {
    // BandWidth can pass PixelSize() on as it is, so a width below 1 is raised to 1 here.
    c.setPen(gdi::Pen{colour, std::max(1, width), width > 1 ? gdi::PenStyle::InsideFrame : gdi::PenStyle::Solid,
                      gdi::PenMode::NotXor});
    c.setBrush(gdi::Brush::clear());
}

// The device point of a raster pixel's top-left corner.
gdi::Point Corner(const TSGDrawBox& box, QPoint pixel) {
    // This gives a corner, not a centre. To enclose a pixel completely, a caller asks for the
    // corner of the pixel one further right and down.
    return box.Transformer.WorldToDevice(rdraw::TSGPoint{static_cast<double>(pixel.x()), static_cast<double>(pixel.y())});
}

// The band's pen: one pixel, or a raster pixel wide when the band follows the grid.
int BandWidth(const TSGDrawBox& box) { return box.SnapsToPixelGrid() ? box.PixelSize() : 1; }

}  // namespace tools_detail

void TDrawShapeAction::DrawFeedback(gdi::Canvas& c) const {
    if (!Active) return;
    tools_detail::FeedbackPen(c, 1);
    const QPoint a(std::min(StartPixel.x(), EndPixel.x()), std::min(StartPixel.y(), EndPixel.y()));
    const QPoint b(std::max(StartPixel.x(), EndPixel.x()), std::max(StartPixel.y(), EndPixel.y()));
    // The added (1, 1) takes the frame to the far edge of the last pixel: a drag from pixel 3 to
    // pixel 5 is framed from corner 3 to corner 6 and so encloses all three. The min and max above
    // make this work for drags in any direction.
    const gdi::Point p1 = tools_detail::Corner(*box_, a), p2 = tools_detail::Corner(*box_, b + QPoint(1, 1));
    if (Kind == 0) {
        const gdi::Point line[2] = {tools_detail::Corner(*box_, StartPixel), tools_detail::Corner(*box_, EndPixel)};
        c.polyline(line);
    } else if (Kind == 2) {
        c.ellipse(p1.x, p1.y, p2.x, p2.y);
    } else if (Kind == 3) {
        std::vector<gdi::Point> pts;
        // DrawFinal takes its vertices from the same function with the same roundness, so preview
        // and result share their points.
        for (const QPoint& q : RoundRectPoints(StartPixel, EndPixel, rdraw::SGPreferences().CornerRoundness))
            pts.push_back(tools_detail::Corner(*box_, q));
        c.polyline(pts);
    } else {
        c.rectangle(p1.x, p1.y, p2.x, p2.y);
    }
}

void TDrawPolyAction::DrawFeedback(gdi::Canvas& c) const {
    // Right after the first click Points holds just that one point; the second appears with the
    // first mouse move, and only then is there a line to show.
    if (FixedCount < 1 || Points.size() < 2) return;
    tools_detail::FeedbackPen(c, 1);
    std::vector<gdi::Point> pts;
    for (const auto& p : Points)
        pts.push_back(tools_detail::Corner(*box_, QPoint(static_cast<int>(std::nearbyint(p.X)), static_cast<int>(std::nearbyint(p.Y)))));
    // Only the local copy is closed. Points itself must stay open because SetFloating treats its
    // last element as the moving one.
    if (Closed && pts.size() >= 3) pts.push_back(pts.front());
    c.polyline(pts);
}

// The handles run in rows: 1 to 3 along the top, 4 and 5 at the left and right, 6 to 8 along the
// bottom. Corner handles move two edges, the others one. Dragging an edge past its opposite gives
// an inverted rectangle, which is why the callers normalise the result.
QRect TSelectionAction::ResizeFrame(QPoint p) const {
    if (!box_->FloatSel) return {};
    const QRect b = box_->FloatSel->Bounds();
    const gdi::Point a = tools_detail::Corner(*box_, b.topLeft());
    const gdi::Point z = tools_detail::Corner(*box_, b.topLeft() + QPoint(b.width(), b.height()));
    // Going to a raster pixel and back to a device point makes the frame move in whole raster
    // pixels, as the resize in MouseUp does.
    const gdi::Point q = tools_detail::Corner(*box_, box_->PixelAt(p.x(), p.y()));
    int l = a.x, t = a.y, r = z.x, bt = z.y;
    if (Handle == 1 || Handle == 4 || Handle == 6) l = q.x;
    if (Handle == 3 || Handle == 5 || Handle == 8) r = q.x;
    if (Handle == 1 || Handle == 2 || Handle == 3) t = q.y;
    if (Handle == 6 || Handle == 7 || Handle == 8) bt = q.y;
    return QRect(QPoint(l, t), QPoint(r, bt));
}

QPoint TSelectionAction::SelectionOffset() const {
    // The offset is a difference of raster pixels, not of device points, and matches the one
    // MouseUp adds to Position. It is zero at the press, when BandEnd equals PressPoint.
    if (State != 2) return {};
    return box_->PixelAt(BandEnd.x(), BandEnd.y()) - box_->PixelAt(PressPoint.x(), PressPoint.y());
}

void TSelectionAction::DrawFeedback(gdi::Canvas& c) const {
    if (State == 1 && Mode == 1) {
        if (Lasso.size() < 2) return;
        tools_detail::FeedbackPen(c, 1);
        std::vector<gdi::Point> pts;
        for (const auto& p : Lasso) pts.push_back(box_->Transformer.WorldToDevice(p));
        c.polyline(pts);
    } else if (State == 1) {
        if (BandEnd == BandStart) return;
        tools_detail::FeedbackPen(c, tools_detail::BandWidth(*box_));
        const int l = std::min(BandStart.x(), BandEnd.x()), r = std::max(BandStart.x(), BandEnd.x());
        const int t = std::min(BandStart.y(), BandEnd.y()), b = std::max(BandStart.y(), BandEnd.y());
        if (Mode == 2) c.ellipse(l, t, r, b);
        else c.rectangle(l, t, r, b);
    } else if (State == 3) {
        const QRect f = ResizeFrame(BandEnd).normalized();
        tools_detail::FeedbackPen(c, 2, 0xFF0000);  // blue
        c.rectangle(f.left(), f.top(), f.right(), f.bottom());
    }
}

void TZoomWindowAction::DrawFeedback(gdi::Canvas& c) const {
    // A band that is flat in only one direction is still drawn, though MouseUp does not zoom to
    // it.
    if (!Active || (Left == Right && Top == Bottom)) return;
    tools_detail::FeedbackPen(c, tools_detail::BandWidth(*box_));
    c.rectangle(std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right), std::max(Top, Bottom));
}

// ---------------------------------------------------------------- starters

void TSGDrawBox::SelectRectangle() { StartAction(std::make_unique<TSelectionAction>(this, 0), true); }
void TSGDrawBox::SelectFreeHand() { StartAction(std::make_unique<TSelectionAction>(this, 1), true); }
void TSGDrawBox::SelectEllipse() { StartAction(std::make_unique<TSelectionAction>(this, 2), true); }
void TSGDrawBox::SelectPolygon() { StartAction(std::make_unique<TPolygonSelectionAction>(this), true); }
void TSGDrawBox::StartZoomWindow() { StartAction(std::make_unique<TZoomWindowAction>(this), false); }
void TSGDrawBox::StartScrolling() { StartAction(std::make_unique<TScrollingAction>(this), false); }
void TSGDrawBox::StartRealTimeZoom() {
    if (!Raster.isNull()) StartAction(std::make_unique<TRealTimeZoomAction>(this), false);
}
void TSGDrawBox::StartPickColor() { StartAction(std::make_unique<TPickColorAction>(this), false); }
void TSGDrawBox::StartFreeHand() { StartAction(std::make_unique<TFreeHandAction>(this), true); }
void TSGDrawBox::StartAirSpray() { StartAction(std::make_unique<TAirSprayAction>(this), true); }
void TSGDrawBox::DrawShape(int kind) {
    // Kinds 0 to 3 are dragged figures, 4 is an open polyline and 5 the closed polygon. Any other
    // number leaves the current action in place.
    if (kind >= 0 && kind <= 3) StartAction(std::make_unique<TDrawShapeAction>(this, static_cast<std::uint8_t>(kind)), true);
    else if (kind == 4 || kind == 5) StartAction(std::make_unique<TDrawPolyAction>(this, kind == 5), true);
}

// ---------------------------------------------------------------- pencil

void TFreeHandAction::MouseDown(Button, std::uint8_t, int x, int y) {
    LastPixel = CurrentPixel = box_->PixelAt(x, y);
    // Called once per press and not again in MouseMove, so all segments of a stroke follow a
    // single BeginTileStep. It has to come before the first PaintLine.
    box_->BeginTileStep();
    // Both ends are the same pixel here, so a click without movement still leaves a dot.
    box_->PaintLine(LastPixel, CurrentPixel, box_->PenColor, TSGDrawBox::PenPixels());
    Drawing = true;
    box_->Repaint();
}

void TFreeHandAction::MouseMove(std::uint8_t, int x, int y) {
    if (!Drawing) return;
    CurrentPixel = box_->PixelAt(x, y);
    // Mouse events can lie many pixels apart. Drawing from the previous position instead of
    // painting single points keeps a fast stroke unbroken.
    box_->PaintLine(LastPixel, CurrentPixel, box_->PenColor, TSGDrawBox::PenPixels());
    LastPixel = CurrentPixel;
    box_->Repaint();
}

void TFreeHandAction::MouseUp(Button, std::uint8_t, int, int) {
    Drawing = false;
    box_->Repaint();
}

void TFreeHandAction::KeyPress(char& key) {
    if (key == kEsc) Finished = true;
}

// ---------------------------------------------------------------- spray

void TAirSprayAction::MouseDown(Button, std::uint8_t, int x, int y) {
    box_->BeginTileStep();
    Spraying = true;
    const QPoint p = box_->PixelAt(x, y);
    box_->SprayAt(p.x(), p.y());
    box_->AirBrush.ReadyToSpray();  // the interval counts from this spray
    box_->Repaint();
}

void TAirSprayAction::MouseMove(std::uint8_t, int x, int y) {
    // The order of the tests matters: asking ReadyToSpray() also restarts its interval, so it is
    // asked only while spraying. Moves that come too early are dropped, which ties the paint
    // density to time and not to the number of mouse events.
    if (!Spraying || !box_->AirBrush.ReadyToSpray()) return;
    const QPoint p = box_->PixelAt(x, y);
    box_->SprayAt(p.x(), p.y());
    box_->Repaint();
}

void TAirSprayAction::KeyPress(char& key) {
    if (key == kEsc) Finished = true;
}

// ---------------------------------------------------------------- colour picker

bool TPickColorAction::Pick(int x, int y) {
    const rdraw::TSGPoint w = box_->Transformer.DeviceToWorld(gdi::Point{x, y});
    if (w.X < 0 || w.Y < 0 || w.X > box_->Raster.width() - 1 || w.Y > box_->Raster.height() - 1) return false;
    const QPoint p = box_->PixelAt(x, y);
    if (!box_->Raster.valid(p)) return false;
    // The alpha byte is forced to opaque, so a raster pixel of 0x00102030 gives the colour
    // 0xFF102030.
    const QRgb c = box_->Raster.pixel(p) | 0xFF000000u;
    (ToPen ? box_->PenColor : box_->BrushColor) = c;
    return true;
}

void TPickColorAction::MouseDown(Button b, std::uint8_t, int x, int y) {
    if (b == Button::Middle) return;
    // The button is remembered for the drag, since MouseMove does not look at it: left picks the
    // pen colour, right the brush colour.
    ToPen = b == Button::Left;
    Pick(x, y);
    // Set whatever Pick returned, so a drag that starts outside the raster begins to pick once it
    // enters it.
    Active = true;
}

void TPickColorAction::MouseMove(std::uint8_t, int x, int y) {
    if (Active) Pick(x, y);
}

void TPickColorAction::KeyPress(char& key) {
    if (key == kEsc) Finished = true;
}

// ---------------------------------------------------------------- bitmap stamp

void TDrawBitmapAction::MouseDown(Button, std::uint8_t, int x, int y) {
    // The undo state has to be taken before StampLine, which changes the raster at once.
    box_->PushRasterUndo();
    StartPixel = EndPixel = box_->PixelAt(x, y);
    StampLine();
}

void TDrawBitmapAction::DrawFeedbackImage(QImage& view) const {
    if (!PreviewShown || Stamp.isNull()) return;
    // Integer halves centre the stamp: a 5 pixel wide one starts 2 pixels left of the pointer's
    // pixel. StampAt uses the same formula, so the preview lies where the stamp will land.
    const QPoint d = EndPixel - QPoint(Stamp.width() / 2, Stamp.height() / 2);
    const gdi::Point a = tools_detail::Corner(*box_, d);
    const gdi::Point b = tools_detail::Corner(*box_, d + QPoint(Stamp.width(), Stamp.height()));
    // ARGB32 gives each pixel an alpha byte, so writing 0 below makes it fully clear. Stamp keeps
    // its pixels, because scanLine() detaches a shared image before it is written.
    QImage shown = Stamp.convertToFormat(QImage::Format_ARGB32);
    if (Transparent) {
        // The bottom-left pixel defines the clear colour. It is read before the loop, which
        // overwrites that very pixel with 0.
        const QRgb clear = shown.pixel(0, shown.height() - 1);
        for (int y = 0; y < shown.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(shown.scanLine(y));
            for (int x = 0; x < shown.width(); ++x)
                if (row[x] == clear) row[x] = 0;
        }
    }
    QPainter p(&view);
    // Transparency counts in 256ths: 0 is opaque and 64 draws at 0.75.
    p.setOpacity(1.0 - Transparency / 256.0);
    // b is the edge just past the stamp, while a QRect made of two points includes its second
    // point, hence the -1.
    p.drawImage(QRect(QPoint(a.x, a.y), QPoint(b.x - 1, b.y - 1)), shown);
}

void TDrawBitmapAction::MouseMove(std::uint8_t shift, int x, int y) {
    PreviewShown = true;
    EndPixel = box_->PixelAt(x, y);
    // Stamping along a drag is limited to BlendMode 0; with another mode only the press stamps.
    if ((shift & (ssLeft | ssRight | ssMiddle)) && BlendMode == 0) {
        StampLine();
        // The next segment starts where this one ended. StampAt skips that shared pixel, as it was
        // the last one stamped.
        StartPixel = EndPixel;
    }
    box_->Repaint();
}

void TDrawBitmapAction::StampLine() {
    // Every pixel of the line, both ends included.
    int x = StartPixel.x(), y = StartPixel.y();
    // Integer line stepping, with dy kept negative so that one error term serves both axes. From
    // (0,0) to (3,1): dx 3, dy -1, err 2, and the stamps fall on (0,0), (1,0), (2,1) and (3,1).
    const int dx = std::abs(EndPixel.x() - x), dy = -std::abs(EndPixel.y() - y);
    const int sx = x < EndPixel.x() ? 1 : -1, sy = y < EndPixel.y() ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        StampAt(QPoint(x, y));
        // Tested after stamping, so the end pixel is included and a line of zero length stamps
        // exactly once.
        if (x == EndPixel.x() && y == EndPixel.y()) break;
        // Computed once for both tests, because the first one already changes err.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    box_->Repaint();
}

void TDrawBitmapAction::StampAt(QPoint p) {
    // Without this check the pixel where two segments of a drag meet would be stamped twice, which
    // shows as a darker or denser spot when the stamp is blended.
    if (p == LastStamped || Stamp.isNull()) return;
    LastStamped = p;
    ++Stamps;
    const QPoint d = p - QPoint(Stamp.width() / 2, Stamp.height() / 2);
    QImage& r = box_->Raster;
    const bool deep = r.depth() >= 24 && Stamp.depth() >= 24;
    const QRgb clear = Stamp.pixel(0, Stamp.height() - 1);
    // A QImage gets a new cache key when it is modified, so the old one has to be fetched before
    // any of the blends below.
    const qint64 before = r.cacheKey();
    // The blend functions write straight into the raster, so the box must be told through
    // RasterChanged. The PaintPixel branch goes through the box itself. When both are set,
    // Transparency takes precedence over BlendMode.
    const bool direct = Transparency != 0 || BlendMode != 0;
    if (BlendMode == 0 && Transparent && Transparency != 0 && deep) {
        // Clear pixels must survive an alpha blend of the whole rectangle. The raster's own pixels
        // are copied, the stamp's other pixels are laid over them and the mix is blended: where
        // the stamp is clear, the raster is blended with itself and stays as it was. The copy has
        // the stamp's full size even when it hangs over the raster's edge.
        QImage under = r.copy(QRect(d, Stamp.size()));
        for (int y = 0; y < Stamp.height(); ++y)
            for (int x = 0; x < Stamp.width(); ++x)
                if (Stamp.pixel(x, y) != clear) under.setPixel(x, y, Stamp.pixel(x, y));
        rdraw::AlphaBlendBitmap(r, under, d, Transparency);
    } else if (Transparency != 0) {
        rdraw::AlphaBlendBitmap(r, Stamp, d, Transparency);
    } else if (BlendMode != 0) {
        rdraw::BlendBitmaps(r, Stamp, d, BlendMode);
    } else {
        for (int y = 0; y < Stamp.height(); ++y)
            for (int x = 0; x < Stamp.width(); ++x) {
                const QRgb c = Stamp.pixel(x, y);
                if (!(Transparent && c == clear)) box_->PaintPixel(d.x() + x, d.y() + y, c);
            }
    }
    if (direct) box_->RasterChanged(QRect(d, Stamp.size()), before);
}

void TDrawBitmapAction::KeyPress(char& key) {
    if (key == kEsc) Finished = true;
}

// ---------------------------------------------------------------- figures

TDrawShapeAction::TDrawShapeAction(TSGDrawBox* box, std::uint8_t kind) : TSGBaseAction(box), Kind(kind), box_(box) {
    Cursor = kind == 0 ? 11 : kind == 2 ? 10 : 12;
}

std::vector<QPoint> TDrawShapeAction::RoundRectPoints(QPoint a, QPoint b, int roundness) {
    // The same pixels as the rectangle of the drag, its corners rounded.
    const rdraw::TSGPoint p1{static_cast<double>(std::min(a.x(), b.x())), static_cast<double>(std::min(a.y(), b.y()))};
    const rdraw::TSGPoint p2{static_cast<double>(std::max(a.x(), b.x())), static_cast<double>(std::max(a.y(), b.y()))};
    rdraw::TSGRectangle r(p1, p2);
    r.SetRoundness(roundness);
    r.PointsChanged(nullptr);
    const auto& dp = r.GetDrawPoints();
    std::vector<QPoint> out;
    for (int i = 0; i < dp.Count(); ++i) {
        const QPoint q(static_cast<int>(std::nearbyint(dp[i].X)), static_cast<int>(std::nearbyint(dp[i].Y)));
        // Neighbouring points of a small arc often round to the same pixel, for example 3.2 and
        // 3.4 both to 3. Such repeats are dropped.
        if (out.empty() || out.back() != q) out.push_back(q);
    }
    // The path is closed by repeating its first point, unless rounding already made the two ends
    // meet.
    if (!out.empty() && out.back() != out.front()) out.push_back(out.front());
    return out;
}

// For a line the smaller component is dropped: from (10,10) to (18,13) it ends at (18,10), while
// an exact diagonal is kept. Other figures become square with the larger signed component: the
// same drag ends at (18,18), and one to (2,7) has m = -3 and ends at (7,7).
QPoint TDrawShapeAction::Constrain(std::uint8_t kind, QPoint s, QPoint e) {
    const int dx = e.x() - s.x(), dy = e.y() - s.y();
    if (kind == 0) {
        if (std::abs(dx) == std::abs(dy)) return e;
        return std::abs(dy) < std::abs(dx) ? QPoint(e.x(), s.y()) : QPoint(s.x(), e.y());
    }
    const int m = std::max(dx, dy);
    return s + QPoint(m, m);
}

void TDrawShapeAction::MouseDown(Button, std::uint8_t, int x, int y) {
    StartPixel = EndPixel = box_->PixelAt(x, y);
    Active = true;
}

void TDrawShapeAction::MouseMove(std::uint8_t shift, int x, int y) {
    if (!Active) return;
    EndPixel = box_->PixelAt(x, y);
    // The constrained point is stored, and MouseUp ignores its own position. So the figure drawn
    // is the one last shown, even if Ctrl is let go just before the button.
    if (shift & ssCtrl) EndPixel = Constrain(Kind, StartPixel, EndPixel);
    box_->Repaint();
}

void TDrawShapeAction::MouseUp(Button, std::uint8_t, int, int) {
    // Escape clears Active during a drag, so the release that follows draws nothing.
    if (!Active) return;
    box_->BeginTileStep();
    DrawFinal();
    Active = false;
    box_->Repaint();
}

void TDrawShapeAction::DrawFinal() {
    const int x1 = StartPixel.x(), y1 = StartPixel.y(), x2 = EndPixel.x(), y2 = EndPixel.y();
    const QRgb c = box_->PenColor;
    // Closed figures are filled with the brush colour unless the brush is clear.
    const bool fill = rdraw::SGPreferences().DefaultBrush.Style != 0;
    auto closed = [&](const std::vector<QPoint>& pts) {
        // The fill comes first, so that the pen's outline stays on top of it.
        if (fill) box_->FillPolygon(pts, box_->BrushColor);
        box_->StrokeFigure(pts, c);
    };
    if (Kind == 0) {
        box_->StrokeFigure({StartPixel, EndPixel}, c);
    } else if (Kind == 1) {
        // The first corner is repeated at the end to close the outline, as RoundRectPoints does
        // for its path.
        closed({{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}});
    } else if (Kind == 3) {
        closed(RoundRectPoints(StartPixel, EndPixel, rdraw::SGPreferences().CornerRoundness));
    } else {
        // The outline of the ellipse in the box x1..x2, y1..y2 by 50 vertices.
        const int rx = std::abs(x2 - x1) / 2, ry = std::abs(y2 - y1) / 2;
        const int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
        std::vector<QPoint> v(50);
        const double step = 2 * M_PI / 50;
        const int q = 12;
        // One quarter is computed and mirrored into the other three, which keeps the outline
        // symmetric after rounding. With q = 12 the four index formulas cover slots 0 to 48. For k
        // = 3 and radii of 5, a is 5 and b is 2, written to slots 3, 21, 27 and 45.
        for (int k = 0; k <= q; ++k) {
            const double t = k * step;
            const int a = static_cast<int>(std::nearbyint(std::cos(t) * rx));
            const int b = static_cast<int>(std::nearbyint(std::sin(t) * ry));
            v[static_cast<std::size_t>(k)] = {cx + a, cy + b};
            v[static_cast<std::size_t>(2 * q - k)] = {cx - a, cy + b};
            v[static_cast<std::size_t>(2 * q + k)] = {cx - a, cy - b};
            v[static_cast<std::size_t>(4 * q - k)] = {cx + a, cy - b};
        }
        // The mirroring ends at slot 48, so the last slot is filled here and closes the figure.
        v[49] = v[0];
        closed(v);
    }
}

void TDrawShapeAction::KeyPress(char& key) {
    if (key != kEsc) return;
    // Cleared before the repaint, so that DrawFeedback no longer shows the outline.
    Active = false;
    box_->Repaint();
    Finished = true;
}

// ---------------------------------------------------------------- polyline, polygon

void TDrawPolyAction::SetFloating(int x, int y) {
    const rdraw::TSGPoint w = box_->Transformer.DeviceToWorld(gdi::Point{x, y});
    // Points holds the clicked vertices followed by one that follows the pointer. With two
    // vertices fixed it has three elements, and each mouse move overwrites only the third.
    // Positions stay unrounded here; they are rounded when drawn or completed.
    Points.resize(static_cast<std::size_t>(FixedCount) + 1);
    Points.back() = w;
}

void TDrawPolyAction::MouseDown(Button b, std::uint8_t, int x, int y) {
    if (b != Button::Left) {
        // Any button but the left acts as Enter. KeyPress takes its key by reference and may set
        // it to 0, so it needs a variable.
        char enter = kEnter;
        KeyPress(enter);
        return;
    }
    SetFloating(x, y);
    // SetFloating has just written the click into the slot at FixedCount; counting it turns that
    // floating point into a fixed vertex.
    ++FixedCount;
}

void TDrawPolyAction::MouseMove(std::uint8_t, int x, int y) {
    if (FixedCount > 0) {
        SetFloating(x, y);
        box_->Repaint();
    }
}

bool TDrawPolyAction::Complete() {
    std::vector<QPoint> px;
    for (const auto& p : Points) px.emplace_back(static_cast<int>(std::nearbyint(p.X)), static_cast<int>(std::nearbyint(p.Y)));
    if (Closed && px.size() >= 3) px.push_back(px.front());
    box_->BeginTileStep();
    // Three vertices and the repeated first make four, so a fill needs at least a triangle. A
    // polygon of two vertices is only stroked, as a line.
    if (Closed && px.size() >= 4 && rdraw::SGPreferences().DefaultBrush.Style != 0) box_->FillPolygon(px, box_->BrushColor);
    box_->StrokeFigure(px, box_->PenColor);
    box_->Repaint();
    return true;
}

void TDrawPolyAction::KeyPress(char& key) {
    if (key == kEnter) {
        // With fewer than two vertices the action keeps running, so more can be clicked.
        if (FixedCount < 2) {
            ui::showError("Not enough data");
            return;
        }
        // Drops the floating point; otherwise the pointer's last position would become an extra
        // vertex.
        Points.resize(static_cast<std::size_t>(FixedCount));
        if (Complete()) {
            Finished = true;
            key = 0;
        }
    } else if (key == kEsc) {
        // Escape takes back one vertex at a time and ends the action only when none is left: after
        // three clicks the fourth press leaves.
        if (FixedCount > 0) {
            --FixedCount;
            Points.resize(static_cast<std::size_t>(FixedCount));
        } else {
            Finished = true;
        }
    }
}

bool TPolygonSelectionAction::Complete() {
    box_->ClearSelection();
    std::vector<rdraw::TSGPoint> outline;
    for (const auto& p : Points) outline.push_back({std::nearbyint(p.X), std::nearbyint(p.Y)});
    // Compared after rounding, so ends that fall on the same pixel count as closed. front() and
    // back() need a point to exist, which KeyPress ensures by completing only with two or more.
    if (outline.back().X != outline.front().X || outline.back().Y != outline.front().Y) outline.push_back(outline.front());
    double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
    for (const auto& p : outline) {
        x1 = std::min(x1, p.X);
        y1 = std::min(y1, p.Y);
        x2 = std::max(x2, p.X);
        y2 = std::max(y2, p.Y);
    }
    // Only the left and top are cut to 0; the right and bottom and the outline itself are passed
    // on as they are.
    const int l = std::max(0, static_cast<int>(x1)), t = std::max(0, static_cast<int>(y1));
    box_->MakeSelection(QRect(QPoint(l, t), QPoint(static_cast<int>(x2), static_cast<int>(y2))), outline);
    // Mode 1 is also what SelectFreeHand uses, so the polygon selection is handled further like a
    // lasso one.
    NextAction = std::make_unique<TSelectionAction>(box_, 1);
    return true;
}

// ---------------------------------------------------------------- selection

TSelectionAction::TSelectionAction(TSGDrawBox* box, std::uint8_t mode) : TSGBaseAction(box), Mode(mode), box_(box) {
    Cursor = 6;
}

TSelectionAction::~TSelectionAction() {
    // Dropping the tool writes a floating selection back instead of losing it. This is skipped
    // while the box itself is being destroyed.
    if (!box_->Destroying() && box_->FloatSel) box_->CommitSelection();
}

int TSelectionAction::HandleAt(int x, int y) const {
    if (!box_->FloatSel || Mode != 0) return 0;
    const QRect b = box_->FloatSel->Bounds();
    const auto& t = box_->Transformer;
    const gdi::Point a = t.WorldToDevice(rdraw::TSGPoint{static_cast<double>(b.left()), static_cast<double>(b.top())});
    const gdi::Point c = t.WorldToDevice(
        rdraw::TSGPoint{static_cast<double>(b.left() + b.width()), static_cast<double>(b.top() + b.height())});
    const QRect device(QPoint(a.x - 1, a.y - 1), QPoint(c.x + 1, c.y + 1));
    // Returns 0 when no handle is hit. On a small selection the handle areas may overlap, and then
    // the lowest number wins.
    for (int k = 1; k <= 8; ++k)
        if (TSGDrawBox::HandleRect(device, k, t.ScreenDpiX).contains(x, y)) return k;
    return 0;
}

void TSelectionAction::MouseDown(Button, std::uint8_t shift, int x, int y) {
    // State is 0 when idle, 1 while a band or lasso is drawn, 2 while the selection is moved and 3
    // while it is resized. Handles are tested before the inside, since they can reach into it.
    State = 1;
    if (const int h = HandleAt(x, y)) {
        State = 3;
        Handle = static_cast<std::uint8_t>(h);
        PressPoint = BandEnd = QPoint(x, y);
        return;
    }
    if (box_->FloatSel) {
        const QPoint p = box_->PixelAt(x, y);
        if (box_->FloatSel->Bounds().contains(p)) State = 2;
    }
    PressPoint = BandStart = BandEnd = QPoint(x, y);
    if (State == 2) {
        if (shift & ssCtrl) box_->SetSelectionPosition(box_->FloatSel->Position, true);
        return;
    }
    // Reached only by a press outside the floating selection, which is put down before a new one
    // is begun.
    box_->CommitSelection();
    if (box_->SnapsToPixelGrid()) {
        // The band starts on the top-left grid corner of the pixel pressed in.
        const int d = box_->PixelSize();
        BandStart = BandEnd = QPoint(box_->GridLineAtOrAfter(x, true) - d, box_->GridLineAtOrAfter(y, false) - d);
    }
    if (Mode == 1) {
        const QPoint p = box_->PixelAt(x, y);
        // The lasso starts with one point, so MouseUp can rely on front() and back().
        Lasso = {rdraw::TSGPoint{static_cast<double>(p.x()), static_cast<double>(p.y())}};
    }
}

int TSelectionAction::HoverCursor(int x, int y) const {
    if (!box_->FloatSel) return Cursor;
    if (Mode == 0) {
        static constexpr int kByHandle[8] = {crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE, crSizeWE, crSizeNESW, crSizeNS, crSizeNWSE};
        if (const int h = HandleAt(x, y)) return kByHandle[h - 1];
        return box_->FloatSel->Bounds().contains(box_->PixelAt(x, y)) ? crSizeAll : Cursor;
    }
    const auto& outline = box_->FloatSel->Outline;
    if (outline.empty()) return Cursor;
    QPolygonF poly;
    for (const auto& p : outline) poly << QPointF(p.X, p.Y);
    const rdraw::TSGPoint w = box_->Transformer.DeviceToWorld(gdi::Point{x, y});
    // Tested in world coordinates, in which the outline is kept. By the odd-even rule, an area
    // that a self-crossing lasso encircles twice counts as outside.
    return poly.containsPoint(QPointF(w.X, w.Y), Qt::OddEvenFill) ? crSizeAll : Cursor;
}

void TSelectionAction::MouseMove(std::uint8_t shift, int x, int y) {
    if (State == 0) {
        if (!(shift & (ssLeft | ssRight | ssMiddle))) box_->BoxCursor = HoverCursor(x, y);
        return;
    }
    if (State == 1 && Mode == 1) {
        const QPoint p = box_->PixelAt(x, y);
        Lasso.push_back(rdraw::TSGPoint{static_cast<double>(p.x()), static_cast<double>(p.y())});
    } else if (State == 1) {
        BandEnd = QPoint(x, y);
        if (shift & ssCtrl) {
            const int m = std::max(x - BandStart.x(), y - BandStart.y());
            BandEnd = BandStart + QPoint(m, m);
        }
        // Snapping comes after the Ctrl square, so the end lies on grid lines in either case.
        if (box_->SnapsToPixelGrid())
            BandEnd = QPoint(box_->GridLineAtOrAfter(BandEnd.x(), true), box_->GridLineAtOrAfter(BandEnd.y(), false));
        if (box_->OnSelectionChanging) {
            const QPoint a = box_->PixelAt(BandStart.x(), BandStart.y()), b = box_->PixelAt(BandEnd.x(), BandEnd.y());
            box_->OnSelectionChanging(a, std::abs(b.x() - a.x()) + 1, std::abs(b.y() - a.y()) + 1);
        }
    } else if (State == 2) {
        BandEnd = QPoint(x, y);
        if (box_->OnSelectionChanging && box_->FloatSel)
            box_->OnSelectionChanging(box_->PixelAt(x, y), box_->FloatSel->Bitmap.width(), box_->FloatSel->Bitmap.height());
    } else if (State == 3) {
        BandEnd = QPoint(x, y);
        if (box_->OnSelectionChanging) {
            const QRect f = ResizeFrame(BandEnd).normalized();
            const rdraw::TSGRect w = box_->Transformer.DeviceRectToWorld(gdi::Rect{f.left(), f.top(), f.right(), f.bottom()});
            const int l = static_cast<int>(std::nearbyint(w.X1)), t = static_cast<int>(std::nearbyint(w.Y1));
            box_->OnSelectionChanging(QPoint(l, t), static_cast<int>(std::nearbyint(w.X2)) - l + 1,
                                      static_cast<int>(std::nearbyint(w.Y2)) - t + 1);
        }
    }
    box_->Repaint();
}

void TSelectionAction::MouseUp(Button, std::uint8_t shift, int x, int y) {
    if (State == 1 && Mode == 1) {
        const auto& first = Lasso.front();
        if (Lasso.back().X != first.X || Lasso.back().Y != first.Y) Lasso.push_back(first);
        // Three points and the closing one are the least that can enclose an area; a shorter lasso
        // is discarded.
        if (Lasso.size() > 3) {
            Lasso = SimplifyPoints(Lasso, rdraw::SGPreferences().SimplifyPrecision);
            // Rounded before the bounds are taken, so that the rectangle fits the outline that is
            // passed with it.
            for (auto& p : Lasso) p = rdraw::TSGPoint{std::nearbyint(p.X), std::nearbyint(p.Y)};
            double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
            for (const auto& p : Lasso) {
                x1 = std::min(x1, p.X);
                y1 = std::min(y1, p.Y);
                x2 = std::max(x2, p.X);
                y2 = std::max(y2, p.Y);
            }
            box_->ClearSelection();
            box_->MakeSelection(QRect(QPoint(static_cast<int>(x1), static_cast<int>(y1)),
                                      QPoint(static_cast<int>(x2), static_cast<int>(y2))),
                                Lasso);
        }
        Lasso.clear();
    } else if (State == 1) {
        // A band without width or height, such as a plain click, makes no selection.
        if (BandEnd.x() != BandStart.x() && BandEnd.y() != BandStart.y()) {
            // The band as shown: BandStart is the press point unless it snapped to the grid.
            const QPoint a = box_->PixelAt(std::min(BandStart.x(), BandEnd.x()), std::min(BandStart.y(), BandEnd.y()));
            const QPoint b = box_->PixelAt(std::max(BandStart.x(), BandEnd.x()), std::max(BandStart.y(), BandEnd.y()));
            box_->ClearSelection();
            // Stays empty for a rectangular selection; only the ellipse fills it.
            std::vector<rdraw::TSGPoint> outline;
            if (Mode == 2) {
                // The elliptic outline in world coordinates, not rounded.
                const rdraw::TSGPoint w1 = box_->Transformer.DeviceToWorld(
                    gdi::Point{std::min(BandStart.x(), BandEnd.x()), std::min(BandStart.y(), BandEnd.y())});
                const rdraw::TSGPoint w2 = box_->Transformer.DeviceToWorld(
                    gdi::Point{std::max(BandStart.x(), BandEnd.x()), std::max(BandStart.y(), BandEnd.y())});
                rdraw::TSGEllipse e(w1, w2);
                const auto& dp = e.GetDrawPoints();
                for (int i = 0; i < dp.Count(); ++i) outline.push_back(dp[i]);
            }
            box_->MakeSelection(QRect(a, QSize(b.x() - a.x(), b.y() - a.y())), outline);
        }
    } else if (State == 3) {
        QRect b = box_->FloatSel->Bounds();
        const QPoint p = box_->PixelAt(x, y);
        // r and btm are the edges just past the selection, unlike QRect::right() and bottom().
        // With left 10 and width 5, r is 15. Dragging the left edge to 18 crosses it, and the min
        // and abs below turn that into left 15 and width 3.
        int l = b.left(), t = b.top(), r = b.left() + b.width(), btm = b.top() + b.height();
        if (Handle == 1 || Handle == 4 || Handle == 6) l = p.x();
        if (Handle == 3 || Handle == 5 || Handle == 8) r = p.x();
        if (Handle == 1 || Handle == 2 || Handle == 3) t = p.y();
        if (Handle == 6 || Handle == 7 || Handle == 8) btm = p.y();
        box_->ResizeSelection(QRect(QPoint(std::min(l, r), std::min(t, btm)), QSize(std::abs(r - l), std::abs(btm - t))),
                              (shift & ssCtrl) != 0);
    } else if (State == 2) {
        BandEnd = QPoint(x, y);
        const QPoint d = box_->PixelAt(x, y) - box_->PixelAt(PressPoint.x(), PressPoint.y());
        // A click inside the selection that does not move it by a whole raster pixel leaves its
        // position alone.
        if (!d.isNull()) box_->SetSelectionPosition(box_->FloatSel->Position + d, (shift & ssCtrl) != 0);
    }
    State = 0;
    box_->Repaint();
}

void TSelectionAction::KeyPress(char& key) {
    if (key != kEsc) return;
    State = 0;
    box_->BoxCursor = Cursor;
    Finished = true;
}

// ---------------------------------------------------------------- zoom window

void TZoomWindowAction::MouseDown(Button, std::uint8_t, int x, int y) {
    PressPoint = QPoint(x, y);
    Left = Right = x;
    Top = Bottom = y;
    if (box_->SnapsToPixelGrid()) {
        const int d = box_->PixelSize();
        Left = Right = box_->GridLineAtOrAfter(x, true) - d;
        Top = Bottom = box_->GridLineAtOrAfter(y, false) - d;
    }
    Active = true;
}

void TZoomWindowAction::MouseMove(std::uint8_t, int x, int y) {
    if (!Active) return;
    Right = x;
    Bottom = y;
    if (box_->SnapsToPixelGrid()) {
        Right = box_->GridLineAtOrAfter(x, true);
        Bottom = box_->GridLineAtOrAfter(y, false);
    }
    box_->Repaint();
}

void TZoomWindowAction::MouseUp(Button, std::uint8_t, int, int) {
    if (!Active) return;
    Active = false;
    // A click leaves both ends on the same point, snapped or not, and there is no area to zoom to.
    if (Left == Right || Top == Bottom) return;
    const gdi::Rect r{std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right), std::max(Top, Bottom)};
    // The band is converted with the view still in place, before ZoomToRect replaces it.
    box_->Transformer.ZoomToRect(box_->Transformer.DeviceRectToWorld(r));
    box_->Repaint();
}

void TZoomWindowAction::KeyPress(char& key) {
    if (key == kEsc) Finished = true;
}

// ---------------------------------------------------------------- hand scroll

QPoint TScrollingAction::Reduced(int x, int y) const {
    const int d = box_->PixelSize();
    // Guards the remainder below against a division by zero. With d = 8 a point at 13 becomes 8.
    if (d < 1) return QPoint(x, y);
    return QPoint(x - x % d, y - y % d);
}

void TScrollingAction::MouseDown(Button, std::uint8_t, int x, int y) {
    box_->BoxCursor = 2;
    StartPoint = LastPoint = Reduced(x, y);
    Active = true;
    Moved = false;
}

void TScrollingAction::MouseMove(std::uint8_t, int x, int y) {
    if (!Active) return;
    const int d = std::max(1, box_->PixelSize());
    const QPoint p = Reduced(x, y);
    // Nothing happens until the pointer has moved by at least one raster pixel in one direction,
    // which spares needless repaints.
    if (std::abs(p.x() - LastPoint.x()) < d && std::abs(p.y() - LastPoint.y()) < d) return;
    // Measured from the press and applied to the box's own window, which does not change during
    // the drag, so no rounding error builds up. At 8 device pixels per raster pixel, a drag of 24
    // to the right gives dx = 3, and a window starting at 100 then starts at 97: the picture
    // follows the hand.
    const int dx = (p.x() - StartPoint.x()) / d, dy = (p.y() - StartPoint.y()) / d;
    const rdraw::TSGRect w = box_->Transformer.World();
    ScrollWindow = rdraw::TSGRect{w.X1 - dx, w.Y1 - dy, w.X2 - dx, w.Y2 - dy};
    // Shown through a view of its own; the box's changes at the release.
    if (!box_->DragView) box_->DragView = std::make_unique<rdraw::TSGImageGraphicsTransformer>(false, rdraw::Resolutions{});
    box_->DragView->AssignView(box_->Transformer);
    box_->DragView->ZoomToRect(ScrollWindow);
    Moved = true;
    LastPoint = p;
    box_->Repaint();
}

void TScrollingAction::MouseUp(Button, std::uint8_t, int, int) {
    box_->BoxCursor = 1;
    Active = false;
    box_->DragView.reset();
    // ScrollWindow belongs to this drag only if a move has set it; a click without movement must
    // not apply it.
    if (Moved) box_->Transformer.ZoomToRect(ScrollWindow);
    Moved = false;
    box_->Repaint();
}

TScrollingAction::~TScrollingAction() {
    // Ending the tool in the middle of a drag drops the temporary view, and the box keeps the one
    // it had before.
    if (!box_->Destroying()) box_->DragView.reset();
}

void TScrollingAction::KeyPress(char& key) {
    if (key == kEsc) Finished = true;
}

// ---------------------------------------------------------------- real-time zoom

int TRealTimeZoomAction::Steps(int dy, int h) {
    if (h <= 0) return 0;
    // The full client height is worth ten steps: with h = 600, a distance of 130 gives 2.17 and so
    // 2 steps, with the sign of dy.
    const int n = static_cast<int>(std::nearbyint(std::abs(dy) / static_cast<double>(h) * 10));
    return dy >= 0 ? n : -n;
}

void TRealTimeZoomAction::MouseDown(Button, std::uint8_t, int x, int y) {
    PressPoint = QPoint(x, y);
    auto& t = box_->Transformer;
    // The view at the press is kept, because ApplyTo starts from it each time and does not build
    // on the previous move.
    savedWindow_ = t.World();
    savedCx_ = t.CentreX;
    savedCy_ = t.CentreY;
    savedScale_ = t.Scale;
    Active = true;
}

void TRealTimeZoomAction::ApplyTo(rdraw::TSGGraphicsTransformer& t, int y) const {
    t.X1 = savedWindow_.X1;
    t.Y1 = savedWindow_.Y1;
    t.X2 = savedWindow_.X2;
    t.Y2 = savedWindow_.Y2;
    t.CentreX = savedCx_;
    t.CentreY = savedCy_;
    t.Scale = savedScale_;
    const int n = Steps(PressPoint.y() - y, box_->ClientHeight);
    // Moving up zooms by 0.85 a step and moving down by its inverse, so returning to the press
    // height restores the view. Two steps up make 0.7225.
    for (int i = 0; i < std::abs(n); ++i) t.Zoom(n > 0 ? 0.85 : 1 / 0.85);
}

void TRealTimeZoomAction::MouseMove(std::uint8_t, int, int y) {
    // Above or below the client area the last preview simply stays.
    if (!Active || y < 0 || y > box_->ClientHeight) return;
    if (!box_->DragView) box_->DragView = std::make_unique<rdraw::TSGImageGraphicsTransformer>(false, rdraw::Resolutions{});
    box_->DragView->AssignView(box_->Transformer);
    ApplyTo(*box_->DragView, y);
    box_->Repaint();
}

TRealTimeZoomAction::~TRealTimeZoomAction() {
    if (!box_->Destroying()) box_->DragView.reset();
}

void TRealTimeZoomAction::MouseUp(Button, std::uint8_t, int, int y) {
    if (!Active) return;
    Active = false;
    // Noted before the reset, since a repaint is needed only if a preview was on screen.
    const bool had = box_->DragView != nullptr;
    box_->DragView.reset();
    // Releasing above or below the client area cancels the zoom, as the box's Transformer has not
    // been touched until now.
    if (y < 0 || y > box_->ClientHeight) {
        if (had) box_->Repaint();
        return;
    }
    // The zoom is worked out again from the release position with the same function as the
    // preview, this time on the box's own view.
    ApplyTo(box_->Transformer, y);
    box_->Repaint();
}

void TRealTimeZoomAction::KeyPress(char& key) {
    if (key == kEsc || key == kEnter) {
        Finished = true;
        key = 0;
    }
}

}  // namespace kavro::rsurface
