// Map texts: vector texts, label texts, rich texts, and text measuring.
#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

#include "core/store/Ttabele.h"
#include "map/fonts/czcionka.h"
#include "map/graphics/graphics.h"
#include "map/render/colour.h"
#include "map/render/trysuj.h"
#include "map/render/pixelround.h"
#include "map/render/richtextlayout.h"
#include "platform/db/table.h"
#include "platform/rtf/rtf.h"

using kavro::render::RoundPixel;
using kavro::gdi::BrushStyle;
using kavro::gdi::PenMode;
using kavro::gdi::PenStyle;
using kavro::gdi::Rect;

namespace {

constexpr double kPi = std::numbers::pi;
// In percent. DrawRtfMapText already draws nothing at this value, DrawRtfText only above it.
constexpr int kMaxZoom = 25000;

using kavro::render::gdiColour;

// Matches @RTF in any letter case followed by exactly one more character of any kind; the bare
// four characters do not match. The cast to unsigned char is needed because toupper is undefined
// for negative char values.
bool isRtfFont(std::string_view name) {
    if (name.size() != 5) return false;
    std::string head(name.substr(0, 4));
    for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return head == "@RTF";
}

// Rich texts need the fonts of a GUI application; without one they draw nothing.
bool haveFonts() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// The resolution at which the rich-text layout measures points: the screen's.
double screenDpi() {
    // The screen is asked for only when a GUI application exists. Without one, without a screen,
    // or with a resolution that is not positive, 96 is used, so callers can divide by the result.
    if (haveFonts())
        if (const QScreen* s = QGuiApplication::primaryScreen()) {
            const double dpi = s->logicalDotsPerInch();
            if (dpi > 0) return dpi;
        }
    return 96;
}

// Lays the rich text out at the screen's resolution, without margins.
struct RtfDocument {
    // The image serves only as a measuring device and is never painted on. It is set before the
    // text is loaded so that points are measured at its resolution, and UseMapTextRendering comes
    // last because it can only reformat text already in the document.
    explicit RtfDocument(std::string_view text) : device(1, 1, QImage::Format_RGB32) {
        // QImage takes whole dots per metre: 96 dpi becomes 3780.
        const int dpm = static_cast<int>(std::lround(screenDpi() / 0.0254));
        device.setDotsPerMeterX(dpm);
        device.setDotsPerMeterY(dpm);
        doc.documentLayout()->setPaintDevice(&device);
        doc.setDocumentMargin(0);
        kavro::rtf::loadRtf(text, &doc);
        kavro::render::UseMapTextRendering(doc);
    }
    // Must stay declared before doc: members are destroyed in reverse order, and the document's
    // layout keeps a pointer to this image.
    QImage device;
    QTextDocument doc;
};

}  // namespace

// Merging changes only the style strategy and leaves fonts, sizes and colours of the text alone.
// It reaches only the text present at the call. Without antialiasing no blended edge colours
// arise, which matters where the result is later combined by AND or XOR.
void kavro::render::UseMapTextRendering(QTextDocument& doc) {
    QTextCursor all(&doc);
    all.select(QTextCursor::Document);
    QTextCharFormat plain;
    plain.setFontStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    all.mergeCharFormat(plain);
}

