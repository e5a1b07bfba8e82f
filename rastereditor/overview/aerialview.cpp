#include "rastereditor/overview/aerialview.h"

#include <QPainter>
#include <algorithm>

#include "platform/gdi/canvas.h"
#include "rastereditor/surface/drawboxwidget.h"

namespace kavro::roverview {

using rdraw::TSGPoint;
using rdraw::TSGRect;

TSGAerialView::TSGAerialView() {
    // The overview shows another box's raster; its own stays empty.
    Raster = QImage();
    ShowGrid = false;
    SetDefaultAction(std::make_unique<TSGAerialDefaultAction>(this));
}

TSGAerialView::~TSGAerialView() {
    OnRepaint = nullptr;
    OnFocusBase = nullptr;
}

void TSGAerialView::SetBaseDrawBox(rsurface::TSGDrawBox* box) {
    base_ = box;
    if (!box) back_ = QImage();
}

void TSGAerialView::SetClientSize(int width, int height) {
    ClientWidth = std::max(1, width);
    ClientHeight = std::max(1, height);
    Transformer.SetDeviceRect(0, 0, ClientWidth - 1, ClientHeight - 1);
}

void TSGAerialView::Repaint() {
    if (suspended_ > 0 || Destroying()) return;
    Render();
    if (OnRepaint) OnRepaint();
}

bool TSGAerialView::Stale() const {
    if (!base_ || base_->Raster.isNull()) return !back_.isNull();
    return back_.isNull() || base_->Raster.cacheKey() != drawnKey_ || base_->Raster.size() != drawnSize_ ||
           QSize(ClientWidth, ClientHeight) != drawnClient_;
}

void TSGAerialView::Render() {
    if (Destroying()) return;
    if (!base_ || base_->Raster.isNull()) {
        back_ = QImage();
        return;
    }
    const QImage& raster = base_->Raster;
    const double mx = raster.width() / 1000.0, my = raster.height() / 1000.0;
    Transformer.SetDeviceRect(0, 0, ClientWidth - 1, ClientHeight - 1);
    Transformer.SetWorldWindow(-mx, raster.width() + mx, -my, raster.height() + my);
    Transformer.Zoom(1);

    back_ = QImage(ClientWidth, ClientHeight, QImage::Format_RGB32);
    int level = 0;
    const QImage& reduced = base_->ReducedRaster(Transformer.PixelsToWorldX(1.0), level);
    rsurface::RenderRaster(raster, reduced, level, Transformer, back_, BackgroundColor);

    const gdi::Point a = Transformer.WorldToDevice(TSGPoint{0, 0});
    const gdi::Point b = Transformer.WorldToDevice(TSGPoint{static_cast<double>(raster.width()), static_cast<double>(raster.height())});
    const QRect all(QPoint(a.x, a.y), QPoint(b.x - 1, b.y - 1));
    if (ShowLayers) {
        QPainter p(&back_);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        for (const auto& layer : base_->Layers.Items) {
            if (!layer.Visible) continue;
            p.setOpacity(1.0 - layer.Transparency / 256.0);
            p.drawImage(all, layer.Bitmap);
        }
    }
    if (ShowAnnotations && !base_->HideElements && base_->Elements.Count() > 0) {
        auto canvas = gdi::Canvas::forImage(&back_);
        const rdraw::DrawTarget target{Transformer, *canvas, &back_, Transformer.World()};
        for (int i = 0; i < base_->Elements.Count(); ++i) {
            rdraw::TSGElement* e = base_->Elements.Get(i);
            const bool selected = base_->Selection.IndexOf(i) >= 0;
            if (e->IsVisibleIn(Transformer.World())) e->Draw(target, selected ? 2 : 0);
        }
    }
    drawnKey_ = raster.cacheKey();
    drawnSize_ = raster.size();
    drawnClient_ = QSize(ClientWidth, ClientHeight);
    ++repaints_;
}

void TSGAerialView::Redraw() {
    if (suspended_ > 0 || Destroying()) return;
    if (OnRepaint) OnRepaint();
}

void TSGAerialView::EndUpdate() {
    if (suspended_ > 0) --suspended_;
    Repaint();
}

void TSGAerialView::CancelUpdate() {
    if (suspended_ > 0) --suspended_;
}

QImage TSGAerialView::Compose() const {
    QImage out = back_.isNull() ? QImage(ClientWidth, ClientHeight, QImage::Format_RGB32) : back_.copy();
    if (back_.isNull()) out.fill(BackgroundColor);
    if (!base_ || base_->Raster.isNull()) return out;
    if (const auto* tool = dynamic_cast<const TSGAerialDefaultAction*>(CurrentAction())) tool->PaintOn(out);
    return out;
}

// ---------------------------------------------------------------- the tool

TSGAerialDefaultAction::TSGAerialDefaultAction(TSGAerialView* view)
    : TSGBaseAction(view), View(view), Frame(TSGPoint{0, 0}, TSGPoint{0, 0}) {
    Cursor = kAerialCrossCursor;
}

void TSGAerialDefaultAction::SetCorner(const TSGPoint& p) {
    for (int i = ClickCount; i < Frame.Points.Count(); ++i) Frame.Points.SetPoint(i, p);
}

void TSGAerialDefaultAction::MouseDown(rsurface::Button b, std::uint8_t, int x, int y) {
    rsurface::TSGDrawBox* base = View->BaseDrawBox();
    if (!base || b == rsurface::Button::Right) return;
    const TSGPoint p = View->Transformer.DeviceToWorld(gdi::Point{x, y});
    if (ClickCount == 0 && rdraw::PointInSGRect(p, base->Transformer.World())) {
        Dragging = true;
        DragStart = current_ = p;
        DragWindow = base->Transformer.World();
        return;
    }
    SetCorner(p);
    if (ClickCount == 0) {
        ClickCount = 1;
        View->Redraw();
        return;
    }
    ClickCount = 0;
    const TSGPoint a = Frame.Points.GetPoint(0), c = Frame.Points.GetPoint(1);
    base->ZoomToRect(rdraw::NormalizeSGRect(TSGRect{a.X, a.Y, c.X, c.Y}));
    if (View->OnFocusBase) View->OnFocusBase();
    View->Redraw();
}

void TSGAerialDefaultAction::MouseMove(std::uint8_t, int x, int y) {
    rsurface::TSGDrawBox* base = View->BaseDrawBox();
    if (!base) return;
    const TSGPoint p = View->Transformer.DeviceToWorld(gdi::Point{x, y});
    current_ = p;
    if (Dragging) {
        View->Redraw();
        return;
    }
    if (ClickCount == 1) {
        SetCorner(p);
        View->Redraw();
        return;
    }
    const int cursor = rdraw::PointInSGRect(p, base->Transformer.World()) ? kAerialHandCursor : kAerialCrossCursor;
    Cursor = cursor;
    View->BoxCursor = cursor;
}

void TSGAerialDefaultAction::MouseUp(rsurface::Button b, std::uint8_t, int x, int y) {
    rsurface::TSGDrawBox* base = View->BaseDrawBox();
    if (!base || b == rsurface::Button::Right || !Dragging) return;
    Dragging = false;
    const TSGPoint p = View->Transformer.DeviceToWorld(gdi::Point{x, y});
    // Whole raster pixels: the main view keeps its window on whole world units.
    const double dx = rdraw::RoundEven(p.X - DragStart.X), dy = rdraw::RoundEven(p.Y - DragStart.Y);
    if (dx != 0 || dy != 0) {
        // The window moved, its size and zoom kept.
        auto& t = base->Transformer;
        t.X1 = DragWindow.X1 + dx;
        t.X2 = DragWindow.X2 + dx;
        t.Y1 = DragWindow.Y1 + dy;
        t.Y2 = DragWindow.Y2 + dy;
        t.CentreX = (t.X1 + t.X2) / 2;
        t.CentreY = (t.Y1 + t.Y2) / 2;
        if (t.OnChange) t.OnChange();
        base->Repaint();
    }
    View->Redraw();
}

TSGRect TSGAerialDefaultAction::MarkedWindow() const {
    rsurface::TSGDrawBox* base = View->BaseDrawBox();
    if (!base) return TSGRect{0, 0, 0, 0};
    TSGRect w = base->Transformer.World();
    if (Dragging) {
        const double dx = current_.X - DragStart.X, dy = current_.Y - DragStart.Y;
        w = TSGRect{DragWindow.X1 + dx, DragWindow.Y1 + dy, DragWindow.X2 + dx, DragWindow.Y2 + dy};
    }
    return w;
}

void TSGAerialDefaultAction::PaintOn(QImage& view) const {
    const auto& t = View->Transformer;
    const gdi::Rect d = t.WorldRectToDevice(MarkedWindow());
    const QRect r(QPoint(d.left, d.top), QPoint(d.right, d.bottom));
    const QRect client(0, 0, view.width(), view.height());
    if (View->ShowInverted) {
        const QRect inv = r.intersected(client);
        for (int y = inv.top(); y <= inv.bottom() && !inv.isEmpty(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(view.scanLine(y));
            for (int x = inv.left(); x <= inv.right(); ++x) line[x] = line[x] ^ 0x00FFFFFFu;
        }
    }
    QPainter p(&view);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    const QRect outer = r.adjusted(-1, -1, 1, 1).intersected(client.adjusted(0, 0, -1, -1));
    p.setPen(QPen(QColor::fromRgb(View->OuterColor), 0));
    if (outer.isValid()) p.drawRect(outer.adjusted(0, 0, -1, -1));
    p.setPen(QPen(QColor::fromRgb(View->InnerColor), 0));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    if (ClickCount == 1) {
        // The rubber frame of a two-click pick.
        const TSGPoint a = Frame.Points.GetPoint(0), c = Frame.Points.GetPoint(1);
        const gdi::Rect f = t.WorldRectToDevice(TSGRect{a.X, a.Y, c.X, c.Y});
        p.setPen(QPen(QColor::fromRgb(View->OuterColor), 0, Qt::DotLine));
        p.drawRect(QRect(QPoint(f.left, f.top), QPoint(f.right, f.bottom)));
    }
}

}  // namespace kavro::roverview
