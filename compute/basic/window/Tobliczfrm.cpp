/*
 * Draws the shared calculation window: a wrapping tool panel, stacked pages of editable grids with
 * a tab bar, and a status line. CalcGridModel turns a RowList into cells and writes typed text
 * back, while GridEntry keeps the fetch, paste and jump settings of one grid. A committed point
 * number runs from setData to numberEdited, which may fetch coordinates into the row and arm a
 * jump that currentCellChanged carries out on the next cursor move. Keys of grids and their cell
 * editors meet in one eventFilter, which ends the edit and moves the cursor. Commands commit open
 * editors before they touch the frame and reload the grids afterwards, so rows and screen agree.
 */
#include "compute/basic/window/Tobliczfrm.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/services/textformat.h"
#include "shell/dialogs/wrappingrow.h"
#include "platform/ui/ui.h"

namespace kavro::calc {

namespace {

// Reads a typed number with either decimal sign: "12,5" and "12.5" both give 12.5. Blank text is
// accepted and yields NoValue, so clearing a cell removes its value. On a false return out keeps
// what it held.
bool parseValue(const QString& text, double& out) {
    std::string s = text.trimmed().toStdString();
    if (s.empty()) {
        out = NoValue;
        return true;
    }
    for (char& c : s)
        if (c == ',') c = '.';
    const char* b = s.data();
    // from_chars takes no leading plus sign, so it is stepped over here.
    if (*b == '+') ++b;
    double v = 0;
    const auto r = std::from_chars(b, s.data() + s.size(), v);
    // The whole text must be consumed. "12,5m" stops at the m and is refused instead of being read
    // as 12.5.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    out = v;
    return true;
}

}  // namespace

// Table model over the rows of one grid. It holds the window and the RowList by reference, so both
// must outlive it, and edits go straight into the rows without a copy.
class CalcGridModel : public QAbstractTableModel {
public:
    CalcGridModel(Tobliczfrm& window, RowList& rows, std::vector<GridColumn> columns, QObject* parent)
        : QAbstractTableModel(parent), w_(window), rows_(rows), columns_(std::move(columns)) {}

    // The reset brackets the swap because the number and kinds of columns may change, and indexes
    // the view holds would otherwise point into the old layout.
    void setColumns(std::vector<GridColumn> columns) {
        beginResetModel();
        columns_ = std::move(columns);
        endResetModel();
    }
    // Takes row and column; true makes the cell refuse typing. Left unset, no cell is locked this
    // way.
    std::function<bool(int, int)> locked;
    // Called at the end of a successful change, after any coordinate fetch for the row has run, so
    // the listener sees the row in its final state.
    std::function<void(int, int)> onEdited;
    std::vector<QString> rowLabels;  // the Lp column's texts; beyond them the row number
    std::optional<QFont> labelFont;  // column 0
    // An invalid QColor means the cell keeps the view's normal background.
    std::function<QColor(int, int)> background;

    // The grid shows the list's full capacity, not just the filled rows, so the user can type into
    // empty rows. A valid parent gives 0 because table cells have no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_.Capacity(); }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(columns_.size());
    }
    const GridColumn& column(int c) const { return columns_.at(static_cast<std::size_t>(c)); }
    RowList& rows() { return rows_; }

    // Coordinates, heights and angles follow the user's options, which are read at each call, so a
    // changed option shows at the next repaint. Fixed columns carry their own count.
    int decimalsOf(const GridColumn& c) const {
        const Topcja& o = w_.Frame().Env.Options;
        switch (c.decimals) {
            case GridColumn::Decimals::XY: return o.XYDecimals;
            case GridColumn::Decimals::H: return o.HDecimals;
            case GridColumn::Decimals::Angle: return o.AngleDecimals;
            case GridColumn::Decimals::Fixed: return c.fixed;
        }
        return 2;
    }

    // Display and edit roles return the same text, so an editor opens on the rounded value shown
    // in the cell. setData relies on this to recognise an edit that changed nothing.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) {
            if (role == Qt::FontRole && index.isValid() && index.column() == 0 && labelFont) return *labelFont;
            if (role == Qt::BackgroundRole && index.isValid() && background) {
                const QColor c = background(index.row(), index.column());
                return c.isValid() ? QVariant(c) : QVariant();
            }
            if (role == Qt::TextAlignmentRole && index.isValid() && column(index.column()).kind == GridColumn::Kind::Value)
                return QVariant(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        }
        const CalcRow& r = rows_[index.row()];
        const GridColumn& c = column(index.column());
        switch (c.kind) {
            case GridColumn::Kind::Lp:
                // Rows past the end of rowLabels fall back to their number counted from 1: with
                // two labels, row index 2 shows "3".
                if (index.row() < static_cast<int>(rowLabels.size()))
                    return rowLabels[static_cast<std::size_t>(index.row())];
                return QString::number(index.row() + 1);
            case GridColumn::Kind::Number: return QString::fromStdString(r.Number);
            case GridColumn::Kind::Code: return QString::fromStdString(r.Code);
            case GridColumn::Kind::Value:
                return QString::fromStdString(FloatToText(decimalsOf(c), r.Values.at(static_cast<std::size_t>(c.value))));
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
        return column(section).Title;
    }

