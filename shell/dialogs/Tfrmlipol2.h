#pragma once
// The field chooser "Kopiowanie danych" of the copy commands: the caller
// fills `list` and selects its first item, runs the dialog and after OK
// reads the chosen field, the option (replace or append) and the separator.
#include <QDialog>

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class Tfrmlipol2 : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmlipol2(QWidget* owner = nullptr);

    QGroupBox* TargetGroup = nullptr;
    QListWidget* list = nullptr;
    QGroupBox* OptionsGroup = nullptr;
    QRadioButton* rb1 = nullptr;  // replace the existing value
    QRadioButton* rb2 = nullptr;  // append to the existing value
    QLineEdit* Edit1 = nullptr;   // put between appended values
    QGroupBox* DescriptionGroup = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
};
