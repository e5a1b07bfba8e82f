/*
 * Builds and runs the editing window of one point table: a grid bound to a PointTableController
 * through a PointGridModel, with a find bar, status bar, popup menu, map preview and documents
 * panel around it. A command changes the table, mostly through the controller, and the model is
 * then reloaded; its reset signals put the cursor and status back. The controller holds the active
 * row, and cursor moves start a short timer that updates preview and thumbnails. Another timer
 * compares the connection's generation counter to notice outside changes. Preview, model and
 * controller use the table, so they are dropped before it is closed or released.
 */
#include "core/pointtable/window/Tfrmbaza.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>
#include <optional>
#include <QVBoxLayout>

#include "core/mapwizard/window/Tfrmwiz.h"
#include "core/pointstore/TPolStr.h"
#include "core/pointstore/pointstore.h"
#include "core/pointtable/statistics.h"
#include "core/pointtable/window/Tcolor_dlg.h"
#include "core/pointtable/window/Tfrmcoed.h"
#include "core/pointtable/window/Tfrmstat.h"
#include "core/pointtable/window/Tfrmstbazy.h"
#include "core/pointtable/window/Tfrmzmkodu.h"
#include "shell/dialogs/Tfrmlipol2.h"
#include "core/pointtable/window/commands.h"
#include "core/pointtable/window/mappreview.h"
#include "core/pointtable/window/pointgridmodel.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "map/render/trysuj.h"
#include "platform/db/connection.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "raster/window/Tview_dlg.h"

using kavro::pointtable::PointGridModel;
using kavro::pointtable::PointTableController;
using kavro::pointtable::PointTableOptions;
using kavro::pointtable::SortKind;

namespace {

// Runs a step of a command; a table error reaches the user, not the event loop.
template <class F>
bool guarded(F&& f) {
    // The result tells whether the step ran to its end. Callers that ignore it preset their output
    // variable, so a failed step leaves a null pointer, an empty optional or a zero id that the
    // following lines test.
    try {
        f();
        return true;
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
    return false;
}

// The grid's cell editors: Tab and Shift+Tab end the edit with the typed
// value and move as the arrow keys do, not to the next editor.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(QObject* parent, std::function<void(QWidget*, bool)> tab)
        : QStyledItemDelegate(parent), tab_(std::move(tab)) {}

protected:
    // Qt installs a delegate as event filter on the editors it creates, so `watched` is the open
    // cell editor. Returning true keeps Tab from QStyledItemDelegate, whose own handling would
    // commit the value and open the editor of the next cell.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(event);
            const bool plain = (k->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier;
            auto* editor = qobject_cast<QWidget*>(watched);
            if (editor && plain && (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)) {
                // Shift+Tab may arrive as Key_Backtab or as Key_Tab with Shift held. Both give
                // false here, that is a step to the left; a bare Tab gives true.
                tab_(editor, k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    std::function<void(QWidget*, bool)> tab_;
};

}  // namespace

// If the table cannot be used, the constructor returns early and leaves an empty widget without
// controller or grid. That is why the destructor and the public methods test controller_, grid_ or
// a panel pointer before they do anything.
Tfrmbaza::Tfrmbaza(Tlisttabele* tables, const std::string& tableName, const std::string& tableFolder,
                   const PointTableOptions& options, QWidget* parent)
    : QWidget(parent), tableName_(tableName), tableFolder_(tableFolder) {
    setObjectName("frmbaza");
    if (!tables || !kavro::fs::exists(tableFolder + "/" + tableName + ".db")) return;
    try {
        table_ = tables->AcquireTable(tableName);
    } catch (const std::exception&) {
        table_.reset();
    }
    if (!table_) return;
    // A table that is closed or read-only is refused, but it has been acquired by now, so it must
    // be handed back. ReleaseTable takes the raw pointer while table_ still keeps the object
    // alive; resetting first would pass null.
    if (!table_->Points.isOpen() || table_->Points.isReadOnly()) {
        tables->ReleaseTable(table_.get());
        table_.reset();
        return;
    }
    const bool ok = guarded([&] {
        controller_ = std::make_unique<PointTableController>(*table_, options);
        controller_->ResetTypedRows();
        controller_->RefreshView();
    });
    // The controller refers to *table_, so it goes before the table is released. The same order is
    // kept in the destructor.
    if (!ok) {
        controller_.reset();
        tables->ReleaseTable(table_.get());
        table_.reset();
        return;
    }
    setWindowTitle(QString::fromStdString("Tabela: " + tableName));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    findBox_ = new QFrame(this);
    findBox_->setObjectName("fw_find");
    findBox_->setFrameShape(QFrame::StyledPanel);
    auto* fl = new QHBoxLayout(findBox_);
    fl->setContentsMargins(4, 2, 4, 2);
    findCaption_ = new QLabel(findBox_);
    findEdit_ = new QLineEdit(findBox_);
    findEdit_->setObjectName("fw_nr_p");
    auto* first = new QPushButton("&Szukaj", findBox_);
    auto* next = new QPushButton("Szukaj &następny", findBox_);
    auto* close = new QPushButton("Zamknij", findBox_);
    fl->addWidget(findCaption_);
    fl->addWidget(findEdit_, 1);
    fl->addWidget(first);
    fl->addWidget(next);
    fl->addWidget(close);
    connect(first, &QPushButton::clicked, this, [this] { search(true); });
    connect(findEdit_, &QLineEdit::returnPressed, this, [this] { search(true); });
    connect(next, &QPushButton::clicked, this, [this] { search(false); });
    connect(close, &QPushButton::clicked, findBox_, &QWidget::hide);
    findBox_->hide();

    grid_ = new QTableView(this);
    grid_->setObjectName("grid");
    // One contiguous block of rows is what the row head handler below relies on: it describes the
    // selection by its lowest and highest row and hands just these two to ToggleMarks.
    grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    // A row is the font height plus 6 pixels, but at least 18: a font 10 pixels high gives 18, one
    // 16 pixels high gives 22.
    grid_->verticalHeader()->setDefaultSectionSize(std::max(18, grid_->fontMetrics().height() + 6));
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter sees the grid's key presses before QTableView does, so eventFilter can replace
    // the view's own handling of Tab, Enter, Delete and Down.
    grid_->installEventFilter(this);
    grid_->setItemDelegate(new GridDelegate(grid_, [this](QWidget* editor, bool forward) { tabInEditor(editor, forward); }));
    layout->addWidget(findBox_);
    split_ = new QSplitter(Qt::Horizontal, this);
    split_->setObjectName("pkt_split");
    split_->setChildrenCollapsible(false);
    split_->addWidget(grid_);
    layout->addWidget(split_, 1);

    status_ = new QStatusBar(this);
    status_->setObjectName("sb");
    status_->setSizeGripEnabled(false);
    pointsPanel_ = new QLabel(status_);
    pointsPanel_->setMinimumWidth(160);
    markedPanel_ = new QLabel(status_);
    markedPanel_->setMinimumWidth(160);
    status_->addWidget(pointsPanel_);
    status_->addWidget(markedPanel_);
    docButton_ = new QToolButton(status_);
    docButton_->setObjectName("sb_doc");
    docButton_->setText("Dokumenty dla punktów");
    docButton_->setToolTip("Dokumenty dla punktów");
    docButton_->setCheckable(true);
    docButton_->setAutoRaise(true);
    status_->addPermanentWidget(docButton_);
    layout->addWidget(status_);

    buildPopup();
    connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        const QModelIndex i = grid_->indexAt(p);
        if (i.isValid()) setActive(i.row(), PointGridModel::GridColumn(i.column()));
        popup_->popup(grid_->viewport()->mapToGlobal(p));
    });
    // Each cursor move starts this single-shot timer anew. While an arrow key is held down the 100
    // ms keep being put off, and the preview and thumbnails are loaded for the row where the
    // cursor comes to rest.
    followTimer_ = new QTimer(this);
    followTimer_->setSingleShot(true);
    followTimer_->setInterval(100);
    connect(followTimer_, &QTimer::timeout, this, &Tfrmbaza::FollowActiveRow);
    changeWatch_ = new QTimer(this);
    changeWatch_->setInterval(300);
    connect(changeWatch_, &QTimer::timeout, this, [this] {
        // A reload resets the model, which would throw away an open cell editor or change the rows
        // under an open dialog. The check is skipped then, and a later tick finds the change
        // because the noted generation is still the old one.
        if (!isVisible() || editing() || QApplication::activeModalWidget()) return;
        ReloadIfChanged();
    });
    timcolrow_ = new QTimer(this);
    timcolrow_->setSingleShot(true);
    timcolrow_->setInterval(20);
    connect(timcolrow_, &QTimer::timeout, this, &Tfrmbaza::timcolrowTimer);
    // setModel gives the grid a new selection model, so the connections to it are made in
    // bindModel and repeated for each new model. Those on the grid and its row head, made below,
    // outlive a change of model and are made once.
    bindModel();
    // A kolor cell is edited in the colour picker, not in a text editor.
    connect(grid_, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (i.isValid() && controller_ && controller_->IsColourColumn(PointGridModel::GridColumn(i.column())))
            EditPointColour(i.row());
    });
    // Releasing the mouse after dragging over rows inverts their marks.
    connect(grid_->verticalHeader(), &QHeaderView::sectionClicked, this, [this](int row) {
        // The search for the range starts at the clicked row, so a click without any fully
        // selected row still inverts that one row. With rows 3 to 6 selected and 6 clicked, lo
        // becomes 3 and hi becomes 6.
        const auto rows = grid_->selectionModel()->selectedRows();
        std::int64_t lo = row, hi = row;
        for (const QModelIndex& r : rows) {
            lo = std::min<std::int64_t>(lo, r.row());
            hi = std::max<std::int64_t>(hi, r.row());
        }
        guarded([&] { controller_->ToggleMarks(lo, hi); });
        afterChange();
    });