    // The one place that decides whether a cell takes typing. setData checks it again, and the Tab
    // and Enter moves use it through CellEditable to skip cells.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        const GridColumn& c = column(index.column());
        bool editable = !c.readOnly && c.kind != GridColumn::Kind::Lp;
        if (c.kind == GridColumn::Kind::Code && !w_.CodesEditable()) editable = false;
        if (locked && locked(index.row(), index.column())) editable = false;
        if (editable) f |= Qt::ItemIsEditable;
        return f;
    }

    // Writes typed text into the row. A true return with nothing changed leaves the modified mark
    // alone and triggers no fetch; a refused value returns false and leaves the row as it was.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
        CalcRow& r = rows_[index.row()];
        const GridColumn& c = column(index.column());
        const QString text = value.toString();
        switch (c.kind) {
            case GridColumn::Kind::Number: {
                // The length limit counts QString characters and is applied after trimming, before
                // the conversion to UTF-8.
                const std::string n = text.trimmed().left(static_cast<int>(PointRecord::NumberLength)).toStdString();
                // Leaving a number as it was must not fetch again, since that could overwrite
                // coordinates typed by hand.
                if (n == r.Number) return true;
                r.Number = n;
                break;
            }
            case GridColumn::Kind::Code: r.Code = text.trimmed().left(5).toStdString(); break;
            case GridColumn::Kind::Value: {
                // An editor closed on the shown text keeps the value behind it
                // with all its decimals.
                if (text == data(index, Qt::EditRole).toString()) return true;
                double v = NoValue;
                // The magnitude limit also stops an infinity, which from_chars accepts as text.
                if (!parseValue(text, v) || std::abs(v) >= 1e19) {
                    w_.ValueRefused(text);
                    return false;
                }
                double& cell = r.Values.at(static_cast<std::size_t>(c.value));
                if (cell == v) return true;
                cell = v;
                break;
            }
            case GridColumn::Kind::Lp: return false;
        }
        // The order matters: the modified mark and the repaint come first, then the number
        // handler, which may fill coordinates, then the status line, and onEdited last.
        w_.Frame().MarkModified();
        emit dataChanged(index, index);
        if (c.kind == GridColumn::Kind::Number) onNumberEdited(index.row());
        w_.UpdateStatus();
        if (onEdited) onEdited(index.row(), index.column());
        return true;
    }

    // A reset makes the view forget its current cell, so RefreshAll and insertRow set the cursor
    // again after calling this.
    void reload() {
        beginResetModel();
        endResetModel();
    }
    // Repaints one row without a reset, so the cursor and selection survive. Used when a fetch or
    // automatic numbering has filled cells beside the edited one.
    void rowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); }
    void allChanged() {
        if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }

    // Starts as an empty function, so setData can call it without a check, unlike the other
    // callbacks.
    std::function<void(int row)> onNumberEdited = [](int) {};

private:
    Tobliczfrm& w_;
    RowList& rows_;
    std::vector<GridColumn> columns_;
};

}  // namespace kavro::calc

using kavro::calc::CalcGridModel;
using kavro::calc::GridColumn;

namespace {

// Lets the window see the keys of a cell editor before the delegate does
// (the delegate would end an edit by Tab on its own).
class KeyWatchingDelegate : public QStyledItemDelegate {
public:
    KeyWatchingDelegate(std::function<bool(QObject*, QEvent*)> watch, QObject* parent)
        : QStyledItemDelegate(parent), watch_(std::move(watch)) {}

protected:
    // Key presses go to the window first, and true ends their handling. Otherwise the delegate
    // treats them as usual, for example Escape cancelling the edit.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watch_(watched, event)) return true;
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    std::function<bool(QObject*, QEvent*)> watch_;
};

}  // namespace


