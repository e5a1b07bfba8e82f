/*
 * Edits one parcel or land use as a numbered list of boundary points and loads, stores, measures
 * and reports it. The data live in editor_, whose list counts rows from 1; the grid is a view of
 * it, refilled by showRows, while cellEdited carries typed cells back. The flag filling_ separates
 * the two directions, so a refill is not taken for typing. The point table is borrowed from the
 * environment's table store and given back when another is taken or the window dies; a null table_
 * means working without one, with loading, storing and adjustment disabled. Entering the first
 * point's number again closes the ring, which stores the object and then clears the form.
 */
#include "cadastre/window/Tfrmdzialki.h"

#include <QAction>
#include <algorithm>
#include <cmath>
#include <functional>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "cadastre/parceloptions.h"
#include "cadastre/parcelpreview.h"
#include "cadastre/parcelreport.h"
#include "cadastre/window/Tco_dr_dz_frm.h"
#include "cadastre/window/Tfrmopendz.h"
#include "cadastre/window/Tfrmwyrownanie.h"
#include "cadastre/window/Trenum_dlg.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/pointstore/TPolStr.h"
#include "core/reports/markup.h"
#include "platform/fs/fs.h"
#include "platform/ui/ui.h"
#include "settings/options.h"

using kavro::cadastre::BoundaryRow;
using kavro::cadastre::NoValue;

// Does not own the window. CreateForMap sets it, and closing or destroying that same window clears
// it.
Tfrmdzialki* CurrentParcelWindow = nullptr;

