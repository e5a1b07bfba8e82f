/*
 * Hosts the raster fitting view TRaster in a document window of the main form and supplies what it
 * needs from the program. The constructor fills a FitEnvironment with options, folders, tables and
 * callbacks, moves it into the controller, then builds the view on that controller. Later the
 * controller's questions for files or an origin come back through those callbacks as dialogs over
 * this window. OpenRasterFitWindow makes the form and puts it into the MDI area.
 */
#include "shell/mainwindow/rasterfitform.h"

#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include "cadastre/window/Tcit_or_dlg.h"
#include "core/reports/markup.h"
#include "core/store/Tlisttabele.h"
#include "raster/rasterfitcontroller.h"
#include "raster/window/rasterfitwindow.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/reportforms.h"
#include "shell/session/session.h"

namespace kavro::mainwindow {

namespace {

std::optional<std::string> askFile(QWidget* parent, const kavro::raster::FitFileRequest& r) {
    std::string start = r.folder;
    // Folder "r" and file "a.ras" start the dialog at "r/a.ras"; with an empty folder the bare
    // file name is used, without a leading slash.
    if (!r.fileName.empty()) start = start.empty() ? r.fileName : start + "/" + r.fileName;
    const QString folder = QString::fromStdString(start);
    const QString filter = QString::fromStdString(r.filter);
    const QString caption = QString::fromStdString(r.caption);
    // Qt does not ask about overwriting here, so the name of an existing file comes back like that
    // of a new one.
    const QString name = r.save ? QFileDialog::getSaveFileName(parent, caption, folder, filter, nullptr,
                                                               QFileDialog::DontConfirmOverwrite)
                                : QFileDialog::getOpenFileName(parent, caption, folder, filter);
    if (name.isEmpty()) return std::nullopt;
    return name.toStdString();
}

}  // namespace

TRasterFitForm::TRasterFitForm(QWidget* parent) : TFormKavroMDI(parent) {
    ModuleKind = 24;
    setAttribute(Qt::WA_DeleteOnClose);
    kavro::raster::FitEnvironment env;
    if (GlobalOptions) env.Options = *GlobalOptions;
    env.ProjectsDir = ProjectsDir;
    env.Tables = ProjectTableList.get();
    env.Output = ReportOutput;
    env.User = CurrentUser;
    env.RasterFolder = ProgramFile("raster");
    env.ResultsFile = ProgramBinFile("wyniki.ras");
    env.OpenReportEditor = [] { OpenReportEditorInMainWindow(); };
    env.UseRasterConversions();
    env.FileDialog = [this](const kavro::raster::FitFileRequest& r) { return askFile(this, r); };
    // The origin dialog keeps its shifts in the open project's swd.INI.
    env.AskCitOrigin = [this](kavro::raster::FitCitOrigin& o) {
        // Both braced lists rely on field order, so the seven values must stay in the same
        // sequence in each direction.
        CitOrigin v{o.X, o.Y, o.PixelX, o.PixelY, o.Xo, o.Yo, o.Uor};
        Tcit_or_dlg::Ask(this, GlobalOptions ? ProjectDirOf(*GlobalOptions, ProjectsDir) : std::string(), v);
        o = {v.X, v.Y, v.PixelX, v.PixelY, v.Xo, v.Yo, v.Uor};
    };
    controller_ = std::make_unique<kavro::raster::RasterFitController>(std::move(env));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    content_ = new TRaster(*controller_, this);
    box->addWidget(content_);
    setWindowTitle(content_->windowTitle());
    content_->OnCaptionChanged = [this] { setWindowTitle(content_->windowTitle()); };
    resize(900, 560);
}

// Qt would delete the child view only in the base destructor, after the member controller_ is
// already gone, hence the explicit delete.
TRasterFitForm::~TRasterFitForm() {
    // The window goes before the controller it shows.
    delete content_;
    content_ = nullptr;
}

// The form deletes itself when closed, so the returned pointer is good only until then.
TRasterFitForm* OpenRasterFitWindow(TMainForm& main) {
    auto* w = new TRasterFitForm;
    QMdiSubWindow* sub = main.AddChild(w);
    w->show();
    if (sub) {
        main.MdiArea()->setActiveSubWindow(sub);
        sub->show();
    }
    return w;
}

}  // namespace kavro::mainwindow