// Settings and cursor state of one grid added by AddGrid. Column members are grid columns, whereas
// the fetch and paste members are indexes into the row's Values; -1 means none.
struct Tobliczfrm::GridEntry {
    QTableView* view = nullptr;
    CalcGridModel* model = nullptr;
    int fetchX = -1, fetchY = -1, fetchH = -1;
    bool fetches = false;
    // Tells which rows look up coordinates by number. Left empty, all rows of a fetching grid do.
    std::function<bool(int)> rowFetches;
    // Set when a fetch succeeded and cleared by the next change of the current cell, whether or
    // not that change leads to a jump.
    bool JumpAfterFetch = false;
    int pasteX = -1, pasteY = -1, pasteH = -1;
    bool paste = false;
    int numberColumn = -1;
    int codeColumn = -1;
    // The column that shows Values[fetchX], worked out by SetFetch. Arriving there or in the code
    // column after a fetch sets off the jump.
    int xColumn = -1;
    bool autoNumber = true;
    // Maps the fetched row to the next row and column. Without it the cursor goes to the number
    // cell one row down.
    std::function<std::pair<int, int>(int)> jump;
    int fetchedRow = -1;
};

Tobliczfrm::Tobliczfrm(kavro::calc::CalcFrame& frame, QWidget* parent) : QWidget(parent), frame_(frame) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // The tool panel keeps every button whole; a window narrower than the
    // panel wraps it into more rows.
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    PanelLayout = new WrappingRowLayout(Panel1);
    PanelLayout->setContentsMargins(2, 2, 2, 2);
    PanelLayout->setSpacing(1);
    QSizePolicy panelPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    panelPolicy.setHeightForWidth(true);
    Panel1->setSizePolicy(panelPolicy);
    box->addWidget(Panel1);
    Notebook1 = new QStackedWidget(this);
    box->addWidget(Notebook1, 1);
    TabSet1 = new QTabBar(this);
    TabSet1->setShape(QTabBar::RoundedSouth);
    box->addWidget(TabSet1);
    auto* status = new QWidget(this);
    auto* sl = new QHBoxLayout(status);
    sl->setContentsMargins(2, 1, 2, 1);
    header1 = new QLabel(status);
    zmod = new QLabel(status);
    zmod->setMinimumWidth(80);
    sl->addWidget(header1, 1);
    sl->addWidget(zmod);
    box->addWidget(status);

    // Builds an action whose shortcut works while the focus is inside this window, so several open
    // windows can use the same keys. addAction is needed for the shortcut to work even when the
    // action sits on no button.
    auto action = [this](const QString& hint, QKeySequence key, auto handler) {
        auto* a = new QAction(hint, this);
        a->setToolTip(hint);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        connect(a, &QAction::triggered, this, handler);
        addAction(a);
        return a;
    };
    // Each command first commits open editors so that a value still being typed takes part in it.
    // After a successful clear the cursor goes to row 0, in the second column if there is one.
    NewAction = action("Nowe dane", QKeySequence(Qt::CTRL | Qt::Key_N), [this] {
        CommitEdits();
        if (frame_.ClearCommand(true)) {
            if (QTableView* g = CurrentGrid()) g->setCurrentIndex(g->model()->index(0, g->model()->columnCount() > 1 ? 1 : 0));
        }
        afterCommand();
    });
    OpenAction = action("Wczytaj zadanie", QKeySequence(Qt::CTRL | Qt::Key_C), [this] {
        CommitEdits();
        frame_.OpenCommand();
        afterCommand();
    });
    SaveAction = action("Zapisz zadanie", QKeySequence(Qt::CTRL | Qt::Key_Z), [this] {
        CommitEdits();
        frame_.SaveCommand();
        afterCommand();
    });
    ComputeAction = action("Wykonaj obliczenia", QKeySequence(Qt::CTRL | Qt::Key_O), [this] {
        CommitEdits();
        frame_.ComputeCommand();
        afterCommand();
    });
    ReportAction = action("Raport", QKeySequence(Qt::CTRL | Qt::Key_A), [this] {
        CommitEdits();
        frame_.ReportCommand();
        afterCommand();
    });
    PrintAction = action("Drukuj wyniki", QKeySequence(Qt::CTRL | Qt::Key_D), [this] {
        CommitEdits();
        frame_.PrintCommand();
        afterCommand();
    });
    PasteAction = action("Wklej współrzędne", QKeySequence(), [this] { paste(); });
    SketchAction = action("Rysunek", QKeySequence(Qt::CTRL | Qt::Key_R), [this] {
        CommitEdits();
        frame_.SketchCommand();
        afterCommand();
    });
    // toggled fires before triggered, so the code columns are already shown or hidden when this
    // handler refreshes and returns the focus to the grid. The separate toggled connection also
    // covers a change of state made from code.
    CodesAction = action("Edycja kodów punktów", QKeySequence(), [this] {
        RefreshAll();
        if (QTableView* g = CurrentGrid()) g->setFocus();
    });
    CodesAction->setCheckable(true);
    connect(CodesAction, &QAction::toggled, this, [this] { showCodeColumns(); });
    CloseAction = action("Zamknij moduł", QKeySequence(), [this] {
        if (OnCloseRequest) OnCloseRequest();
    });
    InsertRowAction = action("&Wstaw linie", QKeySequence(Qt::CTRL | Qt::Key_W), [this] { insertRow(true); });
    DeleteRowAction = action("&Kasuj linie", QKeySequence(Qt::CTRL | Qt::Key_K), [this] { insertRow(false); });
    // Stays off until SetPage finds that the current page accepts pasted coordinates.
    PasteAction->setEnabled(false);

    for (QAction* a : {NewAction, OpenAction, SaveAction, ComputeAction, ReportAction, PrintAction}) AddToolButton(a);
    co_druk = new QToolButton(Panel1);
    co_druk->setText("Co do raportu ?");
    co_druk->setToolTip("Co do raportu ?");
    co_druk->setPopupMode(QToolButton::InstantPopup);
    pop_dr = new QMenu(co_druk);
    DrukujRysunek = pop_dr->addAction("Drukuj rysunek");
    DrukujRysunek->setCheckable(true);
    connect(DrukujRysunek, &QAction::toggled, this, [this](bool on) { frame_.PrintSketch = on; });
    co_druk->setMenu(pop_dr);
    PanelLayout->addWidget(co_druk);
    for (QAction* a : {PasteAction, SketchAction, CodesAction, CloseAction}) AddToolButton(a);
    PanelLayout->addStretch(1);

    PopupMenu1 = new QMenu(this);
    for (QAction* a : {NewAction, OpenAction, SaveAction, ComputeAction, ReportAction, PrintAction, SketchAction})
        PopupMenu1->addAction(a);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(InsertRowAction);
    PopupMenu1->addAction(DeleteRowAction);

    // SetPage also sets the tab, but only when it differs, so the two do not call each other
    // endlessly.
    connect(TabSet1, &QTabBar::currentChanged, this, [this](int i) { SetPage(i); });
    setWindowTitle(QString::fromStdString(frame_.Caption()));
    UpdateStatus();
}

