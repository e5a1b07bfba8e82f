/*
 * Connects the menu command mnu_trf_ras to the modal raster transformation dialog, and replaces
 * its handler with an empty one on unregistering.
 */
#include "shell/mainwindow/rastertransformform.h"

#include "raster/window/Ttrans_ras_dlg.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/commandtarget.h"
#include "shell/mainwindow/dockpanels.h"
#include "shell/session/session.h"

namespace kavro::mainwindow {

void RegisterRasterTransformWindow() {
    // The handler runs at each click, so the decimals follow the current options; without options
    // 2 is passed.
    RegisterPanelCommand(CommandId::mnu_trf_ras, [](TMainForm& form, const CommandEntry&) {
        kavro::rasterwindow::ShowRasterTransformDialog(&form, ProgramBinFile("init.INI"),
                                                       GlobalOptions ? GlobalOptions->XYDecimals : 2);
    });
}

void UnregisterRasterTransformWindow() { RegisterPanelCommand(CommandId::mnu_trf_ras, {}); }

}  // namespace kavro::mainwindow
