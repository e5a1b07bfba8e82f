/*
 * Builds the levelling window around a controller, which holds the rows, settings and commands,
 * and a general calculation frame, which holds the grid and the tool bar. An action commits the
 * open cell, runs a controller command and ends in Refresh, which copies the controller's state
 * back to the menus, labels and grid. The widgets keep no state of their own that matters: menu
 * choices are written to the controller at once. The grid reads the controller's rows directly, so
 * the frame must be gone before the controller is.
 */
#include "compute/traverses/levelling/window/Tniw_frm.h"

#include <QAction>
#include <QActionGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/tachymetry/window/tachydialogs.h"
#include "devices/window/Ttrniw_frm.h"

using kavro::calc::GridColumn;
using namespace kavro::levelling;

namespace {

using K = GridColumn::Kind;
using D = GridColumn::Decimals;

// Builds the column list for a given number of decimals, so it has to be built again when that
// number changes; applyColumns does this. The order is relied on elsewhere: the cell colour looks
// at column 0, and the hints are picked by column index. Columns that show no numeric value carry
// -1.
std::vector<GridColumn> gridColumns(int decimals) {
    // Readings and their differences take the chosen decimals, while distances and heights follow
    // the D::XY and D::H settings.
    auto reading = [decimals](const char* title, int value, bool readOnly) {
        return GridColumn{title, K::Value, value, D::Fixed, decimals, readOnly, 7};
    };
    return {{"Lp", K::Lp, -1, D::XY, 0, true, 4},
            {"Numer", K::Number, -1, D::XY, 0, false, 12},
            {"Kod", K::Code, -1, D::XY, 0, false, 5},
            {"Odl.", K::Value, VDistance, D::XY, 0, false, 7},
            reading("I", VReadingI, false),
            reading("II", VReadingII, false),
            reading("pośr I", VIntermediateI, false),
            reading("pośr II", VIntermediateII, false),
            reading("dh I / dh II", VDh, true),
            reading("fdh", VFdh, true),
            {"H", K::Value, VH, D::H, 0, true, 9}};
}

// Makes a small coloured square with its meaning as the tool tip. A label does not paint its own
// background by default, so without setAutoFillBackground the palette colour would not show.
QLabel* legend(const QString& text, const QColor& colour, QWidget* parent) {
    auto* box = new QLabel(parent);
    box->setFixedSize(14, 14);
    box->setAutoFillBackground(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Window, colour);
    box->setPalette(p);
    box->setToolTip(text);
    return box;
}

}  // namespace

