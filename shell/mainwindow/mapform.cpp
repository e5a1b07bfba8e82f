/*
 * Implements the map window as a document of the main window: it builds the map content for one
 * table, copies program options into it and joins it to dialogs, panels and other windows. Main
 * window commands enter through RoutesMainCommand and RunMainCommand, and several requests raised
 * inside the map take the same path. Two event filters follow the surrounding frame, one for
 * activation and the tablet, one for the kept placement. The content is null when the table could
 * not be opened, so a new form has to be checked before use, as OpenMapWindow and the registered
 * opener do.
 */
#include "shell/mainwindow/mapform.h"

#include "cadastre/window/TProjekt_dzialek.h"

#include "shell/mainwindow/cadastreform.h"
#include "shell/mainwindow/objecteditorform.h"
#include "shell/mainwindow/datasetpanel.h"
#include "shell/mainwindow/documentsdock.h"
#include "shell/mainwindow/drawingimports.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "compute/transform/window/maptransformdialog.h"
#include "core/mapwizard/window/Tfrmwiz.h"
#include "core/pointtable/window/Tfrmbaza.h"
#include "core/pointtable/window/commands.h"
#include "core/reports/markup.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/edits/objecteditorstore.h"
#include "exchange/dgn/ExportDgnFile.h"
#include "exchange/dgn/ImportDgnFile.h"
#include "exchange/swing/window/Tfrmswing.h"
#include "exchange/dxfimport/ImportDxfFile.h"
#include "exchange/dxfimport/dxfimport.h"
#include "exchange/export/window/Tfrmexpms.h"
#include "exchange/handheld/handheld.h"
#include "exchange/handheld/window/handhelddialogs.h"
#include "exchange/garmin/window/garmindialog.h"
#include "exchange/shp/window/shpdialogs.h"
#include "map/legend/Twar_attr_dlg.h"
#include "map/templates/Tm95_frm.h"
#include "map/templates/dialogsupport.h"
#include "map/print/mapprintwindow.h"
#include "map/window/Tmapa.h"
#include "map/window/codechooserwindow.h"
#include "map/control/constructions.h"
#include "map/window/digitisercalibrationdialog.h"
#include "map/window/layeroverlaydialogwindow.h"
#include "map/window/sheetdivisionwindow.h"
#include "map/window/digitiserwindow.h"
#include "map/control/drawtool.h"
#include "map/control/fronts.h"
#include "map/control/infohighlight.h"
#include "map/control/mapcontroller.h"
#include "map/control/mapsettings.h"
#include "map/control/maptools.h"
#include "map/control/restyle.h"
#include "map/control/pointtool.h"
#include "map/window/pointtooldialog.h"
#include "map/window/rasterexportwindow.h"
#include "map/window/viewcopy.h"
#include "map/control/selecttool.h"
#include "map/control/symboltool.h"
#include "core/pointstore/TPolStr.h"
#include "core/services/geometry/geometry.h"
#include "map/window/textdialogwindow.h"
#include "map/window/texteditorswindow.h"
#include "map/control/texttool.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/dialogs/TColorPickCombo.h"
#include "shell/dialogs/Tcolor_dlg.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/legenddock.h"
#include "shell/mainwindow/measureform.h"
#include "map/window/Tpomiary_frm.h"
#include "map/control/labeltexts.h"
#include "map/control/leaders.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/projecttree.h"
#include "project/tree/rootprojectfoldernode.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/routing.h"
#include "shell/mainwindow/textcompare.h"
#include "shell/mainwindow/toolplacement.h"
#include "shell/mainwindow/windowopeners.h"
#include "shell/session/session.h"

namespace kavro::mainwindow {

namespace {

// The tablet's options of this moment: the transfer options' port, the
// digitiser type, the coordinate decimals, the base table and the project.
kavro::mapwindow::DigitiserCalibrationOptions digitiserOptionsNow() {
    kavro::mapwindow::DigitiserCalibrationOptions o;
    // Without program options the structure's own defaults are used.
    if (!GlobalOptions) return o;
    const Topcja& g = *GlobalOptions;
    o.port = kavro::digitiser::PortSettingsFromOptions(g.DigitizerPort, g.DigitizerBaud, g.DigitizerParity,
                                                       g.DigitizerStopBits);
    o.tabletType = kavro::digitiser::TabletTypeFromOption(g.DigitizerMode);
    o.xyDecimals = g.XYDecimals;
    // The base table path is set only when both its name and its folder are known; otherwise it
    // keeps its default. Folder "C:/baza" and name "punkty" give "C:/baza/punkty.db".
    if (!g.BaseTableName.empty() && !g.BaseTableFolder.empty())
        o.baseTablePath = g.BaseTableFolder + "/" + g.BaseTableName + ".db";
    o.projectFolder = g.ProjectFolder;
    return o;
}

// The map window and its tablet's port follow the activation of the map
// window's frame.
class ActivationWatch : public QObject {
public:
    // The watch is a child of the form and filters its events. It has to exist before the form is
    // put into a frame, since the frame is found through the ParentChange event which that causes.
    ActivationWatch(QWidget* form, kavro::mapwindow::Tmapa* content, kavro::mapwindow::MapDigitiser* map)
        : QObject(form), form_(form), content_(content), map_(map) {
        setObjectName("DigitizerActivation");
        form->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::ParentChange) hook();
        // False lets the event go on to the form; the watch only listens.
        return false;
    }

private:
    void hook() {
        auto* sub = qobject_cast<QMdiSubWindow*>(form_->parentWidget());
        // A form without a frame has nothing to follow yet, and the frame already known must not
        // be connected twice, or each state change would be handled twice.
        if (!sub || sub == sub_) return;
        sub_ = sub;
        QObject::connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates was, Qt::WindowStates is) {
            // The signal also comes for minimising, maximising and restoring. The exclusive or
            // leaves only the bits that changed, so a window maximised while it stays active goes
            // no further.
            if (!((was ^ is) & Qt::WindowActive)) return;
            if (is & Qt::WindowActive) {
                activate(true);
                return;
            }
            // Another document window took over, or the program was left for
            // another one: only the first deactivates the map. The one taking
            // over is active by the time this runs.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    QMdiArea* area = sub_ ? sub_->mdiArea() : nullptr;
                    QMdiSubWindow* now = area ? area->activeSubWindow() : nullptr;
                    // With no active window, or with this one still the active one, as when the
                    // user switched to another program, the map stays activated. The call is
                    // queued on this object, so it is dropped if the watch is deleted first.
                    if (now && now != sub_) activate(false);
                },
                Qt::QueuedConnection);
        });
    }
    void activate(bool active) {
        // Repeated reports of the same state stop here, so the content and the tablet get
        // activation and deactivation strictly in turn. The first deactivation has no effect
        // unless an activation came before it.
        if (active == active_) return;
        active_ = active;
        if (content_ && active) content_->FormActivate();
        else if (content_) content_->FormDeactivate();
        // The options are gathered anew at each change, so a port or digitiser type changed in the
        // program options reaches the tablet at the next activation.
        map_->DigitizerActivation(active, digitiserOptionsNow());
    }
    QWidget* form_;
    // The content and the frame can be destroyed before the watch, so both are held by pointers
    // that turn null. The digitiser is a plain pointer: the form's destructor deletes this watch
    // before it resets the digitiser.
    QPointer<kavro::mapwindow::Tmapa> content_;
    kavro::mapwindow::MapDigitiser* map_;
    QPointer<QMdiSubWindow> sub_;
    bool active_ = false;
};

