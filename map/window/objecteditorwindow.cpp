/*
 * Puts a grid window over an ObjectEditor, whose rows are the data; the table, the sketch, the
 * status labels and the map preview are drawn from them. Commands that change rows work on the
 * editor first, and ShowRows then copies the result into the cells. Typed cells go the other way:
 * cellEdited stores the text in the row and queues a ShowRows. The filling_ flag separates the two
 * directions, and guarded turns exceptions from commands into error boxes. The translation dialog
 * at the end returns its values through an ini file, and the renumbering dialog is a function that
 * the program installs.
 */
#include "map/window/objecteditorwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/edits/pointhooks.h"
#include "core/services/textformat.h"
#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"

namespace kavro::mapwindow {

namespace {

// The order is shared with the heading labels, the widths in ApplyFontSize and the cell texts in
// ShowRows, so a new column has to be added in all of them. kColCount must stay last, as it is the
// column count.
enum EditorColumn { kColLp = 0, kColNumer, kColKod, kColX, kColY, kColH, kColCount };

QString editorQ(const std::string& s) { return QString::fromStdString(s); }

// Returns 1e20 for text that is not a number, so that an empty cell differs from a typed 0. A
// decimal comma is accepted: "12,5" is parsed as "12.5". Only the first comma is replaced, so
// "1,2,3" becomes "1.2,3" and is refused.
double editorCellNumber(const QString& text) {
    std::string t = TrimSpaces(text.toStdString());
    if (t.empty()) return 1e20;
    if (const auto c = t.find(','); c != std::string::npos) t[c] = '.';
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // The whole text must be used up, which refuses "12m". The finite test is needed because
    // strtod also accepts "inf" and "nan".
    if (end == t.c_str() || *end != '\0' || !std::isfinite(v)) return 1e20;
    return v;
}

const char* const kEditorSection = "Edytor";
const char* const kFormSection = "Tfrmedob";

}  // namespace

// Holds null while no editor is registered. The reference lets OpenObjectEditor set the pointer
// and the destructor clear it.
Tfrmedob*& CurrentObjectEditor() {
    static Tfrmedob* current = nullptr;
    return current;
}

// If an editor is already open, env, tableName and parent are ignored and the existing window is
// only raised. Use LoadObject to bring another table into it.
Tfrmedob* OpenObjectEditor(const kavro::calc::CalcEnvironment& env, const std::string& tableName, QWidget* parent) {
    Tfrmedob*& current = CurrentObjectEditor();
    if (!current) {
        current = new Tfrmedob(env, tableName, parent);
        current->show();
    }
    current->raise();
    return current;
}

// The order matters: the editor gets its environment and table before anything reads them, the
// actions exist before their check marks are set, and ClearRows comes last because it fills the
// grid, the sketch and the status labels.
Tfrmedob::Tfrmedob(const kavro::calc::CalcEnvironment& env, const std::string& tableName, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), editor_(std::make_unique<ObjectEditor>()) {
    // Closing deletes the window, and the destructor then clears the current-editor pointer, so
    // the next OpenObjectEditor builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("frmedob");
    ObjectEditor& e = *editor_;
    e.Env = env;
    // Set after env is copied, so these hooks replace whatever the caller's environment carried.
    e.Env.MapHooks = kavro::edits::MapPointHooks();
    e.InitIni = ProgramBinFile("init.INI");
    e.AttachTable(env.Tables, tableName);
    // The editor calls back through the window's own members, which are looked up at each call.
    // Replacing AskRenumber or ShowTranslationDialog on the window later therefore takes effect at
    // once.
    e.AskRenumber = [this](const RenumberValues& v) { return AskRenumber(v); };
    e.ShowTranslationDialog = [this](const std::string& ini) { ShowTranslationDialog(ini); };
    // The rows go 100 ms after a store, unless another object came in since.
    e.ClearAfterStore = [this] {
        // The load counter is copied at the time of the store. If it was 3 and a LoadObject made
        // it 4 before the timer fires, the new rows stay. With this as context, the timer is
        // dropped if the window is deleted first.
        QTimer::singleShot(100, this, [this, loads = loads_] {
            if (loads == loads_) ClearRows();
        });
    };

    // An empty result means that nothing was chosen, either because no dialog is installed or
    // because the dialog itself returned nothing.
    AskRenumber = [this](const RenumberValues& v) -> std::optional<RenumberValues> {
        if (!RenumberDialog()) return std::nullopt;
        return RenumberDialog()(this, v);
    };
    // Copied into the lambda because env is only a reference parameter and may be gone when the
    // dialog is opened.
    const int xy = env.Options.XYDecimals;
    ShowTranslationDialog = [this, xy](const std::string& ini) { RunTranslationDialog(ini, xy, this); };
    ChooseTextFile = [this](bool save) -> std::optional<std::string> {
        const QString filter = QString::fromUtf8("Pliki tekstowe (*.txt)");
        QString path = save ? QFileDialog::getSaveFileName(this, QString(), QString(), filter)
                            : QFileDialog::getOpenFileName(this, QString(), QString(), filter);
        // Qt returns an empty path when the user cancels.
        if (path.isEmpty()) return std::nullopt;
        if (save && !path.contains('.')) path += ".txt";
        return path.toStdString();
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    bar_ = new QToolBar(this);
    bar_->setObjectName("ToolBar1");
    layout->addWidget(bar_);
    grid_ = new QTableWidget(1, kColCount, this);
    grid_->setObjectName("StringGrid1");
    grid_->setHorizontalHeaderLabels({"Lp", "Numer", "Kod", "X", "Y", "H"});
    grid_->verticalHeader()->hide();
    grid_->installEventFilter(this);
    // The map preview, when shown, stands right of the grid.
    body_ = new QHBoxLayout;
    body_->setContentsMargins(0, 0, 0, 0);
    body_->addWidget(grid_, 1);
    layout->addLayout(body_, 1);
    // The sketch is in no layout: it floats over the grid, and placeSketch has to move it whenever
    // the grid changes size.
    sketch_ = new QLabel(this);
    sketch_->setObjectName("Image1");
    sketch_->setFixedSize(140, 100);
    sketch_->setFrameShape(QFrame::Box);
    auto* statusRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        status_[i] = new QLabel(this);
        status_[i]->setObjectName(QString("StatusBar1_%1").arg(i));
        statusRow->addWidget(status_[i], 1);
    }
    layout->addLayout(statusRow);
    popup_ = new QMenu(this);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popup_->popup(grid_->viewport()->mapToGlobal(p)); });
    buildActions();

    {
        TBigIniFile ini(e.InitIni);
        // The sketch is shown when there is no entry yet; closeEvent writes the entry back.
        sketch_->setVisible(ini.ReadBool(kEditorSection, "Ed_ob", true));
    }
    {
        TBigIniFile opcje(ProgramFile("opcje.ini"));
        e.ReportOptions.Sides = opcje.ReadBool(kFormSection, "czol1.Checked", false);
        e.ReportOptions.SideSum = opcje.ReadBool(kFormSection, "suma1.Checked", false);
        e.ReportOptions.Area = opcje.ReadBool(kFormSection, "pow1.Checked", false);
        e.PrintSketch = opcje.ReadBool(kFormSection, "rys1.Checked", false);
    }
    // Options are matched by their text, and "rysunek" is the remaining case. Checking an item
    // fires its toggled handler, which writes the same value back to the ini file.
    for (QAction* a : options_->actions()) {
        const QString t = a->text();
        a->setChecked(t == QString::fromUtf8("czołówki")        ? e.ReportOptions.Sides
                      : t == QString::fromUtf8("suma czołówek") ? e.ReportOptions.SideSum
                      : t == "powierzchnia"                     ? e.ReportOptions.Area
                                                                : e.PrintSketch);
    }
    connect(grid_, &QTableWidget::cellChanged, this, &Tfrmedob::cellEdited);
    connect(grid_, &QTableWidget::currentCellChanged, this, [this] { activeRowChanged(); });
    // A column heading makes its column active, the "Lp" cell its row.
    // The heading selects no column: its click only moves the cursor.
    QObject::disconnect(grid_->horizontalHeader(), &QHeaderView::sectionPressed, grid_, nullptr);
    // This signal comes while the mouse is dragged over the headings with the button held, which
    // would otherwise extend a column selection.
    QObject::disconnect(grid_->horizontalHeader(), &QHeaderView::sectionEntered, grid_, nullptr);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        // With no current cell the row is -1, so the heading then goes to the first row.
        if (c > kColLp) grid_->setCurrentCell(std::max(0, grid_->currentRow()), c);
    });
    connect(grid_, &QTableWidget::cellClicked, this, [this](int r, int c) {
        // The cursor goes back to the data column used last, and never rests on the "Lp" cell
        // after such a click.
        if (c == kColLp) grid_->setCurrentCell(r, std::max<int>(kColNumer, lastColumn_));
    });
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int, int c) {
        if (c > kColLp) lastColumn_ = c;
    });
    ApplyFontSize(env.Options.EditorFontHeight > 0 ? env.Options.EditorFontHeight : 8);
    setWindowTitle(QString::fromUtf8("Edytor obiektów dla mapy:") + editorQ(tableName));
    const QSize least = minimumSizeHint();
    // The size is settled before placeAtWorkAreaLeft, which needs it to keep the window on the
    // screen.
    resize(std::max({475, least.width(), gridWidth() + 4}), std::max(280, least.height()));
    placeAtWorkAreaLeft(parent);
    ClearRows();
}

