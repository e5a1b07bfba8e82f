#pragma once
// The dialogs "Kolejny punkt" and "Zakończ do czołówek" on the screen over
// NextPointForm and FrontsForm.
#include <QDialog>

#include "map/window/frontsdialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kavro::mapwindow {

class FrontsCommands;

class TNextPointDialog : public QDialog {
    Q_OBJECT
public:
    TNextPointDialog(NextPointForm& form, QWidget* parent = nullptr);
    QLineEdit* Length() const { return length_; }
    QLineEdit* Start() const { return start_; }
    QCheckBox* Cumulative() const { return cumulative_; }
    QComboBox* Direction() const { return direction_; }
    QLineEdit* Angle() const { return angle_; }
    QCheckBox* RightAngle() const { return rightAngle_; }
    QLineEdit* Number() const { return number_; }
    QLineEdit* Code() const { return code_; }
    // OK: the form takes the fields; a length of 0 keeps the dialog open.
    void Confirm();

private:
    NextPointForm& form_;
    QLineEdit *length_ = nullptr, *start_ = nullptr, *angle_ = nullptr, *number_ = nullptr, *code_ = nullptr;
    QCheckBox *cumulative_ = nullptr, *rightAngle_ = nullptr;
    QComboBox* direction_ = nullptr;
};

// "Zakończ do czołówek": the fronts cz1 and cz2, the previews im1 (left)
// and im2 (right) and an OK under each (BitBtn1, BitBtn2).
class TFrontsDialog : public QDialog {
    Q_OBJECT
public:
    TFrontsDialog(FrontsForm& form, QWidget* parent = nullptr);
    QLineEdit* First() const { return first_; }
    QLineEdit* Second() const { return second_; }
    QLabel* Preview(int solution) const { return previews_[solution]; }
    QPushButton* Ok(int solution) const { return oks_[solution]; }
    // The OK under preview `solution`: the form takes the fronts and the
    // corner; a refusal keeps the dialog open.
    void Confirm(int solution);

private:
    void compute();

    FrontsForm& form_;
    QLineEdit *first_ = nullptr, *second_ = nullptr;
    QLabel* previews_[2] = {nullptr, nullptr};
    QPushButton* oks_[2] = {nullptr, nullptr};
};

// The two dialogs shown modally over `parent` for the commands.
void InstallFrontsDialogs(FrontsCommands& commands, QWidget* parent);

}  // namespace kavro::mapwindow
