// Point symbols, dots and point labels, and the label register.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/codes/codelookups.h"
#include "core/store/Ttabele.h"
#include "map/fonts/czcionka.h"
#include "map/graphics/graphics.h"
#include "map/render/colour.h"
#include "map/render/labelregister.h"
#include "map/render/labels.h"
#include "map/render/trysuj.h"
#include "map/render/pixelround.h"
#include "map/symbols/drawinglibraries.h"
#include "map/symbols/symbollibrary.h"

using kavro::render::RoundPixel;
using kavro::gdi::Brush;
using kavro::gdi::PenMode;
using kavro::gdi::PenStyle;
using kavro::gdi::Point;
using kavro::gdi::Rect;

namespace {

constexpr std::size_t kPendingCapacity = 1025;  // the drawing element's own two points included
// A coordinate or height at or above this counts as absent. NaN fails the same less-than test, so
// it gives no label line either.
constexpr double kNoValue = 1e20;

using kavro::render::gdiColour;

// The dictionary of the renderer's symbols and code labels: its options', else
// its table's.
tkodk* codesOf(const Trysuj& r) { return r.Options.Codes ? r.Options.Codes : r.Table ? r.Table->Options.Codes : nullptr; }

// The one-pixel margin keeps the 3 x 3 block around an accepted point within the clip's edges:
// with edges 0 and 100, x may run from 1 to 99.
bool insideShrunk(const Rect& clip, int x, int y) {
    return x >= clip.left + 1 && x <= clip.right - 1 && y >= clip.top + 1 && y <= clip.bottom - 1;
}

std::string fixed(double v, int decimals) {
    decimals = std::clamp(decimals, 0, 20);
    // The largest double has 309 whole digits; with a sign, the point and the 20 decimals allowed
    // above that is 331 characters, so 400 suffice.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return {};
    return std::string(buf, r.ptr);
}

}  // namespace

// With separator '-', "12-345" gives "12" in mode 1 and "345" in mode 2; mode 3 with a cut of 2
// gives "-345".
std::string ShortenPointNumber(std::string_view number, std::uint8_t mode, char separator, std::int32_t cut) {
    if (mode == 0) return std::string(number);
    if (mode == 3 && cut > 0) {
        // substr throws when it starts past the end, so the cut is held to the length: a cut of 5
        // on "123" gives an empty text.
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(cut), number.size());
        return std::string(number.substr(n));
    }
    if (separator != 0) {
        const std::size_t at = number.find(separator);
        if (at != std::string_view::npos) {
            if (mode == 1) return std::string(number.substr(0, at));
            if (mode == 2) return std::string(number.substr(at + 1));
        }
    }
    return std::string(number);
}

void Trysuj::LabelRegisterDeleter::operator()(Tprzysl_napis* r) const { delete r; }

// Just the pointer and the length are kept, so the caller's array must outlive its use here. An
// empty span still counts as given and turns off the fallback to SymbolLibraryOf.
void Trysuj::SetSymbolLibraries(std::span<const SymbolLibrary> libraries) {
    symbolLibs_ = libraries.data();
    symbolLibCount_ = libraries.size();
    symbolLibsGiven_ = true;
}

const SymbolLibrary& Trysuj::symbolLibrary() const {
    if (!symbolLibsGiven_) return SymbolLibraryOf(ScaleClass);
    if (ScaleClass < symbolLibCount_) return symbolLibs_[ScaleClass];
    // Static, because a reference to it is returned.
    static const SymbolLibrary empty;
    return empty;
}

// ==================================================================== dots

void Trysuj::SetPointColour(Colour colour) {
    if (colour == PointBitmapColour) return;
    auto& bm = *PointBitmap;
    bm.setPen({gdiColour(colour), 1, PenStyle::Solid, PenMode::Copy});
    bm.setBrush(Brush::solid(gdiColour(colour)));
    bm.rectangle(0, 0, 3, 3);
    PointBitmapColour = colour;
}

