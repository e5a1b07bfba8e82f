#pragma once
// A white 254 dpi canvas (10 pixels a millimetre) with a renderer at 1:100,
// so that one pixel is 1 cm of the map; and a line-style set made in code.
#include <memory>
#include <string>
#include <vector>

#include "map/render/trysuj.h"
#include "map/symbols/linestyles.h"
#include "platform/gdi/canvas.h"

namespace rendertest {

struct Fixture {
    explicit Fixture(int w = 200, int h = 100, int dpi = 254, double scale = 100, const TrysujOptions& options = {}) {
        canvas = kavro::gdi::Canvas::bitmap(w, h, kavro::gdi::kWhite, dpi);
        r = std::make_unique<Trysuj>(canvas.get(), nullptr, dpi, dpi, 0, options);
        r->NominalScale = scale;
        r->SetScale(scale);
    }
    // Map point of a pixel at the unrotated view with origin 0, 0.
    double X(double row) const { return r->OriginX - row * r->MetresPerPixelY; }
    double Y(double col) const { return r->OriginY + col * r->MetresPerPixelX; }
    bool ink(int x, int y) const { return canvas->pixel(x, y) != kavro::gdi::kWhite; }
    int inkCount() const {
        int n = 0;
        for (int y = 0; y < canvas->height(); ++y)
            for (int x = 0; x < canvas->width(); ++x) n += ink(x, y);
        return n;
    }
    // Columns where runs of ink start on a row.
    std::vector<int> runStarts(int row) const {
        std::vector<int> out;
        for (int x = 0; x < canvas->width(); ++x)
            if (ink(x, row) && (x == 0 || !ink(x - 1, row))) out.push_back(x);
        return out;
    }
    std::unique_ptr<kavro::gdi::Canvas> canvas;
    std::unique_ptr<Trysuj> r;
};

inline LineStyleElement line(double x1, double y1, double x2, double y2) {
    LineStyleElement e;
    e.Kind = 'l';
    e.Value1 = x1, e.Value2 = y1, e.Value3 = x2, e.Value4 = y2;
    return e;
}

// Set 0 with style 2: start tick, middle tick, end tick (ticks run across
// the line from y = -1 to y = 1 mm), start 5, middle 10, end 5 mm; style 3:
// continuous dashes of 4 mm drawn and 2 mm gap with a parallel offset line
// at y = 1 mm; style 4: dashes 3 mm of 6 mm for curves.
inline std::vector<LineStyleSet> testSets() {
    LineStyleSet s;
    s.Name = "test";
    s.LastStyleNo = 4;
    s.Elements = {line(0, -1, 0, 1), line(0, -1, 0, 1), line(0, -1, 0, 1),  // style 2
                  line(0, 0, 4, 0), line(0, 1, 6, 1),                      // style 3
                  line(0, 0, 3, 0)};                                       // style 4
    LineStyle a;
    a.StartLength = 5, a.MiddleLength = 10, a.EndLength = 5;
    a.FirstStart = 0, a.FirstMiddle = 1, a.FirstEnd = 2, a.AfterEnd = 3;
    LineStyle b;
    b.MiddleLength = 6;
    b.FirstStart = 3, b.FirstMiddle = 3, b.FirstEnd = 5, b.AfterEnd = 5;
    LineStyle c;
    c.MiddleLength = 6;
    c.FirstStart = 5, c.FirstMiddle = 5, c.FirstEnd = 6, c.AfterEnd = 6;
    s.Styles = {a, b, c};
    BuildDashRuns(s);
    return {s};
}

}  // namespace rendertest