// The grid's columns and its frame and scroll bar.
int Tfrmedob::gridWidth() const {
    // The scroll bar's width is counted even while the bar is hidden, so its appearance does not
    // cover a column.
    return grid_->horizontalHeader()->length() + 2 * grid_->frameWidth() +
           grid_->verticalScrollBar()->sizeHint().width();
}

// At the left edge of the owner's work area (its document area when it has
// one) and below its menus and tool bars; inside the screen.
void Tfrmedob::placeAtWorkAreaLeft(QWidget* owner) {
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    QPoint at = avail.topLeft();
    if (owner) {
        QWidget* top = owner->window();
        const QMdiArea* area = top->findChild<QMdiArea*>();
        at = area && area->isVisible() ? area->mapToGlobal(QPoint(0, 0)) : top->mapToGlobal(QPoint(0, 0));
    }
    const QSize frame = frameGeometry().size().expandedTo(size());
    // QRect::right() is the last pixel inside, hence the + 1. On a screen from 0 to 1365 with a
    // 500 wide frame the largest x is 866, so an owner at 1000 gives 866. The inner max keeps the
    // upper bound from falling below the lower one, which std::clamp requires; a window wider than
    // the screen starts at its left edge.
    at.setX(std::clamp(at.x(), avail.left(), std::max(avail.left(), avail.right() + 1 - frame.width())));
    at.setY(std::clamp(at.y(), avail.top(), std::max(avail.top(), avail.bottom() + 1 - frame.height())));
    move(at);
}