namespace {

// Paints the document into the rectangle of (w x h) pixels from (x, y) of the
// canvas, at the zoom in percent times `device` (device pixels per layout
// pixel at 100 per cent), within the canvas's clip.
void paintRtf(kavro::gdi::Canvas& canvas, RtfDocument& rtf, int x, int y, int w, int h, int zoom, double device = 1) {
    // The zoom becomes a divisor below, so zero has to leave here.
    if (w <= 0 || h <= 0 || zoom <= 0) return;
    const Rect box = canvas.clipBox();
    if (box.isEmpty()) return;
    if (canvas.isRecording()) {
        // A canvas without pixels (a metafile) takes the text as a picture
        // of its box, laid with AND: the white around the letters leaves
        // what lies below.
        const Rect cut{std::max(x, box.left), std::max(y, box.top), std::min(x + w, box.right),
                       std::min(y + h, box.bottom)};
        // Pictures above 16,777,216 pixels (4096 x 4096) are not drawn at all. The widening to
        // long long keeps the product from overflowing int.
        if (cut.isEmpty() || static_cast<long long>(cut.width()) * cut.height() > (16LL << 20)) return;
        auto picture = kavro::gdi::Canvas::bitmap(cut.width(), cut.height(), kavro::gdi::kWhite, canvas.logicalDpiX());
        // The origin is shifted into the picture: with x = 50 and cut.left = 80 the text starts at
        // -30. The full w and h are passed, not the cut ones, so that lines break as they would
        // without clipping.
        paintRtf(*picture, rtf, x - cut.left, y - cut.top, w, h, zoom, device);
        canvas.bitBlt(cut.left, cut.top, cut.width(), cut.height(), *picture, 0, 0, kavro::gdi::RasterOp::SrcAnd);
        return;
    }
    // Canvas pixels per layout pixel. At zoom 200 and device 1 it is 2, so a box 300 pixels wide
    // offers 150 layout pixels.
    const double z = zoom / 100.0 * device;
    // Lines are not wrapped at the box: it holds the widest line as the
    // dialog laid it out, and what overhangs it is clipped. Only a
    // paragraph longer than the box (one the dialog wrapped at its page)
    // wraps, into the lines that made the box.
    const double across = w / z;
    QTextOption option = rtf.doc.defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    rtf.doc.setDefaultTextOption(option);
    // The width is set even without wrapping, since centred and right-aligned paragraphs are
    // placed against it.
    rtf.doc.setTextWidth(across);
    // The slack of 2 per cent plus two canvas pixels absorbs small differences in measured widths.
    // With across = 150 and z = 2 the limit is 154: a line of 153 stays whole, one of 160 wraps.
    if (rtf.doc.idealWidth() > across * 1.02 + 2 / z) {
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        rtf.doc.setDefaultTextOption(option);
    }
    QPainter p(canvas.image());
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    // Set before the transform, so this clip is in canvas pixels. The second one, in layout units,
    // must intersect it; a plain setClipRect would replace it and let text out of the canvas's
    // clip.
    p.setClipRect(QRect(box.left, box.top, box.width(), box.height()));
    p.translate(x, y);
    p.scale(z, z);
    const QRectF r(0, 0, w / z, h / z);
    p.setClipRect(r, Qt::IntersectClip);
    rtf.doc.drawContents(&p, r);
}

}  // namespace

// ==================================================================== measuring

std::int32_t Trysuj::TextWidthPx(std::string_view text) const { return RoundPixel(TextFont->TextWidth(text)); }
// TextFont is shared: SelectTextFont and DrawMapText both change its height and width, so the
// measurements follow whichever ran last.
std::int32_t Trysuj::TextHeightPx(std::string_view text) const { return RoundPixel(TextFont->TextHeight(text)); }
std::int32_t Trysuj::LabelTextWidthPx(std::string_view text) const {
    return RoundPixel(LabelFont->TextWidth(text));
}
std::int32_t Trysuj::LabelTextHeightPx(std::string_view text) const {
    return RoundPixel(LabelFont->TextHeight(text));
}

// Turns h, in millimetres on paper, into metres on the ground at the nominal scale: 2 mm at 1:500
// is a height of 1. Call it before TextCorners or TextBox, which add the font's sizes to map
// coordinates.
void Trysuj::SelectTextFont(std::string_view fontName, double h) {
    TextFont->SetFontName(fontName);
    TextFont->SetHeight(h * 0.001 * NominalScale);
    TextFont->Width = h * 0.001 * NominalScale * Options.TextWidthFactor;
}

