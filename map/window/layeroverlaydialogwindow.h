#pragma once
// The dialog "Przecięcie warstw" on the screen over LayerOverlayForm: layer
// I, layer II and the result layer chosen from the map's layers.
#include <QDialog>

#include "map/window/layeroverlaydialog.h"

class QComboBox;
class QPushButton;

namespace kavro::mapwindow {

class Tprzec_warstw_dlg : public QDialog {
    Q_OBJECT
public:
    Tprzec_warstw_dlg(LayerOverlayForm& form, QWidget* parent = nullptr);

    QComboBox* FirstLayer() const { return choices_[0]; }
    QComboBox* SecondLayer() const { return choices_[1]; }
    QComboBox* ResultLayer() const { return choices_[2]; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    void SpeedButton2Click();

    LayerOverlayForm& form_;
    QComboBox* choices_[3] = {};
    QPushButton *ok_ = nullptr, *cancel_ = nullptr;
};

// The main toolbar's "Przecięcie warstw" over a map window.
void ShowLayerOverlayDialog(QWidget* owner, MapController& map);

}  // namespace kavro::mapwindow