Tfrmedob::~Tfrmedob() {
    // The test keeps a separately created editor from clearing the registration of another one.
    if (CurrentObjectEditor() == this) CurrentObjectEditor() = nullptr;
}

// Runs a command from a Qt slot and shows the message of a std::exception, so that it does not
// escape into the event loop. The caller goes on afterwards, so results set inside f need a
// sensible starting value.
void Tfrmedob::guarded(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& ex) {
        kavro::ui::showError(ex.what());
    }
}

// Finds an action by text or tool tip, toolbar first, then popup, then options. Qt derives a
// missing tool tip from the text without its "&", so "Kasuj linie" finds "&Kasuj linie", while
// "Nowe dane" gives the toolbar's action. Needs buildActions to have run, and returns null when
// nothing matches.
QAction* Tfrmedob::Action(const QString& text) const {
    for (const QWidget* m : {static_cast<const QWidget*>(bar_), static_cast<const QWidget*>(popup_),
                             static_cast<const QWidget*>(options_)})
        for (QAction* a : m->actions())
            if (a->text() == text || a->toolTip() == text) return a;
    return nullptr;
}

// The handlers keep a reference to *editor_, so editor_ must not be replaced once this has run.
void Tfrmedob::buildActions() {
    ObjectEditor& e = *editor_;
    const auto tool = [this](const char* text, std::function<void()> run) {
        QAction* a = bar_->addAction(QString::fromUtf8(text));
        a->setToolTip(QString::fromUtf8(text));
        connect(a, &QAction::triggered, this, [this, run] { guarded(run); });
        return a;
    };
    // Wraps an editor command that reports whether it changed the rows; the grid is refilled only
    // on true.
    const auto rowsTool = [this, &e](std::function<bool(ObjectEditor&)> run) {
        return [this, &e, run] {
            if (run(e)) ShowRows();
        };
    };
    tool("Nowe dane", [this] { ClearRows(); });
    tool("Zapisz obiekt", [this] { SaveObject(); });
    tool("Raport", [&e] { e.ReportCommand(); });
    tool("Drukuj wyniki", [&e] { e.PrintCommand(); });
    QAction* opcje = tool("Opcje", [] {});
    options_ = new QMenu(this);
    for (const char* item : {"czołówki", "suma czołówek", "powierzchnia", "rysunek"}) {
        QAction* a = options_->addAction(QString::fromUtf8(item));
        a->setCheckable(true);
        // The key is the first part of the ini entry and must match the names read in the
        // constructor, for example "czol1.Checked".
        const std::string key = std::string(item) == "czołówki"        ? "czol1"
                                : std::string(item) == "suma czołówek" ? "suma1"
                                : std::string(item) == "powierzchnia"  ? "pow1"
                                                                       : "rys1";
        connect(a, &QAction::toggled, this, [&e, key](bool on) {
            if (key == "czol1") e.ReportOptions.Sides = on;
            else if (key == "suma1") e.ReportOptions.SideSum = on;
            else if (key == "pow1") e.ReportOptions.Area = on;
            else e.PrintSketch = on;
            // Written at each toggle, so the choice does not depend on how the window is closed
            // later.
            TBigIniFile opcjeIni(ProgramFile("opcje.ini"));
            opcjeIni.WriteBool(kFormSection, key + ".Checked", on);
        });
    }
    opcje->setMenu(options_);
    connect(opcje, &QAction::triggered, this, [this] { options_->popup(QCursor::pos()); });
    tool("Translacja obiektu", rowsTool([](ObjectEditor& x) { return x.TranslationCommand(); }));
    tool("Odsunięcie obiektu", [this, &e] {
        if (!e.AskText) return;
        const std::optional<std::string> answer = e.AskText("Odsunięcie", "Podaj wartość", "");
        if (answer) e.OffsetCommand(*answer);
    });
    tool("Przenumerowanie punktów obiektu", rowsTool([](ObjectEditor& x) { return x.RenumberCommand(); }));
    tool("Rysunek", [&e] { e.SketchCommand(); });
    tool("Wstaw kod do punktów bez kodu", rowsTool([](ObjectEditor& x) { return x.InsertCodeCommand(); }));
    tool("Eksport do pliku tekstowego", [this, &e] {
        // Both a missing chooser and a cancelled one end as an empty optional, and then no file is
        // touched.
        if (const auto path = ChooseTextFile ? ChooseTextFile(true) : std::nullopt) e.ExportText(*path);
    });
    tool("Import z pliku tekstowego", [this, &e] {
        if (const auto path = ChooseTextFile ? ChooseTextFile(false) : std::nullopt) {
            e.ImportText(*path);
            ShowRows();
        }
    });
    tool("Podgląd mapy", [this] { TogglePreview(); });
    tool("Zamknij edytor", [this] { close(); });

    const auto item = [this](const char* text, const char* key, std::function<void()> run) {
        QAction* a = popup_->addAction(QString::fromUtf8(text));
        if (key) a->setShortcut(QKeySequence(QString::fromUtf8(key)));
        connect(a, &QAction::triggered, this, [this, run] { guarded(run); });
        // Added to the grid as well, so that Ctrl+W and Ctrl+K work while the popup menu is
        // closed.
        grid_->addAction(a);
        return a;
    };
    // The editor numbers rows from 1 and the grid from 0. Without a current cell, -1 + 1 gives 0,
    // which is raised to 1.
    const auto activeRow = [this] { return std::max(1, grid_->currentRow() + 1); };
    item("&Zapisz obiekt", nullptr, [this] { SaveObject(); });
    item("&Wstaw linie", "Ctrl+W", [this, &e, activeRow] {
        if (e.InsertRow(activeRow())) ShowRows();
    });
    item("&Kasuj linie", "Ctrl+K", [this, &e, activeRow] {
        e.DeleteRow(activeRow());
        ShowRows();
    });
    item("&Nowe dane", nullptr, [this] { ClearRows(); });
    item("Ustaw punkt początkowy obiektu na bieżący", nullptr, [this, &e, activeRow] {
        if (e.SetStartCommand(activeRow())) ShowRows();
    });
    item("Odwróć kierunek punktów w obiekcie", nullptr, [this, &e] {
        if (e.ReverseCommand()) ShowRows();
    });
}

