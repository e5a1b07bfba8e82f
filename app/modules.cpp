/*
 * Connects the lower layers to the windows, dialogs and commands built on them, and supplies the
 * start and stop steps of the main program. InstallModuleHooks registers callbacks, and the
 * lambdas among them read the global options, folders and report output when they are called, not
 * when they are registered. MainProgramModules hands RunProgram two closures that share the store
 * dialogs object kept here.
 */
#include "app/modules.h"

#include "compute/coords/Ttransf_uklad_l.h"
#include "core/datasets/datasethooks.h"
#include "core/layers/TLista_Obiektow.h"
#include "core/pointstore/qtstoredialogs.h"
#include "core/pointstore/storedialogs.h"
#include "raster/rasterchain.h"
#include "raster/window/Trej_tif_dlg.h"
#include "raster/window/rasterlistwindow.h"
#include "shell/dialogs/Tfrmkonwt.h"
#include "shell/mainwindow/cadastreform.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/codetableform.h"
#include "shell/mainwindow/lineforms.h"
#include "shell/mainwindow/formsheetform.h"
#include "shell/mainwindow/orthoform.h"
#include "shell/mainwindow/isectform.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/rastertransformform.h"
#include "shell/mainwindow/reportforms.h"
#include "shell/mainwindow/sketchform.h"
#include "core/reports/markup.h"
#include "core/services/window/Twsp_co_druk.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/session/session.h"

void InstallModuleHooks() {
    kavro::layers::InstallElementGroupHooks();
    kavro::datasets::InstallDataSetHooks();
    kavro::raster::InstallRasterHooks();
    kavro::rasterwindow::InstallTiffGeorefDialog();
    // The inputs are gathered anew at each call, so a change of project, user or options shows up
    // without registering again.
    kavro::rasterwindow::InstallRasterListDialog([] {
        kavro::raster::RasterListInputs in;
        in.ProgramDir = ProgramDir;
        in.ProjectsDir = ProjectsDir;
        if (ReportOutput) in.Output = *ReportOutput;
        // Without options, XYDecimals and Save.projectDir keep the defaults of RasterListInputs,
        // and Save.options is passed on as null.
        if (GlobalOptions) {
            in.XYDecimals = GlobalOptions->XYDecimals;
            in.Save.projectDir = ProjectDirOf(*GlobalOptions, ProjectsDir);
        }
        in.Save.options = GlobalOptions;
        in.Save.user = CurrentUser;
        return in;
    });
    InstallConversionWindowHook();
    kavro::mainwindow::RegisterProjectPanel();
    kavro::mainwindow::RegisterPointTableWindow();
    kavro::mainwindow::RegisterSketchWindow();
    kavro::mainwindow::RegisterMapWindow();
    kavro::mainwindow::RegisterCodeTableWindow();
    kavro::mainwindow::RegisterIsectWindow();
    kavro::mainwindow::RegisterReportWindows();
    kavro::mainwindow::RegisterLineWindows();
    kavro::mainwindow::RegisterCalcWindows();
    kavro::mainwindow::RegisterOrthoWindow();
    kavro::mainwindow::RegisterFormSheetWindow();
    kavro::mainwindow::RegisterRasterTransformWindow();
    kavro::mainwindow::RegisterCadastreWindows();
    RegisterCoordinateListCommand([] {
        CoordinateListInputs in;
        in.xyDecimals = GlobalOptions->XYDecimals;
        in.hDecimals = GlobalOptions->HDecimals;
        in.titleHeight = GlobalOptions->ReportTitleHeight;
        in.fontHeight = GlobalOptions->ReportFontHeight;
        // Hands on the pointer itself, whereas the raster list above gets a copy of the object.
        in.output = ReportOutput;
        in.projectDir = ProjectDirOf(*GlobalOptions, ProjectsDir);
        in.openEditor = [](const std::string&) { kavro::mainwindow::OpenReportEditorInMainWindow(); };
        return in;
    });
}

namespace {
// Owns the dialogs between Start and Stop; InstallStoreDialogs receives just the raw pointer.
std::unique_ptr<QtStoreDialogs> storeDialogs;
}

ProgramModules MainProgramModules() {
    ProgramModules m;
    m.Start = [] {
        storeDialogs = std::make_unique<QtStoreDialogs>();
        InstallStoreDialogs(storeDialogs.get());
        LoadLocalSystemList();
    };
    m.Stop = [] {
        FreeLocalSystemList();
        // The installed pointer is withdrawn before the object is destroyed; the other order would
        // leave it dangling for a moment.
        InstallStoreDialogs(nullptr);
        storeDialogs.reset();
    };
    return m;
}