    hideUserColumns();
    applyColumnWidths();
    showStatus();
    buildPreview();
    buildDocumentsPanel();
    CheckPointDocuments();
    // The move to the first row would start the follow timer by itself; the direct call to
    // FollowActiveRow fills in the current point without that delay. An empty table has no row to
    // go to.
    if (model_->rowCount() > 0) setActive(0, 1);
    FollowActiveRow();
    // The generation is noted before the watch starts. Without it watched_ would be empty, and the
    // first tick would take the file for one opened again and read the table a second time.
    noteTableRead();
    changeWatch_->start();
}

void Tfrmbaza::bindModel() {
    // The old model is deleted after the grid has been given the new one, so the view never points
    // to a deleted model. After changeStructure the old pointer is null, and deleting null does
    // nothing.
    auto* old = model_;
    model_ = new PointGridModel(*controller_, this);
    grid_->setModel(model_);
    delete old;
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now, const QModelIndex&) {
                // During a reset the current cell can jump about; without the resetting_ test such
                // a jump would overwrite the controller's active row, which modelReset needs in
                // order to put the cursor back.
                if (!now.isValid() || !controller_ || resetting_) return;
                controller_->SetActiveRow(now.row());
                lastColumn_ = PointGridModel::GridColumn(now.column());
                followTimer_->start();
            });
    // A reset drops the cell editor and with it the focus: the grid takes it
    // back, so that the keys after an edit still reach it.
    // While the view resets, a focus move may make the first cell current:
    // the active row stays the controller's.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        gridHadFocus_ = grid_->hasFocus() || editing();
        resetting_ = true;
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        // The flag is cleared before setActive, so that the cursor move made there passes through
        // currentChanged again and starts the follow timer. Noting the generation here keeps the
        // change watch from reading again what this reset already shows.
        resetting_ = false;
        noteTableRead();
        showStatus();
        setActive(controller_->ActiveRow(), lastColumn_);
        if (gridHadFocus_ && !grid_->hasFocus()) grid_->setFocus();
        gridHadFocus_ = false;
    });
}

void Tfrmbaza::hideUserColumns() {
    for (int c = 0; c < model_->columnCount(); ++c) {
        const int g = PointGridModel::GridColumn(c);
        // Grid columns from 7 on are the user columns, so column 7 is entry 0 of UserColumns() and
        // column 9 is entry 2. For the fixed columns u is negative, and the test u >= 0 must stand
        // first to keep it from being used as an index.
        const int u = g - 7;
        grid_->setColumnHidden(c, u >= 0 && controller_->UserColumns()[static_cast<std::size_t>(u)].Hidden);
    }
}

// The order matters throughout: the widths are read while the grid still has its model, an open
// edit is stored before blank rows are dropped, and preview, model and controller let go of the
// table before it is released.
Tfrmbaza::~Tfrmbaza() {
    if (controller_) SaveColumnWidths();
    if (controller_ && editing()) grid_->setFocus();  // keeps the value of an open cell editor
    // The blank row after the last typed point is not kept.
    if (controller_) guarded([&] { controller_->DropBlankTypedRows(); });
    if (followTimer_) followTimer_->stop();
    preview_.reset();
    // The model is a child object of this window and is destroyed later than the controller it
    // reads. Taking it off the grid first keeps the view from asking it for rows once controller_
    // is gone.
    if (grid_) grid_->setModel(nullptr);
    controller_.reset();
    // Also after a structure change left the table unreadable.
    if (table_)
        if (Tlisttabele* list = table_->TableList()) list->ReleaseTable(table_.get());
    table_.reset();
}

void Tfrmbaza::applyColumnWidths() {
    // ApplyGridLayout's widths for font size 8, then those of <table>.grd.
    const int s = 8;
    // With s = 8 the six fixed columns get 80, 48, 88, 88, 64 and 80 pixels; the columns after
    // them get 60.
    const int fixed[] = {s * 10, s * 6, s * 11, s * 11, s * 8, s * 10};
    for (int c = 0; c < model_->columnCount(); ++c) grid_->setColumnWidth(c, c < 6 ? fixed[c] : 60);
    const std::string file = controller_->GridSettingsFile();
    if (!kavro::fs::exists(file)) return;
    try {
        TBigIniFile ini(file);
        // Key n is the grid column n; column 0 is the row head.
        rowHeadWidth_ = std::max(30, ini.ReadInteger("c", "0", 50));
        fitRowHeads();
        for (int c = 0; c < model_->columnCount(); ++c) {
            // A width of 0 or less is passed over and the width set above stays. This matters for
            // hidden columns: Qt reports their width as 0, SaveColumnWidths writes that 0, and
            // applying it would leave the column without width once it is shown again.
            const int w = ini.ReadInteger("c", std::to_string(PointGridModel::GridColumn(c)), 50);
            if (w > 0) grid_->setColumnWidth(c, w);
        }
    } catch (const std::exception&) {
    }
}

void Tfrmbaza::SaveColumnWidths() {
    if (!controller_) return;
    // The keys are the same grid column numbers that applyColumnWidths reads, with "0" for the row
    // head. The row head is written with the width it is shown at, including any widening by
    // fitRowHeads.
    try {
        TBigIniFile ini(controller_->GridSettingsFile());
        ini.WriteInteger("c", "0", grid_->verticalHeader()->width());
        for (int c = 0; c < model_->columnCount(); ++c)
            ini.WriteInteger("c", std::to_string(PointGridModel::GridColumn(c)), grid_->columnWidth(c));
        ini.UpdateFile();
    } catch (const std::exception&) {
        // The layout is a convenience: a folder that cannot be written keeps the old one.
    }
}

