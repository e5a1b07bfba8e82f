/*
 * Connects the main window's menu commands to the cadastral windows: parcels, settlements,
 * centroids, district files and the map check. A handler first makes sure that a project, a work
 * table or an active map is there, then gathers the program's globals into an environment and
 * hands it to the module's window. The modules reach back to the frame through callbacks in that
 * environment, to open maps, sheets or a found parcel. The parcel functions share
 * CurrentParcelWindow, which decides whether a window is reused, replaced or made.
 */
#include "shell/mainwindow/cadastreform.h"

#include <QAction>
#include <QFileDialog>
#include <QStringList>
#include <QDateTime>
#include <QMdiSubWindow>
#include <QDockWidget>
#include <QPointer>

#include "cadastre/window/TNap_map.h"
#include "cadastre/window/Tmain_geo.h"
#include "cadastre/window/Tmain_swd.h"
#include "cadastre/window/geomanagercit.h"
#include "cadastre/window/Tdziuzy_z_odc.h"
#include "cadastre/window/Tfrmdzialki.h"
#include "cadastre/window/Trozl_frm.h"
#include "core/edits/pointhooks.h"
#include "exchange/gml/wfsimport.h"
#include "core/reports/markup.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/areachecks.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/commands.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/dockpanels.h"
#include "shell/mainwindow/formsheetform.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/toolplacement.h"
#include "map/control/mapcontroller.h"
#include "map/window/Tmapa.h"
#include "shell/mainwindow/reportforms.h"
#include "shell/mainwindow/routing.h"
#include "shell/mainwindow/swdesheetform.h"
#include "shell/session/session.h"

namespace kavro::mainwindow {

namespace {

// The main window of a window that opens a parcel window.
const QWidget* mainOf(const QWidget* owner) { return owner ? owner->window() : nullptr; }

// The project list shown as "&Projekty" shows it.
void showProjectList(TMainForm& form) {
    QDockWidget* panel = ProjectDock(form);
    if (!panel) return;
    // A hidden panel is opened by triggering the menu command's own action, so that everything
    // tied to the command runs as well. A panel already visible must not be triggered again; it
    // gets its tree only when that is missing.
    if (!panel->isVisible()) {
        if (QAction* projekty = CommandAction(form, CommandId::Projekty1)) projekty->trigger();
        return;
    }
    if (!ProjectTreeFrame(form)) OpenProjectTree(form);
}

// The work table, when the area commands' checks pass.
bool checkedWorkTable(TMainForm& form, std::string& table) {
    AreaCheckInputs in;
    in.English = GlobalOptions && GlobalOptions->EnglishInterface;
    // The lambda keeps a plain pointer to the commands, which is enough because it is called only
    // while CheckAreaCommand runs below.
    if (const MainCommands* commands = MainCommandsOf(form))
        in.Text = [commands](const char* english, const char* polish) { return commands->Message(english, polish); };
    in.ProjectOpen = GlobalOptions && !GlobalOptions->ProjectFolder.empty() && ProjectTableList;
    // Without a project both fields stay empty; CheckAreaCommand returns at the missing project
    // before it reads them.
    if (in.ProjectOpen) {
        in.ProjectDir = ProjectDirOf(*GlobalOptions, ProjectsDir);
        in.WorkTable = GlobalOptions->WorkTableName;
    }
    switch (CheckAreaCommand(in)) {
        // The caller's table is written only here, so on a false result it keeps what it held.
        case AreaCheck::Passed: table = in.WorkTable; return true;
        case AreaCheck::ShowProjects: showProjectList(form); return false;
        case AreaCheck::Refused: return false;
    }
    return false;
}

// The district's open map windows (kind 0).
std::vector<TMapForm*> districtMaps(TMainForm& form, const std::string& table) {
    std::vector<TMapForm*> out;
    // Maps without content are left out, which lets the callers use Content() on the results
    // without testing it.
    for (QMdiSubWindow* sub : form.MdiArea()->subWindowList())
        if (auto* map = qobject_cast<TMapForm*>(sub->widget());
            map && map->ModuleKind == 0 && map->TableName() == table && map->Content())
            out.push_back(map);
    return out;
}

// "Name|*.a;*.b|Other|*.*" as the file dialog's filter.
QString dialogFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList out;
    // Name and pattern are taken in pairs: "Geo|*.geo;*.ctd|All|*.*" becomes "Geo (*.geo
    // *.ctd);;All (*.*)". A last name without a pattern is dropped, and an empty filter gives an
    // empty string.
    for (int i = 0; i + 1 < parts.size(); i += 2) out << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    return out.join(";;");
}

// Shows the find on every open map of the district. When both a point and an object were found,
// the object is handled second, so the view ends centred on the object if its row exists.
void showFoundParcel(TMainForm& form, const std::string& table, const kavro::geo::ParcelFind& f) {
    for (TMapForm* map : districtMaps(form, table)) {
        kavro::mapwindow::MapController& c = map->Content()->Controller();
        if (f.Point) {
            c.CentreOn(f.X, f.Y);
            c.HighlightElement(f.PointId, 'p');
        }
        if (f.Object) {
            Ttabele& t = c.Table();
            if (t.HasMapTables()) {
                // The search uses its own read-only handle, which leaves the record position of
                // the map's table alone. The centre is the middle of the object's extent: Min_x
                // 100 and Max_x 300 give 200.
                kavro::db::Table o = t.O.openAnother(kavro::db::OpenMode::ReadOnly);
                if (o.findRowId(f.ObjectId))
                    c.CentreOn((o.field("Max_x").asFloat() + o.field("Min_x").asFloat()) / 2,
                               (o.field("Max_y").asFloat() + o.field("Min_y").asFloat()) / 2);
            }
            c.HighlightElement(f.ObjectId, 'z');
        }
        map->Content()->Im()->update();
    }
}

}  // namespace

