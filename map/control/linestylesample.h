#pragma once
// The map window's line-style sample (Styl_Image): the line type and colour
// new objects take, drawn into a small image through a renderer of its own.
#include <cstdint>
#include <memory>
#include <span>

class QImage;
class Trysuj;
struct LineStyleSet;

namespace kavro::gdi {
class Canvas;
}

namespace kavro::mapwindow {

class LineStyleSample {
public:
    // An image of `width` x `height` pixels; line styles are laid out at the
    // screen's `pixelsPerInch`, the text's point size at `textDpi`.
    LineStyleSample(int width, int height, int pixelsPerInch, int textDpi = 96);
    ~LineStyleSample();
    LineStyleSample(const LineStyleSample&) = delete;
    LineStyleSample& operator=(const LineStyleSample&) = delete;

    // White with a one-pixel black frame; the line type resolved for the
    // scale class (a style its set lacks counts as style 1); the colour, or
    // `defaultColour` when it is negative. Style 0: the text "Domyślny";
    // style 1: a straight line across the middle from x = h/2 to width - h/2;
    // other styles: that segment in the style.
    void Draw(std::int32_t lineType, std::int32_t colour, std::int32_t defaultColour, int scaleClass);

    // The sets the styles come from; the loaded ones unless given.
    void SetLineStyleSets(std::span<const LineStyleSet> sets);

    const QImage& Image() const;
    int Width() const;
    int Height() const;

private:
    std::unique_ptr<kavro::gdi::Canvas> canvas_;
    std::unique_ptr<Trysuj> renderer_;
    std::span<const LineStyleSet> sets_;
    bool setsGiven_ = false;
};

}  // namespace kavro::mapwindow
