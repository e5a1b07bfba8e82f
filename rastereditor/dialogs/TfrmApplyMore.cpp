/*
 * Gathers several picture effects on tab pages and turns whatever the user last asked for into one
 * MoreEffect value. The sliders and buttons build such a value and hand it to Show, which stores
 * it in effect_ and redraws the preview from the reduced copy. Execute prepares that copy, runs
 * the dialog and, on acceptance, replays effect_ on the real target at scale 1.0. Since effect_
 * holds a single request, an effect from one page replaces that of another instead of stacking on
 * it.
 */
#include "rastereditor/dialogs/TfrmApplyMore.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "rastereditor/surface/colourdialog.h"

namespace kavro::rdialogs {

namespace TfrmApplyMore_detail {

// The bar starts at 0, which the picture and blur pages read as their lowest setting. max is in
// bar steps: the picture page multiplies them by 10, while the blur page takes them as they are.
QSlider* Bar(QWidget* parent, const char* name, int max) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(name);
    s->setRange(0, max);
    s->setPageStep(5);
    return s;
}

QSpinBox* Spin(QWidget* parent, const char* name, int value) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(0, 255);
    s->setValue(value);
    return s;
}

// Dialog buttons are auto-default in Qt, so Enter could press whichever has the focus. Turning
// that off leaves Enter to OkBtn, the default button.
QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

}  // namespace TfrmApplyMore_detail

using namespace TfrmApplyMore_detail;

