/*
 * Keeps a form sheet as text and lets the mouse edit a picture of it. The text is the master:
 * parse() derives items and line starts from it, and adding or moving an item rewrites one line
 * and parses again. Press, MoveTo and Release carry one gesture, held in band_ or moving_; Press
 * and Release report what changed in an EditOutcome. Sheet X runs up the screen and Y to the
 * right, in millimetres; ToPixel and ToSheet convert by centre and scale. The functions at the
 * end, on paper sizes and typed numbers, serve the size dialog.
 */
#include "tools/druczek/formsheeteditor.h"

#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/gdi/fontmap.h"
#include "platform/text/codepage.h"

namespace kavro::druczek {

namespace formsheeteditor_detail {

constexpr double kMaxScale = 100;    // pixels per mm
constexpr double kMinScale = 1e-4;   // zooming out stops here
constexpr double kClamp = 16380;
constexpr int kFindDistance = 5;     // pixels
// Ends the ruler loops for huge extents, where there would be far too many ticks or where adding
// 10 no longer changes the double.
constexpr int kMaxRulerTicks = 100000;

// Limits the result to 16380 either way, so far-off coordinates still fit an int and stay small
// enough to draw with.
int roundToInt(double v) {
    v = std::nearbyint(v);
    if (v > kClamp) return static_cast<int>(kClamp);
    if (v < -kClamp) return static_cast<int>(-kClamp);
    return static_cast<int>(v);
}

// The lowest byte is red, then green, then blue: 0x0000FF is pure red.
QColor colourOf(std::uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Right-aligned in six places. A value such as -0.4 rounds to negative zero, which would print as
// "-0"; the test replaces it with plain zero.
std::string whole6(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%6.0f", std::nearbyint(v) == 0 ? 0.0 : std::nearbyint(v));
    return buf;
}

// A rectangle whose outline runs through both corners.
QRect boxRect(int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); }

}  // namespace formsheeteditor_detail

using namespace formsheeteditor_detail;

FormSheetEditor::FormSheetEditor() { FitSheet(); }

// ---------------------------------------------------------------- document

void FormSheetEditor::SetText(std::string utf8) {
    text_ = std::move(utf8);
    parse();
    ClearHighlight();
    moving_ = false;
}

// Every line gets an entry in lineStarts_, but only lines that parse as a line, text or work field
// become items; other lines stay in the text untouched. Items keep the order of the text, which is
// also the order of drawing and searching. Pointers from itemAtLine are invalid after this call.
void FormSheetEditor::parse() {
    items_.clear();
    lineStarts_.clear();
    std::size_t pos = 0;
    int n = 0;
    for (;;) {
        // Recorded before the search for the end, so there is at least one line: empty text has
        // one, and "a\nb\n" has three, starting at 0, 2 and 4.
        lineStarts_.push_back(pos);
        std::size_t eol = text_.find('\n', pos);
        const bool last = eol == std::string::npos;
        if (last) eol = text_.size();
        std::string_view line(text_.data() + pos, eol - pos);
        // Windows line ends leave a '\r' that must not reach the parsers.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const kavro::forms::FrmLineParts parts = kavro::forms::SplitFormLine(line);
        SheetItem item;
        item.Kind = parts.Keyword;
        item.Line = n;
        bool ok = false;
        switch (parts.Keyword) {
        case FrmKeyword::Line:
            if (auto l = kavro::forms::ParseFormLine(parts.Rest)) item.LineItem = *l, ok = true;
            break;
        case FrmKeyword::Text:
            if (auto t = kavro::forms::ParseFormText(parts.Rest)) item.Text = std::move(*t), ok = true;
            break;
        case FrmKeyword::WorkField:
            if (auto f = kavro::forms::ParseFormWorkField(parts.Rest)) item.Field = *f, ok = true;
            break;
        default: break;
        }
        if (ok) items_.push_back(std::move(item));
        if (last) break;
        pos = eol + 1;
        ++n;
    }
}

int FormSheetEditor::LineCount() const { return static_cast<int>(lineStarts_.size()); }

// Does not check n; callers pass a number below LineCount().
std::size_t FormSheetEditor::lineStart(int n) const { return lineStarts_[static_cast<std::size_t>(n)]; }

std::string FormSheetEditor::Line(int n) const {
    if (n < 0 || n >= LineCount()) return {};
    const std::size_t b = lineStart(n);
    std::size_t e = text_.find('\n', b);
    if (e == std::string::npos) e = text_.size();
    if (e > b && text_[e - 1] == '\r') --e;
    return text_.substr(b, e - b);
}

// Gives null for a line that holds no item and also for -1, the value of no selection.
const SheetItem* FormSheetEditor::itemAtLine(int n) const {
    for (const SheetItem& i : items_)
        if (i.Line == n) return &i;
    return nullptr;
}

// Adds a line break only if the text lacks one at its end, and none after the new line, so the new
// line is the last one and its number is LineCount() - 1.
void FormSheetEditor::appendLine(const std::string& line, EditOutcome& out) {
    if (!text_.empty() && text_.back() != '\n') text_ += '\n';
    text_ += line;
    parse();
    out.TextChanged = true;
    out.ChangedLine = LineCount() - 1;
}

// Exchanges only the characters before the line end, so a "\r\n" survives and the other lines keep
// their numbers.
void FormSheetEditor::replaceLine(int n, const std::string& line) {
    const std::size_t b = lineStart(n);
    std::size_t e = text_.find('\n', b);
    if (e == std::string::npos) e = text_.size();
    if (e > b && text_[e - 1] == '\r') --e;
    text_.replace(b, e - b, line);
    parse();
}

// ---------------------------------------------------------------- view

void FormSheetEditor::SetExtent(const SheetExtent& e) {
    extent_ = e;
    FitSheet();
}

// Changes neither the scale nor the centre; refitting the sheet is up to the caller. At least one
// pixel is assumed each way.
void FormSheetEditor::SetViewSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    halfWidth_ = width_ / 2;
    halfHeight_ = height_ / 2;
}

