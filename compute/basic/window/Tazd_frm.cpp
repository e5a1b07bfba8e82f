/*
 * Builds a window with a page of azimuths and a page of angles on a shared computation frame. The
 * controller holds the rows and runs the commands, the frame shows them. A command first commits
 * the open cell edit, then calls the controller, then Refresh, which brings grids, page and title
 * in line with whatever the controller did. Page changes travel both ways: the tab bar tells the
 * controller, and Refresh moves the tab bar when the controller has changed the page itself.
 */
#include "compute/basic/window/Tazd_frm.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include "compute/basic/window/Tobliczfrm.h"
#include "core/pointstore/TPolStr.h"
#include "core/pointstore/recentcodesmenu.h"

using kavro::calc::AzimuthCalc;
using kavro::calc::AzimuthPage;
using kavro::calc::GridColumn;

namespace {

// The defaults describe an editable coordinate column; value stays -1 for columns such as Lp or
// Kod that show no number of the row's values.
GridColumn col(const char* title, GridColumn::Kind kind, int value = -1,
               GridColumn::Decimals decimals = GridColumn::Decimals::XY, bool readOnly = false, int width = 11) {
    GridColumn c;
    c.Title = QString::fromUtf8(title);
    c.kind = kind;
    c.value = value;
    c.decimals = decimals;
    c.readOnly = readOnly;
    c.widthFactor = width;
    return c;
}

// The null receiver removes every handler of triggered, including those the frame connected;
// otherwise the old command would run along with the new one. The connection ends with the context
// object.
void rebind(QAction* action, QObject* context, std::function<void()> run) {
    QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    QObject::connect(action, &QAction::triggered, context, [run = std::move(run)] { run(); });
}

}  // namespace

