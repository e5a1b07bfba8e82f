#pragma once
// The picker window that every colour box of the program drops down: no
// colour, a palette of 56 colours, the user's colour and the standard colour
// dialog. The standard dialog's custom colours are read from the registry
// when the picker is made and written back when it is destroyed.
#include <QPointer>
#include <QWidget>
#include <array>
#include <string>

#include "shell/dialogs/TColorPickCombo.h"
#include "shell/dialogs/colorpicker.h"

class QFrame;
class QToolButton;
class TColBtn;

class TColorPickerForm : public QWidget {
    Q_OBJECT
public:
    // `registryFile` (tests) names another registry file than the user's.
    explicit TColorPickerForm(std::string registryFile = {});
    ~TColorPickerForm() override;

    // The picker that the colour boxes share, made on first use and
    // destroyed when the application's event loop ends (or by FreeShared).
    static TColorPickerForm* Shared();
    static bool SharedExists();
    static void FreeShared();

    // Opens the picker for `box`, below or above it, on the box's colour.
    void DropDown(TColorPickCombo* box);
    // Puts down the button of the current colour.
    void MarkCurrentColour();

    kavro::colorpicker::Colour CurrentColour() const { return current_; }
    TColorPickCombo* ServedBox() const { return served_; }
    bool StandardDialogOpen() const { return dialogOpen_; }
    // The standard dialog's colour, kept from one run of it to the next.
    kavro::colorpicker::Colour DialogColour() const { return dialogColour_; }

    QFrame* Shape1 = nullptr;
    QToolButton* sb_none = nullptr;
    QFrame* Bevel1 = nullptr;
    std::array<TColBtn*, kavro::colorpicker::PaletteSize> PaletteButtons{};
    TColBtn* UserButton = nullptr;
    QToolButton* OtherButton = nullptr;

protected:
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Choose(TColBtn* button);
    void sb_noneClick();
    void OtherButtonClick();

    kavro::colorpicker::CustomColourSlots customColours_;
    kavro::colorpicker::Colour current_ = kavro::colorpicker::NoColour;
    kavro::colorpicker::Colour dialogColour_ = 0;
    QPointer<TColorPickCombo> served_;
    bool dialogOpen_ = false;
};
