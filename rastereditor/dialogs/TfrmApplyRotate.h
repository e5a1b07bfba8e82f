#pragma once
// The rotation window: a track bar of 0 to 36 tens of degrees and the
// colour of the uncovered corners, previewed on a reduced copy.
#include <string>

#include "rastereditor/dialogs/previewwindow.h"
#include "rastereditor/files/sidefiles.h"

class QLabel;
class QSlider;

namespace kavro::rdialogs {

class TfrmApplyRotate : public EffectPreviewWindow {
    Q_OBJECT
public:
    TfrmApplyRotate(QWidget* parent, rsurface::TSGDrawBox& box, rastereditor::EditorGeoref& georef, std::string palIni);
    // Shows the window modally. "&Apply" turns the floating selection's
    // bitmap, or the raster through the raster turn (which keeps or drops
    // the georeference), as one undo step. True when applied.
    bool Execute();
    QRgb Background() const { return background_; }

    QSlider* TrackBar = nullptr;
    QPushButton* ColourBtn = nullptr;
    QLabel* Swatch = nullptr;
    QPushButton* ApplyBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    rsurface::TSGDrawBoxWidget* Preview = nullptr;

private:
    void Refresh();
    void ChooseColour();
    void ShowSwatch();
    rastereditor::EditorGeoref& georef_;
    std::string palIni_;
    QRgb background_ = qRgb(255, 255, 255);
};

// The tool-bar button "Rotate".
bool ShowRotateWindow(QWidget* parent, rsurface::TSGDrawBox& box, rastereditor::EditorGeoref& georef,
                      const std::string& palIni);

}  // namespace kavro::rdialogs
