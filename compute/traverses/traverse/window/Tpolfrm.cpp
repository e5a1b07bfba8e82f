/*
 * Builds the traverse window on the shared computation frame and joins it to a TraverseFrame
 * controller, which holds the rows and the results. The constructor adds the two grids and the
 * result panels, then replaces some of the frame's commands and hooks with its own. Commands and
 * drops change the controller first; Refresh then copies its texts and flags to the panels and
 * redraws the grids. The window's own commands commit an open cell editor before they use the
 * rows. Enter arrives through the frame's key hook and Tab through eventFilter, and both move the
 * cursor with moveToNextCell.
 */
#include "compute/traverses/traverse/window/Tpolfrm.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/tachymetry/tachydrag.h"
#include "compute/traverses/traverse/window/traversedialogs.h"
#include "devices/window/Ttrniw_frm.h"

using kavro::calc::GridColumn;
using namespace kavro::traverse;

namespace {

using K = GridColumn::Kind;
using D = GridColumn::Decimals;

std::vector<GridColumn> tieColumns() {
    return {{"", K::Lp, -1, D::XY, 0, true, 12},           {"Numer", K::Number, -1, D::XY, 0, false, 12},
            {"Kod", K::Code, -1, D::XY, 0, false, 5},        {"X", K::Value, TX, D::XY, 0, false, 11},
            {"Y", K::Value, TY, D::XY, 0, false, 11},        {"Azymut", K::Value, TAzimuth, D::Angle, 0, false, 8}};
}

// The side column shows one decimal more than the coordinates, so two XY decimals give three here.
// X and Y are read-only because a looked-up point or the computation fills them.
std::vector<GridColumn> rowColumns(int xyDecimals) {
    return {{"Lp", K::Lp, -1, D::XY, 0, true, 4},            {"Numer", K::Number, -1, D::XY, 0, false, 12},
            {"Kod", K::Code, -1, D::XY, 0, false, 5},         {"Kąt", K::Value, GAngle, D::Angle, 0, false, 9},
            {"Odległ.", K::Value, GSide, D::Fixed, xyDecimals + 1, false, 8},
            {"X", K::Value, GX, D::XY, 0, true, 11},          {"Y", K::Value, GY, D::XY, 0, true, 11}};
}

const QColor kSilver(192, 192, 192);

int columnsWidth(const QTableView* grid) {
    int w = 0;
    for (int c = 0; c < grid->model()->columnCount(); ++c) w += grid->columnWidth(c);
    return w;
}

// Cells a station row or a side row does not use.
bool rowCellHidden(int row, int column) {
    // The caption column serves both kinds of row. Otherwise a side row uses only column 4 and a
    // station row everything but column 4: row 0 hides column 4, row 1 hides 1 to 3, 5 and 6.
    if (column == 0) return false;
    return IsSideRow(row) ? column != 4 : column == 4;
}

QString tieMeaning(int row, int column) {
    static const char* const names[4] = {"pierwszego", "drugiego", "trzeciego", "czwartego"};
    // Precondition: row is one of the four ties, 0 to 3, as it indexes the array directly.
    const QString n = names[row];
    switch (column) {
        case 1: return "Numer " + n + " punktu nawiązania";
        case 2: return "Kod " + n + " punktu nawiązania";
        case 3: return "Współrzędna X " + n + " punktu nawiązania";
        case 4: return "Współrzędna Y " + n + " punktu nawiązania";
        case 5:
            if (row == P1) return "Azymut linii P1 - P2";
            if (row == K1) return "Azymut linii K1 - K2";
            return {};
        default: return {};
    }
}

QString rowMeaning(int row, int column) {
    // The first station is the tie P2 itself, so its cells are described as the tie's. Its side
    // cell is hidden and gets no text.
    if (row == 0) {
        switch (column) {
            case 1: return "Numer drugiego punktu nawiązania (P2)";
            case 2: return "Kod drugiego punktu nawiązania (P2)";
            case 3: return "Kąt na drugim punkcie nawiązania (P2)";
            default: return {};
        }
    }
    switch (column) {
        case 1: return "Numer punktu obliczanego";
        case 2: return "Kod punktu obliczanego";
        case 3: return IsSideRow(row) ? QString() : "Kąt na punkcie obliczanym";
        case 4: return IsSideRow(row) ? "Długość pomierzona" : QString();
        default: return {};
    }
}

QLabel* panel(QWidget* parent, const QString& hint, int width) {
    auto* l = new QLabel(parent);
    l->setToolTip(hint);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(width);
    // Refresh marks an exceeded limit through the palette's Window colour, which the label paints
    // only with this switched on.
    l->setAutoFillBackground(true);
    return l;
}

}  // namespace

