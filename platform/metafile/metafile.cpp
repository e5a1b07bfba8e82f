/*
 * Plays the records of a WMF or EMF picture through QPainter into a transparent image. A player
 * walks the records in file order; each one changes the device context or the object table, or
 * hands a shape in logical coordinates to the drawing methods shared in Player. Shapes pass
 * through prepare(), which maps them to the image and sets clip, pen and brush, or, with no
 * painter, only adds up their bounds; text does these steps itself. The formats differ in record
 * layout, in how objects get their numbers and in pageTransform().
 */
#include "platform/metafile/metafile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QTransform>

#include "platform/gdi/fontmap.h"
#include "platform/text/codepage.h"

namespace kavro::metafile {

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
// Each saved state is a full copy of the device context, so a file of nothing but save records
// needs a bound.
constexpr std::size_t kMaxSavedStates = 1000;
constexpr std::size_t kMaxObjects = 65536;
constexpr int kMaxTextChars = 8192;
// Shapes reaching further than this from the image, in pixels, are not drawn.
constexpr double kMaxDeviceCoord = double(1 << 16);

// Little-endian reads that give 0 and mark the view bad past its end.
struct View {
    const unsigned char* p = nullptr;
    std::size_t n = 0;
    // Stays set once a read has failed, so a caller can read many fields and test it once at the
    // end. It is mutable because the reads are const.
    mutable bool bad = false;

    // Subtracts only after off <= n is known, so no sum can overflow. With n = 10, a read of 4
    // bytes at 8 compares 4 with 2 and fails.
    bool has(std::size_t off, std::size_t len) const { return off <= n && len <= n - off; }
    std::uint32_t get(std::size_t off, int len) const {
        if (!has(off, std::size_t(len))) {
            bad = true;
            return 0;
        }
        std::uint32_t v = 0;
        // Goes from the last byte down: the bytes 01 02 give 02 first and then 0x0201, whatever
        // the machine's own byte order.
        for (int i = len - 1; i >= 0; --i) v = (v << 8) | p[off + std::size_t(i)];
        return v;
    }
    std::uint8_t u8(std::size_t off) const { return std::uint8_t(get(off, 1)); }
    std::uint16_t u16(std::size_t off) const { return std::uint16_t(get(off, 2)); }
    std::int16_t i16(std::size_t off) const { return std::int16_t(u16(off)); }
    std::uint32_t u32(std::size_t off) const { return get(off, 4); }
    std::int32_t i32(std::size_t off) const { return std::int32_t(u32(off)); }
    float f32(std::size_t off) const {
        const std::uint32_t v = u32(off);
        float f;
        // Copies the bits, since reading an integer through a float pointer is undefined.
        std::memcpy(&f, &v, 4);
        return f;
    }
    // The part has a bad flag of its own: a read past its end marks the part and not the view it
    // came from. A part that does not fit is bad from the start, and this view stays unmarked.
    View sub(std::size_t off, std::size_t len) const {
        if (!has(off, len)) return View{nullptr, 0, true};
        return View{p + off, len, false};
    }
};

View viewOf(std::string_view s) { return View{reinterpret_cast<const unsigned char*>(s.data()), s.size(), false}; }

// Red is in the lowest byte: 0x000000FF is red and 0x00FF0000 is blue.
QColor colorRef(std::uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// A packed DIB (header, colour table, bits) or the two parts apart, as an
// image; null when it does not decode or is too large.
QImage decodeDib(View info, View bits) {
    // Builds a BMP file in memory, a 14-byte file header before the DIB, and lets Qt decode it.
    // The checks come first, so the sizes a header claims cost no memory unless the data can back
    // them up. A null bits.p means that the bits follow the colour table inside info.
    const std::uint32_t headerSize = info.u32(0);
    std::int64_t w = 0, h = 0;
    int bitCount = 0;
    std::uint32_t compression = 0, used = 0;
    std::size_t entry = 4;
    if (headerSize == 12) {
        w = info.u16(4);
        h = info.u16(6);
        bitCount = info.u16(10);
        // Colour table entries have three bytes after the 12-byte header and four after the longer
        // ones.
        entry = 3;
    } else if (headerSize >= 40 && headerSize <= 124) {
        w = info.i32(4);
        // Negative for rows stored from the top down, so the checks below use its absolute value.
        h = info.i32(8);
        bitCount = info.u16(14);
        compression = info.u32(16);
        used = info.u32(32);
    } else {
        return {};
    }
    if (info.bad || w <= 0 || h == 0 || std::abs(h) > kMaxSide || w > kMaxSide || w * std::abs(h) > kMaxPixels) return {};
    if (used > 256) return {};
    // Zero used colours means the full table for the depth: 16 entries at 4 bits, 256 at 8, none
    // above that.
    std::size_t colours = used != 0 ? used : (bitCount <= 8 ? std::size_t(1) << bitCount : 0);
    std::size_t table = colours * entry;
    // After a 40-byte header the three masks of compression 3 take another 12 bytes; longer
    // headers hold the masks within themselves.
    if (headerSize == 40 && (compression == 3 || compression == 6)) table += compression == 3 ? 12 : 16;
    const std::size_t infoBytes = std::size_t(headerSize) + table;
    const std::size_t available = bits.p == nullptr ? (info.n > infoBytes ? info.n - infoBytes : 0) : bits.n;
    // The bits must be there: whole rows, or for run lengths enough runs.
    const std::uint64_t pixels = std::uint64_t(w) * std::uint64_t(std::abs(h));
    if (compression == 0 || compression == 3) {
        // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
        // = 4 units, so 16 bytes.
        const std::uint64_t row = ((std::uint64_t(w) * std::uint64_t(bitCount) + 31) / 32) * 4;
        if (bitCount == 0 || row * std::uint64_t(std::abs(h)) > available) return {};
    } else if (compression == 1 || compression == 2) {
        // A two-byte run covers at most 255 pixels, less than 128 for each byte, so a larger claim
        // cannot be met by the data.
        if (pixels > std::uint64_t(available) * 128) return {};
    } else {
        return {};
    }
    QByteArray file("BM", 2);
    const bool packed = bits.p == nullptr;
    const std::size_t bitsBytes = available;
    // With the parts apart, info must itself hold the header and the whole colour table, as
    // infoBytes are copied from it below.
    if (!packed && info.n < infoBytes) return {};
    const std::size_t total = 14 + infoBytes + bitsBytes;
    if (total > kMaxBytes) return {};
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) file += char((v >> (8 * i)) & 0xFF);
    };
    put32(std::uint32_t(total));
    put32(0);
    // Where the bits begin in the file: with a 40-byte header and 256 colours, 14 + 40 + 1024 =
    // 1078.
    put32(std::uint32_t(14 + infoBytes));
    if (packed) {
        file.append(reinterpret_cast<const char*>(info.p), qsizetype(info.n));
    } else {
        file.append(reinterpret_cast<const char*>(info.p), qsizetype(infoBytes));
        file.append(reinterpret_cast<const char*>(bits.p), qsizetype(bits.n));
    }
    QImage img;
    if (!img.loadFromData(file, "BMP")) return {};
    return img;
}

struct Pen {
    bool null = false;
    QColor color = Qt::black;
    double width = 0;  // logical; 0: one pixel
    // The dash pattern is in the low four bits, the cap in 0xF00 and the join in 0xF000; qtPen()
    // takes them apart.
    int style = 0;
};
struct Brush {
    int style = 0;  // 0 solid, 1 none, 2 hatched
    QColor color = Qt::white;
    int hatch = 0;
};
struct Font {
    QString face;
    double height = 0;  // logical: < 0 character height, > 0 cell height
    int weight = 400;
    bool italic = false, underline = false, strikeOut = false;
    int escapement = 0;  // tenths of a degree
    int charset = 0;
};
// A slot of an object that is not drawn with (a palette, a region).
struct Taken {};
using Object = std::variant<std::monostate, Taken, Pen, Brush, Font>;

