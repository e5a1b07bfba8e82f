/*
 * Runs the edit and copy commands on the highlighted point: its row is read, the dialog hook
 * changes a copy of the values, then the result is written, the tables flushed and the view
 * redrawn. An early return before the write leaves the tables as they were, and without a dialog
 * hook neither command starts.
 */
#include "map/control/pointedit.h"

#include "core/store/Ttabele.h"
#include "map/control/drawtool.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

bool PointEditCommands::CanEdit() const {
    const kavro::interact::Selection& s = map_.Selection();
    return s.HasHighlight && s.HighlightedKind == 'p';
}

void PointEditCommands::EditPoint() {
    if (!CanEdit() || !ShowDialog) return;
    const std::int32_t id = map_.Selection().HighlightedId;
    kavro::edits::PointValues before;
    if (!kavro::edits::ReadPointValues(map_.Table(), id, before)) return;
    kavro::edits::PointValues edited = before;
    if (!ShowDialog(edited, 0)) return;
    bool takeNumber = edited.Number != before.Number;
    if (takeNumber && kavro::edits::PointNumberInUse(map_.Table(), edited.Number)) {
        kavro::ui::Message m;
        m.caption = "Potwierdzenie";
        m.text = "Na mapie jest juz punkt o numerze " + edited.Number + ". Czy na pewno zmienić numer punktu?";
        m.icon = kavro::ui::Icon::Question;
        m.buttons = {kavro::ui::Button::Yes, kavro::ui::Button::No};
        m.escapeAnswer = kavro::ui::Button::No;
        // A No drops only the number: the other edited values still go to ApplyPointEdit, with
        // takeNumber false.
        takeNumber = kavro::ui::current().message(m) == kavro::ui::Button::Yes;
    }
    if (!kavro::edits::ApplyPointEdit(map_.Table(), id, before, edited, takeNumber)) return;
    map_.Table().FlushTables();
    map_.ClearHighlight();
    map_.Redraw();
    // Uses the id copied before the highlight was cleared, so the same point is marked again on
    // the redrawn view.
    map_.HighlightElement(id, 'p');
}

void PointEditCommands::CopyPoint() {
    if (!CanEdit() || !ShowDialog) return;
    const std::int32_t id = map_.Selection().HighlightedId;
    kavro::edits::PointValues source;
    if (!kavro::edits::ReadPointValues(map_.Table(), id, source)) return;
    kavro::edits::PointValues copy = source;
    copy.Colour = map_.Drawing().CurrentColour;
    if (!ShowDialog(copy, 1)) return;
    if (kavro::edits::AppendPointCopy(map_.Table(), source, copy) == 0) return;
    map_.Table().FlushTables();
    map_.Redraw();
}

}  // namespace kavro::mapwindow
