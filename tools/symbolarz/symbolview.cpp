/*
 * Paints a symbol drawing as the large editing view or as a small thumbnail, and converts between
 * view pixels and units. Both pictures go through DrawFigures, which takes the scale and the pixel
 * of unit (0, 0), so they show the same figures in the same order. Unit 50 is the middle of the
 * drawing in both directions; PixelOfUnit, UnitOfPixel and the origin in EditingImage must agree
 * on that, or clicks would miss the figures shown.
 */
#include "tools/symbolarz/symbolview.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace kavro::symbolarz {

namespace symbolview_detail {

const QColor Grey(128, 128, 128);

// Rounds down for negative `a` too, where plain division would round towards zero: -1 by 4 gives
// -1, not 0. `b` must be positive.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

struct Look {
    QColor pen;
    std::optional<QColor> fill;
};

// An empty fill means an open outline. Polylines and circles share this table.
Look lookOf(char kind) {
    switch (kind) {
        case 'p': case 'k': return {Qt::black, QColor(Qt::black)};
        case 'q': case 'm': return {Qt::black, Grey};
        case 'r': case 'n': return {Grey, Grey};
        default: return {Qt::black, std::nullopt};
    }
}

}  // namespace symbolview_detail

using namespace symbolview_detail;

QPoint PixelOfUnit(Unit u, QPoint c) {
    return {(u.X - 50) * PixelsPerUnit + c.x(), (u.Y - 50) * PixelsPerUnit + c.y()};
}

// Adding 2, half a unit, before rounding down picks the nearest unit: 38 pixels right of the
// centre gives 40 / 4 + 50 = 60, 37 gives 59, and 3 to the left gives 49.
Unit UnitOfPixel(QPoint p, QPoint c) {
    return {floorDiv(p.x() - c.x() + 2, PixelsPerUnit) + 50, floorDiv(p.y() - c.y() + 2, PixelsPerUnit) + 50};
}

// Codes outside 0 to 6 get the thinnest pen, 5 pixels.
int PenPixels(int widthCode) {
    static const int widths[] = {5, 7, 10, 14, 20, 28, 40};
    return widthCode >= 0 && widthCode <= 6 ? widths[widthCode] : widths[0];
}

QImage GridImage(QSize size, QPoint centre) {
    // One tile is 40 pixels, 10 units, with solid lines on its top and left edges.
    QImage tile(40, 40, QImage::Format_RGB32);
    tile.fill(Qt::white);
    for (int i = 0; i < 40; ++i) {
        tile.setPixelColor(i, 0, Grey);
        tile.setPixelColor(0, i, Grey);
        // Dashes of two pixels mark the middle of the tile.
        if (i % 4 < 2) {
            tile.setPixelColor(i, 20, Grey);
            tile.setPixelColor(20, i, Grey);
        }
        // Ticks one unit apart; rows 1 and 39 lie on either side of the solid line once tiles are
        // joined.
        if (i % 4 == 0) {
            tile.setPixelColor(i, 1, Grey);
            tile.setPixelColor(1, i, Grey);
            tile.setPixelColor(i, 39, Grey);
            tile.setPixelColor(39, i, Grey);
        }
    }
    QImage grid(size, QImage::Format_RGB32);
    QPainter p(&grid);
    // Starting up to a tile or more outside the image leaves no bare strip: centre 210 gives -30,
    // and tiles then fall at 10, 50 and on to 210.
    const int ox = centre.x() % 40 - 40, oy = centre.y() % 40 - 40;
    for (int y = oy; y < size.height(); y += 40)
        for (int x = ox; x < size.width(); x += 40) p.drawImage(x, y, tile);
    return grid;
}