// Defaulted here and not in the header because destroying the grid entries needs the full
// definition of GridEntry.
Tobliczfrm::~Tobliczfrm() = default;

QToolButton* Tobliczfrm::AddToolButton(QAction* a) {
    auto* b = new QToolButton(Panel1);
    b->setDefaultAction(a);
    b->setAutoRaise(true);
    b->setMinimumHeight(25);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    PanelLayout->addWidget(b);
    return b;
}

int Tobliczfrm::AddPage(const QString& tab) {
    auto* page = new QWidget(Notebook1);
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    // The page joins the stack before its tab is added. The first tab becomes current at once and
    // calls SetPage(0), which ignores indexes the stack does not yet have.
    const int i = Notebook1->addWidget(page);
    TabSet1->addTab(tab);
    TabSet1->setVisible(TabSet1->count() > 1);
    return i;
}

// Returns null when the page does not exist. The rows are kept by reference and must live as long
// as the grid; the view belongs to the page, and the model to the view.
QTableView* Tobliczfrm::AddGrid(int page, kavro::calc::RowList& rows, std::vector<GridColumn> columns) {
    QWidget* p = Notebook1->widget(page);
    if (!p) return nullptr;
    auto entry = std::make_unique<GridEntry>();
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        const GridColumn& col = columns[static_cast<std::size_t>(c)];
        // The first number column and the first code column count; later ones of the same kind are
        // displayed but not used for jumps.
        if (col.kind == GridColumn::Kind::Number && entry->numberColumn < 0) entry->numberColumn = c;
        if (col.kind == GridColumn::Kind::Code && entry->codeColumn < 0) entry->codeColumn = c;
    }
    auto* view = new QTableView(p);
    // The columns are copied here because the width loop below still reads them.
    auto* model = new CalcGridModel(*this, rows, columns, view);
    view->setModel(model);
    view->setItemDelegate(
        new KeyWatchingDelegate([this](QObject* watched, QEvent* event) { return eventFilter(watched, event); }, view));
    // The filter on the view catches keys pressed outside an edit; those pressed in an open editor
    // arrive through the delegate above.
    view->installEventFilter(this);
    view->verticalHeader()->hide();
    const int fontSize = view->fontInfo().pixelSize() > 0 ? view->fontInfo().pixelSize() : 12;
    // Row height and column widths scale with the font. At 12 pixels a row is 26 high, from 26.4
    // rounded, and a width factor of 10 gives 120.
    view->verticalHeader()->setDefaultSectionSize(static_cast<int>(std::lround(fontSize * 2.2)));
    for (int c = 0; c < static_cast<int>(columns.size()); ++c)
        view->setColumnWidth(c, columns[static_cast<std::size_t>(c)].widthFactor * fontSize);
    view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& at) { PopupMenu1->popup(view->viewport()->mapToGlobal(at)); });
    // The handlers below keep this raw pointer. It stays valid when grids_ grows, because the
    // vector moves the owning pointers and not the entries.
    GridEntry* g = entry.get();
    g->view = view;
    g->model = model;
    model->onNumberEdited = [this, g](int row) { numberEdited(*g, row); };
    model->onEdited = [this, g](int row, int column) {
        if (OnCellEdited) OnCellEdited(g->view, row, column);
    };
    // The selection model exists only after setModel, and setting another model on the view would
    // leave this connection behind on the old one.
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, g](const QModelIndex& cur, const QModelIndex&) {
                if (cur.isValid()) currentCellChanged(*g, cur.row(), cur.column());
            });
    p->layout()->addWidget(view);
    // grids_ and gridPage_ run in parallel: the same index names a grid and its page, so they must
    // be extended together.
    grids_.push_back(std::move(entry));
    gridPage_.push_back(page);
    showCodeColumns();
    return view;
}

