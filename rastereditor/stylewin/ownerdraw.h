#pragma once
// The pictures of the style window's owner-drawn list items.
#include <QImage>
#include <QStyledItemDelegate>
#include <functional>
#include <string>

#include "rastereditor/drawing/styles.h"

namespace kavro::stylewin {

// Pen-style item `style` (7 + n: raster line type n) on `background`.
QImage PenStyleItem(int style, QSize size, gdi::Colour background, bool selected);
// The label a brush-style item shows over its fill: "me_none" for style 0,
// "me_bmp" for style 16 without a bitmap, else nothing (language strings).
std::string BrushItemLabel(int style, bool hasBitmap);
// Brush-style item `style` with the swatch colours and, when it has one,
// `source`'s bitmap.
QImage BrushStyleItem(int style, QSize size, gdi::Colour background, const rdraw::TSGBrush& source);

// Paints each row of a list with `paint`.
class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    using Painter = std::function<QImage(int row, QSize size, bool selected)>;
    OwnerDrawDelegate(Painter paint, int height, QObject* parent) : QStyledItemDelegate(parent), paint_(std::move(paint)), height_(height) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {60, height_}; }

private:
    Painter paint_;
    int height_;
};

}  // namespace kavro::stylewin