bool Tfrmbaza::editing() const {
    // A cell editor is a child of the grid's viewport that has the focus.
    QWidget* f = QApplication::focusWidget();
    return grid_ && f && f != grid_ && grid_->viewport()->isAncestorOf(f);
}

int Tfrmbaza::activeColumn() const {
    // The result is a grid column number, not a model column. While there is no current cell, as
    // in the middle of a reset, the last column the cursor stood in is given instead.
    const QModelIndex i = grid_ ? grid_->currentIndex() : QModelIndex();
    return i.isValid() ? PointGridModel::GridColumn(i.column()) : lastColumn_;
}

std::int64_t Tfrmbaza::ActiveRow() const { return controller_ ? controller_->ActiveRow() : 0; }

void Tfrmbaza::setActive(std::int64_t row, int column) {
    // A row out of range is ignored, so callers may pass rowCount() - 1 of an empty grid, which is
    // -1, without a test of their own.
    if (!grid_ || row < 0 || row >= model_->rowCount()) return;
    // The controller learns the row first; setCurrentIndex then reports the same row through
    // currentChanged, which also notes the column. A column left of the first model column, such
    // as the row head, is turned into the first one.
    controller_->SetActiveRow(row);
    const QModelIndex i = model_->index(static_cast<int>(row), std::max(0, PointGridModel::ModelColumn(column)));
    grid_->setCurrentIndex(i);
    grid_->scrollTo(i);
}

// The row heads keep the width of <table>.grd, but are never narrower than
// the number of the last row.
void Tfrmbaza::fitRowHeads() {
    QHeaderView* heads = grid_ ? grid_->verticalHeader() : nullptr;
    // A rowHeadWidth_ of 0 or less means no saved width has been taken over, and the row heads are
    // left to Qt's own sizing.
    if (!heads || !model_ || rowHeadWidth_ <= 0) return;
    // The text measured has one '0' for each digit of the row count: 1250 rows give "0000". An
    // empty grid counts as one row, so there is room for at least one digit.
    const QString widest(QString::number(std::max(1, model_->rowCount())).size(), QLatin1Char('0'));
    const int margin = heads->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, heads);
    const int need = heads->fontMetrics().horizontalAdvance(widest) + 2 * margin + 4;
    heads->setFixedWidth(std::max({rowHeadWidth_, need, heads->sizeHint().width()}));
}

// The blank last row to type into (a new table's, or the one appended after
// the last typed point) is no point until something is typed into it.
std::string Tfrmbaza::pointsStatus() {
    PointTableController& c = *controller_;
    std::int64_t count = c.RecordCount();
    if (c.VisibleRows() >= 1) {
        // The pointer stays null when reading the row fails; the count is then shown without
        // correction. The two lambdas below copy r, so they must come after it has been set.
        const kavro::pointtable::PointRowRecord* r = nullptr;
        guarded([&] { r = c.Row(c.VisibleRows() - 1); });
        // Field positions 2 Numer, 4 X, 5 Y, 6 H.
        auto empty = [r](std::size_t f) { return r->Values[f].isNull() || r->Values[f].asFloat() >= kavro::store::NoValue; };
        auto blank = [r] {
            const std::string n = r->Values[2].isNull() ? std::string() : r->Values[2].asString();
            return n.find_first_not_of(' ') == std::string::npos;
        };
        // The size is tested before the lambdas index positions up to 6. A last row with a blank
        // number and no X, Y or H is taken off: 13 records with such a row are shown as 12.
        // Filling in just one of the four makes it count.
        if (r && r->Values.size() > 6 && blank() && empty(4) && empty(5) && empty(6))
            --count;
    }
    return "Ilość punktów :" + std::to_string(std::max<std::int64_t>(count, 0));
}

void Tfrmbaza::showStatus() {
    if (!controller_ || !pointsPanel_) return;
    // A panel is never narrower than its text.
    auto show = [](QLabel* panel, const std::string& text, int least) {
        const QString t = QString::fromStdString(text);
        panel->setText(t);
        // The minimum follows the text both ways but stops at `least`: a text 190 pixels wide asks
        // for 198, one 120 pixels wide for the full 160.
        panel->setMinimumWidth(std::max(least, panel->fontMetrics().horizontalAdvance(t) + 8));
    };
    show(pointsPanel_, pointsStatus(), 160);
    // The number of rows may have changed when the status is shown, and with it the number of
    // digits in the row heads.
    fitRowHeads();
    show(markedPanel_, controller_->MarkedStatus(), 160);
}

void Tfrmbaza::RefreshView() {
    if (!controller_) return;
    // Row and column are taken before the reload, and the cursor goes back to the row number, not
    // to the point. If the last of 20 rows is removed, the cursor on row 19 goes to row 18.
    // ReloadIfChanged follows the point instead.
    const std::int64_t row = controller_->ActiveRow();
    const int column = activeColumn();
    guarded([&] { controller_->RefreshView(controller_->RowPointId(row)); });
    model_->Reload();
    setActive(std::min<std::int64_t>(row, model_->rowCount() - 1), column);
}

// Shows what the controller now holds, without asking it to refresh its view as RefreshView does.
// The modelReset handler brings the cursor back to the controller's active row.
void Tfrmbaza::afterChange() {
    model_->Reload();
    showStatus();
}

void Tfrmbaza::noteTableRead() {
    if (!table_ || !table_->Points.isOpen()) return;
    // The connection is held through a weak pointer, so watching the file does not keep it open.
    // Once the pointer has expired, the connection open now is looked up by its path.
    std::shared_ptr<kavro::db::Connection> c = watched_.lock();
    if (!c) c = kavro::db::Connection::findOpen(table_->PointTablePath());
    watched_ = c;
    seenGeneration_ = c ? c->generation() : 0;
}

bool Tfrmbaza::ReloadIfChanged() {
    if (!controller_ || !model_ || !table_->Points.isOpen()) return false;
    std::shared_ptr<kavro::db::Connection> c = watched_.lock();
    // The file opened again (its structure changed): read it whatever its count.
    const bool reopened = !c;
    if (!c) c = kavro::db::Connection::findOpen(table_->PointTablePath());
    // Nothing is read when no connection is open or when the same connection still has the
    // generation noted last. With 7 noted, a counter of 8 leads to a reload; after a reopening the
    // two numbers belong to different connections and are not compared.
    if (!c || (!reopened && c->generation() == seenGeneration_)) return false;
    const int column = activeColumn();
    std::int32_t point = 0;
    // Finding the point and refreshing are guarded apart, so the refresh still runs, with point 0,
    // if the id cannot be read.
    guarded([&] { point = controller_->RowPointId(controller_->ActiveRow()); });
    guarded([&] { controller_->RefreshView(point); });
    std::optional<std::int64_t> row;
    // The active point is looked up again because its row number may have changed: a point that
    // was on row 4 and is now on row 6 takes the cursor with it. A point that is gone leaves the
    // controller's own row, cut to the last row below.
    if (point > 0) guarded([&] { row = controller_->RowOfPoint(point); });
    if (row) controller_->SetActiveRow(*row);
    model_->Reload();
    setActive(std::min<std::int64_t>(controller_->ActiveRow(), model_->rowCount() - 1), column);
    noteTableRead();
    return true;
}

void Tfrmbaza::GotoPoint(std::int32_t pointId) {
    if (!controller_) return;
    std::optional<std::int64_t> row;
    guarded([&] { row = controller_->RowOfPoint(pointId); });
    // A point without a row in the view leaves the cursor where it is.
    if (row) setActive(*row, activeColumn());
}

std::string Tfrmbaza::GetSortField() const { return controller_ ? controller_->GetSortField() : std::string(); }

