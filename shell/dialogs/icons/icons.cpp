/*
 * Supplies command icons by name from two sources: bundled PNG files for the theme names and small
 * vector shapes painted at run time for the others. CommandIcon tries the theme list, then the
 * drawn table, then the special name "colour", and puts a 16 and a 24 pixel version into the icon.
 * The shapes are strings of drawing commands that paint() interprets one after another, with a pen
 * that carries over between commands. The colour button has its own painter, which also shows the
 * active layer's colour.
 */
#include "shell/dialogs/icons/icons.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <array>

namespace kavro::icons {
namespace {

// Icons drawn on a 16 x 16 grid. Commands, separated by ';':
//   L x y x y ...   polyline          G x y x y ...  closed outline
//   F x y x y ...   filled polygon    C x y r        circle
//   A x y r a s     arc from angle a, span s (degrees, counter-clockwise)
//   D x y           dot               Q x y cx cy x y  curve
//   R x y w h       rectangle         B x y w h      filled rectangle
//   K  accent pen   N  plain pen      S  dashed pen
struct Drawn {
    const char* name;
    const char* shape;
};

// A shape starts with the plain solid pen, and a pen command holds until the next one, so whatever
// follows K is in the accent colour. Later commands paint over earlier ones. In "arc", A 8 11 7 0
// 180 runs from (15, 11) over (8, 4) to (1, 11), and the three dots sit exactly on those points.
constexpr std::array kDrawn{
    Drawn{"centre", "C 8 8 5; L 8 1 8 5; L 8 11 8 15; L 1 8 5 8; L 11 8 15 8; K; D 8 8"},
    Drawn{"overview", "R 1 2 14 12; K; R 7 6 5 4"},
    Drawn{"masking", "K; B 3 3 10 8; N; G 2 2 14 2 14 12 2 12"},
    Drawn{"closed-object", "G 2 12 5 3 13 5 11 13; K; D 2 12; D 5 3; D 13 5; D 11 13"},
    Drawn{"open-object", "L 1 13 5 4 10 10 15 3; K; D 1 13; D 5 4; D 10 10; D 15 3"},
    Drawn{"circle-3p", "C 8 8 6; K; D 2 8; D 12 4; D 11 13"},
    Drawn{"circle-centre", "C 8 8 6; K; L 8 8 14 8; D 8 8"},
    Drawn{"arc", "A 8 11 7 0 180; K; D 1 11; D 15 11; D 8 4"},
    Drawn{"curve", "Q 1 13 5 -2 8 8; Q 8 8 11 17 15 3; K; D 1 13; D 15 3"},
    Drawn{"point", "K; C 8 8 3; D 8 8; N; L 8 1 8 4; L 8 12 8 15; L 1 8 4 8; L 12 8 15 8"},
    Drawn{"height-point", "K; D 4 11; N; L 7 4 7 9; L 7 6 11 6; L 11 4 11 9; L 13 9 15 9"},
    Drawn{"side-labels", "L 2 13 14 3; K; L 6 6 9 3; L 7 10 11 7"},
    Drawn{"symbols", "G 8 1 10 6 15 6 11 9 13 15 8 11 3 15 5 9 1 6 6 6"},
    Drawn{"contour-divide", "L 1 12 15 4; K; D 1 12; D 15 4; D 5 10; D 8 8; D 11 6"},
    Drawn{"triangles", "G 1 14 8 2 15 14; L 8 2 8 14; L 1 14 12 8; K; D 1 14; D 8 2; D 15 14"},
    Drawn{"contour-join", "Q 1 12 8 2 15 12; K; D 1 12; D 15 12; N; S; L 1 12 15 12"},
    Drawn{"select", "F 3 1 3 13 6 10 9 15 11 14 8 9 12 9"},
    Drawn{"snap", "A 8 7 5 0 180; L 3 7 3 12; L 13 7 13 12; K; B 2 11 3 3; B 11 11 3 3"},
    Drawn{"recent-symbols", "R 1 1 6 6; R 9 1 6 6; R 1 9 6 6; R 9 9 6 6; K; D 4 4; D 12 12"},
    Drawn{"point-labels", "K; D 4 12; N; L 6 10 14 10; L 7 6 7 9; L 10 4 10 9"},
    Drawn{"layers", "G 8 2 15 5 8 8 1 5; K; L 1 8 8 11 15 8; L 1 11 8 14 15 11"},
    Drawn{"text-creator", "R 1 1 14 14; L 4 5 12 5; L 4 8 10 8; L 4 11 12 11; K; D 13 13"},
    Drawn{"measure", "G 1 10 10 1 15 6 6 15; K; L 4 9 6 11; L 6 7 8 9; L 8 5 10 7; L 10 3 12 5"},
    Drawn{"k1-objects", "G 1 15 1 6 6 2 11 6 11 15; R 4 10 4 5; K; L 12 9 15 9"},
    Drawn{"views", "R 1 3 10 8; R 5 6 10 8; K; B 7 8 6 4"},
    Drawn{"copy-map", "R 1 1 9 9; R 5 5 10 10; K; L 7 13 10 9 13 12"},
    Drawn{"offset-point", "L 1 12 15 12; K; L 7 12 7 4; D 7 4; N; L 7 10 9 10 9 12"},
    Drawn{"perpendicular", "L 1 13 15 13; K; L 8 13 8 2; N; L 8 11 10 11 10 13"},
    Drawn{"parallel", "L 1 12 15 6; K; L 1 7 15 1"},
    Drawn{"line-angle", "L 1 13 15 13; K; L 1 13 13 3; N; A 1 13 7 0 40"},
    Drawn{"line-azimuth", "L 4 15 4 1; L 2 3 4 1 6 3; K; L 4 12 14 5; N; A 4 12 5 40 50"},
    Drawn{"projection", "L 1 13 15 13; S; L 10 3 10 13; K; D 10 3; D 10 13"},
    Drawn{"intersection", "L 1 2 15 14; L 1 14 15 2; K; C 8 8 2"},
    Drawn{"divide-area", "G 1 3 15 3 15 13 1 13; K; L 9 3 7 13; B 2 4 5 8"},
    Drawn{"move", "L 8 1 8 15; L 1 8 15 8; F 8 0 6 3 10 3; F 8 16 6 13 10 13; F 0 8 3 6 3 10; F 16 8 13 6 13 10"},
    Drawn{"fill", "G 2 7 8 1 14 7 8 13; K; F 8 4 11 7 8 10 5 7"},
    Drawn{"line-style", "L 1 4 15 4; S; L 1 8 15 8; K; L 1 12 15 12"},
    Drawn{"label-point", "K; D 3 13; N; L 3 13 7 7; L 7 7 15 7; L 9 3 9 6; L 12 3 12 6"},
    Drawn{"label-line", "L 1 14 15 14; K; L 1 14 1 9; L 15 14 15 9; L 3 11 13 11"},
    Drawn{"label-running", "L 1 13 15 13; K; L 4 13 4 9; L 9 13 9 9; L 14 13 14 9; L 2 5 6 5; L 7 5 11 5"},
    Drawn{"label-angle", "L 2 14 15 14; L 2 14 12 3; K; A 2 14 8 0 48"},
    Drawn{"label-offsets", "L 1 13 15 13; K; L 5 13 5 6; L 11 13 11 3; D 5 6; D 11 3"},
    Drawn{"table-structure", "R 1 2 14 12; L 1 6 15 6; L 6 2 6 14; K; B 1 2 5 4"},
    Drawn{"select-none", "R 2 2 12 12; S; L 2 2 14 14"},
    Drawn{"select-invert", "R 2 2 12 12; K; F 2 2 14 2 2 14"},
    Drawn{"transfer", "R 1 4 5 9; R 10 4 5 9; K; L 6 7 10 7; F 10 7 8 5 8 9; L 6 11 10 11; F 6 11 8 9 8 13"},
    Drawn{"model-3d", "G 2 5 8 2 14 5 14 12 8 15 2 12; L 2 5 8 8 14 5; K; L 8 8 8 15"},
    Drawn{"map-preview", "R 1 1 14 14; K; L 3 12 6 6 10 9 13 3; N; D 6 6; D 10 9"},
    Drawn{"table-map", "R 1 1 7 9; L 1 4 8 4; L 1 7 8 7; K; G 9 7 15 7 15 15 9 15; L 10 13 12 9 14 12"},
    Drawn{"area", "G 2 13 4 3 13 2 14 12; K; F 5 11 6 6 11 5 12 10"},
    Drawn{"insert-xyh", "R 1 1 8 14; L 1 5 9 5; L 1 9 9 9; K; L 15 8 11 8; F 10 8 12 6 12 10"},
    Drawn{"export-file", "G 2 1 8 1 11 4 11 15 2 15; K; L 6 9 13 9; F 15 9 12 7 12 11"},
    Drawn{"import-file", "G 5 1 11 1 14 4 14 15 5 15; K; L 1 9 7 9; F 9 9 6 7 6 11"},
    Drawn{"sql", "R 1 1 14 8; L 1 4 15 4; L 6 1 6 9; K; F 3 10 13 10 9 13 9 15 7 15 7 13"},
    Drawn{"chart", "L 1 1 1 15 15 15; K; B 3 9 3 5; B 7 4 3 10; B 11 7 3 7"},
    Drawn{"database", "G 2 2 14 2 14 14 2 14; L 2 6 14 6; L 2 10 14 10; K; B 2 2 12 4"},
    Drawn{"database-link", "G 1 3 9 3 9 13 1 13; L 1 6 9 6; L 1 9 9 9; K; L 9 8 12 8; C 13 8 2"},
    Drawn{"documents", "G 3 1 10 1 13 4 13 15 3 15; L 10 1 10 4 13 4; K; L 5 8 11 8; L 5 11 11 11"},
};

// The size is written out: a longer list does not compile, while a shorter one would leave null
// pointers that inTheme must not compare. Each name needs a PNG in both the 16 and the 24 resource
// folder.
constexpr std::array<const char*, 22> kTheme{
    "zoom-in",          "zoom-out",   "zoom-fit-best", "go-previous",         "go-next",      "insert-text",
    "format-text-rich", "view-grid",  "dialog-information", "document-print", "document-edit", "edit-copy",
    "view-refresh",     "object-rotate-right", "edit-cut", "edit-paste",      "edit-select-all", "system-search",
    "window-close",     "folder",     "view-list-bullet", "x-office-document"};

// The result points into the static table and stays valid. The whole name must match, with regard
// to case.
const Drawn* findDrawn(std::string_view name) {
    for (const Drawn& d : kDrawn)
        if (name == d.name) return &d;
    return nullptr;
}

bool inTheme(std::string_view name) {
    for (const char* n : kTheme)
        if (name == n) return true;
    return false;
}

// Reads coordinate pairs starting at index `from`; callers pass 1 to skip the command letter. "L 1
// 12 15 4" gives (1, 12) and (15, 4), and a last number without a partner is ignored.
QPolygonF points(const QStringList& t, int from) {
    QPolygonF p;
    for (int i = from; i + 1 < t.size(); i += 2) p << QPointF(t[i].toDouble(), t[i + 1].toDouble());
    return p;
}

QPixmap paint(const char* shape, int size) {
    // A new pixmap's contents are undefined, so it has to be filled before painting.
    QPixmap pix(size, size);
    pix.fill(Qt::transparent);
    QPainter g(&pix);
    g.setRenderHint(QPainter::Antialiasing);
    // Lets the shapes keep their 16-unit coordinates at every size. The pen scales too: at 24
    // pixels one unit is 1.5 pixels and the 1.3 line becomes 1.95.
    g.scale(size / 16.0, size / 16.0);
    const QColor plain(0x2e, 0x34, 0x36), accent(0x1c, 0x71, 0xd8);
    QPen pen(plain, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    g.setPen(pen);
    g.setBrush(Qt::NoBrush);
    for (const QString& part : QString::fromLatin1(shape).split(';', Qt::SkipEmptyParts)) {
        // simplified() removes the space after each ';'; without it the first element would be
        // empty and no command would match.
        const QStringList t = part.simplified().split(' ');
        const QString op = t.value(0);
        // value() gives an empty string past the end, which converts to 0, so a command with too
        // few numbers draws with zeros and does not read out of range.
        auto num = [&](int i) { return t.value(i).toDouble(); };
        if (op == "K" || op == "N" || op == "S") {
            // S changes the style and keeps the colour. "contour-join" therefore has N before S,
            // to get plain dashes after its accent dots; K and N both return to a solid line.
            if (op == "S") pen.setStyle(Qt::DashLine);
            else {
                pen.setStyle(Qt::SolidLine);
                pen.setColor(op == "K" ? accent : plain);
            }
            // The painter holds its own copy of the pen, so changing the local one has no effect
            // until it is set again.
            g.setPen(pen);
        } else if (op == "L") {
            g.drawPolyline(points(t, 1));
        } else if (op == "G") {
            g.drawPolygon(points(t, 1));
        } else if (op == "F") {
            g.setBrush(pen.color());
            g.drawPolygon(points(t, 1));
            // Without this reset, the outlines, circles and rectangles that follow would be filled
            // as well.
            g.setBrush(Qt::NoBrush);
        } else if (op == "C") {
            g.drawEllipse(QPointF(num(1), num(2)), num(3), num(3));
        } else if (op == "A") {
            const double r = num(3);
            // drawArc takes the rectangle around the full circle, and angles in sixteenths of a
            // degree: a span of 180 is passed as 2880.
            g.drawArc(QRectF(num(1) - r, num(2) - r, 2 * r, 2 * r), static_cast<int>(num(4) * 16),
                      static_cast<int>(num(5) * 16));
        } else if (op == "D") {
            g.setBrush(pen.color());
            // The outline adds half the pen width, so a dot reaches about 1.4 + 0.65 = 2.05 units
            // from its centre.
            g.drawEllipse(QPointF(num(1), num(2)), 1.4, 1.4);
            g.setBrush(Qt::NoBrush);
        } else if (op == "Q") {
            QPainterPath path(QPointF(num(1), num(2)));
            // The first pair is the control point, which pulls the curve without lying on it and
            // may be outside the grid, such as y = -2 in "curve".
            path.quadTo(QPointF(num(3), num(4)), QPointF(num(5), num(6)));
            g.drawPath(path);
        } else if (op == "R") {
            g.drawRect(QRectF(num(1), num(2), num(3), num(4)));
        } else if (op == "B") {
            // fillRect draws no outline, so the area is exactly the given width and height, unlike
            // that of R.
            g.fillRect(QRectF(num(1), num(2), num(3), num(4)), pen.color());
        }
    }
    return pix;
}

}  // namespace

// Has to accept the same names as the branches of CommandIcon; a new kind of icon needs a change
// in both.
bool HasCommandIcon(std::string_view name) { return inTheme(name) || findDrawn(name) || name == "colour"; }

// A name found nowhere gives an empty icon. A name in both lists would take the theme file.
QIcon CommandIcon(std::string_view name) {
    QIcon icon;
    if (inTheme(name)) {
        const QString n = QString::fromUtf8(name.data(), static_cast<int>(name.size()));
        for (int size : {16, 24}) icon.addFile(QString(":/kavro/icons/adwaita/%1/%2.png").arg(size).arg(n), QSize(size, size));
    } else if (const Drawn* d = findDrawn(name)) {
        for (int size : {16, 24}) icon.addPixmap(paint(d->shape, size));
    } else if (name == "colour") {
        // This palette value selects the grey button, and with mapActive false the layer colour 0
        // is not used.
        icon = ColourButtonIcon(0x1FFFFFFF, false, 0);
    }
    return icon;
}

// Windows keeps red in the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255. Bits above
// the lower 24 are ignored.
QColor ColourFromWindows(int c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The inverse for 24-bit values; the alpha of the colour is lost and the top byte is 0.
int ColourToWindows(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// Shows either the palette colour itself or, for the value 0x1FFFFFFF, a grey button with the
// layer's colour in one half. layerColour matters only in the second case and with mapActive set.
QIcon ColourButtonIcon(int paletteColour, bool mapActive, int layerColour) {
    QIcon icon;
    for (int size : {16, 24}) {
        QPixmap pix(size, size);
        pix.fill(Qt::transparent);
        QPainter g(&pix);
        // Leaves one transparent pixel all round: at size 16 the square covers pixels 1 to 14.
        const QRect r(1, 1, size - 2, size - 2);
        if (paletteColour != 0x1FFFFFFF) {
            g.fillRect(r, ColourFromWindows(paletteColour));
            g.setPen(QColor(0x2e, 0x34, 0x36));
            // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and
            // height, so it is made smaller by one to keep the border on the filled square.
            g.drawRect(r.adjusted(0, 0, -1, -1));
        } else {
            g.fillRect(r, QColor(0xf0, 0xf0, 0xf0));
            g.setPen(QColor(0x80, 0x80, 0x80));
            g.drawRect(r.adjusted(0, 0, -1, -1));
            if (mapActive) {
                const QColor layer = ColourFromWindows(layerColour);
                g.setPen(layer);
                g.setBrush(layer);
                // The lower right half of the square, at size 16 the corners (1, 14), (14, 1) and
                // (14, 14). It is drawn after the border and so covers its right and bottom sides.
                const QPoint tri[3] = {r.bottomLeft(), r.topRight(), r.bottomRight()};
                g.drawPolygon(tri, 3);
            }
        }
        icon.addPixmap(pix);
    }
    return icon;
}

}  // namespace kavro::icons