// Gives a grid with a model of its own the same Tab and Enter handling and commits its editors. It
// gets no entry, so fetching, pasting and RefreshAll pass it by.
void Tobliczfrm::AddKeyGrid(QTableView* grid) {
    grid->setItemDelegate(
        new KeyWatchingDelegate([this](QObject* watched, QEvent* event) { return eventFilter(watched, event); }, grid));
    grid->installEventFilter(this);
    keyGrids_.emplace_back(grid);
}

Tobliczfrm::GridEntry* Tobliczfrm::entryOf(const QTableView* grid) const {
    for (const auto& g : grids_)
        if (g->view == grid) return g.get();
    return nullptr;
}

// x, y and h index Values, not columns. With columns Lp, number, code and then the value 0, x = 0
// gives xColumn 3. If no column shows x, xColumn stays -1.
void Tobliczfrm::SetFetch(QTableView* grid, int x, int y, int h, std::function<bool(int)> rowFetches) {
    GridEntry* g = entryOf(grid);
    if (!g) return;
    g->fetches = true;
    g->fetchX = x;
    g->fetchY = y;
    g->fetchH = h;
    g->rowFetches = std::move(rowFetches);
    g->xColumn = -1;
    for (int c = 0; c < g->model->columnCount(); ++c)
        if (g->model->column(c).kind == GridColumn::Kind::Value && g->model->column(c).value == x) {
            g->xColumn = c;
            break;
        }
}

void Tobliczfrm::SetAutoNumber(QTableView* grid, bool on) {
    if (GridEntry* g = entryOf(grid)) g->autoNumber = on;
}

void Tobliczfrm::SetJumpTarget(QTableView* grid, std::function<std::pair<int, int>(int)> target) {
    if (GridEntry* g = entryOf(grid)) g->jump = std::move(target);
}

void Tobliczfrm::SetCellLock(QTableView* grid, std::function<bool(int, int)> locked) {
    if (GridEntry* g = entryOf(grid)) g->model->locked = std::move(locked);
}

void Tobliczfrm::SetRowLabels(QTableView* grid, std::vector<QString> labels) {
    GridEntry* g = entryOf(grid);
    if (!g) return;
    g->model->rowLabels = std::move(labels);
    g->model->allChanged();
}

void Tobliczfrm::SetLabelPointSize(QTableView* grid, int points) {
    GridEntry* g = entryOf(grid);
    if (!g) return;
    QFont f = grid->font();
    f.setPointSize(points);
    g->model->labelFont = f;
    g->model->allChanged();
}

void Tobliczfrm::SetCellColour(QTableView* grid, std::function<QColor(int, int)> colour) {
    GridEntry* g = entryOf(grid);
    if (!g) return;
    g->model->background = std::move(colour);
    g->model->allChanged();
}

