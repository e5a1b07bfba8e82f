/*
 * Provides the map window's layer menu and the small dialogs for choosing a target layer, a layer
 * from the table, what to copy and a fill style. The menu's actions call the map's
 * MapLayerCommands, whose hook for choosing a target leads back to the popup list here. The
 * dialogs only collect a choice, which the caller reads after exec. The layer lists answer -1 when
 * nothing is selected.
 */
#include "map/window/layerdialogwindow.h"

#include <QCheckBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "map/window/Tmapa.h"
#include "map/window/layerdialog.h"
#include "map/window/shielded.h"

namespace kavro::mapwindow {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QDialogButtonBox* okCancel(QDialog* d) {
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    QObject::connect(box, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return box;
}

}  // namespace

QMenu* BuildLayerPopup(Tmapa& map) {
    auto* menu = new QMenu(&map);
    menu->setObjectName("PopupMenu1");
    MapLayerCommands& commands = map.LayerCommands();
    // Inside the lambda the name means the free function, not the hook being set. Without this
    // hook ChooseTargetLayer returns -1 and nothing can be moved through the menu.
    commands.ShowMoveToLayer = [&map](const std::vector<std::string>& names, int preselected) {
        return ShowMoveToLayer(names, preselected, &map);
    };
    // Wraps a handler so that it runs through shielded and the map picture is then asked to
    // repaint. The handler is captured by value because it outlives the call to item.
    auto run = [&map](auto&& f) {
        return [&map, f] {
            shielded(f);
            map.Im()->update();
        };
    };
    // A key shown but not bound is the map window's own action's.
    auto item = [&](QMenu* into, const char* name, const char* caption, QKeySequence key, auto&& f,
                    bool bound = true) {
        QAction* a = into->addAction(QString::fromUtf8(caption));
        a->setObjectName(name);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            // Adding the action to the map window as well lets its key work while the menu is
            // closed; the shortcut context covers the window and its children.
            if (bound) map.addAction(a);
        }
        QObject::connect(a, &QAction::triggered, &map, run(f));
        return a;
    };
    QAction* editable = item(menu, "Ustawedytowaln1", "Ustaw edytowalną", {}, [&commands] { commands.Run(0); });
    QMenu* layer = menu->addMenu(QString::fromUtf8("Ustaw warstwę"));
    layer->setObjectName("Ustawwarstwe1");
    QAction* editableKey =
        item(layer, "Ustawedytowaln2", "Ustaw edytowalną", QKeySequence(Qt::CTRL | Qt::Key_Q), [&commands] {
            // The key can fire without the menu having been opened, so the handler checks the
            // highlight itself and does not rely on aboutToShow.
            if (commands.CanSetEditable()) commands.Run(0);
        });
    // Ctrl+W is the window's layer dialog.
    QAction* exclusive = item(layer, "Trybwyacznoci1", "Tryb wyłączności", {}, [&commands] {
        if (commands.CanSetEditable()) commands.Run(1);
    });
    item(layer, "Trybselekcji1", "Tryb selekcji", QKeySequence(Qt::CTRL | Qt::Key_K), [&commands] { commands.Run(2); });
    item(layer, "Ukryjwarstw1", "Ukryj warstwę", {}, [&commands] { commands.Run(3); });
    item(layer, "Pokaostatnioukryt1", "Pokaż ostatnio ukrytą", {}, [&commands] { commands.ShowLastHidden(); });
    QAction* move = item(
        menu, "Przeniena1", "Przenieś na", QKeySequence(Qt::CTRL | Qt::Key_M),
        [&commands] {
            if (commands.CanMove()) commands.MoveToLayer();
        },
        false);
    // The selection changes between openings, so the states are worked out each time the menu is
    // about to show. The move item is hidden, while the others are greyed out.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [&commands, editable, editableKey, exclusive, move] {
        editable->setEnabled(commands.CanSetEditable());
        editableKey->setEnabled(commands.CanSetEditable());
        exclusive->setEnabled(commands.CanSetEditable());
        move->setVisible(commands.CanMove());
    });
    return menu;
}

// Shifts the popup left or up until it fits. QRect::right() is the last pixel inside, hence the +
// 1: on a screen 1920 wide from 0, a popup 180 wide at x 1800 moves to 1740. The final max keeps
// the top left corner on the screen when the popup is larger than it.
QPoint PopupPlace(const QRect& screen, QPoint mouse, QSize size) {
    int x = mouse.x(), y = mouse.y();
    if (x + size.width() > screen.right() + 1) x = screen.right() + 1 - size.width();
    if (y + size.height() > screen.bottom() + 1) y = screen.bottom() + 1 - size.height();
    return {std::max(x, screen.left()), std::max(y, screen.top())};
}

