/*
 * Turns text settings from dialogs, recent rows or quick input into working fields (TextString,
 * TextFont, TextHeight and so on), from which a ghost box is measured, drawn on the map image and
 * finally written as a text row. The tool state steers this: alignment clicks first set TextAngle
 * where it is taken from a line, then a click places a new text or a release rewrites the edited
 * one. New and edited texts share the working fields, so starting one replaces what the other left
 * there. The ghost is drawn by inversion straight into the image, so it has to be taken off with
 * the same box it was drawn with. Database errors are shown to the user and do not leave the
 * methods that write.
 */
#include "map/control/texttool.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "core/edits/leaders.h"
#include "core/edits/maptexts.h"
#include "core/layers/TLista_Obiektow.h"
#include "core/store/Ttabele.h"
#include "map/fonts/czcionka.h"
#include "map/fonts/vectorfont.h"
#include "map/interact/maprows.h"
#include "map/interact/snapping.h"
#include "map/control/drawtool.h"
#include "map/control/mapcontroller.h"
#include "map/control/snapsettings.h"
#include "map/control/textdialog.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

// StartAlignLine and EndAlignLine each add one DragFlag to the current tool, so an edit runs
// through kAlignEdit, kAlignEditSecond and kApplyEdit. A new text reaches kPlace the same way,
// which relies on TextGhost lying two DragFlags above Text.
constexpr int kAlignNew = tool::Text, kAlignNewSecond = tool::Text + tool::DragFlag, kPlace = tool::TextGhost;
constexpr int kAlignEdit = tool::TextMove, kAlignEditSecond = tool::TextMove + tool::DragFlag,
              kApplyEdit = tool::TextMove + 2 * tool::DragFlag;

void reportError(const kavro::db::DbError& error) { kavro::ui::showError(error.message()); }

// Inverts the border of the box; inverting twice restores the image.
void invertBox(QImage& image, const kavro::gdi::Rect& r) {
    const int w = image.width(), h = image.height();
    // Pixels outside the image are skipped, so a ghost hanging over the edge is drawn in part.
    const auto flip = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        // Takes four bytes per pixel; the mask turns over the colour bits and keeps the top byte.
        auto* p = reinterpret_cast<std::uint32_t*>(image.scanLine(y)) + x;
        *p ^= 0x00FFFFFFu;
    };
    // Right and bottom are exclusive, so the last column and row lie one before them.
    const int r1 = r.right - 1, b1 = r.bottom - 1;
    for (int x = r.left; x <= r1; ++x) {
        flip(x, r.top);
        if (b1 != r.top) flip(x, b1);
    }
    // The corners were already flipped with the rows; starting at top or ending at b1 would flip
    // them back.
    for (int y = r.top + 1; y < b1; ++y) {
        flip(r.left, y);
        if (r1 != r.left) flip(r1, y);
    }
}

}  // namespace

// The last character is dropped as the style letter: "@RTF@" matches, "@RTF" does not. The size
// test keeps size() - 1 from wrapping on an empty name.
bool IsRichTextFont(const std::string& font) {
    return font.size() >= 1 && font.substr(0, font.size() - 1) == "@RTF";
}

// The double underline has its own bit and is set even without the plain underline; EditText reads
// it back only together with the underline.
std::uint8_t StyleFlagsOf(bool bold, bool italic, bool underline, bool doubleLine, bool masking) {
    std::uint8_t f = 0;
    if (bold) f |= fontstyle::Bold;
    if (italic) f |= fontstyle::Italic;
    if (underline) f |= fontstyle::Underline;
    if (doubleLine) f |= fontstyle::DoubleUnderline;
    if (masking) f |= fontstyle::OpaqueFrame;
    return f;
}

// The angle is measured from the Y axis towards X, in tenths of a degree. With dx = dy = 10 the
// result is 450, and with both -10 it is 450 again, so the order of the clicks does not matter
// unless dy is 0.
std::int32_t AngleOfLine(double x1, double y1, double x2, double y2, std::int32_t viewTurn, bool toFrame) {
    const double dx = x2 - x1, dy = y2 - y1;
    std::int32_t kat = 0;
    // A line along X would divide by zero; here its direction decides, 900 or -900, the latter
    // becoming 2700 below.
    if (dy != 0) kat = static_cast<std::int32_t>(std::lround(std::atan(dx / dy) * 1800 / std::numbers::pi));
    else kat = dx >= 0 ? 900 : -900;
    kat += viewTurn;
    // The remainder keeps the sign of kat, so a negative one is lifted into 0 to 3599.
    kat %= 3600;
    if (kat < 0) kat += 3600;
    // The result is now -3600 to -1, as 450 becomes -3150. Being below zero is what marks the text
    // as against the grid, and buildGhost tests just that.
    if (!toFrame) kat -= 3600;
    return kat;
}

