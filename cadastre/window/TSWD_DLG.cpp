/*
 * Puts the commands of a map sheet around an embedded fitting view and hands the work to the sheet
 * fit and its controller. Menu and toolbar actions change the controller or call the fit, and
 * those that alter rows or picture then call refresh to bring grid and image into line. Commands
 * the embedded view has too are passed to its own actions. Key presses in the grid take two
 * routes, through the cell delegate while an editor is open and through the window's event filter
 * otherwise, and both end in moveToNextCell. The fit is held by reference and must outlive the
 * window, because the destructor may still save points through it.
 */
#include "cadastre/window/TSWD_DLG.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QHBoxLayout>

#include <utility>

#include "cadastre/swdesheetfit.h"
#include "raster/rasterfitcontroller.h"
#include "raster/window/rasterfitwindow.h"

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Any modifier makes this false, so Ctrl+Enter, for instance, keeps its usual Qt handling.
bool storesAndMoves(const QKeyEvent* k) {
    return k->modifiers() == Qt::NoModifier &&
           (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab);
}

}  // namespace

// The grid's editors: Enter and Tab store the value, then the window moves
// on to the next cell that can be typed into.
class SheetCellDelegate : public QStyledItemDelegate {
public:
    SheetCellDelegate(std::function<void(int, int)> moved, QObject* parent)
        : QStyledItemDelegate(parent), moved_(std::move(moved)) {}

    // The event filter is given the editor but no model index, so the cell's row and column travel
    // with the editor as dynamic properties.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QWidget* e = QStyledItemDelegate::createEditor(parent, option, index);
        if (e) {
            e->setProperty("sheetRow", index.row());
            e->setProperty("sheetCol", index.column());
        }
        return e;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress && storesAndMoves(static_cast<QKeyEvent*>(event))) {
            const int row = editor->property("sheetRow").toInt(), col = editor->property("sheetCol").toInt();
            // The value must be committed before the editor closes, or the typed text would be
            // lost. NoHint keeps the view from choosing a next cell itself, which the base class
            // would ask for on Tab; the moved_ callback does that instead.
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            moved_(row, col);
            return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    std::function<void(int, int)> moved_;
};

TSWD_DLG::TSWD_DLG(kavro::swde::SwdSheetFit& fit, QWidget* parent) : QWidget(parent), fit_(fit) {
    using kavro::raster::FitKind;
    setObjectName("SWD_DLG");
    kavro::raster::RasterFitController& c = fit_.Controller();
    // The task's points are opened before the view is built on the same controller.
    fit_.Open();

    content_ = new TRaster(c, this);
    // The sheet's own commands stand in for those of the fitting window.
    if (auto* own = content_->findChild<QToolBar*>()) own->hide();
    auto* bar = new QToolBar(this);
    bar->setOrientation(Qt::Vertical);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Returns the action so that a caller can go on to make it checkable, as the two
    // transformation kinds do.
    auto tool = [&](const char* text, std::function<void()> f) {
        QAction* a = bar->addAction(QString::fromUtf8(text));
        connect(a, &QAction::triggered, this, [f = std::move(f)] { f(); });
        return a;
    };
    // Commands that the fitting window has as well go through its actions.
    auto forward = [this](const char* text) {
        if (QAction* a = content_->FindAction(QString::fromUtf8(text))) a->trigger();
    };

    auto* raster = new QMenu("Raster", this);
    QAction* load = raster->addAction("Wczytaj raster");
    connect(load, &QAction::triggered, this, [this] {
        // An unset callback and an empty path both end the command with the present raster
        // untouched.
        const std::string path = AskPicture ? AskPicture() : std::string();
        if (path.empty()) return;
        fit_.LoadRaster(path);
        refresh();
    });
    QAction* cit = raster->addAction("Konweruj plik CIT");
    connect(cit, &QAction::triggered, this, [this] {
        fit_.ConvertCitCommand();
        refresh();
    });
    auto* rasterButton = new QToolButton(bar);
    rasterButton->setText("Raster");
    rasterButton->setMenu(raster);
    rasterButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(rasterButton);

    tool("Nowe dane", [this] {
        fit_.ClearRows();
        refresh();
    });
    tool("Drukuj wyniki wpasowania rastra", [this] { fit_.PrintReport(); });
    tool("Raport z wpasowania rastra", [this] { fit_.Report(); });
    auto* colours = new QMenu("Kolory", this);
    auto* colourGroup = new QActionGroup(this);
    // The tag is the controller's colour depth: positive for black and white or greys, negative
    // for colours, so 16 greys and 16 colours stay distinct as 16 and -16. If the current depth
    // matches no tag, no entry starts checked.
    for (auto [text, tag] : {std::pair{"Dwa kolory (czarny/bialy)", 2}, std::pair{"16 odcieni szarości", 16},
                             std::pair{"256 odcieni szarości", 256}, std::pair{"16 kolorów", -16},
                             std::pair{"256 kolorów", -256}}) {
        QAction* a = colours->addAction(QString::fromUtf8(text));
        a->setCheckable(true);
        a->setChecked(tag == c.ColourDepth);
        colourGroup->addAction(a);
        connect(a, &QAction::triggered, this, [&c, tag = tag] { c.SetColourDepth(tag); });
    }
    auto* colourButton = new QToolButton(bar);
    colourButton->setText("Kolory");
    colourButton->setMenu(colours);
    colourButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(colourButton);

    tool("Usuń punkt wpasowania rastra", [this, &c] {
        const int row = tabela()->currentRow() < 0 ? 0 : tabela()->currentRow();
        c.ActiveRow = row;
        c.DeletePoint();
        c.Rows[static_cast<std::size_t>(row)].ResidualX = c.Rows[static_cast<std::size_t>(row)].ResidualY =
            kavro::raster::FitNoValue;
        refresh();
    });
    tool("Powiększ raster", [forward] { forward("Powiększ raster"); });
    tool("Pomniejsz raster", [forward] { forward("Pomniejsz raster"); });
    auto* fitGroup = new QActionGroup(this);
    // Choosing a kind only stores it; existing results stay until a computing command is run. The
    // group makes the two choices exclusive.
    QAction* helmert = tool("Transformacja Helmerta", [&c] { c.Kind = FitKind::Helmert; });
    QAction* affine = tool("Transformacja afiniczna", [&c] { c.Kind = FitKind::Affine; });
    for (QAction* a : {helmert, affine}) {
        a->setCheckable(true);
        fitGroup->addAction(a);
    }
    (c.Kind == FitKind::Helmert ? helmert : affine)->setChecked(true);
    tool("Oblicz współczynniki", [this] {
        fit_.Compute(true);
        refresh();
    });
    tool("&Wpasuj raster", [this] {
        fit_.FitRaster();
        refresh();
    });
    tool("Lupa", [forward] { forward("Lupa"); });
    tool("Wpasuj &lista", [this] {
        // An unset callback counts as a cancelled choice, and no task is fitted.
        const auto tasks = AskTasks ? AskTasks() : std::nullopt;
        if (tasks) fit_.FitTasks(*tasks);
    });
    // Closes the top-level window that holds this widget, which may be a frame around it.
    tool("&Zamknij", [this] { window()->close(); });

    // The commands down the left side, as in the fitting window.
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(bar);
    box->addWidget(content_, 1);

    QPointer<TSWD_DLG> self(this);
    tabela()->setItemDelegate(new SheetCellDelegate(
        [self](int row, int col) {
            // After the grid has taken the value in.
            QTimer::singleShot(0, [self, row, col] {
                if (self) self->moveToNextCell(row, col);
            });
        },
        tabela()));
    // Covers keys that reach the grid itself; an open editor is a separate widget whose keys go to
    // the delegate.
    tabela()->installEventFilter(this);
    content_->OnCaptionChanged = [this] {
        setWindowTitle(content_->windowTitle());
        if (OnCaptionChanged) OnCaptionChanged();
    };
    refresh();
    setWindowTitle("SWDE");
}

