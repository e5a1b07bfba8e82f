/*
 * Shows the transformation window and passes each user action to the controller, which owns the
 * rows, the options and the computing. Two table models read and write the controller's rows in
 * place, so the grids hold no copy of their own. Handlers follow one path: copy the system widgets
 * into the task where the command needs them, run the command, then call RefreshAll, which resets
 * both models and updates column widths, page and caption. Tab 0 stands for two different pages,
 * the adjustment grid or the system choice, and the mode decides which. A guard flag keeps the
 * combo boxes from writing back into the task while they are being filled from it.
 */
#include "compute/transform/window/TTransfrm.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "compute/coords/Ttransf_uklad_l.h"
#include "compute/transform/angles.h"
#include "compute/transform/window/Tco_druk4_dlg.h"
#include "core/services/textformat.h"
#include "devices/window/Tterminal_dlg.h"
#include "settings/paths.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::transform {

// The rows of one grid, bound in place to the controller's rows.
class TransformRowsModel : public QAbstractTableModel {
public:
    // The flag is fixed for the life of the model and picks both the row vector and the column
    // layout, so the two grids share one class.
    TransformRowsModel(TransformController& c, bool adjustment, QObject* parent)
        : QAbstractTableModel(parent), c_(c), adjustment_(adjustment) {}

    // A const method can hand out writable rows because the controller is held by reference.
    // Nothing is cached: after the controller changes the rows, the views need reset() to notice.
    std::vector<TransformRow>& rows() const { return adjustment_ ? c_.Task.adjustment : c_.Task.transformed; }
    int rowCount(const QModelIndex& = {}) const override { return static_cast<int>(rows().size()); }
    // Both column tables in field() have exactly 11 entries, and so does the heading list; a
    // change of this number must go with all three.
    int columnCount(const QModelIndex& = {}) const override { return 11; }

