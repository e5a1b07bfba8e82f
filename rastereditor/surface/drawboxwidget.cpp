/*
 * Turns Qt events into plain calls on the TSGDrawBox it holds and paints that box's state back.
 * Mouse and key events become button, shift and device pixel values; the box changes its state and
 * calls OnRepaint, which sets the cursor and schedules a paint. PaintBox then builds the view off
 * screen in a fixed order: raster, grid, layers, vector elements, tool feedback, and last the
 * floating selection with its dashed outline. Scroll bars and resizing work on the box's
 * transformer, so painting and hit positions share one mapping. The clipboard methods move the
 * floating selection in and out through Qt's mime data.
 */
#include "rastereditor/surface/drawboxwidget.h"

#include <QApplication>
#include <QBitmap>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>

#include "platform/gdi/canvas.h"
#include "platform/ui/ui.h"
#include "rastereditor/drawing/effects.h"
#include "rastereditor/surface/tools.h"

namespace kavro::rsurface {

namespace {

// Packs modifiers and held buttons into the ShiftFlag bits: Ctrl with the left button down gives 4
// + 8 = 12.
std::uint8_t ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
    std::uint8_t s = 0;
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::AltModifier) s |= ssAlt;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    if (b & Qt::LeftButton) s |= ssLeft;
    if (b & Qt::RightButton) s |= ssRight;
    if (b & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

// Any button other than right and middle, such as a side button, counts as left.
Button ButtonOf(Qt::MouseButton b) {
    return b == Qt::RightButton ? Button::Right : b == Qt::MiddleButton ? Button::Middle : Button::Left;
}

// Pictures of the cursors, drawn with lines and simple figures.
void DrawCursorPicture(QPainter& p, int n) {
    auto cross = [&](int x, int y) {
        p.drawLine(x - 6, y, x + 6, y);
        p.drawLine(x, y - 6, x, y + 6);
    };
    // Coordinates are inside the 32 x 32 cursor square and belong together with the hot spots in
    // ToolCursor: moving a figure here means moving its hot spot there.
    switch (n) {
        case 1:
        case 2:  // open and closed hand
            p.drawRoundedRect(5, 12, 14, 14, 4, 4);
            for (int f = 0; f < 4; ++f) p.drawLine(7 + 3 * f, 12, 7 + 3 * f, n == 1 ? 4 : 9);
            break;
        case 3: p.drawLine(5, 5, 24, 24); p.drawLine(7, 4, 26, 23); break;
        case 4: p.drawRect(10, 12, 12, 12); cross(8, 24); break;
        case 5: p.drawLine(8, 22, 22, 8); p.drawEllipse(4, 18, 6, 6); break;
        case 6: cross(7, 7); p.drawRect(14, 14, 14, 10); break;
        case 7: p.drawEllipse(4, 3, 12, 12); p.drawLine(15, 14, 24, 23); break;
        case 8: p.drawLine(6, 22, 20, 8); p.drawRect(19, 3, 7, 7); break;
        case 9: cross(9, 9); p.drawRect(16, 18, 12, 7); break;
        case 10: cross(9, 9); p.drawEllipse(15, 16, 14, 10); break;
        case 11: cross(7, 6); p.drawLine(15, 26, 28, 14); break;
        case 12: cross(7, 7); p.drawRect(15, 15, 13, 10); break;
        case 13: cross(11, 11); p.drawLine(18, 28, 22, 16); p.drawLine(22, 16, 26, 28); p.drawLine(19, 24, 25, 24); break;
        case 14: cross(6, 4); p.drawPolyline(QPolygon({{14, 26}, {18, 14}, {24, 22}, {29, 12}})); break;
        // Qt counts arc angles in sixteenths of a degree, so these are two arcs of 150 degrees,
        // starting at 30 and 210, with a gap between them on either side.
        case 15: p.drawArc(5, 5, 20, 20, 30 * 16, 150 * 16); p.drawArc(5, 5, 20, 20, 210 * 16, 150 * 16); break;
        default: break;
    }
}

}  // namespace

// Negative numbers give the system's sizing cursors. For 1 to 15 the same figure is drawn twice,
// into a mask and a shape bitmap, and joined with its hot spot.
QCursor ToolCursor(int number) {
    switch (number) {
        case -1: return QCursor(Qt::SizeFDiagCursor);
        case -2: return QCursor(Qt::SizeVerCursor);
        case -3: return QCursor(Qt::SizeBDiagCursor);
        case -4: return QCursor(Qt::SizeHorCursor);
        case -5: return QCursor(Qt::SizeAllCursor);
        default: break;
    }
    // Hot spot of cursor n at index n - 1; the range test below keeps the index inside the 15
    // entries.
    static const std::array<QPoint, 15> hot = {{{7, 20}, {7, 20}, {5, 5}, {8, 24}, {8, 22}, {7, 7}, {10, 9}, {6, 22},
                                                {9, 9}, {9, 9}, {7, 6}, {7, 7}, {11, 11}, {6, 4}, {15, 15}}};
    if (number < 1 || number > 15) return QCursor(Qt::ArrowCursor);
    QBitmap shape(32, 32), mask(32, 32);
    shape.fill(Qt::color0);
    mask.fill(Qt::color0);
    {
        // In a Qt bitmap cursor, mask 1 with shape 1 is black and mask 1 with shape 0 is white.
        // The three-pixel pen in the mask under the one-pixel pen in the shape therefore gives a
        // black line with a white rim, visible on dark and light pixels alike.
        QPainter m(&mask);
        m.setPen(QPen(Qt::color1, 3));
        DrawCursorPicture(m, number);
        QPainter s(&shape);
        s.setPen(QPen(Qt::color1, 1));
        DrawCursorPicture(s, number);
    }
    const QPoint h = hot[static_cast<std::size_t>(number - 1)];
    return QCursor(shape, mask, h.x(), h.y());
}

// Tracking is on so that moves arrive with no button held, which the hover cursors need; the
// strong focus policy brings key events after a click or Tab.
TSGDrawBoxWidget::TSGDrawBoxWidget(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    box_.OnRepaint = [this] {
        SyncCursor();
        update();
    };
    box_.OnError = [](const std::string& why) { ui::showError(why); };
    hbar_ = new QScrollBar(Qt::Horizontal, this);
    vbar_ = new QScrollBar(Qt::Vertical, this);
    // The bars get their range and value before the signal is connected, so this setup does not
    // reach Scrolled. Plain copies b and horizontal are made for the lambda to capture in place of
    // the structured binding.
    for (auto [bar, h] : {std::pair{hbar_, true}, std::pair{vbar_, false}}) {
        QScrollBar* b = bar;
        const bool horizontal = h;
        b->setRange(0, 100);
        b->setValue(50);
        b->setSingleStep(1);
        b->setPageStep(10);
        b->setCursor(Qt::ArrowCursor);
        connect(b, &QScrollBar::valueChanged, this, [this, b, horizontal](int v) { Scrolled(b, horizontal, v); });
    }
    ants_.setInterval(200);
    connect(&ants_, &QTimer::timeout, this, &TSGDrawBoxWidget::AntsTick);
    ants_.start();
}

// The phase runs on all the time, but a repaint is asked for only while there is a floating
// selection and no mouse button is down in the box.
void TSGDrawBoxWidget::AntsTick() {
    antsPhase_ = NextAntsPhase(antsPhase_);
    if (box_.FloatSel && !box_.MouseIsDown) update();
}

// The box may answer with another thumb position, as it recentres near the ends. Setting that
// value fires valueChanged again, and syncing_ stops this second call from scrolling the view once
// more.
void TSGDrawBoxWidget::Scrolled(QScrollBar* bar, bool horizontal, int value) {
    if (syncing_) return;
    const int pos = box_.ScrollMoved(horizontal, value);
    syncing_ = true;
    bar->setValue(pos);
    syncing_ = false;
}

// The number is remembered so that mouseMoveEvent can tell whether the box has picked another
// cursor since.
void TSGDrawBoxWidget::SyncCursor() {
    syncedCursor_ = box_.BoxCursor;
    setCursor(ToolCursor(box_.BoxCursor));
}

// Keeps the world point in the top-left corner and the scale, so a larger window shows more of the
// picture instead of stretching it. Both values are read before SetDeviceRect changes the mapping
// they come from.
void TSGDrawBoxWidget::resizeEvent(QResizeEvent*) {
    const int bh = hbar_->sizeHint().height(), bw = vbar_->sizeHint().width();
    hbar_->setGeometry(0, height() - bh, width() - bw, bh);
    vbar_->setGeometry(width() - bw, 0, bw, height() - bh);
    auto& t = box_.Transformer;
    const rdraw::TSGPoint a = t.DeviceToWorld(gdi::Point{0, 0});
    box_.ClientWidth = width();
    box_.ClientHeight = height();
    const double scale = t.Scale;
    t.SetDeviceRect(0, 0, width() - 1, height() - 1);
    t.SetWorldWindow(a.X, a.X + width() * scale, a.Y, a.Y + height() * scale);
}

// Nearest-pixel sampling: a view pixel shows the raster pixel its world position falls in. The
// view must have 32-bit pixels, as rows are written as QRgb; pixels off the raster keep the
// background.
void RenderRaster(const QImage& raster, const rdraw::TSGGraphicsTransformer& t, QImage& view, QRgb background) {
    const int w = view.width(), h = view.height();
    view.fill(background);
    if (raster.isNull() || w <= 0 || h <= 0) return;
    // Source column of every view column, -1 outside the raster.
    std::vector<int> col(static_cast<std::size_t>(w));
    // Columns are worked out once and reused for the rows. The 1e-9 keeps a position that should
    // be 3 but comes out as 2.9999999999 from falling back to column 2.
    for (int x = 0; x < w; ++x) {
        const double wx = t.DeviceToWorld(gdi::Point{x, 0}).X;
        const double fx = std::floor(wx + 1e-9);
        col[static_cast<std::size_t>(x)] = (fx >= 0 && fx < raster.width()) ? static_cast<int>(fx) : -1;
    }
    const QList<QRgb> table = raster.colorTable();
    const QImage::Format f = raster.format();
    for (int y = 0; y < h; ++y) {
        const double fy = std::floor(t.DeviceToWorld(gdi::Point{0, y}).Y + 1e-9);
        if (fy < 0 || fy >= raster.height()) continue;
        const uchar* src = raster.constScanLine(static_cast<int>(fy));
        auto* dst = reinterpret_cast<QRgb*>(view.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int c = col[static_cast<std::size_t>(x)];
            if (c < 0) continue;
            switch (f) {
                // Mono keeps the leftmost pixel in the highest bit: column 10 is in byte 1,
                // shifted by 7 - 2 = 5. MonoLSB runs the other way and shifts by 2.
                case QImage::Format_Mono: dst[x] = table[(src[c >> 3] >> (7 - (c & 7))) & 1]; break;
                case QImage::Format_MonoLSB: dst[x] = table[(src[c >> 3] >> (c & 7)) & 1]; break;
                // An index past the end of the colour table is drawn black instead of reading
                // outside the table.
                case QImage::Format_Indexed8: dst[x] = src[c] < table.size() ? table[src[c]] : 0xFF000000u; break;
                case QImage::Format_RGB888: dst[x] = qRgb(src[3 * c], src[3 * c + 1], src[3 * c + 2]); break;
                case QImage::Format_RGB32:
                // Alpha is forced to full, so a raster with transparent pixels is shown opaque.
                case QImage::Format_ARGB32: dst[x] = reinterpret_cast<const QRgb*>(src)[c] | 0xFF000000u; break;
                default: dst[x] = raster.pixel(c, static_cast<int>(fy)); break;
            }
        }
    }
}

// Without a usable reduced copy this falls back to sampling the raster. The reduced image must
// hold 32-bit pixels, since its rows are read as QRgb.
void RenderRaster(const QImage& raster, const QImage& reduced, int level, const rdraw::TSGGraphicsTransformer& t,
                  QImage& view, QRgb background) {
    if (reduced.isNull() || level <= 0) {
        RenderRaster(raster, t, view, background);
        return;
    }
    // Zoomed out: sampled from the reduced copy, 2^level raster pixels a pixel.
    const int w = view.width(), h = view.height();
    view.fill(background);
    if (w <= 0 || h <= 0) return;
    const double f = static_cast<double>(1 << level);
    std::vector<int> col(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x) {
        const double fx = std::floor(t.DeviceToWorld(gdi::Point{x, 0}).X + 1e-9);
        // At level 2 the factor is 4, so raster column 1001 reads reduced column 250. The upper
        // limit guards the last columns when the reduced width was rounded down; the rows below do
        // the same.
        col[static_cast<std::size_t>(x)] =
            (fx >= 0 && fx < raster.width()) ? std::min(reduced.width() - 1, static_cast<int>(fx / f)) : -1;
    }
    for (int y = 0; y < h; ++y) {
        const double fy = std::floor(t.DeviceToWorld(gdi::Point{0, y}).Y + 1e-9);
        if (fy < 0 || fy >= raster.height()) continue;
        const auto* src = reinterpret_cast<const QRgb*>(reduced.constScanLine(std::min(reduced.height() - 1, static_cast<int>(fy / f))));
        auto* dst = reinterpret_cast<QRgb*>(view.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int c = col[static_cast<std::size_t>(x)];
            if (c >= 0) dst[x] = src[c];
        }
    }
}

// Reads the box without changing it, so the widget can call it for the screen or for a frame
// image. While DragView is set, its transformer replaces the box's own.
void PaintBox(const TSGDrawBox& box, QPainter& p, QSize size, std::uint8_t antsPhase, QRgb background) {
    const auto& t = box.DragView ? *box.DragView : box.Transformer;
    QImage view(size, QImage::Format_RGB32);
    int level = 0;
    // The argument is the world length of one view pixel; level comes back from the call and must
    // go with the image to RenderRaster.
    const QImage& reduced = box.ReducedRaster(t.PixelsToWorldX(1.0), level);
    RenderRaster(box.Raster, reduced, level, t, view, background);
    // While a view tool drags, the raster alone is shown through its view.
    if (box.DragView) {
        p.drawImage(0, 0, view);
        return;
    }
    // Smoothing makes sense only once a raster pixel covers more than one view pixel, so it is
    // left out at 1:1 and below.
    if (box.UseAntiAlias && t.WorldLengthToPixelsY(1) > 1) rdraw::AntialiasBitmap(view, box.AntialiasLevel);
    // QRect built from two points includes both, hence the - 1: world 0 to 1 at eight pixels a
    // unit gives 0 to 7, which is eight wide, and neighbours do not overlap.
    const auto toDevice = [&](double x1, double y1, double x2, double y2) {
        const gdi::Point a = t.WorldToDevice(rdraw::TSGPoint{x1, y1});
        const gdi::Point b = t.WorldToDevice(rdraw::TSGPoint{x2, y2});
        return QRect(QPoint(a.x, a.y), QPoint(b.x - 1, b.y - 1));
    };
    const QRect all = toDevice(0, 0, box.Raster.width(), box.Raster.height());
    {
        // The block ends this painter before a canvas is opened on the same image further down.
        QPainter vp(&view);
        // The pixel grid from the size at which raster pixels are drawn whole.
        const int d = t.WorldLengthToPixelsY(1);
        if (box.ShowGrid && d >= box.GridShowLimit && d > 0) {
            const QRect area = all.intersected(QRect(QPoint(0, 0), size));
            vp.setPen(QColor::fromRgb(box.GridColor));
            // Counting starts at the raster's own left edge even when that is off screen, so the
            // lines stay on pixel borders; lines left of the visible area are stepped over, not
            // drawn. The rows work the same way.
            for (int x = all.left(); x <= area.right(); x += d)
                if (x >= area.left()) vp.drawLine(x, area.top(), x, area.bottom());
            for (int y = all.top(); y <= area.bottom(); y += d)
                if (y >= area.top()) vp.drawLine(area.left(), y, area.right(), y);
        }
        for (const auto& layer : box.Layers.Items) {
            if (!layer.Visible) continue;
            // Transparency 0 is opaque and 64 gives an opacity of 0.75.
            vp.setOpacity(1.0 - layer.Transparency / 256.0);
            vp.drawImage(all, layer.Bitmap);
            vp.setOpacity(1.0);
        }
    }
    if (!box.HideElements && box.Elements.Count() > 0) {
        // The vector elements over the raster, the selected ones with their control points.
        auto canvas = gdi::Canvas::forImage(&view);
        const rdraw::DrawTarget target{t, *canvas, &view, t.World()};
        // List order is drawing order, so later elements cover earlier ones.
        for (int i = 0; i < box.Elements.Count(); ++i) {
            rdraw::TSGElement* e = box.Elements.Get(i);
            if (e->IsVisibleIn(t.World())) e->Draw(target, 0);
        }
        for (int k = 0; k < box.Selection.Count(); ++k) {
            const int i = box.Selection.Items(k);
            // Drawn after the elements, so that handles are not covered; the index test skips a
            // selection entry that no longer has an element.
            if (i >= 0 && i < box.Elements.Count()) box.Elements.Get(i)->DrawControlPoints(t, *canvas, true, false, t.World());
        }
    }
    // Null when no tool is active or the current one has no raster feedback; both later uses test
    // for it.
    const auto* feedback = dynamic_cast<const TRasterFeedback*>(box.CurrentAction());
    if (feedback) {
        {
            auto canvas = gdi::Canvas::forImage(&view);
            feedback->DrawFeedback(*canvas);
        }
        feedback->DrawFeedbackImage(view);
    }
    // From here on drawing goes straight to p, over the finished view, so the selection lies above
    // the tool feedback.
    p.drawImage(0, 0, view);
    if (const auto* sel = box.FloatSel.get()) {
        // Shown moved while the selection tool drags it.
        const QPoint off = feedback ? feedback->SelectionOffset() : QPoint();
        const QRect b = sel->Bounds().translated(off);
        const QRect d = toDevice(b.left(), b.top(), b.left() + b.width(), b.top() + b.height());
        QPolygon outline;
        for (const auto& q : sel->Outline) {
            // Outline points are world positions, so the drag offset, in raster pixels, is added
            // before mapping to the device.
            const gdi::Point dp = t.WorldToDevice(rdraw::TSGPoint{q.X + off.x(), q.Y + off.y()});
            outline << QPoint(dp.x, dp.y);
        }
        if (!outline.isEmpty()) {
            QPainterPath clip;
            clip.addPolygon(outline);
            p.setClipPath(clip);
        }
        // Its transparent colour (the bottom-left pixel's) left out, and its transparency.
        QImage shown = sel->Bitmap;
        if (box.SelectionTransparent && !shown.isNull()) {
            // shown is a copy that parts from sel's bitmap here, so clearing pixels for display
            // leaves the selection's own pixels alone.
            shown = shown.convertToFormat(QImage::Format_ARGB32);
            const QRgb clear = shown.pixel(0, shown.height() - 1);
            for (int y = 0; y < shown.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(shown.scanLine(y));
                for (int x = 0; x < shown.width(); ++x)
                    if (row[x] == clear) row[x] = 0;
            }
        }
        if (box.SelectionAlphaChannel) p.setOpacity(1.0 - box.SelectionAlphaChannel / 256.0);
        p.drawImage(d, shown);
        // Opacity and clip are reset before the dashes, which would otherwise fade and be cut
        // along the outline.
        p.setOpacity(1.0);
        p.setClipping(false);
        // Dashes of five black and three background pixels, crawling two per tick.
        QPen ants(Qt::black);
        ants.setDashPattern({5, 3});
        // Phases 128, 32, 8 and 2 give offsets 0, 2, 4 and 6; the next step would be 8, a full
        // dash period, so the return to 0 does not show.
        ants.setDashOffset(std::log2(128.0 / (antsPhase ? antsPhase : 128)));
        p.setPen(ants);
        // A one-pixel pen makes drawRect cover one more row and column than the rectangle, so it
        // is shrunk to stay inside the selection.
        if (outline.isEmpty()) p.drawRect(d.adjusted(0, 0, -1, -1));
        else p.drawPolygon(outline);
    }
}

// Without a hook the box paints straight to the widget. With one, it paints into an image that
// OnPainted may change before it is shown; the inner painter has to end before the hook gets the
// image.
void TSGDrawBoxWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!OnPainted) {
        PaintBox(box_, p, size(), antsPhase_, palette().window().color().rgb());
        return;
    }
    QImage frame(size(), QImage::Format_RGB32);
    {
        QPainter fp(&frame);
        PaintBox(box_, fp, size(), antsPhase_, palette().window().color().rgb());
    }
    OnPainted(frame);
    p.drawImage(0, 0, frame);
}