// Row height and column widths follow the font size. At size 8 a row is 20 + 4 = 24 pixels high,
// and the columns together take 51 * 8 = 408 pixels. The font itself is kept at 1 or more because
// Qt rejects smaller point sizes.
void Tfrmedob::ApplyFontSize(int s) {
    QFont f = grid_->font();
    f.setPointSize(std::max(1, s));
    grid_->setFont(f);
    grid_->verticalHeader()->setDefaultSectionSize(static_cast<int>(std::lround(2.5 * s)) + 4);
    const int widths[kColCount] = {5, 11, 6, 11, 11, 7};
    for (int c = 0; c < kColCount; ++c) grid_->setColumnWidth(c, widths[c] * s);
}

// Rebuilds the visible table from the editor's first Shown rows, then the sketch and the status
// labels. Call it after any change to the rows, since the grid holds no data of its own.
void Tfrmedob::ShowRows() {
    ObjectEditor& e = *editor_;
    // Setting items and texts emits cellChanged; without the flag each cell written here would
    // come back into cellEdited as a user's edit.
    filling_ = true;
    const int xy = e.Env.Options.XYDecimals, h = e.Env.Options.HDecimals;
    grid_->setRowCount(e.Shown);
    for (int r = 0; r < e.Shown; ++r) {
        const EditorRow& row = e.Rows[static_cast<std::size_t>(r)];
        const QString cells[kColCount] = {QString::number(r + 1),
                                          editorQ(row.Numer),
                                          editorQ(row.Kod),
                                          editorQ(FloatToText(xy, row.X)),
                                          editorQ(FloatToText(xy, row.Y)),
                                          editorQ(FloatToText(h, row.H))};
        for (int c = 0; c < kColCount; ++c) {
            QTableWidgetItem* it = grid_->item(r, c);
            // Rows added by setRowCount have no items yet; existing items are reused.
            if (!it) {
                it = new QTableWidgetItem;
                grid_->setItem(r, c, it);
            }
            it->setText(cells[c]);
            if (c == kColLp) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        }
    }
    filling_ = false;
    drawSketch();
    // Called directly because the data of the active row may have changed while the cursor stayed
    // put, in which case the grid sends no signal.
    activeRowChanged();
}

