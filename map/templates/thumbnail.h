#pragma once
// Cropping a drawn symbol onto a palette cell.
#include <QImage>
#include <QRect>
#include <QSize>

namespace kavro::templates {

// The smallest rectangle holding every pixel that is not white; the whole
// image when all are white.
QRect ContentBounds(const QImage& image);

// The part of the image that goes onto a cell: a rectangle wider or taller
// than the cell is made square (its shorter side extended by half the
// difference, rounded toward zero, on each side) and stretched; otherwise it
// is extended to the cell's size the same way and copied.
struct CellSource {
    QRect Source;
    bool Stretch = false;
};
CellSource FitToCell(const QRect& bounds, QSize cell);

// The cell's picture from the drawn image.
QImage CellImage(const QImage& drawn, QSize cell);

}  // namespace kavro::templates
