#pragma once
// The style window "Configure": the pen and brush of an element or of the
// drawing preferences, every change applied at once.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>
#include <string>

#include "rastereditor/drawing/styles.h"

namespace kavro::rsurface {
class TSGBaseDrawBox;
}

namespace kavro::stylewin {

class TfrmConfigure : public QWidget {
    Q_OBJECT
public:
    // `palIni`: the colour dialog's store. The window stays above `opener`.
    TfrmConfigure(QWidget* opener, std::string palIni);
    ~TfrmConfigure() override;

    // Pen, brush and box may each be absent; none is owned.
    void ShowOn(QWidget* opener, rdraw::TSGPen* pen, rsurface::TSGBaseDrawBox* box, rdraw::TSGBrush* brush);
    rdraw::TSGPen* Pen() const { return pen_; }
    rdraw::TSGBrush* Brush() const { return brush_; }

    // The pen or the brush changed elsewhere: its page in front, its colour shown.
    void StyleChanged(bool brush);
    // "Zastosuj": the pen and brush into the drawing preferences.
    void ApplyToPreferences();
    void SelectPenStyle(int item);
    void SelectBrushStyle(int style);
    // The hidden raster line type buttons' work on the selected pen style.
    void DeleteLineType();
    void AddLineTypeFromFile(const std::string& path);
    void EditLineType();

    QTabWidget* Pages;
    QWidget* PenPage;
    QWidget* BrushPage;
    QPushButton* ApplyButton;
    QPushButton* CloseButton;
    // "Pen".
    QComboBox* WidthList;
    QPushButton* PenColorButton;
    QLabel* PenSwatch;
    QListWidget* PenStyles;
    QLineEdit* WidthEdit;      // hidden
    QCheckBox* Flow;           // hidden
    QPushButton* DeleteButton;  // hidden
    QPushButton* AddButton;     // hidden
    QPushButton* EditButton;    // hidden
    // "Brush".
    QPushButton* ColorButton;
    QPushButton* MidColorButton;
    QPushButton* ToColorButton;
    QPushButton* DontUseButton;
    QPushButton* TransparentButton;
    QPushButton* DefineButton;
    QLabel* Swatch1;
    QLabel* Swatch2;
    QLabel* Swatch3;
    QLabel* Picture;
    QListWidget* BrushStyles;

protected:
    void closeEvent(QCloseEvent*) override;

private:
    void Changed();
    void ShowSwatches();
    void ShowPicture();
    void FillPenStyles();
    void ChooseColour(int which);
    void WidthTyped();
    void DefineBitmap();
    bool ChooseColourValue(std::uint32_t& c);
    std::string ChooseBitmapFile();

    QPointer<QWidget> opener_;
    std::string palIni_;
    rdraw::TSGPen* pen_ = nullptr;
    rdraw::TSGBrush* brush_ = nullptr;
    rsurface::TSGBaseDrawBox* box_ = nullptr;
    bool loading_ = false;
};

}  // namespace kavro::stylewin
