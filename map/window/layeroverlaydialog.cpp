/*
 * Offers the map's layers for choice and runs the overlay of two of them into a third. The
 * constructor reads the list once; Run checks the numbers, prepares the result layer's data set,
 * calls OverlayLayers, then saves, redraws and reports. Run's return value tells the dialog
 * whether to close.
 */
#include "map/window/layeroverlaydialog.h"

#include <optional>

#include "core/datasets/layerdatasets.h"
#include "core/store/Ttabele.h"
#include "map/control/mapcontroller.h"
#include "core/edits/layercommands.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

void tellOverlay(const std::string& text, kavro::ui::Icon icon) {
    kavro::ui::Message m;
    m.caption = "Przecięcie warstw";
    m.text = text;
    m.icon = icon;
    m.buttons = {kavro::ui::Button::Ok};
    kavro::ui::current().message(m);
}

}  // namespace

// Without an open table that has the map tables the list stays empty.
LayerOverlayForm::LayerOverlayForm(MapController& map) : map_(map) {
    Ttabele& t = map.Table();
    if (!t.IsOpen() || !t.HasMapTables()) return;
    for (const kavro::layers::LayerState& l : kavro::layers::ReadLayerStates(t)) layers_.push_back({l.Nr, l.Name});
}

bool LayerOverlayForm::Run(std::int32_t first, std::int32_t second, std::int32_t result) {
    if (first == 0 || second == 0 || result == 0) return false;
    Ttabele& t = map_.Table();
    // The result layer takes the fields of layer II's object data set, in a
    // data set of its own made first when it has none.
    const std::optional<kavro::layers::LayerState> layerII = kavro::layers::ReadLayerState(t, second);
    const std::optional<kavro::layers::LayerState> layerR = kavro::layers::ReadLayerState(t, result);
    // The structure is copied only from an object data set, and only to a result layer without
    // one. A layer that cannot be read gives an empty optional and skips the copy.
    if (second != result && layerII && layerII->DataSet && !layerII->PointDataSet && layerR && !layerR->DataSet)
        ::CopyDataSetStructure(t, second, result);
    try {
        outcome_ = kavro::edits::OverlayLayers(map_.Table(), first, second, result);
    } catch (const kavro::db::DbError& e) {
        tellOverlay(e.message(), kavro::ui::Icon::Warning);
        // True although the overlay failed: the user has been told and the dialog closes. The
        // earlier outcome_ stays, since the assignment never took place.
        return true;
    }
    // The changes are flushed before the map is drawn again.
    map_.Table().FlushTables();
    map_.Redraw();
    std::string text = "Zapisano obiektów: " + std::to_string(outcome_.Ids.size()) + ".";
    if (outcome_.OutlinesSkipped > 0)
        text += "\nPominięto obiektów, których obrys nie jest wielokątem: " +
                std::to_string(outcome_.OutlinesSkipped) + ".";
    if (!outcome_.Note.empty()) text += "\n" + outcome_.Note;
    tellOverlay(text, kavro::ui::Icon::Information);
    return true;
}

}  // namespace kavro::mapwindow
