#pragma once
// The pictures of data/ and pixel-for-pixel comparison.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

namespace kavro::rdialogs::testing {

inline std::string DataPath(const std::string& name) {
    return std::string(KAVRO_SOURCE_DIR) + "/rastereditor/dialogs/tests/data/" + name;
}

// A picture of data/ as 24-bit blue, green, red.
inline QImage Picture(const std::string& name) {
    QImage image(QString::fromStdString(DataPath(name)));
    EXPECT_FALSE(image.isNull()) << name;
    return image.convertToFormat(QImage::Format_BGR888);
}

// The first differing pixel, or "" when both hold the same colours.
inline std::string Difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return "size " + std::to_string(a.width()) + "x" + std::to_string(a.height()) + " against " +
               std::to_string(b.width()) + "x" + std::to_string(b.height());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return {};
}

}  // namespace kavro::rdialogs::testing
