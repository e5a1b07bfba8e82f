/*
 * Builds the precise levelling window around a shared calculation frame and keeps it in step with
 * a PreciseFrame controller, which owns the line, its settings and the results. Menu choices write
 * straight into the controller, while commands first commit the open cell edit, then run on the
 * controller and end in Refresh. Refresh copies settings and results back to the widgets, rebuilds
 * the columns and repaints the right-minus-left panels for the current row. The frame's grid reads
 * the controller's rows, so the controller must outlive the frame.
 */
#include "compute/traverses/precise/window/Tniwprec_frm.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPalette>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/traverses/precise/window/Tniw_dlg.h"

using kavro::calc::GridColumn;
using namespace kavro::precise;

namespace {

using K = GridColumn::Kind;
using D = GridColumn::Decimals;

// Indexed by grid column, so the order must follow columns(). Entry 0 stays empty because the Lp
// column has no meaning text.
const char* kMeanings[] = {"",
                           "Numer punktu (cel)",
                           "Kod punktu",
                           "Odległość między reperami",
                           "Lewy odczyt - I pomiar",
                           "Prawy odczyt - I pomiar",
                           "Lewy odczyt - II pomiar",
                           "Prawy odczyt - II pomiar",
                           "Lewy odczyt pośredni I pomiar",
                           "Prawy odczyt pośredni I pomiar",
                           "Lewy odczyt pośredni II pomiar",
                           "Prawy odczyt pośredni II pomiar",
                           "Przewyższenie na stanowisku",
                           "Różnica między I a II pomiarem",
                           "Wysokość H"};

// Column positions are used as plain numbers elsewhere: 2 is the code column that gets hidden, 12
// and above are the computed ones, and 1 to 14 index kMeanings. Inserting a column means changing
// those places too. readingDecimals governs the readings and both difference columns,
// heightDecimals only H.
std::vector<GridColumn> columns(int readingDecimals, int heightDecimals) {
    const int r = readingDecimals;
    auto reading = [r](const char* title, int value, bool readOnly = false, int width = 7) {
        return GridColumn{title, K::Value, value, D::Fixed, r, readOnly, width};
    };
    return {{"Lp", K::Lp, -1, D::XY, 0, true, 4},
            {"Numer", K::Number, -1, D::XY, 0, false, 9},
            {"Kod", K::Code, -1, D::XY, 0, false, 5},
            {"Odl.", K::Value, VDistance, D::XY, 0, false, 6},
            reading("I lewy", VLeftI),
            reading("I prawy", VRightI),
            reading("II lewy", VLeftII),
            reading("II prawy", VRightII),
            reading("pośr I l.", VIntermediateLeftI),
            reading("pośr I p.", VIntermediateRightI),
            reading("pośr II l.", VIntermediateLeftII),
            reading("pośr II p.", VIntermediateRightII),
            reading("dh I / dh II", VDh, true),
            reading("fdh", VFdh, true, 5),
            {"H", K::Value, VH, D::Fixed, heightDecimals, true, 8}};
}

// Filling the background is switched on because a plain label does not paint its Window colour,
// and setBackground would then have no effect.
QLabel* valuePanel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(80);
    l->setAutoFillBackground(true);
    return l;
}

// Works on a copy of the label's palette and replaces one role, so the text and frame colours are
// kept.
void setBackground(QLabel* l, const QColor& c) {
    QPalette p = l->palette();
    p.setColor(QPalette::Window, c);
    l->setPalette(p);
}

}  // namespace

