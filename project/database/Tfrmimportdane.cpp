/*
 * Walks the user through three pages: a delimited text file is read into text_, a key column is
 * chosen on each side, and the rows are merged into the layer's data set. showPage is the one
 * place that changes the page, and it also does the work of the page entered, so bnextClick,
 * bprevClick and the constructor go through it. text_ carries the parsed file from ParseLines to
 * fillBinding and runImport. Once imported_ is set, the dialog can only be closed.
 */
#include "project/database/Tfrmimportdane.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/datasets/datasetimport.h"
#include "core/datasets/datasetsupport.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"
#include "project/database/qtext.h"

namespace kavro::database {

namespace {
// Rows shown in the preview; the import takes every row.
constexpr int kPreviewRows = 200;
}  // namespace

Tfrmimportdane::Tfrmimportdane(Ttabele& table, std::int32_t layer, QWidget* parent)
    : QDialog(parent), table_(table), layer_(layer) {
    setObjectName("frmimportdane");
    setWindowTitle(q("Import"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(640, 480);
    auto* layout = new QVBoxLayout(this);
    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_, 1);

    auto* file = new QWidget(pages_);
    auto* fileLayout = new QGridLayout(file);
    fileLayout->addWidget(new QLabel(q("Dane pliku importowanego"), file), 0, 0, 1, 3);
    FileBox = new QLineEdit(file);
    FileBox->setObjectName("FileBox");
    auto* browse = new QToolButton(file);
    browse->setText(q("..."));
    fileLayout->addWidget(new QLabel(q("Plik:"), file), 1, 0);
    fileLayout->addWidget(FileBox, 1, 1);
    fileLayout->addWidget(browse, 1, 2);
    SeparatorBox = new QComboBox(file);
    SeparatorBox->addItems({q("Tabulator"), q(";"), q(","), q("Spacja")});
    MergeBox = new QCheckBox(q("Traktuj kolejne separatory jako jeden"), file);
    fileLayout->addWidget(new QLabel(q("Separator:"), file), 2, 0);
    fileLayout->addWidget(SeparatorBox, 2, 1);
    fileLayout->addWidget(MergeBox, 3, 1);
    Preview = new QTableWidget(file);
    Preview->setObjectName("Preview");
    Preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fileLayout->addWidget(Preview, 4, 0, 1, 3);
    fileLayout->setRowStretch(4, 1);
    pages_->addWidget(file);
    // Only a name picked in the file dialog is parsed at once. FileBox has no signal connected, so
    // a path typed by hand is read at the next separator change or on entering page 1.
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString name = QFileDialog::getOpenFileName(this, q("Import"), FileBox->text(), q("Pliki tekstowe (*.txt);;Wszystkie (*)"));
        if (!name.isEmpty()) {
            FileBox->setText(name);
            ParseLines();
        }
    });
    // Connected after addItems: filling an empty combo box already changes its index, and
    // ParseLines would then run while Preview is still null.
    connect(SeparatorBox, &QComboBox::currentIndexChanged, this, [this] { ParseLines(); });
    connect(MergeBox, &QCheckBox::toggled, this, [this] { ParseLines(); });

    auto* bind = new QWidget(pages_);
    auto* bindLayout = new QGridLayout(bind);
    bindLayout->addWidget(new QLabel(q("Wybierz pola po których ma się łączyć import"), bind), 0, 0, 1, 2);
    bindLayout->addWidget(new QLabel(q("Pola w zbiorze importowanym"), bind), 1, 0);
    bindLayout->addWidget(new QLabel(q("Pola w zbiorze danych"), bind), 1, 1);
    listapol = new QListWidget(bind);
    listapol->setObjectName("listapol");
    listapoldane = new QListWidget(bind);
    listapoldane->setObjectName("listapoldane");
    bindLayout->addWidget(listapol, 2, 0);
    bindLayout->addWidget(listapoldane, 2, 1);
    pages_->addWidget(bind);

