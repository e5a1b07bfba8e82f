#pragma once
// The brightness window: a track bar of -25 to 25 tenths of the brightness
// step, previewed on a reduced copy of the target.
#include "rastereditor/dialogs/previewwindow.h"

class QSlider;

namespace kavro::rdialogs {

class TfrmApplyBrightness : public EffectPreviewWindow {
    Q_OBJECT
public:
    TfrmApplyBrightness(QWidget* parent, rsurface::TSGDrawBox& box);
    // Shows the window modally; "&Apply" runs the brightness on the target
    // as one undo step. True when applied.
    bool Execute();

    QSlider* TrackBar = nullptr;
    rsurface::TSGDrawBoxWidget* Preview = nullptr;
    QPushButton* ApplyBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    void Refresh();
};

// "Kontrast...": the window for 24- and 32-bit rasters, the message for the rest.
bool ShowBrightnessWindow(QWidget* parent, rsurface::TSGDrawBox& box);

}  // namespace kavro::rdialogs