bool Trysuj::DrawDot(Colour colour, const Rect& clip, double X, double Y) {
    if (!Canvas) return false;
    // The bitmap is repainted when the colour changes, even if the clip test below then rejects
    // the dot.
    if (colour != PointBitmapColour) SetPointColour(colour);
    const int x = ScreenX(X, Y), y = ScreenY(X, Y);
    if (!insideShrunk(clip, x, y)) return false;
    const int r = DotRadius;
    if (r <= 0 && !Canvas->isRecording()) {
        // The dot's bitmap is one colour: its 3 x 3 pixels are filled
        // straight, without a blit.
        Canvas->fillSolidRect({x - 1, y - 1, x + 2, y + 2}, gdiColour(colour));
        return true;
    }
    if (r > 0) {
        Canvas->setPen({gdiColour(colour), 1, PenStyle::Solid, PenMode::Copy});
        Canvas->setBrush(Brush::solid(gdiColour(colour)));
        // The box is 2r + 1 wide so that the dot centres on its pixel: radius 2 at x = 10 runs
        // from 8 to 13, the right edge exclusive.
        Canvas->ellipse(x - r, y - r, x + r + 1, y + r + 1);
        Canvas->setBrushStyle(kavro::gdi::BrushStyle::Clear);
    } else {
        Canvas->bitBlt(x - 1, y - 1, 3, 3, *PointBitmap, 0, 0);
    }
    return true;
}

// ==================================================================== symbols

