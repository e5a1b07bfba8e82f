/*
 * Builds the map window: an image widget that hands mouse, wheel and key events to a
 * MapController, and around it the tool bars, status bar, popup menu, overview and tool windows.
 * Most commands take the same path: an action runs the controller or a command object inside
 * guarded(), which then sets the cursor, repaints the image and calls updateState() to show what
 * the controller now holds. So a change is made in the controller first and the widgets follow.
 * The controller reaches back through function members set in the constructor; some of them are
 * cleared in the destructor.
 */
#include "map/window/Tmapa.h"

#include <QAction>
#include <QActionGroup>
#include <QFileDialog>
#include <QGuiApplication>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QPainter>
#include <QApplication>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstring>
#include <exception>
#include <functional>
#include <numbers>

#include "map/interact/Tfw_snape.h"
#include "core/store/neighbours.h"
#include "map/window/layerdialog.h"
#include "map/window/layerdialogwindow.h"
#include "map/window/labelsettingswindow.h"
#include "map/window/layermanagerwindow.h"
#include "map/control/movetool.h"
#include "map/control/objectedits.h"
#include "core/edits/displayrange.h"
#include "map/window/sectionchoicewindow.h"
#include "map/window/objectsetdialogwindow.h"
#include "map/window/slopesdialogwindow.h"
#include "map/window/stairsdialogwindow.h"
#include "map/window/codechooserwindow.h"
#include "map/control/constructionpanel.h"
#include "map/window/constructionpanelwindow.h"
#include "map/control/constructions.h"
#include "map/window/constructionwindows.h"
#include "map/control/drawpopup.h"
#include "map/control/drawtool.h"
#include "map/control/pointtool.h"
#include "map/control/symboltool.h"
#include "map/window/toolsound.h"
#include "map/control/fronts.h"
#include "map/window/frontsdialogwindow.h"
#include "map/control/pointedit.h"
#include "map/window/radiusdialogwindow.h"
#include "map/control/restyle.h"
#include "map/window/sidelabelswindow.h"
#include "map/control/leaders.h"
#include "map/control/creator.h"
#include "map/window/creatorwindow.h"
#include "map/control/labeltexts.h"
#include "map/window/labeltextswindow.h"
#include "map/window/linestylepanel.h"
#include "map/control/linestylesample.h"
#include "map/control/mapbar.h"
#include "map/control/pointpick.h"
#include "map/window/contoursdialogwindow.h"
#include "core/store/Ttabele.h"
#include "map/control/overview.h"
#include "map/window/overviewpanel.h"
#include "map/window/richtextdialog.h"
#include "map/window/searchwindow.h"
#include "map/control/selecttool.h"
#include "map/window/shielded.h"
#include "map/control/snapsettings.h"
#include "map/window/styledialogwindow.h"
#include "map/control/texttool.h"
#include "map/window/viewswindow.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"
#include "shell/dialogs/icons/icons.h"
#include "shell/dialogs/wrappingrow.h"

namespace kavro::mapwindow {

namespace {

// Runs `f` on a double click of the watched widget.
class DoubleClickFilter : public QObject {
public:
    // The parent owns the filter, so a filter made for a button goes with that button. The event
    // is passed on after f has run, and the watched widget still handles the double click itself.
    DoubleClickFilter(QObject* parent, std::function<void()> f) : QObject(parent), f_(std::move(f)) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonDblClick) f_();
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> f_;
};

// The three flags are joined, so Shift with Ctrl gives kShift | kCtrl. Other modifiers are
// dropped; the keypad's is read by KeyEventOf() itself.
int shiftOf(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? kShift : 0) | (m & Qt::AltModifier ? kAlt : 0) |
           (m & Qt::ControlModifier ? kCtrl : 0);
}

// Any button other than right and middle, such as a mouse's side button, counts as the left one.
MouseButton buttonOf(Qt::MouseButton b) {
    if (b == Qt::RightButton) return MouseButton::Right;
    if (b == Qt::MiddleButton) return MouseButton::Middle;
    return MouseButton::Left;
}

// Declared ahead because the constructor's callback for the side-label tool needs it, while its
// body stands further down beside the dialog code.
SideLabelOptions sideLabelOptions(MapController& c, std::int32_t colour, double widthFactor,
                                  const std::function<double(double, double, double)>& reduce);

// Panel1's layout: the panels side by side at their own widths in rows of
// one height; a panel that does not fit in the row starts the next one. The
// narrowest width it takes is the widest panel's, so no button is cut off.
class TopBarLayout : public QLayout {
public:
    explicit TopBarLayout(QWidget* parent) : QLayout(parent) {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(0);
    }
    // QLayout leaves its items to the derived class. takeAt(0) removes each item from the list
    // before it is deleted, so the list holds no pointer to a deleted item.
    ~TopBarLayout() override {
        while (QLayoutItem* item = takeAt(0)) delete item;
    }
    void addItem(QLayoutItem* item) override { items_.push_back(item); }
    int count() const override { return static_cast<int>(items_.size()); }
    // Qt walks a layout by counting up until it gets null, so an index past the end must give null
    // and not fail.
    QLayoutItem* itemAt(int i) const override { return i >= 0 && i < count() ? items_[static_cast<std::size_t>(i)] : nullptr; }
    QLayoutItem* takeAt(int i) override {
        if (i < 0 || i >= count()) return nullptr;
        QLayoutItem* item = items_[static_cast<std::size_t>(i)];
        items_.erase(items_.begin() + i);
        return item;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // Measures only: place() runs through the same row breaks as for the real layout but moves
    // nothing, so the height promised here and the height used later agree.
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override {
        int w = 0;
        // A hidden panel's item is empty and takes no room, here as in all the measures below.
        for (QLayoutItem* item : items_)
            if (!item->isEmpty()) w += item->sizeHint().width();
        return {w, rowHeight()};
    }
    QSize minimumSize() const override {
        int w = 0;
        for (QLayoutItem* item : items_)
            if (!item->isEmpty()) w = std::max(w, item->sizeHint().width());
        // The height belongs to the narrowest width, where the panels may need the most rows.
        return {w, heightForWidth(w)};
    }
    void setGeometry(const QRect& r) override {
        QLayout::setGeometry(r);
        place(r, true);
    }

private:
    int rowHeight() const {
        int h = 0;
        for (QLayoutItem* item : items_)
            if (!item->isEmpty()) h = std::max(h, item->sizeHint().height());
        return h;
    }
    // The rows' height in all; the panels placed when `apply`.
    int place(const QRect& r, bool apply) const {
        // With a row height of 30 and panels 300, 200 and 250 wide in a bar of 520, the first two
        // fill 500, the third would end at 750 and starts a second row, and the result is 60.
        const int h = rowHeight();
        int x = 0, y = 0;
        bool any = false;
        for (QLayoutItem* item : items_) {
            if (item->isEmpty()) continue;
            const int w = item->sizeHint().width();
            // The test for x > 0 keeps a panel wider than the whole row in the row it begins;
            // without it the panel would leave an empty row above itself.
            if (x > 0 && x + w > r.width()) {
                x = 0;
                y += h;
            }
            if (apply) item->setGeometry(QRect(r.x() + x, r.y() + y, w, h));
            x += w;
            any = true;
        }
        // With no panel shown the bar has no height at all, rather than one empty row.
        return any ? y + h : 0;
    }

    std::vector<QLayoutItem*> items_;
};

// The bar's pictures: the main window's image of the same command.
struct ButtonPicture {
    const char* button;
    const char* picture;
};
// A row is found by the action's object name. An action renamed without its row here would be left
// without a picture.
constexpr ButtonPicture kButtonPictures[] = {
    {"SpeedButton1", "zoom-in"},        {"SpeedButton3", "zoom-out"},      {"SpeedButton2", "centre"},
    {"SpeedButton13", "zoom-fit-best"}, {"SpeedButton24", "go-previous"},  {"SpeedButton26", "go-next"},
    {"sb_przes", "masking"},            {"SpeedButton4", "closed-object"}, {"SpeedButton7", "open-object"},
    {"SpeedButton15", "circle-3p"},     {"SpeedButton16", "arc"},          {"SpeedButton21", "curve"},
    {"SpeedButton5", "point"},          {"SpeedButton17", "side-labels"},  {"SpeedButton8", "insert-text"},
    {"SpeedButton10", "symbols"},       {"SpeedButton20", "contour-divide"}, {"SpeedButton6", "select"},
    {"SiatkaKwadratow", "view-grid"},   {"Wspolrzedne", "point-labels"},   {"Informacja", "dialog-information"},
    {"WarstwyButton", "layers"},        {"SpeedButton12", "view-refresh"}, {"sb_clip", "copy-map"},
    {"sb_leg", "view-list-bullet"},     {"sb_wid", "views"},               {"sb_Copy", "edit-copy"},
    {"SpeedButton18", "table-map"},     {"koniecbtn", "window-close"},     {"sb_k1", "k1-objects"},
};

// A move can come with several buttons held: left goes before right, right before middle. With
// none held the answer is also Left, so this value alone does not tell a plain move from a left
// drag.
MouseButton heldButtonOf(Qt::MouseButtons b) {
    if (b & Qt::LeftButton) return MouseButton::Left;
    if (b & Qt::RightButton) return MouseButton::Right;
    if (b & Qt::MiddleButton) return MouseButton::Middle;
    return MouseButton::Left;
}


}  // namespace

// Several cursors share a shape, so the shape can't be turned back into a MapCursor. A value
// without a case of its own gets the arrow.
Qt::CursorShape CursorShapeOf(MapCursor c) {
    switch (c) {
    case MapCursor::ZoomIn:
    case MapCursor::ZoomOut:
    case MapCursor::Centre: return Qt::CrossCursor;
    case MapCursor::Cross:
    case MapCursor::WhiteCross:
    case MapCursor::PointCross: return Qt::CrossCursor;
    case MapCursor::Measure: return Qt::UpArrowCursor;
    case MapCursor::Symbol: return Qt::PointingHandCursor;
    case MapCursor::Hand: return Qt::OpenHandCursor;
    case MapCursor::Arrow:
    default: return Qt::ArrowCursor;
    }
}

// Translates a key for the controller. The keypad is looked at first, because Qt gives its keys
// the same codes as the main block and tells them apart only by a modifier.
KeyEvent KeyEventOf(int key, Qt::KeyboardModifiers m, QPoint mouse) {
    KeyEvent e;
    e.Shift = shiftOf(m);
    e.MouseX = mouse.x();
    e.MouseY = mouse.y();
    const bool pad = m & Qt::KeypadModifier;
    if (pad) {
        switch (key) {
        // A keypad key comes as a digit or as a movement key, depending on Num Lock. Both map to
        // the same value: keypad 7 is Pad7 whether it arrives as Key_7 or as Key_Home, while Home
        // from the main block ends as Other below.
        case Qt::Key_1: case Qt::Key_End: e.Key = MapKey::Pad1; return e;
        case Qt::Key_2: case Qt::Key_Down: e.Key = MapKey::Pad2; return e;
        case Qt::Key_3: case Qt::Key_PageDown: e.Key = MapKey::Pad3; return e;
        case Qt::Key_4: case Qt::Key_Left: e.Key = MapKey::Pad4; return e;
        case Qt::Key_6: case Qt::Key_Right: e.Key = MapKey::Pad6; return e;
        case Qt::Key_7: case Qt::Key_Home: e.Key = MapKey::Pad7; return e;
        case Qt::Key_8: case Qt::Key_Up: e.Key = MapKey::Pad8; return e;
        case Qt::Key_9: case Qt::Key_PageUp: e.Key = MapKey::Pad9; return e;
        case Qt::Key_Asterisk: e.Key = MapKey::PadMultiply; return e;
        case Qt::Key_Plus: e.Key = MapKey::PadPlus; return e;
        case Qt::Key_Minus: e.Key = MapKey::PadMinus; return e;
        case Qt::Key_Enter: e.Key = MapKey::Enter; return e;
        // Returns here instead of going on to the second switch. Keypad 0, 5 and Delete are thus
        // Other and don't act like their namesakes in the main block.
        default: e.Key = MapKey::Other; return e;
        }
    }
    switch (key) {
    case Qt::Key_Backspace: e.Key = MapKey::Backspace; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: e.Key = MapKey::Enter; break;
    case Qt::Key_Escape: e.Key = MapKey::Escape; break;
    case Qt::Key_PageUp: e.Key = MapKey::PageUp; break;
    case Qt::Key_PageDown: e.Key = MapKey::PageDown; break;
    case Qt::Key_End: e.Key = MapKey::End; break;
    case Qt::Key_Space: e.Key = MapKey::Space; break;
    case Qt::Key_Delete: e.Key = MapKey::Delete; break;
    case Qt::Key_Left: e.Key = MapKey::Left; break;
    case Qt::Key_Right: e.Key = MapKey::Right; break;
    case Qt::Key_Up: e.Key = MapKey::Up; break;
    case Qt::Key_Down: e.Key = MapKey::Down; break;
    default: e.Key = MapKey::Other;
    }
    return e;
}

// ------------------------------------------------------------------ MapImage

MapImage::MapImage(MapController& c, QWidget* parent) : QWidget(parent), c_(c) {
    setObjectName("Im");
    setFocusPolicy(Qt::StrongFocus);
    // Moves must arrive with no button held too, for the coordinate readouts and the cursor to
    // follow the mouse.
    setMouseTracking(true);
    // Qt doesn't clear the widget before a paint, so the picture is copied straight over the old
    // one, without a flash of background between them.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(CursorShapeOf(c_.Cursor()));
}

void MapImage::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    // Only the part asked for: a rubber band's step repaints a few rows and columns.
    if (const QImage* img = c_.Image().image()) p.drawImage(e->rect().topLeft(), *img, e->rect());
}

void MapImage::resizeEvent(QResizeEvent*) { sendGeometry(); }