// As a Qt::Popup the list closes on a click outside it, which counts as a cancel. There are no
// buttons, so a double click or an activated item accepts.
Tna_warstwe::Tna_warstwe(const std::vector<std::string>& names, int preselected, QWidget* parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint) {
    setObjectName("Tna_warstwe");
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    list_ = new QListWidget(this);
    list_->setObjectName("ListBox1");
    for (const std::string& n : names) list_->addItem(qs(n));
    if (preselected >= 0 && preselected < list_->count()) list_->setCurrentRow(preselected);
    else
        list_->setCurrentRow(-1);
    l->addWidget(list_);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(list_, &QListWidget::itemActivated, this, &QDialog::accept);
    // The height grows by 18 for each name up to 400: 5 names give 110, while 22 would give 416
    // and are cut to 400.
    resize(180, std::min(400, 20 + 18 * static_cast<int>(names.size())));
}

int Tna_warstwe::Chosen() const {
    // The selection is asked, not the current row, because a row can be current without being
    // selected.
    const QList<QListWidgetItem*> s = list_->selectedItems();
    return s.isEmpty() ? -1 : list_->row(s.front());
}

int ShowMoveToLayer(const std::vector<std::string>& names, int preselected, QWidget* owner) {
    if (names.empty()) return -1;
    Tna_warstwe d(names, preselected, owner);
    const QPoint mouse = QCursor::pos();
    // The constructor has already set the size, so the place can be computed before the dialog is
    // shown. With no screen under the mouse, Qt places it.
    if (QScreen* s = QGuiApplication::screenAt(mouse)) d.move(PopupPlace(s->availableGeometry(), mouse, d.size()));
    return d.exec() == QDialog::Accepted ? d.Chosen() : -1;
}

Tspis_warstw::Tspis_warstw(Ttabele& table, std::int32_t excluded, QWidget* parent) : QDialog(parent) {
    setObjectName("Tspis_warstw");
    setWindowTitle("Wybór warstwy");
    auto* l = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    for (const kavro::layers::LayerState& s : kavro::layers::ReadLayerStates(table)) {
        // The skip comes before both additions, so list rows and numbers_ stay in step: with
        // layers 3, 5 and 8 and 5 excluded, row 1 is layer 8.
        if (s.Nr == excluded) continue;
        list_->addItem(qs(s.Name));
        numbers_.push_back(s.Nr);
    }
    l->addWidget(list_);
    l->addWidget(okCancel(this));
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

std::int32_t Tspis_warstw::ChosenLayer() const {
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(numbers_.size()) || list_->selectedItems().isEmpty()) return -1;
    return numbers_[static_cast<std::size_t>(row)];
}

Tfrmcoko::Tfrmcoko(bool markedPossible, QWidget* parent) : QDialog(parent) {
    setObjectName("Tfrmcoko");
    setWindowTitle("Co kopiowac");
    auto* l = new QVBoxLayout(this);
    Objects = new QCheckBox("Obiekty", this);
    Points = new QCheckBox("Punkty", this);
    Texts = new QCheckBox("Napisy", this);
    MarkedOnly = new QCheckBox("Tylko zaznaczone obiekty", this);
    Objects->setChecked(true);
    Texts->setChecked(true);
    MarkedOnly->setEnabled(markedPossible);
    for (QCheckBox* b : {Objects, Points, Texts, MarkedOnly}) l->addWidget(b);
    l->addWidget(okCancel(this));
}

kavro::layers::LayerCopyChoice Tfrmcoko::Choice() const {
    kavro::layers::LayerCopyChoice c;
    c.Objects = Objects->isChecked();
    c.Texts = Texts->isChecked();
    // A disabled box counts as off even if it is checked, so the option cannot apply when
    // markedPossible was false.
    c.MarkedOnly = MarkedOnly->isEnabled() && MarkedOnly->isChecked();
    return c;
}

Tfrmwypel::Tfrmwypel(int position, QWidget* parent) : QDialog(parent) {
    setObjectName("Tfrmwypel");
    setWindowTitle("Ustawianie stylu");
    auto* l = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    for (const char* s : {"BRAK", "Wypełnienie tłem", "Pełne", "Poziome", "Pionowe", "Ukośne /", "Ukośne \\",
                          "Kratka", "Kratka ukośna"})
        list_->addItem(QString::fromUtf8(s));
    // The row is the style number that Position returns, so the order of the captions must not
    // change. Out of range values go to the nearest end: -1 selects row 0 and 12 selects row 8.
    list_->setCurrentRow(std::clamp(position, 0, 8));
    l->addWidget(list_);
    l->addWidget(okCancel(this));
}

int Tfrmwypel::Position() const { return list_->currentRow(); }

}  // namespace kavro::mapwindow
