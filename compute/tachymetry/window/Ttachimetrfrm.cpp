/*
 * Builds the tachymetry window around a TachyFrame, which holds the station, its rows and the
 * modes and carries out the commands. The constructor reads the settings, gives the controller its
 * dialogs as callbacks, then builds the shared calculation frame with the station fields, the grid
 * and the actions. Typing goes from the fields to the controller through fieldsToController, and
 * Refresh brings the controller's state back to the screen; loading_ keeps the two from feeding
 * each other. Most commands that work on the rows commit the open cell editor, call the controller
 * and then refresh. The controller must outlive the frame, since the grid reads its rows directly.
 */
#include "compute/tachymetry/window/Ttachimetrfrm.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/tachymetry/window/tachydialogs.h"
#include "core/pointstore/TPolStr.h"
#include "core/pointstore/recentcodesmenu.h"
#include "core/services/side/misclosures.h"
#include "core/services/textformat.h"
#include "core/services/window/Tinput_frm.h"
#include "core/services/window/Todchfrm.h"
#include "devices/window/Ttransmisje_dlg.h"
#include "platform/text/codepage.h"

using kavro::calc::GridColumn;
using namespace kavro::tachy;

namespace {

using K = GridColumn::Kind;
using D = GridColumn::Decimals;

// The position in this list is the column number used across the window: 0 for the red and green
// marks, 1 for the cursor's home, 2 for the code that is put in capitals, and 11 entries for
// ColumnMap. Moving or adding a column here means changing those places too. Columns without a
// slot in a row's Values have -1, and the two mode flags change just the headings and the vertical
// column's decimals.
std::vector<GridColumn> gridColumns(bool reduced, bool heightDifference) {
    return {{"Lp", K::Lp, -1, D::XY, 0, true, 3},
            {"Numer", K::Number, -1, D::XY, 0, false, 12},
            {"Kod", K::Code, -1, D::XY, 0, false, 5},
            {reduced ? "Odl. zred." : "Odl. prz.", K::Value, VDistance, D::XY, 0, false, 8},
            {"Kierunek", K::Value, VDirection, D::Angle, 0, false, 8},
            {heightDifference ? "Dh" : "Kąt zenit.", K::Value, VVertical, heightDifference ? D::H : D::Angle, 0, false, 8},
            {"Hc", K::Value, VTarget, D::H, 0, false, 5},
            {"Domiar", K::Value, VOffset, D::XY, 0, false, 6},
            {"X", K::Value, VX, D::XY, 0, true, 11},
            {"Y", K::Value, VY, D::XY, 0, true, 11},
            {"H", K::Value, VH, D::H, 0, true, 10}};
}

// A masked field as typed: blank places as blanks, so that an empty date
// reads "    -  -  " and an empty time "  :  ".
std::string maskedText(const QLineEdit& field) {
    // Uses displayText() because text() leaves out the blank places of an input mask. A half-typed
    // "2026-1_-__" thus keeps its positions as "2026-1 -  ".
    QString text = field.displayText();
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    return text.toStdString();
}

// A text without a digit (an empty date or time, trimmed or not) leaves the
// field empty.
void setMaskedText(QLineEdit& field, const std::string& text) {
    // Text without a digit is not put through the mask, since its separators and blanks say
    // nothing; clear() leaves the empty mask.
    const QString t = QString::fromStdString(text);
    if (std::any_of(t.begin(), t.end(), [](QChar ch) { return ch.isDigit(); })) field.setText(t);
    else field.clear();
}

double parseHeight(const QString& text) {
    const double v = kavro::side::ParseCoordinate(text.trimmed().toStdString());
    return v;
}

}  // namespace

