/*
 * Turns drawing calls on a canvas into the bytes of a Windows metafile. The recorder gives its own
 * address to the canvas it creates, and drawing, clipping and save or restore events reach its
 * overrides, which append records to `out`. State helpers first write the pen, brush, font,
 * attribute and clip changes the file does not yet have in force. Joined lines and single pixels
 * wait in `run` and `tiles` until another event flushes them. The file's own clip is a rectangle,
 * so polygon clips are applied by cutting geometry or laying masked pictures. finish() comes last,
 * because the headers need final totals.
 */
#include "platform/metafile/wmfcanvas.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/gdi/canvas.h"
#include "platform/gdi/recorder.h"
#include "platform/text/codepage.h"

namespace kavro::metafile::wmfwriter {

using gdi::Brush;
using gdi::BrushStyle;
using gdi::Canvas;
using gdi::Colour;
using gdi::FillMode;
using gdi::Pen;
using gdi::PenMode;
using gdi::PenStyle;
using gdi::Point;
using gdi::RasterOp;
using gdi::Rect;

namespace {

// Side in pixels of the square tiles that gather single pixels, so scattered pixels do not need
// one picture spanning them all.
constexpr int kTile = 256;
// Points of a circle or arc drawn as a polyline or polygon.
constexpr int kMaxCurvePoints = 1024;

// Cutting works in doubles so that cut points keep their fractions until the final rounding to
// whole coordinates.
struct PointF {
    double x = 0, y = 0;
};

// Builds little-endian data, low byte first, whatever the byte order of the machine.
class Words {
public:
    // Keeps the low 16 bits, so a negative coordinate comes out in two's complement: -1 gives the
    // bytes FF FF. Larger values wrap without notice, so callers must bring them into range first.
    void u16(long long v) {
        b_ += static_cast<char>(v & 0xFF);
        b_ += static_cast<char>((v >> 8) & 0xFF);
    }
    // The low word goes first: 0x00CC0020 is stored as 20 00 CC 00.
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void bytes(const std::string& s) { b_ += s; }
    const std::string& str() const { return b_; }

private:
    std::string b_;
};

// Liang-Barsky: the part of a-b inside r (as doubles); false when none.
bool clipSegment(PointF& a, PointF& b, double x0, double y0, double x1, double y1) {
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {a.x - x0, x1 - a.x, a.y - y0, y1 - a.y};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side. It lies wholly outside when q is negative;
        // otherwise this side sets no limit, and skipping it also avoids dividing by zero.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the segment enters through this side and a positive one that it
        // leaves, so entries raise t0 and exits lower t1.
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    // Both new ends are measured from the old start, so it must be kept before a is overwritten.
    const PointF s = a;
    a = {s.x + t0 * dx, s.y + t0 * dy};
    b = {s.x + t1 * dx, s.y + t1 * dy};
    return true;
}

// Sutherland-Hodgman against a rectangle.
std::vector<PointF> clipToRect(std::vector<PointF> poly, double x0, double y0, double x1, double y1) {
    auto pass = [&](auto insideOf, auto cut) {
        std::vector<PointF> out;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const PointF a = poly[i], b = poly[(i + 1) % poly.size()];
            const bool ia = insideOf(a), ib = insideOf(b);
            if (ia) out.push_back(a);
            // A cut point is made only when the two ends lie on different sides of the line, so
            // the divisors in atX and atY are not zero here.
            if (ia != ib) out.push_back(cut(a, b));
        }
        poly = std::move(out);
    };
    auto atX = [](PointF a, PointF b, double x) { return PointF{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    auto atY = [](PointF a, PointF b, double y) { return PointF{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    pass([&](PointF p) { return p.x >= x0; }, [&](PointF a, PointF b) { return atX(a, b, x0); });
    pass([&](PointF p) { return p.x <= x1; }, [&](PointF a, PointF b) { return atX(a, b, x1); });
    pass([&](PointF p) { return p.y >= y0; }, [&](PointF a, PointF b) { return atY(a, b, y0); });
    pass([&](PointF p) { return p.y <= y1; }, [&](PointF a, PointF b) { return atY(a, b, y1); });
    return poly;
}

// Whether a point lies inside a polygon by its fill rule.
bool insidePolygon(PointF p, const std::vector<Point>& poly, FillMode mode) {
    int crossings = 0, winding = 0;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const double xi = poly[i].x, yi = poly[i].y, xj = poly[j].x, yj = poly[j].y;
        // The test is half-open, so a vertex at exactly p.y counts as belonging to one side only
        // and is not counted twice by its two edges. It also leaves out horizontal edges, for
        // which the division below would be by zero.
        if ((yi > p.y) != (yj > p.y)) {
            const double x = xj + (p.y - yj) * (xi - xj) / (yi - yj);
            if (p.x < x) {
                ++crossings;
                winding += yi > yj ? 1 : -1;
            }
        }
    }
    return mode == FillMode::Winding ? winding != 0 : (crossings & 1) != 0;
}

// The parameters (0..1) along a-b where it crosses the polygon's edges.
void crossings(PointF a, PointF b, const std::vector<Point>& poly, std::vector<double>& out) {
    const double rx = b.x - a.x, ry = b.y - a.y;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const double sx = poly[i].x - poly[j].x, sy = poly[i].y - poly[j].y;
        const double den = rx * sy - ry * sx;
        // Parallel edges give no single crossing point; where such an edge matters, its neighbours
        // supply the cuts.
        if (den == 0) continue;
        const double qx = poly[j].x - a.x, qy = poly[j].y - a.y;
        const double t = (qx * sy - qy * sx) / den, u = (qx * ry - qy * rx) / den;
        // The segment's own ends are left out because cutByClip puts 0 and 1 in the list itself. A
        // crossing at a polygon vertex can be reported by both edges, and the caller skips the
        // resulting zero-length gap.
        if (t > 0 && t < 1 && u >= 0 && u <= 1) out.push_back(t);
    }
}

// Angles are in radians, and a positive sweep runs counter-clockwise on screen, since y grows
// downwards and the sine is subtracted. A closed ring leaves out the last point, which would
// repeat the first; an open arc has n + 1 points and includes both ends.
std::vector<Point> ellipsePoints(const Rect& box, double from, double sweep, bool closed) {
    const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    const double rx = box.width() / 2.0, ry = box.height() / 2.0;
    const double length = std::abs(sweep) * std::max(rx, ry);
    // About one segment for every 4 units of arc, but at least 8. A full circle in a 100 by 100
    // box has length 314, which gives 78 segments.
    const int n = std::clamp(static_cast<int>(length / 4), 8, kMaxCurvePoints);
    std::vector<Point> pts;
    pts.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        if (closed && i == n) break;
        const double t = from + sweep * i / n;
        pts.push_back({static_cast<std::int32_t>(std::lround(cx + rx * std::cos(t))),
                       static_cast<std::int32_t>(std::lround(cy - ry * std::sin(t)))});
    }
    return pts;
}

// A 24-bit bottom-up DIB of the picture.
std::string dib24(const QImage& img) {
    Words w;
    const int width = img.width(), height = img.height();
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
    const int stride = (width * 3 + 3) & ~3;
    w.u32(40);
    w.u32(static_cast<std::uint32_t>(width));
    w.u32(static_cast<std::uint32_t>(height));
    w.u16(1);
    w.u16(24);
    w.u32(0);
    w.u32(static_cast<std::uint32_t>(stride * height));
    for (int i = 0; i < 4; ++i) w.u32(0);
    std::string bits(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), '\0');
    for (int y = 0; y < height; ++y) {
        // A positive height in the header means the bottom row comes first, so output row 0 is the
        // image's last line.
        const auto* px = reinterpret_cast<const QRgb*>(img.constScanLine(height - 1 - y));
        char* row = bits.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        for (int x = 0; x < width; ++x) {
            // The bytes of a pixel go in the order blue, green, red.
            row[3 * x] = static_cast<char>(qBlue(px[x]));
            row[3 * x + 1] = static_cast<char>(qGreen(px[x]));
            row[3 * x + 2] = static_cast<char>(qRed(px[x]));
        }
    }
    w.bytes(bits);
    return w.str();
}

// A 1-bit DIB: black where `on`, white elsewhere.
std::string dibMask(const std::vector<bool>& on, int width, int height) {
    Words w;
    // One-bit rows are padded to 32 bits: a width of 33 takes 8 bytes.
    const int stride = ((width + 31) / 32) * 4;
    w.u32(40);
    w.u32(static_cast<std::uint32_t>(width));
    w.u32(static_cast<std::uint32_t>(height));
    w.u16(1);
    w.u16(1);
    w.u32(0);
    w.u32(static_cast<std::uint32_t>(stride * height));
    w.u32(0);
    w.u32(0);
    w.u32(2);
    w.u32(0);
    w.u32(0x00000000);  // palette: black, white
    w.u32(0x00FFFFFF);
    std::string bits(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), '\0');
    for (int y = 0; y < height; ++y) {
        char* row = bits.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        // The leftmost pixel is the highest bit of its byte, so x = 10 lands in byte 1 under the
        // mask 0x20.
        for (int x = 0; x < width; ++x)
            if (!on[static_cast<std::size_t>((height - 1 - y) * width + x)])
                row[x / 8] = static_cast<char>(static_cast<unsigned char>(row[x / 8]) | (0x80 >> (x % 8)));
    }
    w.bytes(bits);
    return w.str();
}

