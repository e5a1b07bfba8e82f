#pragma once
// The symbol chooser "Wybór symbolu": the symbols of one scale's library as
// a sheet of boxes to click, a scale choice, the number field and the
// buttons OK, Cancel and "&Brak". A thin window over SymbolSheet.
#include <QDialog>
#include <QImage>

#include <cstdint>
#include <memory>

#include "core/codes/window/symbolsheet.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;

namespace kavro::codes {

class Tw_kodu : public QDialog {
    Q_OBJECT
public:
    explicit Tw_kodu(std::int32_t symbol, QWidget* parent = nullptr,
                     SymbolSheet::LibraryOf library = nullptr);
    ~Tw_kodu() override;

    SymbolSheet& Sheet() { return sheet_; }
    QLabel* Picture() const { return picture_; }
    QLineEdit* NumberField() const { return number_; }
    QScrollBar* ScrollBar() const { return scroll_; }
    QRadioButton* ScaleButton(int i) const { return scales_[i]; }
    // The picture's pixel (x, y) clicked or double-clicked.
    void ClickPicture(int x, int y, bool twice = false);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    SymbolSheet sheet_;
    QImage image_;
    QLabel* picture_ = nullptr;
    QLineEdit* number_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    QRadioButton* scales_[4] = {};
    bool updating_ = false;
};

// Shows the chooser modally from `symbol`; on OK the number is replaced by
// the one chosen (0 for none). True on OK.
bool ChooseSymbol(std::int32_t& symbol, QWidget* parent = nullptr);

}  // namespace kavro::codes