namespace {

// Values from NoValue upwards show as an empty cell.
QString parcelCell(double v, int decimals) {
    return v < NoValue ? QString::fromStdString(kavro::cadastre::FormatFixed(v, decimals)) : QString();
}

// Accepts a decimal comma or point: "12,5" gives 12.5. Empty or unreadable text gives NoValue,
// which parcelCell shows as blank again.
double parcelNumber(const QString& text) {
    QString t = text.trimmed();
    t.replace(',', '.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : NoValue;
}

// The window shrunk for the life of a message or a dialog.
class ParcelWindowShrink {
public:
    // Instances may be nested, for example a message inside a dialog; maly and duzy count them,
    // and the outermost one restores the window.
    explicit ParcelWindowShrink(Tfrmdzialki* w) : w_(w) { w_->maly(); }
    ~ParcelWindowShrink() { w_->duzy(); }
    ParcelWindowShrink(const ParcelWindowShrink&) = delete;
    ParcelWindowShrink& operator=(const ParcelWindowShrink&) = delete;

private:
    Tfrmdzialki* w_;
};

// The cell editors: Tab, Shift+Tab, Enter, Up and Down end the edit with the
// typed value and then move as the window moves on that key.
class ParcelGridDelegate : public QStyledItemDelegate {
public:
    ParcelGridDelegate(QObject* parent, std::function<void(int)> moved)
        : QStyledItemDelegate(parent), moved_(std::move(moved)) {}

protected:
    // Handles keys while a cell editor is open; without one they go to Tfrmdzialki::eventFilter.
    // Both end in gridKey.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* editor = qobject_cast<QWidget*>(watched);
        if (editor && event->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(event);
            // Keypad and Shift are masked out, so the keypad's Enter works and Tab with Shift is
            // recognised. With Ctrl or Alt held the key is left to the base class.
            const Qt::KeyboardModifiers m = k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
            const bool shift = k->modifiers() & Qt::ShiftModifier;
            const int key = k->key();
            const bool moves = key == Qt::Key_Tab || key == Qt::Key_Backtab ||
                               (!shift && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Up ||
                                           key == Qt::Key_Down));
            if (m == Qt::NoModifier && moves) {
                // The order matters: committing runs cellEdited, which may append a row or mark
                // the point as found, and the move that follows depends on both.
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                moved_(key == Qt::Key_Tab && shift ? Qt::Key_Backtab : key);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    std::function<void(int)> moved_;
};

constexpr int kPreviewWidth = 120;
constexpr int kPreviewHeight = 100;
constexpr int kPreviewButton = 16;

}  // namespace

// The window deletes itself on closing, so it must be created with new and not be used afterwards.
// Signals are connected before editor_ exists, which is why several handlers test it.
Tfrmdzialki::Tfrmdzialki(QWidget* owner, char kind, const std::string& tableName, const kavro::cadastre::CadastreEnv& env)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), env_(env) {
    setObjectName("frmdzialki");
    setAttribute(Qt::WA_DeleteOnClose);
    // Holds the whole content, so that hiding this one widget lets the window shrink. Its layout
    // also takes over the widgets created below with the window as parent.
    body_ = new QWidget(this);
    toolbar = new QToolBar(body_);
    const auto add = [&](const char* hint, const char* name, auto fn) {
        QAction* a = toolbar->addAction(QString::fromUtf8(hint));
        a->setObjectName(name);
        a->setToolTip(QString::fromUtf8(hint));
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    add("Nowe dane", "SpeedButton1", [this] { NewData(); });
    // Actions collected in tableActions_ need the point table and are disabled while there is
    // none.
    tableActions_.push_back(add("Wczytaj obiekt", "openbtn", [this] { LoadObject(); }));
    tableActions_.push_back(add("Zapisz obiekt", "savebtn", [this] { StoreObject(); }));
    tableActions_.push_back(add("Wyrównanie powierzchni", "SpeedButton2", [this] { AreaAdjustment(); }));
    add("Wykonaj obliczenia", "oblbtn", [this] {
        Compute();
        bool yes = false;
        {
            // The inner block ends the shrinking before the report is made, so the window is back
            // at full size by then.
            ParcelWindowShrink shrink(this);
            yes = AskSaveReport("Obliczenia", "Pyt_rap", false);
        }
        if (yes) Report(true);
    });
    add("Raport", "rap_btn", [this] { Report(true); });
    add("Drukuj wyniki", "printbtn", [this] { Report(false); });
    add("Opcje", "co_druk", [this] { Options(); });
    add("Rysunek", "rysbtn", [this] { kavro::sketch::RunSketchCommand(kavro::cadastre::ParcelSketch(editor_->List.Ring())); });
    add("Wklej współrzędne", "PasteBtn", [this] { Paste(); });
    add("Eksport do pliku tekstowego", "SpeedButton4", [this] {
        QString f;
        {
            ParcelWindowShrink shrink(this);
            f = QFileDialog::getSaveFileName(this, QString(), QString(), "*.txt");
        }
        // Adds the extension only when missing: "a" becomes "a.txt", while "A.TXT" stays.
        if (!f.isEmpty()) ExportText((f.endsWith(".txt", Qt::CaseInsensitive) ? f : f + ".txt").toStdString());
    });
    add("Import z pliku tekstowego", "SpeedButton7", [this] {
        QString f;
        {
            ParcelWindowShrink shrink(this);
            f = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("Pliki tekstowe (*.txt)"));
        }
        if (!f.isEmpty()) ImportText(f.toStdString());
    });
    add("Przenumerowanie punktów obiektu", "SpeedButton6", [this] { RenumberPoints(); });
    add("Zamknij moduł", "koniecbtn", [this] { close(); });

    auto* head = new QHBoxLayout;
    numer_sf = new QLineEdit(this);
    numer_sf->setObjectName("numer_sf");
    numer_sf->setMaxLength(20);
    pow_ew = new QLineEdit(this);
    pow_ew->setObjectName("pow_ew");
    pow_ew->setMaxLength(14);
    pow_ew->setAlignment(Qt::AlignRight);
    Pnl_pow = new QLabel(this);
    Pnl_pow->setObjectName("Pnl_pow");
    pnl_rz = new QLabel(this);
    pnl_rz->setObjectName("pnl_rz");
    Label3 = new QLabel(this);
    Label3->setObjectName("Label3");
    head->addWidget(new QLabel(QStringLiteral("Nr:"), this));
    head->addWidget(numer_sf);
    head->addWidget(new QLabel(QStringLiteral("P="), this));
    head->addWidget(Pnl_pow);
    head->addWidget(new QLabel(QStringLiteral("P rz.="), this));
    head->addWidget(pnl_rz);
    auto* ewLabel = new QLabel(QStringLiteral("P.ew.="), this);
    ewLabel->setObjectName("ewLabel");
    head->addWidget(ewLabel);
    head->addWidget(pow_ew);
    head->addWidget(Label3);
    auto* usun = new QAction(QStringLiteral("Usuń"), this);
    usun->setObjectName("Button5");
    connect(usun, &QAction::triggered, this, [this] { NewData(); });
    toolbar->addAction(usun);
    connect(numer_sf, &QLineEdit::editingFinished, this, [this] { takeHeaderValues(); });
    connect(pow_ew, &QLineEdit::editingFinished, this, [this] { takeHeaderValues(); });
    connect(numer_sf, &QLineEdit::returnPressed, this, [this] { grid->setFocus(); });
    connect(pow_ew, &QLineEdit::returnPressed, this, [this] { grid->setFocus(); });

    grid = new QTableWidget(this);
    grid->setObjectName("grid");
    grid->setColumnCount(7);
    grid->setHorizontalHeaderLabels({"Lp", "Numer", "X", "Y", "Cz_p", "Cz_o", "Odch"});
    grid->horizontalHeaderItem(4)->setToolTip(QStringLiteral("Czołówka pomierzona"));
    grid->horizontalHeaderItem(5)->setToolTip(QStringLiteral("Czołówka obliczona"));
    grid->horizontalHeaderItem(6)->setToolTip(QStringLiteral("Odchyłka"));
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    grid->setItemDelegate(new ParcelGridDelegate(grid, [this](int key) {
        // The focus returns to the grid first, since the editor that held it is closing; gridKey
        // may then move it on to the number field.
        grid->setFocus();
        gridKey(key);
    }));
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QTableWidget::cellChanged, this, &Tfrmdzialki::cellEdited);
    connect(grid, &QTableWidget::currentCellChanged, this, &Tfrmdzialki::currentCellMoved);
    grid->installEventFilter(this);
    // A click on a heading or on a row number moves the active cell there.
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        if (c >= 1 && grid->rowCount() > 0) grid->setCurrentCell(std::max(grid->currentRow(), 0), c);
    });
    // The Lp column holds no data, so a click there picks the row but returns to the data column
    // used last.
    connect(grid, &QTableWidget::cellClicked, this, [this](int r, int c) {
        if (c == 0) grid->setCurrentCell(r, dataColumn_);
    });

    // The preview and its button belong to no layout; they float over the grid, and placePreview
    // positions them.
    Prys = new QLabel(body_);
    Prys->setObjectName("Prys");
    Prys->setFrameShape(QFrame::Box);
    Prys->setFixedSize(kPreviewWidth, kPreviewHeight);
    btnrys = new QToolButton(body_);
    btnrys->setObjectName("btnrys");
    btnrys->setCheckable(true);
    btnrys->setFixedSize(kPreviewButton, kPreviewButton);
    btnrys->setToolTip(QStringLiteral("Rysunek"));
    // Set before the toggled signal is connected, so the picture's visibility has to be set
    // separately below.
    btnrys->setChecked(kavro::cadastre::ReadParcelPreviewShown());
    Prys->setVisible(btnrys->isChecked());
    connect(btnrys, &QToolButton::toggled, this, [this](bool on) {
        Prys->setVisible(on);
        placePreview();
        DrawPreview();
    });

    popup = new QMenu(this);
    // A shortcut works only through a widget that carries its action, so each one is added to the
    // window as well as to the menu. Ctrl+C loads and Ctrl+Z stores here, unlike their usual
    // meaning.
    const auto item = [&](const char* caption, const char* key, auto fn) {
        QAction* a = popup->addAction(QString::fromUtf8(caption));
        a->setShortcut(QKeySequence(QString::fromUtf8(key)));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, fn);
        addAction(a);
        return a;
    };
    item("&Nowe dane", "Ctrl+N", [this] { NewData(); });
    tableActions_.push_back(item("W&czytaj zadanie", "Ctrl+C", [this] { LoadObject(); }));
    tableActions_.push_back(item("&Zapisz zadanie", "Ctrl+Z", [this] { StoreObject(); }));
    item("&Oblicz", "Ctrl+O", [this] { Compute(); });
    item("R&aport", "Ctrl+A", [this] { Report(true); });
    item("&Drukuj wyniki", "Ctrl+D", [this] { Report(false); });
    item("&Wstaw linie", "Ctrl+W", [this] { InsertRow(); });
    item("&Kasuj linie", "Ctrl+K", [this] { DeleteRow(); });
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popup->popup(grid->viewport()->mapToGlobal(p)); });

    auto* status = new QHBoxLayout;
    pedycja = new QLabel(this);
    pedycja->setObjectName("pedycja");
    pmod = new QLabel(this);
    pmod->setObjectName("pmod");
    pz = new QLabel(this);
    pz->setObjectName("pz");
    status->addWidget(pedycja);
    status->addWidget(pmod);
    status->addWidget(pz);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(body_);
    auto* l = new QVBoxLayout(body_);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(toolbar);
    l->addLayout(head);
    l->addWidget(grid, 1);
    l->addLayout(status);

    // Runs out 100 ms after an automatic store: it lifts the guard of storeOnce and empties the
    // form for the next object.
    t1 = new QTimer(this);
    t1->setSingleShot(true);
    t1->setInterval(100);
    connect(t1, &QTimer::timeout, this, [this] {
        autoStorePending_ = false;
        NewData();
    });

    // takeTable comes first because it creates editor_, which the following calls use.
    // ApplyOptions follows setKind, so the settings are built for the right kind.
    takeTable(tableName);
    setKind(kind);
    ApplyOptions();
    NewData();
    showTableState();
}

