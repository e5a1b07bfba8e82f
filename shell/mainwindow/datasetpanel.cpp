/*
 * Shows the project's data sets in a dock panel of the main window and ties that panel to the map
 * windows. RegisterDataSetPanel supplies the dock and the menu commands; a command runs a
 * selection window, whose hooks lead on to OpenDataSetPanel or to table and map windows. The panel
 * has one frame at a time, held in a file-wide pointer and mirrored in DataSetFrame, and both must
 * change together. The frame acts on the program through the callbacks of hooksFor, which look up
 * the map again on each call, since map windows come and go while the panel stays.
 */
#include "shell/mainwindow/datasetpanel.h"

#include "shell/mainwindow/cadastreform.h"

#include <QAction>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "core/datasets/datasetmarks.h"
#include "core/datasets/layerdatasets.h"
#include "core/reports/markup.h"
#include "core/reports/register.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "map/control/infohighlight.h"
#include "map/control/mapcontroller.h"
#include "map/window/Tmapa.h"
#include "platform/db/table.h"
#include "platform/ini/inifile.h"
#include "platform/ui/ui.h"
#include "project/database/Tfrmgrop.h"
#include "project/database/Tfrmzbop.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/commands.h"
#include "shell/mainwindow/dockpanels.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/objecteditorform.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/reportforms.h"
#include "shell/mainwindow/textcompare.h"
#include "shell/session/session.h"

