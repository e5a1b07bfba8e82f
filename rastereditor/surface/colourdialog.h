#pragma once
// The colour dialog: spectrum, saturation and luminance strips, typed
// values and a store of twelve colours kept in pal.ini.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <string>

#include "rastereditor/surface/colours.h"

namespace kavro::rsurface {

// Where the dialog's marks are; they outlive a single dialog.
struct ColourMarks {
    QPoint Spectrum;  // centre of the 6 x 6 square
    int SatY = 0, LumY = 0;  // centres of the 6-pixel bands
    bool Picked = false;  // the spectrum was clicked at least once
    bool CornerShown = true;  // the square at the top-left before any pick
};

class TFormcolor : public QDialog {
    Q_OBJECT
public:
    // palIni: the colour store's file, beside the program.
    explicit TFormcolor(std::string palIni, QWidget* parent = nullptr);
    ~TFormcolor() override;
    // 1 after "Zastosuj", 2 after "Anuluj"; colour receives the colour shown last.
    int Execute(ColourValue oldColour, ColourValue& colour);
    ColourChooser& Chooser() { return chooser_; }
    // The spectrum: hue along the width, brightness along the height.
    static QImage BuildSpectrum(int n);
    static ColourMarks& Marks();
    // The picture with every pixel of the rectangle's outline inverted, as a
    // pen in not-XOR mode draws it.
    static QImage WithMark(const QImage& picture, const QRect& outline);
    // The pictures without their marks.
    const QImage& SpectrumPicture() const { return spectrumImage_; }
    const QImage& SaturationPicture() const { return satImage_; }
    const QImage& LuminancePicture() const { return lumImage_; }

protected:
    void closeEvent(QCloseEvent*) override;

private:
    void Commit(ColourEdit which, QLineEdit* edit);
    // strips: the two strips are painted again for the current colour.
    void Refresh(bool strips = true);
    void ShowPictures();
    void PickAt(const QImage& picture, QPoint p);
    bool eventFilter(QObject* o, QEvent* e) override;
    ColourChooser chooser_;
    std::string palIni_;
    QLabel* spectrum_;
    QLabel* sat_;
    QLabel* lum_;
    QLabel* oldColour_;
    QLabel* newColour_;
    QLineEdit *edR_, *edG_, *edB_, *edH_, *edS_, *edL_, *edHex_;
    std::array<QPushButton*, 12> stackButtons_{};
    std::array<QLabel*, 12> stackPanels_{};
    QImage spectrumImage_, satImage_, lumImage_;
    int dragging_ = 0;  // 1 spectrum, 2 saturation, 3 luminance
    bool committing_ = false;
};

}  // namespace kavro::rsurface
