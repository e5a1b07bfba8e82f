/*
 * Wraps the report browser, the report editor and the results view in document windows and opens
 * them on command. Each form creates its content widget, fills itself with it and answers the
 * content's close request through closeLater. The Show and Open functions add a form to the main
 * window, while file-level QPointers remember the browser, the latest editor and the results
 * window. RegisterReportWindows ties these functions to the menu and to the results hook, and
 * UnregisterReportWindows undoes that.
 */
#include "shell/mainwindow/reportforms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "core/reports/markup.h"
#include "core/reports/window/TEditForm.h"
#include "core/reports/window/TWordPadForm.h"
#include "core/reports/window/Trap2_dlg.h"
#include "core/reports/window/Trap7_dlg.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/dockpanels.h"
#include "shell/session/session.h"

namespace kavro::mainwindow {

namespace {

// The forms delete themselves on close; a QPointer then turns null by itself, which is how the
// Show functions know that a new window is needed.
QPointer<TReportBrowserForm> browserWindow;
QPointer<TReportEditorForm> editorWindow;
QPointer<TResultsForm> resultsWindow;

// Empty means that no project is open; ShowReportBrowser then gives up, while the editor is still
// made with the empty folder.
std::string projectDir() {
    if (!GlobalOptions || GlobalOptions->ProjectFolder.empty()) return {};
    return ProjectDirOf(*GlobalOptions, ProjectsDir);
}

// Closes the MDI frame of a window from the event loop.
void closeLater(QWidget* w) {
    // The request comes from inside the content widget, so the close waits until that call has
    // returned. With w as context, the timer is dropped if the window dies first.
    QTimer::singleShot(0, w, [w] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->close();
        else w->close();
    });
}

void activate(TMainForm& main, QWidget* w) {
    w->show();
    // Once AddChild has put the form in an MDI frame, that frame is its parent, and it is the
    // frame that must become active.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        main.MdiArea()->setActiveSubWindow(sub);
        sub->show();
    }
}

TMainForm* mainForm() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<TMainForm*>(w)) return m;
    return nullptr;
}

// The layout is owned by host and gives content the whole area without margins.
void fill(QWidget* host, QWidget* content) {
    auto* box = new QVBoxLayout(host);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(content);
}

}  // namespace

TReportBrowserForm::TReportBrowserForm(const std::string& dir, QWidget* parent) : TFormKavroMDI(parent) {
    ModuleKind = 7;
    setAttribute(Qt::WA_DeleteOnClose);
    content_ = new Trap7_dlg(dir, this);
    fill(this, content_);
    setWindowTitle(content_->windowTitle());
    connect(content_, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    content_->OnCloseRequest = [this] { closeLater(this); };
    content_->OnOpenEditor = [] { OpenReportEditorInMainWindow(); };
    resize(760, 560);
}

TReportBrowserForm::~TReportBrowserForm() = default;

void TReportBrowserForm::changeEvent(QEvent* e) {
    TFormKavroMDI::changeEvent(e);
    // This event also arrives when activation is lost; only gaining it calls FormActivate.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) content_->FormActivate();
}

void TReportBrowserForm::showEvent(QShowEvent* e) {
    TFormKavroMDI::showEvent(e);
    content_->FormActivate();
}

TReportEditorForm::TReportEditorForm(const std::string& dir, const std::string& workTable, QWidget* parent)
    : TFormKavroMDI(parent) {
    ModuleKind = 16;
    setAttribute(Qt::WA_DeleteOnClose);
    content_ = new TWordPadForm(dir, workTable, this);
    fill(this, content_);
    setWindowTitle(content_->windowTitle());
    content_->OnCloseRequest = [this] { closeLater(this); };
    resize(700, 520);
    // The property carries a wished size of 760 by 600, separate from the 700 by 520 set by
    // resize.
    setProperty(kWindowSizeProperty, QSize(760, 600));
}

TReportEditorForm::~TReportEditorForm() = default;

TResultsForm::TResultsForm(QWidget* parent) : TFormKavroMDI(parent) {
    ModuleKind = 16;
    setAttribute(Qt::WA_DeleteOnClose);
    // Without options the view starts with 60 lines per page and with page feeds left on.
    content_ = new TEditForm(GlobalOptions ? GlobalOptions->ReportPageLength : 60,
                             GlobalOptions && GlobalOptions->NoPageFeed, this);
    fill(this, content_);
    setWindowTitle(content_->windowTitle());
    connect(content_, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    content_->OnCloseRequest = [this] { closeLater(this); };
    // A new page length goes to both the options and the report output, so the two stay equal.
    content_->OnLinesPerPage = [](int n) {
        if (GlobalOptions) GlobalOptions->ReportPageLength = n;
        if (ReportOutput) ReportOutput->PageLength = n;
    };
    resize(640, 480);
}

TResultsForm::~TResultsForm() = default;

// A refusal from the content keeps the window open; QueryEnd puts the same question without
// closing anything.
void TResultsForm::closeEvent(QCloseEvent* e) {
    if (!content_->CanClose()) {
        e->ignore();
        return;
    }
    TFormKavroMDI::closeEvent(e);
}

TReportBrowserForm* ShowReportBrowser(TMainForm& main) {
    if (!browserWindow) {
        const std::string dir = projectDir();
        if (dir.empty()) return nullptr;
        // The constructor may throw when the register cannot be opened; browserWindow then stays
        // null and the next call tries again.
        try {
            browserWindow = new TReportBrowserForm(dir);
        } catch (const std::exception& e) {
            kavro::ui::showError(e.what());
            return nullptr;
        }
        main.AddChild(browserWindow);
    }
    activate(main, browserWindow);
    return browserWindow;
}

TReportEditorForm* OpenReportEditor(TMainForm& main) {
    auto* w = new TReportEditorForm(projectDir(), GlobalOptions ? GlobalOptions->WorkTableName : std::string());
    // CurrentReportEditor follows the newest editor; earlier ones stay open but are no longer
    // referred to.
    editorWindow = w;
    main.AddChild(w);
    activate(main, w);
    return w;
}

TReportEditorForm* CurrentReportEditor() { return editorWindow; }

TReportEditorForm* OpenReportEditorInMainWindow() {
    // The main form is looked up at call time, so callers without a reference to it can still open
    // an editor.
    TMainForm* m = mainForm();
    return m ? OpenReportEditor(*m) : nullptr;
}

TResultsForm* ShowResultsForm(TMainForm& main) {
    if (!resultsWindow) {
        resultsWindow = new TResultsForm;
        main.AddChild(resultsWindow);
    }
    activate(main, resultsWindow);
    return resultsWindow;
}

void RegisterReportWindows() {
    PlaceNewDocumentWindows(true);
    RegisterPanelCommand(CommandId::Raporty1, [](TMainForm& form, const CommandEntry&) { ShowReportBrowser(form); });
    RegisterPanelCommand(CommandId::Parametryraportw1, [](TMainForm& form, const CommandEntry&) {
        par_wptools_t record;
        ShowReportParametersDialog(&form, projectDir(), record);
    });
    // The hook looks for the main form at each call and does nothing when there is none.
    ResultsWindowHook() = [] {
        if (TMainForm* m = mainForm()) ShowResultsForm(*m);
    };
}

void UnregisterReportWindows() {
    PlaceNewDocumentWindows(false);
    RegisterPanelCommand(CommandId::Raporty1, {});
    RegisterPanelCommand(CommandId::Parametryraportw1, {});
    ResultsWindowHook() = nullptr;
}

bool TResultsForm::QueryEnd() { return content_->CanClose(); }

}  // namespace kavro::mainwindow