// Compares brushes only by what their style makes visible, so two clear brushes with different
// colours count as one and no needless object is made. Solid and hatched brushes compare by
// colour, pattern brushes by their cells.
struct BrushKey {
    Brush brush;
    bool operator==(const BrushKey& o) const {
        if (brush.style != o.brush.style) return false;
        if (brush.style == BrushStyle::Clear) return true;
        if (brush.style == BrushStyle::Pattern) return brush.pattern == o.brush.pattern;
        return brush.colour == o.brush.colour;
    }
};

// Leaves out the pen's mode, which is not part of the file's pen object but is written by setRop.
// Widths 0 and 1 count as equal because usePen writes at least 1 for a visible pen.
bool samePen(const Pen& a, const Pen& b) {
    return a.style == b.style && (a.style == PenStyle::Null || (a.colour == b.colour && std::max(a.width, 1) == std::max(b.width, 1)));
}

// Holds the font values as they are written, after rounding and clamping, so fonts that would
// produce the same record share one object.
struct FontKey {
    std::string face;
    int height = 0, escapement = 0, weight = 400;
    bool italic = false, underline = false, strikeOut = false;
    bool operator==(const FontKey&) const = default;
};

}  // namespace

// Keeps a model of the playing device's state next to the record stream. Whatever changes that
// state in the file must also change the fields here, or later records would rely on an object or
// attribute that is not in force.
struct Recorder : gdi::CanvasRecorder {
    // The size is clamped to 1..32767 because the file stores it in signed 16-bit words, and a dpi
    // of zero or less becomes 96. The clamped members, not the raw arguments, are used from here
    // on.
    Recorder(int w, int h, int d) : width(std::clamp(w, 1, 32767)), height(std::clamp(h, 1, 32767)), dpi(d > 0 ? d : 96) {
        canvas = Canvas::recording(width, height, dpi, this);
        const int m = 4096;
        safeX0 = std::max(-m, -32768);
        safeY0 = safeX0;
        // The safe range reaches 4096 units past the device, so shapes running slightly over the
        // edge are written uncut, yet stays within signed 16 bits. A width of 800 gives x from
        // -4096 to 4896.
        safeX1 = std::min(width + m, 32767);
        safeY1 = std::min(height + m, 32767);
        record(0x020B, {0, 0});            // window origin
        // Record parameters are stored in the reverse of the call's order, hence height before
        // width; the same holds for boxes, written as bottom, right, top, left.
        record(0x020C, {height, width});   // window extent
    }

    int width, height, dpi;
    int safeX0, safeY0, safeX1, safeY1;
    std::unique_ptr<Canvas> canvas;
    std::string out;
    // Size in words of the largest record so far, which the header has to state.
    std::uint32_t maxRecord = 0;
    bool finished = false;

    // Object handles, and the pen, brush and font made and selected.
    std::vector<bool> handles;
    // One object of the file. A slot of -1 means none has been made yet; `selected` turns false
    // when a restore brings back the earlier selection, although the object itself still exists in
    // its slot.
    struct Made {
        int slot = -1;
        bool selected = false;
    };
    Pen pen;
    Made penObj;
    BrushKey brush;
    Made brushObj;
    FontKey font;
    Made fontObj;
    // An empty value means the file's current setting is not known, so the next use must write it.
    // prepareClip empties them all when it restores the saved state.
    std::optional<int> bkMode, rop2, polyFill, textAlign;
    std::optional<Colour> bkColour, textColour;

