/*
 * Fills a pop-up menu with the recent codes, once on request or again each time the menu is about
 * to show, and passes the code of a chosen item to the caller's callback.
 */
#include "core/pointstore/recentcodesmenu.h"

#include <QAction>
#include <QMenu>

#include "core/pointstore/TPolStr.h"

void FillRecentCodesMenu(QMenu& menu, const TPolStr& codes, bool characterCodes,
                         const std::function<void(std::int32_t)>& onChosen) {
    for (QAction* a : menu.actions()) {
        menu.removeAction(a);
        // removeAction only detaches an action, so those the menu owns are deleted here; others
        // belong to someone else.
        if (a->parent() == &menu) delete a;
    }
    for (const RecentCodeItem& item : codes.RecentCodesMenuItems(characterCodes)) {
        QAction* a = menu.addAction(QString::fromStdString(item.Caption));
        a->setData(item.Code);
        a->setEnabled(true);
        const std::int32_t code = item.Code;
        QObject::connect(a, &QAction::triggered, &menu, [onChosen, code] {
            if (onChosen) onChosen(code);
        });
    }
}

void BindRecentCodesMenu(QMenu& menu, const TPolStr& codes, bool characterCodes,
                         std::function<void(std::int32_t)> onChosen) {
    // The connection holds codes by reference, so codes must outlive the menu.
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu, &codes, characterCodes, onChosen = std::move(onChosen)] {
        FillRecentCodesMenu(menu, codes, characterCodes, onChosen);
    });
}
