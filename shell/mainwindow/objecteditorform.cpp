/*
 * The kind letter of a layer decides where an edit goes: 'd' and 'u' open the parcel window, other
 * kinds the object editor. Requests from a map window and from the data window meet in
 * editorOfTable, which opens the editor and points its callbacks at the map windows of that table,
 * so a change or a centring request in the editor reaches the maps by table name.
 * InstallObjectEditorCommands wires one map window and needs its content to exist already.
 * RegisterObjectEditor sets hooks for the whole program and has to run before the tables that
 * should have an undo list are opened.
 */
#include "shell/mainwindow/objecteditorform.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLabel>
#include <QMenu>
#include <QPointer>

#include "cadastre/boundary.h"
#include "cadastre/window/Trenum_dlg.h"
#include "core/edits/objecteditorstore.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "core/services/geometry/geometry.h"
#include "map/window/Tmapa.h"
#include "map/window/objecteditorwindow.h"
#include "map/window/objectinfowindow.h"
#include "map/window/undolist.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "shell/mainwindow/cadastreform.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/mapform.h"
#include "shell/session/session.h"

namespace kavro::mainwindow {

namespace {

// Every map window of the table centred on the map point.
void CentreMapsOf(const std::string& table, double x, double y) {
    // Goes through the MDI children of each main window. A map counts only when its table name is
    // equal and its content exists, so several maps of one table all move together.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* main = qobject_cast<TMainForm*>(top);
        if (!main) continue;
        for (QMdiSubWindow* sub : main->MdiArea()->subWindowList())
            if (auto* map = qobject_cast<TMapForm*>(sub->widget()); map && map->TableName() == table && map->Content()) {
                map->Content()->Controller().CentreOn(x, y);
                map->Content()->Im()->update();
            }
    }
}

// Both callbacks are set again on each call, so after a change of table they name the new one.
// They hold the table name by value and look the maps up when they run; a map window closed in the
// meantime is simply not found.
kavro::mapwindow::Tfrmedob* editorOfTable(QWidget* owner, const std::string& table) {
    kavro::mapwindow::Tfrmedob* e = kavro::mapwindow::OpenObjectEditor(CalcEnvironmentNow(), table, owner);
    e->Editor().RedrawElement = [table](std::int32_t, char) { RedrawMapsOf(table); };
    e->CentreMaps = [table](double x, double y) { CentreMapsOf(table, x, y); };
    return e;
}

// The top-level window, not the map form, is passed as the owner.
kavro::mapwindow::Tfrmedob* editorFor(TMapForm& form) { return editorOfTable(form.window(), form.TableName()); }

// Without GlobalOptions the defaults of ElementInfoOptions stand and ScaleDistortion stays as it
// was constructed. Otherwise the geometry options are copied into the callback, which therefore
// doesn't depend on this function's locals or on later option changes.
kavro::edits::ElementInfoOptions infoOptions() {
    kavro::edits::ElementInfoOptions o;
    if (!GlobalOptions) return o;
    const Topcja& g = *GlobalOptions;
    o.XYDecimals = g.XYDecimals;
    o.HDecimals = g.HDecimals;
    o.AreaDecimals = g.AreaDecimals;
    o.AreaUnit = g.AreaUnit;
    kavro::cadastre::RealAreaOptions plane;
    plane.Geometry = kavro::geometry::GeometryOptions::From(g);
    // The projection of a fixed factor reports the factor, not its distortion.
    o.ScaleDistortion = [plane](double x, double y) { return kavro::cadastre::LinearScaleDistortion(plane, x, y); };
    return o;
}

// The selection panel's double click: one step of the undo list back.
class UndoPanelFilter : public QObject {
public:
    // The map is held by reference, so the filter must not handle events after the map is gone.
    // Its parent, the panel, is found among the map's own children, which ties the two lifetimes
    // together.
    UndoPanelFilter(kavro::mapwindow::Tmapa& map, QObject* parent) : QObject(parent), map_(map) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonDblClick) {
            undoOnce(map_);
            // True ends the event here, so the panel doesn't handle the double click as well.
            return true;
        }
        return QObject::eventFilter(watched, e);
    }
    // Shared by the panel's double click and the popup's "Cofnij usuń", so both take back exactly
    // one step. A table without an undo list is left alone.
    static void undoOnce(kavro::mapwindow::Tmapa& map) {
        Ttabele& t = map.Controller().Table();
        if (t.UndoList) t.UndoList->UndoStep();
    }

private:
    kavro::mapwindow::Tmapa& map_;
};

}  // namespace

void CloseObjectEditor() {
    // Closing may already free the window, depending on its attributes. The QPointer turns null in
    // that case and the delete below does nothing; a plain pointer would be deleted twice.
    QPointer<kavro::mapwindow::Tfrmedob> e(kavro::mapwindow::CurrentObjectEditor());
    if (!e) return;
    e->close();
    delete e.data();
}

void EditDataSetObject(QWidget* owner, const std::string& table, std::int32_t layer, std::int32_t idO) {
    if (!ProjectTableList) return;
    // Zero means that no kind was read, either because the layer has no row in Opis or because its
    // Typ_w is empty. Such an object goes on to the object editor.
    char kind = 0;
    try {
        // The scoped table and the read-only Opis live only inside the try block, so both are
        // released before an editor window opens.
        ScopedTable t(*ProjectTableList, table);
        if (!t || !t->HasMapTables()) return;
        kavro::db::Table opis = t->Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        opis.setIndex("");
        if (opis.findKey({kavro::db::Value(layer)})) {
            const std::string typ = opis.field("Typ_w").asString();
            if (!typ.empty()) kind = typ[0];
        }
    } catch (const std::exception& ex) {
        kavro::ui::showError(ex.what());
        return;
    }
    if (kind == 'd' || kind == 'u') {
        // The object id comes before the layer here, the reverse of this function's own
        // parameters. Both are 32-bit integers, so the compiler would not notice a swap.
        EditParcelObject(owner, table, idO, layer, kind);
        return;
    }
    editorOfTable(owner, table)->LoadObject(idO, table);
}

