#pragma once
// Twar_dlg "Interpolacja warstwic": the four contour classes (drawn,
// interval, label, layer) and the layer of the triangle network.
#include <QDialog>

#include <array>
#include <vector>

#include "map/window/contoursdialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kavro::mapwindow {

class Twar_dlg : public QDialog {
    Q_OBJECT
public:
    Twar_dlg(const ContourDialogValues& values, const std::vector<ContourLayer>& layers, QWidget* parent = nullptr);
    // What the controls show; an interval that is no number keeps the one
    // the dialog opened with.
    ContourDialogValues Values() const;

    QCheckBox* DrawnBox(int i) const { return drawn_[static_cast<std::size_t>(i)]; }
    QCheckBox* LabelBox(int i) const { return label_[static_cast<std::size_t>(i)]; }
    QLineEdit* IntervalEdit(int i) const { return interval_[static_cast<std::size_t>(i)]; }
    QComboBox* LayerBox(int i) const { return layer_[static_cast<std::size_t>(i)]; }
    QComboBox* SourceBox() const { return source_; }

private:
    ContourDialogValues opened_;
    std::array<QCheckBox*, 4> drawn_{}, label_{};
    std::array<QLineEdit*, 4> interval_{};
    std::array<QComboBox*, 4> layer_{};
    QComboBox* source_ = nullptr;
};

// The dialog shown modally: true on OK with `values` written.
bool ShowContourDialog(QWidget* owner, ContourDialogValues& values, const std::vector<ContourLayer>& layers);

}  // namespace kavro::mapwindow