Tpolfrm::Tpolfrm(kavro::calc::CalcEnvironment env, QWidget* parent)
    : QWidget(parent), controller_(std::make_unique<TraverseFrame>()) {
    // The environment has to be in the controller before the grids are added, as the side column
    // takes its decimals from Env.Options.
    controller_->Env = std::move(env);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    frame_ = new Tobliczfrm(*controller_, this);
    box->addWidget(frame_);
    connect(frame_, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);

    const int page = frame_->AddPage("Ciąg");
    QWidget* p = frame_->Notebook1->widget(page);
    // The cast relies on the page having a QVBoxLayout; insertLayout below needs that type.
    auto* pageLayout = static_cast<QVBoxLayout*>(p->layout());

    tabela = frame_->AddGrid(page, controller_->Ties, tieColumns());
    frame_->SetRowLabels(tabela, {"Nawiązanie P1", "Nawiązanie P2", "Nawiązanie K1", "Nawiązanie K2"});
    tabela->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabela->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Comes to the header, four rows and one pixel. With rows of 20 and a header of 24 it is 100 +
    // 1 + 24 - 20 = 105.
    tabela->setFixedHeight(5 * tabela->verticalHeader()->defaultSectionSize() + 1 +
                           tabela->horizontalHeader()->sizeHint().height() -
                           tabela->verticalHeader()->defaultSectionSize());
    // The caption column is 12.5 font sizes wide; the grid is as wide as its
    // columns, so that every column shows without scrolling.
    tabela->setColumnWidth(0, static_cast<int>(std::lround(12.5 * tabela->columnWidth(1) / 12.0)));
    // Has to follow the change of column 0 above, or the sum would use that column's old width.
    tabela->setFixedWidth(columnsWidth(tabela) + 2 * tabela->frameWidth());
    frame_->SetFetch(tabela, TX, TY, -1);
    frame_->SetAutoNumber(tabela, false);
    // Says where the cursor goes once a tie's number has been looked up. The coordinates found
    // need no typing, so P1 and K1 go on to their azimuth in column 5, P2 to the number of K1, and
    // K2 to its own Y.
    frame_->SetJumpTarget(tabela, [](int row) -> std::pair<int, int> {
        switch (row) {
            case P1: return {P1, 5};
            case P2: return {K1, 1};
            case K1: return {K1, 5};
            default: return {K2, 4};
        }
    });
    // The azimuth belongs to the line starting at P1 or K1, so P2 and K2 have none. One test both
    // locks the cell and greys it, which keeps the two in step.
    auto tieHidden = [](int row, int column) { return column == 5 && (row == P2 || row == K2); };
    frame_->SetCellLock(tabela, tieHidden);
    frame_->SetCellColour(tabela, [tieHidden](int row, int column) { return tieHidden(row, column) ? kSilver : QColor(); });

    // The tie grid with the compute button beside it.
    pageLayout->removeWidget(tabela);
    auto* top = new QHBoxLayout;
    top->addWidget(tabela);
    BitBtn1 = new QToolButton(p);
    BitBtn1->setDefaultAction(frame_->ComputeAction);
    // Set after setDefaultAction, because that call copies the action's text to the button.
    BitBtn1->setText("P1 → P2 … K1 → K2");
    BitBtn1->setFixedHeight(tabela->height());
    top->addWidget(BitBtn1);
    top->addStretch(1);
    pageLayout->insertLayout(0, top);

    tabela2 = frame_->AddGrid(page, controller_->Grid, rowColumns(controller_->Env.Options.XYDecimals));
    tabela2->setToolTip("Dane punktów obliczanych (punkt pierwszy = nawiązanie P2, ostatni = nawiązanie K1)");
    std::vector<QString> labels;
    // Only station rows get a caption, the station's number: grid row 2 reads "2" and the side row
    // 3 below it stays blank.
    for (int r = 0; r < kGridRows; ++r) labels.push_back(IsSideRow(r) ? QString() : QString::number(StationOfGridRow(r)));
    frame_->SetRowLabels(tabela2, std::move(labels));
    // A point found by its number fills X and Y, which a side row does not have, so the predicate
    // limits the look-up to station rows.
    frame_->SetFetch(tabela2, GX, GY, -1, [](int row) { return !IsSideRow(row); });
    frame_->SetAutoNumber(tabela2, false);
    // A station looked up stays where the cursor went (its code or angle).
    frame_->SetJumpTarget(tabela2, [](int) { return std::pair{-1, -1}; });
    frame_->SetCellLock(tabela2, rowCellHidden);
    frame_->SetCellColour(tabela2, [](int row, int column) {
        // Grey covers more than the lock above: X and Y of a station row are visible, but
        // read-only through their column.
        if (rowCellHidden(row, column) || (!IsSideRow(row) && column >= 5)) return kSilver;
        return QColor();
    });
    // The scroll bar's width is included so that the columns still fit beside it when there are
    // more rows than the window shows.
    tabela2->setMinimumWidth(columnsWidth(tabela2) + 2 * tabela2->frameWidth() +
                             tabela2->verticalScrollBar()->sizeHint().width());
    // In a Qt scroll area drag and drop events go to the viewport, so the acceptance and the
    // filter are set there and not on the grid.
    rowsViewport_ = tabela2->viewport();
    rowsViewport_->setAcceptDrops(true);
    rowsViewport_->installEventFilter(this);

    // The kind and the misclosures.
    auto* results = new QWidget(p);
    auto* rl = new QGridLayout(results);
    rl->setContentsMargins(2, 2, 2, 2);
    Panelciag = panel(results, "Rodzaj ciągu", 300);
    Panelsuma = panel(results, "Suma boków", 90);
    panelfk = panel(results, "Odchyłka kątowa zamknięcia ciągu", 80);
    panelfkmax = panel(results, "Odchyłka kątowa dopuszczalna", 80);
    Panelfx = panel(results, "Odchyłka po osi X", 80);
    Panelfy = panel(results, "Odchyłka po osi Y", 80);
    panelfl = panel(results, "Odchyłka liniowa", 80);
    panelflmax = panel(results, "Dopuszczalna odchyłka liniowa", 80);
    rl->addWidget(Panelciag, 0, 0, 1, 4);
    rl->addWidget(new QLabel("Suma boków =", results), 0, 4);
    rl->addWidget(Panelsuma, 0, 5);
    rl->addWidget(new QLabel("fk =", results), 1, 0);
    rl->addWidget(panelfk, 1, 1);
    rl->addWidget(new QLabel("fk max =", results), 1, 2);
    rl->addWidget(panelfkmax, 1, 3);
    rl->addWidget(new QLabel("fx =", results), 2, 0);
    rl->addWidget(Panelfx, 2, 1);
    rl->addWidget(new QLabel("fy =", results), 2, 2);
    rl->addWidget(Panelfy, 2, 3);
    rl->addWidget(new QLabel("fl =", results), 1, 4);
    rl->addWidget(panelfl, 1, 5);
    rl->addWidget(new QLabel("fl max =", results), 2, 4);
    rl->addWidget(panelflmax, 2, 5);
    pageLayout->addWidget(results);

    // The window's own commands.
    TransferAction = new QAction("Transmisje z rejestratorów", this);
    TransferAction->setToolTip(TransferAction->text());
    SpeedButton1 = new QAction("Stwórz ciąg z zadań tachimetrycznych", this);
    SpeedButton1->setToolTip(SpeedButton1->text());
    SpeedButton2 = new QAction("Eksport", this);
    SpeedButton2->setToolTip("Eksport ciągów do wyrównania");
    for (QAction* a : {TransferAction, SpeedButton1, SpeedButton2}) {
        QToolButton* b = frame_->AddToolButton(a);
        // The button is taken out and put back just before the panel's last item, which so remains
        // last. Each button lands behind the one before it, and the order of the list is kept.
        frame_->PanelLayout->removeWidget(b);
        frame_->PanelLayout->insertWidget(frame_->PanelLayout->count() - 1, b);
    }
    connect(TransferAction, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        kavro::transfer::ShowLevelTransfer({controller_->Env.Options, controller_->Env.ProjectsDir}, 2, this);
    });
    frame_->PasteAction->setVisible(false);
    // The dialogs are modal and live on the stack, so a call returns once the dialog has closed.
    // Either function may be replaced or emptied from outside, which is why the commands below
    // test it first.
    ShowBuilder = [this] {
        Tszukajfrm d(*controller_, this);
        d.exec();
    };
    ShowExport = [this] {
        Tpol_eks_frm d(controller_->ProjectDir(), this);
        d.exec();
    };
    connect(SpeedButton1, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        if (ShowBuilder) ShowBuilder();
    });
    connect(SpeedButton2, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        if (ShowExport) ShowExport();
    });

    // The sketch computes without storing; lines are stations (two grid rows).
    QObject::disconnect(frame_->SketchAction, &QAction::triggered, nullptr, nullptr);
    // Has to come after the disconnect, which drops every receiver of the signal and would take
    // this one with it.
    connect(frame_->SketchAction, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        controller_->SketchOnlyCommand();
        Refresh();
    });
    for (QAction* a : {frame_->InsertRowAction, frame_->DeleteRowAction}) {
        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        // Captured by value, because the loop variable no longer exists when the command runs.
        const bool insert = a == frame_->InsertRowAction;
        connect(a, &QAction::triggered, this, [this, insert] {
            // The ties are a fixed set of four rows, so both commands do nothing while their grid
            // has the focus.
            if (tabela->hasFocus()) return;
            frame_->CommitEdits();
            const QModelIndex at = tabela2->currentIndex();
            const int row = at.isValid() ? at.row() : 0;
            if (insert) controller_->InsertStation(row);
            else controller_->DeleteStation(row);
            Refresh();
            // The cursor ends in the number cell of its station, also when it stood on the side
            // row, where column 1 is hidden.
            tabela2->setCurrentIndex(tabela2->model()->index(StationGridRow(StationOfGridRow(row)), 1));
        });
    }

    frame_->CellMeaning = [this](QTableView* grid, int row, int column) -> QString {
        return grid == tabela ? tieMeaning(row, column) : rowMeaning(row, column);
    };
    // Between the grids: from K2 down (or Enter in its Y) into the stations,
    // from the first station up into the ties.
    frame_->OnGridKey = [this](QTableView* grid, int row, int column, int key) {
        // Tested before the general Enter branch, which would pass the locked azimuth of K2 and
        // wrap round to P1.
        if (grid == tabela && row == K2 && (key == Qt::Key_Down || ((key == Qt::Key_Return || key == Qt::Key_Enter) && column == 4))) {
            tabela2->setFocus();
            tabela2->setCurrentIndex(tabela2->model()->index(0, 1));
            return true;
        }
        if (grid == tabela2 && row == 0 && key == Qt::Key_Up) {
            tabela->setFocus();
            // The column is kept if the tie grid has it: 3 stays 3, the caption column 0 becomes
            // 1, and 6, beyond the tie grid's 0 to 5, becomes 1 too.
            tabela->setCurrentIndex(tabela->model()->index(K2, column < 6 ? std::max(column, 1) : 1));
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The text goes into the row before the cursor leaves the cell. The grid then takes
            // the focus back from the closed editor, so that the next key reaches it.
            frame_->CommitEdits();
            grid->setFocus();
            moveToNextCell(grid, false);
            return true;
        }
        return false;
    };
    // Tab, in the grid or ended an edit with, moves the same way.
    tabela->installEventFilter(this);
    tabela2->installEventFilter(this);
    frame_->OnDataChanged = [this] { Refresh(); };

    controller_->AttachPointTables(controller_->Env.Tables);
    frame_->SetPage(0);
    // Needs both grids and all the panels in place, as it writes to them.
    Refresh();
    tabela->setFocus();
    tabela->setCurrentIndex(tabela->model()->index(0, 1));
    // The connection at the top passes on later changes only, so a title the frame was given while
    // being constructed is copied here.
    setWindowTitle(frame_->windowTitle());
}