// A snapshot of the globals at the moment of the call, so callers build a new one for each window
// or settlement. Tables and Clipboard are borrowed pointers: the environment does not keep them
// alive. Without options ProjectDir stays empty.
kavro::cadastre::CadastreEnv CadastreEnvNow() {
    kavro::cadastre::CadastreEnv env;
    env.Tables = ProjectTableList.get();
    if (GlobalOptions) env.ProjectDir = ProjectDirOf(*GlobalOptions, ProjectsDir);
    env.User = CurrentUser;
    env.Options = GlobalOptions;
    env.Output = ReportOutput;
    env.Hooks = kavro::edits::MapPointHooks();
    env.Clipboard = PointClipboard.get();
    env.OpenReportEditor = [] { OpenReportEditorInMainWindow(); };
    // The element's number and kind are ignored: any drawn element redraws the maps of the whole
    // table.
    env.DrawElement = [](const std::string& table, std::int32_t, char) { RedrawMapsOf(table); };
    return env;
}

Tfrmdzialki* OpenParcelWindow(TMainForm& main, char kind) {
    std::string table;
    if (!checkedWorkTable(main, table)) return nullptr;
    // The old window goes only after the checks have passed, so a refused command leaves it open.
    // It is closed before it is deleted because deleting a widget alone sends it no close event.
    if (CurrentParcelWindow) {
        CurrentParcelWindow->close();
        delete CurrentParcelWindow;
    }
    return Tfrmdzialki::CreateForMap(&main, kind, table, CadastreEnvNow(), WorkAreaOf(&main));
}

// Reuses the open parcel window, whatever it was opened for; that is why LoadParcel is given the
// kind and the table again and not just the object and layer.
Tfrmdzialki* EditParcelObject(QWidget* owner, const std::string& table, std::int32_t idO, std::int32_t layer, char kind) {
    if (!CurrentParcelWindow) Tfrmdzialki::CreateForMap(owner, kind, table, CadastreEnvNow(), WorkAreaOf(mainOf(owner)));
    CurrentParcelWindow->LoadParcel(idO, layer, kind, table);
    CurrentParcelWindow->raise();
    return CurrentParcelWindow;
}

