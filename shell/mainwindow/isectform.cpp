/*
 * Hosts the intersection calculation as a child window of the main window. The constructor hands
 * the session's options, folders and tables to the calculation frame, attaches the point tables
 * and shows the data; the destructor releases the tables again. closeEvent and QueryEnd put the
 * same question to the content before the window may go.
 */
#include "shell/mainwindow/isectform.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QTimer>
#include <QVBoxLayout>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/basic/window/Twciecia_frm.h"
#include "core/edits/pointhooks.h"
#include "core/store/Tlisttabele.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/dockpanels.h"
#include "shell/mainwindow/reportforms.h"
#include "shell/session/session.h"

namespace kavro::mainwindow {

TIsectForm::TIsectForm(QWidget* parent) : TFormKavroMDI(parent) {
    ModuleKind = kavro::calc::IsectWindowKind;
    setObjectName("wciecia_frm");
    content_ = new Twciecia_frm(this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(content_);
    kavro::calc::IsectFrame& f = content_->Frame();
    if (GlobalOptions) f.Env.Options = *GlobalOptions;
    f.Env.ProjectsDir = ProjectsDir;
    f.Env.Output = ReportOutput;
    f.Env.User = CurrentUser;
    // The tables and the clipboard are lent as raw pointers; the session keeps owning them.
    f.Env.Tables = ProjectTableList.get();
    f.Env.Clipboard = PointClipboard.get();
    f.Env.MapHooks = kavro::edits::MapPointHooks();
    f.Env.OpenReportEditor = [] { OpenReportEditorInMainWindow(); };
    f.AttachPointTables(ProjectTableList.get());
    content_->ShowData();
    setWindowTitle(content_->windowTitle());
    connect(content_, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    content_->Form().OnCloseRequest = [this] {
        // The zero timer lets the handler that asked for the close return before the window goes
        // away. With this as context, the call is dropped if the form is destroyed first.
        QTimer::singleShot(0, this, [this] {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
            else close();
        });
    };
    resize(760, 520);
}

TIsectForm::~TIsectForm() {
    // Runs while content_ still exists, since Qt deletes child widgets only after this destructor
    // body.
    if (content_) content_->Frame().ReleasePointTables();
}

void TIsectForm::closeEvent(QCloseEvent* e) {
    if (!content_->Form().CanClose()) {
        e->ignore();
        return;
    }
    TFormKavroMDI::closeEvent(e);
}

TIsectForm* OpenIsectWindow(TMainForm& main, const std::string& taskFile) {
    auto* w = new TIsectForm;
    if (!taskFile.empty()) {
        // The task is loaded and displayed before AddChild, so the window joins the main window
        // with its data in place.
        w->Content()->Frame().OpenTask(taskFile);
        w->Content()->Form().RefreshAll();
        w->Content()->ShowData();
    }
    if (QMdiSubWindow* sub = main.AddChild(w)) sub->setAttribute(Qt::WA_DeleteOnClose);
    return w;
}

void RegisterIsectWindow() {
    RegisterPanelCommand(CommandId::Wcicia1, [](TMainForm& form, const CommandEntry&) { OpenIsectWindow(form); });
}

void UnregisterIsectWindow() { RegisterPanelCommand(CommandId::Wcicia1, {}); }

bool TIsectForm::QueryEnd() { return content_->Form().CanClose(); }

}  // namespace kavro::mainwindow