// The order matters: settings come before the grid, because the headings follow the modes; the
// controller's callbacks come before the frame that uses the controller; and Refresh comes last,
// because it touches nearly every widget made here.
Ttachimetrfrm::Ttachimetrfrm(kavro::calc::CalcEnvironment env, QWidget* parent, bool characterCodes)
    : QWidget(parent), controller_(std::make_unique<TachyFrame>()) {
    TachyFrame& c = *controller_;
    c.Env = std::move(env);
    try {
        // Settings that cannot be read must not keep the window from opening, so the controller
        // then goes on with the modes it already has.
        c.ApplySettings(ReadTachySettings(c.SettingsFile()));
    } catch (const std::exception&) {
    }
    c.AttachPointTables(c.Env.Tables);
    // The misclosure files hold nothing until the first computation.
    WriteMisclosureFiles(EmptyMisclosureFiles(), false);

    // Read from c.Env, since env has been moved from by now. The callbacks below copy both
    // numbers, so they keep the decimals in force when the window was made.
    const int xy = c.Env.Options.XYDecimals, hd = c.Env.Options.HDecimals;
    c.ShowMisclosures = [this, xy, hd](const kavro::side::Misclosures& m) {
        // The computation stops its own store on Cancel.
        PointStoreSession cancelled;
        Todchfrm d(m, xy, hd, cancelled, this);
        return d.exec() == QDialog::Accepted;
    };
    // The point goes to the dialog and comes back through the shared EnteredPoint, so it must be
    // set before the dialog opens and read right after. An X above 1e15 means that no coordinate
    // was entered, and the caller gets false.
    c.EnterCoordinates = [this, xy, hd](PointRecord& p, const std::string& caption) {
        kavro::side::EnteredPoint = p;
        ShowCoordinateEntryDialog(QString::fromStdString(caption), xy, hd, this);
        p = kavro::side::EnteredPoint;
        return p.X <= 1e15;
    };
    c.AskHeight = [this](const std::string& number, double& height) {
        bool ok = false;
        const QString text = QInputDialog::getText(this, kAskHeightCaption, QString::fromStdString(number),
                                                   QLineEdit::Normal, QString(), &ok);
        // On Cancel the caller's height is left untouched; the return value tells the two cases
        // apart.
        if (!ok) return false;
        height = parseHeight(text);
        return true;
    };

    // Opening goes through the task browser.
    c.ChooseTask = [this]() -> std::optional<std::string> {
        TOpentch_frm d(controller_->TaskFolder(),
                       "Tachimetria (*.tch)|*.tch|Tachimetria DOS (*.$$$)|*.$$$|Dane tekstowe (*.txt)|*.txt|"
                       "Wszystkie pliki (*.*)|*.*",
                       0, "tch", this);
        // An accepted dialog without a path counts as Cancel, so the controller is not handed an
        // empty file name.
        if (d.exec() != QDialog::Accepted || d.Path.empty()) return std::nullopt;
        return d.Path;
    };

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    frame_ = new Tobliczfrm(c, this);
    box->addWidget(frame_);
    connect(frame_, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);

    const int page = frame_->AddPage("Tachimetria");
    QWidget* pageWidget = frame_->Notebook1->widget(page);
    auto* fields = new QWidget(pageWidget);
    auto* fl = new QHBoxLayout(fields);
    fl->setContentsMargins(4, 2, 4, 2);
    auto* form1 = new QFormLayout;
    edit1 = new QLineEdit(fields);
    edit1->setObjectName("edit1");
    edit2 = new QLineEdit(fields);
    edit2->setObjectName("edit2");
    edit2->setMaxLength(14);
    form1->addRow("Stanowisko:", edit1);
    form1->addRow("Wys. instrumentu:", edit2);
    auto* form2 = new QFormLayout;
    me_data = new QLineEdit(fields);
    me_data->setObjectName("me_data");
    // The underscore after the semicolon is the mask's blank character, and maskedText turns
    // exactly that character into a blank. Changing it here means changing it there.
    me_data->setInputMask("9999-99-99;_");
    me_godz = new QLineEdit(fields);
    me_godz->setObjectName("me_godz");
    me_godz->setInputMask("90:00;_");
    form2->addRow("Data:", me_data);
    form2->addRow("Godzina:", me_godz);
    me_uwagi = new QPlainTextEdit(fields);
    me_uwagi->setObjectName("me_uwagi");
    me_uwagi->setMaximumHeight(52);
    fl->addLayout(form1);
    fl->addLayout(form2);
    fl->addWidget(new QLabel("Uwagi:", fields));
    fl->addWidget(me_uwagi, 1);
    // The grid takes the height the station fields do not need.
    fields->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Position 0 puts the station fields above the grid. The cast relies on AddPage giving its
    // page a vertical box layout.
    static_cast<QVBoxLayout*>(pageWidget->layout())->insertWidget(0, fields);

    // The grid is tied to the controller's own rows, not to a copy, so a command's changes show as
    // soon as the view is refreshed.
    tabela = frame_->AddGrid(page, c.Rows,
                             gridColumns(c.Distances == DistanceMode::Reduced, c.Verticals == VerticalMode::HeightDifference));
    tabela->setObjectName("tabela");
    frame_->SetFetch(tabela, -1, -1, -1, [](int) { return false; });
    frame_->SetCellColour(tabela, [this](int row, int column) -> QColor {
        // Marks the first column alone. The bounds are checked before the row is indexed, and an
        // invalid colour leaves the cell as it is. A flag slot below 1e10 counts as set; the
        // height reference is tested first, so a row with both flags is green, not red.
        if (column != 0 || row < 0 || row >= controller_->Rows.Capacity()) return {};
        const auto& v = controller_->Rows[row].Values;
        if (v[VHeightReference] < 1e10) return QColor(Qt::green);
        if (v[VReference] < 1e10) return QColor(Qt::red);
        return {};
    });
    // In the tool panel's row: a child of the frame alone lay over its first buttons.
    pnl_m0 = new QLabel(frame_->Panel1);
    pnl_m0->setObjectName("pnl_m0");
    // Without this the label would not paint the Window colour that Refresh sets when the index
    // error is not 0.
    pnl_m0->setAutoFillBackground(true);
    frame_->PanelLayout->addWidget(pnl_m0);

    // Modes.
    auto* distances = new QActionGroup(this);
    zredbtn = new QAction("Odległości zredukowane", this);
    przestrzbtn = new QAction("Odległości przestrzenne", this);
    auto* verticals = new QActionGroup(this);
    katbtn = new QAction("Kąt zenitalny", this);
    dhbtn = new QAction("Przewyższenie", this);
    // An action group is exclusive by default, so checking one action of the pair unchecks the
    // other.
    for (QAction* a : {zredbtn, przestrzbtn}) {
        a->setCheckable(true);
        distances->addAction(a);
        frame_->AddToolButton(a);
    }
    for (QAction* a : {katbtn, dhbtn}) {
        a->setCheckable(true);
        verticals->addAction(a);
        frame_->AddToolButton(a);
    }
    // Connected to triggered, not toggled: applyModes calls setChecked on these actions, which
    // emits toggled but not triggered, so bringing the buttons in line does not set the mode
    // again.
    connect(zredbtn, &QAction::triggered, this, [this] { controller_->SetDistanceMode(DistanceMode::Reduced); applyModes(); });
    connect(przestrzbtn, &QAction::triggered, this, [this] { controller_->SetDistanceMode(DistanceMode::Spatial); applyModes(); });
    connect(katbtn, &QAction::triggered, this, [this] { controller_->SetVerticalMode(VerticalMode::Zenith); applyModes(); });
    connect(dhbtn, &QAction::triggered, this, [this] { controller_->SetVerticalMode(VerticalMode::HeightDifference); applyModes(); });

    NawBtn = new QAction("Nawiązanie", this);
    NawBtn->setShortcut(Qt::Key_F5);
    naw2 = new QAction("Nawiązanie wysokościowe", this);
    naw2->setShortcut(Qt::Key_F6);
    for (QAction* a : {NawBtn, naw2}) {
        // The keys work while the focus is in this window or a child of it, which is why the
        // actions are also added to the window itself. Other open calculation windows can then
        // have the same keys.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    frame_->AddToolButton(NawBtn);
    // Text still in an open cell editor is not yet in the rows, so CommitEdits comes first;
    // otherwise the command would work on the old row and the refresh could lose what was typed.
    connect(NawBtn, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        controller_->ToggleReference(currentRow());
        afterCommand();
    });
    connect(naw2, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        controller_->ToggleHeightReference(currentRow());
        afterCommand();
    });
    SpeedButton3 = new QAction("Doczytaj zadanie", this);
    frame_->AddToolButton(SpeedButton3);
    connect(SpeedButton3, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        controller_->AppendCommand();
        afterCommand();
    });
    transm = new QAction("Transmisje z rejestratorów", this);
    frame_->AddToolButton(transm);
    connect(transm, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        const kavro::calc::CalcEnvironment& env = controller_->Env;
        kavro::transfer::TransferEnvironment t;
        t.Options = env.Options;
        t.ProjectsDir = env.ProjectsDir;
        t.Tables = env.Tables;
        t.MapHooks = env.MapHooks;
        kavro::transfer::ShowTachymetryTransfer(std::move(t), this);
    });
    mnu_licz_h = new QAction("Zawsze licz wysokość stanowiska z punktów nawiązania", this);
    mnu_licz_h->setCheckable(true);
    // Refresh also reaches this through setChecked, but then it writes back the value it has just
    // read, so nothing changes.
    connect(mnu_licz_h, &QAction::toggled, this, [this](bool on) { controller_->AlwaysStationHeight = on; });
    frame_->PopupMenu1->addAction(NawBtn);
    frame_->PopupMenu1->addAction(naw2);
    frame_->PopupMenu1->addAction(mnu_licz_h);
    QMenu* circle = frame_->PopupMenu1->addMenu("Koło &pionowe");
    auto* circles = new QActionGroup(this);
    Ktyzenitalne1 = circle->addAction("Kąty &zenitalne");
    Ktypionowe1 = circle->addAction("Kąty &pionowe");
    for (QAction* a : {Ktyzenitalne1, Ktypionowe1}) {
        a->setCheckable(true);
        circles->addAction(a);
    }
    // setChecked does not emit triggered, so this marks the entry without going through the
    // handlers below.
    Ktyzenitalne1->setChecked(true);
    connect(Ktyzenitalne1, &QAction::triggered, this, [this] { controller_->Circle = VerticalCircle::Zenith; });
    connect(Ktypionowe1, &QAction::triggered, this, [this] { controller_->Circle = VerticalCircle::VerticalAngle; });

    m0_btn = new QAction("Błąd indeksu", this);
    sortuj_btn = new QAction("Posortuj pikiety", this);
    SpeedButton2 = new QAction("Przenumerowanie pikiet", this);
    for (QAction* a : {m0_btn, sortuj_btn, SpeedButton2}) frame_->AddToolButton(a);
    connect(m0_btn, &QAction::triggered, this, [this] {
        const std::string current = FloatToText(4, controller_->M0);
        std::optional<std::string> typed;
        // AskIndexError, when set, takes the place of the dialog, so the command can run without a
        // user. An empty optional is Cancel; typed text goes to the controller unparsed.
        if (AskIndexError) {
            typed = AskIndexError(current);
        } else {
            bool ok = false;
            const QString t = QInputDialog::getText(this, "Błąd indeksu [g]", "m0=", QLineEdit::Normal,
                                                    QString::fromStdString(current), &ok);
            if (ok) typed = t.toStdString();
        }
        if (typed) controller_->SetIndexError(*typed);
        Refresh();
    });
    connect(sortuj_btn, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        controller_->SortPickets();
        afterCommand();
    });
    connect(SpeedButton2, &QAction::triggered, this, [this] {
        Ttach_ren_dlg d(controller_->SettingsFile(), true, this);
        d.exec();
        // The dialog's own Accepted flag decides, not the result of exec(). The editor is
        // committed after this test, so a cancelled dialog leaves it open.
        if (!d.Accepted) return;
        frame_->CommitEdits();
        controller_->Renumber(d.Request());
        afterCommand();
    });
    // "Co do raportu ?": the report parameters, then the switches again.
    frame_->co_druk->setMenu(nullptr);
    // With the frame's menu taken away and the default action set, one click opens the report
    // dialog instead of a list.
    frame_->co_druk->setPopupMode(QToolButton::DelayedPopup);
    co_druk = new QAction("Co do raportu ?", this);
    frame_->co_druk->setDefaultAction(co_druk);
    connect(co_druk, &QAction::triggered, this, [this] {
        Tco_druk_dlg d(controller_->SettingsFile(), this);
        d.exec();
        try {
            // Read again however the dialog was closed. If reading throws, the assignment does not
            // happen and the switches in use stay.
            controller_->ReportSwitches = ReadReportSwitchesAfterDialog(controller_->SettingsFile());
        } catch (const std::exception&) {
        }
    });

    PopupMenu2 = new QMenu(this);
    mn_rysuj = PopupMenu2->addAction("&Rysuj");
    mn_pik = PopupMenu2->addAction("&Pikiety");
    mn_naw = PopupMenu2->addAction("Punty nawiązania");
    mn_st = PopupMenu2->addAction("Stanowisko");
    mn_kie = PopupMenu2->addAction("Kierunki do pikiet");
    for (QAction* a : {mn_pik, mn_naw, mn_st, mn_kie}) a->setCheckable(true);
    mn_pik->setChecked(true);
    connect(mn_naw, &QAction::toggled, this, [this](bool on) { controller_->SketchReferences = on; });
    connect(mn_st, &QAction::toggled, this, [this](bool on) { controller_->SketchStation = on; });
    connect(mn_kie, &QAction::toggled, this, [this](bool on) { controller_->SketchDirections = on; });
    connect(mn_rysuj, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        controller_->DrawSketch();
        afterCommand();
    });

    // "&Ostatnie kody": the run's recent codes into the cursor row.
    kl = frame_->PopupMenu1->addMenu("&Ostatnie kody");
    // Without a store of recent codes the submenu stays in its place but is disabled. The handler
    // keeps the pointer, so the store has to outlive this window.
    if (TPolStr* codes = c.Env.Clipboard) {
        BindRecentCodesMenu(*kl, *codes, characterCodes, [this, codes, characterCodes](std::int32_t code) {
            // The menu reports a numeric code, while the row needs its text, so the code is looked
            // up in the current list with the same characterCodes setting the menu was bound with.
            // The first match ends the search.
            for (const RecentCodeItem& item : codes->RecentCodesMenuItems(characterCodes))
                if (item.Code == code) {
                    controller_->PutCode(currentRow(), item.Caption);
                    afterCommand();
                    return;
                }
        });
    } else {
        kl->setEnabled(false);
    }

    // The angle task and the conversions.
    Dziennikktw1 = frame_->PopupMenu1->addAction("Dz&iennik kątów");
    connect(Dziennikktw1, &QAction::triggered, this, [this] {
        if (const auto name = askText("Nazwa zadania:", "")) controller_->AngleTaskCommand(*name);
    });
    Domiar = frame_->PopupMenu1->addAction("Do&miar");
    Domiar->setShortcut(Qt::Key_F3);
    Domiar->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(Domiar);
    connect(Domiar, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        if (const auto t = askText("Podaj domiar", "")) controller_->OffsetCommand(currentRow(), *t);
        afterCommand();
    });
    przelicz = frame_->PopupMenu1->addAction("Przelicz odległości na zredukowane");
    connect(przelicz, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        controller_->ConvertDistancesCommand();
        afterCommand();
    });
    Przelicz_dh = frame_->PopupMenu1->addAction("Przelicz kąty zenitalne na przewyższenia");
    connect(Przelicz_dh, &QAction::triggered, this, [this] {
        frame_->CommitEdits();
        controller_->ConvertVerticalsCommand();
        afterCommand();
    });
    QMenu* grads = frame_->PopupMenu1->addMenu("Przelicz kąty na grady");
    // The same digits mean two things: 45.30 is 45 degrees 30 minutes for the first entry and 45.3
    // degrees for the second. The flag is captured by value, because the loop variable is gone
    // when the action runs.
    for (bool decimal : {false, true}) {
        QAction* a = grads->addAction(decimal ? "wprowadzone kąty są w postaci stopnie.częśćdziesiętnastopnia"
                                              : "wprowadzone kąty są w postaci  stopnie.minutysekundy");
        connect(a, &QAction::triggered, this, [this, decimal] {
            frame_->CommitEdits();
            controller_->ConvertAnglesCommand(decimal);
            afterCommand();
        });
    }
    QMenu* add = frame_->PopupMenu1->addMenu("Dodaj (odejmij) zadaną wartość ...");
    const std::pair<const char*, Column> columns[] = {{"do odległości", Column::Distance},
                                                      {"do kierunku", Column::Direction},
                                                      {"do kąta zenitalnego/przewyższenia", Column::Vertical},
                                                      {"do wysokości lustra", Column::TargetHeight}};
    for (const auto& [caption, column] : columns) {
        // A copy is needed because a structured binding cannot be captured by a lambda before
        // C++20.
        const Column col = column;
        connect(add->addAction(caption), &QAction::triggered, this, [this, col] {
            frame_->CommitEdits();
            if (const auto t = askText("Podaj wartość", "")) controller_->AddToColumnCommand(col, *t);
            afterCommand();
        });
    }

    // Column hints in header1.
    frame_->CellMeaning = [this](QTableView*, int, int column) -> std::optional<QString> {
        const bool reduced = controller_->Distances == DistanceMode::Reduced;
        switch (column) {
            case 1: return QString("Numer pikiety");
            case 2: return QString("Kod pikiety");
            case 3: return QString("Odległość od stanowiska do pikiety") + (reduced ? " (zredukowana)" : " (przestrzenna)");
            case 4: return QString("Kierunek na pikietę");
            case 5:
                return QString(controller_->Verticals == VerticalMode::HeightDifference ? "Przewyższenie" : "Kąt zenitalny");
            case 6: return QString("Wysokość celu (lustra)");
            default: return std::nullopt;
        }
    };

    // The commands whose computation, report and sketch are the station's.
    auto reroute = [this](QAction* a, std::function<void()> run) {
        // Drops every receiver of the action's triggered signal, the frame's own handler included;
        // otherwise a command would run twice, once for the frame and once for the station.
        // Connections made to these actions before this point are lost.
        disconnect(a, &QAction::triggered, nullptr, nullptr);
        connect(a, &QAction::triggered, this, [this, run] {
            frame_->CommitEdits();
            run();
            afterCommand();
        });
    };
    reroute(frame_->ComputeAction, [this] { controller_->OblBtnClick(); });
    reroute(frame_->OpenAction, [this] { controller_->OpenTaskCommand(); });
    reroute(frame_->NewAction, [this] {
        // The cursor moves to the number of the first row before afterCommand runs, and Refresh
        // then keeps it there. If the user declines, it stays where it was.
        if (controller_->NewDataCommand()) tabela->setCurrentIndex(tabela->model()->index(0, 1));
    });
    reroute(frame_->ReportAction, [this] { controller_->FileReport(); });
    reroute(frame_->PrintAction, [this] { controller_->PrintReport(); });
    reroute(frame_->SketchAction, [this] { PopupMenu2->popup(QCursor::pos()); });
    reroute(frame_->InsertRowAction, [this] { controller_->InsertObservationRow(currentRow()); });
    frame_->OnDataChanged = [this] { Refresh(); };

    // textEdited is sent for typing and not for setText, so Refresh can fill these fields without
    // coming back here.
    for (QLineEdit* e : {edit1, edit2, me_data, me_godz})
        connect(e, &QLineEdit::textEdited, this, [this] { fieldsToController(); });

    // The keys of the station fields, Ctrl+End in the grid and dragging the
    // station from it.
    edit1->installEventFilter(this);
    edit2->installEventFilter(this);
    tabela->installEventFilter(this);
    // Mouse events go to the viewport and key presses to the table itself, so both need the
    // filter.
    tabela->viewport()->installEventFilter(this);
    // The columns move by their headings; the cells stay by their meaning.
    tabela->horizontalHeader()->setSectionsMovable(true);
    // Leaving the code column puts the code in capitals.
    connect(tabela->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                // Moving up or down within the code column changes nothing; the code is put in
                // capitals when the cursor leaves for another column. The cell is repainted just
                // when its text did change.
                if (!before.isValid() || before.column() != 2 || now.column() == 2) return;
                const std::string code = controller_->Rows[before.row()].Code;
                controller_->UpperCaseCode(before.row());
                if (controller_->Rows[before.row()].Code != code) tabela->update(before);
            });
    // Unlike textEdited, textChanged also comes when the program sets the text, which is what the
    // loading_ test in fieldsToController is for.
    connect(me_uwagi, &QPlainTextEdit::textChanged, this, [this] { fieldsToController(); });

    Refresh();
    setWindowTitle(QString::fromStdString(c.Caption()));
}

