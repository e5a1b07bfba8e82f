#pragma once
// The vertex window: a vertex's X and Y typed in, and for lines the kind of
// the segment that starts there.
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>

#include "rastereditor/surface/drawbox.h"

class QGroupBox;

namespace kavro::rvector {

class TfrmEditVertex : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditVertex(QWidget* parent = nullptr);
    // Modal; the result is QDialog::Accepted or Rejected.
    int Execute(rsurface::TSGBaseDrawBox& box, int element, int index);
    QLineEdit* NumEd1;
    QLineEdit* NumEd2;
    QGroupBox* rg1;
    QRadioButton* Kinds[3];

private:
    void OKBtnClick();
    rsurface::TSGBaseDrawBox* box_ = nullptr;
    int element_ = -1, index_ = -1;
};

}  // namespace kavro::rvector