Tfrmdzialki::~Tfrmdzialki() {
    releaseTable();
    if (CurrentParcelWindow == this) CurrentParcelWindow = nullptr;
}

// Opens at the top left of the work area, or at 0, 0 when that is empty. The returned pointer is
// valid only until the window closes.
Tfrmdzialki* Tfrmdzialki::CreateForMap(QWidget* owner, char kind, const std::string& tableName,
                                       const kavro::cadastre::CadastreEnv& env, const QRect& workArea) {
    auto* w = new Tfrmdzialki(owner, kind, tableName, env);
    w->move(workArea.isEmpty() ? QPoint(0, 0) : workArea.topLeft());
    w->resize(580, 216 + 200);
    CurrentParcelWindow = w;
    w->show();
    return w;
}

// Gives back the old table and starts a new editor, so rows not stored are dropped. A read-only
// table is returned at once and leaves table_ null. An editor exists afterwards in every case,
// with or without a table.
void Tfrmdzialki::takeTable(const std::string& tableName) {
    releaseTable();
    tableName_ = tableName;
    if (env_.Tables) table_ = env_.Tables->AcquireTable(tableName);
    if (table_ && table_->Points.isReadOnly()) releaseTable();
    kavro::cadastre::ParcelEditorSettings s =
        env_.Options ? kavro::cadastre::EditorSettingsFrom(*env_.Options, kind_, kavro::cadastre::ReadParcelOptions())
                     : kavro::cadastre::ParcelEditorSettings{};
    editor_ = std::make_unique<kavro::cadastre::ParcelEditor>(table_.get(), s);
}

