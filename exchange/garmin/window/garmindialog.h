#pragma once
// "Import pliku txt w formacie Garmin" (Timp_garmin_dlg): the track file,
// the target system, open or closed objects, numbering and the layer.
#include <QDialog>

#include <cstdint>
#include <optional>

#include "exchange/garmin/garmin.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class Ttabele;

namespace kavro::exchange::garmin {

// The options' coordinate system that the dialog starts from.
struct GarminDialogOptions {
    int Projection = 0;   // 3 ticks "2000 południk", 4 "1992", others "1965 strefa"
    int Zone1965 = 0;     // 0 to 5
    int Meridian2000 = 0; // 0 to 4
};

class Timp_garmin_dlg : public QDialog {
    Q_OBJECT
public:
    Timp_garmin_dlg(QWidget* parent, Ttabele& table, const GarminDialogOptions& options);

    QLineEdit* FileEdit() const { return lmd_file_; }
    QRadioButton* Zone1965Button() const { return rb1_; }
    QComboBox* ZoneCombo() const { return strefa_; }
    QRadioButton* System2000Button() const { return rb_od4_; }
    QComboBox* MeridianCombo() const { return poludnik_; }
    QRadioButton* System1992Button() const { return rb_od5_; }
    QRadioButton* OpenObjectsButton() const { return radioButton5_; }
    QRadioButton* NumberButton() const { return rb_nr_; }
    QSpinBox* StartNumber() const { return rxSpinEdit1_; }
    QComboBox* LayerCombo() const { return cb1_; }
    QPushButton* OkButton() const { return bitBtn1_; }
    const std::optional<GarminImportResult>& Result() const { return result_; }

private:
    void BitBtn1Click();

    Ttabele& table_;
    QLineEdit* lmd_file_ = nullptr;
    QRadioButton *rb1_ = nullptr, *rb_od4_ = nullptr, *rb_od5_ = nullptr;
    QComboBox *strefa_ = nullptr, *poludnik_ = nullptr, *cb1_ = nullptr;
    QRadioButton *rb_zam_ = nullptr, *radioButton5_ = nullptr, *rb_nr_ = nullptr, *radioButton2_ = nullptr;
    QSpinBox* rxSpinEdit1_ = nullptr;
    QPushButton* bitBtn1_ = nullptr;
    std::optional<GarminImportResult> result_;
};

// "Import z formatu Garmin": the dialog over the table; true when tracks
// were imported (the caller then shows the whole map).
bool ImportGarminIntoMap(QWidget* parent, Ttabele& table, const GarminDialogOptions& options);

}  // namespace kavro::exchange::garmin
