/*
 * Builds the modal dialogs of the network adjustment: a priori errors, report contents, task
 * import and displacements between two epochs. The first three are filled from the caller's values
 * in the constructor, run with exec, and read back afterwards by a const method, with a free
 * function wrapping the sequence. Their widgets are tied to struct members by plain index, so the
 * tables of captions, pages and member pointers must keep the same order. The displacement dialog
 * keeps state instead: two loaded epochs give rows_, and rows_ feeds both the grid and the report.
 * Marks are changed in rows_ first, and the grid is then redrawn from it.
 */
#include "compute/adjust/window/adjustdialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "compute/adjust/window/adjustframe.h"
#include "compute/basic/calcframe.h"
#include "core/reports/markup.h"
#include "core/reports/register.h"
#include "platform/ui/ui.h"
#include "settings/reportoutput.h"

using namespace kavro::adjust;

namespace {

// Captions of one error page: the short one for its tab, the long one for the group box on the
// page.
struct ErrorPageText {
    const char* tab;
    const char* group;
};
// Indexed by error page. The same index selects OnlyEmpty and OnlyWhereEmpty, so moving a row here
// without the others would put a caption over another kind's switch.
const ErrorPageText kErrorPages[kErrorKinds] = {
    {"Pkt naw.", "Błąd położenia punktów nawiązania"},
    {"Pkt obl.", "Błąd położenia punktów wyrównywanych"},
    {"Kąty", "Błąd pomiaru kąta"},
    {"Kierunki", "Błąd pomiaru kierunku"},
    {"Odległ.", "Błąd pomiaru odległości (md=a+b*D)"},
    {"Wys. naw.", "Błąd wysokości dla punktów nawiązania"},
    {"Wys. obl.", "Błąd wysokości dla pkt wyrównywanych"},
    {"Przewyż.", "Błąd przewyższenia"},
};

// Maps a field number 0 to 8 to its member, so the constructor and Store can loop over the fields.
// The order must match kFieldPage and the labels and decimals in the constructor. The index is not
// checked. The pointer leads into e and is valid only as long as e is.
double* errorValue(AprioriErrors& e, int field) {
    double* v[9] = {&e.ControlPos, &e.NewPos, &e.Angle, &e.Direction, &e.DistA, &e.DistB, &e.ControlH, &e.NewH,
                    &e.HeightDiff};
    return v[field];
}

// The page of each of the nine fields.
constexpr int kFieldPage[9] = {0, 1, 2, 3, 4, 4, 5, 6, 7};

bool readNumber(const QLineEdit* e, double& v) {
    QString s = e->text().trimmed();
    s.replace(',', '.');
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return false;
    v = d;
    return true;
}

// With the field's decimals, unless they would lose the value.
QString errorText(double v, int decimals) {
    // The text is converted back and compared with the value. With three decimals 0.05 shows as
    // "0.050", which reads back equal, while 0.0125 would be rounded, so it is shown as "0.0125"
    // by the general format.
    const QString s = QString::number(v, 'f', decimals);
    return s.toDouble() == v ? s : QString::number(v, 'g', 12);
}

// Captions in the order of the pointers in contentsField; box i switches field i.
const char* const kReportBoxes[8] = {"Punkty nawiązania", "Współrzędne przybliżone", "Współrzędne wyrównane", "Kąty",
                                     "Kierunki",          "Odległości",              "Wysokości",             "Przewyższenia"};

// Gives the report switch behind box i, 0 to 7. It takes a non-const reference, so a caller
// holding const contents works on a copy.
bool* contentsField(ReportContents& c, int i) {
    bool* f[8] = {&c.Control, &c.Approx, &c.Adjusted, &c.Angles, &c.Directions, &c.Distances, &c.Heights, &c.HeightDiffs};
    return f[i];
}

}  // namespace

// ---- errors -------------------------------------------------------------------