// Moves X, Y from the anchor to the point where the text starts, its top left corner when upright,
// and returns a box around it. Examples below take angle 0, text height t = 2, digit height l = 2
// and width w = 6; X grows up and Y to the right.
Trysuj::MapBox Trysuj::TextCorners(std::int32_t angle, std::string_view text, int placement, double& X,
                                   double& Y) const {
    // The angle is in tenths of a degree: 900 gives pi / 2.
    const double th = angle * kPi / 1800, s = std::sin(th), c = std::cos(th);
    const double w = TextFont->TextWidth(text), t = TextFont->TextHeight(text), l = TextFont->TextHeight("0");
    const double x = X, y = Y;
    switch (placement) {
    case 0:
        // Centred above the anchor: X + 2.4 and Y - 3, which leaves a gap of 0.4 under the text.
        X = x + c * (t + 0.2 * l) - s * w / 2;
        Y = y - s * (t + 0.2 * l) - c * w / 2;
        break;
    case 1:
        // Centred on the anchor both ways: X + 1, Y - 3.
        X = x - s * w / 2 + c * t / 2;
        Y = y - c * w / 2 - s * t / 2;
        break;
    case 2:
        // Centred below the anchor, its top 0.4 lower.
        X = x - s * w / 2 - 0.2 * l * c;
        Y = y - c * w / 2 + 0.2 * l * s;
        break;
    case 3:
        X = x - 1.5 * (s * w - c * t);
        Y = y - 0.5 * (s * w - c * t);
        break;
    case 4:
        // Centred on the anchor's height and starting two text heights after it: X + 1, Y + 4.
        X = x + c * t / 2 + 2 * s * t;
        Y = y - s * t / 2 + 2 * c * t;
        break;
    case 5:
        X = x + c * t / 2 + s * t / 2;
        Y = y - s * t / 2 + c * t / 2;
        break;
    case 6:
        // Ends half a text height before the anchor: Y - 7 plus the width of 6 leaves a gap of 1.
        X = x + c * t / 2 - s * t / 2 - s * w;
        Y = y - s * t / 2 - c * t / 2 - c * w;
        break;
    default:
        // Other placements keep X and Y as they came; the box is still returned.
        break;
    }
    // The diagonal is the farthest the text can reach from its starting corner, so the box holds
    // it at any angle, at the price of being larger than needed.
    const double r = std::sqrt(t * t + w * w);
    return {X - r, X + r, Y - r, Y + r};
}

Trysuj::MapBox Trysuj::TextBox(std::string_view text, double& X, double& Y, double n) const {
    const double t = TextFont->TextHeight(text), w = TextFont->TextWidth(text);
    X += (1.4 * n - 1) * t;
    Y += 0.3 * t;
    const double r = std::sqrt(t * t + w * w);
    return {X - r, X + r, Y - r, Y + r};
}

// ==================================================================== vector texts

void Trysuj::DrawVectorText(std::int32_t x, std::int32_t y, std::string_view text) {
    auto& cv = *Canvas;
    Tczcionka& f = *TextFont;
    f.MoveTo(x, y);
    cv.setPenWidth(1);
    cv.setPenStyle(PenStyle::Null);
    cv.setBrushStyle(BrushStyle::Solid);
    // The frame goes first, or it would cover the letters. The null pen keeps its outline from
    // widening it.
    if (f.StyleFlags & 16) {
        cv.setPenColour(gdiColour(f.BackColour));
        cv.setBrushColour(gdiColour(f.BackColour));
        const auto frame = f.TextFrame(text);
        cv.fillPolygon(frame);
    }
    // Stroke fonts consist of pen lines and need a visible pen; filled fonts keep the null pen so
    // that their outlines do not thicken the letters.
    if (f.StrokeFont) {
        cv.setPenStyle(PenStyle::Solid);
        cv.setPenWidth(f.PenWidth());
    }
    cv.setPenColour(gdiColour(f.Colour));
    cv.setBrushColour(gdiColour(f.Colour));
    DrawFontText(cv, f, x, y, text);
    // Leaves the canvas with a clear brush in the background colour and a solid pen of width 1,
    // but the pen colour remains the text's.
    cv.setBrushColour(gdiColour(f.BackColour));
    cv.setBrushStyle(BrushStyle::Clear);
    cv.setPenStyle(PenStyle::Solid);
    cv.setPenWidth(1);
}

