/*
 * Runs the options dialog and carries its result into the windows that are already open.
 * RunOptionsDialog gathers the ini paths and the user's rights, shows the dialog, and after OK
 * first stores UseCharacterCodes and then calls ApplyOptionsToOpenWindows, which reads that
 * variable together with GlobalOptions. The caption and menu items come last, once the code set
 * has been switched. Without GlobalOptions both functions return at once.
 */
#include "shell/mainwindow/optionwindows.h"

#include <QDockWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QString>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "cadastre/window/Tfrmdzialki.h"
#include "core/codes/window/Tfrmtabkod.h"
#include "core/pointtable/window/Tfrmbaza.h"
#include "core/store/Tlisttabele.h"
#include "devices/serial/serialport.h"
#include "core/services/geometry/geometry.h"
#include "map/control/constructions.h"
#include "map/control/labeltexts.h"
#include "map/control/mapcontroller.h"
#include "map/control/pointtool.h"
#include "map/window/Tmapa.h"
#include "map/window/constructionpanelwindow.h"
#include "map/window/objecteditorwindow.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/optionsdialog.h"
#include "settings/paths.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/codetableform.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/dockpanels.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectcaption.h"
#include "shell/mainwindow/routing.h"
#include "shell/options/Tfrmopcje.h"
#include "shell/session/session.h"