    auto* summary = new QWidget(pages_);
    auto* summaryLayout = new QGridLayout(summary);
    summaryLayout->addWidget(new QLabel(q("Podsumowanie"), summary), 0, 0, 1, 2);
    summaryLayout->addWidget(new QLabel(q("Ilość wierszy w pliku "), summary), 1, 0);
    RowsInFile = new QLabel(summary);
    summaryLayout->addWidget(RowsInFile, 1, 1);
    summaryLayout->addWidget(new QLabel(q("Ilość wierszy zaimportowana :"), summary), 2, 0);
    RowsImported = new QLabel(summary);
    summaryLayout->addWidget(RowsImported, 2, 1);
    Report = new QPlainTextEdit(summary);
    Report->setObjectName("Report");
    Report->setReadOnly(true);
    summaryLayout->addWidget(Report, 3, 0, 1, 2);
    summaryLayout->setRowStretch(3, 1);
    pages_->addWidget(summary);

    auto* buttons = new QHBoxLayout;
    bprev = new QPushButton(q("<< Poprzedni"), this);
    bprev->setObjectName("bprev");
    bnext = new QPushButton(q("Następny >>"), this);
    bnext->setObjectName("bnext");
    bzamknij = new QPushButton(q("Zamknij"), this);
    bzamknij->setObjectName("bzamknij");
    buttons->addStretch(1);
    buttons->addWidget(bprev);
    buttons->addWidget(bnext);
    buttons->addWidget(bzamknij);
    layout->addLayout(buttons);
    connect(bprev, &QPushButton::clicked, this, [this] { bprevClick(); });
    connect(bnext, &QPushButton::clicked, this, [this] { bnextClick(); });
    connect(bzamknij, &QPushButton::clicked, this, &QDialog::accept);
    // Must stay last, because showPage uses pages_ and all three buttons. Page 0 disables bprev
    // and hides bzamknij.
    showPage(0);
}

int Tfrmimportdane::Page() const { return pages_->currentIndex(); }

kavro::exchange::TableTextSettings Tfrmimportdane::settings() const {
    static const char kSeparators[] = {'\t', ';', ',', ' '};
    kavro::exchange::TableTextSettings s;
    // The array follows the order of the SeparatorBox items, so the two must be changed together:
    // index 1 gives ';' and index 3 a space. An index of -1, meaning no choice, counts as 0, the
    // tabulator, and the modulo keeps the access inside the four entries.
    s.Separator = kSeparators[std::max(0, SeparatorBox->currentIndex()) % 4];
    s.MergeSeparators = MergeBox->isChecked();
    return s;
}

void Tfrmimportdane::ParseLines() {
    // The old data goes first, so an empty path or a failed read leaves no columns behind.
    // listapol is then empty on page 1 and bnextClick cannot reach the import with stale rows.
    text_ = {};
    Preview->clear();
    // clear() removes the cells and headers but keeps the table's dimensions, so both counts are
    // set to zero separately.
    Preview->setRowCount(0);
    Preview->setColumnCount(0);
    const std::string path = FileBox->text().toStdString();
    if (path.empty()) return;
    std::string error;
    std::optional<kavro::exchange::TableText> read = kavro::exchange::ReadTableTextFile(path, settings(), error);
    if (!read) {
        kavro::ui::showError(error);
        return;
    }
    text_ = std::move(*read);
    Preview->setColumnCount(static_cast<int>(text_.Columns.size()));
    QStringList heads;
    for (const std::string& c : text_.Columns) heads << q(c);
    Preview->setHorizontalHeaderLabels(heads);
    // A file of 1000 rows shows 200 and one of 50 shows 50. text_ still holds them all for the
    // import.
    const int rows = std::min<int>(kPreviewRows, static_cast<int>(text_.Rows.size()));
    Preview->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        const auto& values = text_.Rows[static_cast<std::size_t>(r)].Values;
        // A row may be longer or shorter than the header. With three columns, a row of five values
        // shows its first three, and a row of two leaves the last cell empty.
        for (std::size_t c = 0; c < values.size() && c < text_.Columns.size(); ++c)
            Preview->setItem(r, static_cast<int>(c), new QTableWidgetItem(q(values[c])));
    }
}

