/*
 * Shows surveying calculations as one window of pages, most of them a point grid with a few
 * inputs, plus a page that receives lines from an instrument on a serial port. The records,
 * results and active page live in `frame_`; the widgets only mirror them. `inputsToController()`
 * copies the inputs into `frame_` before it acts, and `RefreshPage()` writes records and results
 * back, with `filling_` keeping those writes from being taken as typing. Records count rows from 1
 * and the grids from 0, so signal handlers add one and grid accesses subtract one.
 */
#include "map/window/Tpomiary_frm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

#include "core/services/textformat.h"
#include "devices/serial/serialport.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"

using namespace kavro::tachy;

namespace {

// What a grid column shows of a row.
enum class MeasureField { Lp, Number, Code, X, Y, H, Running, Offset, None };

// Turns a grid column into the record field it shows, used both for storing an edit and for
// filling the cell. The same column means different things by page: column 2 is the code on the
// area page, but X on the division page. A column past the page's own gives None, which neither
// reads nor writes a field.
MeasureField measureFieldOf(int page, int column) {
    using F = MeasureField;
    switch (page) {
    case kPageArea:
    case kPageOffsetLine: {
        static const F f[] = {F::Lp, F::Number, F::Code, F::X, F::Y};
        return column < 5 ? f[column] : F::None;
    }
    case kPageDivision: {
        static const F f[] = {F::Lp, F::Number, F::X, F::Y, F::H};
        return column < 5 ? f[column] : F::None;
    }
    case kPageFit: {
        static const F f[] = {F::Number, F::X, F::Y, F::Running, F::Offset};
        return column < 5 ? f[column] : F::None;
    }
    case kPageProjection: {
        static const F f[] = {F::Number, F::Code, F::X, F::Y};
        return column < 4 ? f[column] : F::None;
    }
    // The remaining grids share one layout. Their fifth column is kept in the record's H even
    // where the heading names something else, such as "Przes." on the lines page or "Bok" on the
    // intersection page.
    default: {
        static const F f[] = {F::Number, F::Code, F::X, F::Y, F::H};
        return column < 5 ? f[column] : F::None;
    }
    }
}

// Where the cursor goes once a number typed in `row` was found: (row,
// column), or none to leave it where the grid put it.
std::optional<std::pair<int, int>> measureCursorAfterLookup(int page, int row) {
    using P = std::pair<int, int>;
    // Rows here are record rows, from 1. On the polar page a number found in row 1 leads to row 2,
    // column 0, while one found in row 2 or 3 leads to column 4 of the same row, where a value has
    // to be typed. The target may lie past the last row; `cellEdited()` checks it before moving.
    switch (page) {
    case kPageDistance: return row == 1 ? std::optional<P>(P{2, 0}) : std::nullopt;
    case kPagePolar:
        if (row == 1) return P{2, 0};
        if (row == 2 || row == 3) return P{row, 4};
        return std::nullopt;
    case kPageOffsets:
        if (row == 1) return P{2, 0};
        if (row == 2) return P{2, 4};
        return std::nullopt;
    case kPageLines: return row == 2 || row == 4 ? P{row, 4} : P{row + 1, 0};
    case kPageArea:
    case kPageOffsetLine:
    case kPageDivision: return P{row + 1, 1};
    case kPageAngle: return P{row + 1, 0};
    case kPageIntersection: return row == 1 || row == 2 ? std::optional<P>(P{row, 4}) : std::nullopt;
    case kPageFit: return P{row, 3};
    // Row 3 is the locked spacer, so a point found in row 2 sends the cursor straight to row 4.
    case kPageProjection: return row == 2 ? P{4, 0} : P{row + 1, 0};
    default: return std::nullopt;
    }
}

// The number of headings is also the grid's column count, so a column added here needs its entry
// in `measureFieldOf()`. Pages without a case get an empty list.
QStringList measureHeads(int page) {
    switch (page) {
    case kPageDistance:
    case kPageAngle: return {"Numer", "Kod", "X", "Y", "H"};
    case kPagePolar: return {"Numer", "Kod", "X", "Y", "K / Odch."};
    case kPageOffsets: return {"Numer", "Kod", "X", "Y", "Dp/Dobl"};
    case kPageLines: return {"Numer", "Kod", "X", "Y", "Przes."};
    case kPageArea:
    case kPageOffsetLine: return {"Lp", "Numer", "Kod", "X", "Y"};
    case kPageIntersection: return {"Numer", "Kod", "X", "Y", "Bok"};
    case kPageFit: return {"Numer", "X", "Y", "Bież.", "Dom."};
    case kPageProjection: return {"Numer", "Kod", "X", "Y"};
    case kPageDivision: return {"Lp", "Numer", "X", "Y", "H"};
    default: return {};
    }
}

// The computed cells (from X on) and the spacer row of the projection page
// take no typing; the station's and the odd rows' fifth cells have no value.
bool measureCellLocked(int page, int row, int column) {
    // Rows are record rows, from 1. In a computed row the first two columns stay open, so the
    // result can be given a number and a code: on the polar page, row 4 takes typing in columns 0
    // and 1 and refuses it from column 2 on.
    const bool computedRow = (page == kPagePolar && row == 4) || (page == kPageOffsets && row == 3) ||
                             (page == kPageIntersection && row == 3) || (page == kPageLines && row == 5) ||
                             (page == kPageProjection && row == 5);
    if (computedRow && column >= 2) return true;
    if (page == kPageProjection && row == 3) return true;
    if (page == kPagePolar && row == 1 && column == 4) return true;
    if (page == kPageLines && column == 4 && row % 2 == 1) return true;
    return false;
}

double measureNumber(const QLineEdit* e) {
    QString t = e->text().trimmed();
    t.replace(',', '.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : kMeasureNoValue;
}

// Anything above 1e13 counts as no value and becomes an empty text, so a field without a value
// shows as a blank cell.
QString measureNumberText(double v, int decimals) {
    return v > 1e13 ? QString() : QString::fromStdString(FloatToText(decimals, v));
}

// The field has no validator: any text up to 17 characters can be typed, and it is interpreted
// only when `measureNumber()` reads it.
QLineEdit* measureInput(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(17);
    return e;
}

}  // namespace

// The order of the steps matters. The port list comes first because the instrument page fills its
// combo box from it, the pages come before the settings because the settings go into their
// widgets, and `ShowPage()` comes last because it reads and fills the finished pages.
Tpomiary_frm::Tpomiary_frm(kavro::calc::CalcEnvironment env, std::vector<std::string> serialPorts, QWidget* parent)
    // A window of its own (not a tool window of the main one), so that it
    // minimises alone; it stays above the main window.
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName("pomiary_frm");
    // Closing the window destroys it, and the destructor then saves the settings. The object
    // therefore has to be created with `new`, and a pointer kept elsewhere ends with the close.
    setAttribute(Qt::WA_DeleteOnClose);
    // Devices already offered as one of the four fixed ports are dropped, so a port is not listed
    // twice. The rest keep their order, which `DeviceOfPortItem()` relies on.
    for (std::string& dev : serialPorts) {
        bool known = false;
        for (int n = 1; n <= 4; ++n) known = known || dev == kavro::devices::SerialDeviceOfPort(n);
        if (!known) listedPorts_.push_back(std::move(dev));
    }
    frame_.Env = std::move(env);
    setWindowTitle(QString::fromUtf8(kMeasureCaption));
    auto* box = new QVBoxLayout(this);
    selector = new QComboBox(this);
    selector->setObjectName("ComboBox1");
    // The fit page gets no selector entry, as it is opened from a button on the offsets page.
    // Selector items and page numbers are therefore not interchangeable and are converted with
    // `MeasurePageOfItem()` and `MeasureItemOfPage()`.
    for (int p = 0; p < kMeasurePages; ++p)
        if (p != kPageFit) selector->addItem(QString::fromUtf8(MeasurePageItem(p)));
    box->addWidget(selector);
    notebook = new QStackedWidget(this);
    notebook->setObjectName("Notebook1");
    // Every page is added, in page order, because `ShowPage()` uses the page number directly as
    // the index in the stack.
    for (int p = 0; p < kMeasurePages; ++p) notebook->addWidget(p == kPageInstrument ? makeInstrumentPage() : makeGridPage(p));
    box->addWidget(notebook);
    auto* buttons = new QHBoxLayout;
    ObliczBtn = new QPushButton("Oblicz", this);
    ObliczBtn->setObjectName("ObliczBtn");
    NoweBtn = new QPushButton("Nowe dane", this);
    NoweBtn->setObjectName("NoweBtn");
    rap_btn = new QPushButton("Raport", this);
    rap_btn->setObjectName("rap_btn");
    print_btn = new QPushButton("Drukuj wyniki", this);
    print_btn->setObjectName("print_btn");
    for (QPushButton* b : {ObliczBtn, NoweBtn, rap_btn, print_btn}) buttons->addWidget(b);
    box->addLayout(buttons);

