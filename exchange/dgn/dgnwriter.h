#pragma once
// Writes V7 design elements after the elements of a seed design: the seed's
// control block takes the working units and the global origin, line strings
// and shapes of more than 101 vertices become complex chains and shapes of
// line strings, and the file is written under a temporary name and renamed
// when complete.
//
// Map coordinates are metres, east and north; a position whose UORs do not
// fit the 32-bit design plane is refused (onPlane), never clamped.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "exchange/dgn/dgnreader.h"

namespace kavro::dgn {

struct DgnSymbology {
    int level = 1;   // 1-63
    int colour = 0;  // colour index
    int weight = 0;  // 0-31
    int style = 0;   // 0-7
    // A custom line style (negative): the line-style linkage carries it.
    int customStyle = 0;
    // The fill colour index of a filled shape or ellipse, -1 unfilled.
    int fillColour = -1;
};

inline constexpr std::size_t DgnMaxElementVertices = 101;

class DgnWriter {
public:
    // `uorPerSubUnit` UORs per millimetre, 1000 millimetres per metre; the
    // design's centre (0, 0) at (originEast, originNorth).
    DgnWriter(int uorPerSubUnit, double originEast, double originNorth);

    // Copies the seed's elements up to its end marker, but for its colour
    // table, its control block patched and its line-style name element
    // (type 66, level 23) replaced by the names of our styles. False (and `error`) when the seed is no 2-D V7 design.
    bool begin(std::string_view seed, std::string& error);

    bool onPlane(double east, double north) const;
    double uorPerMaster() const { return uor_; }

    // Each false, writing nothing, when a vertex is off the plane or there
    // are too few vertices.
    bool line(const DgnSymbology& s, const DgnPoint& a, const DgnPoint& b);
    bool lineString(const DgnSymbology& s, std::span<const DgnPoint> v);
    // The ring without its closing vertex (it is added).
    bool shape(const DgnSymbology& s, std::span<const DgnPoint> ring);
    // A curve through the vertices (closed: back to the first, which is not
    // repeated), with two lead points before and two after (three when
    // closed); beyond 90 vertices a complex chain of curves.
    bool curve(const DgnSymbology& s, std::span<const DgnPoint> v, bool closed);
    bool circle(const DgnSymbology& s, const DgnPoint& centre, double radius);
    // Counterclockwise from `startDeg` by `sweepDeg` (0..360).
    bool arc(const DgnSymbology& s, const DgnPoint& centre, double radius, double startDeg, double sweepDeg);
    // A text of at most 255 characters in code page 1250 standing on
    // `origin`, `height` master units high, rotated by `angleDeg`.
    // `width` the characters' width in master units (0: the height).
    bool text(const DgnSymbology& s, std::string_view cp1250, const DgnPoint& origin, double height, double angleDeg,
              int font = 0, double width = 0);

    // Appends bytes of elements built elsewhere.
    void raw(std::string_view elements) { out_ += elements; }
    // A graphic element of `type` whose data are `data`, with the full
    // range (a colour table or another element that is no shape).
    std::string elementBytes(int type, const DgnSymbology& s, const std::string& data) const;

    // The end marker and the padding to 512 bytes: the whole design.
    std::string finish();

private:
    std::int32_t ux(double east) const;
    std::int32_t uy(double north) const;
    void chain(const DgnSymbology& s, std::span<const DgnPoint> v, bool closed);
    static std::string linkages(const DgnSymbology& s, bool closed);
    std::string element(int type, const DgnSymbology& s, const std::string& data, bool component, std::int32_t xlo,
                        std::int32_t ylo, std::int32_t xhi, std::int32_t yhi, std::uint16_t properties = 0x0200,
                        const std::string& linkages = {}) const;

    double uor_;
    int uorPerSub_;
    double offsetX_, offsetY_;
    std::string out_;
};

// The line-style number of a map line code in a scale class: codes 2-22
// give 1 - code, 24-37 2 - code, 40-67 4 - code, less 64 a class; others 0.
int DgnLineStyleNumber(int code, int scaleClass);
// The type 66 level 23 elements naming the line styles of the four scale
// classes ("l24_1": code 24, class 1), at most 1480 bytes of entries each.
std::string DgnLineStyleNameElements();

// Writes `bytes` to a temporary file beside `path` and renames it to
// `path`: a failure leaves no partial design (and `error` says why).
bool WriteDgnFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace kavro::dgn
