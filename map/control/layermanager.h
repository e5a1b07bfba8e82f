#pragma once
// The layer manager "Warstwy" without its widgets: the list of a map's
// layers in drawing order or by name, the selected row, and every action of
// the dialog on the layer table. Questions and input boxes go through
// kavro::ui; the line-style, fill, layer-choice and copy-choice dialogs are
// hooks. The dialog's sort order and the last selected layer are kept in
// the section "warstwy" of <project folder>/<table>.grd.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/edits/layercommands.h"

class Ttabele;

namespace kavro::mapwindow {

class LayerManager {
public:
    // Renumbers the drawing order, reads the settings file and fills the
    // list in the order it names, selecting the layer last selected.
    LayerManager(Ttabele& table, std::string settingsPath);
    // Writes the selected layer's name to the settings file.
    ~LayerManager();
    LayerManager(const LayerManager&) = delete;
    LayerManager& operator=(const LayerManager&) = delete;

    const std::vector<kavro::layers::LayerState>& Rows() const { return rows_; }
    int Selected() const { return selected_; }
    const kavro::layers::LayerState* SelectedLayer() const;
    void Select(int row);
    bool SortedByName() const { return byName_; }
    // "W kolejności wyświelania na mapie" / "Po nazwie warstwy".
    void SortByName(bool byName);
    // The order buttons work only in drawing order.
    bool CanMoveInOrder() const { return !byName_; }
    // The layers' number for the status bar: "Ilość warstw: <n>".
    std::string StatusText() const;
    bool MapChanged() const { return mapChanged_; }

    // Buttons "Widoczna", "Wybieralna": every layer gets the negation of
    // the selected layer's flag.
    void ToggleVisibleForAll();
    void ToggleSelectableForAll();
    // A double click on a column of the selected row.
    enum class Column { Name, Visible, Selectable, Editable, Line, Fill };
    void Activate(Column column);
    // The column under an x in pixels of a row laid out for `width` pixels
    // (the columns scale from a row 579 pixels wide).
    static Column ColumnAt(int x, int width);
    // "&Dodaj", "&Edytuj", "&Usuń", "&Czyść", "&Kopiuj".
    void Add();
    void Rename();
    void Delete();
    void Clear();
    void Copy();
    // The order buttons.
    void MoveUp();
    void MoveDown();
    // "Typ warstwy": 0 parcels, 1 land use, 2 buildings, 3 other.
    void SetKind(int kind);
    // "Warstwa drukowalna:".
    void SetPrinted(bool printed);

    // Line style: in the layer's line type and colour, out true with the new
    // ones.
    std::function<bool(std::int32_t& lineType, std::int32_t& colour)> ShowLineStyleDialog;
    // Fill list position in and out (0 none, 1 background, 2 solid, 3..8
    // hatches); false when cancelled.
    std::function<bool(int& position)> ShowFillDialog;
    // The target layer of a copy, every layer but `source` offered; -1 none.
    std::function<std::int32_t(std::int32_t source)> ShowLayerChoice;
    // What to copy; `markedPossible` says whether "Tylko zaznaczone obiekty"
    // may act. False when cancelled.
    std::function<bool(kavro::layers::LayerCopyChoice& choice, bool markedPossible)> ShowCopyChoice;
    // The statistics window.
    std::function<void()> ShowStatistics;

    // The first three boxes of "Co kopiowac" ("Obiekty", "Punkty",
    // "Napisy"), kept in the section "kopiowanie_warstwy" (keys o, p, n) of
    // the settings file; all set when none are kept.
    struct CopyBoxes {
        bool Objects = true, Points = true, Texts = true;
        bool operator==(const CopyBoxes&) const = default;
    };
    CopyBoxes ReadCopyBoxes() const;
    void SaveCopyBoxes(const CopyBoxes& boxes);
    // The German interface gives new layers another line type.
    bool GermanInterface = false;

private:
    void fill();
    void selectNamed(const std::string& name);
    void saveSettings();

    Ttabele& table_;
    std::string settingsPath_;
    std::vector<kavro::layers::LayerState> rows_;
    int selected_ = -1;
    bool byName_ = false;
    bool mapChanged_ = false;
};

}  // namespace kavro::mapwindow
