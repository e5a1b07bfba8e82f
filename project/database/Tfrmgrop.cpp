/*
 * Shows the data set of one layer in an editable grid and runs commands on it, from marking and
 * sorting to measures, import, printouts and links to external tables. OpenDataSet picks the table
 * and layer, openSet opens the file as set_, and ApplyDisplayFormats attaches model_ to it.
 * Commands that rework the file bracket their work with CloseSet and ReopenSet. Rows can move on a
 * sort or reload, so an object is remembered by its id and looked up again afterwards. The map is
 * reached through the optional functions in hooks_.
 */
#include "project/database/Tfrmgrop.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>

#include "compute/terrain/window/Trys3d_dlg.h"
#include "core/datasets/datasetfiles.h"
#include "core/datasets/datasetmarks.h"
#include "core/datasets/datasetrenumber.h"
#include "core/datasets/layerdatasets.h"
#include "core/edits/columnedits.h"
#include "core/reports/markup.h"
#include "core/reports/rtfconvert.h"
#include "core/edits/datasetedits.h"
#include "core/edits/measures.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "exchange/mdb/mdbreader.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "project/database/Tfrmexpdane.h"
#include "project/database/Tfrmimportdane.h"
#include "project/database/Tfrmprzegrop.h"
#include "project/database/Tfrmsql.h"
#include "project/database/Tfrmstzb.h"
#include "project/database/Tfrmwypelnijpole.h"
#include "project/database/TfrmJoinFields.h"
#include "project/database/TframeOutDane.h"
#include "project/database/externallinkmodel.h"
#include "project/database/Twyk2_dlg.h"
#include "project/database/qtext.h"
#include "shell/dialogs/Tfrmlipol2.h"
#include "shell/dialogs/fieldcaption.h"
#include "shell/dialogs/icons/icons.h"

namespace kavro::database {

using kavro::db::DbError;
using kavro::db::FieldType;
using kavro::db::Value;

namespace {


// The name becomes the widget's object name, by which Button finds it later. The hint serves as
// tooltip and as accessible name, and built gives the enabled state the button starts with.
struct ButtonSpec {
    const char* name;
    const char* hint;
    const char* icon;
    bool built;
};

// The toolbar: speed buttons with an image, the caption as their hint;
// buttons of windows still to come are shown disabled.
const ButtonSpec kButtons[] = {
    {"SpeedButton1", "Struktura", "table-structure", true},
    {"SpeedButton2", "Przenieś na mape", "insert-text", true},
    {"SpeedButton4", "Wyszukiwanie ", "system-search", true},
    {"SpeedButton3", "Oblicz pole powierzchni", "area", true},
    {"SpeedButton7", "Wstaw X,Y,H", "insert-xyh", true},
    {"bsql", "Pokaż obiekt", "map-preview", true},
    {"printbtn", "Drukuj", "document-print", true},
    {"SpeedButton5", "Export do DBF", "export-file", true},
    {"SpeedButton8", "Wybierz SQL", "sql", true},
    {"oleb", "Przeglądaj memo i ole", "format-text-rich", true},
    {"SpeedButton9", "Wykres", "chart", true},
    {"bzewn", "Zewnętrzna baza danych ACCESS", "database", true},
    {"SpeedButton10", "Model 3D", "model-3d", true},
    {"sb_export", "Import", "import-file", true},
    {"bzewn2", "Zewnętrzna baza danych DBF", "database-link", true},
};

// Key releases in the grid highlight the row's element at once.
class GridKeys : public QObject {
public:
    GridKeys(QObject* parent, std::function<void()> released) : QObject(parent), released_(std::move(released)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        // Returning false lets the grid handle the key as well; this filter just watches.
        if (e->type() == QEvent::KeyRelease) released_();
        return false;
    }

private:
    std::function<void()> released_;
};

// Tab and Enter store the typed value and move to the next cell that takes
// typing (Shift+Tab back), past check boxes, memos and pictures, from the
// row's last cell to the next row's first; the cursor stays with the object
// it typed into when the value moved it in the order. The delegate sees the
// keys of the cell editor, the filter those of the grid outside an edit.
class GridTyping : public QStyledItemDelegate {
public:
    // The grid is given as parent and so deletes the delegate; setItemDelegate alone would not
    // take ownership.
    GridTyping(QTableView* grid, DataSetGridModel* model) : QStyledItemDelegate(grid), grid_(grid), model_(model) {
        grid->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(event);
            const int key = k->key();
            // Shift and the keypad flag are let through, since Shift+Tab and the Enter key of the
            // number pad arrive with them. With Ctrl, Alt or Meta held, the key goes on to the
            // usual handling.
            const bool plain = (k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
            const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
            const bool enter = (key == Qt::Key_Return || key == Qt::Key_Enter) && !(k->modifiers() & Qt::ShiftModifier);
            if (plain && (tab || enter)) {
                // Shift+Tab normally arrives as Key_Backtab, but Key_Tab with the Shift modifier
                // is accepted as well.
                const bool back = key == Qt::Key_Backtab || (tab && (k->modifiers() & Qt::ShiftModifier));
                // A key seen on the grid itself means that no cell editor has to be committed,
                // hence the null pointer. Returning true afterwards keeps the base delegate from
                // handling the same Tab or Enter and moving the cursor a second time.
                moveOn(watched == grid_ ? nullptr : qobject_cast<QWidget*>(watched), !back);
                return true;
            }
        }
        // The base filter treats the watched widget as a cell editor and would take a loss of
        // focus as the end of an edit, so the grid's own events must not reach it.
        if (watched == grid_) return false;
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    // Commits the open editor, if there is one, and then looks for the next editable cell in the
    // given direction. Without a current cell it does nothing.
    void moveOn(QWidget* editor, bool forward) {
        const QModelIndex at = grid_->currentIndex();
        if (!at.isValid()) return;
        // Taken before the commit: a new value in the sorted column can move the row, and the id
        // is what finds it again afterwards.
        const std::int32_t id = model_->IdAt(at.row());
        if (editor) {
            emit commitData(editor);
            // The commit may already have closed the editor, so it is closed here just when it is
            // still visible.
            if (editor->isVisible()) emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
        grid_->setFocus();
        int row = id >= 0 ? model_->RowOf(id) : -1;
        // Without an id, or when the object is no longer in the grid, the search goes on from the
        // old row number.
        if (row < 0) row = at.row();
        const QHeaderView* header = grid_->horizontalHeader();
        const int columns = model_->columnCount();
        // The search walks visual positions because the user can drag columns around; logicalIndex
        // turns each position back into a model column.
        int visual = header->visualIndex(at.column());
        // The limit covers the rest of the current row and a whole further row. With 5 columns,
        // starting at position 0, the 11 steps take 4 to finish the row, 5 for the next and 2
        // more. It also ends the search when no cell can be edited.
        for (int step = 0; step < 2 * columns + 1; ++step) {
            visual += forward ? 1 : -1;
            if (visual >= columns) {
                visual = 0;
                ++row;
            } else if (visual < 0) {
                visual = columns - 1;
                --row;
            }
            if (row < 0 || row >= model_->rowCount()) break;
            const int column = header->logicalIndex(visual);
            if (grid_->isColumnHidden(column)) continue;
            const QModelIndex next = model_->index(row, column);
            if (!(model_->flags(next) & Qt::ItemIsEditable)) continue;
            grid_->setCurrentIndex(next);
            return;
        }
        // Past the last cell: the cursor stays on the object it typed into.
        const int stay = id >= 0 ? model_->RowOf(id) : -1;
        if (stay >= 0) grid_->setCurrentIndex(model_->index(stay, at.column()));
    }

    QTableView* grid_;
    DataSetGridModel* model_;
};

}  // namespace

// A table that cannot be acquired, or whose points are read-only, leaves table_ empty. The window
// is built all the same, which is why later methods test table_ or SetOpen before they work. No
// data set is opened here; that is left to OpenDataSet.
Tfrmgrop::Tfrmgrop(Tlisttabele& list, const std::string& tableName, DataWindowOptions options, DataWindowHooks hooks,
                   QWidget* parent)
    : QWidget(parent), list_(list), tableName_(tableName), options_(std::move(options)), hooks_(std::move(hooks)) {
    setObjectName("frmgrop");
    table_ = list_.AcquireTable(tableName);
    if (table_ && table_->Points.isReadOnly()) {
        releaseTable();
        table_.reset();
    }
    buildUi();
    if (table_) {
        const kavro::datasets::GropSettings g = kavro::datasets::ReadGrop(grdFile());
        resize(g.w, g.h);
        spliterWidth_ = g.spliter;
        // Has to follow buildUi, which creates the button and connects its toggled signal to
        // currentChanged.
        Button("oleb")->setChecked(g.oleb);
    }
    timer_ = new QTimer(this);
    // The current row is polled five times a second; timerTick acts when the id differs from the
    // one it saw last.
    timer_->setInterval(200);
    connect(timer_, &QTimer::timeout, this, [this] { timerTick(); });
    timer_->start();
}

// The order matters. The model lets go of the set before the set is destroyed, the settings are
// written while table_ can still give the project folder, and the table is released after that.
// The Closed hook comes last, when the window no longer holds any of them.
Tfrmgrop::~Tfrmgrop() {
    // Cleared just when it points at this window, so another window registered in the meantime
    // stays registered.
    if (DataSetFrame == this) DataSetFrame = nullptr;
    saveLinks();
    if (table_ && layer_ >= 0 && Panel17->isVisible())
        kavro::datasets::WriteAccessPanel(table_->ProjectFolder(), tableName_, layer_, Panel17->width());
    if (table_) {
        kavro::datasets::GropSettings g;
        g.w = width();
        g.h = height();
        g.oleb = Button("oleb")->isChecked();
        if (g.oleb && splitter_->sizes().size() > 0) g.spliter = splitter_->sizes().front();
        model_->Detach();
        set_.reset();
        kavro::datasets::WriteGrop(grdFile(), g);
        releaseTable();
    }
    if (hooks_.Closed) hooks_.Closed();
}

// The window must have been created with new, and the caller must not touch it after this call.
void Tfrmgrop::Free() { delete this; }

void Tfrmgrop::releaseTable() {
    // Through the table's own list: harmless once the list is gone.
    if (table_)
        if (Tlisttabele* list = table_->TableList()) list->ReleaseTable(table_.get());
    table_.reset();
}

std::string Tfrmgrop::grdFile() const {
    return table_ ? kavro::datasets::GrdFile(table_->ProjectFolder(), tableName_) : std::string();
}

// The layer number is part of the name, so each layer keeps its own column order and widths.
// loadLayout also uses the path to tell whether the layout is already applied.
std::string Tfrmgrop::layoutFile() const {
    return table_ ? kavro::datasets::GridLayoutFile(table_->ProjectFolder(), tableName_, std::to_string(layer_))
                  : std::string();
}

// Actions are found by their visible caption, ampersand included. updateButtons uses the result
// directly, so a caption changed in buildUi has to be changed there too.
QAction* Tfrmgrop::Action(const QString& caption) const {
    for (QAction* a : pm_->actions())
        if (a->text() == caption) return a;
    for (QAction* a : textsMenu_->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

// Finds a button by the name given in kButtons and returns null for a name that is not there.
QToolButton* Tfrmgrop::Button(const QString& objectName) const { return findChild<QToolButton*>(objectName); }

// Runs once, from the constructor. Buttons and actions are looked up by name, so they have to be
// created before the connections and menus that refer to them.
void Tfrmgrop::buildUi() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setObjectName("Panel1");
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(1, 1, 1, 1);
    barLayout->setSpacing(1);
    for (const ButtonSpec& b : kButtons) {
        auto* button = new QToolButton(bar);
        button->setObjectName(b.name);
        button->setToolTip(q(b.hint));
        button->setAccessibleName(q(b.hint));
        button->setIcon(kavro::icons::CommandIcon(b.icon));
        button->setIconSize(QSize(16, 16));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setAutoRaise(true);
        button->setEnabled(b.built);
        barLayout->addWidget(button);
    }
    barLayout->addStretch(1);
    layout->addWidget(bar);

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName("spliter");
    grid_ = new QTableView(splitter_);
    grid_->setObjectName("DBGrid1");
    model_ = new DataSetGridModel(this);
    // setModel gives the view a new selection model, so the connections to selectionModel below
    // have to come after it.
    grid_->setModel(model_);
    grid_->setItemDelegate(new GridTyping(grid_, model_));
    // The column commands follow the current column's type.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { updateButtons(); });
    // The link frames and the Access grid follow a change of row at once, while the highlight on
    // the map and the memo view wait for timerTick.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        SyncLinkFrames();
        followAccess();
    });
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    grid_->horizontalHeader()->setSectionsMovable(true);
    memo_ = new QPlainTextEdit(splitter_);
    memo_->setObjectName("dbm");
    memo_->setReadOnly(true);
    memo_->hide();
    Panel17 = new QWidget(splitter_);
    Panel17->setObjectName("Panel17");
    auto* accessLayout = new QVBoxLayout(Panel17);
    accessLayout->setContentsMargins(0, 0, 0, 0);
    auto* accessModes = new QHBoxLayout;
    rbWszystkie = new QRadioButton(q("Wszystkie"), Panel17);
    rbWszystkie->setObjectName("rbWszystkie");
    rbWszystkie->setChecked(true);
    rbWskazane = new QRadioButton(q("Tylko wskazane w danych"), Panel17);
    rbWskazane->setObjectName("rbWskazane");
    accessModes->addWidget(rbWszystkie);
    accessModes->addWidget(rbWskazane);
    accessModes->addStretch(1);
    accessLayout->addLayout(accessModes);
    gridaccess = new QTableView(Panel17);
    gridaccess->setObjectName("gridaccess");
    gridaccess->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridaccess->setSelectionMode(QAbstractItemView::SingleSelection);
    gridaccess->setEditTriggers(QAbstractItemView::NoEditTriggers);
    accessLayout->addWidget(gridaccess, 1);
    accessCaption_ = new QLabel(Panel17);
    accessCaption_->setObjectName("accessCaption");
    accessLayout->addWidget(accessCaption_);
    Panel17->hide();
    layout->addWidget(splitter_, 1);

