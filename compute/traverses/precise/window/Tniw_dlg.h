#pragma once
// "Opcje" of the precise levelling window: the point and new height of the
// re-referencing, the unit of the H column and its decimals.
#include <QDialog>
#include <array>
#include <string>

class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace kavro::precise {

// The four values the dialog edits in place.
struct HeightOptions {
    std::string ShiftPointNumber;
    double ShiftHeight = 1e20;
    double HeightUnitFactor = 1;
    int HeightDecimals = 3;
};

// The factors of the unit buttons "m", "cm", "mm", "0.1 mm", "0.01 mm".
inline constexpr std::array<double, 5> kHeightUnitFactors = {1, 100, 1000, 10000, 100000};

}  // namespace kavro::precise

class Tniw_dlg : public QDialog {
    Q_OBJECT
public:
    Tniw_dlg(kavro::precise::HeightOptions& values, QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;   // "na punkcie nr:"
    QLineEdit* Edit2 = nullptr;   // "nowa wysokość:"
    QSpinBox* SpinEdit1 = nullptr;  // "miejsc po kropce:"
    std::array<QRadioButton*, 5> Units{};
    // OK: writes the values back.
    void BitBtn1Click();

private:
    kavro::precise::HeightOptions& values_;
};

namespace kavro::precise {
// Shows the dialog modally on the values; they change only on OK.
void ShowHeightOptionsDialog(QWidget* owner, HeightOptions& values);
}  // namespace kavro::precise
