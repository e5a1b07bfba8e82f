/*
 * Softens the target picture by an amount chosen on a slider. Execute takes a reduced copy of the
 * target, draws a first preview and runs the window modally. Each slider move repeats the preview
 * from that copy, and the target itself is changed after the window is accepted.
 */
#include "rastereditor/dialogs/TfrmApplyAntialias.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "rastereditor/dialogs/pixeleffects.h"
#include "rastereditor/drawing/effects.h"

namespace kavro::rdialogs {

TfrmApplyAntialias::TfrmApplyAntialias(QWidget* parent, rsurface::TSGDrawBox& box) : EffectPreviewWindow(parent, box) {
    setObjectName("frmApplyAntialias");
    setWindowTitle("Antialias");
    setWindowFlag(Qt::Tool, true);
    TrackBar = new QSlider(Qt::Horizontal, this);
    TrackBar->setObjectName("TrackBar");
    TrackBar->setRange(0, 25);
    TrackBar->setPageStep(5);
    MakeApplyCancel(ApplyBtn, CancelBtn);
    Preview = MakePreviewBox(this, "Preview");
    auto* top = new QHBoxLayout;
    top->addWidget(TrackBar, 1);
    top->addWidget(ApplyBtn);
    top->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Preview, 1);
    resize(337, 392);
    connect(TrackBar, &QSlider::valueChanged, this, &TfrmApplyAntialias::Refresh);
}

void TfrmApplyAntialias::Refresh() {
    if (reduced_.isNull()) return;
    // Work on a fresh copy each time. Otherwise the softening would add up with each slider move.
    QImage picture = reduced_.copy();
    rdraw::AntialiasBitmap(picture, TrackBar->value() * 4);
    ShowIn(Preview, std::move(picture));
}

bool TfrmApplyAntialias::Execute() {
    TakeReducedTarget(Preview);
    Refresh();
    if (exec() != QDialog::Accepted) return false;
    // The same factor as in the preview: position 25 gives 100. The full-size target therefore
    // gets the amount that was shown.
    const int amount = TrackBar->value() * 4;
    CommitEffect(box_, [amount](QImage& t) { rdraw::AntialiasBitmap(t, amount); }, true);
    return true;
}

bool ShowAntialiasWindow(QWidget* parent, rsurface::TSGDrawBox& box) {
    TfrmApplyAntialias window(parent, box);
    return window.Execute();
}

}  // namespace kavro::rdialogs
