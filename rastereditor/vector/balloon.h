#pragma once
// Balloons: a tip window with an icon, a bold title and a text, shaped as a
// rounded rectangle with an arrow at a screen point. The layout and the
// control's logic live here; the window itself is the window layer's.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kavro::rvector {

enum class TSGBalloonHoriz { blnLeft, blnMiddle, blnRight };
enum class TSGBalloonVert { blnTop, blnCenter, blnBottom };
enum class TSGBalloonPosition { blnArrowTopLeft, blnArrowTopRight, blnArrowBottomLeft, blnArrowBottomRight };
enum class TSGBalloonType { blnInfo, blnError, blnWarning };

struct BalloonPoint {
    int x = 0, y = 0;
    bool operator==(const BalloonPoint&) const = default;
};
struct BalloonRect {
    int left = 0, top = 0, width = 0, height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const BalloonRect&) const = default;
};

// Where everything of a balloon goes; window coordinates unless named screen.
struct BalloonLayout {
    BalloonRect window;  // screen
    BalloonPoint title, icon, text;
    BalloonRect body;  // the rounded rectangle, corner size 7
    std::array<BalloonPoint, 3> arrow{};
    bool hasArrow = true;
    BalloonPoint tip() const { return arrow[1]; }
    // The arrow's point on the screen.
    BalloonPoint screenTip() const { return {window.left + tip().x, window.top + tip().y}; }
};

// The balloon for point (x, y) with labels of the given sizes, kept on a
// screen of the given size.
BalloonLayout LayoutBalloon(int x, int y, TSGBalloonPosition pos, bool showArrow, int titleWidth, int titleHeight,
                            int textWidth, int textHeight, int screenWidth, int screenHeight);
// The point on a control's screen rectangle and the position it gives.
BalloonPoint ControlPoint(const BalloonRect& r, TSGBalloonHoriz h, TSGBalloonVert v);
TSGBalloonPosition PositionFor(TSGBalloonHoriz h, TSGBalloonVert v);
// The icon's resource name: "INFO", "ERROR" or "WARNING".
const char* BalloonIconName(TSGBalloonType t);

// The shown window, made by the window layer.
class TSGBalloonWindow {
public:
    virtual ~TSGBalloonWindow() = default;
    virtual void ShowAt(int x, int y, bool showArrow, TSGBalloonPosition pos, int duration, TSGBalloonType type,
                        const std::string& text, const std::string& title) = 0;
    // False once it closed itself at the end of its time.
    virtual bool Alive() const = 0;
    virtual const BalloonLayout& Layout() const = 0;
};

// Makes the windows; without one, balloons are laid out but not shown
// (fixed label sizes), as offscreen logic needs.
using BalloonWindowFactory = std::function<std::unique_ptr<TSGBalloonWindow>()>;
void SetBalloonWindowFactory(BalloonWindowFactory f);
std::unique_ptr<TSGBalloonWindow> MakeBalloonWindow();

class TSGBalloonControl {
public:
    std::vector<std::string> Text;
    std::string Title;
    int Duration = 0;
    TSGBalloonHoriz Horizontal = TSGBalloonHoriz::blnLeft;
    TSGBalloonVert Vertical = TSGBalloonVert::blnTop;
    TSGBalloonPosition Position = TSGBalloonPosition::blnArrowTopLeft;
    // The control's rectangle on the screen.
    std::function<BalloonRect()> Control;
    int PixelCoordinateX = 0, PixelCoordinateY = 0;
    TSGBalloonType BalloonType = TSGBalloonType::blnInfo;
    bool ShowArrow = true;

    void SetText(const std::string& text);
    // A shown balloon, or hide: the balloon goes; otherwise one is shown at the control.
    void ShowControlBalloon(bool hide);
    void UpdateControlBalloon();
    void ShowPixelBalloon(bool hide);
    void UpdatePixelBalloon();
    // The balloon on the screen, or null.
    TSGBalloonWindow* Window() const;

private:
    std::string TrimmedText() const;
    void ShowAtControl();
    void ShowAtPixel();
    std::unique_ptr<TSGBalloonWindow> window_;
};

}  // namespace kavro::rvector
