/*
 * Draws a leader for a map text in two steps: starting one computes its base from the text and
 * switches to the leader tool, and the next press stores it with its end snapped to the map. In
 * between, a rubber line follows the mouse, and pending_ tells whether a leader is under way.
 * Leaving the tool drops an unfinished leader. Storing and removing flush the tables and redraw
 * the map.
 */
#include "map/control/leaders.h"

#include "core/store/Ttabele.h"
#include "map/interact/maprows.h"
#include "map/interact/selection.h"
#include "map/interact/snapping.h"
#include "map/control/drawtool.h"
#include "map/control/mapcontroller.h"
#include "map/control/snapsettings.h"
#include "map/control/texttool.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

void reportError(const kavro::db::DbError& error) { kavro::ui::showError(error.message()); }

}  // namespace

LeaderInput::LeaderInput(MapController& map) : map_(map) {
    // Lets the text tool start a leader; the hook captures this object, which must be alive when
    // it is called.
    map_.Texting().StartLeader = [this](std::int32_t idN, int kind) { StartForText(idN, kind); };
}

void LeaderInput::Press(int t, const MouseEvent&, MapPoint at) {
    if (t == tool::Leader) StoreAt(at.X, at.Y);
}

void LeaderInput::Move(int t, const MouseEvent&, MapPoint at) {
    if (t != tool::Leader || !pending_) return;
    // The old line has to be toggled off while bandX_ and bandY_ still hold its end; only then may
    // they change.
    if (shown_) toggleFeedback();
    bandX_ = at.X;
    bandY_ = at.Y;
    toggleFeedback();
    if (map_.OnRedrawn) map_.OnRedrawn();
}

bool LeaderInput::KeepsTextGhost(int t) const { return t == tool::Leader && pending_; }

void LeaderInput::ToolLeft(int old) {
    if (old == tool::Leader) discard();
}

void LeaderInput::Redrawn() {
    // The redraw took the feedback off the image.
    if (shown_) {
        // The flag is cleared without drawing, because toggling a line that is already gone would
        // leave shown_ false with the line on screen.
        shown_ = false;
        if (pending_ && map_.CurrentTool() == tool::Leader) toggleFeedback();
    }
}

void LeaderInput::toggleFeedback() {
    DrawInput& d = map_.Drawing();
    // The same two segments are used to show and to hide, so base_ and the band end must not
    // change between the two calls.
    d.RubberSegment(base_.X1, base_.Y1, base_.X2, base_.Y2);
    d.RubberSegment(base_.X2, base_.Y2, bandX_, bandY_);
    shown_ = !shown_;
}

void LeaderInput::discard() {
    // Erases before the state is reset.
    if (shown_) toggleFeedback();
    pending_ = false;
    textId_ = 0;
}

bool LeaderInput::TextHighlighted() const {
    const kavro::interact::Selection& s = map_.Selection();
    // The kind is compared in lower case, so 'N' counts as a text too.
    return s.HasHighlight && kavro::interact::Lower(s.HighlightedKind) == 'n';
}

bool LeaderInput::HighlightedTextHasLeader() const {
    if (!TextHighlighted()) return false;
    return kavro::edits::LeaderOfText(map_.Table(), map_.Selection().HighlightedId).has_value();
}

void LeaderInput::StartForHighlightedText(int kind) {
    if (!TextHighlighted()) return;
    StartForText(map_.Selection().HighlightedId, kind);
}

void LeaderInput::StartForText(std::int32_t idN, int kind) {
    Ttabele& t = map_.Table();
    const std::optional<kavro::edits::LeaderText> text = kavro::edits::ReadLeaderText(t, idN);
    if (!text) return;
    const std::optional<kavro::edits::LeaderBase> base = kavro::edits::LeaderBaseOf(*text, t.MapScale, kind);
    if (!base) return;
    // The tool changes before any state is set, because ToolLeft discards a pending leader. If the
    // leader tool did not become current, nothing is started.
    map_.SetTool(tool::Leader);
    if (map_.CurrentTool() != tool::Leader) return;
    base_ = *base;
    anchorX_ = text->X;
    anchorY_ = text->Y;
    textId_ = idN;
    pending_ = true;
    // The moving segment starts with zero length at the end of the base.
    map_.MouseX = bandX_ = base_.X2;
    map_.MouseY = bandY_ = base_.Y2;
    toggleFeedback();
    if (map_.OnRedrawn) map_.OnRedrawn();
}

void LeaderInput::StoreAt(double x, double y) {
    // Without an editable layer the press is ignored and the leader stays pending.
    if (!pending_ || map_.EditableLayer() <= 0) return;
    kavro::interact::SnapRequest request;
    request.X = x;
    request.Y = y;
    request.Tolerance = map_.SearchTolerance();
    const kavro::interact::SnapResult snap =
        kavro::interact::SnapPositionEx(map_.Table(), SnapSettingsOf(map_.Settings()), request);
    kavro::edits::LeaderStore s;
    s.AnchorX = anchorX_;
    s.AnchorY = anchorY_;
    s.Base = base_;
    s.EndX = snap.X;
    s.EndY = snap.Y;
    // An end that did not snap to a point is stored as -1; a PointId of 0 also becomes -1.
    s.EndPointId = snap.PointId > 0 ? snap.PointId : -1;
    s.TextId = textId_;
    s.EditableLayer = map_.EditableLayer();
    s.EditableLayerKind = map_.EditableLayerKind();
    s.WidthClass = WidthClass;
    // Comes after the copy into s, since it clears textId_, and before the change of tool, so
    // ToolLeft finds no line to erase. A failed store therefore also ends the input.
    discard();
    Ttabele& t = map_.Table();
    try {
        kavro::edits::StoreLeader(t, s);
    } catch (const kavro::db::DbError& error) {
        reportError(error);
    }
    t.FlushTables();
    map_.SetTool(tool::Select);
    map_.Redraw();
}

void LeaderInput::RemoveFromHighlightedText() {
    if (!TextHighlighted()) return;
    const std::int32_t idN = map_.Selection().HighlightedId;
    Ttabele& t = map_.Table();
    bool removed = false;
    try {
        removed = kavro::edits::RemoveLeader(t, idN);
    } catch (const kavro::db::DbError& error) {
        reportError(error);
        return;
    }
    // With nothing removed there is nothing to flush or redraw.
    if (!removed) return;
    t.FlushTables();
    map_.Redraw();
}

}  // namespace kavro::mapwindow
