// Drawing of point lists as clipped open and closed figures.
#include <QImage>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/canvas.h"
#include "rastereditor/drawing/effects.h"
#include "rastereditor/drawing/patterns.h"
#include "rastereditor/drawing/linetypes.h"
#include "rastereditor/drawing/lists.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/drawing/styles.h"
#include "rastereditor/drawing/transformer.h"

namespace kavro::rdraw {

namespace {

// The picture repeated from the polygon's top-left corner, inside the polygon.
void TileBitmap(gdi::Canvas& canvas, const std::vector<gdi::Point>& dev, const std::string& bmpBytes) {
    // The format is forced to BMP rather than detected. Bytes that do not decode give a null
    // image, and the polygon then stays unfilled.
    const QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bmpBytes.data()),
                                          static_cast<int>(bmpBytes.size()), "BMP");
    if (!image.isNull()) FillPolygonTiled(canvas, dev, image);
}

// Keeps one device point per world point in the same order, repeats included, so the result is
// empty only for empty input.
std::vector<gdi::Point> ToDevice(const std::vector<TSGPoint>& pts, const TSGGraphicsTransformer& t) {
    std::vector<gdi::Point> out;
    out.reserve(pts.size());
    for (const TSGPoint& p : pts) out.push_back(t.WorldToDevice(p));
    return out;
}

// Strokes one unbroken run of points that are already transformed and clipped. The element's own
// pen counts only in normal mode; feedback uses the pen already on the canvas and the remaining
// mode uses the selection pen.
void DrawRun(gdi::Canvas& canvas, const std::vector<TSGPoint>& run, const TSGGraphicsTransformer& t,
             const TSGPen& pen, std::uint8_t mode) {
    if (run.size() < 2) return;
    const std::vector<gdi::Point> dev = ToDevice(run, t);
    if (mode == kDrawNormal) {
        // Width 0 means one pixel at every zoom. Other widths are world lengths scaled along Y,
        // raised to 1 so that a thin line does not vanish when zoomed out.
        const int width = pen.Width == 0 ? 1 : std::max(t.WorldLengthToPixelsY(pen.Width), 1);
        const gdi::Pen saved = canvas.pen();
        // Styles from 7 up index the line type table: 7 is entry 0, 9 is entry 2. The lower styles
        // go through an ordinary canvas pen.
        if (pen.Style >= 7) {
            SGRasterLineTypes().Draw(pen.Style - 7, dev, pen.LineTypeOption != 0, width, ColorToRGB(pen.Color), t,
                                     canvas);
            return;
        }
        // Only style 1 gets the computed width; styles 2 to 6 are drawn one pixel wide. The mode
        // is carried over from the canvas pen so that a drawing mode set by the caller still
        // applies.
        gdi::Pen p = pen.ApplyToPen(pen.Style == 1 ? width : 1);
        p.mode = saved.mode;
        canvas.setPen(p);
        canvas.polyline(dev);
        canvas.setPen(saved);
    } else if (mode == kDrawFeedback) {
        const gdi::PenStyle style = canvas.pen().style;
        // Construction lines ask for dots; everything else is solid.
        if (style != gdi::PenStyle::Dot) canvas.setPenStyle(gdi::PenStyle::Solid);
        canvas.polyline(dev);
        canvas.setPenStyle(style);
    } else {
        const gdi::Pen saved = canvas.pen();
        gdi::Pen p = SGPreferences().SelectionPen;
        p.mode = saved.mode;
        canvas.setPen(p);
        canvas.polyline(dev);
        canvas.setPen(saved);
    }
}

}  // namespace

// Strokes the points as an open line and adds no closing edge: a closed outline needs its first
// point repeated at the end of the list. Pen style 0 suppresses the line except in feedback mode,
// which does not use this pen.
void TSGPointsList::DrawOutline(gdi::Canvas& canvas, const TSGRect& clip, const TSGRect& extent,
                                const TSGGraphicsTransformer& t, const TSGPen& pen, const TSGMatrix& m,
                                std::uint8_t mode) const {
    if (count_ < 2 || (mode != kDrawFeedback && pen.Style == 0)) return;
    // Shortcut for a figure that lies wholly in view. The extent is taken on trust, so it must
    // bound the points after m; with a stale one, parts outside the clip would be drawn uncut.
    if (RectInsideRect(extent, clip)) {
        std::vector<TSGPoint> run;
        run.reserve(static_cast<std::size_t>(count_));
        for (int i = 0; i < count_; ++i) run.push_back(TransformSGPoint(points_[static_cast<std::size_t>(i)], m));
        DrawRun(canvas, run, t, pen, mode);
        return;
    }
    for (const std::vector<TSGPoint>& run : ClipRuns(clip, m)) DrawRun(canvas, run, t, pen, mode);
}

