#pragma once
// A flat palette button whose glyph is a 14 by 14 square of one colour
// framed in grey.
#include <QImage>
#include <QToolButton>

#include "platform/gdi/canvas.h"

class TColBtn : public QToolButton {
    Q_OBJECT
public:
    explicit TColBtn(QWidget* parent = nullptr);

    kavro::gdi::Colour SqareColor() const { return square_; }
    void SetSqareColor(kavro::gdi::Colour c);
    // The glyph as drawn on the button.
    const QImage& Glyph() const { return glyph_; }

private:
    kavro::gdi::Colour square_ = 0;
    QImage glyph_;
};