bool Trysuj::DrawSymbol(Colour colour, std::int32_t code, double X, double Y, double angle, const Rect& clip,
                        bool noDot) {
    if (!Canvas) return false;
    const double m = (SymbolsAtCurrentScale ? Scale : NominalScale) / 1000;
    const std::int32_t symbol = SymbolOfCode(codesOf(*this), code);
    const SymbolIndexEntry* entry = symbol > 0 ? symbolLibrary().Entry(symbol) : nullptr;
    if (!entry || entry->First == 0) {
        // A code of -2 gets its dot through DotForCodeless even when noDot is set; noDot holds
        // back just the dot that DotForMissingSymbol asks for.
        if ((code == -2 && DotForCodeless) || (DotForMissingSymbol && !noDot)) return DrawDot(colour, clip, X, Y);
        return false;
    }
    // A symbol smaller than three pixels becomes a dot. With 0.5 metres per pixel and m = 0.5, a
    // Size of 2 covers 1 metre, less than the 1.5 needed. fabs is there because the sign of Size
    // is a flag, read further down.
    if (3 * MetresPerPixelY > std::fabs(entry->Size) * m && DotForMissingSymbol && !noDot)
        return DrawDot(colour, clip, X, Y);

    const int x = ScreenX(X, Y), y = ScreenY(X, Y);
    // Just the reference point is tested, edges included: a symbol whose point lies outside is
    // left out whole, even if its strokes would reach in.
    if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom) return false;

    const SymbolLibrary& lib = symbolLibrary();
    auto& cv = *Canvas;
    const kavro::gdi::Colour ink = gdiColour(colour), back = gdiColour(BackgroundColour);
    const int penBefore = cv.pen().width;
    cv.setPen({ink, PenWidth(0), PenStyle::Solid, PenMode::Copy});
    cv.setBrush(Brush::clear());

    if (SimpleDrawing) {
        cv.ellipse(x - 5, y - 5, x + 5, y + 5);
        cv.setPenWidth(penBefore);
        return true;
    }

    const bool turnAll = Options.RotateAllTexts;
    // A negative Size marks a symbol that turns with the view even when RotateAllTexts is off.
    if (turnAll || entry->Size < 0) angle += RotationTenths * 0.1;
    // Negated after the view's rotation is added, so that both parts are mirrored: 30 and 90
    // degrees give -120, not 60.
    if (Mirrored) angle = -angle;
    const bool rotated = angle != 0;
    const double rad = angle * std::numbers::pi / 180;
    const double c = rotated ? std::cos(rad) : 1, s = rotated ? std::sin(rad) : 0;
    // Pixels per library unit: m = 0.5 at 0.1 metres per pixel gives 5. In a mirrored view
    // MetresPerPixelX is negative, so kx flips the symbol sideways.
    const double kx = m / MetresPerPixelX, ky = m / MetresPerPixelY;
    // Scales first, then turns: 90 degrees takes the offset (10, 0) to (0, -10), upwards on the
    // screen. The offset is rounded before the whole-pixel position is added, so a symbol keeps
    // the same shape wherever it stands.
    auto toPixel = [&](double ex, double ey) {
        ex *= kx;
        ey *= ky;
        if (rotated) {
            const double rx = ex * c + ey * s;
            ey = ey * c - ex * s;
            ex = rx;
        }
        return Point{RoundPixel(x + static_cast<double>(RoundPixel(ex))),
                     RoundPixel(y + static_cast<double>(RoundPixel(ey)))};
    };

    std::vector<Point> pending;
    pending.reserve(16);
    auto add = [&](Point p) {
        // Vertices past 1023 are dropped; the two that shape() appends bring the total to at most
        // 1025.
        if (pending.size() < kPendingCapacity - 2) pending.push_back(p);
    };
    auto shape = [&](const SymbolElement& e) {
        std::vector<Point> pts = pending;
        pts.push_back(toPixel(e.X1, e.Y1));
        pts.push_back(toPixel(e.X2, e.Y2));
        return pts;
    };
    // X1, Y1 is the centre and X2 the radius. abs is needed because kx may be negative.
    auto circleBox = [&](const SymbolElement& e) {
        const Point p = toPixel(e.X1, e.Y1);
        const int rh = std::abs(RoundPixel(e.X2 * kx)), rv = std::abs(RoundPixel(e.X2 * ky));
        return Rect{p.x - rh, p.y - rv, p.x + rh, p.y + rv};
    };

    // Kinds '1' and '2' only collect vertices, and the next shape uses them up: a '1', a '2' and
    // then an 'l' draw one polyline of 1 + 2 + 2 = 5 points.
    for (const SymbolElement& e : lib.ElementsOf(symbol)) {
        cv.setPenWidth(PenWidth(e.Width));
        switch (e.Kind) {
        case '1':
            add(toPixel(e.X1, e.Y1));
            continue;
        case '2':
            add(toPixel(e.X1, e.Y1));
            add(toPixel(e.X2, e.Y2));
            continue;
        case 'l':
            cv.setPenColour(ink);
            cv.polyline(shape(e));
            break;
        case 'p':
        case 'q':
        case 'r': {
            // 'p' is filled with ink, 'q' is an ink outline filled with the background, and 'r' is
            // background throughout, covering what lies beneath. A skipped 'r' still leaves by
            // break, so its vertices are cleared and don't leak into the next shape.
            if (e.Kind == 'r' && !MaskFills) break;
            cv.setPenColour(e.Kind == 'r' ? back : ink);
            cv.setBrush(Brush::solid(e.Kind == 'p' ? ink : back));
            cv.polygon(shape(e));
            cv.setBrush(Brush::clear());
            break;
        }
        case 'e':
        case 'k':
        case 'm':
        case 'n': {
            if (e.Kind == 'n' && !MaskFills) break;
            const Rect b = circleBox(e);
            cv.setPenColour(e.Kind == 'n' ? back : ink);
            // 'e' is an outline, 'k' a solid ink disc, 'm' an ink outline filled with the
            // background, and 'n' a disc of background.
            if (e.Kind == 'e')
                cv.setBrush(Brush::clear());
            else
                cv.setBrush(Brush::solid(e.Kind == 'k' ? ink : back));
            EllipseClipped(b.left, b.top, b.right, b.bottom);
            cv.setBrush(Brush::clear());
            break;
        }
        case 'a':
            // The two pending vertices are the arc's ends; with any other number nothing is drawn.
            if (pending.size() == 2) {
                const Rect b = circleBox(e);
                cv.setPenColour(ink);
                cv.setBrush(Brush::clear());
                const Point a = pending[0], z = pending[1];
                // Mirroring reverses the sense of rotation, so the ends are swapped; otherwise the
                // complementary part of the circle would be drawn.
                if (Mirrored)
                    ArcClipped(b.left, b.top, b.right, b.bottom, z.x, z.y, a.x, a.y);
                else
                    ArcClipped(b.left, b.top, b.right, b.bottom, a.x, a.y, z.x, z.y);
            }
            break;
        default:
            continue;  // unknown kinds keep the pending vertices
        }
        pending.clear();
    }
    // The caller gets its pen width back, but the pen stays in the symbol's ink and the brush
    // stays clear.
    cv.setPen({ink, penBefore, PenStyle::Solid, PenMode::Copy});
    cv.setBrush(Brush::clear());
    return true;
}

// ==================================================================== labels