void Tfrmedob::ClearRows() {
    editor_->ClearRows();
    ShowRows();
    grid_->setCurrentCell(0, kColNumer);
}

void Tfrmedob::LoadObject(std::int32_t idO, const std::string& tableName) {
    // Counted before loading, so that a clear still pending from an earlier store is dropped even
    // if this load fails.
    ++loads_;
    // Compared before the load, while the editor still holds the earlier table name.
    if (tableName != editor_->TableName())
        setWindowTitle(QString::fromUtf8("Edytor obiektów dla mapy :") + editorQ(tableName));
    guarded([&] { editor_->LoadObject(idO, tableName); });
    // Runs after a failed load too, so the grid shows whatever rows the editor then holds.
    ShowRows();
}

void Tfrmedob::SaveObject() {
    // Message boxes come above the stay-on-top editor.
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    // Stays false when SaveObject throws, so the grid is not refilled after a failed store.
    bool stored = false;
    guarded([&] { stored = editor_->SaveObject(); });
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Qt hides a window when its flags change, so it has to be shown again.
    show();
    if (stored) ShowRows();
}

// Stores one typed cell in the editor's row. The refill is queued rather than called here, so that
// the table finishes its own edit first; afterwards the cell shows the value as kept, such as a
// shortened code or a number with the set decimals.
void Tfrmedob::cellEdited(int r, int c) {
    if (filling_) return;
    ObjectEditor& e = *editor_;
    // Guards the index into Rows, as only the first Shown rows are on display.
    if (r < 0 || r >= e.Shown) return;
    EditorRow& row = e.Rows[static_cast<std::size_t>(r)];
    const QString text = grid_->item(r, c) ? grid_->item(r, c)->text() : QString();
    guarded([&] {
        switch (c) {
            case kColNumer: {
                // The limit counts bytes, since toStdString gives UTF-8; the same holds for the 5
                // of the code below.
                row.Numer = text.toStdString().substr(0, 15);
                const ObjectEditor::Fetch f = e.FetchPointIntoRow(r + 1);
                QTimer::singleShot(0, this, [this, f, r] {
                    ShowRows();
                    // Tested after ShowRows has set the row count. A point found in grid row 0
                    // moves the cursor to the number cell of row 1, if there is one, 20 ms later.
                    if (f == ObjectEditor::Fetch::Found && r + 1 < grid_->rowCount())
                        QTimer::singleShot(20, this, [this, r] { grid_->setCurrentCell(r + 1, kColNumer); });
                });
                // Leaves early because this case has queued its own refill.
                return;
            }
            case kColKod:
                row.Kod = text.toStdString().substr(0, 5);
                e.CheckCodeOfRow(r + 1);
                break;
            case kColX: row.X = editorCellNumber(text); break;
            case kColY: row.Y = editorCellNumber(text); break;
            case kColH: row.H = editorCellNumber(text); break;
            default: break;
        }
        QTimer::singleShot(0, this, [this] { ShowRows(); });
    });
}

