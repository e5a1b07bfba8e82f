/*
 * Builds the volume window around one VolumeFrame, which holds the data and runs the computations,
 * while the widgets here show and edit it. The constructor wires both directions: buttons and
 * grids write to the controller, and the controller calls back through function members to ask for
 * parameters, poll for a stop and report its run state. Refresh is the way back to the screen and
 * rereads the results, the outline mean, the connections and the frame's grids. The flag stop_ is
 * shared by the stop button, the keyboard and the poll. The frame refers to the controller, so it
 * has to be destroyed first.
 */
#include "compute/terrain/window/Tobjfrm.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/terrain/window/TGLVisir_frm.h"
#include "compute/terrain/window/Trys_NMT.h"
#include "compute/terrain/window/volumedialogs.h"
#include "compute/terrain/window/Trys_frm_model_tr.h"
#include "core/services/textformat.h"
#include "platform/ini/inifile.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"

using kavro::calc::GridColumn;
using namespace kavro::terrain;

namespace {

using K = GridColumn::Kind;
using D = GridColumn::Decimals;

// The order here fixes the column numbers used further down: 1 is the point number, 3 and 4 are X
// and Y, 5 is H. Inserting a column means changing the jump target, the cell colour and
// CellMeaning too. Only the section grid passes true, which makes its H read-only.
std::vector<GridColumn> pointColumns(bool heightReadOnly) {
    return {{"Lp", K::Lp, -1, D::XY, 0, true, 4},    {"Numer", K::Number, -1, D::XY, 0, false, 10},
            {"Kod", K::Code, -1, D::XY, 0, false, 5}, {"X", K::Value, VX, D::XY, 0, false, 11},
            {"Y", K::Value, VY, D::XY, 0, false, 11}, {"H", K::Value, VH, D::H, 0, heightReadOnly, 10}};
}

// The fixed connections: two point numbers a row.
class ConnectionModel : public QAbstractTableModel {
public:
    // Keeps a reference to the controller, so the model must not outlive it; the edited callback
    // runs after each accepted cell edit.
    ConnectionModel(VolumeFrame& c, std::function<void()> edited, QObject* parent)
        : QAbstractTableModel(parent), c_(c), edited_(std::move(edited)) {}
    // The last entry of Connections is not shown: with 21 entries the grid has 20 rows, for
    // entries 0 to 19. Code that removes an entry has to append one to keep the row count.
    int rowCount(const QModelIndex& = {}) const override { return static_cast<int>(c_.Connections.size()) - 1; }
    int columnCount(const QModelIndex& = {}) const override { return 2; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole) return {};
        if (o == Qt::Vertical) return section + 1;
        return section == 0 ? QStringLiteral("Numer 1") : QStringLiteral("Numer 2");
    }
    QVariant data(const QModelIndex& i, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        const Connection& r = c_.Connections[static_cast<std::size_t>(i.row())];
        return QString::fromStdString(i.column() == 0 ? r.first : r.second);
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override { return QAbstractTableModel::flags(i) | Qt::ItemIsEditable; }
    // Blanks are trimmed before the cut to 15 characters, so three leading blanks followed by a
    // 14-digit number keep all the digits. There is no comparison with the old text: confirming an
    // unchanged cell marks the task modified as well.
    bool setData(const QModelIndex& i, const QVariant& v, int role) override {
        if (role != Qt::EditRole) return false;
        Connection& r = c_.Connections[static_cast<std::size_t>(i.row())];
        (i.column() == 0 ? r.first : r.second) = v.toString().trimmed().left(15).toStdString();
        c_.MarkModified();
        emit dataChanged(i, i);
        if (edited_) edited_();
        return true;
    }
    // Needed after Connections was changed behind the model's back, by a paste, an opened task or
    // the triangle editor; a reset makes the view ask again for the row count and the cells.
    void reset() {
        beginResetModel();
        endResetModel();
    }

private:
    VolumeFrame& c_;
    std::function<void()> edited_;
};

QLabel* panel(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(110);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

}  // namespace

std::string Tobjfrm::settingsFile() { return ProgramBinFile("init.INI"); }

Tobjfrm::Tobjfrm(kavro::calc::CalcEnvironment env, QWidget* parent)
    : QWidget(parent), controller_(std::make_unique<VolumeFrame>()) {
    VolumeFrame& c = *controller_;
    c.Env = std::move(env);
    c.AttachPointTables(c.Env.Tables);
    // Without the key the kind is triangles; when reading throws, the controller keeps the value
    // it was created with, and the window still opens. The destructor writes the same key.
    try {
        c.TriangleKind = TIniFile(settingsFile()).ReadBool("objetosci", "trojkat", true);
    } catch (const std::exception&) {
    }

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    frame_ = new Tobliczfrm(c, this);
    box->addWidget(frame_);
    connect(frame_, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);

    const int p0 = frame_->AddPage("Punkty &terenu");
    tabela0 = frame_->AddGrid(p0, c.Terrain, pointColumns(false));
    tabela0->setObjectName("tabela0");
    const int p1 = frame_->AddPage("Punkty tworzące &obrys obszaru");
    tabela1 = frame_->AddGrid(p1, c.Outline, pointColumns(false));
    tabela1->setObjectName("tabela1");
    OutlineMean = new QLabel("  Średnia wysokość punktów obrysu:", frame_->Notebook1->widget(p1));
    OutlineMean->setObjectName("OutlineMean");
    frame_->Notebook1->widget(p1)->layout()->addWidget(OutlineMean);
    const int p2 = frame_->AddPage("Punkty &przekroju");
    tabela2 = frame_->AddGrid(p2, c.Section, pointColumns(true));
    tabela2->setObjectName("tabela2");
    // Column 5 is H, greyed because it is read-only in this grid; an invalid QColor is returned
    // for the other columns, which get no colour of their own.
    frame_->SetCellColour(tabela2, [](int, int column) -> QColor {
        return column == 5 ? QColor(240, 240, 240) : QColor();
    });
    const int p3 = frame_->AddPage("Połączenia &stałe");
    tabela3 = new QTableView(frame_->Notebook1->widget(p3));
    tabela3->setObjectName("tabela3");
    tabela3->setModel(new ConnectionModel(c, [this] { frame_->UpdateStatus(); }, tabela3));
    frame_->Notebook1->widget(p3)->layout()->addWidget(tabela3);
    for (QTableView* g : {tabela0, tabela1, tabela2}) frame_->SetFetch(g, VX, VY, VH);
    // Chooses the cell to go to from a terrain row. A height of 1e19 or more counts as not
    // entered, and the negated comparison catches NaN too: row 4 with H = 1e20 leads to its own H
    // cell (4, 5), while with H = 120.5 it leads to the number cell of the next row (5, 1).
    frame_->SetJumpTarget(tabela0, [this](int row) -> std::pair<int, int> {
        if (!(controller_->Terrain[row].Values[VH] < 1e19)) return {row, 5};
        return {row + 1, 1};
    });
    frame_->SetPasteGrid(tabela0, VX, VY, VH);
    // Pasting follows the visible page: pages 0 to 2 are the point grids in the order they were
    // added. On any other index, 3 or the -1 of an empty tab bar, the frame has no paste grid, and
    // the connections page is served by the handler on PasteAction below. The call just above sets
    // the starting grid, since no tab change has been signalled yet.
    connect(frame_->TabSet1, &QTabBar::currentChanged, this, [this](int page) {
        QTableView* grids[] = {tabela0, tabela1, tabela2};
        if (page >= 0 && page < 3) frame_->SetPasteGrid(grids[page], VX, VY, VH);
        else frame_->SetPasteGrid(nullptr, VX, VY, VH);
    });
    frame_->CellMeaning = [this](QTableView* grid, int, int column) -> std::optional<QString> {
        static const char* terrain[] = {nullptr, "Numer pikiety", "Kod pikiety", "Współrzędna X pikiety",
                                        "Współrzędna Y pikiety", "Wysokość pikiety"};
        static const char* other[] = {nullptr, "Numer", "Kod", "Współrzędna X", "Współrzędna Y", "Wysokość"};
        // Lets only columns 1 to 5 through, so the null entries at index 0 of both tables are not
        // reached.
        if (column < 1 || column > 5) return std::nullopt;
        if (grid == tabela0) return QString(terrain[column]);
        return QString(other[column]) + (grid == tabela1 ? " punktu obrysu" : " punktu na przekroju");
    };
    // Only the outline needs a full refresh after an edit, because the mean height label is
    // computed from its points.
    frame_->OnCellEdited = [this](QTableView* grid, int, int) {
        if (grid == tabela1) Refresh();
    };

    // The window's own column beside the pages: the computations, the model
    // kind, the model commands and the results, all in sight at the window's
    // size (the frame's tool row scrolls when the window is narrow).
    auto* pagesBox = qobject_cast<QBoxLayout*>(frame_->layout());
    auto* middle = new QWidget(frame_);
    middle->setObjectName("ObjMiddle");
    auto* ml = new QHBoxLayout(middle);
    ml->setContentsMargins(0, 0, 0, 0);
    ml->setSpacing(2);
    // The position must be read before the notebook is taken out, as indexOf no longer finds it
    // afterwards; the new middle widget then goes into the same slot with the same stretch of 1.
    const int notebookAt = pagesBox->indexOf(frame_->Notebook1);
    pagesBox->removeWidget(frame_->Notebook1);
    ml->addWidget(frame_->Notebook1, 1);
    pagesBox->insertWidget(notebookAt, middle, 1);
    Panel2 = new QWidget(middle);
    Panel2->setObjectName("Panel2");
    Panel2->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* side = new QVBoxLayout(Panel2);
    side->setContentsMargins(2, 2, 2, 2);
    side->setSpacing(1);
    ml->addWidget(Panel2);
    // The button takes its text, checked and enabled state from its default action, so later code
    // changes the action and not the button.
    const auto sideButton = [this, side](QAction* a) {
        auto* b = new QToolButton(Panel2);
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(true);
        b->setMinimumHeight(25);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        side->addWidget(b);
        return b;
    };

    // The computations.
    auto* modes = new QActionGroup(this);
    const char* hints[] = {"Numeryczny model terenu", "Obliczenie objętości", "Warstwice", "Przekrój pionowy przez model"};
    QAction** buttons[] = {&b1, &b2, &b3, &b4};
    for (int i = 0; i < 4; ++i) {
        QAction* a = new QAction(hints[i], this);
        a->setCheckable(true);
        modes->addAction(a);
        *buttons[i] = a;
        // The loop index is cast straight to VolumeMode, so the order of hints and buttons has to
        // match the order of that enumeration: b3, for example, stores the value 2.
        connect(a, &QAction::triggered, this, [this, i] { controller_->Mode = static_cast<VolumeMode>(i); });
    }
    // setChecked does not emit triggered, so this marks the button without writing Mode; the
    // controller's starting mode has to agree with b1.
    b1->setChecked(true);
    stop_btn = new QAction("Przerwij", this);
    stop_btn->setVisible(false);
    connect(stop_btn, &QAction::triggered, this, [this] { stop_ = true; });
    // Shown only while a computation runs.
    QToolButton* stopButton = sideButton(stop_btn);
    stopButton->setVisible(false);
    // The button sits in a plain layout and does not hide with its action, so the visibility is
    // copied across by hand. RunState therefore only has to switch the action.
    connect(stop_btn, &QAction::changed, stopButton, [this, stopButton] { stopButton->setVisible(stop_btn->isVisible()); });
    for (QAction* a : {b1, b2, b3, b4}) sideButton(a);
    side->addSpacing(6);
    sb_pr_tr = new QAction("Rodzaj modelu (siatka kwadratów lub trójkątów)", this);
    sb_pr_tr->setCheckable(true);
    sb_pr_tr->setChecked(c.TriangleKind);
    connect(sb_pr_tr, &QAction::toggled, this, [this](bool down) { controller_->TriangleKind = down; });
    sideButton(sb_pr_tr);

    auto* results = new QWidget(Panel2);
    results->setObjectName("results");
    auto* rl = new QGridLayout(results);
    rl->setContentsMargins(4, 6, 4, 6);
    rl->setHorizontalSpacing(4);
    rl->setVerticalSpacing(2);
    vplus = panel("vplus", results);
    vminus = panel("vminus", results);
    P3d = panel("P3d", results);
    P2d = panel("P2d", results);
    const auto resultRow = [results, rl](int row, const char* name, const char* sign, QLabel* value, const char* unit) {
        rl->addWidget(new QLabel(name, results), row, 0);
        rl->addWidget(new QLabel(sign, results), row, 1, Qt::AlignRight);
        rl->addWidget(value, row, 2);
        rl->addWidget(new QLabel(unit, results), row, 3);
    };
    resultRow(0, "V=", "+", vplus, "m³");
    resultRow(1, "", "-", vminus, "m³");
    resultRow(2, "P=", "3d", P3d, "m²");
    resultRow(3, "", "2d", P2d, "m²");
    rl->setColumnStretch(2, 1);

    // Handling events here is what lets a click on the stop button or the Escape key arrive while
    // the computation holds the main thread; both end in stop_, which is read right after. Other
    // events are delivered too, so slots of this window can run in the middle of a computation.
    c.PollStop = [this] {
        QCoreApplication::processEvents();
        return stop_;
    };
    // The dialog is given the settings, and the caller's copy is overwritten only on acceptance;
    // false means cancelled with nothing changed. The other Ask callbacks returning a bool keep to
    // the same rule.
    c.AskModelParameters = [this](ModelSettings& s, bool triangles) {
        Tobj1_dlg d(s, triangles, this);
        if (d.exec() != QDialog::Accepted) return false;
        s = d.Settings();
        return true;
    };
    c.AskVolumeParameters = [this](VolumeParams& p, bool& horizontal) {
        Tobj2_dlg d(p, horizontal, controller_->ProjectDir(), controller_.get(), this);
        if (d.exec() != QDialog::Accepted) return false;
        p = d.Params();
        horizontal = d.Horizontal();
        return true;
    };

    c.AskContourParameters = [this](VolumeParams& p) {
        Tobj2_contour_dlg d(p, controller_->ProjectDir(), this);
        if (d.exec() != QDialog::Accepted) return false;
        p = d.Params();
        return true;
    };
    c.ChooseContourLayer = [this](const std::vector<LayerChoice>& layers) {
        Tliwarstw_frm d(layers, this);
        d.exec();
        return d.Result();
    };

    // The triangles of a model being built, shown for editing before they are written.
    c.EditTriangles = [this](TinBuilder& model) {
        // The two drawing callbacks hold a reference to the controller's list and live no longer
        // than the dialog, which is modal. Together they keep the fixed connections in step with
        // the breaklines drawn. An added line goes into the first row with both numbers blank.
        Trys_frm_model_tr d(model, this);
        auto& rows = controller_->Connections;
        d.Drawing().BreaklineAdded = [&rows](const std::string& a, const std::string& b) {
            for (Connection& r : rows)
                if (r.first.empty() && r.second.empty()) {
                    r = {a, b};
                    return;
                }
        };
        d.Drawing().BreaklineReleased = [&rows](const std::string& a, const std::string& b) {
            // A connection has no direction, so a row holding 12 and 15 is also found for 15 and
            // 12. Only the first match is removed, and a blank row is appended so that the list
            // keeps its length. The erase invalidates the iterator, hence the return straight
            // after.
            for (auto it = rows.begin(); it != rows.end(); ++it)
                if ((it->first == a && it->second == b) || (it->first == b && it->second == a)) {
                    rows.erase(it);
                    rows.push_back({});
                    return;
                }
        };
        d.exec();
        controller_->MarkModified();
    };
    c.AskModelChoice = [this](VolumeParams& p) {
        Tobj2_model_dlg d(p, controller_->ProjectDir(), this);
        if (d.exec() != QDialog::Accepted) return false;
        p = d.Params();
        return true;
    };
    c.AskMeshSettings = [this](double hmin, double hmax, const std::vector<LayerChoice>& layers) {
        // The task's own height class file comes first, the program's table only when none is
        // named. ChooseColour is read when the dialog is made, so the shell may set it after this
        // constructor has finished.
        const std::string file = controller_->HeightClassFile.empty() ? HeightClassTablePath() : controller_->HeightClassFile;
        Tobj_trojk_dlg d(hmax, hmin, controller_->Env.Options.HDecimals, layers, file, ChooseColour, this);
        d.exec();
        return d.Choice();
    };
    SpeedButton2 = new QAction("Zapisz model do pliku tekstowego", this);
    SpeedButton2->setObjectName("SpeedButton2");
    connect(SpeedButton2, &QAction::triggered, this, [this] { controller_->ExportModelText(); });
    sideButton(SpeedButton2);
    SpeedButton4 = new QAction("Przenieś siatkę trójkątów na mapę", this);
    SpeedButton4->setObjectName("SpeedButton4");
    connect(SpeedButton4, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        try {
            controller_->MeshToMap();
        } catch (const std::exception& e) {
            kavro::ui::showError(e.what(), "Objętości");
        }
    });
    sideButton(SpeedButton4);
    side->addWidget(results);
    side->addStretch(1);