    // `activated` comes only from the user's choice, not from `setCurrentIndex()`, so `ShowPage()`
    // can set the selector without calling itself again.
    connect(selector, &QComboBox::activated, this, [this](int item) { ShowPage(MeasurePageOfItem(item)); });
    connect(ObliczBtn, &QPushButton::clicked, this, [this] { compute(); });
    connect(NoweBtn, &QPushButton::clicked, this, [this] { newData(); });
    // The inputs are copied first so that the report is made from what is typed at this moment,
    // even if nothing has been computed since.
    connect(rap_btn, &QPushButton::clicked, this, [this] {
        inputsToController();
        frame_.FileReport();
        RefreshPage();
    });
    connect(print_btn, &QPushButton::clicked, this, [this] {
        inputsToController();
        frame_.PrintResults();
        RefreshPage();
    });
    // The popup: the commands and the page items.
    popup_ = new QMenu(this);
    popup_->setObjectName("PopupMenu1");
    const auto item = [this](const char* text, std::function<void()> run) {
        QAction* a = popup_->addAction(QString::fromUtf8(text));
        connect(a, &QAction::triggered, this, std::move(run));
        return a;
    };
    // The entries press the real buttons instead of repeating their work. `click()` does nothing
    // on a disabled button, so an entry can't do more than its button.
    item("&Oblicz", [this] { ObliczBtn->click(); });
    item("&Nowe dane", [this] { NoweBtn->click(); });
    QAction* raport = item("R&aport", [this] { rap_btn->click(); });
    QAction* drukuj = item("&Drukuj wyniki", [this] { print_btn->click(); });
    popup_->addSeparator();
    const std::pair<const char*, int> pageItems[] = {
        {"Odległości, azymuty", kPageDistance},    {"Obliczenia biegunowe", kPagePolar},
        {"Obliczenia ortogonalne", kPageOffsets},  {"Przecięcia", kPageLines},
        {"Pole powierzchni", kPageArea},           {"Kąt ze współrzędnych", kPageAngle},
        {"Wcięcia", kPageIntersection},            {"Rzutowanie na prostą", kPageProjection},
        {"Odsunięcia", kPageOffsetLine}};
    // `page` is copied by an init capture because C++17 doesn't allow a structured binding to be
    // captured directly. Choosing the page already shown does nothing.
    for (const auto& [text, page] : pageItems)
        item(text, [this, page = page] {
            if (frame_.ActivePage != page) ShowPage(page);
        });
    // The report entries take over the buttons' state just before the menu opens, as that state
    // changes with the page.
    connect(popup_, &QMenu::aboutToShow, this, [this, raport, drukuj] {
        raport->setEnabled(rap_btn->isEnabled());
        drukuj->setEnabled(print_btn->isEnabled());
    });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popup_->popup(mapToGlobal(p)); });
    // The grids need their own connection because they would otherwise handle the click
    // themselves. For a scroll area the position is given in the viewport's coordinates, hence the
    // mapping through `viewport()`. Entries of pages without a grid are null and skipped.
    for (QTableWidget* g : grids) {
        if (!g) continue;
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g, &QWidget::customContextMenuRequested, this,
                [this, g](const QPoint& p) { popup_->popup(g->viewport()->mapToGlobal(p)); });
    }
    // Messages come with the window out of the way; stores let dialogs
    // come above the program's stay-on-top windows.
    frame_.AroundMessage = [this](const std::function<void()>& message) {
        // Size and visibility are taken before hiding. A window that was hidden already stays
        // hidden after the message, but gets its size back all the same.
        const QSize was = size();
        const bool shown = isVisible();
        hide();
        message();
        if (shown) show();
        resize(was);
    };
    frame_.StepBackTopWindows = [this](bool before) { stepBackTopWindows(before); };
    frame_.OnCaption = [this](const std::string& c) { showCaptionHint(c); };

    // Settings of init.INI.
    int start = 0;
    {
        TBigIniFile ini(ProgramBinFile("init.INI"));
        start = ini.ReadInteger("mapa", "Upomiary", 0);
        cb_bez->setChecked(ini.ReadBool("mapa", "Bez_nr", true));
        // A stored index outside the list falls back to the default. If item 5 was saved with an
        // extra port present and only the four fixed ports are listed now, the combo box goes to
        // item 0.
        auto pick = [&](QComboBox* c, const char* key, int def) {
            const int i = ini.ReadInteger("upomiary", key, def);
            c->setCurrentIndex(i >= 0 && i < c->count() ? i : def);
        };
        // Without stored settings the defaults select Com1, 9600, no parity, one stop bit and 8
        // data bits; the last number is an index into the combo box, not the value itself.
        pick(cb_port, "port", 0);
        pick(cb_szybk, "szybk", 2);
        pick(cb_parz, "parz", 0);
        pick(cb_stop, "stop", 0);
        pick(cb_dane, "dane", 2);
    }
    // Only these two grids and five inputs have their keys watched; `eventFilter()` moves the
    // focus between them so that data can be entered without the mouse.
    for (QObject* o : std::initializer_list<QObject*>{grids[kPagePolar], grids[kPageOffsets], kierunek_inp, Odl_inp,
                                                        zenit, bie_inp, dom_inp})
        o->installEventFilter(this);
    if (start < 0 || start >= selector->count()) start = 0;
    ShowPage(MeasurePageOfItem(start));
    resize(460, 360);
}

