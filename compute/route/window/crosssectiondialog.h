#pragma once
// "Wykres": the cross section at a controlled point as a flat chart (height
// lines of design and measurement, or the deviations as bars) with its
// buttons for background, grid, labels, deviations and printing. The chart
// has no 3-D look: "3D" stays off.
#include <QDialog>
#include <vector>

#include "compute/route/routechart.h"

class QChart;
class QChartView;
class QPrinter;
class QToolButton;

class Tluki_wyk_dlg : public QDialog {
    Q_OBJECT
public:
    Tluki_wyk_dlg(std::vector<kavro::route::ChartEntry> entries, QWidget* parent = nullptr);

    QChart* Chart() const { return chart_; }
    QChartView* View() const { return view_; }
    // The chart on a page in landscape.
    void PrintChart(QPrinter& printer);

    QToolButton* SpeedButton1 = nullptr;  // print
    QToolButton* btn_3d = nullptr;
    QToolButton* btn_tlo = nullptr;
    QToolButton* btn_siatka = nullptr;
    QToolButton* btn_labelki = nullptr;
    QToolButton* o_btn = nullptr;         // "Odchyłki"
    QToolButton* SpeedButton2 = nullptr;  // "Zamknij"

private:
    void makeChart();
    void applyLook();

    std::vector<kavro::route::ChartEntry> entries_;  // the dialog's own copy
    QChart* chart_ = nullptr;
    QChartView* view_ = nullptr;
};