// Builds the panel at the first use and afterwards only shows or hides it. Without a table nothing
// is built, and the next call tries again.
void Tfrmedob::TogglePreview() {
    if (!previewPanel_) {
        Ttabele* t = editor_->Table();
        if (!t) return;
        auto* panel = new QFrame(this);
        panel->setFrameShape(QFrame::Panel);
        previewPanel_ = panel;
        previewPanel_->setObjectName("PodgladMapy");
        previewPanel_->setAccessibleName(QString::fromUtf8("Podgląd mapy"));
        auto* l = new QVBoxLayout(previewPanel_);
        l->setContentsMargins(2, 2, 2, 2);
        auto* title = new QLabel(QString::fromUtf8("Podgląd mapy"), previewPanel_);
        l->addWidget(title);
        previewPicture_ = new QLabel(previewPanel_);
        previewPicture_->setFixedSize(200, 160);
        l->addWidget(previewPicture_);
        // Two rows of buttons, so that all of them show beside the picture.
        auto* buttons = new QGridLayout;
        buttons->setSpacing(1);
        l->addLayout(buttons);
        // The picture size must agree with the fixed size of previewPicture_ above.
        preview_ = std::make_unique<ObjectPreview>(*t, TrysujOptionsFrom(editor_->Env.Options, false), 200, 160);
        int at = 0;
        const auto button = [this, buttons, &at](const char* text, std::function<void()> run) {
            auto* a = new QAction(QString::fromUtf8(text), previewPanel_);
            // The picture is redrawn after every button, even when the command reported an error.
            connect(a, &QAction::triggered, this, [this, run] {
                guarded(run);
                drawPreview();
            });
            auto* b = new QToolButton(previewPanel_);
            b->setDefaultAction(a);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            // Fills two columns row by row: the third button has at = 2 and goes to row 1, column
            // 0.
            buttons->addWidget(b, at / 2, at % 2);
            ++at;
        };
        button("+", [this] { preview_->ZoomIn(); });
        button("-", [this] { preview_->ZoomOut(); });
        button("Pokaż na mapie", [this] {
            if (CentreMaps && preview_->HasCentre) CentreMaps(preview_->CentreX, preview_->CentreY);
        });
        button("Opis punktów", [this] { preview_->ToggleLabels(); });
        body_->addWidget(previewPanel_, 0, Qt::AlignTop);
        // Hidden at first, so that the toggle below takes the showing branch on the first call.
        previewPanel_->hide();
    }
    if (previewPanel_->isVisible()) {
        previewPanel_->hide();
        return;
    }
    // The editor widens to hold the panel beside the grid's columns.
    previewPanel_->show();
    const int need = gridWidth() + body_->spacing() + previewPanel_->sizeHint().width() + 8;
    // The window only ever grows here; hiding the panel leaves it at the wider size.
    if (width() < need) resize(need, std::max(height(), previewPanel_->sizeHint().height() + bar_->height() + 8));
    previewPanel_->raise();
    activeRowChanged();
    // Needed as well as the call before it, which draws only when the centre has changed.
    drawPreview();
}

void Tfrmedob::drawPreview() {
    // Nothing is drawn while the panel is hidden; TogglePreview draws when it shows it again.
    if (!preview_ || !previewPanel_ || !previewPanel_->isVisible()) return;
    guarded([this] { previewPicture_->setPixmap(QPixmap::fromImage(preview_->Draw())); });
}

void Tfrmedob::activeRowChanged() {
    const ObjectEditor& e = *editor_;
    if (preview_) {
        const int r = grid_->currentRow();
        if (r >= 0 && r < e.Shown && e.Rows[static_cast<std::size_t>(r)].HasXY()) {
            const EditorRow& row = e.Rows[static_cast<std::size_t>(r)];
            // ShowRows comes here after each refill, so an unchanged centre is skipped to spare a
            // redraw of the map.
            if (!preview_->HasCentre || row.X != preview_->CentreX || row.Y != preview_->CentreY) {
                preview_->SetCentre(row.X, row.Y);
                drawPreview();
            }
        }
    }
    // The row is passed counted from 1, which makes it 0 when no cell is current.
    const EditorStatus s = StatusOfRow(e.Rows, e.Shown, grid_->currentRow() + 1, e.Env.Options.XYDecimals,
                                       e.Env.Options.HDecimals);
    status_[0]->setText(editorQ(s.Side));
    status_[1]->setText(editorQ(s.Dh));
    status_[2]->setText(editorQ(s.Slope));
}

