/*
 * Reads an SVG picture by letting Qt paint it onto a device that records geometry in place of
 * pixels. ReadSvg() strips the texts and renders the rest through a QPainter onto RecordingDevice,
 * whose RecordingEngine receives the paint calls. The engine applies the painter's transform and
 * passes the outlines to record(), which maps them back to user units and appends them as
 * polylines to the drawing that ReadSvg() owns.
 */
#include "exchange/cad/svgdrawing.h"

#include <QByteArray>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QSvgRenderer>
#include <QTransform>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kavro::cad {

namespace svgdrawing_detail {

using kavro::dxf::DxfDrawing;
using kavro::dxf::DxfEntity;
using kavro::dxf::DxfKind;

constexpr std::size_t kMaxEntities = 500'000;
// Tested before a polyline is added, so the total can go past this by the vertices of the last
// one.
constexpr std::int64_t kMaxVertices = 4'000'000;

// Every outline painted, in the painter's user coordinates mapped by its
// transform.
class RecordingEngine : public QPaintEngine {
public:
    // Painted onto `scale` device units a user unit from the view box's
    // corner `origin`.
    RecordingEngine(DxfDrawing& d, QPointF origin, double scale)
        : QPaintEngine(AllFeatures), d_(d), origin_(origin), scale_(scale) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState& state) override {
        // The engine claims all features, so the painter hands over untransformed coordinates and
        // leaves the mapping to the draw methods. The transform holds until the next state that
        // marks it changed.
        if (state.state() & DirtyTransform) transform_ = state.transform();
    }

    void drawPath(const QPainterPath& path) override {
        // Curves are flattened after the transform, at the enlarged device scale, which keeps the
        // segments short in user units.
        for (const QPolygonF& p : path.toSubpathPolygons(transform_)) record(p);
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        QPolygonF p;
        p.reserve(count);
        for (int i = 0; i < count; ++i) p << transform_.map(points[i]);
        // Polygons are closed by repeating the first point, the form in which record() recognises
        // a closed outline. Polylines stay as given.
        if (mode != PolylineMode && count >= 3 && p.front() != p.back()) p << p.front();
        record(p);
    }
    void drawLines(const QLineF* lines, int count) override {
        for (int i = 0; i < count; ++i) record(QPolygonF{transform_.map(lines[i].p1()), transform_.map(lines[i].p2())});
    }
    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            const QRectF& r = rects[i];
            // The corners are mapped one by one, since a rotated or skewed rectangle is no longer
            // a QRectF.
            record(transform_.map(QPolygonF{r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft(), r.topLeft()}));
        }
    }
    void drawTextItem(const QPointF&, const QTextItem&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { ++d_.skippedKinds["SVG image"]; }
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
        ++d_.skippedKinds["SVG image"];
    }
    void drawPoints(const QPointF*, int count) override { d_.skippedKinds["SVG point"] += count; }

private:
    void record(const QPolygonF& p) {
        int n = static_cast<int>(p.size());
        // Repeated vertices drawn in place add nothing.
        QPolygonF q;
        q.reserve(n);
        for (const QPointF& v : p) {
            // One coordinate that is not finite discards the whole outline.
            if (!std::isfinite(v.x()) || !std::isfinite(v.y())) return;
            if (q.isEmpty() || q.back() != v) q << v;
        }
        n = static_cast<int>(q.size());
        // An outline whose points all coincide shrinks to one vertex and is dropped here.
        if (n < 2) return;
        if (d_.entities.size() >= kMaxEntities || d_.vertexCount >= kMaxVertices) {
            ++d_.skippedKinds["SVG (ponad limit obiektów)"];
            return;
        }
        DxfEntity e;
        e.kind = DxfKind::Polyline;
        e.layer = "0";
        // A square arrives as five points and leaves as four vertices marked closed. A line drawn
        // there and back has three points and stays open.
        if (n >= 4 && q.front() == q.back()) {
            e.closed = true;  // no closing vertex, as a DXF polyline
            --n;
        }
        if (static_cast<std::size_t>(n) > kavro::dxf::MaxPolylineVertices) {
            // The vertices past the limit are dropped, not carried into another polyline.
            n = static_cast<int>(kavro::dxf::MaxPolylineVertices);
            ++d_.cutPolylines;
        }
        e.vertices.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            kavro::dxf::DxfVertex v;
            // With a view box 100 wide the scale is 1000, so device x 25000 is 25 user units from
            // the corner; a corner at 10 gives 35. SVG's y grows downwards and the drawing's
            // upwards, hence the minus sign on y.
            v.x = origin_.x() + q[i].x() / scale_;
            v.y = -(origin_.y() + q[i].y() / scale_);
            e.vertices.push_back(v);
        }
        // A shape filled and then stroked comes twice in a row.
        if (!d_.entities.empty()) {
            // Only the entity stored just before is compared, and exactly; the same outline coming
            // later, after another one, is stored again.
            const DxfEntity& last = d_.entities.back();
            if (last.closed == e.closed && last.vertices.size() == e.vertices.size() &&
                std::equal(e.vertices.begin(), e.vertices.end(), last.vertices.begin(),
                           [](const auto& a, const auto& b) { return a.x == b.x && a.y == b.y; }))
                return;
        }
        d_.vertexCount += n;
        d_.entities.push_back(std::move(e));
    }

    DxfDrawing& d_;
    QPointF origin_;
    double scale_;
    QTransform transform_;
};

