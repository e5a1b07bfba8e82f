#pragma once
// "Przyciąganie": the snapping settings of a map window. Not modal; every
// change of a control is reported by changed().
#include <QDialog>

#include "map/interact/snapping.h"

class QCheckBox;
class QDoubleSpinBox;
class QRadioButton;

class Tfw_snape : public QDialog {
    Q_OBJECT
public:
    explicit Tfw_snape(QWidget* owner = nullptr);

    // Loading the settings reports no change.
    void SetSettings(const kavro::interact::SnapSettings& settings);
    kavro::interact::SnapSettings Settings() const;

    QDoubleSpinBox* rx_przyc = nullptr;   // "Zakres przyciągania", mm
    QRadioButton* RadioButton1 = nullptr; // "do punktów"
    QRadioButton* RadioButton2 = nullptr; // "do punktów i linii"
    QCheckBox* chkzacz = nullptr;         // "zaczepiaj bez punktu"
    QCheckBox* cb_bez_nr = nullptr;       // "przyciągaj do pkt. bez numeru"

signals:
    void changed();

private:
    // Lines only with free clicks: without them "do punktów" and the line
    // choice disabled.
    void ustaw_snape();
    bool loading_ = false;
};
