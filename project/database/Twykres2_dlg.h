#pragma once
// "Wykres": the chart of a request over a layer's data set, with its pages,
// background, grid and value-label switches, and printing in landscape.
#include <QDialog>
#include <QRectF>
#include <string>

#include "core/datasets/datasetchart.h"

class QChart;
class QChartView;
class QGraphicsItem;
class QPrinter;
class QToolButton;

namespace kavro::database {

class Twykres2_dlg : public QDialog {
    Q_OBJECT
public:
    Twykres2_dlg(const kavro::datasets::ChartRequest& request, const std::string& setPath, QWidget* parent = nullptr);
    ~Twykres2_dlg() override;

    // Builds every series from the table and shows the current page.
    void make_wykres();
    // The chart on the printer, in landscape; the printer's orientation
    // comes back after.
    void PrintTo(QPrinter& printer);

    int Page() const { return page_; }
    int Pages() const;
    const kavro::datasets::ChartData& Data() const { return data_; }
    QChart* Chart() const;
    // The depth faces behind the bars and lines ("3D"), and a bar's front in
    // the view's coordinates (set, index on the page).
    const QGraphicsItem* Depth() const { return depth_; }
    QRectF BarRect(int set, int index) const;

    QToolButton* SpeedButton1 = nullptr;  // print
    QToolButton* btn_3d = nullptr;
    QToolButton* SpeedButton3 = nullptr;  // "Poprzednie dane"
    QToolButton* SpeedButton4 = nullptr;  // "Następne dane"
    QToolButton* btn_tlo = nullptr;
    QToolButton* btn_siatka = nullptr;
    QToolButton* btn_labelki = nullptr;
    QToolButton* SpeedButton2 = nullptr;  // "Zamknij"

private:
    void showPage();
    void applySwitches();

    kavro::datasets::ChartRequest request_;
    std::string setPath_;
    kavro::datasets::ChartData data_;
    QChartView* view_ = nullptr;
    QGraphicsItem* depth_ = nullptr;
    int page_ = 0;
    double low_ = 0, high_ = 1;
};

}  // namespace kavro::database