void MapImage::SetTopBarHeight(int height) {
    if (height == topBar_) return;
    topBar_ = height;
    // Once the layout has given the image its new size as well.
    QTimer::singleShot(0, this, &MapImage::sendGeometry);
}

// The view's area runs from the top of the bar to the bottom of the image.
void MapImage::sendGeometry() {
    // An image of 800 by 600 under a bar 60 high gives a view of 800 by 660 that starts 60 above
    // the image. With a sliding bar the bar's part is 0 and the two heights are equal.
    const ViewGeometry g{width(), height(), width(), height() + topBar_, topBar_};
    // A change of the bar's height leads here twice, from the resize event and from the queued
    // call; the second finds nothing new and costs no redraw.
    if (g == c_.Geometry()) return;
    shielded([&] { c_.Resize(g); });
    emit changed();
    emit resized();
}

void MapImage::mousePressEvent(QMouseEvent* e) {
    setFocus(Qt::MouseFocusReason);
    bool popup = false;
    const QPoint p = e->position().toPoint();
    // The controller answers whether this click asks for the popup menu. The flag starts as false,
    // so a call that does not complete opens no menu.
    shielded([&] { popup = c_.MouseDown({buttonOf(e->button()), shiftOf(e->modifiers()), p.x(), p.y()}); });
    setCursor(CursorShapeOf(c_.Cursor()));
    update();
    emit changed();
    // Sent last, after the controller has dealt with the click: the menu's aboutToShow handlers
    // read the selection and the tool to decide which items to offer.
    if (popup) emit popupRequested(e->globalPosition().toPoint());
}

void MapImage::Redrawn() {
    // While a box tool's move is under way, mouseMoveEvent() itself works out what to repaint. A
    // full update from here would undo that saving.
    if (!boxStep_) update();
}

namespace {

// The one-pixel border of a rubber box, corners included.
QRegion boxBorder(const kavro::gdi::Rect& r) {
    // The right and bottom edges belong to the box: left 10 and right 12 make a width of 3.
    const int w = r.right - r.left + 1, h = r.bottom - r.top + 1;
    QRegion border(r.left, r.top, w, 1);
    border += QRect(r.left, r.bottom, w, 1);
    border += QRect(r.left, r.top, 1, h);
    border += QRect(r.right, r.top, 1, h);
    return border;
}

}  // namespace

void MapImage::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    kavro::gdi::Rect before, after;
    // The old box is asked for before the move is passed on, since afterwards the controller knows
    // only the new one.
    const bool hadBox = c_.RubberBox(before);
    const std::uint64_t redraws = c_.RedrawCount();
    // A box tool's move changes only the old and the new border.
    boxStep_ = hadBox && !c_.Panning();
    shielded([&] { c_.MouseMove({heldButtonOf(e->buttons()), shiftOf(e->modifiers()), p.x(), p.y()}); });
    // The small repaint holds only if the move did nothing else. A changed redraw count means that
    // a new picture was drawn while Redrawn() was kept quiet, and panning shifts everything, so
    // both need the whole image.
    const bool boxStep = boxStep_ && c_.RedrawCount() == redraws && !c_.Panning();
    boxStep_ = false;
    setCursor(CursorShapeOf(c_.Cursor()));
    if (boxStep) {
        QRegion changed = boxBorder(before);
        // The move may have ended the box; then only its old border is repainted.
        if (c_.RubberBox(after)) changed += boxBorder(after);
        update(changed);
    } else {
        update();
    }
    emit changed();
}

void MapImage::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // On a release buttons() no longer contains the button let go, so button() is asked here,
    // whereas a move asks for the held ones.
    shielded([&] { c_.MouseUp({buttonOf(e->button()), shiftOf(e->modifiers()), p.x(), p.y()}); });
    setCursor(CursorShapeOf(c_.Cursor()));
    update();
    emit changed();
}

void MapImage::wheelEvent(QWheelEvent* e) {
    const int dy = e->angleDelta().y();
    // A purely sideways turn has no vertical part and is left alone.
    if (dy == 0) return;
    const QPoint p = e->position().toPoint();
    // Turning the wheel towards the user zooms out.
    shielded([&] { c_.Wheel(dy < 0, p.x(), p.y()); });
    update();
    emit changed();
    e->accept();
}

void MapImage::keyPressEvent(QKeyEvent* e) {
    // The key event gets the mouse's place as well, read from the screen and turned into the
    // image's coordinates, since Qt's key events don't carry one.
    const KeyEvent k = KeyEventOf(e->key(), e->modifiers(), mapFromGlobal(QCursor::pos()));
    if (k.Key == MapKey::Other) {
        // Keys the map has no use for go on to the parent widgets.
        QWidget::keyPressEvent(e);
        return;
    }
    shielded([&] { c_.KeyDown(k); });
    setCursor(CursorShapeOf(c_.Cursor()));
    update();
    emit changed();
}

// ------------------------------------------------------------------ Tmapa

template <class F> void Tmapa::guarded(F&& f) {
    // The common ending of the window's commands. What f changes in the controller is shown by the
    // lines after it, so callers need no refresh of their own unless they change something after
    // the call. Code that calls shielded() alone must see to the repaint itself.
    shielded(std::forward<F>(f));
    im_->setCursor(CursorShapeOf(controller_->Cursor()));
    im_->update();
    updateState();
}

