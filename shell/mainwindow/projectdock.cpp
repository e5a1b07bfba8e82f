/*
 * Builds the dock panel with the project tree and connects the tree to the main window.
 * RegisterProjectPanel announces the panel and its menu commands; makeContent then supplies the
 * tool bar, and OpenProjectTree places the tree frame below it. The tree acts on the program
 * through the callbacks from contextFor, which open, close and rebind windows. Nearly all
 * callbacks hold the main window in a QPointer and do nothing once it is gone. The frame may be
 * missing while the panel exists, so code that needs it asks ProjectTreeFrame and tests for null.
 */
#include "shell/mainwindow/projectdock.h"

#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <string>

#include "project/tree/TTreeViewProject.h"
#include "project/tree/Tfrmprojekf.h"
#include "platform/ui/ui.h"
#include "project/tree/projectnodes.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/mainwindow/TFormKavroMDI.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/preciseform.h"
#include "shell/mainwindow/sectionform.h"
#include "shell/mainwindow/volumeform.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/fieldbookform.h"
#include "shell/mainwindow/dockpanels.h"
#include "shell/mainwindow/isectform.h"
#include "shell/mainwindow/lineforms.h"
#include "shell/mainwindow/orthoform.h"
#include "shell/mainwindow/projectcaption.h"
#include "shell/mainwindow/routing.h"
#include "shell/mainwindow/textcompare.h"
#include "shell/mainwindow/transformform.h"
#include "shell/mainwindow/windowopeners.h"
#include "shell/session/session.h"

namespace kavro::mainwindow {
namespace {

// The panel's width beyond the tree's with the description side shown, and
// without it.
constexpr int kDescriptionWidth = 268;
constexpr int kTreeMargin = 4;

TFormKavroMDI* documentOf(QMdiSubWindow* sub) { return sub ? qobject_cast<TFormKavroMDI*>(sub->widget()) : nullptr; }

kavro::project::TreeContext contextFor(TMainForm& form) {
    kavro::project::TreeContext c;
    c.Options = GlobalOptions;
    // The address of the global holder is passed, not its present content, so the tree also sees a
    // list that is put there later. The clipboard callback below likewise fetches its pointer at
    // each call.
    c.ProjectTables = &ProjectTableList;
    c.ProjectsDir = ProjectsDir;
    c.InitIni = ProgramBinFile("init.INI");
    c.User = CurrentUser;
    c.CharacterCodes = UseCharacterCodes;
    c.Codes = CodeDictionary;
    c.Clipboard = [] { return PointClipboard.get(); };
    QPointer<TMainForm> f(&form);
    // Without a main window there is nothing left to close, so the answer is true and the tree may
    // go on.
    c.Shell.CloseAllWindows = [f] { return !f || f->CloseAllWindows(); };
    c.Shell.ProjectChanged = [f](const std::string& project) {
        if (!f || !GlobalOptions) return;
        f->setWindowTitle(QString::fromStdString(ProjectCaption(*GlobalOptions, project)));
        if (auto* commands = MainCommandsOf(*f)) commands->UpdateMenuItems();
        RebindComputationWindows(*f);
    };
    c.Shell.RebindComputationWindows = [f] {
        if (f) RebindComputationWindows(*f);
    };
    // Adds the two hooks for computation tasks, NewComputationTask and OpenComputationTask, which
    // are kept in a separate function declared outside this file's local namespace.
    SetComputationTaskHooks(form, c.Shell);
    c.Shell.OpenTableWindow = [f](const std::string& folder, const std::string& table) {
        if (!f) return;
        const auto children = f->ChildWindows();
        // An open window of the table is brought to the front instead of opening a second one. The
        // search runs from the end of the list, so of several matches the last one is activated.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            TFormKavroMDI* w = documentOf(*it);
            if (w && w->ModuleKind == PointTableWindowKind && kavro::mainwindow::SameNoCase(w->TableName(), table)) {
                f->MdiArea()->setActiveSubWindow(*it);
                return;
            }
        }
        // The point-table window registers its opener; until then nothing opens.
        const WindowOpener* opener = FindWindowOpener(LayoutKind::Table);
        if (!opener || !*opener) return;
        LayoutEntry e;
        e.TableFolder = folder;
        e.TableName = table;
        if (TFormKavroMDI* w = (*opener)(e)) f->AddChild(w);
        // With exactly one window present the menu items are brought up to date, since the main
        // window may just have gone from no document to its first.
        if (f->ChildWindows().size() == 1)
            if (auto* commands = MainCommandsOf(*f)) commands->UpdateMenuItems();
    };
    // Removes both the table windows and the map windows of a table. The loop walks a copy of the
    // list, so deleting windows does not disturb the iteration.
    c.Shell.CloseTableWindows = [f](const std::string& table) {
        if (!f) return;
        const auto children = f->ChildWindows();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            TFormKavroMDI* w = documentOf(*it);
            if (w && (w->ModuleKind == PointTableWindowKind || w->ModuleKind == MapWindowKind) &&
                kavro::mainwindow::SameNoCase(w->TableName(), table))
                delete it->data();
        }
    };
    c.Shell.ProjectsDirChanged = [](const std::string& folder) { ProjectsDir = folder; };
    return c;
}

