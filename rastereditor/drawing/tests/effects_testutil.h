#pragma once
// Fixtures of the raster effects tests.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <string>

namespace kavro::rdraw::effects_test {

// A picture of effects_data/.
QImage loadData(const std::string& name);

// Every pixel of the two images has the same colour (the alpha aside).
inline ::testing::AssertionResult sameColours(const QImage& actual, const QImage& expected) {
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height() << ", expected "
                                             << expected.width() << "x" << expected.height();
    int bad = 0;
    std::string first;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y) & 0xFFFFFF, e = expected.pixel(x, y) & 0xFFFFFF;
            if (a != e && bad++ == 0)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(a) + " != " +
                        std::to_string(e);
        }
    if (bad) return ::testing::AssertionFailure() << bad << " pixels differ, first " << first;
    return ::testing::AssertionSuccess();
}

// A bitmap of the format whose pixel (x, y) has colour f(x, y).
template <class F>
QImage makeBitmap(QImage::Format format, int w, int h, F f) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, f(x, y));
    return img.convertToFormat(format);
}

}  // namespace kavro::rdraw::effects_test