// The order matters here. The bars are built before the image, and the commands before the menu
// items and pages that use them. The first updateState() has to come last, because it uses the
// labels, fields and actions without asking whether they exist.
Tmapa::Tmapa(std::unique_ptr<MapController> controller, QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)) {
    setObjectName("mapa");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    panel1_ = new QWidget(this);
    panel1_->setObjectName("Panel1");
    const auto bar = [this](const char* name) {
        auto* b = new QToolBar(panel1_);
        b->setObjectName(name);
        b->setIconSize(QSize(16, 16));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setMovable(false);
        b->setFloatable(false);
        return b;
    };
    panel2_ = bar("Panel2");
    panel3_ = bar("Panel3");
    panel4_ = bar("Panel4");
    tools_ = new QActionGroup(this);
    // Checking one tool lifts the others. Which button ends up down is still decided by
    // updateState() from the controller, since a chosen tool may be refused or replaced by
    // another.
    tools_->setExclusive(true);
    struct ToolButtonSpec {
        const char* name;
        const char* hint;
        int tool;
    };
    const ToolButtonSpec specs[] = {{"SpeedButton1", "Powiększanie", tool::ZoomIn},
                                    {"SpeedButton3", "Pomniejszenie", tool::ZoomOut},
                                    {"SpeedButton2", "Centrowanie", tool::Centre},
                                    {"SpeedButton17", "Czołówki", tool::SideLabels},
                                    {"SpeedButton6", "Wybieranie", tool::Select}};
    for (const auto& s : specs) {
        auto* a = new QAction(QString::fromUtf8(s.hint), panel2_);
        a->setObjectName(s.name);
        a->setCheckable(true);
        // The tool code kept here is what ToolAction() and updateState() find the button by.
        a->setData(s.tool);
        tools_->addAction(a);
        const int t = s.tool;
        // The side-label tool asks for its settings before it becomes the current tool, so it has
        // a handler of its own; the others go straight to SetTool().
        if (t == tool::SideLabels) connect(a, &QAction::triggered, this, &Tmapa::SideLabelToolClick);
        else connect(a, &QAction::triggered, this, [this, t] { SetTool(static_cast<std::uint16_t>(t)); });
    }
    auto* whole = new QAction(QString::fromUtf8("Całość"), panel2_);
    // Not part of the tool group: showing the whole map is done once and leaves the current tool
    // in place, as do the two view buttons below.
    whole->setObjectName("SpeedButton13");
    connect(whole, &QAction::triggered, this, &Tmapa::WholeMap);
    previous_ = new QAction(QString::fromUtf8("Poprzedni widok"), panel2_);
    previous_->setObjectName("SpeedButton24");
    connect(previous_, &QAction::triggered, this, &Tmapa::PreviousView);
    next_ = new QAction(QString::fromUtf8("Następny widok"), panel2_);
    next_->setObjectName("SpeedButton26");
    connect(next_, &QAction::triggered, this, &Tmapa::NextView);
    // Has to run before the list of names further down is looked up, as it makes most of the
    // actions named there.
    addDrawingButtons();
    const auto command = [this](const char* name, const char* caption) {
        auto* a = new QAction(QString::fromUtf8(caption), panel4_);
        a->setObjectName(name);
        return a;
    };
    QAction* layersButton = command("WarstwyButton", "Warstwy");
    connect(layersButton, &QAction::triggered, this, &Tmapa::OpenLayersDialog);
    QAction* refresh = command("SpeedButton12", "Odświeżenie");
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    refresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(refresh, &QAction::triggered, this, &Tmapa::Refresh);
    QAction* clipButton = command("sb_clip", "Kopiuj do schowka");
    connect(clipButton, &QAction::triggered, this, &Tmapa::clipboardCopyRequested);
    QAction* legendButton = command("sb_leg", "Legenda");
    connect(legendButton, &QAction::triggered, this, &Tmapa::legendRequested);
    // sb_wid "Okienka z narzędziami" with its menu mnu_fw.
    auto* sideWindows = new QMenu(this);
    sideWindows->setObjectName("mnu_fw");
    QAction* viewsItem = sideWindows->addAction("Widoki");
    viewsItem->setObjectName("mnu_fw_widoki");
    connect(viewsItem, &QAction::triggered, this, &Tmapa::ShowViews);
    QAction* snapItem = sideWindows->addAction(QString::fromUtf8("Przyciąganie"));
    snapItem->setObjectName("mnu_fw_przyciaganie");
    connect(snapItem, &QAction::triggered, this, &Tmapa::ShowSnapping);
    QAction* creatorItem = sideWindows->addAction(QString::fromUtf8("Kreator obiektów"));
    creatorItem->setObjectName("mnu_fw_kreator");
    connect(creatorItem, &QAction::triggered, this, &Tmapa::ShowCreator);
    QAction* sbWid = command("sb_wid", "Okienka z narzędziami");
    sbWid->setMenu(sideWindows);
    connect(sbWid, &QAction::triggered, this, [sideWindows] { sideWindows->popup(QCursor::pos()); });
    QAction* copyButton = command("sb_Copy", "Kopiuj");
    connect(copyButton, &QAction::triggered, this, &Tmapa::pointCopyRequested);
    QAction* toTable = command("SpeedButton18", "Przełącz na tabele");
    connect(toTable, &QAction::triggered, this, &Tmapa::tableRequested);
    QAction* close = command("koniecbtn", "Zamknij mapę");
    connect(close, &QAction::triggered, this, &Tmapa::closeRequested);
    std::vector<QAction*> tools;
    // The order of the names is the order of the buttons on the bar. Each name must match an
    // action made above as a direct child of panel2_, because the result of the search is added to
    // the bar without a check.
    for (const char* name : {"SpeedButton1", "SpeedButton3", "SpeedButton2", "SpeedButton13", "SpeedButton24",
                             "SpeedButton26", "sb_przes", "SpeedButton4", "SpeedButton7", "SpeedButton15",
                             "SpeedButton16", "SpeedButton21", "SpeedButton5", "SpeedButton17", "SpeedButton8",
                             "SpeedButton10", "SpeedButton20", "SpeedButton6"})
        tools.push_back(panel2_->findChild<QAction*>(name, Qt::FindDirectChildrenOnly));
    // From here on the actions have buttons: widgetForAction() in the next step finds one only for
    // an action already added to the bar.
    buildTopBar(tools, {layersButton, refresh, clipButton, legendButton, sbWid, copyButton, toTable, close});
    // A double click on the select button selects by typed id.
    if (QWidget* button = panel2_->widgetForAction(ToolAction(tool::Select)))
        button->installEventFilter(new DoubleClickFilter(
            button, [this] { guarded([this] { controller_->Selecting().SelectByTypedId(); }); }));
    // With "pasek" the bar lies over the image and slides away (Timer1);
    // else it stands above the image.
    sliding_ = controller_->Options().SlidingTopBar;
    if (!sliding_) layout->addWidget(panel1_);

    im_ = new MapImage(*controller_, this);
    im_->setMinimumSize(64, 48);
    layout->addWidget(im_, 1);
    // The image was created after the bar and would otherwise lie on top of it.
    if (sliding_) panel1_->raise();
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // Each tick moves the sliding bar on by at most one step, so the interval sets the speed of
    // the slide; the selection panel is refreshed at the same pace.
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &Tmapa::Timer1Timer);
    // The construction buttons lie over the image's left corner.
    pnl1_ = new ConstructionColumn(im_);
    // The column is a child of the image, not of the layout: it takes no room from the map and
    // stays in the corner when the image moves under a taller bar.
    pnl1_->move(0, 0);
    connect(im_, &MapImage::changed, this, &Tmapa::updateState);

    // The status bar's panels keep their widths: a window narrower than they
    // are takes them in more rows rather than squeezing or cutting any.
    auto* status = new QWidget(this);
    status->setObjectName("Panel5");
    auto* sl = new WrappingRowLayout(status);
    sl->setContentsMargins(4, 1, 4, 1);
    scale_ = new QLabel(status);
    scale_->setObjectName("mf_Panel3");
    x_ = new QLabel(status);
    x_->setObjectName("mf_Panel4");
    y_ = new QLabel(status);
    y_->setObjectName("mf_Panel5");
    status_ = new QLabel(status);
    status_->setObjectName("mf_Panel6");
    for (QLabel* l : {scale_, x_, y_}) {
        l->setMinimumWidth(110);
        sl->addWidget(l);
    }
    sl->addWidget(status_);
    // Both calls come after scale_ and status_ are in the layout: the switches are inserted next
    // to these two by their index.
    addStatusSwitches(status, sl);
    addAutoNumberFields(status, sl);
    // The row's wanted width is ignored, so the status bar doesn't force a minimum width on the
    // window. The height then follows from the width, which gives the wrapped rows their space.
    QSizePolicy statusPolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusPolicy.setHeightForWidth(true);
    status->setSizePolicy(statusPolicy);
    layout->addWidget(status);
    statusRow_ = status;
    // The filter hears of the row's moves and size changes, with which the refusal label lying
    // over it has to move.
    status->installEventFilter(this);
    // A refused click's reason, longer than its panel, is read whole over the
    // status bar, rising above it when it needs more lines.
    refusal_ = new QLabel(this);
    refusal_->setObjectName("RefusedClick");
    refusal_->setWordWrap(true);
    refusal_->setMargin(3);
    refusal_->setAutoFillBackground(true);
    refusal_->setBackgroundRole(QPalette::ToolTipBase);
    refusal_->setForegroundRole(QPalette::ToolTipText);
    // Clicks go through the label to the switches it covers, so a long message doesn't block them.
    refusal_->setAttribute(Qt::WA_TransparentForMouseEvents);
    refusal_->hide();

    auto* scaleAction = new QAction(this);
    scaleAction->setObjectName("Action_zmiana_skali");
    scaleAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    scaleAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(scaleAction, &QAction::triggered, this, &Tmapa::ChangeStandardScale);
    addAction(scaleAction);

    // A redraw made from outside (the legend, another window) shows in the
    // status bar at once, not at the next mouse move.
    controller_->OnRedrawn = [this] {
        im_->Redrawn();
        // Several redraws in a row lead to one update, run once control is back in the event loop.
        // This also keeps updateState() from questioning the controller in the middle of a
        // drawing.
        if (!statePending_) {
            statePending_ = true;
            QTimer::singleShot(0, this, [this] {
                statePending_ = false;
                updateState();
            });
        }
    };

    // The click sounds; a failing device switches them off for good.
    sounds_ = new ToolSoundPlayer(this);
    // The player is handed over as a function, so the drawing code can ask for a sound by file
    // name without knowing the window.
    DrawInput& drawing = controller_->Drawing();
    drawing.Player = [this](const std::string& file) { return sounds_->Play(file); };
    sounds_->DeviceFailed = [this] { controller_->Drawing().SoundDeviceFailed(); };
    drawing.OnSoundsOff = [this] { emit soundsSwitchedOff(); };

    // The overview: a quarter of the screen each way, unless a saved picture says otherwise.
    QSize screen(800, 600);
    // Without a screen to ask, 800 by 600 is assumed, which makes an overview of 200 by 150; a
    // screen of 1920 by 1080 gives 480 by 270.
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->size();
    overview_ = std::make_unique<Overview>(*controller_, screen.width() / 4, screen.height() / 4);
    shielded([&] { overview_->FirstDraw(); });
    overviewPanel_ = new OverviewPanel(*overview_, im_);
    connect(overviewPanel_, &OverviewPanel::viewChanged, this, &Tmapa::viewShown);
    // Closed by its own button: hidden as the toggle hides it.
    connect(overviewPanel_, &OverviewPanel::OnHide, this, [this] { controller_->Settings().Overview = false; });
    // The overview lies over the image, outside any layout, and has to be placed again after each
    // change of the image's size.
    connect(im_, &MapImage::resized, this, &Tmapa::placeOverview);
    placeOverview();
    overviewPanel_->setVisible(controller_->Settings().Overview);

    views_ = new ViewsWindow(*controller_, this);
    views_->hide();
    connect(views_, &ViewsWindow::viewApplied, this, &Tmapa::viewShown);
    search_ = new SearchWindow(*controller_, controller_->Options().Renderer.XYDecimals, this);
    search_->hide();
    connect(search_, &SearchWindow::searched, this, &Tmapa::viewShown);
    snape_ = new Tfw_snape(this);
    snape_->setObjectName("fw_snape");
    snape_->hide();
    connect(snape_, &Tfw_snape::changed, this,
            [this] { ApplySnapSettings(controller_->Settings(), snape_->Settings()); });

    layerCommands_ = std::make_unique<MapLayerCommands>(*controller_);
    popup_ = BuildLayerPopup(*this);
    objectEdits_ = std::make_unique<ObjectEditCommands>(*controller_);
    constructions_ = std::make_unique<ConstructionCommands>(*controller_);
    panelObl_ = new ConstructionPanelWindow(constructions_->Panel(), this);
    constructions_->PanelChanged = [this] { panelObl_->Refresh(); };
    constructions_->ChooseFont = [this](std::string& font, char& style, double& height) {
        // An installed chooser goes before the built-in dialog. The same rule holds for the
        // window's other choosers of layers, fills, line styles, contours and side labels.
        return ChooseLabelFont ? ChooseLabelFont(font, style, height) : ShowLabelFontDialog(this, font, style, height);
    };
    sideLabelTool_ = std::make_unique<SideLabelTool>(*controller_);
    // A function and not a stored value: colour, width factor and the editable layer are read anew
    // whenever the tool asks, so later changes count without a message to the tool.
    sideLabelTool_->Options = [this] {
        return sideLabelOptions(*controller_, sideLabelColour_, TextWidthFactor, ReduceLength);
    };
    connect(pnl1_, &ConstructionColumn::jobPressed, this, &Tmapa::JobButtonClick);
    connect(panelObl_, &ConstructionPanelWindow::edited, this, [this](const QString& name) {
        if (name == "rg24") guarded([&] { constructions_->AngleOrderChosen(); });
        else updateState();
    });
    connect(panelObl_, &ConstructionPanelWindow::closed, this, [this] { updateState(); });
    connect(panelObl_, &ConstructionPanelWindow::computeRequested, this, [this] {
        guarded([&] {
            constructions_->Compute();
            controller_->Redraw();
        });
    });
    controller_->Texting().ShowRichDialog = [this](RichTextValues& v) { return ShowRtfTextDialog(this, v); };
    pointEdits_ = std::make_unique<PointEditCommands>(*controller_);
    pointEdits_->ShowDialog = [this](kavro::edits::PointValues& v, int mode) {
        // The two records list the same eight values in different orders and are filled by
        // position: the number and colour come before the coordinates here and after them on the
        // way back. A new field must be put in both lists. When the dialog is cancelled, v is left
        // as it was.
        kavro::codes::CodeChoiceValues c{v.Code, v.Layer, v.Angle, v.Colour, v.Number, v.X, v.Y, v.H};
        const TrysujOptions& o = controller_->Options().Renderer;
        if (!ShowChangePointCode(this, controller_->Table(), c, mode, controller_->Renderer().ScaleClass,
                                 o.CharacterCodes, o.XYDecimals, o.HDecimals))
            return false;
        v = {c.Code, c.Layer, c.Angle, c.X, c.Y, c.H, c.Number, c.Colour};
        return true;
    };
    connect(im_, &MapImage::popupRequested, this, [this](QPoint at) { popup_->popup(at); });
    QAction* edit = popup_->addAction("Edycja");
    edit->setObjectName("Edycja1");
    connect(edit, &QAction::triggered, this, &Tmapa::EditHighlighted);
    // The highlighted element's layer becomes editable, then the element is edited.
    QAction* editableEdit = popup_->addAction(QString::fromUtf8("Ustaw edytowalną + Edycja"));
    editableEdit->setObjectName("Ustawedytowalnedycja1");
    connect(editableEdit, &QAction::triggered, this, [this] {
        shielded([&] { layerCommands_->Run(0); });
        im_->update();
        EditHighlighted();
    });
    QAction* label = popup_->addAction(QString::fromUtf8("Wstaw etykiete"));
    label->setObjectName("Wstawetykiete1");
    connect(label, &QAction::triggered, this, [this] {
        // The signal gives a directly connected receiver the chance to install the dialogs before
        // the next line needs them; its slot has run by the time emit returns.
        if (!controller_->Texting().ShowDialog) emit textDialogsNeeded();
        guarded([&] { controller_->Texting().StartLabelOfHighlighted(); });
    });
    QAction* fonts = popup_->addAction(QString::fromUtf8("Zmień czcionkę"));
    fonts->setObjectName("Zmieczcionk1");
    connect(fonts, &QAction::triggered, this, &Tmapa::ChangeTextFonts);
    QAction* divide = popup_->addAction(QString::fromUtf8("Podział obiektu"));
    divide->setObjectName("Podziaobiektu1");
    connect(divide, &QAction::triggered, this, &Tmapa::DivideHighlighted);
    // The items' states are worked out each time the menu opens, because the selection and the
    // installed callbacks can change in between.
    connect(popup_, &QMenu::aboutToShow, divide,
            [this, divide] { divide->setEnabled(controller_->Selection().HasHighlight && ParcelDivider); });
    connect(popup_, &QMenu::aboutToShow, edit, [this, edit] {
        const kavro::interact::Selection& s = controller_->Selection();
        // The kind's letter may come in either case. The cast to unsigned char is needed because
        // tolower() is undefined for a negative char.
        const char k = static_cast<char>(std::tolower(static_cast<unsigned char>(s.HighlightedKind)));
        // Texts and points are edited by this window's own commands; the other kinds need an
        // installed ElementEditor. The closing test of k matters because strchr() also finds the
        // terminating zero, so a kind of 0 would count as a match.
        edit->setEnabled(s.HasHighlight && (k == 'n' || k == 'p' || (ElementEditor && std::strchr("dopuz", k) && k)));
    });
    connect(popup_, &QMenu::aboutToShow, editableEdit, [this, edit, editableEdit] {
        // Relies on the handler above having run already. Qt calls slots in the order they were
        // connected, so the edit item's state is up to date at this point.
        editableEdit->setEnabled(edit->isEnabled() && layerCommands_->CanSetEditable());
    });
    // Each call appends to the same menu, so their order is the order of the items seen by the
    // user. The command objects made inside them are used by handlers connected here and by the
    // style windows, which come last.
    addDeleteItems();
    addObjectEditItems();
    addRestyleItems();
    addFrontsItems();
    addRadiusItem();
    addLeaderItems();
    addLabelTextItems();
    addStyleWindows();
    auto* editKey = new QAction(this);
    editKey->setObjectName("Action_edycja");
    editKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    editKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(editKey, &QAction::triggered, this, &Tmapa::EditHighlighted);
    addAction(editKey);
    addKeyboardActions();

    setWindowTitle(QString::fromStdString(controller_->Caption()));
    // Focus given to the window goes on to the image, where the keys are handled.
    setFocusProxy(im_);
    ApplyPanels();
    // Styl_Image shows the line type and colour new objects take.
    sample_ = std::make_unique<LineStyleSample>(72, 20, controller_->Options().PixelsPerInch, logicalDpiY());
    // The controller reports a changed drawing style through this. The sample must exist by then,
    // as showDrawingLineStyle() draws into it.
    controller_->OnLineStyleSample = [this] { showDrawingLineStyle(); };
    showDrawingLineStyle();
    updateState();
}

void Tmapa::JobButtonClick(const QString& name) {
    const std::string n = name.toStdString();
    // These two open the fill and line-style windows and go back to selecting, since both work on
    // selected objects. Every other button is passed to the construction panel.
    if (n == "sbt33" || n == "sbt34") {
        QWidget* w = n == "sbt33" ? static_cast<QWidget*>(fwWypel_) : static_cast<QWidget*>(fwStylLinii_);
        // Placed beside the button column only when it was hidden; a window already open stays
        // where the user has put it.
        if (!w->isVisible()) w->move(im_->mapToGlobal(QPoint(pnl1_->width() + 4, 0)));
        w->show();
        w->raise();
        SetTool(MakeToolCode(tool::Select, 0));
        return;
    }
    // Read before the press, which may itself show the panel. Only a panel that was hidden is
    // moved to the image's corner.
    const bool wasShown = panelObl_->isVisible();
    guarded([&] { constructions_->PressJobButton(n); });
    if (!wasShown) panelObl_->move(im_->mapToGlobal(QPoint(0, 0)));
    panelObl_->Refresh();
    panelObl_->raise();
    updateState();
}

Tmapa::~Tmapa() {
    // These windows refer to objects the window holds as members. Members go before QObject
    // deletes its children, so the windows are deleted here, while the controller and the commands
    // are still there.
    for (QWidget* w : {static_cast<QWidget*>(fwWypel_), static_cast<QWidget*>(fwStylLinii_)})
        if (w) {
            // Cut off first, so that no signal sent by a window as it goes down reaches a handler
            // of this half-closed one.
            w->disconnect(this);
            delete w;
        }
    fwWypel_ = nullptr;
    fwStylLinii_ = nullptr;
    delete creatorWindow_;
    creatorWindow_ = nullptr;
    delete panelObl_;
    // Set to null because updateState() tests this pointer before it shows the prompt.
    panelObl_ = nullptr;
    delete layersDialog_.data();
    // The panel draws from the overview and so goes before it.
    delete overviewPanel_;
    overview_.reset();
    // These functions hold a pointer to the window. Once cleared, nothing the controller does
    // while it is being taken down can call into it.
    controller_->OnRedrawn = nullptr;
    controller_->OnLineStyleSample = nullptr;
    controller_->Drawing().Player = nullptr;
    controller_->Drawing().OnSoundsOff = nullptr;
}