// The panel's tool bar: each item runs a command of the frame's tree.
void fillToolbar(QToolBar& bar, TMainForm& form) {
    QPointer<TMainForm> f(&form);
    // Wraps a tree operation into a menu handler. The frame is looked up on each click because
    // OpenProjectTree can replace it; a stored pointer would go stale. Sync afterwards brings the
    // view in line with the changed tree.
    auto onTree = [f](auto&& run) {
        return [f, run] {
            if (!f) return;
            Tfrmprojekf* frame = ProjectTreeFrame(*f);
            if (!frame) return;
            run(frame->Tree());
            frame->View()->Sync();
        };
    };
    using kavro::project::ProjectTree;
    auto* projekt = new QMenu("Projekt", &bar);
    projekt->addAction("Dodaj projekt", &bar, onTree([](ProjectTree& t) { t.AddProject(); }))
        ->setObjectName("itm_add_proj");
    projekt->addAction("Dodaj folder", &bar, onTree([](ProjectTree& t) { t.AddFolder(); }))
        ->setObjectName("itm_add_fol");
    QMenu* sort = projekt->addMenu("Sortowanie");
    int n = 1;
    for (auto [caption, key] : {std::pair{"po nazwie", 1}, std::pair{"po dacie założenia", 3},
                                std::pair{"po dacie modyfikacji", 4}, std::pair{"po dacie archiwizacji", 5}}) {
        // A plain copy, since a structured binding cannot be captured by a lambda before C++20.
        // The sort key and the running number in the object name differ: "po dacie założenia" is
        // itm_sort2 but sorts by key 3.
        const int k = key;
        sort->addAction(caption, &bar, onTree([k](ProjectTree& t) { t.SortProjects(k); }))
            ->setObjectName(QString("itm_sort%1").arg(n++));
    }
    QMenu* find = projekt->addMenu("Szukaj");
    n = 1;
    for (auto [caption, tag] :
         {std::pair{"po nazwie", 1}, std::pair{"po numerze KERG", 2}, std::pair{"po numerze TERYT", 6},
          std::pair{"po województwie", 7}, std::pair{"po powiecie", 8}, std::pair{"po gminie", 9},
          std::pair{"po id. obrębu", 10}, std::pair{"po nazwie obrębu", 11}, std::pair{"po AM", 12},
          std::pair{"po zleceniodawcy", 13}, std::pair{"po numerze księgi robót", 14},
          std::pair{"po opisie projektu", 15}}) {
        // Here too the tag is not the position: "po numerze TERYT" is the third entry, itm_f3, and
        // searches with tag 6.
        const int k = tag;
        find->addAction(caption, &bar, onTree([k](ProjectTree& t) { t.Search(k); }))
            ->setObjectName(QString("itm_f%1").arg(n++));
    }
    auto* tabela = new QMenu("Tabela", &bar);
    tabela->addAction("Dodaj tabelę", &bar, onTree([](ProjectTree& t) { t.AddTable(); }))
        ->setObjectName("itm_add_tab");
    tabela->addAction("Usuń tabelę", &bar, onTree([](ProjectTree& t) { t.DeleteTable(); }))
        ->setObjectName("itm_del_tab");
    tabela->addAction("Ustaw jako roboczą", &bar, onTree([](ProjectTree& t) { t.SetWorkTable(); }))
        ->setObjectName("itm_rob");
    for (QMenu* m : {projekt, tabela}) {
        auto* b = new QToolButton(&bar);
        b->setText(m->title());
        // setMenu does not take ownership; the menus live as long as the bar, which is their
        // parent.
        b->setMenu(m);
        b->setPopupMode(QToolButton::InstantPopup);
        bar.addWidget(b);
    }
    QAction* more = bar.addAction("Więcej ...");
    more->setObjectName("itm_proj_more");
    QObject::connect(more, &QAction::triggered, &bar, [f] {
        if (!f) return;
        Tfrmprojekf* frame = ProjectTreeFrame(*f);
        QDockWidget* dock = ProjectDock(*f);
        if (!frame || !dock) return;
        // isVisibleTo(frame) tells whether the side would show if the frame did, so the switch
        // also works while the panel itself is hidden. The tree width is read before the
        // description is switched, as the new panel width is built on it.
        const bool shown = !frame->DescriptionSide()->isVisibleTo(frame);
        const int tree = frame->TreeWidth();
        frame->ShowDescription(shown);
        // The description side is 264 pixels wide.
        const int width = tree + (shown ? kDescriptionWidth : kTreeMargin);
        // resizeDocks works on docks inside the main window's layout, so a floating panel has to
        // be resized directly.
        if (dock->isFloating()) dock->resize(width, dock->height());
        else f->resizeDocks({dock}, {width}, Qt::Horizontal);
    });
}

