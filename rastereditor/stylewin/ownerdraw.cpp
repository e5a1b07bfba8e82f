/*
 * Draws list items into off-screen images, which the delegate then copies into the rows. Each item
 * function makes a canvas of the asked size, draws on it and returns its image by value, so the
 * picture outlives the canvas. The delegate knows nothing of styles: it passes row, size and
 * selection to its paint function and places what comes back.
 */
#include "rastereditor/stylewin/ownerdraw.h"

#include <QPainter>

#include "rastereditor/drawing/lists.h"
#include "rastereditor/drawing/previews.h"
#include "rastereditor/drawing/transformer.h"
#include "rastereditor/stylewin/stylelogic.h"

namespace kavro::stylewin {

QImage PenStyleItem(int style, QSize size, gdi::Colour background, bool selected) {
    auto canvas = gdi::Canvas::bitmap(size.width(), size.height(), background);
    rdraw::TSGStylishGraphicsTransformer t(false);
    rdraw::ListItemLook look;
    look.drawEdge = true;
    look.fill = true;
    look.withName = false;
    look.withNumber = false;
    look.background = background;
    look.selected = selected;
    rdraw::DrawLineTypeListItem(t, *canvas, style, look, 1, gdi::kBlack, gdi::Rect{0, 0, size.width(), size.height()});
    return *canvas->image();
}

std::string BrushItemLabel(int style, bool hasBitmap) {
    if (style == 0) return LanguageString("me_none");
    if (style == 16 && !hasBitmap) return LanguageString("me_bmp");
    return {};
}

QImage BrushStyleItem(int style, QSize size, gdi::Colour background, const rdraw::TSGBrush& source) {
    auto canvas = gdi::Canvas::bitmap(size.width(), size.height(), background);
    const gdi::Rect r{4, 4, size.width() - 4, size.height() - 4};
    // The frame is 4 pixels in on each side, so an item up to 8 pixels wide or high has no room
    // inside and stays plain background, without a label.
    if (r.isEmpty()) return *canvas->image();
    rdraw::TSGBrush brush;
    brush.Style = static_cast<std::uint8_t>(style);
    brush.Color = source.Color;
    brush.Color2 = source.Color2;
    brush.Color3 = source.Color3;
    // The bitmap pointer is followed only after HasBitmap, as a brush may have none.
    if (source.HasBitmap()) brush.GetBitmap().bmp = source.Bitmap->bmp;
    rdraw::TSGPen pen;
    pen.Style = 1;
    pen.Color = 0;
    pen.Width = 0;
    // World units are the item's pixels.
    rdraw::TSGStylishGraphicsTransformer t(false);
    t.SetDeviceRect(0, 0, size.width() - 1, size.height() - 1);
    t.SetWorldWindow(0, size.width() - 1, 0, size.height() - 1);
    rdraw::TSGPointsList points(5);
    // Right and bottom of the rectangle are exclusive, hence the -1: a 60 by 28 item gets corners
    // (4,4) and (55,23). The fifth point repeats the first and closes the outline.
    points.AddXY(r.left, r.top);
    points.AddXY(r.right - 1, r.top);
    points.AddXY(r.right - 1, r.bottom - 1);
    points.AddXY(r.left, r.bottom - 1);
    points.AddXY(r.left, r.top);
    points.Draw(*canvas, t.World(), points.GetExtent(), t, pen, brush, rdraw::IdentityMatrix(), rdraw::kDrawNormal);
    const std::string label = BrushItemLabel(style, source.HasBitmap());
    if (!label.empty()) {
        // Drawn after the fill and with a transparent background, so the fill shows between the
        // letters. A label wider than the item starts at a negative x and loses both ends alike.
        const gdi::Size s = canvas->textExtent(label);
        canvas->setBackgroundMode(gdi::BackgroundMode::Transparent);
        canvas->setTextColour(gdi::kBlack);
        canvas->setTextAlign(gdi::align::Left | gdi::align::Top);
        canvas->textOut((size.width() - s.cx) / 2, (size.height() - s.cy) / 2, label);
    }
    return *canvas->image();
}

void OwnerDrawDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    const QImage item = paint_(index.row(), option.rect.size(), selected);
    // The highlight lies under the picture and shows only where that is transparent or smaller
    // than the row.
    if (selected) p->fillRect(option.rect, option.palette.highlight());
    p->drawImage(option.rect.topLeft(), item);
}

}  // namespace kavro::stylewin
