/*
 * Draws the splash picture in code and shows it as a window cut to the picture's shape. Picture()
 * fills the image with the transparent colour and paints a rounded panel over it; the constructor
 * turns what is left of that colour into the window mask, then shows and paints the window before
 * returning. QApplication must exist first, since the fonts and the window depend on it.
 */
#include "shell/startup/Tfrmwi.h"

#include <QApplication>
#include <QBitmap>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include "shell/startup/startup.h"

namespace {

constexpr unsigned kTransparentWindowsColor = 7280169;

// Draws six closed rings of two Bézier curves each, growing by 17 across and 11 down and fading
// from alpha 150 to 60. Ring 4 alone gets the thick line. The last two start at x 478 and 495,
// beyond the 472 wide picture, and rely on the caller's clip.
void drawContours(QPainter& p) {
    p.setBrush(Qt::NoBrush);
    const QPointF centre(392, 70);
    for (int i = 0; i < 6; ++i) {
        const double rx = 18 + i * 17, ry = 10 + i * 11;
        QPainterPath path;
        path.moveTo(centre.x() + rx, centre.y());
        path.cubicTo(centre.x() + rx, centre.y() + ry * 1.1, centre.x() - rx * 0.7, centre.y() + ry * 1.2,
                     centre.x() - rx, centre.y() + ry * 0.2);
        path.cubicTo(centre.x() - rx * 1.2, centre.y() - ry * 0.9, centre.x() + rx * 0.4, centre.y() - ry * 1.3,
                     centre.x() + rx, centre.y());
        p.setPen(QPen(QColor(120, 200, 170, 150 - i * 18), i % 5 == 4 ? 1.8 : 1.0));
        p.drawPath(path);
    }
}

// The factors 0.87 and 0.5 approximate the sine and cosine of 60 degrees, so the corners lie about
// size away from at and the triangle is equilateral around the dot.
void drawTriangulationMark(QPainter& p, QPointF at, double size) {
    QPolygonF triangle;
    triangle << QPointF(at.x(), at.y() - size) << QPointF(at.x() + size * 0.87, at.y() + size * 0.5)
             << QPointF(at.x() - size * 0.87, at.y() + size * 0.5);
    p.setPen(QPen(QColor(250, 220, 120), 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(triangle);
    p.setBrush(QColor(250, 220, 120));
    p.drawEllipse(at, 3.0, 3.0);
}

}  // namespace

QColor Tfrmwi::TransparentColor() {
    // Red is the lowest byte: 7280169 is 0x6F1629, giving red 41, green 22 and blue 111.
    return QColor(kTransparentWindowsColor & 0xFF, (kTransparentWindowsColor >> 8) & 0xFF,
                  (kTransparentWindowsColor >> 16) & 0xFF);
}

QImage Tfrmwi::Picture() {
    QImage img(PictureWidth, PictureHeight, QImage::Format_RGB32);
    img.fill(TransparentColor());
    QPainter p(&img);

    // The panel's outline is drawn without smoothing, so that no pixel mixes
    // with the transparent colour.
    QPainterPath panel;
    panel.addRoundedRect(QRectF(0, 0, PictureWidth, PictureHeight), 22, 22);
    QLinearGradient fill(0, 0, 0, PictureHeight);
    fill.setColorAt(0, QColor(18, 72, 60));
    fill.setColorAt(1, QColor(8, 36, 32));
    p.fillPath(panel, fill);

    p.setRenderHint(QPainter::Antialiasing);
    // The clip holds for everything drawn below and keeps it off the corners, which must retain
    // the exact transparent colour to be cut out.
    p.setClipPath(panel);
    drawContours(p);
    // Grid crosses of a map sheet.
    p.setPen(QPen(QColor(160, 210, 190, 90), 1));
    // Crosses fall at x 40 to 424 and y 24 to 120, 7 by 3.
    for (int x = 40; x < PictureWidth; x += 64)
        for (int y = 24; y < PictureHeight; y += 48) {
            p.drawLine(QPointF(x - 4, y), QPointF(x + 4, y));
            p.drawLine(QPointF(x, y - 4), QPointF(x, y + 4));
        }
    drawTriangulationMark(p, QPointF(48, 66), 22);

    QFont title = QApplication::font();
    title.setPixelSize(52);
    title.setBold(true);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    p.setFont(title);
    p.setPen(QColor(245, 245, 235));
    p.drawText(QRectF(84, 22, 300, 64), Qt::AlignLeft | Qt::AlignVCenter, "KAVRO");

    QFont sub = QApplication::font();
    sub.setPixelSize(18);
    p.setFont(sub);
    p.setPen(QColor(200, 230, 215));
    p.drawText(QRectF(88, 84, 300, 24), Qt::AlignLeft | Qt::AlignVCenter, "dla Windows");

    QFont small = QApplication::font();
    small.setPixelSize(12);
    p.setFont(small);
    p.setPen(QColor(170, 205, 190));
    p.drawText(QRectF(24, 124, 300, 20), Qt::AlignLeft | Qt::AlignVCenter, "Obliczenia geodezyjne i mapy numeryczne");
    // The box ends at x 448, leaving the same 24 pixel margin as on the left.
    p.drawText(QRectF(PictureWidth - 180, 124, 156, 20), Qt::AlignRight | Qt::AlignVCenter,
               QString("wersja ") + QString::fromStdString(ProgramVersionText()));
    p.end();
    return img;
}

Tfrmwi::Tfrmwi(QWidget* parent) : QWidget(parent), picture_(Picture()) {
    setObjectName("frmwi");
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(PictureWidth, PictureHeight);
    // The colour comparison is exact and covers the whole picture, so a panel pixel of this very
    // colour would become a hole too.
    setMask(QBitmap::fromImage(picture_.createMaskFromColor(TransparentColor().rgb(), Qt::MaskInColor)));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(PictureWidth / 2, PictureHeight / 2));
    }
    show();
    raise();
    // RunProgram builds the main window before it enters the event loop; without this call the
    // splash could stay unpainted meanwhile.
    QApplication::processEvents();
}

void Tfrmwi::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, picture_);
}
