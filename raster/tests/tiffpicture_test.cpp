// Stored TIFF pictures decoded from memory, against pictures that libtiff's
// own tools wrote (data/pictures/make_pictures.sh).
#include <gtest/gtest.h>

#include <QImage>
#include <fstream>
#include <sstream>
#include <string>

#include "raster/g4writer.h"
#include "raster/tiffpicture.h"

namespace {

std::string picturePath(const std::string& name) {
    return std::string(KAVRO_SOURCE_DIR) + "/raster/tests/data/pictures/" + name;
}

std::string bytesOf(const std::string& name) {
    std::ifstream in(picturePath(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

QImage rgb(const QImage& i) { return i.convertToFormat(QImage::Format_RGB32); }

TEST(TiffPicture, DecodesWhatLibtiffsToolsWrote) {
    struct Case {
        const char* tiff;
        const char* pnm;
        QImage::Format format;
    } cases[] = {
        {"colour_lzw.tif", "colour.ppm", QImage::Format_ARGB32},
        {"page_g4.tif", "page.pbm", QImage::Format_Mono},
        {"page_minisblack.tif", "page.pbm", QImage::Format_Mono},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tiff);
        const QImage want(QString::fromStdString(picturePath(c.pnm)));
        ASSERT_FALSE(want.isNull());
        const QImage got = kavro::raster::DecodeTiffPicture(bytesOf(c.tiff));
        ASSERT_EQ(got.size(), want.size());
        EXPECT_EQ(got.format(), c.format);
        EXPECT_EQ(rgb(got), rgb(want));
    }
}

TEST(TiffPicture, ReadsTheGroupFourPagesTheDocumentsStoreWrites) {
    const int w = 70, h = 130;  // more than one strip
    QImage page(w, h, QImage::Format_RGB32);
    page.fill(Qt::white);
    std::vector<std::uint8_t> row((w + 7) / 8);
    const std::string tiff = kavro::raster::EncodeG4Tiff(w, h, [&](int y) {
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < w; ++x)
            if ((x * y) % 7 == 0) {
                row[static_cast<std::size_t>(x / 8)] |= std::uint8_t(0x80u >> (x % 8));
                page.setPixel(x, y, qRgb(0, 0, 0));
            }
        return row.data();
    });
    ASSERT_FALSE(tiff.empty());
    EXPECT_EQ(rgb(kavro::raster::DecodeTiffPicture(tiff)), page);
}

TEST(TiffPicture, RefusesWhatItCannotReadOrHold) {
    const std::string colour = bytesOf("colour_lzw.tif");
    EXPECT_TRUE(kavro::raster::DecodeTiffPicture("").isNull());
    EXPECT_TRUE(kavro::raster::DecodeTiffPicture("II*\0garbage").isNull());
    EXPECT_TRUE(kavro::raster::DecodeTiffPicture(colour.substr(0, colour.size() / 3)).isNull());
    // 37 x 23 pixels: within a bound of 851, not of 850.
    EXPECT_FALSE(kavro::raster::DecodeTiffPicture(colour, 37 * 23).isNull());
    EXPECT_TRUE(kavro::raster::DecodeTiffPicture(colour, 37 * 23 - 1).isNull());
}

}  // namespace
