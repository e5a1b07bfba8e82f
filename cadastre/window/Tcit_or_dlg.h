#pragma once
// "Wprowadź": the georeference read from a CIT raster and the origin shifts
// applied to it. The caller sets the values, runs the dialog and reads them
// back; OK keeps the shifts and "UOR per SU" in the project's swd.INI.
#include <QDialog>
#include <string>

class QLineEdit;

struct CitOrigin {
    double X = 0, Y = 0;            // insertion point
    double PixelX = 0, PixelY = 0;  // pixel sizes
    double Xo = 0, Yo = 0;          // origin shifts
    int Uor = 1;                    // "UOR per SU"
};

class Tcit_or_dlg : public QDialog {
    Q_OBJECT
public:
    // The shifts and "UOR per SU" shown are those of swd.INI (0, 0 and 1
    // when it has none).
    Tcit_or_dlg(QWidget* owner, std::string projectDir, const CitOrigin& start);

    // The caller's values, or the fields' after OK.
    const CitOrigin& Values() const { return values_; }

    // Runs the dialog modally; `values` changes only on OK.
    static bool Ask(QWidget* owner, const std::string& projectDir, CitOrigin& values);

    QLineEdit* eX = nullptr;
    QLineEdit* eY = nullptr;
    QLineEdit* ePx = nullptr;
    QLineEdit* ePy = nullptr;
    QLineEdit* eXo = nullptr;
    QLineEdit* eYo = nullptr;
    QLineEdit* eUor = nullptr;

private:
    void OKBtnClick();

    std::string projectDir_;
    CitOrigin values_;
};