    auto* status = new QWidget(this);
    status->setObjectName("StatusBar");
    auto* statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(2, 0, 2, 0);
    status0_ = new QLabel(status);
    status1_ = new QLabel(status);
    statusLayout->addWidget(status0_);
    statusLayout->addWidget(status1_);
    statusLayout->addStretch(1);
    layout->addWidget(status);

    model_->Caption = [this](const std::string& field) { return FieldCaption(field, options_.Language); };
    // Stores an edited cell and returns false when the value was not taken; an empty error then
    // means a refusal without a message. After a change to a column other than ozn the parcel
    // number is checked for duplicates, but that just informs the user: the stored value stays.
    model_->WriteValue = [this](std::int32_t id, const std::string& field, const std::string& text) {
        if (!table_) return false;
        std::string error;
        if (!kavro::datasets::SetRowValue(*table_, layer_, id, field, text, error)) {
            if (!error.empty()) kavro::ui::showError(error);
            return false;
        }
        if (kavro::text::equalsNoCase(field, "ozn"))
            recount();  // a clicked check box changes the row alone
        else if (const std::string dup = kavro::datasets::DuplicateParcelNumber(*table_, layer_, id); !dup.empty())
            kavro::ui::showInformation(dup);
        return true;
    };

    pm_ = new QMenu(this);
    pm_->setObjectName("pm");
    // Each action is added to the menu and to the window itself, so its shortcut works without the
    // menu being opened. The shortcut context limits it to times when the focus is inside this
    // window. An empty key sets no shortcut, and an empty run leaves the action unconnected.
    auto add = [this](const char* caption, const char* key, std::function<void()> run, bool built = true) {
        QAction* a = pm_->addAction(q(caption));
        if (*key) a->setShortcut(QKeySequence(QString::fromLatin1(key)));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        a->setEnabled(built);
        if (run) connect(a, &QAction::triggered, this, [run] { run(); });
        addAction(a);
        return a;
    };
    add("Zaznacz", "F5", [this] { ToggleMark(); });
    // Ctrl+Z marks all rows here and does not undo anything.
    add("Zaznacz wszystko", "Ctrl+Z", [this] { MarkAll(true); });
    add("Odznacz wszystko", "Ctrl+D", [this] { MarkAll(false); });
    add("Zaznacz odwrotnie", "", [this] { InvertMarks(); });
    add("Zaznacz w tabeli punkty obiektu", "", [this] { MarkObjectPoints(); });
    add("&Kasuj obiekt", "Ctrl+K", [this] { DeleteObject(); });
    add("Kasuj zaznaczone obiekty", "", [this] { DeleteMarkedObjects(); });
    // Whether this command is enabled is settled here by the presence of the hook; updateButtons
    // does not change it. The id is tested when the command runs.
    add("Edytuj obiekt", "Ctrl+O", [this] {
        if (hooks_.EditObject && CurrentId() >= 0) hooks_.EditObject(tableName_, layer_, CurrentId());
    }, static_cast<bool>(hooks_.EditObject));
    add("&Edytuj obiekt OLE", "Ctrl+E", {}, false);
    add("Ustawienia pól", "Ctrl+U", [this] { ShowFieldSettings(); });
    add("&Wypełnij pole", "Ctrl+W", [this] { FillColumn(); });
    QAction* zoom = add("Zmieniaj skale", "", {});
    zoom->setCheckable(true);
    zoom->setChecked(false);
    connect(zoom, &QAction::toggled, this, [this](bool on) {
        options_.ZoomToObject = on;
        if (hooks_.ZoomToObjectChanged) hooks_.ZoomToObjectChanged(on);
    });
    add("Sortuj", "", [this] { SortByCurrentColumn(); });
    add("Przenumerowanie", "", [this] { RunRenumber(); });
    add("Kopiuj zawartość tej kolumny do innej", "", [this] { CopyColumn(); });
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pm_->popup(grid_->viewport()->mapToGlobal(p)); });

