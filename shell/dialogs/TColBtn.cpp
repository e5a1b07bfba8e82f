#include "shell/dialogs/TColBtn.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

TColBtn::TColBtn(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setCheckable(true);
    setIconSize(QSize(14, 14));
    SetSqareColor(0);
}

void TColBtn::SetSqareColor(kavro::gdi::Colour c) {
    square_ = c;
    // The glyph is opaque, so a square of the button's own colour still shows.
    glyph_ = QImage(14, 14, QImage::Format_RGB32);
    glyph_.fill(QColor::fromRgb(kavro::gdi::toQRgb(c)));
    {
        QPainter p(&glyph_);
        p.setPen(QColor(128, 128, 128));
        p.drawRect(0, 0, 13, 13);
    }
    QIcon icon;
    const QPixmap pixmap = QPixmap::fromImage(glyph_);
    // The same square whether the button is up, down or disabled.
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        icon.addPixmap(pixmap, mode, QIcon::Off);
        icon.addPixmap(pixmap, mode, QIcon::On);
    }
    setIcon(icon);
}
