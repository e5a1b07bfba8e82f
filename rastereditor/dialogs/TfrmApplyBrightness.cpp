/*
 * Lets the user pick a brightness change on a track bar, previews it on the reduced picture and
 * runs it on the real target once the dialog is accepted. Execute takes the reduced copy first,
 * and each bar move then reaches Refresh, which starts again from that copy. The full-size run
 * goes through CommitEffect with the value left on the bar.
 */
#include "rastereditor/dialogs/TfrmApplyBrightness.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "platform/ui/ui.h"
#include "rastereditor/dialogs/pixeleffects.h"
#include "rastereditor/drawing/effects.h"

namespace kavro::rdialogs {

TfrmApplyBrightness::TfrmApplyBrightness(QWidget* parent, rsurface::TSGDrawBox& box) : EffectPreviewWindow(parent, box) {
    setObjectName("frmApplyBrightness");
    setWindowTitle("Brightness");
    TrackBar = new QSlider(Qt::Horizontal, this);
    TrackBar->setObjectName("TrackBar");
    TrackBar->setRange(-25, 25);
    TrackBar->setValue(0);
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
    resize(380, 320);

    connect(TrackBar, &QSlider::valueChanged, this, &TfrmApplyBrightness::Refresh);
}

void TfrmApplyBrightness::Refresh() {
    // A fresh copy each time keeps successive bar moves from adding up. One bar step is 10 units,
    // so -3 on the bar asks for -30.
    QImage picture = reduced_.copy();
    rdraw::ChangeBrightness(picture, TrackBar->value() * 10);
    ShowIn(Preview, std::move(picture));
}

bool TfrmApplyBrightness::Execute() {
    TakeReducedTarget(Preview);
    Refresh();
    if (exec() != QDialog::Accepted) return false;
    const int delta = TrackBar->value() * 10;
    CommitEffect(box_, [delta](QImage& target) { rdraw::ChangeBrightness(target, delta); }, false);
    return true;
}

bool ShowBrightnessWindow(QWidget* parent, rsurface::TSGDrawBox& box) {
    // The test comes before the window is built, so a raster that fails it gets only the message.
    if (!rdraw::IsTrueColour(box.Raster)) {
        ui::showInformation("Operacja dostępna tylko dla bitmap o minimum 24 bitowej palecie barw!");
        return false;
    }
    TfrmApplyBrightness window(parent, box);
    return window.Execute();
}

}  // namespace kavro::rdialogs