// Takes the smaller of the two scales at which the sheet fills 90 percent of the view. X is
// measured against the height because it runs upward: 297 by 210 mm in a view of 800 by 600 gives
// min(540 / 297, 720 / 210), about 1.82 pixels per mm. An empty or reversed side sets no limit.
void FormSheetEditor::FitSheet() {
    const double dx = extent_.XMax - extent_.XMin;
    const double dy = extent_.YMax - extent_.YMin;
    double s = kMaxScale;
    if (dx > 0) s = std::min(s, 0.9 * ViewHeight() / dx);
    if (dy > 0) s = std::min(s, 0.9 * ViewWidth() / dy);
    scale_ = std::clamp(s, kMinScale, kMaxScale);
    centre_ = {(extent_.XMin + extent_.XMax) / 2, (extent_.YMin + extent_.YMax) / 2};
}

void FormSheetEditor::SetView(SheetPoint centre, double scale) {
    centre_ = centre;
    scale_ = std::clamp(scale, kMinScale, kMaxScale);
}

// The vertical offset is subtracted because pixel rows count downward. Offsets from the view's
// middle are limited on each axis separately, so a line with a very distant end may be drawn at a
// slightly different slant.
Pixel FormSheetEditor::ToPixel(double x, double y) const {
    return {roundToInt(std::clamp((y - centre_.Y) * scale_, -2 * kClamp, 2 * kClamp)) + halfWidth_,
            halfHeight_ - roundToInt(std::clamp((x - centre_.X) * scale_, -2 * kClamp, 2 * kClamp))};
}

// Inverse of ToPixel apart from rounding and limits. It divides by scale_, which is kept at
// kMinScale or more.
SheetPoint FormSheetEditor::ToSheet(int px, int py) const {
    return {centre_.X - (py - halfHeight_) / scale_, (px - halfWidth_) / scale_ + centre_.Y};
}

// Picks a round step of 1, 2 or 5 times a power of ten, no larger than about 20 pixels and never
// below 1 mm. At scale 0.5, 20 pixels are 40 mm: the power is 10, 40 is at least 2 * 10, so the
// step is 20. At scale 4 they are 5 mm and the step is 5.
double FormSheetEditor::SnapStep() const {
    const double c = 20 / scale_;
    double step = std::pow(10.0, std::trunc(std::log10(c)));
    if (c >= 5 * step)
        step *= 5;
    else if (c >= 2 * step)
        step *= 2;
    return std::max(step, 1.0);
}