    // The adjustment grid has fixed headings, while those of the transformed grid follow the mode
    // and the chosen systems. With a primary blh system in between-systems mode, columns 3, 4 and
    // 5 read "B p", "L p" and "H p"; with xyz the last becomes "Z p".
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
        static const char* const adj[] = {"Lp", "Numer", "Kod", "X p", "Y p", "Numer", "Kod", "X w", "Y w", "popr. X", "popr. Y "};
        if (adjustment_) return QString::fromUtf8(adj[section]);
        const bool between = c_.Task.mode == TransformMode::BetweenSystems;
        // k is the place within the coordinate triple: 0, 1 or 2. Outside between-systems mode geo
        // is false, so a geographic choice left in the task does not alter the headings.
        auto coord = [&](const SystemChoice& s, int k, const char* side) {
            const bool geo = between && s.geographic();
            if (k == 2) return QString::fromUtf8(geo && s.xyz() ? "Z " : "H ") + side;
            if (geo && s.blh()) return QString::fromUtf8(k == 0 ? "B " : "L ") + side;
            return QString::fromUtf8(k == 0 ? "X " : "Y ") + side;
        };
        switch (section) {
        case 0: return QStringLiteral("Lp");
        case 1: case 6: return QStringLiteral("Numer");
        case 2: case 7: return QStringLiteral("Kod");
        case 3: case 4: case 5: return coord(c_.Task.primary, section - 3, "p");
        // Sections 8, 9 and 10 arrive here and become k = 0, 1 and 2 of the secondary side.
        default: return coord(c_.Task.secondary, section - 8, "w");
        }
    }

    // Which side and field a column is: side 0 primary, 1 secondary;
    // field 0 number, 1 code, 2 X, 3 Y, 4 H, 5 vX, 6 vY; -1 Lp.
    std::pair<int, int> field(int col) const {
        // The same column means different things in the two grids: column 7 is {1, 2}, the
        // secondary X, in the adjustment grid, but {1, 1}, the secondary code, in the transformed
        // one. Code that handles cells therefore goes through this mapping and not through raw
        // column numbers.
        if (col == 0) return {0, -1};
        if (adjustment_) {
            static const std::pair<int, int> f[] = {{0, -1}, {0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {0, 5}, {0, 6}};
            return f[col];
        }
        static const std::pair<int, int> f[] = {{0, -1}, {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}};
        return f[col];
    }

    // The mode is tested as well as the system, because a blh choice stays in the task when the
    // user goes to Helmert or affine, where X and Y are plain numbers. H is never an angle.
    bool angleCell(int side, int f) const {
        const SystemChoice& s = side == 0 ? c_.Task.primary : c_.Task.secondary;
        return c_.Task.mode == TransformMode::BetweenSystems && s.blh() && (f == 2 || f == 3);
    }

    // Display and edit text are the same except for angles, where FormatAngle is told which of the
    // two is wanted. Other roles get an empty QVariant, which leaves the view's defaults.
    QVariant data(const QModelIndex& i, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        // Answered before the field lookup, since this column has no field; the number is the row
        // position counted from 1 and is not stored.
        if (i.column() == 0) return i.row() + 1;
        const auto [side, f] = field(i.column());
        const TransformRow& r = rows()[static_cast<std::size_t>(i.row())];
        const PointRecord& p = side == 0 ? r.p : r.w;
        double v = NoValue;
        switch (f) {
        case 0: return QString::fromStdString(p.number);
        case 1: return QString::fromStdString(p.code);
        case 2: v = p.X; break;
        case 3: v = p.Y; break;
        case 4: v = p.H; break;
        // Residuals are matched to rows by index alone, so the vector must have an entry for each
        // adjustment row shown. Fields 5 and 6 occur only in the adjustment layout, so the
        // transformed grid does not get here.
        case 5: v = c_.Residuals[static_cast<std::size_t>(i.row())].vX; break;
        case 6: v = c_.Residuals[static_cast<std::size_t>(i.row())].vY; break;
        }
        // An absent value gives an empty cell, not a zero; setData does the reverse and turns an
        // emptied plain-number cell into NoValue.
        if (!present(v)) return QString();
        const int dec = c_.Env.Options.XYDecimals;
        if (angleCell(side, f)) return QString::fromStdString(FormatAngle(v, c_.AngleFormat, dec, role == Qt::DisplayRole));
        return QString::fromStdString(FloatToText(f == 4 ? c_.Env.Options.HDecimals : dec, v));
    }

    // Row numbers and residuals are read-only. In the transformed grid the secondary number stays
    // editable, the secondary code only while codes are edited, and the secondary X, Y and H not
    // at all.
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        const auto [side, f] = field(i.column());
        if (i.column() == 0 || f >= 5) return fl;
        if (!adjustment_ && side == 1 && (f >= 2 || (f == 1 && !c_.EditCodes))) return fl;  // results
        return fl | Qt::ItemIsEditable;
    }

    // Takes one of three paths: a number may bring a whole point with it, a code is cut to 5
    // characters, and a coordinate is parsed as an angle or a decimal. False is returned just for
    // a foreign role; text that is not a number is accepted and empties the value.
    bool setData(const QModelIndex& i, const QVariant& value, int role) override {
        if (role != Qt::EditRole) return false;
        const auto [side, f] = field(i.column());
        TransformRow& r = rows()[static_cast<std::size_t>(i.row())];
        PointRecord& p = side == 0 ? r.p : r.w;
        const std::string text = value.toString().trimmed().toStdString();
        if (f == 0) {
            // A number found in the work table (or the base table) fills the whole side.
            PointRecord found;
            // Cut before the lookup, so the number searched for is no longer than the one a record
            // can hold.
            found.number = kavro::text::leftChars(text, PointRecord::NumberLength);
            // On success the found record replaces the side completely, coordinates included, so
            // whatever was typed there before is lost. Several cells change at once, hence the
            // signal for the entire row and the early return.
            if (c_.FetchPoint(found)) {
                found.code = kavro::text::leftChars(found.code, 5);
                p = found;
                c_.MarkModified();
                emit dataChanged(index(i.row(), 0), index(i.row(), columnCount() - 1));
                return true;
            }
            // The point was not found: the number changes and the row keeps its code and
            // coordinates.
            p.number = found.number;
        }
        else if (f == 1) p.code = kavro::text::leftChars(text, 5);
        else {
            // Stays NoValue for empty text, which is how a user deletes a coordinate.
            double v = NoValue;
            if (angleCell(side, f)) {
                v = ParseAngle(text, c_.AngleFormat);
            } else if (!text.empty()) {
                QString t = QString::fromStdString(text);
                t.replace(',', '.');
                bool ok = false;
                v = t.toDouble(&ok);
                if (!ok) v = NoValue;
            }
            (f == 2 ? p.X : f == 3 ? p.Y : p.H) = v;
        }
        c_.MarkModified();
        emit dataChanged(i, i);
        return true;
    }

    // Needed after the controller has changed rows, mode or options behind the model. A reset
    // makes the view drop its current cell and selection, so a handler that needs the current row
    // must read it before RefreshAll.
    void reset() {
        beginResetModel();
        endResetModel();
    }

private:
    // Held by reference and not owned: the controller has to outlive the model.
    TransformController& c_;
    bool adjustment_;
};

}  // namespace kavro::transform

using namespace kavro::transform;

