#pragma once
// The point tools' dialogs on the screen: "Dodaj punkt" over NewPointForm.
#include <QDialog>

#include "map/window/pointtool.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kavro::mapwindow {

class Tfrmnewpoint : public QDialog {
    Q_OBJECT
public:
    Tfrmnewpoint(NewPointForm& form, bool centroid, QWidget* parent = nullptr);
    QLineEdit* Number() const { return number_; }
    QComboBox* Code() const { return code_; }
    QLineEdit* X() const { return x_; }
    QLineEdit* Y() const { return y_; }
    QLineEdit* H() const { return h_; }
    QCheckBox* InsertH() const { return insertH_; }
    // OK: the form takes the fields; the dialog stays open on a wrong one.
    void Confirm();

private:
    NewPointForm& form_;
    QLineEdit* number_ = nullptr;
    QComboBox* code_ = nullptr;
    QLineEdit *x_ = nullptr, *y_ = nullptr, *h_ = nullptr;
    QCheckBox* insertH_ = nullptr;
};

// The point tool of `map` shows its dialog over `parent`.
void InstallPointToolDialogs(PointInput& points, QWidget* parent);

}  // namespace kavro::mapwindow
