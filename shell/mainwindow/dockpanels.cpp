/*
 * Keeps two program-wide registries, one of panel descriptions and one of command functions, and
 * builds the dock widgets of a main window from the first. InstallDockPanels copies each
 * description into a FormPanels object owned by the form, and later lookups for that form use the
 * copy, not the registry. Content is made on demand by DockPanelContent; DockPanelsStarted and
 * FreeDockPanels touch only docks that already have some.
 */
#include "shell/mainwindow/dockpanels.h"

#include <QDockWidget>
#include <QObject>
#include <QPointer>
#include <algorithm>
#include <exception>
#include <map>
#include <vector>

#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/commands.h"
#include "platform/ui/ui.h"

namespace kavro::mainwindow {
namespace {

// Built on first use, so a registration does not depend on the order of static initialisation.
std::vector<DockPanel>& registered() {
    static std::vector<DockPanel> panels;
    return panels;
}

std::map<CommandId, PanelCommand>& commands() {
    static std::map<CommandId, PanelCommand> all;
    return all;
}

// The panels a form was made with, and their docks.
class FormPanels final : public QObject {
public:
    explicit FormPanels(TMainForm& form) : QObject(&form) { setObjectName("DockPanels"); }
    struct Made {
        DockPanel panel;
        // Turns null when Qt deletes the dock, hence the checks before each use.
        QPointer<QDockWidget> dock;
    };
    std::vector<Made> panels;

    Made* find(const std::string& name) {
        for (Made& m : panels)
            if (m.panel.Name == name) return &m;
        return nullptr;
    }
};

// The cast is unchecked: no other direct child of the form may be named "DockPanels".
FormPanels* panelsOf(TMainForm& form) {
    return static_cast<FormPanels*>(form.findChild<QObject*>("DockPanels", Qt::FindDirectChildrenOnly));
}

}  // namespace

void RegisterDockPanel(DockPanel panel) {
    auto& all = registered();
    for (DockPanel& p : all)
        if (p.Name == panel.Name) {
            // Replaced in place, so the panel keeps its position in the order in which docks are
            // made.
            p = std::move(panel);
            return;
        }
    all.push_back(std::move(panel));
}

void UnregisterDockPanel(const std::string& name) {
    auto& all = registered();
    all.erase(std::remove_if(all.begin(), all.end(), [&](const DockPanel& p) { return p.Name == name; }), all.end());
}

QDockWidget* DockPanelOf(TMainForm& form, const std::string& name) {
    FormPanels* panels = panelsOf(form);
    FormPanels::Made* m = panels ? panels->find(name) : nullptr;
    return m ? m->dock.data() : nullptr;
}

QWidget* DockPanelContent(TMainForm& form, const std::string& name, bool make) {
    FormPanels* panels = panelsOf(form);
    FormPanels::Made* m = panels ? panels->find(name) : nullptr;
    if (!m || !m->dock) return nullptr;
    // setWidget hands the content to the dock, so Make does not run again while that content
    // exists.
    if (!m->dock->widget() && make && m->panel.Make)
        if (QWidget* content = m->panel.Make(form, *m->dock)) m->dock->setWidget(content);
    return m->dock->widget();
}

// Empty functions are never stored, so a non-null result of FindPanelCommand can be called.
void RegisterPanelCommand(CommandId id, PanelCommand run) {
    if (run)
        commands()[id] = std::move(run);
    else
        commands().erase(id);
}

const PanelCommand* FindPanelCommand(CommandId id) {
    auto it = commands().find(id);
    return it == commands().end() ? nullptr : &it->second;
}

void InstallDockPanels(TMainForm& form) {
    if (panelsOf(form)) return;
    auto* panels = new FormPanels(form);
    for (const DockPanel& p : registered()) {
        auto* dock = new QDockWidget(QString::fromStdString(p.Caption), &form);
        dock->setObjectName(QString::fromStdString(p.Name));
        form.addDockWidget(p.Left ? Qt::LeftDockWidgetArea : Qt::RightDockWidgetArea, dock);
        dock->setVisible(p.ShownAtStart);
        panels->panels.push_back({p, dock});
    }
}

void DockPanelsStarted(TMainForm& form) {
    FormPanels* panels = panelsOf(form);
    if (!panels) return;
    for (FormPanels::Made& m : panels->panels)
        if (m.dock && m.dock->widget() && m.panel.Started) {
            // One panel's exception is shown and the remaining panels still get their call.
            try {
                m.panel.Started(form, *m.dock, *m.dock->widget());
            } catch (const std::exception& e) {
                kavro::ui::showError(e.what());
            }
        }
}

void FreeDockPanels(TMainForm& form) {
    FormPanels* panels = panelsOf(form);
    if (!panels) return;
    for (FormPanels::Made& m : panels->panels)
        if (QWidget* content = m.dock ? m.dock->widget() : nullptr) {
            // Detached first, so the dock no longer reports the content while its destructor runs.
            m.dock->setWidget(nullptr);
            delete content;
        }
}

}  // namespace kavro::mainwindow