    textsMenu_ = new QMenu(this);
    connect(textsMenu_->addAction(q("Do wybranego obiektu")), &QAction::triggered, this, [this] { InsertTexts(false); });
    connect(textsMenu_->addAction(q("Do wszystkich obiektów")), &QAction::triggered, this, [this] { InsertTexts(true); });
    Button("SpeedButton2")->setMenu(textsMenu_);
    // InstantPopup opens the menu on a plain click, so the button needs no clicked handler of its
    // own.
    Button("SpeedButton2")->setPopupMode(QToolButton::InstantPopup);
    importMenu_ = new QMenu(this);
    connect(importMenu_->addAction(q("Import z pliku tekstowego")), &QAction::triggered, this, [this] { ImportText(); });
    Button("sb_export")->setMenu(importMenu_);
    Button("sb_export")->setPopupMode(QToolButton::InstantPopup);
    measuresMenu_ = new QMenu(this);
    connect(measuresMenu_->addAction(q("Oblicz pole powierzchni")), &QAction::triggered, this, [this] { ComputeAreas(); });
    connect(measuresMenu_->addAction(q("Oblicz długośc obiektu")), &QAction::triggered, this, [this] { ComputeLengths(); });
    Button("SpeedButton3")->setMenu(measuresMenu_);
    Button("SpeedButton3")->setPopupMode(QToolButton::InstantPopup);
    xyhMenu_ = new QMenu(this);
    for (const auto& [caption, axis] : {std::pair{"Wstaw &X", 'x'}, std::pair{"Wstaw &Y", 'y'}, std::pair{"Wstaw &H", 'h'}}) {
        // A plain copy, because a structured binding cannot be captured by a lambda before C++20.
        const char a = axis;
        connect(xyhMenu_->addAction(q(caption)), &QAction::triggered, this, [this, a] { InsertPointValue(a); });
    }
    Button("SpeedButton7")->setMenu(xyhMenu_);
    Button("SpeedButton7")->setPopupMode(QToolButton::InstantPopup);
    connect(Button("SpeedButton1"), &QToolButton::clicked, this, [this] { RunStructure(); });
    connect(Button("SpeedButton4"), &QToolButton::clicked, this, [this] {
        bool ok = false;
        const QString text = QInputDialog::getText(this, q("Wyszukiwanie"), q("Szukaj:"), QLineEdit::Normal, {}, &ok);
        if (ok && !Find(text.toStdString())) kavro::ui::showInformation("Nie znaleziono");
    });
    connect(Button("bsql"), &QToolButton::clicked, this, [this] { ShowElement(); });
    connect(Button("SpeedButton8"), &QToolButton::clicked, this, [this] { RunSelection(); });
    connect(Button("SpeedButton5"), &QToolButton::clicked, this, [this] { RunExport(); });
    connect(Button("printbtn"), &QToolButton::clicked, this, [this] { RunPrintout(); });
    connect(Button("bzewn2"), &QToolButton::clicked, this, [this] { AddLink(); });
    Button("bzewn")->setCheckable(true);
    connect(Button("bzewn"), &QToolButton::clicked, this, [this] { AccessButtonClick(); });
    for (QRadioButton* r : {rbWszystkie, rbWskazane})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // Switching between the two radio buttons emits toggled twice, once with false and
            // once with true; reacting to true alone runs followAccess once.
            if (on) followAccess();
        });
    connect(Button("SpeedButton9"), &QToolButton::clicked, this, [this] {
        if (!SetOpen()) return;
        Twyk2_dlg dialog(*table_, layer_, {hooks_.OpenReportEditor, hooks_.FileReport}, this);
        dialog.exec();
    });
    connect(Button("SpeedButton10"), &QToolButton::clicked, this, [this] {
        if (!SetOpen()) return;
        Trys3d_dlg dialog(kavro::datasets::DataSetPath(*table_, layer_), this);
        dialog.exec();
    });
    Button("oleb")->setCheckable(true);
    connect(Button("oleb"), &QToolButton::toggled, this, [this] { currentChanged(); });
    connect(grid_, &QTableView::doubleClicked, this, [this] {
        if (hooks_.Highlight && CurrentId() >= 0) hooks_.Highlight(tableName_, layer_, CurrentId());
    });
    // A key release highlights the element even when the row has not changed, whereas timerTick
    // skips an id it has already seen.
    grid_->installEventFilter(new GridKeys(this, [this] {
        if (hooks_.Highlight && CurrentId() >= 0) hooks_.Highlight(tableName_, layer_, CurrentId());
    }));
    // Drags and width changes are saved as they happen. saveLayout ignores these signals while
    // layoutEvents_ is false, that is, while the program arranges the columns itself.
    connect(grid_->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { saveLayout(); });
    connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { saveLayout(); });
    // Needs the buttons and both menus to be complete, since it looks up their entries by name.
    updateButtons();
}

bool Tfrmgrop::SetOpen() const { return set_ && set_->isOpen(); }

std::int64_t Tfrmgrop::RowCount() const { return model_->rowCount(); }

// Without a current cell the first row counts as the current one; in an empty grid the model is
// asked for row -1. Callers test for a negative id before they use the result.
std::int32_t Tfrmgrop::CurrentId() const {
    const QModelIndex i = grid_->currentIndex();
    return model_->IdAt(i.isValid() ? i.row() : (model_->rowCount() > 0 ? 0 : -1));
}

// Closes the old set before anything else, so every failure below leaves set_ empty and SetOpen
// false. The model goes first because it works on the raw pointer it got from Attach.
bool Tfrmgrop::openSet() {
    model_->Detach();
    set_.reset();
    if (!table_ || layer_ < 0) return false;
    kavro::datasets::DataSetLayer l;
    if (!kavro::datasets::ReadDataSetLayer(*table_, layer_, l) || !l.HasSet) return false;
    // These members describe the layer and are read afresh at every opening. ComputeAreas depends
    // on that: after it has stored a newly chosen area field, reopening the set is what updates
    // areaField_.
    nameField_ = l.NameField;
    areaField_ = l.AreaField;
    pointSet_ = l.PointSet;
    layerName_ = l.Name;
    const std::string path = kavro::datasets::DataSetPath(*table_, layer_);
    if (!kavro::db::tableExists(path)) return false;
    // Comes before the opening, so that the set is opened with whatever this call adds to its
    // structure.
    if (!kavro::datasets::EnsureMarkField(*table_, layer_)) return false;
    try {
        set_ = std::make_unique<kavro::db::Table>(kavro::db::Table::open(path));
        set_->setIndex("");
    } catch (const DbError& e) {
        kavro::ui::showError(e.message());
        set_.reset();
        return false;
    }
    return true;
}

