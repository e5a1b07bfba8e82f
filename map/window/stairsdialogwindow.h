#pragma once
// Tsch_frm "Schody": the preview of the steps, the base side's spin buttons
// and the boxes "Przesunięcie:", "Odstęp:" and "Ile:" over StairsForm.
#include <QDialog>

#include "map/window/stairsdialog.h"

class QComboBox;
class QLabel;

namespace kavro::mapwindow {

class Tsch_frm : public QDialog {
    Q_OBJECT
public:
    Tsch_frm(StairsForm& form, QWidget* parent = nullptr);

    QComboBox* Offset() const { return offset_; }
    QComboBox* Spacing() const { return spacing_; }
    QComboBox* Count() const { return count_; }
    QLabel* Preview() const { return preview_; }
    void OKBtnClick();

private:
    void draw();

    StairsForm& form_;
    QLabel* preview_ = nullptr;
    QComboBox *offset_ = nullptr, *spacing_ = nullptr, *count_ = nullptr;
};

// The map window's "schody" for the highlighted object on the editable layer.
void ShowStairsDialog(QWidget* owner, MapController& map, std::int32_t objectId, std::int32_t layer);

}  // namespace kavro::mapwindow
