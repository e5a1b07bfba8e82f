/*
 * Edits a crane-rail task held by a CraneFrame, as section readings or as coordinates;
 * options.DataKind decides which of the two grids is shown. Cell edits go through the grid models
 * straight into Task, mark it modified and emit dataChanged, which updates the frame's status.
 * Commands first commit the cell still being edited, then work through controller_; those that
 * alter rows or options end by resetting the models, because the row vectors change behind the
 * models' backs. The models and the frame refer to the controller, so it has to outlive them.
 */
#include "compute/special/window/Tfrmsuwnice.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/special/cranetask.h"
#include "compute/special/window/Tfrmskalasuw.h"
#include "core/services/textformat.h"

namespace kavro::crane {

namespace {

// An absent value becomes an empty cell instead of a number; both models format their figures
// through here.
QString Num(double v, int decimals) { return Present(v) ? QString::fromStdString(FloatToText(decimals, v)) : QString(); }

// Returns false for text that does not parse; the setData methods then leave the stored value as
// it was.
bool ReadCell(const QVariant& v, double& out) {
    return ParseTaskFloat(v.toString().trimmed().toStdString(), out);
}

}  // namespace

// The section rows: "Lp", "Numer", "Bieżąca X [m]", "a [mm]", "R [mm]", "b [mm]", "H.l [mm]", "H.p [mm]".
class SectionGridModel : public QAbstractTableModel {
public:
    // Keeps a reference to the controller, not to the row vector, so Task may be replaced as a
    // whole as long as reset() follows.
    SectionGridModel(CraneFrame& c, QObject* parent) : QAbstractTableModel(parent), c_(c) {}
    int rowCount(const QModelIndex& = {}) const override { return static_cast<int>(c_.Task.sections.size()); }
    int columnCount(const QModelIndex& = {}) const override { return 8; }
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        static const char* const t[] = {"Lp", "Numer", "Bieżąca X [m]", "a [mm]", "R [mm]", "b [mm]", "H.l [mm]",
                                        "H.p [mm]"};
        if (role != Qt::DisplayRole) return {};
        if (o == Qt::Vertical) return s + 1;
        return QString::fromUtf8(t[s]);
    }
    // The one rule for read-only cells, used by both data() and flags(): the running number is
    // locked at all times, the two height columns (6 and 7) only while the task is horizontal
    // only.
    bool locked(int column) const { return column == 0 || (c_.Task.options.HorizontalOnly && column >= 6); }
    QVariant data(const QModelIndex& i, int role) const override {
        // Greys the figures of locked height columns. Column 0 is locked too but keeps its normal
        // colour.
        if (role == Qt::ForegroundRole && locked(i.column()) && i.column() > 0) return QColor(0x80, 0x80, 0x80);
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        const CraneSectionRow& r = c_.Task.sections[static_cast<std::size_t>(i.row())];
        switch (i.column()) {
        // The running number comes from the position and is not stored, so it stays gapless after
        // rows are inserted or deleted.
        case 0: return i.row() + 1;
        case 1: return QString::fromStdString(r.numer);
        case 2: return Num(r.chainage, 3);
        case 3: return Num(r.a, 2);
        case 4: return Num(r.R, 2);
        case 5: return Num(r.b, 2);
        case 6: return Num(r.Hl, 2);
        default: return Num(r.Hp, 2);
        }
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        Qt::ItemFlags f = QAbstractTableModel::flags(i);
        return locked(i.column()) ? f : f | Qt::ItemIsEditable;
    }
    bool setData(const QModelIndex& i, const QVariant& v, int role) override {
        // Asking flags() here also stops writes to locked cells that do not come from an editor.
        // It keeps column 0 out too, which the index arithmetic below depends on.
        if (role != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable)) return false;
        CraneSectionRow& r = c_.Task.sections[static_cast<std::size_t>(i.row())];
        if (i.column() == 1) {
            // The number is trimmed first and cut to kNumberChars afterwards, so leading blanks do
            // not use up its length.
            r.numer = v.toString().trimmed().left(kNumberChars).toStdString();
        } else {
            double x = NoValue;
            if (!ReadCell(v, x)) return false;
            // The order must match columns 2 to 7, since the index is the column less 2: column 4
            // writes f[2], which is R, and column 7 writes f[5], which is Hp.
            double* f[] = {&r.chainage, &r.a, &r.R, &r.b, &r.Hl, &r.Hp};
            *f[i.column() - 2] = x;
        }
        // Marked before the signal, because the slot on dataChanged refreshes the status and
        // should already see the change.
        c_.MarkModified();
        emit dataChanged(i, i);
        return true;
    }
    // Makes the view read the row count and all cells again. A model reset also clears the view's
    // current cell, so a caller that needs the cursor has to set it again.
    void reset() {
        beginResetModel();
        endResetModel();
    }

