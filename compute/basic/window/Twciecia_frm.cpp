/*
 * Builds a window of six pages for intersecting and resecting points, on top of an IsectFrame
 * controller that holds the task data and a Tobliczfrm that supplies the pages and grids. Text
 * typed in the fields and the two small tables goes through ParseField into the controller's Data,
 * followed by Edited and UpdateStatus. ShowData carries values the other way, from Data and the
 * result strings to the widgets, and runs whenever the form reports changed data. While it fills
 * the small tables the showing_ flag stops their change signal from writing back. The grids work
 * on the controller's rows directly, so the controller has to outlive the form.
 */
#include "compute/basic/window/Twciecia_frm.h"

#include <QAction>
#include <QEvent>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>

#include "compute/basic/window/Tobliczfrm.h"
#include "core/services/textformat.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "shell/dialogs/errorcodes.h"

using kavro::calc::GridColumn;
using kavro::calc::IsectFrame;
using kavro::isect::NoValue;

namespace {

using K = GridColumn::Kind;
using D = GridColumn::Decimals;

// Shortens the column lists below. A value of -1 marks a column with no numeric field behind it,
// such as the row number, the point number and the code. The fixed argument carries a digit count
// for columns that use D::Fixed; the others pass 0.
GridColumn Col(const char* title, K kind, int value, D dec, int fixed, bool ro, int width) {
    return GridColumn{QString::fromUtf8(title), kind, value, dec, fixed, ro, width};
}

// Gives five columns, or seven with heights. The positions matter: X is column 3, Y is 4, H is 5
// and hc/i is 6, and the cell locks and colours set in the constructor count on these indexes.
std::vector<GridColumn> PointColumns(bool heights) {
    std::vector<GridColumn> c{Col("", K::Lp, -1, D::XY, 0, true, 15), Col("Numer", K::Number, -1, D::XY, 0, false, 12),
                              Col("Kod", K::Code, -1, D::XY, 0, false, 5),
                              Col("X", K::Value, IsectFrame::kX, D::XY, 0, false, 11),
                              Col("Y", K::Value, IsectFrame::kY, D::XY, 0, false, 11)};
    if (heights) {
        c.push_back(Col("H", K::Value, IsectFrame::kH, D::H, 0, false, 9));
        c.push_back(Col("hc/i", K::Value, IsectFrame::kHci, D::H, 0, false, 5));
    }
    return c;
}

QString Text(int decimals, double v) { return QString::fromStdString(FloatToText(decimals, v)); }

// Turns typed text into a stored number. A decimal comma is accepted, so " 12,5 " becomes "12.5"
// and then 12.5. Empty text, text that does not parse and a number equal to or above NoValue all
// give NoValue, which keeps the marker distinct from real input.
double ParseField(const QString& text) {
    const std::string t = text.trimmed().replace(',', '.').toStdString();
    if (t.empty()) return NoValue;
    const std::optional<double> v = kavro::options::ParseDecimal(t);
    return v && *v < NoValue ? *v : NoValue;
}

// Makes a table whose first column numbers the rows from 1. That column is only enabled, so it
// can't be edited or selected. The other cells have no item yet: readTables has to allow for a
// null item, and ShowData creates them on its first run.
QTableWidget* SmallTable(QWidget* parent, int rows, const QStringList& heads) {
    auto* t = new QTableWidget(rows, heads.size(), parent);
    t->setHorizontalHeaderLabels(heads);
    t->verticalHeader()->hide();
    for (int r = 0; r < rows; ++r) {
        auto* lp = new QTableWidgetItem(QString::number(r + 1));
        lp->setFlags(Qt::ItemIsEnabled);
        t->setItem(r, 0, lp);
    }
    return t;
}

}  // namespace