Ttachimetrfrm::~Ttachimetrfrm() {
    // The grids read the controller's rows: they go first, and their events
    // on the way out are no more this window's.
    destroying_ = true;
    // As a child widget the frame would otherwise be deleted by the QWidget base, after the
    // members and so after the controller whose rows the grid reads. Deleting it here takes it off
    // the parent's list of children, so it is not deleted twice.
    delete frame_;
    frame_ = nullptr;
}

// Without a current cell the answer is row 0, so row commands then act on the first row and need
// no check for -1.
int Ttachimetrfrm::currentRow() const {
    const QModelIndex i = tabela->currentIndex();
    return i.isValid() ? i.row() : 0;
}

// AskText, when set, replaces the dialog. Cancel gives nullopt and is not the same as OK on an
// empty field, which gives an empty string that the command still receives.
std::optional<std::string> Ttachimetrfrm::askText(const std::string& title, const std::string& prompt) {
    if (AskText) return AskText(title, prompt);
    bool ok = false;
    const QString t = QInputDialog::getText(this, QString::fromStdString(title), QString::fromStdString(prompt),
                                            QLineEdit::Normal, QString(), &ok);
    if (!ok) return std::nullopt;
    return t.toStdString();
}

void Ttachimetrfrm::fieldsToController() {
    // While Refresh fills the widgets, a signal from them must not write back and mark a task that
    // was just loaded as modified.
    if (loading_) return;
    TachyFrame& c = *controller_;
    c.Data.Number = edit1->text().trimmed().toStdString().substr(0, kNumberLength);
    const QString i = edit2->text().trimmed();
    // An empty field means that the height is not known, which is not the same as a height of 0.
    c.Data.InstrumentHeight = i.isEmpty() ? NoValue : parseHeight(i);
    c.Data.Date = maskedText(*me_data);
    c.Data.Time = maskedText(*me_godz);
    c.Data.Remarks = me_uwagi->toPlainText().toStdString();
    c.MarkModified();
    frame_->UpdateStatus();
}

