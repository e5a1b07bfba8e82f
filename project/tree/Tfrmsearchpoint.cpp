/*
 * Lets the user search projects for points by coordinate range, code, number and map sheet, then
 * mark, copy or open what was found. The frame turns its fields into criteria, a modal progress
 * window runs the search object on them, and the rows that object holds are then copied into the
 * grid's model. Row numbers are therefore the same in the search object and in the model, and
 * marks are set in both. Init creates the search object, so it comes before any search or row
 * action; Done writes the folder list back to the registry.
 */
#include "project/tree/Tfrmsearchpoint.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

#include "map/sheets/sheets.h"
#include "platform/ini/initext.h"
#include "platform/registry/registry.h"
#include "platform/ui/ui.h"
#include "project/tree/projecttree.h"
#include "settings/options.h"

using kavro::project::SearchResult;
using kavro::project::TSearchPoints;

namespace {

QString qstr(const std::string& s) { return QString::fromStdString(s); }

const char* const kFoldersKey = "Software\\Dravinel\\kavro\\TWinControlForm";
const char* const kFoldersValue = "cb.Items";
// Stands for "no number" in both directions: an empty bound is read as this value, and a
// coordinate at or above it is shown as an empty cell.
constexpr double kNoValue = 1e20;

// A bound as typed: empty is no bound; '.' or ',' as the decimal point.
std::optional<double> parseBound(const QString& typed) {
    // The comma is turned into a point before parsing, so " 12,5 " gives 12.5. Text of blanks
    // alone trims to nothing and counts as no bound.
    const std::string t = typed.trimmed().replace(',', '.').toStdString();
    if (t.empty()) return kNoValue;
    double v = 0;
    // An empty optional means the text is no usable number, which callers can tell apart from
    // kNoValue, the result for an empty field. Infinities and NaN are refused here even if the
    // parser takes them.
    if (!kavro::ini::parseFloat(t, v) || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

// The result table as the grid shows it: "X" for a mark, coordinates with
// the options' decimals, empty when they hold no value.
class SearchResultModel : public QAbstractTableModel {
public:
    SearchResultModel(int xyDecimals, int hDecimals, QObject* parent)
        : QAbstractTableModel(parent), xy_(xyDecimals), h_(hDecimals) {}
    // Replaces the whole table. A model reset makes the view drop its current cell and selection,
    // so a caller that wants to keep the place must remember the row and set it again, as MarkAll
    // does.
    void Reset(std::vector<SearchResult> rows) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    // Changes one mark without a reset: only the cell in column 0 is announced as changed, so the
    // current row and the column widths stay as they are. The row must exist, as it is not checked
    // here.
    void SetMark(int row, bool mark) {
        rows_[static_cast<std::size_t>(row)].Ozn = mark;
        emit dataChanged(index(row, 0), index(row, 0));
    }
    const SearchResult& Row(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    int rowCount(const QModelIndex& parent = {}) const override {
        // A valid parent means a cell, and cells of a flat table have no children, hence 0 rows
        // and, below, 0 columns.
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 9; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        // The order of the captions has to match the cases in data(), and their number the 9 of
        // columnCount and of the range test below.
        static const char* const captions[] = {"Ozn", "Numer", "Kod", "X", "Y", "H", "Tabela", "Projekt", "Ścieżka"};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 9) return captions[section];
        return QAbstractTableModel::headerData(section, o, role);
    }
    QVariant data(const QModelIndex& i, int role) const override {
        if (!i.isValid() || role != Qt::DisplayRole) {
            // Columns 3 to 5 are X, Y and H; right alignment with fixed decimals puts their digits
            // under each other. Other roles and columns fall back to the view's defaults.
            if (i.isValid() && role == Qt::TextAlignmentRole && i.column() >= 3 && i.column() <= 5)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        }
        const SearchResult& r = rows_[static_cast<std::size_t>(i.row())];
        // With 2 decimals 123.456 becomes "123.46", and 1e20 becomes an empty cell.
        auto number = [](double v, int decimals) { return v >= kNoValue ? QString() : QString::number(v, 'f', decimals); };
        switch (i.column()) {
            case 0: return r.Ozn ? QStringLiteral("X") : QString();
            case 1: return qstr(r.Numer);
            case 2: return qstr(r.Kod);
            case 3: return number(r.X, xy_);
            case 4: return number(r.Y, xy_);
            case 5: return number(r.H, h_);
            case 6: return qstr(r.Tabela);
            case 7: return qstr(r.Projekt);
            case 8: return qstr(r.Sciezka);
        }
        return {};
    }

private:
    int xy_, h_;
    std::vector<SearchResult> rows_;
};

// The window hints leave a title bar without the usual close button. The search object is held by
// reference and must outlive this window.
Tfrmsearchpointmeter::Tfrmsearchpointmeter(TSearchPoints& search, bool clear, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), search_(search), clear_(clear) {
    setObjectName("frmsearchpointmeter");
    setWindowTitle("Postęp szukania");
    auto* l = new QVBoxLayout(this);
    bar_ = new QProgressBar(this);
    bar_->setMinimumWidth(320);
    l->addWidget(bar_);
    projects_ = new QLabel(this);
    projects_->setObjectName("projects");
    found_ = new QLabel(this);
    found_->setObjectName("found");
    l->addWidget(projects_);
    l->addWidget(found_);
    auto* stop = new QPushButton("Przerwij", this);
    stop->setObjectName("BitBtn1");
    l->addWidget(stop, 0, Qt::AlignHCenter);
    // The button only raises a flag. The search itself ends when the progress callback in run()
    // next returns false.
    connect(stop, &QPushButton::clicked, this, [this] { interrupted_ = true; });
}

void Tfrmsearchpointmeter::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A window can get more than one show event, for instance when it is hidden and shown again;
    // the flag keeps the search from being started twice.
    if (started_) return;
    started_ = true;
    // The search runs once the window is up.
    QTimer::singleShot(0, this, [this] { run(); });
}

// Runs the whole search on the GUI thread, inside the event loop of exec(), and closes the window
// at the end, whether the search ran through or was interrupted.
void Tfrmsearchpointmeter::run() {
    search_.RunSearch(clear_, [this](const kavro::project::SearchProgress& p) {
        // The maximum is kept at 1 or more because a QProgressBar with the range 0 to 0 shows a
        // busy indicator instead of a position.
        bar_->setRange(0, std::max(1, p.ProjectsTotal));
        bar_->setValue(p.ProjectsDone);
        projects_->setText(QString("Projektów : %1\\%2").arg(p.ProjectsDone).arg(p.ProjectsTotal));
        found_->setText(QString("Znaleziono punktów : %1").arg(p.Found));
        // The search blocks the event loop, so pending events are handled here; without this the
        // labels would not repaint and a click on "Przerwij" would not arrive. It comes before the
        // return so that a click handled now already counts in this step.
        QApplication::processEvents();
        return !interrupted_;
    });
    accept();
}

Tfrmsearchf::Tfrmsearchf(kavro::project::ProjectTree& tree, QWidget* parent) : QWidget(parent), tree_(tree) {
    setObjectName("frmsearchf");
    const Topcja* options = tree_.Context.Options;
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    layout->addLayout(top);

    auto* criteria = new QGroupBox("Kryteria", this);
    auto* cg = new QGridLayout(criteria);
    static const char* const captions[] = {"X min", "X max", "Y min", "Y max", "Z min", "Z max"};
    static const char* const names[] = {"xmin", "xmax", "ymin", "ymax", "zmin", "zmax"};
    for (int i = 0; i < 6; ++i) {
        bounds_[i] = new QLineEdit(criteria);
        bounds_[i]->setObjectName(names[i]);
        bounds_[i]->setMaxLength(12);
        // Two bounds to a grid row, each a label followed by its field: i = 3 ("Y max") gives row
        // 1, label in column 2, field in column 3.
        cg->addWidget(new QLabel(captions[i], criteria), i / 2, (i % 2) * 2);
        cg->addWidget(bounds_[i], i / 2, (i % 2) * 2 + 1);
    }
    code_ = new QLineEdit(criteria);
    code_->setObjectName("kod");
    code_->setMaxLength(10);
    number_ = new QLineEdit(criteria);
    number_->setObjectName("numer");
    number_->setMaxLength(20);
    cg->addWidget(new QLabel("Kod:", criteria), 3, 0);
    cg->addWidget(code_, 3, 1);
    cg->addWidget(new QLabel("Numer :", criteria), 3, 2);
    cg->addWidget(number_, 3, 3);
    helpers_ = new QCheckBox("Szukaj wsród punktów @", criteria);
    helpers_->setObjectName("pomoc");
    cg->addWidget(helpers_, 4, 0, 1, 4);
    top->addWidget(criteria, 2);

    auto* sheet = new QGroupBox("Godło:", this);
    auto* sg = new QGridLayout(sheet);
    sheetX_ = new QLineEdit(sheet);
    sheetX_->setObjectName("gx");
    sheetY_ = new QLineEdit(sheet);
    sheetY_->setObjectName("gy");
    sheetScale_ = new QComboBox(sheet);
    sheetScale_->setObjectName("skala");
    for (const char* s : {"500", "1000", "2000", "5000", "10000", "25000", "50000"}) sheetScale_->addItem(s);
    // Index 1 is the scale 1000.
    sheetScale_->setCurrentIndex(1);
    sheetName_ = new QLineEdit(sheet);
    sheetName_->setObjectName("godlo");
    sg->addWidget(new QLabel("X:", sheet), 0, 0);
    sg->addWidget(sheetX_, 0, 1);
    sg->addWidget(new QLabel("Y:", sheet), 1, 0);
    sg->addWidget(sheetY_, 1, 1);
    sg->addWidget(new QLabel("Skala 1:", sheet), 2, 0);
    sg->addWidget(sheetScale_, 2, 1);
    sg->addWidget(new QLabel("Nr:", sheet), 3, 0);
    sg->addWidget(sheetName_, 3, 1);
    auto* compute = new QPushButton("&Wyznacz godło", sheet);
    compute->setObjectName("SpeedButton2");
    auto* use = new QPushButton("&Użyj godła", sheet);
    use->setObjectName("SpeedButton1");
    sg->addWidget(compute, 4, 0, 1, 2);
    sg->addWidget(use, 5, 0, 1, 2);
    top->addWidget(sheet, 1);

    auto* folderBox = new QGroupBox("Dodatkowo szukaj w katalogach : ", this);
    auto* fl = new QHBoxLayout(folderBox);
    folders_ = new QComboBox(folderBox);
    folders_->setObjectName("cb");
    folders_->setMinimumContentsLength(30);
    fl->addWidget(folders_, 1);
    auto* add = new QPushButton("Dodaj katalog", folderBox);
    add->setObjectName("Button3");
    auto* remove = new QPushButton("Usuń katalog", folderBox);
    remove->setObjectName("Button4");
    fl->addWidget(add);
    fl->addWidget(remove);
    layout->addWidget(folderBox);

    auto* buttons = new QHBoxLayout;
    auto* again = new QPushButton("Szukaj od nowa", this);
    again->setObjectName("Button1");
    auto* further = new QPushButton("Szukaj dalej", this);
    further->setObjectName("Button2");
    buttons->addWidget(again);
    buttons->addWidget(further);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // The decimals are read once, when the frame is built; without options they are 2 for X and Y
    // and 3 for H. The model must exist before Init, which fills it through showResults.
    model_ = new SearchResultModel(options ? options->XYDecimals : 2, options ? options->HDecimals : 3, this);
    grid_ = new QTableView(this);
    grid_->setObjectName("grid");
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->verticalHeader()->hide();
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(grid_, 1);
    status_ = new QLabel(this);
    status_->setObjectName("status");
    layout->addWidget(status_);

    connect(again, &QPushButton::clicked, this, [this] { RunSearch(true); });
    connect(further, &QPushButton::clicked, this, [this] { RunSearch(false); });
    connect(compute, &QPushButton::clicked, this, [this] { ComputeSheet(); });
    connect(use, &QPushButton::clicked, this, [this] { UseSheet(); });
    connect(add, &QPushButton::clicked, this, [this] { AddFolder(); });
    connect(remove, &QPushButton::clicked, this, [this] { RemoveFolder(); });
    connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu;
        menu.addAction("Zaznacz", this, [this] { Mark(); });
        menu.addAction("Zaznacz wszystko", this, [this] { MarkAll(true); });
        menu.addAction("Odznacz wszystko", this, [this] { MarkAll(false); });
        menu.addSeparator();
        menu.addAction("Kopiuj zaznaczone do schowka", this, [this] { CopyMarked(); });
        menu.addAction("Otwórz tabele", this, [this] { OpenTable(); });
        menu.exec(grid_->viewport()->mapToGlobal(pos));
    });
}