// Starts the dialog record from the stored settings; a height or width that is not positive leaves
// the record's own default.
TextInput::TextInput(MapController& map) : map_(map) {
    const TextToolSettings& s = map_.Settings().Text;
    TextSettings.FontName = s.Font;
    if (s.Height > 0) TextSettings.Height = s.Height;
    if (s.Width > 0) TextSettings.Width = s.Width;
    TextSettings.WidthSet = s.WidthGiven;
    TextSettings.Italic = s.Italic;
    TextSettings.Bold = s.Bold;
    TextSettings.Underline = s.Underline;
    TextSettings.DoubleLine = s.DoubleUnderline;
    TextSettings.AngleTyped = s.AngleTyped;
    TextSettings.Masking = s.Masking;

}

// Alignment clicks use the map point, the placing click the pixel, because the anchor offsets are
// in pixels. A press in kApplyEdit does nothing.
void TextInput::Press(int t, const MouseEvent& e, MapPoint at) {
    switch (t) {
    case kAlignNew: case kAlignEdit: StartAlignLine(at.X, at.Y); break;
    case kAlignNewSecond: case kAlignEditSecond: EndAlignLine(at.X, at.Y); break;
    case kPlace: PlaceText(e.X, e.Y); break;
    default: break;
    }
}

void TextInput::Move(int t, const MouseEvent& e, MapPoint) {
    if (t == kPlace) MoveGhost(e.X, e.Y);
}

bool TextInput::KeepsTextGhost(int t) const { return t == kPlace; }

void TextInput::HideGhostUnderOtherTool() {
    if (ghostShown_) hideGhost();
}

// The second alignment click has already moved the state to kApplyEdit, so the edit is written on
// a button release and not on a press.
void TextInput::Release(int t, const MouseEvent&, MapPoint) {
    if (t == kApplyEdit) ApplyTextEdit();
}

void TextInput::Cancel(int t, int) {
    if (t != kPlace) return;
    hideGhost();
    // A label left unplaced is no label of the next text.
    TextLabelObject = -1;
}

void TextInput::Redrawn() {
    // A redraw took the ghost off the image.
    if (ghostShown_) {
        // The flag is cleared first because toggleGhost flips it: the inversion now draws the box
        // anew and the flag ends up true. Under another tool the ghost stays off.
        ghostShown_ = false;
        if (map_.CurrentTool() == kPlace) toggleGhost();
    }
}

// A factor that is not positive falls back to 0.5, which makes a text 2.5 high 1.25 wide.
double TextInput::widthFactor() const {
    const double f = map_.Table().Options.TextWidthFactor;
    return f > 0 ? f : 0.5;
}

std::int32_t TextInput::viewTurn() const { return map_.Renderer().RotationTenths; }

// When no snap is accepted the given point is used unchanged.
MapPoint TextInput::snapped(double x, double y) const {
    kavro::interact::SnapRequest request;
    request.X = x;
    request.Y = y;
    request.Tolerance = map_.SearchTolerance();
    const kavro::interact::SnapResult s =
        kavro::interact::SnapPositionEx(map_.Table(), SnapSettingsOf(map_.Settings()), request);
    MapPoint p;
    MakeMapPoint(p, s.Accepted ? s.X : x, s.Accepted ? s.Y : y);
    return p;
}