Tfrmdzialki* OpenParcelWindowForMap(QWidget* owner, const std::string& table, char kind) {
    // An open window is returned as it stands, with the table and kind it already has; both
    // arguments matter only when a new one is made.
    if (CurrentParcelWindow) return CurrentParcelWindow;
    return Tfrmdzialki::CreateForMap(owner, kind, table, CadastreEnvNow(), WorkAreaOf(mainOf(owner)));
}

// Finds out from the layer's row in Opis whether the object is a parcel or a land use, then edits
// it as that kind. Without a project, or when the table cannot be had or has no map tables, it
// ends silently.
void EditLayerObject(QWidget* owner, const std::string& table, std::int32_t layer, std::int32_t idO) {
    if (!ProjectTableList) return;
    char kind = 0;
    {
        // The inner block lets go of the table before EditParcelObject starts its own work on the
        // same one.
        ScopedTable t(*ProjectTableList, table);
        if (!t || !t->HasMapTables()) return;
        kavro::db::Table opis = t->Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        opis.setIndex("");
        if (opis.findKey({kavro::db::Value(layer)})) {
            const std::string typ = opis.field("Typ_w").asString();
            // Only the first character of Typ_w counts. A missing row or an empty field leaves
            // kind at 0, which ends in the message below like any other layer type.
            if (!typ.empty()) kind = typ[0];
        }
    }
    if (kind != 'd' && kind != 'u') {
        kavro::ui::showInformation("Warstwa nie jest warstwą działek ani użytków");
        return;
    }
    EditParcelObject(owner, table, idO, layer, kind);
}

void CloseParcelWindow() {
    // The guarded pointer turns null if closing already destroyed the window, and deleting null
    // does nothing; a plain pointer could be deleted twice here. A window that refuses to close is
    // deleted all the same.
    QPointer<Tfrmdzialki> w(CurrentParcelWindow);
    if (!w) return;
    w->close();
    delete w.data();
}

// Returns a reference to the one stored chooser, so assigning to the result replaces the file
// dialog for later calls. The default gives an empty list when the user cancels.
GeoFilesChooser& GeoManagerOpenDialog() {
    static GeoFilesChooser chooser = [](QWidget* parent, const std::string& filter) {
        std::vector<std::string> out;
        for (const QString& f : QFileDialog::getOpenFileNames(parent, {}, {}, dialogFilter(filter)))
            out.push_back(f.toStdString());
        return out;
    };
    return chooser;
}

