/*
 * Turns conditions typed in a grid into a query, run once capped for the preview and once in full
 * for the marking. An edit starts timer_, whose timeout calls Preview; that copies the grid into
 * rows_ with readGrid, builds the query from rows_ and fills the preview table. rows_ is stale
 * between an edit and the next readGrid, so readGrid has to run before query(). The constructor
 * runs the first preview itself and keeps its outcome in valid_.
 */
#include "project/database/Tfrmsql.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/datasets/datasetmarks.h"
#include "core/datasets/layerdatasets.h"
#include "core/store/Ttabele.h"
#include "platform/db/query.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "project/database/qtext.h"
#include "shell/dialogs/fieldcaption.h"

namespace kavro::database {

using kavro::db::DbError;

namespace {
// Rows shown in the preview; the marking takes every row the query returns.
constexpr int kPreviewLimit = 2000;
}  // namespace

Tfrmsql::Tfrmsql(Ttabele& table, std::int32_t layer, const std::string& areaField, const std::string& areaUnit,
                 int areaDecimals, const std::string& grdFile, int language, QWidget* parent)
    : QDialog(parent), table_(table), layer_(layer), areaField_(areaField), areaUnit_(areaUnit), grdFile_(grdFile),
      areaDecimals_(areaDecimals), language_(language) {
    setObjectName("frmsql");
    setWindowTitle(q("Wybieranie obiektów"));
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    auto* conditions = new QWidget(pages_);
    auto* cl = new QVBoxLayout(conditions);
    grid_ = new QTableWidget(conditions);
    grid_->setObjectName("grid");
    grid_->setColumnCount(3);
    grid_->setHorizontalHeaderLabels({q("Nazwa pola"), q("Działanie"), q("Warunek")});
    grid_->verticalHeader()->hide();
    preview_ = new QTableWidget(conditions);
    preview_->setObjectName("DBGrid1");
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cl->addWidget(grid_);
    cl->addWidget(preview_);
    pages_->addTab(conditions, q("Warunki"));
    auto* params = new QWidget(pages_);
    auto* pl = new QVBoxLayout(params);
    mode_ = new QButtonGroup(this);
    int id = 0;
    // The ids follow the order of the captions: "Numer" is 0, "Num*" 1, "*er" 2 and "*um*" 3. The
    // same number is stored in the .grd file and passed to BuildSelection, so reordering the
    // captions would change what stored modes mean.
    for (const char* caption : {"Numer", "Num*", "*er", "*um*"}) {
        auto* rb = new QRadioButton(q(caption), params);
        mode_->addButton(rb, id++);
        pl->addWidget(rb);
    }
    pl->addStretch(1);
    pages_->addTab(params, q("Parametry"));
    layout->addWidget(pages_);
    auto* buttons = new QHBoxLayout;
    auto* preview = new QPushButton(q("Podgląd"), this);
    auto* mark = new QPushButton(q("&Zaznacz"), this);
    mark->setObjectName("BitBtn3");
    mark->setDefault(true);
    auto* cancel = new QPushButton(q("Anuluj"), this);
    buttons->addStretch(1);
    buttons->addWidget(preview);
    buttons->addWidget(mark);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // Starting a running timer begins its wait anew: edits at 0, 100 and 200 ms give a single
    // preview at 500 ms.
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(300);
    connect(timer_, &QTimer::timeout, this, [this] { Preview(); });
    connect(preview, &QPushButton::clicked, this, [this] { Preview(); });
    connect(mark, &QPushButton::clicked, this, [this] { Mark(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(pages_, &QTabWidget::currentChanged, this, [this] { timer_->start(); });
    connect(mode_, &QButtonGroup::idClicked, this, [this] { timer_->start(); });
    // cellChanged also fires for items set by code, so filling_ keeps the constructor's own
    // filling from starting the timer.
    connect(grid_, &QTableWidget::cellChanged, this, [this] {
        if (!filling_) timer_->start();
    });

    // Set before the data set is opened, so the stored mode is already in place if that fails.
    // Checking a button from code does not emit idClicked, so no refresh starts.
    SetMode(kavro::datasets::ReadComparisonMode(grdFile_));
    try {
        kavro::db::Table set = kavro::db::Table::open(kavro::datasets::DataSetPath(table_, layer_), kavro::db::OpenMode::ReadOnly);
        fields_ = set.fields();
    } catch (const DbError& e) {
        kavro::ui::showError(e.message());
        // fields_ and rows_ stay empty and valid_ stays false, which is how the caller learns of
        // the failure.
        return;
    }
    rows_ = kavro::datasets::ConditionRowsFor(fields_);
    filling_ = true;
    grid_->setRowCount(static_cast<int>(rows_.size()));
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        auto& row = rows_[static_cast<std::size_t>(r)];
        row.Caption = FieldCaption(row.FieldName, language_);
        auto* name = new QTableWidgetItem(q(row.Caption));
        // Names cannot be edited; typing goes into the value column only.
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        grid_->setItem(r, 0, name);
        auto* op = new QComboBox(grid_);
        // The index in this list is used directly as the row's Operator, here and in readGrid: "="
        // is 1, "<>" is 4. The order must not change on its own.
        op->addItems({"", "=", ">", "<", "<>"});
        op->setCurrentIndex(row.Operator);
        // Connected after the initial index is set, because this handler does not check filling_.
        connect(op, &QComboBox::currentIndexChanged, this, [this] { timer_->start(); });
        grid_->setCellWidget(r, 1, op);
        grid_->setItem(r, 2, new QTableWidgetItem(QString()));
    }
    filling_ = false;
    fitConditions();
    // Called directly and not through the timer, so the outcome is known when the constructor
    // returns.
    valid_ = Preview();
}

Tfrmsql::~Tfrmsql() = default;

// The conditions grid as wide as its headings, a caption of 20 characters,
// the operator list and a value of 20 characters; the dialog as wide as the grid.
void Tfrmsql::fitConditions() {
    const QFontMetrics fm(grid_->font());
    const int chars20 = 20 * fm.averageCharWidth();
    QHeaderView* h = grid_->horizontalHeader();
    int widest = 0;
    for (int r = 0; r < grid_->rowCount(); ++r)
        if (QTableWidgetItem* item = grid_->item(r, 0)) widest = std::max(widest, fm.horizontalAdvance(item->text()));
    // A throwaway combo with the same items gives the operator column its width even when the grid
    // has no rows.
    QComboBox probe;
    probe.addItems({"", "=", ">", "<", "<>"});
    const int air = fm.horizontalAdvance(QLatin1Char('0'));
    // The widest of heading, longest caption with a digit's width on each side, and 20 average
    // characters. With characters and digits 7 pixels wide, a 150 pixel caption needs 164, which
    // beats 140 for the 20 characters.
    grid_->setColumnWidth(0, std::max({h->sectionSizeHint(0), widest + 2 * air, chars20}));
    grid_->setColumnWidth(1, std::max(h->sectionSizeHint(1), probe.sizeHint().width()));
    grid_->setColumnWidth(2, std::max(h->sectionSizeHint(2), chars20));
    h->setStretchLastSection(true);
    // Room for the scroll bar is counted whether it is shown or not, so its appearance does not
    // cover the value column.
    const int gridWidth = h->length() + 2 * grid_->frameWidth() + grid_->verticalScrollBar()->sizeHint().width();
    grid_->setMinimumWidth(gridWidth);
}

// checkedId is -1 when no button is checked; that counts as mode 0.
int Tfrmsql::Mode() const { return std::max(0, mode_->checkedId()); }

// A number outside 0 to 3, such as 7 from a settings file, falls back to 0.
void Tfrmsql::SetMode(int mode) {
    if (QAbstractButton* b = mode_->button(mode >= 0 && mode <= 3 ? mode : 0)) b->setChecked(true);
}

int Tfrmsql::PreviewRows() const { return preview_->rowCount(); }

// Copies operators and values from the grid into rows_, where entry r belongs to grid row r. A
// cell without an item counts as an empty value.
void Tfrmsql::readGrid() {
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        auto& row = rows_[static_cast<std::size_t>(r)];
        if (auto* op = qobject_cast<QComboBox*>(grid_->cellWidget(r, 1))) row.Operator = op->currentIndex();
        const QTableWidgetItem* v = grid_->item(r, 2);
        row.Value = v ? v->text().toStdString() : std::string();
    }
}

kavro::datasets::SelectionQuery Tfrmsql::query() const {
    // The data set is named by its layer number, so layer 3 is queried as "3.db"; Preview and Mark
    // run the query in the table's map folder.
    return kavro::datasets::BuildSelection(fields_, rows_, std::to_string(layer_) + ".db", areaField_, areaUnit_, Mode());
}

bool Tfrmsql::Preview() {
    // Drops a refresh that is already waiting, since this run covers it.
    timer_->stop();
    // A cell being edited is committed when its editor loses the focus.
    if (QWidget* editor = QApplication::focusWidget(); editor && editor != grid_ && grid_->isAncestorOf(editor) &&
                                                       !qobject_cast<QComboBox*>(editor))
        grid_->setFocus();
    // Combo boxes could keep the focus above because their index is read directly; only a text
    // editor has to commit first.
    readGrid();
    const kavro::datasets::SelectionQuery sq = query();
    try {
        // Thrown so that a refused condition and a failing query share one exit. Both happen
        // before the table is cleared, so the rows shown earlier stay.
        if (!sq.Refusal.empty()) throw DbError(DbError::Kind::Sql, "Błąd.", sq.Refusal);
        kavro::db::Query query(table_.MapFolder());
        query.exec(sq.Sql, sq.Params);
        preview_->clear();
        preview_->setColumnCount(query.columnCount());
        QStringList titles;
        int areaColumn = -1;
        for (int c = 0; c < query.columnCount(); ++c) {
            titles << q(FieldCaption(query.columnName(c), language_));
            // Without an area field the column stays -1, and no cell is formatted as an area.
            if (!areaField_.empty() && kavro::text::equalsNoCase(query.columnName(c), areaField_)) areaColumn = c;
        }
        preview_->setHorizontalHeaderLabels(titles);
        int r = 0;
        // clear() drops the items but keeps the row count. Starting from zero rows makes insertRow
        // line up with r and keeps PreviewRows right.
        preview_->setRowCount(0);
        while (query.next() && r < kPreviewLimit) {
            preview_->insertRow(r);
            for (int c = 0; c < query.columnCount(); ++c) {
                std::string text = query.isNull(c) ? std::string() : query.asString(c);
                // A null area stays an empty cell and is not formatted as a number.
                if (c == areaColumn && !query.isNull(c))
                    text = kavro::datasets::FormatArea(query.asFloat(c), areaUnit_, areaDecimals_);
                preview_->setItem(r, c, new QTableWidgetItem(q(text)));
            }
            ++r;
        }
        // Hidden, not removed, so column numbers in the table still match those of the query.
        if (preview_->columnCount() > 0) preview_->setColumnHidden(0, true);
        for (int c = 1; c < preview_->columnCount(); ++c)
            preview_->setColumnWidth(c, std::max(preview_->columnWidth(c), preview_->horizontalHeader()->sectionSizeHint(c)));
        return true;
    } catch (const DbError&) {
        kavro::ui::showError("Błąd.");
        return false;
    }
}

// Reads the grid again and does not rely on the last preview, since an edit may be newer than it.
void Tfrmsql::Mark() {
    timer_->stop();
    if (QWidget* editor = QApplication::focusWidget(); editor && editor != grid_ && grid_->isAncestorOf(editor) &&
                                                       !qobject_cast<QComboBox*>(editor))
        grid_->setFocus();
    // Lets events queued by the focus change run before the grid is read.
    QApplication::processEvents();
    readGrid();
    try {
        const std::vector<std::int32_t> ids = kavro::datasets::RunSelection(table_.MapFolder(), query());
        // Reached only when the whole query succeeded, so a failing one leaves the existing marks
        // alone.
        kavro::datasets::ApplySelectionMarks(table_, layer_, ids);
        accept();
    } catch (const DbError&) {
        kavro::ui::showError("Błąd.");
        // Unlike a failed preview, a failed marking closes the dialog, as rejected.
        reject();
    }
}

void Tfrmsql::done(int r) {
    // Committing a cell editor in Mark can start the timer again; stopping it here keeps a preview
    // from running after the dialog has closed.
    timer_->stop();
    // The mode is saved on Cancel as well. The conditions themselves are not saved.
    kavro::datasets::WriteComparisonMode(grdFile_, Mode());
    QDialog::done(r);
}

}  // namespace kavro::database