// The map window's kept geometry of MAPA.INI: restored when its frame is
// first shown, then kept from every resize, move and close in the normal
// state, with the state of each moment, for the file written when the
// window goes. Sizes are those of the client area, inside the frame.
class PlacementWatch : public QObject {
public:
    PlacementWatch(QWidget* form, kavro::mapwindow::Tmapa* map) : QObject(form), form_(form), map_(map) {
        setObjectName("MapPlacement");
        form->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        // Once the map content is gone there are no settings left to read or write.
        if (!map_) return false;
        if (watched == form_) {
            // The form's own events serve two purposes: a new parent reveals the frame, and a
            // close stores the placement one last time while the frame still has its geometry.
            // Before the first restore a close stores nothing, so the values read from the file
            // survive.
            if (e->type() == QEvent::ParentChange) hook();
            else if (e->type() == QEvent::Close && armed_) keep();
            return false;
        }
        if (watched != frame_.data()) return false;
        switch (e->type()) {
            case QEvent::Show:
                // Only the first showing restores. Later ones, after hiding for example, leave the
                // window where the user put it.
                if (!armed_) restore();
                break;
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::WindowStateChange:
                // The frame passes through the normal state while it is
                // maximised: what counts is where it ends.
                if (armed_ && !pending_) {
                    // A drag or a maximising raises many events in a row. The first one starts a
                    // zero timer and the rest are skipped until it fires, so one call of keep sees
                    // the final geometry. The timer is bound to this object and does not fire
                    // after its deletion.
                    pending_ = true;
                    QTimer::singleShot(0, this, [this] {
                        pending_ = false;
                        keep();
                    });
                }
                break;
            default: break;
        }
        return false;
    }

private:
    // Null while the frame is being destroyed.
    QMdiSubWindow* frame() const { return qobject_cast<QMdiSubWindow*>(frame_.data()); }
    void hook() {
        auto* sub = qobject_cast<QMdiSubWindow*>(form_->parentWidget());
        if (!sub || sub == frame_.data()) return;
        // A form moved to another frame must no longer take events from the former one.
        if (frame_) frame_->removeEventFilter(this);
        frame_ = sub;
        sub->installEventFilter(this);
    }
    static int stateOf(const QWidget* w) {
        // Qt lets a window be minimised and maximised at once, so the order of the tests decides:
        // such a window counts as minimised.
        if (w->isMinimized()) return kavro::mapwindow::kWindowMinimised;
        if (w->isMaximized()) return kavro::mapwindow::kWindowMaximised;
        return kavro::mapwindow::kWindowNormal;
    }
    void restore() {
        QMdiSubWindow* sub = frame();
        if (!sub) return;
        using Action = kavro::mapwindow::WindowPlacement::Action;
        const kavro::mapwindow::WindowPlacement p = kavro::mapwindow::PlacementToRestore(map_->Controller().Settings());
        // Only the minimised and maximised bits are removed; others, such as the active bit, are
        // carried into the new state.
        const Qt::WindowStates plain = sub->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
        switch (p.Do) {
            case Action::Maximise: sub->setWindowState(plain | Qt::WindowMaximized); break;
            case Action::Minimise: sub->setWindowState(plain | Qt::WindowMinimized); break;
            case Action::Normal: {
                sub->setWindowState(plain);
                // The stored size is that of the client area, so the frame's margins are added for
                // the outer size. With a client width of 720 and margins of 4 on both sides the
                // frame becomes 728 wide. The margins are read after the window has been set to
                // the normal state.
                const QMargins frame = sub->contentsMargins();
                sub->setGeometry(p.Left, p.Top, p.ClientWidth + frame.left() + frame.right(),
                                 p.ClientHeight + frame.top() + frame.bottom());
                break;
            }
            // Nothing usable is kept, so the placement given by the work area stands.
            case Action::AsPlaced: break;
        }
        // Armed only now, so the moves and resizes caused by construction, by the first placement
        // and by the lines above cannot overwrite the kept values before they have been used. The
        // call of keep then records where the window really ended.
        armed_ = true;
        keep();
    }
    void keep() {
        QMdiSubWindow* sub = frame();
        if (!sub || !map_) return;
        kavro::mapwindow::MapSettings& s = map_->Controller().Settings();
        // The state is stored at each call, whereas the geometry goes through KeepWindowGeometry
        // together with the state, so that the size of a maximised or minimised window does not
        // replace the normal one.
        s.WindowState = stateOf(sub);
        // The inside of the frame is measured, the counterpart of the margins added in restore, so
        // storing and restoring do not make the window grow. The position is that of the outer
        // frame within the work area.
        const QSize client = sub->contentsRect().size();
        kavro::mapwindow::KeepWindowGeometry(s, s.WindowState, client.width(), client.height(), sub->x(), sub->y());
    }
    QWidget* form_;
    QPointer<kavro::mapwindow::Tmapa> map_;
    QPointer<QObject> frame_;
    // armed_ turns true after the first restore and stays so; pending_ is true while a delayed
    // keep is waiting.
    bool armed_ = false, pending_ = false;
};

// Collects the options for a new map window. Without program options the defaults stand, and the
// sound folder and screen size are not filled in either.
kavro::mapwindow::MapWindowOptions optionsNow() {
    kavro::mapwindow::MapWindowOptions o;
    if (GlobalOptions) {
        // This assignment replaces the whole structure, so the single fields have to be set after
        // it.
        o = kavro::mapwindow::MapWindowOptionsFrom(*GlobalOptions, UseCharacterCodes);
        o.SoundFolder = ProgramFile("wavy");
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            o.ScreenWidth = screen->size().width();
            o.ScreenHeight = screen->size().height();
        }
    }
    return o;
}

// Gives null for a missing frame and also for a frame whose widget is not one of the program's
// document forms, so callers need only one test.
TFormKavroMDI* documentOf(QMdiSubWindow* sub) { return sub ? qobject_cast<TFormKavroMDI*>(sub->widget()) : nullptr; }

// The first open map window of the point-table window's table (its map
// folder, letter case aside), or null.
QMdiSubWindow* mapWindowOf(TMainForm& f, Tfrmbaza& table, kavro::mapwindow::Tmapa*& map) {
    for (const auto& sub : f.ChildWindows()) {
        TFormKavroMDI* w = documentOf(sub.data());
        if (!w || w->ModuleKind != MapWindowKind || !kavro::mainwindow::SameNoCase(w->TableName(), table.TableName()) ||
            !kavro::mainwindow::SameNoCase(w->TableFolder(), table.TableFolder()))
            continue;
        // The module kind tested above is what makes the static cast valid: the TMapForm
        // constructor sets MapWindowKind. A map window whose content could not be made is passed
        // over and the search goes on.
        map = static_cast<TMapForm*>(w)->Content();
        if (map) return sub.data();
    }
    return nullptr;
}

// The layer of object `idO` when the layer table marks it editable, else 0.
std::int32_t editableLayerOfObject(Ttabele& t, std::int32_t idO) {
    if (!t.HasMapTables()) return 0;
    // The search runs on a second, read-only opening of the object table rather than on t.O
    // itself.
    kavro::db::Table o = t.O.openAnother(kavro::db::OpenMode::ReadOnly);
    o.setIndex("");
    // An unknown object and one without a layer both give 0, which the caller takes as not
    // editable.
    if (!o.findKey({kavro::db::Value(idO)}) || o.field("Warstwa").isNull()) return 0;
    const auto layer = static_cast<std::int32_t>(o.field("Warstwa").asInteger());
    for (const kavro::edits::EditableLayer& l : kavro::edits::EditableLayers(t))
        if (l.Nr == layer) return layer;
    return 0;
}

}  // namespace