namespace {

// The hint serves as both caption and tooltip, and the name becomes the Qt object name, by which
// the button can be found.
QToolButton* button(QToolBar* bar, QWidget* parent, const char* name, const char* hint, bool checkable = false) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setText(QString::fromUtf8(hint));
    b->setToolTip(QString::fromUtf8(hint));
    b->setCheckable(checkable);
    bar->addWidget(b);
    return b;
}

QComboBox* combo(QWidget* parent, const char* name, std::initializer_list<const char*> items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromUtf8(name));
    for (const char* i : items) c->addItem(QString::fromUtf8(i));
    // Qt selects the first item by itself when a combo gets its first entry. This undoes that, so
    // that -1 goes on meaning "nothing chosen".
    c->setCurrentIndex(-1);
    return c;
}

}  // namespace

// The build order matters: buttons and pages first, then menus that attach to them, then the
// widgets filled from the task, and last SetMode, which names tab 0, picks its page and makes the
// first refresh.
TTransfrm::TTransfrm(TransformController& controller, QWidget* parent) : QWidget(parent), c_(controller) {
    // "Transmituj z instrumentu" reads what the serial terminal captured.
    if (!c_.RunTerminalDialog)
        c_.RunTerminalDialog = [this] {
            // The inputs are built at each run, so a changed recorder port applies the next time.
            // The log path has to be the file that TransmitFromInstrument imports afterwards.
            kavro::devices::TerminalInputs t;
            t.portName = c_.Env.Options.RecorderPort;
            t.comIniPath = ProgramBinFile("com.INI");
            t.logPath = ProgramBinFile("transm.log");
            return kavro::devices::RunTerminal(t, this);
        };
    setObjectName(QStringLiteral("TTransfrm"));
    auto* box = new QVBoxLayout(this);
    // The tool row keeps the window's width: what does not fit goes to its
    // "»" button.
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("Panel1"));
    box->addWidget(bar);
    NewBtn = button(bar, this, "NewBtn", "Nowe dane");
    OpenBtn = button(bar, this, "OpenBtn", "Otwórz zadanie");
    SaveBtn = button(bar, this, "SaveBtn", "Zapisz zadanie");
    oblbtn = button(bar, this, "oblbtn", "Wykonaj obliczenia");
    rap_btn = button(bar, this, "rap_btn", "Raport");
    printbtn = button(bar, this, "printbtn", "Drukuj wyniki");
    rysbtn = button(bar, this, "rysbtn", "Rysunek");
    helmertabtn = button(bar, this, "helmertabtn", "Transformacja Helmerta", true);
    afinicznabtn = button(bar, this, "afinicznabtn", "Transformacja afiniczna", true);
    miedzyukladbtn = button(bar, this, "miedzyukladbtn", "Transformacja między układami", true);
    auto* group = new QButtonGroup(this);
    // Clicking the mode that is already on leaves it on, so one mode is always marked.
    group->setExclusive(true);
    for (QToolButton* b : {helmertabtn, afinicznabtn, miedzyukladbtn}) group->addButton(b);
    kody_check = button(bar, this, "kody_check", "Edycja kodów punktów", true);
    h_check = button(bar, this, "h_check", "Pokaż kolumnę H w punktach transformowanych", true);
    SpeedButton2 = button(bar, this, "SpeedButton2", "Zamień układ pierwotny z wtórnym w punktach dostosowania");
    SpeedButton1 = button(bar, this, "SpeedButton1", "Współczynniki transformacji Helmerta");
    SpeedButton3 = button(bar, this, "SpeedButton3", "Format wprowadzanych danych");
    transm = button(bar, this, "transm", "Transmisje z rejestratorów");
    co_druk = button(bar, this, "co_druk", "Co do raportu ?");
    PasteBtn = button(bar, this, "PasteBtn", "Wklej współrzędne");
    CloseBtn = button(bar, this, "CloseBtn", "Zamknij moduł");

    // Page indexes are 0 adjustment grid, 1 transformed grid and 2 system choice, in the order of
    // the addWidget calls below. selectTab and currentGrid rely on these numbers.
    Pages = new QStackedWidget(this);
    box->addWidget(Pages, 1);
    adjModel_ = new TransformRowsModel(c_, true, this);
    trModel_ = new TransformRowsModel(c_, false, this);
    tabela2 = new QTableView(this);
    tabela2->setObjectName(QStringLiteral("tabela2"));
    tabela2->setModel(adjModel_);
    tabela = new QTableView(this);
    tabela->setObjectName(QStringLiteral("tabela"));
    tabela->setModel(trModel_);
    for (QTableView* t : {tabela2, tabela}) t->verticalHeader()->hide();
    Pages->addWidget(tabela2);
    Pages->addWidget(tabela);
    auto* systems = new QWidget(this);
    buildSystems(systems);
    Pages->addWidget(systems);
    header1 = new QLabel(this);
    header1->setObjectName(QStringLiteral("header1"));
    box->addWidget(header1);
    for (int page : {0, 1}) {
        QTableView* grid = page == 0 ? tabela2 : tabela;
        // A view gets a new selection model with setModel, so this connection has to come after
        // the models are set.
        connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, page](const QModelIndex& at) {
                    if (const char* t = TransformController::CellMeaning(page, at.column()))
                        header1->setText(QString::fromUtf8(t));
                });
    }
    Tabs = new QTabBar(this);
    Tabs->setShape(QTabBar::RoundedSouth);
    // Left without text here because the caption depends on the mode; SetMode fills it in.
    Tabs->addTab(QString());
    Tabs->addTab(QStringLiteral("Punkty &transformowane"));
    box->addWidget(Tabs);

    connect(Tabs, &QTabBar::currentChanged, this, [this](int t) { selectTab(t); });
    // The mode buttons use clicked, which setChecked does not emit, so the setChecked calls inside
    // SetMode do not start SetMode again.
    connect(helmertabtn, &QToolButton::clicked, this, [this] { SetMode(TransformMode::Helmert); });
    connect(afinicznabtn, &QToolButton::clicked, this, [this] { SetMode(TransformMode::Affine); });
    connect(miedzyukladbtn, &QToolButton::clicked, this, [this] { SetMode(TransformMode::BetweenSystems); });
    connect(oblbtn, &QToolButton::clicked, this, [this] {
        // The combo boxes store each change at once, but the two check boxes and the file name
        // have no handler of their own. Commands that depend on them must collect them first, or
        // they would work with old values.
        systemsFromWidgets();
        c_.ComputeCommand();
        RefreshAll();
    });
    connect(rap_btn, &QToolButton::clicked, this, [this] {
        systemsFromWidgets();
        c_.ReportCommand();
        RefreshAll();
    });
    connect(printbtn, &QToolButton::clicked, this, [this] {
        systemsFromWidgets();
        c_.PrintResults();
        RefreshAll();
    });
    connect(rysbtn, &QToolButton::clicked, this, [this] {
        systemsFromWidgets();
        // Set just for the sketch, so that the computation behind it shows no parameter boxes; the
        // next ordinary compute has to show them again.
        c_.SilentCompute = true;
        c_.SketchCommand();
        c_.SilentCompute = false;
        RefreshAll();
    });
    connect(NewBtn, &QToolButton::clicked, this, [this] {
        // Tells the controller which tab is in front before the clear command runs.
        c_.CurrentPage = CurrentPage();
        c_.ClearCommand(false);
        RefreshAll();
    });
    connect(OpenBtn, &QToolButton::clicked, this, [this] {
        // After a successful load the widgets must take over the task's systems before anything
        // calls systemsFromWidgets; otherwise the old choices on screen would overwrite the loaded
        // ones.
        if (c_.OpenCommand()) systemsToWidgets();
        RefreshAll();
    });
    connect(SaveBtn, &QToolButton::clicked, this, [this] {
        systemsFromWidgets();
        c_.SaveCommand();
        RefreshAll();
    });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] {
        c_.SwapAdjustmentSides();
        RefreshAll();
    });
    // The flag affects more than the look: it unlocks the secondary code cells in flags() and
    // enters into the column widths, so a full refresh follows.
    connect(kody_check, &QToolButton::toggled, this, [this](bool on) {
        c_.EditCodes = on;
        RefreshAll();
    });
    connect(h_check, &QToolButton::toggled, this, [this](bool on) {
        c_.ShowH = on;
        RefreshAll();
    });
    connect(PasteBtn, &QToolButton::clicked, this, [this] { paste(); });
    connect(CloseBtn, &QToolButton::clicked, this, [this] {
        // The window does not close itself; its host decides. With no callback set the button does
        // nothing.
        if (OnCloseRequest) OnCloseRequest();
    });
    buildMenus();
    systemsToWidgets();
    SetMode(c_.Task.mode);
}

