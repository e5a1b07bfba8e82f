/*
 * Puts the sheet fitting window together and opens it in the main window. The constructor builds a
 * chain: the raster controller, the sheet fit that works on it, and the TSWD_DLG that shows the
 * fit. The logic asks its questions through callbacks set here, which open the dialogs over this
 * form. Each link refers to the one before it, so they are built in this order and taken down in
 * reverse.
 */
#include "shell/mainwindow/swdesheetform.h"

#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include <memory>
#include <optional>
#include <vector>

#include "cadastre/swdesheetfit.h"
#include "cadastre/window/TSWD_DLG.h"
#include "cadastre/window/Tcit_or_dlg.h"
#include "cadastre/window/Tswd_zad_dlg.h"
#include "core/store/Tlisttabele.h"
#include "platform/ui/ui.h"
#include "raster/rasterfitcontroller.h"
#include "raster/rasterwarp.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/reportforms.h"
#include "shell/session/session.h"

namespace kavro::mainwindow {

TSwdSheetForm::TSwdSheetForm(const std::string& projectDir, const std::string& task, QWidget* parent)
    : TFormKavroMDI(parent) {
    ModuleKind = 24;
    setAttribute(Qt::WA_DeleteOnClose);
    kavro::raster::FitEnvironment env;
    // Without GlobalOptions the environment keeps its default options.
    if (GlobalOptions) env.Options = *GlobalOptions;
    env.ProjectsDir = ProjectsDir;
    env.Tables = ProjectTableList.get();
    env.Output = ReportOutput;
    env.User = CurrentUser;
    env.RasterFolder = ProgramFile("raster");
    env.ResultsFile = ProgramBinFile("wyniki.ras");
    env.OpenReportEditor = [] { OpenReportEditorInMainWindow(); };
    env.UseRasterConversions();
    // The environment is moved away here, so every field and callback must be set before this
    // line.
    controller_ = std::make_unique<kavro::raster::RasterFitController>(std::move(env));

    kavro::swde::SheetFitEnvironment sheet;
    sheet.Task = task;
    sheet.Sheet.ProjectDir = projectDir;
    sheet.Sheet.RasterFolder = ProgramFile("raster");
    sheet.Sheet.ConvertToRcf = [](const std::string& bmp, const std::string& world, const std::string& rcf,
                                  const std::string& caption) {
        return ConvertBitmapToRcf(bmp, world, rcf, "", caption, 16);
    };
    // sx and sy carry values both ways: they fill the dialog's starting shifts and take back
    // whatever the record holds afterwards. projectDir is captured by value because the callback
    // outlives the constructor's arguments.
    sheet.AskShifts = [this, projectDir](double x, double y, double px, double py, double& sx, double& sy) {
        CitOrigin o;
        o.X = x;
        o.Y = y;
        o.PixelX = px;
        o.PixelY = py;
        o.Xo = sx;
        o.Yo = sy;
        Tcit_or_dlg::Ask(this, projectDir, o);
        sx = o.Xo;
        sy = o.Yo;
    };
    sheet.AskCitFile = [this]() -> std::optional<std::string> {
        const QString name = QFileDialog::getOpenFileName(this, QString(), QString(), "Intergraph (*.cit)");
        // An empty name means the file dialog was cancelled; the caller gets nullopt rather than
        // an empty path.
        if (name.isEmpty()) return std::nullopt;
        return name.toStdString();
    };
    sheet.Confirm = [](const std::string& question) { return kavro::ui::askYesNo(question); };
    fit_ = std::make_unique<kavro::swde::SwdSheetFit>(*controller_, std::move(sheet));

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    content_ = new TSWD_DLG(*fit_, this);
    content_->AskPicture = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(),
                                            "Pliki graficzne (*.bmp *.tif *.pcx *.jpg);;Wszystkie pliki (*)")
            .toStdString();
    };
    content_->AskTasks = [this, projectDir, task]() -> std::optional<std::vector<std::string>> {
        // The pointer deletes the dialog when the callback ends; otherwise each question would
        // leave one more child on this form until it closes.
        std::unique_ptr<Tswd_zad_dlg> d(Tswd_zad_dlg::CreateWithMode(this, 1, projectDir, ProgramBinFile(""), task));
        d->exec();
        if (d->NotOk()) return std::nullopt;
        return d->SelectedTasks();
    };
    box->addWidget(content_);
    setWindowTitle(content_->windowTitle());
    // The title was copied once above; this keeps the form's title in step when the content
    // changes its own.
    content_->OnCaptionChanged = [this] { setWindowTitle(content_->windowTitle()); };
    resize(1000, 600);
}

TSwdSheetForm::~TSwdSheetForm() {
    // The window saves the points and goes before the logic it shows.
    delete content_;
    // Qt deletes child widgets only in the base destructor, after fit_ and controller_ are gone,
    // hence the explicit delete. Deleting the content also takes it off the form's child list, so
    // it is not freed twice.
    content_ = nullptr;
}

TSwdSheetForm* OpenSwdSheetWindow(TMainForm& main, const std::string& projectDir, const std::string& task) {
    auto* w = new TSwdSheetForm(projectDir, task);
    QMdiSubWindow* sub = main.AddChild(w);
    w->show();
    // Without a subwindow the form is only shown, not activated. The returned pointer is valid
    // until the window closes, because closing deletes the form.
    if (sub) {
        main.MdiArea()->setActiveSubWindow(sub);
        sub->show();
    }
    return w;
}

}  // namespace kavro::mainwindow
