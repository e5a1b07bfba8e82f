/*
 * Builds the buttons and the list of the window and passes each action to the view functions
 * together with the map controller. The list is filled from the map's folder at the start and
 * again after saving or deleting. Applying a view emits viewApplied once LoadView has reported
 * success.
 */
#include "map/window/viewswindow.h"

#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "map/control/mapcontroller.h"
#include "map/window/shielded.h"
#include "map/control/views.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

ViewsWindow::ViewsWindow(MapController& map, QWidget* parent) : QWidget(parent, Qt::Tool), map_(map) {
    setObjectName("fw_widoki");
    setWindowTitle("Widoki");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* buttons = new QHBoxLayout;
    struct Spec {
        const char* name;
        const char* hint;
        void (ViewsWindow::*run)();
    };
    // One row per button: object name, hint and the method it runs. A new button needs just a new
    // row.
    const Spec specs[] = {{"sb_wid_save", "Zapisz bieżący widok", &ViewsWindow::SaveCurrent},
                          {"sb_wid_zas", "Zastosuj widok", &ViewsWindow::ApplySelected},
                          {"sb_wid_del", "Usuń widok", &ViewsWindow::DeleteSelected}};
    for (const Spec& s : specs) {
        auto* b = new QToolButton(this);
        b->setObjectName(s.name);
        b->setText(QString::fromUtf8(s.hint));
        b->setToolTip(QString::fromUtf8(s.hint));
        // The method pointer is copied into the lambda, since the table and the loop variable are
        // gone by the time of a click.
        connect(b, &QToolButton::clicked, this, [this, run = s.run] { (this->*run)(); });
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    list_ = new QListWidget(this);
    list_->setObjectName("lb_wid");
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { ApplySelected(); });
    layout->addWidget(list_, 1);
    // Needs list_, so it comes after the list has been created.
    Reload();
}

void ViewsWindow::Reload() {
    list_->clear();
    for (const std::string& name : ListViews(map_.MapFolder())) list_->addItem(QString::fromStdString(name));
}

void ViewsWindow::SaveCurrent() {
    shielded([&] { SaveView(map_); });
    // Runs whatever became of the saving, as SaveView's result is not kept.
    Reload();
}

void ViewsWindow::ApplySelected() {
    QListWidgetItem* item = list_->currentItem();
    // An item can be current without being selected, so both are required.
    if (!item || !item->isSelected()) return;
    bool applied = false;
    // The list shows bare names, while LoadView expects a file name with the extension; DeleteView
    // takes the bare name.
    shielded([&] { applied = LoadView(map_, item->text().toStdString() + kViewExtension); });
    if (applied) emit viewApplied();
}

void ViewsWindow::DeleteSelected() {
    QListWidgetItem* item = list_->currentItem();
    if (!item || !item->isSelected()) return;
    bool deleted = false;
    shielded([&] { deleted = DeleteView(map_, item->text().toStdString()); });
    if (deleted) Reload();
}

}  // namespace kavro::mapwindow