void Ttachimetrfrm::applyModes() {
    const TachyFrame& c = *controller_;
    zredbtn->setChecked(c.Distances == DistanceMode::Reduced);
    przestrzbtn->setChecked(c.Distances == DistanceMode::Spatial);
    katbtn->setChecked(c.Verticals == VerticalMode::Zenith);
    dhbtn->setChecked(c.Verticals == VerticalMode::HeightDifference);
    // Headings and decimals depend on the modes, so the columns are set anew. The captions below
    // name the mode a conversion would lead to: with reduced distances in the table, the entry
    // offers spatial ones.
    frame_->SetColumns(tabela, gridColumns(c.Distances == DistanceMode::Reduced,
                                           c.Verticals == VerticalMode::HeightDifference));
    if (przelicz)
        przelicz->setText(c.Distances == DistanceMode::Reduced ? "Przelicz odległości na przestrzenne"
                                                               : "Przelicz odległości na zredukowane");
    if (Przelicz_dh)
        Przelicz_dh->setText(c.Verticals == VerticalMode::HeightDifference ? "Przelicz przewyższenia na kąty zenitalne"
                                                                           : "Przelicz kąty zenitalne na przewyższenia");
    frame_->UpdateStatus();
}

void Ttachimetrfrm::Refresh() {
    const TachyFrame& c = *controller_;
    loading_ = true;
    edit1->setText(QString::fromStdString(c.Data.Number));
    // The absent value is a huge number, so anything from 1e10 up is shown as an empty field.
    edit2->setText(c.Data.InstrumentHeight < 1e10
                       ? QString::fromStdString(FloatToText(c.Env.Options.HDecimals, c.Data.InstrumentHeight))
                       : QString());
    setMaskedText(*me_data, c.Data.Date);
    setMaskedText(*me_godz, c.Data.Time);
    // Setting the text resets the cursor and the undo steps of the remarks, so it is done just
    // when the text differs.
    if (me_uwagi->toPlainText().toStdString() != c.Data.Remarks)
        me_uwagi->setPlainText(QString::fromStdString(c.Data.Remarks));
    mnu_licz_h->setChecked(c.AlwaysStationHeight);
    pnl_m0->setText("m0: " + QString::fromStdString(FloatToText(4, c.M0)));
    QPalette pal = pnl_m0->palette();
    // Red warns that an index error other than 0 is in force.
    pal.setColor(QPalette::Window, c.M0 != 0 ? QColor(Qt::red) : QColor(192, 192, 192));
    pnl_m0->setPalette(pal);
    loading_ = false;
    // The grid reloads; the cursor stays where it was.
    const QModelIndex at = tabela->currentIndex();
    const int row = at.isValid() ? at.row() : 0, column = at.isValid() ? at.column() : 1;
    applyModes();
    frame_->RefreshAll();
    tabela->setCurrentIndex(tabela->model()->index(row, column));
}