// The store is told before the pointer is reset, since it needs the table's address. A second call
// finds table_ null and does nothing.
void Tfrmdzialki::releaseTable() {
    if (table_ && env_.Tables) env_.Tables->ReleaseTable(table_.get());
    table_.reset();
}

void Tfrmdzialki::setKind(char kind) {
    // Kept strictly as a small 'd' or 'u': StoreObject derives the capital letter from it by
    // arithmetic.
    kind_ = kind == 'u' ? 'u' : 'd';
    editor_->Settings.Kind = kind_;
    setWindowTitle(QString::fromUtf8(kind_ == 'u' ? "Użytki dla mapy :" : "Działki dla mapy :") +
                   QString::fromStdString(tableName_));
}

void Tfrmdzialki::ApplyOptions() {
    if (env_.Options) {
        // The parcel options come from their own dialog, so the current ones are carried over
        // while the rest is rebuilt from the environment.
        const kavro::cadastre::ParcelOptions parcel = editor_->Settings.Options;
        editor_->Settings = kavro::cadastre::EditorSettingsFrom(*env_.Options, kind_, parcel);
    }
    Label3->setText(QString::fromStdString(editor_->Settings.AreaUnit));
    const int s = std::max(1, editor_->Settings.GridFontSize);
    QFont f = grid->font();
    f.setPointSize(s);
    grid->setFont(f);
    grid->verticalHeader()->setMinimumSectionSize(1);
    // Row height and column widths follow the font size: at 9 points a row is 22.5, rounded to 23
    // pixels, and the Numer column 11 * 9 = 99.
    grid->verticalHeader()->setDefaultSectionSize(static_cast<int>(std::lround(2.5 * s)));
    const int widths[7] = {4, 11, 11, 11, 7, 7, 5};
    for (int c = 0; c < 7; ++c) grid->setColumnWidth(c, widths[c] * s);
    showRows();
}

void Tfrmdzialki::message(const std::string& text) {
    ParcelWindowShrink shrink(this);
    kavro::ui::showInformation(text);
}

// Only the outermost call saves the geometry; a nested one would save the shrunken size. The
// content is hidden before resizing because its minimum size would hold the window open.
void Tfrmdzialki::maly() {
    if (shrinkDepth_++ > 0) return;
    saved_ = geometry();
    body_->hide();
    setMinimumSize(0, 0);
    resize(180, 0);
    move(0, 0);
}

// Restores the window when the count returns to zero: after two calls of maly the first call here
// only lowers it to 1. A call without a matching maly is ignored.
void Tfrmdzialki::duzy() {
    if (shrinkDepth_ == 0 || --shrinkDepth_ > 0) return;
    body_->show();
    setGeometry(saved_);
}

void Tfrmdzialki::showTableState() {
    for (QAction* a : tableActions_) a->setEnabled(table_ != nullptr);
    pz->setText(QString::fromStdString(tableName_) +
                (table_ ? QString() : QString::fromUtf8(" - tylko do odczytu")));
}

// Puts the picture and its button in the lower right corner of the grid, left of a visible scroll
// bar. QRect::right() is the last pixel inside, hence the + 1: with right at 500 a picture 120
// wide covers 381 to 500. The button is raised last, so it stays reachable on top of the picture.
void Tfrmdzialki::placePreview() {
    if (!Prys || !grid) return;
    const QRect g = grid->geometry();
    const int sb = grid->verticalScrollBar()->isVisible() ? grid->verticalScrollBar()->width() : 0;
    const int right = g.right() - sb - 1;
    const int bottom = g.bottom() - 1;
    btnrys->move(right - kPreviewButton + 1, bottom - kPreviewButton + 1);
    Prys->move(right - kPreviewWidth + 1, bottom - kPreviewHeight + 1);
    Prys->raise();
    btnrys->raise();
}