// Repeats the clean-up of `closeEvent()` for a window destroyed without being closed;
// `StopReception()` returns at once when no port is open. The settings can still be read here
// because the child widgets are destroyed later, by the base class.
Tpomiary_frm::~Tpomiary_frm() {
    StopReception();
    frame_.StationFile.Close();
    writeSettings();
}

// The combo boxes are stored by index, so changing the order of their items changes the meaning of
// settings already saved. A page without a selector item has a negative item number and is saved
// as 0.
void Tpomiary_frm::writeSettings() {
    TBigIniFile ini(ProgramBinFile("init.INI"));
    const int item = MeasureItemOfPage(frame_.ActivePage);
    ini.WriteInteger("mapa", "Upomiary", item < 0 ? 0 : item);
    ini.WriteBool("mapa", "Bez_nr", cb_bez->isChecked());
    ini.WriteInteger("upomiary", "port", cb_port->currentIndex());
    ini.WriteInteger("upomiary", "szybk", cb_szybk->currentIndex());
    ini.WriteInteger("upomiary", "parz", cb_parz->currentIndex());
    ini.WriteInteger("upomiary", "stop", cb_stop->currentIndex());
    ini.WriteInteger("upomiary", "dane", cb_dane->currentIndex());
}

// Returning true swallows the key, so the grid or input that had the focus doesn't also act on it.
// False passes it on for normal handling.
bool Tpomiary_frm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    auto focus = [](QWidget* w) {
        w->setFocus();
        return true;
    };
    // The polar and offsets grids lead into the first input below them. `currentRow()` counts from
    // 0, so the computed record rows 4 and 3 appear here as 3 and 2.
    for (const auto& [page, input] : {std::pair{kPagePolar, kierunek_inp}, std::pair{kPageOffsets, bie_inp}}) {
        QTableWidget* g = grids[static_cast<std::size_t>(page)];
        if (watched != g) continue;
        // From the computed row: Enter in the code column, or Down, goes to the inputs.
        const int computed = page == kPagePolar ? 3 : 2;
        if (g->currentRow() == computed && ((enter && g->currentColumn() == 1) || key == Qt::Key_Down))
            return focus(input);
        return false;
    }
    // Enter walks through the inputs in reading order, from `kierunek_inp` to `Odl_inp` to `zenit`
    // and from `bie_inp` to `dom_inp`. Up goes back to the grid, except from `dom_inp`, where it
    // goes to `bie_inp`.
    if (watched == kierunek_inp && enter) return focus(Odl_inp);
    if (watched == Odl_inp && enter) return focus(zenit);
    if ((watched == Odl_inp || watched == zenit) && key == Qt::Key_Up) return focus(grids[kPagePolar]);
    if (watched == bie_inp && enter) return focus(dom_inp);
    if (watched == bie_inp && key == Qt::Key_Up) return focus(grids[kPageOffsets]);
    if (watched == dom_inp && key == Qt::Key_Up) return focus(bie_inp);
    return false;
}

// The port and the station file are closed here already, because the deletion asked for by
// `WA_DeleteOnClose` takes place later, from the event loop.
void Tpomiary_frm::closeEvent(QCloseEvent* e) {
    StopReception();
    frame_.StationFile.Close();
    QWidget::closeEvent(e);
}