void Tmapa::addDrawingButtons() {
    const auto button = [this](const char* name, const char* caption, ToolButton shows, int toolData) {
        auto* a = new QAction(QString::fromUtf8(caption), panel2_);
        a->setObjectName(name);
        a->setCheckable(true);
        a->setData(toolData);
        // A button may stand for several tools, as the circle button does for Circle and Circle3.
        // updateState() therefore compares this value with the button the controller names, not
        // with the tool code.
        a->setProperty("button", static_cast<int>(shows));
        tools_->addAction(a);
        return a;
    };
    // The drawing tools ask for the editable layer themselves.
    const auto drawing = [this, button](const char* name, const char* caption, ToolButton shows, int t) {
        connect(button(name, caption, shows, t), &QAction::triggered, this,
                [this, t] { guarded([&] { controller_->Drawing().ChooseTool(t); }); });
    };
    drawing("sb_przes", "Przesłanianie", ToolButton::Masking, tool::Masking);
    drawing("SpeedButton4", "Obiekt zamkniety", ToolButton::ClosedObject, tool::ClosedObject);
    drawing("SpeedButton7", "Obiekt otwarty", ToolButton::OpenObject, tool::OpenObject);
    // "Okrąg": its menu of the two ways to a circle, under the button.
    auto* circles = new QMenu(this);
    circles->setObjectName("PopupMenu6");
    QAction* centre = circles->addAction(QString::fromUtf8("Środek i  promień"));
    centre->setObjectName("srodekipromien1");
    connect(centre, &QAction::triggered, this, [this] { SetTool(tool::Circle); });
    QAction* three = circles->addAction("Trzy punkty");
    three->setObjectName("Trzypunkty1");
    connect(three, &QAction::triggered, this, [this] { SetTool(tool::Circle3); });
    const auto under = [this](QAction* a, QMenu* menu) {
        QWidget* b = panel2_->widgetForAction(a);
        // The menu opens 27 pixels below the top of the button. If the bar has no widget for the
        // action, it opens at the cursor instead.
        menu->popup(b ? b->mapToGlobal(QPoint(0, 27)) : QCursor::pos());
    };
    QAction* circle = button("SpeedButton15", "Okrąg", ToolButton::Circle, tool::Circle);
    connect(circle, &QAction::triggered, this, [this, circle, circles, under] {
        // The editable layer may have changed since it was last read, so it is looked up again
        // before the choice. Without one the NeedsLayer tool is set and the menu does not open.
        guarded([&] { controller_->UpdateEditableLayerInfo(); });
        if (controller_->EditableLayer() == 0) {
            SetTool(tool::NeedsLayer);
            return;
        }
        updateState();  // the button shows the tool until one is chosen
        under(circle, circles);
    });
    drawing("SpeedButton16", "Łuk", ToolButton::Arc, tool::Arc);
    drawing("SpeedButton21", "Krzywa", ToolButton::Curve, tool::Curve);
    // "Punkt": pointing, from the work table, a height.
    auto* points = new QMenu(this);
    points->setObjectName("PopupMenu4");
    QAction* pointing = points->addAction("Przez wskazanie");
    pointing->setObjectName("Przezwskazanie1");
    connect(pointing, &QAction::triggered, this, [this] { SetTool(tool::Point); });
    QAction* fromWork = points->addAction("Z tabeli roboczej");
    fromWork->setObjectName("Zezbioruroboczego1");
    connect(fromWork, &QAction::triggered, this, [this] {
        guarded([&] {
            controller_->Points().InsertPointFromWorkTable();
            controller_->SetTool(static_cast<std::uint16_t>(controller_->CurrentTool()));
        });
    });
    QAction* height = points->addAction(QString::fromUtf8("Wstaw wysokość"));
    height->setObjectName("Wstawwysokosc1");
    connect(height, &QAction::triggered, this, [this] { SetTool(tool::HeightPoint); });
    QAction* point = button("SpeedButton5", "Punkt", ToolButton::Point, tool::Point);
    connect(point, &QAction::triggered, this, [this, point, points, under] {
        // The click has already checked the button although no tool is chosen yet. This puts the
        // buttons back to the controller's tool, and closing the menu without a choice leaves
        // nothing to undo.
        updateState();
        under(point, points);
    });
    QAction* text = button("SpeedButton8", "Napis", ToolButton::Text, tool::Text);
    connect(text, &QAction::triggered, this, [this] {
        if (!controller_->Texting().ShowDialog) emit textDialogsNeeded();
        guarded([&] { controller_->Texting().StartTextTool(); });
    });
    QAction* symbol = button("SpeedButton10", "Symbole", ToolButton::Symbol, tool::Symbol);
    symbol->setToolTip(QString::fromUtf8("Wstawianie symboli."));
    connect(symbol, &QAction::triggered, this, [this] {
        // Installed at first use, and only when no other chooser is in place.
        if (!controller_->Symbols().ChooseCode) InstallSymbolChooser(*controller_, this);
        guarded([&] { controller_->Symbols().ArmFromChooser(); });
    });
    // "Warstwice": points first, then their links, and back.
    QAction* contours = button("SpeedButton20", "Warstwice", ToolButton::Contours, tool::ContourPoints);
    connect(contours, &QAction::triggered, this, [this] {
        guarded([&] {
            // Pressing the button while links are in use gives points, and while points are in use
            // gives links. Coming from another tool, it goes back to links if those were
            // suspended, and starts with points otherwise.
            const int now = controller_->CurrentTool();
            const int next = now == tool::ContourLinks   ? tool::ContourPoints
                             : now == tool::ContourPoints ? tool::ContourLinks
                             : controller_->SuspendedTool() == tool::ContourLinks ? tool::ContourLinks
                                                                                   : tool::ContourPoints;
            controller_->Drawing().ChooseTool(next);
        });
    });
}

void Tmapa::addSwitchButtons() {
    const auto add = [this](const char* name, const char* caption) {
        QAction* a = panel3_->addAction(QString::fromUtf8(caption));
        a->setObjectName(name);
        a->setCheckable(true);
        // The panel number tells ApplyPanels() which of the three panel switches hides this
        // button.
        a->setProperty("panel", 2);
        return a;
    };
    grid_ = add("SiatkaKwadratow", "Siatka kwadratów");
    connect(grid_, &QAction::triggered, this, [this](bool down) {
        guarded([&] { SquareGridClicked(*controller_, down); });
    });
    labels_ = add("Wspolrzedne", "Opis punktów");
    // The dialog takes the program's options; the button shows the labels' switch.
    connect(labels_, &QAction::triggered, this, [this] {
        emit pointLabelsRequested();
        // The click has flipped the button, but only the dialog's answer counts. The button is set
        // back to whether labels are really on, which also covers a cancelled dialog.
        updateState();
    });
    information_ = add("Informacja", "Informacja");
    connect(information_, &QAction::triggered, this, [this](bool on) {
        guarded([&] { InformationClicked(*controller_, on); });
    });
    // Styl_Panel: the line-style sample and its button.
    stylPanel_ = new LineStylePanel(panel3_);
    // addWidget() returns the action that stands for the widget on the bar. It gets the panel
    // number too, so that the sample is hidden together with its panel.
    panel3_->addWidget(stylPanel_)->setProperty("panel", 2);
    connect(stylPanel_, &LineStylePanel::restyleRequested, this, &Tmapa::ChangeHighlightedLineStyle);
}

// Fills the three bars from lists in the order given, then puts the bars into the wrapping layout.
// The pictures come after all buttons are there, and the event filters last.
void Tmapa::buildTopBar(const std::vector<QAction*>& tools, const std::vector<QAction*>& commands) {
    for (QAction* a : tools) {
        panel2_->addAction(a);
        a->setProperty("panel", 1);
        // The line comes after the view buttons and parts them from the drawing tools.
        if (a == next_) panel2_->addSeparator();
    }
    addSwitchButtons();
    for (QAction* a : commands) {
        panel4_->addAction(a);
        a->setProperty("panel", 3);
    }
    auto* rows = new TopBarLayout(panel1_);
    for (QToolBar* b : {panel2_, panel3_, panel4_}) rows->addWidget(b);
    showButtonPictures();
    for (QWidget* w : {panel1_, static_cast<QWidget*>(panel2_), static_cast<QWidget*>(panel3_),
                       static_cast<QWidget*>(panel4_)})
        w->installEventFilter(this);
}

// Every button with its picture; the caption stays its text and tool tip.
void Tmapa::showButtonPictures() {
    for (QToolBar* b : {panel2_, panel3_, panel4_})
        for (QAction* a : b->actions()) {
            // A button that has a picture keeps it. The function can thus run again whenever a
            // button is added from outside, and fills in only what is new.
            if (!a->icon().isNull()) continue;
            const QString name = a->objectName();
            for (const ButtonPicture& p : kButtonPictures)
                if (name == QLatin1String(p.button)) a->setIcon(kavro::icons::CommandIcon(p.picture));
        }
}

// Called from the event filter. im_ is null while the constructor is still building the bar, and
// there is then no image to tell.
void Tmapa::topBarResized() {
    // A sliding bar takes no room from the view.
    if (im_) im_->SetTopBarHeight(panel1_->isHidden() || sliding_ ? 0 : panel1_->height());
}

void Tmapa::placeSlidingBar() {
    if (!sliding_) return;
    const int h = panel1_->layout() ? panel1_->layout()->heightForWidth(width()) : panel1_->sizeHint().height();
    // The bar's top may lie between -h, fully hidden, and 0, fully shown. If a hidden bar shrinks
    // from 60 to 30 with its top at -60, the top becomes -30, from where it can slide in without a
    // gap.
    panel1_->setGeometry(0, std::clamp(panel1_->y(), -h, 0), width(), h);
}

// The selection panel: a refused click's reason, else the drawing tool's
// length, else the selection or the editable layer.
void Tmapa::showSelectionStatus() {
    MapController& c = *controller_;
    const std::string length = c.Drawing().LengthStatus();
    const std::string& refusal = c.ClickRefusal();
    const QString text =
        QString::fromStdString(!refusal.empty() ? refusal : length.empty() ? c.SelectionStatus() : length);
    // This runs at each timer tick while the select tool is in use. Setting only what has changed
    // spares the status row a new layout and repaint every time.
    if (status_->text() != text) status_->setText(text);
    const QString tip = QString::fromStdString(refusal);
    if (status_->toolTip() != tip) status_->setToolTip(tip);
}

void Tmapa::FormActivate() {
    deactivated_ = false;
    guarded([&] { controller_->UpdateEditableLayerInfo(); });
}

// The panels stay empty until the window is active again, also through a
// redraw that was pending or is made from outside.
void Tmapa::FormDeactivate() {
    // While this is set, updateState() leaves the four panels alone; clearing the labels by itself
    // would last only until the next redraw.
    deactivated_ = true;
    for (QLabel* l : {scale_, x_, y_, status_}) l->clear();
}

void Tmapa::Timer1Timer() {
    // Of the document windows only the active one follows the cursor.
    if (!isActiveWindow()) return;
    // isActiveWindow() is true for every document inside an active main window. The nearest MDI
    // frame up the parents therefore has to say whether this document is the one in front. A map
    // window outside an MDI area passes without this test.
    for (QWidget* p = parentWidget(); p; p = p->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) {
            if (sub->mdiArea() && sub->mdiArea()->activeSubWindow() != sub) return;
            break;
        }
    // The selection may change without an event of this window (the
    // legend, a table window, the main window's commands).
    if (controller_->CurrentTool() == tool::Select) showSelectionStatus();
    // Without "pasek" the bar stands in the layout at the top.
    if (!sliding_) return;
    const QPoint c = mapFromGlobal(QCursor::pos());
    // TopBarTop() gives the bar's next top from its present place and the cursor's. The bar is
    // moved only when that differs, so a resting bar costs nothing.
    const int top = TopBarTop(sliding_, panel1_->y(), panel1_->width(), panel1_->height(), c.x(), c.y());
    if (top != panel1_->y()) panel1_->move(0, top);
}

void Tmapa::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placeSlidingBar();
}

void Tmapa::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The width may have changed while the window was hidden, so the bar is fitted again before
    // the timer starts to move it.
    placeSlidingBar();
    runTimer1();
}

void Tmapa::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    Timer1->stop();
}

// Timer1 ticks while the window is shown; a tick does nothing unless the
// window is the active one (a document window learns of that only from
// its area).
void Tmapa::runTimer1() {
    if (isVisible()) {
        if (!Timer1->isActive()) Timer1->start();
    } else {
        Timer1->stop();
    }
}

void Tmapa::DrawLineStyleSample(std::int32_t lineType, std::int32_t colour, std::int32_t defaultColour) {
    // The current scale class goes into the drawing of the sample, so the same type and colour can
    // look different at another scale.
    shielded([&] { sample_->Draw(lineType, colour, defaultColour, controller_->Renderer().ScaleClass); });
    stylPanel_->ShowSample(sample_->Image());
}

const QImage& Tmapa::LineStyleSampleImage() const { return sample_->Image(); }

// The sample of the drawing's line type and colour, by default the
// editable layer's colour.
void Tmapa::showDrawingLineStyle() {
    const DrawInput& d = controller_->Drawing();
    DrawLineStyleSample(d.CurrentLineType, d.CurrentColour, controller_->EditableLayerColour());
}

void Tmapa::ChangeHighlightedLineStyle() {
    DrawInput& d = controller_->Drawing();
    std::int32_t type = d.CurrentLineType;
    // A negative colour stands for the layer's own. The dialog starts from that layer's colour,
    // and after OK the choice is kept as a colour in its own right, used for new objects as well
    // as for the highlighted one.
    std::int32_t colour = d.CurrentColour < 0 ? controller_->EditableLayerColour() : d.CurrentColour;
    if (!chooseLineStyle(type, colour)) return;
    d.CurrentLineType = type;
    d.CurrentColour = colour;
    guarded([&] { restyle_->RestyleHighlighted(type, colour); });
    showDrawingLineStyle();
}