// Draws the object with Y to the right and X upwards, scaled evenly with a margin of at least
// about 10 pixels. In the 140 by 100 picture, extents of 40 in X and 30 in Y give k = min(120 /
// 30, 80 / 40) = 2, oY = 40 and oX = 10. The point with the largest X and Y then lands at (30 * 2
// + 40, 100 - 90) = (100, 10).
void Tfrmedob::drawSketch() {
    const ObjectEditor& e = *editor_;
    const int w = sketch_->width(), h = sketch_->height();
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    int count = 0;
    for (int r = 0; r < e.Shown; ++r) {
        const EditorRow& row = e.Rows[static_cast<std::size_t>(r)];
        if (!row.HasXY()) continue;
        minX = std::min(minX, row.X);
        maxX = std::max(maxX, row.X);
        minY = std::min(minY, row.Y);
        maxY = std::max(maxY, row.Y);
        ++count;
    }
    // With fewer than two points there is no extent to scale, and the picture stays white.
    if (count >= 2) {
        // Points in line with an axis have a zero extent, which would divide by zero below.
        if (maxX == minX) maxX += 0.0001;
        if (maxY == minY) maxY += 0.0001;
        const double k = std::min((w - 20) / (maxY - minY), (h - 20) / (maxX - minX));
        const double oY = (w - k * (maxY - minY)) / 2, oX = (h - k * (maxX - minX)) / 2;
        QPainter p(&img);
        p.setPen(Qt::black);
        QPoint prev;
        for (int r = 0; r < e.Shown; ++r) {
            const EditorRow& row = e.Rows[static_cast<std::size_t>(r)];
            // Drawing ends at the first row without coordinates, so prev always belongs to the row
            // just before.
            if (!row.HasXY()) break;
            const QPoint pt(static_cast<int>(std::lround((row.Y - minY) * k + oY)),
                            h - static_cast<int>(std::lround((row.X - minX) * k + oX)));
            p.drawText(pt, editorQ(row.Numer));
            if (r > 0) p.drawLine(prev, pt);
            p.drawEllipse(pt, 1, 1);
            prev = pt;
        }
    }
    sketch_->setPixmap(QPixmap::fromImage(img));
}

// Takes some keys before the table handles them; returning true keeps the table from acting on the
// same key.
bool Tfrmedob::eventFilter(QObject* watched, QEvent* ev) {
    if (watched == grid_ && ev->type() == QEvent::Resize) placeSketch();
    if (watched == grid_ && ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        ObjectEditor& e = *editor_;
        const int r = grid_->currentRow(), c = grid_->currentColumn();
        // The test for r >= 0 matters with no rows shown: Shown - 1 is then -1, which equals the
        // row of a missing cursor.
        const bool lastNumbered = r == e.Shown - 1 && r >= 0 && !e.Rows[static_cast<std::size_t>(r)].Numer.empty();
        if (k->key() == Qt::Key_Down && lastNumbered) {
            // On the last of 3 rows, r is 2 and the cursor moves to the new row 3 in the same
            // column. If no row can be added, the key is still swallowed.
            if (e.AppendRow()) {
                ShowRows();
                grid_->setCurrentCell(r + 1, c);
            }
            return true;
        }
        // Enter adds a row from the Y cell too, so points without a height can be typed in one
        // run. The cursor starts at the new number.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && lastNumbered && (c == kColY || c == kColH)) {
            if (e.AppendRow()) {
                ShowRows();
                grid_->setCurrentCell(r + 1, kColNumer);
            }
            return true;
        }
        // Delete removes the whole row, not just the text of the cell.
        if (k->key() == Qt::Key_Delete && r >= 0) {
            e.DeleteRow(r + 1);
            ShowRows();
            return true;
        }
    }
    return QWidget::eventFilter(watched, ev);
}

void Tfrmedob::closeEvent(QCloseEvent* ev) {
    // A failed write of the setting must not keep the window from closing, so every exception is
    // dropped.
    try {
        TBigIniFile ini(editor_->InitIni);
        // Read while the window is still on screen, because isVisible is false for the child of a
        // hidden window.
        ini.WriteBool(kEditorSection, "Ed_ob", sketch_->isVisible());
    } catch (...) {
    }
    QWidget::closeEvent(ev);
}