TSWD_DLG::~TSWD_DLG() { Closing(); }

// Can be called ahead of destruction, and the destructor calls it again; saved_ lets only the
// first call write. Points changed after that call are therefore not saved.
void TSWD_DLG::Closing() {
    if (saved_) return;
    saved_ = true;
    fit_.SavePoints();
}

QTableWidget* TSWD_DLG::tabela() const { return content_->tabela(); }

// The text must match exactly, including any ampersand, as in "&Zamknij". Since findChildren also
// descends into the embedded view, where "Lupa" exists too, each match is checked by walking up
// its parents. Returns null if nothing matches.
QAction* TSWD_DLG::FindAction(const QString& text) const {
    // The window's own, not those of the fitting window's hidden commands.
    auto inContent = [this](const QObject* o) {
        for (; o; o = o->parent())
            if (o == content_) return true;
        return false;
    };
    for (QAction* a : findChildren<QAction*>())
        if (a->text() == text && !inContent(a)) return a;
    return nullptr;
}

bool TSWD_DLG::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tabela() && event->type() == QEvent::KeyPress && storesAndMoves(static_cast<QKeyEvent*>(event))) {
        moveToNextCell(tabela()->currentRow(), tabela()->currentColumn());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Searches to the right and then down, row by row, for an editable cell. In a grid of 6 columns,
// leaving row 2, column 5 starts at column 6, so the inner loop does nothing and the search goes
// on at row 3, column 0. It does not wrap to the top: with no editable cell left, the cursor
// stays. Cells without an item are passed over.
void TSWD_DLG::moveToNextCell(int row, int col) {
    QTableWidget* t = tabela();
    // A found terrain number has moved the cursor on already.
    if (t->currentRow() != row || t->currentColumn() != col) return;
    for (int r = row, c = col + 1; r < t->rowCount(); ++r, c = 0)
        for (; c < t->columnCount(); ++c) {
            QTableWidgetItem* it = t->item(r, c);
            if (it && (it->flags() & Qt::ItemIsEditable)) {
                t->setCurrentCell(r, c);
                return;
            }
        }
}

void TSWD_DLG::refresh() {
    content_->RefreshTable();
    content_->Redraw();
    // Without a raster name the present title is kept.
    if (!fit_.Controller().RasterName().empty()) setWindowTitle(qs(fit_.Controller().Caption()));
}