void RegisterCadastreWindows() {
    // "Centroidy SWDE": the centroid module's tool window of the open project.
    RegisterPanelCommand(CommandId::SWDE1, [](TMainForm& form, const CommandEntry&) {
        if (!GlobalOptions || GlobalOptions->ProjectFolder.empty()) {
            showProjectList(form);
            return;
        }
        SwdModuleEnv env;
        env.ProjectDir = ProjectDirOf(*GlobalOptions, ProjectsDir);
        env.BinDir = ProgramDir + "/bin";
        // The callbacks go with the environment and can be called after this handler has returned.
        // They therefore hold a guarded pointer to the frame and do nothing once it is gone.
        QPointer<TMainForm> main(&form);
        env.CloseModuleWindows = [main] {
            if (!main) return;
            // ChildWindows returns a list of its own, so closing windows does not disturb the
            // loop; the guarded entries skip a window that vanished along with another.
            for (const QPointer<QMdiSubWindow>& w : main->ChildWindows())
                if (w)
                    if (auto* doc = qobject_cast<TFormKavroMDI*>(w->widget()); doc && doc->ModuleKind == 24) w->close();
        };
        env.Now = [] {
            const QDateTime t = QDateTime::currentDateTime();
            return kavro::swde::Timestamp{t.date().year(),   t.date().month(),  t.date().day(),
                                          t.time().hour(),   t.time().minute(), t.time().second()};
        };
        // Asked anew at each call, so the module gets the table list of that moment, while the
        // project folder copied into the callbacks stays the one from the opening.
        env.Tables = [] { return ProjectTableList.get(); };
        env.OpenMap = [main, folder = env.ProjectDir](const std::string& table) {
            if (main) OpenMapWindow(*main, folder, table);
        };
        env.OpenSheetFit = [main, folder = env.ProjectDir](const std::string& task) {
            if (main) OpenSwdSheetWindow(*main, folder, task);
        };
        Tmain_swd::ShowModule(&form, std::move(env));
    });
    // "Menedżer plików GEO, CTD": the district files of the open project.
    RegisterPanelCommand(CommandId::geo1, [](TMainForm& form, const CommandEntry&) {
        if (!GlobalOptions || GlobalOptions->ProjectFolder.empty()) {
            showProjectList(form);
            return;
        }
        GeoManagerEnv env;
        env.ProjectDir = ProjectDirOf(*GlobalOptions, ProjectsDir);
        env.BinDir = ProgramDir + "/bin";
        QPointer<TMainForm> main(&form);
        env.Tables = [] { return ProjectTableList.get(); };
        env.Now = [] {
            const QDateTime t = QDateTime::currentDateTime();
            return kavro::swde::Timestamp{t.date().year(),   t.date().month(),  t.date().day(),
                                          t.time().hour(),   t.time().minute(), t.time().second()};
        };
        env.ChooseFiles = [](QWidget* parent, const std::string& filter) {
            // The chooser is looked up at each use, so one assigned later also serves a manager
            // that is already open.
            return GeoManagerOpenDialog()(parent, filter);
        };
        env.OpenMap = [main, folder = env.ProjectDir](const std::string& table) {
            if (main) OpenMapWindow(*main, folder, table);
        };
        env.ShowParcel = [main](const std::string& table, const kavro::geo::ParcelFind& f) {
            if (main) showFoundParcel(*main, table, f);
        };
        env.ConvertCit = [bin = env.BinDir](const std::string& cit, const std::string& table,
                                            const kavro::swde::GeoFile& geo, const std::string& progress) {
            return ConvertDistrictCit(bin, cit, table, geo, progress);
        };
        env.ReadXml = [main, folder = env.ProjectDir, bin = env.BinDir, now = env.Now](const std::string& file) {
            // The options are tested again because this runs long after the handler's own check,
            // and the target system is read from their current values.
            if (!main || !GlobalOptions) return;
            kavro::exchange::gml::WfsImportEnv e;
            e.ProjectDir = folder;
            e.BinDir = bin;
            e.Tables = ProjectTableList.get();
            e.Now = now();
            e.Target = kavro::exchange::gml::TargetSystemOf(GlobalOptions->Projection, GlobalOptions->Zone1965,
                                                              GlobalOptions->Zone2000);
            const kavro::exchange::gml::WfsImportResult r = kavro::exchange::gml::ImportWfsFile(e, file);
            if (!r.Done) return;
            // The map has to be opened before the loop, which finds only windows that are already
            // open.
            OpenMapWindow(*main, folder, r.Table);
            // "Całość" on every map window of the district.
            for (TMapForm* map : districtMaps(*main, r.Table)) {
                map->Content()->Controller().FitWholeMap();
                map->Content()->Im()->update();
            }
        };
        env.MapView = [main](const std::string& table) -> std::optional<GeoMapView> {
            if (!main) return std::nullopt;
            // With several maps of the district open, the first one in the frame's window list
            // supplies the scale and centre.
            const std::vector<TMapForm*> maps = districtMaps(*main, table);
            if (maps.empty()) return std::nullopt;
            const kavro::mapwindow::MapController& c = maps.front()->Content()->Controller();
            const auto centre = c.Centre();
            return GeoMapView{c.ScaleDenominator(), centre.X, centre.Y};
        };
        env.OpenFormSheet = [main](const std::string& file) {
            if (!main) return;
            // Open windows of this kind are asked to close first, so the new sheet normally takes
            // their place; one that refuses stays open.
            for (const QPointer<QMdiSubWindow>& w : main->ChildWindows())
                if (w)
                    if (auto* doc = qobject_cast<TFormKavroMDI*>(w->widget()); doc && doc->ModuleKind == 6) w->close();
            OpenFormSheetWindow(*main, file);
        };
        Tmain_geo::ShowManager(&form, std::move(env));
    });
    RegisterPanelCommand(CommandId::Dziaki1, [](TMainForm& form, const CommandEntry&) { OpenParcelWindow(form, 'd'); });
    RegisterPanelCommand(CommandId::Urzytki1, [](TMainForm& form, const CommandEntry&) { OpenParcelWindow(form, 'u'); });
    // One handler serves three commands; the command entry's arg tells the settlement which of
    // them was chosen.
    const auto settle = [](TMainForm& form, const CommandEntry& e) {
        std::string table;
        if (!checkedWorkTable(form, table)) return;
        ShowLandUseSettlement(&form, e.arg, table, CadastreEnvNow());
    };
    RegisterPanelCommand(CommandId::Powierzchniegeodezyjne1, settle);
    RegisterPanelCommand(CommandId::Powierzchnierzeczywistezredukowane651, settle);
    RegisterPanelCommand(CommandId::Powierzchniewyrwnane1, settle);
    // "Stwórz obiekty": the active map window's table; the questions centre
    // that window on the segments they ask about.
    const auto fromSegments = [](TMainForm& form, const CommandEntry& e) {
        auto* map = dynamic_cast<TMapForm*>(form.ActiveChild());
        if (!map || !map->Content()) return;
        kavro::mapwindow::Tmapa* content = map->Content();
        Ttabele& table = content->Controller().Table();
        // The name is copied now so that the redraw at the end needs neither the window nor its
        // table again.
        const std::string name = table.TableName();
        ShowParcelsFromSegments(&form, table, static_cast<char>(e.arg), [content](const kavro::cadastre::SegmentZoom& z) {
            // The view is fitted to the first two segments when there are two or more, and to the
            // single one otherwise. An empty list leaves the view as it was.
            if (z.Segments.size() >= 2) {
                const auto& a = z.Segments[0];
                const auto& b = z.Segments[1];
                content->ZoomToMarkedSegments(z.X, z.Y, a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3], z.Width,
                                              z.Height);
            } else if (z.Segments.size() == 1) {
                const auto& a = z.Segments[0];
                content->ZoomToMarkedSegment(a[0], a[1], a[2], a[3], z.Width, z.Height);
            }
        });
        RedrawMapsOf(name);
    };
    RegisterPanelCommand(CommandId::dlawarstwydziaek1, fromSegments);
    RegisterPanelCommand(CommandId::dlawartswyuytkw1, fromSegments);
    // "&Kontrola spójności mapy" on the active map window's table.
    RegisterPanelCommand(CommandId::Kontrolamapy1, [](TMainForm& form, const CommandEntry&) {
        auto* map = dynamic_cast<TMapForm*>(form.ActiveChild());
        if (!map || !map->Content()) return;
        Ttabele& table = map->Content()->Controller().Table();
        const std::string name = table.TableName();
        // The check works with the table's own number of coordinate decimals. The maps are redrawn
        // afterwards whatever its outcome, as no result is looked at.
        TNap_map::Run(&form, table, table.Options.XYDecimals);
        RedrawMapsOf(name);
    });
}

// Puts an empty handler in place of each one registered above. A command added there must be added
// to this list too, or its handler stays in place.
void UnregisterCadastreWindows() {
    for (CommandId id : {CommandId::Dziaki1, CommandId::Urzytki1, CommandId::Powierzchniegeodezyjne1,
                         CommandId::Powierzchnierzeczywistezredukowane651, CommandId::Powierzchniewyrwnane1,
                         CommandId::dlawarstwydziaek1, CommandId::dlawartswyuytkw1, CommandId::Kontrolamapy1,
                         CommandId::SWDE1, CommandId::geo1})
        RegisterPanelCommand(id, {});
}

}  // namespace kavro::mainwindow