// Splits the line into its visible pieces. Each kept segment adds just its start, because its end
// is the start of the next one. With a box of 0 to 10, the points (5,5), (15,5), (15,8), (5,8)
// give the runs (5,5)-(10,5) and (10,8)-(5,8); the segment at x = 15 is rejected.
std::vector<std::vector<TSGPoint>> TSGPointsList::ClipRuns(const TSGRect& clip, const TSGMatrix& m) const {
    std::vector<std::vector<TSGPoint>> runs;
    std::vector<TSGPoint> run;
    const TSGRect box = NormalizeSGRect(clip);
    // Starting as rejected keeps a list of fewer than two points from adding the unset lastEnd
    // after the loop.
    int last = kClipRejected;
    TSGPoint lastEnd;
    for (int k = 1; k < count_; ++k) {
        TSGPoint a = TransformSGPoint(points_[static_cast<std::size_t>(k - 1)], m);
        TSGPoint b = TransformSGPoint(points_[static_cast<std::size_t>(k)], m);
        last = ClipSegment(a, b, box);
        if (last & kClipRejected) continue;
        run.push_back(a);
        // A moved end means the line leaves the box here, so the cut point finishes the run and
        // the next visible segment starts a new one.
        if (last & kClipEndMoved) {
            run.push_back(b);
            runs.push_back(std::move(run));
            run.clear();
        }
        lastEnd = b;
    }
    // The last segment ended uncut inside the box, so its end point has not been stored by any
    // later segment.
    if (!(last & kClipRejected) && !(last & kClipEndMoved)) run.push_back(lastEnd);
    if (!run.empty()) runs.push_back(std::move(run));
    return runs;
}

// Clips the figure as an area, first in X and then in Y. Cut points that follow one another are
// joined along the box sides, which keeps the fill closed. A square from -5 to 15 around a box of
// 0 to 10 has no edge in view, yet the X pass leaves the corners (0,-5), (10,-5), (10,15), (0,15),
// and the Y pass turns them into the four box corners.
std::vector<TSGPoint> TSGPointsList::ClipArea(const TSGRect& clip, const TSGMatrix& m) const {
    std::vector<TSGPoint> area;
    const TSGRect box = NormalizeSGRect(clip);
    std::vector<TSGPoint> work;
    for (int i = 0; i < count_; ++i) {
        TSGPoint a = TransformSGPoint(points_[static_cast<std::size_t>(i)], m);
        // The modulo joins the last point to the first: with 4 points, i = 3 pairs with point 0.
        // The list need not repeat its first point to be filled.
        TSGPoint b = TransformSGPoint(points_[static_cast<std::size_t>((i + 1) % count_)], m);
        const int r = ClipSegmentX(a, b, box);
        if (r & kClipRejected) continue;
        work.push_back(a);
        if (r & kClipEndMoved) work.push_back(b);
    }
    // The Y pass walks neighbouring pairs, so the start is repeated to give it the closing edge as
    // well.
    if (!work.empty()) work.push_back(work.front());
    for (std::size_t i = 0; i + 1 < work.size(); ++i) {
        TSGPoint a = work[i], b = work[i + 1];
        const int r = ClipSegmentY(a, b, box);
        if (r & kClipRejected) continue;
        area.push_back(a);
        if (r & kClipEndMoved) area.push_back(b);
    }
    return area;
}

