/*
 * Tests the CIT reader and writer in three ways: pictures encoded by EncodeCit and decoded again,
 * fixtures compared with what fax2tiff and GDAL make of them, and damaged or oversized files that
 * must be refused. Encoded bytes also serve as raw material: tests overwrite header fields at
 * fixed offsets, little-endian, and expect either a refusal or newly parsed values. Pixels are
 * compared by palette index, 1 being black.
 */
#include "raster/citreader.h"

#include <gtest/gtest.h>

#include <QImage>
#include <tiffio.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace kavro::raster;

namespace {

std::string sourceDir() { return KAVRO_SOURCE_DIR; }

bool black(const QImage& img, int x, int y) { return img.pixelIndex(x, y) == 1; }

// A picture of rings and stripes, packed as the writer takes it.
struct Picture {
    int w, h;
    std::vector<std::uint8_t> bits;
    // Rows take whole bytes with no further padding, 37 pixels giving 5 bytes. bits is sized from
    // w and h, so those must stay declared before it.
    Picture(int width, int height) : w(width), h(height), bits(static_cast<std::size_t>((w + 7) / 8 * h)) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (on(x, y)) bits[static_cast<std::size_t>(y * ((w + 7) / 8) + x / 8)] |= 0x80 >> (x % 8);
    }
    // The last column is black in every row, so each line ends in a black pixel at the very edge.
    bool on(int x, int y) const { return ((x * x + 3 * y * y) / 7 + x / 5) % 3 == 0 || x == w - 1; }
    CitRow row() const {
        // The lambda keeps a pointer to this Picture, which must outlive the CitRow; the result
        // points at the first byte of row y.
        return [this](int y) { return bits.data() + static_cast<std::size_t>(y * ((w + 7) / 8)); };
    }
};

// GDAL's checksum of a band: each value modulo 7 and 11 in turn, summed in
// 16 bits.
int gdalChecksum(const QImage& img) {
    // prime runs on across row ends instead of starting again at 7. For indexes 0 and 1 both
    // remainders equal the value, so the sum is simply the count of index-1 pixels, modulo 65536.
    int sum = 0, prime = 0;
    const int primes[2] = {7, 11};
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            sum += img.pixelIndex(x, y) % primes[prime];
            prime = 1 - prime;
            sum &= 0xFFFF;
        }
    return sum;
}

}  // namespace

TEST(CitReader, RoundTripKeepsEveryPixelAndThePlacement) {
    struct Case {
        int w, h;
    };
    // One pixel, a width with spare bits in its last byte, a whole number of bytes, and a larger
    // odd size.
    for (const Case c : {Case{1, 1}, Case{37, 5}, Case{64, 64}, Case{203, 97}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const Picture pic(c.w, c.h);
        // The two pixel sizes differ, so swapping columns and rows would be noticed.
        const std::string bytes = EncodeCit(c.w, c.h, pic.row(), 7500100.5, 5601800.25, 0.25, 0.4);
        ASSERT_FALSE(bytes.empty());
        QImage img;
        CitHeader h;
        std::string error;
        ASSERT_TRUE(DecodeCit(bytes, img, h, error)) << error;
        ASSERT_EQ(img.width(), c.w);
        ASSERT_EQ(img.height(), c.h);
        EXPECT_EQ(img.format(), QImage::Format_Mono);
        EXPECT_EQ(img.color(0), qRgb(255, 255, 255));
        // Counted first, so that a bad decode gives one failure instead of thousands.
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) wrong += black(img, x, y) != pic.on(x, y);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(h.DataType, 24);
        EXPECT_DOUBLE_EQ(h.UpperLeftEasting, 7500100.5);
        EXPECT_DOUBLE_EQ(h.UpperLeftNorthing, 5601800.25);
        EXPECT_DOUBLE_EQ(h.ColumnPixelSize, 0.25);
        EXPECT_DOUBLE_EQ(h.RowPixelSize, 0.4);
    }
}

