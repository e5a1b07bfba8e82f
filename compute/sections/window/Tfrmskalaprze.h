#pragma once
// "Skale przekrojów": for each of the 15 layers whether it is drawn and at
// which vertical and horizontal scale, and the name of the drawing table.
#include <QDialog>
#include <array>

#include "compute/sections/sectiondata.h"

class QLineEdit;
class QTableWidget;
class QToolButton;

namespace kavro::sections {

class Tfrmskalaprze : public QDialog {
    Q_OBJECT
public:
    // On `task` with the proposed denominators; OK writes the factors, the
    // ticks and the name back into it.
    Tfrmskalaprze(SectionTask& task, double proposedVertical, double proposedHorizontal, QWidget* parent = nullptr);

    QTableWidget* grid = nullptr;  // "Lp", "X", "Sk. pionowa", "Sk. pozioma"
    QLineEdit* edit = nullptr;     // "Nazwa przekroju"
    QToolButton* SpeedButton1 = nullptr;  // "Ustaw skalę"
    QToolButton* okbtn = nullptr;
    QToolButton* btncancel = nullptr;

    // OK: false (after "Nieprawidłowa skala.") when a denominator is not
    // positive; the dialog then stays.
    bool Confirm();

private:
    SectionTask& task_;
};

}  // namespace kavro::sections
