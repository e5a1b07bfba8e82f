/*
 * Hosts the orthogonal calculation widget as an MDI child and passes closing, title changes and
 * map redraws between it and the main window. Closing by the content's request, by the window
 * frame or at program end asks the same CanClose. RegisterOrthoWindow ties the form to its menu
 * command and to the layout restore, and UnregisterOrthoWindow replaces both handlers with empty
 * ones.
 */
#include "shell/mainwindow/orthoform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/basic/window/taskopenform.h"
#include "compute/basic/window/Tortofrm.h"
#include "map/window/Tmapa.h"
#include "map/control/mapcontroller.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/dockpanels.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/reportforms.h"
#include "shell/mainwindow/windowopeners.h"
#include "shell/session/session.h"

namespace kavro::mainwindow {

TOrthoForm::TOrthoForm(QWidget* parent) : TFormKavroMDI(parent) {
    // Installed only when no file dialog is set yet, so one chosen earlier stays in use. It is in
    // place before the content is created.
    if (!kavro::calc::TaskFileDialog()) kavro::calc::InstallQtTaskFileDialog();
    content_ = new Tortofrm(CalcEnvironmentNow(), this);
    ModuleKind = content_->Controller().Kind().ModuleKind;
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(content_);
    setWindowTitle(content_->windowTitle());
    connect(content_, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    // The surrounding sub-window is closed when there is one, since closing only the form would
    // leave an empty frame. The sub-window passes the close on to closeEvent.
    content_->OnCloseRequest = [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
        else close();
    };
    Tortofrm* c = content_;
    // The table name is read at the moment of the redraw, so a work table changed later is
    // followed.
    c->Controller().RedrawMap = [c] { RedrawMapsOf(c->Controller().Env.Options.WorkTableName); };
    resize(800, 480);
}

TOrthoForm::~TOrthoForm() = default;

void TOrthoForm::closeEvent(QCloseEvent* e) {
    // Ignoring the event keeps the window open, and with it work the user chose not to abandon.
    if (!content_->CanClose()) {
        e->ignore();
        return;
    }
    TFormKavroMDI::closeEvent(e);
}

TOrthoForm* OpenOrthoWindow(TMainForm& main) {
    auto* w = new TOrthoForm;
    // When AddChild gives no sub-window, the form is shown below as a window of its own. With one,
    // WA_DeleteOnClose frees the frame and the form inside it on closing.
    if (QMdiSubWindow* sub = main.AddChild(w)) {
        sub->setAttribute(Qt::WA_DeleteOnClose);
        main.MdiArea()->setActiveSubWindow(sub);
        sub->show();
    }
    w->show();
    return w;
}

void RegisterOrthoWindow() {
    RegisterPanelCommand(CommandId::Ortogonalne1, [](TMainForm& form, const CommandEntry&) { OpenOrthoWindow(form); });
    // The windows come back empty: their tasks are not reopened.
    RegisterWindowOpener(LayoutKind::Orthogonal, [](const LayoutEntry&) -> TFormKavroMDI* { return new TOrthoForm; });
}

void UnregisterOrthoWindow() {
    RegisterPanelCommand(CommandId::Ortogonalne1, {});
    RegisterWindowOpener(LayoutKind::Orthogonal, {});
}

bool TOrthoForm::QueryEnd() { return content_->CanClose(); }

}  // namespace kavro::mainwindow