void TSGPointsList::Draw(gdi::Canvas& canvas, const TSGRect& clip, const TSGRect& extent,
                         const TSGGraphicsTransformer& t, const TSGPen& pen, const TSGBrush& brush,
                         const TSGMatrix& m, std::uint8_t mode) const {
    if (pen.Style == 0 && brush.Style == 0) return;
    // Two points enclose no area. An empty brush ends the fill only in normal mode, since
    // selection paints with its own brush.
    if (count_ < 3 || (mode == kDrawNormal && brush.Style == 0)) {
        DrawOutline(canvas, clip, extent, t, pen, m, mode);
        return;
    }
    std::vector<TSGPoint> area;
    if (RectInsideRect(extent, clip)) {
        area.reserve(static_cast<std::size_t>(count_));
        for (int i = 0; i < count_; ++i) area.push_back(TransformSGPoint(points_[static_cast<std::size_t>(i)], m));
    } else {
        area = ClipArea(clip, m);
        if (area.empty()) return;
    }
    const std::vector<gdi::Point> dev = ToDevice(area, t);
    if (mode == kDrawNormal) {
        const gdi::Brush savedBrush = canvas.brush();
        const gdi::Colour colour = ColorToRGB(brush.Color);
        const std::uint8_t s = brush.Style;
        if (s == 1) {
            canvas.setBrush(gdi::Brush::solid(colour));
            canvas.fillPolygon(dev);
        } else if (s >= 2 && s <= 7) {
            // Indexed by style minus 2, so the order is fixed by the stored style numbers: 2 is
            // Horizontal, 7 is DiagCross.
            static constexpr gdi::BrushStyle hatches[] = {gdi::BrushStyle::Horizontal, gdi::BrushStyle::Vertical,
                                                          gdi::BrushStyle::FDiagonal, gdi::BrushStyle::BDiagonal,
                                                          gdi::BrushStyle::Cross, gdi::BrushStyle::DiagCross};
            canvas.setBrush(gdi::Brush::hatch(hatches[s - 2], colour));
            canvas.fillPolygon(dev);
        } else if (s >= 8 && s <= 15) {
            gdi::Rect box{dev[0].x, dev[0].y, dev[0].x, dev[0].y};
            for (const gdi::Point& p : dev) {
                box.left = std::min(box.left, p.x);
                box.top = std::min(box.top, p.y);
                box.right = std::max(box.right, p.x);
                box.bottom = std::max(box.bottom, p.y);
            }
            // The gradient paints the whole box and the polygon clip shapes it. The clip must be
            // undone before the outline is drawn, or the outer part of the stroke would be cut
            // off.
            const int depth = canvas.save();
            if (canvas.intersectClipPolygon(dev, gdi::FillMode::Winding)) {
                TSGGradient g;
                // Styles 8 to 14 become gradient styles 0 to 6; 15 is gradient style 0 with the
                // rainbow flag.
                g.Style = static_cast<std::uint8_t>(s == 15 ? 0 : s - 8);
                g.Rainbow = s == 15;
                g.Color1 = brush.Color;
                g.Color2 = brush.Color2;
                g.Color3 = brush.Color3;
                g.Draw(canvas, box);
            }
            canvas.restore(depth);
        } else if (const PatternBits* pattern = BrushStylePattern(s)) {
            const PatternBits& rows = *pattern;
            if (brush.Color3 == kNoColour) {
                // Only the 0 bits are painted: the ones leave the canvas as it was.
                std::vector<gdi::Point> clipPts = dev;
                const int d2 = canvas.save();
                if (canvas.intersectClipPolygon(clipPts)) {
                    const gdi::Rect cb = canvas.clipBox();
                    const gdi::Point o = canvas.brushOrigin();
                    for (int y = cb.top; y < cb.bottom; ++y)
                        for (int x = cb.left; x < cb.right; ++x) {
                            // The remainder of a negative number is negative in C++, hence the
                            // second step: an offset of -3 gives -3, then 5. Counting from the
                            // brush origin keeps the pattern in step between neighbouring figures.
                            const int px = ((x - o.x) % 8 + 8) % 8, py = ((y - o.y) % 8 + 8) % 8;
                            // The leftmost pixel of a row is the high bit. The visibility test is
                            // needed because the clip box also covers pixels outside the polygon.
                            if (!(rows[static_cast<std::size_t>(py)] & (0x80 >> px)) && canvas.isVisible(x, y))
                                canvas.setPixel(x, y, colour);
                        }
                }
                canvas.restore(d2);
            } else {
                canvas.setBrush(gdi::Brush::monoPattern(rows, ColorToRGB(brush.Color3), colour));
                canvas.fillPolygon(dev);
            }
        }
        else if (s == 16 && brush.HasBitmap()) {
            TileBitmap(canvas, dev, brush.Bitmap->bmp);
        }
        // Styles 105 to 255 name no pattern and fill nothing.
        canvas.setBrush(savedBrush);
        // The outline starts again from the stored points instead of reusing dev, whose edges may
        // run along the clip box and must not be stroked. Drawn last, it lies over the fill.
        if (pen.Style != 0) DrawOutline(canvas, clip, extent, t, pen, m, mode);
    } else if (mode == kDrawFeedback) {
        DrawOutline(canvas, clip, extent, t, pen, m, mode);
    } else {
        const gdi::Brush savedBrush = canvas.brush();
        canvas.setBrush(SGPreferences().SelectionBrush);
        canvas.fillPolygon(dev);
        canvas.setBrush(savedBrush);
        // The selection pen decides here, but DrawOutline still draws nothing when the element's
        // own pen has style 0.
        if (SGPreferences().SelectionPen.style != gdi::PenStyle::Null) DrawOutline(canvas, clip, extent, t, pen, m, mode);
    }
}

}  // namespace kavro::rdraw
