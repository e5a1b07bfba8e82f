#pragma once
// Tz_kodu: the point code chooser's window over CodeChooser, and the map
// window's way of showing it (ShowChangePointCode).
#include <QDialog>
#include <QImage>

#include <memory>

#include "core/codes/window/codechooser.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QScrollBar;
class QGroupBox;
class TColorPickCombo;

namespace kavro::mapwindow {

class Tz_kodu : public QDialog {
    Q_OBJECT
public:
    Tz_kodu(kavro::codes::CodeChooser& chooser, int xyDecimals, int hDecimals, QWidget* parent = nullptr);

    kavro::codes::CodeChooser& Chooser() { return chooser_; }
    QLineEdit* CodeField() const { return code_; }
    QLineEdit* AngleField() const { return angle_; }
    QLabel* ObjectName() const { return name_; }
    QListWidget* Layers() const { return layers_; }
    QListWidget* LayerCodes() const { return layerCodes_; }
    QComboBox* GroupList() const { return groups_; }
    QLabel* Palette() const { return image_; }
    QScrollBar* ScrollBar() const { return scroll_; }
    QGroupBox* PositionBox() const { return position_; }
    QLineEdit* NumberField() const { return number_; }
    // "Kolor:": the colour box; its picker offers "&Więcej kolorów...".
    TColorPickCombo* Colour() const { return colour_; }
    // A press on the palette's pixel (x, y); `twice`: a double click, as OK.
    void PressPalette(int x, int y, bool twice = false);
    // OK: refused with the focus on the code or the angle field.
    void accept() override;
    // What OK gave back.
    const kavro::codes::CodeChoiceValues& Result() const { return result_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    kavro::codes::CodeChooser& chooser_;
    kavro::codes::CodeChoiceValues result_;
    QImage picture_;
    bool filling_ = false;
    QLabel* name_ = nullptr;
    QLineEdit *code_ = nullptr, *angle_ = nullptr;
    TColorPickCombo* colour_ = nullptr;
    QListWidget *layers_ = nullptr, *layerCodes_ = nullptr;
    QLabel* image_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    QComboBox* groups_ = nullptr;
    QGroupBox* position_ = nullptr;
    QLineEdit *number_ = nullptr, *x_ = nullptr, *y_ = nullptr, *h_ = nullptr;
};

// ShowChangePointCode: the chooser modally over the map's table with the
// symbol library of `scaleClass`; the values are written back only on OK.
bool ShowChangePointCode(QWidget* owner, Ttabele& table, kavro::codes::CodeChoiceValues& values, int mode,
                         int scaleClass, bool characterCodes, int xyDecimals, int hDecimals);

class MapController;
// The symbol tool of `map` arms itself through the chooser in its symbol
// mode and puts the armed code at the head of the recent codes.
void InstallSymbolChooser(MapController& map, QWidget* owner);

}  // namespace kavro::mapwindow