// Builds the grids' context menu, the drop-down menus of the tool buttons and the row-edit
// shortcuts. It needs the grids and buttons to exist already, and runs once, since a second call
// would connect everything twice.
void TTransfrm::buildMenus() {
    auto act = [](QMenu* m, const char* name, const char* caption, bool checkable = false) {
        QAction* a = m->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(name));
        a->setCheckable(checkable);
        return a;
    };
    GridMenu = new QMenu(this);
    QMenu* numbers = GridMenu->addMenu(QString::fromUtf8("Zanumeruj pkt obliczane"));
    auto ask = [](const char* caption, const char* prompt, const char* initial) {
        return kavro::ui::current().inputText(caption, prompt, initial);
    };
    connect(act(numbers, "nowe_numery", "Wpisz nowe numery"), &QAction::triggered, this, [this, ask] {
        // A cancelled question gives no value and the numbers stay as they are; the refresh that
        // follows then changes no data.
        if (auto a = ask("Numer pierwszego punktu", "Nr=", "1")) c_.NumberFrom(*a);
        RefreshAll();
    });
    connect(act(numbers, "przyrostek", "Dodaj przyrostek do istniejących"), &QAction::triggered, this, [this, ask] {
        if (auto a = ask("Przyrostek", "", "")) c_.AddSuffix(*a);
        RefreshAll();
    });
    connect(act(numbers, "przepisz", "Przepisz numery z układu pierwotnego i dodaj przyrostek"), &QAction::triggered, this,
            [this, ask] {
                if (auto a = ask("Przyrostek", "", "")) c_.CopyNumbersWithSuffix(*a);
                RefreshAll();
            });
    QMenu* haus = GridMenu->addMenu(QString::fromUtf8("Transformacja Helmerta -> poprawki Hausbrandta"));
    QAction* on = act(haus, "popr_haus", "włączone", true);
    QAction* off = act(haus, "popr_haus1", "wyłączone", true);
    QMenu* err = GridMenu->addMenu(QString::fromUtf8("Transformacja Helmerta -> błąd transformacji"));
    QAction* n2 = act(err, "blad_n_2", "dzielenie przez n-2", true);
    QAction* n = act(err, "blad_n_21", "dzielenie przez n (gdzie n ilość punktów dostosowania)", true);
    // Each on/off pair behaves like radio buttons without an action group. Qt unticks a ticked
    // item when it is clicked, so after each choice both marks are set again from the task's flag.
    auto sync = [this, on, off, n2, n] {
        on->setChecked(c_.Task.hausbrandt);
        off->setChecked(!c_.Task.hausbrandt);
        n2->setChecked(c_.Task.divideByNMinus2);
        n->setChecked(!c_.Task.divideByNMinus2);
    };
    // Synchronised at each opening too, because the flags are part of the task and can change
    // without this menu.
    connect(GridMenu, &QMenu::aboutToShow, this, sync);
    connect(on, &QAction::triggered, this, [this, sync] { c_.Task.hausbrandt = true; sync(); });
    connect(off, &QAction::triggered, this, [this, sync] { c_.Task.hausbrandt = false; sync(); });
    connect(n2, &QAction::triggered, this, [this, sync] { c_.Task.divideByNMinus2 = true; sync(); });
    connect(n, &QAction::triggered, this, [this, sync] { c_.Task.divideByNMinus2 = false; sync(); });
    for (QTableView* t : {tabela2, tabela}) {
        t->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(t, &QWidget::customContextMenuRequested, this, [this, t](const QPoint& at) {
            // For a scroll area such as a table view the position is in viewport coordinates, so
            // it is mapped from the viewport; mapping from the view would be off by the headers.
            GridMenu->popup(t->viewport()->mapToGlobal(at));
        });
    }

    pm_kat_format = new QMenu(this);
    // The position in this list is the value stored in AngleFormat: picking the third sample
    // stores 2. New formats must keep that correspondence.
    const char* formats[] = {"11°22'33,33\"", "11,2345678°", "11,23456 grad"};
    for (int f = 0; f < 3; ++f) {
        QAction* a = act(pm_kat_format, ("format" + std::to_string(f)).c_str(), formats[f], true);
        connect(a, &QAction::triggered, this, [this, f] {
            c_.AngleFormat = f;
            RefreshAll();
        });
    }
    connect(pm_kat_format, &QMenu::aboutToShow, this, [this] {
        // Indexing actions() by format works as long as this menu holds these three entries first
        // and in this order.
        for (int f = 0; f < 3; ++f) pm_kat_format->actions()[f]->setChecked(c_.AngleFormat == f);
    });
    SpeedButton3->setMenu(pm_kat_format);
    SpeedButton3->setPopupMode(QToolButton::InstantPopup);

    // u and v are stored together after both have been answered. If u is entered and the question
    // for v is cancelled, neither changes, so the task never holds a mixed pair.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        auto read = [](const char* prompt, double v) -> std::optional<double> {
            const auto a = kavro::ui::current().inputText("Współczynniki transformacji", prompt, FloatToText(15, v));
            if (!a) return std::nullopt;
            QString t = QString::fromStdString(*a).trimmed().replace(',', '.');
            bool ok = false;
            const double d = t.toDouble(&ok);
            // Text that is not a number ends the input just like a cancel, without a message;
            // "0,9998" is read as 0.9998.
            return ok ? std::optional<double>(d) : std::nullopt;
        };
        const auto u = read("Współczynnik u =", c_.Task.givenU);
        if (!u) return;
        const auto v = read("Współczynnik v =", c_.Task.givenV);
        if (!v) return;
        c_.Task.givenU = *u;
        c_.Task.givenV = *v;
    });

    transm_pm = new QMenu(this);
    connect(act(transm_pm, "transm_pm_z_pliku", "Importuj z pliku"), &QAction::triggered, this, [this] {
        // Import replaces row data, so unsaved changes are asked about first; answer 3 abandons it
        // before a file is chosen. The instrument command below has no such test because the
        // controller asks there itself.
        if (c_.Modified && c_.AskUnsaved() == 3) return;
        std::optional<std::string> file;
        // A host can supply its own file choice in place of the Qt dialog. Either way an empty
        // result means that nothing is imported.
        if (ChooseImportFile) {
            file = ChooseImportFile();
        } else {
            const QString f = QFileDialog::getOpenFileName(this, QString(), QString::fromStdString(c_.ProjectDir()),
                                                           QString::fromUtf8("Pliki tekstowe (*.txt);;Wszystkie pliki (*.*)"));
            if (!f.isEmpty()) file = f.toStdString();
        }
        if (!file) return;
        c_.ImportReceivedPoints(*file);
        RefreshAll();
    });
    connect(act(transm_pm, "transm_pm_z_instru", "Transmituj z instrumentu"), &QAction::triggered, this, [this] {
        c_.CurrentPage = CurrentPage();
        c_.TransmitFromInstrument();
        RefreshAll();
    });
    PopupMenu2 = new QMenu(this);
    connect(act(PopupMenu2, "uklad_pierwotny", "Układ pierwotny"), &QAction::triggered, this, [this] {
        c_.PasteAdjustment(false);
        RefreshAll();
    });
    connect(act(PopupMenu2, "uklad_wtorny", "Układ wtórny"), &QAction::triggered, this, [this] {
        c_.PasteAdjustment(true);
        RefreshAll();
    });
    GridMenu->addSeparator();
    InsertRowAction = act(GridMenu, "Wstawlinie1", "&Wstaw linie");
    DeleteRowAction = act(GridMenu, "Kasujlinie1", "&Kasuj linie");
    InsertRowAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    DeleteRowAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    for (QAction* a : {InsertRowAction, DeleteRowAction}) {
        // The actions are added to this widget as well as to the menu, and this context lets the
        // keys work while focus is in the window or a child such as a grid, but not elsewhere in
        // the program.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, [this, a] {
            int page = 0;
            // currentGrid also yields the page number, 0 or 1, in the numbering InsertRowAt and
            // DeleteRowAt expect. With no grid in front or no current cell the command does
            // nothing.
            QTableView* grid = currentGrid(page);
            if (!grid || !grid->currentIndex().isValid()) return;
            const int row = grid->currentIndex().row();
            if (a == InsertRowAction) c_.InsertRowAt(page, row);
            else c_.DeleteRowAt(page, row);
            RefreshAll();
        });
    }
    connect(co_druk, &QToolButton::clicked, this, [this] {
        Tco_druk4_dlg d(this);
        if (RunReportDialog) RunReportDialog(d);
        else d.exec();
        // The columns are read again however the dialog ended; its result is not looked at.
        c_.LoadReportColumns();
    });
    transm->setMenu(transm_pm);
    transm->setPopupMode(QToolButton::InstantPopup);
}

