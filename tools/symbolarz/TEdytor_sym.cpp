/*
 * Implements the symbol editor window: one symbol is shown in four scales, drawn with the mouse,
 * and kept in the library of its folder. Changes pass through two stages, from the drawings into
 * the stores in memory under a symbol number, and from the stores into the files, and each stage
 * has its own mark for unsaved work. Clicks in the large view drive a small state machine that
 * collects points until a figure is complete. After a change RedrawViews renders the pictures,
 * which the paint events merely copy. Whatever replaces the drawings must first settle their
 * unsaved changes.
 */
#include "tools/symbolarz/TEdytor_sym.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDrag>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <charconv>
#include <cmath>

#include "platform/fs/fs.h"
#include "platform/ui/ui.h"
#include "shell/startup/guard.h"
#include "tools/symbolarz/maintenance.h"
#include "tools/symbolarz/symbolview.h"

namespace kavro::symbolarz {

namespace tedytor_detail {

// Marks a drag as coming from a scale thumbnail. The data under it is not read on a drop; the
// source widget itself tells the window and the scale.
const char* const DragMime = "application/x-kavro-symbolarz-scale";
const char* const Changed = "Dane zostały zmienione. Zapisać zmiany ?";

QString u8(const char* s) { return QString::fromUtf8(s); }

// Gives the shortest digits that read back as the same number, so 2.5 appears as "2.5" without
// trailing zeros and with a point in every locale. 64 characters are ample for this form; a failed
// conversion would give an empty text.
QString shortest(double v) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, ec == std::errc() ? static_cast<int>(p - buf) : 0);
}

// Each button's id is its position in the list, so checkedId() can be used directly as a figure
// type or width number. A negative `checked` leaves all buttons off, and checkedId() is then -1.
QButtonGroup* radioGroup(QWidget* parent, QGroupBox* box, const std::vector<const char*>& items, int columns,
                         int checked) {
    auto* g = new QButtonGroup(parent);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setVerticalSpacing(0);
    // Rounded up, and filled column by column: 7 items in 2 columns need (7 + 1) / 2 = 4 rows, so
    // item 4 starts the second column at row 0.
    const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        auto* b = new QRadioButton(u8(items[static_cast<std::size_t>(i)]), box);
        g->addButton(b, i);
        grid->addWidget(b, i % rows, i / rows);
    }
    if (checked >= 0) g->button(checked)->setChecked(true);
    return g;
}

// Turns the position in the "Typ" group into the kind letter of a polyline, 1 ("wypełniony") into
// p for example. Anything out of range, such as -1 for no checked button, becomes the plain
// outline l.
char polylineKind(int typ) {
    static const char k[] = {'l', 'p', 'q', 'r'};
    return typ >= 0 && typ < 4 ? k[typ] : 'l';
}
// The same positions for circles, which have letters of their own; the outline e is the fallback.
char circleKind(int typ) {
    static const char k[] = {'e', 'k', 'm', 'n'};
    return typ >= 0 && typ < 4 ? k[typ] : 'e';
}

// The list dialog: deletes figures of a drawing.
class TSymbol_dane : public QDialog {
public:
    // Works on the caller's drawing by reference, not on a copy, so the drawing must outlive the
    // dialog.
    TSymbol_dane(SymbolDrawing& d, QWidget* parent) : QDialog(parent), d_(d) {
        setWindowTitle("Dialog");
        auto* layout = new QGridLayout(this);
        for (int i = 0; i < 3; ++i) {
            lists[i] = new QListWidget(this);
            layout->addWidget(lists[i], 0, i);
            auto* del = new QPushButton(u8("usuń"), this);
            layout->addWidget(del, 1, i);
            connect(del, &QPushButton::clicked, this, [this, i] { remove(i); });
        }
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        layout->addWidget(buttons, 2, 0, 1, 3);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        fill();
    }
    // Lines, circles and arcs in this order; remove() depends on the same positions.
    std::array<QListWidget*, 3> lists {};

private:
    // Counts from 1 and pads to two places, so index 0 reads " 1" and index 11 reads "12".
    static QString number(int i) { return QString::number(i + 1).rightJustified(2, ' '); }
    // Rebuilds all lists, because a deletion moves the later figures down by one. Row i must stay
    // figure i, since remove() uses the row as the index.
    void fill() {
        for (QListWidget* l : lists) l->clear();
        for (int i = 0; i < static_cast<int>(d_.Polylines.size()); ++i)
            lists[0]->addItem("linia nr. " + number(i) + "; typ - " + QChar(d_.Polylines[static_cast<std::size_t>(i)].Kind));
        for (int i = 0; i < static_cast<int>(d_.Circles.size()); ++i)
            lists[1]->addItem("okreg nr. " + number(i) + "; typ - " + QChar(d_.Circles[static_cast<std::size_t>(i)].Kind));
        for (int i = 0; i < static_cast<int>(d_.Arcs.size()); ++i) lists[2]->addItem("luk nr. " + number(i));
    }
    // Takes effect in the drawing at once, without waiting for the dialog to be closed. Without a
    // selected row currentRow() is -1 and nothing happens.
    void remove(int which) {
        const int row = lists[static_cast<std::size_t>(which)]->currentRow();
        if (row < 0) return;
        if (which == 0) d_.DeletePolyline(row);
        if (which == 1) d_.DeleteCircle(row);
        if (which == 2) d_.DeleteArc(row);
        d_.Changed = true;
        fill();
    }
    SymbolDrawing& d_;
};

}  // namespace tedytor_detail