// Everything save() and restore() must cover lives here, and a state is saved by copying the whole
// struct. A new setting that files can save belongs here and not in Player.
struct Dc {
    Pen pen;
    Brush brush;
    Font font;
    QColor text = Qt::black, background = Qt::white;
    bool opaque = true;
    int textAlign = 0;
    Qt::FillRule fill = Qt::OddEvenFill;
    int mapMode = 1;
    QPointF winOrg{0, 0}, winExt{1, 1}, vpOrg{0, 0}, vpExt{1, 1};
    // Tells a window set by the file from the default extent of 1 by 1; the WMF player uses its
    // fallback window while this is false.
    bool winExtSet = false;
    // Identity unless an EMF record sets it.
    QTransform world;
    QPointF current{0, 0};
    // Kept in image pixels, so a later change of the mapping does not move a clip already set.
    // Without a value nothing is clipped.
    std::optional<QRectF> clip;  // image pixels
};

// What both players share: the device context, the objects, the drawing.
class Player {
public:
    // The painter may be null: the records are then played only to measure what they cover.
    Player(QPainter* painter, QSize size) : p_(painter), size_(size) {}

protected:
    // The logical-to-image transform of the current state.
    virtual QTransform pageTransform() const = 0;

    // Qt multiplies from the left, so a point goes through the world transform first and the page
    // mapping second.
    QTransform full() const { return dc_.world * pageTransform(); }

