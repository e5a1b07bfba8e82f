#pragma once
// "Wybierz kolor": a small borderless popup that chooses a drawing colour
// from 63 fixed swatches, the default colour (NoColour) or the standard colour
// dialog. The caller shows it modally, then reads Accepted and SelectedColor.
// The standard dialog's custom colours are those of the colour boxes' picker,
// kept under the same registry key.
#include <QDialog>
#include <array>
#include <cstdint>
#include <string>

#include "shell/dialogs/TColBtn.h"
#include "shell/dialogs/colorpicker.h"

class QPushButton;
class QToolButton;

class Tcolor_dlg : public QDialog {
    Q_OBJECT
public:
    static constexpr std::int32_t NoColour = static_cast<std::int32_t>(kavro::colorpicker::NoColour);
    static constexpr int SwatchCount = kavro::colorpicker::SwatchCount;
    static const std::array<kavro::colorpicker::Colour, SwatchCount>& Swatches() {
        return kavro::colorpicker::Swatches();
    }

    // `registryFile` (tests) names another registry file than the user's.
    Tcolor_dlg(QWidget* owner, std::int32_t colour, std::string registryFile = {});

    std::int32_t SelectedColor;
    bool Accepted = true;

    // Swatch i, 1 to 63; 0 is the user colour.
    TColBtn* Swatch(int i) const { return swatches_[static_cast<std::size_t>(i)]; }
    QPushButton* DefaultBtn = nullptr;
    QPushButton* UserBtn = nullptr;
    QToolButton* CloseBtn = nullptr;

    void SwatchClick(int i);
    // The standard dialog's answer: a colour goes on swatch 0 and is taken
    // as a click on it; a cancel changes nothing.
    void UserColourChosen(bool ok, kavro::colorpicker::Colour c);
    bool StandardDialogOpen() const { return dialogOpen_; }

    void done(int r) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void markColor();
    void userBtnClick();
    void take(const kavro::colorpicker::ColourPopupResult& r);

    std::array<TColBtn*, SwatchCount + 1> swatches_{};
    kavro::colorpicker::CustomColourSlots customColours_;
    bool dialogOpen_ = false;
    bool wasActive_ = false;
    bool done_ = false;  // closing with its result: losing the focus then changes nothing
};
