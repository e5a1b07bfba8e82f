#pragma once
// "Opcje": the route options on two pages, "Parametry" (spacing, decimals,
// break angle, grade-line offset, the numbering switches, the edge offsets)
// and "Przenumerowanie" (prefix and start per element kind, continuous
// numbering, "Przenumeruj punkty").
#include <QDialog>

#include "compute/route/routemodel.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

class Tlukiod_dlg : public QDialog {
    Q_OBJECT
public:
    // xyDecimals: the decimals of the spacing and the offsets.
    Tlukiod_dlg(const kavro::route::RouteOptions& options, int xyDecimals, QWidget* parent = nullptr);

    // The dialog's copy, as the caller takes it back however it closed.
    const kavro::route::RouteOptions& Options() const { return o_; }

    QTabWidget* Pages = nullptr;
    // "Parametry"
    QLineEdit* op = nullptr;
    QLineEdit* dok = nullptr;
    QToolButton* OvcSpinner2Up = nullptr;
    QToolButton* OvcSpinner2Down = nullptr;
    QLineEdit* sf_przel = nullptr;
    QLineEdit* sf_przes = nullptr;
    QCheckBox* glp = nullptr;
    QCheckBox* cb_nr = nullptr;
    QCheckBox* cb_o = nullptr;
    QCheckBox* cb_nr_posr = nullptr;
    QCheckBox* cb_nr_gl = nullptr;
    QCheckBox* cb_nrk = nullptr;
    QCheckBox* cb_hm = nullptr;
    QRadioButton* nrd1 = nullptr;
    QRadioButton* nrd2 = nullptr;
    QLineEdit* nr_k = nullptr;
    QToolButton* OvcSpinner1Up = nullptr;
    QToolButton* OvcSpinner1Down = nullptr;
    QLineEdit* od_k = nullptr;
    // "Przenumerowanie"
    QLineEdit* p1 = nullptr;
    QLineEdit* p2 = nullptr;
    QLineEdit* p3 = nullptr;
    QLineEdit* s1 = nullptr;
    QLineEdit* s2 = nullptr;
    QLineEdit* s3 = nullptr;
    QCheckBox* cb1 = nullptr;
    QLineEdit* s4 = nullptr;
    QPushButton* SpeedButton1 = nullptr;  // "Przenumeruj punkty"
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    void edgeSpin(bool up);
    void decimalsSpin(bool up);
    void takeParameters();
    void renumber();
    int edge() const;

    kavro::route::RouteOptions o_;
    int xy_;
};

namespace kavro::route {
// The dialog on the options, modal; the options take its copy back.
void ShowOptionsDialog(RouteOptions& options, int xyDecimals, QWidget* parent);
}  // namespace kavro::route