// Builds the grid, its signals and the form below it. The input and result members are set as a
// side effect, each in the case of its own page.
QWidget* Tpomiary_frm::makeGridPage(int page) {
    auto* w = new QWidget(this);
    w->setObjectName(MeasurePageCaption(page));
    auto* box = new QVBoxLayout(w);
    const QStringList heads = measureHeads(page);
    auto* grid = new QTableWidget(MeasurePageRows(page), static_cast<int>(heads.size()), w);
    grid->setObjectName(page == 0 ? QString("tabela") : QString("tabela%1").arg(page));
    grid->setHorizontalHeaderLabels(heads);
    grid->verticalHeader()->setVisible(false);
    grids[static_cast<std::size_t>(page)] = grid;
    box->addWidget(grid);
    // `cellChanged` is also sent for texts set by the program. Without the `filling_` test
    // `RefreshPage()` would store its own rounded texts back into the records as if they had been
    // typed.
    connect(grid, &QTableWidget::cellChanged, this, [this, page](int row, int column) {
        if (!filling_) cellEdited(page, row + 1, column);
    });
    // Moves made by `RefreshPage()` and moves in a grid that isn't the active page are ignored, so
    // the controller's cursor follows the user alone. That also keeps the `RefreshPage()` call
    // below from coming back here.
    connect(grid, &QTableWidget::currentCellChanged, this, [this, page](int row, int column) {
        if (filling_ || page != frame_.ActivePage) return;
        frame_.CursorRow = row + 1;
        frame_.CursorColumn = column;
        if (page == kPageOffsets) {
            // The flag is true only for the fifth cell of record row 2, that is grid row 1, column
            // 4.
            frame_.CheckOffsetLine(row + 1 == 2 && column > 3);
            RefreshPage();
        }
        updateCaption();
    });
    auto* form = new QGridLayout;
    box->addLayout(form);
    auto label = [&](const char* text, int r, int c) { form->addWidget(new QLabel(QString::fromUtf8(text), w), r, c); };
    auto panel = [&](const char* name, int r, int c) {
        auto* l = new QLabel(w);
        l->setObjectName(name);
        l->setMinimumWidth(90);
        form->addWidget(l, r, c);
        return l;
    };
    switch (page) {
    case kPageDistance:
        label("Azymut:", 0, 0);
        azymut = panel("azymut", 0, 1);
        label("Odległość:", 0, 2);
        odl = panel("odl", 0, 3);
        label("Suma odl.:", 1, 0);
        odl_narast = panel("odl_narast", 1, 1);
        zeruj_odl = new QPushButton("Zeruj", w);
        zeruj_odl->setObjectName("zeruj_odl");
        form->addWidget(zeruj_odl, 1, 2);
        connect(zeruj_odl, &QPushButton::clicked, this, [this] {
            frame_.DistanceSum = 0;
            RefreshPage();
        });
        break;
    case kPagePolar:
        label("Kier.:", 0, 0);
        form->addWidget(kierunek_inp = measureInput("kierunek_inp", w), 0, 1);
        label("Odl.:", 0, 2);
        form->addWidget(Odl_inp = measureInput("Odl_inp", w), 0, 3);
        Label7 = new QLabel("K.z.:", w);
        Label7->setObjectName("Label7");
        form->addWidget(Label7, 1, 0);
        form->addWidget(zenit = measureInput("zenit", w), 1, 1);
        dh = new QCheckBox("Dh", w);
        dh->setObjectName("dh");
        form->addWidget(dh, 1, 2);
        // One input serves two quantities. The label tells the user which one is expected, and
        // `inputsToController()` passes the value as `PolarThird` together with the state of this
        // box.
        connect(dh, &QCheckBox::toggled, this, [this](bool on) { Label7->setText(on ? "Dh:" : "K.z.:"); });
        break;
    case kPageOffsets:
        label("Bieżąca:", 0, 0);
        form->addWidget(bie_inp = measureInput("bie_inp", w), 0, 1);
        label("Domiar:", 0, 2);
        form->addWidget(dom_inp = measureInput("dom_inp", w), 0, 3);
        label("Odch.:", 1, 0);
        dl_obl = panel("dl_obl", 1, 1);
        label("Max.:", 1, 2);
        odch_maks = panel("odch_maks", 1, 3);
        SpeedButton1 = new QPushButton("Wyznaczenie prostej z punktów na domiarze", w);
        SpeedButton1->setObjectName("SpeedButton1");
        form->addWidget(SpeedButton1, 2, 0, 1, 4);
        connect(SpeedButton1, &QPushButton::clicked, this, [this] { ShowPage(kPageFit); });
        break;
    case kPageLines:
        SpeedButton5 = new QPushButton("Powtórz prostą podstawową", w);
        SpeedButton5->setObjectName("SpeedButton5");
        form->addWidget(SpeedButton5, 0, 0);
        connect(SpeedButton5, &QPushButton::clicked, this, [this] {
            frame_.RepeatBaseLine();
            RefreshPage();
        });
        break;
    case kPageArea:
        label("Nr =", 0, 0);
        form->addWidget(nr_pow = measureInput("nr_pow", w), 0, 1);
        label("P=", 0, 2);
        Panel1 = panel("Panel1", 0, 3);
        break;
    case kPageAngle:
        // Radio buttons with the same parent exclude each other, so the page widget forms the
        // group. Only `lpc` is read; `lcp` needs no member access because it is simply its
        // opposite.
        lpc = new QRadioButton("L P C", w);
        lpc->setObjectName("lpc");
        lpc->setChecked(true);
        lcp = new QRadioButton("L C P", w);
        form->addWidget(lpc, 0, 0);
        form->addWidget(lcp, 0, 1);
        label("Kąt:", 1, 0);
        kat = panel("kat", 1, 1);
        label("Bok LC:", 1, 2);
        bok_lc = panel("bok_lc", 1, 3);
        label("Bok PC:", 2, 2);
        bok_pc = panel("bok_pc", 2, 3);
        na_mape = new QCheckBox("Wstaw wynik na mapę", w);
        na_mape->setObjectName("na_mape");
        form->addWidget(na_mape, 2, 0, 1, 2);
        break;
    case kPageIntersection:
        liniowe = new QRadioButton("liniowe", w);
        liniowe->setObjectName("liniowe");
        liniowe->setChecked(true);
        katowe = new QRadioButton("kątowe", w);
        form->addWidget(liniowe, 0, 0);
        form->addWidget(katowe, 0, 1);
        // The grid takes ownership of the new heading item and deletes the old one. Only the
        // heading changes here: the controller learns the new mode with the next
        // `inputsToController()`, and the cells take their other decimals at a refresh after that.
        connect(liniowe, &QRadioButton::toggled, this, [grid](bool on) {
            grid->setHorizontalHeaderItem(4, new QTableWidgetItem(on ? "Bok" : "Kąt"));
        });
        break;
    case kPageFit:
        label("Miara końcowa:", 0, 0);
        form->addWidget(bie_kon = measureInput("bie_kon", w), 0, 1);
        break;
    case kPageProjection:
        p_bie = panel("p_bie", 0, 0);
        p_dom = panel("p_dom", 0, 1);
        cb_bez = new QCheckBox("wstawiaj", w);
        cb_bez->setObjectName("cb_bez");
        form->addWidget(cb_bez, 1, 0);
        label("pkt bez numeru", 1, 1);
        break;
    case kPageOffsetLine:
        label("Odsunięcie:", 0, 0);
        form->addWidget(przes = measureInput("przes", w), 0, 1);
        break;
    default: break;
    }
    // Row 4 of the form lies below the division page's own controls, which use rows 0 to 3.
    if (page == kPageOffsetLine || page == kPageDivision) {
        auto* read = new QPushButton("Wczytaj", w);
        read->setObjectName(page == kPageOffsetLine ? "SpeedButton3" : "Sb_read");
        read->setToolTip("Wczytaj zaznaczony obiekt z mapy");
        form->addWidget(read, 4, 3);
        // `SelectedMapObject` is optional, and it may report no selection; in both cases the page
        // stays as it is. After a load that fails the grid isn't refilled, but the caption is
        // still brought up to date.
        connect(read, &QPushButton::clicked, this, [this] {
            if (!frame_.SelectedMapObject) return;
            const auto selected = frame_.SelectedMapObject();
            if (!selected) return;
            if (frame_.LoadMapObject(selected->first, selected->second)) RefreshPage();
            updateCaption();
        });
    }
    // The starting texts are real values that `inputsToController()` reads: two parts, start at 0
    // and automatic numbering from 0.
    switch (page) {
    case kPageDivision:
        rb_odc1 = new QRadioButton("podział na ", w);
        rb_odc1->setObjectName("rb_odc1");
        rb_odc1->setChecked(true);
        form->addWidget(rb_odc1, 0, 0);
        form->addWidget(ovc_ile_odc = measureInput("ovc_ile_odc", w), 0, 1);
        ovc_ile_odc->setText("2");
        rb_odc2 = new QRadioButton("odcinki o długości", w);
        rb_odc2->setObjectName("rb_odc2");
        form->addWidget(rb_odc2, 1, 0);
        form->addWidget(ovc_dlug_odc = measureInput("ovc_dlug_odc", w), 1, 1);
        label(", start od miary:", 1, 2);
        form->addWidget(ovc_start = measureInput("ovc_start", w), 1, 3);
        ovc_start->setText("0");
        label("Autonumeracja od:", 2, 0);
        form->addWidget(ovc_auto = measureInput("ovc_auto", w), 2, 1);
        ovc_auto->setText("0");
        cb_wstaw_odc = new QCheckBox("wstaw na mapę wyliczone odcinki", w);
        cb_wstaw_odc->setObjectName("cb_wstaw_odc");
        form->addWidget(cb_wstaw_odc, 3, 0, 1, 2);
        cb_1_pkt = new QCheckBox("wstaw tylko pierwszy punkt", w);
        cb_1_pkt->setObjectName("cb_1_pkt");
        form->addWidget(cb_1_pkt, 3, 2, 1, 2);
        break;
    default: break;
    }
    return w;
}

