#pragma once
// "Wypełnij pole": the value to put into the current column and which rows
// take it. The caller reads the controls after OK.
#include <QDialog>

#include "core/edits/columnedits.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kavro::database {

class Tfrmwypelnijpole : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmwypelnijpole(QWidget* parent = nullptr);

    std::string Value() const;
    kavro::edits::FillRows Rows() const;

    QLineEdit* Edit1 = nullptr;         // "Wartość :"
    QRadioButton* RadioAll = nullptr;   // "Wszystkie"
    QRadioButton* RadioMarked = nullptr;// "Tylko zaznaczone"
    QRadioButton* RadioEmpty = nullptr; // "Puste"
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

}  // namespace kavro::database