TTransfrm::~TTransfrm() = default;

// Builds the same set of combo boxes for the primary and the secondary side, plus the options.
// List positions are what SystemChoice stores, so entries must not be reordered: "1965" is main =
// 1 and "3 - Strefa" is z65 = 2.
void TTransfrm::buildSystems(QWidget* page) {
    auto* lay = new QHBoxLayout(page);
    for (int side = 0; side < 2; ++side) {
        auto* g = new QGroupBox(QString::fromUtf8(side == 0 ? "Układ Pierwotny" : "Układ Wtórny"), page);
        auto* f = new QFormLayout(g);
        const bool p = side == 0;
        QComboBox* main = combo(g, p ? "pier_" : "wtor_",
                                {"układ „ 1942 ”", "układ „ 1965 ”", "układ „ 1992 ”", "układ „ 2000 ”", "geograficzny/kartezjanski"});
        // The local entry takes index 5 and is there only when local systems are defined; a task
        // that names it where none exist is shown with no main system.
        if (!LocalSystemList.empty()) main->addItem(QString::fromUtf8("układ lokalny"));
        main->setCurrentIndex(-1);
        QComboBox* s42 = combo(g, p ? "pier42" : "wtor42",
                               {"południk 15°", "południk 18°", "południk 21°", "południk 24°", "południk 15°(6)", "południk 21°(6)"});
        QComboBox* s65 = combo(g, p ? "pier65" : "wtor65", {"1 - Strefa", "2 - Strefa", "3 - Strefa", "4 - Strefa", "5 - Strefa"});
        QComboBox* s20 = combo(g, p ? "pier20" : "wtor20", {"południk 15°", "południk 18°", "południk 21°", "południk 24°", "południk 27°"});
        QComboBox* sg = combo(g, p ? "pier_g" : "wtor_g",
                              {"blh (e. GRS-80)", "blh (e. Krasowskiego)", "xyz (e. GRS-80)", "xyz (e. Krasowskiego)"});
        QComboBox* sl = combo(g, p ? "pier_l" : "wtor_l", {});
        for (const LocalSystemEntry& e : LocalSystemList) sl->addItem(QString::fromStdString(e.Name));
        // The list was empty when combo() cleared the choice, so the first name added above
        // selected itself and has to be cleared again.
        sl->setCurrentIndex(-1);
        f->addRow(main);
        f->addRow(QString::fromUtf8("Układ „1942”"), s42);
        f->addRow(QString::fromUtf8("Układ „1965”"), s65);
        f->addRow(QString::fromUtf8("Układ „2000”"), s20);
        f->addRow(QString::fromUtf8("Układ geograficzny/kartezjanski"), sg);
        f->addRow(QString::fromUtf8("Układ lokalny"), sl);
        lay->addWidget(g);
        (p ? pier_ : wtor_) = main;
        (p ? pier42 : wtor42) = s42;
        (p ? pier65 : wtor65) = s65;
        (p ? pier20 : wtor20) = s20;
        (p ? pier_g : wtor_g) = sg;
        (p ? pier_l : wtor_l) = sl;
        for (QComboBox* cb : {main, s42, s65, s20, sg, sl})
            connect(cb, &QComboBox::currentIndexChanged, this, [this] {
                // Lets programmatic filling pass without touching the task; see systemsToWidgets.
                if (syncing_) return;
                systemsFromWidgets();
                // Headings, angle cells and column widths depend on the chosen systems, so the
                // grids are rebuilt at once.
                RefreshAll();
            });
    }
    auto* opts = new QVBoxLayout;
    cb_kor = new QCheckBox(QString::fromUtf8("przy transformacji między układami 65 i 2000 uwzględnij korekty globalne"), page);
    cb_txt = new QCheckBox(QString::fromUtf8("transformacja pliku tekstowego z układu 1965"), page);
    f_txt = new QLineEdit(page);
    f_txt->setObjectName(QStringLiteral("f_txt"));
    opts->addWidget(cb_kor);
    opts->addWidget(cb_txt);
    opts->addWidget(f_txt);
    opts->addStretch();
    lay->addLayout(opts);
}