Tpolfrm::~Tpolfrm() {
    // The filters go first, because events sent while the frame is torn down would otherwise reach
    // eventFilter, which uses frame_ and the controller. The frame is then deleted by hand: left
    // to QWidget's destructor, it would go after controller_, which is destroyed earlier as a
    // member.
    rowsViewport_->removeEventFilter(this);
    tabela->removeEventFilter(this);
    tabela2->removeEventFilter(this);
    // The grids read the controller's rows until they are gone.
    delete frame_;
    frame_ = nullptr;
}

void Tpolfrm::OpenTask(const std::string& path) {
    controller_->OpenTask(path);
    Refresh();
}

void Tpolfrm::AttachPointTables() { controller_->AttachPointTables(controller_->Env.Tables); }

void Tpolfrm::Refresh() {
    const TraverseFrame& c = *controller_;
    Panelciag->setText(QString::fromStdString(c.KindText()));
    Panelsuma->setText(QString::fromStdString(c.Shown.Sum));
    panelfk->setText(QString::fromStdString(c.Shown.Fk));
    panelfkmax->setText(QString::fromStdString(c.Shown.FkMax));
    Panelfx->setText(QString::fromStdString(c.Shown.Fx));
    Panelfy->setText(QString::fromStdString(c.Shown.Fy));
    panelfl->setText(QString::fromStdString(c.Shown.Fl));
    panelflmax->setText(QString::fromStdString(c.Shown.FlMax));
    // Both outcomes set a colour, so a misclosure brought back within its limit loses the red at
    // the next Refresh.
    auto colour = [](QLabel* l, bool red) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, red ? QColor(255, 0, 0) : l->style()->standardPalette().color(QPalette::Button));
        l->setPalette(pal);
    };
    colour(panelfk, c.Result.FkExceeded());
    colour(panelfl, c.Result.FlExceeded());
    frame_->RefreshAll();
}