private:
    CraneFrame& c_;
};

// The coordinate rows: "Lp", "Numer", "X", "Y", "H", "Szyna lewa".
class CoordGridModel : public QAbstractTableModel {
public:
    CoordGridModel(CraneFrame& c, QObject* parent) : QAbstractTableModel(parent), c_(c) {}
    int rowCount(const QModelIndex& = {}) const override { return static_cast<int>(c_.Task.coords.size()); }
    int columnCount(const QModelIndex& = {}) const override { return 6; }
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        static const char* const t[] = {"Lp", "Numer", "X", "Y", "H", "Szyna lewa"};
        if (role != Qt::DisplayRole) return {};
        if (o == Qt::Vertical) return s + 1;
        return QString::fromUtf8(t[s]);
    }
    QVariant data(const QModelIndex& i, int role) const override {
        const CraneCoordRow& r = c_.Task.coords[static_cast<std::size_t>(i.row())];
        // The left-rail column has a check box and no text, so roles other than the check state
        // get an empty value.
        if (i.column() == 5) {
            if (role == Qt::CheckStateRole) return r.left ? Qt::Checked : Qt::Unchecked;
            return {};
        }
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        switch (i.column()) {
        case 0: return i.row() + 1;
        case 1: return QString::fromStdString(r.numer);
        case 2: return Num(r.X, 4);
        case 3: return Num(r.Y, 4);
        default: return Num(r.H, 4);
        }
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        Qt::ItemFlags f = QAbstractTableModel::flags(i);
        if (i.column() == 0) return f;
        // Checkable but not editable: the box is toggled in place through CheckStateRole and no
        // text editor opens.
        if (i.column() == 5) return f | Qt::ItemIsUserCheckable;
        return f | Qt::ItemIsEditable;
    }
    // Three kinds of edit are accepted: the check box, the point number and the three coordinates.
    // Other combinations of column and role return false without marking the task modified.
    bool setData(const QModelIndex& i, const QVariant& v, int role) override {
        CraneCoordRow& r = c_.Task.coords[static_cast<std::size_t>(i.row())];
        if (i.column() == 5 && role == Qt::CheckStateRole) {
            r.left = v.toInt() == Qt::Checked;
        } else if (role == Qt::EditRole && i.column() == 1) {
            r.numer = v.toString().trimmed().left(kNumberChars).toStdString();
            // Forgets an earlier fetch first, so a number that brings no point cannot make the
            // cursor skip the coordinates.
            fetchedRow = -1;
            // A point of the work or base table brings its coordinates.
            PointRecord p;
            p.number = r.numer;
            // With an empty number, no work table or no point found, control falls through to the
            // end: the typed number is kept and X, Y and H stay as they were.
            if (!r.numer.empty() && c_.WorkTable() && c_.FetchPoint(p)) {
                r.X = p.X;
                r.Y = p.Y;
                r.H = p.H;
                // Set before the cursor moves on; the currentChanged handler in Tfrmsuwnice reads
                // it to jump to the next row's number.
                fetchedRow = i.row();
                c_.MarkModified();
                // A fetch changes four cells at once, so the signal covers columns 1 to 4 and not
                // just the edited one.
                emit dataChanged(index(i.row(), 1), index(i.row(), 4));
                return true;
            }
        } else if (role == Qt::EditRole && i.column() >= 2 && i.column() <= 4) {
            double x = NoValue;
            if (!ReadCell(v, x)) return false;
            (i.column() == 2 ? r.X : i.column() == 3 ? r.Y : r.H) = x;
        } else {
            return false;
        }
        c_.MarkModified();
        emit dataChanged(i, i);
        return true;
    }
    void reset() {
        beginResetModel();
        endResetModel();
    }
    // The row whose typed number brought a point, until the cursor moves.
    int fetchedRow = -1;