namespace {

// Vector text without the frame; filled fonts draw with a clear pen.
void bitmapText(kavro::gdi::Canvas& cv, Tczcionka& f, std::int32_t x, std::int32_t y, std::string_view text) {
    f.MoveTo(x, y);
    cv.setPenWidth(1);
    cv.setPenStyle(PenStyle::Null);
    cv.setBrushStyle(BrushStyle::Solid);
    if (f.StrokeFont) {
        cv.setPenStyle(PenStyle::Solid);
        cv.setPenWidth(f.PenWidth());
    }
    cv.setPenColour(gdiColour(f.Colour));
    cv.setBrushColour(gdiColour(f.Colour));
    DrawFontText(cv, f, x, y, text);
}

}  // namespace

// Uses TextFont as it is currently set, so the font, its size and colours must be prepared first.
// Unlike DrawVectorText it paints no frame, even when StyleFlags asks for one.
void Trysuj::DrawTextToBitmap(std::int32_t x, std::int32_t y, kavro::gdi::Canvas& bitmap, std::string_view text) {
    bitmapText(bitmap, *TextFont, x, y, text);
    bitmap.setBrushStyle(BrushStyle::Clear);
    bitmap.setPenStyle(PenStyle::Solid);
    bitmap.setPenWidth(1);
}

void Trysuj::DrawLabelText(std::int32_t x, std::int32_t y, std::string_view text) {
    Tczcionka& f = *LabelFont;
    const int n = RoundPixel(f.Height);
    // Only unmirrored labels 2 to 11 pixels high use the canvas's own font; the rest are drawn as
    // vectors.
    if (Mirrored || n > 11 || n < 2) {
        bitmapText(*Canvas, f, x, y, text);
        Canvas->setBrushStyle(BrushStyle::Clear);
        return;
    }
    kavro::gdi::Font font;
    font.family = f.FontName();
    // n points of a 96 dpi screen, where the font's digits stand n pixels
    // tall like the vector label's; at other resolutions the same pixels.
    font.height = -RoundPixel(n * 96.0 / 72.0);
    font.pointSize = n;
    font.charset = 238;
    Canvas->setFont(font);
    Canvas->setTextColour(gdiColour(f.Colour));
    // An opaque text cell takes the brush colour, as the label's caller set it.
    Canvas->setBackgroundColour(Canvas->brush().colour);
    Canvas->setBackgroundMode(f.TransparentBack ? kavro::gdi::BackgroundMode::Transparent
                                                : kavro::gdi::BackgroundMode::Opaque);
    Canvas->setTextAlign(kavro::gdi::align::Left | kavro::gdi::align::Top);
    // Top alignment puts the top of the character cell at y, and the letters begin lower inside
    // it. Raising the cell by a quarter of the height makes up for that: n = 9 moves it by 2
    // pixels, n = 3 by none.
    Canvas->textOut(x, y - n / 4, text);
}

// ==================================================================== map texts

