// The number encodings and the element walk of the V7 codec.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "exchange/dgn/dgncodec.h"
#include "exchange/dgn/tests/dgnbuild.h"

namespace dgncodec_test {

using namespace kavro::dgn;

// The words are compared as values, so the expected 0x4080 for 1.0 lies in the bytes as 80 40.
std::array<std::uint16_t, 4> vaxWords(double v, VaxClip clip) {
    std::uint8_t b[8];
    DgnDoubleToVax(v, b, clip);
    return {GetWord(b), GetWord(b + 2), GetWord(b + 4), GetWord(b + 6)};
}

TEST(DgnCodecTest, VaxDoublesAtTheWritersBoundaries) {
    using W = std::array<std::uint16_t, 4>;
    struct Case {
        double v;
        VaxClip clip;
        W words;
    };
    // 1.0 has the stored exponent 129, so 2^-129 has exponent 0. The map writer still keeps the
    // fraction, 0x0040, while the element writer gives zero. An exact 2^-129 has no fraction bits
    // and is all zero either way; 2^-128, with exponent 1, is the smallest power both keep.
    const double tiny = std::ldexp(1.5, -129);  // e = 0: kept by the map writer only
    for (const Case& c : {Case{1.0, VaxClip::MapWriter, W{0x4080, 0, 0, 0}},
                          Case{-1.0, VaxClip::MapWriter, W{0xC080, 0, 0, 0}},
                          Case{0.0, VaxClip::MapWriter, W{0, 0, 0, 0}},
                          Case{-0.0, VaxClip::ElementWriter, W{0, 0, 0, 0}},
                          Case{1e300, VaxClip::MapWriter, W{0x7F7F, 0xFFFF, 0xFFFF, 0xFFFF}},
                          Case{-1e300, VaxClip::MapWriter, W{0xFF7F, 0xFFFF, 0xFFFF, 0xFFFF}},
                          Case{1e300, VaxClip::ElementWriter, W{0x7F80, 0, 0, 0}},
                          Case{INFINITY, VaxClip::ElementWriter, W{0x7F80, 0, 0, 0}},
                          Case{tiny, VaxClip::MapWriter, W{0x0040, 0, 0, 0}},
                          Case{tiny, VaxClip::ElementWriter, W{0, 0, 0, 0}},
                          Case{std::ldexp(1.0, -129), VaxClip::MapWriter, W{0, 0, 0, 0}},
                          Case{std::ldexp(1.0, -130), VaxClip::MapWriter, W{0, 0, 0, 0}},
                          Case{std::ldexp(1.0, -128), VaxClip::ElementWriter, W{0x0080, 0, 0, 0}},
                          Case{0.1, VaxClip::MapWriter, W{0x3ECC, 0xCCCC, 0xCCCC, 0xCCD0}}}) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(vaxWords(c.v, c.clip), c.words);
    }
}

// The format has 55 fraction bits against a double's 52, so the three lowest are written as zero,
// as in the 0xCCD0 that ends 0.1 above, and the comparison can be exact.
TEST(DgnCodecTest, VaxRoundTripsDropOnlyTheThreeLowBits) {
    for (double v : {1.0, -1.0, 0.1, 2.71828, 7.5e10, -5.6e10, 1e-30, 123456789.123456}) {
        std::uint8_t b[8];
        DgnDoubleToVax(v, b);
        EXPECT_EQ(DgnVaxToDouble(b), v) << v;
    }
    const std::uint8_t one[8] = {0x80, 0x40, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(DgnVaxToDouble(one), 1.0);
    const std::uint8_t zero[8] = {};
    EXPECT_EQ(DgnVaxToDouble(zero), 0.0);
}

TEST(DgnCodecTest, MiddleEndianAndRangeValues) {
    std::uint8_t b[4];
    PutMiddleEndian(b, 0x0A0B0C0D);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b), 4), std::string("\x0B\x0A\x0D\x0C", 4));
    EXPECT_EQ(GetMiddleEndian(b), 0x0A0B0C0D);
    PutMiddleEndian(b, -2);
    EXPECT_EQ(GetMiddleEndian(b), -2);
    struct Case {
        std::int32_t v;
        const char* bytes;
    };
    // A range value has its sign bit flipped before it is stored: 0 becomes 0x80000000 and -1
    // becomes 0x7FFFFFFF. The strings contain NUL bytes, so their length is given explicitly.
    for (const Case& c : {Case{0, "\x00\x80\x00\x00"}, Case{-1, "\xFF\x7F\xFF\xFF"}, Case{1, "\x00\x80\x01\x00"}}) {
        PutRange(b, c.v);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(b), 4), std::string(c.bytes, 4)) << c.v;
        EXPECT_EQ(GetRange(b), c.v);
    }
    // Stored first = the low half of the routines' results.
    EXPECT_EQ(DgnSwapWords(0x0A0B0C0D), 0x0C0D0A0Bu);
    EXPECT_EQ(DgnRangeValue(-1), 0xFFFF7FFFu);
    // Ranges order as the signed values when compared unsigned.
    EXPECT_LT(DgnRangeValue(-5) >> 16 | DgnRangeValue(-5) << 16, DgnRangeValue(3) >> 16 | DgnRangeValue(3) << 16);
    std::uint8_t a[4], c[4];
    PutMiddleEndian(a, 0x00010000);
    PutMiddleEndian(c, 1);
    DgnSubtractSwapped(a, c);  // borrows from the high word
    EXPECT_EQ(GetMiddleEndian(a), 0x0000FFFF);
}