// Opens a window for the layer as a whole: unlike EditDataSetObject it loads no object, and it
// takes the kind from the list of editable layers instead of reading Opis.
void OpenLayerEditor(TMapForm& form) {
    kavro::mapwindow::Tmapa* map = form.Content();
    if (!map) return;
    const std::int32_t layer = map->Controller().EditableLayer();
    char kind = 0;
    // Kept apart from kind, so that a layer found in the list with a zero kind still counts as
    // editable.
    bool editable = false;
    try {
        for (const kavro::edits::EditableLayer& l : kavro::edits::EditableLayers(map->Controller().Table()))
            if (l.Nr == layer) {
                kind = l.Kind;
                editable = true;
            }
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return;
    }
    // Stops for a layer number of zero or less and also for a positive number that the table
    // doesn't list as editable.
    if (layer <= 0 || !editable) {
        kavro::ui::showInformation("Brak warstwy edytowalnej");
        return;
    }
    // Parcels and land use have their own window, opened once.
    if (kind == 'd' || kind == 'u') {
        OpenParcelWindowForMap(form.window(), form.TableName(), kind);
        return;
    }
    editorFor(form);
}

void InstallObjectEditorCommands(TMapForm& form) {
    kavro::mapwindow::Tmapa* map = form.Content();
    if (!map) return;
    // Only elements of kind 'o' and 'z' reach the object editor; a call for another kind ends
    // without a message. The form is captured by reference, so the handler may run only while the
    // form lives.
    map->ElementEditor = [&form, map](char kind, std::int32_t id) {
        if (kind != 'o' && kind != 'z') return;
        editorFor(form)->LoadObject(id, form.TableName());
    };
    QMenu* popup = map->PopupMenu();
    // Owned by the window, beside the map's own "Informacja" switch.
    auto* info = new QAction("Informacja", &form);
    popup->addAction(info);
    info->setObjectName("informacja1");
    // The map is the context object, so Qt drops the connection when the map is destroyed and the
    // captured pointer is never used after that.
    QObject::connect(info, &QAction::triggered, map, [map] {
        const auto& s = map->Controller().Selection();
        // Tested again although the popup disables the item, because the action can also be
        // triggered without the popup having been opened.
        if (!s.HasHighlight) return;
        try {
            kavro::mapwindow::ShowObjectInfo(map, s.HighlightedKind, s.HighlightedId, map->Controller().Table(),
                                             infoOptions());
        } catch (const std::exception& e) {
            kavro::ui::showError(e.what());
        }
    });
    QObject::connect(popup, &QMenu::aboutToShow, info,
                     [map, info] { info->setEnabled(map->Controller().Selection().HasHighlight); });
    auto* undo = new QAction(QString::fromUtf8("Cofnij usuń"), &form);
    popup->addAction(undo);
    undo->setObjectName("frmbazaCofnij1");
    undo->setVisible(false);
    QObject::connect(undo, &QAction::triggered, map, [map] { UndoPanelFilter::undoOnce(*map); });
    // The panel owns the filter, so it is freed with the panel. A map without a label of that name
    // goes without the double click.
    if (auto* panel = map->findChild<QLabel*>("mf_Panel6")) panel->installEventFilter(new UndoPanelFilter(*map, panel));
    // The editor goes with the last map window of its table.
    QObject::connect(&form, &QObject::destroyed, [table = form.TableName()] {
        // QObject emits destroyed from its own destructor, when the TMapForm part no longer
        // exists. That is why the table name was copied while connecting and the form isn't asked
        // for it here.
        kavro::mapwindow::Tfrmedob* e = kavro::mapwindow::CurrentObjectEditor();
        if (e && e->Editor().TableName() == table) e->close();
    });
}

void RegisterObjectEditor() {
    kavro::mapwindow::InstallUndoListHook();
    // Translates between the map's RenumberValues and the cadastre's RenumberParams, so that the
    // map code needs no knowledge of the dialog. OnlyHelpers and OnlyUnnumbered are the same
    // switch under two names, and a new field has to be copied in both directions.
    kavro::mapwindow::RenumberDialog() = [](QWidget* parent, const kavro::mapwindow::RenumberValues& initial)
        -> std::optional<kavro::mapwindow::RenumberValues> {
        kavro::cadastre::RenumberParams p;
        p.First = static_cast<std::int32_t>(initial.First);
        p.Step = static_cast<std::int32_t>(initial.Step);
        p.Prefix = initial.Prefix;
        p.Suffix = initial.Suffix;
        p.OnlyUnnumbered = initial.OnlyHelpers;
        // These two have no place in RenumberParams and travel by pointer; the dialog starts from
        // their values and its answers are read back from them.
        bool mark = initial.MarkOld, remove = initial.DeleteOld;
        // An empty result tells the caller that the dialog was not confirmed, as distinct from
        // confirmed with unchanged values.
        if (!Trenum_dlg::Ask(parent, p, true, &mark, &remove)) return std::nullopt;
        kavro::mapwindow::RenumberValues v;
        v.First = p.First;
        v.Step = p.Step;
        v.Prefix = p.Prefix;
        v.Suffix = p.Suffix;
        v.OnlyHelpers = p.OnlyUnnumbered;
        v.MarkOld = mark;
        v.DeleteOld = remove;
        return v;
    };
}

}  // namespace kavro::mainwindow