void Trysuj::DrawMapText(std::int32_t angle, std::string_view text, double X, double Y, double W, double D,
                         Colour colour, PenMode mode, std::string_view fontName, char ownerKind,
                         std::int32_t ownerId) {
    if (!Canvas) return;
    // Point texts in the colour of their point.
    if (ownerKind == 'p' && Table && Table->Points.isOpen() && Options.LabelColourAsPoint) {
        // A separate read-only cursor, so the search does not move the record position of the
        // shared table. A missing field or record leaves the colour as passed.
        kavro::db::Table points = Table->Points.openAnother(kavro::db::OpenMode::ReadOnly);
        if (points.hasField("kolor") && points.findKey({kavro::db::Value(ownerId)})) {
            const auto pointColour = static_cast<Colour>(points.field("kolor").asInteger());
            // A stored -1 means the point has no colour of its own.
            if (pointColour != -1) colour = pointColour;
        }
    }
    // A negative angle marks a text that turns with the map. Angle -100 with a rotation of 900
    // gives 800; with no rotation it wraps to 3500.
    if (Options.RotateAllTexts || angle < 0) {
        angle += RotationTenths;
        if (angle < 0) angle += 3600;
    }
    if (isRtfFont(fontName)) {
        // Rich text leaves here and gets neither the turn about an anchor nor the shift for the
        // current scale below. A colour equal to the background asks for inverted drawing.
        DrawRtfMapText(angle, text, X, Y, W, D, colour == BackgroundColour);
        return;
    }
    // A text of an upright symbol object turns with the object about its anchor.
    if (Rotation != 0 && ownerKind == 'S' && Table && Table->O.isOpen() && Table->L.isOpen()) {
        kavro::db::Table o = Table->O.openAnother(kavro::db::OpenMode::ReadOnly);
        if (o.findKey({kavro::db::Value(ownerId)})) {
            kavro::db::Table l = Table->L.openAnother(kavro::db::OpenMode::ReadOnly);
            if (l.findKey({kavro::db::Value(o.field("Id").asInteger())})) {
                const double x0 = l.field("X").asFloat(), y0 = l.field("Y").asFloat();
                const double c = std::cos(Rotation), s = std::sin(Rotation);
                const double oldX = X, oldY = Y;
                // A rotation about (x0, y0) written as an offset from the old position. With a
                // quarter turn (c = 0, s = 1), a text 2 m north of the anchor gets X - 2 and Y + 2
                // and ends 2 m east. The old values are kept because the second line still needs
                // the X from before the turn.
                X = oldX + (c - 1) * (oldX - x0) - s * (oldY - y0);
                Y = oldY + (c - 1) * (oldY - y0) + s * (oldX - x0);
            }
        }
    }
    const double S = TextsAtCurrentScale ? Scale : NominalScale;
    const double px = MetresPerPixelX, py = MetresPerPixelY;
    auto& cv = *Canvas;
    // W is the text height in millimetres on paper. At S = 500, W = 2 covers 1 m; once a pixel
    // spans more than that, the text shrinks to a small mark.
    if (0.001 * W * S < py) {
        const int x = ScreenX(X, Y), y = ScreenY(X, Y);
        cv.setPen({gdiColour(colour), 1, PenStyle::Solid, mode});
        cv.setBrush(kavro::gdi::Brush::solid(gdiColour(colour)));
        cv.rectangle(x - 1, y - 1, x + 1, y + 1);
        cv.setBrushStyle(BrushStyle::Clear);
        return;
    }
    Tczcionka& f = *TextFont;
    f.SetFontName(fontName);
    f.Colour = colour;
    f.BackColour = BackgroundColour;
    const double th = angle * kPi / 1800;
    const double s = angle == 0 ? 0 : std::sin(th), c = angle == 0 ? 1 : std::cos(th);
    const double k = 0.001 * S;
    // The matrix takes font units of paper millimetres straight to pixels, which is why W and D
    // are set below without conversion. At S = 500 and 0.1323 m a pixel, one millimetre becomes
    // 0.5 / 0.1323 = 3.78 pixels.
    f.SetTextMatrix(-s * k / px, -c * k / py, c * k / px, -s * k / py);
    f.SetHeight(W);
    f.Width = D;
    if (TextsAtCurrentScale) {
        // The position was chosen for the nominal size, so the start is shifted to keep one
        // reference point still while the text grows or shrinks. Nominal 500 shown at 1000 gives q
        // = -0.5, and a 2 mm text covers t = 2 m instead of 1 m.
        const double q = NominalScale / Scale - 1;
        const double t = f.TextHeight(text) * 0.001 * Scale, w = f.TextWidth(text) * 0.001 * Scale;
        if (ownerKind == 'L' || ownerKind == 'o') {
            // Keeps the middle of the lower edge: at angle 0 X gains t / 2 = 1 m, exactly the
            // added height, and Y loses a quarter of w.
            X += (w / 2 * s - t * c) * q;
            Y += (w / 2 * c + t * s) * q;
        } else if (ownerKind == 'p') {
            // Keeps the owning point: the text's offset from it, 1.5 heights up and half a height
            // along, grows with the text. In the example X gains 1.5 m and Y 0.5 m.
            X += (-t / 2 * s - 1.5 * t * c) * q;
            Y += (-t / 2 * c + 1.5 * t * s) * q;
        } else {
            // Keeps the centre of the text, so half of the change goes to each side.
            X += (w * s - t * c) * q / 2;
            Y += (w * c + t * s) * q / 2;
        }
    }
    const int x = ScreenX(X, Y), y = ScreenY(X, Y);
    cv.setPenMode(mode);
    cv.setBrushColour(BackgroundColour != 0 ? kavro::gdi::kWhite : kavro::gdi::kBlack);
    // This test ignores letter case, while the owner tests above distinguish it.
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(ownerKind)));
    if ((kind == 'H' || kind == 'P' || kind == 'X' || kind == 'Y') && AvoidLabelOverlap)
        PlaceMapText(x, y, text, k / px, k / py);
    else
        DrawVectorText(x, y, text);
}

