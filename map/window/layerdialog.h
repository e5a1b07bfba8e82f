#pragma once
// The map window's layer commands over its selection: the editable layer,
// the exclusive and the selection mode, hiding the highlighted element's
// layer and showing it again, and moving the highlighted and marked elements
// to another layer chosen from a list. The list and the legend are reached
// through hooks, so tests drive the commands with plain values.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kavro::mapwindow {

class MapController;

class MapLayerCommands {
public:
    explicit MapLayerCommands(MapController& map) : map_(map) {}

    // Tags of the menu items: 0 "Ustaw edytowalną", 1 "Tryb wyłączności",
    // 2 "Tryb selekcji", 3 "Ukryj warstwę".
    void Run(int tag);
    // "Pokaż ostatnio ukrytą".
    void ShowLastHidden();
    // "Ustaw edytowalną" under "Ustaw warstwę" and "Tryb wyłączności".
    bool CanSetEditable() const;
    // "Przenieś na": a movable element is highlighted or elements are marked.
    bool CanMove() const;
    // "Przenieś na": the target chosen (the last one preselected), then the
    // move. False when nothing moved.
    bool MoveToLayer();
    // The layer chosen from the list, -1 when cancelled.
    std::int32_t ChooseTargetLayer(std::int32_t last);
    // Moves the highlighted element, then the marked ones; the highlight
    // then names the last one moved.
    bool MoveSelectionToLayer(std::int32_t layer);

    // The list of names with the index to preselect (-1 none); the chosen
    // index or -1.
    std::function<int(const std::vector<std::string>& names, int preselected)> ShowMoveToLayer;
    // The legend: a layer's row after its state changed, and the whole tree.
    std::function<void(std::int32_t layer)> RefreshLegendLayer;
    std::function<void()> RepaintLegend;

    std::int32_t LastHiddenLayer = 0;
    std::int32_t LastMoveTargetLayer = 0;

private:
    void refreshLayer(std::int32_t layer) {
        if (RefreshLegendLayer) RefreshLegendLayer(layer);
    }
    void repaint() {
        if (RepaintLegend) RepaintLegend();
    }

    MapController& map_;
};

}  // namespace kavro::mapwindow
