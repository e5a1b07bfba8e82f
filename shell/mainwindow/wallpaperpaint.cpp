/*
 * Paints the wallpaper from an event filter on the MDI viewport, so the area itself needs no
 * subclass. Paint events go to the wallpaper object, scroll bar changes are turned into offsets
 * for it, and each change asks the viewport for a repaint.
 */
#include "shell/mainwindow/wallpaperpaint.h"

#include <QEvent>
#include <QMdiArea>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

MdiWallpaperPainter::MdiWallpaperPainter(QMdiArea* area)
    : QObject(area), area_(area), viewport_(area->viewport()) {
    QWidget* viewport = viewport_;
    wallpaper_.Repaint = [viewport] { viewport->update(); };
    viewport->installEventFilter(this);
    QScrollBar* h = area_->horizontalScrollBar();
    QScrollBar* v = area_->verticalScrollBar();
    // valueChanged reports only the new position, so the last one is remembered to compute the
    // distance.
    hPos_ = h->value();
    vPos_ = v->value();
    connect(h, &QScrollBar::valueChanged, this, [this, viewport](int pos) {
        // Old minus new: moving the bar from 100 to 130 passes -30, as the contents move left when
        // the bar moves right.
        wallpaper_.ScrollBy(hPos_ - pos, 0);
        hPos_ = pos;
        viewport->update();
    });
    connect(v, &QScrollBar::valueChanged, this, [this, viewport](int pos) {
        wallpaper_.ScrollBy(0, vPos_ - pos);
        vPos_ = pos;
        viewport->update();
    });
}

WallpaperArea MdiWallpaperPainter::Area() const {
    WallpaperArea a;
    a.client = area_->viewport()->size();
    const QScrollBar* h = area_->horizontalScrollBar();
    const QScrollBar* v = area_->verticalScrollBar();
    a.hBarShown = h->isVisible();
    a.hBarHeight = h->height();
    a.vBarShown = v->isVisible();
    a.vBarWidth = v->width();
    return a;
}

bool MdiWallpaperPainter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != viewport_) return false;
    switch (event->type()) {
    case QEvent::Paint: {
        // Returning false leaves the event to the area, which then fills its plain background.
        if (!wallpaper_.Enabled()) return false;
        QPainter p(area_->viewport());
        p.setClipRegion(static_cast<QPaintEvent*>(event)->region());
        // Painted: the area's own background fill is skipped.
        return wallpaper_.Paint(p, Area(), area_->background());
    }
    case QEvent::Resize:
        // The other modes are repainted whole on a resize; tile and top left rely on the paint
        // events Qt sends by itself.
        if (wallpaper_.Mode() != TWallpaperMode::wpTile && wallpaper_.Mode() != TWallpaperMode::wpTopLeft)
            area_->viewport()->update();
        return false;
    default:
        return false;
    }
}
