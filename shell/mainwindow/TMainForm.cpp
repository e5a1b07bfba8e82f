#include "shell/mainwindow/TMainForm.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShowEvent>

#include "shell/mainwindow/TFormKavroMDI.h"
#include "shell/mainwindow/commandswidgets.h"

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName("MainForm");
    setWindowTitle(ApplicationTitle);
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName("MdiArea");
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    resize(1024, 720);
    kavro::mainwindow::InstallMainCommands(*this);
}

TMainForm::~TMainForm() = default;

TFormKavroMDI* TMainForm::ActiveChild() const {
    QMdiSubWindow* sub = mdi_->activeSubWindow();
    return sub ? qobject_cast<TFormKavroMDI*>(sub->widget()) : nullptr;
}

void TMainForm::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (!shownOnce_ && !e->spontaneous()) {
        shownOnce_ = true;
        emit FirstShown();
    }
}