// Copies the confirmed record into the working fields and into the kept settings. The colour goes
// to the drawing state, since PlaceText takes it from there.
void TextInput::settingsFromRecord() {
    const TextSettingsRecord& r = TextSettings;
    map_.Drawing().CurrentColour = r.Colour;
    TextString = r.Text;
    TextFont = r.FontName +
               ::FontStyleLetter(StyleFlagsOf(r.Bold, r.Italic, r.Underline, r.DoubleLine, r.Masking));
    TextHeight = r.Height;
    TextWidth = r.Width;
    // Angles are kept in tenths of a degree: 12.5 becomes 125.
    TextAngle = static_cast<std::int32_t>(std::lround(r.Angle * 10));
    TextAlignToLine = !r.AngleTyped;
    // The sign of the typed angle carries the choice: below zero the text goes against the grid.
    TextAngleToFrame = r.Angle >= 0;
    TextAnchorOffsetX = TextAnchorOffsetY = 0;
    TextGhostStale = true;
    TextLeaderKind = r.Leader;
    // What MAPA.INI keeps of the record.
    TextToolSettings& s = map_.Settings().Text;
    s.Font = r.FontName;
    s.Height = r.Height;
    s.Width = r.Width;
    s.WidthGiven = r.WidthSet;
    s.Italic = r.Italic;
    s.Bold = r.Bold;
    s.Underline = r.Underline;
    s.DoubleUnderline = r.DoubleLine;
    s.AngleTyped = r.AngleTyped;
    s.Masking = r.Masking;
}

// The state is set to None before the dialog runs and gets a click state only after a confirmed
// dialog. TextLabelObject is cleared first, so a caller that wants a label must set it afterwards.
void TextInput::StartTextTool() {
    TextLabelObject = -1;
    if (map_.EditableLayer() < 1) {
        map_.SetTool(tool::NeedsLayer);
        return;
    }
    map_.SetTool(tool::Text);
    map_.SetToolState(tool::None);
    TextSettings.LeaderAllowed = true;
    TextSettings.Colour = map_.Drawing().CurrentColour;
    bool quick = QuickWindowShown;
    // A missing dialog runner counts as a cancel.
    const bool confirmed = ShowDialog && ShowDialog(TextSettings, quick);
    // The quick window follows the dialog's toggle even when the dialog was cancelled.
    if (quick != QuickWindowShown) {
        QuickWindowShown = quick;
        if (OnQuickWindow) OnQuickWindow(quick);
    }
    if (confirmed) {
        settingsFromRecord();
        map_.SetToolState(TextAlignToLine ? kAlignNew : kPlace);
    }
    // Nothing gave the tool a state, so it goes back to selecting.
    if (map_.CurrentTool() == tool::None) map_.SetTool(tool::Select);
}

void TextInput::StartRichTextTool() {
    TextLabelObject = -1;
    if (map_.EditableLayer() < 1) {
        map_.SetTool(tool::NeedsLayer);
        return;
    }
    map_.SetTool(tool::Text);
    map_.SetToolState(tool::None);
    TextSettings.LeaderAllowed = true;
    TextSettings.Colour = map_.Drawing().CurrentColour;
    RichTextValues v;
    v.Width = 210;
    v.Height = 297;
    // Leaving here before the working fields are touched keeps the previous text's values.
    if (!ShowRichDialog || !ShowRichDialog(v)) {
        map_.SetTool(tool::Select);
        return;
    }
    TextString = v.Document;
    TextFont = kRichTextFont;
    TextHeight = v.Height;
    TextWidth = v.Width;
    TextAngle = static_cast<std::int32_t>(std::lround(v.Angle * 10));
    // A rich text takes its angle from the dialog, so it goes straight to the ghost without an
    // alignment line.
    TextAlignToLine = false;
    TextAngleToFrame = true;
    TextAnchorOffsetX = TextAnchorOffsetY = 0;
    TextGhostStale = true;
    TextLeaderKind = TextSettings.Leader;
    map_.SetToolState(kPlace);
}

bool TextInput::StartLabelOfHighlighted() {
    const kavro::interact::Selection& s = map_.Selection();
    if (!s.HasHighlight) return false;
    const char kind = kavro::interact::Lower(s.HighlightedKind);
    if (kind != 'd' && kind != 'o' && kind != 'u' && kind != 'z') return false;
    // Copied now because s refers to the live selection, which may change while the tool and the
    // dialog run.
    const std::int32_t object = s.HighlightedId;
    StartTextTool();
    // Refused or cancelled, the tool is back at selecting.
    if (map_.CurrentTool() == tool::Select) return false;
    // Has to follow StartTextTool, which resets it to -1.
    TextLabelObject = object;
    return true;
}