// Handles keys of the grids and of their cell editors. True means the key is used up; keys it has
// no part in go on to the normal handling.
bool Tobliczfrm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto* k = static_cast<QKeyEvent*>(event);
    const int key = k->key();
    // The grid itself, or a cell editor on its viewport.
    QTableView* view = nullptr;
    // Climbs from the watched object to a known grid. An editor's parent is the viewport and the
    // viewport's parent is the view, so both starting points end at the same grid.
    for (QObject* o = watched; o && !view; o = o->parent()) {
        auto* grid = qobject_cast<QTableView*>(o);
        if (!grid) continue;
        if (entryOf(grid) || std::find(keyGrids_.begin(), keyGrids_.end(), grid) != keyGrids_.end()) view = grid;
    }
    if (!view) return QWidget::eventFilter(watched, event);
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // OnGridKey gets the first say on the arrows and Enter. If it is set and declines Enter, the
    // grid's default handling follows, so the Enter move below applies only to windows without
    // this callback.
    if (OnGridKey && (key == Qt::Key_Up || key == Qt::Key_Down || enter)) {
        const QModelIndex cur = view->currentIndex();
        if (OnGridKey(view, cur.row(), cur.column(), key)) return true;
        if (enter) return QWidget::eventFilter(watched, event);
    }
    // Shift and the keypad flag do not count as modifiers here, so Backtab and the keypad Enter
    // qualify, while Ctrl+Tab passes through untouched. Shift+Enter is excluded in the next test.
    const bool plain = (k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
    const bool tab = (key == Qt::Key_Tab || key == Qt::Key_Backtab) && plain;
    if (!tab && !(enter && plain && !(k->modifiers() & Qt::ShiftModifier))) return QWidget::eventFilter(watched, event);
    // The moves sent below reach the grid's own Tab.
    if (tab && watched == view && moving_) return QWidget::eventFilter(watched, event);
    // Tab and Enter end the edit with the typed value and move to the next
    // cell as the grid's own Tab does outside an edit. The view's own ending
    // of an edit by Tab would open an editor on the next cell even when the
    // move after a fetched number has put the cursor elsewhere.
    refused_ = false;
    // Committing may run setData, which sets refused_ through ValueRefused when the number cannot
    // be read. That is why the flag is cleared just before and tested after.
    CommitEdits();
    view->setFocus();
    if (refused_) return true;  // a refused value keeps the cursor in its cell
    const bool back = key == Qt::Key_Backtab || (tab && (k->modifiers() & Qt::ShiftModifier));
    // Past the cells that take no typing (labels, results, codes while code
    // editing is off), at most one lap of the grid's columns and one row.
    const QAbstractItemModel* m = view->model();
    // With 6 columns this allows 13 moves. The bound ends the search when no editable cell is
    // near.
    const int laps = 2 * m->columnCount() + 1;
    // sendEvent passes through this same filter. While the flag is set, the sent Tab goes on to
    // the view instead of starting another round.
    moving_ = true;
    for (int i = 0; i < laps; ++i) {
        const QModelIndex before = view->currentIndex();
        QKeyEvent move(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab,
                       back ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        const QModelIndex now = view->currentIndex();
        // Stops on an editable cell, or when the view has no current cell or did not move, as
        // another step would bring nothing new.
        if (!now.isValid() || now == before || CellEditable(view, now.row(), now.column())) break;
    }
    moving_ = false;
    // A jump after a fetched number moves the cursor inside that move; the
    // selection follows the cursor.
    if (view->currentIndex().isValid())
        view->selectionModel()->select(view->currentIndex(), QItemSelectionModel::ClearAndSelect);
    return true;
}

bool Tobliczfrm::CellEditable(QTableView* grid, int row, int column) const {
    const QAbstractItemModel* m = grid ? grid->model() : nullptr;
    return m && (m->flags(m->index(row, column)) & Qt::ItemIsEditable);
}

// Replaces the column layout while keeping rows, fetch settings and, if its column still exists,
// the cursor. Edits are committed first, while the old columns still say where the typed text
// belongs.
void Tobliczfrm::SetColumns(QTableView* grid, std::vector<GridColumn> columns) {
    GridEntry* g = entryOf(grid);
    if (!g) return;
    CommitEdits();
    const int fontSize = grid->fontInfo().pixelSize() > 0 ? grid->fontInfo().pixelSize() : 12;
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        const GridColumn& col = columns[static_cast<std::size_t>(c)];
        if (col.kind == GridColumn::Kind::Number) g->numberColumn = c;
        if (col.kind == GridColumn::Kind::Code) g->codeColumn = c;
    }
    const QModelIndex at = grid->currentIndex();
    g->model->setColumns(std::move(columns));
    for (int c = 0; c < g->model->columnCount(); ++c) grid->setColumnWidth(c, g->model->column(c).widthFactor * fontSize);
    // xColumn depends on the layout, so it is worked out again with the stored settings.
    if (g->fetches) SetFetch(grid, g->fetchX, g->fetchY, g->fetchH, g->rowFetches);
    showCodeColumns();
    if (at.isValid() && at.column() < g->model->columnCount()) grid->setCurrentIndex(g->model->index(at.row(), at.column()));
}