void Tmapa::addStatusSwitches(QWidget* status, QHBoxLayout* layout) {
    // Beside the scale: the background and the quick point labels.
    auto* background = new QToolButton(status);
    background->setObjectName("sb_tlo");
    background->setText(QString::fromUtf8("Tło"));
    background->setToolTip(QString::fromUtf8("Tło mapy"));
    background->setAutoRaise(true);
    connect(background, &QToolButton::clicked, this, [this] { guarded([&] { BackgroundClicked(*controller_); }); });
    quickLabels_ = new QAction(QString::fromUtf8("Opisy punktów"), this);
    quickLabels_->setObjectName("Opisypunktow1");
    quickLabels_->setCheckable(true);
    quickLabels_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    quickLabels_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(quickLabels_, &QAction::triggered, this,
            [this](bool on) { guarded([&] { QuickLabelsClicked(*controller_, on); }); });
    addAction(quickLabels_);
    auto* quick = new QToolButton(status);
    quick->setObjectName("sb_fast_opis");
    // The button and the shortcut share one action, so they have the same checked state and
    // updateState() sets both at once.
    quick->setDefaultAction(quickLabels_);
    quick->setAutoRaise(true);
    auto* range = new QToolButton(status);
    range->setObjectName("SpeedButton23");
    range->setText(QString::fromUtf8("Zakres"));
    range->setToolTip(QString::fromUtf8("Wybór zakresu wyświetlania mapy"));
    range->setAutoRaise(true);
    connect(range, &QToolButton::clicked, this, &Tmapa::ChooseDisplayRange);
    // With the scale at index 0 the new buttons take 1, 2 and 3, ahead of the coordinates. The
    // index is asked for rather than written down, so panels placed before the scale do no harm.
    const int at = layout->indexOf(scale_) + 1;
    layout->insertWidget(at, range);
    layout->insertWidget(at + 1, background);
    layout->insertWidget(at + 2, quick);
    // The sheet under the mouse, at the end of the selection's panel.
    sheet_ = new QLabel(status);
    sheet_->setObjectName("pnl_godlo");
    // A hidden sheet panel also spares the work: updateState() looks up the sheet under the mouse
    // only when this label is not hidden.
    sheet_->setVisible(controller_->Options().SheetDesignation);
    layout->insertWidget(layout->indexOf(status_) + 1, sheet_);
}

void Tmapa::addAutoNumberFields(QWidget* status, QLayout* layout) {
    const auto toggle = [status](const char* name, const char* caption, const char* hint) {
        auto* b = new QToolButton(status);
        b->setObjectName(name);
        b->setText(QString::fromUtf8(caption));
        if (hint) b->setToolTip(QString::fromUtf8(hint));
        b->setCheckable(true);
        b->setAutoRaise(true);
        return b;
    };
    const auto field = [](QWidget* parent, const char* name, int width) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(name);
        e->setFixedWidth(width);
        return e;
    };
    auto* numbers = new QWidget(status);
    numbers->setObjectName("mf_Panel1");
    auto* nl = new QHBoxLayout(numbers);
    nl->setContentsMargins(0, 0, 0, 0);
    nl->setSpacing(2);
    numbersButton_ = toggle("numery_btn", "Nr", "Numeracja automatyczna");
    numbersButton_->setParent(numbers);
    number_ = field(numbers, "Edit_nr", 80);
    code_ = field(numbers, "Edit_kod", 60);
    nl->addWidget(numbersButton_);
    nl->addWidget(number_);
    nl->addWidget(code_);
    layout->addWidget(numbers);
    auto* heights = new QWidget(status);
    heights->setObjectName("mf_Panel2");
    auto* hl = new QHBoxLayout(heights);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(2);
    heightButton_ = toggle("h_btn", "H", nullptr);
    heightButton_->setParent(heights);
    height_ = field(heights, "Edit_h", 70);
    hl->addWidget(heightButton_);
    hl->addWidget(height_);
    layout->addWidget(heights);

    // The handlers below keep this reference, so the controller must hold on to the same settings
    // object for as long as the fields are in use.
    AutoNumberSettings& a = controller_->Settings().AutoNumber;
    // toggled also fires when showAutoNumberFields() sets the button. That does not go round in
    // circles: the setting then already has the button's value, and setChecked() with an unchanged
    // state sends nothing.
    connect(numbersButton_, &QToolButton::toggled, this, [this, &a](bool on) {
        a.NumbersOn = on;
        showAutoNumberFields();
    });
    connect(heightButton_, &QToolButton::toggled, this, [this, &a](bool on) {
        a.HeightOn = on;
        showAutoNumberFields();
    });
    // What is typed counts at once; the code only once the field is left.
    connect(number_, &QLineEdit::textEdited, this, [&a](const QString& t) { a.NextNumber = t.toStdString(); });
    connect(height_, &QLineEdit::textEdited, this, [&a](const QString& t) { a.Height = t.toStdString(); });
    connect(code_, &QLineEdit::editingFinished, this, [this] {
        shielded([&] { LeaveCodeField(*controller_, code_->text().toStdString()); });
        // The field shows what the settings hold after the call, which need not be what was typed.
        code_->setText(QString::fromStdString(controller_->Settings().AutoNumber.Code));
    });
    code_->setText(QString::fromStdString(a.Code));
    height_->setText(QString::fromStdString(a.Height));
    // Also sets the fields' enabled state, which the lines above leave open.
    showAutoNumberFields();
}

// The fields as the settings hold them: the number advances with every
// number taken, the boxes are enabled with their buttons.
void Tmapa::showAutoNumberFields() {
    const AutoNumberSettings& a = controller_->Settings().AutoNumber;
    numbersButton_->setChecked(a.NumbersOn);
    heightButton_->setChecked(a.HeightOn);
    number_->setEnabled(a.NumbersOn);
    code_->setEnabled(a.NumbersOn);
    height_->setEnabled(a.HeightOn);
    const QString number = QString::fromStdString(a.NextNumber);
    // Typing is stored at each keystroke, so the two texts agree while the user is in the field.
    // Setting the text regardless would throw the text cursor to the end each time.
    if (number_->text() != number) number_->setText(number);
    // The code reaches the settings only when the field is left. Until then the typed text differs
    // from the stored one, and without the test for focus any update, even a mouse move over the
    // map, would wipe it.
    if (!code_->hasFocus() && code_->text().toStdString() != a.Code) code_->setText(QString::fromStdString(a.Code));
    if (!height_->hasFocus() && height_->text().toStdString() != a.Height)
        height_->setText(QString::fromStdString(a.Height));
}

void Tmapa::addKeyboardActions() {
    // Adding the action to the window makes its shortcut work without a button or menu item. The
    // shortcut counts only while the focus is inside this window, so several open maps don't
    // compete for it.
    const auto key = [this](const char* name, QKeyCombination combination, auto&& run) {
        auto* a = new QAction(this);
        a->setObjectName(name);
        a->setShortcut(QKeySequence(combination));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, run);
        addAction(a);
        return a;
    };
    key("Action_warstwy", Qt::CTRL | Qt::Key_W, [this] { OpenLayersDialog(); });
    key("Action_ustaw_edytowalna", Qt::CTRL | Qt::Key_A, [this] {
        // A shortcut has no greyed state to hold it back as a menu item has, so the condition is
        // tested when the key is pressed.
        if (!layerCommands_->CanSetEditable()) return;
        guarded([&] { layerCommands_->Run(0); });
        im_->update();
    });
    key("Action_drukuj", Qt::CTRL | Qt::Key_P, [this] { emit printRequested(); });
    key("Action_usun", Qt::CTRL | Qt::Key_D, [this] {
        if (!controller_->Selection().HasHighlight) return;
        // The same arguments as the plain delete item of the popup menu, so the key and the menu
        // do the same thing.
        guarded([&] { controller_->Selecting().DeleteCommand('w', false); });
    });
    key("Action_przenies_na_warstwe", Qt::CTRL | Qt::Key_M, [this] {
        if (!layerCommands_->CanMove()) return;
        guarded([&] { layerCommands_->MoveToLayer(); });
        im_->update();
    });
    // Without the raster list dialog there is nothing to load with.
    key("Action_wczytaj_raster", Qt::CTRL | Qt::Key_R, [this] { LoadRaster(); })
        ->setEnabled(static_cast<bool>(kavro::store::Hooks().ShowRasterList));
}

void Tmapa::LoadRaster() {
    bool changed = false;
    guarded([&] { changed = controller_->Table().EditRasterList(); });
    // The flag stays false if the list was left unchanged or the call did not complete; then no
    // redraw is needed and no one is told.
    if (!changed) return;
    emit layersChanged();
    Refresh();
}

void Tmapa::ChooseDisplayRange() {
    MapController& c = *controller_;
    // With no limit in force the dialog starts from what is on screen. Pixel rows count downwards,
    // so the lower corner comes from the bottom row and the upper one from row 0.
    if (!displayRange_.Limited) {
        const ViewGeometry& g = c.Geometry();
        const MapPoint low = c.PixelToMap(0, g.ImageHeight - 1), high = c.PixelToMap(g.ImageWidth - 1, 0);
        const auto metre = [](double v) {
            // Rounded to whole units and clamped before the cast, since converting a double
            // outside the range of the integer type is undefined.
            return static_cast<std::int32_t>(std::clamp(std::round(v), -2147483646.0, 2147483646.0));
        };
        displayRange_ = {false, metre(low.X), metre(low.Y), metre(high.X), metre(high.Y)};
    }
    // The dialog works on a copy. displayRange_ takes it over only after the limit has been
    // applied to the table, so a cancelled or incomplete change is not remembered.
    AreaLimit area = displayRange_;
    const auto scale = static_cast<std::int32_t>(std::lround(c.Table().MapScale));
    if (!ShowSectionChoice(this, area, scale, c.Table(), sectionChoice_)) return;
    bool marked = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    guarded([&] {
        kavro::edits::ApplyDisplayRange(c.Table(), area.Limited, {area.X1, area.Y1, area.X2, area.Y2});
        // Reached only when the call above has returned normally. Without the flag the code below
        // could not tell, and would centre the map on a range that was not applied.
        marked = true;
    });
    // Must be matched with the override set above, because Qt keeps these cursors on a stack and
    // one left there would stay for the whole program.
    QApplication::restoreOverrideCursor();
    if (!marked) return;
    displayRange_ = area;
    // The conversion to double comes before the addition: two limits of 2000000000 add up to more
    // than a 32-bit integer holds.
    c.CentreOn((double(area.X1) + area.X2) / 2, (double(area.Y1) + area.Y2) / 2);
    Refresh();
}

void Tmapa::addDeleteItems() {
    // "Usuń": the highlighted element; for a point and a boundary segment a
    // sub-menu of what goes.
    QAction* remove = popup_->addAction(QString::fromUtf8("Usuń"));
    remove->setObjectName("Usu1");
    QMenu* parts = new QMenu(this);
    parts->setObjectName("Usu1_menu");
    // Both plain items and most of the sub-menu go through this one; the letter and the flag are
    // handed to DeleteCommand() as they are.
    const auto run = [this](char segmentKind, bool whole) {
        guarded([&] { controller_->Selecting().DeleteCommand(segmentKind, whole); });
    };
    connect(remove, &QAction::triggered, this, [run] { run('w', false); });
    QAction* all = popup_->addAction(QString::fromUtf8("Usuń wszystkie"));
    all->setObjectName("Usuwszystkie1");
    connect(all, &QAction::triggered, this, [run] { run('w', true); });
    connect(popup_, &QMenu::aboutToShow, this, [this, remove, all, parts, run] {
        const kavro::interact::Selection& s = controller_->Selection();
        const char k = static_cast<char>(std::tolower(static_cast<unsigned char>(s.HighlightedKind)));
        remove->setEnabled(s.HasHighlight);
        all->setEnabled(s.HasHighlight);
        // The sub-menu is filled anew at each opening, because its entries depend on the kind
        // highlighted at that moment.
        parts->clear();
        const auto part = [&](const char* name, const char* caption, std::function<void()> f) {
            QAction* a = parts->addAction(QString::fromUtf8(caption));
            a->setObjectName(name);
            connect(a, &QAction::triggered, this, std::move(f));
        };
        if (s.HasHighlight && k == 'p') {
            part("Usu1_punkt", "Punkt", [run] { run('w', false); });
            part("Ususymbol1", "Symbol",
                 [this] { guarded([&] { controller_->Selecting().RemoveHighlightedSymbol(); }); });
        } else if (s.HasHighlight && k == 'c') {
            part("Usu_cz_z_d", "Z warstwy działek", [run] { run('d', true); });
            part("Usu_cz_z_u", "Z warstwy użytków", [run] { run('u', true); });
            part("Usu1_wszystkie", "Z wszystkich", [run] { run('w', false); });
        }
        // An item with a sub-menu only opens it and no longer triggers itself. For other kinds the
        // menu is taken off again, and the item then runs the plain delete connected above.
        remove->setMenu(parts->isEmpty() ? nullptr : parts);
    });
}

