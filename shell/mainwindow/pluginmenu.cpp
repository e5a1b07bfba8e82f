/*
 * Builds the plug-in menu from the plug-in folder and starts the chosen item. The list is read
 * once, when the menu is built, while the project, work table and active window are read at each
 * click, so a plug-in gets the state of that moment.
 */
#include "shell/mainwindow/pluginmenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QString>

#include "settings/options.h"
#include "settings/paths.h"
#include "shell/mainwindow/TFormKavroMDI.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/plugins.h"
#include "shell/mainwindow/routing.h"
#include "shell/session/session.h"

namespace kavro::mainwindow {
namespace {

constexpr const char* kMenuName = "Wtyczki";

void startPlugin(TMainForm& form, const PluginItem& item) {
    MainCommands* commands = MainCommandsOf(form);
    if (!commands) return;
    PluginContext context;
    context.ProjectsDir = ProjectsDir;
    context.ProjectFolder = GlobalOptions->ProjectFolder;
    context.WorkTable = GlobalOptions->WorkTableName;
    // With no active child the kind stays empty, which PluginArguments turns into an empty table
    // argument.
    if (const TFormKavroMDI* active = form.ActiveChild()) {
        context.ActiveKind = active->ModuleKind;
        context.ActiveTable = active->TableName();
    }
    // A plug-in that cannot start says nothing.
    if (const std::optional<PluginStart> start = PluginCommand(item, context))
        commands->frame().StartProgram(start->Program, start->Arguments);
}

}  // namespace

void BuildPluginMenu(TMainForm& form) {
    // A menu already present makes a second call do nothing. The folder path can't be formed
    // without ProgramDir.
    if (PluginMenu(form) || ProgramDir.empty()) return;
    const std::optional<std::vector<PluginItem>> items = ListPlugins(PluginFolder(ProgramDir));
    // Only a missing folder leaves the menu out; an existing folder without plug-ins still gives
    // an empty menu.
    if (!items) return;
    auto* menu = new QMenu(QString::fromUtf8(kMenuName), &form);
    menu->setObjectName(kMenuName);
    menu->menuAction()->setObjectName(kMenuName);
    for (const PluginItem& item : *items) {
        // A caption's "&" is a letter, not an accelerator.
        QAction* a = menu->addAction(QString::fromStdString(item.Caption).replace('&', "&&"));
        a->setData(static_cast<int>(item.Kind));
        // The item is copied into the handler, because the list ends with this function.
        QObject::connect(a, &QAction::triggered, &form, [&form, item] { startPlugin(form, item); });
    }
    form.menuBar()->addMenu(menu);
}

// Direct children are enough, since the menu is created with the form as its parent; adding it to
// the menu bar doesn't change that.
QMenu* PluginMenu(TMainForm& form) { return form.findChild<QMenu*>(kMenuName, Qt::FindDirectChildrenOnly); }

}  // namespace kavro::mainwindow