bool Tfrmbaza::SwitchToMap() {
    if (!controller_) return false;
    if (editing()) grid_->setFocus();  // ends the edit in progress
    bool hasMap = false;
    guarded([&] { hasMap = table_->HasMap(); });
    if (hasMap) {
        // False means that nothing was done, because there is no controller or no command to open
        // the map. When the table has no map, the question below counts as handled, and true is
        // returned even if the user answers No.
        if (!kavro::pointtable::FindPointTableCommand("OpenMapWindow")) return false;
        runRegistered("OpenMapWindow");
        return true;
    }
    kavro::ui::Message m;
    m.caption = "Informacja";
    m.text = "Mapa nie istnieje, czy stworzyć ?";
    m.icon = kavro::ui::Icon::Information;
    m.buttons = {kavro::ui::Button::Yes, kavro::ui::Button::No};
    m.escapeAnswer = kavro::ui::Button::No;
    if (kavro::ui::current().message(m) == kavro::ui::Button::Yes) CreateMapWizard(0);
    return true;
}

void Tfrmbaza::CreateMapWizard(int mode) {
    if (!controller_) return;
    if (editing()) grid_->setFocus();
    // The wizard gets a callback that opens the map window. The refresh below also runs when the
    // wizard ends without calling it.
    guarded([&] { RunMapWizard(this, *table_, mode, [this] { runRegistered("OpenMapWindow"); }); });
    RefreshView();
}

void Tfrmbaza::runRegistered(const char* name) {
    // When the registry reports that the command did not run, the view is left as it is; otherwise
    // the table may have been changed by code outside this window, so the view is read again.
    if (!kavro::pointtable::RunPointTableCommand(name, *this)) return;
    RefreshView();
}

bool Tfrmbaza::RunCommand(PointTableCommandKind kind, int arg, const char* name) {
    // The result says whether the command was taken up, not whether it succeeded: an error inside
    // guarded is shown to the user and true is still returned. Cases that end in break share the
    // refresh at the bottom; those that return at once skip it or have it done by runRegistered.
    if (!controller_) return false;
    PointTableController& c = *controller_;
    if (editing()) grid_->setFocus();  // ends the edit in progress
    bool done = true;
    switch (kind) {
        case PointTableCommandKind::Sort:
            // The range is tested before the cast, so no number outside 1 to 7 becomes a SortKind.
            // Other values sort nothing, though the view is still refreshed.
            if (arg >= 1 && arg <= 7) guarded([&] { c.SortBy(static_cast<SortKind>(arg)); });
            break;
        case PointTableCommandKind::MarkAll: guarded([&] { c.MarkAll(); }); break;
        case PointTableCommandKind::UnmarkAll: guarded([&] { c.UnmarkAll(); }); break;
        case PointTableCommandKind::InvertMarks: guarded([&] { c.InvertMarks(); }); break;
        case PointTableCommandKind::SelectNearest: guarded([&] { c.SelectNearest(); }); break;
        case PointTableCommandKind::FindPoint: showFindBox(); return true;
        case PointTableCommandKind::DeletePoint: {
            const auto n = kavro::ui::current().inputText("Usuwanie punktu", "Podaj numer", "");
            // A cancelled dialog gives an empty optional and OK on an empty field gives an empty
            // string; neither deletes anything.
            if (n && !n->empty()) guarded([&] { c.DeletePointByNumber(*n); });
            break;
        }
        case PointTableCommandKind::Statistics:
            guarded([&] { ShowTableStatistics(this, *table_, c.Options().XYDecimals); });
            return true;
        case PointTableCommandKind::RestoreOldNumbers:
            if (!c.NoMarkedPoints()) guarded([&] { c.RestoreOldNumbers(); });
            break;
        case PointTableCommandKind::ShowHidden: guarded([&] { c.ShowHiddenPoints(); }); break;
        case PointTableCommandKind::HideMarked: guarded([&] { c.HideMarkedPoints(); }); break;
        case PointTableCommandKind::HideHelpers: guarded([&] { c.HideHelperPoints(); }); break;
        case PointTableCommandKind::Cut:
            // Without a clipboard in the options, Cut, Copy and Paste do nothing. Cut and Paste
            // pass on the map hooks from the same options and work on the table itself rather than
            // through the controller, so the refresh below is needed to show their effect.
            if (TPolStr* clipboard = c.Options().Clipboard)
                guarded([&] { CutMarkedPoints(*table_, *clipboard, c.Options().MapHooks); });
            break;
        case PointTableCommandKind::Copy:
            if (TPolStr* clipboard = c.Options().Clipboard) guarded([&] { CopyMarkedPoints(*table_, *clipboard); });
            return true;
        case PointTableCommandKind::Paste:
            if (TPolStr* clipboard = c.Options().Clipboard) {
                PointStoreSession store;
                store.Hooks = c.Options().MapHooks;
                guarded([&] { PastePoints(*table_, *clipboard, store); });
            }
            break;
        case PointTableCommandKind::Registered:
            if (!name || !kavro::pointtable::FindPointTableCommand(name)) return false;
            runRegistered(name);
            return true;
    }
    (void)done;
    RefreshView();
    return true;
}

