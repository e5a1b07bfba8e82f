#pragma once
// "Eksport do MicroStation (dgn)": the design's name, the global origin (the
// centre or the lower-left corner of the design plane, in map metres) and
// the working units; "Czcionki" opens the font table over the form's list.
#include <QDialog>

#include "exchange/dgn/dgnsettings.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class Texport_dgn_p : public QDialog {
    Q_OBJECT
public:
    // `decimals`: the coordinates' decimal places.
    Texport_dgn_p(const kavro::dgn::DgnExportSettings& settings, kavro::dgn::DgnFontList fonts, int decimals,
                  QWidget* parent = nullptr);

    // The form's values as they stand.
    kavro::dgn::DgnExportSettings Settings() const;
    // go_x or go_y was typed in.
    bool OriginEdited() const { return edited_; }
    const kavro::dgn::DgnFontList& Fonts() const { return fonts_; }

    QLineEdit* file_name;
    QPushButton* przegladaj;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QLineEdit* go_x;
    QLineEdit* go_y;
    QLineEdit* mu_per_su;
    QSpinBox* su_per_pu;
    QPushButton* Czcionki;
    QPushButton* OK;
    QPushButton* Anuluj;

private:
    void browse();
    void modeChanged(bool centre);
    void showOrigin(double offsetX, double offsetY, bool centre);

    kavro::dgn::DgnFontList fonts_;
    int decimals_;
    kavro::dgn::DgnExportSettings initial_;
    bool edited_ = false;
    bool centreShown_ = true;
};
