#pragma once
// Pens, brushes and fonts of elements and preferences with their stream
// layouts, the gradient fill and the raster spray.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/gdi/canvas.h"

namespace kavro::rdraw {

class ByteReader;
class ByteWriter;

inline constexpr std::uint32_t kNoColour = 0x1FFFFFFF;
inline constexpr std::uint32_t kSilver = 0xC0C0C0;

// A picture kept as the bytes of a complete BMP file, as streams hold it.
struct SGBitmap {
    std::string bmp;
    bool Empty() const { return bmp.empty(); }
    // Reads one BMP file image: the file header's size says how many bytes
    // it takes; it must fit in what is left and decode.
    void LoadFromStream(ByteReader& r);
    void SaveToStream(ByteWriter& w) const;
};

// Colour value to RGB: system colours (high bit set) map to fixed colours.
gdi::Colour ColorToRGB(std::uint32_t c);

class TSGPen {
public:
    std::uint16_t Style = 1;  // 0 none, 1 solid, 2-5 dashes, 6 inside frame, 7+n raster line type n
    std::uint8_t LineTypeOption = 1;
    std::uint32_t Color = 0;
    double Width = 0;
    std::function<void()> OnChange;

    void Assign(const TSGPen& source);
    void SetColor(std::uint32_t c);
    // Platform pen for styles 1-6 (style 0 gives a null pen, raster line
    // types a solid one).
    gdi::Pen ApplyToPen(int pixelWidth) const;
    void LoadFromStream(ByteReader& r);
    void SaveToStream(ByteWriter& w) const;

private:
    void Changed() {
        if (OnChange) OnChange();
    }
};

class TSGBrush {
public:
    std::uint8_t Style = 1;
    std::uint32_t Color = 0xFFFFFF;
    std::uint32_t Color2 = kNoColour;
    std::uint32_t Color3 = 0;
    std::unique_ptr<SGBitmap> Bitmap;
    std::function<void()> OnChange;

    TSGBrush() = default;
    TSGBrush(const TSGBrush& o) { Assign(o); }
    TSGBrush& operator=(const TSGBrush& o) {
        Assign(o);
        return *this;
    }
    SGBitmap& GetBitmap();
    bool HasBitmap() const { return Bitmap && !Bitmap->Empty(); }
    void Assign(const TSGBrush& source);
    void SetColor(std::uint32_t c);
    void SetColor2(std::uint32_t c);
    void LoadFromStream(ByteReader& r);
    // An empty bitmap is dropped.
    void SaveToStream(ByteWriter& w);

private:
    void Changed() {
        if (OnChange) OnChange();
    }
};

class TSGFont {
public:
    std::string Name = "Arial";
    double Size = 9;
    std::uint32_t Color = 0;
    std::uint8_t Style = 0;  // bit 0 bold, 1 italic, 2 underline, 3 strike-out
    std::uint8_t Charset = 1;

    void Assign(const TSGFont& s) { *this = s; }
    void LoadFromStream(ByteReader& r);
    void SaveToStream(ByteWriter& w) const;
};

class TSGGradient {
public:
    std::uint8_t Style = 0;  // 0-6
    bool Rainbow = false;
    std::uint32_t Color3 = 0xFFFF;
    std::uint32_t Color2 = kNoColour;
    std::uint32_t Color1 = 0xFFFFFF;

    // Paints the pixel rectangle with bands of colour.
    void Draw(gdi::Canvas& canvas, const gdi::Rect& r) const;
    // Number of bands styles 0-3 use over an extent of e pixels.
    static int BandCount(int e);
};

enum class TSGAirBrushShape { absRound, absSquare, absLeftSlash, absRightSlash, absHorizontal, absVertical, absSpray };

class TSGAirBrush {
public:
    // `now` gives the tick count in milliseconds (the system's by default).
    explicit TSGAirBrush(std::function<std::uint32_t()> now = {});
    ~TSGAirBrush();

    int Intensity() const { return intensity_; }
    int Size() const { return size_; }
    std::uint32_t Color() const { return colour_; }
    TSGAirBrushShape Shape() const { return shape_; }
    int Interval = 30;

    void SetIntensity(int v);
    void SetSize(int v);
    void SetColor(std::uint32_t c);
    void SetShape(TSGAirBrushShape s);
    // The Size x Size spray picture, white where nothing is sprayed.
    gdi::Canvas& GetSprayBitmap();
    bool ReadyToSpray();
    void Spray(gdi::Canvas& canvas, int x, int y);

private:
    void Render();
    std::function<std::uint32_t()> now_;
    int intensity_ = 10;
    int size_ = 40;
    std::uint32_t colour_ = 0;
    TSGAirBrushShape shape_ = TSGAirBrushShape::absRound;
    std::uint32_t lastSprayTick_ = 0;
    std::unique_ptr<gdi::Canvas> spray_;
};

}  // namespace kavro::rdraw