Tfrmsearchf::~Tfrmsearchf() = default;

// Brings the frame to its starting state: bounds emptied, a new search object, the folder list
// from the registry and the grid filled from the new object. The code, the number, the helper
// check box and the sheet fields are left as they are.
void Tfrmsearchf::Init() {
    folders_->clear();
    for (QLineEdit* b : bounds_) b->clear();
    search_ = std::make_unique<TSearchPoints>(tree_.Context.ProjectsDir, tree_.Context.Codes,
                                              tree_.Context.CharacterCodes);
    kavro::registry::Registry reg;
    const QString stored =
        qstr(reg.readString(kavro::registry::Hive::CurrentUser, kFoldersKey, kFoldersValue, ""));
    // One folder per line, as Done joins them. Empty parts are skipped, so a missing or empty
    // value gives an empty list and not one blank entry.
    for (const QString& f : stored.split('\n', Qt::SkipEmptyParts)) folders_->addItem(f);
    if (folders_->count() > 0) folders_->setCurrentIndex(0);
    showResults();
}

void Tfrmsearchf::Done() {
    QStringList items;
    for (int i = 0; i < folders_->count(); ++i) items << folders_->itemText(i);
    kavro::registry::Registry reg;
    reg.writeString(kavro::registry::Hive::CurrentUser, kFoldersKey, kFoldersValue, items.join('\n').toStdString());
}

