/*
 * Keeps a list of layer states read from the table; an action changes the table first and then
 * reads the list again. The selection is a row index into that list, so actions take what they
 * need from the selected row before the refill replaces the rows. Several actions also raise the
 * map-changed flag, which stays set for the life of the object. The sort order, the last selected
 * layer and the copy boxes live in a settings file that is opened anew for each access.
 */
#include "map/control/layermanager.h"

#include <algorithm>

#include "core/edits/layeredits.h"
#include "core/edits/layerorder.h"
#include "core/edits/maptexts.h"
#include "core/edits/pointedits.h"
#include "core/layers/layers.h"
#include "core/store/Ttabele.h"
#include "platform/ini/inifile.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

using kavro::layers::LayerFlag;
using kavro::layers::LayerState;

namespace {

constexpr const char* kSection = "warstwy";
constexpr const char* kDestroyQuestion =
    "Wszystkie obiekty i napisy na tej warstwie zostaną zniszczone. Czy chcesz kontynuować?";

}  // namespace

LayerManager::LayerManager(Ttabele& table, std::string settingsPath)
    : table_(table), settingsPath_(std::move(settingsPath)) {
    // Must come before the first fill, so that the rows carry the renumbered order. A database
    // error is shown but does not stop the list from being filled.
    try {
        kavro::edits::RenumberLayerOrder(table_);
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
    }
    std::string last;
    // If the file cannot be opened, the list stays in drawing order and no name is remembered.
    try {
        TIniFile ini(settingsPath_);
        byName_ = ini.ReadInteger(kSection, "sortowanie", 0) != 0;
        last = ini.ReadString(kSection, "stara", "");
    } catch (const kavro::IniError&) {
    }
    fill();
    // The fill has already chosen row 0 of a non-empty list; a remembered name that matches no
    // layer leaves that choice alone.
    selectNamed(last);
}

LayerManager::~LayerManager() { saveSettings(); }

void LayerManager::saveSettings() {
    // Runs from the destructor, so an IniError must not escape. With no row selected nothing is
    // written and the name stored earlier remains.
    try {
        TIniFile ini(settingsPath_);
        if (const LayerState* s = SelectedLayer()) ini.WriteString(kSection, "stara", s->Name);
    } catch (const kavro::IniError&) {
    }
}

LayerManager::CopyBoxes LayerManager::ReadCopyBoxes() const {
    CopyBoxes b;
    // A missing key reads as true, and after an IniError the boxes not yet read keep their default
    // of true.
    try {
        const TIniFile ini(settingsPath_);
        b.Objects = ini.ReadBool("kopiowanie_warstwy", "o", true);
        b.Points = ini.ReadBool("kopiowanie_warstwy", "p", true);
        b.Texts = ini.ReadBool("kopiowanie_warstwy", "n", true);
    } catch (const kavro::IniError&) {
    }
    return b;
}

void LayerManager::SaveCopyBoxes(const CopyBoxes& boxes) {
    try {
        TIniFile ini(settingsPath_);
        ini.WriteBool("kopiowanie_warstwy", "o", boxes.Objects);
        ini.WriteBool("kopiowanie_warstwy", "p", boxes.Points);
        ini.WriteBool("kopiowanie_warstwy", "n", boxes.Texts);
    } catch (const kavro::IniError& e) {
        // Shown to the user, unlike failures to store the sort order or the selected name, which
        // are passed over silently.
        kavro::ui::showError(e.what());
    }
}

const LayerState* LayerManager::SelectedLayer() const {
    // Covers the -1 of an empty list. The pointer returned points into rows_, so it must not be
    // used after the next fill().
    if (selected_ < 0 || selected_ >= static_cast<int>(rows_.size())) return nullptr;
    return &rows_[static_cast<std::size_t>(selected_)];
}

void LayerManager::Select(int row) {
    // A row outside the list is ignored and the old selection stays.
    if (row >= 0 && row < static_cast<int>(rows_.size())) selected_ = row;
}

// Keeps the row index, not the layer: with row 4 of 5 selected and one layer deleted, min(4, 3)
// selects row 3. Callers that must stay on the same layer set the selection again afterwards.
void LayerManager::fill() {
    const int keep = std::max(selected_, 0);
    rows_ = kavro::layers::ReadLayerStates(table_);
    // Both sorts are stable, so layers that compare equal stay in the order in which they were
    // read.
    if (byName_)
        std::stable_sort(rows_.begin(), rows_.end(), [](const LayerState& a, const LayerState& b) {
            return kavro::text::compareNoCase(a.Name, b.Name) < 0;
        });
    else
        std::stable_sort(rows_.begin(), rows_.end(),
                         [](const LayerState& a, const LayerState& b) { return a.Order < b.Order; });
    selected_ = rows_.empty() ? -1 : std::min(keep, static_cast<int>(rows_.size()) - 1);
}

