#include "shell/mainwindow/volumeform.h"

#include <QMdiSubWindow>
#include <QPushButton>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/terrain/window/Tobjfrm.h"
#include "shell/dialogs/Tcolor_dlg.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/commands.h"
#include "shell/mainwindow/dockpanels.h"

namespace kavro::mainwindow {

TCalcForm* MakeVolumeWindow() {
    auto* w = new Tobjfrm(CalcEnvironmentNow());
    auto* form = new TCalcForm(w, w->Controller().Kind().ModuleKind, [w] { return w->CanClose(); });
    form->setObjectName("objfrm");
    w->ChooseColour = [](QWidget* owner, std::int32_t colour) -> std::optional<std::int32_t> {
        Tcolor_dlg d(owner, colour < 0 ? Tcolor_dlg::NoColour : colour);
        if (d.DefaultBtn) d.DefaultBtn->setText("Brak");
        d.exec();
        if (!d.Accepted) return std::nullopt;
        return d.SelectedColor == Tcolor_dlg::NoColour ? -1 : d.SelectedColor;
    };
    w->Controller().RedrawMap = [w] { RedrawMapsOf(w->Controller().Env.Options.WorkTableName); };
    form->setProperty(kWindowSizeProperty, QSize(980, 560));
    // The model views open beside the volume window.
    w->OpenChild = [form](QWidget* child, std::uint8_t kind) {
        auto* main = qobject_cast<TMainForm*>(form->window());
        if (!main) {
            child->show();
            return;
        }
        auto* view = new TCalcForm(child, kind, nullptr);
        view->setObjectName(child->objectName());
        main->AddChild(view);
    };
    w->Frame().OnCloseRequest = [form] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) sub->close();
        else form->close();
    };
    return form;
}

TCalcForm* OpenVolumeTask(TMainForm& main, const std::string& path) {
    TCalcForm* w = MakeVolumeWindow();
    static_cast<Tobjfrm*>(w->Content())->OpenTask(path);
    main.AddChild(w);
    return w;
}

void RegisterVolumeWindow() {
    RegisterPanelCommand(CommandId::Obliczanieobjtoci1, [](TMainForm& form, const CommandEntry&) {
        form.AddChild(MakeVolumeWindow());
    });
}

void UnregisterVolumeWindow() { RegisterPanelCommand(CommandId::Obliczanieobjtoci1, {}); }

}  // namespace kavro::mainwindow