using namespace tedytor_detail;

// ------------------------------------------------------------------ views

SymbolEditView::SymbolEditView(TEdytor_sym& owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setCursor(Qt::CrossCursor);
    // Without tracking, Qt reports moves only while a button is held, and the coordinates and the
    // rubber band would stand still between clicks.
    setMouseTracking(true);
    setMinimumSize(401, 403);
}

// The rubber band is painted over the finished picture, so a mouse move needs only a repaint and
// no new rendering.
void SymbolEditView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, Picture);
    owner_.DrawRubberBand(p);
}

void SymbolEditView::mousePressEvent(QMouseEvent* e) {
    RunGuarded([&] { owner_.ImMouseDown(e->position().toPoint(), e->button()); });
}

void SymbolEditView::mouseMoveEvent(QMouseEvent* e) { owner_.ImMouseMove(e->position().toPoint()); }

// The picture is made to the size of the view, so a new size calls for new pictures.
void SymbolEditView::resizeEvent(QResizeEvent*) { owner_.RedrawViews(); }

ScaleThumb::ScaleThumb(TEdytor_sym& owner, int scale, QWidget* parent) : QWidget(parent), owner_(owner), scale_(scale) {
    setFixedSize(100, 100);
    setAcceptDrops(true);
}

void ScaleThumb::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, Picture);
}

// The first press on a thumbnail only makes its scale current; a press on the current one starts a
// drag. A scale must therefore be selected before it can be copied elsewhere.
void ScaleThumb::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    if (owner_.CurrentScale() != scale_) {
        owner_.ImClick(scale_);
        return;
    }
    // The drag takes over the mime data, and Qt disposes of the drag object afterwards, so nothing
    // is deleted here. exec() returns only when the drag has ended.
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setData(DragMime, QByteArray::number(scale_));
    drag->setMimeData(mime);
    drag->setPixmap(QPixmap::fromImage(Picture.scaled(50, 50)));
    drag->exec(Qt::CopyAction);
}

// A drag from another process has no source widget here and is refused, as is a drop onto the same
// thumbnail. Thumbnails of other editor windows in this program are accepted, which allows copying
// between libraries.
bool ScaleThumb::accepts(const QObject* source) const {
    const auto* from = qobject_cast<const ScaleThumb*>(source);
    return from && from != this;
}

void ScaleThumb::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasFormat(DragMime) && accepts(e->source())) e->acceptProposedAction();
}

// Moves are answered separately from the entry, so the same test is made again.
void ScaleThumb::dragMoveEvent(QDragMoveEvent* e) {
    if (e->mimeData()->hasFormat(DragMime) && accepts(e->source())) e->acceptProposedAction();
}

// Checks the source anew, since the copy needs its owner and its scale.
void ScaleThumb::dropEvent(QDropEvent* e) {
    const auto* from = qobject_cast<const ScaleThumb*>(e->source());
    if (!from || from == this) return;
    owner_.Im_DragDrop(from->Owner(), from->Scale(), scale_);
    e->acceptProposedAction();
}

// ------------------------------------------------------------------ window

TEdytor_sym* TEdytor_sym::Open(const std::string& folder) {
    // Checked before loading, so the user is told which files a library folder must have. Every
    // failure in this method ends in a message and a null result, which the frame uses to lower
    // its window count.
    if (!LibraryFolderComplete(folder)) {
        ui::showError("W katalogu " + folder + " brak plików biblioteki symboli (sr__<skala>.dat i sr1_<skala>.d32 "
                      "lub sr1_<skala>.dat dla skal 1:500, 1:1000, 1:2000, 1:5000).");
        return nullptr;
    }
    try {
        ReadResult<SymbolEditor> ed = SymbolEditor::Load(folder);
        if (!ed) {
            ui::showError(ed.error() + "\nBiblioteki symboli z katalogu " + folder + " nie zostały otwarte.");
            return nullptr;
        }
        // The window has no parent and deletes itself on closing, so the caller shows it but does
        // not own it.
        return new TEdytor_sym(std::move(ed).value());
    } catch (const std::exception& e) {
        ui::showError(e.what());
        return nullptr;
    }
}

