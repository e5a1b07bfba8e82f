#pragma once
// "Edytor napisów" (Ted_nap_dlg): the grid of a map's texts with in-place
// edits of layer, text and height, the change dialog "Zmiana napisów"
// (Tednap_dlg) for the selected rows and their export to a text file.
#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "map/control/texteditors.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class Ttabele;

namespace kavro::mapwindow {

class Tednap_dlg : public QDialog {
    Q_OBJECT
public:
    Tednap_dlg(const std::vector<LayerEntry>& layers, QWidget* parent = nullptr);
    TextChangeChoice Choice() const;
    QRadioButton* NewTextChoice() const { return newText_; }
    QLineEdit* NewTextBox() const { return newTextBox_; }
    QLineEdit* FindBox() const { return find_; }
    QRadioButton* ReplaceChoice() const { return replace_; }
    QCheckBox* HeightBox() const { return height_; }
    QDoubleSpinBox* HeightValue() const { return heightValue_; }
    QCheckBox* LayerBox() const { return layer_; }
    QComboBox* LayerList() const { return layers_; }

private:
    std::vector<LayerEntry> layerEntries_;
    QRadioButton *newText_ = nullptr, *append_ = nullptr, *delete_ = nullptr, *replace_ = nullptr;
    QLineEdit *newTextBox_ = nullptr, *appendBox_ = nullptr, *find_ = nullptr, *with_ = nullptr;
    QComboBox *appendWhere_ = nullptr, *deleteWhere_ = nullptr, *layers_ = nullptr;
    QSpinBox* count_ = nullptr;
    QCheckBox *height_ = nullptr, *style_ = nullptr, *layer_ = nullptr;
    QDoubleSpinBox* heightValue_ = nullptr;
    QCheckBox *italic_ = nullptr, *bold_ = nullptr, *underline_ = nullptr, *masking_ = nullptr;
    QRadioButton *keepLine_ = nullptr, *single_ = nullptr, *double_ = nullptr;
};

class Ted_nap_dlg : public QDialog {
    Q_OBJECT
public:
    Ted_nap_dlg(Ttabele& table, QWidget* parent = nullptr);
    QTableWidget* Grid() const { return grid_; }
    // The selected rows' Id_n in selection order.
    std::vector<std::int32_t> Selected() const;
    // "Zmień treść napisu dla zaznaczonych rekordów": the change dialog over
    // the selected rows; `run` shows it (the dialog by default).
    void ChangeSelected();
    std::function<bool(Tednap_dlg&)> RunChange = [](Tednap_dlg& d) { return d.exec() == QDialog::Accepted; };
    // The two exports; `choosePath` asks for the file (a save dialog by default).
    void ExportSelected(bool withCoordinates);
    std::function<std::optional<std::string>()> ChoosePath;
    // The grid filled from the table again.
    void Reload();

private:
    void cellEdited(int row, int column);

    Ttabele& table_;
    QTableWidget* grid_ = nullptr;
    std::vector<LayerEntry> layers_;
    std::vector<std::int32_t> ids_;
    std::vector<int> selectionOrder_;
    bool filling_ = false;
};

// The main window's "Edytor napisów" for the active map's table.
void ShowMapTextEditor(QWidget* owner, Ttabele& table);

}  // namespace kavro::mapwindow
