#pragma once
// The MDI area's viewport painting: the background picture behind the
// document windows, kept in step with the viewport's size and scroll bars.
#include <QObject>

#include "shell/wallpaper/wallpaper.h"

class QMdiArea;
class QWidget;

class MdiWallpaperPainter : public QObject {
public:
    // Paints its wallpaper behind `area`'s windows from now on; the area
    // owns it.
    explicit MdiWallpaperPainter(QMdiArea* area);

    TMDIWallpaper& Wallpaper() { return wallpaper_; }

    // The area painted for the viewport as it stands.
    WallpaperArea Area() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMdiArea* area_;
    // Compared with before the area is asked anything: the viewport sends its
    // last events while the area is being destroyed.
    QWidget* viewport_;
    TMDIWallpaper wallpaper_;
    int hPos_ = 0, vPos_ = 0;
};
