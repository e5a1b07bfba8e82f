/*
 * Shows an external table in a sortable grid and keeps the grid's current line and the link cursor
 * on the same record. Grid lines and table rows are different numbers once the grid is sorted or
 * filtered, so they are translated through Qt::UserRole, which holds the table row. Changes of the
 * cursor are followed by Refresh, while moves in the grid go to the cursor through a signal. The
 * First, Next, Eof and FieldText walk uses its own position, walk_, and leaves the cursor where it
 * is.
 */
#include "project/database/TframeOutDane.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/ui/ui.h"
#include "project/database/externallinkmodel.h"
#include "project/database/qtext.h"

namespace kavro::database {

TframeOutDane::TframeOutDane(ExternalLinkCursor cursor, QWidget* parent) : QWidget(parent), cursor_(std::move(cursor)) {
    setObjectName("frameOutDane");
    // Reads the member cursor_, since the parameter was already moved from in the initialiser
    // list.
    setWindowTitle(q(cursor_.Link().TableName));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    rWysz = new QRadioButton(q("Wyszukiwanie"), this);
    rWysz->setObjectName("rWysz");
    rFiltr = new QRadioButton(q("Filtrowanie"), this);
    rFiltr->setObjectName("rFiltr");
    rBrak = new QRadioButton(q("Brak"), this);
    rBrak->setObjectName("rBrak");
    // Checked before the toggled signals are connected, so modeChanged does not run during
    // construction.
    rWysz->setChecked(true);
    cc = new QPushButton(q("Wyszukaj"), this);
    cc->setObjectName("cc");
    for (QWidget* w : std::initializer_list<QWidget*>{rWysz, rFiltr, rBrak, cc}) top->addWidget(w);
    top->addStretch(1);
    layout->addLayout(top);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName("DBGrid1");
    model_ = new ExternalLinkModel(cursor_.Table(), cursor_.Visible(), this);
    sorted_ = new QSortFilterProxyModel(this);
    sorted_->setSourceModel(model_);
    DBGrid1->setModel(sorted_);
    DBGrid1->setSortingEnabled(true);
    // Column -1 puts the proxy back in the order of the source model, so the rows are unsorted
    // until a header is clicked.
    DBGrid1->sortByColumn(-1, Qt::AscendingOrder);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->verticalHeader()->setDefaultSectionSize(18);
    layout->addWidget(DBGrid1, 1);
    Panel2 = new QLabel(q(PairsCaption(cursor_.Link())), this);
    Panel2->setObjectName("Panel2");
    layout->addWidget(Panel2);

    auto* menu = new QMenu(this);
    QAction* insert = menu->addAction(q("Wstaw wartości z tej kolumny na mape"));
    connect(insert, &QAction::triggered, this, [this] { InsertFocusedColumn(); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& p) { menu->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    // Switching modes toggles two buttons, one off and one on. Acting only on the one turned on
    // handles each switch once.
    for (QRadioButton* r : {rWysz, rFiltr, rBrak})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on) modeChanged();
        });
    connect(cc, &QPushButton::clicked, this, [this] { ccClick(); });
    // Moving in the grid moves the cursor.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        // If sorting puts table row 7 on the first grid line, selecting that line sets the cursor
        // to 7, not 0.
        if (i.isValid()) cursor_.SetCurrent(static_cast<std::size_t>(sorted_->data(i, Qt::UserRole).toULongLong()));
    });
}

TframeOutDane::~TframeOutDane() = default;

void TframeOutDane::modeChanged() {
    // Search is what remains when neither of the other two buttons is checked.
    cursor_.SetMode(rFiltr->isChecked() ? ExternalLinkCursor::Mode::Filter
                    : rBrak->isChecked() ? ExternalLinkCursor::Mode::None
                                         : ExternalLinkCursor::Mode::Search);
    if (Resync) Resync(*this);
    else {
        // Without a Resync handler there is no data set to ask, so the cursor works with the key
        // it already has.
        cursor_.ApplyKey();
        Refresh();
    }
}

bool TframeOutDane::SyncTo(kavro::db::Table& set) {
    const bool found = cursor_.SyncTo(set);
    // The grid is renewed whether or not a record was found, since the visible rows may have
    // changed either way.
    Refresh();
    return found;
}