// Builds the content and all its connections. When there is no table list or the controller cannot
// be created, the constructor returns early and Content() stays null; the form is then an empty
// shell that its maker has to delete.
TMapForm::TMapForm(const std::string& folder, const std::string& name, QWidget* parent)
    : TFormKavroMDI(parent), folder_(folder), name_(name) {
    // Set before the early returns, because other code casts forms by this kind; a map form
    // without content is recognised by its null content, not by its kind.
    ModuleKind = MapWindowKind;
    setObjectName("Tmapa");
    if (!ProjectTableList) return;
    auto controller = kavro::mapwindow::MapController::Create(*ProjectTableList, name, folder, optionsNow(),
                                                              {640, 400, 640, 400, 0});
    if (!controller) return;
    // The content takes over the controller and belongs to the form as a child, so everything
    // reached through Controller() lives as long as the content does.
    content_ = new kavro::mapwindow::Tmapa(std::move(controller), this);
    kavro::mapwindow::PointInput& points = content_->Controller().Points();
    kavro::mapwindow::InstallPointToolDialogs(points, content_);
    kavro::mapwindow::InstallSymbolChooser(content_->Controller(), content_);
    // This has to come before ElementEditor is replaced further down: the replacement captures the
    // handler present at that moment and passes other objects on to it.
    InstallObjectEditorCommands(*this);
    // The clipboard is lent, not handed over; PointClipboard keeps the ownership and the pointer
    // is null when there is none.
    points.Options.Clipboard = PointClipboard.get();
    // These values are copied when the window opens. Nothing below repeats the copying, so an
    // option changed later does not reach an open window by this way.
    if (GlobalOptions) {
        const Topcja& g = *GlobalOptions;
        points.Options.PointCodesToLayers = g.PointCodesToLayers;
        points.Options.HeightDecimals = g.HDecimals;
        points.Options.XYDecimals = g.XYDecimals;
        points.Options.WorkTable = g.WorkTableName;
        points.Options.CodeSet = g.CodeSet;
        points.Options.TextFont = g.MapFontName;
        content_->Controller().Symbols().PointCodesToLayers = g.PointCodesToLayers;
        content_->Controller().Leaders().WidthClass = g.ReferenceLineWidth;
        content_->LabelTexts().AnglesInGrads = g.AnglesInGrads;
        content_->LabelTexts().AngleDecimals = g.AngleDecimals;
        content_->LabelTexts().WidthFactor = g.TextWidthFactor;
        content_->Constructions().Geometry = kavro::geometry::GeometryOptions::From(g);
        content_->SectionChoice() = {g.Zone1965, g.DarkBackground, ProgramBinFile("init.INI")};
    }
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(content_);
    // Focus given to the form, for instance when its frame is activated, goes on to the map, which
    // thus receives the keys.
    setFocusProxy(content_);
    // The caption signal reports only later changes, so the first title is copied by hand.
    setWindowTitle(content_->windowTitle());
    connect(content_, &kavro::mapwindow::Tmapa::captionChanged, this, [this](const QString& c) { setWindowTitle(c); });
    connect(content_, &kavro::mapwindow::Tmapa::legendRequested, this, [this] { ShowLegendFor(*this); });
    // This request and the similar ones below go through RunMainCommand, so that a request from
    // the map and the main window's command run the same branch. The argument is 0 because those
    // branches do not read it.
    connect(content_, &kavro::mapwindow::Tmapa::clipboardCopyRequested, this,
            [this] { RunMainCommand(CommandId::itm_copy, 0); });
    connect(content_, &kavro::mapwindow::Tmapa::pointCopyRequested, this,
            [this] { RunMainCommand(CommandId::itm_copy2, 0); });
    connect(content_, &kavro::mapwindow::Tmapa::printRequested, this,
            [this] { RunMainCommand(CommandId::itm_druk1, 0); });
    // The print-area tool's polygon, once closed, is printed.
    content_->Controller().Drawing().ShowMapPrintDialog = [this](const std::vector<MapPoint>& area) {
        // The closed polygon gives an area but no corner; a corner is passed only by the print of
        // a highlighted object.
        showPrintDialog(area, std::nullopt);
    };
    // The text dialogs need the main window, which the form does not have while it is being
    // constructed, so they are installed when first needed.
    connect(content_, &kavro::mapwindow::Tmapa::textDialogsNeeded, this, [this] { installTextDialogs(); });
    connect(content_, &kavro::mapwindow::Tmapa::pointLabelsRequested, this,
            [this] { RunMainCommand(CommandId::itm_opis_pkt, 0); });
    connect(content_, &kavro::mapwindow::Tmapa::tableRequested, this,
            [this] { RunMainCommand(CommandId::itm_mapa_tab, 0); });
    connect(content_, &kavro::mapwindow::Tmapa::closeRequested, this, [this] {
        // The frame is closed rather than the form alone, so that both go together; the form's own
        // close serves when it stands without a frame.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
        else close();
    });
    connect(content_, &kavro::mapwindow::Tmapa::soundsSwitchedOff, this, [] {
        // The switch is written to the program options and so is not limited to this window.
        if (GlobalOptions) GlobalOptions->MapSounds = false;
    });
    // The digitiser has to exist before the activation watch, which stores its plain pointer. Both
    // watches are children of the form and are found again by object name in the destructor.
    digitiser_ = std::make_unique<kavro::mapwindow::MapDigitiser>(*content_);
    new ActivationWatch(this, content_, digitiser_.get());
    new PlacementWatch(this, content_);
    if (GlobalOptions) {
        content_->TextWidthFactor = GlobalOptions->TextWidthFactor;
        content_->AnglesInGrads = GlobalOptions->AnglesInGrads;
        // Without reductions the function stays as it was and lengths are not corrected here.
        if (GlobalOptions->ProjectionReductions) {
            const kavro::geometry::GeometryOptions g = kavro::geometry::GeometryOptions::From(*GlobalOptions);
            // The geometry options are captured by value, so the function keeps the zone and the
            // height above sea level from the opening of the window and does not depend on
            // GlobalOptions later on.
            content_->ReduceLength = [g](double x, double y, double length) {
                return kavro::geometry::ReduceDistanceToTerrain(g, g.Zone1965, x, y, g.HeightAboveSeaLevel, length);
            };
        }
        // The fronts dialog's preview reduces the typed fronts to the plane.
        const kavro::geometry::GeometryOptions plane = kavro::geometry::GeometryOptions::From(*GlobalOptions);
        content_->Fronts().ReduceToPlane = [plane](double x, double y, double length) {
            return kavro::geometry::ReduceDistanceToPlane(plane, plane.Zone1965, x, y, plane.HeightAboveSeaLevel, length);
        };
    }
    // "Edycja" of a parcel or land use: the object in the parcel window;
    // other objects go on to the object editor installed above.
    // An object of a layer that is not editable is refused, as moving it is.
    content_->ElementEditor = [this, objects = content_->ElementEditor](char kind, std::int32_t id) {
        const std::int32_t layer = editableLayerOfObject(content_->Controller().Table(), id);
        // Zero stands for an unknown object, an object without a layer and a layer missing from
        // the editable ones; all three end in the same warning and no editor opens.
        if (layer <= 0) {
            kavro::ui::Message m;
            m.caption = "Uwaga";
            m.text = "Obiekt znajduje się na warstwie nie edytowalnej.";
            m.icon = kavro::ui::Icon::Warning;
            kavro::ui::current().message(m);
            return;
        }
        // Only the kinds 'd' and 'u' go to the parcel window. For the rest the captured earlier
        // handler is called, if there was one.
        if (kind == 'd' || kind == 'u')
            EditParcelObject(window(), TableName(), id, layer, kind);
        else if (objects)
            objects(kind, id);
    };
    // "Podział obiektu": the division window for the table's object; the map
    // windows of the table are drawn again after a division.
    content_->ParcelDivider = [this](std::int32_t id, std::int32_t layer) {
        ShowParcelDivision(window(), TableName(), id, layer, CadastreEnvNow());
    };
    // "Zmień kolor punktów obiektu" chooses in "Wybierz kolor", starting with no colour.
    content_->ChooseColour = [this](std::int32_t initial) -> std::optional<std::int32_t> {
        // A negative colour coming in means none and is turned into the dialog's NoColour; the way
        // back below turns NoColour into -1. So -1 goes in and, if accepted unchanged, -1 comes
        // out.
        Tcolor_dlg d(this, initial < 0 ? Tcolor_dlg::NoColour : initial);
        d.exec();
        // Cancelling gives no value at all, which the caller can tell apart from the choice of no
        // colour, given as -1.
        if (!d.Accepted) return std::nullopt;
        return d.SelectedColor == Tcolor_dlg::NoColour ? -1 : d.SelectedColor;
    };
    // A picked element's documents in the panel "Dokumenty".
    content_->Controller().Selecting().Receivers.DocumentsShown = [this] {
        // window() is the main window only while the form is hosted in it; in any other place the
        // panel counts as not shown.
        auto* f = qobject_cast<TMainForm*>(window());
        return f && DocumentsPanelShown(*f);
    };
    content_->Controller().Selecting().Receivers.LoadDocuments = [this](std::int32_t id, int documentType) {
        if (auto* f = qobject_cast<TMainForm*>(window())) ShowElementDocuments(*f, documentType, id);
    };
    // A point chosen on the map becomes the current row of the first point-table window of the table.
    content_->Controller().Selecting().Receivers.GotoPoint = [this](const std::string& table, std::int32_t id) {
        auto* f = qobject_cast<TMainForm*>(window());
        if (!f) return;
        for (const auto& sub : f->ChildWindows()) {
            TFormKavroMDI* w = documentOf(sub.data());
            if (!w || w->ModuleKind != PointTableWindowKind || !kavro::mainwindow::SameNoCase(w->TableName(), table) ||
                !kavro::mainwindow::SameNoCase(w->TableFolder(), folder_))
                continue;
            if (Tfrmbaza* t = static_cast<TPointTableForm*>(w)->Content()) t->GotoPoint(id);
            // The search ends at the first window of the table, even if that one has no content;
            // further windows of the same table keep their current row.
            return;
        }
    };
    // The measuring tool hands its points to the measuring window; its
    // button "Obliczenia" arms the tool and brings the window.
    content_->Controller().Selecting().Receivers.MeasurePoint = [this](const std::string& table,
                                                                       const std::string& folder, std::int32_t id) {
        // The order of the arguments changes here: the receiver gets table, folder and id, while
        // the measuring window takes id, folder and table. The first two are both strings, so a
        // mix-up would still compile.
        if (Tpomiary_frm* w = ShowMapMeasureWindow(window())) w->AcceptMapPoint(id, folder, table);
    };
    // A map without this tool strip gets no button.
    if (QToolBar* bar = content_->Panel2()) {
        QAction* measure = bar->addAction(QStringLiteral("Obliczenia"));
        measure->setObjectName("sb_obliczenia");
        connect(measure, &QAction::triggered, this, [this] {
            // The tool is armed first, then the window is brought up, ready to take the points
            // picked from then on.
            content_->SetTool(static_cast<std::uint16_t>(kavro::mapwindow::tool::Measure));
            ShowMapMeasureWindow(window());
        });
    }
    // "Obiekty K1": the object palette of this run, over the active map window.
    if (QToolBar* bar = content_->Panel4()) {
        QAction* k1 = bar->addAction(QStringLiteral("Obiekty K1"));
        k1->setObjectName("sb_k1");
        connect(k1, &QAction::triggered, this, [this] {
            // The options are read at the click, not when the button was made.
            const kavro::mapwindow::MapWindowOptions& o = content_->Controller().Options();
            // The palette is shared and can outlast this map window, so the controller function
            // given to it captures only this guarded pointer to the main window and never the
            // form.
            QPointer<TMainForm> main = qobject_cast<TMainForm*>(window());
            // The template element dialogs take the program's colour box.
            kavro::templates::ColourBoxMaker() = [](QWidget* parent) {
                auto* box = new TColorPickCombo(parent);
                // The template dialogs know the box only through this record: the widget, a
                // function that reads its colour and one that sets it. Both functions hold the
                // plain box pointer and must not be called after the box is gone.
                return kavro::templates::ColourBox{
                    box, [box] { return static_cast<std::int32_t>(box->ActiveColor()); },
                    [box](std::int32_t c) { box->SetActiveColor(static_cast<kavro::colorpicker::Colour>(c)); }};
            };
            // Asked before ShowShared, which makes the palette; afterwards the answer would no
            // longer tell a new palette from an existing one.
            const bool first = Tm95_frm::Shared() == nullptr;
            Tm95_frm* palette = Tm95_frm::ShowShared(kavro::fs::parentPath(ProgramBinFile("tmp_ob.db")),
                                 {o.PointCodesToLayers, o.SettingsDefaults.LabelFont, CodeDictionary},
                                 kavro::fs::resolveNoCase(folder_, "projekt.INI"),
                                 [main]() -> kavro::mapwindow::MapController* {
                                     // The palette asks for its map at the moment of use, so its
                                     // elements go to whichever map window is active then. Null is
                                     // the answer when the main window is gone, when another kind
                                     // of document is active or when the map has no content.
                                     if (!main) return nullptr;
                                     TFormKavroMDI* w = documentOf(main->MdiArea()->activeSubWindow());
                                     if (!w || w->ModuleKind != MapWindowKind) return nullptr;
                                     kavro::mapwindow::Tmapa* m = static_cast<TMapForm*>(w)->Content();
                                     return m ? &m->Controller() : nullptr;
                                 });
            // The strip opens along the bottom of the work area, where it hides the least of a map,
            // above this map's status bar.
            if (first && palette && main) {
                // Only a new palette is placed. On later clicks it stays where the user has moved
                // it.
                PlaceInWorkArea(palette, main, WorkAreaCorner::BottomLeft);
                if (const QWidget* status = content_ ? content_->findChild<QWidget*>("Panel5") : nullptr) {
                    const int top = status->mapToGlobal(QPoint(0, 0)).y();
                    const QRect frame = palette->frameGeometry();
                    // Moves the palette only when it overlaps a visible status bar and still fits
                    // below the top of the work area. With the bar at 900 and a palette 120 high
                    // ending at 950, the new top is 900 - 120 - 4 = 776; the palette then ends at
                    // 895 and leaves four free pixels.
                    if (status->isVisible() && frame.bottom() >= top && top - frame.height() - 4 >= WorkAreaOf(main).top())
                        palette->move(frame.left(), top - frame.height() - 4);
                }
            }
        });
    }
    // A size to start with, until the placement watch restores the kept one at the first showing.
    resize(720, 480);
}