// Creates the controller first, because the form takes a reference to it and the grids and fields
// take references and pointers into its data.
Twciecia_frm::Twciecia_frm(QWidget* parent) : QWidget(parent), frame_(std::make_unique<IsectFrame>()) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    form_ = new Tobliczfrm(*frame_, this);
    l->addWidget(form_);
    setWindowTitle(form_->windowTitle());
    // The signal reports only later changes, so the line above copies the title that the form
    // already has.
    connect(form_, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);

    // The controller reports through this callback and needs no widget code of its own. An
    // ErrorCode notice is looked up by its number, narrowed to 16 bits; the other kinds bring
    // their own text.
    frame_->ShowNotice = [](const kavro::isect::Notice& n) {
        using kavro::isect::Notice;
        if (n.kind == Notice::ErrorCode)
            ShowErrorByCode(static_cast<std::uint16_t>(n.code));
        else if (n.kind == Notice::Information)
            kavro::ui::showInformation(n.text);
        else
            kavro::ui::showWarning(n.text);
    };

    const char* tabs[] = {"&Liniowe", "&Kątowe", "&Wstecz", "&Z wyrównaniem", "K&ombinowane",
                          "&Przestrzenne wcięcie w przód"};
    for (int p = 0; p < 6; ++p) form_->AddPage(QString::fromUtf8(tabs[p]));
    auto page = [&](int p) { return form_->Notebook1->widget(p); };

    grids[0] = form_->AddGrid(0, frame_->Grid0, PointColumns(false));
    grids[1] = form_->AddGrid(1, frame_->Grid1, PointColumns(false));
    grids[2] = form_->AddGrid(2, frame_->Grid2, PointColumns(false));
    grids[3] = form_->AddGrid(3, frame_->Grid3, PointColumns(true));
    grids[4] = form_->AddGrid(
        4, frame_->Grid4,
        {Col("Lp.", K::Lp, -1, D::XY, 0, true, 2), Col("Numer", K::Number, -1, D::XY, 0, false, 8),
         Col("Kod", K::Code, -1, D::XY, 0, true, 0), Col("X", K::Value, IsectFrame::kX, D::XY, 0, false, 9),
         Col("Y", K::Value, IsectFrame::kY, D::XY, 0, false, 9), Col("H", K::Value, IsectFrame::kH, D::H, 0, false, 6),
         Col("Kierunek", K::Value, IsectFrame::kDir, D::Fixed, 4, false, 6),
         Col("Odległość", K::Value, IsectFrame::kDist, D::XY, 0, false, 6),
         Col("Dh", K::Value, IsectFrame::kDh, D::H, 0, false, 5),
         Col("H celu", K::Value, IsectFrame::kTargetH, D::H, 0, false, 4),
         Col("popr. Dx", K::Value, IsectFrame::kCorrX, D::XY, 0, true, 5),
         Col("popr. Dy", K::Value, IsectFrame::kCorrY, D::XY, 0, true, 5),
         Col("H obl", K::Value, IsectFrame::kCompH, D::H, 0, true, 5)});
    grids[5] = form_->AddGrid(
        5, frame_->Grid5,
        {Col("Lp", K::Lp, -1, D::XY, 0, true, 2), Col("Numer", K::Number, -1, D::XY, 0, false, 8),
         Col("Kod", K::Code, -1, D::XY, 0, false, 0), Col("X", K::Value, IsectFrame::kX, D::XY, 0, false, 9),
         Col("Y", K::Value, IsectFrame::kY, D::XY, 0, false, 9), Col("H", K::Value, IsectFrame::kH, D::H, 0, false, 6),
         Col("hi", K::Value, IsectFrame::kHi, D::H, 0, false, 6),
         Col("Kąt poz.", K::Value, IsectFrame::kHorizontal, D::Fixed, 4, false, 8),
         Col("Kąt zenit.", K::Value, IsectFrame::kZenith, D::Fixed, 4, false, 8)});
    // Pages 0 to 2 work in the plane, so they name no height field for a fetched point (-1). Pages
    // 3 to 5 also take H.
    for (int g = 0; g < 3; ++g) form_->SetFetch(grids[g], IsectFrame::kX, IsectFrame::kY, -1);
    for (int g = 3; g < 6; ++g) form_->SetFetch(grids[g], IsectFrame::kX, IsectFrame::kY, IsectFrame::kH);
    for (int g = 0; g < 6; ++g) grids[g]->setObjectName(QStringLiteral("tabela%1").arg(g));
    const std::vector<QString> sideLabels{QStringLiteral("Punkt lewy - L"), QStringLiteral("Punkt prawy - P"),
                                          QStringLiteral("Punkt wcinany - W")};
    const std::vector<QString> knownLabels{QStringLiteral("Punkt nawiązania 1"), QStringLiteral("Punkt nawiązania 2"),
                                           QStringLiteral("Punkt nawiązania 3"), QStringLiteral("Punkt wcinany W")};
    for (int g = 0; g < 4; ++g) form_->SetRowLabels(grids[g], g < 2 ? sideLabels : knownLabels);
    // The new point's coordinates (and on page 3 its height) come from the computation.
    for (int g = 0; g < 4; ++g) {
        // The new point is the third row on pages 0 and 1 and the fourth on pages 2 and 3. On page
        // 3 this locks row 3, columns 3 to 5 (X, Y, H), while its number, code and hc/i stay open.
        // The lambda copies both values because they end with the loop pass.
        const int newRow = g < 2 ? 2 : 3, last = g == 3 ? 5 : 4;
        form_->SetCellLock(grids[g], [newRow, last](int row, int column) {
            return row == newRow && column >= 3 && column <= last;
        });
    }
    // On the last two grids the new point's row is locked from X to the last column, leaving only
    // the number and the code outside this lock.
    form_->SetCellLock(grids[4], [](int row, int column) { return row == 5 && column >= 3; });
    form_->SetCellLock(grids[5], [](int row, int column) { return row == 2 && column >= 3; });
    // The computed cells: white on the point grids, silver on the combined
    // grid, the button face on the spatial grid.
    for (int g = 0; g < 4; ++g) {
        const int newRow = g < 2 ? 2 : 3, last = g == 3 ? 5 : 4;
        form_->SetCellColour(grids[g], [newRow, last](int row, int column) {
            return row == newRow && column >= 3 && column <= last ? QColor(Qt::white) : QColor();
        });
    }
    form_->SetCellColour(grids[4], [](int row, int column) {
        // The && binds tighter than the ||, so columns 10 to 12 (both corrections and the computed
        // height) are silver in every row, while columns 3 to 9 are silver only in row 5, the new
        // point. An invalid QColor is returned for the other cells.
        return (row == 5 && column >= 3) || column >= 10 ? QColor(192, 192, 192) : QColor();
    });
    // The colour is read once here and copied into the lambda, so a later palette change does not
    // reach these cells.
    const QColor buttonFace = grids[5]->palette().color(QPalette::Button);
    form_->SetCellColour(grids[5], [buttonFace](int row, int column) {
        return row == 2 && column >= 3 ? buttonFace : QColor();
    });
    for (int g = 0; g < 5; ++g) form_->SetLabelPointSize(grids[g], 8);
    // Supplies the description of a cell. On the combined grid the row is part of the text: row 2,
    // column 6 gives "Kierunek 3 punktu nawiązania", and row 5 speaks of the new point instead.
    // The arrays are indexed by column, so the range checks must follow their length; they also
    // keep out the null entry at index 0.
    form_->CellMeaning = [this](QTableView* grid, int row, int column) -> std::optional<QString> {
        if (grid == grids[4]) {
            static const char* const names[] = {nullptr,      "Numer",         "Współ. X",      "Współ. X",
                                                "Współ. Y",   "Wysokość H",    "Kierunek",      "Odległość do",
                                                "Przewyższenie", "Wysokość celu"};
            if (column < 1 || column > 9) return std::nullopt;
            const QString point = row == 5 ? QStringLiteral(" punktu wcinanego")
                                           : QStringLiteral(" %1 punktu nawiązania").arg(row + 1);
            return QString::fromUtf8(names[column]) + point;
        }
        if (grid == grids[5]) {
            static const char* const names[] = {nullptr,      "Numer punktu",         "Współrzędna X", "Współrzędna X",
                                                "Współrzędna Y", "Wysokość H",        "Wysokość instrumentu",
                                                "Kąt poziomy",   "Kąt pionowy"};
            if (column < 1 || column > 8) return std::nullopt;
            return QString::fromUtf8(names[column]);
        }
        return std::nullopt;  // the point grids of pages 0 to 3 set no hint
    };

    // The fields below keep pointers to these members, so Data must stay at the same address as
    // long as the window lives. The last argument is the kind that decimalsOf turns into a number
    // of decimals.
    auto& d = frame_->Data;
    lewy = field(page(0), "Bok lewy", &d.linear.lewy, 10, 0);
    prawy = field(page(0), "Bok prawy", &d.linear.prawy, 10, 0);
    lewy_kat = field(page(1), "Kąt lewy", &d.angular.lewy_kat, 10, 1);
    prawy_kat = field(page(1), "Kąt prawy", &d.angular.prawy_kat, 10, 1);
    kat_a = field(page(2), "Kąt \"a\"", &d.resection.kat_a, 10, 1);
    kat_b = field(page(2), "Kąt \"b\"", &d.resection.kat_b, 10, 1);

    // Page 3: angles, distances, modes, errors.
    tabela31 = SmallTable(page(3), 5, {"Lp", "Nr lewy", "Nr prawy", "Nr centr.", "Kąt"});
    tabela32 = SmallTable(page(3), 3, {"Lp", "P", "K", "Odległ.", "Kąt zenit."});
    tabela31->setObjectName("tabela31");
    tabela32->setObjectName("tabela32");
    page(3)->layout()->addWidget(tabela31);
    page(3)->layout()->addWidget(tabela32);
    for (QTableWidget* t : {tabela31, tabela32})
        connect(t, &QTableWidget::itemChanged, this, [this] {
            // The signal also fires when ShowData sets cell texts. Without this test a mere
            // refresh would read half-filled tables back into the task and mark it as modified.
            if (showing_) return;
            readTables();
            frame_->Edited();
            form_->UpdateStatus();
        });
    auto* modes = new QWidget(page(3));
    auto* ml = new QHBoxLayout(modes);
    // A click first toggles the button itself, then the handler sets both buttons of the pair from
    // the chosen value. Clicking the one already pressed therefore leaves it pressed. The
    // handlers' setChecked calls do not emit clicked, so there is no loop.
    auto button = [&](const char* text, auto onClick) {
        auto* b = new QToolButton(modes);
        b->setText(QString::fromUtf8(text));
        b->setCheckable(true);
        ml->addWidget(b);
        connect(b, &QToolButton::clicked, this, onClick);
        return b;
    };
    zredbtn = button("Odległości zredukowane", [this] { SetPoziom(1, true); });
    przestrzbtn = button("Odległości przestrzenne", [this] { SetPoziom(0, true); });
    katbtn = button("Kąt zenitalny", [this] { SetZenit(1, true); });
    dhbtn = button("Przewyższenie", [this] { SetZenit(0, true); });
    page(3)->layout()->addWidget(modes);
    auto* gb1 = new QGroupBox(QString::fromUtf8("Błędy po wyrównaniu:"), page(3));
    auto* g1 = new QHBoxLayout(gb1);
    const char* panelCaptions[] = {"mx = ", "my= ", "mh= ", "mp= ", "m0= "};
    for (int i = 0; i < 5; ++i) {
        g1->addWidget(new QLabel(QString::fromUtf8(panelCaptions[i]), gb1));
        panels[i] = new QLabel(gb1);
        g1->addWidget(panels[i]);
    }
    page(3)->layout()->addWidget(gb1);
    mdi = field(page(3), "Błąd pom. odległ.:", &d.adjusted.md, 7, 3);
    mki = field(page(3), "Błąd pom. kąta:", &d.adjusted.mk, 7, 4);
    mkzi = field(page(3), "Błąd pom. kąta zenit.:", &d.adjusted.mkz, 7, 4);

    // Page 4: instrument height and the transformation parameters.
    hi_sf = field(page(4), "Wysokość instrumentu", &d.combined.hi_sf, 10, 2);
    hi_sf->installEventFilter(this);
    for (QLineEdit* e : {lewy, prawy, lewy_kat, prawy_kat, kat_a, kat_b}) e->installEventFilter(this);
    // The last row of a point grid goes on to the page's first field.
    form_->OnGridKey = [this](QTableView* grid, int row, int, int key) {
        if (key == Qt::Key_Up) return false;
        QLineEdit* to = nullptr;
        if (grid == grids[0] && row == 2) to = lewy;
        if (grid == grids[1] && row == 2) to = lewy_kat;
        if (grid == grids[2] && row == 3) to = kat_a;
        if (grid == grids[4] && row == 5) to = hi_sf;
        if (to) {
            // An open cell editor is closed before the focus leaves, so that its text gets into
            // the task.
            form_->CommitEdits();
            to->setFocus();
            return true;
        }
        // Elsewhere Enter moves to the next cell as Tab does; on the adjusted page it only ends the edit.
        if ((key != Qt::Key_Return && key != Qt::Key_Enter) || grid == grids[3]) return false;
        form_->CommitEdits();
        grid->setFocus();
        // Enter is replayed as a Tab press sent to the grid itself, which reuses the grid's own
        // rule for the next cell. sendEvent delivers at once, so the event can live on the stack.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(grid, &tab);
        return true;
    };
    auto* gb4 = new QGroupBox(QStringLiteral("Parametry transformacji"), page(4));
    auto* g4 = new QHBoxLayout(gb4);
    const char* labelCaptions[] = {"u=", "v=", "mx=", "my=", "mt="};
    for (int i = 0; i < 5; ++i) {
        g4->addWidget(new QLabel(labelCaptions[i], gb4));
        labels[i] = new QLabel(gb4);
        g4->addWidget(labels[i]);
    }
    page(4)->layout()->addWidget(gb4);
    pnl_odch = new QLabel(page(5));
    page(5)->layout()->addWidget(pnl_odch);

    // This window has no paste and no row insertion; "Nowe dane" empties the current page.
    form_->PasteAction->setEnabled(false);
    form_->InsertRowAction->setEnabled(false);
    form_->DeleteRowAction->setEnabled(false);
    // Drops the connections already made from this action, so that only the handler below answers
    // it.
    form_->NewAction->disconnect();
    connect(form_->NewAction, &QAction::triggered, this, [this] {
        // Edits are ended before the clearing; a cell editor still open could otherwise put its
        // old text back into the emptied page.
        form_->CommitEdits();
        frame_->ClearCommand(false);
        form_->RefreshAll();
        ShowData();
    });
    // The tab index serves directly as the controller's page number, so the order of the tabs must
    // match the numbering of the grids.
    connect(form_->TabSet1, &QTabBar::currentChanged, this, [this](int i) { frame_->Page = i; });
    form_->OnDataChanged = [this] { ShowData(); };
    // Starts with reduced distances and zenith angles. Passing false keeps the new task from
    // counting as modified. These calls need the four mode buttons and tabela32, and ShowData
    // needs every field and label, so they stay at the end.
    SetPoziom(1, false);
    SetZenit(1, false);
    ShowData();
    resize(760, 520);
}

