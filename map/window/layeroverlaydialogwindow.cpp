/*
 * Puts three layer lists and two buttons over a LayerOverlayForm. OK passes the chosen layer
 * numbers to the form's Run and closes the dialog only when that returns true, so an incomplete
 * choice leaves it open.
 */
#include "map/window/layeroverlaydialogwindow.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavro::mapwindow {

Tprzec_warstw_dlg::Tprzec_warstw_dlg(LayerOverlayForm& form, QWidget* parent) : QDialog(parent), form_(form) {
    setWindowTitle(QString::fromUtf8("Przecięcie warstw"));
    auto* layout = new QVBoxLayout(this);
    auto* cut = new QGroupBox(QString::fromUtf8("Warstwy przecinane:"), this);
    auto* cutLayout = new QVBoxLayout(cut);
    auto* result = new QGroupBox(QString::fromUtf8("Warstwa wynikowa:"), this);
    auto* resultLayout = new QVBoxLayout(result);
    // The first two boxes are the layers to cut, the third is the result; SpeedButton2Click relies
    // on this order.
    for (int k = 0; k < 3; ++k) {
        auto* box = new QComboBox(this);
        box->setMaxVisibleItems(15);
        // Each item carries its layer number as data, so the choice does not depend on the
        // position in the list.
        for (const OverlayLayerChoice& l : form.Layers())
            box->addItem(QString::fromStdString(l.Name), QVariant(static_cast<int>(l.Nr)));
        // A combo box selects its first item by itself when filled; this puts it back to no
        // choice.
        box->setCurrentIndex(-1);
        choices_[k] = box;
        if (k < 2) {
            cutLayout->addWidget(new QLabel(QString::fromUtf8(k == 0 ? "Warstwa I:" : "Warstwa II:"), cut));
            cutLayout->addWidget(box);
        } else {
            resultLayout->addWidget(box);
        }
    }
    layout->addWidget(cut);
    layout->addWidget(result);
    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(QString::fromUtf8("OK"), this);
    cancel_ = new QPushButton(QString::fromUtf8("Anuluj"), this);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void Tprzec_warstw_dlg::SpeedButton2Click() {
    // No choice becomes 0, the number Run refuses.
    const auto chosen = [](QComboBox* box) {
        return box->currentIndex() < 0 ? 0 : static_cast<std::int32_t>(box->currentData().toInt());
    };
    if (form_.Run(chosen(choices_[0]), chosen(choices_[1]), chosen(choices_[2]))) accept();
}

void ShowLayerOverlayDialog(QWidget* owner, MapController& map) {
    // The dialog keeps a reference to the form, so the form is declared first and destroyed last.
    LayerOverlayForm form(map);
    Tprzec_warstw_dlg dialog(form, owner);
    dialog.exec();
}

}  // namespace kavro::mapwindow
