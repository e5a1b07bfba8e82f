// The route window's report contents, options, sketch, row commands and
// paste.
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>

#include <functional>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/route/window/Tlukifrm.h"
#include "compute/route/window/optionsdialog.h"
#include "compute/route/window/reportpartsdialog.h"

using namespace kavro::route;

// Connects the buttons and actions to the controller. Handlers call CommitEdits before their
// command, so that the command works on data that includes the open edit.
void Tlukifrm::buildOutputCommands() {
    RouteFrame& c = *controller_;
    c.LoadReportParts();
    // Replaces whatever the action did before: the disconnect drops every receiver of triggered,
    // otherwise the earlier handler would run as well as the new one.
    auto rewire = [this](QAction* a, std::function<void()> command) {
        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        connect(a, &QAction::triggered, this, [this, command] {
            CommitEdits();
            command();
        });
    };

    // "Co do raportu ?" chooses the report sections.
    frame_->co_druk->setMenu(nullptr);
    frame_->co_druk->setPopupMode(QToolButton::DelayedPopup);
    connect(frame_->co_druk, &QToolButton::clicked, this, [this] {
        CommitEdits();
        controller_->ReportParts = ShowReportPartsDialog(RouteFrame::ReportPartsFile(), this);
    });

    // A short caption on the tool bar; the hint says it whole.
    kody_check = new QAction("Parametry", this);
    kody_check->setToolTip("Punkty pośrednie - parametry");
    kody_check->setObjectName("kody_check");
    frame_->AddToolButton(kody_check)->setObjectName("kody_check_btn");
    connect(kody_check, &QAction::triggered, this, [this] {
        CommitEdits();
        RouteOptions& o = controller_->Data.options;
        // The dialog changes the options in place, so the old station form is kept here for
        // OptionsClosed to compare with the new one.
        const bool hm = o.hekt_metr;
        // Cleared before the dialog opens; a request left from an earlier visit would make
        // OptionsClosed renumber again.
        o.RenumberRequested = false;
        ShowOptionsDialog(o, controller_->Env.Options.XYDecimals, this);
        // The wait cursor starts after the modal dialog has closed and covers only the
        // recalculation and the redraw.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        controller_->OptionsClosed(hm);
        Refresh();
        QApplication::restoreOverrideCursor();
    });

    // The sketch draws the route as it stands.
    rewire(frame_->SketchAction, [this] { controller_->RouteSketchCommand(); });
    rewire(frame_->InsertRowAction, [this] { rowCommand(true); });
    rewire(frame_->DeleteRowAction, [this] { rowCommand(false); });
    rewire(frame_->PasteAction, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const int n = controller_->PasteRouteCommand(controller_->CurrentPage);
        QApplication::restoreOverrideCursor();
        if (n > 0) Refresh();
    });
    // The same two pages that PasteRouteCommand accepts; it returns 0 for the others.
    frame_->PageTakesPaste = [](int page) { return page == PageQueries || page == PageControl; };
    for (QAction* a : {frame_->SketchAction, frame_->PasteAction}) a->setVisible(true);
    for (QToolButton* b : frame_->Panel1->findChildren<QToolButton*>())
        if (b->defaultAction() == frame_->SketchAction || b->defaultAction() == frame_->PasteAction) b->show();

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Focus going to nothing, to a menu or to another window leaves controlFocus_ as it was,
        // so a row command picked from a menu still knows which control grid was in use.
        if (!now || qobject_cast<QMenu*>(now) || !isAncestorOf(now)) return;
        const auto within = [now](QWidget* grid) { return now == grid || grid->isAncestorOf(now); };
        // 0 and 1 are the values RowTableOf expects for the two control grids; with -1 it gives no
        // table on the control page.
        controlFocus_ = within(grids_[tabela9]) ? 0 : within(grids_[tabela91]) ? 1 : -1;
    });
}

void Tlukifrm::outputPageChanged(int page) {
    // These two pages hold computed points, and RowTableOf has no row table for them.
    const bool rows = page != PageMainPoints && page != PageIntermediate;
    frame_->InsertRowAction->setEnabled(rows);
    frame_->DeleteRowAction->setEnabled(rows);
}

void Tlukifrm::outputCursorMoved(Grid g, int row, int column) {
    // When the controller has numbered the point, more than the remark cell has changed, so the
    // whole row is announced to the view.
    if (g == tabela4 && column == 10 && controller_->AdditionalRemarkEntered(row)) {
        QAbstractItemModel* m = grids_[tabela4]->model();
        emit m->dataChanged(m->index(row, 0), m->index(row, m->columnCount() - 1));
        frame_->UpdateStatus();
    }
}

// Finds the model table and its grid from the current page, lets the controller change the data,
// then redraws and puts the cursor back. A refused command leaves the view untouched.
void Tlukifrm::rowCommand(bool insert) {
    const int page = controller_->CurrentPage;
    const RowTable t = RouteFrame::RowTableOf(page, controlFocus_);
    if (t == RowTable::None) return;
    // The default serves RowTable::Vertices, which has no case of its own below.
    Grid g = tabela2;
    switch (t) {
        case RowTable::Additional: g = tabela4; break;
        case RowTable::Vertical: g = tabela5; break;
        case RowTable::EdgeDefinitions: g = tabela6; break;
        case RowTable::StationQueries: g = tabela8; break;
        case RowTable::ControlSections: g = tabela9; break;
        case RowTable::ControlPoints: g = tabela91; break;
        default: break;
    }
    QTableView* view = grids_[g];
    const QModelIndex at = view->currentIndex();
    // Without a current cell the command works on row 0, and the cursor later goes to column 1.
    const int row = at.isValid() ? at.row() : 0;
    const bool done = insert ? controller_->InsertRowCommand(t, row) : controller_->DeleteRowCommand(t, row);
    if (!done) return;
    Refresh();
    // The index is made anew from the model after the refresh, on the same row number as before.
    view->setCurrentIndex(view->model()->index(row, at.isValid() ? at.column() : 1));
}