QWidget* Tpomiary_frm::makeInstrumentPage() {
    auto* w = new QWidget(this);
    w->setObjectName("Instrument");
    auto* form = new QGridLayout(w);
    auto combo = [&](const char* name, const char* caption, QStringList items, int r) {
        form->addWidget(new QLabel(QString::fromUtf8(caption), w), r, 0);
        auto* c = new QComboBox(w);
        c->setObjectName(name);
        c->addItems(items);
        form->addWidget(c, r, 1);
        return c;
    };
    // The first four items stand for port numbers 1 to 4 and the listed devices start at item 4.
    // Only the file name is shown; the full device name stays in `listedPorts_`.
    QStringList ports{"Com1", "Com2", "Com3", "Com4"};
    // USB adapters and other ports of the machine follow the four.
    for (const std::string& dev : listedPorts_) ports << QString::fromStdString(kavro::fs::fileName(dev));
    cb_port = combo("cb_port", "Port", ports, 0);
    // `StartReception()` turns the indexes of these lists into values through tables and sums, so
    // items may not be reordered or inserted here alone.
    cb_szybk = combo("cb_szybk", "Szybk.", {"2400", "4800", "9600"}, 1);
    cb_parz = combo("cb_parz", "Parzyst.", {"Brak", "Odd", "Even"}, 2);
    cb_stop = combo("cb_stop", "Bity stop", {"1", "2"}, 3);
    cb_dane = combo("cb_dane", "Dane", {"6 bitów", "7 bitów", "8 bitów"}, 4);
    sb_start = new QPushButton("START", w);
    sb_start->setObjectName("sb_start");
    sb_stop = new QPushButton("STOP", w);
    sb_stop->setObjectName("sb_stop");
    sb_stop->setEnabled(false);
    btn_new_stan = new QPushButton("Nowe stanowisko", w);
    btn_new_stan->setObjectName("btn_new_stan");
    btn_close_stan = new QPushButton("Zakończ stanowisko", w);
    btn_close_stan->setObjectName("btn_close_stan");
    btn_close_stan->setEnabled(false);
    form->addWidget(sb_start, 0, 2);
    form->addWidget(sb_stop, 1, 2);
    form->addWidget(btn_new_stan, 2, 2);
    form->addWidget(btn_close_stan, 3, 2);
    Edit1 = new QLineEdit(w);
    Edit1->setObjectName("Edit1");
    Edit1->setReadOnly(true);
    form->addWidget(Edit1, 5, 0, 1, 3);
    connect(sb_start, &QPushButton::clicked, this, [this] { StartReception(); });
    connect(sb_stop, &QPushButton::clicked, this, [this] { StopReception(); });
    connect(btn_new_stan, &QPushButton::clicked, this, [this] { newStation(); });
    connect(btn_close_stan, &QPushButton::clicked, this, [this] { closeStation(); });
    return w;
}

// Item 2 gives the device of port 3, and item 5 gives `listedPorts_[1]`. Item -1 (nothing
// selected) or one past the list gives an empty name; the `item >= 4` test comes first, so the
// wrapped index of a small item is never used.
std::string Tpomiary_frm::DeviceOfPortItem(int item) const {
    if (item >= 0 && item < 4) return kavro::devices::SerialDeviceOfPort(item + 1);
    const std::size_t i = static_cast<std::size_t>(item - 4);
    return item >= 4 && i < listedPorts_.size() ? listedPorts_[i] : std::string();
}

