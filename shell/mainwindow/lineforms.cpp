/*
 * Hosts the azimuth and intersection computations as document windows of the main window. Each
 * form holds one content widget, which host ties to the form's title, closing and point tables.
 * The open template makes a new form and puts it into the work area, and the two menu commands end
 * there. Closing a window and asking it through QueryEnd both rest on the content's CanClose.
 */
#include "shell/mainwindow/lineforms.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include "compute/basic/window/Tazd_frm.h"
#include "compute/basic/window/Tobliczfrm.h"
#include "compute/basic/window/taskopenform.h"
#include "compute/basic/window/Tprze_frm.h"
#include "core/store/Tlisttabele.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/dockpanels.h"
#include "shell/mainwindow/reportforms.h"
#include "shell/session/session.h"

namespace kavro::mainwindow {

namespace {

// The content passed in is already a child of the form, so the form deletes it; the returned
// pointer is only borrowed.
template <class Content> Content* host(TFormKavroMDI& form, Content* content) {
    auto* l = new QVBoxLayout(&form);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(content);
    form.setWindowTitle(content->windowTitle());
    QObject::connect(content, &QWidget::windowTitleChanged, &form, &QWidget::setWindowTitle);
    // Closing the surrounding frame takes the form along, so no empty frame stays in the work
    // area. A form shown without a frame closes itself.
    content->Frame().OnCloseRequest = [&form] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(form.parentWidget())) sub->close();
        else form.close();
    };
    content->Controller().AttachPointTables(ProjectTableList.get());
    form.resize(760, 480);
    return content;
}

template <class Form> Form* open(TMainForm& main) {
    // A task file dialog that is already set is left in place.
    if (!kavro::calc::TaskFileDialog()) kavro::calc::InstallQtTaskFileDialog();
    auto* w = new Form;
    if (QMdiSubWindow* sub = main.AddChild(w)) {
        // Without this attribute a closed frame would only be hidden and would live on with its
        // form.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        main.MdiArea()->setActiveSubWindow(sub);
        sub->show();
    }
    w->show();
    return w;
}

}  // namespace

TAzimuthForm::TAzimuthForm(QWidget* parent) : TFormKavroMDI(parent) {
    content_ = host(*this, new Tazd_frm(CalcEnvironmentNow(), this));
    content_->CharacterCodes = UseCharacterCodes;
    ModuleKind = content_->Controller().Kind().ModuleKind;
}

TAzimuthForm::~TAzimuthForm() = default;

void TAzimuthForm::closeEvent(QCloseEvent* e) {
    // Ignoring the event keeps the window and its data open when the content refuses.
    if (!content_->CanClose()) {
        e->ignore();
        return;
    }
    TFormKavroMDI::closeEvent(e);
}

TIntersectionForm::TIntersectionForm(QWidget* parent) : TFormKavroMDI(parent) {
    content_ = host(*this, new Tprze_frm(CalcEnvironmentNow(), this));
    ModuleKind = content_->Controller().Kind().ModuleKind;
}

TIntersectionForm::~TIntersectionForm() = default;

void TIntersectionForm::closeEvent(QCloseEvent* e) {
    if (!content_->CanClose()) {
        e->ignore();
        return;
    }
    TFormKavroMDI::closeEvent(e);
}

TAzimuthForm* OpenAzimuthWindow(TMainForm& main) { return open<TAzimuthForm>(main); }
TIntersectionForm* OpenIntersectionWindow(TMainForm& main) { return open<TIntersectionForm>(main); }

void RegisterLineWindows() {
    RegisterPanelCommand(CommandId::Azymutydugocikty1,
                         [](TMainForm& form, const CommandEntry&) { OpenAzimuthWindow(form); });
    RegisterPanelCommand(CommandId::Przecicia1,
                         [](TMainForm& form, const CommandEntry&) { OpenIntersectionWindow(form); });
}

void UnregisterLineWindows() {
    // An empty handler replaces the registered one, so the command no longer opens a window.
    RegisterPanelCommand(CommandId::Azymutydugocikty1, {});
    RegisterPanelCommand(CommandId::Przecicia1, {});
}

bool TAzimuthForm::QueryEnd() { return content_->CanClose(); }

bool TIntersectionForm::QueryEnd() { return content_->CanClose(); }

}  // namespace kavro::mainwindow
