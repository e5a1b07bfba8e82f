/*
 * Keeps the picture's settings, works out which rectangles the picture and the fill colour take in
 * a given area, and paints them. Several setters ask for a repaint through one callback after
 * storing their value. Scrolling and a new picture both lead to a new tile origin, which Place
 * combines with the total scroll offset to lay the tiles. Paint takes its rectangles from Place
 * and its pixels from PaintedPicture, so placement can be worked out without a painter.
 */
#include "shell/wallpaper/wallpaper.h"

#include <QColor>
#include <QPainter>
#include <utility>

namespace {

// Division rounding down, where / rounds towards zero. A view scrolled by +10 over 64-pixel tiles
// begins in tile -1, not 0.
int floorDiv(int a, int b) {
    const int q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

std::uint32_t bgrOf(QRgb c) {
    return static_cast<std::uint32_t>(qRed(c)) | (static_cast<std::uint32_t>(qGreen(c)) << 8) |
           (static_cast<std::uint32_t>(qBlue(c)) << 16);
}

bool isMonochrome(const QImage& img) {
    return img.format() == QImage::Format_Mono || img.format() == QImage::Format_MonoLSB;
}

// Rows of tiles along `along` (x for rows), stepping through `across`.
// Gives (along, across) origins of every tile.
std::vector<std::pair<int, int>> tileOrigins(int alongSize, int acrossSize, int w, int h, int origin0, int origin1,
                                             int firstIndex, unsigned shift, bool zigzag) {
    std::vector<std::pair<int, int>> out;
    int s;
    if (zigzag) {
        s = (firstIndex % 2 != 0) ? w / 2 : 0;
    } else {
        // The remainder takes the sign of the index, so a negative one is moved into 0 to w - 1:
        // index -1 with shift 10 and width 64 gives -10 + 64 = 54. The wide type holds the
        // product.
        const long long v = (static_cast<long long>(firstIndex) * shift) % w;
        s = static_cast<int>(v < 0 ? v + w : v);
    }
    // The last row or column that begins inside the area: 130 pixels with 40-pixel tiles from 0
    // give 129 / 40 = 3, so rows 0 to 3.
    const int rows = (acrossSize - origin1 - 1) / h;
    const int cols = (alongSize - origin0 - 1) / w;
    for (int m = 0; m <= rows; ++m) {
        const int y = origin1 + m * h;
        // A shifted row starts s pixels late, so an extra tile at index -1 closes the gap on its
        // left.
        for (int i = s == 0 ? 0 : -1; i <= cols; ++i) out.emplace_back(origin0 + i * w + s, y);
        // For zigzag, XOR swaps 0 and w / 2 from row to row.
        s = zigzag ? (s ^ (w / 2)) : static_cast<int>((static_cast<long long>(s) + shift) % w);
    }
    return out;
}

}  // namespace

int WallpaperTileOrigin(int offset, int size) {
    if (size <= 0 || offset == 0) return 0;
    if (offset > 0) return offset % size - size;
    return offset % size;
}

TMDIWallpaper::TMDIWallpaper() = default;

void TMDIWallpaper::repaint() const {
    if (Repaint) Repaint();
}

void TMDIWallpaper::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    repaint();
}

void TMDIWallpaper::SetMode(TWallpaperMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    repaint();
}

void TMDIWallpaper::SetPicture(const QImage& picture) {
    // A QImage can wrap a buffer owned by someone else; copy() gives the wallpaper its own pixels.
    picture_ = picture.copy();
    pictureChanged();
}

void TMDIWallpaper::pictureChanged() {
    // The origin depends on the picture's size, so it has to be renewed before the repaint.
    recomputeOrigin();
    repaint();
}

// Calls no repaint; the change shows at the next Paint.
void TMDIWallpaper::SetTransparent(bool on) { transparent_ = on; }

void TMDIWallpaper::SetTransparentColor(std::uint32_t color) {
    if (color == transparentColor_) return;
    transparentColor_ = color;
    transparentMode_ = color != WallpaperAutoColor ? TTransparentMode::tmFixed : TTransparentMode::tmAuto;
    if (!picture_.isNull()) repaint();
}

void TMDIWallpaper::SetTransparentMode(TTransparentMode mode) {
    if (mode == transparentMode_) return;
    if (mode == TTransparentMode::tmFixed) {
        // Freezes the automatic colour: later pictures no longer change it.
        transparentColor_ = TransparentColorInEffect();
    } else {
        transparentColor_ = WallpaperAutoColor;
    }
    transparentMode_ = mode;
}

void TMDIWallpaper::SetShift(unsigned shift) {
    if (shift == shift_) return;
    shift_ = shift;
    zigzag_ = false;
    if (mode_ == TWallpaperMode::wpTile) repaint();
}

void TMDIWallpaper::SetShiftMode(TShiftMode mode) {
    if (mode == shiftMode_) return;
    shiftMode_ = mode;
    if (mode_ == TWallpaperMode::wpTile) repaint();
}

void TMDIWallpaper::SetZigzag(bool on) {
    if (on == zigzag_) return;
    zigzag_ = on;
    if (mode_ == TWallpaperMode::wpTile) repaint();
}