// An open `port_` means that reception is running, and a second start is refused. The project's
// log is continued from one reception to the next, while the one in the program's folder is
// emptied and holds the latest reception.
bool Tpomiary_frm::StartReception() {
    if (port_) return false;
    const std::string project = frame_.ProjectDir();
    projectLog_.open(project + "/pomiar.log", std::ios::app | std::ios::binary);
    receptionLog_.open(ProgramBinFile("pomiar.log"), std::ios::trunc | std::ios::binary);
    kavro::devices::PortSettings s;
    s.device = DeviceOfPortItem(cb_port->currentIndex());
    static const int speeds[] = {2400, 4800, 9600};
    // The clamp maps an empty selection, index -1, to the first entry, so the table isn't read
    // outside its bounds.
    s.baud = speeds[std::clamp(cb_szybk->currentIndex(), 0, 2)];
    static const kavro::devices::PortParity parities[] = {kavro::devices::PortParity::None,
                                                          kavro::devices::PortParity::Odd,
                                                          kavro::devices::PortParity::Even};
    s.parity = parities[std::clamp(cb_parz->currentIndex(), 0, 2)];
    // Both values follow from the item's place: stop-bit item 0 gives 1, and data-bit item 2 gives
    // 6 + 2 = 8.
    s.stopBits = cb_stop->currentIndex() + 1;
    s.dataBits = cb_dane->currentIndex() + 6;
    port_ = std::make_unique<kavro::devices::SerialPort>();
    port_->Configure(s);
    // A failed open undoes everything begun so far, so that a null `port_` again means "not
    // running" and START can be pressed once more. The error text is fetched before the port
    // object goes.
    if (!port_->Open()) {
        kavro::ui::showWarning(port_->ErrorText());
        port_.reset();
        projectLog_.close();
        receptionLog_.close();
        return false;
    }
    port_->DataAvailable = [this] {
        if (port_) TakeBytes(port_->ReadAll());
    };
    // Drops the rest of a line left over from an earlier reception, which would otherwise be
    // joined to the first line of this one.
    frame_.Reader.Clear();
    sb_stop->setEnabled(true);
    sb_start->setEnabled(false);
    return true;
}

// Can be called at any time, also twice. The callback is removed before the port is closed, so
// closing can't deliver more bytes to `TakeBytes()`.
void Tpomiary_frm::StopReception() {
    if (!port_) return;
    port_->DataAvailable = nullptr;
    port_->Close();
    port_.reset();
    if (sb_start) sb_start->setEnabled(true);
    if (sb_stop) sb_stop->setEnabled(false);
    projectLog_.close();
    receptionLog_.close();
}

void Tpomiary_frm::TakeBytes(const std::string& bytes) {
    // The bytes come in blocks of arbitrary length. The reader keeps an unfinished line between
    // calls, so one block may give no piece, one or several.
    for (const InstrumentLineReader::Piece& p : frame_.Reader.Feed(bytes)) {
        // Every line goes into both logs as it came; an over-long run too.
        for (std::ofstream* log : {&receptionLog_, &projectLog_}) {
            if (!log->is_open()) continue;
            *log << p.Text;
            // An over-long piece that fills `kMaxLine` gets no line end, so the following piece
            // continues on the same log line. A shorter one closes the run and is ended like an
            // ordinary line.
            if (!p.Overflow || p.Text.size() < InstrumentLineReader::kMaxLine) *log << "\r\n";
            // Flushing after each piece leaves what was received in the log even if the program
            // stops unexpectedly.
            log->flush();
        }
        // An over-long run is only logged; it is neither interpreted as a measurement nor shown.
        if (p.Overflow) continue;
        const std::string shown = frame_.TakeInstrumentLine(p.Text);
        Edit1->setText(QString::fromStdString(shown));
    }
}

// The target height is cleared before the questions, so it is without a value even when one of
// them is cancelled. The buttons change over only after the controller has accepted the station,
// which leaves either opening or closing available, not both.
void Tpomiary_frm::newStation() {
    frame_.StationFile.TargetHeight = kMeasureNoValue;
    const std::optional<std::string> number = kavro::ui::current().inputText("Nowe stanowisko", "Podaj nr", "");
    if (!number) return;
    const std::optional<std::string> height = kavro::ui::current().inputText("Nowe stanowisko", "Podaj hi", "");
    if (!height) return;
    if (!frame_.NewStation(*number, *height)) return;
    btn_new_stan->setEnabled(false);
    btn_close_stan->setEnabled(true);
}

void Tpomiary_frm::closeStation() {
    frame_.StationFile.Close();
    btn_new_stan->setEnabled(true);
    btn_close_stan->setEnabled(false);
}

// The way to change pages, which keeps stack, selector, report buttons and caption in step. The
// inputs are copied before the change, so typed values survive it. A page outside the range is
// ignored.
void Tpomiary_frm::ShowPage(int page) {
    if (page < 0 || page >= kMeasurePages) return;
    inputsToController();
    frame_.ActivePage = page;
    notebook->setCurrentIndex(page);
    const int item = MeasureItemOfPage(page);
    // A page without a selector item, such as the fit page, leaves the selector on the entry it
    // had.
    if (item >= 0) selector->setCurrentIndex(item);
    // Pages without a report writer have no report buttons.
    rap_btn->setEnabled(frame_.HasReport());
    print_btn->setEnabled(frame_.HasReport());
    // The stored hint has to be cleared separately, because an empty hint passed to
    // `showCaptionHint()` means "keep the last one" and the previous page's hint would remain.
    captionHint_.clear();
    showCaptionHint({});
    RefreshPage();
    updateCaption();
}

// The comparison with `kPageProjection` depends on the numeric order of the page constants. The
// offset-line page has one hint for the whole page, whatever the cursor position, and a page with
// no branch here keeps the caption as it is.
void Tpomiary_frm::updateCaption() {
    const int page = frame_.ActivePage;
    std::string hint;
    if (page <= kPageProjection)
        hint = MeasureCellHint(page, frame_.CursorColumn, frame_.CursorRow, frame_.LinearIntersection, frame_.OrderLPC);
    else if (page == kPageOffsetLine)
        hint = MeasureCellHint(page, 0, 0, true, true);
    else if (page == kPageDivision)
        hint = frame_.DivisionLengthCaption();
    showCaptionHint(hint);
}

// The caption, followed by what the active cell holds; an empty hint keeps
// the last one.
void Tpomiary_frm::showCaptionHint(const std::string& hint) {
    if (!hint.empty()) captionHint_ = QString::fromStdString(hint);
    QString title = QString::fromUtf8(kMeasureCaption);
    if (!captionHint_.isEmpty()) title += QString::fromUtf8(" \u2013 ") + captionHint_;
    setWindowTitle(title);
}

