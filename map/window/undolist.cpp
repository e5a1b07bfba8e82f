/*
 * Undo over a list of stored steps: both calls return without a change when the index points at no
 * step, and the hook gives a table object its own list.
 */
#include "map/window/undolist.h"

#include "core/store/neighbours.h"

void TUndoClass::ApplyStep(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= steps_.size()) return;
    LastElement = steps_[static_cast<std::size_t>(index)]->Undo();
}

void TUndoClass::UndoStep() {
    if (current_ < 0 || static_cast<std::size_t>(current_) >= steps_.size()) return;
    ApplyStep(current_);
    if (current_ > 0) --current_;
}

namespace kavro::mapwindow {

void InstallUndoListHook() {
    kavro::store::Hooks().MakeUndoList = [](Ttabele& table) { return std::make_shared<TUndoClass>(table); };
}

}  // namespace kavro::mapwindow
