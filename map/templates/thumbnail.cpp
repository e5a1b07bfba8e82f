/*
 * Finds the drawn part of an image, fits it to a cell's proportions and paints it there, stretched
 * when it is larger than the cell and unscaled otherwise.
 */
#include "map/templates/thumbnail.h"

#include <QPainter>

namespace kavro::templates {

QRect ContentBounds(const QImage& image) {
    // The starting values are inside out, so the first pixel that is not white sets all four;
    // right stays -1 when there is none.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return image.rect();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

CellSource FitToCell(const QRect& b, QSize cell) {
    CellSource c;
    QRect r = b;
    if (b.width() > cell.width() || b.height() > cell.height()) {
        // Bounds of 40 by 30 give d = 5, and 5 rows more above and below make 40 by 40.
        const int d = (b.width() - b.height()) / 2;
        if (d > 0) r.adjust(0, -d, 0, d);
        else if (d < 0) r.adjust(d, 0, -d, 0);
        c.Stretch = true;
    } else {
        const int dx = (cell.width() - b.width()) / 2, dy = (cell.height() - b.height()) / 2;
        r.adjust(-dx, -dy, dx, dy);
    }
    c.Source = r;
    return c;
}

QImage CellImage(const QImage& drawn, QSize cell) {
    const CellSource s = FitToCell(ContentBounds(drawn), cell);
    QImage out(cell, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    if (s.Stretch) p.drawImage(QRect(QPoint(0, 0), cell), drawn, s.Source);
    else p.drawImage(QPoint(0, 0), drawn, s.Source);
    return out;
}

}  // namespace kavro::templates
