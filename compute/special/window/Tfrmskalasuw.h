#pragma once
// The scales dialog of the crane-rail charts "Skale przekrojów": the computed
// parameters, the exaggerations of both charts as s1 : s2, the scale along
// the track and the fitting of the height chart.
#include <QDialog>

#include "compute/special/cranechart.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class Tfrmskalasuw : public QDialog {
    Q_OBJECT
public:
    Tfrmskalasuw(const kavro::crane::CraneResults& res, const kavro::crane::CraneScales& s, QWidget* parent = nullptr);

    // The scales taken over on OK.
    kavro::crane::CraneScales Scales() const { return scales_; }
    void accept() override;

    QCheckBox* pionowego = nullptr;
    QCheckBox* poziomego = nullptr;
    QLineEdit* pion1 = nullptr;
    QLineEdit* pion2 = nullptr;
    QLineEdit* poz1 = nullptr;
    QLineEdit* poz2 = nullptr;
    QLineEdit* odl = nullptr;
    QRadioButton* odDolu = nullptr;
    QRadioButton* odGory = nullptr;
    QLabel* wyniki = nullptr;

private:
    kavro::crane::CraneScales scales_;
};