void LayerManager::selectNamed(const std::string& name) {
    // Case is ignored and the first match wins; without a match selected_ is untouched.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (kavro::text::equalsNoCase(rows_[i].Name, name)) {
            selected_ = static_cast<int>(i);
            return;
        }
}

void LayerManager::SortByName(bool byName) {
    byName_ = byName;
    // Copied as a string because fill() replaces the rows; the name then finds the same layer at
    // its new position.
    const std::string name = SelectedLayer() ? SelectedLayer()->Name : std::string();
    fill();
    selectNamed(name);
    try {
        TIniFile ini(settingsPath_);
        ini.WriteInteger(kSection, "sortowanie", byName ? 1 : 0);
    } catch (const kavro::IniError&) {
    }
}

std::string LayerManager::StatusText() const { return "Ilość warstw: " + std::to_string(rows_.size()); }

void LayerManager::ToggleVisibleForAll() {
    const LayerState* s = SelectedLayer();
    if (!s) return;
    kavro::layers::ToggleFlagForAll(table_, s->Nr, LayerFlag::Visible);
    mapChanged_ = true;
    fill();
}

void LayerManager::ToggleSelectableForAll() {
    const LayerState* s = SelectedLayer();
    if (!s) return;
    kavro::layers::ToggleFlagForAll(table_, s->Nr, LayerFlag::Selectable);
    fill();
}

// Brings x to the 579 pixel scale before comparing: at width 1158, x = 600 becomes 300 and falls
// in Visible. The limits are exclusive, so a gap between columns, such as 325, gives Name, for
// which Activate does nothing.
LayerManager::Column LayerManager::ColumnAt(int x, int width) {
    // The columns of a row 579 pixels wide, scaled.
    const double k = width > 0 ? 579.0 / width : 1;
    const double at = x * k;
    if (at > 272 && at < 320) return Column::Visible;
    if (at > 328 && at < 392) return Column::Selectable;
    if (at > 392 && at < 447) return Column::Editable;
    if (at > 450 && at < 530) return Column::Line;
    if (at > 530 && at < 570) return Column::Fill;
    return Column::Name;
}

void LayerManager::Activate(Column column) {
    const LayerState* s = SelectedLayer();
    if (!s) return;
    // A copy, so the number and style used after a dialog closes do not depend on rows_.
    const LayerState layer = *s;
    switch (column) {
    case Column::Name: return;
    case Column::Visible:
        kavro::layers::ToggleLayerFlag(table_, layer.Nr, LayerFlag::Visible);
        mapChanged_ = true;
        break;
    case Column::Selectable: kavro::layers::ToggleLayerFlag(table_, layer.Nr, LayerFlag::Selectable); break;
    case Column::Editable: kavro::layers::ToggleLayerFlag(table_, layer.Nr, LayerFlag::Editable); break;
    case Column::Line: {
        // The dialog edits these local values; they reach the table only if the hook is set and
        // returns true.
        std::int32_t lineType = layer.LineType, colour = layer.Colour;
        if (ShowLineStyleDialog && ShowLineStyleDialog(lineType, colour))
            kavro::layers::SetLayerStyle(table_, layer.Nr, lineType, colour);
        mapChanged_ = true;
        break;
    }
    case Column::Fill: {
        // The dialog works with list positions while the layer stores a pattern, hence the
        // conversion on the way in and back on the way out.
        int position = kavro::layers::FillPositionOfPattern(layer.Pattern);
        if (ShowFillDialog && ShowFillDialog(position))
            kavro::layers::SetLayerPattern(table_, layer.Nr, kavro::layers::PatternOfFillPosition(position));
        mapChanged_ = true;
        break;
    }
    }
    fill();
}

void LayerManager::Add() {
    const std::optional<std::string> name = kavro::ui::current().inputText("Nowa warstwa", "Podaj nazwe", "");
    if (!name || name->empty()) {
        fill();
        return;
    }
    // Layer number 0 means that no layer has this name yet.
    if (kavro::layers::FindLayerNr(table_, *name) != 0) {
        kavro::ui::showError("Warstwa o podanej nazwie już istnieje");
        return;
    }
    std::int32_t nr = 0;
    if (!AddLayer(table_, *name, 0, GermanInterface ? 4353 : 257, nr)) return;
    // Only the member changes; the stored sort order is written by SortByName alone, so the next
    // manager opens with the user's last choice.
    byName_ = false;  // refilled in drawing order
    fill();
    // Looks for the number AddLayer returned, since fill() would leave the selection on the old
    // row index.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].Nr == nr) selected_ = static_cast<int>(i);
}