TMapForm::~TMapForm() {
    // The tablet goes before the window it serves; no activation reaches it after.
    delete findChild<QObject*>("DigitizerActivation", Qt::FindDirectChildrenOnly);
    // Deleted here so that the geometry changes during the window's destruction are no longer
    // recorded. A form whose constructor returned early has no such child, and deleting null does
    // nothing.
    delete findChild<QObject*>("MapPlacement", Qt::FindDirectChildrenOnly);
    digitiser_.reset();
    // The child widgets are destroyed only after this body, so the legend is released while the
    // map content it shows still exists.
    ReleaseLegendOf(*this);
}

// Prints the map, the given area or the surroundings of an object. An empty area means no bounding
// polygon, and a corner is given only when the sheet is to start at a certain point.
void TMapForm::showPrintDialog(const std::vector<MapPoint>& area, std::optional<MapPoint> corner) {
    kavro::print::MapPrintEnvironment env;
    env.SettingsFile = ProgramBinFile("init.INI");
    if (GlobalOptions) {
        env.CorrectionX = GlobalOptions->PrinterFactorX;
        env.CorrectionY = GlobalOptions->PrinterFactorY;
        // An address, not a copy: the print dialog works on the program option itself, so a change
        // made there outlasts the dialog.
        env.BlackWhite = &GlobalOptions->BlackAndWhitePrint;
        env.XYDecimals = GlobalOptions->XYDecimals;
    }
    env.ThinLines = content_->Controller().Renderer().ThinLines;
    // Lets the dialog have the map redrawn while this function is still running.
    env.MapChanged = [this] { content_->Refresh(); };
    kavro::print::PrintArea printArea;
    printArea.Vertices = area;
    // One vertex or none bounds nothing. The plain print command passes an empty list and leaves
    // the area inactive; a polygon of four vertices makes it active.
    printArea.Active = area.size() > 1;
    kavro::print::ShowMapPrintDialog(this, content_->Controller(), env, printArea, corner);
    // The print-area mode ends after each print, whichever command started it and however the
    // dialog was left; the refresh then removes its traces from the view.
    content_->Controller().Drawing().PrintAreaMode = false;
    content_->Refresh();
}