TfrmApplyMore::TfrmApplyMore(QWidget* parent, rsurface::TSGDrawBox& box, std::string palIni)
    : EffectPreviewWindow(parent, box), palIni_(std::move(palIni)) {
    setObjectName("frmApplyMore");
    setWindowTitle("Efekty");
    Pages = new QTabWidget(this);
    Pages->setObjectName("Pages");

    auto* picture = new QWidget;
    auto* pl = new QFormLayout(picture);
    Contrast = Bar(picture, "Contrast", 25);
    Lighten = Bar(picture, "Lighten", 25);
    Saturate = Bar(picture, "Saturate", 25);
    Darken = Bar(picture, "Darken", 25);
    pl->addRow(QString::fromUtf8("Kontrast:"), Contrast);
    pl->addRow(QString::fromUtf8("Rozjaśnienie:"), Lighten);
    pl->addRow(QString::fromUtf8("Nasycenie:"), Saturate);
    pl->addRow(QString::fromUtf8("Przyciemnienie:"), Darken);
    Pages->addTab(picture, QString::fromUtf8("Obraz"));

    auto* blur = new QWidget;
    auto* bl = new QVBoxLayout(blur);
    SplitRadio = new QRadioButton(QString::fromUtf8("&rozszczepienie"), blur);
    SplitRadio->setObjectName("SplitRadio");
    // One of the two radio buttons has to start checked, because BlurChanged looks at GaussRadio
    // alone and takes anything else as the split blur.
    SplitRadio->setChecked(true);
    GaussRadio = new QRadioButton(QString::fromUtf8("&Gauss"), blur);
    GaussRadio->setObjectName("GaussRadio");
    // The 50 is only a starting limit; Execute sets the maximum again from the size of the target.
    BlurBar = Bar(blur, "BlurBar", 50);
    bl->addWidget(SplitRadio);
    bl->addWidget(GaussRadio);
    bl->addWidget(BlurBar);
    bl->addStretch();
    Pages->addTab(blur, QString::fromUtf8("Rozmycie"));

    auto* mosaic = new QWidget;
    auto* ml = new QFormLayout(mosaic);
    MosaicX = Spin(mosaic, "MosaicX", 5);
    MosaicY = Spin(mosaic, "MosaicY", 5);
    MosaicBtn = Button(mosaic, "MosaicBtn", "&Zastosuj");
    ml->addRow(QString::fromUtf8("&w poziomie:"), MosaicX);
    ml->addRow(QString::fromUtf8("&w pionie :"), MosaicY);
    ml->addRow(MosaicBtn);
    Pages->addTab(mosaic, QString::fromUtf8("Pikselizacja"));

    auto* invert = new QWidget;
    auto* il = new QVBoxLayout(invert);
    InvertBtn = Button(invert, "InvertBtn", "&Zastosuj");
    il->addWidget(InvertBtn);
    il->addStretch();
    Pages->addTab(invert, QString::fromUtf8("Inwersja"));

    auto* tint = new QWidget;
    auto* tl = new QVBoxLayout(tint);
    ColourBtn = Button(tint, "ColourBtn", "Choose pen color");
    Swatch = new QLabel(tint);
    Swatch->setObjectName("Swatch");
    Swatch->setFixedSize(40, 20);
    Swatch->setAutoFillBackground(true);
    ColorizeBtn = Button(tint, "ColorizeBtn", "&Zastosuj");
    auto* row = new QHBoxLayout;
    row->addWidget(ColourBtn);
    row->addWidget(Swatch);
    row->addStretch();
    tl->addWidget(new QLabel(QString::fromUtf8("Zamień wszystkie kolory na odcienie:"), tint));
    tl->addLayout(row);
    tl->addWidget(ColorizeBtn);
    tl->addStretch();
    Pages->addTab(tint, QString::fromUtf8("Modyfikacja kolorów"));

    auto* noise = new QWidget;
    auto* nl = new QFormLayout(noise);
    NoiseSize = Spin(noise, "NoiseSize", 100);
    Mono = new QCheckBox("Mono", noise);
    Mono->setObjectName("Mono");
    NoiseBtn = Button(noise, "NoiseBtn", "&Zastosuj");
    nl->addRow(QString::fromUtf8("Wielkość:"), NoiseSize);
    nl->addRow(Mono);
    nl->addRow(NoiseBtn);
    Pages->addTab(noise, QString::fromUtf8("Szum"));

    OkBtn = new QPushButton(QString::fromUtf8("Zatwierdź"), this);
    OkBtn->setObjectName("OkBtn");
    OkBtn->setDefault(true);
    CancelBtn = Button(this, "CancelBtn", "Anuluj");
    BackBtn = Button(this, "BackBtn", "&Wróć");
    Preview = MakePreviewBox(this, "Preview");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BackBtn);
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages);
    layout->addWidget(Preview, 1);
    layout->addLayout(buttons);
    resize(520, 560);

    // The signals are connected after the starting values are set, so building the window does not
    // run an effect before Execute has taken the reduced copy. The four bars share one slot
    // because their values are combined in a single effect.
    for (QSlider* s : {Contrast, Lighten, Saturate, Darken})
        connect(s, &QSlider::valueChanged, this, &TfrmApplyMore::PictureChanged);
    connect(BlurBar, &QSlider::valueChanged, this, &TfrmApplyMore::BlurChanged);
    connect(MosaicBtn, &QPushButton::clicked, this, [this] {
        MoreEffect e;
        e.kind = MoreEffect::Mosaic;
        e.cellWidth = MosaicX->value();
        e.cellHeight = MosaicY->value();
        Show(e);
    });
    connect(InvertBtn, &QPushButton::clicked, this, [this] {
        MoreEffect e;
        e.kind = MoreEffect::Invert;
        Show(e);
    });
    connect(ColourBtn, &QPushButton::clicked, this, &TfrmApplyMore::ChooseColour);
    connect(ColorizeBtn, &QPushButton::clicked, this, [this] {
        MoreEffect e;
        e.kind = MoreEffect::Colorize;
        e.colour = colour_;
        Show(e);
    });
    // The seed comes from the window's address, so it stays the same for as long as the window
    // lives, and the lowest bit is set to keep it from being 0. It travels inside the effect, so
    // the run on the target gets the number the preview used.
    connect(NoiseBtn, &QPushButton::clicked, this, [this] {
        MoreEffect e;
        e.kind = MoreEffect::Noise;
        e.noise = NoiseSize->value();
        e.mono = Mono->isChecked();
        // The same noise on the preview and on the target.
        e.seed = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(this) >> 4) | 1u;
        Show(e);
    });
    // A default MoreEffect has kind None, so the preview returns to the plain reduced picture and
    // an accept after it changes no pixels.
    connect(BackBtn, &QPushButton::clicked, this, [this] { Show(MoreEffect{}); });
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    ShowSwatch();
}

