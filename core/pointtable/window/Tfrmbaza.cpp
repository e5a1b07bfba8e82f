#include "core/pointtable/window/Tfrmbaza.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include "core/pointstore/TPolStr.h"
#include "core/pointtable/statistics.h"
#include "core/pointtable/window/commands.h"
#include "core/pointtable/window/pointgridmodel.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

using kavro::pointtable::PointGridModel;
using kavro::pointtable::PointTableController;
using kavro::pointtable::PointTableOptions;
using kavro::pointtable::SortKind;

namespace {

// Runs a step of a command; a table error reaches the user, not the event loop.
template <class F>
bool guarded(F&& f) {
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

}  // namespace

Tfrmbaza::Tfrmbaza(const std::string& tableName, const std::string& tableFolder, const PointTableOptions& options,
                   QWidget* parent)
    : QWidget(parent), tableName_(tableName), tableFolder_(tableFolder) {
    setObjectName("frmbaza");
    if (!ProjectTableList || !kavro::fs::exists(tableFolder + "/" + tableName + ".db")) return;
    try {
        table_ = ProjectTableList->AcquireTable(tableName);
    } catch (const std::exception&) {
        table_.reset();
    }
    if (!table_) return;
    if (!table_->Points.isOpen() || table_->Points.isReadOnly()) {
        ProjectTableList->ReleaseTable(table_.get());
        table_.reset();
        return;
    }
    const bool ok = guarded([&] {
        controller_ = std::make_unique<PointTableController>(*table_, options);
        controller_->ResetTypedRows();
        controller_->RefreshView();
    });
    if (!ok) {
        controller_.reset();
        ProjectTableList->ReleaseTable(table_.get());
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
    model_ = new PointGridModel(*controller_, this);
    grid_->setModel(model_);
    grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    grid_->verticalHeader()->setDefaultSectionSize(std::max(18, grid_->fontMetrics().height() + 6));
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    grid_->installEventFilter(this);
    layout->addWidget(findBox_);
    layout->addWidget(grid_, 1);

    status_ = new QStatusBar(this);
    status_->setObjectName("sb");
    status_->setSizeGripEnabled(false);
    pointsPanel_ = new QLabel(status_);
    pointsPanel_->setMinimumWidth(160);
    markedPanel_ = new QLabel(status_);
    markedPanel_->setMinimumWidth(160);
    status_->addWidget(pointsPanel_);
    status_->addWidget(markedPanel_);
    layout->addWidget(status_);

    buildPopup();
    connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        const QModelIndex i = grid_->indexAt(p);
        if (i.isValid()) setActive(i.row(), PointGridModel::GridColumn(i.column()));
        popup_->popup(grid_->viewport()->mapToGlobal(p));
    });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now, const QModelIndex&) {
                if (!now.isValid()) return;
                controller_->SetActiveRow(now.row());
                lastColumn_ = PointGridModel::GridColumn(now.column());
            });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        showStatus();
        setActive(controller_->ActiveRow(), lastColumn_);
    });
    // Releasing the mouse after dragging over rows inverts their marks.
    connect(grid_->verticalHeader(), &QHeaderView::sectionClicked, this, [this](int row) {
        const auto rows = grid_->selectionModel()->selectedRows();
        std::int64_t lo = row, hi = row;
        for (const QModelIndex& r : rows) {
            lo = std::min<std::int64_t>(lo, r.row());
            hi = std::max<std::int64_t>(hi, r.row());
        }
        guarded([&] { controller_->ToggleMarks(lo, hi); });
        afterChange();
    });

    for (int c = 0; c < model_->columnCount(); ++c) {
        const int g = PointGridModel::GridColumn(c);
        const int u = g - 7;
        if (u >= 0 && controller_->UserColumns()[static_cast<std::size_t>(u)].Hidden) grid_->setColumnHidden(c, true);
    }
    applyColumnWidths();
    showStatus();
    if (model_->rowCount() > 0) setActive(0, 1);
}

Tfrmbaza::~Tfrmbaza() {
    if (!controller_) return;
    SaveColumnWidths();
    grid_->setModel(nullptr);
    controller_.reset();
    if (ProjectTableList && table_) ProjectTableList->ReleaseTable(table_.get());
    table_.reset();
}

