/*
 * Works out where the parts of a balloon go for a point on the screen, and keeps at most one
 * balloon window per control. TSGBalloonControl obtains a window from the installed factory, or a
 * headless one without it, and hands it the point, the arrow position and the trimmed text. The
 * point comes either from a control's rectangle and two alignments or from stored pixel
 * coordinates. Both ways share one window, so a show call from either closes what the other
 * opened, while an update call reuses it.
 */
#include "rastereditor/vector/balloon.h"

#include <algorithm>
#include <cmath>

namespace kavro::rvector {

namespace balloon_detail {

// Distance of the arrow's tip from the nearer side of the window. The literal 20s in the arrow
// points of LayoutBalloon must match it, or the tip misses x.
constexpr int kArrow = 20;

// Labels of a balloon nobody shows: sizes from the character count.
class HeadlessBalloon : public TSGBalloonWindow {
public:
    // Takes 7 pixels per title byte, 6 per byte of the longest line and 13 per line. "ab\r\nabcd"
    // counts 2 lines and a longest run of 4, so the text is 24 by 26.
    void ShowAt(int x, int y, bool showArrow, TSGBalloonPosition pos, int, TSGBalloonType, const std::string& text,
                const std::string& title) override {
        int lines = 1, longest = 0, run = 0;
        for (char c : text) {
            if (c == '\n') {
                ++lines;
                run = 0;
            } else if (c != '\r') {
                longest = std::max(longest, ++run);
            }
        }
        layout_ = LayoutBalloon(x, y, pos, showArrow, 7 * static_cast<int>(title.size()), 13, 6 * longest, 13 * lines,
                                1366, 768);
    }
    bool Alive() const override { return true; }
    const BalloonLayout& Layout() const override { return layout_; }

private:
    BalloonLayout layout_;
};

// The local static is built on first use, so a factory can be installed at any stage of start-up.
BalloonWindowFactory& Factory() {
    static BalloonWindowFactory f;
    return f;
}

int Sign(int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

}  // namespace balloon_detail

using namespace balloon_detail;

// With the arrow at the top right, point (500, 400), a title of 70x13 and a text of 120x26, w is
// 140 and h is 89. The window goes to (480, 311) and the tip at (20, 89) inside it lands on the
// point.
BalloonLayout LayoutBalloon(int x, int y, TSGBalloonPosition pos, bool showArrow, int titleWidth, int titleHeight,
                            int textWidth, int textHeight, int screenWidth, int screenHeight) {
    BalloonLayout l;
    const bool below = pos == TSGBalloonPosition::blnArrowBottomLeft || pos == TSGBalloonPosition::blnArrowBottomRight;
    l.title = {34, below ? 32 : 12};
    l.icon = {10, below ? 30 : 10};
    l.text = {10, l.title.y + titleHeight + 8};
    // The arrow needs 20 pixels of height: under the text when the window stands above the point,
    // and already counted in the label offsets when it hangs below.
    const int h = l.text.y + textHeight + (below ? 10 : 30);
    const int w = std::max(l.title.x + titleWidth, l.text.x + textWidth) + 10;
    int left = 0, top = 0;
    switch (pos) {
        case TSGBalloonPosition::blnArrowTopLeft: left = x - w + kArrow, top = y - h; break;
        case TSGBalloonPosition::blnArrowTopRight: left = x - kArrow, top = y - h; break;
        case TSGBalloonPosition::blnArrowBottomRight: left = x - kArrow, top = y - 2; break;
        case TSGBalloonPosition::blnArrowBottomLeft: left = x - w + kArrow, top = y - 2; break;
    }
    const int left0 = left, top0 = top;
    // The right and bottom checks come after the left and top ones, so they decide for a window
    // larger than the screen.
    if (left < 0) left = 1;
    if (left + w > screenWidth) left = screenWidth - w - 1;
    if (top < 0) top = 1;
    if (top + h > screenHeight) top = screenHeight - h - 1;
    l.window = {left, top, w, h};
    switch (pos) {
        case TSGBalloonPosition::blnArrowTopLeft:
            l.body = {0, 0, w, h - 18};
            l.arrow = {BalloonPoint{w - 40, h - 20}, {w - 20, h}, {w - 20, h - 20}};
            break;
        case TSGBalloonPosition::blnArrowTopRight:
            l.body = {0, 0, w, h - 18};
            l.arrow = {BalloonPoint{20, h - 20}, {20, h}, {40, h - 20}};
            break;
        case TSGBalloonPosition::blnArrowBottomRight:
            l.body = {0, 22, w, h - 22};
            l.arrow = {BalloonPoint{20, 22}, {20, 2}, {40, 22}};
            break;
        case TSGBalloonPosition::blnArrowBottomLeft:
            l.body = {0, 22, w, h - 22};
            l.arrow = {BalloonPoint{w - 40, 22}, {w - 20, 2}, {w - 20, 22}};
            break;
    }
    // The window moved by (sx, sy) to stay on the screen: the arrow goes back
    // by all of it but 2 pixels, so that its tip stays by the point.
    const int sx = left - left0, sy = top - top0;
    // Point x 1360 with a 140 wide window on 1366 moves left from 1340 to 1225, so sx is -115 and
    // dx is 113. The tip then stands at 1225 + 133 = 1358. A clamp moves by at least 2, so the
    // correction never changes direction.
    const int dx = -(sx - 2 * Sign(sx)), dy = -(sy - 2 * Sign(sy));
    for (BalloonPoint& p : l.arrow) {
        p.x += dx;
        p.y += dy;
    }
    l.hasArrow = showArrow;
    return l;
}

BalloonPoint ControlPoint(const BalloonRect& r, TSGBalloonHoriz h, TSGBalloonVert v) {
    BalloonPoint p;
    // nearbyint rounds halves to even by default: width 5 gives 2, width 7 gives 4.
    p.x = h == TSGBalloonHoriz::blnLeft     ? r.left
          : h == TSGBalloonHoriz::blnMiddle ? r.left + static_cast<int>(std::nearbyint(r.width / 2.0))
                                            : r.right();
    p.y = v == TSGBalloonVert::blnTop      ? r.top
          : v == TSGBalloonVert::blnCenter ? r.top + static_cast<int>(std::nearbyint(r.height / 2.0))
                                           : r.bottom();
    return p;
}

TSGBalloonPosition PositionFor(TSGBalloonHoriz h, TSGBalloonVert v) {
    using P = TSGBalloonPosition;
    // Rows follow the order of TSGBalloonHoriz and columns that of TSGBalloonVert; reordering
    // either enum breaks the lookup.
    static const P table[3][3] = {
        {P::blnArrowTopLeft, P::blnArrowBottomLeft, P::blnArrowBottomLeft},
        {P::blnArrowTopLeft, P::blnArrowBottomRight, P::blnArrowBottomRight},
        {P::blnArrowTopRight, P::blnArrowTopRight, P::blnArrowBottomRight},
    };
    return table[static_cast<int>(h)][static_cast<int>(v)];
}

const char* BalloonIconName(TSGBalloonType t) {
    switch (t) {
        case TSGBalloonType::blnError: return "ERROR";
        case TSGBalloonType::blnWarning: return "WARNING";
        default: return "INFO";
    }
}

// An empty function brings back headless balloons; windows already made are not affected.
void SetBalloonWindowFactory(BalloonWindowFactory f) { Factory() = std::move(f); }

std::unique_ptr<TSGBalloonWindow> MakeBalloonWindow() {
    if (Factory()) return Factory()();
    return std::make_unique<HeadlessBalloon>();
}

void TSGBalloonControl::SetText(const std::string& text) {
    Text.clear();
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            Text.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // What follows the last line feed is always a line, so an empty text gives one empty line.
    Text.push_back(line);
}

std::string TSGBalloonControl::TrimmedText() const {
    std::string s;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        if (i) s += "\r\n";
        s += Text[i];
    }
    // The cast keeps bytes above 127, as in UTF-8 letters, from being negative and taken for
    // blanks.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!s.empty() && blank(s.back())) s.pop_back();
    std::size_t b = 0;
    while (b < s.size() && blank(s[b])) ++b;
    return s.substr(b);
}

// A window that closed itself counts as absent, though window_ owns it until the next show or
// hide.
TSGBalloonWindow* TSGBalloonControl::Window() const {
    return window_ && window_->Alive() ? window_.get() : nullptr;
}

void TSGBalloonControl::ShowAtControl() {
    const BalloonRect r = Control ? Control() : BalloonRect{};
    const BalloonPoint p = ControlPoint(r, Horizontal, Vertical);
    window_->ShowAt(p.x, p.y, ShowArrow, PositionFor(Horizontal, Vertical), Duration, BalloonType, TrimmedText(),
                    Title);
}

void TSGBalloonControl::ShowAtPixel() {
    window_->ShowAt(PixelCoordinateX, PixelCoordinateY, ShowArrow, Position, Duration, BalloonType, TrimmedText(),
                    Title);
}

// Works as a switch: a second call with hide false removes the balloon, and an expired one is
// replaced by a new one.
void TSGBalloonControl::ShowControlBalloon(bool hide) {
    if (Window() || hide) {
        window_.reset();
        return;
    }
    window_ = MakeBalloonWindow();
    ShowAtControl();
}

void TSGBalloonControl::UpdateControlBalloon() {
    if (Window()) ShowAtControl();
    else ShowControlBalloon(false);
}

void TSGBalloonControl::ShowPixelBalloon(bool hide) {
    if (Window() || hide) {
        window_.reset();
        return;
    }
    window_ = MakeBalloonWindow();
    ShowAtPixel();
}

void TSGBalloonControl::UpdatePixelBalloon() {
    if (Window()) ShowAtPixel();
    else ShowPixelBalloon(false);
}

}  // namespace kavro::rvector