// The next cell that takes typing, row by row, past hidden and read-only
// cells; after the last one the first.
void Tpolfrm::moveToNextCell(QTableView* grid, bool back) {
    const QAbstractItemModel* m = grid->model();
    const int columns = m->columnCount(), cells = m->rowCount() * columns;
    const QModelIndex cur = grid->currentIndex();
    // Cells are numbered row by row: with 7 columns, row 0 column 3 is 3 and the next open cell,
    // row 1 column 4, is 11. Without a current cell the walk forward starts at -1, so its first
    // step is cell 0; the walk back starts at 0 and wraps to the last cell.
    const int from = cur.isValid() ? cur.row() * columns + cur.column() : (back ? 0 : -1);
    // One full round at most, so a grid with no cell open to typing leaves the cursor where it is.
    for (int step = 1; step <= cells; ++step) {
        // The remainder of a negative number is negative in C++, hence the second one: one step
        // back from 0 in the 24 cells of the tie grid gives (-1 + 24) % 24 = 23.
        const int at = ((from + (back ? -step : step)) % cells + cells) % cells;
        if (!frame_->CellEditable(grid, at / columns, at % columns)) continue;
        grid->setCurrentIndex(m->index(at / columns, at % columns));
        break;
    }
    // A jump after a fetched number may have moved the cursor on; the
    // selection follows it.
    if (grid->currentIndex().isValid())
        grid->selectionModel()->select(grid->currentIndex(), QItemSelectionModel::ClearAndSelect);
}