// Later figures cover earlier ones: filled shapes come first, with `order` choosing whether
// polylines or circles lead, then open polylines, open circles and arcs.
void DrawFigures(QPainter& p, const SymbolDrawing& d, FigureOrder order, double scale, QPointF origin) {
    auto at = [&](Unit u) { return QPointF(origin.x() + u.X * scale, origin.y() + u.Y * scale); };
    auto pen = [&](const QColor& colour, int width) {
        // Widths are given for the editing view, so they shrink with the scale: code 0 is 5 pixels
        // there and 1.25 in a thumbnail.
        QPen pn(colour, std::max(1.0, PenPixels(width) * scale / PixelsPerUnit));
        pn.setCapStyle(Qt::RoundCap);
        pn.setJoinStyle(Qt::RoundJoin);
        p.setPen(pn);
    };
    auto polyline = [&](const Polyline& l) {
        const Look look = lookOf(l.Kind);
        pen(look.pen, l.Width);
        QPolygonF poly;
        for (int i = 0; i < l.Count; ++i) poly << at(d.Slots[static_cast<std::size_t>(l.FirstSlot + i)]);
        if (look.fill) {
            p.setBrush(*look.fill);
            // drawPolygon joins the last vertex to the first, which drawPolyline does not.
            p.drawPolygon(poly);
        } else {
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(poly);
        }
    };
    auto circle = [&](const Circle& c) {
        const Look look = lookOf(c.Kind);
        pen(look.pen, c.Width);
        p.setBrush(look.fill ? QBrush(*look.fill) : QBrush(Qt::NoBrush));
        p.drawEllipse(at(c.Centre), c.Radius * scale, c.Radius * scale);
    };
    auto arc = [&](const Arc& a) {
        pen(Qt::black, a.Width);
        p.setBrush(Qt::NoBrush);
        const QPointF c = at(a.Centre);
        const double r = a.Radius * scale;
        const QPointF s = at(a.Start), e = at(a.End);
        // Angles on the screen, counter-clockwise.
        const double a0 = std::atan2(-(s.y() - c.y()), s.x() - c.x()) * 180 / M_PI;
        // The y difference is negated because screen y grows downwards.
        const double a1 = std::atan2(-(e.y() - c.y()), e.x() - c.x()) * 180 / M_PI;
        // The span ends up above 0 and at most 360. From 0 to 90 degrees it is 90, from 90 to 0 it
        // is 270, and equal start and end give a full circle.
        double span = a1 - a0;
        while (span <= 0) span += 360;
        // Qt counts arc angles in sixteenths of a degree, so 90 degrees becomes 1440.
        p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), static_cast<int>(std::lround(a0 * 16)),
                  static_cast<int>(std::lround(span * 16)));
    };
    auto filledPolylines = [&] {
        for (const Polyline& l : d.Polylines)
            if (l.Kind != 'l') polyline(l);
    };
    if (order == FigureOrder::LinesCircles) filledPolylines();
    for (const Circle& c : d.Circles)
        if (c.Kind != 'e') circle(c);
    if (order == FigureOrder::CirclesLines) filledPolylines();
    for (const Polyline& l : d.Polylines)
        if (l.Kind == 'l') polyline(l);
    for (const Circle& c : d.Circles)
        if (c.Kind == 'e') circle(c);
    for (const Arc& a : d.Arcs) arc(a);
}

QImage EditingImage(const QImage& grid, const SymbolDrawing& d, FigureOrder order, QPoint centre) {
    // Works on a copy so the caller can reuse the grid for the next picture.
    QImage img = grid.copy();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QPoint ins = PixelOfUnit(d.Insertion, centre);
    p.setPen(QPen(Qt::red, 5));
    p.drawEllipse(QRect(ins.x() - 1, ins.y() - 1, 3, 3));
    const QPointF origin(centre.x() - 50.0 * PixelsPerUnit, centre.y() - 50.0 * PixelsPerUnit);
    DrawFigures(p, d, order, PixelsPerUnit, origin);
    return img;
}

QImage ThumbnailImage(const SymbolDrawing& d, FigureOrder order, bool current) {
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(QPen(Qt::red, 1));
    p.drawEllipse(QRect(d.Insertion.X - 1, d.Insertion.Y - 1, 3, 3));
    DrawFigures(p, d, order, 1.0, QPointF(0, 0));
    // The frame comes last so no figure covers it, and the brush is cleared because a filled
    // figure would leave its own behind.
    p.setPen(QPen(current ? Qt::black : Qt::white, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, 99, 99);
    return img;
}

}  // namespace kavro::symbolarz