// Copies the widgets into the task as they are, including -1 for a combo with no choice; nothing
// is checked here.
void TTransfrm::systemsFromWidgets() {
    auto read = [](SystemChoice& s, QComboBox* m, QComboBox* a, QComboBox* b, QComboBox* c, QComboBox* g, QComboBox* l) {
        s.main = m->currentIndex();
        s.m42 = a->currentIndex();
        s.z65 = b->currentIndex();
        s.m20 = c->currentIndex();
        s.geo = g->currentIndex();
        s.local = l->currentIndex();
    };
    read(c_.Task.primary, pier_, pier42, pier65, pier20, pier_g, pier_l);
    read(c_.Task.secondary, wtor_, wtor42, wtor65, wtor20, wtor_g, wtor_l);
    c_.Task.globalCorrections = cb_kor->isChecked();
    c_.TextFileMode = cb_txt->isChecked();
    c_.TextFile = f_txt->text().toStdString();
}

void TTransfrm::systemsToWidgets() {
    // Without the guard, the first setCurrentIndex would run systemsFromWidgets, which would copy
    // the combos not yet filled over the task. As write() reads the task by reference, it would
    // then go on with those old values.
    syncing_ = true;
    auto write = [](const SystemChoice& s, QComboBox* m, QComboBox* a, QComboBox* b, QComboBox* c, QComboBox* g, QComboBox* l) {
        // An index past the end of the list is shown as no choice: main = 5 with 5 entries gives
        // -1.
        m->setCurrentIndex(s.main < m->count() ? s.main : -1);
        a->setCurrentIndex(s.m42 < a->count() ? s.m42 : -1);
        b->setCurrentIndex(s.z65 < b->count() ? s.z65 : -1);
        c->setCurrentIndex(s.m20 < c->count() ? s.m20 : -1);
        g->setCurrentIndex(s.geo < g->count() ? s.geo : -1);
        l->setCurrentIndex(s.local < l->count() ? s.local : -1);
    };
    write(c_.Task.primary, pier_, pier42, pier65, pier20, pier_g, pier_l);
    write(c_.Task.secondary, wtor_, wtor42, wtor65, wtor20, wtor_g, wtor_l);
    cb_kor->setChecked(c_.Task.globalCorrections);
    syncing_ = false;
}