    c.AskSectionParameters = [this](VolumeParams& p) {
        Tobj2_section_dlg d(p, controller_->ProjectDir(), this);
        if (d.exec() != QDialog::Accepted) return false;
        p = d.Params();
        return true;
    };

    // Every computation shows the stop button while it runs, leaves the
    // panels filled and asks the frame's report question.
    c.RunState = [this](bool running) {
        // Cleared at the start of a run, otherwise a stop requested during the previous one would
        // end the new one at its first poll. The refresh waits for the end, when the results are
        // in place.
        if (running) stop_ = false;
        stop_btn->setVisible(running);
        if (!running) Refresh();
    };
    // Drops whatever the frame connected to this action; with both handlers in place one click
    // would run two commands. The report and print actions are taken over in the same way.
    // PasteAction below is not, as the frame still serves the point grids.
    disconnect(frame_->ComputeAction, &QAction::triggered, nullptr, nullptr);
    connect(frame_->ComputeAction, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        controller_->ComputeCommand();
        afterCommand();
    });
    disconnect(frame_->ReportAction, &QAction::triggered, nullptr, nullptr);
    connect(frame_->ReportAction, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        controller_->FileReport();
    });
    disconnect(frame_->PrintAction, &QAction::triggered, nullptr, nullptr);
    frame_->PrintAction->setText("Drukuj");
    connect(frame_->PrintAction, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        controller_->PrintReport();
    });
    // "Rysunek" drops down the sketch and the model views.
    PopupMenu2 = new QMenu(this);
    Pikiety1 = PopupMenu2->addAction("&Pikiety", this, [this] { frame_->SketchAction->trigger(); });
    Model1 = PopupMenu2->addAction("&Model", this, [this] { Model1Click(); });
    Model21 = PopupMenu2->addAction("Model (OpenGL)", this, [this] { Model21Click(); });
    for (QToolButton* b : frame_->findChildren<QToolButton*>())
        if (b->defaultAction() == frame_->SketchAction) {
            b->setMenu(PopupMenu2);
            // With InstantPopup a click opens the menu and does not trigger the button's own
            // action, so the plain sketch is reached through Pikiety1, which triggers that action
            // itself.
            b->setPopupMode(QToolButton::InstantPopup);
        }
    Wczytaj1 = new QAction("Wczytaj &H ze zbioru danych", this);
    connect(Wczytaj1, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        // An unset source and one that returns nullopt both reach the controller as a null
        // pointer. The local optional keeps the set alive for the call.
        const std::optional<DataSetHeights> set = DataSetSource ? DataSetSource() : std::nullopt;
        if (controller_->HeightsFromDataSet(set ? &*set : nullptr) > 0) Refresh();
    });
    // "Wklej współrzędne" on the fixed connections (the frame pastes into the
    // point grids of the other pages).
    frame_->PageTakesPaste = [](int page) { return page == 3; };
    connect(frame_->PasteAction, &QAction::triggered, this, [this] {
        if (frame_->CurrentPage() != 3) return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const int rows = controller_->PasteConnections();
        QApplication::restoreOverrideCursor();
        if (rows > 0) Refresh();
    });
    frame_->PopupMenu1->addAction(Wczytaj1);
    frame_->OnDataChanged = [this] { Refresh(); };
    frame_->SetPage(3);
    Refresh();
    // Comes after Refresh, which may have put a model error in the title, so a new window starts
    // with the controller's caption.
    setWindowTitle(QString::fromStdString(c.Caption()));
}