// The fixture's group-4 stream comes from tiffcp and its pixels from
// fax2tiff (make_reference.py beside it).
TEST(CitReader, DecodesAsFax2tiffDoes) {
    const std::string dir = sourceDir() + "/raster/tests/data/cit/";
    QImage img;
    CitHeader h;
    std::string error;
    ASSERT_TRUE(ReadCitFile(dir + "g4.cit", img, h, error)) << error;
    ASSERT_EQ(img.width(), 123);
    ASSERT_EQ(img.height(), 77);

    TIFF* ref = TIFFOpen((dir + "g4.fax2tiff.tif").c_str(), "r");
    ASSERT_NE(ref, nullptr);
    std::uint32_t rw = 0;
    std::uint16_t photometric = 0;
    TIFFGetField(ref, TIFFTAG_IMAGEWIDTH, &rw);
    TIFFGetField(ref, TIFFTAG_PHOTOMETRIC, &photometric);
    ASSERT_EQ(rw, 123u);
    // Zero means white here, so a set bit in the reference is black; with the opposite photometric
    // the comparison below would be inverted.
    ASSERT_EQ(photometric, PHOTOMETRIC_MINISWHITE);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(TIFFScanlineSize(ref)));
    int wrong = 0, blacks = 0;
    for (int y = 0; y < img.height(); ++y) {
        ASSERT_EQ(TIFFReadScanline(ref, line.data(), static_cast<std::uint32_t>(y), 0), 1);
        for (int x = 0; x < img.width(); ++x) {
            const bool refBlack = line[static_cast<std::size_t>(x / 8)] & (0x80 >> (x % 8));
            wrong += black(img, x, y) != refBlack;
            blacks += refBlack;
        }
    }
    TIFFClose(ref);
    EXPECT_EQ(wrong, 0);
    // Two blank pictures would agree as well, so the reference must hold a fair number of black
    // pixels.
    EXPECT_GT(blacks, 500);

    // Non-square pixels: the header's placement of the upper-left corner.
    EXPECT_DOUBLE_EQ(h.UpperLeftEasting, 7500123.25);
    EXPECT_DOUBLE_EQ(h.UpperLeftNorthing, 5601789.5);
    EXPECT_DOUBLE_EQ(h.ColumnPixelSize, 0.25);
    EXPECT_DOUBLE_EQ(h.RowPixelSize, 0.4);
    const CitImageInfo info = CitInfoFromHeader(h);
    EXPECT_DOUBLE_EQ(info.UpperLeftEasting, 7500123.25);
    EXPECT_DOUBLE_EQ(info.RowPixelSize, 0.4);
    EXPECT_EQ(info.ShiftX, 0);
    EXPECT_EQ(info.ShiftY, 0);
}

// GDAL's own group-4 sample, where the shared data beside the checkout (or
// KAVRO_SHARED_DIR) holds it.
TEST(CitReader, GdalSampleHasTheChecksumGdalGives) {
    const char* shared = std::getenv("KAVRO_SHARED_DIR");
    const std::string path =
        (shared && *shared ? std::string(shared) : sourceDir() + "/../shared") + "/data/ingr/frmt24.cit";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
    QImage img;
    CitHeader h;
    std::string error;
    ASSERT_TRUE(ReadCitFile(path, img, h, error)) << error;
    EXPECT_EQ(img.width(), 189);
    EXPECT_EQ(img.height(), 135);
    EXPECT_EQ(gdalChecksum(img), 23035);
}

