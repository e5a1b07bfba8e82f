#pragma once
// "Wybierz": what a Leica 1200 export's distances and vertical values are.
// The choice is kept in init.INI, section "tach_obs", read when the dialog
// is made and written when it closes, however it is closed.
#include <QDialog>
#include <string>

#include "devices/tachymetry/leica1200.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace kavro::transfer {

// The choice kept in the settings file; both true where it holds none.
ObservationKinds ReadObservationKinds(const std::string& iniPath);
// False when the file cannot be written.
bool WriteObservationKinds(const std::string& iniPath, const ObservationKinds& kinds);

class Ttach_obs_dlg : public QDialog {
    Q_OBJECT
public:
    explicit Ttach_obs_dlg(std::string iniPath, QWidget* parent = nullptr);
    // The choice shown.
    ObservationKinds Chosen() const;

    QGroupBox* gb_odl = nullptr;  // "Odległości:"
    QRadioButton* rb_oz = nullptr;
    QRadioButton* rb_op = nullptr;
    QGroupBox* gb_obs = nullptr;  // "Obserwacje:"
    QRadioButton* rb_kz = nullptr;
    QRadioButton* rb_p = nullptr;
    QPushButton* OKBtn = nullptr;

    // OK, Escape and the title bar's close all keep the choice.
    void done(int result) override;

private:
    std::string iniPath_;
};

// Shows the dialog modally and gives the choice it closed with.
ObservationKinds AskObservationKinds(const std::string& iniPath, QWidget* parent = nullptr);

}  // namespace kavro::transfer