// The panel's content: its tool bar; the frame with the tree comes under it
// (OpenProjectTree).
QWidget* makeContent(TMainForm& form, QDockWidget& dock) {
    auto* holder = new QWidget(&dock);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar("TBXToolbar1", holder);
    bar->setObjectName("TBXToolbar1");
    fillToolbar(*bar, form);
    layout->addWidget(bar);
    // Docked anew where there is room, the description side comes with it.
    QPointer<TMainForm> f(&form);
    // Only ever shows the description, never hides it. With a tree of 250 pixels the panel must be
    // at least 518 wide.
    auto wideEnough = [f] {
        if (!f) return;
        Tfrmprojekf* frame = ProjectTreeFrame(*f);
        QDockWidget* d = ProjectDock(*f);
        if (frame && d && d->width() >= frame->TreeWidth() + kDescriptionWidth) frame->ShowDescription(true);
    };
    QObject::connect(&dock, &QDockWidget::dockLocationChanged, holder, wideEnough);
    QObject::connect(&dock, &QDockWidget::topLevelChanged, holder, wideEnough);
    return holder;
}

// "&Projekty": the panel's visibility flips; shown, its frame is made when
// missing and the current project is focused.
void toggleProjectList(TMainForm& form, const CommandEntry&) {
    QDockWidget* panel = ProjectDock(form);
    if (!panel) return;
    panel->setVisible(!panel->isVisible());
    // Asks the panel again after the switch: when it has just been hidden, or cannot be seen, no
    // tree is created.
    if (!panel->isVisible()) return;
    Tfrmprojekf* frame = ProjectTreeFrame(form);
    if (!frame) frame = OpenProjectTree(form);
    if (!frame) return;
    frame->Tree().SelectCurrentProject();
    frame->View()->Sync();
}

}  // namespace

void RegisterProjectPanel() {
    DockPanel panel;
    panel.Name = ProjectPanelName;
    panel.Caption = "Lista projektów";
    panel.Left = true;
    panel.Make = makeContent;
    // The reopened last project is the one the tree shows.
    panel.Started = [](TMainForm& form, QDockWidget&, QWidget&) {
        if (Tfrmprojekf* frame = ProjectTreeFrame(form)) {
            frame->Tree().SelectCurrentProject();
            frame->View()->Sync();
        }
    };
    RegisterDockPanel(std::move(panel));
    for (CommandId id : {CommandId::Projekt1, CommandId::Projekty1, CommandId::itm_projekty})
        RegisterPanelCommand(id, toggleProjectList);
}

