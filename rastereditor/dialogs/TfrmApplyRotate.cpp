/*
 * Turns the target by a multiple of ten degrees, with a chosen colour for the background. Refresh
 * turns the reduced copy for the preview on each bar move, while Execute does the real turn after
 * the dialog is accepted. That turn takes one of two paths: a floating selection goes through
 * CommitEffect, and the raster goes through RotateRaster together with the georeference. The
 * background is held as a QRgb and converted only around the colour dialog.
 */
#include "rastereditor/dialogs/TfrmApplyRotate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "platform/ui/ui.h"
#include "rastereditor/dialogs/pixeleffects.h"
#include "rastereditor/surface/colourdialog.h"
#include "rastereditor/transform/rastertransform.h"

namespace kavro::rdialogs {

// The georeference is kept by reference, so it must outlive the window; RotateRaster receives it
// after the dialog closes.
TfrmApplyRotate::TfrmApplyRotate(QWidget* parent, rsurface::TSGDrawBox& box, rastereditor::EditorGeoref& georef,
                                 std::string palIni)
    : EffectPreviewWindow(parent, box), georef_(georef), palIni_(std::move(palIni)) {
    setObjectName("frmApplyRotate");
    setWindowTitle("Rotate");
    setWindowFlag(Qt::Tool, true);
    TrackBar = new QSlider(Qt::Horizontal, this);
    TrackBar->setObjectName("TrackBar");
    TrackBar->setRange(0, 36);
    // A page step is 9 bar steps, so a click beside the handle turns by a right angle.
    TrackBar->setPageStep(9);
    ColourBtn = new QPushButton(this);
    ColourBtn->setObjectName("ColourBtn");
    ColourBtn->setAutoDefault(false);
    ColourBtn->setToolTip(QString::fromUtf8("Kolor tła"));
    Swatch = new QLabel(this);
    Swatch->setObjectName("Swatch");
    Swatch->setFixedSize(24, 16);
    Swatch->setAutoFillBackground(true);
    MakeApplyCancel(ApplyBtn, CancelBtn);
    Preview = MakePreviewBox(this, "Preview");
    // The layout makes the swatch a child of the button, so a click on the colour reaches the
    // button.
    auto* colour = new QHBoxLayout(ColourBtn);
    colour->setContentsMargins(4, 2, 4, 2);
    colour->addWidget(Swatch);
    ColourBtn->setMinimumWidth(40);

    auto* top = new QHBoxLayout;
    top->addWidget(TrackBar, 1);
    top->addWidget(ColourBtn);
    top->addWidget(ApplyBtn);
    top->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Preview, 1);
    resize(378, 318);

    connect(TrackBar, &QSlider::valueChanged, this, &TfrmApplyRotate::Refresh);
    connect(ColourBtn, &QPushButton::clicked, this, &TfrmApplyRotate::ChooseColour);
}

void TfrmApplyRotate::Refresh() {
    // An empty target leaves nothing to turn.
    if (reduced_.isNull()) return;
    ShowIn(Preview, TurnedPicture(reduced_, TrackBar->value() * 10.0, background_));
}

void TfrmApplyRotate::ChooseColour() {
    rsurface::TFormcolor dialog(palIni_, this);
    // The dialog works with ColourValue and the window with QRgb, so the colour is passed channel
    // by channel instead of by casting the number.
    const rsurface::ColourValue old = rsurface::MakeColour(qRed(background_), qGreen(background_), qBlue(background_));
    rsurface::ColourValue chosen = old;
    if (dialog.Execute(old, chosen) == 1) {
        background_ = qRgb(rsurface::RedOf(chosen), rsurface::GreenOf(chosen), rsurface::BlueOf(chosen));
        ShowSwatch();
    }
}

void TfrmApplyRotate::ShowSwatch() {
    QPalette p = Swatch->palette();
    p.setColor(QPalette::Window, QColor::fromRgb(background_));
    Swatch->setPalette(p);
}

bool TfrmApplyRotate::Execute() {
    background_ = box_.BackgroundColor;
    ShowSwatch();
    TakeReducedTarget(Preview);
    Refresh();
    if (exec() != QDialog::Accepted) return false;
    const double degrees = TrackBar->value() * 10.0;
    const QRgb background = background_;
    if (box_.FloatSel) {
        // The turn may give a bitmap of another size, so it replaces the selection's bitmap
        // instead of writing into it.
        CommitEffect(box_, [&](QImage& t) { t = TurnedPicture(t, degrees, background); }, false);
        return true;
    }
    // An empty text means success. Otherwise the text is shown and the window counts as not
    // applied.
    const std::string error = rastereditor::RotateRaster(box_, georef_, degrees, background);
    if (!error.empty()) {
        ui::showError(error);
        return false;
    }
    return true;
}

bool ShowRotateWindow(QWidget* parent, rsurface::TSGDrawBox& box, rastereditor::EditorGeoref& georef,
                      const std::string& palIni) {
    TfrmApplyRotate window(parent, box, georef, palIni);
    return window.Execute();
}

}  // namespace kavro::rdialogs
