/*
 * Gives the effect windows their common parts: preview boxes, the two closing buttons and the
 * reduced copy of the target that previews are computed from. TakeReducedTarget measures the
 * preview widget, so that widget has to sit in the window's layout beforehand; it sets scale_ and
 * reduced_ from the same area, and the two belong together. ShowIn hands a picture to a box and
 * zooms to it, and showEvent repeats the zoom when the widgets have their final sizes.
 */
#include "rastereditor/dialogs/previewwindow.h"

#include <QPushButton>

#include <QApplication>
#include <QLayout>
#include <QPalette>
#include <QResizeEvent>
#include <algorithm>

#include "rastereditor/dialogs/pixeleffects.h"

namespace kavro::rdialogs {

EffectPreviewWindow::EffectPreviewWindow(QWidget* parent, rsurface::TSGDrawBox& box) : QDialog(parent), box_(box) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);
}

rsurface::TSGDrawBoxWidget* EffectPreviewWindow::MakePreviewBox(QWidget* parent, const char* name) {
    auto* w = new rsurface::TSGDrawBoxWidget(parent);
    w->setObjectName(name);
    w->Box().ShowGrid = false;
    w->Box().BackgroundColor = QApplication::palette().color(QPalette::Button).rgb();
    w->setMinimumSize(64, 64);
    w->setFocusPolicy(Qt::NoFocus);
    return w;
}

void EffectPreviewWindow::ShowIn(rsurface::TSGDrawBoxWidget* preview, QImage picture) {
    preview->Box().SetBitmap(std::move(picture));
    preview->Box().ZoomAll();
    preview->update();
}

void EffectPreviewWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    for (auto* preview : findChildren<rsurface::TSGDrawBoxWidget*>()) {
        // Sent by hand with equal old and new sizes, the event runs the widget's resize handling
        // at once, before ZoomAll.
        QResizeEvent resize(preview->size(), preview->size());
        QApplication::sendEvent(preview, &resize);
        preview->Box().ZoomAll();
        preview->update();
    }
}

void EffectPreviewWindow::TakeReducedTarget(rsurface::TSGDrawBoxWidget* preview) {
    if (layout()) layout()->activate();
    // Room for both scroll bars is taken off: a preview 200 wide with a bar hint of 16 leaves 184.
    // The floor of 32 keeps the area positive.
    const QSize area(std::max(32, preview->width() - preview->VerticalBar()->sizeHint().width()),
                     std::max(32, preview->height() - preview->HorizontalBar()->sizeHint().height()));
    const QImage& target = EffectTarget(box_);
    scale_ = PreviewScale(target.size(), area);
    reduced_ = ReducedCopy(target, area);
}

void EffectPreviewWindow::MakeApplyCancel(QPushButton*& apply, QPushButton*& cancel) {
    apply = new QPushButton("&Apply", this);
    apply->setObjectName("ApplyBtn");
    apply->setDefault(true);
    cancel = new QPushButton("&Cancel", this);
    cancel->setObjectName("CancelBtn");
    // Without auto-default a focused Cancel does not take Return over from Apply.
    cancel->setAutoDefault(false);
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace kavro::rdialogs
