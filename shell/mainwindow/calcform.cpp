#include "shell/mainwindow/calcform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include "compute/basic/window/Tbiegfrm.h"
#include "compute/basic/window/Tobliczfrm.h"
#include "settings/paths.h"
#include "map/window/Tmapa.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/commands.h"
#include "shell/mainwindow/dockpanels.h"
#include "shell/mainwindow/reportforms.h"
#include "shell/mainwindow/windowopeners.h"
#include "shell/session/session.h"

namespace kavro::mainwindow {

TCalcForm::TCalcForm(QWidget* content, std::uint8_t moduleKind, std::function<bool()> canClose, QWidget* parent)
    : TFormKavroMDI(parent), content_(content), canClose_(std::move(canClose)) {
    ModuleKind = moduleKind;
    setAttribute(Qt::WA_DeleteOnClose);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    content_->setParent(this);
    box->addWidget(content_);
    setWindowTitle(content_->windowTitle());
    connect(content_, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    resize(760, 480);
}

TCalcForm::~TCalcForm() = default;

void TCalcForm::closeEvent(QCloseEvent* e) {
    if (canClose_ && !canClose_()) {
        e->ignore();
        return;
    }
    TFormKavroMDI::closeEvent(e);
}

kavro::calc::CalcEnvironment CalcEnvironmentNow() {
    kavro::calc::CalcEnvironment env;
    if (GlobalOptions) env.Options = *GlobalOptions;
    env.ProjectsDir = ProjectsDir;
    env.Output = ReportOutput;
    env.User = CurrentUser;
    env.OpenReportEditor = [] { OpenReportEditorInMainWindow(); };
    return env;
}

void RedrawMapsOf(const std::string& table) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* main = qobject_cast<TMainForm*>(top);
        if (!main) continue;
        for (QMdiSubWindow* sub : main->MdiArea()->subWindowList())
            if (auto* map = qobject_cast<TMapForm*>(sub->widget()); map && map->ModuleKind == 0 &&
                                                                    map->TableName() == table && map->Content())
                map->Content()->Refresh();
    }
}

TCalcForm* MakePolarWindow() {
    auto* w = new Tbiegfrm(CalcEnvironmentNow());
    auto* form = new TCalcForm(w, w->Controller().Kind().ModuleKind, [w] { return w->Frame().CanClose(); });
    form->setObjectName("biegfrm");
    w->Controller().RedrawMap = [w] { RedrawMapsOf(w->Controller().Env.Options.WorkTableName); };
    w->Frame().OnCloseRequest = [form] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) sub->close();
        else form->close();
    };
    return form;
}

void RegisterCalcWindows() {
    kavro::calc::InstallQtTaskFileDialog();
    RegisterPanelCommand(CommandId::Biegunowe1, [](TMainForm& form, const CommandEntry&) {
        form.AddChild(MakePolarWindow());
    });
    // Windows come back empty: the task is not reopened.
    RegisterWindowOpener(LayoutKind::Polar, [](const LayoutEntry&) -> TFormKavroMDI* { return MakePolarWindow(); });
}

void UnregisterCalcWindows() {
    RegisterPanelCommand(CommandId::Biegunowe1, {});
    RegisterWindowOpener(LayoutKind::Polar, {});
    kavro::calc::TaskFileDialog() = nullptr;
}

}  // namespace kavro::mainwindow