// Stores the request before drawing, because Execute later commits effect_ and the two must agree.
// The picture is copied from reduced_ on each call, so trying ten effects in a row never degrades
// the preview. scale_ goes along so that lengths in pixels, such as mosaic cells, shrink with the
// picture.
void TfrmApplyMore::Show(const MoreEffect& effect) {
    effect_ = effect;
    QImage picture = reduced_.copy();
    RunMoreEffect(picture, effect_, scale_);
    ShowIn(Preview, std::move(picture));
}

// Reads all four bars whichever one moved, so the settings of this page add up in one effect. A
// bar at its end, 25, gives 250, which stays within the 0 to 255 amounts the effects divide by.
void TfrmApplyMore::PictureChanged() {
    MoreEffect e;
    e.kind = MoreEffect::Picture;
    e.contrast = Contrast->value() * 10;
    e.lighten = Lighten->value() * 10;
    e.saturate = Saturate->value() * 10;
    e.darken = Darken->value() * 10;
    Show(e);
}

void TfrmApplyMore::BlurChanged() {
    MoreEffect e;
    e.kind = MoreEffect::Blur;
    e.gauss = GaussRadio->isChecked();
    e.blur = BlurBar->value();
    Show(e);
}

// Changes only the stored colour and its swatch. The tint itself is made by ColorizeBtn, which
// reads colour_ at the moment of the click.
void TfrmApplyMore::ChooseColour() {
    rsurface::TFormcolor dialog(palIni_, this);
    rsurface::ColourValue chosen = colour_;
    if (dialog.Execute(colour_, chosen) == 1) {
        // The mask keeps the three colour bytes and drops the top one, so colour_ is a plain
        // 24-bit value.
        colour_ = chosen & 0xFFFFFF;
        ShowSwatch();
    }
}

void TfrmApplyMore::ShowSwatch() {
    QPalette p = Swatch->palette();
    // The label fills its own background, and that fill uses the Window role, so changing this
    // role is what recolours the swatch.
    p.setColor(QPalette::Window, QColor(rsurface::RedOf(colour_), rsurface::GreenOf(colour_), rsurface::BlueOf(colour_)));
    Swatch->setPalette(p);
}

bool TfrmApplyMore::Execute() {
    TakeReducedTarget(Preview);
    const QImage& target = EffectTarget(box_);
    // The blur offset must stay below both sides of the picture: a target of 30 by 20 gives a
    // maximum of 19. The outer max keeps the limit at 0 for a picture one pixel wide or an empty
    // one, where the subtraction would give 0 or -1.
    BlurBar->setMaximum(std::max(0, std::min(target.width() - 1, target.height() - 1)));
    // Starts from no effect, so the first preview is the untouched copy and effect_ has a known
    // value if the user accepts at once.
    Show(MoreEffect{});
    Pages->setCurrentIndex(Pages->count() - 1);
    if (exec() != QDialog::Accepted) return false;
    const MoreEffect chosen = effect_;
    // Scale 1.0 makes the lengths count in real pixels here, unlike in the preview. The lambda may
    // hold chosen by reference because CommitEffect calls it before returning.
    CommitEffect(box_, [&chosen](QImage& t) { RunMoreEffect(t, chosen, 1.0); }, true);
    return true;
}

bool ShowMoreEffectsWindow(QWidget* parent, rsurface::TSGDrawBox& box, const std::string& palIni) {
    TfrmApplyMore window(parent, box, palIni);
    return window.Execute();
}

}  // namespace kavro::rdialogs