    // The area is the intersection of the rectangle, if there is one, with all the polygons; with
    // neither, there is no clip beyond the device.
    struct Clip {
        std::optional<Rect> rect;
        std::vector<std::pair<std::vector<Point>, FillMode>> polygons;
    };
    Clip clip;
    // Clips of the canvas's saved states. These levels are not written to the file, which uses a
    // single saved level of its own for changing the clip.
    std::vector<Clip> stack;
    // True once a state has been saved and a clip set in the file; `emittedClip` means nothing
    // before that.
    bool clipEmitted = false;
    Rect emittedClip;

    std::vector<Point> run;  // lines drawn on from one to the next
    Pen runPen;
    // Keyed by tile column and row; alpha 0 marks a pixel that has not been set.
    std::map<std::pair<int, int>, QImage> tiles;  // pixels set one by one

    // ------------------------------------------------------------ records
    void record(int fn, std::initializer_list<long long> params, const std::string& tail = {}) {
        Words w;
        const std::size_t words = 3 + params.size() + (tail.size() + 1) / 2;
        w.u32(static_cast<std::uint32_t>(words));
        w.u16(fn);
        for (long long v : params) w.u16(v);
        w.bytes(tail);
        // Records are whole words, so an odd tail gets a zero byte. finish() relies on this when
        // it halves the length of `out`.
        if (tail.size() % 2) w.bytes(std::string(1, '\0'));
        out += w.str();
        maxRecord = std::max<std::uint32_t>(maxRecord, static_cast<std::uint32_t>(words));
    }
    // The count and the coordinates are cut to 16 bits, so points must already lie in the safe
    // range; strokePolyline and the polygon code see to that.
    void recordPoints(int fn, const std::vector<Point>& pts) {
        Words w;
        for (const Point& p : pts) {
            w.u16(p.x);
            w.u16(p.y);
        }
        record(fn, {static_cast<long long>(pts.size())}, w.str());
    }

    // Takes the lowest free slot, as a metafile player does when it meets a create record. The
    // numbers here must follow the same rule, since create records do not carry a slot and later
    // records name it.
    int takeSlot() {
        for (std::size_t i = 0; i < handles.size(); ++i)
            if (!handles[i]) {
                handles[i] = true;
                return static_cast<int>(i);
            }
        handles.push_back(true);
        return static_cast<int>(handles.size() - 1);
    }
    // Selects a new object made by `make` in place of `obj`'s old one.
    template <class F>
    void replace(Made& obj, F make) {
        const int slot = takeSlot();
        make();
        record(0x012D, {slot});
        if (obj.slot >= 0) {
            record(0x01F0, {obj.slot});
            handles[static_cast<std::size_t>(obj.slot)] = false;
        }
        obj = {slot, true};
    }