Tazd_frm::Tazd_frm(kavro::calc::CalcEnvironment env, QWidget* parent)
    : QWidget(parent), controller_(std::make_unique<AzimuthCalc>()) {
    setObjectName("azd_frm");
    controller_->Env = std::move(env);
    frame_ = new Tobliczfrm(*controller_, this);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(frame_);

    using K = GridColumn::Kind;
    using D = GridColumn::Decimals;
    const int az = frame_->AddPage("&Azymuty i odległości");
    // Column positions count further down: 2 is hidden as the code column, and CellMeaning looks
    // its names up by position, so a column added here moves both.
    tabela = frame_->AddGrid(az, controller_->AzimuthRows,
                             {col("Lp", K::Lp, -1, D::XY, true, 3), col("Numer", K::Number, -1, D::XY, false, 12),
                              col("Kod", K::Code, -1, D::XY, false, 5), col("X", K::Value, AzimuthCalc::AzX),
                              col("Y", K::Value, AzimuthCalc::AzY), col("H", K::Value, AzimuthCalc::AzH, D::H, false, 8),
                              col("Azymut", K::Value, AzimuthCalc::AzAzimuth, D::Angle, true, 8),
                              col("Odległ.", K::Value, AzimuthCalc::AzLength, D::XY, true, 9)});
    frame_->SetFetch(tabela, AzimuthCalc::AzX, AzimuthCalc::AzY, AzimuthCalc::AzH);
    const int an = frame_->AddPage("&Kąty");
    tabela1 = frame_->AddGrid(an, controller_->AngleRows,
                              {col("Lp", K::Lp, -1, D::XY, true, 3), col("Numer LPC", K::Number, -1, D::XY, false, 12),
                               col("Kod", K::Code, -1, D::XY, false, 5), col("X", K::Value, AzimuthCalc::AnX),
                               col("Y", K::Value, AzimuthCalc::AnY),
                               col("Kąt", K::Value, AzimuthCalc::AnAngle, D::Angle, true, 8),
                               col("Odległ.", K::Value, AzimuthCalc::AnLength, D::XY, true, 9)});
    // Points of angles have no height, hence -1 in its place.
    frame_->SetFetch(tabela1, AzimuthCalc::AnX, AzimuthCalc::AnY, -1);

    // Commands that work by whole records and on the page shown.
    AzimuthCalc& c = *controller_;
    // Without a current cell the first row stands in, so the commands always get a row number.
    auto current = [this] {
        QTableView* g = frame_->CurrentGrid();
        return g && g->currentIndex().isValid() ? g->currentIndex().row() : 0;
    };
    // Text in an open editor is not yet in the controller's rows, so it is committed before the
    // command works on them. The lambdas may keep c after the constructor: it refers to the
    // controller itself, not to a local.
    rebind(frame_->NewAction, this, [this, &c] {
        frame_->CommitEdits();
        c.NewDataCommand();
        Refresh();
    });
    rebind(frame_->OpenAction, this, [this, &c] {
        frame_->CommitEdits();
        c.OpenPageCommand();
        Refresh();
    });
    rebind(frame_->SaveAction, this, [this, &c] {
        frame_->CommitEdits();
        c.SavePageCommand();
        Refresh();
    });
    // The controller gets the row of the cursor, not a record number; a record spans two rows on
    // the azimuth page and three on the angle page.
    rebind(frame_->InsertRowAction, this, [this, &c, current] {
        frame_->CommitEdits();
        c.InsertRecord(current());
        Refresh();
    });
    rebind(frame_->DeleteRowAction, this, [this, &c, current] {
        frame_->CommitEdits();
        c.DeleteRecord(current());
        Refresh();
    });
    // Recent codes: the caption up to its first blank goes into the point of the cursor's row.
    kody_m = frame_->PopupMenu1->addMenu("Ostatnie kody");
    // Filled anew at each opening, so the menu follows the clipboard's codes. The callback passed
    // in does nothing, because the choice is handled by the menu's triggered signal below.
    connect(kody_m, &QMenu::aboutToShow, this, [this] {
        if (TPolStr* clipboard = controller_->Env.Clipboard)
            FillRecentCodesMenu(*kody_m, *clipboard, CharacterCodes, [](std::int32_t) {});
    });
    connect(kody_m, &QMenu::triggered, this, [this, &c, current](QAction* a) {
        c.PutCode(current(), a->text().section(' ', 0, 0).toStdString());
        Refresh();
    });
    // An action group is exclusive by default, so checking one kind of length unchecks the other.
    auto* group = new QActionGroup(this);
    zred_btn = new QAction("Odległości zredukowane", group);
    przestrz_btn = new QAction("Odległości przestrzenne", group);
    for (QAction* a : {zred_btn, przestrz_btn}) {
        a->setCheckable(true);
        frame_->AddToolButton(a);
    }
    zred_btn->setChecked(true);
    connect(zred_btn, &QAction::triggered, this, [&c] { c.Spatial = false; });
    connect(przestrz_btn, &QAction::triggered, this, [&c] { c.Spatial = true; });

    // The edit is committed before ShowPage, while the controller still stands on the page being
    // left. The choice between the two lengths is offered on the azimuth page only.
    connect(frame_->TabSet1, &QTabBar::currentChanged, this, [this, &c](int page) {
        frame_->CommitEdits();
        c.ShowPage(page == 1 ? AzimuthPage::Angles : AzimuthPage::Azimuths);
        przestrz_btn->setEnabled(page == 0);
        zred_btn->setEnabled(page == 0);
        Refresh();
    });
    // The code column shows while "Edycja kodów punktów" is down.
    connect(frame_->CodesAction, &QAction::toggled, this, [this](bool on) {
        tabela->setColumnHidden(2, !on);
        tabela1->setColumnHidden(2, !on);
    });
    tabela->setColumnHidden(2, true);
    tabela1->setColumnHidden(2, true);
    // The role of a point follows from its place in the record: row 3 of the azimuths is an end
    // point (3 % 2 = 1), row 5 of the angles a vertex (5 % 3 = 2). The angle grid stops at column
    // 4, as its column 5 is already a result and not H.
    frame_->CellMeaning = [this](QTableView* grid, int row, int column) -> QString {
        static const char* names[] = {"", "Numer", "Kod", "Współrzędna X", "Współrzędna Y", "Współrzędna H"};
        const bool azimuths = grid == tabela;
        if (column < 1 || column > (azimuths ? 5 : 4)) return {};
        static const char* lineRoles[] = {" punktu początkowego prostej", " punktu końcowego prostej"};
        static const char* angleRoles[] = {" punktu na lewym ramieniu kąta", " punktu na prawym ramieniu kąta",
                                           " punktu na wierzchołku kąta"};
        return QString::fromUtf8(names[column]) +
               QString::fromUtf8(azimuths ? lineRoles[row % 2] : angleRoles[row % 3]);
    };
    // Inside another window it is the enclosing top-level window that closes; standing alone,
    // window() is this widget and it closes itself.
    frame_->OnCloseRequest = [this] {
        if (QWidget* w = window(); w && w != this) w->close();
        else close();
    };
    setWindowTitle(QString::fromStdString(c.Caption()));
}

Tazd_frm::~Tazd_frm() {
    // The grids read the controller's rows: they go first.
    delete frame_;
    frame_ = nullptr;
}

void Tazd_frm::Refresh() {
    frame_->RefreshAll();
    const int page = controller_->Page() == AzimuthPage::Angles ? 1 : 0;
    if (frame_->CurrentPage() != page) {
        // Without the block, setCurrentIndex would run the tab handler, which commits, calls
        // ShowPage and comes back into Refresh.
        const QSignalBlocker block(frame_->TabSet1);
        frame_->SetPage(page);
        frame_->TabSet1->setCurrentIndex(page);
    }
    setWindowTitle(QString::fromStdString(controller_->Caption()));
}

// The last typed cell is committed first, so that the question about unsaved data takes it into
// account. The refresh follows even when closing is refused, since the controller may by then show
// another page or caption.
bool Tazd_frm::CanClose() {
    frame_->CommitEdits();
    const bool ok = controller_->CanClosePages();
    Refresh();
    return ok;
}

// The controller picks the page that suits the file, and Refresh then turns the window to it.
void Tazd_frm::OpenTask(const std::string& path) {
    controller_->OpenTaskOnItsPage(path);
    Refresh();
}