double FormSheetEditor::Snap(double v) const {
    const double step = SnapStep();
    return std::nearbyint(v / step) * step;
}

// One bar step is 100 pixels at the present scale. The vertical values are negated because X grows
// upward while a bar grows downward, so XMax gives the minimum.
ScrollBars FormSheetEditor::Scroll() const {
    const auto steps = [this](double v) {
        return static_cast<int>(std::clamp(std::nearbyint(v * scale_ / 100), -1e9, 1e9));
    };
    ScrollBars b;
    b.VMin = -steps(extent_.XMax);
    b.VMax = -steps(extent_.XMin);
    b.VPos = -steps(centre_.X);
    b.HMin = steps(extent_.YMin);
    b.HMax = steps(extent_.YMax);
    b.HPos = steps(centre_.Y);
    return b;
}

// Inverse of Scroll(), but positions are whole steps: feeding VPos back can shift the centre by up
// to 50 pixels.
void FormSheetEditor::ScrollVertical(int position) { centre_.X = -position * 100.0 / scale_; }
void FormSheetEditor::ScrollHorizontal(int position) { centre_.Y = position * 100.0 / scale_; }

// ---------------------------------------------------------------- mouse

void FormSheetEditor::ClearHighlight() {
    highlightShown_ = false;
    selected_ = -1;
}

EditOutcome FormSheetEditor::Press(Pixel p) {
    EditOutcome out;
    pointer_ = p;
    // Converted before the cases below change the centre or the scale, which would give the same
    // pixel another sheet position.
    const SheetPoint s = ToSheet(p.x, p.y);
    switch (CurrentTool) {
    case Tool::CentreView:
        centre_ = s;
        out.ViewChanged = true;
        break;
    case Tool::ZoomOut:
        centre_ = s;
        // Each click halves the scale until the lower limit is reached.
        scale_ = std::max(scale_ / 2, kMinScale);
        out.ViewChanged = true;
        break;
    case Tool::Select:
        // Moving takes two presses: the first selects an item, and a later one on the same item
        // starts the drag. A press elsewhere selects what lies there or clears the selection.
        if (highlightShown_ && selected_ >= 0 && FindItem(p) == selected_) {
            moving_ = true;
            moveStart_ = s;
            moveDX_ = moveDY_ = 0;
            break;
        }
        if (highlightShown_) out.HighlightChanged = true;
        ClearHighlight();
        if (const int found = FindItem(p); found >= 0) {
            selected_ = found;
            highlightShown_ = true;
            out.HighlightChanged = true;
        }
        break;
    default:
        // The remaining tools only open a rubber band here; their work is done in Release.
        band_ = true;
        bandStart_ = bandNow_ = p;
        break;
    }
    return out;
}

EditOutcome FormSheetEditor::MoveTo(Pixel p) {
    pointer_ = p;
    if (moving_) {
        const SheetPoint s = ToSheet(p.x, p.y);
        // The offset is the whole way from the start of the drag, so rounding does not add up over
        // many mouse events. It is not snapped to the grid.
        moveDX_ = s.X - moveStart_.X;
        moveDY_ = s.Y - moveStart_.Y;
    }
    if (band_) bandNow_ = p;
    return {};
}

// Shifts a copy of the item and writes it out as text, leaving the parsed list alone; replaceLine
// then brings the change into both.
std::string FormSheetEditor::movedLine(const SheetItem& item, double dx, double dy) const {
    switch (item.Kind) {
    case FrmKeyword::Line: {
        FormLineItem l = item.LineItem;
        l.X1 += dx, l.X2 += dx, l.Y1 += dy, l.Y2 += dy;
        return kavro::forms::FormLineToText(l);
    }
    case FrmKeyword::Text: {
        FormTextItem t = item.Text;
        t.BottomX += dx, t.TopX += dx, t.LeftY += dy, t.RightY += dy;
        return kavro::forms::FormTextToText(t);
    }
    case FrmKeyword::WorkField: {
        FormWorkFieldItem f = item.Field;
        f.BottomX += dx, f.TopX += dx, f.LeftY += dy, f.RightY += dy;
        return kavro::forms::FormWorkFieldToText(f);
    }
    default: return Line(item.Line);
    }
}

