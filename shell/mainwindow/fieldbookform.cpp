/*
 * Wraps a field-book widget in a TCalcForm and connects the menu command that adds such a window
 * to the main form.
 */
#include "shell/mainwindow/fieldbookform.h"

#include <QMdiSubWindow>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/traverses/fieldbooks/window/Tfrmdzienniki.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/commands.h"
#include "shell/mainwindow/dockpanels.h"

namespace kavro::mainwindow {

TCalcForm* MakeFieldBookWindow() {
    auto* w = new Tfrmdzienniki(CalcEnvironmentNow());
    auto* form = new TCalcForm(w, w->Controller().Kind().ModuleKind, [w] { return w->CanClose(); });
    form->setObjectName("frmdzienniki");
    // The parent is looked up at the time of the request, because the form gets its sub-window
    // only after this function has returned. Without one, the form itself is closed.
    w->Frame().OnCloseRequest = [form] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) sub->close();
        else form->close();
    };
    return form;
}

TCalcForm* MakeFieldBookWindow(const std::string& path) {
    TCalcForm* form = MakeFieldBookWindow();
    // The cast holds because the function above always puts a Tfrmdzienniki inside.
    static_cast<Tfrmdzienniki*>(form->Content())->OpenTask(path);
    return form;
}

void RegisterFieldBookWindow() {
    RegisterPanelCommand(CommandId::Dziennikktwibokw1,
                         [](TMainForm& form, const CommandEntry&) { form.AddChild(MakeFieldBookWindow()); });
}

void UnregisterFieldBookWindow() { RegisterPanelCommand(CommandId::Dziennikktwibokw1, {}); }

}  // namespace kavro::mainwindow
