/*
 * Builds one set of actions that serves as the popup menu and as the grid's keys. No marks are
 * kept here: each action only calls one of the two callbacks, which own the state.
 */
#include "cadastre/window/markmenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QTableWidget>

namespace kavro::cadastre {

void InstallMarkMenu(QWidget* owner, QTableWidget* grid, std::function<void(int row)> toggle,
                     std::function<void(int how)> setAll) {
    auto* menu = new QMenu(owner);
    menu->setObjectName("mnuzaz");
    const auto item = [&](const char* caption, const QKeySequence& key, std::function<void()> fn) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setShortcut(key);
        // The key works only while the grid or a child of it has the focus, which is why the
        // action is also added to the grid.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        grid->addAction(a);
        QObject::connect(a, &QAction::triggered, owner, std::move(fn));
    };
    // The row is read when the action fires; currentRow() is -1 when no cell is current.
    item("&Zaznacz", QKeySequence(Qt::Key_F5), [grid, toggle] { toggle(grid->currentRow()); });
    item("Zaznacz &wszystkie <+>", QKeySequence(Qt::KeypadModifier | Qt::Key_Plus), [setAll] { setAll(1); });
    item("&Odznacz wszystkie <->", QKeySequence(Qt::KeypadModifier | Qt::Key_Minus), [setAll] { setAll(0); });
    item("Z&aznacz odwrotnie <*>", QKeySequence(Qt::KeypadModifier | Qt::Key_Asterisk), [setAll] { setAll(-1); });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, owner,
                     [grid, menu](const QPoint& p) { menu->popup(grid->viewport()->mapToGlobal(p)); });
}

}  // namespace kavro::cadastre