bool Tfrmsearchf::ReadCriteria() {
    kavro::project::SearchCriteria c;
    // The order must follow that of bounds_ as laid out in the constructor; the fields captioned Z
    // fill the H limits.
    double* targets[] = {&c.XMin, &c.XMax, &c.YMin, &c.YMax, &c.HMin, &c.HMax};
    for (int i = 0; i < 6; ++i) {
        const std::optional<double> v = parseBound(bounds_[i]->text());
        if (!v) {
            kavro::ui::showError("'" + bounds_[i]->text().toStdString() + "' nie jest poprawną liczbą");
            // The first bad field gets the focus and ends the reading. The values were gathered in
            // a local object, so the criteria of the previous search stay untouched.
            bounds_[i]->setFocus();
            return false;
        }
        *targets[i] = *v;
    }
    c.Code = code_->text().trimmed().toStdString();
    // The code is trimmed but the number pattern is passed on exactly as typed, so blanks in it
    // count.
    c.NumberPattern = number_->text().toStdString();
    c.WithHelperPoints = helpers_->isChecked();
    for (int i = 0; i < folders_->count(); ++i) c.ExtraFolders.push_back(folders_->itemText(i).toStdString());
    search_->Criteria = c;
    return true;
}

void Tfrmsearchf::RunSearch(bool clear) {
    if (!ReadCriteria()) return;
    {
        // The block ends the life of the progress window before the results are shown and the
        // closing message appears. exec() returns once run() has accepted the window.
        Tfrmsearchpointmeter meter(*search_, clear, this);
        meter.exec();
    }
    showResults();
    kavro::ui::showInformation("Operacja zakończona");
}

