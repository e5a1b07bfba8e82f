#pragma once
// The dialogs "Kolejny punkt" and "Zakończ do czołówek" on the screen over
// NextPointForm and FrontsForm.
#include <QDialog>

#include "map/window/frontsdialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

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

class TFrontsDialog : public QDialog {
    Q_OBJECT
public:
    TFrontsDialog(FrontsForm& form, QWidget* parent = nullptr);
    QLineEdit* First() const { return first_; }
    QLineEdit* Second() const { return second_; }
    QRadioButton* Side1() const { return typ1_; }
    QRadioButton* Side2() const { return typ2_; }
    // OK: the form takes the fronts; a refusal keeps the dialog open.
    void Confirm();

private:
    FrontsForm& form_;
    QLineEdit *first_ = nullptr, *second_ = nullptr;
    QRadioButton *typ1_ = nullptr, *typ2_ = nullptr;
};

// The two dialogs shown modally over `parent` for the commands.
void InstallFrontsDialogs(FrontsCommands& commands, QWidget* parent);

}  // namespace kavro::mapwindow