TEST(CitReader, RefusesWhatItCannotRead) {
    const Picture pic(40, 30);
    const std::string good = EncodeCit(40, 30, pic.row());
    ASSERT_FALSE(good.empty());
    auto with16 = [&](std::size_t at, std::uint16_t v) {
        std::string b = good;
        b[at] = static_cast<char>(v & 0xFF);
        b[at + 1] = static_cast<char>(v >> 8);
        return b;
    };
    auto with32 = [&](std::size_t at, std::uint32_t v) {
        std::string b = good;
        for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
        return b;
    };
    // error is a fragment looked for in the message, which ties each refusal to its reason and not
    // just to a failure.
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    // The data start at byte 1024, so the cuts after it leave a whole header. In the last case the
    // height is one more than the number of data bits: a group-4 line takes at least one bit, so
    // that height is refused as too large and not as a decoding error.
    const Case cases[] = {
        {"empty", "", "krótszy"},
        {"a header only half there", good.substr(0, 300), "krótszy"},
        {"not a raster header", with16(0, 0x0A08), "nie jest"},
        {"run-length data", with16(4, 9), "typ danych CIT: 9"},
        {"tiled data", with16(4, 65), "typ danych CIT: 65"},
        {"no lines", with32(188, 0), "rozmiar"},
        {"data past the end", with16(2, 0xFFFF), "Brak danych"},
        {"the stream cut short", good.substr(0, 1024 + 20), "dekodowania"},
        {"garbage for data", good.substr(0, 1024) + std::string(200, '\0'), "dekodowania"},
        {"more lines than coded", with32(188, 40), "dekodowania"},
        {"more lines than its data have bits", with32(188, 8 * static_cast<std::uint32_t>(good.size() - 1024) + 1),
         "zbyt duży"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage img;
        CitHeader h;
        std::string error;
        EXPECT_FALSE(DecodeCit(c.bytes, img, h, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // A failed decode must leave no partial picture behind.
        EXPECT_TRUE(img.isNull());
    }
}

TEST(CitReader, SizeBoundsComeBeforeAnyAllocation) {
    const Picture pic(40, 30);
    std::string b = EncodeCit(40, 30, pic.row());
    // 100000 x 100000 pixels claimed by a file of 1 kB.
    for (std::size_t at : {184u, 188u})
        for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>(100000u >> (8 * i));
    QImage img;
    CitHeader h;
    std::string error;
    EXPECT_FALSE(DecodeCit(b, img, h, error));
    EXPECT_NE(error.find("zbyt duży"), std::string::npos) << error;

    CitLimits small;
    // The limit is inclusive: 40 x 30 = 1200 pixels fail at 1199 and pass at 1200.
    small.MaxPixels = 40 * 30 - 1;
    EXPECT_FALSE(DecodeCit(EncodeCit(40, 30, pic.row()), img, h, error, small));
    small.MaxPixels = 40 * 30;
    EXPECT_TRUE(DecodeCit(EncodeCit(40, 30, pic.row()), img, h, error, small)) << error;
    small.MaxFileBytes = 100;
    EXPECT_FALSE(DecodeCit(EncodeCit(40, 30, pic.row()), img, h, error, small));
}

// Headers of old files hold VAX doubles.
TEST(CitReader, VaxDoublesOfOldHeaders) {
    const Picture pic(8, 4);
    std::string b = EncodeCit(8, 4, pic.row());
    // Clears the 16 doubles of the matrix, bytes 56 to 183, so that only the entries set below
    // count.
    std::memset(&b[56], 0, 128);
    // Two bytes suffice for these values: as a little-endian word they hold the sign, an exponent
    // with bias 128 and the top seven fraction bits, below a hidden leading 0.5. 0x48, 0x44 is
    // 0x4448: exponent 136 - 128 = 8, fraction 0.5 + 72 / 256 = 0.78125, so 200.
    auto vax = [&](int index, std::uint8_t b0, std::uint8_t b1) {
        const std::size_t at = 56 + 8 * static_cast<std::size_t>(index);
        b[at] = static_cast<char>(b0);
        b[at + 1] = static_cast<char>(b1);
    };
    vax(0, 0x00, 0x41);        // 2.0
    vax(3, 0x48, 0x44);        // 200.0: 0.78125 * 2^8
    vax(5, 0x80, 0x40);        // 1.0
    vax(7, 0xC8, 0x43);        // 100.0: 0.78125 * 2^7
    vax(15, 0x80, 0x40);
    b[511] = 1;
    CitHeader h;
    std::string error;
    ASSERT_TRUE(ParseCitHeader(b, h, error)) << error;
    EXPECT_DOUBLE_EQ(h.Matrix[0], 2.0);
    EXPECT_DOUBLE_EQ(h.Matrix[3], 200.0);
    EXPECT_DOUBLE_EQ(h.ColumnPixelSize, 2.0);
    EXPECT_DOUBLE_EQ(h.RowPixelSize, 1.0);
    // The matrix places the centre of the first pixel at (200, 100), and the corner lies half a
    // pixel out: 200 - 2 / 2 = 199 and 100 + 1 / 2 = 100.5.
    EXPECT_DOUBLE_EQ(h.UpperLeftEasting, 199.0);
    EXPECT_DOUBLE_EQ(h.UpperLeftNorthing, 100.5);
}

TEST(CitReader, HeaderFileAlone) {
    const std::string dir = sourceDir() + "/raster/tests/data/cit/";
    CitHeader h;
    std::string error;
    ASSERT_TRUE(ReadCitHeaderFile(dir + "g4.cit", h, error)) << error;
    EXPECT_EQ(h.Width, 123u);
    EXPECT_EQ(h.Height, 77u);
    // A file that is no CIT and a missing file both fail by return value.
    EXPECT_FALSE(ReadCitHeaderFile(dir + "make_reference.py", h, error));
    EXPECT_FALSE(ReadCitHeaderFile(dir + "missing.cit", h, error));
}