    bool usable(const QTransform& t) const {
        const double v[] = {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
        for (double x : v)
            if (!std::isfinite(x) || std::abs(x) > 1e12) return false;
        // Also catches the all-zero matrix with which pageTransform() reports that there is no
        // usable mapping.
        return std::abs(t.determinant()) > 1e-18;
    }

    // Sets the painter for a shape in logical coordinates; false when it
    // would land absurdly far away or the state cannot map it.
    bool prepare(const QRectF& logicalBounds) {
        if (!p_) {
            // When measuring, bounds stay in logical units, and false keeps the caller from
            // touching the null painter.
            extend(logicalBounds);
            return false;
        }
        const QTransform t = full();
        if (!usable(t)) return false;
        const QRectF d = t.mapRect(logicalBounds);
        // Tested separately, because every comparison with NaN is false and the distance test
        // below would let it through.
        if (!std::isfinite(d.left()) || !std::isfinite(d.right()) || !std::isfinite(d.top()) || !std::isfinite(d.bottom()))
            return false;
        if (std::abs(d.left()) > kMaxDeviceCoord || std::abs(d.right()) > kMaxDeviceCoord ||
            std::abs(d.top()) > kMaxDeviceCoord || std::abs(d.bottom()) > kMaxDeviceCoord)
            return false;
        // Must come before setTransform(), as it may reset the painter's transform. Pen and brush
        // are set last, and callers change them only after prepare() has returned.
        applyClip();
        p_->setTransform(t);
        p_->setPen(qtPen(t));
        p_->setBrush(qtBrush());
        return true;
    }

    void applyClip() {
        if (!dc_.clip) {
            p_->setClipping(false);
            return;
        }
        // setClipRect() reads its rectangle through the current transform; the clip is in pixels
        // already, so the transform must be the identity here.
        p_->setTransform(QTransform());
        p_->setClipRect(*dc_.clip);
    }

    // Narrows the clip to a logical rectangle.
    void intersectClip(const QRectF& logical) {
        const QTransform t = full();
        if (!usable(t)) return;
        QRectF d = t.mapRect(logical.normalized());
        // A clip can only shrink here; restore() is what brings back a wider one.
        if (dc_.clip) d = d.intersected(*dc_.clip);
        dc_.clip = d;
    }

    // Joins the edges by hand, since QRectF::united() passes over a rectangle with neither width
    // nor height, such as the point a text stands at. Bounds of (0,0)-(10,10) and a point at
    // (30,5) give (0,0)-(30,10).
    void extend(const QRectF& r) {
        const QRectF n = r.normalized();
        if (!seen_) {
            bounds_ = n;
        } else {
            bounds_ = QRectF(QPointF(std::min(bounds_.left(), n.left()), std::min(bounds_.top(), n.top())),
                             QPointF(std::max(bounds_.right(), n.right()), std::max(bounds_.bottom(), n.bottom())));
        }
        seen_ = true;
    }

    QPen qtPen(const QTransform& t) const {
        if (dc_.pen.null || dc_.pen.style == 5) return QPen(Qt::NoPen);
        QPen pen(dc_.pen.color);
        // The determinant is the change of area, so its root is the mean scale of both axes: 0.1
        // by 0.4 gives 0.2.
        const double scale = std::sqrt(std::abs(t.determinant()));
        // Thin lines get a fixed width of one pixel, or they would fade away in a small image. At
        // scale 0.2 a width of 5 is one pixel and becomes cosmetic; a width of 20 is 4 pixels and
        // stays logical.
        if (dc_.pen.width * scale < 1.5) {
            pen.setWidth(0);
            pen.setCosmetic(true);
        } else {
            // No wider than the image, whatever the file says.
            pen.setWidthF(std::min(dc_.pen.width, double(size_.width() + size_.height()) / std::max(scale, 1e-9)));
        }
        // Styles not listed, solid among them, keep Qt's solid line.
        switch (dc_.pen.style & 0xF) {
        case 1: pen.setStyle(Qt::DashLine); break;
        case 2: pen.setStyle(Qt::DotLine); break;
        case 3: pen.setStyle(Qt::DashDotLine); break;
        case 4: pen.setStyle(Qt::DashDotDotLine); break;
        default: break;
        }
        const int cap = dc_.pen.style & 0xF00, join = dc_.pen.style & 0xF000;
        pen.setCapStyle(cap == 0x100 ? Qt::SquareCap : cap == 0x200 ? Qt::FlatCap : Qt::RoundCap);
        pen.setJoinStyle(join == 0x1000 ? Qt::BevelJoin : join == 0x2000 ? Qt::MiterJoin : Qt::RoundJoin);
        return pen;
    }

    QBrush qtBrush() const {
        switch (dc_.brush.style) {
        case 1: return QBrush(Qt::NoBrush);
        case 2: {
            static constexpr Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                         Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
            // The number comes straight from the file, so it is checked before it indexes the
            // table; an unknown hatch fills solid.
            const int h = dc_.brush.hatch;
            return QBrush(dc_.brush.color, h >= 0 && h < 6 ? hatches[h] : Qt::SolidPattern);
        }
        default: return QBrush(dc_.brush.color);
        }
    }

    static QRectF boundsOf(const QPolygonF& poly) {
        return poly.isEmpty() ? QRectF() : poly.boundingRect();
    }

    void polyline(const QPolygonF& poly) {
        if (poly.size() < 2) return;
        // Between the start of a path and its painting, shapes are only collected, in logical
        // coordinates; fillPath() maps them later with the transform in force then.
        if (inPath_) {
            path_.moveTo(poly.front());
            for (qsizetype i = 1; i < poly.size(); ++i) path_.lineTo(poly[i]);
            return;
        }
        if (!prepare(boundsOf(poly))) return;
        p_->drawPolyline(poly);
    }

    void polygon(const QPolygonF& poly) {
        if (poly.size() < 2) return;
        if (inPath_) {
            path_.addPolygon(poly);
            path_.closeSubpath();
            return;
        }
        if (!prepare(boundsOf(poly))) return;
        p_->drawPolygon(poly, dc_.fill);
    }

    void polyPolygon(const std::vector<QPolygonF>& polys) {
        // All the polygons go into one path, so the fill rule works across them: with the odd-even
        // rule a ring inside another leaves a hole. Drawn one by one, the inner one would be
        // filled over.
        QPainterPath path;
        path.setFillRule(dc_.fill);
        for (const QPolygonF& poly : polys) {
            if (poly.size() < 2) continue;
            path.addPolygon(poly);
            path.closeSubpath();
        }
        if (inPath_) {
            path_.addPath(path);
            return;
        }
        if (path.isEmpty() || !prepare(path.boundingRect())) return;
        p_->drawPath(path);
    }

    void polyPolyline(const std::vector<QPolygonF>& polys) {
        for (const QPolygonF& poly : polys) polyline(poly);
    }

    void bezier(const QPolygonF& pts, bool fromCurrent) {
        QPainterPath path;
        // Each curve takes three points, after a start that is either the current position or the
        // first point. With 7 points and no current position, curves begin at indexes 1 and 4;
        // points left over at the end are ignored.
        qsizetype i = 0;
        if (fromCurrent) {
            path.moveTo(dc_.current);
        } else {
            if (pts.isEmpty()) return;
            path.moveTo(pts[0]);
            i = 1;
        }
        for (; i + 2 < pts.size(); i += 3) {
            path.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
        }
        if (fromCurrent && !pts.isEmpty()) dc_.current = path.currentPosition();
        if (inPath_) {
            // A curve from the current position continues the open figure; any other starts one of
            // its own.
            if (fromCurrent) path_.connectPath(path);
            else path_.addPath(path);
            return;
        }
        if (!prepare(path.boundingRect())) return;
        // prepare() has set the brush, and drawPath() would fill the area under the open curve
        // with it.
        p_->setBrush(Qt::NoBrush);
        p_->drawPath(path);
    }

    // rx and ry are the full width and height of the corner ellipse, while Qt takes radii, hence
    // the halves. If either is zero or less the corners are square.
    void rectangle(QRectF r, double rx = 0, double ry = 0) {
        r = r.normalized();
        if (inPath_) {
            if (rx > 0 && ry > 0) path_.addRoundedRect(r, rx / 2, ry / 2);
            else path_.addRect(r);
            return;
        }
        if (!prepare(r)) return;
        if (rx > 0 && ry > 0) p_->drawRoundedRect(r, rx / 2, ry / 2);
        else p_->drawRect(r);
    }

    void ellipse(QRectF r) {
        r = r.normalized();
        if (inPath_) {
            path_.addEllipse(r);
            return;
        }
        if (!prepare(r)) return;
        p_->drawEllipse(r);
    }

    void lineTo(QPointF to) {
        if (inPath_) {
            // A path may begin with a line and no move before it; the line then starts at the
            // current position.
            if (path_.elementCount() == 0) path_.moveTo(dc_.current);
            path_.lineTo(to);
            dc_.current = to;
            return;
        }
        const QPolygonF line{dc_.current, to};
        // Moves on even if the line is not drawn, so that a skipped line does not shift the ones
        // after it.
        dc_.current = to;
        if (!prepare(line.boundingRect())) return;
        p_->drawLine(line[0], line[1]);
    }

    void moveTo(QPointF to) {
        dc_.current = to;
        if (inPath_) path_.moveTo(to);
    }

    // Fills a rectangle with the brush (PatBlt) or black or white.
    void patternFill(QRectF r, std::uint32_t rop) {
        r = r.normalized();
        // Comes before the raster operation is looked at, because prepare() sets the pen and brush
        // changed below, and when measuring it counts the area.
        if (!prepare(r)) return;
        p_->setPen(Qt::NoPen);
        if (rop == 0x00000042) p_->setBrush(Qt::black);
        else if (rop == 0x00FF0062) p_->setBrush(Qt::white);
        else if (rop != 0x00F00021) return;  // other raster operations are not drawn
        p_->drawRect(r);
    }

    // A negative width or height in dest means a mirrored picture: the rectangle is normalized for
    // placing, and its signs decide the flip.
    void image(QRectF dest, const QImage& img, QRect src) {
        if (img.isNull()) return;
        const QRectF d = dest.normalized();
        if (!prepare(d)) return;
        const QRect whole = img.rect();
        // A source rectangle that is empty or reaches outside the bitmap is replaced by the whole
        // bitmap.
        if (!src.isValid() || !whole.contains(src)) src = whole;
        QImage part = src == whole ? img : img.copy(src);
        part = part.mirrored(dest.width() < 0, dest.height() < 0);
        p_->drawImage(d, part);
    }

    void fillPath(bool stroke, bool fill) {
        // The path is taken and collecting ends before any return, so a path that cannot be drawn
        // does not swallow the shapes after it.
        inPath_ = false;
        QPainterPath path = path_;
        path_ = QPainterPath();
        path.setFillRule(dc_.fill);
        if (path.isEmpty() || !prepare(path.boundingRect())) return;
        if (!stroke) p_->setPen(Qt::NoPen);
        if (!fill) p_->setBrush(Qt::NoBrush);
        p_->drawPath(path);
    }

    // Text at a logical point: upright whatever the mapping's signs, at the
    // font's height mapped to the image.
    void text(QPointF at, const QString& s, bool updateCurrent) {
        if (s.isEmpty()) return;
        // With bit 1 of the alignment set, the text starts at the current position and the point
        // in the record is ignored.
        if ((dc_.textAlign & 1) && updateCurrent) at = dc_.current;
        if (!p_) {
            // Only the point counts when measuring; the extent of the text would depend on the
            // scale, which is not known yet.
            extend(QRectF(at, QSizeF(0, 0)));
            return;
        }
        const QTransform t = full();
        if (!usable(t)) return;
        const QPointF dev = t.map(at);
        if (!std::isfinite(dev.x()) || !std::isfinite(dev.y()) || std::abs(dev.x()) > kMaxDeviceCoord ||
            std::abs(dev.y()) > kMaxDeviceCoord)
            return;
        // The length in pixels of one logical unit along the y axis, right under rotation too. A
        // font height of -20 at scale 0.5 gives 10 pixels.
        const double scaleY = std::hypot(t.m21(), t.m22());
        double px = std::abs(dc_.font.height) * scaleY;
        if (dc_.font.height == 0) px = 12 * scaleY;
        if (!std::isfinite(px) || px < 0.5) return;
        px = std::min(px, double(kMaxSide));
        QFont f(QString::fromStdString(gdi::drawingFamily(dc_.font.face.toStdString())));
        f.setStyleStrategy(QFont::NoFontMerging);
        f.setPixelSize(std::max(1, int(std::lround(px))));
        if (dc_.font.height > 0) {
            // A cell height: the characters are smaller by the leading.
            const QFontMetricsF m(f);
            // Scales the font so that its whole cell has the wanted height: if 20 pixels were
            // wanted and the font's line is 25 high, the size becomes 20 * 20 / 25 = 16. A font
            // with a line lower than its size is not enlarged.
            if (m.height() > 0) f.setPixelSize(std::clamp(int(std::lround(std::min(px * px / m.height(), px))), 1, kMaxSide));
        }
        f.setWeight(dc_.font.weight >= 600 ? QFont::Bold : QFont::Normal);
        f.setItalic(dc_.font.italic);
        f.setUnderline(dc_.font.underline);
        f.setStrikeOut(dc_.font.strikeOut);
        // Measured again, because the size, weight and slant set since then change the width.
        const QFontMetricsF m(f);
        const double w = m.horizontalAdvance(s);
        // The offset from the reference point to the start of the baseline, in pixels. For a width
        // of 40, centred text (6) starts at -20 and right-aligned text (2) at -40.
        double x = 0, y = 0;
        const int h = dc_.textAlign & 6;
        if (h == 6) x = -w / 2;
        else if (h == 2) x = -w;
        // 0 puts the top of the text at the point, so the baseline lies one ascent lower; 8 puts
        // the bottom there; otherwise the point is on the baseline.
        const int v = dc_.textAlign & 24;
        if (v == 0) y = m.ascent();
        else if (v == 8) y = -m.descent();
        applyClip();
        // Glyphs are drawn in image pixels and not through the mapping, which could mirror them.
        // The reset is needed because applyClip() leaves the transform alone when there is no
        // clip.
        p_->setTransform(QTransform());
        p_->translate(dev);
        // The angle counts counter-clockwise, while Qt turns clockwise for positive angles: 900
        // gives rotate(-90), text running upwards.
        if (dc_.font.escapement != 0) p_->rotate(-dc_.font.escapement / 10.0);
        p_->setRenderHint(QPainter::TextAntialiasing, true);
        if (dc_.opaque) p_->fillRect(QRectF(x, y - m.ascent(), w, m.height()), dc_.background);
        p_->setFont(f);
        p_->setPen(dc_.text);
        p_->drawText(QPointF(x, y), s);
        // The width goes back to logical units: 40 pixels at a scale of 0.5 move the current
        // position by 80.
        if ((dc_.textAlign & 1) && updateCurrent && std::abs(t.m11()) > 0) dc_.current = at + QPointF(w / t.m11(), 0);
    }

    void save() {
        if (saved_.size() < kMaxSavedStates) saved_.push_back(dc_);
    }
    void restore(int which) {
        // Negative: that many states back; positive: that state of the stack.
        std::size_t keep;
        // With three saved states, -1 brings back the third and leaves two, while 1 brings back
        // the first and leaves none. Zero, or a state that does not exist, changes nothing.
        if (which < 0) {
            // Widened before the sign changes, since the lowest int has no positive counterpart.
            const std::size_t back = std::size_t(-std::int64_t(which));
            if (back > saved_.size()) return;
            keep = saved_.size() - back;
        } else {
            if (which == 0 || std::size_t(which) > saved_.size()) return;
            keep = std::size_t(which) - 1;
        }
        dc_ = saved_[keep];
        saved_.resize(keep);
    }

    // Copies the object into the context, so deleting or replacing its slot later does not affect
    // drawing. An empty slot or a Taken one leaves the context as it was.
    void select(const Object& o) {
        if (const Pen* pen = std::get_if<Pen>(&o)) dc_.pen = *pen;
        else if (const Brush* b = std::get_if<Brush>(&o)) dc_.brush = *b;
        else if (const Font* f = std::get_if<Font>(&o)) dc_.font = *f;
    }

    QPainter* p_;
    QSize size_;
    Dc dc_;
    std::vector<Dc> saved_;
    // The index is the number by which the file's records name an object.
    std::vector<Object> objects_;
    // Meaningful only once seen_ is true; an empty rectangle may be a real result.
    QRectF bounds_;
    bool seen_ = false;
    bool inPath_ = false;
    QPainterPath path_;
};

QString decode8(View v, int charset) {
    std::string bytes(reinterpret_cast<const char*>(v.p), v.n);
    // Fixed-length name fields are filled up after a NUL, so the text ends at the first one.
    const auto nul = bytes.find('\0');
    if (nul != std::string::npos) bytes.resize(nul);
    if (charset == 238) return QString::fromStdString(text::toUtf8(bytes, text::CodePage::Cp1250));
    if (charset == 255) return QString::fromStdString(text::toUtf8(bytes, text::CodePage::Cp852));
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

// ---------------------------------------------------------------- WMF

struct WmfLayout {
    View body;        // from the standard header on
    bool placeable = false;
    QRectF box;       // the placeable header's, logical units
    // Logical units to the inch; 0 without a placeable header.
    int inch = 0;
};

std::optional<WmfLayout> wmfLayout(std::string_view bytes) {
    View all = viewOf(bytes);
    WmfLayout l;
    if (all.u32(0) == kPlaceableKey) {
        const int left = all.i16(6), top = all.i16(8), right = all.i16(10), bottom = all.i16(12);
        l.inch = all.u16(14);
        if (all.bad) return std::nullopt;
        l.placeable = true;
        l.box = QRectF(QPointF(left, top), QPointF(right, bottom));
        // In a file shorter than 22 bytes the length wraps round, but sub() looks at the offset
        // first and returns a bad view, which the test below refuses.
        all = all.sub(22, all.n - 22);
    }
    // The header length counts 16-bit words, so 9 means the 18 bytes after which play() starts.
    const std::uint16_t type = all.u16(0), headerWords = all.u16(2);
    if (all.bad || (type != 1 && type != 2) || headerWords != 9) return std::nullopt;
    l.body = all;
    return l;
}

class WmfPlayer : public Player {
public:
    WmfPlayer(QPainter* p, QSize size, const WmfLayout& l) : Player(p, size), layout_(l) {}

    // The logical box the picture covers when the file sets no window.
    void setFallbackWindow(const QRectF& r) { fallback_ = r; }
    std::optional<QRectF> measured() const { return seen_ ? std::optional<QRectF>(bounds_) : std::nullopt; }
    // Tells whether any record of the play set a window, even if a restore has since undone it;
    // dc_.winExtSet speaks only for the current state.
    bool windowSet() const { return windowEverSet_; }

    void play() {
        const View v = layout_.body;
        const std::size_t objects = std::min<std::size_t>(v.u16(10), kMaxObjects);
        // The header fixes the number of slots for the whole play; addObject() does not add more.
        objects_.assign(objects, Object{});
        std::size_t pos = 18;
        for (std::size_t n = 0; n < kMaxRecords && v.has(pos, 6); ++n) {
            const std::uint64_t words = v.u32(pos);
            const std::uint16_t fn = v.u16(pos + 4);
            // Function 0 ends the file. A length under three words would not cover the record's
            // own header, and the loop could stand still.
            if (fn == 0 || words < 3) break;
            const std::uint64_t len = words * 2;
            // A record cut short ends the play, and what was drawn before it stays.
            if (len > v.n - pos) break;
            // Offsets in record() count from the first parameter, after the 4-byte length and the
            // 2-byte function number.
            record(fn, v.sub(pos + 6, std::size_t(len) - 6));
            pos += std::size_t(len);
        }
    }

protected:
    QTransform pageTransform() const override {
        QRectF w;
        // The window fills the image exactly; map mode and viewport play no part. For an image of
        // 200 by 100, origin (0,200) and extent (400,-200) give scales 0.5 and -0.5 and a shift of
        // 100: y = 200 lands on the top row and y = 0 on the bottom edge.
        if (dc_.winExtSet) w = QRectF(dc_.winOrg, QSizeF(dc_.winExt.x(), dc_.winExt.y()));
        else w = fallback_;
        if (w.width() == 0 || w.height() == 0) return QTransform(0, 0, 0, 0, 0, 0);
        const double sx = size_.width() / w.width(), sy = size_.height() / w.height();
        return QTransform(sx, 0, 0, sy, -w.left() * sx, -w.top() * sy);
    }

private:
    void addObject(Object o) {
        // Creation records carry no number; an object gets the lowest free slot, and later records
        // count on that. If slot 1 of four is deleted, the next object becomes number 1. With no
        // slot free the object is dropped.
        for (Object& slot : objects_)
            if (std::holds_alternative<std::monostate>(slot)) {
                slot = std::move(o);
                return;
            }
    }

    QPolygonF points(const View& r, std::size_t off, std::size_t count) const {
        QPolygonF poly;
        // The count is bounded before it is multiplied. Points that do not fit in the record give
        // an empty polygon, which the drawing methods ignore.
        if (count > kMaxPoints || !r.has(off, count * 4)) return poly;
        poly.reserve(qsizetype(count));
        for (std::size_t i = 0; i < count; ++i) poly << QPointF(r.i16(off + 4 * i), r.i16(off + 4 * i + 2));
        return poly;
    }

    void record(std::uint16_t fn, const View& r) {
        // Parameters are stored last first, so y comes before x and bottom before right, top and
        // left: 10 followed by 20 is the point (20, 10). Fields missing from a short record read
        // as 0 and set r.bad.
        switch (fn) {
        case 0x0103: dc_.mapMode = r.u16(0); break;
        case 0x020B: dc_.winOrg = QPointF(r.i16(2), r.i16(0)); break;
        case 0x020C:
            dc_.winExt = QPointF(r.i16(2), r.i16(0));
            dc_.winExtSet = windowEverSet_ = true;
            break;
        case 0x0201: dc_.background = colorRef(r.u32(0)); break;
        case 0x0209: dc_.text = colorRef(r.u32(0)); break;
        case 0x0102: dc_.opaque = r.u16(0) == 2; break;
        case 0x0106: dc_.fill = r.u16(0) == 2 ? Qt::WindingFill : Qt::OddEvenFill; break;
        case 0x012E: dc_.textAlign = r.u16(0); break;
        case 0x001E: save(); break;
        case 0x0127: restore(r.i16(0)); break;
        case 0x0416: {
            const QRectF box(QPointF(r.i16(6), r.i16(4)), QPointF(r.i16(2), r.i16(0)));
            // The clip is left out when measuring: it is kept in pixels, and the bounds do not
            // depend on it.
            if (!r.bad && p_) intersectClip(box);
            break;
        }
        case 0x0214: moveTo(QPointF(r.i16(2), r.i16(0))); break;
        case 0x0213: lineTo(QPointF(r.i16(2), r.i16(0))); break;
        case 0x0325:
        case 0x0324: {
            // Read as signed, so counts from 0x8000 up are negative and refused.
            const int count = r.i16(0);
            if (count <= 0) break;
            const QPolygonF poly = points(r, 2, std::size_t(count));
            if (fn == 0x0325) polyline(poly);
            else polygon(poly);
            break;
        }
        case 0x0538: {
            const std::size_t n = r.u16(0);
            if (!r.has(2, n * 2)) break;
            std::vector<QPolygonF> polys;
            // The table of counts comes first, then the points of all the polygons in a row. For
            // two polygons of 4 and 3 points they start at offsets 6 and 6 + 16 = 22.
            std::size_t off = 2 + n * 2, total = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t c = r.u16(2 + 2 * i);
                total += c;
                // One polygon that does not fit drops the whole record; the limit is on the points
                // of all of them together.
                if (total > kMaxPoints || !r.has(off, c * 4)) return;
                polys.push_back(points(r, off, c));
                off += c * 4;
            }
            polyPolygon(polys);
            break;
        }
        case 0x041B:
        case 0x0418: {
            const QRectF box(QPointF(r.i16(6), r.i16(4)), QPointF(r.i16(2), r.i16(0)));
            if (r.bad) break;
            if (fn == 0x041B) rectangle(box);
            else ellipse(box);
            break;
        }
        case 0x061C: {
            const QRectF box(QPointF(r.i16(10), r.i16(8)), QPointF(r.i16(6), r.i16(4)));
            // The corner's height is stored before its width.
            if (!r.bad) rectangle(box, r.i16(2), r.i16(0));
            break;
        }
        case 0x061D: {
            const std::uint32_t rop = r.u32(0);
            const QRectF box(QPointF(r.i16(10), r.i16(8)), QSizeF(r.i16(6), r.i16(4)));
            if (!r.bad) patternFill(box, rop);
            break;
        }
        case 0x0521: {
            const int count = r.i16(0);
            if (count <= 0 || count > kMaxTextChars) break;
            // The string is padded to an even length and the position follows it: 5 characters
            // take 6 bytes, so y is at offset 8 and x at 10.
            const std::size_t padded = (std::size_t(count) + 1) & ~std::size_t(1);
            const QPointF at(r.i16(2 + padded + 2), r.i16(2 + padded));
            if (r.bad) break;
            text(at, decode8(r.sub(2, std::size_t(count)), dc_.font.charset), true);
            break;
        }
        case 0x0A32: {
            const QPointF at(r.i16(2), r.i16(0));
            const int count = r.i16(4);
            const std::uint16_t options = r.u16(6);
            if (r.bad || count <= 0 || count > kMaxTextChars) break;
            // With either of these option bits set, a rectangle of 8 bytes stands before the
            // string; it is skipped.
            const std::size_t off = (options & 6) ? 16 : 8;
            const View s = r.sub(off, std::size_t(count));
            if (s.bad) break;
            text(at, decode8(s, dc_.font.charset), true);
            break;
        }
        case 0x02FA: {
            Pen pen;
            pen.style = r.u16(0);
            pen.width = std::abs(r.i16(2));
            pen.color = colorRef(r.u32(6));
            pen.null = (pen.style & 0xF) == 5;
            // Added even if the record was short, because an object left out would shift the
            // numbers of those after it.
            addObject(pen);
            break;
        }
        case 0x02FC: {
            Brush b;
            b.style = r.u16(0);
            b.color = colorRef(r.u32(2));
            b.hatch = r.u16(6);
            if (b.style > 2) b.style = 0;
            addObject(b);
            break;
        }
        case 0x02FB: {
            Font f;
            f.height = r.i16(0);
            f.escapement = r.i16(4);
            f.weight = r.i16(8);
            f.italic = r.u8(10) != 0;
            f.underline = r.u8(11) != 0;
            f.strikeOut = r.u8(12) != 0;
            f.charset = r.u8(13);
            // The face name may be missing or shorter than its 32 bytes; an empty name is then
            // left to drawingFamily().
            if (r.n > 18) {
                const View face = r.sub(18, std::min<std::size_t>(r.n - 18, 32));
                f.face = decode8(face, 0);
            }
            addObject(f);
            break;
        }
        // Objects we do not draw with still take their slot.
        case 0x00F7: case 0x06FF: addObject(Taken{}); break;
        // Brushes made from a bitmap are drawn as plain grey.
        case 0x01F9: case 0x0142: {
            Brush b;
            b.color = Qt::gray;
            addObject(b);
            break;
        }
        case 0x012D: {
            const std::size_t i = r.u16(0);
            if (!r.bad && i < objects_.size()) select(objects_[i]);
            break;
        }
        case 0x01F0: {
            const std::size_t i = r.u16(0);
            // Frees the slot for the next object created.
            if (!r.bad && i < objects_.size()) objects_[i] = std::monostate{};
            break;
        }
        case 0x0B41: {  // DIBStretchBlt with a bitmap
            if (r.n < 20) break;
            const QRect src(r.i16(10), r.i16(8), r.i16(6), r.i16(4));
            const QRectF dest(r.i16(18), r.i16(16), r.i16(14), r.i16(12));
            // The empty view tells decodeDib() that the bits follow the header in one block. When
            // measuring, prepare() only counts the target area and the bitmap is not decoded.
            if (p_) image(dest, decodeDib(r.sub(20, r.n - 20), View{}), src);
            else prepare(dest.normalized());
            break;
        }
        case 0x0F43: {  // StretchDIB
            // Laid out like the record above, but with one more 16-bit field before the sizes, so
            // every offset is 2 higher.
            if (r.n < 22) break;
            const QRect src(r.i16(12), r.i16(10), r.i16(8), r.i16(6));
            const QRectF dest(r.i16(20), r.i16(18), r.i16(16), r.i16(14));
            if (p_) image(dest, decodeDib(r.sub(22, r.n - 22), View{}), src);
            else prepare(dest.normalized());
            break;
        }
        case 0x0940: {  // DIBBitBlt with a bitmap
            if (r.n < 16) break;
            const QRectF dest(r.i16(14), r.i16(12), r.i16(10), r.i16(8));
            // Nothing is stretched here: the source takes its size from the same two fields as the
            // target.
            const QRect src(r.i16(6), r.i16(4), r.i16(10), r.i16(8));
            if (p_) image(dest, decodeDib(r.sub(16, r.n - 16), View{}), src);
            else prepare(dest.normalized());
            break;
        }
        default: break;
        }
    }

    WmfLayout layout_;
    QRectF fallback_;
    bool windowEverSet_ = false;
};

// ---------------------------------------------------------------- EMF

// A bitmap's source rectangle from 32-bit fields; one whose far edge would not
// fit an int is no rectangle (the whole bitmap is taken).
QRect sourceRect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
    // With both at 2^30, the last column x + w - 1 is 2^31 - 1, the highest int.
    constexpr std::int64_t limit = std::int64_t(1) << 30;
    for (std::int64_t v : {x, y, w, h})
        if (v < -limit || v > limit) return QRect();
    return QRect(int(x), int(y), int(w), int(h));
}

