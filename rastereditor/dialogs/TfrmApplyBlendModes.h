#pragma once
// The blend-mode window: a picture blended into the target in one of the
// 30 modes, the base preview on a reduced copy of the target beside the
// blend picture.
#include "rastereditor/dialogs/previewwindow.h"

class QComboBox;
class QToolButton;

namespace kavro::rdialogs {

class TfrmApplyBlendModes : public EffectPreviewWindow {
    Q_OBJECT
public:
    TfrmApplyBlendModes(QWidget* parent, rsurface::TSGDrawBox& box);
    // Shows the window modally; "&Apply" blends the picture into the target
    // in the mode clicked last, as one undo step. True when applied.
    bool Execute();
    // The blend picture from a file, shown whole; false (with the message)
    // when it cannot be read, nothing changed.
    bool LoadBlendPicture(const std::string& path);

    QComboBox* Modes = nullptr;
    QPushButton* LoadBtn = nullptr;
    QToolButton* ZoomAllBtn = nullptr;
    QPushButton* ApplyBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    rsurface::TSGDrawBoxWidget* Base = nullptr;
    rsurface::TSGDrawBoxWidget* Blend = nullptr;

private:
    void Refresh(int mode);
    void AskBlendPicture();
    int mode_ = -1;  // none clicked yet
};

// "&Blend modes...".
bool ShowBlendModesWindow(QWidget* parent, rsurface::TSGDrawBox& box);

}  // namespace kavro::rdialogs
