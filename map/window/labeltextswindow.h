#pragma once
// The dialogs of point labels written as texts: "Czcionka" (TNap2Map) over
// the label settings and "Wstaw..." (Twys_XYH) choosing the values and
// their decimals.
#include <QDialog>

#include "map/control/labelsettings.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QSpinBox;

namespace kavro::mapwindow {

class TNap2Map : public QDialog {
    Q_OBJECT
public:
    // `fonts`: the entries of the font list (vector fonts as "@" and the
    // file name); `positionEnabled` false disables the group "Pozycja :".
    TNap2Map(const LabelTextParameters& values, const std::vector<std::string>& fonts, bool positionEnabled,
             QWidget* parent = nullptr);
    LabelTextParameters Values() const { return values_; }
    QComboBox* FontBox() const { return font_; }
    QComboBox* SizeBox() const { return size_; }
    QButtonGroup* Positions() const { return positions_; }
    // OK: refused (the focus on the box) without a font or with a size
    // that is no number.
    void accept() override;

private:
    LabelTextParameters values_;
    bool positionEnabled_;
    QComboBox *font_ = nullptr, *size_ = nullptr;
    QCheckBox *italic_ = nullptr, *bold_ = nullptr, *underline_ = nullptr, *masking_ = nullptr;
    QButtonGroup* positions_ = nullptr;
};

// ShowNap2MapDialog: true on OK with the values written.
bool ShowNap2MapDialog(QWidget* owner, LabelTextParameters& values, bool positionEnabled = true);

class Twys_XYH : public QDialog {
    Q_OBJECT
public:
    // With decimals (both given) the group "Dokładności" is shown.
    Twys_XYH(int flags, const int* xyDecimals, const int* hDecimals, QWidget* parent = nullptr);
    int Flags() const;
    int XYDecimals() const;
    int HDecimals() const;
    QCheckBox* Box(int i) const { return boxes_[i]; }

private:
    QCheckBox* boxes_[5] = {};
    QSpinBox *xy_ = nullptr, *h_ = nullptr;
};

// ShowXyhLabelDialog / ShowXyhLabelFlags: the flags chosen, 0 when cancelled.
int ShowXyhLabelDialog(QWidget* owner, int flags, int* xyDecimals, int* hDecimals);

}  // namespace kavro::mapwindow