EditOutcome FormSheetEditor::Release(Pixel p) {
    EditOutcome out;
    // Takes in the final position first, in case no mouse move was reported there.
    MoveTo(p);
    if (moving_) {
        moving_ = false;
        const int line = selected_;
        const SheetItem* item = itemAtLine(line);
        // A press and release on the same spot leaves the text unchanged.
        if (!item || (moveDX_ == 0 && moveDY_ == 0)) return out;
        // The new line is composed before the replacement parses again, after which item must not
        // be used.
        replaceLine(line, movedLine(*item, moveDX_, moveDY_));
        selected_ = line;
        highlightShown_ = true;
        out.TextChanged = true;
        out.ChangedLine = line;
        out.HighlightChanged = true;
        return out;
    }
    if (!band_) return out;
    band_ = false;
    const SheetPoint a = ToSheet(bandStart_.x, bandStart_.y);
    const SheetPoint b = ToSheet(bandNow_.x, bandNow_.y);
    switch (CurrentTool) {
    case Tool::ZoomWindow: {
        const double bw = std::abs(bandNow_.x - bandStart_.x) / 2.0;
        const double bh = std::abs(bandNow_.y - bandStart_.y) / 2.0;
        // Tells whether the band is relatively taller than the view. It compares bh / halfHeight_
        // with bw / halfWidth_ by cross multiplication, which avoids dividing by a half size of
        // zero.
        const bool vertical = bh * halfWidth_ > bw * halfHeight_;
        const double side = vertical ? 2 * bh : 2 * bw;
        centre_ = {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
        // A click or a tiny band simply doubles the scale. Otherwise the deciding side is made to
        // fill 90 percent of the view: a band of 200 by 50 in a view of 800 by 600 is decided by
        // its width and scales by 0.9 * 800 / 200 = 3.6.
        if (side <= 15)
            scale_ *= 2;
        else
            scale_ *= 0.9 * (vertical ? ViewHeight() : ViewWidth()) / side;
        scale_ = std::clamp(scale_, kMinScale, kMaxScale);
        out.ViewChanged = true;
        break;
    }
    case Tool::Line: {
        FormLineItem l;
        l.X1 = Snap(a.X), l.Y1 = Snap(a.Y), l.X2 = Snap(b.X), l.Y2 = Snap(b.Y);
        l.LineType = LineSettings.LineType;
        l.Colour = kavro::forms::FormColourFromIndex(LineSettings.ColourIndex);
        l.Width = LineSettings.Width;
        appendLine(kavro::forms::FormLineToText(l), out);
        break;
    }
    case Tool::Text: {
        FormTextItem t;
        // Minimum and maximum make the result independent of the direction of the drag, so the
        // bottom never lies above the top nor the left beyond the right.
        t.BottomX = std::min(Snap(a.X), Snap(b.X));
        t.TopX = std::max(Snap(a.X), Snap(b.X));
        t.LeftY = std::min(Snap(a.Y), Snap(b.Y));
        t.RightY = std::max(Snap(a.Y), Snap(b.Y));
        t.Height = TextSettings.Height;
        t.Colour = kavro::forms::FormColourFromIndex(TextSettings.ColourIndex);
        t.Flags = TextSettings.Flags;
        t.VAlign = TextSettings.VAlign;
        t.HAlign = TextSettings.HAlign;
        // Needs both the setting and a callback. Without an answer the item is still added, with
        // no text assigned to it.
        if (TextSettings.AskText && AskText) {
            if (auto given = AskText()) t.Text = kavro::text::leftChars(*given, 255);
        }
        appendLine(kavro::forms::FormTextToText(t), out);
        break;
    }
    case Tool::WorkField: {
        FormWorkFieldItem f;
        f.BottomX = std::min(Snap(a.X), Snap(b.X));
        f.TopX = std::max(Snap(a.X), Snap(b.X));
        f.LeftY = std::min(Snap(a.Y), Snap(b.Y));
        f.RightY = std::max(Snap(a.Y), Snap(b.Y));
        appendLine(kavro::forms::FormWorkFieldToText(f), out);
        break;
    }
    default: break;
    }
    return out;
}

// Returns the text line number of the first hit, or -1. Lines are searched before boxes, so a line
// crossing a work field can still be picked. Within each pass the earlier item in the text wins.
int FormSheetEditor::FindItem(Pixel p) const {
    for (const SheetItem& i : items_) {
        if (i.Kind != FrmKeyword::Line) continue;
        const Pixel a = ToPixel(i.LineItem.X1, i.LineItem.Y1);
        const Pixel b = ToPixel(i.LineItem.X2, i.LineItem.Y2);
        const double vx = b.x - a.x, vy = b.y - a.y;
        const double len2 = vx * vx + vy * vy;
        // Both ends on the same pixel give no direction to measure against, and the division below
        // would be by zero.
        if (len2 == 0) continue;
        // Position of the pointer's foot along the line, 0 at one end and 1 at the other; points
        // beyond the ends do not hit.
        const double t = ((p.x - a.x) * vx + (p.y - a.y) * vy) / len2;
        if (t <= 0 || t >= 1) continue;
        // The cross product divided by the length is the distance from the line. From (0,0) to
        // (100,0), the point (50,4) has t = 0.5 and d = 4 and hits, while (50,5) misses.
        const double d = std::abs((p.x - a.x) * vy - (p.y - a.y) * vx) / std::sqrt(len2);
        if (d < kFindDistance) return i.Line;
    }
    for (const SheetItem& i : items_) {
        double bottom = 0, left = 0, top = 0, right = 0;
        if (i.Kind == FrmKeyword::Text)
            bottom = i.Text.BottomX, left = i.Text.LeftY, top = i.Text.TopX, right = i.Text.RightY;
        else if (i.Kind == FrmKeyword::WorkField)
            bottom = i.Field.BottomX, left = i.Field.LeftY, top = i.Field.TopX, right = i.Field.RightY;
        else
            continue;
        const Pixel lt = ToPixel(top, left);
        const Pixel rb = ToPixel(bottom, right);
        if (p.x >= lt.x && p.x <= rb.x && p.y >= lt.y && p.y <= rb.y) return i.Line;
    }
    return -1;
}

// During a move it shows the raw offset, otherwise the pointer's position snapped to the grid,
// which is where a new item's corner would go.
std::string FormSheetEditor::XLabel() const {
    if (moving_) return "dX : " + whole6(moveDX_) + " mm.";
    if (!pointer_) return "X :";
    return "X : " + whole6(Snap(ToSheet(pointer_->x, pointer_->y).X)) + " mm.";
}

std::string FormSheetEditor::YLabel() const {
    if (moving_) return "dY : " + whole6(moveDY_) + " mm.";
    if (!pointer_) return "Y :";
    return "Y : " + whole6(Snap(ToSheet(pointer_->x, pointer_->y).Y)) + " mm.";
}

// ---------------------------------------------------------------- drawing

void FormSheetEditor::DrawSheet(QPainter& p) const {
    p.save();
    p.fillRect(QRect(0, 0, ViewWidth(), ViewHeight()), QColor(128, 128, 128));
    const Pixel lt = ToPixel(extent_.XMax, extent_.YMin);
    const Pixel rb = ToPixel(extent_.XMin, extent_.YMax);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(boxRect(lt.x, lt.y, rb.x, rb.y));
    const QString family = QString::fromStdString(kavro::gdi::drawingFamily("Modern"));
    for (const SheetItem& i : items_) {
        switch (i.Kind) {
        case FrmKeyword::Line: {
            const FormLineItem& l = i.LineItem;
            QPen pen(colourOf(l.Colour));
            // A thin line at a small scale rounds to width 0, which Qt draws one pixel wide, so it
            // stays visible: 0.1 mm at 2 pixels per mm gives 0.2 and then 0.
            pen.setWidth(std::clamp(roundToInt(l.Width * scale_), 0, 1000));
            pen.setStyle(l.LineType == 1 ? Qt::DotLine : l.LineType == 2 ? Qt::DashLine : Qt::SolidLine);
            p.setPen(pen);
            const Pixel a = ToPixel(l.X1, l.Y1), b = ToPixel(l.X2, l.Y2);
            p.drawLine(a.x, a.y, b.x, b.y);
            break;
        }
        case FrmKeyword::WorkField: {
            const FormWorkFieldItem& f = i.Field;
            const Pixel a = ToPixel(f.TopX, f.LeftY), b = ToPixel(f.BottomX, f.RightY);
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(Qt::white);
            p.drawRect(boxRect(a.x, a.y, b.x, b.y));
            p.drawLine(a.x, a.y, b.x, b.y);
            p.drawLine(a.x, b.y, b.x, a.y);
            break;
        }
        case FrmKeyword::Text: {
            const FormTextItem& t = i.Text;
            const Pixel a = ToPixel(t.TopX, t.LeftY), b = ToPixel(t.BottomX, t.RightY);
            const int top = a.y, left = a.x, bottom = b.y, right = b.x;
            // An item without text shows as a hatched area, so its place can still be seen.
            if (t.Text.empty()) {
                p.setPen(Qt::NoPen);
                p.setBrush(QBrush(QColor(128, 128, 128), Qt::DiagCrossPattern));
                p.drawRect(boxRect(left, top, right, bottom));
                break;
            }
            const int h = roundToInt(t.Height * scale_);
            if (h <= 0) break;
            QFont font(family);
            font.setPixelSize(std::min(h, 4000));
            font.setWeight((t.Flags & 2) ? QFont::Bold : QFont::Normal);
            font.setItalic(t.Flags & 1);
            font.setUnderline(t.Flags & 4);
            const int avg = QFontMetrics(font).averageCharWidth();
            // Stretches the font until its average character is 0.4 of the height wide, whatever
            // family was found. With h = 50 and an average of 25 the stretch is 100 * 0.4 * 50 /
            // 25 = 80 percent.
            if (avg > 0) font.setStretch(std::clamp(roundToInt(100.0 * 0.4 * h / avg), 1, 4000));
            // Measured again because the stretch changed the widths.
            const QFontMetrics fm(font);
            const QString s = QString::fromStdString(kavro::text::leftChars(t.Text, 255));
            const int th = fm.height(), tw = fm.horizontalAdvance(s);
            // Bit 16 matters only along with bit 8; without bit 8 the text is horizontal.
            const bool up = (t.Flags & 8) && !(t.Flags & 16);
            const bool down = (t.Flags & 8) && (t.Flags & 16);
            int x = 0, y = 0;
            const int v = std::min<int>(t.VAlign, 2), hz = std::min<int>(t.HAlign, 2);
            if (up) {
                y = v == 0 ? top + th : v == 1 ? (top + bottom + th) / 2 : bottom;
                x = hz == 0 ? left : hz == 1 ? (left + right - tw) / 2 : right - tw;
            } else if (down) {
                y = v == 0 ? top : v == 1 ? (top + bottom - th) / 2 : bottom - th;
                x = hz == 0 ? left + tw : hz == 1 ? (left + right + tw) / 2 : right;
            } else {
                y = v == 0 ? top : v == 1 ? (top + bottom - th) / 2 : bottom - th;
                x = hz == 0 ? left : hz == 1 ? (left + right - tw) / 2 : right - tw;
            }
            p.save();
            p.setFont(font);
            p.setPen(colourOf(t.Colour));
            // Moves the origin before turning, so the rotation goes about (x, y), which is the
            // upper left corner of the text in its own direction.
            p.translate(x, y);
            if (up) p.rotate(-90);
            if (down) p.rotate(90);
            p.drawText(0, fm.ascent(), s);
            p.restore();
            break;
        }
        default: break;
        }
    }
    p.restore();
}

void FormSheetEditor::drawHighlight(QPainter& p) const {
    const SheetItem* item = itemAtLine(selected_);
    if (!item) return;
    const QColor grey(128, 128, 128);
    p.setPen(QPen(grey, 1));
    // The marks are sized in pixels, so they look the same at every scale.
    const auto square = [&](Pixel c) { p.fillRect(QRect(c.x - 5, c.y - 5, 10, 10), grey); };
    if (item->Kind == FrmKeyword::Line) {
        square(ToPixel(item->LineItem.X1, item->LineItem.Y1));
        square(ToPixel(item->LineItem.X2, item->LineItem.Y2));
        return;
    }
    // parse() keeps only lines, texts and work fields, so what is not a text here is a work field.
    const bool text = item->Kind == FrmKeyword::Text;
    const double bottom = text ? item->Text.BottomX : item->Field.BottomX;
    const double top = text ? item->Text.TopX : item->Field.TopX;
    const double left = text ? item->Text.LeftY : item->Field.LeftY;
    const double right = text ? item->Text.RightY : item->Field.RightY;
    const Pixel lt = ToPixel(top, left), rb = ToPixel(bottom, right);
    for (Pixel c : {lt, rb, Pixel{lt.x, rb.y}, Pixel{rb.x, lt.y}}) square(c);
    // The slant of the hatching tells a text from a work field.
    p.setBrush(QBrush(grey, text ? Qt::FDiagPattern : Qt::BDiagPattern));
    p.setPen(Qt::NoPen);
    p.drawRect(boxRect(lt.x, lt.y, rb.x, rb.y));
}

void FormSheetEditor::DrawOverlay(QPainter& p) const {
    p.save();
    if (highlightShown_) drawHighlight(p);
    QPen dotted(Qt::black, 1, Qt::DotLine);
    p.setPen(dotted);
    p.setBrush(Qt::NoBrush);
    if (band_) {
        if (CurrentTool == Tool::Line)
            p.drawLine(bandStart_.x, bandStart_.y, bandNow_.x, bandNow_.y);
        else
            p.drawRect(QRect(QPoint(bandStart_.x, bandStart_.y), QPoint(bandNow_.x, bandNow_.y)).normalized());
    }
    if (moving_) {
        if (const SheetItem* item = itemAtLine(selected_)) {
            // Adds the offset in sheet units before converting. The item in the text stays where
            // it is until Release, so the dotted outline shows the target.
            const auto at = [&](double x, double y) { return ToPixel(x + moveDX_, y + moveDY_); };
            if (item->Kind == FrmKeyword::Line) {
                const Pixel a = at(item->LineItem.X1, item->LineItem.Y1), b = at(item->LineItem.X2, item->LineItem.Y2);
                p.drawLine(a.x, a.y, b.x, b.y);
            } else {
                const bool text = item->Kind == FrmKeyword::Text;
                const Pixel a = text ? at(item->Text.TopX, item->Text.LeftY) : at(item->Field.TopX, item->Field.LeftY);
                const Pixel b = text ? at(item->Text.BottomX, item->Text.RightY)
                                     : at(item->Field.BottomX, item->Field.RightY);
                p.drawRect(boxRect(a.x, a.y, b.x, b.y));
            }
        }
    }
    p.restore();
}

// Draws a full-width tick every 10 mm and a half-width one 5 mm further on, limited to the part of
// the extent that is in view.
void FormSheetEditor::DrawVerticalRuler(QPainter& p, int width) const {
    p.fillRect(QRect(0, 0, width, ViewHeight()), Qt::white);
    p.setPen(QPen(Qt::black, 1));
    // The bottom edge of the view has the lowest X, since X grows upward.
    const double lowest = ToSheet(0, ViewHeight()).X, highest = ToSheet(0, 0).X;
    // Starts and ends on tens: a visible range of 23 to 118 is drawn from 20 to 120.
    const double from = std::trunc(std::max(extent_.XMin, lowest) / 10) * 10;
    const double to = std::ceil(std::min(extent_.XMax, highest) / 10) * 10;
    int ticks = 0;
    for (double x = from; x <= to && ticks < kMaxRulerTicks; x += 10, ++ticks) {
        const int y = ToPixel(x, 0).y;
        p.drawLine(0, y, width, y);
        const int y5 = ToPixel(x + 5, 0).y;
        p.drawLine(width / 2, y5, width, y5);
    }
    if (pointer_) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawLine(0, pointer_->y, width, pointer_->y);
    }
}

