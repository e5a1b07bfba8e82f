// Text and image elements.
#include <QImage>
#include <algorithm>
#include <cmath>

#include "platform/gdi/canvas.h"
#include "platform/gdi/glyph.h"
#include "raster/bmpreader.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/drawing/shapes.h"
#include "rastereditor/drawing/stream.h"
#include "rastereditor/drawing/transformer.h"

namespace kavro::rdraw {

namespace {

TSGPoint MidPoint(const TSGPoint& a, const TSGPoint& b) { return TSGPoint{(a.X + b.X) / 2, (a.Y + b.Y) / 2}; }

// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string CodePoints(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A sequence cut short by the end of the string counts as malformed too. Only one byte is
        // skipped, so the next is judged on its own: a string ending in E2 82 yields two U+FFFD.
        if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask strips the length bits of the lead byte, then each following byte adds 6 bits.
        // For C3 A9 the lead gives C3 & 1F = 3, and (3 << 6) | 29 makes E9, all in hex.
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------- text

TSGText::TSGText(int capacity, bool growable) : TSGClosedElement(capacity, growable) {
    // With both styles 0, Draw in normal mode paints no frame or fill behind the text.
    Pen.Style = 0;
    Brush.Style = 0;
}

// The capacity of five holds four corners and a closing copy of the first. Only the insertion
// point is added here; PointsChanged lets BuildBox derive the rest, so Width and Height must be
// set before it runs.
TSGText::TSGText(const TSGPoint& insertion, double fontSize, double height, double width, const std::string& text)
    : TSGText(5, true) {
    Text = text;
    Width = width;
    Height = height;
    Font.Size = fontSize;
    Points.Updating = true;
    Points.Add(insertion);
    Points.Updating = false;
    PointsChanged(nullptr);
}

// While the points are marked as updating only the value is stored, so several values can change
// before one later PointsChanged rebuilds the box.
void TSGText::SetWidth(double w) {
    Width = w;
    if (!Points.Updating) PointsChanged(nullptr);
}
void TSGText::SetHeight(double h) {
    Height = h;
    if (!Points.Updating) PointsChanged(nullptr);
}

// Derives points 1 to 4 from point 0, Width, Height and Angle; point 0 never moves, as the turn is
// about it. The order is top left, bottom left, bottom right, top right, start again. Point 0 at
// (10, 20) with Width 40 and Height 15 gives (10, 35), (50, 35), (50, 20) and (10, 20) before
// turning. CanGrow is lifted meanwhile because a loaded text has it off.
void TSGText::BuildBox() {
    UpdatingGuard g(Points);
    const bool grow = Points.CanGrow;
    Points.CanGrow = true;
    while (Points.Count() < 5) Points.Add(TSGPoint{0, 0});
    if (Points.Count() > 5) Points.SetCount(5);
    const TSGPoint p0 = Points[0];
    TSGPoint box[5] = {p0, {p0.X, p0.Y + Height}, {p0.X + Width, p0.Y + Height}, {p0.X + Width, p0.Y}, p0};
    if (std::fabs(Angle) > 1e-8) {
        const TSGMatrix m = RotationMatrix(p0, Angle);
        for (TSGPoint& p : box) p = TransformSGPoint(p, m);
    }
    for (int i = 1; i < 5; ++i) Points.SetPoint(i, box[i]);
    Points.CanGrow = grow;
}

void TSGText::PointsChanged(const TSGGraphicsTransformer*) {
    // An empty list must leave before BuildBox, which would otherwise make up a box at the origin.
    if (Points.Count() == 0) {
        Extent = EmptyExtent();
        return;
    }
    BuildBox();
    Extent = Points.GetExtent();
}

// The reverse of BuildBox: size and angle are read back from corners 0, 1 and 2. The rebuild that
// follows makes a true rectangle again, so a skew in the points does not survive. With fewer than
// three points the old values stay.
void TSGText::UpdateFromPoints(const TSGGraphicsTransformer* t) {
    if (Points.Count() >= 3) {
        Height = Distance(Points[0], Points[1]);
        Width = Distance(Points[1], Points[2]);
        Angle = SegmentAngle(Points[1], Points[2]);
    }
    PointsChanged(t);
}

// MoveControlPoint relies on this order: corners at 0, 2, 4 and 6, each followed by the middle of
// its edge, then the centre at 8 and the turning handle at 9. For corners (0, 0), (0, 10), (40,
// 10), (40, 0) and centre (20, 5), handle 9 lies at (30, 5).
TSGPointsList TSGText::GetControlPoints(const TSGGraphicsTransformer*) const {
    if (Points.Count() != 5) const_cast<TSGText*>(this)->BuildBox();
    TSGPointsList l(10);
    for (int i = 0; i < 4; ++i) {
        l.Add(Points[i]);
        l.Add(MidPoint(Points[i], Points[i + 1]));
    }
    const TSGPoint c = GetCentre();
    l.Add(c);
    l.Add(MidPoint(c, MidPoint(Points[2], Points[3])));
    return l;
}

// Handles 0 to 7 reshape the rectangle, 8 shifts it by the way from the old centre to q, and 9
// turns it by the change of direction seen from the centre. Only the points change here;
// UpdateFromPoints is what derives Width, Height and Angle from them.
void TSGText::MoveControlPoint(int k, const TSGPoint& q, const TSGGraphicsTransformer* t) {
    if (Points.Count() != 5 || k < 0 || k > 9) return;
    Points.Updating = true;
    TSGPoint w[4] = {Points[0], Points[1], Points[2], Points[3]};
    if (k <= 7) {
        MoveRectangleHandle(w, k, q);
    } else {
        const TSGPointsList cps = GetControlPoints(t);
        const TSGPoint c = cps[8];
        const TSGMatrix m = k == 8 ? TranslationMatrix(q.X - c.X, q.Y - c.Y)
                                   : RotationMatrix(c, SegmentAngle(c, q) - SegmentAngle(c, cps[9]));
        for (TSGPoint& p : w) p = TransformSGPoint(p, m);
    }
    for (int i = 0; i < 4; ++i) Points.SetPoint(i, w[i]);
    Points.SetPoint(4, w[0]);
}

void TSGText::ApplyTransform() {
    if (!HasTransform()) return;
    const TSGMatrix m = GetTransform();
    BeginUpdate();
    BuildBox();
    for (int i = 0; i < Points.Count(); ++i) Points.SetPoint(i, TransformSGPoint(Points[i], m));
    Angle = SegmentAngle(Points[0], Points[3]);
    if (std::fabs(Angle) <= 1e-8) Angle = 0;
    Height = Distance(Points[0], Points[1]);
    Width = Distance(Points[0], Points[3]);
    // The effect is now in the points and sizes. Draw asks GetTransform again, so a transform kept
    // here would be applied twice.
    Transform.reset();
    EndUpdate();
}

// Upright text outside feedback mode goes to the canvas as a string; turned text and feedback are
// drawn as polygons made from glyph outlines. The selection box or frame is painted first, so that
// the text lies on top.
void TSGText::Draw(const DrawTarget& dt, std::uint8_t mode) {
    if (Points.Count() == 0) return;
    const TSGMatrix m = GetTransform();
    const double hw = dt.t.ResolveSize(Font.Size);
    const TSGPoint q0 = Points[0];
    // The insertion point and the points one font height below and to the right of it go through
    // rotation and transform. The lower one then gives the height on the device, the right one the
    // angle, with both effects included.
    TSGPoint q1{q0.X, q0.Y + hw}, q2{q0.X + hw, q0.Y};
    if (Angle != 0) {
        const TSGMatrix r = RotationMatrix(q0, Angle);
        q1 = TransformSGPoint(q1, r);
        q2 = TransformSGPoint(q2, r);
    }
    const TSGPoint w0 = TransformSGPoint(q0, m), w1 = TransformSGPoint(q1, m), w2 = TransformSGPoint(q2, m);
    const int h = RoundEven(Distance(w0, w1) * dt.t.Scale);
    // At two pixels or less a single pixel marks the place. A transformed height of 0.5 units at
    // Scale 4 ends here.
    if (h <= 2) {
        const gdi::Point d = dt.t.WorldToDevice(w0);
        dt.canvas.setPixel(d.x, d.y, ColorToRGB(Font.Color));
        return;
    }
    double turn = SegmentAngle(w0, w2);
    if (std::fabs(turn) < 1e-6) turn = 0;
    if (mode == kDrawSelected) Points.Draw(dt.canvas, dt.view, Extent, dt.t, Pen, Brush, m, kDrawSelected);
    else if (mode == kDrawNormal && (Pen.Style != 0 || Brush.Style != 0)) DrawClosedFigure(dt, Points, mode);
    gdi::Font f;
    f.family = Font.Name.empty() ? "Arial" : Font.Name;
    f.bold = Font.Style & 1;
    f.italic = Font.Style & 2;
    f.underline = Font.Style & 4;
    f.strikeOut = Font.Style & 8;
    f.charset = Font.Charset;
    f.height = h;
    const gdi::Point p0 = dt.t.WorldToDevice(w0);
    const gdi::Point p2 = dt.t.WorldToDevice(TransformSGPoint(Points.Count() > 2 ? Points[2] : q0, m));
    if (mode != kDrawFeedback && turn == 0) {
        gdi::Canvas& c = dt.canvas;
        const gdi::Font oldFont = c.font();
        const gdi::Colour oldColour = c.textColour();
        const unsigned oldAlign = c.textAlign();
        const gdi::BackgroundMode oldMode = c.backgroundMode();
        c.setFont(f);
        c.setTextColour(ColorToRGB(Font.Color));
        c.setBackgroundMode(gdi::BackgroundMode::Transparent);
        c.setTextAlign(gdi::align::Left | gdi::align::Top);
        // Measured only after setFont, since the extent depends on the selected font.
        const gdi::Size ext = c.textExtent(Text);
        // Box corners far off the device can lie near the integer limits.
        const long long left = std::min(p0.x, p2.x), right = std::max(p0.x, p2.x);
        const long long top = std::min(p0.y, p2.y), bottom = std::max(p0.y, p2.y);
        // For a box from 10 to 110 and text 60 wide, left alignment gives 10, centred (120 - 60) /
        // 2 = 30 and right 50.
        const long long x = HorzAlign == 1 ? (left + right - ext.cx) / 2 : HorzAlign == 2 ? right - ext.cx : left;
        const long long y = VertAlign == 1 ? (top + bottom - ext.cy) / 2 : VertAlign == 2 ? bottom - ext.cy : top;
        auto clampInt = [](long long v) { return static_cast<int>(std::clamp<long long>(v, -(1LL << 30), 1LL << 30)); };
        c.textOut(clampInt(x), clampInt(y), Text);
        c.setFont(oldFont);
        c.setTextColour(oldColour);
        c.setTextAlign(oldAlign);
        c.setBackgroundMode(oldMode);
        return;
    }
    // Turned text and feedback: the glyph outlines as polygons in world units.
    const double em = Distance(w0, w1);
    const double boxW = Width;
    double advance = 0;
    std::vector<std::vector<TSGPoint>> figures;
    const std::u32string cps = CodePoints(Text);
    double ascent = em * 0.9;
    for (char32_t ch : cps) {
        const auto g = gdi::glyphOutline(f, ch, em);
        if (!g) continue;
        for (const gdi::OutlineContour& contour : g->contours) {
            std::vector<TSGPoint> fig;
            gdi::OutlinePoint cur = contour.start;
            // Moves the outline right by the advance so far and flips it, as its Y grows upwards
            // from the baseline. The baseline lies at 0.9 em below the top.
            auto put = [&](const gdi::OutlinePoint& p) { fig.push_back(TSGPoint{advance + p.x, ascent - p.y}); };
            put(cur);
            for (const gdi::OutlineSegment& s : contour.segments) {
                if (s.kind == gdi::OutlineSegment::Kind::Line) {
                    put(s.end);
                } else {
                    // A curve becomes 8 straight pieces. k starts at 1 because cur is already in
                    // the figure, and k = 8 gives t = 1, exactly the end point. At k = 4 a
                    // quadratic weighs its points 0.25, 0.5 and 0.25.
                    for (int k = 1; k <= 8; ++k) {
                        const double t = k / 8.0, u = 1 - t;
                        gdi::OutlinePoint p;
                        if (s.kind == gdi::OutlineSegment::Kind::Quadratic) {
                            p.x = u * u * cur.x + 2 * u * t * s.control1.x + t * t * s.end.x;
                            p.y = u * u * cur.y + 2 * u * t * s.control1.y + t * t * s.end.y;
                        } else {
                            p.x = u * u * u * cur.x + 3 * u * u * t * s.control1.x + 3 * u * t * t * s.control2.x +
                                  t * t * t * s.end.x;
                            p.y = u * u * u * cur.y + 3 * u * u * t * s.control1.y + 3 * u * t * t * s.control2.y +
                                  t * t * t * s.end.y;
                        }
                        put(p);
                    }
                }
                cur = s.end;
            }
            // Closes the figure. A contour without segments then holds just its start twice and
            // fails the size test.
            put(contour.start);
            if (fig.size() > 2) figures.push_back(std::move(fig));
        }
        advance += g->advance;
    }
    // Aligned in the unturned box, then turned about P0 and transformed.
    const double dx = HorzAlign == 1 ? (boxW - advance) / 2 : HorzAlign == 2 ? boxW - advance : 0;
    const double dy = VertAlign == 1 ? (Height - em) / 2 : VertAlign == 2 ? Height - em : 0;
    TSGMatrix place = TranslationMatrix(q0.X + dx, q0.Y + dy);
    // The right-hand factor acts first. Swapped, the alignment shift would run along the unturned
    // axes.
    if (Angle != 0) place = MultiplyMatrix(RotationMatrix(q0, Angle), place);
    place = MultiplyMatrix(m, place);
    for (const auto& fig : figures) {
        TSGPolygon poly(static_cast<int>(fig.size()), true);
        poly.Points.AddPoints(fig);
        // The default pen and brush of new polygons, as every polygon gets.
        poly.SetTransform(place);
        poly.Draw(dt, mode);
    }
}

// The read order must match SaveToStream. Only the insertion point is stored; PointsChanged
// rebuilds the other corners, so it has to come after Angle, Width and Height.
void TSGText::LoadFromStream(ByteReader& r) {
    UpdatingGuard g(Points);
    ReadHeader(r);
    Points.CanGrow = true;
    Points.Clear();
    const double x = r.Double();
    const double y = r.Double();
    Points.Add(TSGPoint{x, y});
    Pen.LoadFromStream(r);
    Brush.LoadFromStream(r);
    Angle = r.Double();
    Width = r.Double();
    Height = r.Double();
    Points.CanGrow = false;
    BindPoints();
    Points.Updating = false;
    PointsChanged(nullptr);
}

void TSGText::SaveToStream(ByteWriter& w) const {
    WriteHeader(w);
    // An empty text still writes a point, which keeps the record layout fixed, and loads back with
    // its insertion point at the origin.
    const TSGPoint p = Points.Count() > 0 ? Points[0] : TSGPoint{0, 0};
    w.Double(p.X);
    w.Double(p.Y);
    Pen.SaveToStream(w);
    const_cast<TSGBrush&>(Brush).SaveToStream(w);
    w.Double(Angle);
    w.Double(Width);
    w.Double(Height);
}

// ---------------------------------------------------------------- image

TSGImage::TSGImage(int capacity, bool growable) : TSGRectangle(capacity, growable) {
    // Only the low byte of the preference is kept: 300 would become 44.
    Transparency = static_cast<std::uint8_t>(SGPreferences().AlphaChannel & 0xFF);
}

void TSGImage::LoadFromStream(ByteReader& r) {
    UpdatingGuard g(Points);
    ReadBase(r);
    Transparency = r.U8();
    ImageFlag = r.U8();
    Angle = r.Double();
    Bitmap.LoadFromStream(r);
    Points.CanGrow = false;
    BindPoints();
    Outline.reset();
    Points.Updating = false;
    PointsChanged(nullptr);
}

void TSGImage::SaveToStream(ByteWriter& w) const {
    WriteBase(w);
    w.U8(Transparency);
    w.U8(ImageFlag);
    w.Double(Angle);
    Bitmap.SaveToStream(w);
}

void TSGImage::Draw(const DrawTarget& dt, std::uint8_t mode) {
    if (Bitmap.Empty() || Points.Count() < 2) return;
    // Corners beyond the same side of the view share an outcode bit, so nothing can be visible. An
    // image larger than the view has corners on opposite sides, shares no bit and goes on.
    if (OutCode(dt.view, {Extent.X1, Extent.Y1}) & OutCode(dt.view, {Extent.X2, Extent.Y2})) return;
    if (mode != kDrawNormal) {
        Brush.Style = 0;
        TSGRectangle::Draw(dt, mode);
        return;
    }
    BmpReader bmp(BmpReader::FromBytes{}, Bitmap.bmp);
    if (!bmp.valid() || bmp.width() <= 0 || bmp.height() <= 0) return;
    const int bw = bmp.width(), bh = bmp.height();
    std::vector<gdi::Colour> pixels(static_cast<std::size_t>(bw) * static_cast<std::size_t>(bh));
    for (int y = 0; y < bh; ++y) {
        // The whole bitmap is decoded before the first pixel is set, so an unreadable row leaves
        // the surface untouched.
        if (!bmp.ReadRow(y)) return;
        for (int x = 0; x < bw; ++x) pixels[static_cast<std::size_t>(y) * bw + x] = bmp.PixelColour(x) & 0xFFFFFF;
    }
    // Each visible device pixel takes the bitmap pixel under its centre,
    // the rectangle unturned about its middle first.
    const TSGRect vis = IntersectSGRect(NormalizeSGRect(Extent), NormalizeSGRect(dt.view));
    if (IsZeroRect(vis)) return;
    gdi::Rect dev = dt.t.WorldRectToDevice(vis);
    // Only pixels of the surface drawn on (or of the raster blended into).
    const int limitW = std::max(dt.canvas.width(), dt.raster ? dt.raster->width() : 0);
    const int limitH = std::max(dt.canvas.height(), dt.raster ? dt.raster->height() : 0);
    dev = gdi::Rect{std::max(dev.left, 0), std::max(dev.top, 0), std::min(dev.right, limitW), std::min(dev.bottom, limitH)};
    const TSGRect R = NormalizeSGRect(TSGRect{Points[0].X, Points[0].Y, Points[1].X, Points[1].Y});
    // An empty rectangle leaves here, before its width and height become divisors.
    if (R.X2 <= R.X1 || R.Y2 <= R.Y1) return;
    const TSGPoint m0{(R.X1 + R.X2) / 2, (R.Y1 + R.Y2) / 2};
    const TSGMatrix unturn = RotationMatrix(m0, -Angle);
    QImage* raster = dt.raster;
    // Transparency 0 means opaque and takes the plain path, as does printing. The formats are
    // listed because QImage::setPixel takes a colour for them but a palette index for indexed
    // images.
    const bool blend = raster && Transparency != 0 && !dt.t.Printing &&
                       (raster->format() == QImage::Format_RGB32 || raster->format() == QImage::Format_ARGB32 ||
                        raster->format() == QImage::Format_RGB888);
    const int tr = Transparency;
    for (int y = dev.top; y < dev.bottom; ++y)
        for (int x = dev.left; x < dev.right; ++x) {
            TSGPoint w = dt.t.DeviceToWorld({x, y});
            w = TSGPoint{w.X + 0.5 / dt.t.Scale, w.Y + 0.5 / dt.t.Scale};
            if (Angle != 0) w = TransformSGPoint(w, unturn);
            // Scales the place inside the rectangle to bitmap columns and rows. With 10 units
            // across 5 columns, 4.2 units in gives u = 2.1, so column 2.
            const double u = (w.X - R.X1) / (R.X2 - R.X1) * bw, v = (w.Y - R.Y1) / (R.Y2 - R.Y1) * bh;
            if (!(u >= 0 && u < bw && v >= 0 && v < bh)) continue;  // also what is not a number
            const int sx = std::min(bw - 1, static_cast<int>(u));
            const int sy = std::min(bh - 1, static_cast<int>(v));
            const gdi::Colour c = pixels[static_cast<std::size_t>(sy) * bw + sx];
            if (blend) {
                // The loop runs to the larger of canvas and raster, so a pixel can lie outside the
                // raster.
                if (x < 0 || y < 0 || x >= raster->width() || y >= raster->height()) continue;
                const QRgb under = raster->pixel(x, y);
                // tr is the share of the raster in 256ths: image 200 over raster 100 at 128 gives
                // 200 + ((-100 * 128) >> 8) = 150.
                auto mix = [tr](int img, int ras) { return img + (((ras - img) * tr) >> 8); };
                raster->setPixel(x, y, qRgb(mix(gdi::redOf(c), qRed(under)), mix(gdi::greenOf(c), qGreen(under)),
                                            mix(gdi::blueOf(c), qBlue(under))));
            } else {
                dt.canvas.setPixel(x, y, c);
            }
        }
}

}  // namespace kavro::rdraw
