#pragma once
// The picture behind the main window's document area, without widgets: its
// settings, where the picture (or each tile) goes and what is filled for a
// given area, the transparent colour and the painting itself.
#include <QBrush>
#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <functional>
#include <vector>

class QPainter;

enum class TWallpaperMode { wpTile, wpCenter, wpTopLeft, wpStretch, wpTopRight, wpBottomLeft, wpBottomRight };
enum class TShiftMode { smRows, smColumns };
enum class TTransparentMode { tmAuto, tmFixed };

// Colours as 0x00BBGGRR; this value stands for the automatic colour.
inline constexpr std::uint32_t WallpaperAutoColor = 0x20000000;
// The mark of a colour in effect (palette-relative).
inline constexpr std::uint32_t WallpaperPaletteBit = 0x02000000;

// The area painted and its scroll bars: the bars' sizes count only while shown.
struct WallpaperArea {
    QSize client;  // the viewport
    bool hBarShown = false;
    int hBarHeight = 0;
    bool vBarShown = false;
    int vBarWidth = 0;
};

struct WallpaperPlacement {
    QRect area;                  // what the pictures and fills cover
    std::vector<QRect> pictures; // where the picture goes (stretched to the rect)
    std::vector<QRect> fills;    // filled with the owner's brush
};

class TMDIWallpaper {
public:
    TMDIWallpaper();

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Kept for stored forms; always false.
    bool Info() const { return false; }
    void SetInfo(bool) {}
    TWallpaperMode Mode() const { return mode_; }
    void SetMode(TWallpaperMode mode);
    const QImage& Picture() const { return picture_; }
    // Copies the picture.
    void SetPicture(const QImage& picture);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);
    std::uint32_t TransparentColor() const { return transparentColor_; }
    void SetTransparentColor(std::uint32_t color);
    TTransparentMode TransparentMode() const { return transparentMode_; }
    void SetTransparentMode(TTransparentMode mode);
    unsigned Shift() const { return shift_; }
    // Turns Zigzag off.
    void SetShift(unsigned shift);
    TShiftMode ShiftMode() const { return shiftMode_; }
    void SetShiftMode(TShiftMode mode);
    bool Zigzag() const { return zigzag_; }
    void SetZigzag(bool on);

    // The colour that shows the owner's colour while Transparent is on, with
    // the palette bit.
    std::uint32_t TransparentColorInEffect() const;

    // The view scrolled by (dx, dy) pixels (content moving left / up is
    // negative); the tile origin follows.
    void ScrollBy(int dx, int dy);
    QPoint ScrollOffset() const { return {scrollX_, scrollY_}; }
    QPoint TileOrigin() const { return {originX_, originY_}; }

    // Where the picture goes for the area; nothing for an empty picture.
    WallpaperPlacement Place(const WallpaperArea& area) const;
    // Paints the placement into `p` (viewport coordinates); false when there
    // is nothing to paint (the area is then erased as usual by the caller).
    bool Paint(QPainter& p, const WallpaperArea& area, const QBrush& ownerBrush) const;
    // The picture as painted: with Transparent on, the transparent colour's
    // pixels show `ownerColor`.
    QImage PaintedPicture(const QColor& ownerColor) const;

    // Asked to repaint at once (the setters' repaint); empty: nothing.
    std::function<void()> Repaint;

private:
    void repaint() const;
    void pictureChanged();
    void recomputeOrigin();

    bool enabled_ = true;
    TWallpaperMode mode_ = TWallpaperMode::wpTile;
    QImage picture_;
    bool transparent_ = false;
    std::uint32_t transparentColor_ = WallpaperAutoColor;
    TTransparentMode transparentMode_ = TTransparentMode::tmAuto;
    unsigned shift_ = 0;
    TShiftMode shiftMode_ = TShiftMode::smRows;
    bool zigzag_ = false;
    int scrollX_ = 0, scrollY_ = 0;
    int originX_ = 0, originY_ = 0;
};

// The tile origin along one axis: the scroll offset reduced into one picture.
int WallpaperTileOrigin(int offset, int size);

// The program's picture, shown bottom-right behind the document windows.
QImage KavroWallpaperPicture();