Tbledy_dlg::Tbledy_dlg(const AprioriErrors& errors, int page, int xyDecimals, int hDecimals, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle("Wpisanie błędów obserwacji");
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    Notebook1 = new QStackedWidget(this);
    TabSet1 = new QTabBar(this);
    TabSet1->setShape(QTabBar::RoundedSouth);
    const char* labels[9] = {"mP = ", "mp = ", "mK = ", "mk = ", "a = ", "b = ", "mH = ", "mh = ", "mdH = "};
    // Decimals per field, in the order of the labels. Angle and direction errors have four; the
    // others follow the coordinate or height decimals passed in.
    const int decimals[9] = {xyDecimals, xyDecimals, 4, 4, xyDecimals, xyDecimals, hDecimals, hDecimals, hDecimals};
    // errorValue needs a non-const object; the copy leaves the caller's values alone until Store.
    AprioriErrors copy = errors;
    for (int p = 0; p < kErrorKinds; ++p) {
        auto* w = new QWidget(Notebook1);
        auto* box = new QGroupBox(QString::fromUtf8(kErrorPages[p].group), w);
        auto* grid = new QGridLayout(box);
        int row = 0;
        // Puts on page p the fields that kFieldPage assigns to it. Page 4 gets two, a and b of the
        // distance error md=a+b*D; the other pages get one each. After the outer loop all nine
        // entries of Fields are set, which Store depends on.
        for (int f = 0; f < 9; ++f) {
            if (kFieldPage[f] != p) continue;
            grid->addWidget(new QLabel(labels[f], box), row, 0);
            Fields[f] = new QLineEdit(errorText(*errorValue(copy, f), decimals[f]), box);
            // The limit is eight characters, raised when the initial text is longer. setMaxLength
            // cuts text already in the field, so a fixed eight would shorten a ten-character value
            // and make it look edited to Store.
            Fields[f]->setMaxLength(std::max(8, static_cast<int>(Fields[f]->text().size())));
            // Remembers the initial text, so that Store can tell an edited field from an untouched
            // one.
            Fields[f]->setProperty("shown", Fields[f]->text());
            Fields[f]->setObjectName(QStringLiteral("field%1").arg(f));
            grid->addWidget(Fields[f], row, 1);
            // The angle and direction errors, fields 2 and 3, get no metre label.
            if (f != 2 && f != 3) grid->addWidget(new QLabel("m", box), row, 2);
            ++row;
        }
        // Only the height difference page has this switch, so FromLineLength is created once.
        // Store reads it without a null check and needs this page to be built.
        if (p == ErrHeightDiffs) {
            grid->addWidget(new QLabel(QString::fromUtf8("(w kolumnie mDh należy wprowadzić długość ciągu w km [L])"), box),
                            row++, 0, 1, 3);
            FromLineLength = new QCheckBox("oblicz błąd mDh=sqrt(L) * mdH ", box);
            grid->addWidget(FromLineLength, row++, 0, 1, 3);
        }
        OnlyEmpty[p] = new QCheckBox(QString::fromUtf8("wpisz tylko tam gdzie nie ma błędu"), box);
        OnlyEmpty[p]->setChecked(true);
        grid->addWidget(OnlyEmpty[p], row, 0, 1, 3);
        auto* l = new QVBoxLayout(w);
        l->addWidget(box);
        Notebook1->addWidget(w);
        TabSet1->addTab(QString::fromUtf8(kErrorPages[p].tab));
    }
    connect(TabSet1, &QTabBar::currentChanged, Notebook1, &QStackedWidget::setCurrentIndex);
    // A page outside the range opens the nearest valid one, so -1 gives the first page.
    const int start = std::clamp(page, 0, kErrorKinds - 1);
    TabSet1->setCurrentIndex(start);
    Notebook1->setCurrentIndex(start);
    left->addWidget(Notebook1);
    left->addWidget(TabSet1);
    outer->addLayout(left);
    auto* right = new QVBoxLayout;
    Current = new QPushButton(QString::fromUtf8("Wpisz bieżący"), this);
    Current->setDefault(true);
    All = new QPushButton("Wpisz wszystkie", this);
    Cancel = new QPushButton("&Anuluj", this);
    for (QPushButton* b : {Current, All, Cancel}) right->addWidget(b);
    right->addStretch();
    outer->addLayout(right);
    // The result codes are 1 for the current row, 2 for all rows and 0 for cancel; ShowErrorDialog
    // hands them on to its caller.
    connect(Current, &QPushButton::clicked, this, [this] { finish(1); });
    connect(All, &QPushButton::clicked, this, [this] { finish(2); });
    connect(Cancel, &QPushButton::clicked, this, [this] { finish(0); });
}

