#pragma once
// Rasters, world files and element files the raster editor's tests open.
#include <QImage>
#include <filesystem>
#include <fstream>
#include <string>

#include "rastereditor/drawing/elements.h"

namespace kavro::gridell::testing {

// Every pixel distinct enough to show a shift by one.
inline QImage PatternRaster(int w, int h) {
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb((x * 13) & 255, (y * 29) & 255, ((x + y) * 7) & 255));
    return img;
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}

inline std::string ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Half-metre pixels, the upper-left corner at easting 5000, northing 6050;
// the world file holds the centre of the first pixel.
inline constexpr const char* kWorldFile = "0.5\n0\n0\n-0.5\n5000.25\n6049.75\n";

// Two lines, tagged 1 and 2, as an element file's bytes.
inline std::string TwoLineElements() {
    rdraw::TSGElementList list;
    for (int tag : {1, 2}) {
        auto e = rdraw::NewElement(rdraw::kTypePolyLine, 0, true);
        e->Points.AddXY(tag * 3, 1);
        e->Points.AddXY(tag * 3 + 5, 7);
        e->Tag = tag;
        e->EndUpdate();
        list.Add(std::move(e));
    }
    return list.FileBytes();
}

// Pixels of two rasters as 32-bit colours; -1 for different sizes.
inline long DifferentPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    long n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

}  // namespace kavro::gridell::testing