void Tmapa::addObjectEditItems() {
    QAction* copy = popup_->addAction("Kopia");
    copy->setObjectName("Kopia1");
    connect(copy, &QAction::triggered, this, [this] { guarded([&] { pointEdits_->CopyPoint(); }); });
    // The command comes as a pointer to a member function, so that the items differ only in name,
    // caption and method, and all run inside guarded().
    const auto item = [this](const char* name, const char* caption, void (ObjectEditCommands::*run)()) {
        QAction* a = popup_->addAction(QString::fromUtf8(caption));
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, run] { guarded([&] { (objectEdits_.get()->*run)(); }); });
        return a;
    };
    QAction* join = item("Poaczwcao1", "Połacz w całość", &ObjectEditCommands::Join);
    QAction* close = item("Domknijobiektotwary1", "Domknij obiekt otwarty", &ObjectEditCommands::CloseOpen);
    QAction* split = item("Rozgrupujnaodcinki1", "Rozgrupuj na odcinki", &ObjectEditCommands::Split);
    // Always enabled: the command itself looks for its two objects.
    item("Preciecieobiektw1", "Przeciecie obiektów", &ObjectEditCommands::Intersect);
    // "Wypełnij obiekt": hatchings of the highlighted outline.
    QMenu* fill = popup_->addMenu(QString::fromUtf8("Wypełnij obiekt"));
    fill->setObjectName("Wypelnijobiekt1");
    QAction* stairs = fill->addAction("schody");
    stairs->setObjectName("schody1");
    connect(stairs, &QAction::triggered, this, [this] {
        guarded([&] {
            ShowStairsDialog(this, *controller_, controller_->Selection().HighlightedId, controller_->EditableLayer());
        });
    });
    QAction* slopes = fill->addAction("skarpy");
    slopes->setObjectName("skarpy1");
    connect(slopes, &QAction::triggered, this, [this] {
        guarded([&] {
            ShowSlopesDialog(this, *controller_, controller_->Selection().HighlightedId, controller_->EditableLayer());
        });
    });
    QAction* wall = fill->addAction(QString::fromUtf8("ściana oporowa"));
    wall->setObjectName("cianaoporowa1");
    connect(wall, &QAction::triggered, this, [this] {
        guarded([&] {
            ShowRetainingWallDialog(this, *controller_, controller_->Selection().HighlightedId,
                                    controller_->EditableLayer());
        });
    });
    connect(popup_, &QMenu::aboutToShow, stairs, [this, stairs, slopes, wall] {
        const kavro::interact::Selection& s = controller_->Selection();
        const char k = static_cast<char>(std::tolower(static_cast<unsigned char>(s.HighlightedKind)));
        // An editable layer is needed because the dialogs are handed it together with the
        // highlighted object. The test of k keeps strchr() from matching its own terminating zero.
        const bool fillable = s.HasHighlight && controller_->EditableLayer() != 0 && k && std::strchr("douz", k);
        for (QAction* a : {stairs, slopes, wall}) a->setEnabled(fillable);
    });
    objectEdits_->ShowObjectSetDialog = [this](std::int32_t first, std::int32_t second, std::int32_t layer) {
        // The dialog works on the form, so the form is declared first and outlives it. exec()
        // holds this call until the dialog is closed.
        ObjectSetForm form(*controller_, first, second, layer);
        Tprzec_ob_dlg dialog(form, this);
        dialog.exec();
    };
    connect(popup_, &QMenu::aboutToShow, this, [this, copy, join, close, split] {
        // These items disappear when they don't apply, where most others are greyed, so the menu
        // stays short for kinds they have nothing to do with.
        copy->setVisible(pointEdits_->CanEdit());
        join->setVisible(objectEdits_->CanJoin());
        close->setVisible(objectEdits_->CanClose());
        split->setVisible(objectEdits_->CanSplit());
    });
}

void Tmapa::addRestyleItems() {
    moves_ = std::make_unique<MoveCommands>(*controller_);
    restyle_ = std::make_unique<RestyleCommands>(*controller_);
    // The move and turn pages' buttons.
    connect(panelObl_, &ConstructionPanelWindow::pageButton, this, [this](const QString& name) {
        // The page's values are read when the button is pressed, so the fields need not report
        // each change.
        const ConstructionPanel& p = constructions_->Panel();
        if (name == "sb10") {
            guarded([&] { moves_->Shift(p.Value("dx10"), p.Value("dy10"), p.Checked("cb10")); });
        } else if (name == "sb11" || name == "sb11_") {
            guarded([&] {
                // Both rotation buttons come here with the same fields; the comparison tells the
                // second one apart.
                moves_->Rotate(p.Value("x11"), p.Value("y11"), p.Value("kat11"), name == "sb11_", p.Checked("cb11"),
                               AnglesInGrads);
            });
        }
    });
    QAction* mark = popup_->addAction(QString::fromUtf8("zaznaczony punkt (punkty obiektu)"));
    mark->setObjectName("zaznaczonypunkt1");
    connect(mark, &QAction::triggered, this, [this] { guarded([&] { restyle_->MarkObjectPoints(); }); });
    QAction* colour = popup_->addAction(QString::fromUtf8("Zmień kolor punktów obiektu"));
    colour->setObjectName("Zmiekolorpunktwobiektu1");
    connect(colour, &QAction::triggered, this, [this] {
        // Without an installed colour chooser the item does nothing, and a cancelled choice, which
        // comes back empty, leaves the points as they are.
        if (!ChooseColour) return;
        const std::optional<std::int32_t> c = ChooseColour(-1);
        if (!c) return;
        guarded([&] { restyle_->ColourObjectPoints(*c); });
    });
    QAction* sides = popup_->addAction(QString::fromUtf8("Czołówki"));
    sides->setObjectName("Czowki1");
    connect(sides, &QAction::triggered, this, &Tmapa::LabelSelectionSides);
    connect(popup_, &QMenu::aboutToShow, this, [this, mark, colour, sides] {
        const kavro::interact::Selection& s = controller_->Selection();
        const bool h = s.HasHighlight;
        mark->setEnabled(h);
        colour->setEnabled(h);
        const char k = static_cast<char>(std::tolower(static_cast<unsigned char>(s.HighlightedKind)));
        sides->setEnabled(h && controller_->EditableLayer() != 0 &&
                          ((k && std::strchr("dlouz", k)) || !s.Marked().empty()));
    });
}

ContourCommandResult Tmapa::InterpolateContours(const std::string& initIni) {
    const ContourDialogChooser choose =
        ChooseContourSettings ? ChooseContourSettings
                              : ContourDialogChooser([this](ContourDialogValues& v, const std::vector<ContourLayer>& layers) {
                                    return ShowContourDialog(this, v, layers);
                                });
    // If the command does not complete, the caller gets this result in its initial state.
    ContourCommandResult r;
    guarded([&] { r = RunContourInterpolation(*controller_, initIni, choose); });
    return r;
}

bool Tmapa::AskSideLabelSettings(bool insertModeEnabled) {
    // The colour is not part of the stored side-label settings but is kept by the window, so it is
    // put in here and taken out again below.
    SideLabelDialogValues v = SideLabelValuesOf(controller_->Settings().SideLabels, sideLabelColour_);
    const bool ok = ChooseSideLabelSettings ? ChooseSideLabelSettings(insertModeEnabled, v)
                                            : ShowSideLabelDialog(this, insertModeEnabled, v);
    if (!ok) return false;
    // When the insert mode can't be chosen in the dialog, its answer for that field is ignored and
    // the stored mode stays. All the other values are taken over.
    if (!insertModeEnabled) v.InsertMode = controller_->Settings().SideLabels.InsertMode;
    StoreSideLabelValues(v, controller_->Settings().SideLabels);
    sideLabelColour_ = v.Colour;
    // Accepting clears the highlight. Callers that work on the highlighted object must note its id
    // before they call this function.
    if (controller_->Selection().HasHighlight) controller_->ClearHighlight();
    return true;
}

namespace {

SideLabelOptions sideLabelOptions(MapController& c, std::int32_t colour, double widthFactor,
                                  const std::function<double(double, double, double)>& reduce) {
    SideLabelOptions o = SideLabelOptionsOf(SideLabelValuesOf(c.Settings().SideLabels, colour));
    o.WidthFactor = widthFactor;
    o.Decimals = c.Options().Renderer.XYDecimals;
    // The labels go to the layer that is editable when the options are gathered, so callers check
    // for an editable layer beforehand.
    o.Layer = c.EditableLayer();
    o.Reduce = reduce;
    return o;
}

}  // namespace

void Tmapa::LabelSelectionSides() {
    const kavro::interact::Selection& s = controller_->Selection();
    if (!s.HasHighlight || controller_->EditableLayer() <= 0) return;
    // Turns the kind to lower case first, then accepts the five letters; a kind of 0 is refused
    // before strchr() could match its terminating zero.
    const auto labelled = [](char k) {
        k = static_cast<char>(std::tolower(static_cast<unsigned char>(k)));
        return k && std::strchr("dlouz", k) != nullptr;
    };
    if (!labelled(s.HighlightedKind)) return;
    // Gathered before the settings are asked for, because AskSideLabelSettings() clears the
    // highlight on OK. The highlighted object comes first, then the marked ones of a fitting kind.
    std::vector<std::int32_t> objects{s.HighlightedId};
    for (const kavro::interact::MarkedEntry& e : s.Marked())
        if (labelled(e.Kind)) objects.push_back(e.Id);
    if (!AskSideLabelSettings(true)) return;
    guarded([&] {
        SideLabeller(*controller_, sideLabelOptions(*controller_, sideLabelColour_, TextWidthFactor, ReduceLength))
            .LabelObjects(objects);
        // The tables are flushed and the map is redrawn once after all objects, not for each
        // label.
        controller_->Table().FlushTables();
        controller_->Redraw();
    });
}

void Tmapa::InsertSideLengthLabels() {
    // The labels need a layer to be written to. Unlike the menu item for the selection, this
    // command can be called without one, so it tells the user why nothing happens.
    if (controller_->EditableLayer() <= 0) {
        kavro::ui::Message m;
        m.caption = "Uwaga";
        m.text = "Nie wybrano warstwy edytowalnej.";
        m.icon = kavro::ui::Icon::Warning;
        kavro::ui::current().message(m);
        return;
    }
    controller_->ClearHighlight();
    const std::optional<std::vector<std::int32_t>> layers =
        ChooseLayers ? ChooseLayers(true) : ShowLayerChoice(this, controller_->Table(), true);
    // An empty answer means cancelled and an empty list means that no layer was picked; both end
    // the command before any settings are asked for.
    if (!layers || layers->empty()) return;
    if (!AskSideLabelSettings(true)) return;
    guarded([&] {
        SideLabeller(*controller_, sideLabelOptions(*controller_, sideLabelColour_, TextWidthFactor, ReduceLength))
            .LabelLayers(*layers);
        controller_->Table().FlushTables();
        controller_->Redraw();
    });
}

// The fill from the installed chooser or the pattern dialog, kept as the
// window's fill; false when cancelled.
bool Tmapa::chooseFill() {
    std::int32_t value = fillValue_;
    bool ok = false;
    if (ChooseFill) {
        ok = ChooseFill(value);
    } else {
        // The pattern code sits in the top eight bits and the colour in the lower 24: 0x050000FF
        // is code 5 with colour 0xFF. The cast to unsigned keeps a code of 128 or more from
        // turning negative in the shift.
        int code = static_cast<int>(static_cast<std::uint32_t>(value) >> 24);
        std::int32_t colour = value & 0xFFFFFF;
        ok = ShowPatternDialog(this, code, &colour);
        // A negative colour from the dialog is stored as 0. It would otherwise have bits set in
        // the part that belongs to the pattern code.
        if (ok) value = kavro::mapwindow::FillValue(code, colour < 0 ? 0 : colour);
    }
    // Written only on OK, so a chooser that changed its copy and was then cancelled leaves no
    // trace.
    if (ok) fillValue_ = value;
    return ok;
}

// The line type and colour from the installed chooser or the line-style
// dialog, starting from `lineType` and `colour` and written back into them;
// false when cancelled.
bool Tmapa::chooseLineStyle(std::int32_t& lineType, std::int32_t& colourInOut) {
    // Copies, so that the caller's values are untouched after a cancel.
    std::int32_t type = lineType, colour = colourInOut;
    bool ok = false;
    if (ChooseLineStyle) {
        ok = ChooseLineStyle(type, colour);
    } else {
        // The dialog works with 16 bits. A line type from 0 to 65535 comes back as it went in;
        // 65537 would come back as 1.
        auto t16 = static_cast<std::uint16_t>(type);
        ok = ShowLineStyleDialog(this, t16, colour, controller_->EditableLayerColour(),
                                 static_cast<std::uint16_t>(controller_->EditableLayerLineType()), ProgramDir);
        type = t16;
    }
    if (!ok) return false;
    lineType = type;
    colourInOut = colour;
    return true;
}

void Tmapa::SideLabelToolClick() {
    // The layer is looked up again first, so the decision doesn't rest on an older state.
    controller_->UpdateEditableLayerInfo();
    if (controller_->EditableLayer() <= 0) {
        SetTool(tool::NeedsLayer);
        return;
    }
    const bool ok = AskSideLabelSettings(false);
    // A cancelled dialog leads to the select tool, not back to the tool used before.
    SetTool(static_cast<std::uint16_t>(ok ? tool::SideLabels : tool::Select));
}

// The page's own button: it asks no dialog but takes the settings from the page and the current
// text settings. With no editable layer, no highlight or no suitable object it ends without a
// message.
void Tmapa::InsertPageSideLabels() {
    if (controller_->EditableLayer() <= 0 || !controller_->Selection().HasHighlight) return;
    const ConstructionPanel& p = constructions_->Panel();
    // The page's choices are written into the stored side-label settings, so the next dialog will
    // start from them.
    SideLabelSettingsFromText(controller_->Texting().TextSettings, p.Choice("rg22"), p.Checked("cb7"),
                              controller_->Settings().SideLabels);
    const std::vector<std::int32_t> objects = SideLabelObjectsOfSelection(controller_->Selection());
    if (objects.empty()) return;
    guarded([&] {
        SideLabeller(*controller_, sideLabelOptions(*controller_, sideLabelColour_, TextWidthFactor, ReduceLength))
            .LabelObjects(objects);
        controller_->Table().FlushTables();
        controller_->Redraw();
    });
}

void Tmapa::addStyleWindows() {
    fwWypel_ = new Tfw_wypel(this);
    fwWypel_->hide();
    fwWypel_->SetFill(fillValue_);
    connect(fwWypel_, &Tfw_wypel::previewClicked, this, [this] {
        if (!chooseFill()) return;
        fwWypel_->SetFill(fillValue_);
    });
    connect(fwWypel_, &Tfw_wypel::applyClicked, this, [this] { guarded([&] { restyle_->ApplyFill(fillValue_); }); });

    fwStylLinii_ = new Tfw_styl_linii(this);
    fwStylLinii_->hide();
    const auto showStyle = [this] {
        // A negative line colour is passed on as it is, with the layer's colour beside it, so the
        // window can show the colour that will really be used.
        fwStylLinii_->SetStyle(lineType_, lineColour_, controller_->EditableLayerColour(),
                               controller_->Renderer().ScaleClass);
    };
    showStyle();
    connect(fwStylLinii_, &Tfw_styl_linii::visibilityChanged, this, [this, showStyle](bool shown) {
        DrawInput& d = controller_->Drawing();
        // A second signal with the same state must be ignored. On showing, it would save the
        // window's own type and colour as if they were the drawing's, and those of the drawing
        // would be lost.
        if (shown == lineStyleShown_) return;
        lineStyleShown_ = shown;
        if (shown) {
            // While the window is open its style is the one new objects get. The drawing's former
            // type and colour are put aside here and come back when it is hidden.
            drawingLineType_ = d.CurrentLineType;
            drawingColour_ = d.CurrentColour;
            d.CurrentLineType = lineType_;
            d.CurrentColour = lineColour_;
            showStyle();
            emit paletteColourChanged(lineColour_);
        } else {
            d.CurrentLineType = drawingLineType_;
            d.CurrentColour = drawingColour_;
            // With the window hidden the value -1 is sent in place of a colour.
            emit paletteColourChanged(-1);
        }
    });
    connect(fwStylLinii_, &Tfw_styl_linii::changeRequested, this, &Tmapa::changeWindowLineStyle);
    connect(fwStylLinii_, &Tfw_styl_linii::applyClicked, this,
            [this] { guarded([&] { restyle_->ApplyLineStyle(lineType_, lineColour_); }); });
}