// Works in stages: the old links and Access panel go first, then the table is exchanged, then the
// layer. With the same table and layer, just the formats are applied again and the cursor moves to
// id.
void Tfrmgrop::OpenDataSet(std::int32_t id, const std::string& table, std::int32_t layer) {
    // Keeps column changes made during the switch out of the layout file; ApplyDisplayFormats
    // turns saving on again once the columns are in place.
    layoutEvents_ = false;
    if (table != tableName_ || layer != layer_) {
        // Writes the links of the old layer and deletes their frames while nothing has been
        // exchanged yet, so no old frame is left to follow the new set.
        saveLinks();
        closeAccess();
        accessLink_ = {};
    }
    if (table != tableName_) {
        model_->Detach();
        set_.reset();
        if (table_) releaseTable();
        table_.reset();
        tableName_ = table;
        table_ = list_.AcquireTable(table);
        if (table_ && table_->Points.isReadOnly()) {
            releaseTable();
            table_.reset();
        }
        // Makes the layer test below see a change even when both tables use the same number, as
        // when going from layer 3 of one table to layer 3 of another.
        layer_ = -1;
        loadedLayout_.clear();
    }
    if (!table_) return;
    if (layer != layer_) {
        layer_ = layer;
        // The sort index and the applied layout belong to the layer being left and must not carry
        // over.
        sortIndex_.clear();
        loadedLayout_.clear();
        if (!openSet()) {
            updateStatus();
            updateButtons();
            return;
        }
        recount();
        setWindowTitle(q(tableName_ + "\\" + layerName_));
        loadLinks();
        const kavro::datasets::AccessLink stored = kavro::datasets::ReadAccessLink(table_->ProjectFolder(), tableName_, layer_);
        Panel17->resize(stored.Panel, Panel17->height());
        // An incomplete stored link is not passed on, because openAccess would answer it by asking
        // the user for a file. The button shows whether the panel really opened.
        Button("bzewn")->setChecked(stored.Complete() && openAccess(stored));
    }
    if (!SetOpen()) return;
    ApplyDisplayFormats();
    moveTo(id);
    updateStatus();
}

// An id that is negative or not in the grid leaves the cursor where it is; the first cell is
// chosen just when there was no current cell at all. The current column is kept, and max turns the
// -1 of an invalid index into column 0.
void Tfrmgrop::moveTo(std::int32_t id) {
    const int r = id >= 0 ? model_->RowOf(id) : -1;
    if (r >= 0) {
        grid_->setCurrentIndex(model_->index(r, std::max(0, grid_->currentIndex().column())));
        grid_->scrollTo(model_->index(r, 0));
    } else if (!grid_->currentIndex().isValid() && model_->rowCount() > 0) {
        grid_->setCurrentIndex(model_->index(0, 0));
    }
}

// Zooming is switched in this window's own menu, so the value set there outlasts the options
// handed in.
void Tfrmgrop::SetOptions(const DataWindowOptions& options) {
    const bool zoom = options_.ZoomToObject;
    options_ = options;
    options_.ZoomToObject = zoom;
    ApplyDisplayFormats();
}

// Attaches the model to the open set with the current sort index and options. CloseSet detaches
// the model, so the grid shows nothing after a reopening until this has run.
void Tfrmgrop::ApplyDisplayFormats() {
    if (!SetOpen()) {
        updateButtons();
        return;
    }
    // Attaching the model can reset the header, and those changes must not be saved as if the user
    // had made them.
    layoutEvents_ = false;
    std::vector<std::string> areas{"pow_ew", "pow_wyr"};
    if (!areaField_.empty()) areas.push_back(areaField_);
    try {
        set_->setIndex(sortIndex_);
    } catch (const DbError&) {
        // The index can be gone, for instance after a change of structure. Forgetting its name
        // keeps later calls from failing on it again.
        sortIndex_.clear();
        set_->setIndex("");
    }
    // The model receives a raw pointer, so set_ must not be destroyed before Detach.
    model_->Attach(set_.get(), areas, options_);
    loadLayout();
    layoutEvents_ = true;
    updateButtons();
}

// Applies a layout once per file. Code that changes the columns clears loadedLayout_ so that the
// same file is read again.
void Tfrmgrop::loadLayout() {
    const std::string file = layoutFile();
    if (file == loadedLayout_) return;
    loadedLayout_ = file;
    const std::vector<kavro::datasets::GridColumn> columns = kavro::datasets::ReadGridLayout(file);
    QHeaderView* h = grid_->horizontalHeader();
    int visual = 0;
    for (const kavro::datasets::GridColumn& c : columns) {
        const int logical = model_->ColumnOf(c.Field);
        // A stored field that the set no longer has is skipped without using up a position. For
        // columns A, B, C and a stored order B, A, column B moves to position 0 and A to 1, while
        // C, which is not stored, stays behind them.
        if (logical < 0) continue;
        h->moveSection(h->visualIndex(logical), visual++);
        h->resizeSection(logical, c.Width);
    }
}

// Rewrites the whole layout in visual order. Without the test of layoutEvents_, the header changes
// made while a set is attached would overwrite the user's saved widths.
void Tfrmgrop::saveLayout() {
    if (!layoutEvents_ || !SetOpen()) return;
    std::vector<kavro::datasets::GridColumn> columns;
    QHeaderView* h = grid_->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        kavro::datasets::GridColumn c;
        c.Field = model_->FieldOf(logical);
        c.Width = h->sectionSize(logical);
        c.Title = FieldCaption(c.Field, options_.Language);
        c.CheckBox = kavro::text::equalsNoCase(c.Field, "ozn");
        columns.push_back(c);
    }
    kavro::datasets::WriteGridLayout(layoutFile(), columns);
}

// The number of marks is the one from the last recount, so a command that changes marks has to
// call recount and not just this.
void Tfrmgrop::updateStatus() {
    status0_->setText(q("Ilość obiektów : " + std::to_string(SetOpen() ? model_->rowCount() : 0)));
    status1_->setText(q("Ilość zaznaczonych : " + std::to_string(marked_)));
}

void Tfrmgrop::recount() {
    marked_ = table_ && layer_ >= 0 ? kavro::datasets::CountMarks(*table_, layer_) : 0;
    updateStatus();
}

// Availability follows from three things: whether a set is open, the type of the current column
// and whether the layer holds a point set. It runs when the current cell changes and after
// commands that may change rows or columns.
void Tfrmgrop::updateButtons() {
    const bool open = SetOpen();
    const int column = grid_->currentIndex().isValid() ? grid_->currentIndex().column() : -1;
    const FieldType type = model_->TypeOf(column);
    const bool blobOrMemo = type == FieldType::Blob || type == FieldType::Memo;
    Button("SpeedButton2")->setEnabled(open && model_->columnCount() > 0 && !blobOrMemo);
    Button("SpeedButton4")->setEnabled(open && !blobOrMemo && type != FieldType::Date);
    for (const char* name : {"SpeedButton1", "bsql", "SpeedButton8", "SpeedButton3", "sb_export", "SpeedButton5",
                             "printbtn", "SpeedButton9", "SpeedButton10", "bzewn2", "bzewn"})
        Button(name)->setEnabled(open);
    Button("SpeedButton7")->setEnabled(open && pointSet_);
    // FillColumn and CopyColumn repeat these type tests themselves, so a changed rule has to be
    // changed in both places.
    const bool columnWrite = open && column >= 0 && type != FieldType::Blob && type != FieldType::Bool;
    Action("&Wypełnij pole")->setEnabled(columnWrite);
    Action("Kopiuj zawartość tej kolumny do innej")->setEnabled(columnWrite && type != FieldType::Memo);
    const bool objects = open && !pointSet_;
    const bool rows = open && model_->rowCount() > 0;
    // A point set's keys are point ids: the object commands do not apply.
    Action("&Kasuj obiekt")->setEnabled(objects && rows);
    Action("Kasuj zaznaczone obiekty")->setEnabled(objects && rows);
    for (const char* a : {"Zaznacz", "Zaznacz wszystko", "Odznacz wszystko", "Zaznacz odwrotnie", "Sortuj",
                          "Przenumerowanie", "Ustawienia pól", "Zaznacz w tabeli punkty obiektu"})
        Action(q(a))->setEnabled(open);
}

// Compares ids and not rows, so a resort that leaves the same object current causes no new
// highlight. Rows passed between two ticks are skipped: ten rows crossed within 200 ms give one
// highlight from here.
void Tfrmgrop::timerTick() {
    if (!SetOpen()) return;
    const std::int32_t id = CurrentId();
    if (id == lastId_) return;
    lastId_ = id;
    if (id >= 0 && hooks_.Highlight) hooks_.Highlight(tableName_, layer_, id);
    currentChanged();
}