int Tbledy_dlg::Page() const { return TabSet1->currentIndex(); }

// Sets Result before closing, so the code is in place when exec returns.
void Tbledy_dlg::finish(int result) {
    Result = result;
    if (result == 0) reject();
    else accept();
}

// Writes the dialog back into the given errors. Comparing texts matters because the display holds
// at most 12 significant digits in the general format: one third shows as 0.333333333333 and would
// lose its remaining digits if read back. An edited field that is not a number also keeps its old
// value.
void Tbledy_dlg::Store(AprioriErrors& into, bool withSwitches) const {
    // A field left as shown keeps the value exactly.
    for (int f = 0; f < 9; ++f)
        if (Fields[f]->text() != Fields[f]->property("shown").toString()) readNumber(Fields[f], *errorValue(into, f));
    // Without switches only the numbers are taken over; the "only where empty" flags and the line
    // length flag stay as they were.
    if (!withSwitches) return;
    for (int p = 0; p < kErrorKinds; ++p) into.OnlyWhereEmpty[static_cast<std::size_t>(p)] = OnlyEmpty[p]->isChecked();
    into.FromLineLength = FromLineLength->isChecked();
}

// Runs the dialog and returns its result code. Edited numbers and the page last shown go back to
// the caller even after a cancel, so they appear again at the next opening; the switches are
// stored only when Result is not 0.
int ShowErrorDialog(AprioriErrors& errors, int& page, int xyDecimals, int hDecimals, QWidget* parent) {
    Tbledy_dlg d(errors, page, xyDecimals, hDecimals, parent);
    d.exec();
    d.Store(errors, d.Result != 0);
    page = d.Page();
    return d.Result;
}

// ---- report contents ----------------------------------------------------------

Tco_druk_wyr::Tco_druk_wyr(const ReportContents& on, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8("Co drukować w raporcie"));
    auto* l = new QVBoxLayout(this);
    // A copy, because contentsField needs a non-const object.
    ReportContents c = on;
    for (int i = 0; i < 8; ++i) {
        Boxes[i] = new QCheckBox(QString::fromUtf8(kReportBoxes[i]), this);
        Boxes[i]->setChecked(*contentsField(c, i));
        l->addWidget(Boxes[i]);
    }
    auto* buttons = new QHBoxLayout;
    Ok = new QPushButton("&OK", this);
    Cancel = new QPushButton("&Anuluj", this);
    buttons->addWidget(Ok);
    buttons->addWidget(Cancel);
    l->addLayout(buttons);
    connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Starts from a default ReportContents, not from the one given to the constructor, and sets the
// eight switches from the boxes.
ReportContents Tco_druk_wyr::Contents() const {
    ReportContents c;
    for (int i = 0; i < 8; ++i) *contentsField(c, i) = Boxes[i]->isChecked();
    return c;
}

// Returns false on cancel and leaves the caller's contents unchanged.
bool ShowReportContentsDialog(ReportContents& on, QWidget* parent) {
    Tco_druk_wyr d(on, parent);
    if (d.exec() != QDialog::Accepted) return false;
    on = d.Contents();
    return true;
}

// ---- pickers --------------------------------------------------------------------

