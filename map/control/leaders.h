#pragma once
// The leader tool of the map window: "Wstaw odnośnik" on a highlighted text
// (or the text just placed with a leader kind) presets the leader's base
// line beside the text and switches to the leader tool; its next click,
// snapped onto map content, gives the leader's end and stores it. "Usuń
// odnośnik" takes a text's leader away.
#include <cstdint>

#include "core/edits/leaders.h"
#include "map/control/maptool.h"

namespace kavro::mapwindow {

class MapController;

class LeaderInput : public MapTool {
public:
    explicit LeaderInput(MapController& map);
    LeaderInput(const LeaderInput&) = delete;
    LeaderInput& operator=(const LeaderInput&) = delete;

    // The leader's click and rubber line; leaving the tool drops it.
    void Press(int tool, const MouseEvent& e, MapPoint at) override;
    void Move(int tool, const MouseEvent& e, MapPoint at) override;
    bool KeepsTextGhost(int tool) const override;
    void ToolLeft(int oldTool) override;
    void Redrawn() override;

    // "Wstaw odnośnik" of kind 1 to 4 for the highlighted text.
    void StartForHighlightedText(int kind);
    // The leader of the text `idN` (placed just now): its base line preset
    // and tool 22 chosen. Nothing for a text that is gone or a kind not 1-4.
    void StartForText(std::int32_t idN, int kind);
    // The click of tool 22 at a map position: stores the leader.
    void StoreAt(double x, double y);
    // "Usuń odnośnik" for the highlighted text.
    void RemoveFromHighlightedText();
    // Whether the highlighted element is a text, and one with a leader.
    bool TextHighlighted() const;
    bool HighlightedTextHasLeader() const;

    // The preset of a pending leader: the base line and the text's anchor.
    bool Pending() const { return pending_; }
    const kavro::edits::LeaderBase& Base() const { return base_; }
    // The width class of the option "odnośników" (0..6).
    int WidthClass = 0;

private:
    void toggleFeedback();
    void discard();

    MapController& map_;
    bool pending_ = false, shown_ = false;
    kavro::edits::LeaderBase base_;
    double anchorX_ = 0, anchorY_ = 0;
    std::int32_t textId_ = 0;
    double bandX_ = 0, bandY_ = 0;
};

}  // namespace kavro::mapwindow