// Shows the memo text beside the grid when the viewer button is down and the current column is a
// memo, and hides the view otherwise.
void Tfrmgrop::currentChanged() {
    updateButtons();
    const bool viewer = Button("oleb")->isChecked();
    const QModelIndex i = grid_->currentIndex();
    const bool memoColumn = i.isValid() && model_->TypeOf(i.column()) == FieldType::Memo;
    if (viewer && memoColumn && set_) {
        memo_->setPlainText(model_->data(model_->index(i.row(), i.column()), Qt::EditRole).toString());
        memo_->show();
        // The grid is given its remembered width and the memo the rest, but at least 50: at a
        // window width of 800 and a stored 780 the request is 780 and 50.
        splitter_->setSizes({spliterWidth_, std::max(50, width() - spliterWidth_)});
    } else {
        memo_->hide();
    }
}

// For use after the table has been changed other than through the model. Reload can reorder or
// drop rows, so the object is looked up by id; if it is gone, the cursor stays as the reload left
// it.
void Tfrmgrop::reloadKeepingRow() {
    const std::int32_t id = CurrentId();
    const int column = grid_->currentIndex().isValid() ? grid_->currentIndex().column() : 0;
    model_->Reload();
    const int r = id >= 0 ? model_->RowOf(id) : -1;
    if (r >= 0) grid_->setCurrentIndex(model_->index(r, column));
    updateButtons();
}

void Tfrmgrop::ToggleMark() {
    if (!SetOpen() || model_->rowCount() == 0) return;
    const std::int32_t id = CurrentId();
    const int c = model_->ColumnOf("ozn");
    // Row 0 stands in for a missing current cell just as in CurrentId, so the check box read here
    // and the id written below belong to the same row.
    const int r = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
    // Without an ozn column the row counts as unmarked, and the command marks it.
    const bool now = c >= 0 && model_->data(model_->index(r, c), Qt::CheckStateRole).toInt() == Qt::Checked;
    kavro::datasets::SetRowMark(*table_, layer_, id, !now, !pointSet_);
    reloadKeepingRow();
    recount();
    if (hooks_.Redraw) hooks_.Redraw(tableName_);
}

// The marks go straight into the table, so the grid has to be reloaded, the count renewed and the
// map redrawn. The other mark commands and the two delete commands end with the same three steps.
void Tfrmgrop::MarkAll(bool mark) {
    if (!SetOpen()) return;
    kavro::datasets::SetAllMarks(*table_, layer_, mark);
    reloadKeepingRow();
    recount();
    if (hooks_.Redraw) hooks_.Redraw(tableName_);
}

void Tfrmgrop::InvertMarks() {
    if (!SetOpen()) return;
    kavro::datasets::InvertMarks(*table_, layer_);
    reloadKeepingRow();
    recount();
    if (hooks_.Redraw) hooks_.Redraw(tableName_);
}

// Tests the same conditions by which updateButtons enables the command, so a direct call on a
// point set, whose keys are not object ids, does nothing.
void Tfrmgrop::DeleteObject() {
    if (!SetOpen() || pointSet_ || model_->rowCount() == 0) return;
    if (!kavro::ui::askYesNo("Czy usunąć obiekt?")) return;
    kavro::datasets::DeleteRowObject(*table_, layer_, CurrentId());
    reloadKeepingRow();
    recount();
    if (hooks_.Redraw) hooks_.Redraw(tableName_);
}

void Tfrmgrop::DeleteMarkedObjects() {
    if (!SetOpen() || pointSet_ || model_->rowCount() == 0) return;
    if (!kavro::ui::askYesNo("Czy usunąć obiekt?")) return;
    kavro::datasets::DeleteMarkedObjects(*table_, layer_);
    reloadKeepingRow();
    recount();
    if (hooks_.Redraw) hooks_.Redraw(tableName_);
}

void Tfrmgrop::ShowFieldSettings() {
    kavro::ui::showInformation("Pole numeru : " + nameField_ + "\nPole powierzchni : " + areaField_);
}

// Sorts by an index that starts with the current column and has one made when the set offers none.
// The cursor goes back to the same object afterwards, whatever row it then has.
void Tfrmgrop::SortByCurrentColumn() {
    if (!SetOpen() || !table_) return;
    const QModelIndex i = grid_->currentIndex();
    const std::string field = model_->FieldOf(i.isValid() ? i.column() : -1);
    if (field.empty() || kavro::text::equalsNoCase(field, "ozn")) return;
    const std::int32_t id = CurrentId();
    std::string index;
    // The loop does not stop at the first match, so among several indexes that begin with this
    // field the last one counts.
    for (const kavro::db::IndexDef& ix : set_->indexes())
        if (!ix.fields.empty() && kavro::text::equalsNoCase(ix.fields[0], field)) index = ix.primary ? "" : ix.name;
    // id_o is left out because its order needs no index of its own. For other fields the set is
    // closed while EnsureSortIndex works on the table.
    if (index.empty() && !kavro::text::equalsNoCase(field, "id_o")) {
        CloseSet();
        index = kavro::datasets::EnsureSortIndex(*table_, layer_, field);
        ReopenSet();
        // sortIndex_ has not been touched yet, so after a failure ReopenSet has already brought
        // back the previous order.
        if (index.empty()) return;
    }
    sortIndex_ = index;
    ApplyDisplayFormats();
    moveTo(id);
}

// Looks for text as a part of the cell's displayed value, with case taken into account, and in the
// current column alone. Check box columns are refused.
bool Tfrmgrop::Find(const std::string& text) {
    if (!SetOpen() || model_->rowCount() == 0) return false;
    const QModelIndex cur = grid_->currentIndex();
    const int column = cur.isValid() ? cur.column() : 0;
    if (model_->TypeOf(column) == FieldType::Bool) return false;
    const int rows = model_->rowCount();
    const int start = cur.isValid() ? cur.row() : 0;
    for (int k = 1; k <= rows; ++k) {
        // From row 3 of five rows the order is 4, 0, 1, 2, 3, so repeated searches step through
        // the matches and wrap round at the end.
        const int r = (start + k) % rows;  // the starting row is tried last
        if (model_->Text(r, column).find(text) != std::string::npos) {
            grid_->setCurrentIndex(model_->index(r, column));
            return true;
        }
    }
    // Without a match the cursor stays on the starting row; when there was no current cell, this
    // selects the first row.
    grid_->setCurrentIndex(model_->index(start, column));
    return false;
}

// Gives up the set before a command that works on the file itself. The timer stops as well, since
// a modal dialog runs its own event loop in which ticks would go on arriving. Every call has to be
// followed by ReopenSet, which starts the timer again.
void Tfrmgrop::CloseSet() {
    model_->Detach();
    set_.reset();
    timer_->stop();
}

// Restarts the timer whether or not the set could be opened, but reports no result. A caller that
// goes on to use the set must test SetOpen, and one that wants its row back must call moveTo with
// an id saved before CloseSet.
void Tfrmgrop::ReopenSet() {
    const std::int32_t layer = layer_;
    if (!openSet()) {
        updateStatus();
        updateButtons();
        timer_->start();
        return;
    }
    layer_ = layer;
    ApplyDisplayFormats();
    recount();
    timer_->start();
}

void Tfrmgrop::RunSelection() {
    if (!SetOpen()) return;
    const std::int32_t id = CurrentId();
    CloseSet();
    Tfrmsql dialog(*table_, layer_, areaField_, options_.AreaUnit, options_.AreaDecimals, grdFile(), options_.Language,
                   this);
    // A dialog that is not valid is not run, yet the steps below still follow, so the set is
    // opened again in either case.
    if (dialog.Valid()) dialog.exec();
    // Runs however the dialog ended, because its result is not looked at. It comes before the
    // redraw, so the map is drawn after the marks have been copied.
    kavro::datasets::CopyMarksToObjects(*table_, layer_);
    ReopenSet();
    moveTo(id);
    if (hooks_.Redraw) hooks_.Redraw(tableName_);
}

void Tfrmgrop::RunRenumber() {
    if (!SetOpen()) return;
    const QModelIndex i = grid_->currentIndex();
    const std::string field = model_->FieldOf(i.isValid() ? i.column() : -1);
    if (field.empty() || !kavro::datasets::CanRenumber(*table_, layer_, field)) return;
    // The dialog receives the ids in the order the grid shows them, so the sort in force
    // determines the sequence it is given. Unlike in RunStructure, the set stays open, and a
    // reload afterwards is enough.
    const std::vector<std::int32_t> order = model_->IdsInOrder();
    const std::int32_t id = CurrentId();
    Tfrmprzegrop dialog(*table_, layer_, field, order, grdFile(), this);
    dialog.exec();
    reloadKeepingRow();
    moveTo(id);
}

