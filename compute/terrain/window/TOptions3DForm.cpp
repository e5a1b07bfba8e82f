/*
 * Lets the user change a model view's axes, ticks, ranges caption, translucency and background,
 * with a button that picks and shows a colour. ShowForView copies the scene's state into the
 * controls, remembers it and runs the dialog; handlers write to the live scene, so choices show
 * while the dialog is open. view_ links the two: while it is null, the handlers leave the scene
 * alone.
 */
#include "compute/terrain/window/TOptions3DForm.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "compute/terrain/window/TGLVisir_frm.h"

namespace {

// Red is the low byte, as in the scene's colours. This and options3dRgb undo each other: red 255,
// green 128, blue 0 is 0x0080FF.
QColor options3dColor(std::uint32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

std::uint32_t options3dRgb(const QColor& c) {
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
           (static_cast<std::uint32_t>(c.blue()) << 16);
}

}  // namespace

TColorPickButton::TColorPickButton(QWidget* parent) : QPushButton(parent) {
    dialog_ = new QColorDialog(this);
    dialog_->setOption(QColorDialog::DontUseNativeDialog);
    setMinimumSize(40, 24);
    // The dialog starts from the button's colour each time, so a colour tried and then cancelled
    // does not linger. Only acceptance reaches SetColor.
    connect(this, &QPushButton::clicked, this, [this] {
        dialog_->setCurrentColor(options3dColor(color_));
        if (dialog_->exec() == QDialog::Accepted) SetColor(options3dRgb(dialog_->currentColor()));
    });
}

// Emits for calls from code as well as for picked colours, but not when the colour stays the same.
// set_ lets the first call through whatever color_ holds. color_ must be stored before
// paintSwatch, which reads it.
void TColorPickButton::SetColor(std::uint32_t rgb) {
    rgb &= 0xFFFFFF;
    if (set_ && rgb == color_) return;
    set_ = true;
    color_ = rgb;
    dialog_->setCurrentColor(options3dColor(rgb));
    paintSwatch();
    emit OnChangeColor(rgb);
}

void TColorPickButton::resizeEvent(QResizeEvent* e) {
    QPushButton::resizeEvent(e);
    paintSwatch();
}

// The swatch is an icon 8 pixels smaller than the button each way: 40 by 24 gives 32 by 16. The
// minimum of 1 avoids an empty pixmap on a tiny button. Until a colour is set it has the button's
// own shade.
void TColorPickButton::paintSwatch() {
    const QSize s(std::max(1, width() - 8), std::max(1, height() - 8));
    QPixmap swatch(s);
    swatch.fill(set_ ? options3dColor(color_) : palette().button().color());
    setIcon(QIcon(swatch));
    setIconSize(s);
}

TOptions3DForm::TOptions3DForm(QWidget* parent) : QDialog(parent) {
    setObjectName("Options3DForm");
    setWindowTitle("Opcje");
    auto* layout = new QVBoxLayout(this);
    auto* axes = new QGroupBox("Osie:", this);
    auto* al = new QVBoxLayout(axes);
    HalfCheck = new QCheckBox("widoczne", axes);
    HalfCheck->setObjectName("HalfCheck");
    TicksCheck = new QCheckBox("opis", axes);
    TicksCheck->setObjectName("TicksCheck");
    al->addWidget(HalfCheck);
    al->addWidget(TicksCheck);
    layout->addWidget(axes);
    ShowDiapasonesCheck = new QCheckBox("pokaż zakresy", this);
    ShowDiapasonesCheck->setObjectName("ShowDiapasonesCheck");
    TranslucentCheck = new QCheckBox("przeźroczystość", this);
    TranslucentCheck->setObjectName("TranslucentCheck");
    layout->addWidget(ShowDiapasonesCheck);
    layout->addWidget(TranslucentCheck);
    auto* bg = new QGroupBox("Kolor tła:", this);
    auto* bl = new QHBoxLayout(bg);
    BackgroundColorBtn = new TColorPickButton(bg);
    BackgroundColorBtn->setObjectName("BackgroundColorBtn");
    // Done before OnChangeColor is connected, so this first colour reaches no view.
    BackgroundColorBtn->SetColor(0x000000);
    bl->addWidget(BackgroundColorBtn);
    layout->addWidget(bg);
    auto* buttons = new QHBoxLayout;
    OkBtn = new QPushButton("OK", this);
    OkBtn->setObjectName("OkBtn");
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton("Anuluj", this);
    CancelBtn->setObjectName("CancelBtn");
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    // Must follow the last control, since the size hint counts only what the layout already holds.
    setFixedSize(sizeHint());

    // clicked, unlike toggled, is not emitted by setChecked, so filling the boxes in ShowForView
    // does not run these handlers.
    connect(HalfCheck, &QCheckBox::clicked, this, [this] { HalfCheckClick(); });
    connect(TicksCheck, &QCheckBox::clicked, this, [this] { TicksCheckClick(); });
    connect(ShowDiapasonesCheck, &QCheckBox::clicked, this, [this] {
        if (!view_) return;
        view_->Scene().RangesVisible = ShowDiapasonesCheck->isChecked();
        view_->Redraw();
    });
    connect(TranslucentCheck, &QCheckBox::clicked, this, [this] {
        if (!view_) return;
        view_->Scene().Translucent = TranslucentCheck->isChecked();
        view_->Redraw();
    });
    connect(BackgroundColorBtn, &TColorPickButton::OnChangeColor, this, [this](std::uint32_t rgb) {
        if (view_) view_->SetBackgroundColor(rgb);
    });
    connect(OkBtn, &QPushButton::clicked, this, [this] {
        OkBtnClick();
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        CancelBtnClick();
        reject();
    });
}

// `view` must not be null. Clearing view_ matters for the colour button, whose SetColor emits even
// when called from code. The state is copied before exec, because the handlers change the scene
// while it runs. Returns the dialog's accept or reject code.
int TOptions3DForm::ShowForView(TGLVisir_frm* view) {
    view_ = nullptr;  // setting the controls changes nothing yet
    const kavro::terrain::view3d::Scene3D& s = view->Scene();
    axes_ = s.AxesVisible;
    ticks_ = s.TicksVisible;
    translucent_ = s.Translucent;
    background_ = s.Background;
    ranges_ = s.RangesVisible;
    HalfCheck->setChecked(axes_);
    TicksCheck->setChecked(ticks_);
    TranslucentCheck->setChecked(translucent_);
    ShowDiapasonesCheck->setChecked(ranges_);
    BackgroundColorBtn->SetColor(background_);
    view_ = view;
    const int result = exec();
    if (view_) view_->Redraw();
    return result;
}

// Passes the ticks along with the axes, so a tick choice made while the axes were hidden takes
// effect here.
void TOptions3DForm::HalfCheckClick() {
    if (!view_) return;
    view_->Scene().SetAxesVisible(HalfCheck->isChecked());
    view_->Scene().SetTicksVisible(TicksCheck->isChecked());
    view_->Redraw();
}

// With the axes off the choice stays in the box only, until HalfCheckClick or OkBtnClick applies
// it.
void TOptions3DForm::TicksCheckClick() {
    if (!view_ || !HalfCheck->isChecked()) return;
    view_->Scene().SetTicksVisible(TicksCheck->isChecked());
    view_->Redraw();
}

// Applies the tick box even when the axes are off. SetBackgroundColor comes last because it ends
// in a Redraw, which also covers the two settings before it.
void TOptions3DForm::OkBtnClick() {
    if (!view_) return;
    view_->Scene().SetAxesVisible(HalfCheck->isChecked());
    view_->Scene().SetTicksVisible(TicksCheck->isChecked());
    view_->SetBackgroundColor(BackgroundColorBtn->Color());
}

// Puts back the values ShowForView remembered, again ending with the call that redraws.
void TOptions3DForm::CancelBtnClick() {
    if (!view_) return;
    view_->Scene().SetAxesVisible(axes_);
    view_->Scene().SetTicksVisible(ticks_);
    view_->SetBackgroundColor(background_);
}
