/*
 * Builds the orthogonal survey window around a Tobliczfrm: one grid of reference data, two grids
 * over the same point rows for the two directions of computation, and the buttons and menu entries
 * that drive the controller. An edit changes the controller's rows in place and returns through
 * dataChanged to valueEdited, which informs the controller and may queue the compute action. The
 * direction, drawing and open commands commit the open edit, call the controller and end in
 * Refresh, which sets buttons, visible grids, labels and title from the controller's state.
 */
#include "compute/basic/window/Tortofrm.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QTabBar>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/basic/window/taskopenform.h"
#include "core/reports/markup.h"
#include "core/services/textformat.h"
#include "core/store/Tlisttabele.h"
#include "devices/window/Ttrniw_frm.h"
#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"

using kavro::calc::GridColumn;
using kavro::ortho::OrthoController;

Tco_druk_dlg3::Tco_druk_dlg3(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Co drukować w raporcie");
    auto* box = new QVBoxLayout(this);
    // The order here is a contract: the captions, the values below and the list built in
    // OKBtnClick must run dh, H, hTarget, sketch, because a box is tied to its flag by position
    // alone.
    const char* captions[] = {"przewyższenia", "wysokości punktów", "wysokości celu", "rysunek"};
    const kavro::ortho::OrthoReportFlags f = kavro::ortho::ReadOrthoReportFlags(OrthoController::InitIni(), false);
    const bool values[] = {f.dh, f.H, f.hTarget, f.sketch};
    for (int i = 0; i < 4; ++i) {
        cb[i] = new QCheckBox(QString::fromUtf8(captions[i]), this);
        cb[i]->setObjectName(QString("cb%1").arg(i + 1));
        cb[i]->setChecked(values[i]);
        box->addWidget(cb[i]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OKBtnClick(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);
}

// Writes the flags first and closes only when that succeeded. If the write throws, the message is
// shown and the dialog stays open with its boxes as they were, so the user can retry or cancel.
void Tco_druk_dlg3::OKBtnClick() {
    try {
        kavro::ortho::WriteOrthoReportFlags(
            OrthoController::InitIni(),
            {cb[0]->isChecked(), cb[1]->isChecked(), cb[2]->isChecked(), cb[3]->isChecked()});
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return;
    }
    accept();
}

namespace {

// Shortens the column tables below. The value argument matters for K::Value columns, others pass
// -1; fixed counts only together with D::Fixed.
GridColumn col(const char* title, GridColumn::Kind kind, int value, GridColumn::Decimals d, bool readOnly, int width,
               int fixed = 0) {
    GridColumn c;
    c.Title = QString::fromUtf8(title);
    c.kind = kind;
    c.value = value;
    c.decimals = d;
    c.fixed = fixed;
    c.readOnly = readOnly;
    c.widthFactor = width;
    return c;
}

using K = GridColumn::Kind;
using D = GridColumn::Decimals;

}  // namespace

Tortofrm::Tortofrm(kavro::calc::CalcEnvironment env, QWidget* parent)
    : QWidget(parent), controller_(std::make_unique<OrthoController>()) {
    OrthoController& c = *controller_;
    // From here on env is moved from, so the options, tables and directories have to be read
    // through c.Env.
    c.Env = std::move(env);
    c.LoadReportFlags(false);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    frame_ = new Tobliczfrm(c, this);
    box->addWidget(frame_);

    const int refPage = frame_->AddPage("Dane &nawiązania");
    // The measured length gets one decimal more than the coordinates: with XYDecimals at 2 it
    // shows 3.
    const int xyFixed = c.Env.Options.XYDecimals + 1;
    tabela2 = frame_->AddGrid(refPage, c.Reference,
                              {col("Lp", K::Lp, -1, D::XY, true, 3), col("Numer", K::Number, -1, D::XY, false, 10),
                               col("Kod", K::Code, -1, D::XY, false, 5),
                               col("X", K::Value, OrthoController::kX, D::XY, false, 11),
                               col("Y", K::Value, OrthoController::kY, D::XY, false, 11),
                               col("H", K::Value, OrthoController::kRefH, D::H, false, 8),
                               col("Dł. pom.", K::Value, OrthoController::kLength, D::Fixed, false, 8, xyFixed)});
    tabela2->setRowHidden(2, true);
    // Rows 0 and 1 are the start and the end of the line; a number typed in them fetches X, Y and
    // H, while later rows take no fetched point.
    frame_->SetFetch(tabela2, OrthoController::kX, OrthoController::kY, OrthoController::kRefH,
                     [](int row) { return row < 2; });
    gb = new QGroupBox(tabela2->parentWidget());
    auto* gl = new QVBoxLayout(gb);
    // The background must be filled by the label itself, otherwise the red that ShowLengths puts
    // into the palette would not be painted.
    for (QLabel** l : {&dlzredlb, &dlzewsplb, &odrzeczlb, &oddoplb}) {
        *l = new QLabel(gb);
        (*l)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*l)->setAutoFillBackground(true);
        gl->addWidget(*l);
    }
    tabela2->parentWidget()->layout()->addWidget(gb);
    // Caps the grid at four row heights and a pixel, 121 for rows of 30, which leaves the space
    // below to the group box with the lengths.
    tabela2->setMaximumHeight(tabela2->verticalHeader()->defaultSectionSize() * 4 + 1);

    const int pointPage = frame_->AddPage("Dane &punktów");
    // Both point grids show c.Points, and Refresh leaves one of them visible. The slots kC3 and
    // kC4 hold what is typed and kC5 and kC6 what is computed, so their meaning swaps with the
    // direction: offsets in and coordinates out here, the reverse in tabelaWsp.
    tabela = frame_->AddGrid(pointPage, c.Points,
                             {col("Lp", K::Lp, -1, D::XY, true, 3), col("Numer", K::Number, -1, D::XY, false, 10),
                              col("Kod", K::Code, -1, D::XY, false, 5),
                              col("Bieżąca", K::Value, OrthoController::kC3, D::XY, false, 8),
                              col("Domiar", K::Value, OrthoController::kC4, D::XY, false, 8),
                              col("X", K::Value, OrthoController::kC5, D::XY, true, 11),
                              col("Y", K::Value, OrthoController::kC6, D::XY, true, 11),
                              col("H", K::Value, OrthoController::kH, D::H, true, 8),
                              col("dh", K::Value, OrthoController::kDh, D::H, false, 6),
                              col("h celu", K::Value, OrthoController::kTarget, D::H, false, 6)});
    tabelaWsp = frame_->AddGrid(pointPage, c.Points,
                                {col("Lp", K::Lp, -1, D::XY, true, 3), col("Numer", K::Number, -1, D::XY, false, 10),
                                 col("Kod", K::Code, -1, D::XY, false, 5),
                                 col("X", K::Value, OrthoController::kC3, D::XY, false, 11),
                                 col("Y", K::Value, OrthoController::kC4, D::XY, false, 11),
                                 col("Bieżąca", K::Value, OrthoController::kC5, D::XY, true, 8),
                                 col("Domiar", K::Value, OrthoController::kC6, D::XY, true, 8),
                                 col("H", K::Value, OrthoController::kH, D::H, true, 8)});
    frame_->SetFetch(tabelaWsp, OrthoController::kC3, OrthoController::kC4, OrthoController::kH);
    // Pasted points bring X and Y into the input slots; -1 means that no height is taken.
    frame_->SetPasteGrid(tabelaWsp, OrthoController::kC3, OrthoController::kC4, -1);

    for (QTableView* g : {tabela2, tabela, tabelaWsp}) {
        const bool reference = g == tabela2;
        connect(g->model(), &QAbstractItemModel::dataChanged, this,
                [this, reference](const QModelIndex& a, const QModelIndex& b) {
                    // A typed value changes a single cell, so both corners are equal. A notice
                    // covering a range of cells is not treated as an edit.
                    if (a == b) valueEdited(reference, a.row(), a.column());
                });
    }

    // Toolbar: the direction, the drawing into the map.
    ortobtn = new QAction("Domiary prostokątne -> współrzędne", this);
    wspbtn = new QAction("Współrzędne -> domiary prostokątne", this);
    for (QAction* a : {ortobtn, wspbtn}) {
        a->setCheckable(true);
        frame_->AddToolButton(a);
    }
    ortobtn->setChecked(true);
    // Uses triggered, which setChecked does not emit, so Refresh can set the buttons without
    // starting another switch. A click on the button already down lifts it for a moment, and the
    // Refresh at the end of SetDirection presses it again.
    connect(ortobtn, &QAction::triggered, this, [this] { SetDirection(true); });
    connect(wspbtn, &QAction::triggered, this, [this] { SetDirection(false); });
    SpeedButton1 = new QAction("Przenieś rysunek na mapę", this);
    frame_->AddToolButton(SpeedButton1);
    connect(SpeedButton1, &QAction::triggered, this, [this] {
        // A value still in the cell editor has to reach the rows before the drawing is made from
        // them.
        frame_->CommitEdits();
        controller_->DrawIntoMapCommand();
        Refresh();
    });

    transm = new QAction("Transmisje z rejestratorów", this);
    frame_->AddToolButton(transm);
    connect(transm, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        kavro::transfer::ShowLevelTransfer({controller_->Env.Options, controller_->Env.ProjectsDir}, 3, this);
    });

    // The open command with the file list and the batch.
    QObject::disconnect(frame_->OpenAction, &QAction::triggered, nullptr, nullptr);
    connect(frame_->OpenAction, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        controller_->OpenOrBatchCommand();
        Refresh();
    });
    // The member OpenDialog is looked up at the time of the call, so a replacement assigned after
    // construction takes effect; without one the standard task dialog runs.
    c.OpenDialog = [this] {
        if (OpenDialog) return OpenDialog();
        return RunTaskOpenDialog(this, "Obliczenia ortogonalne|*.ort", "ort", 0, controller_->Env.Options,
                                 controller_->Env.ProjectsDir);
    };

    // The report content dialog instead of the frame's sketch menu.
    frame_->co_druk->setMenu(nullptr);
    frame_->co_druk->setPopupMode(QToolButton::DelayedPopup);
    connect(frame_->co_druk, &QToolButton::clicked, this, [this] { ContentDialog(); });

    ed_h = new QAction("Edycja danych do wyznaczenia H (dh, h celu)", this);
    ed_h->setCheckable(true);
    ed_h->setChecked(true);
    connect(ed_h, &QAction::triggered, this, [this](bool on) {
        // The switch belongs to the task's data, hence the modified mark. Refresh then hides or
        // shows the dh and h celu columns.
        controller_->EditHeights = on;
        controller_->MarkModified();
        Refresh();
    });
    auto* refPageAction = new QAction("Dane n&awiązania", this);
    refPageAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    connect(refPageAction, &QAction::triggered, this, [this, refPage] { frame_->SetPage(refPage); Refresh(); });
    auto* pointPageAction = new QAction("Dane &punktów", this);
    pointPageAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F2));
    connect(pointPageAction, &QAction::triggered, this, [this, pointPage] { frame_->SetPage(pointPage); Refresh(); });
    for (QAction* a : {refPageAction, pointPageAction}) {
        // The shortcut works while the focus is in this window or a child of it, and for that the
        // action must be added to this widget, not just to the popup menu.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        frame_->PopupMenu1->addAction(a);
    }
    frame_->PopupMenu1->addAction(ed_h);

    // Returning the present text of header1 leaves the message unchanged, which is how columns
    // without a meaning of their own are handled. Row 0 of the reference grid is the start of the
    // line, another row its end.
    frame_->CellMeaning = [this](QTableView* g, int row, int column) -> QString {
        const bool fw = controller_->Forward;
        if (column == 1) return "Numer punktu";
        if (column == 2) return "Kod punktu";
        if (g == tabela2) {
            const bool start = row == 0;
            switch (column) {
                case 3: return start ? "Współrzędna X początku linii"
                                     : (fw ? "Współrzędna X końca linii " : "Współrzędna X końca linii");
                case 4: return start ? "Współrzędna Y początku linii" : "Współrzędna Y końca linii";
                case 5: return start ? "Wysokość H początku linii" : "Wysokość H końca linii";
                case 6: return start ? "Miara bieżąca (przeniesiony pkt początkowy)"
                                     : (fw ? "Długość pomierzona" : "Długość projektowana");
                default: return frame_->header1->text();
            }
        }
        // The same column number means different things in the two point grids. The direction is
        // enough to choose the text because it also decides which of them is visible.
        if (column == 3) return fw ? "Rzędna punktu mierzonego (miara bieżąca)" : "Współrzędna X punktu do wyniesienia";
        if (column == 4) return fw ? "Odcięta punktu mierzonego (domiar)" : "Współrzędna Y punktu do wyniesienia";
        return frame_->header1->text();
    };
    frame_->OnDataChanged = [this] { Refresh(); };
    frame_->OnCloseRequest = [this] {
        if (OnCloseRequest) OnCloseRequest();
    };
    if (c.Env.Tables) c.AttachPointTables(c.Env.Tables);
    // The paste, insert and delete commands depend on the page, so a change of tab has to run
    // Refresh.
    connect(frame_->TabSet1, &QTabBar::currentChanged, this, [this] { Refresh(); });
    Refresh();
}