void Tfrmgrop::RunStructure() {
    if (!SetOpen()) return;
    CloseSet();
    Tfrmstzb dialog(*table_, layer_, this);
    const bool changed = dialog.Valid() && dialog.exec() == QDialog::Accepted;
    // An accepted change can remove or rename the fields on which the sort index and the layout
    // rest, so the sort is dropped and the layout read anew. After a cancel both stay as they
    // were.
    if (changed) {
        sortIndex_.clear();
        loadedLayout_.clear();
    }
    ReopenSet();
}

void Tfrmgrop::ShowElement() {
    if (SetOpen() && CurrentId() >= 0 && hooks_.ShowElement) hooks_.ShowElement(tableName_, layer_, CurrentId(), pointSet_);
}

void Tfrmgrop::InsertTexts(bool all) {
    if (!SetOpen() || model_->columnCount() == 0 || !hooks_.InsertTexts) return;
    const QModelIndex i = grid_->currentIndex();
    const std::string field = model_->FieldOf(i.isValid() ? i.column() : 0);
    if (!all && CurrentId() < 0) return;
    // An id of -1 tells the hook to take all objects. That is why a missing current object was
    // ruled out above for the single case: its negative id would otherwise be read as all.
    hooks_.InsertTexts(tableName_, layer_, field, all ? -1 : CurrentId());
}

void Tfrmgrop::MarkObjectPoints() {
    if (!SetOpen() || CurrentId() < 0) return;
    if (hooks_.Highlight) hooks_.Highlight(tableName_, layer_, CurrentId());
    if (hooks_.MarkObjectPoints) hooks_.MarkObjectPoints(tableName_, layer_, CurrentId());
}

// Returns the field name and passes the type back through the reference. Without a current cell
// the model is asked about column -1, and the callers take an empty name to mean that there is no
// column.
std::string Tfrmgrop::currentField(FieldType& type) const {
    const QModelIndex i = grid_->currentIndex();
    const int column = i.isValid() ? i.column() : -1;
    type = model_->TypeOf(column);
    return model_->FieldOf(column);
}

void Tfrmgrop::FillColumn() {
    if (!SetOpen()) return;
    FieldType type{};
    const std::string field = currentField(type);
    if (field.empty() || type == FieldType::Blob || type == FieldType::Bool) return;
    Tfrmwypelnijpole dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The value is checked against the column type before anything is written, so an unsuitable
    // one changes no row.
    if (!kavro::edits::FillValueSuits(type, dialog.Value())) {
        kavro::ui::showError("Podana wartość nie jest odpowiednia dla tego pola");
        return;
    }
    try {
        kavro::edits::FillDataSetColumn(*table_, layer_, field, dialog.Value(), dialog.Rows());
    } catch (const DbError& e) {
        kavro::ui::showError(e.message());
    }
    // Also runs after an error, so that the grid shows what the table holds by then.
    reloadKeepingRow();
}

void Tfrmgrop::CopyColumn() {
    if (!SetOpen()) return;
    FieldType type{};
    const std::string source = currentField(type);
    if (source.empty() || type == FieldType::Blob || type == FieldType::Bool || type == FieldType::Memo) return;
    std::vector<std::string> targets;
    const std::vector<kavro::db::FieldDef>& fields = set_->fields();
    // Starts at 1, so the first field of the set is not offered as a target. Blob, Bool and Memo
    // fields, the mark column and the source itself are left out as well.
    for (std::size_t k = 1; k < fields.size(); ++k) {
        const kavro::db::FieldDef& f = fields[k];
        if (f.type == FieldType::Blob || f.type == FieldType::Bool || f.type == FieldType::Memo) continue;
        if (kavro::text::equalsNoCase(f.name, "ozn") || kavro::text::equalsNoCase(f.name, source)) continue;
        targets.push_back(f.name);
    }
    if (targets.empty()) {
        kavro::ui::showInformation("Brak możliwych docelowych kolumn");
        return;
    }
    Tfrmlipol2 dialog(this);
    for (const std::string& f : targets) dialog.list->addItem(q(f));
    dialog.list->setCurrentRow(0);
    if (dialog.exec() != QDialog::Accepted || !dialog.list->currentItem()) return;
    const std::string target = dialog.list->currentItem()->text().toStdString();
    try {
        kavro::edits::CopyDataSetColumn(*table_, layer_, source, target, dialog.rb2->isChecked(),
                                        dialog.Edit1->text().toStdString());
    } catch (const DbError& e) {
        kavro::ui::showError(e.message());
    }
    reloadKeepingRow();
}

// Copies one coordinate of the points into a field named after the axis, for example h, and
// creates that field when it is missing. Works for point sets alone.
void Tfrmgrop::InsertPointValue(char axis) {
    if (!SetOpen() || !pointSet_) return;
    const std::string name(1, axis);
    if (set_->fieldIndex(name) < 0) {
        const std::int32_t id = CurrentId();
        // A field cannot be added while this window holds the set open, so the set is closed for
        // that step. It is opened again before the result is tested, so the window remains usable
        // when adding the field failed.
        CloseSet();
        const bool added = ::AddDataSetField(*table_, layer_, name, 6, 0);
        loadedLayout_.clear();
        ReopenSet();
        moveTo(id);
        if (!added || !SetOpen()) return;
    }
    try {
        kavro::edits::CopyPointValuesToDataSet(*table_, layer_, axis);
    } catch (const DbError& e) {
        kavro::ui::showError(e.message());
    }
    ApplyDisplayFormats();
    reloadKeepingRow();
}

// When the layer has no area field yet, the user chooses one and it is stored in the layer's
// definition; otherwise the known field is filled at once.
void Tfrmgrop::ComputeAreas() {
    if (!SetOpen()) return;
    const std::int32_t id = CurrentId();
    if (areaField_.empty()) {
        CloseSet();
        Tfrmlipol chooser(*table_, layer_, false, this);
        chooser.exec();
        const std::optional<std::string> chosen = chooser.Chosen();
        if (chosen) {
            try {
                kavro::edits::SetLayerDataSetFields(*table_, {{layer_, std::nullopt, std::nullopt, std::nullopt, *chosen}});
            } catch (const DbError& e) {
                kavro::ui::showError(e.message());
            }
        }
        loadedLayout_.clear();
        // Reading the layer again is what puts the chosen field into areaField_, which the
        // calculation below uses.
        ReopenSet();
        moveTo(id);
        if (!chosen || !SetOpen()) return;
    }
    switch (kavro::edits::ComputeAreasToField(*table_, areaField_, layer_)) {
    case kavro::edits::AreaResult::Done: break;
    case kavro::edits::AreaResult::NoDataSet: kavro::ui::showError("Brak opisów"); break;
    case kavro::edits::AreaResult::PointDataSet: kavro::ui::showError("Dane nie są dla obiektów"); break;
    case kavro::edits::AreaResult::NoSuchField: kavro::ui::showError("Nie wybrano pola powierzchni"); break;
    }
    ApplyDisplayFormats();
    reloadKeepingRow();
}

void Tfrmgrop::RunExport() {
    if (!SetOpen()) return;
    Tfrmexpdane dialog(*table_, layer_, this);
    dialog.exec();
}

void Tfrmgrop::RunPrintout() {
    if (!SetOpen()) return;
    kavro::datasets::PrintoutOptions o;
    // MarkedOnly is not set here because the dialog fills it in from its own check box.
    o.TitleHeight = options_.ReportTitleHeight;
    o.TextHeight = options_.ReportFontHeight;
    o.AreaField = areaField_;
    o.AreaUnit = options_.AreaUnit;
    o.AreaDecimals = options_.AreaDecimals;
    o.XYDecimals = options_.XYDecimals;
    o.HDecimals = options_.HDecimals;
    Tfrmexpdane dialog(*table_, layer_, this);
    dialog.SetPrinting(o, ReportTempFile(), ReportRtfFile());
    dialog.exec();
    // The result of exec says nothing about success, since the dialog also accepts after an error;
    // Printed is true just when the report was written and converted.
    if (dialog.Printed() && hooks_.OpenReportEditor) hooks_.OpenReportEditor();
}

void Tfrmgrop::ImportText() {
    if (!SetOpen()) return;
    const std::int32_t id = CurrentId();
    CloseSet();
    {
        // The inner block destroys the wizard before the set is opened again.
        Tfrmimportdane wizard(*table_, layer_, this);
        wizard.exec();
    }
    loadedLayout_.clear();
    ReopenSet();
    moveTo(id);
}