// The order of the steps matters: the point tables come out of Env, so Env is set first, and the
// settings are loaded before the grid and the menus are built, because both read them. The final
// Refresh needs all the widgets it touches to exist.
Tniw_frm::Tniw_frm(kavro::calc::CalcEnvironment env, QWidget* parent)
    : QWidget(parent), controller_(std::make_unique<LevellingFrame>()) {
    LevellingFrame& c = *controller_;
    c.Env = std::move(env);
    c.AttachPointTables(c.Env.Tables);
    c.LoadSettings();

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    frame_ = new Tobliczfrm(c, this);
    box->addWidget(frame_);
    connect(frame_, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);

    const int page = frame_->AddPage("Niwelacja");
    QWidget* pageWidget = frame_->Notebook1->widget(page);
    // The grid works on the controller's own rows and not on a copy made here, which is what fixes
    // the order in the destructor.
    tabela = frame_->AddGrid(page, c.Rows, gridColumns(c.Decimals));
    tabela->setObjectName("tabela");
    // Colours the row number by the kind of sight. The row is checked against the capacity before
    // it is used as an index, and an invalid colour leaves other cells as they are. The role is
    // kept as a double, and whatever is neither 1 nor 2 turns grey, empty rows included.
    frame_->SetCellColour(tabela, [this](int row, int column) -> QColor {
        if (column != 0 || row < 0 || row >= controller_->Rows.Capacity()) return {};
        const double role = controller_->Rows[row].Values[VRole];
        if (role == 1) return QColor(Qt::yellow);  // back sight
        if (role == 2) return QColor(Qt::red);     // fore sight
        return QColor(192, 192, 192);
    });

    // Under the grid: the legend and the line's results.
    auto* under = new QWidget(pageWidget);
    auto* ul = new QHBoxLayout(under);
    ul->setContentsMargins(4, 2, 4, 2);
    // These colours repeat those of the cell colour function above; a change has to be made in
    // both places.
    const std::pair<const char*, QColor> legends[] = {
        {"- odczyt wstecz", QColor(Qt::yellow)}, {"- odczyt w przód", QColor(Qt::red)},
        {"- odczyt pośredni", QColor(192, 192, 192)}};
    for (const auto& [text, colour] : legends) {
        ul->addWidget(legend(text, colour, under));
        ul->addWidget(new QLabel(text, under));
    }
    ul->addStretch(1);
    auto* results = new QGridLayout;
    pomierzone = new QLabel(under);
    pomierzone->setObjectName("pomierzone");
    teoretyczne = new QLabel(under);
    teoretyczne->setObjectName("teoretyczne");
    podstawa = new QLabel(under);
    podstawa_w = new QLabel(under);
    podstawa_w->setObjectName("podstawa_w");
    results->addWidget(new QLabel("Pomierzone:", under), 0, 0);
    results->addWidget(pomierzone, 0, 1);
    results->addWidget(new QLabel("Teoretyczne:", under), 1, 0);
    results->addWidget(teoretyczne, 1, 1);
    results->addWidget(podstawa, 0, 2);
    results->addWidget(podstawa_w, 0, 3);
    ul->addLayout(results);
    // The page must have its layout by now, so this has to stay after the page and the grid have
    // been added.
    pageWidget->layout()->addWidget(under);

    // The frame's commands this window has no use for.
    frame_->PasteAction->setVisible(false);
    frame_->SketchAction->setVisible(false);

    doczytaj = new QAction("Doczytaj zadanie", this);
    transm = new QAction("Transmisje z rejestratorów", this);
    przenumeruj = new QAction("Przenumeruj punkty pośrednie", this);
    for (QAction* a : {doczytaj, transm, przenumeruj}) frame_->AddToolButton(a);
    // The cell still being edited is committed before the command, so that the command sees the
    // value just typed and the refresh afterwards does not lose it.
    connect(doczytaj, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        controller_->AppendCommand();
        afterCommand();
    });
    connect(transm, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        kavro::transfer::ShowLevelTransfer({controller_->Env.Options, controller_->Env.ProjectsDir}, 1, this);
    });
    // The dialog runs before the commit, so cancelling it returns with the open cell untouched.
    // The request is read from the dialog only after it has been accepted.
    connect(przenumeruj, &QAction::triggered, this, [this] {
        Ttach_ren_dlg d(LevellingFrame::SettingsFile(), false, this);
        d.exec();
        if (!d.Accepted) return;
        frame_->CommitEdits();
        const kavro::tachy::RenumberRequest r = d.Request();
        controller_->RenumberCommand(r.First, r.Step, r.Prefix, r.Suffix);
        afterCommand();
    });

    // "Opcje": the report sections.
    opcje = frame_->co_druk;
    opcje->setText("Opcje");
    opcje->setToolTip("Opcje");
    frame_->DrukujRysunek->setVisible(false);
    // The names follow the order of the controller's Sections, which are reached by the same
    // index. There must be at least kReportSections names, or the loop reads past the array.
    const char* sections[] = {"dziennik niwelacji", "poprawka", "przewyższenie na ciągu", "zestawienie przewyższeń",
                              "zestawienie przewyższeń ver. 2"};
    for (int i = 0; i < kReportSections; ++i) {
        popm[i] = frame_->pop_dr->addAction(sections[i]);
        popm[i]->setCheckable(true);
        // The check mark is set before the signal is connected, so filling the menu does not write
        // back to the controller.
        popm[i]->setChecked(c.Sections[static_cast<std::size_t>(i)]);
        connect(popm[i], &QAction::toggled, this,
                [this, i](bool on) { controller_->Sections[static_cast<std::size_t>(i)] = on; });
    }

    // Makes a button that only opens a menu, which is why a click pops it up at once. setMenu does
    // not take ownership, so the menu gets the button as its parent and is deleted with it.
    auto dropDown = [this](const QString& hint) {
        auto* b = new QToolButton(frame_->Panel1);
        b->setText(hint);
        b->setToolTip(hint);
        b->setPopupMode(QToolButton::InstantPopup);
        b->setMenu(new QMenu(b));
        frame_->PanelLayout->addWidget(b);
        return b;
    };
    odchylka = dropDown("Odchyłka maksymalna na podstawie długości ciągu / ilości stanowisk");
    // An action group is exclusive by default, so choosing one basis clears the other.
    auto* basis = new QActionGroup(this);
    dlugosc = odchylka->menu()->addAction("Długość ciągu");
    stanowiska = odchylka->menu()->addAction("Ilość stanowisk");
    for (QAction* a : {dlugosc, stanowiska}) {
        a->setCheckable(true);
        basis->addAction(a);
    }
    dlugosc->setChecked(true);
    // Uses triggered and not toggled: setChecked in Refresh does not emit triggered, so Refresh
    // cannot call itself through the menu.
    connect(dlugosc, &QAction::triggered, this, [this] {
        controller_->Basis = ToleranceBasis::Length;
        Refresh();
    });
    connect(stanowiska, &QAction::triggered, this, [this] {
        controller_->Basis = ToleranceBasis::Stations;
        Refresh();
    });
    dokladnosc = dropDown("Dokładność obserwacji");
    auto* units = new QActionGroup(this);
    const char* unitNames[] = {"1 mm", "0.1 mm", "0.01 mm"};
    for (int i = 0; i < 3; ++i) {
        jednostki[i] = dokladnosc->menu()->addAction(unitNames[i]);
        jednostki[i]->setCheckable(true);
        units->addAction(jednostki[i]);
        // The index is the number of decimals in millimetres: 0 stands for 1 mm, 1 for 0.1 mm and
        // 2 for 0.01 mm.
        connect(jednostki[i], &QAction::triggered, this, [this, i] {
            controller_->SetDecimals(i);
            Refresh();
        });
    }

    // Hidden: down (the state at creation) takes intermediates from the
    // first measurement.
    drugi = new QAction("Punkty pośrednie liczone z pierwszego pomiaru", this);
    drugi->setCheckable(true);
    drugi->setChecked(true);
    drugi->setVisible(false);
    // The sense is inverted: a checked action means that Second is false.
    connect(drugi, &QAction::toggled, this, [this](bool down) {
        controller_->Second = !down;
        drugi->setText(down ? "Punkty pośrednie liczone z pierwszego pomiaru" : "Punkty pośrednie liczone z drugiego pomiaru");
    });

    // The generators in the context menu of "Zamknij moduł".
    generatory = new QMenu(this);
    minOdczyt = generatory->addAction("Minimalny odczyt");
    maxOdczyt = generatory->addAction("Maksymalny odczyt");
    stala = generatory->addAction("Stała dla drugiego pomiaru");
    blad = generatory->addAction("Błąd między odczytami [mm]");
    generatory->addSeparator();
    stworzDziennik = generatory->addAction("Stwórz dziennik");
    stworzPosrednie = generatory->addAction("Stwórz pośrednie");
    // Counts through the four actions below, from 0 for the smallest reading to 3 for the error
    // between readings. The controller gets only this index, so the order of the list is part of
    // the meaning.
    int which = 0;
    for (QAction* a : {minOdczyt, maxOdczyt, stala, blad}) {
        // The counter is captured by value; by reference, the handlers would use a variable that
        // no longer exists once the constructor has returned.
        connect(a, &QAction::triggered, this, [this, which] { controller_->AskGeneratorParameter(which); });
        ++which;
    }
    connect(stworzDziennik, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        controller_->MakeBookCommand();
        afterCommand();
    });
    connect(stworzPosrednie, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        controller_->MakeIntermediatesCommand();
        afterCommand();
    });
    // Finds the button by its default action. The custom policy is needed for
    // customContextMenuRequested to be emitted, and the position comes in the button's
    // coordinates, so it is mapped to the screen for the menu.
    for (QToolButton* b : frame_->Panel1->findChildren<QToolButton*>())
        if (b->defaultAction() == frame_->CloseAction) {
            b->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(b, &QWidget::customContextMenuRequested, this,
                    [this, b](const QPoint& at) { generatory->popup(b->mapToGlobal(at)); });
        }

    // Column hints; entering a row proposes its number.
    frame_->CellMeaning = [this](QTableView*, int row, int column) -> std::optional<QString> {
        // The proposed number shows once the grid has moved to the cell.
        if (controller_->AutoNumber(row)) QTimer::singleShot(0, this, [this] { Refresh(); });
        // Indexed by grid column, so the order must match gridColumns. Entry 0 is null because the
        // row number has no hint.
        static const char* hints[] = {nullptr,
                                      "Numer punktu (cel)",
                                      "Kod punktu",
                                      "Odległość między reperami",
                                      "Odczyt wstecz / w przód - I pomiar",
                                      "Odczyt wstecz / w przód - II pomiar",
                                      "Odczyt pośredni I pomiar",
                                      "Odczyt pośredni II pomiar",
                                      "Przewyższenie na stanowisku",
                                      "Różnica między I a II pomiarem",
                                      "Wysokość H"};
        // Keeps the index within the eleven entries and away from the null one.
        if (column < 1 || column > 10) return std::nullopt;
        return QString(hints[column]);
    };
    // Calls the frame's RefreshAll and not Refresh, which would also build the columns again and
    // set the current cell.
    frame_->OnCellEdited = [this](QTableView*, int row, int column) {
        controller_->CellEdited(row, column);
        frame_->RefreshAll();
    };

    // Replaces what a frame action does. The disconnect removes every receiver of triggered on
    // that action, so the frame's own handler does not run as well; anything connected to it
    // earlier is lost too. The function is copied into the handler because the parameter ends with
    // this call.
    auto reroute = [this](QAction* a, std::function<void()> run) {
        disconnect(a, &QAction::triggered, nullptr, nullptr);
        connect(a, &QAction::triggered, this, [this, run] {
            frame_->CommitEdits();
            run();
            afterCommand();
        });
    };
    reroute(frame_->PrintAction, [this] { controller_->PrintResults(); });
    // The row is asked for when the command runs, after the commit, and not when the action is
    // connected.
    reroute(frame_->InsertRowAction, [this] { controller_->InsertBookRow(currentRow()); });
    reroute(frame_->DeleteRowAction, [this] { controller_->DeleteBookRow(currentRow()); });
    frame_->OnDataChanged = [this] { Refresh(); };

    Refresh();
    setWindowTitle(QString::fromStdString(c.Caption()));
}