// Looks through the grid lines for the one that carries the cursor's row. When a filter hides that
// row, the loop ends without selecting anything.
void TframeOutDane::Refresh() {
    model_->reset();
    const std::size_t current = cursor_.Current();
    for (int r = 0; r < sorted_->rowCount(); ++r) {
        const QModelIndex i = sorted_->index(r, 0);
        if (sorted_->data(i, Qt::UserRole).toULongLong() == current) {
            // Keeps currentRowChanged quiet, so that selecting the line does not set the cursor
            // again.
            const QSignalBlocker block(DBGrid1->selectionModel());
            DBGrid1->setCurrentIndex(i);
            DBGrid1->selectRow(r);
            return;
        }
    }
}

std::optional<std::size_t> TframeOutDane::GridRow() const {
    const QModelIndex i = DBGrid1->currentIndex();
    if (!i.isValid()) return std::nullopt;
    return static_cast<std::size_t>(sorted_->data(i, Qt::UserRole).toULongLong());
}

void TframeOutDane::ccClick() {
    const QModelIndex focused = DBGrid1->currentIndex();
    // The proxy reorders rows but not columns, so the grid column is also the field number.
    // Without a focused cell the first field is searched.
    const int field = focused.isValid() ? focused.column() : 0;
    if (field < 0 || static_cast<std::size_t>(field) >= cursor_.Table().Fields.size()) return;
    if (cursor_.Table().Fields[static_cast<std::size_t>(field)].Type == ExternalField::Kind::Logical) return;
    std::optional<QString> text;
    if (AskFindText) {
        text = AskFindText(this);
    } else {
        bool ok = false;
        const QString t = QInputDialog::getText(this, q("Wyszukaj"), q("Szukaj:"), QLineEdit::Normal, {}, &ok);
        if (ok) text = t;
    }
    // No text means the question was cancelled. An empty text that was confirmed still goes on to
    // the search.
    if (!text) return;
    const auto row = cursor_.FindPrefix(field, text->toStdString());
    if (!row) {
        kavro::ui::showInformation("Nie znaleziono");
        return;
    }
    // The result is a table row, not a grid line; Refresh finds the line that shows it.
    cursor_.SetCurrent(*row);
    Refresh();
}

void TframeOutDane::InsertFocusedColumn() {
    const QModelIndex focused = DBGrid1->currentIndex();
    // Unlike the search, this needs a focused cell: without one the field is -1 and nothing is
    // written.
    const int field = focused.isValid() ? focused.column() : -1;
    if (field < 0 || !InsertColumn) return;
    // The frame takes no input while the handler runs, so a click cannot change the mode in the
    // middle of a walk.
    setEnabled(false);
    InsertColumn(*this, cursor_.Table().Fields[static_cast<std::size_t>(field)].Name, rFiltr->isChecked());
    setEnabled(true);
}

void TframeOutDane::First() {
    walk_ = 0;
}

void TframeOutDane::Next() { ++walk_; }

// In filter mode the walk covers the visible rows: with rows 4 and 9 visible, walk_ 0 and 1 are
// records and 2 is the end. In the other modes it has one step, the current record, and none for
// an empty table.
bool TframeOutDane::Eof() const {
    if (cursor_.CurrentMode() == ExternalLinkCursor::Mode::Filter) return walk_ >= cursor_.Visible().size();
    return walk_ >= 1 || cursor_.Table().Rows.empty();
}

// Gives nullopt for an unknown field or when there is no record to read, but an empty string for a
// field without a value, so callers can tell the two apart.
std::optional<std::string> TframeOutDane::FieldText(const std::string& field) const {
    const int f = cursor_.Table().FieldIndex(field);
    if (f < 0) return std::nullopt;
    std::size_t row = cursor_.Current();
    if (cursor_.CurrentMode() == ExternalLinkCursor::Mode::Filter) {
        if (walk_ >= cursor_.Visible().size()) return std::nullopt;
        row = cursor_.Visible()[walk_];
    }
    // Guards the index below, for instance when the table has no rows at all.
    if (row >= cursor_.Table().Rows.size()) return std::nullopt;
    return cursor_.Table().Rows[row][static_cast<std::size_t>(f)].value_or(std::string());
}

}  // namespace kavro::database