void Tmapa::changeWindowLineStyle() {
    // A negative colour again stands for the layer's, and the dialog opens on that one.
    std::int32_t type = lineType_, colour = lineColour_ < 0 ? controller_->EditableLayerColour() : lineColour_;
    if (!chooseLineStyle(type, colour)) return;
    lineType_ = type;
    lineColour_ = colour;
    // The drawing follows only while the window is shown. When it is hidden, its own style is in
    // force and would have to be put aside first, which the visibility handler does.
    if (lineStyleShown_) {
        controller_->Drawing().CurrentLineType = lineType_;
        controller_->Drawing().CurrentColour = lineColour_;
    }
    emit paletteColourChanged(lineColour_);
    fwStylLinii_->SetStyle(lineType_, lineColour_, controller_->EditableLayerColour(),
                           controller_->Renderer().ScaleClass);
}

void Tmapa::addFrontsItems() {
    fronts_ = std::make_unique<FrontsCommands>(*controller_);
    fronts_->Decimals = controller_->Options().Renderer.XYDecimals;
    InstallFrontsDialogs(*fronts_, this);
    QMenu* next = popup_->addMenu(QString::fromUtf8("nastepny punkt"));
    next->menuAction()->setObjectName("nastepnypunkt1");
    // The two arrays run side by side, and the index is the argument of NextPointCommand(): 0
    // straight on, 1 to the right, 2 to the left.
    const char* directions[] = {"prosto", "w prawo", "w lewo"};
    const char* names[] = {"prosto1", "wprawo1", "wlewo1"};
    for (int k = 0; k < 3; ++k) {
        QAction* a = next->addAction(QString::fromUtf8(directions[k]));
        a->setObjectName(names[k]);
        connect(a, &QAction::triggered, this, [this, k] { guarded([&] { fronts_->NextPointCommand(k); }); });
    }
    QAction* finish = popup_->addAction(QString::fromUtf8("zakończ"));
    finish->setObjectName("zakocz1");
    connect(finish, &QAction::triggered, this, [this] { guarded([&] { FinishDrawingInput(*controller_); }); });
    QAction* drawPerpendicular = popup_->addAction(QString::fromUtf8("rysuj prostopadle"));
    drawPerpendicular->setObjectName("rysujprostopadle1");
    drawPerpendicular->setCheckable(true);
    // The controller holds the mode, and the item reads it back at each opening of the menu, so a
    // change made elsewhere shows here too.
    connect(drawPerpendicular, &QAction::triggered, this, [this](bool on) { controller_->PerpendicularMode = on; });
    connect(popup_, &QMenu::aboutToShow, this, [this, finish, drawPerpendicular] {
        const int t = controller_->CurrentTool();
        // Shown only when the controller asks for the drawing menu; whether it can be used depends
        // on the tool and the number of vertices so far.
        finish->setVisible(controller_->Presentation().Popup == MapPopup::Drawing);
        finish->setEnabled(FinishOffered(t, controller_->VertexCount));
        drawPerpendicular->setVisible(PerpendicularItemShown(t));
        drawPerpendicular->setChecked(controller_->PerpendicularMode);
    });
    QAction* perpendicular = popup_->addAction(QString::fromUtf8("zakończ prostopadle"));
    perpendicular->setObjectName("zakocz3");
    connect(perpendicular, &QAction::triggered, this, [this] { guarded([&] { fronts_->FinishPerpendicularCommand(); }); });
    QAction* fronts = popup_->addAction(QString::fromUtf8("zakończ do czołówek"));
    fronts->setObjectName("zakocz_cz");
    connect(fronts, &QAction::triggered, this, [this] { guarded([&] { fronts_->CloseToFrontsCommand(); }); });
    connect(popup_, &QMenu::aboutToShow, this, [this, next, perpendicular, fronts] {
        const int t = controller_->CurrentTool();
        // These items concern the tools that draw outlines and masks. Within them each command
        // decides for itself whether it can be offered at the moment.
        const bool drawing = t == tool::ClosedObject || t == tool::OpenObject || t == tool::Masking;
        next->menuAction()->setVisible(drawing);
        next->menuAction()->setEnabled(fronts_->NextPointOffered());
        perpendicular->setVisible(drawing);
        perpendicular->setEnabled(fronts_->PerpendicularOffered());
        fronts->setVisible(drawing);
        fronts->setEnabled(fronts_->FrontsOffered());
    });
}

void Tmapa::addRadiusItem() {
    // The circle tool's "Promień": the radius typed once the centre is set.
    QAction* radius = popup_->addAction(QString::fromUtf8("Promień"));
    radius->setObjectName("Promie1");
    connect(radius, &QAction::triggered, this, [this] {
        // Asked again on the click: the radius can replace the second point only while exactly one
        // vertex, the centre, is set.
        if (controller_->VertexCount != 1 || controller_->CurrentTool() != tool::Circle) return;
        double r = 0;
        ShowRadiusDialog(this, r, controller_->Table().MapScale);
        // The value stays 0 when no radius is entered, and a circle without a radius is not drawn.
        if (r == 0) return;
        const VertexRecord& centre = controller_->Drawing().Vertex(0);
        // The typed radius is turned into the point a click would have given: a centre at 100, 50
        // and a radius of 12.5 give the vertex 112.5, 50.
        guarded([&] { controller_->Drawing().AddVertex('e', centre.X + r, centre.Y); });
        im_->update();
    });
    connect(popup_, &QMenu::aboutToShow, this, [this, radius] {
        const bool circle = controller_->CurrentTool() == tool::Circle;
        radius->setVisible(circle);
        radius->setEnabled(circle && controller_->VertexCount > 0);
    });
}

void Tmapa::RotateMap() {
    // The controller keeps the angle in radians and the dialog works in degrees: a quarter turn is
    // shown as 90. After a cancel the rotation is not set at all, so converting there and back
    // can't shift it.
    double degrees = controller_->Rotation() * 180 / std::numbers::pi;
    if (!AskRotationAngle(this, degrees)) return;
    guarded([&] { controller_->SetRotation(degrees * std::numbers::pi / 180); });
    im_->update();
}

void Tmapa::addLeaderItems() {
    QMenu* insert = popup_->addMenu(QString::fromUtf8("Wstaw odnośnik"));
    insert->menuAction()->setObjectName("Wstawodnonik1");
    const char* captions[] = {"pod tekstem, od początku", "pod tekstem, od końca", "nad tekstem, od początku",
                              "nad tekstem, od końca"};
    // Kinds count from 1 to 4 and the captions from 0, hence the 1 taken off. The captions must
    // stay in the order of the kinds that the leader command expects.
    for (int kind = 1; kind <= 4; ++kind) {
        QAction* a = insert->addAction(QString::fromUtf8(captions[kind - 1]));
        a->setObjectName(QString("Wstawodnonik1_%1").arg(kind));
        a->setData(kind);
        connect(a, &QAction::triggered, this,
                [this, kind] { guarded([&] { controller_->Leaders().StartForHighlightedText(kind); }); });
    }
    QAction* remove = popup_->addAction(QString::fromUtf8("Usuń odnośnik"));
    remove->setObjectName("Usuodnonik1");
    connect(remove, &QAction::triggered, this,
            [this] { guarded([&] { controller_->Leaders().RemoveFromHighlightedText(); }); });
    connect(popup_, &QMenu::aboutToShow, this, [this, insert, remove] {
        const LeaderInput& l = controller_->Leaders();
        const bool text = l.TextHighlighted();
        insert->menuAction()->setVisible(text);
        // Inserting needs a text and an editable layer; removing asks instead whether the text has
        // a leader.
        insert->menuAction()->setEnabled(text && controller_->EditableLayer() > 0);
        remove->setVisible(text);
        remove->setEnabled(l.HighlightedTextHasLeader());
    });
}

void Tmapa::addLabelTextItems() {
    labelTexts_ = std::make_unique<LabelTextCommands>(*controller_);
    LabelTextCommands& l = *labelTexts_;
    const TrysujOptions& o = controller_->Options().Renderer;
    l.XYDecimals = o.XYDecimals;
    l.HDecimals = o.HDecimals;
    // A first value only. The window's factor may be changed later, so the handlers that write
    // labels copy it again just before they do.
    l.WidthFactor = TextWidthFactor;
    l.ShowFontDialog = [this](LabelTextParameters& v) { return ShowNap2MapDialog(this, v); };
    l.ChooseLayers = [this] { return ChooseLayers ? ChooseLayers(false) : ShowLayerChoice(this, controller_->Table(), false); };
    l.ChooseFlags = [this](int flags, int* xy, int* h) { return ShowXyhLabelDialog(this, flags, xy, h); };
    controller_->DataSetTexts().ShowFontDialog = [this](LabelTextParameters& v) { return ShowNap2MapDialog(this, v); };
    constructions_->WriteConstructionLabel = [this](const ConstructionLabel& c) {
        labelTexts_->WidthFactor = TextWidthFactor;
        guarded([&] { labelTexts_->WriteConstructionLabel(c); });
    };
    constructions_->PickAngleLabelPoint = [this](int order, double x, double y) {
        // False unless the pick went through, so a call that does not complete isn't counted as a
        // point.
        bool counted = false;
        guarded([&] { counted = labelTexts_->PickAngleLabelPoint(order, x, y); });
        return counted;
    };
    constructions_->WriteAngleLabel = [this] {
        labelTexts_->WidthFactor = TextWidthFactor;
        labelTexts_->AnglesInGrads = AnglesInGrads;
        guarded([&] { labelTexts_->WriteCollectedAngleLabel(constructions_->Panel().Checked("cb9")); });
    };
    // The label pages' insert buttons.
    connect(panelObl_, &ConstructionPanelWindow::pageButton, this, [this](const QString& name) {
        // The same signal is also connected in addRestyleItems(). Each handler acts on its own
        // names and passes over the others, so a new button needs a name that neither uses yet.
        const ConstructionPanel& p = constructions_->Panel();
        labelTexts_->WidthFactor = TextWidthFactor;
        if (name == "sb21_w") {
            // Each checked box adds its bit: the first and third boxes give kLabelNumber |
            // kLabelY, and with none checked the flags are 0.
            const int flags = (p.Checked("cb61") ? kLabelNumber : 0) | (p.Checked("cb62") ? kLabelX : 0) |
                              (p.Checked("cb63") ? kLabelY : 0) | (p.Checked("cb64") ? kLabelH : 0);
            guarded([&] { labelTexts_->WriteSelectionPointLabels(flags); });
        } else if (name == "sb23_w") {
            guarded([&] { constructions_->InsertRunningMeasure(); });
        } else if (name == "sb22_w") {
            InsertPageSideLabels();
        } else if (name == "sb6" || name == "sb7" || name == "sb8" || name == "sb9" || name == "sb15") {
            // The five buttons share one font choice. It changes no map data, so shielded()
            // without a repaint is enough.
            shielded([&] { constructions_->ChooseLabelFont(); });
        }
    });
    QAction* insert = popup_->addAction("Wstaw opis");
    insert->setObjectName("Wstawopis1");
    connect(insert, &QAction::triggered, this, [this] {
        labelTexts_->WidthFactor = TextWidthFactor;
        guarded([&] { labelTexts_->InsertPointLabelsOfSelection(); });
    });
    connect(popup_, &QMenu::aboutToShow, this, [this, insert] {
        // Only the highlight is tested here; which labels can be written is left to the command.
        insert->setEnabled(controller_->Selection().HasHighlight);
    });
}

DataSetTextCount Tmapa::InsertDatabaseText(std::int32_t dataSet, const std::string& field, std::int32_t record,
                                           int mode) {
    // Handed back in its initial state if the insertion does not complete.
    DataSetTextCount count;
    controller_->DataSetTexts().Options.WidthFactor = TextWidthFactor;
    guarded([&] { count = controller_->DataSetTexts().InsertDatabaseText(dataSet, field, record, mode); });
    return count;
}

DataSetTextCount Tmapa::InsertDatabaseTexts(std::int32_t dataSet, const std::string& field, bool allRecords,
                                            TOutDane& frames, ExternalDataset& external, std::int32_t record,
                                            int mode) {
    DataSetTextCount count;
    // Set before each run, because the window's factor may have changed since the last one.
    controller_->DataSetTexts().Options.WidthFactor = TextWidthFactor;
    guarded([&] {
        count = controller_->DataSetTexts().InsertDatabaseTexts(dataSet, field, allRecords, frames, external, record,
                                                                mode);
    });
    return count;
}

std::int32_t Tmapa::LabelContourHeight(std::int32_t layer, std::int32_t contour, double height) {
    // Stays 0 if no label comes back from the controller.
    std::int32_t id = 0;
    guarded([&] { id = controller_->LabelContourHeight(layer, contour, height); });
    return id;
}

void Tmapa::placeOverview() { overviewPanel_->PlaceIn(im_->width(), im_->height()); }

