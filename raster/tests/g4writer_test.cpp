// The group 4 writer: the file written straight to disk is the bytes made in
// memory, its strips are those libtiff-tools write, and a write that fails or
// a row that throws leaves no file.
#include "raster/g4writer.h"

#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace g4writer_test {

using kavro::raster::EncodeG4Tiff;
using kavro::raster::WriteG4Tiff;

// Each test gets its own new folder from mkdtemp, so a check that a file does not exist cannot be
// misled by the output of another test.
class G4Writer : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = std::string(KAVRO_TEST_BINARY_DIR) + "/g4writer-XXXXXX";
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string file(const char* name) const { return (dir_ / name).string(); }
    std::filesystem::path dir_;
};

// 13 x 150: an odd width and three strips, a diagonal and a frame.
std::vector<std::vector<std::uint8_t>> picture() {
    const int w = 13, h = 150;
    // A row is packed to whole bytes: (13 + 7) / 8 = 2, which leaves three padding bits that stay
    // 0.
    std::vector<std::vector<std::uint8_t>> rows(h, std::vector<std::uint8_t>((w + 7) / 8));
    // The leftmost pixel is the highest bit, so x = 10 sets 0x80 >> 2 = 0x20 in byte 1. The
    // diagonal starts again every 13 rows (y = 14 gives x = 1), and the frame has a top, a bottom
    // and a left side.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x == y % w || y == 0 || y == h - 1 || x == 0)
                rows[y][x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    return rows;
}

TEST_F(G4Writer, TheFileIsTheMemoryWritersBytesAndDecodesToThePicture) {
    const auto rows = picture();
    // The writer gets a pointer into rows, not a copy, so rows must outlive the calls that use
    // this lambda.
    const auto row = [&](int y) { return rows[static_cast<std::size_t>(y)].data(); };
    const std::string bytes = EncodeG4Tiff(13, 150, row, 300);
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(WriteG4Tiff(file("a.tif"), 13, 150, row, 300));
    std::ifstream in(file("a.tif"), std::ios::binary);
    // Compared inside EXPECT_TRUE, so a mismatch does not dump two binary strings into the test
    // log.
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == bytes);

    TIFF* t = TIFFOpen(file("a.tif").c_str(), "r");
    ASSERT_TRUE(t);
    std::uint16_t compression = 0, photometric = 0;
    TIFFGetField(t, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
    EXPECT_EQ(compression, COMPRESSION_CCITTFAX4);
    // With this setting a 0 bit is white and a 1 bit black, the same sense as in picture(), so the
    // decoded rows can be compared without inverting them.
    EXPECT_EQ(photometric, PHOTOMETRIC_MINISWHITE);
    // For 13 pixels of one bit this is 2 bytes, the length of a row in picture(); the vectors
    // could not be equal otherwise.
    std::vector<std::uint8_t> line(static_cast<std::size_t>(TIFFScanlineSize64(t)));
    for (int y = 0; y < 150; ++y) {
        ASSERT_EQ(TIFFReadScanline(t, line.data(), static_cast<std::uint32_t>(y), 0), 1);
        // The padding bits of the last byte are white.
        EXPECT_EQ(line, rows[static_cast<std::size_t>(y)]) << "row " << y;
    }
    TIFFClose(t);
}

// page_g4_301x203.tif is libtiff-tools' ppm2tiff -c g4 -r 64 of the page
// (data/make_hostile_tiffs.py): the same picture gives the same strips.
TEST_F(G4Writer, StripsAreThoseOfPpm2tiff) {
    const int w = 301, h = 203;
    std::vector<std::vector<std::uint8_t>> rows(h, std::vector<std::uint8_t>((w + 7) / 8));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x / 3 + y / 5) % 7 == 0 || (40 <= x && x < 90 && 30 <= y && y < 34))
                rows[y][x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    // No resolution is passed here. The tags may differ from those of the reference, which is why
    // the strips are compared below and not the whole files.
    ASSERT_TRUE(WriteG4Tiff(file("page.tif"), w, h, [&](int y) { return rows[static_cast<std::size_t>(y)].data(); }));
    const std::string reference = std::string(KAVRO_SOURCE_DIR) + "/raster/tests/data/page_g4_301x203.tif";
    TIFF* a = TIFFOpen(file("page.tif").c_str(), "r");
    TIFF* b = TIFFOpen(reference.c_str(), "r");
    ASSERT_TRUE(a && b);
    // At 64 rows to a strip, 203 rows make strips of 64, 64, 64 and 11.
    ASSERT_EQ(TIFFNumberOfStrips(a), 4u);
    ASSERT_EQ(TIFFNumberOfStrips(b), 4u);
    for (tstrip_t s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        // Reads the coded bytes of one strip without decoding them. TIFFReadRawStrip returns -1 on
        // failure; max turns that into 0, so a failed read gives an empty vector and not a huge
        // resize.
        const auto raw = [s](TIFF* t) {
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(TIFFRawStripSize64(t, s)));
            bytes.resize(static_cast<std::size_t>(std::max<tmsize_t>(
                TIFFReadRawStrip(t, s, bytes.data(), static_cast<tmsize_t>(bytes.size())), 0)));
            return bytes;
        };
        const std::vector<std::uint8_t> ours = raw(a);
        // Two failed reads would both be empty and compare equal, so an empty strip has to fail on
        // its own.
        EXPECT_FALSE(ours.empty());
        EXPECT_EQ(ours, raw(b));
    }
    // Equal strip bytes would still show opposite colours if the two files disagreed on which bit
    // value is white.
    for (TIFF* t : {a, b}) {
        std::uint16_t photometric = 0;
        TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
        EXPECT_EQ(photometric, PHOTOMETRIC_MINISWHITE);
    }
    TIFFClose(a);
    TIFFClose(b);
}

TEST_F(G4Writer, AFailedWriteLeavesNoFile) {
    const auto rows = picture();
    const auto row = [&](int y) { return rows[static_cast<std::size_t>(y)].data(); };
    EXPECT_FALSE(WriteG4Tiff(file("no/such/folder.tif"), 13, 150, row));
    // A row that is not there ends the file.
    EXPECT_FALSE(WriteG4Tiff(file("short.tif"), 13, 150, [&](int y) { return y < 100 ? row(y) : nullptr; }));
    // Rows 0 to 99 were delivered, more than a full strip of 64, so the failure comes in the
    // middle of the picture and the partial file has to be gone.
    EXPECT_FALSE(std::filesystem::exists(file("short.tif")));
    // The exception from the row callback must reach the caller unchanged, and the file must still
    // be removed. Row 70 lies in the second strip.
    EXPECT_THROW(WriteG4Tiff(file("thrown.tif"), 13, 150,
                             [&](int y) -> const std::uint8_t* {
                                 if (y == 70) throw std::runtime_error("drawing");
                                 return row(y);
                             }),
                 std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(file("thrown.tif")));
    // A width of zero is refused and creates nothing.
    EXPECT_FALSE(WriteG4Tiff(file("empty.tif"), 0, 150, row));
    EXPECT_FALSE(std::filesystem::exists(file("empty.tif")));
}

}  // namespace g4writer_test
