#pragma once
// The form-sheet editor without its widgets: the document (the memo's text,
// the only copy of the items), the sheet's extent, the view, the tools with
// their snapping, the selection and its move, and the drawing of the sheet
// and its rulers onto a painter.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "map/forms/frmformat.h"

class QPainter;

namespace kavro::druczek {

using kavro::forms::FormLineItem;
using kavro::forms::FormTextItem;
using kavro::forms::FormWorkFieldItem;
using kavro::forms::FrmKeyword;

struct SheetExtent {
    double XMin = 0, YMin = 0, XMax = 594, YMax = 841;
};

enum class Tool { CentreView = 0, ZoomWindow = 1, ZoomOut = 2, Select = 3, Line = 4, Text = 5, WorkField = 6 };

struct FormLineSettings {
    int LineType = 0;
    int ColourIndex = 1;
    double Width = 0.1;
};

struct FormTextSettings {
    double Height = 5.0;
    int ColourIndex = 1;
    std::uint8_t Flags = 0;
    std::uint8_t VAlign = 1;
    std::uint8_t HAlign = 1;
    bool AskText = false;
};

// One item line of the text, parsed.
struct SheetItem {
    FrmKeyword Kind = FrmKeyword::None;
    int Line = 0;  // its line in the text, from 0
    FormLineItem LineItem;
    FormTextItem Text;
    FormWorkFieldItem Field;
};

struct Pixel {
    int x = 0, y = 0;
    bool operator==(const Pixel&) const = default;
};
struct SheetPoint {
    double X = 0, Y = 0;
};

// The scroll bars in steps of 100 pixels.
struct ScrollBars {
    int VMin = 0, VMax = 0, VPos = 0;
    int HMin = 0, HMax = 0, HPos = 0;
};

// What an event changed, for the window to follow.
struct EditOutcome {
    bool TextChanged = false;  // a line appended or rewritten (ChangedLine)
    int ChangedLine = -1;
    bool ViewChanged = false;  // redraw and set the scroll bars
    bool HighlightChanged = false;
};

class FormSheetEditor {
public:
    FormSheetEditor();

    // The document. Setting it removes the highlight.
    void SetText(std::string utf8);
    const std::string& Text() const { return text_; }
    const std::vector<SheetItem>& Items() const { return items_; }
    // Line `n` of the text (from 0), empty past the end.
    std::string Line(int n) const;
    int LineCount() const;

    // Sheet extent and view.
    const SheetExtent& Extent() const { return extent_; }
    void SetExtent(const SheetExtent& e);
    void SetViewSize(int width, int height);
    int ViewWidth() const { return width_; }
    int ViewHeight() const { return height_; }
    void FitSheet();
    double Scale() const { return scale_; }
    SheetPoint Centre() const { return centre_; }
    void SetView(SheetPoint centre, double scale);
    Pixel ToPixel(double x, double y) const;
    SheetPoint ToSheet(int px, int py) const;
    double SnapStep() const;
    double Snap(double v) const;
    ScrollBars Scroll() const;
    void ScrollVertical(int position);
    void ScrollHorizontal(int position);

    // Tools and their settings.
    Tool CurrentTool = Tool::Select;
    FormLineSettings LineSettings;
    FormTextSettings TextSettings;
    // Supplies a new text when TextSettings.AskText is on; nullopt: cancelled.
    std::function<std::optional<std::string>()> AskText;

    // Mouse in the view, in view pixels.
    EditOutcome Press(Pixel p);
    EditOutcome MoveTo(Pixel p);
    EditOutcome Release(Pixel p);

    // The item line under a pixel, -1 none.
    int FindItem(Pixel p) const;
    int Selected() const { return selected_; }
    bool HighlightShown() const { return highlightShown_; }
    bool Moving() const { return moving_; }
    void ClearHighlight();

    // The labels beside the tools: "X :   123 mm." or, while moving, "dX : ...".
    std::string XLabel() const;
    std::string YLabel() const;

    // Drawing: the view (grey, the sheet, the items), the highlight and the
    // rubber band or moved outline, and the rulers with the pointer mark.
    void DrawSheet(QPainter& p) const;
    void DrawOverlay(QPainter& p) const;
    void DrawVerticalRuler(QPainter& p, int width) const;
    void DrawHorizontalRuler(QPainter& p, int height) const;

private:
    void parse();
    void appendLine(const std::string& line, EditOutcome& out);
    void replaceLine(int n, const std::string& line);
    std::size_t lineStart(int n) const;
    const SheetItem* itemAtLine(int n) const;
    std::string movedLine(const SheetItem& item, double dx, double dy) const;
    void drawHighlight(QPainter& p) const;

    std::string text_;
    std::vector<SheetItem> items_;
    std::vector<std::size_t> lineStarts_;
    SheetExtent extent_;
    SheetPoint centre_{297, 420.5};
    double scale_ = 1;
    int width_ = 800, height_ = 600;
    int halfWidth_ = 400, halfHeight_ = 300;

    int selected_ = -1;
    bool highlightShown_ = false;
    bool moving_ = false;
    SheetPoint moveStart_;
    double moveDX_ = 0, moveDY_ = 0;
    bool band_ = false;
    Pixel bandStart_, bandNow_;
    std::optional<Pixel> pointer_;
};

// The sheet-size dialog's logic: the papers, and what editing does to them.
struct SizeBoxes {
    std::string XMin, XMax, YMin, YMax;
};
inline constexpr int kOtherPaper = 5;  // "Inny"
// A0 .. A4: the shorter and the longer side.
struct Paper {
    const char* Caption;
    int Short, Long;
};
const std::vector<Paper>& Papers();
// A decimal number with '.' (or ','), blanks around it allowed.
std::optional<double> ReadNumber(const std::string& s);
// The boxes of a paper in an orientation (portrait: X the longer side).
SizeBoxes BoxesForPaper(int paper, bool portrait);
// After an edit: the orientation and paper the boxes show, nullopt while any
// box is not a number.
struct SizeChoice {
    bool Portrait = true;
    int Paper = kOtherPaper;
};
std::optional<SizeChoice> ChoiceForBoxes(const SizeBoxes& b);
// An orientation chosen against the extents swaps the X and Y values.
SizeBoxes BoxesForOrientation(const SizeBoxes& b, bool portrait);
// The first box that is not a number (0 X min, 1 X max, 2 Y min, 3 Y max), or -1.
int FirstBadBox(const SizeBoxes& b);

}  // namespace kavro::druczek