void Tfrmsearchf::showResults() {
    // The model takes its own copy of the rows, so later changes in the search object reach the
    // grid only by another call here or by SetMark on both.
    model_->Reset(search_->Rows());
    status_->setText(QString("Znaleziono : %1").arg(model_->rowCount()));
    grid_->resizeColumnsToContents();
}

int Tfrmsearchf::CurrentRow() const {
    const QModelIndex i = grid_->currentIndex();
    // -1 means that no cell is current, as after a model reset; callers test for it before using
    // the row.
    return i.isValid() ? i.row() : -1;
}

// Toggles the mark of the current row and steps down one row in the same column, so repeated calls
// work through the list. On the last row the position stays.
void Tfrmsearchf::Mark() {
    const int row = CurrentRow();
    if (row < 0) return;
    const bool mark = !model_->Row(row).Ozn;
    search_->SetMark(row, mark);
    model_->SetMark(row, mark);
    if (row + 1 < model_->rowCount()) grid_->setCurrentIndex(model_->index(row + 1, grid_->currentIndex().column()));
}

void Tfrmsearchf::MarkAll(bool mark) {
    // The row is remembered first because showResults resets the model and the grid loses its
    // current cell. The number of rows does not depend on marks, so the old row number is still
    // good afterwards.
    const int row = CurrentRow();
    search_->SetAllMarks(mark);
    showResults();
    if (row >= 0) grid_->setCurrentIndex(model_->index(row, 0));
}