// Works like the vertical ruler but along Y, which grows to the right, so the left edge gives the
// lowest value.
void FormSheetEditor::DrawHorizontalRuler(QPainter& p, int height) const {
    p.fillRect(QRect(0, 0, ViewWidth(), height), Qt::white);
    p.setPen(QPen(Qt::black, 1));
    const double lowest = ToSheet(0, 0).Y, highest = ToSheet(ViewWidth(), 0).Y;
    const double from = std::trunc(std::max(extent_.YMin, lowest) / 10) * 10;
    const double to = std::ceil(std::min(extent_.YMax, highest) / 10) * 10;
    int ticks = 0;
    for (double y = from; y <= to && ticks < kMaxRulerTicks; y += 10, ++ticks) {
        const int x = ToPixel(0, y).x;
        p.drawLine(x, 0, x, height);
        const int x5 = ToPixel(0, y + 5).x;
        p.drawLine(x5, 0, x5, height / 2);
    }
    if (pointer_) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawLine(pointer_->x, 0, pointer_->x, height);
    }
}

// ---------------------------------------------------------------- sheet size

const std::vector<Paper>& Papers() {
    // The position in this list is the paper index used by BoxesForPaper, ChoiceForBoxes and the
    // rows of the size dialog.
    static const std::vector<Paper> papers{{"A0 (841x1189)", 841, 1189},
                                           {"A1 (594x841)", 594, 841},
                                           {"A2 (420x594)", 420, 594},
                                           {"A3 (297x420)", 297, 420},
                                           {"A4 (210x297)", 210, 297}};
    return papers;
}