struct EmfHeader {
    QRect bounds;   // device units, inclusive
    QRectF frame;   // 0.01 mm
    QSizeF devicePixels, deviceMm;
};

std::optional<EmfHeader> emfHeader(std::string_view bytes) {
    const View v = viewOf(bytes);
    // The first record must be the header, type 1, with the signature at offset 40. The fields
    // read below reach to byte 88, so a shorter file is refused.
    if (v.u32(0) != 1 || v.u32(40) != kEmfSignature) return std::nullopt;
    EmfHeader h;
    h.bounds = QRect(QPoint(v.i32(8), v.i32(12)), QPoint(v.i32(16), v.i32(20)));
    h.frame = QRectF(QPointF(v.i32(24), v.i32(28)), QPointF(v.i32(32), v.i32(36)));
    h.devicePixels = QSizeF(v.i32(72), v.i32(76));
    h.deviceMm = QSizeF(v.i32(80), v.i32(84));
    if (v.bad) return std::nullopt;
    return h;
}

class EmfPlayer : public Player {
public:
    EmfPlayer(QPainter* p, QSize size, std::string_view bytes, const EmfHeader& h)
        : Player(p, size), v_(viewOf(bytes)), h_(h) {
        // The frame in device units; the bounds when the frame is unusable.
        const bool deviceOk = h.devicePixels.width() > 0 && h.devicePixels.height() > 0 && h.deviceMm.width() > 0 &&
                              h.deviceMm.height() > 0;
        // Pixels to the millimetre of the device the picture was made for; without usable sizes,
        // 96 pixels to the inch.
        pxPerMm_ = deviceOk ? QPointF(h.devicePixels.width() / h.deviceMm.width(),
                                      h.devicePixels.height() / h.deviceMm.height())
                            : QPointF(96 / 25.4, 96 / 25.4);
        const QRectF f = h.frame.normalized();
        if (f.width() > 0 && f.height() > 0)
            area_ = QRectF(f.left() * pxPerMm_.x() / 100, f.top() * pxPerMm_.y() / 100, f.width() * pxPerMm_.x() / 100,
                           f.height() * pxPerMm_.y() / 100);
        else
            area_ = QRectF(QPointF(h.bounds.left(), h.bounds.top()),
                           QPointF(double(h.bounds.right()) + 1, double(h.bounds.bottom()) + 1));
    }