void Tfrmedob::resizeEvent(QResizeEvent* ev) {
    QWidget::resizeEvent(ev);
    placeSketch();
}

// The sketch in the grid's lower right corner, left of its scroll bar.
void Tfrmedob::placeSketch() {
    // Grid and sketch are both children of this window, so the grid's geometry can be used for the
    // move directly. With the right edge at 470 and a 16 pixel scroll bar, the sketch starts at
    // 470 - 140 - 16 - 2 = 312.
    const QRect g = grid_->geometry();
    sketch_->move(g.right() - sketch_->width() - grid_->verticalScrollBar()->sizeHint().width() - 2,
                  g.bottom() - sketch_->height() - 2);
    // Without this the grid could cover the sketch, as they overlap.
    sketch_->raise();
}

// ---------------------------------------------------------------- Tmove_frm

Tmove_frm::Tmove_frm(const std::string& initIni, int xyDecimals, QWidget* parent) : QDialog(parent), ini_(initIni) {
    setWindowTitle("Translacja obiektu");
    auto* form = new QFormLayout(this);
    x_ = new QLineEdit(this);
    y_ = new QLineEdit(this);
    x_->setMaxLength(14);
    y_->setMaxLength(14);
    form->addRow("Translacja po osi X", x_);
    form->addRow("Translacja po osi Y", y_);
    auto* box = new QGroupBox(this);
    auto* ops = new QHBoxLayout(box);
    const char* signs[3] = {"+", "*", "/"};
    for (int i = 0; i < 3; ++i) {
        op_[i] = new QRadioButton(signs[i], box);
        ops->addWidget(op_[i]);
    }
    form->addRow(box);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    form->addRow(buttons);
    connect(ok, &QPushButton::clicked, this, &Tmove_frm::OKBtnClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &Tmove_frm::CancelBtnClick);
    // The fields start from the values last stored in the ini file.
    const TranslationValues v = ReadTranslation(ini_);
    x_->setText(QString::fromStdString(FloatToText(xyDecimals, v.Dx)));
    y_->setText(QString::fromStdString(FloatToText(xyDecimals, v.Dy)));
    // Kept so that a stored operation with no button of its own is written back unchanged if none
    // is chosen.
    readOperation_ = v.Operation;
    // Operations count from 1 in button order, so 2 checks "*".
    if (v.Operation >= 1 && v.Operation <= 3) op_[v.Operation - 1]->setChecked(true);
    x_->setFocus();
}

void Tmove_frm::OKBtnClick() {
    // Must be set before accept, which calls done, where the flag is read.
    cancelled_ = false;
    accept();
}

void Tmove_frm::CancelBtnClick() {
    cancelled_ = true;
    reject();
}

// OK, Cancel, Esc and the close box all end here, so this is the one place that records the
// outcome.
void Tmove_frm::done(int r) {
    // Only OK confirms: the close box and Esc cancel.
    SetTranslationCancelled(ini_, cancelled_);
    if (!cancelled_) {
        TranslationValues v;
        const double dx = editorCellNumber(x_->text()), dy = editorCellNumber(y_->text());
        // Text that is not a number comes back as 1e20 and is stored as 0.
        v.Dx = dx < 1e20 ? dx : 0;
        v.Dy = dy < 1e20 ? dy : 0;
        v.Operation = readOperation_;
        for (int i = 0; i < 3; ++i)
            if (op_[i]->isChecked()) v.Operation = i + 1;
        // Stored before the base class ends the dialog, so the values are in the file when exec
        // returns.
        WriteTranslation(ini_, v);
    }
    QDialog::done(r);
}

// Returns only after the dialog is closed. The caller learns the outcome from the ini file, not
// from a return value.
void RunTranslationDialog(const std::string& initIni, int xyDecimals, QWidget* parent) {
    Tmove_frm d(initIni, xyDecimals, parent);
    d.exec();
}

// ---------------------------------------------------------------- renumbering seam

std::function<std::optional<RenumberValues>(QWidget*, const RenumberValues&)>& RenumberDialog() {
    // The program installs "Zmiana numerów"; without it nothing is renumbered.
    static std::function<std::optional<RenumberValues>(QWidget*, const RenumberValues&)> dialog;
    // The reference lets the program assign the dialog. Editors ask for it at each renumbering, so
    // one that is already open uses a later assignment too.
    return dialog;
}

}  // namespace kavro::mapwindow