void Tfrmbaza::buildPopup() {
    popup_ = new QMenu(this);
    popup_->setObjectName("PopupMenu1");
    auto add = [this](const char* caption, const char* key, auto&& run) {
        QAction* a = popup_->addAction(QString::fromUtf8(caption));
        // The action is added to the window as well as to the menu, because a shortcut of a closed
        // popup would not be heard. The context limits it to times when the focus is in this
        // window or one of its children.
        if (key && *key) {
            a->setShortcut(QKeySequence(QString::fromLatin1(key)));
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
        // The controller can be missing after a failed structure change, so it is tested here once
        // for the menu entries made by `add`. `run` is copied into the connection because the
        // parameter is gone by the time the action is triggered.
        connect(a, &QAction::triggered, this, [this, run] {
            if (!controller_) return;
            run();
            afterChange();
        });
        return a;
    };
    add("&Zaznacz", "F5", [this] {
        PointTableController& c = *controller_;
        guarded([&] { c.ToggleMark(c.ActiveRow()); });
        // The row is noted before the reload and set again after it, so marking a point leaves the
        // cursor on the same row.
        const std::int64_t r = c.ActiveRow();
        afterChange();
        setActive(r, activeColumn());
    });
    add("Zaznacz odwrotnie", "F6", [this] { guarded([&] { controller_->InvertMarks(); }); });
    add("Odznacz wszystkie", "F7", [this] { guarded([&] { controller_->UnmarkAll(); }); });
    add("Odznacz punkty @", "F8", [this] { guarded([&] { controller_->UnmarkHelperNumbers(); }); });
    add("Zaznacz wszystkie ", "Ctrl+A", [this] { guarded([&] { controller_->MarkAll(); }); });
    popup_->addSeparator();
    QAction* undo = add("&Cofnij usuń", "Ctrl+Z", [this] { guarded([&] { controller_->UndoDelete(); }); });
    add("&Kasuj linie", "Ctrl+K", [this] { guarded([&] { controller_->DeleteRow(controller_->ActiveRow()); }); });
    add("Kasuj zaznaczone", "Ctrl+Del", [this] { RunCommand(PointTableCommandKind::Cut); });
    popup_->addSeparator();
    add("O&dszukanie punktu", "Ctrl+S", [this] { showFindBox(); });
    add("&Otwórz mapę", "Ctrl+M", [this] { SwitchToMap(); });
    popup_->addSeparator();
    QAction* codes = add("&Zmiana kodu punktów", "Ctrl+P",
                         [this] { runRegistered(std::string(kavro::pointtable::cmd::ChangeCodes).c_str()); });
    add("&Lista kodów", "Ctrl+L", [this] { runRegistered("CodeList"); });
    QMenu* recent = popup_->addMenu("&Ostatnie kody");
    popup_->addSeparator();
    add("Sortuj", nullptr, [this] {
        PointTableController& c = *controller_;
        const int column = activeColumn();
        guarded([&] { c.SortByColumn(column); });
    });
    add("Sortuj po zaznaczonych", nullptr, [this] { guarded([&] { controller_->SortBy(SortKind::Marks); }); });
    QMenu* order = popup_->addMenu("Kolejność edycji ...");
    QAction* xy = order->addAction("X, Y");
    QAction* yx = order->addAction("Y, X");
    xy->setCheckable(true);
    yx->setCheckable(true);
    xy->setChecked(true);
    // The two actions are not in an action group, so each handler sets both check marks. Choosing
    // the entry that is already checked would make Qt uncheck it; setChecked(true) puts the mark
    // back.
    connect(xy, &QAction::triggered, this, [this, xy, yx] {
        controller_->SetSwappedXY(false);
        xy->setChecked(true);
        yx->setChecked(false);
        afterChange();
    });
    connect(yx, &QAction::triggered, this, [this, xy, yx] {
        controller_->SetSwappedXY(true);
        xy->setChecked(false);
        yx->setChecked(true);
        afterChange();
    });
    QAction* fill = add("Wypełnij pole", nullptr, [this] {
        PointTableController& c = *controller_;
        const int column = activeColumn();
        std::string caption = c.ColumnFieldName(column);
        if (kavro::text::equalsNoCase(caption, "snum")) caption = "Stary Numer";
        // Filling works on marked points, so without any there is no question to the user. A
        // cancelled or empty input also changes nothing.
        if (c.NoMarkedPoints()) return;
        const auto v = kavro::ui::current().inputText("Wypełnianie pola " + caption + " : ", "Podaj wartość", "");
        if (v && !v->empty()) guarded([&] { c.FillField(column, *v); });
    });
    QAction* copyCol = add("Kopiuj zawartość tej kolumny do innej", nullptr, [this] {
        PointTableController& c = *controller_;
        const int column = activeColumn();
        if (c.NoMarkedPoints()) return;
        const auto targets = c.CopyTargets(column);
        if (targets.empty()) {
            kavro::ui::showInformation("Brak możliwych docelowych kolumn");
            return;
        }
        Tfrmlipol2 d(this);
        for (const auto& t : targets) d.list->addItem(QString::fromStdString(t));
        // The first target is selected beforehand, so that OK without a choice still gives a
        // column. The dialog's answer is the field name, which CopyColumn takes together with the
        // source column number.
        d.list->setCurrentRow(0);
        if (d.exec() != QDialog::Accepted || !d.list->currentItem()) return;
        const std::string target = d.list->currentItem()->text().toStdString();
        guarded([&] { c.CopyColumn(column, target); });
    });
    QAction* task = popup_->addAction("Twórz zadanie tachimetryczne");
    task->setEnabled(false);  // comes with the tachymetric station task
    add("Zmień kolor zaznaczonych punktów", nullptr, [this] { ChangeColourOfMarked(); });
    QMenu* gsi = popup_->addMenu("Kodowanie punktów w formacie GSI");
    QAction* codedImport = gsi->addAction("import zakodowanych punktów");
    connect(codedImport, &QAction::triggered, this,
            [this] { runRegistered(std::string(kavro::pointtable::cmd::ImportCodedGsi).c_str()); });
    QMenu* objects = gsi->addMenu("stwórz obiekty na mapie");
    objects->addAction("wszystkie punkty");
    objects->addAction("zaznaczone punkty");
    objects->setEnabled(false);  // comes with the objects from coded points
    // These states depend on the cursor column, the undo record and the registered commands, so
    // they are worked out each time the menu is about to open.
    connect(popup_, &QMenu::aboutToShow, this, [this, undo, fill, codes, recent, codedImport] {
        PointTableController& c = *controller_;
        undo->setEnabled(c.CanUndoDelete());
        const std::string f = kavro::text::toUpper(c.ColumnFieldName(activeColumn()));
        // The fixed fields are shut out by name. The name is put in upper case first, so "snum"
        // and "SNUM" are treated alike; an empty name also disables the entry.
        fill->setEnabled(!f.empty() && f != "X" && f != "Y" && f != "H" && f != "NUMER" && f != "KOD" && f != "SNUM");
        codes->setEnabled(kavro::pointtable::FindPointTableCommand(kavro::pointtable::cmd::ChangeCodes) != nullptr);
        codedImport->setEnabled(kavro::pointtable::FindPointTableCommand(kavro::pointtable::cmd::ImportCodedGsi) !=
                                nullptr);
        // Clearing deletes the actions of the last opening together with their connections, so
        // codes do not pile up in the submenu.
        recent->clear();
        if (TPolStr* clipboard = c.Options().Clipboard) {
            for (const RecentCodeItem& item : clipboard->RecentCodesMenuItems(c.Options().CharacterCodes)) {
                QAction* a = recent->addAction(QString::fromStdString(item.Caption));
                // The code is the part of the caption before the first space: "120 abc" gives
                // "120". Without a space find returns npos, and substr then takes the whole
                // caption.
                const std::string text = item.Caption.substr(0, item.Caption.find(' '));
                connect(a, &QAction::triggered, this, [this, text] {
                    guarded([&] { controller_->ApplyCodeText(text); });
                    afterChange();
                });
            }
        }
        recent->setEnabled(!recent->isEmpty());
    });
    (void)copyCol;
}

void Tfrmbaza::showFindBox() {
    const int column = activeColumn();
    // The row head has no field to search, so columns below 1 open nothing. The column is kept in
    // findColumn_, and later searches stay in it even if the cursor has moved elsewhere meanwhile.
    if (column < 1) return;
    findColumn_ = column;
    findCaption_->setText(
        QString::fromStdString("Szukaj: " + kavro::text::toUpper(controller_->ColumnFieldName(column))));
    findEdit_->setText(QString::fromStdString(controller_->LastSearchText(column)));
    findBox_->show();
    findEdit_->setFocus();
    findEdit_->selectAll();
}

void Tfrmbaza::search(bool fromStart) {
    std::optional<std::int64_t> row;
    // No value means a search from the beginning; otherwise it goes on from the active row. A hit
    // becomes the active row, so pressing the next button again continues from there, and without
    // a hit the cursor stays.
    const std::optional<std::int64_t> after =
        fromStart ? std::nullopt : std::optional<std::int64_t>(controller_->ActiveRow());
    guarded([&] { row = controller_->SearchColumn(findColumn_, findEdit_->text().toStdString(), after); });
    if (row) setActive(*row, findColumn_);
}

// Keys that a cell editor does not use itself travel up to the grid, so this filter meets them
// both during an edit and outside one. Returning true ends the handling here; reaching the last
// line lets the view do its usual work.
bool Tfrmbaza::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress && controller_ && editing()) {
        // Up and Down in a cell editor end the edit with the typed value and
        // then move as they do outside an edit (Down on the last row appends).
        const auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) && k->modifiers() == Qt::NoModifier) {
            // Moving the focus ends the edit. The function then goes on to the second block, whose
            // test of editing() is made afresh, so Down on the last row appends a point there. If
            // the editor keeps the focus, the key is swallowed.
            grid_->setFocus();
            if (editing()) return true;
        }
        // Enter ends the edit with the typed value (the cell's delegate
        // stores it once the key is handled), then moves as outside an edit;
        // an edit that appended a row moves to the new last row.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
            // Column and row count are read before the value is stored and compared in the queued
            // call: 5 rows here and 6 there mean that storing the value appended a row.
            const int column = activeColumn();
            const int rows = model_->rowCount();
            QMetaObject::invokeMethod(
                this,
                [this, column, rows] {
                    if (controller_ && model_ && !editing()) enterMove(column, model_->rowCount() > rows);
                },
                Qt::QueuedConnection);
            return true;
        }
    }
    if (watched == grid_ && event->type() == QEvent::KeyPress && controller_ && !editing()) {
        auto* k = static_cast<QKeyEvent*>(event);
        PointTableController& c = *controller_;
        const std::int64_t row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
        const int column = activeColumn();
        // F2 is taken before the view sees it, because the view would open a text editor on the
        // colour cell.
        if (k->key() == Qt::Key_F2 && k->modifiers() == Qt::NoModifier && c.IsColourColumn(column)) {
            EditPointColour(row);
            return true;
        }
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            // Tab moves as the right arrow does, Shift+Tab as the left one.
            if ((k->modifiers() & ~Qt::ShiftModifier) != Qt::NoModifier) return false;
            stepColumn(row, column, k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
            return true;
        }
        if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier) {
            guarded([&] { c.ClearCell(row, column); });
            afterChange();
            setActive(c.ActiveRow(), column);
            return true;
        }
        const bool last = row == model_->rowCount() - 1;
        // Of 8 rows, row 7 is the last. In an empty grid row is 0 and rowCount() - 1 is -1, so
        // nothing is appended this way. Enter appends just from the last editable column; Down
        // does so from any.
        if (last && (k->key() == Qt::Key_Down ||
                     ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && column == c.LastEditableColumn()))) {
            bool appended = false;
            guarded([&] { appended = c.AppendNextPoint(); });
            // The new row gets the cursor in the same column after Down and in column 1 after
            // Enter. If no row was appended, the key still counts as handled and the cursor does
            // not move.
            if (appended) {
                afterChange();
                setActive(c.ActiveRow(), k->key() == Qt::Key_Down ? column : 1);
            }
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (!grid_->currentIndex().isValid()) return false;
            enterMove(column, false);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Enter moves as the right arrow does; on the last editable column of a grid
// of at most 8 shown columns (the row head counted) column 1 of the next row
// follows 20 ms later.
void Tfrmbaza::enterMove(int column, bool appended) {
    if (!controller_) return;
    const QModelIndex i = grid_->currentIndex();
    std::int64_t row = i.isValid() ? i.row() : controller_->ActiveRow();
    // `column` is the column the edit was in, and `row` normally that of the cursor. When storing
    // the value appended a row, the last row is used whatever the cursor says.
    if (appended) row = model_->rowCount() - 1;
    const int next = PointGridModel::ModelColumn(column) + 1 < model_->columnCount() ? column + 1 : column;
    setActive(row, next);
    // Counting starts at 1 for the row head: 7 visible columns make 8 and start the jump to the
    // next row, 8 make 9 and do not. The test uses the column before the move, since setActive may
    // already have gone one further.
    int shown = 1;
    for (int c = 0; c < model_->columnCount(); ++c)
        if (!grid_->isColumnHidden(c)) ++shown;
    if (column == controller_->LastEditableColumn() && shown <= 8) timcolrow_->start();
}

// The shown column next to `column` (right when `forward`) on `row`; the
// first and last columns stay where they are.
void Tfrmbaza::stepColumn(std::int64_t row, int column, bool forward) {
    int m = PointGridModel::ModelColumn(column);
    // The search runs over model columns and passes hidden ones: with column 3 hidden, a step
    // right from 2 lands on 4. If no shown column lies in that direction, m keeps its value and
    // the cursor stays.
    for (int next = m + (forward ? 1 : -1); next >= 0 && next < model_->columnCount(); next += forward ? 1 : -1)
        if (!grid_->isColumnHidden(next)) {
            m = next;
            break;
        }
    setActive(row, PointGridModel::GridColumn(m));
}

void Tfrmbaza::tabInEditor(QWidget* editor, bool forward) {
    if (!controller_ || !model_) return;
    auto* delegate = grid_->itemDelegate();
    // Both are read before the value is stored, since storing can reload the model, which takes
    // away the current cell and may change the number of rows.
    const int column = activeColumn();
    const int rows = model_->rowCount();
    // The value is stored as when the edit ends by an arrow key.
    emit delegate->commitData(editor);
    // A stored value reloads the model, which has already let the editor go.
    if (editor->isVisible()) emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (!controller_ || !model_) return;
    // The point keeps the cursor also when its value moved it in the order;
    // an edit that appended a row moves to the new last row.
    std::int64_t row = controller_->ActiveRow();
    // With 10 rows before and 11 after, the cursor goes to row 10, the new one. The limit below
    // covers the opposite case, where fewer rows are left than the controller's active row would
    // need.
    if (model_->rowCount() > rows) row = model_->rowCount() - 1;
    row = std::min<std::int64_t>(row, model_->rowCount() - 1);
    if (!grid_->hasFocus()) grid_->setFocus();
    stepColumn(row, column, forward);
}

void Tfrmbaza::timcolrowTimer() {
    // Within the 20 ms the user may have begun to type into a cell; the jump is then dropped so as
    // not to tear the cursor out of the edit.
    if (!controller_ || editing()) return;
    const QModelIndex i = grid_->currentIndex();
    std::int64_t row = i.isValid() ? i.row() : controller_->ActiveRow();
    // On the last row the row number stays, and the cursor goes to column 1 of that same row.
    if (row + 1 < model_->rowCount()) ++row;
    setActive(row, 1);
}

void Tfrmbaza::ChangeCodes() {
    if (!controller_) return;
    PointTableController& c = *controller_;
    if (c.NoMarkedPoints()) return;
    Tfrmzmkodu d(this, c.Options().Clipboard, c.Options().CharacterCodes,
                 [this](std::int32_t code) { return table_->GetCodeText(code); });
    if (d.exec() != QDialog::Accepted) return;
    const std::string text = d.CodeText();
    // The steps share one guard and stop at the first error. If setting the code fails, the marks
    // remain and the command can be repeated on the same points. A code is added to the recent
    // ones if FindCodeId returns something other than -1.
    guarded([&] {
        c.SetCodeOfMarked(text);
        c.UnmarkAll();
        const std::int32_t code = table_->FindCodeId(text);
        if (code != -1 && c.Options().Clipboard) c.Options().Clipboard->AddRecentCode(code);
    });
}

void Tfrmbaza::ChooseEditFields() {
    if (!controller_) return;
    PointTableController& c = *controller_;
    std::vector<EditableColumn> columns;
    for (const auto& u : c.UserColumns()) columns.push_back({u.Name, u.Editable});
    const PointTableController::Editable e = c.EditableFields();
    // The flags are passed by position, in the order code, X, Y, H, old number. The same order is
    // used when they go back into SetEditableFields, so a change of order must be made in both
    // calls.
    Tfrmcoed d(this, columns, EditFlags{e.Kod, e.X, e.Y, e.H, e.Snum});
    if (d.exec() != QDialog::Accepted) return;
    const EditFlags f = d.Flags();
    c.SetEditableFields({f.Code, f.X, f.Y, f.H, f.OldNumber});
    for (const EditableColumn& chosen : d.Columns()) {
        const auto& users = c.UserColumns();
        // The dialog's columns are matched by name without regard to case, not by position. Entry
        // i of the user columns is grid column i + 7, so the first one is addressed as 7. A name
        // without a match changes nothing.
        for (std::size_t i = 0; i < users.size(); ++i)
            if (kavro::text::equalsNoCase(users[i].Name, chosen.Name))
                c.SetUserColumnEditable(static_cast<int>(i) + 7, chosen.Editable);
    }
    afterChange();
}

void Tfrmbaza::EditStructure() {
    // The structure dialog works on the table file by its path, so it runs as the middle step of
    // changeStructure, while this window has the table closed.
    changeStructure([this] {
        Tfrmstbazy d(this, table_->PointTablePath());
        d.exec();
    });
}

void Tfrmbaza::ReloadStructure() {
    // With an empty step in the middle the table is just closed and opened again, which picks up a
    // structure that was changed elsewhere.
    changeStructure([] {});
}

void Tfrmbaza::changeStructure(const std::function<void()>& change) {
    if (!controller_) return;
    if (editing()) grid_->setFocus();
    // The widths have to be saved while grid, model and controller still exist; applyColumnWidths
    // reads them back after the rebuild. The settings below are copied for the same reason, as
    // they would be lost with the old controller.
    SaveColumnWidths();
    const PointTableOptions options = controller_->Options();
    const PointTableController::Editable editable = controller_->EditableFields();
    const bool swapped = controller_->SwappedXY();
    const std::int64_t row = controller_->ActiveRow();
    followTimer_->stop();
    // Nothing may read the table while its file is rebuilt.
    preview_.reset();
    // The grid lets go of the model before it is deleted, and model_ is set to null because
    // bindModel would otherwise delete it again. Until the new controller exists, timers and
    // commands find controller_ empty and return.
    grid_->setModel(nullptr);
    delete model_;
    model_ = nullptr;
    controller_.reset();
    table_->Points.close();
    change();
    guarded([&] { table_->ReopenPointTable(); });
    // The new controller is set up in a local pointer and moved into controller_ as the last step.
    // An error anywhere before that leaves controller_ null, which is the sign tested below.
    guarded([&] {
        auto c = std::make_unique<PointTableController>(*table_, options);
        c->SetEditableFields(editable);
        c->SetSwappedXY(swapped);
        c->RefreshView();
        // The old row is cut to the new size: row 40 of a table that now shows 30 rows becomes 29,
        // and an empty table gives 0.
        c->SetActiveRow(std::min<std::int64_t>(row, std::max<std::int64_t>(0, c->VisibleRows() - 1)));
        controller_ = std::move(c);
    });
    if (!controller_) {
        // The table cannot be read any more: the window shows nothing.
        setEnabled(false);
        return;
    }
    // The new model starts with default columns, so hiding and widths are applied again before the
    // cursor is set.
    bindModel();
    hideUserColumns();
    applyColumnWidths();
    showStatus();
    buildPreview();
    setActive(controller_->ActiveRow(), 1);
}

void Tfrmbaza::EditPointColour(std::int64_t row) {
    if (!controller_ || !controller_->HasColourField() || Table().Points.isReadOnly()) return;
    // If the colour cannot be read, the dialog starts from -1, the value that ChangeColourOfMarked
    // stores for no colour.
    std::int32_t colour = -1;
    guarded([&] { colour = controller_->RowColour(row); });
    Tcolor_dlg d(this, colour);
    if (d.exec() == QDialog::Accepted && d.Accepted) guarded([&] { controller_->SetRowColour(row, d.SelectedColor); });
    // A colour affects one row, so just that row is repainted and no model reset takes place. The
    // row is tested because the caller's number may lie outside the grid.
    if (row >= 0 && row < model_->rowCount()) model_->RowChanged(static_cast<int>(row));
}

void Tfrmbaza::ChangeColourOfMarked() {
    if (!controller_ || controller_->NoMarkedPoints()) return;
    Tcolor_dlg d(this, -1);
    d.exec();
    if (!d.Accepted || d.result() != QDialog::Accepted) return;
    // The dialog's own value for no colour is turned into -1 before it is stored. Marks are
    // cleared after the colours have been set, so a cancelled dialog or an error leaves them
    // standing.
    const std::int32_t colour = d.SelectedColor == Tcolor_dlg::NoColour ? -1 : d.SelectedColor;
    guarded([&] {
        controller_->SetColourOfMarked(colour);
        controller_->UnmarkAll();
    });
    RefreshView();
}

// ---------------------------------------------------------------- map preview

namespace {
constexpr int kPreviewWidth = 200, kPreviewHeight = 160;
}

void Tfrmbaza::SetPreviewRendererOptions(const TrysujOptions& options) {
    previewOptions_ = std::make_unique<TrysujOptions>(options);
    // A preview takes its options when it is constructed, so one that already exists is built
    // anew. Otherwise the copy waits for the next buildPreview.
    if (preview_) buildPreview();
}

void Tfrmbaza::buildPreview() {
    // The frame, image label and buttons are created once and kept, with their place and
    // visibility; the drawing object behind them is replaced on each call, as after a structure
    // change.
    if (!previewBox_) {
        previewBox_ = new QFrame(this);
        previewBox_->setObjectName("fw_mapa");
        previewBox_->setFrameShape(QFrame::Box);
        previewBox_->setWindowTitle("Podgląd mapy");
        previewBox_->resize(kPreviewWidth, kPreviewHeight);
        previewImage_ = new QLabel(previewBox_);
        previewImage_->setObjectName("img_mapa");
        auto button = [this](const char* name, const char* text, const char* tip) {
            auto* b = new QToolButton(previewBox_);
            b->setObjectName(name);
            b->setText(QString::fromUtf8(text));
            b->setToolTip(QString::fromUtf8(tip));
            b->setFixedSize(16, 16);
            return b;
        };
        previewLabels_ = button("sb_opis", "O", "Opis punktów");
        previewLabels_->setCheckable(true);
        previewOnMap_ = button("sb_mapa", "M", "Pokaż na mapie");
        previewZoomIn_ = button("sb_zoomin", "+", "Powiększ");
        previewZoomOut_ = button("sb_zoomout", "-", "Pomniejsz");
        connect(previewLabels_, &QToolButton::toggled, this, [this](bool on) {
            if (preview_) preview_->SetLabelsOn(on);
            DrawMapPreview();
        });
        connect(previewOnMap_, &QToolButton::clicked, this, [this] { runRegistered("ShowPointOnMap"); });
        connect(previewZoomIn_, &QToolButton::clicked, this, [this] {
            if (preview_) preview_->ZoomIn();
            DrawMapPreview();
        });
        connect(previewZoomOut_, &QToolButton::clicked, this, [this] {
            if (preview_) preview_->ZoomOut();
            DrawMapPreview();
        });
        previewBox_->hide();
    }
    TrysujOptions o = previewOptions_ ? *previewOptions_ : TrysujOptions{};
    if (!previewOptions_ && controller_) {
        o.XYDecimals = controller_->Options().XYDecimals;
        o.HDecimals = controller_->Options().HDecimals;
        o.CharacterCodes = controller_->Options().CharacterCodes;
    }
    // Label state and scale are read from the old preview before it is dropped and given to the
    // new one. A scale of 0 means there was none, and the new renderer keeps its own.
    const bool labels = preview_ && preview_->LabelsOn();
    const double scale = preview_ ? preview_->Scale() : 0;
    preview_.reset();
    if (!table_) return;
    preview_ = std::make_unique<kavro::pointtable::PointMapPreview>(*table_, o, previewBox_->width(),
                                                                     previewBox_->height());
    preview_->SetLabelsOn(labels);
    if (scale > 0) preview_->Renderer().SetScale(scale);
    placePreviewButtons();
    DrawMapPreview();
}

void Tfrmbaza::placePreviewButtons() {
    if (!previewBox_) return;
    const int w = previewBox_->width(), h = previewBox_->height();
    previewImage_->setGeometry(0, 0, w, h);
    // The four buttons of 16 pixels stand side by side 35 pixels above the lower edge. In a box of
    // 200 by 160 their top is 125 and they begin at 132, 148, 164 and 180, which leaves 4 pixels
    // at the right.
    const int top = std::max(0, h - 35);
    previewLabels_->move(w - 68, top);
    previewOnMap_->move(w - 52, top);
    previewZoomIn_->move(w - 36, top);
    previewZoomOut_->move(w - 20, top);
}

void Tfrmbaza::ToggleMapPreview() {
    if (!previewBox_) return;
    if (previewBox_->isVisible()) {
        previewBox_->hide();
        return;
    }
    if (!previewPlaced_) {
        // The first time at the window's bottom right, above the status bar.
        previewPlaced_ = true;
        // Placing happens once, so a later opening finds the box where it was left. In a window
        // 800 pixels wide a box of 200 starts at 574; in a window too small for it the position
        // stops at 0.
        const int top = status_->geometry().top() - previewBox_->height() - 4;
        const int left = width() - previewBox_->width() - 26;
        previewBox_->move(std::max(0, left), std::max(0, top));
    }
    previewBox_->show();
    previewBox_->raise();
    // Drawing is skipped while the box is hidden, so the picture may belong to an earlier point
    // and is drawn again now.
    DrawMapPreview();
}

void Tfrmbaza::DrawMapPreview() {
    if (!preview_ || !previewBox_ || !previewBox_->isVisible()) return;
    guarded([&] { preview_->Draw(currentX_, currentY_); });
    previewImage_->setPixmap(QPixmap::fromImage(preview_->Image()));
}

void Tfrmbaza::FollowActiveRow() {
    // During an edit the row is not followed; the timer is started again by the next cursor move
    // or model reset. The registered commands below are run directly and not through
    // runRegistered, whose refresh would reset the model, start the follow timer and bring control
    // back here endlessly.
    if (!controller_ || editing()) return;
    const std::int64_t row = controller_->ActiveRow();
    const kavro::pointtable::PointRowRecord* r = nullptr;
    guarded([&] { r = controller_->Row(row); });
    // A row that could not be read leaves r null, and one with fewer than 6 values has no X and Y
    // at positions 4 and 5. The point noted before then stays current.
    if (!r || r->Values.size() < 6) return;
    currentPointId_ = static_cast<std::int32_t>(r->RowId);
    // Field positions 4 and 5 are X and Y.
    currentX_ = r->Values[4].isNull() ? 0 : r->Values[4].asFloat();
    currentY_ = r->Values[5].isNull() ? 0 : r->Values[5].asFloat();
    // The open map of the table highlights the point (when the shell offers it).
    kavro::pointtable::RunPointTableCommand("HighlightPointOnMap", *this);
    DrawMapPreview();
    loadDocumentThumbnails();
    // The main window's documents panel follows the point too.
    kavro::pointtable::RunPointTableCommand("ShowPointDocuments", *this);
}

// ---------------------------------------------------------- point documents

namespace {

constexpr int kThumbnailWidth = 150;

}  // namespace

void Tfrmbaza::buildDocumentsPanel() {
    documents_ = std::make_unique<kavro::pointtable::PointDocumentsView>(tableFolder_, tableName_);
    docPanel_ = new QListWidget(split_);
    docPanel_->setObjectName("img_panel2");
    docPanel_->setViewMode(QListView::IconMode);
    docPanel_->setIconSize(QSize(kThumbnailWidth, kThumbnailWidth));
    docPanel_->setResizeMode(QListView::Adjust);
    docPanel_->setMovement(QListView::Static);
    docPanel_->setSelectionMode(QAbstractItemView::SingleSelection);
    split_->addWidget(docPanel_);
    // The grid has stretch 0 and the documents panel 1, so extra width of the window goes to the
    // thumbnails.
    split_->setStretchFactor(0, 0);
    split_->setStretchFactor(1, 1);
    docPanel_->hide();
    // A double click or Enter on a thumbnail opens its document in the viewer.
    connect(docPanel_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (item) OpenPointDocument(item->data(Qt::UserRole).toInt());
    });
    connect(docButton_, &QToolButton::toggled, this, [this](bool down) { ShowDocumentsPanel(down); });
}

