#pragma once
// The route-design window "Projektowanie tras": eight pages of grids bound
// in place to the route data (vertices, main and intermediate points,
// additional points, the grade line with its chart, the edge, the station
// queries and the controlled points), on the computation window frame. The
// logic is RouteFrame's.
#include <QWidget>
#include <memory>
#include <string>

#include "compute/route/window/routeframe.h"

class QAction;
class QChartView;
class QLineEdit;
class QLineSeries;
class QTableView;
class Tlisttabele;
class Tobliczfrm;

namespace kavro::route {
class RouteGridModel;
}

class Tlukifrm : public QWidget {
    Q_OBJECT
public:
    // The grids, in page order; the edge and controlled-points pages hold two.
    enum Grid { tabela2, tabela, tabela3, tabela4, tabela5, tabela6, tabela7, tabela8, tabela9, tabela91, GridCount };

    explicit Tlukifrm(kavro::calc::CalcEnvironment env, QWidget* parent = nullptr);
    ~Tlukifrm() override;

    kavro::route::RouteFrame& Controller() { return *controller_; }
    Tobliczfrm& Frame() const { return *frame_; }

    // The project tree's entry: reads a .tra task (empty: none).
    void OpenTask(const std::string& path);
    void AttachPointTables(Tlisttabele* list);
    // Grids, chart, fields, status and caption from the controller.
    void Refresh();
    bool CanClose();
    void CommitEdits();

    QTableView* GridView(Grid g) const { return grids_[g]; }
    QLineSeries* GradeSeries() const { return gradeSeries_; }
    QChartView* GradeChart() const { return chartView_; }

    QLineEdit* prefix_k = nullptr;             // the edge points' number prefix
    QLineEdit* kontr_nazwa_warstwy = nullptr;  // "Nazwa warstwy:"
    QLineEdit* kontr_tol1 = nullptr;           // "dolna wartość odchyłki:"
    QLineEdit* kontr_tol2 = nullptr;           // "górna wartość odchyłki:"
    QLineEdit* kontr_obnizenie = nullptr;      // "Obniżenie niwelety:"

    // Report contents, options, sketch, row commands and paste.
    QAction* kody_check = nullptr;  // "Punkty pośrednie - parametry"

private:
    void buildOutputCommands();
    void outputPageChanged(int page);
    void outputCursorMoved(Grid g, int row, int column);
    void rowCommand(bool insert);
    int controlFocus_ = -1;  // the controlled-points grid last focused: 0 upper, 1 lower

    void buildGrids();
    void buildChart(QWidget* page);
    void buildControlFields(QWidget* host);
    void pageChanged(int page);
    void cursorMoved(Grid g, int row, int column);
    void applyStationForm();
    void updateChart();
    void setChartRange(double x0, double x1, double y0, double y1);
    void loadFields();

    std::unique_ptr<kavro::route::RouteFrame> controller_;
    Tobliczfrm* frame_ = nullptr;
    QTableView* grids_[GridCount] = {};
    kavro::route::RouteGridModel* models_[GridCount] = {};
    QChartView* chartView_ = nullptr;
    QLineSeries* gradeSeries_ = nullptr;
};