Tszukaj_frm::Tszukaj_frm(Kind kind, const std::string& folder, QWidget* parent) : QDialog(parent), folder_(folder) {
    // Captions and file patterns are both indexed by kind, so the two arrays must follow the order
    // of the enum: traverses, tachymetry, field books.
    static const char* const captions[] = {"Import danych z zadań ciągów poligonowych",
                                           "Import danych z zadań tachimetrycznych",
                                           "Import danych z dzienników kątów i boków"};
    static const char* const patterns[] = {"*.plg", "*.tch", "*.dzi"};
    setWindowTitle(QString::fromUtf8(captions[kind]));
    resize(kind == Traverses ? 407 : 409, kind == Traverses ? 403 : 454);
    auto* outer = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    auto* src = new QVBoxLayout;
    src->addWidget(new QLabel(QString::fromUtf8(kind == Traverses ? "Ciągi poligonowe" : "Zadania dostępne:"), this));
    SrcList = new QListWidget(this);
    // Only the source list is sorted: a task moved back falls into its alphabetical place, while
    // the import list keeps the order in which tasks were added. Chosen returns them in that
    // order.
    SrcList->setSortingEnabled(true);
    SrcList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    src->addWidget(SrcList);
    auto* mid = new QVBoxLayout;
    IncludeBtn = new QPushButton(">", this);
    IncAllBtn = new QPushButton(">>", this);
    ExcludeBtn = new QPushButton("<", this);
    ExAllBtn = new QPushButton("<<", this);
    mid->addStretch();
    for (QPushButton* b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn}) mid->addWidget(b);
    mid->addStretch();
    auto* dst = new QVBoxLayout;
    dst->addWidget(new QLabel(QString::fromUtf8(kind == Traverses ? "Ciągi do importu" : "Zadania do importu:"), this));
    DstList = new QListWidget(this);
    DstList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dst->addWidget(DstList);
    lists->addLayout(src);
    lists->addLayout(mid);
    lists->addLayout(dst);
    outer->addLayout(lists);
    // Traverses have no options, and the last three controls exist only for tachymetry. Options
    // therefore tests a control's pointer before reading it.
    if (kind != Traverses) {
        auto* box = new QGroupBox("Opcje:", this);
        auto* g = new QGridLayout(box);
        cb_kier = new QCheckBox("kierunki", box);
        cb_katy = new QCheckBox(QString::fromUtf8("kąty"), box);
        cb_odl = new QCheckBox(QString::fromUtf8("odległości"), box);
        cb_dh = new QCheckBox(QString::fromUtf8("przewyższenia"), box);
        for (QCheckBox* c : {cb_kier, cb_katy, cb_odl, cb_dh}) c->setChecked(true);
        g->addWidget(cb_kier, 0, 0);
        g->addWidget(cb_katy, 1, 0);
        g->addWidget(cb_odl, 2, 0);
        g->addWidget(cb_dh, 3, 0);
        if (kind == Tachymetry) {
            cb_naw = new QCheckBox(QString::fromUtf8("tylko punkty nawiązania"), box);
            rb_1 = new QRadioButton(QString::fromUtf8("od pierwszej pikiety"), box);
            rb_s = new QRadioButton(QString::fromUtf8("sąsiednie"), box);
            // The two radio buttons share a parent and exclude each other, so Options needs to
            // read only rb_1.
            rb_s->setChecked(true);
            g->addWidget(cb_naw, 0, 1);
            g->addWidget(rb_1, 1, 1);
            g->addWidget(rb_s, 2, 1);
        }
        outer->addWidget(box);
    }
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton("OK", this);
    BitBtn2 = new QPushButton("Anuluj", this);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    outer->addLayout(buttons);

    QDir dir(QString::fromStdString(folder));
    // Folders whose names match the pattern are listed along with files. The names come without a
    // path; Chosen puts the folder in front again.
    const QStringList names = dir.entryList({patterns[kind]}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    // The list takes at most 512 names; of 600 matching entries the last 88 are not shown.
    for (int i = 0; i < names.size() && i < 512; ++i) SrcList->addItem(names[i]);
    connect(IncludeBtn, &QPushButton::clicked, this, [this] { move(SrcList, DstList, false); });
    connect(IncAllBtn, &QPushButton::clicked, this, [this] { move(SrcList, DstList, true); });
    connect(ExcludeBtn, &QPushButton::clicked, this, [this] { move(DstList, SrcList, false); });
    connect(ExAllBtn, &QPushButton::clicked, this, [this] { move(DstList, SrcList, true); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    setButtons();
}

// Moves all items or the selected ones between the lists, then selects a row so that the button
// can be pressed repeatedly. takeItem gives up ownership of the item and addItem passes it to the
// other list, so nothing is copied or deleted.
void Tszukaj_frm::move(QListWidget* from, QListWidget* to, bool all) {
    int first = -1;
    if (all) {
        while (from->count() > 0) to->addItem(from->takeItem(0));
        first = 0;
    } else {
        // Finds the topmost selected row before anything is taken out, since it decides the row
        // selected afterwards. The second loop runs backwards because taking a row shifts those
        // below it, which would make a forward loop skip items.
        for (int i = 0; i < from->count(); ++i)
            if (from->item(i)->isSelected()) {
                first = i;
                break;
            }
        // From the last selected to the first.
        for (int i = from->count() - 1; i >= 0; --i)
            if (from->item(i)->isSelected()) to->addItem(from->takeItem(i));
    }
    from->setFocus();
    from->clearSelection();
    // Selects the row that moved up into the gap. With rows 1 and 3 of five taken, row 1 is
    // selected, formerly row 2. If only the last row, 4, was taken, the index falls back to 3. An
    // emptied list gives -1 and no selection. If nothing was selected, first is still -1 and row 0
    // is chosen.
    int at = std::max(first, 0);
    if (at >= from->count()) at = from->count() - 1;
    if (at >= 0) from->item(at)->setSelected(true);
    setButtons();
}

// The buttons depend on whether a list has items, not on its selection. This must run after each
// change to the lists.
void Tszukaj_frm::setButtons() {
    IncludeBtn->setEnabled(SrcList->count() > 0);
    IncAllBtn->setEnabled(SrcList->count() > 0);
    ExcludeBtn->setEnabled(DstList->count() > 0);
    ExAllBtn->setEnabled(DstList->count() > 0);
}

// Full paths of the tasks in the import list, in list order; empty if nothing was moved there.
std::vector<std::string> Tszukaj_frm::Chosen() const {
    std::vector<std::string> out;
    for (int i = 0; i < DstList->count(); ++i) out.push_back(folder_ + "/" + DstList->item(i)->text().toStdString());
    return out;
}

// Takes the base options by value and overwrites only those that have a control in this dialog;
// the rest pass through unchanged.
ImportOptions Tszukaj_frm::Options(ImportOptions o) const {
    if (cb_kier) o.Directions = cb_kier->isChecked();
    if (cb_katy) o.Angles = cb_katy->isChecked();
    if (cb_odl) o.Distances = cb_odl->isChecked();
    if (cb_dh) o.HeightDiffs = cb_dh->isChecked();
    if (cb_naw) o.OnlyTies = cb_naw->isChecked();
    if (rb_1) o.FromFirst = rb_1->isChecked();
    return o;
}

// Lets the user pick tasks and reads them into rows. A cancel returns empty rows, so the caller
// needs no separate flag for it.
ImportedRows PickAndReadTasks(Tszukaj_frm::Kind kind, const std::string& folder, const ImportOptions& base,
                              QWidget* parent) {
    Tszukaj_frm d(kind, folder, parent);
    if (d.exec() != QDialog::Accepted) return {};
    const std::vector<std::string> tasks = d.Chosen();
    const ImportOptions o = d.Options(base);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ImportedRows rows;
    switch (kind) {
        // Traverses are read in two steps, tasks to entries and entries to rows, and the import
        // options play no part.
        case Tszukaj_frm::Traverses: rows = TraverseRows(TraverseEntries(tasks)); break;
        case Tszukaj_frm::Tachymetry: rows = TachymetryRows(tasks, o); break;
        default: rows = FieldBookRows(tasks, o); break;
    }
    QApplication::restoreOverrideCursor();
    return rows;
}

// ---- displacements ----------------------------------------------------------------

Twyr_przefrm::Twyr_przefrm(AdjustFrame& frame, QWidget* parent) : QDialog(parent), frame_(frame) {
    // The dialog keeps a reference to the controller, not a copy, so the controller must outlive
    // it. It supplies the task folder, the decimals and the report settings.
    setWindowTitle(QString::fromUtf8("Obliczenie przemieszczeń"));
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    // Takes the member pointers by reference, so each call also sets the field and button that the
    // connections below use.
    auto group = [this, top](const char* caption, QLineEdit*& field, QPushButton*& button) {
        auto* box = new QGroupBox(QString::fromUtf8(caption), this);
        auto* l = new QHBoxLayout(box);
        field = new QLineEdit(box);
        field->setReadOnly(true);
        button = new QPushButton("...", box);
        l->addWidget(field);
        l->addWidget(button);
        top->addWidget(box);
    };
    group("Pomiar wyjściowy:", BaseField, BaseButton);
    group("Pomiar aktualny:", CurrentField, CurrentButton);
    Compute = new QPushButton("Oblicz", this);
    Compute->setToolTip("Oblicz");
    Report = new QPushButton("Raport", this);
    Report->setToolTip("Raport");
    top->addWidget(Compute);
    top->addWidget(Report);
    outer->addLayout(top);
    Grid = new QTableWidget(0, 4, this);
    Grid->setHorizontalHeaderLabels({"Numer", "Przemieszczenie", QString::fromUtf8("Błąd przem."), ""});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // With this policy the actions added to the grid form its context menu, so the menu and the
    // shortcuts run the same handlers.
    Grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    outer->addWidget(Grid);
    Close = new QPushButton("&Zamknij", this);
    outer->addWidget(Close, 0, Qt::AlignRight);

    Mark = new QAction("&Zaznacz", this);
    Mark->setShortcut(Qt::Key_F5);
    MarkAll = new QAction("Zaznacz &wszystkie <+>", this);
    MarkAll->setShortcut(QKeySequence(Qt::KeypadModifier | Qt::Key_Plus));
    UnmarkAll = new QAction("&Odznacz wszystkie <->", this);
    UnmarkAll->setShortcut(QKeySequence(Qt::KeypadModifier | Qt::Key_Minus));
    Invert = new QAction("Z&aznacz odwrotnie <*>", this);
    Invert->setShortcut(QKeySequence(Qt::KeypadModifier | Qt::Key_Asterisk));
    for (QAction* a : {Mark, MarkAll, UnmarkAll, Invert}) Grid->addAction(a);
    connect(Mark, &QAction::triggered, this, [this] {
        // The current row is -1 when no cell is current, as in an empty grid, hence the range
        // check before indexing rows_.
        const int r = Grid->currentRow();
        if (r < 0 || r >= static_cast<int>(rows_.size())) return;
        rows_[static_cast<std::size_t>(r)].Marked = !rows_[static_cast<std::size_t>(r)].Marked;
        fill();
    });
    connect(MarkAll, &QAction::triggered, this, [this] { setMarks(1); });
    connect(UnmarkAll, &QAction::triggered, this, [this] { setMarks(0); });
    connect(Invert, &QAction::triggered, this, [this] { setMarks(2); });
    connect(Grid, &QTableWidget::cellClicked, this, [this](int r, int c) {
        // Only column 3, the mark, reacts to a click. The state is switched in rows_, and fill
        // draws it anew; the check state of the cell itself is not read back.
        if (c != 3 || r < 0 || r >= static_cast<int>(rows_.size())) return;
        rows_[static_cast<std::size_t>(r)].Marked = !rows_[static_cast<std::size_t>(r)].Marked;
        fill();
        // Keeps the cursor on the clicked row, so that F5 acts on the same point.
        Grid->setCurrentCell(r, 0);
    });
    connect(BaseButton, &QPushButton::clicked, this, [this] { LoadEpoch(true); });
    connect(CurrentButton, &QPushButton::clicked, this, [this] { LoadEpoch(false); });
    connect(Compute, &QPushButton::clicked, this, [this] { ComputeCommand(); });
    connect(Report, &QPushButton::clicked, this, [this] { ReportCommand(); });
    connect(Close, &QPushButton::clicked, this, &QDialog::accept);
    resize(640, 420);
}

// Asks for an adjustment task and loads it as the base epoch or the current one. If no file dialog
// function is set, or the user picks nothing, the loaded epochs stay as they are.
void Twyr_przefrm::LoadEpoch(bool base) {
    kavro::calc::FileDialogRequest r;
    r.caption = "Obliczenie przemieszczeń";
    r.folder = frame_.TaskFolder();
    r.filter = "Wyrównanie sieci|*.wyr";
    r.defaultExt = "wyr";
    const kavro::calc::FileDialogFunction& f = kavro::calc::TaskFileDialog();
    const std::optional<std::string> path = f ? f(r) : std::nullopt;
    if (!path || path->empty()) return;
    LoadEpochFile(base, *path);
}

void Twyr_przefrm::LoadEpochFile(bool base, const std::string& path) {
    // Accepts names ending in "wyr" in upper or lower case. The length test comes first because
    // size() is unsigned, and subtracting 3 from a shorter length would wrap round.
    if (path.size() < 3 || QString::fromStdString(path.substr(path.size() - 3)).toUpper() != "WYR") return;
    QString name = QString::fromStdString(path).section('/', -1);
    // Leaves the bare task name for the field: "dane/epoka1.wyr" gives "epoka1", with the four
    // characters of the extension and its dot cut off. The report uses the same text as the
    // epoch's name.
    name.chop(4);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    (base ? base_ : current_) = ReadEpochHeights(path);
    QApplication::restoreOverrideCursor();
    (base ? BaseField : CurrentField)->setText(name);
    // With a base already named, loading the current epoch computes at once, so choosing base and
    // then current fills the grid without a press of the button.
    if (!base && !BaseField->text().isEmpty()) ComputeCommand();
}

// Needs heights in both epochs. If either is empty a message says which one, and the previous rows
// and grid stay. Otherwise rows_ is replaced as a whole, so marks set by hand are lost.
void Twyr_przefrm::ComputeCommand() {
    if (base_.empty()) {
        kavro::ui::showInformation("Brak wyrównanych wysokości w danych wyjściowych");
        return;
    }
    if (current_.empty()) {
        kavro::ui::showInformation("Brak wyrównanych wysokości w danych aktualnych");
        return;
    }
    rows_ = ComputeDisplacements(base_, current_);
    fill();
}

void Twyr_przefrm::setMarks(int mode) {
    // Mode 2 inverts each mark; otherwise mode 1 sets them all and mode 0 clears them all.
    for (DisplacementRow& r : rows_) r.Marked = mode == 2 ? !r.Marked : mode == 1;
    fill();
}

// Redraws the whole grid from rows_ and has to follow each change to it. Grid row i is rows_[i],
// which the mark handlers count on, so the grid must not be sorted on its own. setItem takes
// ownership of the new item and deletes the one it replaces.
void Twyr_przefrm::fill() {
    const int hd = frame_.Env.Options.HDecimals;
    Grid->setRowCount(static_cast<int>(rows_.size()));
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const DisplacementRow& r = rows_[static_cast<std::size_t>(i)];
        auto cell = [&](int c, const QString& t) {
            auto* item = new QTableWidgetItem(t);
            if (c > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Grid->setItem(i, c, item);
        };
        cell(0, QString::fromStdString(r.Number));
        // A displacement or error that is not present gives an empty cell, so that it cannot be
        // taken for a measured zero.
        cell(1, Present(r.Displacement) ? QString::number(r.Displacement, 'f', hd) : QString());
        cell(2, Present(r.DisplacementError) ? QString::number(r.DisplacementError, 'f', hd) : QString());
        auto* mark = new QTableWidgetItem;
        // These flags leave out selection and editing; the cell serves only as a check box.
        mark->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        mark->setCheckState(r.Marked ? Qt::Checked : Qt::Unchecked);
        Grid->setItem(i, 3, mark);
    }
}

// Writes the displacement report to the report file and then enters it in the registry. Returns
// true only if both steps succeed; an error in either is shown to the user.
bool Twyr_przefrm::ReportCommand() {
    TReportOutput fallback;
    // Uses the environment's output settings when there are some, otherwise a default object that
    // lives only for this call.
    TReportOutput& out = frame_.Env.Output ? *frame_.Env.Output : fallback;
    // The journal is switched off while this report is written. The settings object may belong to
    // the environment, so the old value is put back after success and after a caught error alike.
    const bool journal = out.ResultsJournal;
    out.ResultsJournal = false;
    AdjustReportFormat f = frame_.ReportFormat();
    // The cell separator comes from the output settings in use and replaces the one in the
    // controller's format.
    f.Separator = out.CellSeparator;
    bool written = true;
    try {
        TReportFile file;
        OpenReportFile(file, out, frame_.ProjectDir());
        for (const AdjustReportLine& l :
             DisplacementReportLines(rows_, BaseField->text().toStdString(), CurrentField->text().toStdString(), f))
            WriteReportLine(l.Text, l.Kind, file, out);
        file.Close();
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        written = false;
    }
    out.ResultsJournal = journal;
    // A report that was not fully written is not registered. The test stands after the journal
    // flag is restored, so this early return cannot leave it off.
    if (!written) return false;
    ReportSaveContext ctx;
    ctx.projectDir = frame_.ProjectDir();
    // The context holds a pointer to the environment's options, not a copy.
    ctx.options = &frame_.Env.Options;
    ctx.user = frame_.Env.User;
    try {
        SaveReportToRegistry(0, "", "", ctx);
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return false;
    }
    return true;
}
