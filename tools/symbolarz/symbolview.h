#pragma once
// Pictures of a symbol drawing: the editing view (4 pixels a unit over the
// millimetre grid) and the thumbnails (a pixel a unit), and the mapping
// between view pixels and editor units.
#include <QImage>
#include <QPoint>

#include "tools/symbolarz/symboldrawing.h"

class QPainter;

namespace kavro::symbolarz {

constexpr int PixelsPerUnit = 4;

// The view pixel of a unit position, (cx, cy) the view's centre pixel.
QPoint PixelOfUnit(Unit u, QPoint centre);
// The unit nearest a view pixel, halves going up.
Unit UnitOfPixel(QPoint p, QPoint centre);

// The grid under the symbol: millimetre tiles whose top and left edges pass
// through `centre`.
QImage GridImage(QSize size, QPoint centre);

// The figures in the stored order; `scale` pixels a unit, unit (0, 0) at `origin`.
void DrawFigures(QPainter& p, const SymbolDrawing& d, FigureOrder order, double scale, QPointF origin);

// The editing view: grid, insertion point, figures.
QImage EditingImage(const QImage& grid, const SymbolDrawing& d, FigureOrder order, QPoint centre);
// A 100 x 100 thumbnail; `current` draws its frame black.
QImage ThumbnailImage(const SymbolDrawing& d, FigureOrder order, bool current);

// Pen width in view pixels of a width code.
int PenPixels(int widthCode);

}  // namespace kavro::symbolarz
