#pragma once
// The model parameters dialog "Parametry modelu" and the volume dialog
// "Obliczenie objętości": each edits a copy and gives it back on OK.
#include <QDialog>
#include <functional>
#include <optional>

#include "compute/terrain/volumeframe.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QTableWidget;

class Tobj1_dlg : public QDialog {
    Q_OBJECT
public:
    Tobj1_dlg(const kavro::terrain::ModelSettings& settings, bool triangleMode, QWidget* parent = nullptr);
    kavro::terrain::ModelSettings Settings() const;

    QLineEdit* nazwa = nullptr;
    QDoubleSpinBox* ico = nullptr;
    QSpinBox* ipkt = nullptr;
    QRadioButton* r1 = nullptr;  // "funkcja sklejana"
    QRadioButton* r2 = nullptr;  // "odwrotność kwadratu odległości"
    QCheckBox* cb1 = nullptr;    // "ścięcie do wartości skrajnych"

private:
    kavro::terrain::ModelSettings settings_;
};

class Tobj2_dlg : public QDialog {
    Q_OBJECT
public:
    // projectDir: where the model list comes from.
    Tobj2_dlg(const kavro::terrain::VolumeParams& params, bool horizontal, const std::string& projectDir,
              kavro::terrain::VolumeFrame* lookup, QWidget* parent = nullptr);
    kavro::terrain::VolumeParams Params() const;
    bool Horizontal() const;

    QComboBox* cb_name = nullptr;
    QRadioButton* pozioma = nullptr;  // "płaszczyzna pozioma H="
    QRadioButton* dowolna = nullptr;  // "dowolna płaszczyzna "
    QDoubleSpinBox* h_odn = nullptr;
    QTableWidget* tab = nullptr;

private:
    void enablePlane();
    kavro::terrain::VolumeParams params_;
    kavro::terrain::VolumeFrame* lookup_ = nullptr;
};

// "Przekrój pionowy": the model, the step, the task name and the switches.
class Tobj2_section_dlg : public QDialog {
    Q_OBJECT
public:
    Tobj2_section_dlg(const kavro::terrain::VolumeParams& params, const std::string& projectDir, QWidget* parent = nullptr);
    kavro::terrain::VolumeParams Params() const;

    QComboBox* cb_name = nullptr;
    QDoubleSpinBox* interp_p = nullptr;
    QLineEdit* nazwa_p = nullptr;
    QCheckBox* cb2 = nullptr;
    QCheckBox* cb3 = nullptr;
    QCheckBox* cb_tmax = nullptr;

private:
    kavro::terrain::VolumeParams params_;
};

// "Interpolacja warstwic": the model, the four contour classes with their
// intervals and "wstaw opis" boxes, the generalisation factor.
class Tobj2_contour_dlg : public QDialog {
    Q_OBJECT
public:
    Tobj2_contour_dlg(const kavro::terrain::VolumeParams& params, const std::string& projectDir, QWidget* parent = nullptr);
    kavro::terrain::VolumeParams Params() const;

    QComboBox* cb_name = nullptr;
    QCheckBox* war_pogcb = nullptr;
    QCheckBox* war_ccb = nullptr;
    QCheckBox* war_pcb = nullptr;
    QCheckBox* war_ucb = nullptr;
    QDoubleSpinBox* war_pog = nullptr;
    QDoubleSpinBox* war_c = nullptr;
    QDoubleSpinBox* war_p = nullptr;
    QDoubleSpinBox* war_u = nullptr;
    QCheckBox* wo1 = nullptr;
    QCheckBox* wo2 = nullptr;
    QCheckBox* wo3 = nullptr;
    QCheckBox* wo4 = nullptr;
    QSpinBox* wsp_g = nullptr;

private:
    kavro::terrain::VolumeParams params_;
};

// "Wybierz warstwę": the layers a contour may go to.
class Tliwarstw_frm : public QDialog {
    Q_OBJECT
public:
    Tliwarstw_frm(const std::vector<kavro::terrain::LayerChoice>& layers, QWidget* parent = nullptr);
    // The chosen layer's Nr; -1 when cancelled or the list is empty.
    std::int32_t Result() const;

    QListWidget* list = nullptr;

private:
    std::vector<kavro::terrain::LayerChoice> layers_;
};

// "Wybierz model": the model list alone.
class Tobj2_model_dlg : public QDialog {
    Q_OBJECT
public:
    Tobj2_model_dlg(const kavro::terrain::VolumeParams& params, const std::string& projectDir, QWidget* parent = nullptr);
    kavro::terrain::VolumeParams Params() const;

    QComboBox* cb_name = nullptr;

private:
    kavro::terrain::VolumeParams params_;
};

// "Siatka trójkątów na mapę": the model's height range, the height classes
// of the table (changes are written at once), the layer and the fill switch.
class Tobj_trojk_dlg : public QDialog {
    Q_OBJECT
public:
    // chooseColour: the row's colour chosen anew (-1: none); nullopt: cancelled.
    using ColourChooser = std::function<std::optional<std::int32_t>(QWidget* owner, std::int32_t colour)>;
    Tobj_trojk_dlg(double hmax, double hmin, int hDecimals, const std::vector<kavro::terrain::LayerChoice>& layers,
                   std::string classFile, ColourChooser chooseColour, QWidget* parent = nullptr);
    std::optional<kavro::terrain::MeshChoice> Choice() const;
    // SpeedButton1 and SpeedButton2 with the answer of their box.
    void DivideInto(const QString& text);
    void DivideByInterval(const QString& text);
    // A click on the row's "Kolor" cell.
    void ChooseRowColour(int row);
    const std::vector<kavro::terrain::HeightClass>& Rows() const { return rows_; }

    QLabel* lbhmin = nullptr;
    QLabel* lbhmax = nullptr;
    QTableWidget* XDBGrid1 = nullptr;
    QComboBox* cb1 = nullptr;
    QCheckBox* cb_wyp = nullptr;

private:
    void fill();
    void save();
    double hmax_, hmin_;
    int decimals_;
    std::vector<kavro::terrain::LayerChoice> layers_;
    std::string classFile_;
    ColourChooser chooseColour_;
    std::vector<kavro::terrain::HeightClass> rows_;
    bool filling_ = false;
};

// The names (without extension) of the model files in the folder, sorted, at most 256.
QStringList ModelFileNames(const std::string& folder);