// Serves both the mode buttons and the start of the window, so it sets the button marks itself and
// does not count on a click having done so.
void TTransfrm::SetMode(TransformMode mode) {
    c_.Task.mode = mode;
    helmertabtn->setChecked(mode == TransformMode::Helmert);
    afinicznabtn->setChecked(mode == TransformMode::Affine);
    miedzyukladbtn->setChecked(mode == TransformMode::BetweenSystems);
    Tabs->setTabText(0, mode == TransformMode::BetweenSystems ? QString::fromUtf8("&Układy odniesienia")
                                                              : QString::fromUtf8("Punkty &dostosowania"));
    // A mode change leaves the tab index alone, so no currentChanged signal comes, yet tab 0 may
    // now need the other page.
    selectTab(Tabs->currentIndex());
    RefreshAll();
}

// Tab 1 is page 1 in each mode, while tab 0 becomes page 2 between systems and page 0 otherwise.
// The controller is given the tab number, so its CurrentPage is 0 for the systems page too.
void TTransfrm::selectTab(int tab) {
    if (tab == 1) Pages->setCurrentIndex(1);
    else Pages->setCurrentIndex(c_.Task.mode == TransformMode::BetweenSystems ? 2 : 0);
    c_.CurrentPage = tab < 0 ? 0 : tab;
    // Paste and the row edits belong to the grids, not to the systems page.
    const bool grid = Pages->currentIndex() != 2;
    if (PasteBtn) PasteBtn->setEnabled(grid);
    for (QAction* a : {InsertRowAction, DeleteRowAction})
        if (a) a->setEnabled(grid);
}

