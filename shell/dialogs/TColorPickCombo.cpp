/*
 * Paints a combo box as a colour swatch and sends its drop-down to the shared picker window
 * instead of a list. The picker hands its choice back through SetActiveColor.
 */
#include "shell/dialogs/TColorPickCombo.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "shell/dialogs/TColorPickerForm.h"

TColorPickCombo::TColorPickCombo(QWidget* parent) : QComboBox(parent) {
    // Called for its side effect: the picker exists from the first box on.
    TColorPickerForm::Shared();
    dropDnColor_ = palette().color(QPalette::Button);
    addItem("1");
    resize(width(), 22);
}

void TColorPickCombo::SetActiveColor(kavro::colorpicker::Colour c) {
    if (c == active_) return;
    active_ = c;
    // The new colour is stored first, so a slot that reads ActiveColor() gets it; setting the same
    // colour sends no signal.
    emit OnChanged();
    update();
}

void TColorPickCombo::showPopup() { TColorPickerForm::Shared()->DropDown(this); }

void TColorPickCombo::hidePopup() {
    // SharedExists() comes first because Shared() would make a picker just to hide it. A picker
    // serving another box stays open.
    if (TColorPickerForm::SharedExists() && TColorPickerForm::Shared()->ServedBox() == this)
        TColorPickerForm::Shared()->hide();
}

QSize TColorPickCombo::sizeHint() const { return QSize(QComboBox::sizeHint().width(), 22); }
QSize TColorPickCombo::minimumSizeHint() const { return QSize(QComboBox::minimumSizeHint().width(), 22); }

void TColorPickCombo::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    const QPalette& pal = palette();
    kavro::colorpicker::PaintColourSwatch(painter, field.adjusted(1, 1, -1, -1), active_, pal.color(QPalette::Base),
                                          pal.color(QPalette::Button), pal.color(QPalette::Dark));
}