void LayerManager::Rename() {
    const LayerState* s = SelectedLayer();
    if (!s) return;
    const std::int32_t nr = s->Nr;
    const std::optional<std::string> name = kavro::ui::current().inputText("Nazwa warstwy", "Podaj nazwe", s->Name);
    if (!name || name->empty()) return;
    kavro::layers::RenameLayer(table_, nr, *name);
    byName_ = false;  // refilled in drawing order
    fill();
}

void LayerManager::Delete() {
    const LayerState* s = SelectedLayer();
    if (!s || !kavro::ui::askYesNo(kDestroyQuestion, "Potwierdzenie")) return;
    try {
        // The layer and the order of the layers left go as one edit.
        kavro::edits::PointMapScope scope(table_);
        // Renumbering runs only when a layer was really deleted. An error in either step skips the
        // commit and is shown below.
        if (DeleteLayer(table_, s->Name)) kavro::edits::RenumberLayerOrder(table_);
        scope.commit();
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
    }
    mapChanged_ = true;
    byName_ = false;  // refilled in drawing order
    fill();
}

void LayerManager::Clear() {
    const LayerState* s = SelectedLayer();
    if (!s || !kavro::ui::askYesNo(kDestroyQuestion, "Potwierdzenie")) return;
    kavro::edits::ClearLayer(table_, s->Name);
    mapChanged_ = true;
    fill();
}

void LayerManager::Copy() {
    const LayerState* s = SelectedLayer();
    if (!s || !ShowLayerChoice || !ShowCopyChoice) return;
    const LayerState source = *s;
    // Copying only marked objects is offered when the source has object data but no point data.
    const bool markedPossible = source.DataSet && !source.PointDataSet;
    const std::int32_t target = ShowLayerChoice(source.Nr);
    if (target < 0) return;
    kavro::layers::LayerCopyChoice choice;
    if (!ShowCopyChoice(choice, markedPossible)) return;
    // Masked again after the dialog, so a choice left set there cannot take effect for a source
    // that does not allow it.
    choice.MarkedOnly = choice.MarkedOnly && markedPossible;
    kavro::layers::CopyLayerContent(table_, source.Nr, target, choice);
    fill();
}

void LayerManager::MoveDown() {
    if (!CanMoveInOrder() || selected_ < 0 || selected_ + 1 >= static_cast<int>(rows_.size())) return;
    const std::size_t i = static_cast<std::size_t>(selected_);
    if (!kavro::layers::SwapLayerOrder(table_, rows_[i].Nr, rows_[i + 1].Nr)) return;
    mapChanged_ = true;
    fill();
    // The index follows the moved layer: after rows 2 and 3 swap, fill() leaves row 2 selected,
    // which is now the other layer, so the selection steps to 3.
    ++selected_;
}

void LayerManager::MoveUp() {
    // Row 0 has no neighbour above it, and sorted by name the neighbouring row need not be the
    // neighbour in drawing order.
    if (!CanMoveInOrder() || selected_ <= 0) return;
    const std::size_t i = static_cast<std::size_t>(selected_);
    if (!kavro::layers::SwapLayerOrder(table_, rows_[i].Nr, rows_[i - 1].Nr)) return;
    mapChanged_ = true;
    fill();
    --selected_;
}

void LayerManager::SetKind(int kind) {
    const LayerState* s = SelectedLayer();
    if (!s) return;
    const std::string name = s->Name;
    switch (kind) {
    case 0: MakeParcelLayer(table_, name); mapChanged_ = true; break;
    case 1: MakeLandUseLayer(table_, name); mapChanged_ = true; break;
    case 2: MakeBuildingLayer(table_, name); break;
    case 3: MakeOrdinaryLayer(table_, name); break;
    // An unknown kind leaves the table, the flag and the list as they were.
    default: return;
    }
    fill();
}

void LayerManager::SetPrinted(bool printed) {
    const LayerState* s = SelectedLayer();
    if (!s) return;
    // The table keeps the opposite sense, "not printed", hence the negation.
    kavro::layers::SetLayerNotPrinted(table_, s->Nr, !printed);
    mapChanged_ = true;
    fill();
}

}  // namespace kavro::mapwindow