// Fills the working fields directly and leaves TextSettings alone, so the text dialog still opens
// with its former values. The editable layer is not asked for here; PlaceText refuses without one.
void TextInput::PickRecentText(const RecentText& row) {
    TextLabelObject = -1;
    map_.Drawing().CurrentColour = row.Colour;
    TextString = row.Text;
    TextFont = row.Font + ::FontStyleLetter(StyleFlagsOf(row.Bold, row.Italic, row.Underline,
                                                                      row.Underline && !row.SingleLine, row.Masking));
    TextHeight = row.Height;
    TextWidth = row.Width;
    TextAngle = static_cast<std::int32_t>(std::lround(row.Angle * 10));
    TextAlignToLine = !row.AngleTyped;
    TextAngleToFrame = row.Angle >= 0;
    TextAnchorOffsetX = TextAnchorOffsetY = 0;
    TextGhostStale = true;
    // Values outside the leader kinds are pulled to the nearest end: 7 becomes 4 and -1 becomes 0,
    // no leader.
    TextLeaderKind = static_cast<std::uint8_t>(std::clamp(row.Leader, 0, 4));
    map_.SetToolState(TextAlignToLine ? kAlignNew : kPlace);
}

// Font name and leader come from TextSettings, the styles from the arguments. TextAngle is not
// set, so the text takes the angle left by the one before.
void TextInput::InsertQuickText(const std::string& text, const std::string& height, bool bold, bool italic,
                                bool underline) {
    TextLabelObject = -1;
    // Quick texts go to the editable layer like every other text.
    if (map_.EditableLayer() < 1) {
        map_.SetTool(tool::NeedsLayer);
        return;
    }
    map_.SetTool(tool::Text);
    map_.SetToolState(tool::None);
    TextString = text;
    TextAlignToLine = false;
    TextSettings.WidthSet = false;
    // A decimal comma is accepted: "2,5" reads as 2.5 and, with a width factor of 0.5, gives a
    // width of 1.25.
    std::string h = height;
    std::replace(h.begin(), h.end(), ',', '.');
    // The box is not checked: what does not read as a number is 0.
    if (!ReadDotNumber(h, TextHeight)) TextHeight = 0;
    TextFont = TextSettings.FontName +
               ::FontStyleLetter(StyleFlagsOf(bold, italic, underline, false, false));
    TextWidth = TextHeight * widthFactor();
    TextAnchorOffsetX = TextAnchorOffsetY = 0;
    TextGhostStale = true;
    TextLeaderKind = TextSettings.Leader;
    map_.SetToolState(kPlace);
}

void TextInput::StartAlignLine(double x, double y) {
    LineStart = snapped(x, y);
    map_.SetToolState(map_.CurrentTool() + tool::DragFlag);
}

// Takes the angle from the two snapped points and moves the state on to placing or applying.
void TextInput::EndAlignLine(double x, double y) {
    const MapPoint p = snapped(x, y);
    // A second click on the same point has no direction; the state stays and waits for another
    // click. Without this AngleOfLine would answer 900 for it.
    if (p.X == LineStart.X && p.Y == LineStart.Y) return;
    // The view's rotation is counted in when all texts turn with the view or this one keeps to the
    // frame; otherwise the angle is the line's own.
    const bool turn = map_.Options().Renderer.RotateAllTexts || TextAngleToFrame;
    TextAngle = AngleOfLine(LineStart.X, LineStart.Y, p.X, p.Y, turn ? viewTurn() : 0, TextAngleToFrame);
    TextGhostStale = true;
    map_.SetToolState(map_.CurrentTool() + tool::DragFlag);
}