// Rebuilds both key lists, which drops the choices made on an earlier visit to the page. Field
// names are read from the set itself, and the table object lives only inside the try block, so it
// is not held while the user is choosing. If the set cannot be opened, listapoldane stays empty
// and bnextClick keeps the user here.
void Tfrmimportdane::fillBinding() {
    listapol->clear();
    listapoldane->clear();
    for (const std::string& c : text_.Columns) listapol->addItem(q(c));
    try {
        const kavro::db::Table set = kavro::datasets::OpenSetTable(table_, layer_);
        for (const kavro::db::FieldDef& f : set.fields()) listapoldane->addItem(q(f.name));
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
    }
}

// Takes a page from 0 to 2. Page 2 starts the import at once, so a caller must first make sure
// that both lists have a current item.
void Tfrmimportdane::showPage(int p) {
    pages_->setCurrentIndex(p);
    bprev->setEnabled(p > 0);
    bnext->setEnabled(p < 2);
    bzamknij->setVisible(p == 2 || imported_);
    // The file is read again even if the preview is already filled, so that a typed path and the
    // latest separator settings are the ones imported.
    if (p == 1) {
        ParseLines();
        fillBinding();
    }
    if (p == 2) runImport();
}

void Tfrmimportdane::bnextClick() {
    const int p = Page();
    if (p >= 2) return;
    if (p == 1) {
        // runImport uses both current items without testing them, so this is where a missing key
        // is stopped. Both choices are checked before returning, so a user who has made neither
        // gets both messages.
        const bool file = listapol->currentItem() != nullptr;
        const bool data = listapoldane->currentItem() != nullptr;
        if (!file) kavro::ui::showInformation("Wybierz pole w zbiorze importowanym");
        if (!data) kavro::ui::showInformation("Wybierz pole w zbiorze danych");
        if (!file || !data) return;
    }
    showPage(p + 1);
}

void Tfrmimportdane::bprevClick() {
    // The button is hidden after an import, but this method is public, so the flag is tested here
    // too.
    if (Page() > 0 && !imported_) showPage(Page() - 1);
}

void Tfrmimportdane::runImport() {
    if (imported_) return;
    // Set before any work is done, so a failed attempt also counts and is not repeated. The rows
    // are moved out of text_ below, and a second run would have nothing to import.
    imported_ = true;
    bprev->hide();
    bnext->hide();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::string fileKey = listapol->currentItem()->text().toStdString();
    const std::string dataKey = listapoldane->currentItem()->text().toStdString();
    kavro::edits::DataSetImportReport report;
    // The columns come before the rows. If this step returns false, no row is imported and the
    // report keeps its initial values.
    if (kavro::datasets::AddImportColumns(table_, layer_, text_.Columns, fileKey)) {
        kavro::edits::DataSetImport in;
        in.Columns = text_.Columns;
        in.FileKey = fileKey;
        in.DataKey = dataKey;
        in.Rows.reserve(text_.Rows.size());
        // Line and values are moved, not copied, so a large file is not held in memory twice. What
        // remains in text_.Rows is hollow and is cleared, while text_.Columns was copied and stays
        // intact.
        for (kavro::exchange::TableTextRow& r : text_.Rows) in.Rows.push_back({std::move(r.Line), std::move(r.Values)});
        text_.Rows.clear();
        try {
            // The report is assigned only when the call returns. After a DbError it still has its
            // initial counts, with just the error text added.
            report = kavro::edits::ImportDataSetRows(table_, layer_, in);
        } catch (const kavro::db::DbError& e) {
            report.Error = e.message();
        }
        QString lines;
        for (const std::string& l : kavro::edits::DataSetImportReportLines(report)) lines += q(l) + '\n';
        Report->setPlainText(lines);
    }
    QApplication::restoreOverrideCursor();
    RowsInFile->setText(QString::number(report.RowsInFile));
    RowsImported->setText(QString::number(report.RowsImported));
    bzamknij->show();
    // Shown last, when the normal cursor is back and the summary page is already filled in.
    if (!report.Error.empty()) kavro::ui::showError(report.Error);
}

}  // namespace kavro::database
