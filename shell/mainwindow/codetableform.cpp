/*
 * Shows the code dictionary in a document window and ties it to the point table windows of the
 * same main window. Hooks given to the Tfrmtabkod widget carry a chosen code to the windows of the
 * linked table, while the "CodeList" command of a point table links the open code windows to that
 * table. Both directions find their partners by walking the main window's children and checking
 * ModuleKind before the cast.
 */
#include "shell/mainwindow/codetableform.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include "core/codes/tkodk.h"
#include "core/codes/window/Tfrmtabkod.h"
#include "core/pointtable/pointtablecontroller.h"
#include "core/pointtable/window/Tfrmbaza.h"
#include "core/pointtable/window/commands.h"
#include "settings/options.h"
#include "shell/mainwindow/textcompare.h"
#include "shell/session/session.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/dockpanels.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/reportforms.h"

namespace kavro::mainwindow {

namespace {

TFormKavroMDI* documentOf(QMdiSubWindow* sub) { return sub ? qobject_cast<TFormKavroMDI*>(sub->widget()) : nullptr; }

}  // namespace

TCodeTableForm::TCodeTableForm(TMainForm& main, const std::string& linkedTable, QWidget* parent)
    : TFormKavroMDI(parent) {
    ModuleKind = CodeTableWindowKind;
    setObjectName("frmtabkod");
    // Without a dictionary the form stays empty and Content() returns null, which
    // OpenCodeTableWindow takes as failure.
    if (!CodeDictionary) return;
    kavro::codes::CodeTableHooks hooks;
    // The hooks hold a guarded pointer, so a call after the main window is gone does nothing and
    // ApplyCode returns false.
    QPointer<TMainForm> form(&main);
    hooks.ApplyCode = [form](const std::string& table, std::int32_t code, bool marked) {
        if (!form) return false;
        bool found = false;
        const auto children = form->ChildWindows();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            TFormKavroMDI* w = documentOf(it->data());
            // The kind must be tested before the static_cast below, which checks nothing itself.
            // Table names match without regard to case.
            if (!w || w->ModuleKind != PointTableWindowKind || !kavro::mainwindow::SameNoCase(w->TableName(), table)) continue;
            Tfrmbaza* t = static_cast<TPointTableForm*>(w)->Content();
            if (!t) continue;
            // The loop goes on after a hit, so several windows of one table all get the code; the
            // result is false only when none was reached.
            found = true;
            t->Controller().ApplyCode(code, marked);
            t->RefreshView();
        }
        return found;
    };
    hooks.ShowResults = [form] {
        if (form) ShowResultsForm(*form);
    };
    // Asks the options at each call, so a changed code set counts without reopening the window; 0
    // stands in when there are no options.
    hooks.CodeSet = [] { return GlobalOptions ? static_cast<int>(GlobalOptions->CodeSet) : 0; };
    content_ = new kavro::codes::Tfrmtabkod(*CodeDictionary, linkedTable, std::move(hooks), this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(content_);
    setWindowTitle(content_->windowTitle());
    connect(content_, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    connect(content_, &kavro::codes::Tfrmtabkod::closeRequested, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
        else close();
    });
    resize(640, 400);
}

TCodeTableForm::~TCodeTableForm() = default;

TCodeTableForm* OpenCodeTableWindow(TMainForm& main, const std::string& table) {
    auto* w = new TCodeTableForm(main, table);
    if (!w->Content()) {
        delete w;
        return nullptr;
    }
    // Set on the frame, which owns the form, so closing it frees both.
    if (QMdiSubWindow* sub = main.AddChild(w)) sub->setAttribute(Qt::WA_DeleteOnClose);
    return w;
}

void RegisterCodeTableWindow() {
    RegisterPanelCommand(CommandId::Kody2, [](TMainForm& form, const CommandEntry&) { OpenCodeTableWindow(form, ""); });
    kavro::pointtable::RegisterPointTableCommand("CodeList", [](Tfrmbaza& table) {
        auto* form = qobject_cast<TMainForm*>(table.window());
        if (!form) return;
        // Every open code window is linked anew; a new one only when none is open.
        bool any = false;
        for (const auto& sub : form->ChildWindows()) {
            TFormKavroMDI* w = documentOf(sub.data());
            if (!w || w->ModuleKind != CodeTableWindowKind) continue;
            if (auto* c = static_cast<TCodeTableForm*>(w)->Content()) {
                c->SetLinkedTable(table.TableName());
                // With several code windows open, the last one in the list ends up active.
                form->MdiArea()->setActiveSubWindow(sub.data());
                any = true;
            }
        }
        if (!any) OpenCodeTableWindow(*form, table.TableName());
    });
}

void UnregisterCodeTableWindow() {
    RegisterPanelCommand(CommandId::Kody2, {});
    kavro::pointtable::RegisterPointTableCommand("CodeList", {});
}

}  // namespace kavro::mainwindow