// At most one grid holds the paste flag, so the flag is cleared everywhere first. A grid unknown
// to the window leaves none marked. The SetPage call then updates the paste button.
void Tobliczfrm::SetPasteGrid(QTableView* grid, int x, int y, int h) {
    for (auto& e : grids_) e->paste = false;
    GridEntry* g = entryOf(grid);
    if (g) {
        g->paste = true;
        g->pasteX = x;
        g->pasteY = y;
        g->pasteH = h;
    }
    SetPage(CurrentPage());
}

QTableView* Tobliczfrm::Grid(int index) const {
    return index >= 0 && index < static_cast<int>(grids_.size()) ? grids_[static_cast<std::size_t>(index)]->view : nullptr;
}

// Prefers the grid with the focus and otherwise takes the first one added to the page; null when
// the page has no grid from AddGrid.
QTableView* Tobliczfrm::CurrentGrid() const {
    const int page = CurrentPage();
    QTableView* first = nullptr;
    for (std::size_t i = 0; i < grids_.size(); ++i) {
        if (gridPage_[i] != page) continue;
        if (grids_[i]->view->hasFocus()) return grids_[i]->view;
        if (!first) first = grids_[i]->view;
    }
    return first;
}

int Tobliczfrm::CurrentPage() const { return Notebook1->currentIndex(); }

// Switches the page and decides whether pasting is possible there. Indexes out of range are
// ignored, including the -1 a tab bar reports when it has no tab.
void Tobliczfrm::SetPage(int page) {
    if (page < 0 || page >= Notebook1->count()) return;
    Notebook1->setCurrentIndex(page);
    if (TabSet1->currentIndex() != page) TabSet1->setCurrentIndex(page);
    bool paste = false;
    for (std::size_t i = 0; i < grids_.size(); ++i)
        if (gridPage_[i] == page && grids_[i]->paste) paste = true;
    // PageTakesPaste is asked only when no grid on the page is marked for pasting.
    if (!paste && PageTakesPaste) paste = PageTakesPaste(page);
    PasteAction->setEnabled(paste);
}

bool Tobliczfrm::CodesEditable() const { return CodesAction && CodesAction->isChecked(); }

