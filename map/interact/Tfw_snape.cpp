/*
 * Builds the snapping dialog in code and ties the line choice to free clicks. The controls
 * themselves hold the settings: SetSettings writes them and Settings reads them back. While
 * loading_ is set, signals caused by the code's own changes are ignored, so they neither re-enter
 * ustaw_snape nor report a change.
 */
#include "map/interact/Tfw_snape.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QVBoxLayout>

Tfw_snape::Tfw_snape(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Przyciąganie"));
    auto* layout = new QVBoxLayout(this);
    rx_przyc = new QDoubleSpinBox(this);
    rx_przyc->setDecimals(1);
    rx_przyc->setRange(0, 100);
    rx_przyc->setSingleStep(0.1);
    rx_przyc->setToolTip(QStringLiteral("Zakres przyciągania"));
    RadioButton1 = new QRadioButton(QStringLiteral("do punktów"), this);
    RadioButton2 = new QRadioButton(QStringLiteral("do punktów i linii"), this);
    chkzacz = new QCheckBox(QStringLiteral("zaczepiaj bez punktu"), this);
    cb_bez_nr = new QCheckBox(QStringLiteral("przyciągaj do pkt. bez numeru"), this);
    for (QWidget* w : {static_cast<QWidget*>(rx_przyc), static_cast<QWidget*>(RadioButton1),
                       static_cast<QWidget*>(RadioButton2), static_cast<QWidget*>(chkzacz),
                       static_cast<QWidget*>(cb_bez_nr)})
        layout->addWidget(w);
    SetSettings({});
    connect(rx_przyc, &QDoubleSpinBox::valueChanged, this, &Tfw_snape::ustaw_snape);
    // Switching between the radio buttons toggles both, so one such click runs ustaw_snape twice.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(RadioButton1), static_cast<QAbstractButton*>(RadioButton2),
                               static_cast<QAbstractButton*>(chkzacz), static_cast<QAbstractButton*>(cb_bez_nr)})
        connect(b, &QAbstractButton::toggled, this, &Tfw_snape::ustaw_snape);
}

void Tfw_snape::SetSettings(const kavro::interact::SnapSettings& s) {
    loading_ = true;
    // The box keeps one decimal within 0 to 100, so 12.34 reads back as 12.3.
    rx_przyc->setValue(s.RangeMm);
    RadioButton2->setChecked(s.ToLines);
    RadioButton1->setChecked(!s.ToLines);
    chkzacz->setChecked(s.FreeClicks);
    cb_bez_nr->setChecked(s.HelperPoints);
    RadioButton2->setEnabled(s.FreeClicks);
    loading_ = false;
}

kavro::interact::SnapSettings Tfw_snape::Settings() const {
    kavro::interact::SnapSettings s;
    s.RangeMm = rx_przyc->value();
    s.ToLines = RadioButton2->isChecked();
    s.FreeClicks = chkzacz->isChecked();
    s.HelperPoints = cb_bez_nr->isChecked();
    return s;
}

void Tfw_snape::ustaw_snape() {
    if (loading_) return;
    loading_ = true;
    if (chkzacz->isChecked()) {
        RadioButton2->setEnabled(true);
    } else {
        // Checked before the other button is disabled, so the selection does not stay on a choice
        // the user cannot reach.
        RadioButton1->setChecked(true);
        RadioButton2->setEnabled(false);
    }
    loading_ = false;
    // Sent after loading_ is cleared, so a receiver reads the settled controls and may call
    // SetSettings itself.
    emit changed();
}
