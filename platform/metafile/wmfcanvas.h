#pragma once
// A placeable Windows metafile written through a canvas: whatever is drawn
// on canvas() becomes WMF records (lines, polygons, rectangles, ellipses,
// texts, fills with solid, hatch and pattern brushes, the clip rectangle),
// in device pixels of a window width x height, at `dpi` units per inch.
//
// Pictures stay pictures: blits and DIBs become bitmap records, and pixels
// set one by one are gathered into bitmap tiles, each laid with a mask so
// that only the set pixels change. A fill or line cut by a clip polygon is
// cut here, since plain WMF readers know no polygon clip; a fill under
// several clip polygons at once has no record of its own and is laid as a
// picture of the pixels the canvas would paint.
#include <cstdint>
#include <memory>
#include <string>

namespace kavro::gdi {
class Canvas;
}

namespace kavro::metafile {

class WmfCanvas {
public:
    // Width and height at most 32767 (the file's coordinates are 16-bit).
    WmfCanvas(int width, int height, int dpi);
    ~WmfCanvas();
    WmfCanvas(const WmfCanvas&) = delete;
    WmfCanvas& operator=(const WmfCanvas&) = delete;

    kavro::gdi::Canvas& canvas();
    // The file: placeable header, metafile header, records, end record.
    // Drawing after finish() starts no new file.
    std::string finish();

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};

}  // namespace kavro::metafile