    void play() {
        std::size_t pos = 0;
        for (std::size_t n = 0; n < kMaxRecords && v_.has(pos, 8); ++n) {
            // The walk starts with the header itself, whose type record() ignores. A length under
            // 8 would not cover the type and length fields.
            const std::uint32_t type = v_.u32(pos), len = v_.u32(pos + 4);
            if (len < 8 || len > v_.n - pos) break;
            if (type == 14) break;
            // Passes the whole record, so offsets in record() count from its type field and the
            // first parameter is at 8, unlike in the WMF player.
            record(type, v_.sub(pos, len));
            pos += len;
            // Records are made of 4-byte units; after an odd length the next start cannot be
            // relied on, so the play ends.
            if (len % 4 != 0) break;
        }
    }

protected:
    QTransform pageTransform() const override {
        QTransform page;
        const int mode = dc_.mapMode;
        if (mode == 7 || mode == 8) {
            if (dc_.winExt.x() == 0 || dc_.winExt.y() == 0) return QTransform(0, 0, 0, 0, 0, 0);
            double sx = dc_.vpExt.x() / dc_.winExt.x(), sy = dc_.vpExt.y() / dc_.winExt.y();
            if (mode == 7) {
                // Mode 7 keeps proportions: both axes take the smaller scale and keep their own
                // signs, so 2 and -3 become 2 and -2.
                const double s = std::min(std::abs(sx), std::abs(sy));
                sx = sx < 0 ? -s : s;
                sy = sy < 0 ? -s : s;
            }
            page = QTransform(sx, 0, 0, sy, dc_.vpOrg.x() - dc_.winOrg.x() * sx, dc_.vpOrg.y() - dc_.winOrg.y() * sy);
        } else if (mode >= 2 && mode <= 6) {
            // Millimetres to one logical unit in modes 2 to 6. In these modes y grows upwards,
            // hence the negative sy.
            static constexpr double mm[] = {0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};
            const double sx = mm[mode - 2] * pxPerMm_.x(), sy = -mm[mode - 2] * pxPerMm_.y();
            page = QTransform(sx, 0, 0, sy, dc_.vpOrg.x() - dc_.winOrg.x() * sx, dc_.vpOrg.y() - dc_.winOrg.y() * sy);
        } else {
            page = QTransform(1, 0, 0, 1, dc_.vpOrg.x() - dc_.winOrg.x(), dc_.vpOrg.y() - dc_.winOrg.y());
        }
        if (area_.width() <= 0 || area_.height() <= 0) return QTransform(0, 0, 0, 0, 0, 0);
        const double ox = size_.width() / area_.width(), oy = size_.height() / area_.height();
        // Two steps: the page mapping gives device units, then the picture's area is stretched
        // over the image. The order of the product matters, as the page goes first.
        return page * QTransform(ox, 0, 0, oy, -area_.left() * ox, -area_.top() * oy);
    }

private:
    void setObject(std::uint32_t index, Object o) {
        // Here the file chooses the number. Slot 0 is never filled, and the upper limit keeps one
        // large index from claiming a huge table.
        if (index == 0 || index >= kMaxObjects) return;
        if (index >= objects_.size()) objects_.resize(std::size_t(index) + 1);
        objects_[index] = std::move(o);
    }

