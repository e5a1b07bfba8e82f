#pragma once
// A colour box: a combo box whose only item is a swatch of the chosen colour;
// dropping it down opens the shared colour picker.
#include <QColor>
#include <QComboBox>
#include <QString>

#include "shell/dialogs/colorpicker.h"

class TColorPickCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TColorPickCombo(QWidget* parent = nullptr);

    // NoColour: "Kolor domyślny".
    kavro::colorpicker::Colour ActiveColor() const { return active_; }
    void SetActiveColor(kavro::colorpicker::Colour c);
    // Background of the picker while it serves this box.
    const QColor& DropDnColor() const { return dropDnColor_; }
    void SetDropDnColor(const QColor& c) { dropDnColor_ = c; }
    // Caption of the picker's button for the standard dialog.
    const QString& OtherBtnCaption() const { return otherBtnCaption_; }
    void SetOtherBtnCaption(const QString& text) { otherBtnCaption_ = text; }

    void showPopup() override;
    void hidePopup() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void OnChanged();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    kavro::colorpicker::Colour active_ = 0;
    QColor dropDnColor_;
    QString otherBtnCaption_ = "&Więcej kolorów...";
};