Tniwprec_frm::Tniwprec_frm(kavro::calc::CalcEnvironment env, QWidget* parent)
    : QWidget(parent), controller_(std::make_unique<PreciseFrame>()) {
    PreciseFrame& c = *controller_;
    c.Env = std::move(env);
    // Must come before the grid is added, since columns() takes the decimals from these settings.
    c.Line.Settings.HeightDecimals = c.Env.Options.HDecimals;
    c.ReadWindowSettings();
    c.AttachPointTables(c.Env.Tables);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    frame_ = new Tobliczfrm(c, this);
    box->addWidget(frame_);
    connect(frame_, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    // The frame may have set its title in its own constructor, before the connection above
    // existed, so the title is copied once by hand.
    setWindowTitle(frame_->windowTitle());

    const int page = frame_->AddPage("Dziennik");
    frame_->TabSet1->hide();
    tabela2 = frame_->AddGrid(page, c.Rows, columns(c.Line.Settings.ReadingDecimals, c.Line.Settings.HeightDecimals));
    frame_->SetFetch(tabela2, -1, -1, VH);
    const QColor face = palette().color(QPalette::Button);
    // The first column shows the role of the row: 1 is a back sight in yellow, 2 a fore sight in
    // red, anything else is light gray. Computed columns get the button colour as a sign that they
    // cannot be edited.
    frame_->SetCellColour(tabela2, [this, face](int row, int column) -> QColor {
        if (column == 0) {
            const double role = controller_->Rows[row].Values[VRole];
            return role == 1 ? QColor(Qt::yellow) : role == 2 ? QColor(Qt::red) : QColor(Qt::lightGray);
        }
        if (column >= 12) return face;
        return {};
    });
    // Asking for a cell's meaning also moves the panels to that row, even when no text is returned
    // for the column.
    frame_->CellMeaning = [this](QTableView*, int row, int column) -> std::optional<QString> {
        policz_lp(row);
        if (column >= 1 && column <= 14) return QString::fromUtf8(kMeanings[column]);
        return std::nullopt;
    };
    frame_->OnCellEdited = [this](QTableView*, int row, int) { policz_lp(row); };

    // The commands whose reports are filed only when written.
    auto rewire = [this](QAction* a, std::function<void()> f) {
        // Drops every handler of the action, the frame's own included. Without this the frame's
        // command would run as well as the one connected below.
        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        connect(a, &QAction::triggered, this, [this, f] {
            // A value still being typed has to reach the rows before the command reads them. The
            // captured c refers to the object held by controller_, so it stays valid after the
            // constructor returns.
            frame_->CommitEdits();
            f();
            afterCommand();
        });
    };
    rewire(frame_->ComputeAction, [&c] { c.PreciseComputeCommand(); });
    rewire(frame_->ReportAction, [&c] { c.PreciseReportCommand(); });
    rewire(frame_->PrintAction, [&c] { c.PrecisePrintCommand(); });
    // The row is looked up when the action fires, not when it is wired.
    rewire(frame_->InsertRowAction, [this, &c] { c.InsertLine(currentRow()); });
    rewire(frame_->DeleteRowAction, [this, &c] { c.DeleteLine(currentRow()); });
    connect(frame_->CodesAction, &QAction::toggled, this, [this](bool on) { tabela2->setColumnHidden(2, !on); });
    tabela2->setColumnHidden(2, true);

    // No sketch and no point paste in this window.
    for (QToolButton* b : frame_->Panel1->findChildren<QToolButton*>())
        if (b->defaultAction() == frame_->SketchAction || b->defaultAction() == frame_->PasteAction) b->hide();
    // The actions are hidden besides their buttons, so that they do not show in a menu either.
    frame_->SketchAction->setVisible(false);
    frame_->PasteAction->setVisible(false);

    // "Opcje": the report sections.
    frame_->co_druk->setText("Opcje");
    frame_->co_druk->setToolTip("Opcje");
    frame_->pop_dr->removeAction(frame_->DrukujRysunek);
    const char* sections[] = {"dziennik niwelacji", "poprawka", "przewyższenie na ciągu", "zestawienie przewyższeń",
                              "wykaz wysokości"};
    // The names above stand in the order of the section indexes, and the count must match theirs.
    // The check mark is set before connecting, so loading the state does not write it back.
    for (int i = 0; i < kReportSectionCount; ++i) {
        popm[i] = frame_->pop_dr->addAction(sections[i]);
        popm[i]->setCheckable(true);
        popm[i]->setChecked(c.Sections[i]);
        connect(popm[i], &QAction::toggled, this, [this, i](bool on) { controller_->Sections[i] = on; });
    }

    auto addButton = [this](QWidget* w) {
        // Inserts before the last item of the layout, which therefore stays at the end.
        frame_->PanelLayout->insertWidget(frame_->PanelLayout->count() - 1, w);
    };
    auto menuButton = [this](const char* text) {
        auto* b = new QToolButton(frame_->Panel1);
        b->setText(text);
        b->setToolTip(text);
        b->setPopupMode(QToolButton::InstantPopup);
        // setMenu does not take ownership, so the menu is given the button as parent and is
        // deleted with it.
        b->setMenu(new QMenu(b));
        return b;
    };
    sp3 = menuButton("Podział na łacie");
    auto* division = new QActionGroup(this);
    Podzialcm = sp3->menu()->addAction("podział centymetrowy");
    Podzialpolcm = sp3->menu()->addAction("podział półcentymetrowy");
    for (QAction* a : {Podzialcm, Podzialpolcm}) {
        a->setCheckable(true);
        division->addAction(a);
    }
    // Connected to triggered, which fires on a user's choice but not on setChecked. Refresh can
    // therefore set the check marks without writing to the settings.
    connect(Podzialcm, &QAction::triggered, this, [this] { controller_->Line.Settings.CentimetreDivision = true; });
    connect(Podzialpolcm, &QAction::triggered, this, [this] { controller_->Line.Settings.CentimetreDivision = false; });
    addButton(sp3);
    domm = menuButton("Dokładność obserwacji");
    auto* units = new QActionGroup(this);
    const char* unitNames[] = {"0.01 mm", "0.001 mm", "0.0001 mm"};
    // The index is itself the number of decimals, as readings are counted in 0.01 mm: index 0
    // shows whole units, index 2 shows 0.0001 mm.
    for (int i = 0; i < 3; ++i) {
        ReadingUnits[i] = domm->menu()->addAction(unitNames[i]);
        ReadingUnits[i]->setCheckable(true);
        units->addAction(ReadingUnits[i]);
        connect(ReadingUnits[i], &QAction::triggered, this, [this, i] {
            // Commits the open cell before its columns are replaced.
            frame_->CommitEdits();
            controller_->Line.Settings.ReadingDecimals = i;
            applyColumns();
        });
    }
    addButton(domm);
    niw_param = new QAction("Przeliczenie i jednostki H ", this);
    connect(niw_param, &QAction::triggered, this, &Tniwprec_frm::niw_paramClick);
    QToolButton* np = frame_->AddToolButton(niw_param);
    // AddToolButton has already placed the button, so it is taken out of the layout and put in
    // again after the two menus. removeWidget does not delete it.
    frame_->PanelLayout->removeWidget(np);
    addButton(np);
    transm = new QAction("Transmisje z rejestratorów", this);
    transm->setEnabled(false);
    transm->setVisible(false);
    helmertabtn = new QAction("Punkty pośrednie liczone z pierwszego pomiaru", this);
    helmertabtn->setCheckable(true);
    helmertabtn->setVisible(false);
    Nawydruku = new QMenu("Na wydruku", this);
    auto* order = new QActionGroup(this);
    wpp1 = Nawydruku->addAction("wstecz, w przód, pośrednie");
    wpp2 = Nawydruku->addAction("wstecz, pośrednie, w przód");
    for (QAction* a : {wpp1, wpp2}) {
        a->setCheckable(true);
        order->addAction(a);
    }
    (c.Window.BackForeFirst ? wpp1 : wpp2)->setChecked(true);
    connect(wpp1, &QAction::triggered, this, [this] { controller_->Window.BackForeFirst = true; });
    connect(wpp2, &QAction::triggered, this, [this] { controller_->Window.BackForeFirst = false; });

    // The bottom panel.
    QWidget* sheet = frame_->Notebook1->widget(page);
    auto* bottom = new QWidget(sheet);
    auto* bl = new QHBoxLayout(bottom);
    bl->setContentsMargins(2, 2, 2, 2);
    auto* rl = new QGroupBox("Odczyt prawy - lewy:", bottom);
    // Captions above their values: side by side they do not fit the
    // window's width beside the other panels.
    auto* rll = new QGridLayout(rl);
    const char* panelNames[] = {"I pomiar", "II pomiar", "pośr. I", "pośr. II"};
    // Names go in row 0 and values in row 1. The four panels follow the order in which Panels()
    // returns its values.
    for (int i = 0; i < 4; ++i) {
        rll->addWidget(new QLabel(panelNames[i], rl), 0, i);
        RightLeft[i] = valuePanel(rl);
        rll->addWidget(RightLeft[i], 1, i);
    }
    interval = new QToolButton(rl);
    interval->setText("!");
    interval->setPopupMode(QToolButton::InstantPopup);
    auto* im = new QMenu(interval);
    lowerBound = im->addAction("przedział w jakim powinna być różnica - dolna granica");
    upperBound = im->addAction("przedział w jakim powinna być różnica - górna granica");
    // false asks for the lower bound and true for the upper. The panels are repainted afterwards
    // because their red marking depends on the interval.
    connect(lowerBound, &QAction::triggered, this, [this] {
        controller_->AskInterval(false);
        policz_lp(currentRow());
    });
    connect(upperBound, &QAction::triggered, this, [this] {
        controller_->AskInterval(true);
        policz_lp(currentRow());
    });
    interval->setMenu(im);
    rll->addWidget(interval, 1, 4);
    bl->addWidget(rl);
    auto* legend = new QVBoxLayout;
    // These colours repeat the ones chosen by role in SetCellColour, so both places have to change
    // together.
    const std::pair<QColor, const char*> colours[] = {
        {Qt::yellow, "- wstecz"}, {Qt::red, "- w przód"}, {Qt::lightGray, "- pośredni"}};
    for (const auto& [colour, text] : colours) {
        auto* row = new QHBoxLayout;
        auto* swatch = valuePanel(bottom);
        swatch->setMinimumWidth(16);
        swatch->setFixedSize(16, 12);
        setBackground(swatch, colour);
        row->addWidget(swatch);
        row->addWidget(new QLabel(text, bottom));
        legend->addLayout(row);
    }
    bl->addLayout(legend);
    LengthLabel = new QLabel(kLengthLabel, bottom);
    LengthValue = valuePanel(bottom);
    // Keeps the value one text line high, where the row would otherwise stretch it to the height
    // of the group boxes.
    LengthValue->setFixedHeight(LengthValue->fontMetrics().height() + 8);
    bl->addWidget(LengthLabel);
    bl->addWidget(LengthValue);
    auto* diff = new QGroupBox("Przewyższenie ciągu", bottom);
    auto* dl = new QGridLayout(diff);
    dl->addWidget(new QLabel("Pomierzone:", diff), 0, 0);
    Measured = valuePanel(diff);
    dl->addWidget(Measured, 1, 0);
    dl->addWidget(new QLabel("Teoretyczne:", diff), 0, 1);
    Theoretical = valuePanel(diff);
    dl->addWidget(Theoretical, 1, 1);
    bl->addWidget(diff);
    bl->addStretch(1);
    sheet->layout()->addWidget(bottom);

    c.Line.Clear();
    c.LineToRows();
    // Hooked up only now because Refresh uses widgets created all through the constructor, and an
    // earlier call would meet null pointers.
    frame_->OnDataChanged = [this] { Refresh(); };
    Refresh();
}

// Settings are saved while the controller still exists. Members are destroyed before QWidget
// deletes its children, so leaving the frame to Qt would let the grid outlive the rows it reads.
Tniwprec_frm::~Tniwprec_frm() {
    controller_->WriteWindowSettings();
    // The grid reads the controller's rows: it goes first.
    delete frame_;
    frame_ = nullptr;
}

void Tniwprec_frm::OpenTask(const std::string& path) {
    controller_->OpenTask(path);
    Refresh();
}

void Tniwprec_frm::AttachPointTables(Tlisttabele* list) { controller_->AttachPointTables(list); }

bool Tniwprec_frm::CanClose() { return frame_->CanClose(); }

// With no current cell the first row is used, so row commands and panels then apply to row 0.
int Tniwprec_frm::currentRow() const {
    const QModelIndex i = tabela2->currentIndex();
    return i.isValid() ? i.row() : 0;
}

void Tniwprec_frm::applyColumns() {
    const PreciseSettings& s = controller_->Line.Settings;
    // Replacing the columns can lose the hidden state of the code column, so it is read first and
    // restored afterwards.
    const bool codes = !tabela2->isColumnHidden(2);
    frame_->SetColumns(tabela2, columns(s.ReadingDecimals, s.HeightDecimals));
    tabela2->setColumnHidden(2, !codes);
    frame_->RefreshAll();
}

// Fills the panels for one row: a value that is not shown leaves an empty panel, and the
// background is red when the controller flags the value, white otherwise.
void Tniwprec_frm::policz_lp(int row) {
    const auto panels = controller_->Panels(row);
    for (std::size_t i = 0; i < panels.size(); ++i) {
        RightLeft[i]->setText(panels[i].Shown ? QString::number(panels[i].Value) : QString());
        setBackground(RightLeft[i], panels[i].Red ? QColor(Qt::red) : QColor(Qt::white));
    }
}

void Tniwprec_frm::niw_paramClick() {
    PreciseSettings& s = controller_->Line.Settings;
    // The dialog edits a copy. After Cancel the copy still holds the old values, so copying it
    // back changes nothing and the result needs no check.
    HeightOptions o{s.ShiftPointNumber, s.ShiftHeight, s.HeightUnitFactor, s.HeightDecimals};
    ShowHeightOptionsDialog(this, o);
    s.ShiftPointNumber = o.ShiftPointNumber;
    s.ShiftHeight = o.ShiftHeight;
    s.HeightUnitFactor = o.HeightUnitFactor;
    s.HeightDecimals = o.HeightDecimals;
    applyColumns();
}

void Tniwprec_frm::afterCommand() {
    Refresh();
}

void Tniwprec_frm::Refresh() {
    PreciseFrame& c = *controller_;
    const PreciseSettings& s = c.Line.Settings;
    Podzialcm->setChecked(s.CentimetreDivision);
    Podzialpolcm->setChecked(!s.CentimetreDivision);
    // ReadingDecimals is used as an index into three actions, so it must stay between 0 and 2. The
    // exclusive group unchecks the other two.
    ReadingUnits[static_cast<std::size_t>(s.ReadingDecimals)]->setChecked(true);
    // The menu text states the opposite of the setting: checked means intermediates come from the
    // first run alone.
    helmertabtn->setChecked(!s.SecondRunForIntermediates);
    const PreciseResults& r = c.Results;
    // Before a computation the results carry no label, so the default caption is shown.
    LengthLabel->setText(QString::fromStdString(r.LengthLabel.empty() ? std::string(kLengthLabel) : r.LengthLabel));
    LengthValue->setText(QString::fromStdString(r.LengthValue));
    Measured->setText(QString::fromStdString(r.Measured));
    Theoretical->setText(QString::fromStdString(r.Theoretical));
    applyColumns();
    policz_lp(currentRow());
}