    void selectStock(std::uint32_t s) {
        // Starts from the default pen, black and one pixel wide, and the default solid brush; each
        // case changes only what differs. Unknown numbers leave the context alone.
        Brush b;
        Pen pen;
        switch (s) {
        case 0: b.color = Qt::white; dc_.brush = b; break;
        case 1: b.color = QColor(192, 192, 192); dc_.brush = b; break;
        case 2: b.color = QColor(128, 128, 128); dc_.brush = b; break;
        case 3: b.color = QColor(64, 64, 64); dc_.brush = b; break;
        case 4: b.color = Qt::black; dc_.brush = b; break;
        case 5: b.style = 1; dc_.brush = b; break;
        case 6: pen.color = Qt::white; dc_.pen = pen; break;
        case 7: dc_.pen = pen; break;
        case 8: pen.null = true; dc_.pen = pen; break;
        default: if (s >= 10 && s <= 17) dc_.font = Font{}; break;
        }
    }

    QPolygonF points(const View& r, std::size_t off, std::size_t count, bool small) const {
        QPolygonF poly;
        const std::size_t each = small ? 4 : 8;
        if (count > kMaxPoints || !r.has(off, count * each)) return poly;
        poly.reserve(qsizetype(count));
        for (std::size_t i = 0; i < count; ++i) {
            if (small) poly << QPointF(r.i16(off + 4 * i), r.i16(off + 4 * i + 2));
            else poly << QPointF(r.i32(off + 8 * i), r.i32(off + 8 * i + 4));
        }
        return poly;
    }