namespace kavro::mainwindow {

namespace {

// The main window's bars that stand in for the tool panels inside the map windows. GlobalToolbars
// shows one set and hides the other.
constexpr CommandId kMapToolbars[] = {CommandId::tool_zoom, CommandId::tool_mod,   CommandId::tool_n,
                                      CommandId::tool_obl,  CommandId::tool_opisy, CommandId::tool_okna,
                                      CommandId::tool_rys};

// Collects the child windows whose inner widget is of the given type, in the order of
// ChildWindows. An entry whose window has been destroyed is a null QPointer and is skipped.
template <class Form>
std::vector<Form*> windowsOf(TMainForm& form) {
    std::vector<Form*> out;
    for (const QPointer<QMdiSubWindow>& sub : form.ChildWindows())
        if (sub)
            if (auto* f = qobject_cast<Form*>(sub->widget())) out.push_back(f);
    return out;
}

// The legend panel "Legenda" (legenddock.cpp).
constexpr const char* kLegendPanel = "pnl_leg";

// Goes through QString so that letters outside ASCII are upper-cased too, which a bytewise
// conversion would miss.
std::string upper(const std::string& s) { return QString::fromStdString(s).toUpper().toStdString(); }

}  // namespace

void ApplyOptionsToOpenWindows(TMainForm& form, const kavro::options::OptionsDialogOutcome& outcome) {
    if (!GlobalOptions) return;
    const Topcja& g = *GlobalOptions;

    // Visibility is touched only when the setting changed, so bars the user has shown or hidden by
    // hand survive an OK that concerns other options.
    if (outcome.ToolbarsChanged) {
        if (MainCommands* commands = MainCommandsOf(form))
            for (CommandId bar : kMapToolbars) commands->SetVisible(bar, g.GlobalToolbars);
        for (TMapForm* map : windowsOf<TMapForm>(form))
            if (kavro::mapwindow::Tmapa* m = map->Content()) {
                // The map's own panels take the opposite state of the main window's bars. Either
                // panel may be absent.
                if (QWidget* p = m->Panel1()) p->setVisible(!g.GlobalToolbars);
                if (QWidget* p = m->Pnl1()) p->setVisible(!g.GlobalToolbars);
            }
        // The map tools back in the map windows: the legend panel goes.
        if (!g.GlobalToolbars)
            if (QDockWidget* legend = DockPanelOf(form, kLegendPanel)) legend->hide();
    }

    // The dictionary has to be switched before the loop below, since the code-table windows reload
    // their codes right after it.
    SwitchCodeSet(CodeDictionary, g.CodeSet);
    for (TCodeTableForm* codes : windowsOf<TCodeTableForm>(form))
        if (codes->Content()) codes->Content()->LoadCodes();
    for (TPointTableForm* table : windowsOf<TPointTableForm>(form)) table->ApplyOptions();
    if (CurrentParcelWindow) CurrentParcelWindow->ApplyOptions();
    // A height of zero or less counts as unset and gives 8; a stored 11 is passed on as 11.
    if (kavro::mapwindow::Tfrmedob* editor = kavro::mapwindow::CurrentObjectEditor())
        editor->ApplyFontSize(g.EditorFontHeight > 0 ? g.EditorFontHeight : 8);

    // Each map window takes the options as a new one would; the sound folder is its own.
    for (TMapForm* map : windowsOf<TMapForm>(form))
        if (kavro::mapwindow::Tmapa* m = map->Content()) {
            // Built afresh for each map because the next line puts that map's own sound folder
            // into it. Without that line, applying the options would replace the folder with the
            // one from the general options.
            kavro::mapwindow::MapWindowOptions o = kavro::mapwindow::MapWindowOptionsFrom(g, UseCharacterCodes);
            o.SoundFolder = m->Controller().Options().SoundFolder;
            kavro::mapwindow::PointInput& points = m->Controller().Points();
            // The point tool, label texts and constructions keep settings of their own outside
            // MapWindowOptions. They are set before ApplyDisplayOptions, so a redraw it causes
            // already uses the new decimals, angle units and geometry.
            points.Options.XYDecimals = g.XYDecimals;
            points.Options.HeightDecimals = g.HDecimals;
            m->LabelTexts().AnglesInGrads = g.AnglesInGrads;
            m->LabelTexts().AngleDecimals = g.AngleDecimals;
            m->Constructions().Geometry = kavro::geometry::GeometryOptions::From(g);
            m->ApplyDisplayOptions(o);
        }
}

void RunOptionsDialog(TMainForm& form) {
    if (!GlobalOptions) return;
    OptionsDialogInputs inputs;
    // ProjectIni is filled in only when a project folder is set and the project's table list
    // exists; otherwise it stays empty. The name is resolved without regard to case, because the
    // file may be spelled differently on a case-sensitive disk.
    inputs.BinIni = ProgramBinFile("init.INI");
    if (!GlobalOptions->ProjectFolder.empty() && ProjectTableList)
        inputs.ProjectIni = kavro::fs::resolveNoCase(ProjectsDir + "/" + GlobalOptions->ProjectFolder, "opcje.INI");
    inputs.Fonts = OptionsDialogFonts();
    // Compared in upper case, so "Administrator" and "administrator" both match.
    inputs.Administrator = upper(CurrentUser) == "ADMINISTRATOR";
    inputs.DeviceOfPort = [](int n) { return kavro::devices::SerialDeviceOfPort(n); };
    // Declared outside the try so that it outlives it. When the constructor throws, the message is
    // shown and no window is touched.
    std::unique_ptr<Tfrmopcje> dialog;
    try {
        dialog = std::make_unique<Tfrmopcje>(*GlobalOptions, inputs, &form);
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return;
    }
    if (dialog->exec() != QDialog::Accepted) return;
    // Copied by value, because the dialog is destroyed on the next line, before the open windows
    // are updated.
    const kavro::options::OptionsDialogOutcome outcome = dialog->Outcome();
    dialog.reset();
    // Must come before the call below, which builds the map options from this variable.
    UseCharacterCodes = outcome.UseCharacterCodes;
    ApplyOptionsToOpenWindows(form, outcome);
    form.setWindowTitle(QString::fromStdString(ProjectCaption(*GlobalOptions, GlobalOptions->ProjectFolder)));
    if (MainCommands* commands = MainCommandsOf(form)) {
        commands->UpdateMenuItems();
        commands->AboutToShow(CommandId::N8);
    }
}

}  // namespace kavro::mainwindow
