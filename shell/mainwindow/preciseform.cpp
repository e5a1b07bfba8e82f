/*
 * Wraps the levelling widget Tniwprec_frm in a TCalcForm, so that the main window can treat it as
 * a document. The menu command adds an empty window, while OpenPreciseTask loads a task into a new
 * one first.
 */
#include "shell/mainwindow/preciseform.h"

#include <QMdiSubWindow>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/traverses/precise/window/Tniwprec_frm.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/commands.h"
#include "shell/mainwindow/dockpanels.h"

namespace kavro::mainwindow {

TCalcForm* MakePreciseWindow() {
    auto* w = new Tniwprec_frm(CalcEnvironmentNow());
    auto* form = new TCalcForm(w, w->Controller().Kind().ModuleKind, [w] { return w->CanClose(); });
    form->setObjectName("niwprec_frm");
    form->resize(1000, 520);
    form->setProperty(kWindowSizeProperty, QSize(1000, 560));
    // The widget cannot close its own frame, so it asks through this callback. Inside the main
    // window the surrounding sub window is closed, otherwise the form itself.
    w->Frame().OnCloseRequest = [form] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) sub->close();
        else form->close();
    };
    return form;
}

TCalcForm* OpenPreciseTask(TMainForm& main, const std::string& path) {
    TCalcForm* w = MakePreciseWindow();
    // The cast holds because MakePreciseWindow puts a Tniwprec_frm into the form.
    static_cast<Tniwprec_frm*>(w->Content())->OpenTask(path);
    main.AddChild(w);
    return w;
}

void RegisterPreciseWindow() {
    RegisterPanelCommand(CommandId::Niwelacjaprecyzyjna1, [](TMainForm& form, const CommandEntry&) {
        form.AddChild(MakePreciseWindow());
    });
}

// Replaces the menu handler with an empty one.
void UnregisterPreciseWindow() { RegisterPanelCommand(CommandId::Niwelacjaprecyzyjna1, {}); }

}  // namespace kavro::mainwindow
