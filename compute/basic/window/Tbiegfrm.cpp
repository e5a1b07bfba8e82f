/*
 * Builds the window for polar measures, with a page of control points and a page of measured or
 * set-out points on one computation frame. Task.Mode in the controller decides what the columns
 * mean: 1 turns directions and distances into coordinates, 0 turns coordinates into directions and
 * distances. The mode buttons change it through SetMode followed by applyMode; a task that was
 * read can change it too, which Refresh notices by comparing it with the buttons. Commands commit
 * the open edit before they reach the controller.
 */
#include "compute/basic/window/Tbiegfrm.h"

#include <QAction>
#include <QActionGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <charconv>

#include "compute/basic/window/Tobliczfrm.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "platform/ui/ui.h"

using kavro::calc::GridColumn;
using namespace kavro::polar;

namespace {

using K = GridColumn::Kind;
using D = GridColumn::Decimals;

// Position 5, the direction, is used by number in the constructor for the cell lock, the jump
// target and the computation after an edit.
std::vector<GridColumn> controlColumns() {
    return {{"Lp", K::Lp, -1, D::XY, 0, true, 3},        {"Numer", K::Number, -1, D::XY, 0, false, 12},
            {"Kod", K::Code, -1, D::XY, 0, false, 5},      {"X", K::Value, V3, D::XY, 0, false, 11},
            {"Y", K::Value, V4, D::XY, 0, false, 11},      {"Kierunek", K::Value, V6, D::Angle, 0, false, 8}};
}

// Both modes use the same slots with different meanings. V3 and V4 are the input: direction and
// distance in mode 1, X and Y otherwise. V6 and V7 are the read-only results, the other way round.
std::vector<GridColumn> pointColumns(int mode) {
    if (mode == 1)
        return {{"Lp", K::Lp, -1, D::XY, 0, true, 3},          {"Numer", K::Number, -1, D::XY, 0, false, 12},
                {"Kod", K::Code, -1, D::XY, 0, false, 5},        {"Kierunek", K::Value, V3, D::Angle, 0, false, 8},
                {"Odległ.", K::Value, V4, D::XY, 0, false, 8},   {"X", K::Value, V6, D::XY, 0, true, 11},
                {"Y", K::Value, V7, D::XY, 0, true, 11}};
    return {{"Lp", K::Lp, -1, D::XY, 0, true, 3},           {"Numer", K::Number, -1, D::XY, 0, false, 12},
            {"Kod", K::Code, -1, D::XY, 0, false, 5},         {"X", K::Value, V3, D::XY, 0, false, 11},
            {"Y", K::Value, V4, D::XY, 0, false, 11},         {"Kierunek", K::Value, V6, D::Angle, 0, true, 8},
            {"Odległ.", K::Value, V7, D::XY, 0, true, 8}};
}

// The whole trimmed text has to be a number: " 12 " and "-3" pass, while "", "12a", "+5" and a
// value too large for long long do not. After "12a" out already holds 12, so a caller must set its
// own value when the answer is false.
bool parseInteger(const QString& text, long long& out) {
    const std::string s = text.trimmed().toStdString();
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Cancel returns before r is touched.
bool showRenumberDialog(QWidget* parent, RenumberRequest& r) {
    QDialog d(parent);
    d.setWindowTitle("Przenumerowanie pikiet");
    auto* form = new QFormLayout(&d);
    auto* Edit1 = new QLineEdit("1", &d);
    auto* Edit2 = new QLineEdit("1", &d);
    auto* Edit3 = new QLineEdit(&d);
    auto* Edit4 = new QLineEdit(&d);
    form->addRow("Numer pierwszego punktu:", Edit1);
    form->addRow("Skok renumeracji:", Edit2);
    form->addRow("Przedrostek:", Edit3);
    form->addRow("Przyrostek:", Edit4);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    if (d.exec() != QDialog::Accepted) return false;
    // Text that is no integer is not reported here; it becomes 0 for the first number and -1 for
    // the step, and the request goes on to Renumber with these.
    if (!parseInteger(Edit1->text(), r.first)) r.first = 0;
    if (!parseInteger(Edit2->text(), r.step)) r.step = -1;
    r.prefix = Edit3->text().toStdString();
    r.suffix = Edit4->text().toStdString();
    return true;
}

}  // namespace

Tbiegfrm::Tbiegfrm(kavro::calc::CalcEnvironment env, QWidget* parent)
    : QWidget(parent), controller_(std::make_unique<PolarFrame>()) {
    controller_->Env = std::move(env);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    frame_ = new Tobliczfrm(*controller_, this);
    box->addWidget(frame_);
    connect(frame_, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);

    const int control = frame_->AddPage("Dane &nawiązania");
    tabela2 = frame_->AddGrid(control, controller_->Task.Control, controlColumns());
    tabela2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabela2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gb = new QGroupBox(frame_->Notebook1->widget(control));
    auto* gl = new QHBoxLayout(gb);
    Label1 = new QLabel(gb);
    Label2 = new QLabel(gb);
    Label3 = new QLabel(gb);
    gl->addWidget(Label1);
    gl->addWidget(Label2);
    gl->addWidget(Label3);
    gl->addStretch(1);
    frame_->Notebook1->widget(control)->layout()->addWidget(gb);
    // addStretch is a method of box layouts, so the cast relies on the frame giving its pages a
    // vertical box layout.
    static_cast<QVBoxLayout*>(frame_->Notebook1->widget(control)->layout())->addStretch(1);
    frame_->SetFetch(tabela2, V3, V4, -1);
    frame_->SetAutoNumber(tabela2, false);
    // After the station the first reference; after a reference its direction.
    frame_->SetJumpTarget(tabela2, [](int row) { return row == Station ? std::pair{1, 1} : std::pair{row, 5}; });
    // The station is where directions are measured from, so its own direction cell takes no input.
    frame_->SetCellLock(tabela2, [](int row, int column) { return row == Station && column == 5; });

    const int points = frame_->AddPage("Dane &punktów");
    tabela = frame_->AddGrid(points, controller_->Task.Points, pointColumns(1));
    // Coordinates are fetched only in mode 0; in mode 1 the same V3 and V4 hold the measured
    // direction and distance, which they would overwrite.
    frame_->SetFetch(tabela, V3, V4, V5, [this](int) { return controller_->Task.Mode == 0; });

    auto* modes = new QActionGroup(this);
    biegbtn = new QAction("Miary biegunowe -> współrzędne", this);
    wspbtn = new QAction("Współrzędne -> miary biegunowe", this);
    for (QAction* a : {biegbtn, wspbtn}) {
        a->setCheckable(true);
        a->setToolTip(a->text());
        modes->addAction(a);
    }
    biegbtn->setChecked(true);
    connect(biegbtn, &QAction::triggered, this, &Tbiegfrm::biegbtnClick);
    connect(wspbtn, &QAction::triggered, this, &Tbiegfrm::wspbtnClick);
    SpeedButton3 = new QAction("Przenumerowanie pikiet", this);
    connect(SpeedButton3, &QAction::triggered, this, &Tbiegfrm::SpeedButton3Click);
    SpeedButton2 = new QAction("Przenieś rysunek na mapę", this);
    connect(SpeedButton2, &QAction::triggered, this, &Tbiegfrm::SpeedButton2Click);
    for (QAction* a : {biegbtn, wspbtn, SpeedButton3, SpeedButton2}) {
        QToolButton* b = frame_->AddToolButton(a);
        // Before the stretch at the end of the panel.
        frame_->PanelLayout->removeWidget(b);
        // The count is taken after the removal. With 6 items left and the stretch at index 5, the
        // button goes in at 5 and the stretch moves to 6, so the buttons keep the order of the
        // list.
        frame_->PanelLayout->insertWidget(frame_->PanelLayout->count() - 1, b);
    }
    DrukujH = frame_->pop_dr->addAction("Drukuj kolumnę H");
    DrukujH->setCheckable(true);
    connect(DrukujH, &QAction::toggled, this, [this](bool on) { controller_->PrintH = on; });

    auto* toControl = new QAction("Dane nawiązania", this);
    toControl->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    connect(toControl, &QAction::triggered, this, [this] { frame_->SetPage(0); });
    auto* toPoints = new QAction("Dane punktów", this);
    toPoints->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F2));
    connect(toPoints, &QAction::triggered, this, [this] { frame_->SetPage(1); });
    for (QAction* a : {toControl, toPoints}) {
        // The shortcuts work only while the focus is in the frame or below it, so two such windows
        // inside one main window do not compete for the same keys. That is also why the actions
        // are added to the frame and not just to the menu.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        frame_->addAction(a);
        frame_->PopupMenu1->addAction(a);
    }

    // The mode is read at each call, so the texts follow a switch without being set again. Result
    // columns get an empty text.
    frame_->CellMeaning = [this](QTableView* grid, int row, int column) -> QString {
        const bool m1 = controller_->Task.Mode == 1;
        if (grid == tabela) {
            switch (column) {
                case 1: return "Numer punktu";
                case 2: return "Kod punktu";
                case 3: return m1 ? "Kierunek zmierzony" : "Współrzędna X punktu do wyniesienia";
                case 4: return m1 ? "Odległość zmierzona" : "Współrzędna Y punktu do wyniesienia";
                default: return {};
            }
        }
        const bool station = row == Station;
        switch (column) {
            case 1: return station ? "Numer stanowiska" : "Numer punktu nawiązania";
            case 2: return "Kod punktu";
            case 3: return station ? "Współrzędna X stanowiska" : "Współrzędna X punktu nawiązania";
            case 4: return station ? "Współrzędna Y stanowiska" : "Współrzędna Y punktu nawiązania";
            case 5: return m1 ? "Kierunek na punkt nawiązania" : "Odczyt limbusa na punkcie nawiązania";
            default: return {};
        }
    };
    // The zero timer runs the computation after the edit has returned to the event loop, not in
    // the middle of it. With this window as its context, it is dropped if the window goes first.
    frame_->OnCellEdited = [this](QTableView* grid, int row, int column) {
        // In mode 1 the direction to reference point 2 computes at once.
        if (grid == tabela2 && row == Reference2 && column == 5 && controller_->Task.Mode == 1)
            QTimer::singleShot(0, this, [this] { frame_->ComputeAction->trigger(); });
    };
    frame_->OnDataChanged = [this] { Refresh(); };
    connect(frame_->TabSet1, &QTabBar::currentChanged, this, &Tbiegfrm::pageChanged);
    // The question is a replaceable function, so a renumbering can also be answered without the
    // dialog.
    AskRenumber = [this](RenumberRequest& r) { return showRenumberDialog(this, r); };

    // Needs the environment stored at the top of the constructor.
    controller_->AttachPointTables(controller_->Env.Tables);
    // Comes after all widgets exist: it works on both grids and the mode buttons, and through
    // Refresh on the labels.
    applyMode();
    frame_->SetPage(0);
    // Called directly because setting page 0 need not emit a change when that page is already
    // shown.
    pageChanged(0);
    // A title the frame set before the connection above existed has not been passed on, so it is
    // copied once here.
    setWindowTitle(frame_->windowTitle());
}

