#pragma once
// The more-effects window "Efekty": contrast, lightening, saturation and
// darkening, the two blurs, pixelation, negative, tinting and noise, one
// page each, previewed on a reduced copy of the target.
#include <string>

#include "rastereditor/dialogs/pixeleffects.h"
#include "rastereditor/dialogs/previewwindow.h"

class QCheckBox;
class QLabel;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;

namespace kavro::rdialogs {

class TfrmApplyMore : public EffectPreviewWindow {
    Q_OBJECT
public:
    // palIni: the colour dialog's store.
    TfrmApplyMore(QWidget* parent, rsurface::TSGDrawBox& box, std::string palIni);
    // Shows the window modally; "Zatwierdź" runs the effect shown on the
    // target as one undo step. True when applied.
    bool Execute();
    // The effect the preview shows.
    const MoreEffect& Effect() const { return effect_; }

    QTabWidget* Pages = nullptr;
    QSlider* Contrast = nullptr;
    QSlider* Lighten = nullptr;
    QSlider* Saturate = nullptr;
    QSlider* Darken = nullptr;
    QRadioButton* SplitRadio = nullptr;
    QRadioButton* GaussRadio = nullptr;
    QSlider* BlurBar = nullptr;
    QSpinBox* MosaicX = nullptr;
    QSpinBox* MosaicY = nullptr;
    QPushButton* MosaicBtn = nullptr;
    QPushButton* InvertBtn = nullptr;
    QPushButton* ColourBtn = nullptr;
    QLabel* Swatch = nullptr;
    QPushButton* ColorizeBtn = nullptr;
    QSpinBox* NoiseSize = nullptr;
    QCheckBox* Mono = nullptr;
    QPushButton* NoiseBtn = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* BackBtn = nullptr;
    rsurface::TSGDrawBoxWidget* Preview = nullptr;

private:
    void Show(const MoreEffect& effect);
    void PictureChanged();
    void BlurChanged();
    void ChooseColour();
    void ShowSwatch();
    MoreEffect effect_;
    gdi::Colour colour_ = 0;
    std::string palIni_;
};

// "Więcej efektów ...".
bool ShowMoreEffectsWindow(QWidget* parent, rsurface::TSGDrawBox& box, const std::string& palIni);

}  // namespace kavro::rdialogs
