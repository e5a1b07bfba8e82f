#pragma once
// The drawing surface of the map renderer and everything that paints like it.
//
// A Canvas behaves like a Windows device context: a current pen, brush, font,
// text colour, background mode and colour, a clip region, and primitives in
// integer device pixels. Every primitive is rasterised by our own code into a
// 32-bit image, so that pixel conventions and raster operations are the same
// on every device:
//   - x grows to the right, y downward; (0, 0) is the top-left pixel;
//   - rectangles, ellipses and filled polygons exclude their right and bottom
//     edge: rectangle(0, 0, 4, 2) covers columns 0..3 and rows 0..1;
//   - a one-pixel line does not draw its last pixel, so the segments of a
//     polyline meet without drawing a vertex twice;
//   - filling and bordering of one shape touch disjoint pixels, so a shape
//     drawn twice with an XOR-like pen mode leaves every pixel as it was, and
//     a single drawing never cancels itself where border and fill meet.
// On a QImage the canvas draws straight into the image. On any other paint
// device (a widget, a printer) it composes into an image of the device's size
// and paints that onto the device in flush() and on destruction.
//
// Colours are Windows colour values (COLORREF, 0x00BBGGRR); text is UTF-8.
// All methods are for the GUI thread; none throws.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class QImage;
class QPainter;
class QPaintDevice;