// The picture without its texts: they are not read, and Qt would paint
// them as the outlines of the machine's fonts. The bytes as they were when
// they are no well-formed XML (Qt SVG then tells why).
QByteArray withoutTexts(const QByteArray& bytes, int& texts) {
    QXmlStreamReader in(bytes);
    QByteArray out;
    QXmlStreamWriter w(&out);
    // The number of open elements inside a skipped text. For a text holding one tspan it goes 1,
    // 2, 1, 0, and copying resumes after the text's own end tag. Nested elements do not add to
    // `texts`.
    int skipDepth = 0;
    while (!in.atEnd()) {
        in.readNext();
        if (in.hasError()) return bytes;
        if (skipDepth > 0) {
            if (in.isStartElement()) ++skipDepth;
            else if (in.isEndElement()) --skipDepth;
            continue;
        }
        // name() is the local name, so a prefixed element such as svg:text matches as well.
        if (in.isStartElement() && (in.name() == u"text" || in.name() == u"textArea")) {
            ++texts;
            skipDepth = 1;
            continue;
        }
        w.writeCurrentToken(in);
    }
    return out;
}

class RecordingDevice : public QPaintDevice {
public:
    RecordingDevice(DxfDrawing& d, QPointF origin, double scale, QSize size) : engine_(d, origin, scale), size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth: return size_.width();
            case PdmHeight: return size_.height();
            // 254 / 960 is 25.4 mm over 96 dots, matching the 96 dpi reported below. Multiplying
            // first keeps the integer division from giving zero.
            case PdmWidthMM: return size_.width() * 254 / 960;
            case PdmHeightMM: return size_.height() * 254 / 960;
            case PdmNumColors: return 0x7fffffff;
            case PdmDepth: return 32;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return 96;
            case PdmDevicePixelRatio: return 1;
            // Qt expects this metric as the ratio multiplied by its fixed scale factor; the ratio
            // here is 1.
            case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
            default: return 0;
        }
    }

private:
    // Mutable because paintEngine() is const yet must return a pointer to a non-const engine.
    mutable RecordingEngine engine_;
    QSize size_;
};

}  // namespace svgdrawing_detail

bool ReadSvg(std::string_view bytes, kavro::dxf::DxfDrawing& drawing, std::string& error) {
    using namespace svgdrawing_detail;
    // Qt SVG would unpack a compressed picture itself, texts and all.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F && static_cast<unsigned char>(bytes[1]) == 0x8B) {
        error = "Skompresowane rysunki SVG (svgz) nie są czytane: rozpakuj rysunek";
        return false;
    }
    int texts = 0;
    QSvgRenderer renderer(withoutTexts(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), texts));
    if (!renderer.isValid()) {
        error = "Nie można odczytać rysunku SVG";
        return false;
    }
    DxfDrawing d;
    d.layers.push_back({"0", 7});
    if (texts > 0) d.skippedKinds["SVG text"] += texts;
    // The view box painted some 100000 device units wide, so that curves
    // are flattened finely, and mapped back to user units.
    QRectF box = renderer.viewBoxF();
    // Without a usable view box the picture's default size is taken, from corner 0,0.
    if (box.isEmpty()) box = QRectF(QPointF(0, 0), QSizeF(renderer.defaultSize()));
    // A last resort of one unit by one keeps the division below away from zero and infinity.
    if (box.isEmpty() || !std::isfinite(box.width()) || !std::isfinite(box.height())) box = QRectF(0, 0, 1, 1);
    // The longer side becomes 100000 units: a box of 200 by 100 gives scale 500 and a target of
    // 100000 by 50000.
    const double scale = 1e5 / std::max(box.width(), box.height());
    const QRectF target(0, 0, box.width() * scale, box.height() * scale);
    RecordingDevice device(d, box.topLeft(), scale,
                           QSize(std::max(1, static_cast<int>(std::ceil(target.width()))),
                                 std::max(1, static_cast<int>(std::ceil(target.height())))));
    {
        // The painter lives in its own block, so painting has ended before the drawing the engine
        // refers to is moved out.
        QPainter painter(&device);
        renderer.render(&painter, target);
    }
    drawing = std::move(d);
    return true;
}

}  // namespace kavro::cad