void TMapForm::installTextDialogs() {
    // Does nothing while the form is outside the main window, because the list of recent texts
    // belongs to the latter. It may run repeatedly: the text command calls it each time, and the
    // map asks for it as well.
    if (auto* f = qobject_cast<TMainForm*>(window()))
        kavro::mapwindow::InstallTextDialogs(*content_, f->RecentTexts(), ProgramBinFile("init.INI"),
                                             GlobalOptions ? GlobalOptions->TextWidthFactor : 0.5);
}

// The commands of the main window that RunMainCommand below runs.
namespace {

// What the export dialogs' range test needs of this window's view: its
// upper-left corner, scale and client size.
kavro::exchange::MapWindowView exportView(kavro::mapwindow::MapController& c) {
    // The client area's upper-left pixel, converted with the view of this moment, so the result is
    // valid only until the map is moved or zoomed.
    const MapPoint corner = c.PixelToMap(0, 0);
    kavro::exchange::MapWindowView view;
    view.X0 = corner.X;
    view.Y0 = corner.Y;
    view.k = c.ViewScale();
    view.ClientHeight = c.Geometry().ImageHeight;
    view.ClientWidth = c.Geometry().ImageWidth;
    return view;
}

}  // namespace

// The commands that RoutesMainCommand reports as belonging to the map window. The list and the
// switch in RunMainCommand have to be kept in step: a case missing here is not announced to the
// main window, and an entry without a case ends in the default branch, which returns false.
constexpr CommandId kMapRoutedCommands[] = {
    CommandId::SHP1, CommandId::SHP2, CommandId::garmin1,
    CommandId::itm_zoom_in, CommandId::itm_zoom_out, CommandId::itm_zoom_centr, CommandId::itm_wyb,
    CommandId::itm_zam, CommandId::itm_otw, CommandId::itm_przes, CommandId::itm_spline,
    CommandId::irm_okr1, CommandId::itm_okr2, CommandId::itm_luk, CommandId::itm_war1,
    CommandId::itm_war2, CommandId::itm_txt, CommandId::itm_rtf, CommandId::TBItem14,
    CommandId::Alternatywneatrybutywarstw1, CommandId::itm_opis_pkt,
    CommandId::ColorPalette, CommandId::Czowki1, CommandId::itm_czol, CommandId::Punkty1,
    CommandId::TBXItem4, CommandId::itm_m_przes, CommandId::itm_m_obrot, CommandId::itm_m_wyp,
    CommandId::itm_m_styl, CommandId::itm_zoom_all, CommandId::itm_zoom_last, CommandId::itm_zoom_next,
    CommandId::Zmianstandardowejskali1, CommandId::Obrtmapy1, CommandId::itm_podglad,
    CommandId::Odszukaniepunktu2, CommandId::Wys1, CommandId::itm_snap, CommandId::mnusch,
    CommandId::Warstwy1, CommandId::Rozgrupowanierczne1, CommandId::Transformacjamapy1,
    CommandId::itm_leg, CommandId::sitm_pkt1, CommandId::sitm_pkt3, CommandId::sitm_pkt2,
    CommandId::Digitizer1, CommandId::itm_symb, CommandId::TBItem1, CommandId::MetafileWMF1,
    CommandId::AutoCadDXF1, CommandId::AutoCadDXF2, CommandId::MapInfo301, CommandId::MapInfo302, CommandId::itm_copy, CommandId::itm_copy2,
    CommandId::itm_mapa_tab, CommandId::Wczytajraster1,
    CommandId::itm_druk1, CommandId::itm_druk2, CommandId::itm_druk3,
    CommandId::tbi_przec_warstw, CommandId::Podzial21, CommandId::itm_podz, CommandId::GRF1, CommandId::GeoInfo1, CommandId::GeoInfo261, CommandId::GeoInfo20001, CommandId::itm_ed,
    CommandId::GeoInfo2, CommandId::Tango1, CommandId::Tango2, CommandId::TBItem15, CommandId::Microstationdgn1,
    CommandId::Microstationv21, CommandId::Microstation1,
    CommandId::EWMapa1, CommandId::EWMapa2, CommandId::InRoads1, CommandId::Nobel1, CommandId::TBItem19,
    CommandId::TBItem16, CommandId::tb_imp_pocket_kavro, CommandId::SWING1, CommandId::Doinnejmapy1};

bool TMapForm::RoutesMainCommand(CommandId id) const {
    // A window without content takes no commands at all.
    if (!content_) return false;
    for (CommandId routed : kMapRoutedCommands)
        if (routed == id) return true;
    return false;
}

