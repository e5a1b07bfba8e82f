#pragma once
// The antialias window: a track bar of 0 to 25 (amounts in steps of 4),
// previewed on a reduced copy.
#include "rastereditor/dialogs/previewwindow.h"

class QSlider;

namespace kavro::rdialogs {

class TfrmApplyAntialias : public EffectPreviewWindow {
    Q_OBJECT
public:
    TfrmApplyAntialias(QWidget* parent, rsurface::TSGDrawBox& box);
    // Shows the window modally; "&Apply" softens the target as one undo step.
    bool Execute();

    QSlider* TrackBar = nullptr;
    QPushButton* ApplyBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    rsurface::TSGDrawBoxWidget* Preview = nullptr;

private:
    void Refresh();
};

// "&Antialias...".
bool ShowAntialiasWindow(QWidget* parent, rsurface::TSGDrawBox& box);

}  // namespace kavro::rdialogs
