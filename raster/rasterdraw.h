#pragma once
// Drawing one raster of the chain onto a canvas or into a 24-bit buffer, at
// any scale and rotation: a window of source pixels walked by nearest pixels
// onto a parallelogram of the target. White source pixels are transparent.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "raster/rcf.h"

struct TLRaster;
namespace kavro::gdi {
class Canvas;
struct Rect;
}  // namespace kavro::gdi

namespace kavro::raster {

// Rows and pixels of an open raster file. The pixel colour comes from the
// row last read; the display palette of 1-bit and grey rasters is built with
// the raster colour.
class RasterSource {
public:
    virtual ~RasterSource() = default;
    int width() const { return width_; }
    int height() const { return height_; }
    // False when the row cannot be read or is damaged; error() says why.
    virtual bool ReadRow(int row) = 0;
    virtual TColor PixelColour(int x) const = 0;
    // Whether the rows (in increasing order) can be read whole, before any
    // is drawn; false with error() set when one is damaged. Only sources
    // whose rows can be damaged past their header check them.
    virtual bool CheckRows(const std::vector<int>& rows) {
        (void)rows;
        return true;
    }
    // Columns [first, end) that PixelColour will be asked for: a source may
    // leave the others undecoded.
    virtual void SetColumns(int first, int end) {
        (void)first;
        (void)end;
    }
    const std::string& error() const { return error_; }

    // Opens the data file of the raster by its kind; null with `error` set
    // when it cannot be opened or its header is damaged.
    static std::unique_ptr<RasterSource> Open(const TLRaster& raster, TColor rasterColour, std::string& error);
    // An RCF file held in memory (fuzz target, tests).
    static std::unique_ptr<RasterSource> OpenRcfBytes(std::string bytes, TColor rasterColour, std::string& error);

protected:
    int width_ = 0, height_ = 0;
    std::string error_;
};

// Each component x of the colour becomes x + floor(k (256 - x) / 256).
TColor BlendTowardWhite(TColor colour, int k);

// A bottom-up 24-bit buffer: rows of 3 x width bytes rounded up to a multiple
// of 4, the first row in memory the bottom row. `size` bytes at `bits`.
struct Bitmap24 {
    int width = 0;
    int height = 0;
    std::uint8_t* bits = nullptr;
    std::size_t size = 0;
    static std::size_t Stride(int width) { return (std::size_t(width) * 3 + 3) / 4 * 4; }
};

enum class DrawResult {
    Drawn,      // the walk ran to its end
    Stopped,    // the progress handler asked to stop
    Nothing,    // a zero edge, or no target
    NotOpened,  // the file cannot be opened or its header is damaged
    Damaged,    // a row could not be read; drawing stopped there
};

class RasterDrawing {
public:
    // The raster must outlive the drawing object.
    explicit RasterDrawing(const TLRaster& raster);
    // A source already open (tests, fuzz target); taken over.
    explicit RasterDrawing(std::unique_ptr<RasterSource> source);
    ~RasterDrawing();
    RasterDrawing(const RasterDrawing&) = delete;
    RasterDrawing& operator=(const RasterDrawing&) = delete;

    // The colour of 1-bit and grey rasters.
    TColor RasterColour = 0;
    // Called after every target line with the part of the left edge walked,
    // in thousandths; true stops the drawing.
    std::function<bool(int permille)> OnProgress;

    // Pixels are set on the canvas (its clip applies); clears the buffer target.
    void SetTargetDC(kavro::gdi::Canvas* canvas);
    // Pixels go into the buffer, whose pixel (0, 0) is the target point (left,
    // top); each byte becomes not (old xor colour byte). Clears the canvas
    // target. A buffer whose size is short for its rows is not drawn into.
    void SetTargetBitmap(const Bitmap24& bitmap, int left, int top);

    // Draws source columns srcX.. (srcW of them; 0: the raster's width) and
    // rows srcY.. (srcH; 0: its height) into the parallelogram with top-left
    // corner (x0, y0), top edge (ax, ay) along which the columns advance and
    // left edge (bx, by) along which the rows advance; only target pixels
    // inside clip are touched. Mirror takes the columns from the right:
    // column srcX + c is then column width - 1 - (srcX + c).
    DrawResult DrawSkewed(int x0, int y0, int ax, int ay, int bx, int by, const kavro::gdi::Rect& clip, int srcX,
                          int srcY, int srcW, int srcH, bool mirror);
    // DrawSkewed with a window of source pixels in fractions of a pixel:
    // target pixels show the source pixel under their centres.
    DrawResult DrawWindow(int x0, int y0, int ax, int ay, int bx, int by, const kavro::gdi::Rect& clip, double srcX,
                          double srcY, double srcW, double srcH, bool mirror);
    // DrawSkewed into the rectangle (x, y, w, h), clipped to it.
    DrawResult DrawInRect(int x, int y, int w, int h, int srcX, int srcY, int srcW, int srcH, bool mirror);

    void PutPixel(int x, int y, TColor colour);

    // Why the last drawing did not end as Drawn, when it was a fault.
    const std::string& error() const { return error_; }

private:
    const TLRaster* raster_ = nullptr;
    std::unique_ptr<RasterSource> given_;
    kavro::gdi::Canvas* canvas_ = nullptr;
    Bitmap24 bitmap_;
    bool toBitmap_ = false;
    int left_ = 0, top_ = 0;
    std::string error_;
};

}  // namespace kavro::raster