// Redraws from the current list even while the picture is hidden. When no outline can be fitted
// the field stays white.
void Tfrmdzialki::DrawPreview() {
    if (!Prys || !editor_) return;
    im = QImage(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32);
    im.fill(Qt::white);
    const kavro::cadastre::ParcelPreview p =
        kavro::cadastre::FitParcelPreview(editor_->List.Rows, kPreviewWidth, kPreviewHeight);
    if (p.Drawn() && !p.Ring.empty()) {
        QPainter painter(&im);
        painter.setPen(QPen(Qt::black, 1));
        QFont f = painter.font();
        f.setPixelSize(8);
        painter.setFont(f);
        for (const kavro::cadastre::PreviewPoint& pt : p.Ring)
            painter.drawText(pt.Column + 2, pt.Row - 2, QString::fromStdString(pt.Number));
        for (std::size_t i = 0; i < p.Ring.size(); ++i) {
            const kavro::cadastre::PreviewPoint& a = p.Ring[i];
            // The remainder joins the last point to the first: with four points, index 3 connects
            // to 0.
            const kavro::cadastre::PreviewPoint& b = p.Ring[(i + 1) % p.Ring.size()];
            painter.drawLine(a.Column, a.Row, b.Column, b.Row);
            painter.drawEllipse(QPoint(a.Column, a.Row), 1, 1);
        }
    }
    Prys->setPixmap(QPixmap::fromImage(im));
}

void Tfrmdzialki::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placePreview();
}

// Takes the grid's navigation keys before the table widget does; a key gridKey declines is passed
// on. Backtab is checked separately because it normally arrives with Shift held.
bool Tfrmdzialki::eventFilter(QObject* watched, QEvent* e) {
    if (watched == grid && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() == Qt::NoModifier || k->modifiers() == Qt::KeypadModifier)
            if (gridKey(k->key())) return true;
        if (k->key() == Qt::Key_Backtab && (k->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier)
            if (gridKey(Qt::Key_Backtab)) return true;
    }
    if (watched == grid && e->type() == QEvent::Resize) placePreview();
    return QWidget::eventFilter(watched, e);
}

// Moves the active cell and returns true when the key is used up. Here g is the grid row from 0
// and r = g + 1 the list row.
bool Tfrmdzialki::gridKey(int key) {
    if (!editor_) return false;
    // Rows appended by the edit that just ended are shown first.
    if (grid->rowCount() != editor_->List.LastRow()) showRows();
    const int g = grid->currentRow();
    const int c = std::max(grid->currentColumn(), 1);
    const int r = g + 1;
    const int last = editor_->List.LastRow();
    const bool numbered = r >= 1 && r <= last && !editor_->List.Rows[static_cast<std::size_t>(r)].Number.empty();
    // The flag is consumed by whichever key comes next, so a found number affects one move only.
    const bool found = skipCoordinates_ && c == 1;
    skipCoordinates_ = false;
    // The number of the next row; below the last numbered row one is
    // appended when `append`.
    const auto nextRow = [&](bool append) {
        // Stepping past the end adds a row only below one that has a number, so empty rows do not
        // pile up.
        if (g + 1 >= grid->rowCount() && append && numbered && editor_->List.AppendRow()) showRows();
        if (g + 1 < grid->rowCount()) grid->setCurrentCell(g + 1, 1);
        return true;
    };
    const bool dpom = editor_->Settings.Options.D_pom;
    switch (key) {
    case Qt::Key_Up:
        if (g > 0) {
            grid->setCurrentCell(g - 1, c);
            return true;
        }
        // From the top row, Up leaves the grid for the number field; Enter there leads back.
        numer_sf->setFocus();
        return true;
    case Qt::Key_Down:
        if (g + 1 < grid->rowCount()) {
            // An unused row is typed from its number.
            const bool unused = editor_->List.Rows[static_cast<std::size_t>(r + 1)].Number.empty();
            grid->setCurrentCell(g + 1, unused ? 1 : c);
            return true;
        }
        return nextRow(true);
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The next cell to type: a number found in the table skips its
        // coordinates; the front is typed only when the options edit it.
        if (g < 0) return true;
        // Columns go 1, 2, 3 and on to the next row, or 1, 2, 3, 4 when D_pom is set; after a
        // found number, from 1 straight to 4 or the next row. Leaving column 3 appends nothing
        // here, because cellEdited has already added the row if Y was typed in the last one.
        if (c == 1 && !found) grid->setCurrentCell(g, 2);
        else if (c == 2) grid->setCurrentCell(g, 3);
        else if ((c == 1 || c == 3) && dpom) grid->setCurrentCell(g, 4);
        else nextRow(c > 3);
        return true;
    case Qt::Key_Backtab:
        if (g >= 0 && c > 1) grid->setCurrentCell(g, c - 1);
        return true;
    case Qt::Key_Delete:
        if (r < 1 || r > last) return false;
        DeleteRow();
        // The row count may have dropped, so the cursor is limited to the last remaining row and
        // keeps its column.
        grid->setCurrentCell(std::min(g, grid->rowCount() - 1), c);
        return true;
    default:
        return false;
    }
}