// Measures the text in pixels at the current view and derives the ghost's box, its offset from the
// mouse and the diagonal. It changes the box, so a shown ghost has to be toggled off before the
// call.
void TextInput::buildGhost() {
    Trysuj& r = map_.Renderer();
    double angle = TextAngle * std::numbers::pi / 1800;
    // Texts against the grid, those with a negative angle, turn with the view; the others do so
    // only when all texts are set to.
    if (map_.Options().Renderer.RotateAllTexts || TextAngle < 0) angle += r.Rotation;
    const double scale = map_.Table().MapScale, view = map_.ViewScale();
    int c = 0, e = 0;
    if (IsRichTextFont(TextFont)) {
        // Millimetres on paper become map units and then pixels: 2.5 mm at a map scale of 1000 and
        // 0.1 units per pixel is 25 pixels.
        c = static_cast<int>(std::lround(TextWidth * 0.001 * scale / view));
        e = static_cast<int>(std::lround(TextHeight * 0.001 * scale / view));
    } else {
        // The renderer's own font object does the measuring and keeps this text's font, height and
        // width afterwards.
        r.TextFont->SetFontName(TextFont);
        r.TextFont->SetHeight(TextHeight * 0.001 * scale / view);
        r.TextFont->Width = TextWidth * 0.001 * scale / view;
        c = r.TextWidthPx(TextString);
        // A quarter of the text height is added to the measured height, 6 pixels for a text 25
        // pixels high.
        e = r.TextHeightPx(TextString) + static_cast<int>(std::lround(TextHeight * 0.00025 * scale / view));
    }
    // The text's width c and height e are turned into their horizontal and vertical shares, whose
    // sizes add up to the upright box around the turned text.
    const int cx = static_cast<int>(std::lround(c * std::cos(angle))), sx = static_cast<int>(std::lround(c * std::sin(angle)));
    const int ex = static_cast<int>(std::lround(e * std::sin(angle))), ey = static_cast<int>(std::lround(e * std::cos(angle)));
    const ViewGeometry& g = map_.Geometry();
    // Two pixels of margin are added; the box is then held to the image size, and to at least 1
    // when the image is empty.
    TextGhostWidth = std::min(std::abs(cx) + std::abs(ex) + 2, std::max(1, g.ImageWidth));
    TextGhostHeight = std::min(std::abs(sx) + std::abs(ey) + 2, std::max(1, g.ImageHeight));
    // left and top are how far the anchor lies inside the box. With c = 100, e = 20 and no angle
    // both are 0, the anchor being the upper left corner. At 90 degrees the box is 22 by 102 and
    // top is 101, so the box rises above the mouse.
    const int left = (cx < 0 ? 1 - cx : 0) + (ex < 0 ? 1 - ex : 0);
    const int top = (sx >= 1 ? sx + 1 : 0) + (ey < 0 ? 1 - ey : 0);
    TextGhostOffsetX = TextAnchorOffsetX - left;
    TextGhostOffsetY = TextAnchorOffsetY - top;
    // Taken from c and e before the box is limited, so neither the angle nor the image size alters
    // it; the writing methods turn it into map units.
    TextDiagonalPx = std::hypot(static_cast<double>(c), static_cast<double>(e));
    TextGhostStale = false;
}

kavro::gdi::Rect TextInput::GhostRect() const {
    return {TextGhostX, TextGhostY, TextGhostX + TextGhostWidth, TextGhostY + TextGhostHeight};
}

// Draws and erases alike, as inverting the same border twice restores it. Position and size must
// not change between the two calls, or the old border stays on the image.
void TextInput::toggleGhost() {
    invertBox(*map_.Image().image(), GhostRect());
    ghostShown_ = !ghostShown_;
}

void TextInput::hideGhost() {
    if (!ghostShown_) return;
    toggleGhost();
    if (map_.OnRedrawn) map_.OnRedrawn();
}

void TextInput::MoveGhost(int px, int py) {
    // The old border is erased before buildGhost or the new position changes its box.
    if (ghostShown_) toggleGhost();
    if (TextGhostStale) buildGhost();
    TextGhostX = px + TextGhostOffsetX;
    TextGhostY = py + TextGhostOffsetY;
    toggleGhost();
    if (map_.OnRedrawn) map_.OnRedrawn();
}