// The settings are written inside a try block because an exception leaving a destructor ends the
// program. The frame is deleted by hand: left to Qt, it would go with the other children in the
// QWidget destructor, after controller_ has already been released, while its grids and the
// connection model still refer to the controller.
Tobjfrm::~Tobjfrm() {
    try {
        TIniFile(settingsFile()).WriteBool("objetosci", "trojkat", controller_->TriangleKind);
    } catch (const std::exception&) {
    }
    delete frame_;
    frame_ = nullptr;
}

void Tobjfrm::keyPressEvent(QKeyEvent* e) {
    stop_ = e->key() == Qt::Key_Escape;
    QWidget::keyPressEvent(e);
}

// Volumes are shown with one decimal less than coordinates, but not below zero: XYDecimals 2 gives
// 1, and 0 stays 0. Areas and the mean height use their own settings, and without a mean the label
// ends at the colon. The cast on the model relies on the constructor having given tabela3 a
// ConnectionModel.
void Tobjfrm::Refresh() {
    const VolumeFrame& c = *controller_;
    const int xy = std::max(0, c.Env.Options.XYDecimals - 1);
    const int area = c.Env.Options.AreaDecimals;
    vplus->setText(QString::fromStdString(FloatToText(xy, c.Result.V1)));
    vminus->setText(QString::fromStdString(FloatToText(xy, c.Result.V2)));
    P3d->setText(QString::fromStdString(FloatToText(area, c.Result.P3d)));
    P2d->setText(QString::fromStdString(FloatToText(area, c.Result.P2d)));
    const auto mean = c.OutlineMeanHeight();
    OutlineMean->setText("  Średnia wysokość punktów obrysu:" +
                         (mean ? " " + QString::fromStdString(FloatToText(c.Env.Options.HDecimals, *mean)) : QString()));
    static_cast<ConnectionModel*>(tabela3->model())->reset();
    frame_->RefreshAll();
    if (!c.ModelError.empty()) setWindowTitle(QString::fromStdString(c.ModelError));
}