// Shows list row r in grid row r - 1. Call it only while filling_ is set, because setText reports
// each changed cell to cellEdited.
void Tfrmdzialki::showRow(int r) {
    const BoundaryRow& row = editor_->List.Rows[static_cast<std::size_t>(r)];
    const int d = editor_->Settings.XYDecimals;
    const int g = r - 1;
    const bool dpom = editor_->Settings.Options.D_pom;
    const QString cells[7] = {QString::number(r),
                              QString::fromStdString(row.Number),
                              parcelCell(row.X, d),
                              parcelCell(row.Y, d),
                              parcelCell(row.MeasuredFront, 2),
                              parcelCell(row.ComputedFront, 2),
                              parcelCell(row.Deviation, 2)};
    for (int c = 0; c < 7; ++c) {
        QTableWidgetItem* it = grid->item(g, c);
        if (!it) {
            it = new QTableWidgetItem;
            grid->setItem(g, c, it);
        }
        it->setText(cells[c]);
        // Lp and the computed columns cannot be edited; Cz_p can only while D_pom is set.
        const bool editable = c >= 1 && c <= 3 ? true : (c == 4 && dpom);
        it->setFlags(editable ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable)
                              : (Qt::ItemIsEnabled | Qt::ItemIsSelectable));
        if (!editable) it->setBackground(palette().button());
    }
}

// The list is the master: the grid's row count and texts are overwritten from it, and the preview
// follows.
void Tfrmdzialki::showRows() {
    if (!editor_) return;
    filling_ = true;
    grid->setRowCount(editor_->List.LastRow());
    for (int r = 1; r <= editor_->List.LastRow(); ++r) showRow(r);
    filling_ = false;
    DrawPreview();
}

void Tfrmdzialki::takeHeaderValues() {
    editor_->ParcelNumber = numer_sf->text().left(20).toStdString();
    // An empty field means an area of 0, while text that is not a number gives NoValue.
    editor_->RegisteredArea = pow_ew->text().trimmed().isEmpty() ? 0 : parcelNumber(pow_ew->text());
}

// With no data the message appears first, and the fields are still refreshed afterwards.
void Tfrmdzialki::showAreas() {
    const kavro::cadastre::ParcelAreas a = editor_->ComputeArea();
    if (a.NoData) message("Brak danych");
    const int d = editor_->Settings.AreaDecimals;
    Pnl_pow->setText(parcelCell(a.Area, d));
    pnl_rz->setText(parcelCell(a.Real, d));
    Label3->setText(QString::fromStdString(editor_->Settings.AreaUnit));
}

// Empties the editor and the form without touching the point table, and puts the cursor on the
// first row's number.
void Tfrmdzialki::NewData() {
    editor_->Clear();
    numer_sf->clear();
    showTableState();
    pedycja->clear();
    Pnl_pow->clear();
    pnl_rz->clear();
    showRows();
    grid->setCurrentCell(0, 1);
}

// Takes the table anew when the name differs or none is held, so a table that was read-only before
// gets another try. The kind is set afterwards, on the editor that takeTable may just have
// created. Without a table nothing is loaded.
void Tfrmdzialki::LoadParcel(std::int32_t idO, std::int32_t layerNr, char kind, const std::string& tableName) {
    if (tableName != tableName_ || !table_) {
        takeTable(tableName);
        showTableState();
    }
    setKind(kind);
    if (!table_) return;
    editor_->LoadParcel(idO, layerNr);
    numer_sf->setText(QString::fromStdString(editor_->ParcelNumber));
    // The registered area and its caption appear only if the loaded data have that field.
    pow_ew->setVisible(editor_->HasRegisteredField);
    if (auto* l = findChild<QLabel*>("ewLabel")) l->setVisible(editor_->HasRegisteredField);
    pow_ew->setText(parcelCell(editor_->RegisteredArea, editor_->Settings.AreaDecimals));
    pedycja->setText(QString::fromUtf8("Działka w edycji: ") + QString::fromStdString(editor_->ParcelNumber));
    Pnl_pow->clear();
    pnl_rz->clear();
    showRows();
}

// Needs table_; the actions leading here are disabled without it. A text from CheckLayer is the
// reason for refusing, and a negative id means that nothing was chosen.
void Tfrmdzialki::LoadObject() {
    const std::string check = editor_->CheckLayer();
    if (!check.empty()) {
        message(check);
        return;
    }
    std::int32_t id = -1;
    {
        ParcelWindowShrink shrink(this);
        id = Tfrmopendz::Choose(this, *table_, editor_->Layer(), env_);
    }
    if (id < 0) return;
    LoadParcel(id, editor_->Layer().Nr, kind_, tableName_);
    // Removes the "in edit" caption that LoadParcel sets, so it stays only when LoadParcel is
    // called directly.
    pedycja->clear();
}