// Runs one command on this map. True means the command was recognised, not that something changed:
// a cancelled dialog gives true as well. False comes from a window without content, from an
// unknown command, and from the digitiser when its switching reports failure. The meaning of arg
// depends on the command: a map tool, a drawing tool, a colour or an on/off switch; the other
// commands ignore it.
bool TMapForm::RunMainCommand(CommandId id, int arg) {
    if (!content_) return false;
    switch (id) {
        case CommandId::itm_zoom_in:
        case CommandId::itm_zoom_out:
        case CommandId::itm_zoom_centr:
        // These commands carry the number of the map tool in arg.
        case CommandId::itm_wyb: content_->SetTool(static_cast<std::uint16_t>(arg)); return true;
        case CommandId::itm_zam:
        case CommandId::itm_otw:
        case CommandId::itm_przes:
        case CommandId::itm_spline:
        case CommandId::irm_okr1:
        case CommandId::itm_okr2:
        case CommandId::itm_luk:
        case CommandId::itm_war1:
        // Here arg is the number of a drawing tool and goes to the drawing part, which has its own
        // numbering, and not to SetTool.
        case CommandId::itm_war2: content_->Controller().Drawing().ChooseTool(arg); return true;
        case CommandId::itm_txt:
            // The dialogs have to be in place before the text tool starts, since the tool opens
            // them.
            installTextDialogs();
            content_->Controller().Texting().StartTextTool();
            content_->Refresh();
            return true;
        case CommandId::itm_rtf: content_->SpeedButton8rtfClick(); return true;
        case CommandId::itm_ed: OpenLayerEditor(*this); return true;
        case CommandId::Wczytajraster1: content_->LoadRaster(); return true;
        case CommandId::TBItem14:
            kavro::mapwindow::ShowMapTextEditor(content_, content_->Controller().Table());
            content_->Refresh();
            return true;
        case CommandId::Alternatywneatrybutywarstw1:
            kavro::legend::ShowAlternativeAttributesDialog(
                this, content_->Controller().Table(),
                GlobalOptions ? ProjectDirOf(*GlobalOptions, ProjectsDir) : std::string());
            return true;
        case CommandId::itm_opis_pkt: {
            // The label size and the choice of numbers come from the program options, so without
            // them the command does nothing, yet it counts as handled.
            if (!GlobalOptions) return true;
            content_->ShowPointLabels(GlobalOptions->PrinterLabelSize, GlobalOptions->SelectiveNumbers,
                                      [this](const kavro::mapwindow::PointLabelValues& v) {
                                          // The labels are inserted only when the dialog hands its
                                          // values to this function.
                                          content_->LabelTexts().InsertPointLabelsByLayers(v);
                                      });
            return true;
        }
        case CommandId::ColorPalette:
            // The palette's NoColour is turned into -1, the same value for no colour as
            // ChooseColour uses.
            content_->Restyle().SetHighlightedColour(arg == NoColour ? -1 : arg);
            content_->Refresh();
            return true;
        case CommandId::Czowki1: content_->InsertSideLengthLabels(); return true;
        case CommandId::itm_czol: content_->SideLabelToolClick(); return true;
        case CommandId::Punkty1: content_->LabelTexts().InsertPointLabelsAsTexts(); return true;
        case CommandId::TBXItem4: content_->InterpolateContours(ProgramBinFile("init.INI")); return true;
        // The editing commands press the map's own buttons by name, so menu and button cannot come
        // to differ in what they do.
        case CommandId::itm_m_przes: content_->JobButtonClick("sbt31"); return true;
        case CommandId::itm_m_obrot: content_->JobButtonClick("sbt32"); return true;
        case CommandId::itm_m_wyp: content_->JobButtonClick("sbt33"); return true;
        case CommandId::itm_m_styl: content_->JobButtonClick("sbt34"); return true;
        case CommandId::itm_zoom_all: content_->WholeMap(); return true;
        case CommandId::itm_zoom_last: content_->PreviousView(); return true;
        case CommandId::itm_zoom_next: content_->NextView(); return true;
        case CommandId::Zmianstandardowejskali1: content_->ChangeStandardScale(); return true;
        case CommandId::Obrtmapy1: content_->RotateMap(); return true;
        case CommandId::itm_podglad: content_->ToggleOverview(); return true;
        case CommandId::Odszukaniepunktu2: content_->ShowPointSearch(); return true;
        case CommandId::Wys1:
        case CommandId::itm_snap: content_->ShowSnapping(); return true;
        case CommandId::mnusch: content_->SaveTemplate(); return true;
        case CommandId::Warstwy1: content_->OpenLayersDialog(); return true;
        case CommandId::Podzial21:
            // Projection and zone fall back to 0 without program options. The map is redrawn only
            // when the dialog reports a change.
            if (kavro::mapwindow::ShowSheetDivisionDialog(this, content_->Controller(), ProgramBinFile("init.INI"),
                                                          GlobalOptions ? GlobalOptions->Projection : 0,
                                                          GlobalOptions ? GlobalOptions->Zone1965 : 0))
                content_->Refresh();
            return true;
        case CommandId::itm_podz: content_->DivideHighlighted(); return true;
        case CommandId::tbi_przec_warstw:
            kavro::mapwindow::ShowLayerOverlayDialog(this, content_->Controller());
            // Emitted whatever the outcome of the dialog, so that views of the layers are brought
            // up to date even after a cancelled overlay.
            emit content_->layersChanged();
            return true;
        case CommandId::Rozgrupowanierczne1:
            // "Kody <-> warstwy": the wizard's codes-and-layers page over the
            // map's table; the map is drawn again afterwards.
            RunMapWizard(content_, content_->Controller().Table(), 1, {});
            emit content_->layersChanged();
            content_->Refresh();
            return true;
        case CommandId::Transformacjamapy1:
            // Left to right, the test yields false without program options, so the texts are then
            // not all rotated.
            Tfrmtransf::CreateForTable(this, content_->Controller().Table(), GlobalOptions && GlobalOptions->RotateAllTexts);
            content_->Refresh();
            return true;
        case CommandId::itm_leg: ShowLegendFor(*this); return true;
        case CommandId::sitm_pkt1:
        case CommandId::sitm_pkt3: content_->SetTool(static_cast<std::uint16_t>(arg)); return true;
        case CommandId::sitm_pkt2: {
            // The point is copied and the tool of the moment armed again.
            const int tool = content_->Controller().CurrentTool();
            content_->Controller().Points().InsertPointFromWorkTable();
            // The tool was noted before the point was inserted, so this brings back the user's
            // tool whatever the insertion has armed in between.
            content_->SetTool(static_cast<std::uint16_t>(tool));
            return true;
        }
        // The one branch that passes on a result: the caller learns whether the tablet was really
        // switched. Any arg other than 0 switches it on.
        case CommandId::Digitizer1: return digitiser_->SwitchDigitizer(arg != 0);
        case CommandId::itm_symb: content_->Controller().Symbols().ArmFromChooser(); return true;
        case CommandId::TBItem1: {
            kavro::mapwindow::RasterExportEnvironment env;
            env.SettingsFile = ProgramFile("opcje.ini");
            env.AnimationFile = ProgramBinFile("work.gif");
            env.Report.Output = ReportOutput;
            // Without program options the project folder stays unset, and the options pointer
            // below is null as well.
            if (GlobalOptions) env.Report.Save.projectDir = ProjectDirOf(*GlobalOptions, ProjectsDir);
            env.Report.Save.options = GlobalOptions;
            env.Report.Save.user = CurrentUser;
            kavro::mapwindow::ShowRasterExportDialog(this, content_->Controller(), env);
            return true;
        }
        case CommandId::MetafileWMF1: kavro::mapwindow::RunMetafileExport(this, content_->Controller()); return true;
        case CommandId::AutoCadDXF2: {
            // "Pliki DXF": the drawing read into the map, then the whole map shown.
            const std::string path = kavro::dxf::ChooseDxfFile(this);
            // An empty path means that the choice was cancelled; the command is still handled.
            if (path.empty()) return true;
            Ttabele& t = content_->Controller().Table();
            kavro::dxf::DxfImportOptions options;
            // The font comes from the options of the map's own table, not from the program
            // options.
            options.textFont = t.Options.MapFontName;
            if (kavro::dxf::ImportDxfFile(this, path, t, options)) {
                // After a successful import the layers are announced first and the whole map is
                // shown afterwards, because the new drawing may lie outside the present view. The
                // other imports below that report success by a true result follow the same order,
                // except the one for Garmin, which only shows the whole map.
                emit content_->layersChanged();
                content_->WholeMap();
            }
            return true;
        }
        case CommandId::TBItem16: {
            // "Pocket Kavro": the ticked layers into a .ptv file.
            kavro::exchange::handheld::HandheldEnvironment env;
            env.ExportIni = ProgramBinFile("export.ini");
            env.ExportsIni = ProgramBinFile("exporty.ini");
            env.DefaultFile = ProgramFile("export");
            // Tells the dialog that it was opened from a map window and not from elsewhere.
            env.HaveMapWindow = true;
            if (GlobalOptions)
                env.Projection = kavro::exchange::handheld::ProjectionName(GlobalOptions->Projection, GlobalOptions->Zone1965,
                                                                           GlobalOptions->Zone2000);
            kavro::exchange::handheld::Tpocket_kavro_dlg::CreateForMap(content_->Controller().Table(), env, this);
            return true;
        }
        case CommandId::tb_imp_pocket_kavro:
            if (kavro::exchange::handheld::Timp_pocket_dlg::Run(content_->Controller().Table(),
                                                                 content_->Controller().Table().Options.MapFontName, this)) {
                emit content_->layersChanged();
                content_->WholeMap();
            }
            return true;
        case CommandId::TBItem19:
            if (RunEwmapaGwImport(this, content_->Controller().Table())) {
                emit content_->layersChanged();
                content_->WholeMap();
            }
            return true;
        case CommandId::Tango2:
        case CommandId::TBItem15:
            // Both commands run the same import; the last argument is true for TBItem15 and false
            // for Tango2.
            if (RunTangoImport(this, content_->Controller().Table(), id == CommandId::TBItem15)) {
                emit content_->layersChanged();
                content_->WholeMap();
            }
            return true;
        case CommandId::Microstationdgn1: {
            // Designs read into the map, then the whole map shown.
            const std::vector<std::string> paths = kavro::dgn::ChooseDgnFiles(this);
            if (paths.empty()) return true;
            // The result is the number of files read. If at least one of several was read, the map
            // is shown anew; with 0 it stays as it is.
            if (kavro::dgn::ImportDgnFiles(this, paths, content_->Controller().Table(), ProgramBinFile("kolory")) > 0) {
                emit content_->layersChanged();
                content_->WholeMap();
            }
            return true;
        }
        case CommandId::Microstationv21: {
            // Points as the main window shows those without a code.
            int points = 2;
            if (auto* f = qobject_cast<TMainForm*>(window()))
                if (MainCommands* c = MainCommandsOf(*f))
                    points = c->PointsWithoutCode() == PointsWithoutCodeMode::All          ? 1
                             : c->PointsWithoutCode() == PointsWithoutCodeMode::WithNumber ? 2
                                                                                          : 0;
            kavro::dgn::ExportDgnFile(this, content_->Controller().Table(), ProgramBinFile("wzor.dgn"), ProgramBinFile("color.tbl"),
                                      GlobalOptions && GlobalOptions->DarkBackground, ProgramBinFile("exp_ms.ini"),
                                      GlobalOptions ? GlobalOptions->XYDecimals : 2, points);
            return true;
        }
        case CommandId::SWING1:
            kavro::exchange::swing::ShowSwingExport(this, content_->Controller().Table(), {ProgramBinFile("mapa95.ini"), ProgramBinFile("k1swing.ini"), ProgramBinFile("kartk1.hdr")});
            return true;
        case CommandId::GeoInfo2:
        case CommandId::Tango1:
        case CommandId::AutoCadDXF1:
        case CommandId::Microstation1:
        case CommandId::MapInfo301:
        case CommandId::MapInfo302:
        case CommandId::EWMapa1:
        case CommandId::EWMapa2:
        case CommandId::InRoads1:
        case CommandId::Doinnejmapy1:
        case CommandId::Nobel1: {
            // The export dialog in mode "gi", "gi26", "dxf", "ms", "mi", "etango", "imi", "ew", "ewi" or "inroads", its range
            // test on this window's view.
            kavro::mapwindow::MapController& c = content_->Controller();
            // The view is taken once, before the dialog opens, so its range test refers to what
            // the window showed at that moment.
            const kavro::exchange::MapWindowView view = exportView(c);
            // The paths are assigned by position, so their order has to match the fields of the
            // structure. Several are plain strings, and a swapped pair would compile without
            // notice.
            kavro::exchange::ExportDialogEnvironment env{ProgramBinFile("export.ini"), ProgramBinFile("linieacad.dxf"),
                                                         ProgramFile("export"), ProgramBinFile("ems.ini"),
                                                         ProgramBinFile("celki.ems"), ProgramBinFile("uzytki.ini"),
                                                         ProgramBinFile("Kody-Ewmapa.txt")};
            env.Zone1965 = GlobalOptions ? GlobalOptions->Zone1965 : 0;
            env.NobelFile = ProgramBinFile("nobel.ini");
            env.AreaDecimals = GlobalOptions ? GlobalOptions->AreaDecimals : 0;
            env.AreaUnit = GlobalOptions ? GlobalOptions->AreaUnit : std::string("m2");
            env.ProgramDir = ProgramDir;
            env.DgnSeedFile = ProgramFile("dgn/szablon.dgn");
            if (id == CommandId::Doinnejmapy1) {
                // The target table is chosen in "Projekty"; a table of another
                // project opens with options of its own.
                QPointer<TMainForm> main = qobject_cast<TMainForm*>(window());
                // The function is called from within the dialog and captures only the guarded main
                // window pointer, not the locals of this branch.
                env.ChooseTargetTable = [main](QWidget* parent) -> std::optional<kavro::exchange::OtherMapTarget> {
                    kavro::project::TreeContext c;
                    c.Options = GlobalOptions;
                    c.ProjectTables = &ProjectTableList;
                    c.ProjectsDir = ProjectsDir;
                    c.InitIni = ProgramBinFile("init.INI");
                    c.User = CurrentUser;
                    c.CharacterCodes = UseCharacterCodes;
                    c.Codes = CodeDictionary;
                    Tfrmproject2 d(std::move(c), parent);
                    // Leaving the project dialog gives no target; folder and table name are read
                    // only after it was accepted.
                    if (d.exec() != QDialog::Accepted) return std::nullopt;
                    kavro::exchange::OtherMapTarget t;
                    d.GetSelectedProjectFolder(t.ProjectFolder);
                    d.GetSelectedTableName(t.TableName);
                    return t;
                };
                // A copy of the options as they are now, shared and read-only, so that opening the
                // target table cannot alter the program's own options.
                if (GlobalOptions) env.SessionOptions = std::make_shared<const Topcja>(*GlobalOptions);
                env.CloseDataSetFrame = [main] {
                    // The panel is freed only when a data set is open in it and the main window
                    // still exists.
                    if (main && CurrentDataSetFrame()) FreeDataSetPanel(*main);
                };
                env.RefreshProjectTree = [main] {
                    if (!main) return;
                    // The tree may be hidden or still without a root; in both cases there is
                    // nothing to refresh.
                    if (Tfrmprojekf* frame = ProjectTreeFrame(*main))
                        if (auto* root = frame->Tree().Root()) root->Refresh();
                };
            }
            const std::string geoInfo = GeoInfoExportMode(GlobalOptions ? GlobalOptions->CodeSet : 0);
            // No export mode belongs to the code set in use, so the command ends here without a
            // dialog.
            if (id == CommandId::GeoInfo2 && geoInfo.empty()) return true;
            // The mode may point into geoInfo, which therefore has to live until CreateForMode has
            // returned. The last value, "imi", is reached only by MapInfo302; a command added to
            // the cases above needs a line of its own here, or it would run in that mode too.
            const char* mode = id == CommandId::GeoInfo2    ? geoInfo.c_str()
                               : id == CommandId::AutoCadDXF1 ? "dxf"
                               : id == CommandId::Microstation1 ? "ms"
                               : id == CommandId::MapInfo301 ? "mi"
                               : id == CommandId::Tango1     ? "etango"
                               : id == CommandId::EWMapa1    ? "ew"
                               : id == CommandId::EWMapa2    ? "ewi"
                               : id == CommandId::InRoads1   ? "inroads"
                               : id == CommandId::Nobel1     ? "nobel"
                               : id == CommandId::Doinnejmapy1 ? "innam"
                                                             : "imi";
            if (kavro::exchange::Tfrmexpms::CreateForMode(mode, c.Table(), view, env, this)) {
                // Objects read onto a layer: the legend and the whole map anew.
                emit content_->layersChanged();
                content_->WholeMap();
            }
            return true;
        }
        case CommandId::SHP1: {
            kavro::exchange::shp::ShpDialogEnvironment env;
            env.ExportIni = ProgramBinFile("export.ini");
            env.ExportsIni = ProgramBinFile("exporty.ini");
            env.DefaultFolder = ProgramFile("export");
            // Two decimals are used when there are no program options.
            env.XYDecimals = GlobalOptions ? GlobalOptions->XYDecimals : 2;
            env.View = exportView(content_->Controller());
            kavro::exchange::shp::ExportShp(this, content_->Controller().Table(), env);
            return true;
        }
        case CommandId::SHP2:
            if (kavro::exchange::shp::ImportShpIntoMap(this, content_->Controller().Table())) {
                emit content_->layersChanged();
                content_->WholeMap();
            }
            return true;
        case CommandId::garmin1: {
            kavro::exchange::garmin::GarminDialogOptions o;
            // Without program options the dialog starts with its own default projection and zones.
            if (GlobalOptions) {
                o.Projection = GlobalOptions->Projection;
                o.Zone1965 = GlobalOptions->Zone1965;
                o.Meridian2000 = GlobalOptions->Zone2000;
            }
            if (kavro::exchange::garmin::ImportGarminIntoMap(this, content_->Controller().Table(), o)) content_->WholeMap();
            return true;
        }
        case CommandId::itm_copy: {
            // Drawing the map into the clipboard file can take a while, so the wait cursor is
            // shown until the call returns.
            setCursor(Qt::WaitCursor);
            kavro::mapwindow::CopyMapToClipboard(&content_->Controller(), ProgramBinFile("clip.wmf"));
            unsetCursor();
            return true;
        }
        case CommandId::itm_copy2:
            // Without a point clipboard nothing is copied, but the command counts as handled.
            if (PointClipboard) {
                setCursor(Qt::WaitCursor);
                kavro::mapwindow::CopySelectionToPointClipboard(content_->Controller(), *PointClipboard);
                unsetCursor();
            }
            return true;
        case CommandId::itm_druk1: showPrintDialog({}, std::nullopt); return true;
        // Only arms the tool given in arg. The print dialog follows later, when the polygon is
        // closed, through ShowMapPrintDialog set in the constructor.
        case CommandId::itm_druk2: content_->SetTool(static_cast<std::uint16_t>(arg)); return true;
        case CommandId::itm_druk3: {
            // The area bounded by the highlighted object, its corner at the vertices' least X and Y.
            const kavro::interact::Selection& sel = content_->Controller().Selection();
            // Without a highlighted object there is nothing to bound the area.
            if (!sel.HasHighlight) return true;
            Ttabele& t = content_->Controller().Table();
            std::vector<MapPoint> area;
            try {
                // LoadObject fills the table's shared vertex buffer, so the points are copied out
                // at once; only the first VertexCount entries belong to this object.
                if (t.LoadObject(0, sel.HighlightedId, sel.HighlightedKind))
                    for (int i = 0; i < t.VertexCount; ++i) area.push_back({t.Vertices[i].X, t.Vertices[i].Y});
            } catch (const std::exception&) {
                // Vertices gathered before a failure are dropped, so a broken object ends at the
                // next test instead of printing part of its area.
                area.clear();
            }
            // A point or a line of two vertices encloses no area.
            if (area.size() < 3) return true;
            MapPoint corner = area[0];
            // X and Y are reduced independently, so the corner need not be a vertex. The vertices
            // (10, 50), (30, 20) and (40, 60) give (10, 50), then (10, 20), and (10, 20) stays the
            // result.
            for (const MapPoint& p : area) corner = {std::min(corner.X, p.X), std::min(corner.Y, p.Y)};
            showPrintDialog(area, corner);
            return true;
        }
        case CommandId::itm_mapa_tab:
            if (auto* f = qobject_cast<TMainForm*>(window())) ShowTableWindows(*f, folder_, name_);
            return true;
        case CommandId::GRF1:
            // The drawing, then the whole map in view.
            if (RunGrfImport(this, content_->Controller().Table())) {
                emit content_->layersChanged();
                content_->WholeMap();
            }
            return true;
        case CommandId::GeoInfo1:
        case CommandId::GeoInfo261:
        case CommandId::GeoInfo20001:
            RunGeoInfoImport(this, content_->Controller().Table(), GlobalOptions ? GlobalOptions->CodeSet : 0,
                             qobject_cast<TMainForm*>(window()));
            return true;
        // Commands of other windows land here, and false leaves them to the caller.
        default: return false;
    }
}