namespace kavro::gdi {

class CanvasRecorder;

// ---------------------------------------------------------------- colours

using Colour = std::uint32_t;                     // 0x00BBGGRR
inline constexpr Colour kBlack = 0x000000;
inline constexpr Colour kWhite = 0xFFFFFF;
inline constexpr Colour kInvalidColour = 0xFFFFFFFF;  // pixel() outside the device or clip

constexpr Colour rgb(int r, int g, int b) {
    return static_cast<Colour>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int redOf(Colour c) { return static_cast<int>(c & 0xFF); }
constexpr int greenOf(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blueOf(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }
// To and from Qt's QRgb (0xAARRGGBB); the alpha of the result is 0xFF, the
// high byte of the colour value is ignored.
constexpr std::uint32_t toQRgb(Colour c) {
    return 0xFF000000u | (static_cast<std::uint32_t>(redOf(c)) << 16) |
           (static_cast<std::uint32_t>(greenOf(c)) << 8) | static_cast<std::uint32_t>(blueOf(c));
}
constexpr Colour fromQRgb(std::uint32_t argb) {
    return rgb(static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
               static_cast<int>(argb & 0xFF));
}
// A palette entry of a DIB or BMP file (bytes blue, green, red, reserved).
constexpr Colour fromRgbQuad(const std::uint8_t* quad) { return rgb(quad[2], quad[1], quad[0]); }

// ---------------------------------------------------------------- geometry

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend constexpr bool operator==(Point, Point) = default;
};
static_assert(sizeof(Point) == 8, "Point is the 8-byte point of the point buffers");

struct Size {
    int cx = 0;
    int cy = 0;
    friend constexpr bool operator==(Size, Size) = default;
};

// Right and bottom are outside the rectangle, as in Windows.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }
    constexpr bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// ---------------------------------------------------------------- pens

enum class PenStyle : std::uint8_t {
    Solid,
    Dash,        // 18 on, 6 off
    Dot,         // 1 on, 1 off: single-pixel dots
    DashDot,     // 9 on, 6 off, 3 on, 6 off
    DashDotDot,  // 9 on, 3 off, 3 on, 3 off, 3 on, 3 off
    Null,        // draws nothing
    InsideFrame, // solid; on rectangles and ellipses the whole width lies inside the box
};

// The binary raster operations (Windows ROP2 codes) that combine the pen or
// brush colour P with the pixel D. They apply to lines, borders and brush
// fills; not to text, pixels set with setPixel, or blits.
enum class PenMode : std::uint8_t {
    Black = 1,        // 0
    NotMerge = 2,     // ~(P | D)
    MaskNotPen = 3,   // ~P & D
    NotCopy = 4,      // ~P            (inverted copy)
    MaskPenNot = 5,   // P & ~D
    Not = 6,          // ~D            (invert the target)
    Xor = 7,          // P ^ D
    NotMask = 8,      // ~(P & D)
    Mask = 9,         // P & D
    NotXor = 10,      // ~(P ^ D)      (inverted XOR)
    Nop = 11,         // D
    MergeNotPen = 12, // ~P | D
    Copy = 13,        // P
    MergePenNot = 14, // P | ~D
    Merge = 15,       // P | D
    White = 16,       // 0xFFFFFF
};

// Width 1 (or less) is a one-pixel line drawn in the pen's style. A wider pen
// draws a solid band of that many pixels with round ends and round joins, as
// Windows does with wide pens: the dash and dot styles only exist at width 1.
struct Pen {
    Colour colour = kBlack;
    int width = 1;
    PenStyle style = PenStyle::Solid;
    PenMode mode = PenMode::Copy;
};

// ---------------------------------------------------------------- brushes

// Numbered as the renderer's brush styles (0 solid ... 7 diagonal cross).
enum class BrushStyle : std::uint8_t {
    Solid = 0,
    Clear = 1,       // hollow: fills nothing
    Horizontal = 2,  // ----
    Vertical = 3,    // ||||
    FDiagonal = 4,   // \\\\ lines running down to the right
    BDiagonal = 5,   // //// lines running down to the left
    Cross = 6,       // ++++
    DiagCross = 7,   // xxxx
    Pattern = 8,     // the brush's 8 x 8 colour pattern
};

// Hatches are the device hatches of Windows: one-pixel lines 8 pixels apart,
// aligned to the brush origin (by default the device origin (0, 0)), so that
// hatches of neighbouring shapes line up. The hatch lines take the brush
// colour; the gaps between them take the background colour when the
// background mode is Opaque and stay untouched when it is Transparent.
// A pattern brush repeats its 8 x 8 pixels from the brush origin; pattern
// pixels are always drawn (the background mode does not apply).
struct Brush {
    BrushStyle style = BrushStyle::Solid;
    Colour colour = kWhite;
    std::array<Colour, 64> pattern{};  // row by row from the top, 8 per row

    static Brush solid(Colour c) { return Brush{BrushStyle::Solid, c, {}}; }
    static Brush clear() { return Brush{BrushStyle::Clear, kWhite, {}}; }
    static Brush hatch(BrushStyle s, Colour c) { return Brush{s, c, {}}; }
    // From an 8 x 8 one-bit pattern: rows[i] is row i from the top, its most
    // significant bit the leftmost pixel; 1 bits take `one`, 0 bits `zero`.
    static Brush monoPattern(const std::array<std::uint8_t, 8>& rows, Colour one, Colour zero);
};

// Whether hatch gaps, the gaps of dashed and dotted lines and the cell of a
// text are filled with the background colour.
enum class BackgroundMode : std::uint8_t { Transparent = 1, Opaque = 2 };

// Filling of self-crossing polygons.
enum class FillMode : std::uint8_t {
    Alternate = 1,  // even-odd
    Winding = 2,    // non-zero
};

// ---------------------------------------------------------------- fonts and text

// A font as the Windows LOGFONT describes it. The size is `height` pixels
// when it is not 0 (negative: the character height, i.e. the em; positive:
// the cell height, ascent plus descent), else `pointSize` points at the
// canvas's vertical logical resolution (em = pointSize x dpi / 72, rounded).
// The family is drawn with the installed family that stands in for it
// (platform/gdi/fontmap.h).
struct Font {
    std::string family = "Arial";
    int height = 0;
    double pointSize = 8.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::uint8_t charset = 1;  // Windows charset (238 Central European); kept, text is UTF-8
    int escapement = 0;        // angle of the writing direction, tenths of a degree counter-clockwise
};

// Text alignment flags, combined with |: one of Left, Right, Center and one
// of Top, Bottom, Baseline. The reference point of textOut is the left,
// right or middle of the text's advance and the top of the cell, the bottom
// of the cell or the baseline, in the text's own (possibly turned) frame.
namespace align {
inline constexpr unsigned Left = 0;
inline constexpr unsigned Right = 2;
inline constexpr unsigned Center = 6;
inline constexpr unsigned Top = 0;
inline constexpr unsigned Bottom = 8;
inline constexpr unsigned Baseline = 24;
}  // namespace align

struct TextMetrics {
    int height = 0;            // ascent + descent
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;   // height minus the em
    int averageCharWidth = 0;
    int maxCharWidth = 0;
};

// ---------------------------------------------------------------- bitmaps

// Ternary raster operations (Windows ROP3 codes) of blits: S source pixel,
// D target pixel, P the current brush. Any ROP3 code may be passed; these are
// the named ones.
enum class RasterOp : std::uint32_t {
    SrcCopy = 0x00CC0020,     // S
    SrcPaint = 0x00EE0086,    // S | D
    SrcAnd = 0x008800C6,      // S & D
    SrcInvert = 0x00660046,   // S ^ D
    SrcErase = 0x00440328,    // S & ~D
    NotSrcCopy = 0x00330008,  // ~S
    NotSrcErase = 0x001100A6, // ~(S | D)
    MergeCopy = 0x00C000CA,   // P & S
    MergePaint = 0x00BB0226,  // ~S | D
    PatCopy = 0x00F00021,     // P
    PatPaint = 0x00FB0A09,    // P | ~S | D
    PatInvert = 0x005A0049,   // P ^ D
    DstInvert = 0x00550009,   // ~D
    Blackness = 0x00000042,   // 0
    Whiteness = 0x00FF0062,   // 1
};

// A device-independent bitmap in memory, as StretchDIBits takes it: rows of
// `width` pixels, each row padded to a multiple of 4 bytes, bottom-up when
// `height` is positive (the first row in memory is the bottom row of the
// picture) and top-down when it is negative. 1, 4 and 8 bits per pixel index
// the palette (1 and 4 bits most significant first); 24 bits are blue, green,
// red bytes; 32 bits blue, green, red, unused. `size` is the number of bytes
// at `bits`; a buffer too short for its rows is refused.
struct DibSource {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 24;
    const std::uint8_t* bits = nullptr;
    std::size_t size = 0;
    std::span<const Colour> palette;  // colour values (see fromRgbQuad)

    // Bytes per row for a width and depth.
    static std::size_t stride(int width, int bitsPerPixel);
};

// ---------------------------------------------------------------- the canvas

class Canvas {
public:
    // A canvas drawing into `image` (not owned; it must outlive the canvas).
    // An image of another format is converted to QImage::Format_RGB32 in
    // place first. The logical resolution is the image's dots per metre
    // (96 dpi when the image has none); none of it is a printer.
    static std::unique_ptr<Canvas> forImage(QImage* image);
    // A canvas on any paint device (not owned): a QImage as above; otherwise
    // the drawing is composed into an image of the device's size in device
    // pixels, filled white, and painted onto the device by flush() and by the
    // destructor. Printers (and PDF writers) report isPrinter().
    static std::unique_ptr<Canvas> forDevice(QPaintDevice* device);
    // A canvas owning its own image ("a bitmap"), filled with `fill`.
    static std::unique_ptr<Canvas> bitmap(int width, int height, Colour fill = kWhite, int dpi = 96);
    // A canvas of width x height pixels that paints nothing: it hands every
    // primitive and clip change to `recorder` (not owned; platform/gdi/recorder.h).
    // Its state, clip and text measures work as on any canvas; pixel() gives
    // kInvalidColour and image() a blank 1 x 1 image.
    static std::unique_ptr<Canvas> recording(int width, int height, int dpi, CanvasRecorder* recorder);
    bool isRecording() const;

    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The image drawn into (the device's composition image for devices that
    // are no image). Never null.
    QImage* image();
    const QImage* image() const;
    // Paints the composed image onto a device that is no image; nothing
    // otherwise. A widget's canvas is flushed from its paint event.
    void flush();
    // Paints the image with a painter already active on the device (a
    // printer that prints several pages), its top-left corner at (x, y).
    void flush(QPainter* painter, int x = 0, int y = 0);

    // ------------------------------------------------------------ device
    int width() const;   // pixels
    int height() const;
    int logicalDpiX() const;
    int logicalDpiY() const;
    bool isPrinter() const;
    // Overrides the resolution reported (and used for point sizes).
    void setLogicalDpi(int dpiX, int dpiY);

    // ------------------------------------------------------------ state
    const Pen& pen() const;
    void setPen(const Pen& pen);
    void setPenColour(Colour c);
    void setPenWidth(int width);
    void setPenStyle(PenStyle s);
    void setPenMode(PenMode m);

    const Brush& brush() const;
    void setBrush(const Brush& brush);
    void setBrushColour(Colour c);
    void setBrushStyle(BrushStyle s);
    Point brushOrigin() const;
    void setBrushOrigin(Point p);  // hatches and patterns repeat from here; (0, 0) at creation

    BackgroundMode backgroundMode() const;
    void setBackgroundMode(BackgroundMode m);  // Transparent at creation
    Colour backgroundColour() const;
    void setBackgroundColour(Colour c);         // white at creation

    const Font& font() const;
    void setFont(const Font& font);
    Colour textColour() const;
    void setTextColour(Colour c);               // black at creation
    unsigned textAlign() const;
    void setTextAlign(unsigned flags);          // align::Left | align::Top at creation

    // Keeps the whole drawing state (pen, brush, brush origin, font, text
    // colour and alignment, background mode and colour, clip region, current
    // position) on a stack, as SaveDC does; returns the new depth (1 for the
    // first). restore(-1) takes back the last saved state, restore(n) for
    // n > 0 the state saved at depth n, dropping those above it. False (and
    // nothing changed) when there is no such state.
    int save();
    bool restore(int depth = -1);

    // ------------------------------------------------------------ lines
    Point currentPosition() const;
    void moveTo(int x, int y);
    // From the current position to (x, y), without the pixel at (x, y); the
    // position moves there. A dash pattern runs on over consecutive lineTo
    // calls and starts again at moveTo.
    void lineTo(int x, int y);
    // Segments through the points; the last point's pixel is not drawn. One
    // dash pattern runs along the whole line. Fewer than 2 points draw nothing.
    void polyline(std::span<const Point> points);
    // Several polylines: counts[i] points each, taken in order from points.
    // Counts below 2 skip their points; counts beyond the points are cut.
    void polyPolyline(std::span<const Point> points, std::span<const int> counts);

    // ------------------------------------------------------------ shapes
    // Fill with the brush and border with the pen, on disjoint pixels. The
    // fill of a polygon covers the pixels whose centres lie inside it (the
    // vertices are pixel centres), left and top edges included, right and
    // bottom edges excluded; the border is the closed polyline through the
    // vertices. Fewer than 2 points draw nothing.
    void polygon(std::span<const Point> points, FillMode mode = FillMode::Alternate);
    // Only the fill of polygon(), with the brush (the pen is not used).
    void fillPolygon(std::span<const Point> points, FillMode mode = FillMode::Alternate);
    // Only the border of polygon(): the closed polyline, every vertex drawn once.
    void polygonBorder(std::span<const Point> points);
    // The box (left, top) to (right, bottom) excluding right and bottom; a
    // box given the wrong way round is put right first. A one-pixel border
    // runs along the outermost pixels; a wide border is centred on them
    // (InsideFrame: lies inside). The fill covers the inside of the border.
    void rectangle(int left, int top, int right, int bottom);
    void rectangle(const Rect& r) { rectangle(r.left, r.top, r.right, r.bottom); }
    // The ellipse inscribed in the box: the pixels whose centres lie inside
    // the ellipse that touches the box's outer edges; its border is the ring
    // of those pixels that touch the outside.
    void ellipse(int left, int top, int right, int bottom);
    void ellipse(const Rect& r) { ellipse(r.left, r.top, r.right, r.bottom); }
    // The part of the ellipse's border (as ellipse() draws it) from the ray
    // through (xStart, yStart) counter-clockwise on the screen to the ray
    // through (xEnd, yEnd), both rays from the box's centre. The same ray
    // twice gives the whole ellipse. The pen only; nothing is filled.
    void arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    // Fills with the given brush, ignoring the pen and the pen mode.
    void fillRect(const Rect& r, const Brush& brush);
    // fillRect() with a solid brush of colour c.
    void fillSolidRect(const Rect& r, Colour c);
    // Combines the current brush with the pixels of the rectangle; only
    // the P and D parts of the operation apply (PatCopy, PatInvert,
    // DstInvert, Blackness, Whiteness ...).
    void patBlt(const Rect& r, RasterOp op);

    // ------------------------------------------------------------ clipping
    // The clip region limits every primitive, blits and setPixel included.
    // Polygon regions cover the same pixels as fillPolygon. Setting a
    // polygon of fewer than 3 points fails and leaves the clip unchanged;
    // a polygon without inside sets an empty clip (nothing is drawn).
    bool setClipPolygon(std::span<const Point> points, FillMode mode = FillMode::Alternate);
    bool intersectClipPolygon(std::span<const Point> points, FillMode mode = FillMode::Alternate);
    void setClipRect(const Rect& r);
    void intersectClipRect(const Rect& r);
    void clearClip();  // the whole device again
    bool hasClip() const;
    // The smallest rectangle holding the clip region within the device (the
    // device rectangle without clip); empty when nothing can be drawn.
    Rect clipBox() const;
    bool isVisible(int x, int y) const;  // inside the device and the clip

    // ------------------------------------------------------------ pixels and bitmaps
    // kInvalidColour outside the device or the clip region.
    Colour pixel(int x, int y) const;
    // Sets one pixel (no pen mode); false outside the device or the clip.
    bool setPixel(int x, int y, Colour c);
    // Draws the source rectangle (sx, sy, sw, sh; y counted from the top row
    // of the picture, whatever the row order in memory) of the DIB stretched
    // onto the target rectangle (dx, dy, dw, dh) by nearest pixels. A
    // negative dw or dh mirrors the picture. Source pixels outside the
    // picture are not drawn. False when the source is not usable (unknown
    // depth, missing palette, buffer too short, zero sizes).
    bool stretchDIBits(int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh, const DibSource& dib,
                       RasterOp op = RasterOp::SrcCopy);
    // Copies (with the operation) a rectangle of another canvas, or of this
    // one (overlap handled), at the same size or stretched by nearest pixels.
    void bitBlt(int dx, int dy, int w, int h, const Canvas& source, int sx, int sy,
                RasterOp op = RasterOp::SrcCopy);
    void stretchBlt(int dx, int dy, int dw, int dh, const Canvas& source, int sx, int sy, int sw, int sh,
                    RasterOp op = RasterOp::SrcCopy);

    // ------------------------------------------------------------ text
    // Writes one line of text with the font, the text colour and the
    // alignment, turned by the font's escapement about (x, y). In Opaque
    // background mode the text's cell (advance x ascent + descent) is first
    // filled with the background colour. The pen mode does not apply.
    void textOut(int x, int y, std::string_view utf8);
    // Advance width and cell height of one line in the font, unturned.
    Size textExtent(std::string_view utf8) const;
    TextMetrics textMetrics() const;

    struct Impl;  // internal

private:
    explicit Canvas(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d_;
};

}  // namespace kavro::gdi
