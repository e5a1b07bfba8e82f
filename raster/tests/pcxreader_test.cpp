/*
 * Decodes PCX pictures into a QImage and compares them pixel by pixel with PPM files that hold the
 * expected colours. Damaged input is made by patching header bytes of one good fixture or cutting
 * it short; it must give a message and a null image. The last test takes the same fixture through
 * ConvertPictureToBmp and checks the bytes of the BMP itself.
 */
#include "raster/pcxreader.h"
#include "raster/rasterfitpicture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

using namespace kavro::raster;

namespace {

std::string dataDir() { return std::string(KAVRO_SOURCE_DIR) + "/raster/tests/data/pcx/"; }

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A binary PPM (P6, maxval 255) as written by pcxtoppm.
struct Ppm {
    int w = 0, h = 0;
    std::string rgb;
};
// Returns an empty Ppm when the file cannot be read or is of another kind; the width check in the
// test then stops it.
Ppm readPpm(const std::string& path) {
    const std::string b = readAll(path);
    std::istringstream in(b);
    std::string magic;
    int maxval = 0;
    Ppm p;
    in >> magic >> p.w >> p.h >> maxval;
    // Exactly one whitespace byte separates the header from the pixels. It is taken with get,
    // because skipping whitespace could swallow pixel bytes that happen to look like it.
    in.get();
    if (magic != "P6" || maxval != 255) return {};
    p.rgb = b.substr(static_cast<std::size_t>(in.tellg()));
    return p;
}

}  // namespace

