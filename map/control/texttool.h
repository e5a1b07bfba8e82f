#pragma once
// The text tool of the map window: the text dialog's settings turned into a
// text that follows the mouse as a ghost and is placed by each click, the
// angle taken from a line picked with two clicks, the quick-text window's
// texts, and the editing of a highlighted text. New texts go to the
// editable layer; without one the tool is refused with the window's warning.
#include <cstdint>
#include <functional>
#include <string>

#include "map/control/maptool.h"
#include "map/render/trysuj.h"

namespace kavro::mapwindow {

class MapController;

// The record the text dialog edits and that the window keeps between texts.
struct TextSettingsRecord {
    std::string Text;
    std::string FontName;  // without the style letter
    double Height = 2.5, Width = 1.25;  // mm
    bool WidthSet = false, Italic = false, Bold = false, Underline = false, DoubleLine = false;
    bool AngleTyped = true;  // false: the angle from a line
    bool Masking = false;
    std::uint8_t Leader = 0;
    bool LeaderAllowed = false;
    double Angle = 0;  // degrees; negative: against the grid
    std::uint8_t NumberMode = 0;
    char Separator = '.';
    std::int32_t DropChars = 0;
    std::int32_t Colour = -1;  // -1: the layer's colour
};

// Runs the text dialog on the record; true when confirmed (the record then
// holds the dialog's values). `quickWindow` goes in as the quick-text
// window's visibility and comes back as the dialog's toggle left it.
using TextDialogRunner = std::function<bool(TextSettingsRecord& record, bool& quickWindow)>;

// What the rich-text dialog edits: the RTF document, its box in millimetres
// and the angle in degrees, which it gives back as it came.
struct RichTextValues {
    std::string Document;
    double Width = 210, Height = 297;
    double Angle = 0;
};
// Runs the rich-text dialog; true when confirmed (the values then hold the
// document and its measured box). A cancel leaves them as they were.
using RichTextDialogRunner = std::function<bool(RichTextValues& values)>;

// The font name of rich texts.
inline constexpr const char* kRichTextFont = "@RTF@";
// A font names a rich text when, without its style letter, it is "@RTF".
bool IsRichTextFont(const std::string& font);

// A row of the recent-texts table as the quick-text window takes it.
struct RecentText {
    std::string Text, Font;
    double Height = 0, Width = 0, Angle = 0;
    bool Bold = false, Italic = false, Underline = false, SingleLine = true, Masking = false;
    bool AngleTyped = true, AgainstGrid = false, WidthSet = false;
    std::int32_t Leader = 0;
    std::int32_t Colour = -1;
};

// The style flags of a text's settings as its font's style letter carries them.
std::uint8_t StyleFlagsOf(bool bold, bool italic, bool underline, bool doubleLine, bool masking);

// Kat of a line from (x1, y1) to (x2, y2) as the text tool takes it: never
// upside down; `viewTurn` (tenths of a degree) added; against the grid
// (`toFrame` false) 3600 taken off.
std::int32_t AngleOfLine(double x1, double y1, double x2, double y2, std::int32_t viewTurn, bool toFrame);

class TextInput : public MapTool {
public:
    explicit TextInput(MapController& map);
    TextInput(const TextInput&) = delete;
    TextInput& operator=(const TextInput&) = delete;

    // The alignment line's clicks, the ghost's moves and placing click, the
    // edit's release; a tool change takes the ghost off.
    void Press(int tool, const MouseEvent& e, MapPoint at) override;
    void Move(int tool, const MouseEvent& e, MapPoint at) override;
    void Release(int tool, const MouseEvent& e, MapPoint at) override;
    void Cancel(int tool, int subMode) override;
    bool KeepsTextGhost(int tool) const override;
    void Redrawn() override;
    // A move under a tool that leaves the ghost alone not: the ghost goes off.
    void HideGhostUnderOtherTool();

    // "Napis": the dialog, then the ghost (or the line's first click).
    void StartTextTool();
    // "Tekst formatowany": the rich-text dialog with an empty A4 page, then
    // the ghost of its box.
    void StartRichTextTool();
    // "Wstaw etykiete": on a highlighted parcel, land use, open or closed
    // object the text tool starts so that its texts are that object's
    // labels; other elements: nothing. True when the tool started.
    bool StartLabelOfHighlighted();
    // The quick-text window: a recent text picked, and "Wstaw" with the
    // typed text, the height box's text and the three style buttons.
    void PickRecentText(const RecentText& row);
    void InsertQuickText(const std::string& text, const std::string& height, bool bold, bool italic,
                         bool underline);
    // "Edycja" on a highlighted text: the text dialog, or the rich-text
    // dialog for a rich text.
    void EditText();

    // The clicks and moves of the tool's states.
    void StartAlignLine(double x, double y);
    void EndAlignLine(double x, double y);
    void MoveGhost(int px, int py);
    void PlaceText(int px, int py);
    void ApplyTextEdit();

    // The ghost's box on the image (pixels), while it is shown.
    bool GhostShown() const { return ghostShown_; }
    kavro::gdi::Rect GhostRect() const;

    TextDialogRunner ShowDialog;
    RichTextDialogRunner ShowRichDialog;
    bool QuickWindowShown = false;
    // Called when the dialog's toggle changed the quick window's visibility.
    std::function<void(bool shown)> OnQuickWindow;

    // Starts the leader of a text just placed with a leader kind (1-4).
    std::function<void(std::int32_t idN, int kind)> StartLeader;

    TextSettingsRecord TextSettings;
    std::string TextString, TextFont;
    double TextHeight = 2.5, TextWidth = 1.25;
    std::int32_t TextAngle = 0;
    bool TextAlignToLine = false, TextAngleToFrame = true;
    std::uint8_t TextLeaderKind = 0;
    std::int32_t TextLabelObject = -1;
    std::int32_t EditedTextColour = -1;
    std::int32_t EditedTextId = 0;
    bool TextGhostStale = true;
    int TextGhostX = 0, TextGhostY = 0, TextGhostOffsetX = 0, TextGhostOffsetY = 0;
    int TextAnchorOffsetX = 0, TextAnchorOffsetY = 0;
    int TextGhostWidth = 0, TextGhostHeight = 0;
    double TextDiagonalPx = 0;
    MapPoint LineStart;

private:
    void buildGhost();
    void toggleGhost();
    void hideGhost();
    MapPoint snapped(double x, double y) const;
    double widthFactor() const;
    std::int32_t viewTurn() const;
    void settingsFromRecord();
    // The edited text's leader turned from its old angle to TextAngle.
    void turnLeader();
    // The edited text rewritten at once with the settings and `angle`
    // (degrees), its leader turned with it.
    void applyEditNow(double angle);

    MapController& map_;
    bool ghostShown_ = false;
    std::int32_t editedOldAngle_ = 0, editedLeader_ = 0;
};

}  // namespace kavro::mapwindow