void TSGDrawBoxWidget::mousePressEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    box_.MouseDown(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), pos.x(), pos.y());
}

// A hover may change the cursor without a repaint, so it is compared here; setCursor is then
// called on a change, not on each move.
void TSGDrawBoxWidget::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    box_.MouseMove(ShiftOf(e->modifiers(), e->buttons()), pos.x(), pos.y());
    if (box_.BoxCursor != syncedCursor_) SyncCursor();  // the selection tool's hover cursors
}

// On release Qt's buttons() no longer holds the button let go, so a left release arrives without
// ssLeft, while a press arrives with it.
void TSGDrawBoxWidget::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    box_.MouseUp(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), pos.x(), pos.y());
}

// One Qt key event becomes KeyDown and then, where there is a plain character, KeyPress, in that
// order. Plus and minus on the keypad get their own codes, 107 and 109, so the box can tell them
// from the main keys.
void TSGDrawBoxWidget::keyPressEvent(QKeyEvent* e) {
    int vk = e->key();
    if (e->modifiers() & Qt::KeypadModifier) {
        if (e->key() == Qt::Key_Plus) vk = kVkAdd;
        if (e->key() == Qt::Key_Minus) vk = kVkSubtract;
    }
    box_.KeyDown(vk, ShiftOf(e->modifiers() & ~Qt::KeypadModifier, Qt::NoButton));
    char c = 0;
    // Escape and Enter are set to 27 and 13 by key; other keys count when they give a single ASCII
    // character, so a Polish letter sends KeyDown alone.
    if (e->key() == Qt::Key_Escape) c = 27;
    else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) c = 13;
    else if (e->text().size() == 1 && e->text()[0].unicode() < 128) c = static_cast<char>(e->text()[0].unicode());
    if (c != 0) box_.KeyPress(c);
}

