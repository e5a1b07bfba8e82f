#pragma once
// "Przesiewanie": marks the points within coordinate limits (typed, or the
// corners of a map sheet) that carry a code.
#include <QDialog>
#include <cstdint>
#include "settings/optiondefaults.h"

class QLineEdit;
class QMenu;
class Ttabele;
class TPolStr;

struct SieveDialogOptions {
    std::int32_t Zone1965 = kavro::options::defaults::Zone1965;  // 0: no zone set in the options
    bool CharacterCodes = false; // how recent codes are shown
    TPolStr* Clipboard = nullptr; // recent codes and the remembered scale; none: not kept
};

class Tfrmprzeprost : public QDialog {
    Q_OBJECT
public:
    Tfrmprzeprost(QWidget* parent, Ttabele& table, SieveDialogOptions options);

    QLineEdit *XMin, *XMax, *YMin, *YMax, *ZMin, *ZMax, *Kod;
    QLineEdit *Nr, *PointX, *PointY, *Scale, *Sheet;

    // "Nr:" left or Enter: the point's X and Y.
    void NumberEntered();
    // "&Wyznacz godło".
    void ComputeSheetClick();
    // "&Użyj godła".
    void UseSheetClick();
    void OKBtnClick();

private:
    Ttabele& table_;
    SieveDialogOptions options_;
    QMenu* recent_;
};