    void usePen(const Pen& p) {
        if (penObj.slot >= 0 && samePen(pen, p)) {
            // The pen still exists but a restore deselected it, so selecting it again is enough
            // and no new object is needed.
            if (!penObj.selected) record(0x012D, {penObj.slot});
            penObj.selected = true;
            return;
        }
        pen = p;
        replace(penObj, [&] {
            Words w;
            w.u32(p.colour & 0xFFFFFF);
            // A null pen gets width 0 and a visible one 1..32767, to fit the 16-bit field.
            const int width = p.style == PenStyle::Null ? 0 : std::clamp(p.width, 1, 32767);
            record(0x02FA, {static_cast<int>(p.style), width, 0}, w.str());
        });
    }
    void useBrush(const Brush& b) {
        if (brushObj.slot >= 0 && brush == BrushKey{b}) {
            if (!brushObj.selected) record(0x012D, {brushObj.slot});
            brushObj.selected = true;
            return;
        }
        brush = BrushKey{b};
        replace(brushObj, [&] {
            if (b.style == BrushStyle::Pattern) {
                QImage img(8, 8, QImage::Format_RGB32);
                // The 64 pattern colours are stored row by row, so cell (x, y) is at y * 8 + x.
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x)
                        img.setPixel(x, y, gdi::toQRgb(b.pattern[static_cast<std::size_t>(y * 8 + x)]));
                record(0x0142, {5, 0}, dib24(img));  // a DIB pattern brush, RGB colours
                return;
            }
            Words w;
            w.u32(b.colour & 0xFFFFFF);
            int style = 0, hatch = 0;
            if (b.style == BrushStyle::Clear) style = 1;
            else if (b.style != BrushStyle::Solid) {
                style = 2;
                // Relies on the order of the BrushStyle values: the first hatch must have the
                // value 2 and the others follow in the listed order.
                hatch = static_cast<int>(b.style) - 2;  // horizontal, vertical, \\, //, cross, x
            }
            std::string tail = w.str();
            Words h;
            h.u16(hatch);
            tail += h.str();
            record(0x02FC, {style}, tail);
        });
    }
    void useFont(const gdi::Font& f) {
        FontKey k;
        k.face = f.family.substr(0, 31);
        // An explicit height wins; otherwise points are converted to device units at 72 per inch.
        // The minus sign asks for a character height rather than a cell height: 12 points at 96
        // dpi give -16.
        k.height = f.height != 0 ? f.height : -static_cast<int>(std::lround(f.pointSize * canvas->logicalDpiY() / 72.0));
        k.height = std::clamp(k.height, -32767, 32767);
        // Escapement is in tenths of a degree, so a full turn is 3600.
        k.escapement = f.escapement % 3600;
        k.weight = f.bold ? 700 : 400;
        k.italic = f.italic;
        k.underline = f.underline;
        k.strikeOut = f.strikeOut;
        if (fontObj.slot >= 0 && font == k) {
            if (!fontObj.selected) record(0x012D, {fontObj.slot});
            fontObj.selected = true;
            return;
        }
        font = k;
        replace(fontObj, [&] {
            std::string tail;
            tail += static_cast<char>(k.italic);
            tail += static_cast<char>(k.underline);
            tail += static_cast<char>(k.strikeOut);
            tail += static_cast<char>(238);  // East European: the texts are in code page 1250
            // The length is given explicitly because the text would otherwise end at its first
            // zero byte.
            tail += std::string("\0\0\0\0", 4);
            tail += k.face;
            tail += '\0';
            // The escapement is written twice, for the slant of the line and for the characters,
            // so letters turn together with their baseline.
            record(0x02FB, {k.height, 0, k.escapement, k.escapement, k.weight}, tail);
        });
    }
    template <class T>
    void attribute(std::optional<T>& cached, T value, int fn) {
        if (cached && *cached == value) return;
        cached = value;
        if constexpr (sizeof(T) == 4 && std::is_unsigned_v<T>) {
            Words w;
            w.u32(value & 0xFFFFFF);
            record(fn, {}, w.str());
        } else {
            record(fn, {static_cast<long long>(value)});
        }
    }
    void setRop(PenMode m) { attribute(rop2, static_cast<int>(m), 0x0104); }

    // The clip rectangle of the file: the device cut to the canvas's rectangle
    // clip, set anew from the state saved before it.
    void prepareClip() {
        Rect want{0, 0, width, height};
        if (clip.rect) {
            const Rect& r = *clip.rect;
            want = {std::max(want.left, r.left), std::max(want.top, r.top), std::min(want.right, r.right),
                    std::min(want.bottom, r.bottom)};
            // Every empty result becomes the same rectangle, so moving from one empty clip to
            // another writes nothing.
            if (want.isEmpty()) want = {0, 0, 0, 0};
        }
        if (clipEmitted && want == emittedClip) return;
        if (clipEmitted) {
            // Setting a clip rectangle in the file can only narrow the current one, so widening or
            // moving it needs a return to the saved state. That state was saved before the first
            // drawing and thus holds no object made here.
            record(0x0127, {-1});
            // The objects and attributes are those of the saved state again.
            penObj.selected = brushObj.selected = fontObj.selected = false;
            bkMode.reset();
            rop2.reset();
            polyFill.reset();
            textAlign.reset();
            bkColour.reset();
            textColour.reset();
        }
        // A restore uses up the saved state, so it is saved again before the new rectangle narrows
        // it.
        record(0x001E, {});
        record(0x0416, {want.bottom, want.right, want.top, want.left});
        clipEmitted = true;
        emittedClip = want;
    }

    // Everything waiting goes out before the next drawing.
    void flush() {
        flushRun();
        flushTiles();
    }
    void flushRun() {
        if (run.size() < 2) {
            run.clear();
            return;
        }
        std::vector<Point> pts;
        // Swapping empties `run` before anything is written, so the same lines cannot go out
        // twice.
        pts.swap(run);
        strokePolyline(runPen, pts, false);
    }

    // ------------------------------------------------------------ strokes
    void lineState(const Canvas& c, const Pen& p) {
        prepareClip();
        usePen(p);
        setRop(p.mode);
        attribute(bkMode, static_cast<int>(c.backgroundMode()), 0x0102);
        attribute(bkColour, c.backgroundColour(), 0x0201);
    }

    // The pieces of a-b inside every clip polygon.
    void cutByClip(PointF a, PointF b, std::vector<std::pair<PointF, PointF>>& pieces) const {
        std::vector<double> ts{0, 1};
        for (const auto& [poly, mode] : clip.polygons) crossings(a, b, poly, ts);
        std::sort(ts.begin(), ts.end());
        for (std::size_t i = 0; i + 1 < ts.size(); ++i) {
            // Skips the empty gaps left by crossings reported twice, as at a shared vertex.
            if (ts[i + 1] - ts[i] <= 1e-9) continue;
            const double m = (ts[i] + ts[i + 1]) / 2;
            const PointF mid{a.x + (b.x - a.x) * m, a.y + (b.y - a.y) * m};
            bool in = true;
            for (const auto& [poly, mode] : clip.polygons) in = in && insidePolygon(mid, poly, mode);
            if (!in) continue;
            const PointF p{a.x + (b.x - a.x) * ts[i], a.y + (b.y - a.y) * ts[i]};
            const PointF q{a.x + (b.x - a.x) * ts[i + 1], a.y + (b.y - a.y) * ts[i + 1]};
            // A part that starts where the last one ended extends it, so a crossing that does not
            // leave the clip makes no break in the line.
            if (!pieces.empty() && std::abs(pieces.back().second.x - p.x) < 1e-9 &&
                std::abs(pieces.back().second.y - p.y) < 1e-9)
                pieces.back().second = q;
            else
                pieces.push_back({p, q});
        }
    }

    // A polyline (closed: back to its first point) with the pen, cut to the
    // file's coordinate range and to the clip polygons.
    void strokePolyline(const Pen& p, const std::vector<Point>& pts, bool closed) {
        // A null pen or fewer than two points draws nothing and writes no state records either.
        if (p.style == PenStyle::Null || pts.size() < 2) return;
        const bool fits = std::all_of(pts.begin(), pts.end(), [&](Point q) {
            return q.x >= safeX0 && q.x <= safeX1 && q.y >= safeY0 && q.y <= safeY1;
        });
        // The usual case goes out as one record. The rectangle clip is not checked here, because
        // the file's own clip region applies it.
        if (fits && clip.polygons.empty()) {
            lineState(*canvas, p);
            std::vector<Point> line = pts;
            if (closed) line.push_back(pts.front());
            recordPoints(0x0325, line);
            return;
        }
        // Cut segment by segment; pieces that join form one polyline.
        std::vector<std::vector<Point>> lines;
        // A closed line has one segment more, from the last point back to the first, which the
        // modulo below supplies.
        const std::size_t n = closed ? pts.size() : pts.size() - 1;
        for (std::size_t i = 0; i < n; ++i) {
            PointF a{double(pts[i].x), double(pts[i].y)}, b{double(pts[(i + 1) % pts.size()].x),
                                                           double(pts[(i + 1) % pts.size()].y)};
            if (!clipSegment(a, b, safeX0, safeY0, safeX1, safeY1)) continue;
            std::vector<std::pair<PointF, PointF>> pieces;
            if (clip.polygons.empty()) pieces.push_back({a, b});
            else cutByClip(a, b, pieces);
            for (const auto& [s, e] : pieces) {
                const Point ps{static_cast<std::int32_t>(std::lround(s.x)), static_cast<std::int32_t>(std::lround(s.y))};
                const Point pe{static_cast<std::int32_t>(std::lround(e.x)), static_cast<std::int32_t>(std::lround(e.y))};
                // Joins are tested on rounded coordinates, exactly as they will be written.
                // Unbroken segments thus stay one polyline, and a cut starts a new one.
                if (!lines.empty() && lines.back().back() == ps) lines.back().push_back(pe);
                else lines.push_back({ps, pe});
            }
        }
        // Everything was cut away, so return before lineState adds needless records.
        if (lines.empty()) return;
        lineState(*canvas, p);
        for (const auto& l : lines) recordPoints(0x0325, l);
    }

    // ------------------------------------------------------------ fills
    void fillState(const Canvas& c, const Brush& b, const Pen& p, FillMode mode) {
        prepareClip();
        usePen(p);
        useBrush(b);
        setRop(p.mode);
        attribute(bkMode, static_cast<int>(c.backgroundMode()), 0x0102);
        attribute(bkColour, c.backgroundColour(), 0x0201);
        attribute(polyFill, mode == FillMode::Winding ? 2 : 1, 0x0106);
    }
    static Pen nullPen(const Pen& like) { return Pen{gdi::kBlack, 1, PenStyle::Null, like.mode}; }

    // A filled polygon (and its border with `border`), cut to the coordinate range.
    void fillPolygon(const Canvas& c, const std::vector<Point>& pts, FillMode mode, const Brush& b, const Pen& border) {
        if (pts.size() < 3) return;
        const bool fits = std::all_of(pts.begin(), pts.end(), [&](Point q) {
            return q.x >= safeX0 && q.x <= safeX1 && q.y >= safeY0 && q.y <= safeY1;
        });
        std::vector<Point> poly = pts;
        if (!fits) {
            std::vector<PointF> f;
            for (const Point& q : pts) f.push_back({double(q.x), double(q.y)});
            f = clipToRect(std::move(f), safeX0, safeY0, safeX1, safeY1);
            poly.clear();
            for (const PointF& q : f)
                poly.push_back({static_cast<std::int32_t>(std::lround(q.x)), static_cast<std::int32_t>(std::lround(q.y))});
            if (poly.size() < 3) return;
        }
        fillState(c, b, border, mode);
        recordPoints(0x0324, poly);
    }

    // A fill that the clip polygons cut: a fill of a rectangle under one clip
    // polygon is that polygon cut to the rectangle; any other is laid as a
    // picture of the pixels the canvas paints.
    template <class Paint>
    void clippedFill(const Canvas& c, const Rect& box, const Brush& b, PenMode mode, bool rectangular, Paint paint) {
        if (rectangular && clip.polygons.size() == 1) {
            std::vector<PointF> f;
            for (const Point& q : clip.polygons.front().first) f.push_back({double(q.x), double(q.y)});
            f = clipToRect(std::move(f), box.left, box.top, box.right, box.bottom);
            std::vector<Point> poly;
            for (const PointF& q : f)
                poly.push_back({static_cast<std::int32_t>(std::lround(q.x)), static_cast<std::int32_t>(std::lround(q.y))});
            fillPolygon(c, poly, clip.polygons.front().second, b, Pen{gdi::kBlack, 1, PenStyle::Null, mode});
            return;
        }
        picture(c, box, paint);
    }

    // The pixels that `paint` sets on a canvas of this one's state within
    // `box` (cut to the device), laid as a masked picture.
    template <class Paint>
    void picture(const Canvas& c, Rect box, Paint paint) {
        box = {std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, width), std::min(box.bottom, height)};
        // The product is taken in 64 bits to avoid overflow. Boxes of more than 16,777,216 pixels
        // draw nothing; 4096 by 4096 is just allowed.
        if (box.isEmpty() || static_cast<long long>(box.width()) * box.height() > (16LL << 20)) return;
        QImage a, b;
        for (int pass = 0; pass < 2; ++pass) {
            auto s = Canvas::bitmap(box.width(), box.height(), pass ? gdi::kWhite : gdi::kBlack, c.logicalDpiX());
            s->setPen(c.pen());
            s->setBrush(c.brush());
            s->setBackgroundMode(c.backgroundMode());
            s->setBackgroundColour(c.backgroundColour());
            // The bitmap's origin is the box corner, so the brush origin and clips shift with it;
            // otherwise hatches and patterns would not line up with those drawn directly.
            s->setBrushOrigin({c.brushOrigin().x - box.left, c.brushOrigin().y - box.top});
            if (clip.rect) s->setClipRect({clip.rect->left - box.left, clip.rect->top - box.top,
                                           clip.rect->right - box.left, clip.rect->bottom - box.top});
            for (const auto& [poly, mode] : clip.polygons) {
                std::vector<Point> moved = poly;
                for (Point& q : moved) q = {q.x - box.left, q.y - box.top};
                s->intersectClipPolygon(moved, mode);
            }
            paint(*s, Point{box.left, box.top});
            (pass ? b : a) = *s->image();
        }
        std::vector<bool> on(static_cast<std::size_t>(box.width()) * static_cast<std::size_t>(box.height()));
        QImage colours(box.width(), box.height(), QImage::Format_RGB32);
        for (int y = 0; y < box.height(); ++y)
            for (int x = 0; x < box.width(); ++x) {
                // Alpha is forced to opaque on both sides, so the comparison looks at colour
                // alone.
                const QRgb pa = a.pixel(x, y) | 0xFF000000u, pb = b.pixel(x, y) | 0xFF000000u;
                const bool set = pa != 0xFF000000u || pb != 0xFFFFFFFFu;
                on[static_cast<std::size_t>(y * box.width() + x)] = set;
                // Painted black reads as untouched in the first pass, so its colour comes from the
                // second. Unset pixels must be black, because the colours are laid with OR and
                // anything else would show.
                colours.setPixel(x, y, set ? (pa != 0xFF000000u ? pa : pb) : 0xFF000000u);
            }
        maskedPicture(box.left, box.top, colours, on);
    }

    // The set pixels of a picture over what is drawn: a mask laid with AND,
    // then the colours (black where not set) with OR.
    void maskedPicture(int x, int y, const QImage& colours, const std::vector<bool>& on) {
        if (std::none_of(on.begin(), on.end(), [](bool v) { return v; })) return;
        prepareClip();
        const int w = colours.width(), h = colours.height();
        if (std::all_of(on.begin(), on.end(), [](bool v) { return v; })) {
            stretchDib(x, y, w, h, dib24(colours), 0x00CC0020);
            return;
        }
        stretchDib(x, y, w, h, dibMask(on, w, h), 0x008800C6);
        stretchDib(x, y, w, h, dib24(colours), 0x00EE0086);
    }
    // Reads the source size back from the low words of the DIB's width and height fields, so it
    // always matches the data. It sets no clip itself: the caller must have called prepareClip.
    void stretchDib(int x, int y, int w, int h, const std::string& dib, std::uint32_t rop) {
        const int sw = static_cast<int>(static_cast<std::uint32_t>(static_cast<unsigned char>(dib[4])) |
                                        static_cast<std::uint32_t>(static_cast<unsigned char>(dib[5])) << 8);
        const int sh = static_cast<int>(static_cast<std::uint32_t>(static_cast<unsigned char>(dib[8])) |
                                        static_cast<std::uint32_t>(static_cast<unsigned char>(dib[9])) << 8);
        record(0x0F43, {rop & 0xFFFF, rop >> 16, 0, sh, sw, 0, 0, h, w, y, x}, dib);
    }

    void flushTiles() {
        if (tiles.empty()) return;
        // The tiles are taken out first, so the member is already empty while they are written.
        // They do not overlap, so their order does not affect the result.
        auto all = std::move(tiles);
        tiles.clear();
        for (auto& [key, img] : all) {
            std::vector<bool> on(static_cast<std::size_t>(kTile * kTile));
            QImage colours(kTile, kTile, QImage::Format_RGB32);
            int x0 = kTile, y0 = kTile, x1 = -1, y1 = -1;
            for (int y = 0; y < kTile; ++y)
                for (int x = 0; x < kTile; ++x)
                    if (qAlpha(img.pixel(x, y))) {
                        // Finds the smallest box around the set pixels, so that a few pixels do
                        // not cost a whole tile. Pixels (10,20) and (12,21) give a part 3 wide and
                        // 2 high.
                        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                    }
            if (x1 < 0) continue;
            const int w = x1 - x0 + 1, h = y1 - y0 + 1;
            std::vector<bool> cut(static_cast<std::size_t>(w * h));
            QImage part(w, h, QImage::Format_RGB32);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const QRgb p = img.pixel(x0 + x, y0 + y);
                    cut[static_cast<std::size_t>(y * w + x)] = qAlpha(p) != 0;
                    // Unset pixels become opaque black, as maskedPicture needs for its OR step.
                    part.setPixel(x, y, qAlpha(p) ? p : 0xFF000000u);
                }
            maskedPicture(key.first * kTile + x0, key.second * kTile + y0, part, cut);
        }
    }

    // ------------------------------------------------------------ the recorder
    void lineTo(const Canvas& c, Point from, Point to) override {
        flushTiles();
        if (!run.empty() && run.back() == from && samePen(runPen, c.pen()) && runPen.mode == c.pen().mode) {
            run.push_back(to);
            return;
        }
        flushRun();
        runPen = c.pen();
        run = {from, to};
    }
    void polyline(const Canvas& c, std::span<const Point> points) override {
        flush();
        strokePolyline(c.pen(), {points.begin(), points.end()}, false);
    }
    // `counts` splits `points` into consecutive lines, so its sum must not exceed the number of
    // points.
    void polyPolyline(const Canvas& c, std::span<const Point> points, std::span<const int> counts) override {
        flush();
        std::size_t at = 0;
        for (int n : counts) {
            strokePolyline(c.pen(), {points.begin() + static_cast<std::ptrdiff_t>(at),
                                     points.begin() + static_cast<std::ptrdiff_t>(at + static_cast<std::size_t>(n))},
                           false);
            at += static_cast<std::size_t>(n);
        }
    }
    // Fill and border go out in one record only when both are wanted, no polygon clips and the
    // points fit the safe range. Otherwise the fill goes first without a pen and the uncut outline
    // is stroked over it, so no border appears along cut edges.
    void polygon(const Canvas& c, std::span<const Point> points, FillMode mode, Parts parts) override {
        flush();
        const std::vector<Point> pts(points.begin(), points.end());
        const bool fill = parts != Parts::Border && c.brush().style != BrushStyle::Clear;
        const bool border = parts != Parts::Fill && c.pen().style != PenStyle::Null;
        if (fill) {
            if (!clip.polygons.empty()) {
                Rect box = boundsOf(pts);
                picture(c, box, [&](Canvas& s, Point o) {
                    std::vector<Point> moved = pts;
                    for (Point& q : moved) q = {q.x - o.x, q.y - o.y};
                    // The border is left out of the bitmap, since it is stroked afterwards as
                    // lines.
                    s.setPenStyle(PenStyle::Null);
                    s.fillPolygon(moved, mode);
                });
            } else if (border && parts == Parts::FillAndBorder) {
                if (std::all_of(pts.begin(), pts.end(), [&](Point q) {
                        return q.x >= safeX0 && q.x <= safeX1 && q.y >= safeY0 && q.y <= safeY1;
                    })) {
                    fillState(c, c.brush(), c.pen(), mode);
                    recordPoints(0x0324, pts);
                    return;
                }
                fillPolygon(c, pts, mode, c.brush(), nullPen(c.pen()));
            } else {
                fillPolygon(c, pts, mode, c.brush(), nullPen(c.pen()));
            }
        }
        if (border) strokePolyline(c.pen(), pts, true);
    }
    // Needs at least one point. Right and bottom lie one past the largest coordinate, so points
    // from 0 to 9 give a box of width 10.
    static Rect boundsOf(const std::vector<Point>& pts) {
        Rect r{pts.front().x, pts.front().y, pts.front().x + 1, pts.front().y + 1};
        for (const Point& p : pts) {
            r.left = std::min(r.left, p.x), r.top = std::min(r.top, p.y);
            r.right = std::max(r.right, p.x + 1), r.bottom = std::max(r.bottom, p.y + 1);
        }
        return r;
    }
    bool boxFits(const Rect& b) const {
        return b.left >= safeX0 && b.right <= safeX1 && b.top >= safeY0 && b.bottom <= safeY1;
    }
    // The direct record carries fill and border together. When the box leaves the safe range or
    // polygons clip it, the two are drawn separately from the corners.
    void rectangle(const Canvas& c, const Rect& box) override {
        flush();
        if (clip.polygons.empty() && boxFits(box)) {
            fillState(c, c.brush(), c.pen(), FillMode::Alternate);
            record(0x041B, {box.bottom, box.right, box.top, box.left});
            return;
        }
        // The box's right and bottom are exclusive, so the outline runs on the last row and column
        // inside: a box from 0 to 10 has corners at 0 and 9.
        const std::vector<Point> corners{{box.left, box.top}, {box.right - 1, box.top}, {box.right - 1, box.bottom - 1},
                                         {box.left, box.bottom - 1}};
        if (c.brush().style != BrushStyle::Clear) {
            if (clip.polygons.empty()) fillPolygon(c, corners, FillMode::Alternate, c.brush(), nullPen(c.pen()));
            else
                clippedFill(c, box, c.brush(), c.pen().mode, true, [&](Canvas& s, Point o) {
                    s.setPenStyle(PenStyle::Null);
                    s.rectangle(box.left - o.x, box.top - o.y, box.right - o.x, box.bottom - o.y);
                });
        }
        strokePolyline(c.pen(), corners, true);
    }
    // Outside the direct case the outline is a ring of points that can be cut like any polyline.
    // Under polygon clips the fill is painted as pixels, as it has no simple cut shape.
    void ellipse(const Canvas& c, const Rect& box) override {
        flush();
        if (clip.polygons.empty() && boxFits(box)) {
            fillState(c, c.brush(), c.pen(), FillMode::Alternate);
            record(0x0418, {box.bottom, box.right, box.top, box.left});
            return;
        }
        const std::vector<Point> ring = ellipsePoints(box, 0, 2 * std::numbers::pi, true);
        if (c.brush().style != BrushStyle::Clear) {
            if (clip.polygons.empty()) fillPolygon(c, ring, FillMode::Alternate, c.brush(), nullPen(c.pen()));
            else
                picture(c, box, [&](Canvas& s, Point o) {
                    s.setPenStyle(PenStyle::Null);
                    s.ellipse(box.left - o.x, box.top - o.y, box.right - o.x, box.bottom - o.y);
                });
        }
        strokePolyline(c.pen(), ring, true);
    }
    // Arcs go as polylines: readers differ on an arc's direction and ends.
    void arc(const Canvas& c, const Rect& box, Point start, Point end) override {
        flush();
        const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
        const double rx = std::max(box.width() / 2.0, 1e-9), ry = std::max(box.height() / 2.0, 1e-9);
        const double a0 = std::atan2(-(start.y - cy) / ry, (start.x - cx) / rx);
        const double a1 = std::atan2(-(end.y - cy) / ry, (end.x - cx) / rx);
        // Full turns are added until the sweep is positive, so the arc runs counter-clockwise and
        // equal ends give a whole ellipse. In a 100 by 100 box, right to top sweeps a quarter turn
        // and top to right three quarters.
        double sweep = a1 - a0;
        while (sweep <= 1e-12) sweep += 2 * std::numbers::pi;
        strokePolyline(c.pen(), ellipsePoints(box, a0, sweep, false), false);
    }
    void fillRect(const Canvas& c, const Rect& box, const Brush& b) override {
        flush();
        if (!clip.polygons.empty()) {
            clippedFill(c, box, b, PenMode::Copy, true, [&](Canvas& s, Point o) {
                s.fillRect({box.left - o.x, box.top - o.y, box.right - o.x, box.bottom - o.y}, b);
            });
            return;
        }
        patternRect(c, box, b, 0x00F00021);
    }
    // Fills with brush `b` under the raster operation given in the record itself, split into low
    // and high words. The box is cut to the safe range first, and nothing is written if it ends up
    // empty.
    void patternRect(const Canvas& c, Rect box, const Brush& b, std::uint32_t rop) {
        box = {std::max(box.left, safeX0), std::max(box.top, safeY0), std::min(box.right, safeX1),
               std::min(box.bottom, safeY1)};
        if (box.isEmpty()) return;
        fillState(c, b, c.pen(), FillMode::Alternate);
        record(0x061D, {rop & 0xFFFF, rop >> 16, box.height(), box.width(), box.top, box.left});
    }
    void patBlt(const Canvas& c, const Rect& box, RasterOp op) override {
        flush();
        if (!clip.polygons.empty()) {
            picture(c, box, [&](Canvas& s, Point o) {
                s.patBlt({box.left - o.x, box.top - o.y, box.right - o.x, box.bottom - o.y}, op);
            });
            return;
        }
        patternRect(c, box, c.brush(), static_cast<std::uint32_t>(op));
    }
    void image(const Canvas& c, const Rect& target, bool mirrorX, bool mirrorY, const QImage& picture,
               RasterOp op) override {
        flush();
        if (picture.isNull() || target.isEmpty()) return;
        // Mirroring comes first, so the source part below can be worked out as for an unmirrored
        // picture. The conversion gives dib24 the 32-bit pixels it reads.
        const QImage img = picture.mirrored(mirrorX, mirrorY).convertToFormat(QImage::Format_RGB32);
        // The part on the device.
        const Rect on{std::max(target.left, 0), std::max(target.top, 0), std::min(target.right, width),
                      std::min(target.bottom, height)};
        if (on.isEmpty()) return;
        // Source pixels per target pixel. A 100-pixel-wide image on a target from -50 to 150 gives
        // 0.5; the device cuts off the left 50, so source columns 25 to 100 are stretched over 0
        // to 150.
        const double fx = double(img.width()) / target.width(), fy = double(img.height()) / target.height();
        const int sx0 = std::clamp(static_cast<int>(std::floor((on.left - target.left) * fx)), 0, img.width() - 1);
        const int sy0 = std::clamp(static_cast<int>(std::floor((on.top - target.top) * fy)), 0, img.height() - 1);
        // Rounding outwards keeps partly covered source pixels, and the lower limit of sx0 + 1
        // ensures at least one column even when the picture is greatly enlarged.
        const int sx1 = std::clamp(static_cast<int>(std::ceil((on.right - target.left) * fx)), sx0 + 1, img.width());
        const int sy1 = std::clamp(static_cast<int>(std::ceil((on.bottom - target.top) * fy)), sy0 + 1, img.height());
        const QImage part = img.copy(sx0, sy0, sx1 - sx0, sy1 - sy0);
        if (!clip.polygons.empty()) {
            // The parameter named `picture` hides the method of that name, hence the explicit
            // `this`.
            this->picture(c, on, [&](Canvas& s, Point o) {
                auto src = Canvas::forImage(const_cast<QImage*>(&part));
                s.stretchBlt(on.left - o.x, on.top - o.y, on.width(), on.height(), *src, 0, 0, part.width(),
                             part.height(), op);
            });
            return;
        }
        prepareClip();
        stretchDib(on.left, on.top, on.width(), on.height(), dib24(part), static_cast<std::uint32_t>(op));
    }
    // Pixels are gathered and written later as pictures, since a record for each would bloat the
    // file. Pixel (300, 10) goes to tile (1, 0) at (44, 10), and setting a pixel again simply
    // overwrites its colour.
    void setPixel(const Canvas&, int x, int y, Colour colour) override {
        flushRun();
        QImage& tile = tiles[{x / kTile, y / kTile}];
        if (tile.isNull()) {
            tile = QImage(kTile, kTile, QImage::Format_ARGB32);
            // Clears the new tile to alpha 0, as a fresh QImage holds undefined pixels.
            tile.fill(0);
        }
        tile.setPixel(x % kTile, y % kTile, gdi::toQRgb(colour));
    }
    void textOut(const Canvas& c, int x, int y, std::string_view utf8) override {
        flush();
        // Text is dropped when its anchor lies outside the safe range, because a 16-bit coordinate
        // could not be relied on to hold it.
        if (x < safeX0 || x > safeX1 || y < safeY0 || y > safeY1) return;
        // The bytes must match the character set that useFont writes into the font record. The
        // byte count, not the number of characters, goes into the record and so has to fit one
        // word.
        const std::string bytes = text::fromUtf8(utf8, text::CodePage::Cp1250);
        if (bytes.empty() || bytes.size() > 32000) return;
        if (!clip.polygons.empty()) {
            const gdi::Size e = c.textExtent(utf8);
            // Width plus height is at least as long as the text's diagonal, so a square this far
            // out on each side holds the text at any angle. An extent of 80 by 16 gives 96, thus a
            // box of 192.
            const int r = e.cx + e.cy;
            picture(c, {x - r, y - r, x + r, y + r}, [&](Canvas& s, Point o) {
                // picture() copies pen, brush and background but not the text settings, so they
                // are set here.
                s.setFont(c.font());
                s.setTextColour(c.textColour());
                s.setTextAlign(c.textAlign());
                s.textOut(x - o.x, y - o.y, utf8);
            });
            return;
        }
        prepareClip();
        useFont(c.font());
        attribute(textColour, c.textColour(), 0x0209);
        attribute(bkMode, static_cast<int>(c.backgroundMode()), 0x0102);
        attribute(bkColour, c.backgroundColour(), 0x0201);
        attribute(textAlign, static_cast<int>(c.textAlign()), 0x012E);
        record(0x0A32, {y, x, static_cast<long long>(bytes.size()), 0}, bytes);
    }

    // Waiting lines and pixels must go out first, as they were drawn under the old clip and
    // flushing uses the current one. Without `intersect`, the old rectangle and polygons are both
    // dropped.
    void clipPolygon(const Canvas&, std::span<const Point> points, FillMode mode, bool intersect) override {
        flush();
        if (!intersect) clip = {};
        clip.polygons.push_back({{points.begin(), points.end()}, mode});
    }
    void clipRect(const Canvas&, const Rect& box, bool intersect) override {
        flush();
        if (!intersect) clip = {};
        // Intersecting may leave a rectangle with right below left; prepareClip then treats it as
        // empty. With no rectangle yet, the new one is taken as it is and the polygons stay.
        if (intersect && clip.rect)
            clip.rect = Rect{std::max(clip.rect->left, box.left), std::max(clip.rect->top, box.top),
                             std::min(clip.rect->right, box.right), std::min(clip.rect->bottom, box.bottom)};
        else
            clip.rect = box;
    }
    void clipCleared(const Canvas&) override {
        flush();
        clip = {};
    }
    // `depth` counts the saved states including this one, so the stack is brought to depth - 1
    // entries and then grows to `depth`.
    void saved(const Canvas&, int depth) override {
        flush();
        stack.resize(static_cast<std::size_t>(std::max(depth - 1, 0)));
        stack.push_back(clip);
    }
    // `depth` is the number of saved states left. After two saves, a restore to depth 1 takes the
    // clip from stack[1] and leaves one entry. A depth the stack does not reach changes nothing.
    void restored(const Canvas&, int depth) override {
        flush();
        if (static_cast<std::size_t>(depth) < stack.size()) {
            clip = stack[static_cast<std::size_t>(depth)];
            stack.resize(static_cast<std::size_t>(depth));
        }
    }

    // Builds the result as placeable header, metafile header and records. The records must be
    // complete first, because the header states their total size, the largest one and the number
    // of object slots.
    std::string finish() {
        flush();
        // Returning to the saved state deselects the objects made here, so the deletions that
        // follow do not hit one still in use.
        if (clipEmitted) record(0x0127, {-1});
        for (std::size_t i = 0; i < handles.size(); ++i)
            if (handles[i]) record(0x01F0, {static_cast<long long>(i)});
        record(0x0000, {});
        Words f;
        // The placeable header: the window at `dpi` units per inch.
        const std::uint16_t placeable[10] = {0xCDD7, 0x9AC6, 0, 0, 0, static_cast<std::uint16_t>(width),
                                             static_cast<std::uint16_t>(height), static_cast<std::uint16_t>(std::min(dpi, 65535)),
                                             0, 0};
        std::uint16_t sum = 0;
        for (std::uint16_t w : placeable) {
            f.u16(w);
            // The checksum is the XOR of the ten words before it, so it must follow them directly.
            sum ^= w;
        }
        f.u16(sum);
        f.u16(1);       // in memory
        f.u16(9);       // header words
        f.u16(0x0300);  // version
        // The size is in words and covers this 9-word header and the records, but not the
        // placeable header. With 100 bytes of records it is 59.
        f.u32(static_cast<std::uint32_t>(9 + out.size() / 2));
        // Slots are reused, so the length of `handles` is the largest number of objects alive at
        // once, not the number made.
        f.u16(static_cast<long long>(std::max<std::size_t>(handles.size(), 1)));
        f.u32(maxRecord);
        f.u16(0);
        finished = true;
        return f.str() + out;
    }
};

}  // namespace kavro::metafile::wmfwriter

namespace kavro::metafile {

// Gives the header's private type the recorder's members and constructors without showing them to
// users of WmfCanvas.
struct WmfCanvas::Impl : wmfwriter::Recorder {
    using Recorder::Recorder;
};

WmfCanvas::WmfCanvas(int width, int height, int dpi) : d_(std::make_unique<Impl>(width, height, dpi)) {}
// Defined here because destroying the unique_ptr needs the complete Impl type.
WmfCanvas::~WmfCanvas() = default;

// The reference is valid only as long as this WmfCanvas lives, since the recorder owns the canvas.
gdi::Canvas& WmfCanvas::canvas() { return *d_->canvas; }

// Gives the file once: a second call returns an empty string instead of adding another set of
// closing records.
std::string WmfCanvas::finish() {
    if (d_->finished) return {};
    return d_->finish();
}

}  // namespace kavro::metafile