void TextInput::PlaceText(int px, int py) {
    // Erased without a repaint of its own; the redraw after a successful write repaints the map.
    if (ghostShown_) toggleGhost();
    // A text needs the editable layer; none: refused, nothing written.
    if (map_.EditableLayer() < 1) {
        map_.SetTool(tool::NeedsLayer);
        return;
    }
    // Measured again even if not stale, because the row needs a diagonal that fits the present
    // view.
    buildGhost();
    TextGhostStale = true;
    // Uses the same anchor offsets as the ghost, so the text lands where the ghost stood.
    const MapPoint anchor = map_.PixelToMap(px + TextAnchorOffsetX, py + TextAnchorOffsetY);
    kavro::edits::MapTextRow row;
    row.Layer = map_.EditableLayer();
    row.X = anchor.X;
    row.Y = anchor.Y;
    row.W = TextHeight;
    row.D = TextWidth;
    row.Angle = TextAngle;
    row.Text = TextString;
    row.Font = TextFont;
    // The diagonal in pixels times map units per pixel: 102 pixels at 0.1 give 10.2.
    row.HalfBox = TextDiagonalPx * map_.ViewScale();
    row.Colour = map_.Drawing().CurrentColour;
    // Ids start above 0; -1 leaves the text without an owner.
    if (TextLabelObject > 0) {
        row.OwnerId = TextLabelObject;
        row.OwnerKind = 'e';
    }
    Ttabele& t = map_.Table();
    std::int32_t id = 0;
    // After a failed write the label object and the state are kept, so another click can try again
    // with the same text.
    try {
        id = kavro::edits::AppendMapText(t, row);
    } catch (const kavro::db::DbError& error) {
        reportError(error);
        return;
    }
    // A template's text joins the element group being filled.
    if (map_.PresetGroup >= 0 && t.ElementGroups && id > 0)
        if (const std::int32_t g = t.ElementGroups->AddMember(map_.PresetOwner, map_.PresetGroup, id, 'n',
                                                              map_.PresetGroupAux);
            g >= 0)
            map_.PresetOwner = g;
    // The label holds for one placed text; further clicks place the same text without an owner.
    TextLabelObject = -1;
    t.FlushTables();
    map_.Redraw();
    // Comes last, when the text is stored and drawn, since the leader needs its id. Kind 0 means
    // no leader.
    if (id > 0 && TextLeaderKind >= 1 && TextLeaderKind <= 4 && StartLeader) StartLeader(id, TextLeaderKind);
}

// Reads the highlighted row, lets the matching dialog change it, and writes at once or, for an
// angle from a line, after two more clicks.
void TextInput::EditText() {
    const kavro::interact::Selection& s = map_.Selection();
    if (!s.HasHighlight || kavro::interact::Lower(s.HighlightedKind) != 'n') return;
    // A second, read-only handle does the search, so the position of the shared table is not
    // moved; it is closed before a dialog opens.
    kavro::db::Table n = map_.Table().N.openAnother(kavro::db::OpenMode::ReadOnly);
    if (!n.findRowId(s.HighlightedId)) return;
    const std::string font = n.field("Font").asString();
    const std::string napis = n.field("Napis").asString();
    const double w = n.field("W").asFloat(), d = n.field("D").asFloat();
    const std::int32_t kat = static_cast<std::int32_t>(n.field("Kat").asInteger());
    // A missing colour column and a null in it both read as -1, the layer's colour.
    const std::int32_t colour = n.hasField("kolor") && !n.field("kolor").isNull()
                                    ? static_cast<std::int32_t>(n.field("kolor").asInteger())
                                    : -1;
    const std::string typO = n.field("typ_o").asString();
    n.close();
    const std::int32_t edited = s.HighlightedId;
    // Run only after a dialog is confirmed, so a cancel leaves the edit fields as they were. It
    // keeps the old angle, which turnLeader needs, and 0 when the text has no leader.
    const auto startEdit = [&] {
        EditedTextId = edited;
        editedOldAngle_ = kat;
        editedLeader_ = 0;
        if (const std::optional<std::int32_t> leader = kavro::edits::LeaderOfText(map_.Table(), EditedTextId))
            editedLeader_ = *leader;
    };

    if (IsRichTextFont(font)) {
        RichTextValues v;
        v.Document = napis;
        v.Width = d;
        v.Height = w;
        v.Angle = kat / 10.0;
        if (!ShowRichDialog || !ShowRichDialog(v)) return;
        startEdit();
        TextString = v.Document;
        TextFont = kRichTextFont;
        TextWidth = v.Width;
        TextHeight = v.Height;
        TextAlignToLine = false;
        EditedTextColour = colour;
        applyEditNow(v.Angle);
        return;
    }

    // Works on a copy, so editing an existing text does not change the settings kept for the next
    // new one.
    TextSettingsRecord r = TextSettings;
    r.Text = napis;
    // The last character of the font is its style letter and the rest the name; an empty font
    // gives no flags and an empty name.
    const std::uint8_t flags = font.empty() ? 0 : ::FontStyleFlags(font.back());
    r.FontName = font.empty() ? font : font.substr(0, font.size() - 1);
    r.Masking = flags & fontstyle::OpaqueFrame;
    r.Italic = flags & fontstyle::Italic;
    r.Bold = flags & fontstyle::Bold;
    r.Underline = flags & fontstyle::Underline;
    r.DoubleLine = r.Underline && (flags & fontstyle::DoubleUnderline);
    r.LeaderAllowed = false;
    r.Leader = (!typO.empty() && (typO[0] == 'S' || typO[0] == 's')) ? 1 : 0;
    r.Height = w;
    r.Width = d;
    // The width counts as typed when it differs from height times factor: at 0.5, a text of 2.5 by
    // 1.25 has a derived width. The small tolerance absorbs rounding.
    r.WidthSet = std::abs(d - w * widthFactor()) >= 1e-10;
    r.AngleTyped = true;
    r.Angle = kat / 10.0;
    r.Colour = colour;
    bool quick = QuickWindowShown;
    if (!ShowDialog || !ShowDialog(r, quick)) return;

    startEdit();
    TextString = r.Text;
    TextFont = r.FontName +
               ::FontStyleLetter(StyleFlagsOf(r.Bold, r.Italic, r.Underline, r.DoubleLine, r.Masking));
    TextHeight = r.Height;
    TextWidth = r.Width;
    TextAlignToLine = !r.AngleTyped;
    TextAngleToFrame = r.Angle >= 0;
    EditedTextColour = r.Colour;
    // Nothing is written yet; the two clicks set TextAngle and the release then calls
    // ApplyTextEdit.
    if (TextAlignToLine) {
        map_.SetToolState(kAlignEdit);
        return;
    }
    applyEditNow(r.Angle);
}