    std::vector<QPolygonF> polys(const View& r, bool small) const {
        const std::size_t n = r.u32(24), total = r.u32(28);
        std::vector<QPolygonF> out;
        if (r.bad || n > kMaxPoints || total > kMaxPoints || !r.has(32, n * 4)) return out;
        std::size_t off = 32 + n * 4, sum = 0;
        const std::size_t each = small ? 4 : 8;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t c = r.u32(32 + 4 * i);
            sum += c;
            // Checked for each polygon against the total the record declares, and a mismatch drops
            // them all. With two polygons the counts take offsets 32 to 39 and the points begin at
            // 40.
            if (c > kMaxPoints || sum > total || !r.has(off, c * each)) return {};
            out.push_back(points(r, off, c, small));
            off += c * each;
        }
        return out;
    }

    QRectF rectl(const View& r, std::size_t off) const {
        return QRectF(QPointF(r.i32(off), r.i32(off + 4)), QPointF(r.i32(off + 8), r.i32(off + 12)));
    }

    QTransform xform(const View& r, std::size_t off) const {
        // The six floats are stored in the order in which QTransform takes them: the 2 by 2 part
        // row by row, then the shift.
        return QTransform(r.f32(off), r.f32(off + 4), r.f32(off + 8), r.f32(off + 12), r.f32(off + 16), r.f32(off + 20));
    }

    void bitmap(const View& r, QRectF dest, QRect src, std::size_t infoAt, std::size_t bitsAt) {
        // infoAt and bitsAt are the places of two pairs of offset and size. The offsets they hold
        // count from the start of the record, and sub() checks each pair.
        const std::uint32_t offBmi = r.u32(infoAt), cbBmi = r.u32(infoAt + 4);
        const std::uint32_t offBits = r.u32(bitsAt), cbBits = r.u32(bitsAt + 4);
        if (r.bad) return;
        if (!p_) {
            prepare(dest.normalized());
            return;
        }
        const View info = r.sub(offBmi, cbBmi), bits = r.sub(offBits, cbBits);
        if (info.bad || bits.bad || cbBits == 0) return;
        image(dest, decodeDib(info, bits), src);
    }

    void record(std::uint32_t type, const View& r) {
        switch (type) {
        case 2: case 3: case 4: case 5: case 6:
        case 85: case 86: case 87: case 88: case 89: {
            const bool small = type >= 85;
            // 85 to 89 are the 16-bit forms of 2 to 6: 87 - 83 = 4, a polyline.
            const std::uint32_t kind = small ? type - 83 : type;  // as the 32-bit records
            const QPolygonF poly = points(r, 28, r.u32(24), small);
            if (r.bad) break;
            if (kind == 2) bezier(poly, false);
            else if (kind == 3) polygon(poly);
            else if (kind == 4) polyline(poly);
            else if (kind == 5) bezier(poly, true);
            else if (!poly.isEmpty()) {
                // Drawn point by point, so that the current position ends at the last one, as the
                // next record expects.
                for (const QPointF& pt : poly) lineTo(pt);
            }
            break;
        }
        case 7: case 90: polyPolyline(polys(r, type == 90)); break;
        case 8: case 91: polyPolygon(polys(r, type == 91)); break;
        case 9: dc_.winExt = QPointF(r.i32(8), r.i32(12)); break;
        case 10: dc_.winOrg = QPointF(r.i32(8), r.i32(12)); break;
        case 11: dc_.vpExt = QPointF(r.i32(8), r.i32(12)); break;
        case 12: dc_.vpOrg = QPointF(r.i32(8), r.i32(12)); break;
        case 17: dc_.mapMode = int(r.u32(8)); break;
        case 18: dc_.opaque = r.u32(8) == 2; break;
        case 19: dc_.fill = r.u32(8) == 2 ? Qt::WindingFill : Qt::OddEvenFill; break;
        case 22: dc_.textAlign = int(r.u32(8) & 0xFFFF); break;
        case 24: dc_.text = colorRef(r.u32(8)); break;
        case 25: dc_.background = colorRef(r.u32(8)); break;
        case 27: moveTo(QPointF(r.i32(8), r.i32(12))); break;
        case 54: lineTo(QPointF(r.i32(8), r.i32(12))); break;
        case 33: save(); break;
        case 34: restore(r.i32(8)); break;
        case 35: {
            const QTransform t = xform(r, 8);
            // A matrix that cannot be inverted or holds wild numbers is ignored, and the previous
            // one stays.
            if (!r.bad && usable(t)) dc_.world = t;
            break;
        }
        case 36: {
            const QTransform t = xform(r, 8);
            const std::uint32_t mode = r.u32(32);
            if (r.bad) break;
            // Mode 1 resets the transform without looking at the matrix. In mode 2 the new matrix
            // applies before the old one and in mode 3 after it.
            if (mode == 1) dc_.world = QTransform();
            else if (!usable(t)) break;
            else if (mode == 2) dc_.world = t * dc_.world;
            else if (mode == 3) dc_.world = dc_.world * t;
            else if (mode == 4) dc_.world = t;
            break;
        }
        case 37: {
            const std::uint32_t i = r.u32(8);
            if (r.bad) break;
            // The top bit marks a stock object, which has no slot in the table.
            if (i & 0x80000000u) selectStock(i & 0x7FFFFFFFu);
            else if (i < objects_.size()) select(objects_[i]);
            break;
        }
        case 40: {
            const std::uint32_t i = r.u32(8);
            if (!r.bad && i < objects_.size()) objects_[i] = std::monostate{};
            break;
        }
        case 38: {
            Pen pen;
            pen.style = int(r.u32(12));
            pen.width = std::abs(double(r.i32(16)));
            pen.color = colorRef(r.u32(24));
            pen.null = (pen.style & 0xF) == 5;
            if (!r.bad) setObject(r.u32(8), pen);
            break;
        }
        case 95: {
            Pen pen;
            pen.style = int(r.u32(28));
            // Only a geometric pen has a width in logical units; a cosmetic one gets 0, which is
            // one pixel.
            pen.width = (pen.style & 0x10000) ? double(r.u32(32)) : 0.0;
            pen.color = colorRef(r.u32(40));
            // A line whose own brush is the empty one is not drawn either.
            pen.null = (pen.style & 0xF) == 5 || r.u32(36) == 1;
            if (!r.bad) setObject(r.u32(8), pen);
            break;
        }
        case 39: {
            Brush b;
            b.style = int(r.u32(12));
            b.color = colorRef(r.u32(16));
            b.hatch = int(r.u32(20));
            if (b.style > 2) b.style = 0;
            if (!r.bad) setObject(r.u32(8), b);
            break;
        }
        case 93: case 94: {  // pattern brushes: drawn as grey
            Brush b;
            b.color = Qt::gray;
            if (!r.bad) setObject(r.u32(8), b);
            break;
        }
        case 82: {
            Font f;
            f.height = r.i32(12);
            f.escapement = r.i32(20);
            f.weight = r.i32(28);
            f.italic = r.u8(32) != 0;
            f.underline = r.u8(33) != 0;
            f.strikeOut = r.u8(34) != 0;
            f.charset = r.u8(35);
            QString face;
            // The name has at most 32 UTF-16 units and ends earlier at a zero or at the end of the
            // record.
            for (std::size_t i = 0; i < 32 && r.has(40 + 2 * i, 2); ++i) {
                const char16_t c = r.u16(40 + 2 * i);
                if (c == 0) break;
                face += QChar(c);
            }
            f.face = face;
            if (!r.bad) setObject(r.u32(8), f);
            break;
        }
        case 42: ellipse(rectl(r, 8)); break;
        case 43: rectangle(rectl(r, 8)); break;
        case 44: rectangle(rectl(r, 8), r.i32(24), r.i32(28)); break;
        case 83: case 84: {
            const QPointF at(r.i32(36), r.i32(40));
            const std::uint32_t count = r.u32(44), off = r.u32(48);
            if (r.bad || count == 0 || count > std::uint32_t(kMaxTextChars)) break;
            QString s;
            // The string lies at an offset from the start of the record, 16-bit units in type 84
            // and bytes in the font's charset in type 83. The count is in characters, so it is
            // doubled for the first.
            if (type == 84) {
                if (!r.has(off, std::size_t(count) * 2)) break;
                for (std::uint32_t i = 0; i < count; ++i) s += QChar(char16_t(r.u16(off + 2 * i)));
            } else {
                const View bytes = r.sub(off, count);
                if (bytes.bad) break;
                s = decode8(bytes, dc_.font.charset);
            }
            text(at, s, true);
            break;
        }
        case 59: inPath_ = true; path_ = QPainterPath(); break;
        // Ends nothing here: inPath_ stays set until the path is painted (62 to 64) or dropped
        // (68).
        case 60: break;
        case 61: if (inPath_) path_.closeSubpath(); break;
        case 62: fillPath(false, true); break;
        case 63: fillPath(true, true); break;
        case 64: fillPath(true, false); break;
        case 68: inPath_ = false; path_ = QPainterPath(); break;
        case 76: case 77: {
            const QRectF dest(r.i32(24), r.i32(28), r.i32(32), r.i32(36));
            const std::uint32_t rop = r.u32(40);
            if (r.bad) break;
            if (r.u32(88) == 0) {  // no source bitmap: a fill
                patternFill(dest, rop);
                break;
            }
            // Type 77 stretches and has a source size of its own; type 76 copies at the target's
            // size.
            const QRect src = type == 77 ? sourceRect(r.i32(44), r.i32(48), r.i32(100), r.i32(104))
                                         : sourceRect(r.i32(44), r.i32(48), r.i32(32), r.i32(36));
            bitmap(r, dest, src, 84, 92);
            break;
        }
        case 81: {
            const QRectF dest(r.i32(24), r.i32(28), r.i32(72), r.i32(76));
            const QRect src = sourceRect(r.i32(32), r.i32(36), r.i32(40), r.i32(44));
            if (!r.bad) bitmap(r, dest, src, 48, 56);
            break;
        }
        default: break;
        }
    }

    View v_;
    EmfHeader h_;
    QPointF pxPerMm_;
    // The part of device space, in device units, that fills the image.
    QRectF area_;
};

}  // namespace