void Tfrmbaza::applyColumnWidths() {
    // ApplyGridLayout's widths for font size 8, then those of <table>.grd.
    const int s = 8;
    const int fixed[] = {s * 10, s * 6, s * 11, s * 11, s * 8, s * 10};
    for (int c = 0; c < model_->columnCount(); ++c) grid_->setColumnWidth(c, c < 6 ? fixed[c] : 60);
    const std::string file = controller_->GridSettingsFile();
    if (!kavro::fs::exists(file)) return;
    try {
        TBigIniFile ini(file);
        // Key n is the grid column n; column 0 is the row head.
        grid_->verticalHeader()->setFixedWidth(std::max(30, ini.ReadInteger("c", "0", 50)));
        for (int c = 0; c < model_->columnCount(); ++c) {
            const int w = ini.ReadInteger("c", std::to_string(PointGridModel::GridColumn(c)), 50);
            if (w > 0) grid_->setColumnWidth(c, w);
        }
    } catch (const std::exception&) {
    }
}

void Tfrmbaza::SaveColumnWidths() {
    if (!controller_) return;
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
    const QModelIndex i = grid_ ? grid_->currentIndex() : QModelIndex();
    return i.isValid() ? PointGridModel::GridColumn(i.column()) : lastColumn_;
}

std::int64_t Tfrmbaza::ActiveRow() const { return controller_ ? controller_->ActiveRow() : 0; }

void Tfrmbaza::setActive(std::int64_t row, int column) {
    if (!grid_ || row < 0 || row >= model_->rowCount()) return;
    controller_->SetActiveRow(row);
    const QModelIndex i = model_->index(static_cast<int>(row), std::max(0, PointGridModel::ModelColumn(column)));
    grid_->setCurrentIndex(i);
    grid_->scrollTo(i);
}

void Tfrmbaza::showStatus() {
    if (!controller_ || !pointsPanel_) return;
    pointsPanel_->setText(QString::fromStdString(controller_->PointsStatus()));
    markedPanel_->setText(QString::fromStdString(controller_->MarkedStatus()));
}

void Tfrmbaza::RefreshView() {
    if (!controller_) return;
    const std::int64_t row = controller_->ActiveRow();
    const int column = activeColumn();
    guarded([&] { controller_->RefreshView(controller_->RowPointId(row)); });
    model_->Reload();
    setActive(std::min<std::int64_t>(row, model_->rowCount() - 1), column);
}

void Tfrmbaza::afterChange() {
    model_->Reload();
    showStatus();
}

void Tfrmbaza::GotoPoint(std::int32_t pointId) {
    if (!controller_) return;
    std::optional<std::int64_t> row;
    guarded([&] { row = controller_->RowOfPoint(pointId); });
    if (row) setActive(*row, activeColumn());
}

std::string Tfrmbaza::GetSortField() const { return controller_ ? controller_->GetSortField() : std::string(); }

void Tfrmbaza::runRegistered(const char* name) {
    if (!kavro::pointtable::RunPointTableCommand(name, *this)) return;
    RefreshView();
}

