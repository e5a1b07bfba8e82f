/*
 * Builds the volume window: a Tobjfrm inside a TCalcForm, with callbacks that link it to the
 * colour dialog, the data window, the maps and the main window. MakeVolumeWindow does the wiring;
 * the menu command and OpenVolumeTask add its result to a main form. Heights by point number come
 * from the data window through a lookup that reads the set on first use.
 */
#include "shell/mainwindow/volumeform.h"

#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>

#include <map>
#include <memory>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/terrain/window/Tobjfrm.h"
#include "shell/dialogs/Tcolor_dlg.h"
#include "shell/mainwindow/TMainForm.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"
#include "project/database/Tfrmgrop.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/commands.h"
#include "shell/mainwindow/datasetpanel.h"
#include "shell/mainwindow/dockpanels.h"

namespace kavro::mainwindow {

namespace {

// The data window's set: the field of the selected column and its values by
// point number ("numer", compared as the set's index compares, without
// regard to case), read once at the first lookup; the first row of a number
// counts.
std::optional<kavro::terrain::DataSetHeights> dataWindowHeights() {
    kavro::database::Tfrmgrop* frame = CurrentDataSetFrame();
    // Without an open set there is no source at all, which differs from the later return of a
    // source whose column is not a float and which has no Find.
    if (!frame || !frame->SetOpen() || !frame->Model() || !frame->Model()->Cursor()) return std::nullopt;
    kavro::database::DataSetGridModel& model = *frame->Model();
    const int column = frame->Grid()->currentIndex().column();
    kavro::terrain::DataSetHeights h;
    h.Field = column >= 0 ? model.FieldOf(column) : std::string();
    h.Float = !h.Field.empty() && model.TypeOf(column) == kavro::db::FieldType::Float;
    if (!h.Float) return h;
    // The map and the flag are shared, because std::function copies its captures: each copy of
    // Find then uses the same values and the set is read once.
    auto values = std::make_shared<std::map<std::string, std::optional<double>>>();
    auto read = std::make_shared<bool>(false);
    kavro::db::Table* cursor = model.Cursor();
    const std::string field = h.Field;
    h.Find = [values, read, cursor, field](const std::string& number) -> std::optional<double> {
        if (!*read) {
            *read = true;
            // A second cursor does the reading, so the data window's own cursor is not stepped
            // through the rows. The flag is already set, so a set lacking either field is not
            // opened again and later lookups find nothing.
            kavro::db::Table t = cursor->openAnother(kavro::db::OpenMode::ReadOnly);
            const int n = t.fieldIndex("numer"), v = t.fieldIndex(field);
            if (n < 0 || v < 0) return std::nullopt;
            for (t.first(); t.hasCurrent() && !t.eof(); t.next()) {
                const kavro::db::Field key = t.field(n), value = t.field(v);
                if (key.isNull()) continue;
                std::optional<double> x;
                if (!value.isNull()) x = value.asFloat();
                // emplace keeps the entry already there. A first row with a null value is stored
                // as an empty height, and a later row of the same number with 12.5 does not
                // replace it.
                values->emplace(kavro::text::foldCase(key.asString()), x);
            }
        }
        const auto it = values->find(kavro::text::foldCase(number));
        return it == values->end() ? std::nullopt : it->second;
    };
    return h;
}

}  // namespace

TCalcForm* MakeVolumeWindow() {
    auto* w = new Tobjfrm(CalcEnvironmentNow());
    auto* form = new TCalcForm(w, w->Controller().Kind().ModuleKind, [w] { return w->CanClose(); });
    form->setObjectName("objfrm");
    w->ChooseColour = [](QWidget* owner, std::int32_t colour) -> std::optional<std::int32_t> {
        // Any negative colour opens the dialog with no colour chosen. The result has three cases:
        // nullopt for a cancelled dialog, -1 for no colour, otherwise the colour.
        Tcolor_dlg d(owner, colour < 0 ? Tcolor_dlg::NoColour : colour);
        if (d.DefaultBtn) d.DefaultBtn->setText("Brak");
        d.exec();
        if (!d.Accepted) return std::nullopt;
        return d.SelectedColor == Tcolor_dlg::NoColour ? -1 : d.SelectedColor;
    };
    w->DataSetSource = dataWindowHeights;
    w->Controller().RedrawMap = [w] { RedrawMapsOf(w->Controller().Env.Options.WorkTableName); };
    form->setProperty(kWindowSizeProperty, QSize(980, 560));
    // The model views open beside the volume window.
    w->OpenChild = [form](QWidget* child, std::uint8_t kind) {
        // The main form is looked up at the time of the call, since this form is added to one only
        // after MakeVolumeWindow returns. Outside a main form the child is shown as a window of
        // its own.
        auto* main = qobject_cast<TMainForm*>(form->window());
        if (!main) {
            child->show();
            return;
        }
        auto* view = new TCalcForm(child, kind, nullptr);
        view->setObjectName(child->objectName());
        main->AddChild(view);
    };
    w->Frame().OnCloseRequest = [form] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) sub->close();
        else form->close();
    };
    return form;
}

TCalcForm* OpenVolumeTask(TMainForm& main, const std::string& path) {
    TCalcForm* w = MakeVolumeWindow();
    // The cast holds because MakeVolumeWindow puts a Tobjfrm into the form. The task is read
    // before the window joins the main form.
    static_cast<Tobjfrm*>(w->Content())->OpenTask(path);
    main.AddChild(w);
    return w;
}

void RegisterVolumeWindow() {
    RegisterPanelCommand(CommandId::Obliczanieobjtoci1, [](TMainForm& form, const CommandEntry&) {
        form.AddChild(MakeVolumeWindow());
    });
}

void UnregisterVolumeWindow() { RegisterPanelCommand(CommandId::Obliczanieobjtoci1, {}); }

}  // namespace kavro::mainwindow