void UnregisterProjectPanel() {
    UnregisterDockPanel(ProjectPanelName);
    for (CommandId id : {CommandId::Projekt1, CommandId::Projekty1, CommandId::itm_projekty})
        RegisterPanelCommand(id, {});
}

void SetComputationTaskHooks(TMainForm& form, kavro::project::TreeShell& shell) {
    QPointer<TMainForm> f(&form);
    // Kinds of the tree's "Obliczenia" branch that have a window here.
    shell.NewComputationTask = [f](int kind) {
        if (!f) return;
        // The numbers are the tree's own task kinds, not the ModuleKind of the windows. Kinds 13
        // and 14 share the azimuth window, and a kind without a case opens nothing.
        switch (kind) {
            case 0: f->AddChild(MakeTachyWindow()); break;
            case 1: f->AddChild(MakePolarWindow()); break;
            case 2: OpenOrthoWindow(*f); break;
            case 3: f->AddChild(MakeTraverseWindow()); break;
            case 4: OpenIsectWindow(*f); break;
            case 5: OpenIntersectionWindow(*f); break;
            case 6: OpenTransformWindow(*f); break;
            case 8: f->AddChild(MakePreciseWindow()); break;
            case 12: f->AddChild(MakeFieldBookWindow()); break;
            case 7: f->AddChild(MakeLevellingWindow()); break;
            case 11: f->AddChild(MakeAdjustWindow()); break;
            case 9: f->AddChild(MakeRouteWindow()); break;
            case 16: f->AddChild(MakeVolumeWindow()); break;
            case 10: f->AddChild(MakeSectionWindow()); break;
            case 15: f->AddChild(MakeCraneWindow()); break;
            case 13:
            case 14: OpenAzimuthWindow(*f); break;
            default: break;
        }
    };
    shell.OpenComputationTask = [f](int kind, const std::string& path) {
        if (!f) return;
        // The transformation window takes no task file: it opens empty.
        if (kind == 6) OpenTransformWindow(*f);
        else OpenComputationTask(*f, path);
    };
}

QDockWidget* ProjectDock(TMainForm& form) { return DockPanelOf(form, ProjectPanelName); }

Tfrmprojekf* ProjectTreeFrame(TMainForm& form) {
    QWidget* content = DockPanelContent(form, ProjectPanelName, false);
    // Searches direct children only, so the frame has to be created with the panel's content as
    // its parent, as OpenProjectTree does. Null means that the panel content or the frame does not
    // exist yet.
    return content ? content->findChild<Tfrmprojekf*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

Tfrmprojekf* OpenProjectTree(TMainForm& form) {
    // The tree context takes over the GlobalOptions pointer, so no tree is built before the
    // options exist. Callers must expect null.
    if (!GlobalOptions) return nullptr;
    QWidget* holder = DockPanelContent(form, ProjectPanelName);
    if (!holder) return nullptr;
    // Calling this again replaces the tree. The old frame goes first, so that ProjectTreeFrame
    // finds a single one; deleting null on the first call does nothing.
    delete ProjectTreeFrame(form);
    auto* frame = new Tfrmprojekf(contextFor(form), holder);
    holder->layout()->addWidget(frame);
    frame->LoadLayout();
    // A panel wider than the tree shows the description beside it; a panel
    // just shown has its width once its layout has run.
    QPointer<TMainForm> f(&form);
    // The frame is held in a QPointer as well, because a later OpenProjectTree may delete it.
    auto describeWhenWide = [f, frame = QPointer<Tfrmprojekf>(frame)] {
        QDockWidget* dock = f ? ProjectDock(*f) : nullptr;
        if (frame && dock && dock->width() > frame->TreeWidth() + 10) frame->ShowDescription(true);
    };
    describeWhenWide();
    // The first call covers a panel that already has its width, the second runs from the event
    // loop after pending layout work. With the frame as context it is dropped if the frame is
    // deleted before then.
    QTimer::singleShot(0, frame, describeWhenWide);
    frame->Tree().SelectCurrentProject();
    frame->View()->Sync();
    return frame;
}

}  // namespace kavro::mainwindow