TEST(DgnCodecTest, Radix50) {
    // Three characters make one word in base 40: 1 * 1600 + 2 * 40 + 3 = 1683. The next three go
    // to the upper half, where a lone $ (27) is 27 * 1600 = 43200.
    EXPECT_EQ(Radix50Pack("abc"), 1683u);
    EXPECT_EQ(Radix50Pack("A1.$"), 2868u | (43200u << 16));
    EXPECT_EQ(Radix50Pack("kavro1000"), Radix50Pack("KAVRO1"));  // six characters at most
    EXPECT_EQ(Radix50Char('_'), 29);
    EXPECT_EQ(Radix50Char('9'), 39);
    EXPECT_EQ(Radix50Pack(""), 0u);
}

TEST(DgnCodecTest, SymbologyBitsAndRounding) {
    std::uint8_t s = 0xFF;
    // Style replaces the low three bits (FF to FA) and weight the upper five (3 << 3 with the
    // style kept is 1A).
    DgnSetLineStyle(2, s);
    EXPECT_EQ(s, 0xFA);
    DgnSetWeight(3, s);
    EXPECT_EQ(s, 0x1A);
    std::uint8_t props = 0x02;
    // The low byte of the mask sets bits and the high byte clears them, so the second call undoes
    // the first.
    DgnSetBits(0x0048, props);
    EXPECT_EQ(props, 0x4A);
    DgnSetBits(0x4800, props);
    EXPECT_EQ(props, 0x02);
    // Halves round to the even number, and values beyond the plane stop at 2147483646 either way.
    EXPECT_EQ(DgnRoundToInt(2.5), 2);
    EXPECT_EQ(DgnRoundToInt(-27182.8), -27183);
    EXPECT_EQ(DgnRoundToInt(1e12), 2147483646);
    EXPECT_EQ(DgnRoundToInt(-1e12), -2147483646);
}

TEST(DgnCodecTest, ElementsSplitIntoDataAndLinkagesByTheAttributeIndex) {
    using dgn_test::Element;
    std::string e = Element(4, 1, std::string(10, '\1') + std::string(8, '\2'));  // 5 data words, 4 linkage
    auto* p = reinterpret_cast<std::uint8_t*>(e.data());
    struct Case {
        std::uint16_t index;
        std::size_t data, links;
    };
    // The element has 9 words after its header. The index is the data word count plus 2, so 7
    // splits them 5 and 4. Indexes below 2, or pointing past the end, make everything data.
    for (const Case& c : {Case{7, 5, 4}, Case{0, 9, 0}, Case{1, 9, 0}, Case{2, 0, 9}, Case{12, 9, 0}, Case{11, 9, 0},
                          Case{10, 8, 1}}) {
        SCOPED_TRACE(c.index);
        PutWord(p + 30, c.index);
        std::size_t pos = 0;
        DgnElement el;
        bool end = true;
        ASSERT_TRUE(DgnReadElement(e, pos, el, end));
        EXPECT_EQ(pos, e.size());
        EXPECT_EQ(el.data.size(), c.data);
        EXPECT_EQ(el.linkages.size(), c.links);
        std::string out;
        DgnWriteElement(el, out);
        // Even an index out of range is written back byte for byte, so copying an element does not
        // change it.
        EXPECT_EQ(out, e);
    }
    // The control block is all data; FF FF is the end; a cut element is no end.
    const std::string tcb = dgn_test::Tcb();
    std::size_t pos = 0;
    DgnElement el;
    bool end = true;
    ASSERT_TRUE(DgnReadElement(tcb + dgn_test::End(), pos, el, end));
    EXPECT_TRUE(el.nonGraphic);
    EXPECT_EQ(el.data.size(), 766u);
    // `pos` now stands on the end marker: the read fails, but `end` tells a proper end from
    // damage.
    EXPECT_FALSE(DgnReadElement(tcb + dgn_test::End(), pos, el, end));
    EXPECT_TRUE(end);
    pos = 0;
    // `end` is still true from the read before, so the call has to reset it; `pos` stays at the
    // cut element.
    EXPECT_FALSE(DgnReadElement(e.substr(0, e.size() - 2), pos, el, end));
    EXPECT_FALSE(end);
    EXPECT_EQ(pos, 0u);
}

}  // namespace dgncodec_test
