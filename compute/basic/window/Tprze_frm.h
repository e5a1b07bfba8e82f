#pragma once
// The window "Przecięcia": the five intersection pages (pairs of lines, a
// segment and a sheet frame, a line and a circle, two circles, the circle
// through three points) on the computation window frame. Every grid reads
// and writes the task of the controller in place.
#include <QWidget>
#include <memory>
#include <vector>

#include "compute/basic/lineintersectcalc.h"

class QAction;
class QLabel;
class QTableView;
class Tobliczfrm;

namespace kavro::calc {
class IntersectionGridModel;
}

class Tprze_frm : public QWidget {
    Q_OBJECT
public:
    explicit Tprze_frm(kavro::calc::CalcEnvironment env, QWidget* parent = nullptr);
    ~Tprze_frm() override;

    kavro::calc::IntersectionCalc& Controller() { return *controller_; }
    Tobliczfrm& Frame() const { return *frame_; }
    bool CanClose();
    void OpenTask(const std::string& path);
    void Refresh();
    // The grid of a page (0 to 4).
    QTableView* Grid(int page) const { return grids_.at(static_cast<std::size_t>(page)); }
    // Types a cell as a user does: the text goes in and the edit ends.
    bool TypeCell(int page, int row, int column, const QString& text);

    QAction* katbtn = nullptr;  // turn about the start of the line (down) or its middle
    QLabel* label_r = nullptr;  // the radius of the three-point page

private:
    std::unique_ptr<kavro::calc::IntersectionCalc> controller_;
    Tobliczfrm* frame_ = nullptr;
    std::vector<QTableView*> grids_;
    std::vector<kavro::calc::IntersectionGridModel*> models_;
    // A number fetched a point: the next move into the page's jump cells
    // goes on to the cell the page takes next.
    std::vector<bool> jumpAfterFetch_ = std::vector<bool>(5, false);
    bool reloading_ = false;
};