// The first test is true when the panel and the setting disagree: the panel hidden although
// wanted, or shown although not. In either case the panel is brought in line with the setting, and
// placed before it is shown.
void Tmapa::viewShown() {
    // A view applied or found: the caption, the overview's visibility, the readouts.
    if (overviewPanel_->isHidden() == controller_->Settings().Overview) {
        if (controller_->Settings().Overview) placeOverview();
        overviewPanel_->setVisible(controller_->Settings().Overview);
    }
    const QString caption = QString::fromStdString(controller_->Caption());
    // The signal goes out only for a real change, so listeners aren't woken by every moved view.
    if (caption != windowTitle()) {
        setWindowTitle(caption);
        emit captionChanged(caption);
    }
    im_->update();
    updateState();
}

void Tmapa::ToggleOverview() {
    MapSettings& s = controller_->Settings();
    // isHidden() tells whether the panel itself was hidden. isVisible() would also be false when
    // only the map window is off screen, and the toggle would then go the wrong way.
    s.Overview = overviewPanel_->isHidden();
    if (s.Overview) placeOverview();
    overviewPanel_->setVisible(s.Overview);
}

void Tmapa::ShowViews() {
    // The list is read again at each showing, so views added since the last time are there.
    views_->Reload();
    views_->show();
    views_->raise();
}

void Tmapa::ShowPointSearch() { search_->ShowForPoint(); }

void Tmapa::ShowCreator() {
    // Window and input are made at the first call and kept, so closing the window loses nothing.
    // The window refers to creator_, which is why the destructor deletes the window first.
    if (!creatorWindow_) {
        creator_ = std::make_unique<CreatorInput>(*controller_);
        creatorWindow_ = new Tfw_kre(*creator_, this);
        connect(creatorWindow_, &Tfw_kre::objectMade, this, [this] { updateState(); });
    }
    creatorWindow_->show();
    creatorWindow_->raise();
}

void Tmapa::ShowSnapping() {
    // Filled before it is shown, so the window opens with the settings now in force and not those
    // of its last use.
    snape_->SetSettings(SnapSettingsOf(controller_->Settings()));
    snape_->show();
    snape_->raise();
}

// One chooser for all map windows, made at the first call. It is returned by reference, so
// assigning to the result replaces the file dialog everywhere.
TemplateFileChooser& Tmapa::TemplateDialog() {
    static TemplateFileChooser chooser = [](const std::string& filter, const std::string& suffix,
                                            const std::string& folder) -> std::optional<std::string> {
        QFileDialog d(QApplication::activeWindow(), QString(), QString::fromStdString(folder),
                      QString::fromStdString(filter));
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setDefaultSuffix(QString::fromStdString(suffix));
        // The file is replaced whole; the dialog asks before that.
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
        return d.selectedFiles().front().toStdString();
    };
    return chooser;
}

void Tmapa::SaveTemplate() {
    shielded([&] { kavro::mapwindow::SaveTemplate(*controller_, TemplateDialog()); });
}

void Tmapa::SpeedButton8rtfClick() {
    guarded([&] { controller_->Texting().StartRichTextTool(); });
}

void Tmapa::EditHighlighted() {
    const kavro::interact::Selection& s = controller_->Selection();
    // Tested here as well as in the menu, because the keyboard shortcut comes straight to this
    // function.
    if (!s.HasHighlight) return;
    const char k = static_cast<char>(std::tolower(static_cast<unsigned char>(s.HighlightedKind)));
    if (k == 'n') {
        if (!controller_->Texting().ShowDialog) emit textDialogsNeeded();
        guarded([&] { controller_->Texting().EditText(); });
    } else if (k == 'p') {
        guarded([&] { pointEdits_->EditPoint(); });
    } else if (k && std::strchr("dopuz", k) && ElementEditor) {
        // Copied first: s is the live selection, and the editor may change it while it runs.
        const std::int32_t id = s.HighlightedId;
        guarded([&] { ElementEditor(k, id); });
    }
}

void Tmapa::DivideHighlighted() {
    const kavro::interact::Selection& s = controller_->Selection();
    if (!s.HasHighlight || !ParcelDivider) return;
    // Noted before the highlight is cleared, as the selection no longer names the object
    // afterwards.
    const std::int32_t id = s.HighlightedId;
    shielded([&] { controller_->ClearHighlight(); });
    // Asks for a repaint without the highlight, which can already take place while the division
    // has a dialog open.
    im_->update();
    guarded([&] { ParcelDivider(id, controller_->EditableLayer()); });
}

void Tmapa::ChangeTextFonts() {
    bool changed = false;
    shielded([&] {
        ShowTextFontChange(this, controller_->Table(), changed,
                           controller_->Options().SettingsDefaults.TextWidthFactor);
    });
    // Only changed fonts are worth a redraw, and the redraw comes after the dialog has closed.
    if (changed) guarded([&] { controller_->Redraw(); });
}

void Tmapa::ShowPointLabels(double& printedLabelSize, bool& selectiveNumbers, const PointLabelWriter& writeTexts) {
    // Kept beside the edited copy so that the answer can be compared with the state before the
    // dialog.
    const PointLabelValues before = PointLabelValuesOf(*controller_, printedLabelSize, selectiveNumbers);
    PointLabelValues after = before;
    const int result = ShowPointLabelDialog(this, after, controller_->Renderer().BackgroundColour == 0);
    if (result == 0) return;
    guarded([&] { ApplyPointLabelAnswer(*controller_, result, before, after, writeTexts); });
    // The caller's two values change only after a result other than 0; a cancelled dialog returns
    // further up.
    printedLabelSize = after.LabelSize;
    selectiveNumbers = after.SelectiveNumbers;
}

void Tmapa::ShowPanelSettingsDialog() {
    bool* p = controller_->Settings().Panels;
    bool changed = false;
    // The switches are passed straight from the settings, so there is nothing to copy back. Note
    // the order: the third panel's switch comes after the flag.
    ShowPanelSettings(this, p[0], p[1], changed, p[2]);
    if (changed) ApplyPanels();
}

void Tmapa::ApplyPanels() {
    const bool* p = controller_->Settings().Panels;
    QToolBar* const bars[] = {panel2_, panel3_, panel4_};
    for (QToolBar* b : bars)
        for (QAction* a : b->actions()) {
            const int panel = a->property("panel").toInt();
            // An action without a panel number, such as the separator or a button added from
            // outside, reads as 0 and is left alone. Numbers 1 to 3 are looked up at 0 to 2.
            if (panel >= 1 && panel <= 3) a->setVisible(p[panel - 1]);
        }
    // The bar is hidden along with its actions. The wrapping layout then skips it and the others
    // close up.
    for (int i = 0; i < 3; ++i) bars[i]->setVisible(p[i]);
}

bool Tmapa::eventFilter(QObject* watched, QEvent* e) {
    // The filter serves the bars and the status row. A double click on a bar's own surface opens
    // the panel settings and is used up; all other events are noted here and go on to the widget.
    const bool bar = watched == panel1_ || watched == panel2_ || watched == panel3_ || watched == panel4_;
    if (bar && e->type() == QEvent::MouseButtonDblClick) {
        ShowPanelSettingsDialog();
        return true;
    }
    if (watched == panel1_ && e->type() == QEvent::Resize) topBarResized();
    // Panels shown or hidden: the sliding bar takes its new height.
    if (watched == panel1_ && e->type() == QEvent::LayoutRequest) placeSlidingBar();
    // The label has to follow the row in both cases: its width comes from the row's size, its
    // place from the row's position.
    if (watched == statusRow_ && (e->type() == QEvent::Resize || e->type() == QEvent::Move)) placeRefusal();
    // A button added from outside (the main window's) gets its picture once named.
    if (bar && watched != panel1_ && e->type() == QEvent::ActionAdded)
        QMetaObject::invokeMethod(this, &Tmapa::showButtonPictures, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, e);
}

Tfrmwarstwy* Tmapa::LayersDialog() const { return layersDialog_.data(); }

void Tmapa::OpenLayersDialog() {
    // There is one layers dialog per map window; a second request brings the open one to the
    // front.
    if (layersDialog_) {
        layersDialog_->raise();
        return;
    }
    // The symbol tool is left before the layers can be changed in the dialog.
    if (controller_->CurrentTool() == tool::Symbol) SetTool(tool::Select);
    // The settings file lies beside the table and bears its name: table abc in folder d gives
    // d/abc.grd.
    const std::string settings = controller_->TableDir() + "/" + controller_->TableName() + ".grd";
    layersDialog_ = new Tfrmwarstwy(controller_->Table(), settings, this);
    layersDialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(layersDialog_, &QDialog::finished, this, [this] {
        // Asked while the dialog still exists: finished is sent before the deletion that follows
        // on closing.
        const bool changed = layersDialog_ && layersDialog_->MapChanged();
        guarded([&] {
            // The editable layer is read again after any closing, and the map is redrawn only when
            // the dialog reports a change.
            controller_->UpdateEditableLayerInfo();
            if (changed) controller_->Redraw();
        });
        emit layersChanged();
    });
    layersDialog_->open();
}

void Tmapa::placeRefusal() {
    if (!refusal_ || refusal_->isHidden()) return;
    const QRect row = statusRow_->geometry();
    // At least as high as the status row and at most as high as the space from the window's top to
    // the row's bottom. For a row from 570 to 599, a text needing 48 goes from 552 to 599. The
    // inner max keeps the upper limit from falling below the lower one, which clamp() does not
    // allow.
    const int height = std::clamp(refusal_->heightForWidth(row.width()), row.height(), std::max(row.height(), row.bottom() + 1));
    refusal_->setGeometry(row.left(), row.bottom() + 1 - height, row.width(), height);
    refusal_->raise();
}

// Finds the button by the tool code stored when it was made. A tool that shares another's button,
// such as Circle3, has no entry of its own and gives null.
QAction* Tmapa::ToolAction(int t) const {
    for (QAction* a : tools_->actions())
        if (a->data().toInt() == t) return a;
    return nullptr;
}

// Brings buttons, fields and readouts in line with the controller. It is called after every
// guarded command, mouse event and outside redraw, so it should stay cheap and must not run
// commands itself.
void Tmapa::updateState() {
    MapController& c = *controller_;
    if (!deactivated_) {
        scale_->setText(QString::fromStdString(c.ScaleText()));
        x_->setText(QString::fromStdString(c.CoordinateText(true)));
        y_->setText(QString::fromStdString(c.CoordinateText(false)));
        showSelectionStatus();
    }
    const std::string& refusal = c.ClickRefusal();
    if (refusal.empty()) {
        if (refusal_) refusal_->hide();
    } else if (refusal_) {
        refusal_->setText(QString::fromStdString(refusal));
        refusal_->show();
        // Placed after it is shown, since placeRefusal() does nothing for a hidden label. The new
        // text may need another height, so this is done each time.
        placeRefusal();
    }
    showAutoNumberFields();
    grid_->setChecked(c.Renderer().SquareGridOn);
    labels_->setChecked(c.Renderer().LabelsOn);
    information_->setChecked(c.Settings().Information);
    quickLabels_->setChecked(c.Renderer().LabelsOn);
    if (!sheet_->isHidden()) sheet_->setText(QString::fromStdString(SheetUnderMouse(c)));
    // The empty text clears the prompt when the construction panel is closed.
    if (panelObl_) panelObl_->ShowPrompt(panelObl_->isVisible() ? constructions_->Prompt() : std::string());
    previous_->setEnabled(c.History().CanGoBack());
    next_->setEnabled(c.History().CanGoForward());
    // With no button to show, -1 takes the place of the tool code, so that the current tool's
    // button isn't marked.
    const int shown = c.Presentation().Button == ToolButton::None ? -1 : c.CurrentTool();
    for (QAction* a : tools_->actions()) {
        const int t = a->data().toInt();
        // A button that serves several tools knows its button, not a tool.
        const QVariant button = a->property("button");
        // Three cases: a button with a button value is compared with the one the controller names,
        // so Circle3 keeps the circle button down; other buttons are compared by tool code; and
        // the select button is also down for any tool that is presented as selecting.
        a->setChecked(button.isValid() ? button.toInt() == static_cast<int>(c.Presentation().Button)
                                       : t == shown || (t == tool::Select && c.Presentation().Button == ToolButton::Select));
    }
}

void Tmapa::SetTool(std::uint16_t code) { guarded([&] { controller_->SetTool(code); }); }
void Tmapa::ZoomToMarkedSegment(double x1, double y1, double x2, double y2, double extentX, double extentY) {
    // The case of a single segment: its first end also serves as the point that the general call
    // takes.
    guarded([&] { controller_->ZoomToMarkedSegments(x1, y1, {{x1, y1, x2, y2}}, extentX, extentY); });
}

void Tmapa::ZoomToMarkedSegments(double x0, double y0, double ax1, double ay1, double ax2, double ay2, double bx1,
                                 double by1, double bx2, double by2, double extentX, double extentY) {
    guarded([&] {
        controller_->ZoomToMarkedSegments(x0, y0, {{ax1, ay1, ax2, ay2}, {bx1, by1, bx2, by2}}, extentX, extentY);
    });
}

void Tmapa::WholeMap() { guarded([&] { controller_->FitWholeMap(); }); }
void Tmapa::Refresh() { guarded([&] { controller_->Redraw(); }); }

void Tmapa::ApplyDisplayOptions(const MapWindowOptions& options) {
    guarded([&] { controller_->ApplyDisplayOptions(options); });
    sheet_->setVisible(controller_->Options().SheetDesignation);
}
void Tmapa::PreviousView() { guarded([&] { controller_->PreviousView(); }); }
void Tmapa::NextView() { guarded([&] { controller_->NextView(); }); }

void Tmapa::ChangeStandardScale() {
    bool changed = false;
    guarded([&] { changed = controller_->ChangeStandardScale(); });
    // The scale can change the caption, so the title is set anew and sent on to whoever shows it
    // outside the window.
    if (changed) {
        setWindowTitle(QString::fromStdString(controller_->Caption()));
        emit captionChanged(windowTitle());
    }
}

}  // namespace kavro::mapwindow
