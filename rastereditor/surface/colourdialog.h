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

protected:
    void closeEvent(QCloseEvent*) override;

private:
    void Commit(ColourEdit which, QLineEdit* edit);
    void Refresh();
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
    QImage spectrumImage_;
    bool committing_ = false;
};

}  // namespace kavro::rsurface
