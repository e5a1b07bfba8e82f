#pragma once
// "Opcje": the parcel options of init.INI [Dzialki].
#include <QDialog>

#include "cadastre/parceloptions.h"

class QCheckBox;
class QRadioButton;

class Tco_dr_dz_frm : public QDialog {
    Q_OBJECT
public:
    Tco_dr_dz_frm(QWidget* owner, char kind);
    // The options as the controls show them (Typ kept when no button is on).
    kavro::cadastre::ParcelOptions Values() const;

    QRadioButton* typ[4] = {};
    QCheckBox *P_ew = nullptr, *P_wyr = nullptr, *Rys = nullptr, *P_rz = nullptr, *Odch = nullptr, *Zap = nullptr,
              *D_pom = nullptr, *cz_z = nullptr, *cz_o = nullptr, *cz_odch = nullptr;

private:
    void OKBtnClick();
    kavro::cadastre::ParcelOptions start_;
};

// Runs the dialog; OK writes the options.
void ShowParcelPrintOptions(QWidget* owner, char kind);