// Members are destroyed before the QWidget base deletes its children, so without the explicit
// delete controller_ would go while the grids still refer to it.
Tortofrm::~Tortofrm() {
    // The grids show the controller's rows: they go first.
    delete frame_;
    frame_ = nullptr;
}

bool Tortofrm::CanClose() { return frame_->CanClose(); }

// Turns a grid column into a position among the value columns, which start at 3 in all three
// grids: column 5 gives 2, column 9 gives 6. Lp, number and code columns leave -1 and are reported
// as a text edit.
void Tortofrm::valueEdited(bool reference, int row, int column) {
    int value = -1;
    if (reference) {
        if (column >= 3 && column <= 6) value = column - 3;
    } else if (column >= 3 && column <= 9) {
        value = column - 3;
    }
    if (value < 0) {
        controller_->TextEdited();
        return;
    }
    if (controller_->ValueEdited(reference, row, value)) {
        // The computation waits for the event loop, so it starts after the model has finished
        // storing the cell. With this as context the call is dropped if the window is destroyed
        // first.
        QTimer::singleShot(0, this, [this] { frame_->ComputeAction->trigger(); });
    }
    for (QTableView* g : {tabela, tabelaWsp}) g->viewport()->update();
}

void Tortofrm::SetDirection(bool forward) {
    // Comes before the switch, so that an open edit is stored under the direction in which it was
    // typed.
    frame_->CommitEdits();
    controller_->SetDirection(forward);
    frame_->header1->setText("Numer punktu");
    Refresh();
}

