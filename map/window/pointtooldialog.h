#pragma once
// The point tools' dialogs on the screen: "Dodaj punkt" over NewPointForm.
#include <QDialog>
#include <functional>

#include "map/control/pointtool.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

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
    QPushButton* Font() const { return font_; }
    // "&Czcionka": the label font dialog on the form's label values; null:
    // the map's own.
    std::function<bool(LabelTextParameters&)> ChooseFont;
    // OK: the form takes the fields; the dialog stays open on a wrong one.
    void Confirm();

private:
    NewPointForm& form_;
    QLineEdit* number_ = nullptr;
    QComboBox* code_ = nullptr;
    QLineEdit *x_ = nullptr, *y_ = nullptr, *h_ = nullptr;
    QCheckBox* insertH_ = nullptr;
    QPushButton* font_ = nullptr;
};

// "Dodaj centroid" over CentroidForm.
class Tfrmswdnewpoint : public QDialog {
    Q_OBJECT
public:
    Tfrmswdnewpoint(CentroidForm& form, QWidget* parent = nullptr);
    QLineEdit* Number() const { return number_; }
    QLineEdit* X() const { return x_; }
    QLineEdit* Y() const { return y_; }
    QLineEdit* Parcel() const { return parcel_; }
    QCheckBox* AutoNumber() const { return auto_; }
    // "&OK": the form stores the centroid; the dialog stays open on a refusal.
    void Confirm();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;

private:
    CentroidForm& form_;
    QLineEdit *number_ = nullptr, *x_ = nullptr, *y_ = nullptr, *parcel_ = nullptr;
    QCheckBox* auto_ = nullptr;
};

// The point tool of `map` shows its dialogs over `parent`.
void InstallPointToolDialogs(PointInput& points, QWidget* parent);

}  // namespace kavro::mapwindow