Twciecia_frm::~Twciecia_frm() {
    frame_->WriteAprioriErrors();
    // The grids read the controller's rows: they go first.
    delete form_;
    form_ = nullptr;
}

// Sees the events of the instrument height field and of the six observation fields on pages 0 to
// 2, where the constructor installed it. A key that moves the focus is consumed by returning true;
// everything else goes on to the field, including Enter in the second field of a pair.
bool Twciecia_frm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == hi_sf && event->type() == QEvent::FocusIn)
        form_->header1->setText(QStringLiteral("Wysokość instrumentu"));
    if (event->type() == QEvent::KeyPress) {
        // Up from the first field of pages 0 to 2 goes back to the grid, from
        // the second to the first; Enter from the first to the second.
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        const struct {
            QLineEdit *first, *second;
            QTableView* grid;
        } pairs[] = {{lewy, prawy, grids[0]}, {lewy_kat, prawy_kat, grids[1]}, {kat_a, kat_b, grids[2]}};
        for (const auto& p : pairs) {
            QWidget* to = nullptr;
            if (watched == p.first) to = key == Qt::Key_Up ? static_cast<QWidget*>(p.grid) : enter ? p.second : nullptr;
            if (watched == p.second && key == Qt::Key_Up) to = p.first;
            if (to) {
                to->setFocus();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Kinds: 0 is a length, 1 an angle, 2 a height, 3 a distance error shown with one decimal more
// than coordinates (2 gives 3), and anything else gets 4. The options are read at each call, so a
// changed setting shows at the next ShowData.
int Twciecia_frm::decimalsOf(int kind) const {
    const Topcja& o = frame_->Env.Options;
    switch (kind) {
        case 0: return o.XYDecimals;
        case 1: return o.AngleDecimals;
        case 2: return o.HDecimals;
        case 3: return o.XYDecimals + 1;
        default: return 4;
    }
}

// Adds a captioned edit line to a page and records it in fields_ with its target and kind, which
// is how ShowData finds it. The value pointer is kept by both the record and the lambda and must
// stay valid for as long as the edit exists.
QLineEdit* Twciecia_frm::field(QWidget* page, const QString& caption, double* value, int maxLength, int kind) {
    auto* row = new QWidget(page);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(4, 0, 4, 0);
    h->addWidget(new QLabel(caption, row));
    auto* e = new QLineEdit(row);
    e->setMaxLength(maxLength);
    h->addWidget(e);
    h->addStretch();
    page->layout()->addWidget(row);
    fields_.push_back({e, value, kind});
    // The observation fields, the instrument height and the errors belong
    // to the task: typing in them marks it modified.
    connect(e, &QLineEdit::textEdited, this, [this, e, value] {
        *value = ParseField(e->text());
        frame_->Edited();
        form_->UpdateStatus();
    });
    return e;
}

// Copies both small tables whole into the adjusted task, whichever cell was changed. A cell
// without an item counts as empty text, and point numbers are cut to 15 characters.
void Twciecia_frm::readTables() {
    auto text = [](QTableWidget* t, int r, int c) {
        QTableWidgetItem* i = t->item(r, c);
        return i ? i->text().trimmed() : QString();
    };
    auto& a = frame_->Data.adjusted;
    for (int r = 0; r < 5; ++r) {
        a.angles[r].left.number = kavro::text::leftChars(text(tabela31, r, 1).toStdString(), 15);
        a.angles[r].right.number = kavro::text::leftChars(text(tabela31, r, 2).toStdString(), 15);
        a.angles[r].centre.number = kavro::text::leftChars(text(tabela31, r, 3).toStdString(), 15);
        a.angles[r].angle = ParseField(text(tabela31, r, 4));
    }
    for (int r = 0; r < 3; ++r) {
        a.distances[r].from.number = kavro::text::leftChars(text(tabela32, r, 1).toStdString(), 15);
        a.distances[r].to.number = kavro::text::leftChars(text(tabela32, r, 2).toStdString(), 15);
        a.distances[r].distance = ParseField(text(tabela32, r, 3));
        // The same member holds a zenith angle or a height difference; Zenit tells which, and the
        // column heading follows it.
        a.distances[r].zenith = ParseField(text(tabela32, r, 4));
    }
}

// Value 1 selects reduced distances and any other value spatial ones. The edit flag separates a
// user's click, which marks the task modified, from the initial setting.
void Twciecia_frm::SetPoziom(int value, bool edit) {
    frame_->Data.adjusted.Poziom = value;
    zredbtn->setChecked(value == 1);
    przestrzbtn->setChecked(value != 1);
    if (edit) {
        frame_->Edited();
        form_->UpdateStatus();
    }
}

void Twciecia_frm::SetZenit(int value, bool edit) {
    frame_->Data.adjusted.Zenit = value;
    katbtn->setChecked(value == 1);
    dhbtn->setChecked(value != 1);
    // The table owns its header items and deletes the old one when a new one is set, so a fresh
    // item each time does not leak.
    tabela32->setHorizontalHeaderItem(4, new QTableWidgetItem(value == 1 ? QStringLiteral("Kąt zenit.")
                                                                       : QStringLiteral("Przew.")));
    if (edit) {
        frame_->Edited();
        form_->UpdateStatus();
    }
}

void Twciecia_frm::ShowData() {
    showing_ = true;
    for (const Field& f : fields_) {
        // Leaves the field being typed in alone while its text still means the stored value. With
        // "12,5" typed and 12.5 stored, rewriting it with the set number of decimals would change
        // the text and move the cursor under the user's hands. If the value has changed elsewhere,
        // the field is rewritten even with the focus.
        if (f.edit->hasFocus() && ParseField(f.edit->text()) == *f.value) continue;
        f.edit->setText(Text(decimalsOf(f.kind), *f.value));
    }
    const auto& a = frame_->Data.adjusted;
    auto set = [](QTableWidget* t, int r, int c, const QString& s) {
        // Creates the item on the first run and afterwards touches only cells whose text differs,
        // which spares needless change signals.
        if (QTableWidgetItem* i = t->item(r, c)) {
            if (i->text() != s) i->setText(s);
        } else {
            t->setItem(r, c, new QTableWidgetItem(s));
        }
    };
    const int dec = frame_->Env.Options.XYDecimals;
    for (int r = 0; r < 5; ++r) {
        set(tabela31, r, 1, QString::fromStdString(a.angles[r].left.number));
        set(tabela31, r, 2, QString::fromStdString(a.angles[r].right.number));
        set(tabela31, r, 3, QString::fromStdString(a.angles[r].centre.number));
        set(tabela31, r, 4, Text(4, a.angles[r].angle));
    }
    for (int r = 0; r < 3; ++r) {
        set(tabela32, r, 1, QString::fromStdString(a.distances[r].from.number));
        set(tabela32, r, 2, QString::fromStdString(a.distances[r].to.number));
        set(tabela32, r, 3, Text(dec, a.distances[r].distance));
        set(tabela32, r, 4, Text(4, a.distances[r].zenith));
    }
    // Cleared only after both tables are filled; from here on a change in a cell counts as the
    // user's edit again.
    showing_ = false;
    // The modes are shown again from the data, since the task may have been replaced or cleared
    // without a call to SetPoziom or SetZenit.
    zredbtn->setChecked(a.Poziom == 1);
    przestrzbtn->setChecked(a.Poziom != 1);
    katbtn->setChecked(a.Zenit == 1);
    dhbtn->setChecked(a.Zenit != 1);
    tabela32->setHorizontalHeaderItem(4, new QTableWidgetItem(a.Zenit == 1 ? QStringLiteral("Kąt zenit.")
                                                                         : QStringLiteral("Przew.")));
    // The results arrive from the controller as finished text and are shown as they are, with no
    // number formatting here.
    for (int i = 0; i < 5; ++i) panels[i]->setText(QString::fromStdString(frame_->AdjustedPanels[i]));
    for (int i = 0; i < 5; ++i) labels[i]->setText(QString::fromStdString(frame_->Data.combined.labels[i]));
    pnl_odch->setText(QString::fromStdString(frame_->SpatialLine));
}