void Tobliczfrm::CommitEdits() {
    // An open cell editor writes its text into the row and closes.
    std::vector<QTableView*> views;
    // These grids are held through QPointer, so one already deleted reads as null and is skipped.
    for (const QPointer<QTableView>& grid : keyGrids_)
        if (grid) views.push_back(grid);
    for (auto& g : grids_) views.push_back(g->view);
    for (QTableView* view : views) {
        QAbstractItemDelegate* d = view->itemDelegate();
        for (QLineEdit* editor : view->viewport()->findChildren<QLineEdit*>()) {
            // A closed editor can linger hidden until Qt deletes it; committing it again would
            // write its old text.
            if (!editor->isVisible()) continue;
            emit d->commitData(editor);
            // NoHint closes the editor without opening one on a neighbouring cell, leaving the
            // cursor move to the caller.
            emit d->closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
}

void Tobliczfrm::UpdateStatus() {
    zmod->setText(QString::fromStdString(frame_.ModifiedText()));
    setWindowTitle(QString::fromStdString(frame_.Caption()));
}

void Tobliczfrm::ValueRefused(const QString& text) {
    refused_ = true;
    header1->setText(QStringLiteral("Błędna liczba: ") + text.trimmed());
    kavro::ui::beep();
}

void Tobliczfrm::RefreshAll() {
    // The grids reload with the cursor where it was.
    for (auto& g : grids_) {
        const QModelIndex at = g->view->currentIndex();
        g->model->reload();
        // The bounds are checked because the reload may follow a change in the size of the list.
        // Setting the cursor runs currentCellChanged again, which also renews the header text.
        if (at.isValid() && at.row() < g->model->rowCount() && at.column() < g->model->columnCount())
            g->view->setCurrentIndex(g->model->index(at.row(), at.column()));
    }
    UpdateStatus();
}

void Tobliczfrm::showCodeColumns() {
    const bool on = CodesEditable();
    for (auto& g : grids_)
        for (int c = 0; c < g->model->columnCount(); ++c)
            if (g->model->column(c).kind == GridColumn::Kind::Code)
                g->view->setColumnHidden(c, !on || g->model->column(c).widthFactor == 0);
}

void Tobliczfrm::afterCommand() {
    RefreshAll();
    if (OnDataChanged) OnDataChanged();
}

// A value still in an editor is committed before the frame is asked, so that it counts as a
// change. The status is renewed whatever the answer.
bool Tobliczfrm::CanClose() {
    CommitEdits();
    const bool ok = frame_.CanClose();
    UpdateStatus();
    return ok;
}

// Runs on each cursor change in a grid: finishes a pending jump, shows the meaning of the cell,
// then numbers the row if that applies.
void Tobliczfrm::currentCellChanged(GridEntry& g, int row, int column) {
    if (g.JumpAfterFetch) {
        // Cleared before the cursor is set again, because setCurrentIndex calls this function anew
        // and would otherwise jump twice.
        g.JumpAfterFetch = false;
        // Tab from the number lands on the code column when it is shown, otherwise possibly on X.
        // Example: a number fetched in row 3 and a Tab to X lead to the number cell of row 4. A
        // move to another column just drops the jump.
        if (column == g.codeColumn || column == g.xColumn) {
            std::pair<int, int> to{row + 1, g.numberColumn};
            if (g.jump && g.fetchedRow >= 0) to = g.jump(g.fetchedRow);
            // A target outside the grid, such as the row after the last one, is ignored and the
            // cursor stays where it landed.
            if (to.first >= 0 && to.first < g.model->rowCount() && to.second >= 0 &&
                to.second < g.model->columnCount()) {
                g.view->setCurrentIndex(g.model->index(to.first, to.second));
                return;
            }
        }
    }
    std::optional<QString> meaning = CellMeaning ? CellMeaning(g.view, row, column) : QString();
    // No value from CellMeaning leaves the header as it is, while an empty string shows the column
    // title.
    if (meaning) header1->setText(meaning->isEmpty() ? g.model->column(column).Title : *meaning);
    // When the frame has numbered the row, the number cell becomes current and opens for editing,
    // so the proposed number can be accepted or overtyped.
    if (g.fetches && g.autoNumber && frame_.AutoNumberRow(g.model->rows(), row)) {
        g.model->rowChanged(row);
        if (g.numberColumn >= 0) {
            const QModelIndex n = g.model->index(row, g.numberColumn);
            if (g.view->currentIndex() != n) g.view->setCurrentIndex(n);
            g.view->edit(n);
        }
    }
}

// Records the edit in the frame even for a grid that fetches nothing. A successful fetch arms the
// jump; a failed one leaves the cursor free to enter the coordinates by hand.
void Tobliczfrm::numberEdited(GridEntry& g, int row) {
    frame_.NumberEdited = true;
    if (!g.fetches || (g.rowFetches && !g.rowFetches(row))) return;
    if (frame_.FetchIntoRow(g.model->rows()[row], g.fetchX, g.fetchY, g.fetchH)) {
        g.model->rowChanged(row);
        g.JumpAfterFetch = true;
        g.fetchedRow = row;
    }
}

// Inserts a row at the cursor, or deletes that row when insert is false. Without a current cell it
// works on row 0, and afterwards the cursor returns to the same row, in the number column if there
// is one.
void Tobliczfrm::insertRow(bool insert) {
    QTableView* view = CurrentGrid();
    GridEntry* g = entryOf(view);
    if (!g) return;
    CommitEdits();
    const int row = view->currentIndex().isValid() ? view->currentIndex().row() : 0;
    if (insert) frame_.InsertRow(g->model->rows(), row);
    else frame_.DeleteRow(g->model->rows(), row);
    g->model->reload();
    view->setCurrentIndex(g->model->index(row, g->numberColumn >= 0 ? g->numberColumn : 0));
    UpdateStatus();
}

// Pastes into the marked grid if it lies on the current page and does nothing otherwise. Edits are
// committed first, so that an open editor cannot write its old text over pasted values.
void Tobliczfrm::paste() {
    for (std::size_t i = 0; i < grids_.size(); ++i) {
        GridEntry& g = *grids_[i];
        if (!g.paste || gridPage_[i] != CurrentPage()) continue;
        CommitEdits();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        frame_.PasteCommand(g.model->rows(), g.pasteX, g.pasteY, g.pasteH);
        QApplication::restoreOverrideCursor();
        g.model->reload();
        UpdateStatus();
        return;
    }
}
