/*
 * Checks the canvas's bitmap drawing, stretchDIBits and bitBlt, and the devices that a canvas can
 * be made for. Most tests draw a small picture with known pixels onto a blank or noisy canvas and
 * compare the result with a drawn-out expectation, with an untouched copy, or with a second way to
 * get the same pixels. Qt's BMP reader serves as the independent reference for decoding, and
 * stretchDIBits in turn as the reference for bitBlt. In the drawn-out pictures '.' is white, '#'
 * black, and r, g and b are the primary colours.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstring>
#include <vector>

#include "platform/gdi/canvas.h"
#include "testutil.h"

using namespace kavro::gdi;
using namespace kavro::gdi::test;

namespace {

// Red is in the low byte and blue in the high one, the reverse of Qt's QRgb, so pixels read from a
// QImage go through fromQRgb before they are compared.
constexpr Colour kRed = 0x0000FF;
constexpr Colour kBlue = 0xFF0000;
// The order matters: the 4-bit picture's indices 0 to 3 select white, black, red and blue, so its
// rows read "#rb" over ".#r".
const Colour kPalette[] = {kWhite, kBlack, kRed, kBlue};

// A 3 x 2 picture at 4 bits: top row indices 1 2 3, bottom row 0 1 2; rows
// stored bottom-up, 4 bytes each.
const std::uint8_t kFourBit[] = {0x01, 0x20, 0, 0, 0x12, 0x30, 0, 0};

// The positive height marks the rows as bottom-up. Bits and palette point at constants of this
// file, so the returned value can be copied and altered freely by a test.
DibSource fourBit() {
    DibSource d;
    d.width = 3;
    d.height = 2;
    d.bitsPerPixel = 4;
    d.bits = kFourBit;
    d.size = sizeof kFourBit;
    d.palette = kPalette;
    return d;
}

TEST(StretchDIBits, PaletteImageOfOddWidthOneToOne) {
    // Rows are padded to whole 4-byte units: 3 pixels of 4 bits need 2 bytes and take 4, 3 of 24
    // bits need 9 and take 12, 33 of 1 bit need 5 and take 8.
    EXPECT_EQ(DibSource::stride(3, 4), 4u);
    EXPECT_EQ(DibSource::stride(3, 24), 12u);
    EXPECT_EQ(DibSource::stride(33, 1), 8u);
    auto canvas = blank(5, 4, 0x00FF00);
    // The third pixel of each row is the high half of its second byte; the low half is padding and
    // must not show up. The green frame proves that nothing is drawn outside the target.
    ASSERT_TRUE(canvas->stretchDIBits(1, 1, 3, 2, 0, 0, 3, 2, fourBit()));
    EXPECT_EQ(picture(*canvas), rows({
                                    "ggggg",
                                    "g#rbg",
                                    "g.#rg",
                                    "ggggg",
                                }));
}

TEST(StretchDIBits, StretchMirrorAndSourceWindow) {
    auto doubled = blank(6, 4);
    ASSERT_TRUE(doubled->stretchDIBits(0, 0, 6, 4, 0, 0, 3, 2, fourBit()));
    EXPECT_EQ(picture(*doubled), rows({
                                     "##rrbb",
                                     "##rrbb",
                                     "..##rr",
                                     "..##rr",
                                 }));
    auto mirrored = blank(3, 2);
    // With a negative width x is the right outer edge: 3 and -3 cover columns 0 to 2, drawn from
    // right to left. The flipped case below does the same with y = 2 and height -2.
    ASSERT_TRUE(mirrored->stretchDIBits(3, 0, -3, 2, 0, 0, 3, 2, fourBit()));
    EXPECT_EQ(picture(*mirrored), rows({"br#", "r#."}));
    auto flipped = blank(3, 2);
    ASSERT_TRUE(flipped->stretchDIBits(0, 2, 3, -2, 0, 0, 3, 2, fourBit()));
    EXPECT_EQ(picture(*flipped), rows({".#r", "#rb"}));
    // The source window counts rows from the top of the picture.
    auto window = blank(2, 1);
    // Row 1 from the top is ".#r", and columns 1 and 2 of it give "#r". Counted from the bottom,
    // the same window would give "rb".
    ASSERT_TRUE(window->stretchDIBits(0, 0, 2, 1, 1, 1, 2, 1, fourBit()));
    EXPECT_EQ(picture(*window), "#r");
    // Shrinking takes the source pixels nearest to the target pixels' centres.
    auto shrunk = blank(2, 1);
    // Target centres 0.5 and 1.5 scaled by 3/2 fall on 0.75 and 2.25, which are source columns 0
    // and 2; the row centre 0.5 scaled by 2 falls on row 1, ".#r".
    ASSERT_TRUE(shrunk->stretchDIBits(0, 0, 2, 1, 0, 0, 3, 2, fourBit()));
    EXPECT_EQ(picture(*shrunk), ".r");
    // Pixels outside the picture are not drawn.
    auto beyond = blank(4, 1, 0x00FF00);
    // The window asks for columns 1 to 4 but the picture ends at column 2, so the last two target
    // pixels keep their green.
    ASSERT_TRUE(beyond->stretchDIBits(0, 0, 4, 1, 1, 0, 4, 1, fourBit()));
    EXPECT_EQ(picture(*beyond), "rbgg");
}

TEST(StretchDIBits, RefusesUnusableSources) {
    auto canvas = blank(4, 4);
    DibSource d = fourBit();
    d.size = 7;  // one byte short of two rows
    EXPECT_FALSE(canvas->stretchDIBits(0, 0, 3, 2, 0, 0, 3, 2, d));
    d = fourBit();
    d.bitsPerPixel = 16;
    EXPECT_FALSE(canvas->stretchDIBits(0, 0, 3, 2, 0, 0, 3, 2, d));
    d = fourBit();
    d.palette = {};
    EXPECT_FALSE(canvas->stretchDIBits(0, 0, 3, 2, 0, 0, 3, 2, d));
    d = fourBit();
    // The source is intact here; it is the target width of 0 that makes the call return false.
    EXPECT_FALSE(canvas->stretchDIBits(0, 0, 0, 2, 0, 0, 3, 2, d));
    // One look at the end covers all the calls above: a refused call must leave the canvas
    // untouched.
    EXPECT_EQ(countNot(*canvas, kWhite), 0);
}

TEST(StretchDIBits, RasterOperationsCombineWithTheTarget) {
    auto canvas = blank(3, 2);
    noise(*canvas);
    auto before = copyOf(*canvas);
    ASSERT_TRUE(canvas->stretchDIBits(0, 0, 3, 2, 0, 0, 3, 2, fourBit(), RasterOp::SrcInvert));
    // Pixel (1, 0) of the picture is index 2, red.
    EXPECT_EQ(canvas->pixel(1, 0), before->pixel(1, 0) ^ kRed);
    // XOR with the same source a second time restores the target, which the AND checks below also
    // rely on, since they compare with `before`.
    ASSERT_TRUE(canvas->stretchDIBits(0, 0, 3, 2, 0, 0, 3, 2, fourBit(), RasterOp::SrcInvert));
    EXPECT_EQ(countDifferent(*canvas, *before), 0);
    ASSERT_TRUE(canvas->stretchDIBits(0, 0, 3, 2, 0, 0, 3, 2, fourBit(), RasterOp::SrcAnd));
    EXPECT_EQ(canvas->pixel(0, 0), kBlack);
    EXPECT_EQ(canvas->pixel(0, 1), before->pixel(0, 1)) << "white AND the target";
}

// A BMP file of the DIB, for Qt's reader to check our decoding against.
QByteArray bmpFile(const DibSource& d) {
    const std::size_t stride = DibSource::stride(d.width, d.bitsPerPixel);
    const int rowsCount = d.height < 0 ? -d.height : d.height;
    const std::size_t paletteBytes = d.palette.size() * 4;
    const std::size_t offset = 14 + 40 + paletteBytes;
    // Zero-filled, so header fields not set below, compression among them, read as 0, which means
    // uncompressed rows. For 16 palette entries the pixels start at 14 + 40 + 64 = 118.
    QByteArray f(static_cast<qsizetype>(offset + stride * static_cast<std::size_t>(rowsCount)), '\0');
    // BMP fields are little-endian; writing byte by byte keeps this independent of the host's byte
    // order and of alignment.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) f[static_cast<qsizetype>(at) + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto put16 = [&](std::size_t at, std::uint16_t v) {
        f[static_cast<qsizetype>(at)] = static_cast<char>(v & 0xFF);
        f[static_cast<qsizetype>(at) + 1] = static_cast<char>(v >> 8);
    };
    f[0] = 'B';
    f[1] = 'M';
    put32(2, static_cast<std::uint32_t>(f.size()));
    put32(10, static_cast<std::uint32_t>(offset));
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(d.width));
    put32(22, static_cast<std::uint32_t>(d.height));
    put16(26, 1);
    put16(28, static_cast<std::uint16_t>(d.bitsPerPixel));
    put32(46, static_cast<std::uint32_t>(d.palette.size()));
    for (std::size_t i = 0; i < d.palette.size(); ++i) {
        // Palette entries are stored as blue, green, red and a fourth byte that stays 0.
        f[static_cast<qsizetype>(54 + i * 4)] = static_cast<char>(blueOf(d.palette[i]));
        f[static_cast<qsizetype>(54 + i * 4 + 1)] = static_cast<char>(greenOf(d.palette[i]));
        f[static_cast<qsizetype>(54 + i * 4 + 2)] = static_cast<char>(redOf(d.palette[i]));
    }
    // Copies whole padded rows, so d.bits must hold stride times the row count.
    std::memcpy(f.data() + offset, d.bits, stride * static_cast<std::size_t>(rowsCount));
    return f;
}

TEST(StretchDIBits, DecodesEveryDepthAsQtsBmpReaderDoes) {
    // A width of 7 leaves unused bits or padding bytes in a row at each depth tested: at 24 bits,
    // for instance, 21 bytes of pixels in a stride of 24.
    const int w = 7, h = 5;
    std::vector<Colour> palette;
    for (int i = 0; i < 256; ++i) palette.push_back(rgb(i * 37, 255 - i * 11, i * 5));
    for (int bpp : {1, 4, 8, 24}) {
        {
            const std::size_t stride = DibSource::stride(w, bpp);
            std::vector<std::uint8_t> bits(stride * h);
            // The pattern runs through the padding too, so a decoder that takes padding for pixels
            // gives a visible difference.
            for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<std::uint8_t>(i * 73 + 11);
            DibSource d;
            d.width = w;
            d.height = h;
            d.bitsPerPixel = bpp;
            d.bits = bits.data();
            d.size = bits.size();
            // Two to the power of the depth entries, so each index that the bits can form has a
            // colour: 2, 16 or 256. At 24 bits the pixels carry their colours and the palette
            // stays empty.
            if (bpp <= 8) d.palette = std::span<const Colour>(palette.data(), std::size_t{1} << bpp);
            QImage reference = QImage::fromData(bmpFile(d), "BMP");
            ASSERT_FALSE(reference.isNull()) << bpp;
            auto canvas = blank(w, h);
            ASSERT_TRUE(canvas->stretchDIBits(0, 0, w, h, 0, 0, w, h, d));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(canvas->pixel(x, y), fromQRgb(reference.pixel(x, y)))
                        << bpp << " bits at " << x << "," << y;
            // The same rows stored top-down.
            std::vector<std::uint8_t> flippedBits(bits.size());
            for (int y = 0; y < h; ++y)
                std::memcpy(flippedBits.data() + stride * static_cast<std::size_t>(y),
                            bits.data() + stride * static_cast<std::size_t>(h - 1 - y), stride);
            DibSource top = d;
            // A negative height says that the first stored row is the top one. With the rows
            // reversed as well, the drawing has to equal the bottom-up one.
            top.height = -h;
            top.bits = flippedBits.data();
            auto topDown = blank(w, h);
            ASSERT_TRUE(topDown->stretchDIBits(0, 0, w, h, 0, 0, w, h, top));
            EXPECT_EQ(countDifferent(*topDown, *canvas), 0) << bpp;
        }
    }
}

TEST(BitBlt, CopiesBetweenAndWithinCanvases) {
    auto source = blank(4, 3);
    noise(*source, 7);
    auto target = blank(6, 5);
    target->bitBlt(1, 1, 4, 3, *source, 0, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(target->pixel(x + 1, y + 1), source->pixel(x, y));
    EXPECT_EQ(target->pixel(0, 0), kWhite);

    // Overlapping copy within one canvas reads the pixels as they were.
    auto row = blank(6, 1);
    // Six different values, so that each pixel tells where it came from.
    for (int x = 0; x < 6; ++x) row->setPixel(x, 0, static_cast<Colour>(x + 1));
    // Moves pixels 0 to 4 one to the right, which should give 1 1 2 3 4 5. A plain left-to-right
    // copy would read what it had just written and spread the 1 over the whole row.
    row->bitBlt(1, 0, 5, 1, *row, 0, 0);
    for (int x = 1; x < 6; ++x) EXPECT_EQ(row->pixel(x, 0), static_cast<Colour>(x)) << x;

    // An XOR blit of a drawing is undone by the same blit.
    auto map = blank(6, 5);
    noise(*map, 3);
    auto before = copyOf(*map);
    map->bitBlt(0, 0, 6, 5, *source, 0, 0, RasterOp::SrcInvert);
    // Makes sure that the first blit changed something; otherwise two blits without effect would
    // pass the check below.
    EXPECT_GT(countDifferent(*map, *before), 5);
    map->bitBlt(0, 0, 6, 5, *source, 0, 0, RasterOp::SrcInvert);
    EXPECT_EQ(countDifferent(*map, *before), 0);
}

// A copy at the same size takes the pixels that the nearest-pixel mapping
// of a stretched drawing takes: here the same picture as a top-down 32-bit
// DIB through stretchDIBits, for sources partly outside the picture,
// targets partly outside the device, and with a clip region.
TEST(BitBlt, SameSizeCopyTakesWhatTheStretchedDrawingTakes) {
    auto source = blank(9, 7);
    noise(*source, 5);
    std::vector<std::uint8_t> bits;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            const Colour c = source->pixel(x, y);
            // Blue, green, red and an unused byte, top row first to match the height of -7.
            // Four-byte pixels fill whole units, so the rows need no padding.
            bits.insert(bits.end(), {static_cast<std::uint8_t>(blueOf(c)), static_cast<std::uint8_t>(greenOf(c)),
                                     static_cast<std::uint8_t>(redOf(c)), 0});
        }
    DibSource dib;
    dib.width = 9;
    dib.height = -7;
    dib.bitsPerPixel = 32;
    dib.bits = bits.data();
    dib.size = bits.size();
    struct Case {
        int dx, dy, w, h, sx, sy;
    };
    // In order: wholly inside; cut at the device's left; cut at its top, with one source row too
    // many; a source starting before the picture; one running past its corner; a target cut at the
    // lower right; one wholly off the device; and the single last pixel of the source.
    const Case cases[] = {{1, 1, 9, 7, 0, 0}, {-3, 2, 9, 7, 0, 0}, {5, -2, 4, 6, 3, 2},  {2, 3, 8, 8, -2, -3},
                          {0, 0, 3, 3, 7, 5}, {10, 9, 5, 5, 0, 0}, {-20, -20, 3, 3, 0, 0}, {4, 4, 1, 1, 8, 6}};
    const Point clip[] = {{1, 0}, {12, 4}, {3, 11}};
    for (bool clipped : {false, true})
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << k.dx << "," << k.dy << " " << k.w << "x" << k.h << " from " << k.sx
                                            << "," << k.sy << (clipped ? ", clipped" : ""));
            auto copied = blank(13, 11);
            noise(*copied, 2);
            // Copied after the noise, so that pixels which neither call may touch start out equal
            // and any stray write shows.
            auto expected = copyOf(*copied);
            if (clipped) {
                copied->setClipPolygon(clip);
                expected->setClipPolygon(clip);
            }
            copied->bitBlt(k.dx, k.dy, k.w, k.h, *source, k.sx, k.sy);
            ASSERT_TRUE(expected->stretchDIBits(k.dx, k.dy, k.w, k.h, k.sx, k.sy, k.w, k.h, dib));
            copied->clearClip();
            expected->clearClip();
            EXPECT_EQ(countDifferent(*copied, *expected), 0);
        }
}

TEST(Devices, ImagesOfOtherFormatsAndResolution) {
    QImage img(10, 8, QImage::Format_RGB888);
    img.fill(Qt::white);
    // 23622 dots per metre times 0.0254 is 599.9988 dpi, so the expected 600 also checks that the
    // resolution is rounded and not cut off.
    img.setDotsPerMeterX(23622);  // 600 dpi
    img.setDotsPerMeterY(23622);
    auto canvas = Canvas::forImage(&img);
    // The caller's image itself has been converted, and the canvas goes on drawing into it, so img
    // has to outlive the canvas.
    EXPECT_EQ(img.format(), QImage::Format_RGB32);
    EXPECT_EQ(canvas->logicalDpiX(), 600);
    EXPECT_EQ(canvas->width(), 10);
    EXPECT_EQ(canvas->height(), 8);
    EXPECT_FALSE(canvas->isPrinter());
    canvas->setPixel(2, 3, kRed);
    EXPECT_EQ(img.pixel(2, 3), 0xFFFF0000u) << "drawn straight into the image";

    auto bmp = Canvas::bitmap(10, 8, kBlue, 300);
    EXPECT_EQ(bmp->logicalDpiY(), 300);
    EXPECT_EQ(bmp->pixel(9, 7), kBlue);
    // Column 10 is one past the right edge of a bitmap 10 wide.
    EXPECT_EQ(bmp->pixel(10, 7), kInvalidColour);
}

TEST(Devices, PagedDeviceIsAPrinterAndGetsTheComposedImage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("page.pdf");
    {
        // The block sets the order of the ending: the canvas, declared last, goes first and can
        // still paint onto the page, then the writer goes and completes the file, and only then is
        // its size read.
        QPdfWriter pdf(file);
        pdf.setResolution(72);
        auto canvas = Canvas::forDevice(&pdf);
        EXPECT_TRUE(canvas->isPrinter());
        EXPECT_EQ(canvas->logicalDpiX(), 72);
        EXPECT_EQ(canvas->width(), pdf.width());
        EXPECT_GT(canvas->height(), 100);
        canvas->setPen(Pen{kBlack, 1, PenStyle::Solid, PenMode::Xor});  // composed in the image, so XOR works
        canvas->rectangle(10, 10, 50, 40);
        EXPECT_EQ(canvas->pixel(10, 10), kWhite) << "XOR with black leaves the page white";
        // Not inverts the target whatever the pen's colour, so the border corner turns black only
        // because the XOR rectangle left it white.
        canvas->setPenMode(PenMode::Not);
        canvas->rectangle(10, 10, 50, 40);
        EXPECT_EQ(canvas->pixel(10, 10), kBlack);
    }  // the canvas paints its image onto the page as it goes
    QFileInfo info(file);
    // A rough lower limit that shows that something was written; the page's content is not looked
    // at.
    EXPECT_GT(info.size(), 500);
}

}  // namespace