void Tfrmdzialki::StoreObject() {
    // A toolbar click need not take the focus from a header field, so its text may not have been
    // taken over yet.
    takeHeaderValues();
    // Read before storing, because the store may change the editor's current object while the
    // redraw below needs the previous one.
    const std::int32_t old = editor_->CurrentObject;
    PointStoreSession session;
    session.Hooks = env_.Hooks;
    const kavro::cadastre::ParcelStoreOutcome out = editor_->StoreParcel(numer_sf->text().left(20).toStdString(), session);
    for (const std::string& n : out.Notes) message(n);
    if (!out.Error.empty()) message(out.Error);
    if (out.Stored && env_.DrawElement) {
        // Subtracting 32 gives the capital letter, 'd' to 'D' and 'u' to 'U'. The previous object
        // is passed with the capital, then the stored one with the small letter.
        if (old >= 0) env_.DrawElement(tableName_, old, static_cast<char>(kind_ - 32));
        env_.DrawElement(tableName_, out.IdO, kind_);
    }
    showRows();
    showAreas();
}

// The closing number can be noticed twice, by the cell edit and by leaving the row. The guard lets
// the first through and stays set until t1 has cleared the form. Without a table nothing happens.
void Tfrmdzialki::storeOnce() {
    if (autoStorePending_ || !table_) return;
    autoStorePending_ = true;
    StoreObject();
    t1->start();
}

void Tfrmdzialki::AreaAdjustment() {
    const std::string check = editor_->CheckLayer();
    if (!check.empty()) {
        message(check);
        return;
    }
    ParcelWindowShrink shrink(this);
    ShowAreaAdjustment(this, *table_, editor_->Layer(), editor_->Settings, env_);
}

void Tfrmdzialki::Compute() { showAreas(); }

// The header fields are read first, so the report carries values still being typed. The flag is
// passed on to the delivery: true from "Raport", false from "Drukuj wyniki".
void Tfrmdzialki::Report(bool file) {
    takeHeaderValues();
    editor_->ParcelNumber = numer_sf->text().left(20).toStdString();
    kavro::cadastre::DeliverCadastreReport(env_, editor_->Report(), file, tableName_);
}

void Tfrmdzialki::Options() {
    {
        ParcelWindowShrink shrink(this);
        ShowParcelPrintOptions(this, kind_);
    }
    // Read back whether or not OK was pressed; after Cancel this yields the options as stored. The
    // rows are shown again because D_pom decides whether Cz_p can be edited.
    editor_->Settings.Options = kavro::cadastre::ReadParcelOptions();
    showRows();
}

void Tfrmdzialki::Paste() {
    if (!env_.Clipboard || env_.Clipboard->Count() == 0) return;
    std::vector<kavro::cadastre::BoundaryList::PastedPoint> points;
    for (std::size_t i = 0; i < env_.Clipboard->Count(); ++i) {
        const ClipboardPoint& p = env_.Clipboard->Point(i);
        points.push_back({p.Numer, p.Code, p.X, p.Y});
    }
    editor_->List.Paste(points);
    showRows();
}

void Tfrmdzialki::ExportText(const std::string& path) {
    try {
        kavro::fs::writeFileAtomic(path, editor_->List.ExportText(editor_->Settings.XYDecimals));
    } catch (const kavro::fs::FsError& e) {
        // The window shrinks only for the error message; a successful export shows nothing.
        ParcelWindowShrink shrink(this);
        kavro::ui::showError(e.what());
    }
}

void Tfrmdzialki::ImportText(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) {
        ParcelWindowShrink shrink(this);
        kavro::ui::showError("Nie można odczytać pliku " + path);
        return;
    }
    // The form is cleared only once the file is open, so an unreadable file leaves the current
    // object in place.
    NewData();
    const kavro::cadastre::BoundaryList::ImportResult r =
        editor_->List.ImportText(f.readAll().toStdString(), editor_->Settings.Fronts);
    if (!r.Message.empty()) message(r.Message);
    showRows();
}

void Tfrmdzialki::RenumberPoints() {
    kavro::cadastre::RenumberParams p;
    bool accepted = false;
    {
        ParcelWindowShrink shrink(this);
        accepted = Trenum_dlg::Ask(this, p);
    }
    if (!accepted) return;
    editor_->Renumber(p);
    showRows();
}

void Tfrmdzialki::InsertRow() {
    const int a = grid->currentRow() + 1;
    // With no active cell currentRow() is -1, giving 0, which is raised to list row 1.
    if (editor_->List.InsertRow(std::max(a, 1), editor_->Settings.Fronts)) showRows();
}