std::uint32_t TMDIWallpaper::TransparentColorInEffect() const {
    std::uint32_t c;
    // Without a picture there is no pixel to read; the automatic value then masks to 0, black.
    if (transparentColor_ != WallpaperAutoColor || picture_.isNull()) {
        c = transparentColor_ & 0x00FFFFFF;
    } else if (isMonochrome(picture_)) {
        c = 0x00FFFFFF;
    } else {
        c = bgrOf(picture_.pixel(0, picture_.height() - 1));
    }
    return c | WallpaperPaletteBit;
}

void TMDIWallpaper::ScrollBy(int dx, int dy) {
    scrollX_ += dx;
    scrollY_ += dy;
    recomputeOrigin();
}

void TMDIWallpaper::recomputeOrigin() {
    // An empty picture keeps the old origin. The full offset stays in scrollX_ and scrollY_, so
    // the next picture gets its origin from it.
    if (picture_.width() > 0) originX_ = WallpaperTileOrigin(scrollX_, picture_.width());
    if (picture_.height() > 0) originY_ = WallpaperTileOrigin(scrollY_, picture_.height());
}

WallpaperPlacement TMDIWallpaper::Place(const WallpaperArea& a) const {
    WallpaperPlacement out;
    const int pw = picture_.width(), ph = picture_.height();
    if (pw < 1 || ph < 1) return out;
    int aw = a.client.width(), ah = a.client.height();
    if (mode_ == TWallpaperMode::wpTile) {
        out.area = QRect(0, 0, aw, ah);
        if (shiftMode_ == TShiftMode::smRows) {
            for (const auto& [x, y] :
                 tileOrigins(aw, ah, pw, ph, originX_, originY_, floorDiv(-scrollY_, ph), shift_, zigzag_))
                out.pictures.emplace_back(x, y, pw, ph);
        } else {
            // For columns the axes trade places, and the returned pairs are (y, x).
            for (const auto& [y, x] :
                 tileOrigins(ah, aw, ph, pw, originY_, originX_, floorDiv(-scrollX_, pw), shift_, zigzag_))
                out.pictures.emplace_back(x, y, pw, ph);
        }
        return out;
    }
    // The picture keeps to the window's corner under the scroll bars.
    if (a.hBarShown) ah += a.hBarHeight;
    if (a.vBarShown) aw += a.vBarWidth;
    out.area = QRect(0, 0, aw, ah);
    // The fills passed in do not overlap the picture; those with an empty or negative size, which
    // arise when the picture is as large as the area or larger, are dropped here.
    auto fill = [&](int x, int y, int w, int h) {
        if (w > 0 && h > 0) out.fills.emplace_back(x, y, w, h);
    };
    switch (mode_) {
    case TWallpaperMode::wpCenter: {
        const int x = (aw - pw) / 2, y = (ah - ph) / 2;
        out.pictures.emplace_back(x, y, pw, ph);
        fill(0, 0, aw, y);
        fill(0, y, x, ph);
        fill(x + pw, y, aw - x - pw, ph);
        fill(0, y + ph, aw, ah - y - ph);
        break;
    }
    case TWallpaperMode::wpTopLeft:
        out.pictures.emplace_back(0, 0, pw, ph);
        fill(pw, 0, aw - pw, ph);
        fill(0, ph, aw, ah - ph);
        break;
    case TWallpaperMode::wpStretch:
        out.pictures.emplace_back(0, 0, aw, ah);
        break;
    case TWallpaperMode::wpTopRight:
        out.pictures.emplace_back(aw - pw, 0, pw, ph);
        fill(0, 0, aw - pw, ph);
        fill(0, ph, aw, ah - ph);
        break;
    case TWallpaperMode::wpBottomLeft:
        out.pictures.emplace_back(0, ah - ph, pw, ph);
        fill(0, 0, aw, ah - ph);
        fill(pw, ah - ph, aw - pw, ph);
        break;
    case TWallpaperMode::wpBottomRight:
        out.pictures.emplace_back(aw - pw, ah - ph, pw, ph);
        fill(0, 0, aw, ah - ph);
        fill(0, ah - ph, aw - pw, ph);
        break;
    case TWallpaperMode::wpTile:
        break;
    }
    return out;
}

QImage TMDIWallpaper::PaintedPicture(const QColor& ownerColor) const {
    if (!transparent_ || picture_.isNull()) return picture_;
    // One 32-bit value per pixel is what the QRgb cast below needs; scanLine detaches a shared
    // image, so picture_ keeps its own pixels.
    QImage img = picture_.convertToFormat(QImage::Format_RGB32);
    // bgrOf gives 24 bits; with the palette bit left in, no pixel would match.
    const std::uint32_t key = TransparentColorInEffect() & 0x00FFFFFF;
    const QRgb owner = ownerColor.rgb();
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (bgrOf(line[x]) == key) line[x] = owner;
    }
    return img;
}

bool TMDIWallpaper::Paint(QPainter& p, const WallpaperArea& area, const QBrush& ownerBrush) const {
    const WallpaperPlacement placement = Place(area);
    if (placement.pictures.empty()) return false;
    const QImage img = PaintedPicture(ownerBrush.color());
    for (const QRect& r : placement.fills) p.fillRect(r, ownerBrush);
    for (const QRect& r : placement.pictures) {
        if (r.size() == img.size())
            p.drawImage(r.topLeft(), img);
        else
            p.drawImage(r, img);
    }
    return true;
}

QImage KavroWallpaperPicture() { return QImage(QStringLiteral(":/kavro/kavro7.png")).convertToFormat(QImage::Format_RGB32); }
