#pragma once
// The side labels' dialogs: "Czcionka" over the label settings (TCzo2Map)
// and the multi-select form of the layer list.
#include <QDialog>

#include <cstdint>
#include <optional>
#include <vector>

#include "map/control/sidelabels.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class Ttabele;

namespace kavro::mapwindow {

class ColourSwatch;

class TCzo2Map : public QDialog {
    Q_OBJECT
public:
    TCzo2Map(const SideLabelDialogValues& values, bool insertModeEnabled, QWidget* parent = nullptr);
    // The values shown; the OK button takes them only with a font and a size.
    SideLabelDialogValues Values() const;
    QComboBox* FontBox() const { return font_; }
    QComboBox* SizeBox() const { return size_; }
    QGroupBox* InsertGroup() const { return insert_; }
    QButtonGroup* InsertModes() const { return modes_; }
    QButtonGroup* Positions() const { return positions_; }
    QCheckBox* WhiskersBox() const { return whiskers_; }
    // The labels' colour; none (-1): the layer's.
    ColourSwatch* ColourBox() const { return colour_; }
    void accept() override;

private:
    SideLabelDialogValues values_;
    QComboBox *font_ = nullptr, *size_ = nullptr;
    QCheckBox *bold_ = nullptr, *italic_ = nullptr, *underline_ = nullptr, *doubleUnderline_ = nullptr,
              *masking_ = nullptr, *whiskers_ = nullptr;
    QGroupBox* insert_ = nullptr;
    QButtonGroup *modes_ = nullptr, *positions_ = nullptr;
    ColourSwatch* colour_ = nullptr;
};

// ShowTextFontDialog: true on OK with the values written.
bool ShowSideLabelDialog(QWidget* owner, bool insertModeEnabled, SideLabelDialogValues& values);

class LayerMultiChoice : public QDialog {
    Q_OBJECT
public:
    // The layers of the table in Nr order; `sideLabels` gives the caption
    // "Czołówki", else "Opis punktów".
    LayerMultiChoice(Ttabele& table, bool sideLabels, QWidget* parent = nullptr);
    QListWidget* List() const { return list_; }
    // The numbers of the selected layers in list order.
    std::vector<std::int32_t> Chosen() const;

private:
    QListWidget* list_ = nullptr;
    std::vector<std::int32_t> numbers_;
};

// ShowLayerChoice: the chosen layers; none when cancelled.
std::optional<std::vector<std::int32_t>> ShowLayerChoice(QWidget* owner, Ttabele& table, bool sideLabels);

}  // namespace kavro::mapwindow