void Trysuj::SetUpLabelFont() {
    if (Mirrored)
        LabelFont->SetTextMatrix(0, -1, -1, 0);
    else
        LabelFont->SetTextMatrix(0, -1, 1, 0);
    double size = 0;
    size = PrinterLabelSize ? Options.PrinterLabelSize : Options.ScreenLabelSize;
    // The size is in millimetres, and the height is cut to whole pixels: 4000 pixels per metre and
    // a size of 2.1 give 8.4, hence 8.
    LabelFont->SetHeight(std::trunc(PixelsPerMetre * size * 0.001));
    LabelFont->TransparentBack = 1;
}

void Trysuj::DrawPointLabel(std::string_view number, std::int32_t code, double X, double Y, double H,
                            const Rect& clip) {
    if (!LabelsOn || !Canvas) return;
    std::string shown = NumberMode > 0 ? ShortenPointNumber(number, NumberMode, NumberSeparator, NumberCut)
                                       : std::string(number);

    Colour colour = LabelColour;
    // Black and white label colours both mean contrast with the background: white on a black one,
    // black on any other.
    if (colour == 0 || colour == 0xFFFFFF) colour = BackgroundColour != 0 ? 0 : 0xFFFFFF;
    LabelFont->Colour = colour;
    Canvas->setPenColour(gdiColour(colour));
    Canvas->setBrushColour(BackgroundColour != 0 ? kavro::gdi::kWhite : kavro::gdi::kBlack);

    const int x = ScreenX(X, Y), y = ScreenY(X, Y);
    if (!insideShrunk(clip, x, y)) return;

    const int h = LabelTextHeightPx("0");
    // Half a text height separates the lines. The register counts touching as overlap, so without
    // this gap a label's own lines could shut each other out: at height 10 their boxes cover 1 to
    // 11 and 16 to 26 below the start.
    const int step = h + h / 2;
    std::vector<std::string> lines;
    // LabelItems is a bit set, and the lines follow the order of its bits: 17 shows the number and
    // then the height.
    if (LabelItems & 1) {
        const std::size_t start = shown.find_first_not_of(' ');
        std::string n = start == std::string::npos ? std::string() : shown.substr(start);
        // A number starting with '@' is hidden, but its empty line is still added, so the lines
        // below keep their places.
        if (!n.empty() && n[0] == '@') n.clear();
        lines.push_back(n);
    }
    if (LabelItems & 2) lines.push_back(GetCodeText(codesOf(*this), code, Options.CharacterCodes));
    if ((LabelItems & 4) && X < kNoValue) lines.push_back(fixed(X, CoordDecimals));
    if ((LabelItems & 8) && Y < kNoValue) lines.push_back(fixed(Y, CoordDecimals));
    if ((LabelItems & 16) && H < kNoValue) lines.push_back(fixed(H, HeightDecimals));

    int ly = y + 2;
    for (const std::string& line : lines) {
        if (AvoidLabelOverlap)
            PlaceLabelLine(x + 2, ly, line);
        else
            DrawLabelText(x + 2, ly, line);
        // Advances even when the register refused the line, so the remaining lines don't move up.
        ly += step;
    }
}

// Each line is registered on its own, so a crowded label may appear in part. A line takes up space
// only if it is accepted, and then it is drawn.
void Trysuj::PlaceLabelLine(std::int32_t x, std::int32_t y, std::string_view text) {
    if (!LabelRegister) LabelRegister.reset(new Tprzysl_napis);
    const int w = LabelTextWidthPx(text);
    // Mirrored text runs to the left of x: with x = 100 and w = 30 the box spans 68 to 100 instead
    // of 100 to 132.
    const int left = Mirrored ? x - w - 2 : x;
    if (LabelRegister->TryPlace(left, y + 1, w + 2, LabelTextHeightPx("0"))) DrawLabelText(x, y, text);
}

void Trysuj::PlaceMapText(std::int32_t x, std::int32_t y, std::string_view text, double widthFactor,
                          double heightFactor) {
    // This is the register that the point labels use, so map texts and labels keep clear of each
    // other and whichever comes first wins.
    if (!LabelRegister) LabelRegister.reset(new Tprzysl_napis);
    // The factors are pixels per text unit; across a mirrored view the width
    // factor is negative and the text runs to the left of x.
    const int w = std::abs(RoundPixel(widthFactor * TextFont->TextWidth(text)));
    const int h = std::abs(RoundPixel(heightFactor * TextFont->TextHeight("0")));
    const int left = Mirrored ? x - w - 2 : x;
    if (LabelRegister->TryPlace(left, y + 1, w + 2, h + 2)) DrawVectorText(x, y, text);
}