void Tfrmbaza::CheckPointDocuments() {
    hasPointDocuments_ = kavro::pointtable::CheckPointDocuments(tableFolder_, tableName_);
    grid_->setStyleSheet(hasPointDocuments_ ? "QTableCornerButton::section { background: red; border: 1px solid gray; }" : "");
}

void Tfrmbaza::ShowDocumentsPanel(bool down) {
    if (!docPanel_) return;
    // A call from code first brings the button into step. setChecked emits toggled, which calls
    // this method again with button and argument equal, and that inner call does the work; without
    // the return it would be done twice.
    if (docButton_->isChecked() != down) {
        docButton_->setChecked(down);  // runs this again through toggled
        return;
    }
    if (!down) {
        docPanel_->hide();
        return;
    }
    docPanel_->show();
    // The grid gets 570 pixels and the panel the rest, at least 180: a splitter 1000 wide leaves
    // 430, one 700 wide would leave 130 and asks for 180.
    const int rest = std::max(kThumbnailWidth + 30, split_->width() - 570);
    split_->setSizes({570, rest});
    // Thumbnails are not loaded while the panel is hidden. Reset drops what was loaded earlier,
    // and FollowActiveRow then loads those of the current point.
    documents_->Reset();
    FollowActiveRow();
}

void Tfrmbaza::loadDocumentThumbnails() {
    if (!documents_ || !docPanel_ || docPanel_->isHidden()) return;
    bool read = false;
    const bool ok = guarded([&] { read = documents_->Load(kavro::pointtable::DocumentOfPoint, currentPointId_); });
    if (!ok) {
        // After a failed load the view is reset and the list emptied, so thumbnails of another
        // point do not stay beside the current one.
        documents_->Reset();
        docPanel_->clear();
        return;
    }
    // If Load read nothing new and the list has as many items as there are thumbnails, the items
    // are kept and their selection with them.
    if (!read && docPanel_->count() == static_cast<int>(documents_->Thumbnails().size())) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    docPanel_->clear();
    for (const kavro::pointtable::PointDocumentThumbnail& t : documents_->Thumbnails()) {
        QImage image;
        image.loadFromData(reinterpret_cast<const uchar*>(t.Mini.data()), static_cast<int>(t.Mini.size()));
        // Images of any other width are brought to 150 pixels with their proportions kept: 300 by
        // 200 becomes 150 by 100. Data that cannot be decoded gives a null image; its item has no
        // picture but still shows the number and opens the document.
        if (!image.isNull() && image.width() != kThumbnailWidth)
            image = image.scaledToWidth(kThumbnailWidth, Qt::SmoothTransformation);
        // The list given as parent appends the item and owns it, so clear() deletes it. The
        // document id is stored as item data, where the activation handler reads it.
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(image)), QString::number(t.Id), docPanel_);
        item->setData(Qt::UserRole, t.Id);
    }
    QApplication::restoreOverrideCursor();
}

bool Tfrmbaza::OpenPointDocument(std::int32_t documentId) {
    if (!documents_) return false;
    Tview_dlg dlg(tableFolder_, tableName_, documentId, this);
    // A document whose record could not be read returns false before any window is shown; true
    // means that the viewer was opened and closed again.
    if (!dlg.RecordRead()) return false;
    dlg.exec();
    return true;
}

void Tfrmbaza::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The preview box floats above the layout as a sibling of the splitter, so it is brought to
    // the front again after a resize.
    if (previewBox_ && previewBox_->isVisible()) previewBox_->raise();
}

void ShowTableStatistics(QWidget* parent, Ttabele& table, int xyDecimals) {
    // The statistics lines are computed before the dialog opens, so an error from the table
    // reaches the caller's guard without an empty window appearing.
    Tfrmstat d(parent, kavro::pointtable::TableStatisticsLines(table, xyDecimals));
    d.exec();
}