namespace kavro::mainwindow {

namespace {

constexpr const char* kDataPanel = "pnl_dane";
// A QPointer turns null by itself when Qt deletes the frame together with its parent widget, so
// testing it is enough to know whether a frame exists.
QPointer<kavro::database::Tfrmgrop> frame;

// The first map window of the table among the main window's children.
kavro::mapwindow::Tmapa* firstMapOf(TMainForm& form, const std::string& table, QMdiSubWindow** subOut = nullptr) {
    const std::string folder = ProjectTableList ? ProjectTableList->ProjectFolder() : std::string();
    for (const auto& sub : form.ChildWindows()) {
        auto* w = sub ? qobject_cast<TMapForm*>(sub->widget()) : nullptr;
        // The table name alone does not decide: a window on a table of the same name in another
        // folder is passed over. Names and folders are compared without regard to case.
        if (!w || w->ModuleKind != MapWindowKind || !kavro::mainwindow::SameNoCase(w->TableName(), table) ||
            !kavro::mainwindow::SameNoCase(w->TableFolder(), folder) || !w->Content())
            continue;
        // Written on a match only; when no map is found the caller's variable keeps its old value.
        if (subOut) *subOut = sub.data();
        return w->Content();
    }
    return nullptr;
}

// The frame receives these values once, when it is constructed. Without loaded options the
// defaults of DataWindowOptions stand.
kavro::database::DataWindowOptions optionsNow() {
    kavro::database::DataWindowOptions o;
    if (!GlobalOptions) return o;
    o.AreaUnit = GlobalOptions->AreaUnit;
    o.AreaDecimals = GlobalOptions->AreaDecimals;
    o.XYDecimals = GlobalOptions->XYDecimals;
    o.HDecimals = GlobalOptions->HDecimals;
    o.ReportTitleHeight = GlobalOptions->ReportTitleHeight;
    o.ReportFontHeight = GlobalOptions->ReportFontHeight;
    return o;
}

// The centre of an element: the object's extent or the point.
std::optional<std::pair<double, double>> centreOf(const std::string& table, std::int32_t id, bool point) {
    if (!ProjectTableList) return std::nullopt;
    ScopedTable t(*ProjectTableList, table);
    if (!t) return std::nullopt;
    try {
        if (point) {
            // The index and cursor are moved on a separately opened read-only table, not through
            // t->Points itself.
            kavro::db::Table p = t->Points.openAnother(kavro::db::OpenMode::ReadOnly);
            p.setIndex("");
            if (!p.findKey({kavro::db::Value(id)})) return std::nullopt;
            return std::pair{p.field("x").asFloat(), p.field("y").asFloat()};
        }
        kavro::db::Table o = t->O.openAnother(kavro::db::OpenMode::ReadOnly);
        o.setIndex("");
        if (!o.findKey({kavro::db::Value(id)})) return std::nullopt;
        // This is the middle of the bounding box, which for a bent shape may lie outside the
        // object. Min_x 100 and Max_x 140 give 120.
        return std::pair{(o.field("Min_x").asFloat() + o.field("Max_x").asFloat()) / 2,
                         (o.field("Min_y").asFloat() + o.field("Max_y").asFloat()) / 2};
    } catch (const kavro::db::DbError&) {
        // A table error looks the same to the caller as a missing element: ShowElement then leaves
        // out the centring and still selects.
        return std::nullopt;
    }
}

kavro::database::DataWindowHooks hooksFor(TMainForm& form) {
    kavro::database::DataWindowHooks h;
    // The callbacks are stored in the frame and may be called later, so they hold a guarded
    // pointer that reads as null once the form is destroyed, and each one using it tests it first.
    QPointer<TMainForm> f(&form);
    h.EditObject = [f](const std::string& table, std::int32_t layer, std::int32_t id) {
        if (f) kavro::mainwindow::EditDataSetObject(f, table, layer, id);
    };
    h.Highlight = [f](const std::string& table, std::int32_t layer, std::int32_t id) {
        if (!f) return;
        if (kavro::mapwindow::Tmapa* map = firstMapOf(*f, table))
            if (kavro::mapwindow::SelectElementForInfo(map->Controller(), layer, id)) map->Im()->update();
    };
    h.ShowElement = [f](const std::string& table, std::int32_t layer, std::int32_t id, bool pointSet) {
        if (!f) return;
        kavro::mapwindow::Tmapa* map = firstMapOf(*f, table);
        if (!map) return;
        // Unlike Highlight, this hook repaints whatever the selection returns, because the
        // centring may already have moved the view.
        if (const auto c = centreOf(table, id, pointSet)) map->Controller().CentreOn(c->first, c->second);
        kavro::mapwindow::SelectElementForInfo(map->Controller(), layer, id);
        map->Im()->update();
    };
    h.InsertTexts = [f](const std::string& table, std::int32_t layer, const std::string& field, std::int32_t id) {
        if (!f) return;
        if (kavro::mapwindow::Tmapa* map = firstMapOf(*f, table)) map->InsertDatabaseText(layer, field, id, 0);
    };
    h.MarkObjectPoints = [](const std::string& table, std::int32_t layer, std::int32_t id) {
        if (!ProjectTableList) return;
        ScopedTable t(*ProjectTableList, table);
        // The maps are redrawn only when at least one point was marked.
        if (t && kavro::datasets::MarkElementPoints(*t, layer, id) > 0) RedrawMapsOf(table);
    };
    h.Redraw = [](const std::string& table) { RedrawMapsOf(table); };
    h.OpenReportEditor = [] { kavro::mainwindow::OpenReportEditorInMainWindow(); };
    h.HostLinkFrame = [f](QWidget* linkFrame) {
        if (!f) return;
        // A panel of its own at the right dock, gone with its frame.
        auto* dock = new QDockWidget(linkFrame->windowTitle(), f);
        dock->setObjectName("pnl_out");
        QFont font = linkFrame->font();
        font.setPointSize(8);
        linkFrame->setFont(font);
        dock->setWidget(linkFrame);
        f->addDockWidget(Qt::RightDockWidgetArea, dock);
        // The dock is the parent of linkFrame after setWidget, and destroyed is emitted while the
        // child is still being torn down, so the dock is deleted later from the event loop and not
        // on the spot.
        QObject::connect(linkFrame, &QObject::destroyed, dock, &QObject::deleteLater);
        dock->show();
    };
    h.InsertExternalTexts = [f](const std::string& table, std::int32_t layer, const std::string& field, bool all,
                                kavro::mapwindow::TOutDane& frames, kavro::mapwindow::ExternalDataset& external) {
        if (!f) return;
        if (kavro::mapwindow::Tmapa* map = firstMapOf(*f, table))
            map->InsertDatabaseTexts(layer, field, all, frames, external, -1, 0);
    };
    h.FileReport = [] {
        if (!GlobalOptions) return;
        ReportSaveContext ctx;
        ctx.projectDir = ProjectDirOf(*GlobalOptions, ProjectsDir);
        ctx.options = GlobalOptions;
        ctx.user = CurrentUser;
        // Errors end here in a message instead of passing through the frame that called the hook.
        try {
            SaveReportToRegistry(0, "", "", ctx);
        } catch (const std::exception& e) {
            kavro::ui::showError(e.what());
        }
    };
    h.ZoomToObjectChanged = [](bool on) {
        // A failed write to init.INI is passed over, and the option in memory changes all the
        // same, so the switch works at least for this run.
        try {
            TIniFile(ProgramBinFile("init.INI")).WriteBool("Mapa", "Zmieniaj_skale", on);
        } catch (const std::exception&) {
        }
        if (GlobalOptions) GlobalOptions->ChangeScale = on;
    };
    // The dock is also the timer's context object: if it is deleted before the timer fires, the
    // lambda is not run.
    h.Closed = [f] {
        if (!f) return;
        // Hidden once the frame is gone, not while it is being destroyed.
        if (QDockWidget* dock = DockPanelOf(*f, kDataPanel)) QTimer::singleShot(0, dock, [dock] { dock->hide(); });
    };
    return h;
}

}  // namespace

kavro::database::Tfrmgrop* CurrentDataSetFrame() { return frame.data(); }

void FreeDataSetPanel(TMainForm&) {
    if (!frame) return;
    // The shared pointer is cleared before the delete, so code running during the destruction
    // cannot reach the dying frame through it. The QPointer clears itself, which makes a second
    // call harmless.
    if (DataSetFrame == frame.data()) DataSetFrame = nullptr;
    delete frame.data();
}

// Reuses the existing frame if it was built on the current table list; otherwise it is freed and a
// new one made. Either way the requested data set is then opened in it, so a second data set does
// not create a second panel.
void OpenDataSetPanel(TMainForm& form, const std::string& table, std::int32_t nr) {
    if (!ProjectTableList) return;
    QDockWidget* dock = DockPanelOf(form, kDataPanel);
    QWidget* holder = DockPanelContent(form, kDataPanel);
    if (!dock || !holder) return;
    // A frame of another project's list goes first.
    if (frame && frame->List() != ProjectTableList.get()) FreeDataSetPanel(form);
    // The map's action is recognised by its visible text, so changing that caption breaks the
    // link. Only an unchecked action is triggered, as triggering a checked one would switch it
    // off.
    if (!frame) {
        // The active map's object information goes on with the panel.
        if (auto* active = qobject_cast<TMapForm*>(form.ActiveChild()); active && active->Content())
            for (QAction* a : active->Content()->findChildren<QAction*>())
                if (a->text() == QStringLiteral("Informacja") && a->isCheckable() && !a->isChecked()) a->trigger();
        dock->show();
        frame = new kavro::database::Tfrmgrop(*ProjectTableList, table, optionsNow(), hooksFor(form), holder);
        // Relies on the layout that the Make function in RegisterDataSetPanel gives the holder.
        holder->layout()->addWidget(frame);
        DataSetFrame = frame.data();
    }
    dock->show();
    dock->raise();
    frame->OpenDataSet(-1, table, nr);
}

void OpenDataSetsWindow(TMainForm& form, int page) {
    if (!ProjectTableList || !GlobalOptions) return;
    // Stays empty when the active child is no map window, for example a point table.
    std::string activeMap;
    if (auto* active = qobject_cast<TMapForm*>(form.ActiveChild()); active && active->ModuleKind == MapWindowKind)
        activeMap = active->TableName();
    kavro::database::DataSetsWindowHooks hooks;
    QPointer<TMainForm> f(&form);
    hooks.OpenDataSet = [f](const std::string& table, std::int32_t nr) {
        if (f) OpenDataSetPanel(*f, table, nr);
    };
    hooks.OpenTable = [f](const std::string& table) {
        // The project list is tested again here because the hook runs later than the check at the
        // top of the function.
        if (f && ProjectTableList) ShowTableWindows(*f, ProjectTableList->ProjectFolder(), table);
    };
    hooks.OpenMap = [f](const std::string& table) {
        if (f && ProjectTableList) OpenMapWindow(*f, ProjectTableList->ProjectFolder(), table);
    };
    kavro::database::Tfrmzbop window(*ProjectTableList, GlobalOptions->ProjectFolder, page, activeMap, std::move(hooks),
                                      &form);
    // The window and its hooks live on the stack and end when exec returns.
    window.exec();
}

void RegisterDataSetPanel() {
    DockPanel panel;
    panel.Name = kDataPanel;
    panel.Caption = "Baza danych";
    panel.Left = false;
    panel.Make = [](TMainForm&, QDockWidget& dock) -> QWidget* {
        auto* holder = new QWidget(&dock);
        holder->setObjectName("data_holder");
        auto* l = new QVBoxLayout(holder);
        l->setContentsMargins(0, 0, 0, 0);
        // Qt also reports a dock as not visible when another tab covers it. isHidden is false in
        // that case, so the frame survives a change of tab and is freed only when the dock itself
        // is hidden. The holder as context ends the connection along with it.
        QObject::connect(&dock, &QDockWidget::visibilityChanged, holder, [&dock](bool visible) {
            // A panel the user closed frees its window.
            if (visible || !dock.isHidden() || !frame) return;
            if (auto* form = qobject_cast<TMainForm*>(dock.window())) FreeDataSetPanel(*form);
        });
        return holder;
    };
    RegisterDockPanel(std::move(panel));
    // The number is the page the selection window opens on: 0 for Dane1, 1 for Noweoknotabeli1 and
    // 2 for both Noweoknomapy1 and Noweokno1.
    RegisterPanelCommand(CommandId::Dane1, [](TMainForm& form, const CommandEntry&) { OpenDataSetsWindow(form, 0); });
    RegisterPanelCommand(CommandId::Noweoknotabeli1,
                         [](TMainForm& form, const CommandEntry&) { OpenDataSetsWindow(form, 1); });
    RegisterPanelCommand(CommandId::Noweoknomapy1, [](TMainForm& form, const CommandEntry&) { OpenDataSetsWindow(form, 2); });
    RegisterPanelCommand(CommandId::Noweokno1, [](TMainForm& form, const CommandEntry&) { OpenDataSetsWindow(form, 2); });
}

void UnregisterDataSetPanel() {
    UnregisterDockPanel(kDataPanel);
    // The ids must match those given handlers in RegisterDataSetPanel; one left out here would
    // keep its lambda registered after the panel is gone.
    for (CommandId id : {CommandId::Dane1, CommandId::Noweoknotabeli1, CommandId::Noweoknomapy1, CommandId::Noweokno1})
        RegisterPanelCommand(id, {});
}

}  // namespace kavro::mainwindow
