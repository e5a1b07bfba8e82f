/*
 * Builds cross-section windows and connects them to the rest of the program. MakeSectionWindow
 * puts a Tfrmprzekroje inside a TCalcForm; the command handler adds it empty, while
 * OpenSectionTask first loads a task into it. RegisterSectionWindow installs the command handler
 * and the drawing-table hook as program-wide state, and UnregisterSectionWindow clears both again.
 */
#include "shell/mainwindow/sectionform.h"

#include <QApplication>
#include <QMdiSubWindow>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/sections/window/Tfrmprzekroje.h"
#include "compute/sections/window/sectionearthworks.h"
#include "core/reports/markup.h"
#include "shell/mainwindow/drawingimports.h"
#include "shell/mainwindow/mapform.h"
#include "shell/session/session.h"
#include "settings/paths.h"
#include "compute/sections/window/sectiontaskforms.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/commands.h"
#include "shell/mainwindow/dockpanels.h"

namespace kavro::mainwindow {

TCalcForm* MakeSectionWindow() {
    auto* w = new Tfrmprzekroje(CalcEnvironmentNow());
    auto* form = new TCalcForm(w, w->Controller().Kind().ModuleKind, [w] { return w->CanClose(); });
    form->setObjectName("frmprzekroje");
    form->setProperty(kWindowSizeProperty, QSize(980, 560));
    // The parent is looked up when the request comes, since the form has no subwindow until it is
    // added to a main window; without one the form closes itself.
    w->Frame().OnCloseRequest = [form] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) sub->close();
        else form->close();
    };
    return form;
}

TCalcForm* OpenSectionTask(TMainForm& main, const std::string& path) {
    TCalcForm* w = MakeSectionWindow();
    // The cast holds because MakeSectionWindow always puts a Tfrmprzekroje inside the form.
    static_cast<Tfrmprzekroje*>(w->Content())->OpenTask(path);
    main.AddChild(w);
    return w;
}

void RegisterSectionWindow() {
    // The section drawing's table: its map windows redrawn, or one opened.
    kavro::sections::SectionEarthworks::ShowDrawingTable() = [](const std::string& table) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* main = qobject_cast<TMainForm*>(top);
            if (!main) continue;
            // Without options the project folder cannot be worked out, so nothing is redrawn or
            // opened.
            if (!GlobalOptions) return;
            const std::string folder = ProjectDirOf(*GlobalOptions, ProjectsDir);
            RedrawMapWindows(*main, table);
            OpenMapWindow(*main, folder, table);
        }
    };
    InstallSectionTaskDialogs();
    RegisterPanelCommand(CommandId::Przekroje1, [](TMainForm& form, const CommandEntry&) {
        form.AddChild(MakeSectionWindow());
    });
}

void UnregisterSectionWindow() {
    RegisterPanelCommand(CommandId::Przekroje1, {});
    kavro::sections::SectionEarthworks::ShowDrawingTable() = nullptr;
    kavro::sections::SectionTaskDialog() = nullptr;
}

}  // namespace kavro::mainwindow