bool TSGDrawBoxWidget::CopySpecial() {
    const auto* sel = box_.FloatSel.get();
    if (!sel) return false;
    auto* data = new QMimeData;
    if (const auto block = box_.CopySpecialBlock()) {
        data->setData(kBitmapPtsMime, QByteArray(block->data(), static_cast<qsizetype>(block->size())));
    } else {
        data->setImageData(sel->Bitmap);
    }
    // The clipboard takes ownership of data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);
    return true;
}

bool TSGDrawBoxWidget::CopySelection() {
    if (!box_.FloatSel) return false;
    QApplication::clipboard()->setImage(box_.FloatSel->Bitmap);
    return true;
}

// The box hands the pixels out as it removes the selection, so the clipboard gets them although
// FloatSel is gone by then.
bool TSGDrawBoxWidget::CutSelection() {
    if (!box_.FloatSel) return false;
    QApplication::clipboard()->setImage(box_.CutSelection());
    return true;
}

bool TSGDrawBoxWidget::CanPasteSpecial() const {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasFormat(kBitmapPtsMime);
}

bool TSGDrawBoxWidget::PasteSpecial() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data) return false;
    if (data->hasImage()) {
        box_.PasteBitmap(qvariant_cast<QImage>(data->imageData()));
        return box_.FloatSel != nullptr;
    }
    if (!data->hasFormat(kBitmapPtsMime)) return false;
    const QByteArray b = data->data(kBitmapPtsMime);
    // The view points into b, which must live until the block has been read. A block that does not
    // parse brings a message, unlike an absent format, which just returns false.
    if (!box_.PasteSpecialBlock(std::string_view(b.constData(), static_cast<std::size_t>(b.size())))) {
        ui::showError("Schowek nie zawiera poprawnego zaznaczenia.");
        return false;
    }
    return true;
}

}  // namespace kavro::rsurface
