/*
 * Keeps one shared sketch window with a Trys_frm as its content. The hook set by
 * RegisterSketchWindow leads to ShowSketchWindow, which makes the window or reuses the open one
 * and activates it. Closing deletes the form, which empties the sketchWindow pointer, so the next
 * call builds a new window.
 */
#include "shell/mainwindow/sketchform.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "core/services/sketch/sketch.h"
#include "core/services/window/Trys_frm.h"
#include "settings/options.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/session/session.h"

namespace kavro::mainwindow {

namespace {
QPointer<TSketchForm> sketchWindow;
}

TSketchForm::TSketchForm(QWidget* parent) : TFormKavroMDI(parent) {
    ModuleKind = 15;
    setWindowTitle(QStringLiteral("Rysunek"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    content_ = new Trys_frm(this);
    box->addWidget(content_);
    content_->OnCloseRequest = [this] {
        // Closed from the event loop, not inside the activation that asked.
        QTimer::singleShot(0, this, [this] {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
            else close();
        });
    };
    resize(sizeHint());
}

TSketchForm::~TSketchForm() = default;

QSize TSketchForm::sizeHint() const { return {640, 480}; }

void TSketchForm::changeEvent(QEvent* e) {
    TFormKavroMDI::changeEvent(e);
    // setWindowTitle in the constructor already sends a change event here while content_ is still
    // null, so other event types must return before content_ is used.
    if (e->type() != QEvent::ActivationChange) return;
    if (isActiveWindow()) content_->FormActivate();
    else content_->FormDeactivate();
}

void TSketchForm::showEvent(QShowEvent* e) {
    TFormKavroMDI::showEvent(e);
    // ShowSketchWindow calls FormActivate again after showing, so a new window gets it more than
    // once and it must bear repeats.
    content_->FormActivate();
}

TSketchForm* ShowSketchWindow(TMainForm& main) {
    if (!sketchWindow) {
        sketchWindow = new TSketchForm;
        TSketchForm* w = sketchWindow;
        // Set once on creation: a later change of the option does not reach an open window from
        // here.
        w->Content()->XYDecimals = GlobalOptions->XYDecimals;
        // The guarded pointer turns null when the main window is destroyed, and coordinates
        // arriving after that are dropped.
        QPointer<TMainForm> m(&main);
        w->Content()->OnCoordinates = [m](const QString& x, const QString& y) {
            if (!m) return;
            if (QLabel* p = m->StatusPanel(3)) p->setText(x);
            if (QLabel* p = m->StatusPanel(4)) p->setText(y);
        };
        main.AddChild(w);
    }
    sketchWindow->show();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(sketchWindow->parentWidget())) {
        main.MdiArea()->setActiveSubWindow(sub);
        sub->show();
    }
    sketchWindow->Content()->FormActivate();
    return sketchWindow;
}

void RegisterSketchWindow() {
    kavro::sketch::SketchWindowHook() = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<TMainForm*>(w)) {
                ShowSketchWindow(*main);
                return;
            }
    };
}

}  // namespace kavro::mainwindow