// ==================================================================== rich texts

void Trysuj::DrawRtfMapText(std::int32_t, std::string_view text, double X, double Y, double W, double D,
                            bool inverted) {
    // Written as a negation so that a NaN scale is refused along with zero and negative ones.
    if (!(Scale > 0) || !Canvas || !haveFonts()) return;
    const int x = ScreenX(X, Y), y = ScreenY(X, Y);
    // Pixels per millimetre of nominal paper, used for the box: D is its width and W its height.
    const double k = 0.001 * NominalScale * PixelsPerMetreX / Scale;
    const int width = RoundPixel(D * k), height = RoundPixel(W * k);
    const double ratio = 100 * NominalScale / Scale;
    // On screen the zoom also corrects for the canvas resolution against the layout's: nominal 500
    // shown at 250 on a 96 dpi canvas and screen gives 200. When printing it stays the plain
    // ratio, and device carries the resolution, 3.125 for 300 dpi over 96.
    const int zoom = RoundPixel(Printing ? ratio : ratio * PixelsPerMetre / (screenDpi() * 39.37));
    if (zoom < 3) return;
    RtfDocument rtf(text);
    if (zoom >= kMaxZoom) return;
    auto& cv = *Canvas;
    // A printout's zoom is of its own resolution: the layout's points are
    // the screen's pixels.
    const double device = Printing ? PixelsPerMetreX * 0.0254 / screenDpi() : 1;
    // A metafile has no pixels to invert: the text goes as it is.
    if (!inverted || cv.isRecording()) {
        paintRtf(cv, rtf, x, y, width, height, zoom, device);
        return;
    }
    const int w = cv.width(), h = cv.height();
    auto bm = kavro::gdi::Canvas::bitmap(w, h, gdiColour(BackgroundColour), cv.logicalDpiX());
    bm->setPen({kavro::gdi::kBlack, 1, PenStyle::Solid, PenMode::Copy});
    bm->setBrush(kavro::gdi::Brush::solid(gdiColour(BackgroundColour)));
    // Reaching 2 pixels past each edge keeps the black outline off the bitmap.
    bm->rectangle(-2, -2, w + 2, h + 2);
    paintRtf(*bm, rtf, x, y, width, height, zoom, device);
    // XOR with the background colour turns the empty area into 0, which the final XOR onto the
    // canvas leaves unchanged; only letter pixels alter what lies below. A background of 0 is
    // already in that state, so the step is skipped.
    if (BackgroundColour != 0) {
        bm->setPenMode(PenMode::Xor);
        bm->rectangle(-2, -2, w + 2, h + 2);
    }
    cv.bitBlt(0, 0, w, h, *bm, 0, 0, kavro::gdi::RasterOp::SrcInvert);
}

// Takes the zoom in percent and the box in pixels directly, independent of the map's scale and
// position. The height comes before the width here, the reverse of paintRtf, which ignores an
// empty box or a zoom of zero or less.
void Trysuj::DrawRtfText(std::int32_t x, std::int32_t y, kavro::gdi::Canvas& bitmap, std::string_view text,
                         std::int32_t zoom, std::int32_t height, std::int32_t width) {
    if (zoom > kMaxZoom || !haveFonts()) return;
    RtfDocument rtf(text);
    paintRtf(bitmap, rtf, x, y, width, height, zoom);
}
