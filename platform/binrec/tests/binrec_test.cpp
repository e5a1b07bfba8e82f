/*
 * Checks the exact bytes that the record functions write and what they read back. The cases cover
 * byte order, numbers that are not finite, length bytes beyond the capacity, code pages and
 * cutting.
 */
#include "platform/binrec/binrec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace kavro::binrec;

namespace {

std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s += static_cast<char>(c);
    return s;
}

}  // namespace

TEST(BinRec, DoublesAreLittleEndian) {
    std::string out;
    AppendDouble(out, 1.0);
    AppendDouble(out, -2.5);
    // 1.0 is 0x3FF0000000000000 and -2.5 is 0xC004000000000000; stored lowest byte first, their
    // significant bytes come last.
    EXPECT_EQ(out, bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0x04, 0xC0}));
    EXPECT_EQ(ReadDouble(out.data()), 1.0);
    EXPECT_EQ(ReadDouble(out.data() + 8), -2.5);

    // The field starts at an odd offset, and the "x" on either side shows that exactly eight bytes
    // are written.
    std::string field(10, 'x');
    WriteDouble(field.data() + 1, 1.0);
    EXPECT_EQ(field, "x" + bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}) + "x");
}

TEST(BinRec, WhatIsNotFiniteReadsAsAbsent) {
    struct Case {
        double stored;
        bool finite;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {0.0, true},
        {-0.0, true},
        {123456.789, true},
        {kAbsent, true},
        {std::numeric_limits<double>::max(), true},
        {std::numeric_limits<double>::denorm_min(), true},
        {inf, false},
        {-inf, false},
        {std::numeric_limits<double>::quiet_NaN(), false},
        {-std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const Case& c : cases) {
        char field[8];
        WriteDouble(field, c.stored);
        const auto finite = ReadFinite(field);
        EXPECT_EQ(finite.has_value(), c.finite) << c.stored;
        if (c.finite) {
            EXPECT_EQ(*finite, c.stored);
            // 0.0 and -0.0 compare equal, so the sign needs a check of its own.
            EXPECT_EQ(std::signbit(*finite), std::signbit(c.stored));
            EXPECT_EQ(ReadDouble(field), c.stored);
        } else {
            EXPECT_EQ(ReadDouble(field), kAbsent) << c.stored;
        }
    }
}

TEST(BinRec, ShortStringLengthsAreBoundByTheCapacity) {
    struct Case {
        std::string field;
        std::size_t capacity;
        std::string cut;
        bool within;
    };
    // Lengths of zero, equal to the capacity, below it and beyond it. The 255 also shows that the
    // length byte is read as unsigned: as a signed char it would be -1.
    const Case cases[] = {
        {bytes({0}) + "abc", 3, "", true},
        {bytes({3}) + "abc", 3, "abc", true},
        {bytes({2}) + "abc", 3, "ab", true},
        {bytes({4}) + "abcd", 3, "abc", false},
        {bytes({255}) + "abcd", 3, "abc", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortBytes(c.field.data(), c.capacity), c.cut) << c.field;
        const auto within = ShortBytesWithin(c.field.data(), c.capacity);
        EXPECT_EQ(within.has_value(), c.within) << c.field;
        if (within) {
            EXPECT_EQ(*within, c.cut);
        }
    }
}

TEST(BinRec, ShortStringsAreInTheCodePage) {
    // "Łódź" in code page 1250 and in 852.
    const std::string cp1250 = bytes({4, 0xA3, 0xF3, 0x64, 0x9F});
    EXPECT_EQ(ReadShortString(cp1250.data(), 10), "Łódź");
    const std::string cp852 = bytes({4, 0x9D, 0xA2, 0x64, 0xAB});
    EXPECT_EQ(ReadShortString(cp852.data(), 10, kavro::text::CodePage::Cp852), "Łódź");

    std::string out;
    AppendShortString(out, "Łódź", 6);
    // Four bytes of text in a capacity of 6 leave two zeros of padding.
    EXPECT_EQ(out, cp1250 + std::string(2, '\0'));
}

TEST(BinRec, WritingCutsToTheCapacity) {
    std::string field(6, '#');
    WriteShortString(field.data(), "ąbcdef", 3);
    // "ą" is two bytes in UTF-8 but the single byte 0xB9 in code page 1250, so three bytes hold
    // "ąbc". The last two "#" lie beyond the field and stay.
    EXPECT_EQ(field, bytes({3, 0xB9}) + "bc##");
    WriteShortBytes(field.data(), "", 3);
    // Writing an empty string changes the length byte alone; the old text stays behind it.
    EXPECT_EQ(field, bytes({0, 0xB9}) + "bc##");

    std::string out = "!";
    AppendShortBytes(out, "abcdef", 2);
    EXPECT_EQ(out, "!" + bytes({2}) + "ab");
    AppendShortBytes(out, "a", 2);
    // The second field goes behind the first, its one letter padded with a zero to the capacity of
    // 2.
    EXPECT_EQ(out, "!" + bytes({2}) + "ab" + bytes({1}) + "a" + std::string(1, '\0'));
}