void Ttachimetrfrm::afterCommand() { Refresh(); }

// Opens a given path without the task browser and brings the fields and the grid in line with it.
void Ttachimetrfrm::OpenTask(const std::string& path) {
    controller_->OpenTask(path);
    Refresh();
}

void Ttachimetrfrm::AttachPointTables(Tlisttabele* list) { controller_->AttachPointTables(list); }

bool Ttachimetrfrm::eventFilter(QObject* watched, QEvent* event) {
    // The widgets still send events while the destructor deletes the frame, and the code below
    // would use header1 and the grid on their way out.
    if (destroying_) return false;
    if (event->type() == QEvent::FocusIn) {
        if (watched == edit1) frame_->header1->setText("Numer stanowiska");
        else if (watched == edit2) frame_->header1->setText("Wysokość instrumentu");
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        if ((watched == edit1 || watched == edit2) && stationFieldKey(watched, k->key(), k->modifiers())) return true;
        if (watched == tabela && k->key() == Qt::Key_End && (k->modifiers() & Qt::ControlModifier)) {
            // Ctrl+End: the number of the first row not in use.
            const int row = controller_->FirstUnusedRow();
            // A negative row means that the table is full, and the cursor stays. The key is
            // swallowed either way, or the table's own Ctrl+End would jump to the last cell.
            if (row >= 0) tabela->setCurrentIndex(tabela->model()->index(row, 1));
            return true;
        }
    }
    if (event->type() == QEvent::MouseMove && watched == tabela->viewport() &&
        (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)) {
        // Returning true keeps the move from the table, which would otherwise extend the selection
        // while the button is held.
        startRowDrag();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool Ttachimetrfrm::stationFieldKey(QObject* field, int key, Qt::KeyboardModifiers modifiers) {
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // The target stays null for keys that are not ours, and they go on to the field. From the
    // station number, Enter and Ctrl+Right lead to the instrument height and Down to the grid.
    // From the height, Down, Enter, plain Tab and Ctrl+Right lead to the grid, so Tab skips the
    // date, and Ctrl+Left leads back.
    QWidget* to = nullptr;
    if (field == edit1) {
        if (enter || (ctrl && key == Qt::Key_Right)) to = edit2;
        else if (key == Qt::Key_Down) to = tabela;
    } else {
        if (key == Qt::Key_Down || enter || (key == Qt::Key_Tab && !modifiers) || (ctrl && key == Qt::Key_Right))
            to = tabela;
        else if (ctrl && key == Qt::Key_Left)
            to = edit1;
    }
    if (!to) return false;
    to->setFocus(Qt::OtherFocusReason);
    // A grid that has had no cursor yet gets one on the number of the first row, so typing can
    // start at once; an existing cursor is kept.
    if (to == tabela && !tabela->currentIndex().isValid()) tabela->setCurrentIndex(tabela->model()->index(0, 1));
    return true;
}

// Packs the station and the cursor row in the text form of EncodeTachyDrag. The caller owns the
// result; startRowDrag hands it to the QDrag, which then takes it over.
QMimeData* Ttachimetrfrm::MakeDragData() {
    TachyFrame& c = *controller_;
    c.Data.Number = kavro::text::leftChars(edit1->text().trimmed().toStdString(), kNumberLength);
    auto* data = new QMimeData;
    data->setData(kTachyDragMimeType, QByteArray::fromStdString(EncodeTachyDrag(c.DragOf(currentRow()))));
    return data;
}

void Ttachimetrfrm::startRowDrag() {
    // The dragged row is read from the controller, so a value still being typed has to be stored
    // first.
    frame_->CommitEdits();
    auto* drag = new QDrag(tabela);
    drag->setMimeData(MakeDragData());
    // RunDrag stands in for the real drag. Qt disposes of a QDrag after exec(), which is not
    // called on this path, so the object is handed to deleteLater here.
    if (RunDrag) {
        RunDrag(*drag);
        drag->deleteLater();
        return;
    }
    drag->exec(Qt::CopyAction);
}

// Gives for each place on the screen, from the left, the number of the column shown there. If the
// user pulls the code in front of the number, the map begins 0, 2, 1, 3.
std::array<int, 11> Ttachimetrfrm::ColumnMap() const {
    std::array<int, 11> map{};
    const QHeaderView* h = tabela->horizontalHeader();
    for (int i = 0; i < 11; ++i) {
        const int logical = h->logicalIndex(i);
        // logicalIndex gives -1 for a place the header does not have; the column then counts as
        // unmoved.
        map[static_cast<std::size_t>(i)] = logical >= 0 ? logical : i;
    }
    return map;
}

bool Ttachimetrfrm::CanClose() {
    frame_->CommitEdits();
    // Asked after the open editor is committed, so a last typed value counts as a change. The
    // status is updated even when the user decides to stay.
    const bool ok = controller_->MayClose();
    frame_->UpdateStatus();
    if (!ok) return false;
    if (!modesWritten_) {
        // Set before writing, so the modes are written at most once for a window, even if it is
        // asked to close again or the writing fails. A failure does not hold up closing.
        modesWritten_ = true;
        const TachyFrame& c = *controller_;
        try {
            // The second flag is true for zenith angles, the reverse of the flag that gridColumns
            // takes.
            WriteTachyModes(c.SettingsFile(), c.Distances == DistanceMode::Reduced, c.Verticals == VerticalMode::Zenith,
                            c.AlwaysStationHeight, ColumnMap());
        } catch (const std::exception&) {
        }
    }
    return true;
}