// Unlike ComputeAreas, this asks for the target field every time, because no length field is kept
// for the layer here.
void Tfrmgrop::ComputeLengths() {
    if (!SetOpen()) return;
    const std::int32_t id = CurrentId();
    CloseSet();
    std::optional<std::string> chosen;
    {
        Tfrmlipol chooser(*table_, layer_, true, this);
        chooser.exec();
        // The choice is copied out before the dialog goes away, since the calculation has to wait
        // until the set is open again.
        chosen = chooser.Chosen();
    }
    loadedLayout_.clear();
    ReopenSet();
    moveTo(id);
    // Without a chosen field, or when the set did not reopen, nothing is computed, and the view is
    // still refreshed.
    if (chosen && SetOpen()) kavro::edits::ComputeLengthsToField(*table_, *chosen, layer_);
    ApplyDisplayFormats();
    reloadKeepingRow();
}

// The frames of the set's links, as the map's text writer walks them.
class Tfrmgrop::Links : public kavro::mapwindow::TOutDane {
public:
    explicit Links(Tfrmgrop& owner) : owner_(owner) {}
    // Brings all frames to the record of set, not just the one asked for, and returns whether the
    // frame behind external found its match. An external that is not among the frames gives false.
    bool SyncFrameOf(std::int32_t, kavro::db::Table& set, kavro::mapwindow::ExternalDataset& external) override {
        bool result = false;
        for (TframeOutDane* f : Frames) {
            const bool found = f->SyncTo(set);
            // The cast compares the addresses of the same base part of both objects.
            if (static_cast<kavro::mapwindow::ExternalDataset*>(f) == &external) result = found;
        }
        return result;
    }
    void SyncFrames(std::int32_t) override { owner_.SyncLinkFrames(); }

    std::vector<TframeOutDane*> Frames;
    std::vector<ExternalLink> Unopened;  // stored links whose tables did not open
    std::string File;  // the link file the frames came from or go to

private:
    Tfrmgrop& owner_;
};

std::vector<TframeOutDane*> Tfrmgrop::LinkFrames() const {
    return links_ ? links_->Frames : std::vector<TframeOutDane*>{};
}

// Moves the linked frames to the record that matches the current row. A current object that is not
// found in the file leaves them as they are.
void Tfrmgrop::SyncLinkFrames() {
    if (!links_ || links_->Frames.empty() || !SetOpen()) return;
    try {
        // A second, read-only handle does the searching, so the position of set_, from which the
        // grid reads, is not disturbed.
        kavro::db::Table current = set_->openAnother(kavro::db::OpenMode::ReadOnly);
        current.setIndex("");
        const std::int32_t id = CurrentId();
        if (id < 0 || !current.findKey({kavro::db::Value(id)})) return;
        for (TframeOutDane* f : links_->Frames) f->SyncTo(current);
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
}

// Creates the frame for one link and returns null when it cannot show the current record. links_
// is made on demand and can therefore exist without any frames after a failure.
TframeOutDane* Tfrmgrop::addLinkFrame(ExternalLink link, ExternalTable table) {
    if (!links_) links_ = std::make_unique<Links>(*this);
    auto* frame = new TframeOutDane(ExternalLinkCursor(std::move(link), std::move(table)), this);
    frame->Resync = [this](TframeOutDane&) { SyncLinkFrames(); };
    frame->InsertColumn = [this](TframeOutDane& f, const std::string& field, bool filtered) {
        if (hooks_.InsertExternalTexts) hooks_.InsertExternalTexts(tableName_, layer_, field, filtered, *links_, f);
    };
    // The frame shows the current record's match at once; a field it cannot
    // find stops the link.
    try {
        kavro::db::Table current = set_->openAnother(kavro::db::OpenMode::ReadOnly);
        current.setIndex("");
        const std::int32_t id = CurrentId();
        if (id >= 0 && current.findKey({kavro::db::Value(id)})) frame->SyncTo(current);
        else frame->Refresh();
    } catch (const std::exception& e) {
        // The frame has not been entered in Frames yet, so nothing else refers to it and it can be
        // deleted here.
        delete frame;
        kavro::ui::showError(e.what());
        return nullptr;
    }
    links_->Frames.push_back(frame);
    // The host may place the frame somewhere else; without a host it joins the splitter. In both
    // cases Frames keeps the pointer, and saveLinks deletes the frame.
    if (hooks_.HostLinkFrame) {
        hooks_.HostLinkFrame(frame);
    } else {
        splitter_->addWidget(frame);
        frame->show();
    }
    return frame;
}

// The table or query of an Access database the user picks; empty when none.
std::string Tfrmgrop::chooseAccessTable(const std::string& mdb) {
    std::string error;
    const std::optional<kavro::exchange::mdb::MdbObjects> objects = kavro::exchange::mdb::ListMdbObjects(mdb, error);
    if (!objects) {
        kavro::ui::showError(error);
        return {};
    }
    TfrmSelectAccessTable s(this);
    for (const std::string& t : objects->Tables) s.list->addItem(q(t));
    for (const std::string& t : objects->Queries) s.list->addItem(q(t));
    // Cancelling and pressing OK without a selection both end in an empty name, which
    // openLinkTable takes as no table.
    if (s.exec() != QDialog::Accepted) return {};
    return s.Selected();
}

// The link is changed in place: an Access link without a table name receives the one the user
// picks, so the choice is saved along with it. interactive just decides whether a failure to open
// the Access table is reported; the picker can appear in either mode.
std::optional<ExternalTable> Tfrmgrop::openLinkTable(ExternalLink& link, bool interactive) {
    if (!IsAccessLink(link)) return OpenDbfTable(DbfPathOf(link));
    if (link.TableName.empty()) link.TableName = chooseAccessTable(link.DatabaseName);
    if (link.TableName.empty()) return std::nullopt;
    std::string error;
    std::optional<ExternalTable> t = OpenAccessTable(link.DatabaseName, link.TableName, error);
    if (!t && interactive) kavro::ui::showError(error);
    return t;
}

// The external table is opened before the fields are paired, because its field names fill the
// dialog. Cancelling, an unknown extension or an empty pair list ends the command without a link.
void Tfrmgrop::AddLink() {
    if (!SetOpen()) return;
    const QString file = ChooseLinkFile ? ChooseLinkFile(this)
                                        : QFileDialog::getOpenFileName(this, q("Otwórz"), {},
                                                                       q("Pliki DBase (*.dbf);;Pliki Access (*.mdb)"));
    if (file.isEmpty()) return;
    const std::filesystem::path path(file.toStdString());
    std::string ext = path.extension().string();
    // The extension is compared in lower case, while the name is stored as chosen: /dane/ulice.DBF
    // gives the folder /dane/ and the table ulice.DBF. An mdb file keeps its whole path as
    // database name and no table name, which makes openLinkTable ask for the table.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ExternalLink link;
    if (ext == ".dbf") {
        link.DatabaseName = path.parent_path().string() + "/";
        link.TableName = path.filename().string();
    } else if (ext == ".mdb") {
        link.DatabaseName = path.string();
    } else {
        return;
    }
    std::optional<ExternalTable> table = openLinkTable(link, true);
    if (!table) return;
    std::vector<std::string> setFields, tableFields;
    for (const kavro::db::FieldDef& f : set_->fields()) setFields.push_back(f.name);
    for (const ExternalField& f : table->Fields) tableFields.push_back(f.Name);
    TfrmJoinFields pairs(this);
    pairs.Init(setFields, tableFields);
    if (pairs.exec() != QDialog::Accepted || pairs.DataFieldNames().empty()) return;
    link.SourceFields = pairs.DataFieldNames();
    link.OutputFields = pairs.ExternalFieldNames();
    // Without a file name saveLinks writes nothing, so the path is set as soon as there is a frame
    // worth saving.
    if (addLinkFrame(std::move(link), std::move(*table)) && links_)
        links_->File = LinkFilePath(table_->MapFolder(), layer_);
}

void Tfrmgrop::loadLinks() {
    if (!table_ || layer_ < 0 || !SetOpen()) return;
    const std::string file = LinkFilePath(table_->MapFolder(), layer_);
    std::vector<ExternalLink> stored;
    try {
        stored = ReadLinks(file);
    } catch (const std::exception& e) {
        // Returns before File is set, so merely closing the window afterwards does not rewrite a
        // file that could not be read.
        kavro::ui::showError(e.what());
        return;
    }
    if (stored.empty()) return;
    if (!links_) links_ = std::make_unique<Links>(*this);
    links_->File = file;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        ExternalLink& l = stored[i];
        std::optional<ExternalTable> t = openLinkTable(l, false);
        // A table that does not open now stays in the file.
        if (!t) {
            links_->Unopened.push_back(l);
            continue;
        }
        // The link is copied and not moved, because a failure still needs it: loading stops, and
        // this link and all later ones are kept for saving. If link 2 of five fails, links 2, 3
        // and 4 go to Unopened and none of them is lost from the file.
        if (!addLinkFrame(l, std::move(*t))) {
            links_->Unopened.insert(links_->Unopened.end(), stored.begin() + static_cast<std::ptrdiff_t>(i),
                                    stored.end());
            break;
        }
    }
}