// Builds all controls first, then connects them, and only then shows the settings and draws, so
// that setting the initial choices starts no handler.
TEdytor_sym::TEdytor_sym(SymbolEditor editor, QWidget* parent) : QWidget(parent), ed_(std::move(editor)) {
    setWindowTitle("Edytor Symboli ver. 1.10");
    // Closing must destroy the window: the frame counts its windows by their destroyed signal.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* top = new QGridLayout(this);

    // The editing view and the navigation under it.
    auto* panel7 = new QWidget(this);
    auto* left = new QVBoxLayout(panel7);
    left->setContentsMargins(0, 0, 0, 0);
    Im = new SymbolEditView(*this, panel7);
    left->addWidget(Im, 1);
    auto* nav = new QHBoxLayout;
    Button12 = new QPushButton("Poprzedni symbol", panel7);
    Button7 = new QPushButton(u8("Następny symbol"), panel7);
    for (QPushButton* b : {Button12, Button7}) b->setMinimumHeight(34);
    nav->addWidget(Button12);
    nav->addWidget(Button7);
    left->addLayout(nav);
    top->addWidget(panel7, 0, 0, 2, 1);

    // The thumbnails, or the maintenance panel over them.
    TopRight = new QStackedWidget(this);
    auto* thumbs = new QWidget(TopRight);
    auto* tg = new QGridLayout(thumbs);
    tg->setContentsMargins(0, 0, 0, 0);
    static const char* const scaleLabels[] = {"Skala 1 : 500", "Skala 1 : 1000", "Skala 1 : 2000", "Skala 1 : 5000"};
    // Each scale takes two grid rows, label above picture. Scale 3, for instance, has its label in
    // row 2 and its picture in row 3, both in column 1.
    for (int c = 0; c < ScaleCount; ++c) {
        Thumbs[static_cast<std::size_t>(c)] = new ScaleThumb(*this, c, thumbs);
        Thumbs[static_cast<std::size_t>(c)]->setObjectName(c == 3 ? "im3" : QString("Im%1").arg(c));
        tg->addWidget(new QLabel(scaleLabels[c], thumbs), (c / 2) * 2, c % 2);
        tg->addWidget(Thumbs[static_cast<std::size_t>(c)], (c / 2) * 2 + 1, c % 2);
    }
    TopRight->addWidget(thumbs);

    Panel6 = new QWidget(TopRight);
    Panel6->setObjectName("Panel6");
    auto* pg = new QGridLayout(Panel6);
    pg->setContentsMargins(2, 2, 2, 2);
    pg->setSpacing(2);
    SpeedButton1 = new QPushButton("import", Panel6);
    SpeedButton1->setToolTip("Import symboli z pliku tekstowego");
    SpeedButton4 = new QPushButton("s", Panel6);
    SpeedButton2 = new QPushButton("13-18", Panel6);
    SpeedButton3 = new QPushButton("0,2-0,4", Panel6);
    pg->addWidget(SpeedButton1, 0, 0);
    pg->addWidget(SpeedButton4, 0, 1);
    pg->addWidget(SpeedButton2, 0, 2);
    pg->addWidget(SpeedButton3, 0, 3);
    CheckBox3 = new QCheckBox("linie", Panel6);
    CheckBox4 = new QCheckBox("okregi", Panel6);
    CheckBox5 = new QCheckBox("luki", Panel6);
    for (QCheckBox* b : {CheckBox3, CheckBox4, CheckBox5}) b->setChecked(true);
    pg->addWidget(CheckBox3, 1, 0, 1, 2);
    pg->addWidget(CheckBox4, 2, 0, 1, 2);
    pg->addWidget(CheckBox5, 3, 0, 1, 2);
    // The position in this list is the width number given to figures, and the three width groups
    // share it. A new order would change the width that a button stands for.
    static const std::vector<const char*> widths = {"0.13", "0.18", "0.25", "0.35", "0.5", "0.7", "1.0"};
    auto* from = new QGroupBox("Z Gr. li", Panel6);
    auto* to = new QGroupBox("Na Gr. li", Panel6);
    RadioGroup1 = radioGroup(this, from, widths, 2, 0);
    RadioGroup2 = radioGroup(this, to, widths, 2, 1);
    pg->addWidget(from, 4, 0, 1, 2);
    pg->addWidget(to, 4, 2, 1, 2);
    BitBtn3 = new QPushButton("zamien", Panel6);
    Button4 = new QPushButton("Button4", Panel6);
    pg->addWidget(BitBtn3, 1, 2, 1, 2);
    pg->addWidget(Button4, 2, 2, 1, 2);
    TopRight->addWidget(Panel6);
    top->addWidget(TopRight, 0, 1);

    // Tools and number.
    auto* middle = new QVBoxLayout;
    auto* tools = new QGridLayout;
    auto tool = [&](const char* text, const char* hint, int row, int col) {
        auto* b = new QToolButton(this);
        b->setText(u8(text));
        b->setToolTip(u8(hint));
        b->setMinimumWidth(68);
        tools->addWidget(b, row, col);
        return b;
    };
    Button1 = tool("Linia", "Linia", 0, 0);
    Button2 = tool("Okrąg", "Okrąg", 0, 1);
    Button3 = tool("Łuk", "Łuk", 0, 2);
    for (QToolButton* b : {Button1, Button2, Button3}) b->setCheckable(true);
    auto* toolGroup = new QButtonGroup(this);
    toolGroup->setExclusive(true);
    toolGroup->addButton(Button1);
    toolGroup->addButton(Button2);
    toolGroup->addButton(Button3);
    Button1->setChecked(true);
    Button5 = tool("Wstaw.", "Punkt wstawienia", 1, 0);
    Button6 = tool("Czyść", "Czyść symbol", 1, 1);
    Button8 = tool("Zapisz", "Zapisz symbol", 1, 2);
    Button9 = tool("Wczytaj", "Wczytaj symbol", 2, 0);
    SpeedButton5 = new QPushButton("Lista", this);
    tools->addWidget(SpeedButton5, 2, 1, 1, 2);
    middle->addLayout(tools);
    auto* num = new QHBoxLayout;
    num->addWidget(new QLabel("Numer", this));
    Numer = new QLineEdit(this);
    Numer->setObjectName("Numer");
    num->addWidget(Numer);
    middle->addLayout(num);
    middle->addStretch(1);
    top->addLayout(middle, 1, 1);

    // Settings of new figures.
    auto* right = new QVBoxLayout;
    auto* typBox = new QGroupBox("Typ", this);
    typ_lo = radioGroup(this, typBox, {"obrys", "wypełniony", "obrys+przesł.", "przysłanianie"}, 1, 0);
    right->addWidget(typBox);
    auto* kolBox = new QGroupBox(u8("Kolejność"), this);
    kol_lo = radioGroup(this, kolBox, {"linie okręgi", "okręgi linie"}, 1, 0);
    right->addWidget(kolBox);
    auto* szerBox = new QGroupBox("Gr. linii", this);
    szer = radioGroup(this, szerBox, widths, 2, 0);
    right->addWidget(szerBox);
    CheckBox2 = new QCheckBox(u8("następny istniejący"), this);
    do_siat = new QCheckBox("do ramki", this);
    right->addWidget(CheckBox2);
    right->addWidget(do_siat);
    right->addStretch(1);
    BitBtn1 = new QPushButton("Zachowaj zmiany", this);
    BitBtn2 = new QPushButton("Zamknij", this);
    right->addWidget(BitBtn1);
    right->addWidget(BitBtn2);
    top->addLayout(right, 0, 2, 2, 1);

    // Status panel.
    auto* status = new QHBoxLayout;
    PromptLabel = new QLabel(this);
    PromptLabel->setFrameShape(QFrame::Panel);
    PromptLabel->setFrameShadow(QFrame::Sunken);
    XLabel = new QLabel("x : ", this);
    YLabel = new QLabel("y : ", this);
    for (QLabel* l : {XLabel, YLabel}) {
        l->setMinimumWidth(90);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
    }
    status->addWidget(PromptLabel, 1);
    status->addWidget(XLabel);
    status->addWidget(YLabel);
    top->addLayout(status, 2, 0, 1, 3);
    top->setColumnStretch(0, 1);
    top->setRowStretch(1, 1);

    // Turns a handler without arguments into a slot for clicked(bool), dropping the flag, and runs
    // it through RunGuarded like the mouse presses.
    auto guarded = [this](auto f) { return [this, f] { RunGuarded([this, f] { (this->*f)(); }); }; };
    connect(Button1, &QToolButton::clicked, this, guarded(&TEdytor_sym::Button1Click));
    connect(Button2, &QToolButton::clicked, this, guarded(&TEdytor_sym::Button2Click));
    connect(Button3, &QToolButton::clicked, this, guarded(&TEdytor_sym::Button3Click));
    connect(Button5, &QToolButton::clicked, this, guarded(&TEdytor_sym::Button5Click));
    connect(Button6, &QToolButton::clicked, this, guarded(&TEdytor_sym::Button6Click));
    connect(Button8, &QToolButton::clicked, this, guarded(&TEdytor_sym::Button8Click));
    connect(Button9, &QToolButton::clicked, this, guarded(&TEdytor_sym::Button9Click));
    connect(Button7, &QPushButton::clicked, this, guarded(&TEdytor_sym::Button7Click));
    connect(Button12, &QPushButton::clicked, this, guarded(&TEdytor_sym::Button12Click));
    connect(SpeedButton5, &QPushButton::clicked, this, guarded(&TEdytor_sym::SpeedButton5Click));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { RunGuarded([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { close(); });
    connect(SpeedButton1, &QPushButton::clicked, this, guarded(&TEdytor_sym::SpeedButton1Click));
    connect(SpeedButton2, &QPushButton::clicked, this, guarded(&TEdytor_sym::SpeedButton2Click));
    connect(SpeedButton3, &QPushButton::clicked, this, guarded(&TEdytor_sym::SpeedButton3Click));
    connect(SpeedButton4, &QPushButton::clicked, this, guarded(&TEdytor_sym::SpeedButton4Click));
    connect(BitBtn3, &QPushButton::clicked, this, guarded(&TEdytor_sym::BitBtn3Click));
    connect(Button4, &QPushButton::clicked, this, guarded(&TEdytor_sym::Button4Click));
    // textEdited comes from typing only. The setText calls in this class do not raise it, so they
    // cannot start a second read or question.
    connect(Numer, &QLineEdit::textEdited, this, [this](const QString& t) { RunGuarded([&] { numerEdited(t); }); });
    // The button ids serve as FigureOrder values, so the order of the two labels must match that
    // enumeration. idClicked reports clicks only and stays silent when showSettings() sets the
    // button.
    connect(kol_lo, &QButtonGroup::idClicked, this, [this](int id) {
        ed_.SetOrder(static_cast<FigureOrder>(id));
        RedrawViews();
    });
    connect(do_siat, &QCheckBox::clicked, this, [this](bool on) { ed_.SetFrameFlag(on); });
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Goes through closeEvent like the close button, so unsaved changes are still asked about.
    connect(esc, &QShortcut::activated, this, [this] { close(); });

    Numer->setFocus();
    showSettings();
    adjustSize();
    resize(std::max(width(), 860), std::max(height(), 540));
    // There may be no screen at all, in which case the window keeps its default position.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    RedrawViews();
}

TEdytor_sym::~TEdytor_sym() = default;

QString TEdytor_sym::Prompt() const { return PromptLabel->text(); }

void TEdytor_sym::setPrompt(const QString& prompt) { PromptLabel->setText(prompt); }

// Starts a tool at its first state and drops a polyline begun earlier. arc_ needs no clearing,
// because its points are read only in states that come after they have been set.
void TEdytor_sym::setTool(int state, const QString& prompt) {
    RedrawViews();
    state_ = state;
    line_.clear();
    setPrompt(prompt);
}

// Brings the order and frame controls in line with the symbol just read.
void TEdytor_sym::showSettings() {
    updatingControls_ = true;
    kol_lo->button(static_cast<int>(ed_.Order))->setChecked(true);
    do_siat->setChecked(ed_.FrameFlag);
    updatingControls_ = false;
}

// Guards the drawing of the current scale and explains a refusal to the user. Callers ask right
// before changing something, so merely looking at a read-only symbol with the tools raises no
// warning.
bool TEdytor_sym::editable() {
    if (!current().ReadOnly) return true;
    ui::showWarning("Symbol w tej skali przekracza możliwości edytora (" + current().Problem +
                    "); jest pokazany tylko do odczytu i nie zostanie zmieniony.");
    return false;
}

// Renders the large picture and all four thumbnails. The thumbnails are all redone because the
// figure order applies to each scale and the current one is rendered differently.
void TEdytor_sym::RedrawViews() {
    if (!Im) return;
    const QSize size = Im->size();
    // The grid depends on the view's size alone and is kept between redraws until that changes.
    if (grid_.size() != size) grid_ = GridImage(size, Im->Centre());
    Im->Picture = EditingImage(grid_, current(), ed_.Order, Im->Centre());
    Im->update();
    for (int c = 0; c < ScaleCount; ++c) {
        ScaleThumb* t = Thumbs[static_cast<std::size_t>(c)];
        t->Picture = ThumbnailImage(ed_.Drawings[static_cast<std::size_t>(c)], ed_.Order, c == scale_);
        t->update();
    }
}

// Previews the figure in progress from the last fixed point to the mouse: the next line segment,
// the circle, the chord of an arc, or the arc itself. Other states have nothing to preview, and
// neither does a view the mouse has not yet been in.
void TEdytor_sym::DrawRubberBand(QPainter& p) const {
    if (!mouseKnown_) return;
    const QPoint c = Im->Centre();
    p.setPen(QPen(Qt::black, 3));
    p.setBrush(Qt::NoBrush);
    const QPoint m = PixelOfUnit(mouse_, c);
    if (state_ == 3 && !line_.empty()) p.drawLine(PixelOfUnit(line_.back(), c), m);
    if (state_ == 5) {
        const QPoint o = PixelOfUnit(arc_[0], c);
        // Measured in pixels, as it is only for display; the stored radius is worked out in units
        // on the click.
        const double r = std::hypot(m.x() - o.x(), m.y() - o.y());
        p.drawEllipse(QPointF(o), r, r);
    }
    if (state_ == 7) p.drawLine(PixelOfUnit(arc_[0], c), m);
    if (state_ == 8) {
        // Not every three points give an arc, and then no preview is drawn. Otherwise the arc goes
        // alone into a temporary drawing, so that the preview uses the same drawing routine as
        // finished figures.
        if (const std::optional<Arc> a = ArcThrough(arc_[0], arc_[1], mouse_, 0)) {
            SymbolDrawing band;
            band.Arcs.push_back(*a);
            // Putting unit 0 fifty units left of and above the centre makes unit 50 fall on the
            // centre of the view.
            DrawFigures(p, band, FigureOrder::LinesCircles, PixelsPerUnit,
                        QPointF(c.x() - 50.0 * PixelsPerUnit, c.y() - 50.0 * PixelsPerUnit));
        }
    }
}

void TEdytor_sym::ImMouseMove(QPoint pixel) {
    mouse_ = UnitOfPixel(pixel, Im->Centre());
    mouseKnown_ = true;
    // Coordinates are shown relative to the insertion point, in tenths of a unit's count, with
    // axes as in surveying: x comes from the unit Y with its sign turned, y from the unit X. With
    // the insertion at X 50, Y 50 and the mouse at X 62, Y 45 the labels read 0.5 and 1.2.
    const Unit ins = current().Insertion;
    XLabel->setText("x : " + shortest((ins.Y - mouse_.Y) / 10.0));
    YLabel->setText("y : " + shortest((mouse_.X - ins.X) / 10.0));
    // Only the states with a rubber band need a repaint on each move.
    if (state_ == 3 || state_ == 5 || state_ == 7 || state_ == 8) Im->update();
}

// Advances the tool in use by one click. State 0 is idle and 1 awaits the insertion point; 2 and 3
// collect a line, 4 and 5 a circle, 6 to 8 an arc. A finished figure leads back to the first state
// of its tool, so several can be drawn in a row, while the insertion point is set once and then
// returns to 0.
void TEdytor_sym::ImMouseDown(QPoint pixel, Qt::MouseButton button) {
    const Unit u = UnitOfPixel(pixel, Im->Centre());
    // Taken from the click as well, so the rubber band starts at the right place even when no move
    // came before.
    mouse_ = u;
    mouseKnown_ = true;
    SymbolDrawing& d = current();
    if (button == Qt::RightButton) {
        // The right button ends a polyline with the vertices clicked so far; its own position is
        // not added. In other states it only redraws.
        if (state_ == 3) {
            // editable() stands first, so a read-only drawing is never touched. The drawing is
            // marked as changed only if the figure was accepted.
            if (editable() && d.AddPolyline(line_, polylineKind(typ_lo->checkedId()),
                                            static_cast<std::uint8_t>(szer->checkedId())))
                d.Changed = true;
            line_.clear();
            state_ = 2;
            setPrompt(u8("Wskaż początek lini."));
        }
        RedrawViews();
        return;
    }
    if (button != Qt::LeftButton) return;
    switch (state_) {
        case 1:
            if (editable()) {
                d.SetInsertion(u);
                d.Changed = true;
            }
            state_ = 0;
            setPrompt({});
            RedrawViews();
            break;
        case 2:
            // Replaces whatever the vertex list held, so the new line starts with this point
            // alone.
            line_ = {u};
            state_ = 3;
            setPrompt(u8("Wskaż nastepny punkt."));
            break;
        case 3:
            // At the vertex limit further clicks are ignored and the line waits for the right
            // button. The prompt names the vertex to come: with two vertices set it shows (3).
            if (static_cast<int>(line_.size()) < MaxPolylineVertices) line_.push_back(u);
            setPrompt(u8("Wskaż nastepny punkt (") + QString::number(line_.size() + 1) + ").");
            Im->update();
            break;
        case 4:
            arc_[0] = u;
            state_ = 5;
            setPrompt(u8("Wskaż punkt na okręgu."));
            break;
        case 5: {
            // The radius in units is the distance from the centre to the clicked point: (50, 50)
            // and (53, 54) give 5.
            const double r = std::hypot(u.X - arc_[0].X, u.Y - arc_[0].Y);
            if (editable() && d.AddCircle(arc_[0], r, circleKind(typ_lo->checkedId()),
                                          static_cast<std::uint8_t>(szer->checkedId())))
                d.Changed = true;
            state_ = 4;
            setPrompt(u8("Wskaż środek okręgu."));
            RedrawViews();
            break;
        }
        case 6:
            arc_[0] = u;
            state_ = 7;
            setPrompt(u8("Wskaż koniec luku."));
            break;
        case 7:
            arc_[1] = u;
            state_ = 8;
            setPrompt(u8("Wskaż punkt na luku."));
            break;
        case 8:
            // The points come in the order start, end, point between. If no arc passes through
            // them, nothing is added and no read-only warning appears; either way the tool waits
            // for a new start.
            if (const std::optional<Arc> a = ArcThrough(arc_[0], arc_[1], u, static_cast<std::uint8_t>(szer->checkedId())))
                if (editable() && d.AddArc(*a)) d.Changed = true;
            state_ = 6;
            setPrompt(u8("Wskaż poczatek luku."));
            RedrawViews();
            break;
        default: break;
    }
}

// Changing the scale abandons an unfinished figure, which would otherwise be completed in a
// different drawing from the one it was begun in.
void TEdytor_sym::ImClick(int scale) {
    if (scale < 0 || scale >= ScaleCount) return;
    scale_ = scale;
    state_ = 0;
    line_.clear();
    setPrompt({});
    RedrawViews();
}

// Copies a whole drawing onto another scale, possibly from another window. The target need not be
// the current scale.
void TEdytor_sym::Im_DragDrop(TEdytor_sym& source, int sourceScale, int targetScale) {
    // A drawing copied onto itself would be marked as changed for nothing.
    if (&source == this && sourceScale == targetScale) return;
    const SymbolDrawing& from = source.ed_.Drawings[static_cast<std::size_t>(sourceScale)];
    SymbolDrawing& to = ed_.Drawings[static_cast<std::size_t>(targetScale)];
    if (from.ReadOnly) {
        ui::showWarning("Rysunek pokazany tylko do odczytu nie może być skopiowany.");
        return;
    }
    to = from;
    // Set after the copy, because the assignment also brings over the source's own mark.
    to.Changed = true;
    RedrawViews();
}

void TEdytor_sym::Button1Click() { setTool(2, u8("Wskaż początek lini.")); }
void TEdytor_sym::Button2Click() { setTool(4, u8("Wskaż środek okręgu.")); }
void TEdytor_sym::Button3Click() { setTool(6, u8("Wskaż poczatek luku.")); }
void TEdytor_sym::Button5Click() { setTool(1, u8("Wybież punkt.")); }

// Clears in two steps: the first press empties the current scale, and a press on an already empty
// one empties all scales.
void TEdytor_sym::Button6Click() {
    if (current().Empty()) {
        for (SymbolDrawing& d : ed_.Drawings) {
            // An editable drawing that was already empty is not marked, so clearing it alone does
            // not count as a change.
            if (!d.Empty() || d.ReadOnly) d.Changed = true;
            d.ClearFigures();
        }
    }
    if (!current().Empty() || current().ReadOnly) current().Changed = true;
    current().ClearFigures();
    state_ = 0;
    line_.clear();
    setPrompt({});
    RedrawViews();
}

void TEdytor_sym::Button8Click() {
    // Uses the number in the field, which may differ from the one read, so a symbol can be stored
    // under another number.
    const std::optional<int> n = WholeNumber(Numer->text().toStdString());
    if (!n) {
        ui::showWarning("Numer symbolu nie jest liczbą całkowitą; symbol nie został zapisany.");
        return;
    }
    // An empty text means success; the other calls returning an error text in this class follow
    // the same rule.
    if (const std::string err = ed_.StoreSymbol(*n); !err.empty()) ui::showError(err);
    shown_ = *n;
}

// Replaces the drawings with those of a symbol, so callers must have settled unsaved changes
// before. The field's text is remembered for numerEdited to restore.
void TEdytor_sym::readShown(int number) {
    shown_ = number;
    numerText_ = Numer->text();
    ed_.ReadSymbol(number);
    showSettings();
    // One warning is enough even if several scales are read-only, so the loop stops at the first.
    for (const SymbolDrawing& d : ed_.Drawings) {
        if (d.ReadOnly) {
            ui::showWarning("Symbol nr " + std::to_string(number) + " przekracza możliwości edytora (" + d.Problem +
                            "); w tej skali jest pokazany tylko do odczytu i nie zostanie zmieniony.");
            break;
        }
    }
    RedrawViews();
}

// Tells whether the drawings may be replaced. No drops the changes and Yes stores them; Cancel and
// a failed store return false, and the caller must then leave everything as it is.
bool TEdytor_sym::leaveDrawings() {
    if (!ed_.DrawingsChanged()) return true;
    const ui::Button b = ui::askYesNoCancel("Symbol nr " + std::to_string(shown_) +
                                            " został zmieniony. Zapisać zmiany w symbolu ?");
    if (b == ui::Button::Cancel) return false;
    if (b == ui::Button::Yes) {
        // Stored under the number last shown, not the one in the field, which typing may already
        // have changed: with symbol 12 shown and "123" typed, the changes belong to 12.
        if (const std::string err = ed_.StoreSymbol(shown_); !err.empty()) {
            ui::showError(err);
            return false;
        }
    }
    return true;
}

// Runs on every keystroke, so typing 125 reads symbols 1, 12 and 125 in turn. Text that is no
// whole number counts as 0.
void TEdytor_sym::numerEdited(const QString& text) {
    if (!leaveDrawings()) {
        // Puts back the text belonging to the drawings still shown, so that field and drawings
        // agree.
        Numer->setText(numerText_);
        return;
    }
    readShown(WholeNumber(text.toStdString()).value_or(0));
}

// Reads the number in the field again, which also brings back the stored symbol after unwanted
// changes, if the question is answered with No.
void TEdytor_sym::Button9Click() {
    if (!leaveDrawings()) return;
    readShown(WholeNumber(Numer->text().toStdString()).value_or(0));
}

// Moves to the neighbouring symbol in the direction of step. Unlike leaveDrawings it stores
// changes without asking, since moving on counts as keeping them.
void TEdytor_sym::nasPop(int step) {
    state_ = 0;
    line_.clear();
    setPrompt({});
    const std::optional<int> n = WholeNumber(Numer->text().toStdString());
    const int number = n.value_or(0);
    // Only numbers from 1 to SymbolCount can take a symbol, so with another number in the field
    // the user must agree before changes are given up.
    if (ed_.DrawingsChanged() && (number < 1 || number > SymbolCount) &&
        !ui::askYesNo("Numer symbolu nie jest numerem od 1 do 1024: zmiany w rysunku zostaną utracone. Przejść dalej ?"))
        return;
    if (const std::string err = ed_.StoreSymbol(number); !err.empty()) {
        ui::showError(err);
        return;
    }
    const int next = ed_.NextNumber(number, step, CheckBox2->isChecked());
    // The field comes first, because readShown remembers its text; setText alone would not cause
    // the read.
    Numer->setText(QString::number(next));
    readShown(next);
}

void TEdytor_sym::Button7Click() { nasPop(+1); }
void TEdytor_sym::Button12Click() { nasPop(-1); }

void TEdytor_sym::SpeedButton5Click() {
    // Asked before the dialog opens, since the dialog deletes directly from the drawing.
    if (!editable()) return;
    TSymbol_dane dialog(current(), this);
    dialog.exec();
    RedrawViews();
}

// Returns true only when Save has been reached; closeEvent relies on this to keep the window open
// otherwise.
bool TEdytor_sym::BitBtn1Click() {
    const std::optional<int> n = WholeNumber(Numer->text().toStdString());
    // Changed drawings go under the number shown; without one they would be lost.
    if (ed_.DrawingsChanged()) {
        if (!n) {
            ui::showWarning("Numer symbolu nie jest liczbą całkowitą; zmiany nie zostały zachowane.");
            return false;
        }
        if (*n < 1 || *n > SymbolCount) {
            ui::showWarning("Numer symbolu musi być od 1 do 1024; zmiany nie zostały zachowane.");
            return false;
        }
    }
    if (const std::string err = ed_.StoreSymbol(n.value_or(0)); !err.empty()) {
        ui::showError(err + " Zmiany nie zostały zachowane.");
        return false;
    }
    // Another window or program may have written the same files since they were loaded, and saving
    // would replace its work, so the user decides. No leaves the files as they are.
    if (ed_.FilesChangedSinceLoad() &&
        !ui::askYesNo("Pliki biblioteki symboli zmieniły się od ich wczytania (zapisało je inne okno lub program). "
                      "Zastąpić je zmianami z tego okna ?"))
        return false;
    ed_.Save();
    return true;
}

void TEdytor_sym::closeEvent(QCloseEvent* e) {
    // Covers both stages of unsaved work: drawings not yet in the stores, and stores not yet in
    // the files.
    if (ed_.DrawingsChanged() || ed_.StoresModified) {
        const ui::Button b = ui::askYesNoCancel(Changed);
        // Stays false unless the save reports success, so an answer of Yes followed by a failed
        // save keeps the window open with its changes. No closes and drops them.
        bool saved = false;
        if (b == ui::Button::Yes) RunGuarded([&] { saved = BitBtn1Click(); });
        if (b == ui::Button::Cancel || (b == ui::Button::Yes && !saved)) {
            e->ignore();
            return;
        }
    }
    e->accept();
}

// Reached by double clicks that no child widget takes. In the editing view Qt's default turns a
// double click into another press, so quick clicking there goes on drawing.
void TEdytor_sym::mouseDoubleClickEvent(QMouseEvent*) { FormDblClick(); }

// Switches the upper right area between the thumbnails and the maintenance panel, which has no
// button of its own.
void TEdytor_sym::FormDblClick() { TopRight->setCurrentIndex(TopRight->currentIndex() == 0 ? 1 : 0); }

// ------------------------------------------------------------------ maintenance

void TEdytor_sym::SpeedButton1Click() {
    const QString path = QFileDialog::getOpenFileName(this, {}, QString::fromStdString(ed_.Folder()),
                                                      "Pliki textowe (*.txt);;Wszystkie pliki (*)");
    if (!path.isEmpty()) SpeedButton1Import(path.toStdString());
}

// Imports into the store of the current scale only. The whole text is parsed before anything is
// applied, so a faulty file leaves the store unchanged.
void TEdytor_sym::SpeedButton1Import(const std::string& path) {
    const std::optional<std::string> text = fs::readFile(path);
    if (!text) throw fs::FsError("Nie ma pliku " + path);
    const ReadResult<std::vector<ImportBlock>> blocks = ParseImportText(*text);
    if (!blocks) {
        ui::showError(blocks.error());
        return;
    }
    if (const std::string err = ApplyImport(ed_.Stores[static_cast<std::size_t>(scale_)], blocks.value()); !err.empty()) {
        ui::showError(err);
        return;
    }
    // A file without symbols changes nothing and must not lead to a question on closing.
    if (!blocks.value().empty()) ed_.StoresModified = true;
}

// Works on the shown drawing of the current scale, whereas SpeedButton3Click works on that scale's
// whole store.
void TEdytor_sym::SpeedButton2Click() {
    if (!editable()) return;
    WidenThinLines(current());
    RedrawViews();
}

void TEdytor_sym::SpeedButton3Click() {
    // The drawings are settled first and read again afterwards, because the store beneath them
    // changes; old drawings left on screen would no longer match it.
    if (!leaveDrawings()) return;
    if (DoubleSmallCircles(ed_.Stores[static_cast<std::size_t>(scale_)])) ed_.StoresModified = true;
    readShown(WholeNumber(Numer->text().toStdString()).value_or(0));
}

// Renumbers the stores of all scales together. Pending changes go in first, while their number
// still means the same symbol; afterwards the view starts again at 1, as the old number may now
// belong to another.
void TEdytor_sym::SpeedButton4Click() {
    if (!leaveDrawings()) return;
    Renumber(ed_.Stores);
    ed_.StoresModified = true;
    Numer->setText("1");
    readShown(1);
}

// Replaces one line width by another in the current drawing, for the kinds of figure ticked. The
// button positions are the width numbers, so the initial choice turns 0.13 (0) into 0.18 (1).
void TEdytor_sym::BitBtn3Click() {
    const int from = RadioGroup1->checkedId(), to = RadioGroup2->checkedId();
    // Either group may have no checked button, which gives -1, and equal widths would change
    // nothing.
    if (from < 0 || to < 0 || from == to) return;
    if (!editable()) return;
    ReplaceWidth(current(), from, to, CheckBox3->isChecked(), CheckBox4->isChecked(), CheckBox5->isChecked());
    RedrawViews();
}

void TEdytor_sym::Button4Click() {
    const QString path = QFileDialog::getSaveFileName(this, {}, QString::fromStdString(ed_.Folder()),
                                                      "Pliki textowe (*.txt);;Wszystkie pliki (*)");
    if (!path.isEmpty()) Button4Export(path.toStdString());
}

void TEdytor_sym::Button4Export(const std::string& path) {
    // An export can alter the stores, as the repair runs on them and not on a copy. They are then
    // marked, so closing the window asks about saving.
    if (RepairOverflow(ed_.Stores)) ed_.StoresModified = true;
    fs::writeFileAtomic(path, ExportText(ed_.Stores));
}

}  // namespace kavro::symbolarz
