#pragma once
// The dialogs "Promień" and "Kąt obrotu" on the screen over RadiusForm and
// RotationForm.
#include <QDialog>

#include "map/window/radiusdialog.h"

class QLineEdit;
class QRadioButton;

namespace kavro::mapwindow {

class Tpromien : public QDialog {
    Q_OBJECT
public:
    Tpromien(RadiusForm& form, QWidget* parent = nullptr);
    QLineEdit* Field() const { return sf_; }
    QRadioButton* MapMillimetres() const { return mm_; }
    QRadioButton* TerrainMetres() const { return m_; }
    void Confirm();

private:
    RadiusForm& form_;
    QLineEdit* sf_ = nullptr;
    QRadioButton *mm_ = nullptr, *m_ = nullptr;
};

class TPytaj_o_kat : public QDialog {
    Q_OBJECT
public:
    TPytaj_o_kat(RotationForm& form, QWidget* parent = nullptr);
    QLineEdit* Field() const { return edit_; }
    // OK: accepted only for a whole number, else the field keeps the focus.
    void Confirm();
    double Angle() const { return angle_; }

private:
    RotationForm& form_;
    QLineEdit* edit_ = nullptr;
    double angle_ = 0;
};

// ShowRadiusDialog: the radius in metres on OK (0 when none), else `radius`
// unchanged.
void ShowRadiusDialog(QWidget* parent, double& radius, double scale);
// AskRotationAngle: true on OK with `degrees` replaced.
bool AskRotationAngle(QWidget* parent, double& degrees);

}  // namespace kavro::mapwindow