// Fixtures coded by netpbm's ppmtopcx (and two written by hand), each beside
// the pixels pcxtoppm decodes it to (make_reference.py).
TEST(PcxReader, DecodesAsPcxtoppmDoes) {
    for (const char* name : {"mono1", "mono_v3", "pal4planes", "pal4packed", "pal4_v3", "pal8", "rgb24", "runs8"}) {
        SCOPED_TRACE(name);
        const Ppm ref = readPpm(dataDir() + name + ".ppm");
        ASSERT_EQ(ref.w, 45);
        ASSERT_EQ(ref.rgb.size(), std::size_t(45 * 23 * 3));
        QImage img;
        std::string error;
        ASSERT_TRUE(ReadPcxFile(dataDir() + name + ".pcx", img, error)) << error;
        ASSERT_EQ(img.width(), ref.w);
        ASSERT_EQ(img.height(), ref.h);
        // Wrong pixels are counted and reported once, not up to 45 x 23 = 1035 times. colours
        // counts changes between neighbouring pixels, not distinct colours; last starts at 0,
        // which no opaque qRgb value equals, so the first pixel counts too.
        int wrong = 0, colours = 0;
        QRgb last = 0;
        for (int y = 0; y < ref.h; ++y)
            for (int x = 0; x < ref.w; ++x) {
                const std::size_t at = 3 * static_cast<std::size_t>(y * ref.w + x);
                const QRgb want = qRgb(static_cast<std::uint8_t>(ref.rgb[at]), static_cast<std::uint8_t>(ref.rgb[at + 1]),
                                       static_cast<std::uint8_t>(ref.rgb[at + 2]));
                wrong += img.pixel(x, y) != want;
                colours += want != last;
                last = want;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(colours, 10);  // the reference is a picture, not one colour
    }
}

TEST(PcxReader, RefusesWhatItCannotRead) {
    const std::string good = readAll(dataDir() + "rgb24.pcx");
    ASSERT_GT(good.size(), 200u);
    // Works on a copy of the good file and overwrites bytes from the given offset, so a case
    // differs from a readable picture only where it says so.
    auto with = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
        std::string b = good;
        for (std::uint8_t v : bytes) b[at++] = static_cast<char>(v);
        return b;
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    // The offsets are PCX header fields: 2 encoding, 3 bits per pixel, 4 left edge, 8 right edge,
    // 10 bottom edge, 65 planes, 66 bytes per row. Two-byte fields are low byte first, so 0xFF,
    // 0x3F is 16383, the last of 16384 rows. 0xC5 announces a run of 5 whose value never comes.
    // The largest case also raises the bytes per row to 65535, otherwise the row length check
    // could answer in its place.
    const Case cases[] = {
        {"empty", "", "nie jest"},
        {"another format", with(0, {'B', 'M'}), "nie jest"},
        {"a header only", good.substr(0, 128), "przed ostatnim"},
        {"data cut short", good.substr(0, good.size() / 2), "przed ostatnim"},
        {"a run without its value", good.substr(0, 128) + "\xC5", "przed ostatnim"},
        {"two bits in two planes", with(3, {2}).replace(65, 1, 1, '\x02'), "Nieobsługiwany"},
        {"sixteen bits", with(3, {16}), "Nieobsługiwany"},
        {"unknown encoding", with(2, {7}), "Nieobsługiwany"},
        {"rows shorter than the width", with(66, {4, 0}), "długość wiersza"},
        {"right edge before the left", with(8, {0, 0}).replace(4, 2, "\x05\x00", 2), "rozmiar"},
        {"more rows than its data can hold", with(10, {0xFF, 0x3F}), "przed ostatnim"},
        {"65535 x 65536 pixels", with(8, {0xFE, 0xFF, 0xFF, 0xFF}).replace(66, 2, "\xFF\xFF", 2), "zbyt duży"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage img;
        std::string error;
        EXPECT_FALSE(DecodePcx(c.bytes, img, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_TRUE(img.isNull());
    }
    QImage img;
    std::string error;
    PcxLimits small;
    // The limit is inclusive: the picture has 1035 pixels, so 1034 refuses it and 1035 lets it
    // through.
    small.MaxPixels = 45 * 23 - 1;
    EXPECT_FALSE(DecodePcx(good, img, error, small));
    small.MaxPixels = 45 * 23;
    EXPECT_TRUE(DecodePcx(good, img, error, small)) << error;
    EXPECT_FALSE(ReadPcxFile(dataDir() + "missing.pcx", img, error));
}

// The fitting windows take a PCX sheet as any other picture: as a BMP.
TEST(PcxReader, FittingWindowsConvertItToTheirBmp) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string bmp = tmp.path().toStdString() + "/sheet.bmp";
    std::string error;
    ASSERT_TRUE(ConvertPictureToBmp(dataDir() + "rgb24.pcx", bmp, error)) << error;
    int w = 0, h = 0;
    ReadBmpSize(bmp, w, h);
    ASSERT_EQ(w, 45);
    ASSERT_EQ(h, 23);
    const std::string b = readAll(bmp);
    const Ppm ref = readPpm(dataDir() + "rgb24.ppm");
    // BMP rows are padded to a multiple of four bytes: 3 * 45 = 135 becomes 136.
    const std::size_t stride = (3 * 45 + 3) / 4 * 4;
    int wrong = 0;
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 45; ++x) {
            // The pixels start after 14 + 40 header bytes and the rows are stored bottom up, so
            // picture row 0 is the last one, at 22 * 136. A pixel is stored blue, green, red,
            // hence the crossed indexes in the comparison.
            const std::size_t at = 54 + stride * static_cast<std::size_t>(22 - y) + 3 * static_cast<std::size_t>(x);
            const std::size_t r = 3 * static_cast<std::size_t>(y * 45 + x);
            wrong += b[at] != ref.rgb[r + 2] || b[at + 1] != ref.rgb[r + 1] || b[at + 2] != ref.rgb[r];
        }
    EXPECT_EQ(wrong, 0);

    // A broken PCX says why and leaves no BMP.
    const std::string cut = tmp.path().toStdString() + "/cut.pcx";
    {
        // The inner block closes the stream, so the 300 bytes (the 128-byte header and 172 bytes
        // of data) are on disk before the conversion reads them.
        std::ofstream out(cut, std::ios::binary);
        out << readAll(dataDir() + "rgb24.pcx").substr(0, 300);
    }
    const std::string bmp2 = tmp.path().toStdString() + "/cut.bmp";
    EXPECT_FALSE(ConvertPictureToBmp(cut, bmp2, error));
    EXPECT_NE(error.find("przed ostatnim"), std::string::npos) << error;
    EXPECT_FALSE(std::ifstream(bmp2).good());
}