// Accepts spaces around the number, a comma or point as decimal sign, and a leading plus: " +2,5 "
// gives 2.5. Exponents, inner spaces, trailing characters and empty input give nullopt, as in
// "1e3" or "1 000". The user's locale plays no part.
std::optional<double> ReadNumber(const std::string& s) {
    std::string t = s;
    while (!t.empty() && t.front() == ' ') t.erase(0, 1);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    std::replace(t.begin(), t.end(), ',', '.');
    // std::from_chars does not accept a plus sign.
    if (!t.empty() && t.front() == '+') t.erase(0, 1);
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::fixed);
    // The whole string must be used up, and from_chars also reads "inf" and "nan", which the last
    // test rejects.
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// An upright sheet has its long side along X: index 4 gives X from 0 to 297 and Y from 0 to 210.
// An index outside the list makes at() throw.
SizeBoxes BoxesForPaper(int paper, bool portrait) {
    const Paper& p = Papers().at(static_cast<std::size_t>(paper));
    const int x = portrait ? p.Long : p.Short;
    const int y = portrait ? p.Short : p.Long;
    return {"0", std::to_string(x), "0", std::to_string(y)};
}

std::optional<SizeChoice> ChoiceForBoxes(const SizeBoxes& b) {
    const auto xmin = ReadNumber(b.XMin), xmax = ReadNumber(b.XMax), ymin = ReadNumber(b.YMin),
               ymax = ReadNumber(b.YMax);
    if (!xmin || !xmax || !ymin || !ymax) return std::nullopt;
    SizeChoice c;
    // A square sheet counts as upright.
    c.Portrait = *xmax - *xmin >= *ymax - *ymin;
    c.Paper = kOtherPaper;
    const auto trimmed = [](std::string s) {
        while (!s.empty() && s.front() == ' ') s.erase(0, 1);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    };
    // A paper is recognised only if both minima are written exactly as "0"; "0.0" gives
    // kOtherPaper. The maxima are compared as numbers, so "297,0" still matches.
    if (trimmed(b.XMin) == "0" && trimmed(b.YMin) == "0") {
        for (std::size_t i = 0; i < Papers().size(); ++i) {
            const Paper& p = Papers()[i];
            // Either orientation matches: X to 210 and Y to 297 is A4 as well, with Portrait
            // false.
            if ((*xmax == p.Long && *ymax == p.Short) || (*xmax == p.Short && *ymax == p.Long)) {
                c.Paper = static_cast<int>(i);
                break;
            }
        }
    }
    return c;
}

// Exchanges the X and Y pairs, minima included, when the shape contradicts the wanted orientation.
// The texts are passed on as typed. Square or unreadable boxes come back unchanged.
SizeBoxes BoxesForOrientation(const SizeBoxes& b, bool portrait) {
    const auto xmin = ReadNumber(b.XMin), xmax = ReadNumber(b.XMax), ymin = ReadNumber(b.YMin),
               ymax = ReadNumber(b.YMax);
    if (!xmin || !xmax || !ymin || !ymax) return b;
    const double dx = *xmax - *xmin, dy = *ymax - *ymin;
    if ((portrait && dy > dx) || (!portrait && dx > dy)) return {b.YMin, b.YMax, b.XMin, b.XMax};
    return b;
}

// Returns 0 to 3 for XMin, XMax, YMin, YMax, or -1 when all four can be read.
int FirstBadBox(const SizeBoxes& b) {
    const std::string* boxes[] = {&b.XMin, &b.XMax, &b.YMin, &b.YMax};
    for (int i = 0; i < 4; ++i)
        if (!ReadNumber(*boxes[i])) return i;
    return -1;
}

}  // namespace kavro::druczek
