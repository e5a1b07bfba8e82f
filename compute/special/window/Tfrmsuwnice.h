#pragma once
// The crane-rail window "Suwnice": the sections grid on "Dane" and the
// coordinates grid on "Współrzędne", on the computation window frame. The
// logic is CraneFrame's.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "compute/special/craneframe.h"

class QAction;
class QTableView;
class Tobliczfrm;

namespace kavro::crane {
class SectionGridModel;
class CoordGridModel;
}  // namespace kavro::crane

class Tfrmsuwnice : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmsuwnice(kavro::calc::CalcEnvironment env, QWidget* parent = nullptr);
    ~Tfrmsuwnice() override;

    kavro::crane::CraneFrame& Controller() { return *controller_; }
    Tobliczfrm& Frame() const { return *frame_; }
    void OpenTask(const std::string& path);
    // Grids, page and caption from the controller.
    void Refresh();
    bool CanClose();

    QTableView* grd2 = nullptr;
    QTableView* grd_wsp = nullptr;
    QAction* btn_import = nullptr;  // "Import z Kavro dla DOS"
    QAction* btnrysuj = nullptr;    // "Wykresy"
    QAction* btnopcje = nullptr;    // "Ustawienia"

    // The options dialog; false when cancelled. Unset: the Qt dialog.
    std::function<bool(kavro::crane::CraneOptions&)> AskOptions;
    // The scales dialog of "Wykresy"; unset: the defaults.
    std::function<bool(kavro::crane::CraneScales&)> AskScales;
    // After "Wykresy": the shell shows both chart maps and the sheet.
    static std::function<void(const kavro::crane::ChartOutcome&)>& ShowCharts();

private:
    void options();
    std::unique_ptr<kavro::crane::CraneFrame> controller_;
    Tobliczfrm* frame_ = nullptr;
    kavro::crane::SectionGridModel* sections_ = nullptr;
    kavro::crane::CoordGridModel* coords_ = nullptr;
    int dane_ = 0, wsp_ = 1;
};
