/*
 * Checks the decoding of the misclosure files, the orientation label and typed coordinates. Files
 * builds the three byte strings in memory with values that differ from record to record, so that
 * an expected number shows which record it was read from. The tests pass these strings to
 * DecodeMisclosures without touching the disk.
 */
#include "core/services/side/misclosures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

void putDouble(std::string& b, std::size_t at, double v) { std::memcpy(&b[at], &v, 8); }
// Writes a length byte and then the characters; the bytes behind them stay as they were, and the
// text must fit its field.
void putString(std::string& b, std::size_t at, const std::string& s) {
    b[at] = static_cast<char>(s.size());
    std::memcpy(&b[at + 1], s.data(), s.size());
}

struct Files {
    std::string fk = std::string(kavro::side::kFkSize, '\0');
    std::string fl = std::string(kavro::side::kFlSize, '\0');
    std::string fh = std::string(kavro::side::kFhSize, '\0');
    // entries only becomes the count text: all eight records of fk and fl are filled whatever it
    // says. heights is how many of the ten fh records have a value, the rest being 1e20.
    Files(int entries, int heights) {
        for (int i = 0; i < 8; ++i) {
            putString(fk, i * 32, "K" + std::to_string(i + 1));
            putDouble(fk, i * 32 + 16, 0.001 * (i + 1));
            putDouble(fk, i * 32 + 24, 0.01 * (i + 1));
            putString(fl, i * 56, "S" + std::to_string(i + 1));
            putDouble(fl, i * 56 + 32, 100 + i);
            putDouble(fl, i * 56 + 40, 100.01 + i);
            putDouble(fl, i * 56 + 48, -0.01);
        }
        putString(fk, 256, std::to_string(entries));
        putDouble(fk, 272, 1e20);
        for (int i = 0; i < 10; ++i) {
            putString(fh, i * 24, "H" + std::to_string(i + 1));
            putDouble(fh, i * 24 + 16, i < heights ? 0.5 + i : 1e20);
        }
    }
};

}  // namespace

// Three fk entries and two heights make five rows; the fourth takes its height from H1 but its fk
// from the fourth record, 0.001 * 4, which the count leaves out.
TEST(Misclosures, HeightsFollowTheAngularEntries) {
    Files f(3, 2);
    const kavro::side::Misclosures m = kavro::side::DecodeMisclosures(f.fk, f.fl, f.fh);
    ASSERT_EQ(m.angular.size(), 5u);
    ASSERT_EQ(m.linear.size(), 5u);
    EXPECT_EQ(m.angular[2].number, "K3");
    EXPECT_EQ(m.angular[2].fh, 0.03);
    EXPECT_EQ(m.angular[3].number, "H1");
    EXPECT_EQ(m.angular[3].fh, 0.5);
    EXPECT_EQ(m.angular[3].fk, 0.004);  // what fk holds in that slot
    EXPECT_EQ(m.angular[4].number, "H2");
    EXPECT_EQ(m.angular[4].fh, 1.5);
    EXPECT_EQ(m.linear[4].side, "S5");
    EXPECT_EQ(m.linear[4].measured, 104.01);
    EXPECT_EQ(kavro::side::OrientationText(m.orientation), "");
}

// The rows are the clamped count plus the heights present, up to nine: 7 with ten heights gives 7
// + 2, x with two heights 0 + 2, and 99 with none 8.
TEST(Misclosures, CountsAndLimits) {
    struct Case {
        std::string count;
        int heights;
        std::size_t rows;
    } cases[] = {{"0", 0, 0}, {"8", 0, 8}, {"8", 5, 9}, {"7", 10, 9}, {"x", 2, 2}, {"-4", 1, 1}, {"99", 0, 8}};
    for (const Case& c : cases) {
        Files f(0, c.heights);
        std::memset(&f.fk[256], 0, 16);
        putString(f.fk, 256, c.count);
        const kavro::side::Misclosures m = kavro::side::DecodeMisclosures(f.fk, f.fl, f.fh);
        EXPECT_EQ(m.angular.size(), c.rows) << c.count << " " << c.heights;
        EXPECT_EQ(m.linear.size(), c.rows);
    }
    // A ninth row has no fl entry and no fk slot.
    Files f(8, 1);
    const kavro::side::Misclosures m = kavro::side::DecodeMisclosures(f.fk, f.fl, f.fh);
    ASSERT_EQ(m.angular.size(), 9u);
    EXPECT_EQ(m.angular[8].fk, 1e20);
    EXPECT_EQ(m.linear[8].side, "");
    EXPECT_EQ(m.linear[8].measured, 1e20);
    // A damaged length byte stays within its field.
    f.fk[0] = static_cast<char>(250);
    EXPECT_LE(kavro::side::DecodeMisclosures(f.fk, f.fl, f.fh).angular[0].number.size(), 15u);
    // One byte too few and one too many must both be refused.
    EXPECT_THROW(kavro::side::DecodeMisclosures(f.fk.substr(1), f.fl, f.fh), kavro::side::MisclosureFileError);
    EXPECT_THROW(kavro::side::DecodeMisclosures(f.fk, f.fl, f.fh + "x"), kavro::side::MisclosureFileError);
}

TEST(Misclosures, OrientationAndTypedCoordinates) {
    EXPECT_EQ(kavro::side::OrientationText(0.00125), "0.0013");
    EXPECT_EQ(kavro::side::OrientationText(-0.02), "-0.0200");
    EXPECT_EQ(kavro::side::OrientationText(2e13), "");
    struct Case {
        std::string text;
        double value;
    } cases[] = {{"12.5", 12.5}, {" 12,5 ", 12.5}, {"-3", -3}, {"", 1e20}, {"abc", 1e20}, {"1.2.3", 1e20},
                 {"+7", 7},      {"1e25", 1e20}};
    // 1e25 reads as a number but lies beyond the 1e20 limit, while 1.2.3 is read only in part;
    // both give no value.
    for (const Case& c : cases) EXPECT_EQ(kavro::side::ParseCoordinate(c.text), c.value) << c.text;
}
