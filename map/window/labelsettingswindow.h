#pragma once
// The widgets of "Opis punktu" (Topisyfrm) and the panel settings
// (TPanel_set) over their models.
#include <QDialog>

#include "map/control/labelsettings.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace kavro::mapwindow {

class ColourSwatch;

class Topisyfrm : public QDialog {
    Q_OBJECT
public:
    Topisyfrm(PointLabelModel& model, QWidget* parent = nullptr);
    PointLabelModel& Model() { return model_; }
    QRadioButton* PreviewMode() const { return preview_; }
    QRadioButton* TextMode() const { return asText_; }
    QComboBox* SizeBox() const { return size_; }
    QCheckBox* CodeBox() const { return content_[1]; }
    QLabel* Sample() const { return sample_; }
    int Result() const { return result_; }
    // OK: refused (the focus on "Rozmiar :") while the size is not a number.
    void accept() override;

private:
    void toModel();
    void enable();

    PointLabelModel& model_;
    int result_ = 0;
    QRadioButton *preview_ = nullptr, *asText_ = nullptr;
    QDoubleSpinBox* labelSize_ = nullptr;
    QRadioButton *on_ = nullptr, *off_ = nullptr;
    ColourSwatch* colour_ = nullptr;
    QCheckBox* allNumbers_ = nullptr;
    QComboBox *font_ = nullptr, *size_ = nullptr, *position_ = nullptr;
    QCheckBox *italic_ = nullptr, *bold_ = nullptr, *underline_ = nullptr, *masking_ = nullptr;
    QRadioButton *grid_ = nullptr, *frame_ = nullptr;
    QCheckBox* content_[5] = {};
    QSpinBox *xy_ = nullptr, *h_ = nullptr;
    QRadioButton* numberModes_[4] = {};
    QLineEdit* separator_ = nullptr;
    QSpinBox* characters_ = nullptr;
    QLabel* sample_ = nullptr;
};

// ShowPointLabelDialog: 0 cancelled (values unchanged), 1 preview, 2 labels as texts.
int ShowPointLabelDialog(QWidget* owner, PointLabelValues& values, bool darkBackground);

class TPanel_set : public QDialog {
    Q_OBJECT
public:
    TPanel_set(PanelSettingsModel& model, QWidget* parent = nullptr);
    QCheckBox* Box(int i) const { return boxes_[i]; }

private:
    PanelSettingsModel& model_;
    QCheckBox* boxes_[3] = {};
};

// ShowPanelSettings: on OK the three flags back and `changed` when one differs.
void ShowPanelSettings(QWidget* owner, bool& panel1, bool& panel2, bool& changed, bool& panel3);

}  // namespace kavro::mapwindow