void Tfrmsearchf::CopyMarked() {
    // The context may have no clipboard function, or the function may return null; in both cases
    // nothing is copied.
    TPolStr* clipboard = tree_.Context.Clipboard ? tree_.Context.Clipboard() : nullptr;
    if (clipboard) search_->CopyMarkedToStore(*clipboard);
}

void Tfrmsearchf::OpenTable() {
    const int row = CurrentRow();
    if (row >= 0) search_->OpenTable(row, tree_);
}

void Tfrmsearchf::ComputeSheet() {
    const auto x = parseBound(sheetX_->text()), y = parseBound(sheetY_->text());
    // An empty field parses to 1e20, so the limit of 1e15 tells it from a typed coordinate. Text
    // that is no number gives an empty optional and counts as missing too. One usable coordinate
    // is enough to go on.
    const bool hasX = x && *x <= 1e15, hasY = y && *y <= 1e15;
    if (!hasX && !hasY) {
        kavro::ui::showInformation("Brak współrzędnych punktu dla którego obliczane ma być godło");
        return;
    }
    // Without options the zone is 0, which the range test below turns away with the same message
    // as an unset zone.
    const int zone = tree_.Context.Options ? tree_.Context.Options->Zone1965 : 0;
    if (zone < 1 || zone > 5) {
        kavro::ui::showInformation("Ustaw strefę (\"Opcje\" -> Obliczenia -> Strefa).");
        return;
    }
    // A coordinate left empty counts as 0.
    const auto whole = [](bool has, const std::optional<double>& v) {
        // Rounds to the nearest whole number, so 5500000.6 becomes 5500001.
        return has ? static_cast<std::int32_t>(std::lround(*v)) : 0;
    };
    // The zone is passed as a digit character: zone 3 becomes '3'. The test above keeps it to '1'
    // to '5'.
    sheetName_->setText(qstr(kavro::map::SheetName1965(static_cast<char>('0' + zone), whole(hasX, x), whole(hasY, y),
                                                    sheetScale_->currentText().toInt())));
}

// Turns the sheet number into search limits: its extent overwrites the X and Y bounds, while the Z
// bounds keep what was typed. The search itself is not started.
void Tfrmsearchf::UseSheet() {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::int32_t scale = 0;
    kavro::map::SheetExtent1965(sheetName_->text().left(15).toStdString(), x1, y1, x2, y2, scale);
    auto put = [](QLineEdit* e, double v) { e->setText(QString::number(v, 'f', 2)); };
    // The smaller of the two corners goes to the "min" field whichever corner comes first.
    // QString::number writes a decimal point, which parseBound reads back.
    put(bounds_[0], std::min(x1, x2));
    put(bounds_[1], std::max(x1, x2));
    put(bounds_[2], std::min(y1, y2));
    put(bounds_[3], std::max(y1, y2));
}

void Tfrmsearchf::AddFolder() {
    if (!tree_.Context.Dialogs) return;
    // A cancelled dialog gives no value, and the list then stays as it was.
    const auto folder = tree_.Context.Dialogs->ChooseFolder("Wybór katalogu ", tree_.Context.ProjectsDir);
    if (!folder || folder->empty()) return;
    folders_->addItem(qstr(*folder));
    // The new folder becomes the current one, so "Usuń katalog" pressed next would take it out
    // again.
    folders_->setCurrentIndex(folders_->count() - 1);
}

void Tfrmsearchf::RemoveFolder() {
    // The index is -1 when the list is empty. Only the entry is removed, not the folder on disk;
    // the next search reads the list afresh in ReadCriteria.
    const int i = folders_->currentIndex();
    if (i >= 0) folders_->removeItem(i);
}

Tfrmsearchpoint::Tfrmsearchpoint(kavro::project::ProjectTree& tree, QWidget* parent) : QDialog(parent) {
    setObjectName("frmsearchpoint");
    setWindowTitle("Wyszukaj punkty");
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    frame_ = new Tfrmsearchf(tree, this);
    l->addWidget(frame_);
    // Init runs here, before the dialog can be shown, so the buttons have a search object to work
    // on from the first click.
    frame_->Init();
    resize(900, 600);
}

Tfrmsearchpoint::~Tfrmsearchpoint() = default;

// QDialog passes accepting, rejecting and closing through done(), so overriding it saves the
// folder list however the user leaves the window.
void Tfrmsearchpoint::done(int r) {
    frame_->Done();
    QDialog::done(r);
}