// Sets page even when it returns null, in which case page is 2 and must not be passed on to the
// row commands.
QTableView* TTransfrm::currentGrid(int& page) const {
    page = Pages->currentIndex();
    if (page == 0) return tabela2;
    if (page == 1) return tabela;
    return nullptr;
}

// Transformed points have one place to go, so they are pasted at once. Adjustment rows have two
// sides, and the menu under the button asks which one; its actions do the pasting and refreshing.
void TTransfrm::paste() {
    int page = 0;
    if (!currentGrid(page)) return;  // nothing on the systems page
    if (page == 1) {
        c_.PasteTransformed();
        RefreshAll();
        return;
    }
    PopupMenu2->popup(PasteBtn->mapToGlobal(QPoint(0, PasteBtn->height())));
}

// The tab bar reports -1 when no tab is current, which counts as the first tab here.
int TTransfrm::CurrentPage() const { return Tabs->currentIndex() < 0 ? 0 : Tabs->currentIndex(); }

// The common last step of the handlers: it shows the controller's whole state again and does not
// try to track what changed. It does not read or fill the system widgets.
void TTransfrm::RefreshAll() {
    adjModel_->reset();
    trModel_->reset();
    // Code columns only while codes are edited; H columns while shown or xyz.
    for (int page : {0, 1}) {
        QTableView* t = page == 0 ? tabela2 : tabela;
        const std::vector<int> widths = c_.ColumnWidths(page);
        for (int col = 0; col < static_cast<int>(widths.size()); ++col) {
            // Width 0 hides the column and is not applied as a width; a later positive width shows
            // it again.
            t->setColumnHidden(col, widths[static_cast<std::size_t>(col)] == 0);
            if (widths[static_cast<std::size_t>(col)] > 0) t->setColumnWidth(col, widths[static_cast<std::size_t>(col)]);
        }
    }
    // Chooses the page again as well, in case the command just run has changed the mode.
    selectTab(CurrentPage());
    setWindowTitle(QString::fromStdString(c_.Caption()));
    // Called after the title is set, so a host can read the new window title from here.
    if (OnCaptionChanged) OnCaptionChanged();
}