// Copies the inputs of all pages, not just the active one. Each tested pointer stands for the
// whole page, since `makeGridPage()` creates the page's widgets together.
void Tpomiary_frm::inputsToController() {
    MapMeasureFrame& f = frame_;
    if (kierunek_inp) {
        f.PolarDirection = measureNumber(kierunek_inp);
        f.PolarDistance = measureNumber(Odl_inp);
        f.PolarThird = measureNumber(zenit);
        f.PolarHeightDifference = dh->isChecked();
    }
    if (bie_inp) {
        f.OffsetRunning = measureNumber(bie_inp);
        f.OffsetOffset = measureNumber(dom_inp);
    }
    if (nr_pow) f.AreaNumber = nr_pow->text().toStdString();
    if (lpc) f.OrderLPC = lpc->isChecked();
    if (na_mape) f.AngleToMap = na_mape->isChecked();
    if (liniowe) f.LinearIntersection = liniowe->isChecked();
    if (bie_kon) f.FitEndMeasure = measureNumber(bie_kon);
    if (cb_bez) f.StoreUnnumberedProjection = cb_bez->isChecked();
    if (przes) f.Shift = measureNumber(przes);
    if (rb_odc1) {
        f.DivideIntoParts = rb_odc1->isChecked();
        // The range test comes before the cast because converting a double that doesn't fit an int
        // is undefined. "3,7" becomes 3, while an empty field carries the large no-value number
        // and becomes 0.
        const double parts = measureNumber(ovc_ile_odc);
        f.DivisionParts = parts < 1e6 && parts > -1e6 ? static_cast<int>(parts) : 0;
        f.DivisionLength = measureNumber(ovc_dlug_odc);
        f.DivisionStart = measureNumber(ovc_start);
        // An empty start field counts as 0, so the division begins at the start of the line.
        if (f.DivisionStart > 1e15) f.DivisionStart = 0;
        const double a = measureNumber(ovc_auto);
        f.AutoNumber = a < 1e9 && a > -1e9 ? static_cast<int>(a) : 0;
        f.DivisionSegments = cb_wstaw_odc->isChecked();
        f.DivisionFirstOnly = cb_1_pkt->isChecked();
    }
}

// Stores one typed cell in its record and lets `RefreshPage()` show it again in the configured
// format. `row` counts from 1; a row without a record is ignored.
void Tpomiary_frm::cellEdited(int page, int row, int column) {
    QTableWidget* grid = grids[static_cast<std::size_t>(page)];
    std::vector<PointRecord>& rows = frame_.Rows(page);
    if (row < 1 || row >= static_cast<int>(rows.size())) return;
    PointRecord& r = rows[static_cast<std::size_t>(row)];
    QString text = grid->item(row - 1, column) ? grid->item(row - 1, column)->text().trimmed() : QString();
    QString number = text;
    number.replace(',', '.');
    bool ok = false;
    double v = number.toDouble(&ok);
    // Text that isn't a number erases the value, so emptying a coordinate cell is how the user
    // removes it.
    if (!ok || !std::isfinite(v)) v = kMeasureNoValue;
    std::optional<std::pair<int, int>> moveTo;
    switch (measureFieldOf(page, column)) {
    case MeasureField::Number: {
        r.number = text.toStdString().substr(0, PointRecord::NumberLength);
        // A typed number is looked up in the table.
        PointRecord look = r;
        // The lookup works on a copy, so when the number isn't found the record keeps the
        // coordinates and code it had.
        if (!r.number.empty() && frame_.WorkTable() && frame_.FetchPoint(look)) {
            r.X = look.X;
            r.Y = look.Y;
            r.code = look.code;
            // On the polar, offsets, lines and intersection pages H holds a typed direction, shift
            // or side, which the height from the table must not overwrite.
            if (page == kPageDistance || page == kPageArea || page == kPageAngle || page == kPageOffsetLine ||
                page == kPageDivision || page == kPageFit)
                r.H = look.H;
            moveTo = measureCursorAfterLookup(page, row);
        }
        break;
    }
    case MeasureField::Code: r.code = text.toStdString().substr(0, 6); break;
    case MeasureField::X: r.X = v; break;
    case MeasureField::Y: r.Y = v; break;
    case MeasureField::H: r.H = v; break;  // directions, angles and shifts as typed
    case MeasureField::Running:
        // The fit measures are kept apart from the records, under indexes 1 to 3. A value typed in
        // a later row isn't stored, and the refresh below blanks its cell.
        if (row <= 3) frame_.FitRunning[static_cast<std::size_t>(row)] = v;
        break;
    case MeasureField::Offset:
        if (row <= 3) frame_.FitOffset[static_cast<std::size_t>(row)] = v;
        break;
    default: break;
    }
    if (page == kPageOffsets) frame_.CheckOffsetLine(false);
    // Drops a target outside the grid: on the lines page a number found in row 5 asks for row 6,
    // which is followed only if there is such a record.
    if (moveTo && moveTo->first < static_cast<int>(rows.size()) && moveTo->second < grid->columnCount()) {
        frame_.CursorRow = moveTo->first;
        frame_.CursorColumn = moveTo->second;
        // After the grid has ended its edit and made its own move.
        QTimer::singleShot(0, grid, [this, grid, page, to = *moveTo] {
            if (frame_.ActivePage != page) return;
            grid->setCurrentCell(to.first - 1, to.second);
        });
    }
    RefreshPage();
}

// The inputs are copied before the reset, so a value that `ResetPage()` changes isn't overwritten
// again by the old text of its field.
void Tpomiary_frm::newData() {
    inputsToController();
    frame_.ResetPage(frame_.ActivePage);
    RefreshPage();
    if (frame_.ActivePage <= kPageAngle)
        if (QTableWidget* g = grids[static_cast<std::size_t>(frame_.ActivePage)]) g->setFocus();
    if (MeasureToolOnMaps) MeasureToolOnMaps(frame_.TableName());
}

void Tpomiary_frm::stepBackTopWindows(bool before) {
    if (before) {
        steppedBack_.clear();
        // Only visible windows are collected, because the `show()` below would otherwise bring up
        // hidden ones. This window is among them when it is shown.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint)) steppedBack_.emplace_back(w);
        for (const QPointer<QWidget>& w : steppedBack_) {
            // Qt hides a window when its flags change, so each change needs a `show()` after it.
            w->setWindowFlag(Qt::WindowStaysOnTopHint, false);
            w->show();
        }
        return;
    }
    // A window may have been destroyed while the dialog was open. The `QPointer` is then null and
    // that entry is skipped.
    for (const QPointer<QWidget>& w : steppedBack_)
        if (w) {
            w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            w->show();
        }
    steppedBack_.clear();
}