std::optional<Format> detect(std::string_view bytes) {
    // No file passes both tests: an EMF starts with a 32-bit 1, so its second 16-bit word is 0,
    // where a WMF needs 9.
    if (emfHeader(bytes)) return Format::Emf;
    if (wmfLayout(bytes)) return Format::Wmf;
    return std::nullopt;
}

std::string_view standardWmf(std::string_view bytes) {
    const View v = viewOf(bytes);
    // Cuts off the 22 bytes of the placeable header. The result points into the caller's bytes,
    // which must outlive it; other input comes back unchanged.
    if (v.u32(0) == kPlaceableKey && bytes.size() >= 22) return bytes.substr(22);
    return bytes;
}

std::optional<QSizeF> naturalSize(Format format, std::string_view bytes) {
    if (format == Format::Emf) {
        const auto h = emfHeader(bytes);
        if (!h) return std::nullopt;
        const QRectF f = h->frame.normalized();
        if (f.width() <= 0 || f.height() <= 0) return std::nullopt;
        // The frame is already in hundredths of a millimetre, the unit of the result.
        return f.size();
    }
    const auto l = wmfLayout(bytes);
    // Only the placeable header tells how large a unit is; without it the file has no size of its
    // own.
    if (!l || !l->placeable || l->inch <= 0) return std::nullopt;
    const QRectF b = l->box.normalized();
    if (b.width() <= 0 || b.height() <= 0) return std::nullopt;
    // An inch is 2540 hundredths of a millimetre: a box 720 wide at 1440 units to the inch gives
    // 1270.
    return QSizeF(b.width() * 2540.0 / l->inch, b.height() * 2540.0 / l->inch);
}

QImage render(Format format, std::string_view bytes, QSize size) {
    // Refused before the image is allocated; the product is taken in 64 bits, and a null image is
    // the answer to any failure.
    if (bytes.size() > kMaxBytes || size.width() <= 0 || size.height() <= 0 || size.width() > kMaxSide ||
        size.height() > kMaxSide || std::int64_t(size.width()) * size.height() > kMaxPixels)
        return {};
    if (format == Format::Emf) {
        const auto h = emfHeader(bytes);
        if (!h) return {};
        QImage img(size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter painter(&img);
        EmfPlayer(&painter, size, bytes, *h).play();
        return img;
    }
    const auto l = wmfLayout(bytes);
    if (!l) return {};
    // Without a window of its own the picture covers the placeable box, or
    // else what it draws.
    QRectF fallback = l->placeable ? l->box : QRectF();
    if (!l->placeable) {
        // A first play without a painter only gathers bounds in logical units. A placeable file
        // needs none, as its box is known.
        WmfPlayer measure(nullptr, size, *l);
        measure.play();
        // If the file sets a window at any point, or draws nothing, the fallback stays empty, and
        // shapes that come before a window is set are not drawn.
        if (!measure.windowSet() && measure.measured()) fallback = *measure.measured();
    }
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter painter(&img);
    // A new player, since the first play has left its device context and object slots changed.
    WmfPlayer player(&painter, size, *l);
    player.setFallbackWindow(fallback);
    player.play();
    return img;
}

}  // namespace kavro::metafile
