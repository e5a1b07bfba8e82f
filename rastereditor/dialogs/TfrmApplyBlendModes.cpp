/*
 * Blends a second picture into the target with a mode picked from a list. The target is shown
 * reduced on the left and the blend picture, loaded from a file, on the right. Choosing a mode
 * blends reduced copies of both for the preview and remembers the mode. When the window is
 * accepted, Execute repeats the blend on the full-size target with the full-size picture.
 */
#include "rastereditor/dialogs/TfrmApplyBlendModes.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "platform/ui/ui.h"
#include "rastereditor/dialogs/pixeleffects.h"
#include "rastereditor/drawing/effects.h"
#include "rastereditor/files/rasterfiles.h"

namespace kavro::rdialogs {

TfrmApplyBlendModes::TfrmApplyBlendModes(QWidget* parent, rsurface::TSGDrawBox& box) : EffectPreviewWindow(parent, box) {
    setObjectName("frmApplyBlendModes");
    setWindowTitle("Blend modes");
    setWindowFlag(Qt::Tool, true);
    Modes = new QComboBox(this);
    Modes->setObjectName("Modes");
    // The item's index is passed on as the mode number, so the items have to stay in the order of
    // BlendModeNames.
    for (const char* name : rdraw::BlendModeNames()) Modes->addItem(QString::fromUtf8(name));
    auto* modeLabel = new QLabel("Blend mode :", this);
    modeLabel->setBuddy(Modes);
    MakeApplyCancel(ApplyBtn, CancelBtn);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    auto* left = new QWidget(splitter);
    auto* ll = new QVBoxLayout(left);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(new QLabel("Base Image", left));
    Base = MakePreviewBox(left, "Base");
    ll->addWidget(Base, 1);
    auto* right = new QWidget(splitter);
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    LoadBtn = new QPushButton("Load &Blend Image...", right);
    LoadBtn->setObjectName("LoadBtn");
    LoadBtn->setAutoDefault(false);
    ZoomAllBtn = new QToolButton(right);
    ZoomAllBtn->setObjectName("ZoomAllBtn");
    ZoomAllBtn->setAutoRaise(true);
    ZoomAllBtn->setText("[ ]");
    ZoomAllBtn->setToolTip("Zoom all");
    auto* bar = new QHBoxLayout;
    bar->addWidget(LoadBtn);
    bar->addWidget(ZoomAllBtn);
    bar->addStretch();
    rl->addLayout(bar);
    Blend = MakePreviewBox(right, "Blend");
    rl->addWidget(Blend, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(modeLabel);
    top->addWidget(Modes, 1);
    top->addWidget(ApplyBtn);
    top->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    resize(582, 392);

    // activated comes from a choice by the user and not from setCurrentIndex, so resetting the
    // list in Execute starts no preview.
    connect(Modes, &QComboBox::activated, this, &TfrmApplyBlendModes::Refresh);
    connect(LoadBtn, &QPushButton::clicked, this, &TfrmApplyBlendModes::AskBlendPicture);
    connect(ZoomAllBtn, &QToolButton::clicked, this, [this] {
        Blend->Box().ZoomAll();
        Blend->update();
    });
}

void TfrmApplyBlendModes::Refresh(int mode) {
    const QImage& blend = Blend->Box().Raster;
    // Both pictures are needed. The mode is stored after this check, so a choice made without a
    // blend picture leaves mode_ as it was.
    if (reduced_.isNull() || blend.isNull()) return;
    mode_ = mode;
    QImage base = reduced_.copy();
    // The blend picture reduced as the target was.
    const QImage small = scale_ >= 1.0 ? blend
                                       : ReducedCopy(blend, QSize(std::max(1, static_cast<int>(std::ceil(blend.width() * scale_))),
                                                                  std::max(1, static_cast<int>(std::ceil(blend.height() * scale_)))));
    // Both pictures start at the top left corner, as in the commit. Reducing by the same scale
    // keeps them in register: at 0.25 a 10 x 3 blend picture becomes 3 x 1, rounded up and at
    // least one pixel each way.
    rdraw::BlendBitmaps(base, small, QPoint(0, 0), mode);
    ShowIn(Base, std::move(base));
}

// On failure an error is shown and the blend picture loaded earlier stays. The general text with
// the path is used when the loader gives no reason.
bool TfrmApplyBlendModes::LoadBlendPicture(const std::string& path) {
    rastereditor::RasterLoad load = rastereditor::LoadRasterFile(path);
    if (!load.Loaded()) {
        ui::showError(load.Error.empty() ? "Nie można odczytać pliku " + path : load.Error);
        return false;
    }
    Blend->Box().SetBitmap(std::move(load.Image));
    Blend->Box().ShowGrid = box_.ShowGrid;
    Blend->Box().ZoomAll();
    Blend->update();
    return true;
}

void TfrmApplyBlendModes::AskBlendPicture() {
    QFileDialog dialog(this, "Choose image", QString(), "Windows bitmap (*.bmp)");
    dialog.setObjectName("ChooseImage");
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix("Bmp");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    LoadBlendPicture(dialog.selectedFiles().front().toStdString());
}

bool TfrmApplyBlendModes::Execute() {
    TakeReducedTarget(Base);
    // Shows the target unblended until a mode is chosen.
    Base->Box().SetBitmap(reduced_.copy());
    Blend->Box().ZoomAll();
    Modes->setCurrentIndex(0);
    if (exec() != QDialog::Accepted) return false;
    const int mode = mode_;
    // The picture as loaded, not the reduced one the preview used, because the commit works on the
    // full-size target.
    const QImage blend = Blend->Box().Raster;
    CommitEffect(box_, [mode, &blend](QImage& t) {
        // A negative mode leaves the pixels as they are.
        if (mode >= 0) rdraw::BlendBitmaps(t, blend, QPoint(0, 0), mode);
    }, false);
    return true;
}

bool ShowBlendModesWindow(QWidget* parent, rsurface::TSGDrawBox& box) {
    TfrmApplyBlendModes window(parent, box);
    return window.Execute();
}

}  // namespace kavro::rdialogs