void Tfrmdzialki::DeleteRow() {
    const int a = grid->currentRow() + 1;
    editor_->List.DeleteRow(a, editor_->Settings.Fronts);
    showRows();
}

// Takes a typed cell into the list, recomputes the fronts it affects and appends a row once the
// last row's final input is in. Changes made by showRows are ignored through filling_.
void Tfrmdzialki::cellEdited(int g, int c) {
    if (filling_ || !editor_) return;
    const int r = g + 1;
    if (r > editor_->List.LastRow()) return;
    pmod->setText(QStringLiteral("Zmodyfikowana"));
    BoundaryRow& row = editor_->List.Rows[static_cast<std::size_t>(r)];
    const QString text = grid->item(g, c)->text();
    const kavro::cadastre::FrontOptions& fronts = editor_->Settings.Fronts;
    const bool dpom = editor_->Settings.Options.D_pom;
    bool append = false;
    switch (c) {
    case 1: {
        row.Number = text.trimmed().left(15).toStdString();
        // With Zap set, repeating the first number closes the ring: after 10, 11, 12, typing 10 in
        // row 4 stores the object. The point is not looked up again, as it is the first one.
        if (table_ && editor_->Settings.Options.Zap && r > 2 && row.Number == editor_->List.Rows[1].Number) {
            storeOnce();
            return;
        }
        const bool found = editor_->LookUpRowPoint(r);
        editor_->ReadMeasuredFront(r);
        // A new point changes the front that ends at it as well as the one that starts there, so
        // the row before is computed here and the row itself below.
        editor_->List.ComputeFronts(r - 1, fronts);
        if (found) {
            skipCoordinates_ = true;
            append = r == editor_->List.LastRow();
        }
        break;
    }
    case 2:
        row.X = parcelNumber(text);
        break;
    case 3:
        row.Y = parcelNumber(text);
        // Y is the last input of a row unless D_pom makes it Cz_p; the matching case appends the
        // next row.
        append = !dpom && r == editor_->List.LastRow();
        break;
    case 4:
        row.MeasuredFront = parcelNumber(text);
        append = dpom && r == editor_->List.LastRow();
        break;
    default:
        break;
    }
    editor_->List.ComputeFronts(r, fronts);
    if (append) editor_->List.AppendRow();
    // Refilled later because the grid is still reporting this very cell. If a key moves on first,
    // gridKey notices the differing row count and refills at once.
    QTimer::singleShot(0, this, [this] { showRows(); });
}

// Follows the active cell, however it was moved: it skips coordinates already found and, when a
// row is left, finishes that row.
void Tfrmdzialki::currentCellMoved(int row, int column, int previousRow, int) {
    if (column >= 1) dataColumn_ = column;
    // Right after a number found in the table, the cursor does not stop in
    // its coordinates.
    if (skipCoordinates_ && !filling_ && row == previousRow && (column == 2 || column == 3)) {
        skipCoordinates_ = false;
        const bool dpom = editor_ && editor_->Settings.Options.D_pom;
        // Queued, because moving the cell again from inside its own change signal would nest the
        // two moves.
        QTimer::singleShot(0, this, [this, row, dpom] {
            if (dpom) grid->setCurrentCell(row, 4);
            else if (row + 1 < grid->rowCount()) grid->setCurrentCell(row + 1, 1);
        });
        return;
    }
    // Moving anywhere else cancels the skip, so an old match cannot affect a later move.
    if (!filling_ && (row != previousRow || column != 1)) skipCoordinates_ = false;
    if (filling_ || !editor_ || previousRow < 0 || previousRow == row) return;
    const int r = previousRow + 1;
    if (r > editor_->List.LastRow()) return;
    // X and Y edits compute only their own row's fronts; the row before it catches up here.
    editor_->List.ComputeFronts(r - 1, editor_->Settings.Fronts);
    const BoundaryRow& left = editor_->List.Rows[static_cast<std::size_t>(r)];
    // A closed ring is stored at once, unless the point table is read-only.
    if (table_ && !left.Number.empty() && r > 3 && left.Number == editor_->List.Rows[1].Number) {
        // Storing refills the grid and may open messages, so it waits until the grid's signal has
        // ended.
        QTimer::singleShot(0, this, [this] { storeOnce(); });
        return;
    }
    // At once: a later refill would reset an editor opened meanwhile.
    showRows();
}

void Tfrmdzialki::closeEvent(QCloseEvent* e) {
    kavro::cadastre::WriteParcelPreviewShown(btnrys->isChecked());
    // Cleared now because the deletion on closing comes later; the destructor repeats the test for
    // a window destroyed without being closed.
    if (CurrentParcelWindow == this) CurrentParcelWindow = nullptr;
    QWidget::closeEvent(e);
}