void Tpomiary_frm::compute() {
    inputsToController();
    const int before = frame_.ActivePage;
    frame_.Compute();
    // `Compute()` may move to another page by itself. `ShowPage()` then brings the stack, selector
    // and buttons after it; otherwise new values in the same page are enough.
    if (frame_.ActivePage != before) ShowPage(frame_.ActivePage);
    else RefreshPage();
}

// The typed inputs go in first so that the controller handles the picked point with current
// settings. The folder isn't used; the point is identified by its id and table.
void Tpomiary_frm::AcceptMapPoint(std::int32_t idP, const std::string& /*folder*/, const std::string& table) {
    inputsToController();
    frame_.AcceptMapPoint(idP, table);
    RefreshPage();
    updateCaption();
}

void Tpomiary_frm::RefreshPage() {
    const int page = frame_.ActivePage;
    const int xy = frame_.Env.Options.XYDecimals;
    const int hd = frame_.Env.Options.HDecimals;
    const int ad = frame_.Env.Options.AngleDecimals;
    if (QTableWidget* grid = grids[static_cast<std::size_t>(page)]) {
        // From here until the flag is cleared, changed texts and cursor moves are not treated as
        // the user's. A return added in between would leave the grid deaf to typing.
        filling_ = true;
        const std::vector<PointRecord>& rows = frame_.Rows(page);
        // Record 0 isn't shown; record 1 goes into grid row 0.
        for (int i = 1; i < static_cast<int>(rows.size()); ++i) {
            const PointRecord& r = rows[static_cast<std::size_t>(i)];
            for (int c = 0; c < grid->columnCount(); ++c) {
                QString t;
                switch (measureFieldOf(page, c)) {
                case MeasureField::Lp: t = QString::number(i); break;
                case MeasureField::Number: t = QString::fromStdString(r.number); break;
                case MeasureField::Code: t = QString::fromStdString(r.code); break;
                case MeasureField::X: t = measureNumberText(r.X, xy); break;
                case MeasureField::Y: t = measureNumberText(r.Y, xy); break;
                case MeasureField::H: {
                    // The decimals of the H column follow what it holds: angle decimals for polar
                    // directions and angular intersections, height decimals on the distance, angle
                    // and division pages, and coordinate decimals for sides and shifts.
                    const bool angle = page == kPagePolar || (page == kPageIntersection && !frame_.LinearIntersection);
                    t = measureNumberText(r.H, angle ? ad : page == kPageDistance || page == kPageAngle ||
                                                                    page == kPageDivision
                                                               ? hd
                                                               : xy);
                    // The polar page's computed row shows its angle through `AngleText()`, not as
                    // the plain number used for the typed directions above it.
                    if (page == kPagePolar && i == 4) t = QString::fromStdString(frame_.AngleText(r.H));
                    break;
                }
                case MeasureField::Running:
                    t = i <= 3 ? measureNumberText(frame_.FitRunning[static_cast<std::size_t>(i)], xy) : QString();
                    break;
                case MeasureField::Offset:
                    t = i <= 3 ? measureNumberText(frame_.FitOffset[static_cast<std::size_t>(i)], xy) : QString();
                    break;
                default: break;
                }
                QTableWidgetItem* item = grid->item(i - 1, c);
                // The lock is applied once, when the cell is first created, so
                // `measureCellLocked()` may depend only on page, row and column and not on values
                // that change later.
                if (!item) {
                    grid->setItem(i - 1, c, item = new QTableWidgetItem);
                    if (measureCellLocked(page, i, c)) {
                        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                        item->setBackground(grid->palette().button());
                    }
                }
                if (item->text() != t) item->setText(t);
            }
        }
        // The cursor is carried over from the previous page and may not fit this grid: column 4
        // becomes 3 on the projection page, which has four columns. A row outside the grid leaves
        // the current cell alone.
        if (frame_.CursorRow >= 1 && frame_.CursorRow <= grid->rowCount())
            grid->setCurrentCell(frame_.CursorRow - 1, std::min(frame_.CursorColumn, grid->columnCount() - 1));
        filling_ = false;
    }
    switch (page) {
    case kPageDistance:
        azymut->setText(QString::fromStdString(frame_.AngleText(frame_.Azimuth)));
        odl->setText(QString::fromStdString(frame_.XYText(frame_.LastDistance)));
        odl_narast->setText(QString::fromStdString(frame_.XYText(frame_.DistanceSum)));
        break;
    case kPageOffsets: {
        // Deviations get one decimal more than coordinates: with two coordinate decimals they show
        // three.
        dl_obl->setText(measureNumberText(frame_.RealDeviation, xy + 1));
        odch_maks->setText(measureNumberText(frame_.AllowedDeviation, xy + 1));
        // The comparison needs both values and ignores the sign: -0.12 against an allowed 0.10
        // turns the field red, and a missing value on either side clears the colour.
        const bool over = frame_.RealDeviation < 1e13 && frame_.AllowedDeviation < 1e13 &&
                          std::fabs(frame_.RealDeviation) > frame_.AllowedDeviation;
        dl_obl->setStyleSheet(over ? "background: red" : "");
        break;
    }
    case kPageArea: Panel1->setText(measureNumberText(frame_.Area, frame_.Env.Options.AreaDecimals)); break;
    case kPageAngle:
        kat->setText(QString::fromStdString(frame_.AngleText(frame_.Angle.Angle)));
        bok_lc->setText(QString::fromStdString(frame_.XYText(frame_.Angle.SideLeft)));
        bok_pc->setText(QString::fromStdString(frame_.XYText(frame_.Angle.SideRight)));
        break;
    case kPageProjection:
        p_bie->setText(QString::fromStdString(frame_.XYText(frame_.ProjectionRunning)));
        p_dom->setText(QString::fromStdString(frame_.XYText(frame_.ProjectionOffset)));
        break;
    case kPageDivision:
        // The controller's number goes back into the field because the next `inputsToController()`
        // reads it from there and would otherwise restore the old one. At 0 or below, the user's
        // text is left alone.
        if (ovc_auto && frame_.AutoNumber > 0) ovc_auto->setText(QString::number(frame_.AutoNumber));
        break;
    default: break;
    }
}