// Saves the links and also takes them down: afterwards there are no frames and no links_. Links
// whose tables did not open are written after the others, so they survive a time when their files
// are out of reach.
void Tfrmgrop::saveLinks() {
    if (!links_) return;
    // Moved into a local first, so a call that comes back while the frames are being deleted, such
    // as SyncLinkFrames, finds no links and returns.
    std::unique_ptr<Links> links = std::move(links_);
    std::vector<ExternalLink> all;
    for (TframeOutDane* f : links->Frames) all.push_back(f->Cursor().Link());
    all.insert(all.end(), links->Unopened.begin(), links->Unopened.end());
    if (!links->File.empty()) {
        try {
            SaveLinks(links->File, all);
        } catch (const std::exception& e) {
            // An error while saving is shown but does not stop the clean-up; the frames are
            // deleted either way.
            kavro::ui::showError(e.what());
        }
    }
    for (TframeOutDane* f : links->Frames) delete f;
}

// May be called with nothing open, as openAccess does at its start, since deleting a null model
// has no effect. The stored link file and accessLink_ are left alone.
void Tfrmgrop::closeAccess() {
    access_.reset();
    accessVisible_.clear();
    accessCurrent_ = 0;
    gridaccess->setModel(nullptr);
    delete accessModel_;
    accessModel_ = nullptr;
    Panel17->hide();
}

// A complete link, such as one read from the project, is opened directly; for an incomplete one
// the user is asked for the file, table and fields. On false the panel stays closed, and the
// callers leave the button up.
bool Tfrmgrop::openAccess(kavro::datasets::AccessLink link) {
    closeAccess();
    if (!link.Complete()) {
        const QString file = ChooseAccessFile ? ChooseAccessFile(this)
                                              : QFileDialog::getOpenFileName(this, q("Otwórz"), {}, q("Access (*.mdb)"));
        if (file.isEmpty()) return false;
        std::vector<std::string> fields;
        for (const kavro::db::FieldDef& f : set_->fields()) {
            std::string lower = f.name;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // The mark column is not offered as a field to join on.
            if (lower != "ozn") fields.push_back(f.name);
        }
        Tfrmpolaaccess chooser(file.toStdString(), fields, this);
        if (chooser.exec() != QDialog::Accepted) return false;
        link.File = file.toStdString();
        link.Table = chooser.Table();
        link.AccessField = chooser.AccessField();
        link.DataField = chooser.DataField();
        // Catches an OK pressed before everything needed was selected.
        if (!link.Complete()) return false;
    }
    std::string error;
    std::optional<ExternalTable> t = OpenAccessTable(link.File, link.Table, error);
    if (!t) {
        kavro::ui::showError(error);
        return false;
    }
    access_ = std::move(t);
    accessLink_ = link;
    accessVisible_.clear();
    // accessVisible_ holds positions in access_->Rows, and the grid shows the rows in that order.
    // At first it lists all of them.
    for (std::size_t r = 0; r < access_->Rows.size(); ++r) accessVisible_.push_back(r);
    accessModel_ = new ExternalLinkModel(*access_, accessVisible_, this);
    gridaccess->setModel(accessModel_);
    Panel17->show();
    // A width of 0 does not replace the stored one. The link is written after the panel is shown,
    // so the file records the width it has now.
    link.Panel = Panel17->width() > 0 ? Panel17->width() : link.Panel;
    kavro::datasets::WriteAccessLink(table_->ProjectFolder(), tableName_, layer_, link);
    followAccess();
    return true;
}

// The button is checkable and has already changed its state when clicked arrives. Releasing it
// also clears the stored link, so the panel does not come back when the layer is opened next time.
void Tfrmgrop::AccessButtonClick() {
    if (!table_ || layer_ < 0 || !SetOpen()) return;
    const bool down = Button("bzewn")->isChecked();
    closeAccess();
    if (!down) {
        kavro::datasets::ClearAccessLinkFile(table_->ProjectFolder(), tableName_, layer_);
        return;
    }
    // Puts the button up again when the user cancels or the table does not open. setChecked does
    // not emit clicked, so this handler is not run a second time.
    if (!openAccess({})) Button("bzewn")->setChecked(false);
}

// Moves the Access grid to the rows that match the link field of the current object. Depending on
// the radio buttons it either shows the matching rows alone, or shows all rows and selects the
// first match.
void Tfrmgrop::followAccess() {
    if (!access_ || !SetOpen() || accessLink_.AccessField.empty() || accessLink_.DataField.empty()) return;
    accessCaption_->setText(q("Połączenie : " + accessLink_.DataField + " --> " + accessLink_.AccessField));
    const int field = access_->FieldIndex(accessLink_.AccessField);
    if (field < 0) return;
    std::optional<std::string> value;
    try {
        kavro::db::Table current = set_->openAnother(kavro::db::OpenMode::ReadOnly);
        current.setIndex("");
        const std::int32_t id = CurrentId();
        if (id < 0 || !current.findKey({kavro::db::Value(id)})) return;
        kavro::db::Field f = current.field(accessLink_.DataField);
        // A null field leaves value empty, and equal then matches no row.
        if (!f.isNull()) value = f.asString();
    } catch (const std::exception&) {
        // A missing field or a mismatch: the Access grid does not move.
        return;
    }
    const bool text = access_->Fields[static_cast<std::size_t>(field)].Type == ExternalField::Kind::Text;
    // Accepts a string just when all of it is a whole number: 12 is taken, while 12a and an empty
    // string are not. Comparing as numbers makes 007 equal to 7, which a comparison as text would
    // not.
    const auto integer = [](const std::string& s) -> std::optional<long long> {
        char* end = nullptr;
        const long long v = std::strtoll(s.c_str(), &end, 10);
        if (s.empty() || end != s.c_str() + s.size()) return std::nullopt;
        return v;
    };
    const auto equal = [&](const std::optional<std::string>& cell, bool asText) {
        // A null on either side matches nothing, not even another null.
        if (!cell || !value) return false;
        if (asText) return *cell == *value;
        const auto a = integer(*cell), b = integer(*value);
        return a && b && *a == *b;
    };
    accessModel_->reset();
    if (rbWskazane->isChecked()) {
        accessVisible_.clear();
        for (std::size_t r = 0; r < access_->Rows.size(); ++r)
            if (equal(access_->Rows[r][static_cast<std::size_t>(field)], text)) accessVisible_.push_back(r);
        // Without a match the list is empty and accessCurrent_ keeps its old row, which is then
        // not found below, so no row is selected.
        if (!accessVisible_.empty()) accessCurrent_ = accessVisible_.front();
    } else {
        accessVisible_.clear();
        for (std::size_t r = 0; r < access_->Rows.size(); ++r) accessVisible_.push_back(r);
        // Here the comparison is made as text for every column type, so 007 does not find 7.
        // Without a match accessCurrent_ keeps its value, and the selection returns to the row it
        // had before.
        for (std::size_t r = 0; r < access_->Rows.size(); ++r)
            if (equal(access_->Rows[r][static_cast<std::size_t>(field)], true)) {
                accessCurrent_ = r;
                break;
            }
    }
    // The list of visible rows has changed, so the model has to be reset before a row in it can be
    // selected.
    accessModel_->reset();
    // accessCurrent_ is a position in the whole table and has to be turned into a grid row: with
    // rows 4 and 9 visible, table row 4 is grid row 0.
    const auto it = std::find(accessVisible_.begin(), accessVisible_.end(), accessCurrent_);
    if (it != accessVisible_.end()) gridaccess->selectRow(static_cast<int>(it - accessVisible_.begin()));
}

}  // namespace kavro::database