// Brings the table's open map window to the front or makes a new one. Returns null when the
// content could not be built, so callers have to test the result.
TMapForm* OpenMapWindow(TMainForm& f, const std::string& folder, const std::string& name) {
    for (const auto& sub : f.ChildWindows()) {
        TFormKavroMDI* w = documentOf(sub.data());
        if (w && w->ModuleKind == MapWindowKind && kavro::mainwindow::SameNoCase(w->TableName(), name)) {
            f.MdiArea()->setActiveSubWindow(sub.data());
            return static_cast<TMapForm*>(w);
        }
    }
    auto* w = new TMapForm(folder, name);
    // Until AddChild the form has no parent and belongs to this function, which is why a failed
    // one is deleted by hand.
    if (!w->Content()) {
        delete w;
        return nullptr;
    }
    f.AddChild(w);
    return w;
}

void ShowTableWindows(TMainForm& f, const std::string& folder, const std::string& name) {
    bool any = false;
    for (const auto& sub : f.ChildWindows()) {
        TFormKavroMDI* w = documentOf(sub.data());
        if (w && w->ModuleKind == PointTableWindowKind && kavro::mainwindow::SameNoCase(w->TableName(), name)) {
            // There may be several point-table windows of one table. Each is activated in turn, so
            // the last one found ends in front.
            f.MdiArea()->setActiveSubWindow(sub.data());
            any = true;
        }
    }
    if (any) return;
    const WindowOpener* opener = FindWindowOpener(LayoutKind::Table);
    // Two things can be missing: an entry for this layout kind, or a function inside the entry.
    if (!opener || !*opener) return;
    LayoutEntry e;
    e.TableFolder = folder;
    e.TableName = name;
    // The opener may give null when the table cannot be opened; only a real window is placed in
    // the work area.
    if (TFormKavroMDI* w = (*opener)(e)) f.AddChild(w);
}