private:
    CraneFrame& c_;
};

// Down on the last section row: `grow` may append a row before the move.
class DownGrows : public QObject {
public:
    // Parented to the grid, so the filter lives exactly as long as the view it watches.
    DownGrows(QTableView* grid, std::function<void(int row)> grow) : QObject(grid), grid_(grid), grow_(std::move(grow)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Reacts only when the cursor is in the last row. With 5 rows and the cursor in row index
        // 4, `grow` may add a sixth, and the same key press then moves to index 5.
        if (watched == grid_ && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && grid_->currentIndex().isValid() &&
            grid_->currentIndex().row() == grid_->model()->rowCount() - 1)
            grow_(grid_->currentIndex().row());
        // The key is not consumed: the view still handles it, and that is what moves the cursor
        // into the new row.
        return false;
    }

private:
    QTableView* grid_;
    std::function<void(int row)> grow_;
};

}  // namespace kavro::crane

using namespace kavro::crane;

// A single hook shared by all windows of this class, returned by reference so that it can be
// assigned. While it is empty, drawn charts are not passed on.
std::function<void(const ChartOutcome&)>& Tfrmsuwnice::ShowCharts() {
    static std::function<void(const ChartOutcome&)> hook;
    return hook;
}

Tfrmsuwnice::Tfrmsuwnice(kavro::calc::CalcEnvironment env, QWidget* parent)
    : QWidget(parent), controller_(std::make_unique<CraneFrame>()) {
    CraneFrame& c = *controller_;
    c.Env = std::move(env);
    // Takes the tables from c.Env, because the parameter env has just been moved from.
    c.AttachPointTables(c.Env.Tables);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    frame_ = new Tobliczfrm(c, this);
    box->addWidget(frame_);
    // The frame's title is passed on to this window. Refresh() sets the crane caption after
    // RefreshAll(), so the caption has the last word.
    connect(frame_, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);

    dane_ = frame_->AddPage("Dane");
    grd2 = new QTableView(frame_->Notebook1->widget(dane_));
    // The object name is more than a label: CellMeaning below compares it with "grd2" to choose
    // between the two lists of column names.
    grd2->setObjectName("grd2");
    sections_ = new SectionGridModel(c, grd2);
    grd2->setModel(sections_);
    frame_->Notebook1->widget(dane_)->layout()->addWidget(grd2);
    frame_->AddKeyGrid(grd2);

    wsp_ = frame_->AddPage("Współrzędne");
    grd_wsp = new QTableView(frame_->Notebook1->widget(wsp_));
    grd_wsp->setObjectName("grd_wsp");
    coords_ = new CoordGridModel(c, grd_wsp);
    grd_wsp->setModel(coords_);
    frame_->Notebook1->widget(wsp_)->layout()->addWidget(grd_wsp);
    frame_->AddKeyGrid(grd_wsp);
    // A fetched point fills X, Y and H: the move to X goes on to the next
    // row's number instead.
    connect(grd_wsp->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& now) {
        // The mark is cleared before the cursor is moved, because setCurrentIndex() enters this
        // handler again. After a fetch in row 2, a move to its X goes to the number in row 3; in
        // the last row the cursor stays on X.
        const int row = coords_->fetchedRow;
        coords_->fetchedRow = -1;
        if (row >= 0 && now.row() == row && now.column() == 2 && row + 1 < coords_->rowCount())
            grd_wsp->setCurrentIndex(coords_->index(row + 1, 1));
    });
    // Row height 2.2 f, columns in multiples of f, as the frame's grids.
    auto layout = [](QTableView* view, std::initializer_list<int> widths, int extra, int minRow) {
        // Sizes follow the font: at 12 pixels a row is 26 high (26.4 rounded) and a width of 4
        // gives 48. Without a usable pixel size 12 is assumed. minRow takes effect only for small
        // fonts: 9 pixels would give 20, which 22 overrides.
        const int f = view->fontInfo().pixelSize() > 0 ? view->fontInfo().pixelSize() : 12;
        view->verticalHeader()->hide();
        view->verticalHeader()->setDefaultSectionSize(std::max(minRow, static_cast<int>(std::lround(f * 2.2))));
        int c = 0;
        for (int w : widths) view->setColumnWidth(c++, w * f);
        // By now c is the column after the listed ones. For the coordinates that is column 5, the
        // check box, with a fixed 88 pixels; the sections list all eight widths and pass 0.
        if (extra > 0) view->setColumnWidth(c, extra);
        view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                              QAbstractItemView::EditKeyPressed);
    };
    layout(grd2, {4, 10, 11, 10, 10, 10, 10, 10}, 0, 0);
    layout(grd_wsp, {4, 10, 11, 11, 9}, 88, 22);
    frame_->SetPasteGrid(nullptr, -1, -1, -1);
    // Every stored cell marks the task changed and shows it.
    connect(sections_, &QAbstractItemModel::dataChanged, this, [this] { frame_->UpdateStatus(); });
    connect(coords_, &QAbstractItemModel::dataChanged, this, [this] { frame_->UpdateStatus(); });
    frame_->OnDataChanged = [this] { Refresh(); };
    // Gives the meaning of a column, or nullopt where there is none: the running number in both
    // grids and the check box of the coordinates.
    frame_->CellMeaning = [](QTableView* grid, int, int column) -> std::optional<QString> {
        static const char* const s[] = {"", "Numer punktu", "Bieżąca X", "Odczyt lewy a", "Rozpiętość r",
                                        "Odczyt prawy b", "Rzędna szyny lewej Hl", "Rzędna szyny prawej Hp"};
        static const char* const w[] = {"", "Numer punktu", "Współrzędna X", "Współrzędna Y", "Współrzędna H"};
        const bool sec = grid->objectName() == "grd2";
        if (sec && column > 0 && column < 8) return QString::fromUtf8(s[column]);
        if (!sec && column > 0 && column < 5) return QString::fromUtf8(w[column]);
        return std::nullopt;
    };

    // The report of the last computation, without computing again.
    QObject::disconnect(frame_->ReportAction, &QAction::triggered, nullptr, nullptr);
    QObject::disconnect(frame_->PrintAction, &QAction::triggered, nullptr, nullptr);
    connect(frame_->ReportAction, &QAction::triggered, this, [this] {
        // Stores the cell still being edited before the report is made; the computation itself is
        // not repeated.
        frame_->CommitEdits();
        controller_->Report();
    });
    connect(frame_->PrintAction, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        controller_->Print();
    });
    // Row commands on the grid of the page shown; paste always fills the coordinates.
    for (QAction* a : {frame_->InsertRowAction, frame_->DeleteRowAction, frame_->PasteAction})
        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
    auto rowCommand = [this](bool insert) {
        frame_->CommitEdits();
        CraneTask& t = controller_->Task;
        // DataKind 1 works on the coordinates, any other value on the sections. Without a current
        // cell the command uses row 0.
        QTableView* g = t.options.DataKind == 1 ? grd_wsp : grd2;
        const int row = g->currentIndex().isValid() ? g->currentIndex().row() : 0;
        // Inserting applies to section data only, so with coordinates it changes nothing and the
        // task is not marked. Deleting is passed to DeleteRow for either kind.
        const bool changed = insert ? (t.options.DataKind == 0 && InsertSectionRow(t, row)) : DeleteRow(t, row);
        if (!changed) return;
        controller_->MarkModified();
        Refresh();
    };
    connect(frame_->InsertRowAction, &QAction::triggered, this, [rowCommand] { rowCommand(true); });
    connect(frame_->DeleteRowAction, &QAction::triggered, this, [rowCommand] { rowCommand(false); });
    connect(frame_->PasteAction, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        const QModelIndex at = grd_wsp->currentIndex();
        // Without a current cell, -1 is passed in place of a row.
        controller_->PastePoints(at.isValid() ? at.row() : -1);
        Refresh();
    });
    // Paste is offered on both pages, since its target does not depend on the page shown.
    frame_->PageTakesPaste = [](int) { return true; };
    frame_->PasteAction->setEnabled(true);
    grd2->installEventFilter(new DownGrows(grd2, [this](int row) {
        if (!GrowSections(controller_->Task, row)) return;
        controller_->MarkModified();
        // The column is saved before reset(), which clears the current cell. The cursor then goes
        // back to the old row, so that the pending Down key steps into the new one.
        const int column = grd2->currentIndex().column();
        sections_->reset();
        grd2->setCurrentIndex(sections_->index(row, column));
        frame_->UpdateStatus();
    }));
    btn_import = new QAction(QStringLiteral("Import z Kavro dla DOS"), this);
    btn_import->setObjectName("btn_import");
    connect(btn_import, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        // If the import reports false, the grids and the cursor are left alone.
        if (controller_->ImportCommand()) Refresh();
    });
    btnrysuj = new QAction(QStringLiteral("Wykresy"), this);
    btnrysuj->setObjectName("btnrysuj");
    connect(btnrysuj, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        // A hook set in AskScales replaces the dialog. Otherwise the dialog is built when
        // DrawCharts calls back, and so receives the Results of that moment; on Cancel the scales
        // stay untouched and false is returned.
        std::function<bool(CraneScales&)> ask = AskScales;
        if (!ask)
            ask = [this](CraneScales& s) {
                Tfrmskalasuw d(controller_->Results, s, this);
                if (d.exec() != QDialog::Accepted) return false;
                s = d.Scales();
                return true;
            };
        const ChartOutcome out = controller_->DrawCharts(ask);
        // Needs both a drawn chart and a hook, since calling an empty std::function throws.
        if (out.drawn && ShowCharts()) ShowCharts()(out);
    });
    btnopcje = new QAction(QStringLiteral("Ustawienia"), this);
    btnopcje->setObjectName("btnopcje");
    connect(btnopcje, &QAction::triggered, this, [this] { options(); });
    for (QAction* a : {btn_import, btnrysuj, btnopcje}) {
        a->setToolTip(a->text());
        frame_->AddToolButton(a);
    }
    Refresh();
}

