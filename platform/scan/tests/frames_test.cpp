/*
 * Hands FrameAssembler made-up frames and checks what it builds or refuses, with no scanner and no
 * call to SANE. The cases follow its order of calls: Begin with the figures, Add with the bytes,
 * EndFrame, then Image. Steps that later lines depend on are ASSERTs. A refusal sticks to its
 * assembler, so unrelated refusals get objects of their own.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "platform/scan/scan.h"

namespace kavro::scan {
namespace {

// ppl comes before bpl and both are int, so a swapped pair compiles unnoticed.
FrameParameters params(FrameFormat f, int depth, int ppl, int bpl, int lines, bool last = true) {
    FrameParameters p;
    p.Format = f;
    p.Depth = depth;
    p.PixelsPerLine = ppl;
    p.BytesPerLine = bpl;
    p.Lines = lines;
    p.LastFrame = last;
    return p;
}

bool feed(FrameAssembler& a, const std::vector<unsigned char>& bytes) { return a.Add(bytes.data(), bytes.size()); }

TEST(ScanFrames, RefusesFiguresItCannotUseBeforeAllocating) {
    const FrameParameters bad[] = {
        params(FrameFormat::Gray, 4, 10, 10, 10),          // depth
        params(FrameFormat::Gray, 8, 0, 10, 10),           // width
        params(FrameFormat::Gray, 8, 10, 10, 0),           // height
        params(FrameFormat::Gray, 8, 10, 10, -2),
        params(FrameFormat::Rgb, 8, 10, 29, 10),           // line shorter than its pixels
        params(FrameFormat::Gray, 16, 10, 19, 10),
        params(FrameFormat::Gray, 8, 1 << 21, 1 << 21, 1), // wider than any scanner
        params(FrameFormat::Gray, 8, 60000, 60000, 60000), // more than the bound
    };
    for (const FrameParameters& p : bad) {
        // The bound here is 1 MiB; 60000 x 60000 bytes is 3.6 billion, past both the bound and
        // what a signed 32-bit int holds. The RGB row has 29 bytes where 10 pixels need 30, the
        // 16-bit row 19 where they need 20.
        FrameAssembler a(1 << 20);
        EXPECT_FALSE(a.Begin(p)) << p.PixelsPerLine << "x" << p.Lines << " d" << p.Depth;
        EXPECT_FALSE(a.Error().empty());
        EXPECT_TRUE(a.Image().isNull());
    }
}

TEST(ScanFrames, DropsLinePaddingAndKeepsBilevelBitsBlackOnWhite) {
    FrameAssembler a;
    // 10 pixels, 2 bytes of bits and one byte of padding a line.
    ASSERT_TRUE(a.Begin(params(FrameFormat::Gray, 1, 10, 3, 2)));
    // A set bit is black and the highest bit comes first: 0x80 blackens pixel 0, and 0x40 in the
    // second byte blackens pixel 8 + 1 = 9. 0xAA is the padding.
    ASSERT_TRUE(feed(a, {0x80, 0x40, 0xAA}));
    // Padding counts as received: 3 of 6 bytes.
    EXPECT_EQ(a.Percent(), 50);
    ASSERT_TRUE(feed(a, {0x00, 0x00, 0xFF}));
    ASSERT_TRUE(a.EndFrame());
    const QImage img = a.Image();
    ASSERT_EQ(img.size(), QSize(10, 2));
    EXPECT_EQ(img.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(9, 0), qRgb(0, 0, 0));
    for (int x = 0; x < 10; ++x) EXPECT_EQ(img.pixel(x, 1), qRgb(255, 255, 255)) << x;
}

TEST(ScanFrames, ShortAndOverlongFramesAreErrors) {
    FrameAssembler shortFrame;
    ASSERT_TRUE(shortFrame.Begin(params(FrameFormat::Gray, 8, 2, 2, 2)));
    ASSERT_TRUE(feed(shortFrame, {1, 2, 3}));
    EXPECT_FALSE(shortFrame.EndFrame());
    EXPECT_TRUE(shortFrame.Image().isNull());

    FrameAssembler longFrame;
    ASSERT_TRUE(longFrame.Begin(params(FrameFormat::Gray, 8, 2, 2, 2)));
    // Two lines of 2 bytes hold four, so the fifth byte is refused by Add itself, before any
    // EndFrame.
    EXPECT_FALSE(feed(longFrame, {1, 2, 3, 4, 5}));
    EXPECT_FALSE(longFrame.Begin(params(FrameFormat::Gray, 8, 2, 2, 2)));  // an error stays

    FrameAssembler dataFirst;
    EXPECT_FALSE(feed(dataFirst, {1}));
}

TEST(ScanFrames, AnOpenEndedFrameEndsAtItsLastWholeLine) {
    FrameAssembler a(100);
    ASSERT_TRUE(a.Begin(params(FrameFormat::Gray, 8, 4, 4, -1)));
    EXPECT_EQ(a.Percent(), 0);
    // Nine bytes are two lines of 4 and one byte over, which is dropped. Pixel (3, 1) is then byte
    // 1 * 4 + 3 = 7, whose value is 8.
    ASSERT_TRUE(feed(a, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_TRUE(a.EndFrame());
    const QImage img = a.Image();
    ASSERT_EQ(img.size(), QSize(4, 2));
    EXPECT_EQ(qGray(img.pixel(3, 1)), 8);

    FrameAssembler empty;
    ASSERT_TRUE(empty.Begin(params(FrameFormat::Gray, 8, 4, 4, -1)));
    // Less than one line leaves no image to end with.
    ASSERT_TRUE(feed(empty, {1, 2}));
    EXPECT_FALSE(empty.EndFrame());

    FrameAssembler bounded(10);
    ASSERT_TRUE(bounded.Begin(params(FrameFormat::Gray, 8, 4, 4, -1)));
    // Without a height there is no total to refuse beforehand, so the bound must hold as bytes
    // arrive: 11 against 10.
    EXPECT_FALSE(feed(bounded, std::vector<unsigned char>(11, 0)));
}

TEST(ScanFrames, ThreePassesMakeOneColourImageAndMustAgree) {
    FrameAssembler a;
    // Green comes first on purpose: a channel's place follows from the frame's format, not from
    // its turn.
    ASSERT_TRUE(a.Begin(params(FrameFormat::Green, 8, 2, 2, 1, false)));
    ASSERT_TRUE(feed(a, {10, 20}));
    ASSERT_TRUE(a.EndFrame());
    EXPECT_FALSE(a.Complete());
    ASSERT_TRUE(a.Begin(params(FrameFormat::Red, 8, 2, 2, 1, false)));
    ASSERT_TRUE(feed(a, {30, 40}));
    ASSERT_TRUE(a.EndFrame());
    ASSERT_TRUE(a.Begin(params(FrameFormat::Blue, 8, 2, 2, 1, true)));
    ASSERT_TRUE(feed(a, {50, 60}));
    ASSERT_TRUE(a.EndFrame());
    ASSERT_TRUE(a.Complete());
    EXPECT_EQ(a.Image().pixel(0, 0), qRgb(30, 10, 50));
    EXPECT_EQ(a.Image().pixel(1, 0), qRgb(40, 20, 60));

    FrameAssembler other;
    ASSERT_TRUE(other.Begin(params(FrameFormat::Red, 8, 2, 2, 1, false)));
    ASSERT_TRUE(feed(other, {1, 2}));
    ASSERT_TRUE(other.EndFrame());
    EXPECT_FALSE(other.Begin(params(FrameFormat::Green, 8, 3, 3, 1, false)));  // another width

    FrameAssembler twice;
    ASSERT_TRUE(twice.Begin(params(FrameFormat::Red, 8, 1, 1, 1, false)));
    ASSERT_TRUE(feed(twice, {1}));
    ASSERT_TRUE(twice.EndFrame());
    EXPECT_FALSE(twice.Begin(params(FrameFormat::Red, 8, 1, 1, 1, false)));

    FrameAssembler missing;
    // Marked as last while green and blue never came, so the refusal falls to EndFrame; Begin
    // cannot object to a first red frame.
    ASSERT_TRUE(missing.Begin(params(FrameFormat::Red, 8, 1, 1, 1, true)));  // the last, yet alone
    ASSERT_TRUE(feed(missing, {1}));
    EXPECT_FALSE(missing.EndFrame());
    EXPECT_TRUE(missing.Image().isNull());
}

TEST(ScanFrames, SixteenBitSamplesKeepTheirValue) {
    FrameAssembler a;
    ASSERT_TRUE(a.Begin(params(FrameFormat::Rgb, 16, 1, 6, 1)));
    const unsigned short s[3] = {0x1234, 0xFFFF, 0x0100};
    // The samples go in as they lie in memory, in the machine's own byte order. Swapped bytes
    // would turn 0x0100 into 0x0001.
    ASSERT_TRUE(a.Add(reinterpret_cast<const unsigned char*>(s), sizeof s));
    ASSERT_TRUE(a.EndFrame());
    const QImage img = a.Image();
    ASSERT_EQ(img.format(), QImage::Format_RGBX64);
    // rgba64 keeps 16 bits a channel; pixel() would cut 0x1234 down to 8 bits and hide a loss.
    const QRgba64 c = img.pixelColor(0, 0).rgba64();
    EXPECT_EQ(c.red(), 0x1234);
    EXPECT_EQ(c.green(), 0xFFFF);
    EXPECT_EQ(c.blue(), 0x0100);
}

}  // namespace
}  // namespace kavro::scan
