#pragma once
// "Preferences": the drawing preferences, each control writing its own at
// once; "Close" only closes.
#include <QDialog>
#include <array>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace kavro::rdrawprefs {

class TfrmPreferences : public QDialog {
    Q_OBJECT
public:
    // palIni: the colour dialog's store.
    explicit TfrmPreferences(std::string palIni, QWidget* parent = nullptr);

    // In the order of SpinFields().
    std::array<QSpinBox*, 7> Spins{};
    QCheckBox* PickingInside;
    QCheckBox* TextAntialias;
    QComboBox* ArcStyle;
    QTabWidget* Pages;
    QListWidget* Blocks;
    QSpinBox* PenWidth;
    QPushButton* PenColourButton;
    QLabel* PenSwatch;
    QListWidget* PenStyles;
    QPushButton* BrushColourButton;
    QLabel* BrushSwatch;
    QListWidget* BrushStyles;
    QPushButton* CloseButton;

private:
    void ChoosePenColour();
    void ChooseBrushColour();
    std::string palIni_;
};

// Runs the window modally over the program's drawing preferences.
void ShowDrawingPreferences(QWidget* parent, const std::string& palIni);

}  // namespace kavro::rdrawprefs
