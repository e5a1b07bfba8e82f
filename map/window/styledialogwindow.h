#pragma once
// The style dialogs' widgets: "Styl linii" (Tfrmstli), the pattern lists
// "Ustawianie stylu" (Twypelnienie with a colour swatch, Tfrmwypel without)
// and "Czcionka" (TN_font), each over its model.
#include <QDialog>

#include <cstdint>
#include <string>

#include "map/control/styledialog.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class Ttabele;

namespace kavro::mapwindow {

class ColourSwatch;

class Tfrmstli : public QDialog {
    Q_OBJECT
public:
    // `sciezka`: the program folder for the style picker.
    Tfrmstli(LineStyleModel& model, std::string sciezka, QWidget* parent = nullptr);
    LineStyleModel& Model() { return model_; }
    QPushButton* StyleButton() const { return style_; }
    QPushButton* WidthButton() const { return width_; }
    ColourSwatch* ColourButton() const { return colour_; }
    QLabel* StyleSample() const { return styleSample_; }
    QLabel* Example() const { return example_; }
    // The samples drawn again from the model.
    void DrawSamples();

private:
    LineStyleModel& model_;
    std::string sciezka_;
    QPushButton *style_ = nullptr, *width_ = nullptr;
    ColourSwatch* colour_ = nullptr;
    QLabel *styleSample_ = nullptr, *widthSample_ = nullptr, *example_ = nullptr;
};

// ShowLineStyleDialog: true on OK, with the line type and colour written.
bool ShowLineStyleDialog(QWidget* owner, std::uint16_t& lineType, std::int32_t& colour, std::int32_t defaultColour,
                         std::uint16_t defaultLineType, const std::string& sciezka);

// A layer's line type and colour through ShowLineStyleDialog, with the
// program folder's style descriptions; true on OK with both written.
bool EditLayerLineStyle(QWidget* owner, std::int32_t& lineType, std::int32_t& colour);

// The pattern list; `withColour` adds the colour swatch (Twypelnienie).
class Twypelnienie : public QDialog {
    Q_OBJECT
public:
    explicit Twypelnienie(bool withColour, QWidget* parent = nullptr);
    // The list entry (0..8) and the swatch's colour.
    void SetEntry(int entry);
    int Entry() const;
    void SetColour(std::int32_t colour);
    std::int32_t Colour() const;
    QListWidget* List() const { return list_; }
    ColourSwatch* Swatch() const { return swatch_; }

private:
    QListWidget* list_ = nullptr;
    ColourSwatch* swatch_ = nullptr;
};

// The pattern list run for a fill code; true on OK with the code (and colour) written.
bool ShowPatternDialog(QWidget* owner, int& code, std::int32_t* colour);

class TN_font : public QDialog {
    Q_OBJECT
public:
    TN_font(std::vector<std::string> fonts, QWidget* parent = nullptr);
    // The choices of the controls as they are.
    TextFontChange Choice() const;
    QComboBox* FontList() const { return font_; }
    QComboBox* SizeBox() const { return size_; }
    QCheckBox* ItalicBox() const { return italic_; }
    QRadioButton* WholeMap() const { return whole_; }
    QRadioButton* ToFrame() const { return toFrame_; }
    QRadioButton* ToGrid() const { return toGrid_; }
    QRadioButton* AngleTo() const { return angleTo_; }
    QLineEdit* AngleEntry() const { return angle_; }

private:
    QComboBox *font_ = nullptr, *size_ = nullptr;
    QCheckBox *italic_ = nullptr, *bold_ = nullptr, *underline_ = nullptr, *masking_ = nullptr;
    QRadioButton *keepLine_ = nullptr, *single_ = nullptr, *double_ = nullptr;
    QRadioButton *whole_ = nullptr, *editable_ = nullptr;
    QRadioButton *keepOrient_ = nullptr, *toFrame_ = nullptr, *toGrid_ = nullptr;
    QRadioButton *keepAngle_ = nullptr, *angleTo_ = nullptr;
    QLineEdit* angle_ = nullptr;
};

// ShowTextFontChange: "Zmień czcionkę" on the map's texts; `changed` true
// when a text was written.
void ShowTextFontChange(QWidget* owner, Ttabele& table, bool& changed, double widthRatio);

}  // namespace kavro::mapwindow