void Tortofrm::ContentDialog() {
    Tco_druk_dlg3 d(this);
    d.exec();
    // Runs after Cancel too; the file was not written then, so the stored flags are simply read
    // again.
    controller_->LoadReportFlags(true);
}

void Tortofrm::ShowLengths() {
    const kavro::ortho::OrthoLengths& l = controller_->Lengths;
    auto value = [](double v, bool padded) -> std::string {
        // Values from 1e12 up stand for a length that is not there and give an empty text. Others
        // get three decimals, and padding makes 123.456 eight characters wide with one leading
        // blank.
        if (v >= 1e12) return {};
        const std::string t = FloatToText(3, v);
        return padded ? PadLeft(t, 8) : t;
    };
    dlzredlb->setText(QString::fromStdString("Długość zredukowana : " + value(l.reduced, true)));
    dlzewsplb->setText(QString::fromStdString("Długość ze współrzędnych : " + value(l.computed, true)));
    odrzeczlb->setText(QString::fromStdString("Odchyłka rzeczywista :   " + value(l.deviation, false)));
    oddoplb->setText(QString::fromStdString("Odchyłka dopuszczalna : " + value(l.allowed, false)));
    // Compares magnitudes, and only when both numbers exist: a deviation of -0.12 against an
    // allowed 0.10 turns the label red, 0.08 does not.
    const bool over = l.deviation < 1e12 && l.allowed < 1e12 && std::fabs(l.deviation) > std::fabs(l.allowed);
    QPalette p = odrzeczlb->palette();
    p.setColor(QPalette::Window, over ? QColor(Qt::red) : palette().color(QPalette::Button));
    odrzeczlb->setPalette(p);
}

// Derives the widgets' state from the controller, so it can be called after any change and
// repeated without harm.
void Tortofrm::Refresh() {
    const bool fw = controller_->Forward;
    ortobtn->setChecked(fw);
    wspbtn->setChecked(!fw);
    ed_h->setChecked(controller_->EditHeights);
    gb->setVisible(fw);
    dlzredlb->setVisible(fw);
    tabela->setVisible(fw);
    tabelaWsp->setVisible(!fw);
    for (int c : {8, 9}) tabela->setColumnHidden(c, !controller_->EditHeights);
    // Page 1 is the point page, the second one added in the constructor. Pasting also needs the
    // reverse direction, because the paste grid is tabelaWsp.
    const bool pointsPage = frame_->CurrentPage() == 1;
    frame_->PasteAction->setEnabled(!fw && pointsPage);
    frame_->InsertRowAction->setEnabled(pointsPage);
    frame_->DeleteRowAction->setEnabled(pointsPage);
    frame_->RefreshAll();
    ShowLengths();
    setWindowTitle(QString::fromStdString(controller_->Caption()));
}