// Registers the parts the map window relies on, then the opener for saved layouts and three
// commands of the point table. The commands receive only the table window and look for the main
// window and the map on their own at each call, so they hold no pointers that could go stale.
void RegisterMapWindow() {
    RegisterObjectEditor();
    RegisterLegendPanel();
    InstallObjectListChooser();
    RegisterDataSetPanel();
    RegisterDocumentsPanel();
    RegisterWindowOpener(LayoutKind::Map, [](const LayoutEntry& e) -> TFormKavroMDI* {
        auto* w = new TMapForm(e.TableFolder, e.TableName);
        // The same check as in OpenMapWindow. A good form is returned without a parent, and the
        // caller has to put it into the work area.
        if (!w->Content()) {
            delete w;
            return nullptr;
        }
        return w;
    });
    kavro::pointtable::RegisterPointTableCommand("OpenMapWindow", [](Tfrmbaza& table) {
        // A table window that is not inside the main window finds none, and the command does
        // nothing.
        if (auto* f = qobject_cast<TMainForm*>(table.window()))
            OpenMapWindow(*f, table.TableFolder(), table.TableName());
    });
    // "Pokaż na mapie": the open map window of the table centred on the
    // current point, the point highlighted there and the map brought to the
    // front; nothing when none is open.
    kavro::pointtable::RegisterPointTableCommand("ShowPointOnMap", [](Tfrmbaza& table) {
        auto* f = qobject_cast<TMainForm*>(table.window());
        kavro::mapwindow::Tmapa* map = nullptr;
        QMdiSubWindow* sub = f ? mapWindowOf(*f, table, map) : nullptr;
        // A frame is returned only together with a map, so after this test map is set too.
        if (!sub) return;
        // The view is centred and the point highlighted before the repaint, so a single drawing
        // shows both. The window is activated last, when its content is already right.
        map->Controller().CentreOn(table.CurrentX(), table.CurrentY());
        kavro::mapwindow::SelectElementForInfo(map->Controller(), 0, table.CurrentPointId());
        map->Im()->update();
        f->MdiArea()->setActiveSubWindow(sub);
    });
    // The table window follows its active row: the open map window of the
    // table highlights the point (while its information switch is on and
    // its select tool active).
    kavro::pointtable::RegisterPointTableCommand("HighlightPointOnMap", [](Tfrmbaza& table) {
        auto* f = qobject_cast<TMainForm*>(table.window());
        kavro::mapwindow::Tmapa* map = nullptr;
        if (!f || !mapWindowOf(*f, table, map)) return;
        // Repaints only when the selection reports success, so stepping through the rows costs no
        // redrawing while the map does not follow. Unlike the command above it neither moves the
        // view nor activates the map window, which would take the focus from the table.
        if (kavro::mapwindow::SelectElementForInfo(map->Controller(), 0, table.CurrentPointId())) map->Im()->update();
    });
}

}  // namespace kavro::mainwindow