void Tobjfrm::afterCommand() { Refresh(); }

// Works on a copy of the parameters, so cancelling leaves the controller's untouched. On
// acceptance they are stored before the name is checked, which means the other choices are kept
// even when no model was named.
std::string Tobjfrm::ChooseModelFile() {
    VolumeParams params = controller_->Params;
    Tobj2_model_dlg d(params, controller_->ProjectDir(), this);
    if (d.exec() != QDialog::Accepted) return {};
    controller_->Params = d.Params();
    const std::string& name = controller_->Params.ModelName;
    if (name.empty()) return {};
    return controller_->ModelPath(name);
}

void Tobjfrm::Model21Click() {
    const std::string path = ChooseModelFile();
    if (path.empty()) return;
    // The file is read before a window is created, so a bad one ends with a warning and leaves any
    // open model view and the results as they were.
    const auto model = kavro::terrain::ReadModelFile(path);
    if (!model) {
        kavro::ui::showWarning(kavro::terrain::BadModelFileText);
        return;
    }
    if (model->Tin) {
        controller_->Result.V1 = 0;
        controller_->Result.V2 = 0;
    }
    // Created without a parent, so closing this window does not delete it. The model has to be in
    // place before InitScene builds the scene from it.
    auto* w = new TGLVisir_frm(99);
    w->Model() = kavro::terrain::view3d::BuildViewModel(*model);
    ReplaceModelViewWindow(w);
    w->InitScene();
    w->show();
}

// Unlike Model21Click this passes on the path itself, and the view does its own reading.
void Tobjfrm::Model1Click() {
    const std::string path = ChooseModelFile();
    if (path.empty()) return;
    auto* view = new Trys_NMT(path, controller_->Env.Options.HDecimals, controller_->Env.Options.BlackAndWhitePrint);
    if (OpenChild) OpenChild(view, Trys_NMT::ModuleKind);
    else view->show();
}

void Tobjfrm::OpenTask(const std::string& path) {
    controller_->OpenTask(path);
    Refresh();
}

void Tobjfrm::AttachPointTables(Tlisttabele* list) { controller_->AttachPointTables(list); }

bool Tobjfrm::CanClose() { return frame_->CanClose(); }
