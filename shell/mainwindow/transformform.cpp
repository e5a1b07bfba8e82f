/*
 * Wraps the transformation view in a document window and gives it a controller of its own. The
 * constructor connects the controller to the program's options, tables and clipboard before it
 * creates the view over it, and the destructor saves the settings and releases the tables again.
 * Closing the window and the QueryEnd question both depend on the controller's CanClose.
 */
#include "shell/mainwindow/transformform.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QVBoxLayout>

#include "compute/transform/transformcontroller.h"
#include "compute/transform/window/TTransfrm.h"
#include "core/edits/pointhooks.h"
#include "core/store/Tlisttabele.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/dialogs/errorcodes.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/session/session.h"

namespace kavro::mainwindow {

TTransformForm::TTransformForm(QWidget* parent)
    : TFormKavroMDI(parent), controller_(std::make_unique<kavro::transform::TransformController>()) {
    ModuleKind = 12;
    setAttribute(Qt::WA_DeleteOnClose);
    kavro::transform::TransformController& c = *controller_;
    // The environment is filled before LoadSettings and before the view is built, so both already
    // find the options, folders and tables in place.
    c.Env.Options = *GlobalOptions;
    c.Env.ProjectsDir = ProjectsDir;
    c.Env.Output = ReportOutput;
    c.Env.Tables = ProjectTableList.get();
    c.Env.Clipboard = PointClipboard.get();
    c.Env.MapHooks = kavro::edits::MapPointHooks();
    c.ErrorByCode = [](std::uint16_t code) { ShowErrorByCode(code); };
    c.LoadSettings();
    c.AttachPointTables(ProjectTableList.get());
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    content_ = new TTransfrm(c, this);
    box->addWidget(content_);
    content_->OnCaptionChanged = [this] { setWindowTitle(content_->windowTitle()); };
    content_->OnCloseRequest = [this] {
        // The window deletes itself on close, so closing waits for the event loop; otherwise the
        // view would be destroyed while its own callback is still running.
        QTimer::singleShot(0, this, [this] {
            // Inside the main window the parent is the MDI frame, which must close together with
            // the form.
            if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
            else close();
        });
    };
    setWindowTitle(content_->windowTitle());
    resize(800, 500);
}

TTransformForm::~TTransformForm() {
    controller_->SaveSettings();
    controller_->ReleasePointTables();
}

void TTransformForm::closeEvent(QCloseEvent* e) {
    if (!controller_->CanClose()) {
        e->ignore();
        return;
    }
    TFormKavroMDI::closeEvent(e);
}

TTransformForm* OpenTransformWindow(TMainForm& main) {
    auto* w = new TTransformForm;
    QMdiSubWindow* sub = main.AddChild(w);
    w->show();
    if (sub) {
        main.MdiArea()->setActiveSubWindow(sub);
        sub->show();
    }
    return w;
}

bool TTransformForm::QueryEnd() { return controller_->CanClose(); }

}  // namespace kavro::mainwindow