// Settings are saved while the controller is still whole. The frame is deleted by hand because
// members are destroyed before the QWidget base deletes its children; left to that, the grids
// would outlive the rows they read.
Tniw_frm::~Tniw_frm() {
    controller_->SaveSettings();
    // The grids read the controller's rows: they go first.
    delete frame_;
    frame_ = nullptr;
}

// Gives the index from 0. With no current cell it is 0 as well, so inserting and deleting then get
// the first row.
int Tniw_frm::currentRow() const {
    const QModelIndex i = tabela->currentIndex();
    return i.isValid() ? i.row() : 0;
}

void Tniw_frm::applyColumns() { frame_->SetColumns(tabela, gridColumns(controller_->Decimals)); }

// Copies one way, from the controller to the widgets, and may be called at any time after
// construction. Commands that change the decimals, the basis or the results rely on it to show
// them.
void Tniw_frm::Refresh() {
    const LevellingFrame& c = *controller_;
    for (int i = 0; i < 3; ++i) jednostki[i]->setChecked(c.Decimals == i);
    dlugosc->setChecked(c.Basis == ToleranceBasis::Length);
    stanowiska->setChecked(c.Basis == ToleranceBasis::Stations);
    {
        // Stops toggled from being emitted, so the handler does not write to the controller while
        // the action is being set from it.
        const QSignalBlocker block(drugi);
        drugi->setChecked(!c.Second);
    }
    pomierzone->setText(QString::fromStdString(c.MeasuredText));
    teoretyczne->setText(QString::fromStdString(c.TheoreticalText));
    podstawa->setText(QString::fromStdString(c.BasisLabel()));
    podstawa_w->setText(QString::fromStdString(c.BasisValue()));
    // The position is noted before the columns are set again and restored at the end, so the user
    // stays in the same cell. Without a current cell the first row is taken at column 1, since
    // column 0 is the read-only row number.
    const QModelIndex at = tabela->currentIndex();
    const int row = at.isValid() ? at.row() : 0, column = at.isValid() ? at.column() : 1;
    applyColumns();
    frame_->RefreshAll();
    tabela->setCurrentIndex(tabela->model()->index(row, column));
}

void Tniw_frm::afterCommand() { Refresh(); }

// A task file can bring its own decimals and measurement flag besides the rows, so the whole
// window is refreshed and not just the grid.
void Tniw_frm::OpenTask(const std::string& path) {
    controller_->OpenTask(path);
    Refresh();
}

// The constructor has already passed on the tables from Env; a later call hands over another list
// and does not refresh the window.
void Tniw_frm::AttachPointTables(Tlisttabele* list) { controller_->AttachPointTables(list); }

bool Tniw_frm::CanClose() { return frame_->CanClose(); }