Tbiegfrm::~Tbiegfrm() {
    // The grids read the controller's rows until they are gone.
    delete frame_;
    frame_ = nullptr;
}

void Tbiegfrm::applyMode() {
    const bool m1 = controller_->Task.Mode == 1;
    // The buttons have to match the mode before Refresh at the end, which would otherwise call
    // applyMode again without end. setChecked does not emit triggered, so the click handlers stay
    // out of it.
    biegbtn->setChecked(m1);
    wspbtn->setChecked(!m1);
    frame_->SetColumns(tabela, pointColumns(controller_->Task.Mode));
    // The second reference takes part in mode 1 only; its row is hidden, not cleared, in mode 0.
    tabela2->setRowHidden(Reference2, !m1);
    // Pasting follows the same rule as fetching: no target grid while V3 and V4 hold measures.
    frame_->SetPasteGrid(m1 ? nullptr : tabela, V3, V4, V5);
    pageChanged(frame_->CurrentPage());
    Refresh();
}

void Tbiegfrm::Refresh() {
    const bool m1 = controller_->Task.Mode == 1;
    if (controller_->Task.Mode != (biegbtn->isChecked() ? 1 : 0)) {
        // A task of the other mode was read.
        applyMode();
        // applyMode ends with its own Refresh, which now finds buttons and mode equal and fills
        // the labels.
        return;
    }
    Label1->setText(QString::fromStdString(controller_->ValueCaption()));
    Label2->setText(QString::fromStdString(controller_->ShownMisclosure));
    Label3->setText(QString::fromStdString(controller_->ShownLength));
    // The misclosure is shown in mode 1 and the length in mode 0, one in place of the other.
    Label2->setVisible(m1);
    Label3->setVisible(!m1);
    frame_->RefreshAll();
}

// The rows of the control page have fixed roles, station and references, so rows are inserted and
// deleted only among the points.
void Tbiegfrm::pageChanged(int page) {
    const bool points = page == 1;
    frame_->InsertRowAction->setEnabled(points);
    frame_->DeleteRowAction->setEnabled(points);
}

void Tbiegfrm::biegbtnClick() {
    // Committed while the old mode still holds, so the typed value is stored under the meaning its
    // column had when it was typed.
    frame_->CommitEdits();
    controller_->SetMode(1);
    applyMode();
}

void Tbiegfrm::wspbtnClick() {
    frame_->CommitEdits();
    controller_->SetMode(0);
    applyMode();
}

void Tbiegfrm::SpeedButton3Click() {
    frame_->CommitEdits();
    RenumberRequest r;
    // A missing question counts as a cancelled one, and nothing is renumbered.
    if (!AskRenumber || !AskRenumber(r)) return;
    controller_->Renumber(r.first, r.step, r.prefix, r.suffix);
    Refresh();
}

void Tbiegfrm::SpeedButton2Click() {
    // The drawing is made from the controller's rows, so a value still in the editor has to be
    // stored first.
    frame_->CommitEdits();
    controller_->DrawIntoMapCommand();
    Refresh();
}