bool Tpolfrm::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == tabela || watched == tabela2) && event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        // Shift is let through because it means backwards, and the keypad flag does not matter.
        // Tab with Ctrl, Alt or Meta is left to the base class.
        const bool plain = (k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && plain) {
            auto* grid = static_cast<QTableView*>(watched);
            frame_->CommitEdits();
            moveToNextCell(grid, k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier));
            // Stops the event here; Qt's own Tab handling would move the cursor a second time.
            return true;
        }
    }
    if (watched == rowsViewport_) {
        const auto t = event->type();
        if (t == QEvent::DragEnter || t == QEvent::DragMove) {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both. Data of
            // another format falls through to the base class without being accepted here.
            auto* e = static_cast<QDragMoveEvent*>(event);
            if (e->mimeData()->hasFormat(kavro::tachy::kTachyDragMimeType)) {
                e->acceptProposedAction();
                return true;
            }
        }
        if (t == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            const QByteArray bytes = e->mimeData()->data(kavro::tachy::kTachyDragMimeType);
            // The view points into bytes, so that array has to outlive the decoding and cannot be
            // a temporary.
            const auto drag = kavro::tachy::DecodeTachyDrag(std::string_view(bytes.constData(), bytes.size()));
            // rowAt gives -1 below the last row; such a drop is refused like one that cannot be
            // decoded.
            const int row = tabela2->rowAt(e->position().toPoint().y());
            if (drag && row >= 0 && controller_->DropTachyRow(row, *drag)) {
                e->acceptProposedAction();
                Refresh();
                return true;
            }
            // A refused drop still counts as handled, so the grid does not go on to process it by
            // itself.
            e->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
