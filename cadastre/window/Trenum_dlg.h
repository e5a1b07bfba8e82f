#pragma once
// "Zmiana numerów": the renumbering dialog of a list of points. The opener
// gives the starting values, runs the dialog and reads the values back;
// RenumberNumbers (cadastre/renumber.h) applies them to a list.
#include <QDialog>

#include "cadastre/renumber.h"

class QCheckBox;
class QLineEdit;

class Trenum_dlg : public QDialog {
    Q_OBJECT
public:
    // `withOldPointSwitches` enables "zaznacz stare punkty w tabeli" and
    // "usuń stare punkty z tabeli" (the object editor's; the parcel window
    // leaves them disabled).
    Trenum_dlg(QWidget* owner, const kavro::cadastre::RenumberParams& start, bool withOldPointSwitches = false);

    // Set by OK; cleared by Cancel and at the start.
    bool Accepted() const { return accepted_; }
    // First number, step, prefix, suffix and "przenumeruj tylko punkty bez
    // numeru (@)" as accepted (the starting values before OK).
    kavro::cadastre::RenumberParams Params() const { return params_; }
    bool MarkOldPoints() const;
    bool DeleteOldPoints() const;

    // Runs the dialog modally; the accepted values, or nothing on Cancel.
    static bool Ask(QWidget* owner, kavro::cadastre::RenumberParams& params, bool withOldPointSwitches = false,
                    bool* markOldPoints = nullptr, bool* deleteOldPoints = nullptr);

    QLineEdit* e1 = nullptr;  // "Nr pierwszego punktu:"
    QLineEdit* e2 = nullptr;  // "Skok renumeracji:"
    QLineEdit* e3 = nullptr;  // "Przedrostek:"
    QLineEdit* e4 = nullptr;  // "Przyrostek:"
    QCheckBox* cb1 = nullptr;
    QCheckBox* cb2 = nullptr;
    QCheckBox* cb3 = nullptr;

private:
    void OKBtnClick();
    void CancelBtnClick();

    kavro::cadastre::RenumberParams params_;
    bool accepted_ = false;
};
