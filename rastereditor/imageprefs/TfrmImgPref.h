#pragma once
// The image preferences window "Image Preferences": drawing aids, save
// settings and measuring units, each applied as it changes; "Close" also
// stores the ".tab" closing lines.
#include <QDialog>

#include "rastereditor/imageprefs/imageprefs.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TCalcEdit;

namespace kavro::rimageprefs {

class TfrmImgPref : public QDialog {
    Q_OBJECT
public:
    TfrmImgPref(const ImagePrefsTarget& target, QWidget* parent = nullptr);

    QTabWidget* Pages = nullptr;
    // "Rysowanie"
    QSpinBox* CornerRoundness = nullptr;
    QSpinBox* EraserSize = nullptr;
    QSpinBox* PlaceAlpha = nullptr;
    QSpinBox* AirIntensity = nullptr;
    QSpinBox* AirSize = nullptr;
    QSpinBox* AirInterval = nullptr;
    QPushButton* AirColourBtn = nullptr;
    QLabel* AirSwatch = nullptr;
    // "Ustawienia zapisu"
    QComboBox* TiffCompression = nullptr;
    QSpinBox* JpegQuality = nullptr;
    QComboBox* RcfColours = nullptr;
    QCheckBox* MakeTfw = nullptr;
    QCheckBox* MakeTab = nullptr;
    QCheckBox* MakeRr = nullptr;
    QCheckBox* MakeDan = nullptr;
    QCheckBox* MakeTaf = nullptr;
    QCheckBox* MakeGeo = nullptr;
    QPlainTextEdit* TabDesc = nullptr;
    // "Pomiary"
    QLineEdit* UnitName = nullptr;
    TCalcEdit* UnitsPerPixel = nullptr;
    QSpinBox* NumDecimals = nullptr;
    QPushButton* CloseBtn = nullptr;
    // Never shown.
    QSpinBox* SelectionAlpha = nullptr;
    QCheckBox* SelectionTransparent = nullptr;
    QSpinBox* PlaceAlphaHidden = nullptr;
    QComboBox* BlendMode = nullptr;
    QComboBox* BrushStyle = nullptr;
    QComboBox* AirShape = nullptr;
    QLabel* CustomPicture = nullptr;
    QLabel* CustomSwatch = nullptr;
    QSpinBox* CustomAlpha = nullptr;
    QCheckBox* CustomTransparent = nullptr;
    QPushButton* CustomDefineBtn = nullptr;

    // The custom brush from a picture file: its pixels only, the raster's
    // georeference stays. False when the file gives no picture.
    bool LoadCustomBrush(const std::string& path);

private:
    void CloseClicked();
    void ChooseAirColour();
    ImagePrefsTarget t_;
};

}  // namespace kavro::rimageprefs
