#pragma once
// "Wybierz kolor": a drawing colour from 63 fixed swatches, the default
// colour (NoColour) or the standard colour dialog. The caller reads Accepted
// and SelectedColor after it closes.
#include <QDialog>
#include <array>
#include <cstdint>

class QPushButton;
class QToolButton;

class Tcolor_dlg : public QDialog {
    Q_OBJECT
public:
    static constexpr std::int32_t NoColour = 0x1FFFFFFF;  // "Kolor domyślny"
    static constexpr int SwatchCount = 63;
    // Swatch i (1 to 63) is Swatches()[i - 1], 9 to a row; 0x00BBGGRR.
    static const std::array<std::int32_t, SwatchCount>& Swatches();

    Tcolor_dlg(QWidget* owner, std::int32_t colour);

    std::int32_t SelectedColor;
    bool Accepted = true;

    // Swatch i, 1 to 63; 0 is the user colour.
    QToolButton* Swatch(int i) const { return swatches_[static_cast<std::size_t>(i)]; }
    QPushButton* DefaultBtn = nullptr;
    QPushButton* UserBtn = nullptr;
    QToolButton* CloseBtn = nullptr;

    void SwatchClick(int i);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void markColor();
    void paintSwatch(int i, std::int32_t colour);

    std::array<QToolButton*, SwatchCount + 1> swatches_{};
    std::int32_t userColour_ = 0;
};