void TextInput::applyEditNow(double angle) {
    TextAngle = static_cast<std::int32_t>(std::lround(angle * 10));
    TextAnchorOffsetX = TextAnchorOffsetY = 0;
    // No ghost is shown here; the call is made for TextDiagonalPx, which the rewrite needs.
    buildGhost();
    TextGhostStale = true;
    Ttabele& t = map_.Table();
    // The text is written before its leader is turned, so a failed rewrite leaves the leader
    // alone. After an error the tables are not flushed and the map is not redrawn.
    try {
        kavro::edits::RewriteMapText(t, EditedTextId, TextString, TextFont, TextHeight, TextWidth, TextAngle,
                                     TextDiagonalPx * map_.ViewScale(), true, EditedTextColour);
        turnLeader();
    } catch (const kavro::db::DbError& error) {
        reportError(error);
        return;
    }
    t.FlushTables();
    map_.Redraw();
}

// Turns the leader by the change of the text's angle, old minus new: from 300 to 450 it is -150
// tenths, about -0.26 radians. Without a leader or a change nothing is written.
void TextInput::turnLeader() {
    if (editedLeader_ <= 0 || editedOldAngle_ == TextAngle) return;
    kavro::edits::TurnLeader(map_.Table(), editedLeader_, (editedOldAngle_ - TextAngle) * std::numbers::pi / 1800);
    // The new angle becomes the old one, so a repeated call does not turn the leader again.
    editedOldAngle_ = TextAngle;
}

// Writes an edit whose angle came from a line. Here the rewrite gets false and -1 where
// applyEditNow passes true and the chosen colour.
void TextInput::ApplyTextEdit() {
    TextAnchorOffsetX = TextAnchorOffsetY = 0;
    buildGhost();
    TextGhostStale = true;
    Ttabele& t = map_.Table();
    try {
        kavro::edits::RewriteMapText(t, EditedTextId, TextString, TextFont, TextHeight, TextWidth, TextAngle,
                                     TextDiagonalPx * map_.ViewScale(), false, -1);
        turnLeader();
    } catch (const kavro::db::DbError& error) {
        reportError(error);
    }
    // Reached after an error too, so the tool goes back to selecting either way.
    t.FlushTables();
    map_.SetTool(tool::Select);
    map_.Redraw();
}

}  // namespace kavro::mapwindow