Tfrmsuwnice::~Tfrmsuwnice() {
    // Deleted by hand because members are destroyed before QWidget deletes its children: the frame
    // and the grid models would otherwise outlive the controller they refer to.
    delete frame_;
    frame_ = nullptr;
}

void Tfrmsuwnice::OpenTask(const std::string& path) {
    controller_->OpenTask(path);
    Refresh();
}

bool Tfrmsuwnice::CanClose() { return frame_->CanClose(); }

// Brings the whole window in line with the task. The models are reset first, so that the page and
// the frame work with the current rows, and the title comes last, over any title the frame sets
// meanwhile. The cursor of both grids is lost.
void Tfrmsuwnice::Refresh() {
    sections_->reset();
    coords_->reset();
    const int page = controller_->Task.options.DataKind == 1 ? wsp_ : dane_;
    // Changes the page only if the wrong one is shown, so an ordinary refresh causes no page
    // switch.
    if (frame_->CurrentPage() != page) frame_->SetPage(page);
    frame_->RefreshAll();
    setWindowTitle(QString::fromStdString(controller_->CraneCaption()));
}

void Tfrmsuwnice::options() {
    frame_->CommitEdits();
    // Edits a copy; Task.options is replaced only at the end, and a hook that returns false leaves
    // the task as it was.
    CraneOptions o = controller_->Task.options;
    bool ok = false;
    if (AskOptions) {
        ok = AskOptions(o);
    } else {
        QDialog d(this);
        d.setWindowTitle(QStringLiteral("Opcje"));
        auto* l = new QVBoxLayout(&d);
        // Radio buttons exclude one another within the same parent, so each choice needs its own
        // group box; in a shared one, picking a span would clear the height setting.
        auto* fit = new QGroupBox(QStringLiteral("Wpasowanie osi dla :"), &d);
        auto* fl = new QVBoxLayout(fit);
        auto* given = new QRadioButton(QStringLiteral("R - zadanego"), fit);
        auto* optimal = new QRadioButton(QStringLiteral("R - optymalnego"), fit);
        fl->addWidget(given);
        fl->addWidget(optimal);
        (o.FitToOptimalSpan ? optimal : given)->setChecked(true);
        auto* hg = new QGroupBox(QStringLiteral("Dane wysokościowe :"), &d);
        auto* hl = new QVBoxLayout(hg);
        auto* staff = new QRadioButton(QStringLiteral("odczyt z łaty"), hg);
        auto* terrain = new QRadioButton(QStringLiteral("rzędne terenu"), hg);
        hl->addWidget(staff);
        hl->addWidget(terrain);
        (o.StaffReadings ? staff : terrain)->setChecked(true);
        auto* plane = new QCheckBox(QStringLiteral("Szyny w jednej płaszczyźnie horyzontalnej"), &d);
        plane->setChecked(o.RailsInOnePlane);
        auto* coords = new QCheckBox(QStringLiteral("Obserwacje = współrzędne"), &d);
        coords->setChecked(o.DataKind == 1);
        auto* flat = new QCheckBox(QStringLiteral("Obliczenia tylko w płaszczyźnie poziomej"), &d);
        flat->setChecked(o.HorizontalOnly);
        auto* deg = new QGroupBox(QStringLiteral("Stopień funkcji:"), &d);
        auto* dl = new QVBoxLayout(deg);
        QRadioButton* degrees[3] = {new QRadioButton("y=ax+b", deg), new QRadioButton("y=ax^2+bx+c", deg),
                                    new QRadioButton("y=ax^3+bx^2+cx+d", deg)};
        for (QRadioButton* r : degrees) dl->addWidget(r);
        // FitDegree counts the coefficients, 2 to 4, while the buttons are numbered from 0: 2
        // selects the line, 4 the cubic. The clamp keeps any other stored value inside the array,
        // so 0 also selects the line.
        degrees[std::clamp(o.FitDegree, 2, 4) - 2]->setChecked(true);
        auto* acc = new QGroupBox(QStringLiteral("Dokładność poprawek na rysunku:"), &d);
        auto* al = new QVBoxLayout(acc);
        auto* tenth = new QRadioButton(QStringLiteral("0.1 mm"), acc);
        auto* whole = new QRadioButton(QStringLiteral("1 mm"), acc);
        al->addWidget(tenth);
        al->addWidget(whole);
        (o.CorrectionDecimals == 0 ? whole : tenth)->setChecked(true);
        for (QWidget* w : std::initializer_list<QWidget*>{fit, hg, plane, coords, flat, deg, acc}) l->addWidget(w);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
        connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
        l->addWidget(buttons);
        d.exec();
        // Whenever it closes its settings are taken over.
        o.FitToGivenSpan = given->isChecked();
        // One button of the group is always down, so exactly one of the two span flags is true
        // after the dialog.
        o.FitToOptimalSpan = optimal->isChecked();
        o.StaffReadings = staff->isChecked();
        o.RailsInOnePlane = plane->isChecked();
        o.DataKind = coords->isChecked() ? 1 : 0;
        // Must follow the line that sets o.DataKind. With both boxes ticked the result is DataKind
        // 1 and HorizontalOnly false, so the restriction exists only for section data.
        o.HorizontalOnly = flat->isChecked() && o.DataKind == 0;
        for (int i = 0; i < 3; ++i)
            if (degrees[i]->isChecked()) o.FitDegree = i + 2;
        // Decimals in millimetres: 0 for whole ones, 1 for tenths.
        o.CorrectionDecimals = whole->isChecked() ? 0 : 1;
        ok = true;
    }
    if (!ok) return;
    // Compared before the options are overwritten, as the old kind is gone afterwards. The tables
    // are attached again only on a change to coordinates, not when that kind was already set.
    const bool toCoords = o.DataKind == 1 && controller_->Task.options.DataKind != 1;
    controller_->Task.options = o;
    if (toCoords) controller_->AttachPointTables(controller_->Env.Tables);
    // Shows the page of the chosen kind and applies the new locking of the height columns.
    Refresh();
}