bool Tfrmbaza::RunCommand(PointTableCommandKind kind, int arg, const char* name) {
    if (!controller_) return false;
    PointTableController& c = *controller_;
    if (editing()) grid_->setFocus();  // ends the edit in progress
    bool done = true;
    switch (kind) {
        case PointTableCommandKind::Sort:
            if (arg >= 1 && arg <= 7) guarded([&] { c.SortBy(static_cast<SortKind>(arg)); });
            break;
        case PointTableCommandKind::MarkAll: guarded([&] { c.MarkAll(); }); break;
        case PointTableCommandKind::UnmarkAll: guarded([&] { c.UnmarkAll(); }); break;
        case PointTableCommandKind::InvertMarks: guarded([&] { c.InvertMarks(); }); break;
        case PointTableCommandKind::SelectNearest: guarded([&] { c.SelectNearest(); }); break;
        case PointTableCommandKind::FindPoint: showFindBox(); return true;
        case PointTableCommandKind::DeletePoint: {
            const auto n = kavro::ui::current().inputText("Usuwanie punktu", "Podaj numer", "");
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
            if (PointClipboard) guarded([&] { CutMarkedPoints(*table_, *PointClipboard); });
            break;
        case PointTableCommandKind::Copy:
            if (PointClipboard) guarded([&] { CopyMarkedPoints(*table_, *PointClipboard); });
            return true;
        case PointTableCommandKind::Paste:
            if (PointClipboard) guarded([&] { PastePoints(*table_, *PointClipboard); });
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
        if (key && *key) {
            a->setShortcut(QKeySequence(QString::fromLatin1(key)));
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
        connect(a, &QAction::triggered, this, [this, run] {
            if (!controller_) return;
            run();
            afterChange();
        });
        return a;
    };
    PointTableController& c = *controller_;
    add("&Zaznacz", "F5", [this, &c] {
        guarded([&] { c.ToggleMark(c.ActiveRow()); });
        const std::int64_t r = c.ActiveRow();
        afterChange();
        setActive(r, activeColumn());
    });
    add("Zaznacz odwrotnie", "F6", [&c] { guarded([&] { c.InvertMarks(); }); });
    add("Odznacz wszystkie", "F7", [&c] { guarded([&] { c.UnmarkAll(); }); });
    add("Odznacz punkty @", "F8", [&c] { guarded([&] { c.UnmarkHelperNumbers(); }); });
    add("Zaznacz wszystkie ", "Ctrl+A", [&c] { guarded([&] { c.MarkAll(); }); });
    popup_->addSeparator();
    QAction* undo = add("&Cofnij usuń", "Ctrl+Z", [&c] { guarded([&] { c.UndoDelete(); }); });
    add("&Kasuj linie", "Ctrl+K", [&c] { guarded([&] { c.DeleteRow(c.ActiveRow()); }); });
    add("Kasuj zaznaczone", "Ctrl+Del", [this] { RunCommand(PointTableCommandKind::Cut); });
    popup_->addSeparator();
    add("O&dszukanie punktu", "Ctrl+S", [this] { showFindBox(); });
    add("&Otwórz mapę", nullptr, [this] { runRegistered("OpenMapWindow"); });
    popup_->addSeparator();
    QAction* codes = add("&Zmiana kodu punktów", "Ctrl+P",
                         [this] { runRegistered(std::string(kavro::pointtable::cmd::ChangeCodes).c_str()); });
    QAction* list = popup_->addAction("&Lista kodów");
    list->setEnabled(false);  // the code table window is not there yet
    QMenu* recent = popup_->addMenu("&Ostatnie kody");
    popup_->addSeparator();
    add("Sortuj", nullptr, [this, &c] {
        const int column = activeColumn();
        guarded([&] { c.SortByColumn(column); });
    });
    add("Sortuj po zaznaczonych", nullptr, [&c] { guarded([&] { c.SortBy(SortKind::Marks); }); });
    QMenu* order = popup_->addMenu("Kolejność edycji ...");
    QAction* xy = order->addAction("X, Y");
    QAction* yx = order->addAction("Y, X");
    xy->setCheckable(true);
    yx->setCheckable(true);
    xy->setChecked(true);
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
    QAction* fill = add("Wypełnij pole", nullptr, [this, &c] {
        const int column = activeColumn();
        std::string caption = c.ColumnFieldName(column);
        if (kavro::text::equalsNoCase(caption, "snum")) caption = "Stary Numer";
        if (c.NoMarkedPoints()) return;
        const auto v = kavro::ui::current().inputText("Wypełnianie pola " + caption + " : ", "Podaj wartość", "");
        if (v && !v->empty()) guarded([&] { c.FillField(column, *v); });
    });
    QAction* copyCol = add("Kopiuj zawartość tej kolumny do innej", nullptr, [this, &c] {
        const int column = activeColumn();
        if (c.NoMarkedPoints()) return;
        const auto targets = c.CopyTargets(column);
        if (targets.empty()) {
            kavro::ui::showInformation("Brak możliwych docelowych kolumn");
            return;
        }
        std::string prompt = "Wskaż pole docelowe:";
        for (const auto& t : targets) prompt += " " + t;
        const auto v = kavro::ui::current().inputText("Kopiowanie danych", prompt, targets.front());
        if (!v) return;
        for (const auto& t : targets)
            if (kavro::text::equalsNoCase(t, *v)) guarded([&] { c.CopyColumn(column, t); });
    });
    QAction* task = popup_->addAction("Twórz zadanie tachimetryczne");
    task->setEnabled(false);  // comes with the tachymetric station task
    QAction* colour = add("Zmień kolor zaznaczonych punktów", nullptr, [this, &c] {
        if (c.NoMarkedPoints()) return;
        const auto v = kavro::ui::current().inputText("Kolor", "Podaj kolor (liczba, -1 kolor warstwy)", "-1");
        if (!v) return;
        try {
            const long n = std::stol(*v);
            guarded([&] { c.SetColourOfMarked(static_cast<std::int32_t>(n)); });
        } catch (const std::exception&) {
        }
    });
    QMenu* gsi = popup_->addMenu("Kodowanie punktów w formacie GSI");
    gsi->setEnabled(false);  // comes with the GSI import
    connect(popup_, &QMenu::aboutToShow, this, [this, undo, fill, codes, recent, &c] {
        undo->setEnabled(c.CanUndoDelete());
        const std::string f = kavro::text::toUpper(c.ColumnFieldName(activeColumn()));
        fill->setEnabled(!f.empty() && f != "X" && f != "Y" && f != "H" && f != "NUMER" && f != "KOD" && f != "SNUM");
        codes->setEnabled(kavro::pointtable::FindPointTableCommand(kavro::pointtable::cmd::ChangeCodes) != nullptr);
        recent->clear();
        if (PointClipboard) {
            for (const RecentCodeItem& item : PointClipboard->RecentCodesMenuItems(c.Options().CharacterCodes)) {
                QAction* a = recent->addAction(QString::fromStdString(item.Caption));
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
    (void)colour;
}

void Tfrmbaza::showFindBox() {
    const int column = activeColumn();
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
    const std::optional<std::int64_t> after =
        fromStart ? std::nullopt : std::optional<std::int64_t>(controller_->ActiveRow());
    guarded([&] { row = controller_->SearchColumn(findColumn_, findEdit_->text().toStdString(), after); });
    if (row) setActive(*row, findColumn_);
}

bool Tfrmbaza::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress && controller_ && !editing()) {
        auto* k = static_cast<QKeyEvent*>(event);
        PointTableController& c = *controller_;
        const std::int64_t row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
        const int column = activeColumn();
        if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier) {
            guarded([&] { c.ClearCell(row, column); });
            afterChange();
            setActive(c.ActiveRow(), column);
            return true;
        }
        const bool last = row == model_->rowCount() - 1;
        if (last && (k->key() == Qt::Key_Down ||
                     ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && column == c.LastEditableColumn()))) {
            bool appended = false;
            guarded([&] { appended = c.AppendNextPoint(); });
            if (appended) {
                afterChange();
                setActive(c.ActiveRow(), k->key() == Qt::Key_Down ? column : 1);
            }
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter moves like an arrow key: to the next column, then the next row.
            const QModelIndex i = grid_->currentIndex();
            if (!i.isValid()) return false;
            if (i.column() + 1 < model_->columnCount() && PointGridModel::GridColumn(i.column()) < c.LastEditableColumn())
                setActive(i.row(), PointGridModel::GridColumn(i.column() + 1));
            else if (i.row() + 1 < model_->rowCount())
                setActive(i.row() + 1, 1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ShowTableStatistics(QWidget* parent, Ttabele& table, int xyDecimals) {
    const std::vector<std::string> lines = kavro::pointtable::TableStatisticsLines(table, xyDecimals);
    QDialog d(parent);
    d.setObjectName("frmstat");
    d.setWindowTitle("Statystyka");
    auto* l = new QVBoxLayout(&d);
    auto* mem = new QPlainTextEdit(&d);
    mem->setObjectName("Mem");
    mem->setReadOnly(true);
    mem->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QString text;
    for (const auto& s : lines) text += QString::fromStdString(s) + "\n";
    mem->setPlainText(text);
    l->addWidget(mem);
    auto* ok = new QPushButton("OK", &d);
    QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    l->addWidget(ok, 0, Qt::AlignRight);
    d.resize(420, 520);
    d.exec();
}
