#include "devices/serial/topconblocks.h"

#include <gtest/gtest.h>

namespace kavro::devices {
namespace {

TEST(TopconFrames, UploadFramesAndTheirChecks) {
    EXPECT_EQ(TopconHandshakeFrame(), std::string("\x02" "F00F000\x03\r\n"));
    EXPECT_EQ(TopconEndFrame(), std::string("\x02\x04\x03\r\n"));
    // The check: exclusive-or of the codes, three digits.
    EXPECT_EQ(TopconCheck("A"), "065");
    EXPECT_EQ(TopconCheck("AB"), "003");  // 65 ^ 66
    EXPECT_EQ(TopconCheck(""), "000");
    const std::string header = TopconHeaderFrame(1);
    const std::string text = "          +00001.000000100010-200001S";
    EXPECT_EQ(header, "\x02" + text + TopconCheck(text) + "\x03\r\n");
    EXPECT_NE(TopconHeaderFrame(0).find("0000S"), std::string::npos);
}

TEST(TopconFrames, DataBlocksAreFilledAndNumberedByTheirDigit) {
    const std::string b = TopconDataBlock("_+P1", 0);
    ASSERT_EQ(b.size(), 1 + 128 + 1 + 3 + 1 + 2u);
    EXPECT_EQ(b.substr(1, 4), "_+P1");
    EXPECT_EQ(b.substr(5, 124), std::string(124, ' '));
    EXPECT_EQ(b[129], '0');
    EXPECT_EQ(b.substr(130, 3), TopconCheck(b.substr(1, 129)));
    EXPECT_EQ(TopconDataBlock("", 9)[129], '9');
    EXPECT_EQ(TopconDataBlock("", 10)[129], '0');
    EXPECT_EQ(TopconDataBlock(std::string(200, 'x'), 1).size(), b.size());  // cut to 128
}

TEST(TopconFrames, BodiesAreChecked) {
    const std::string body = std::string(128, 'a') + "3";
    const struct {
        std::string body;
        bool ok;
        std::string text;
    } cases[] = {
        {body + TopconCheck(body), true, body},
        {body + "999", false, body},                 // wrong check
        {body + "0x1", false, body},                 // no digits
        {"12", false, "12"},                         // shorter than a check
        {"", false, ""},
    };
    for (const auto& c : cases) {
        const TopconBlock b = CheckTopconBody(c.body);
        EXPECT_EQ(b.ok, c.ok) << c.body;
        EXPECT_EQ(b.text, c.text) << c.body;
    }
}

TEST(TopconFrames, CleaningDropsFramingAndNeverReachesBeforeABlock) {
    const std::string a(128, 'a'), b(128, 'b');
    std::string raw = TopconDataBlock(a, 0) + TopconDataBlock(b, 1) + TopconEndFrame();
    CleanedTopconStream c = CleanTopconStream(raw);
    EXPECT_EQ(c.data, a + b);
    EXPECT_EQ(c.blocks, 2);
    EXPECT_EQ(c.badBlocks, 0);

    // A short block after a full one: its bytes stay, the one before is whole.
    raw = TopconDataBlock(a, 0) + "\x02xy\x03\r\n";
    c = CleanTopconStream(raw);
    EXPECT_EQ(c.data, a + "xy");
    EXPECT_EQ(c.badBlocks, 1);

    // A corrupted block is kept (a file cannot be asked again) and counted.
    std::string bad = TopconDataBlock(b, 1);
    bad[10] = 'Z';
    c = CleanTopconStream(TopconDataBlock(a, 0) + bad);
    EXPECT_EQ(c.data.substr(0, 128), a);
    EXPECT_EQ(c.data.size(), 256u);
    EXPECT_EQ(c.badBlocks, 1);

    // Nothing outside frames; a stream cut inside a frame keeps what came.
    c = CleanTopconStream("\r\n\x04garbage\x02" "abc");
    EXPECT_EQ(c.data, "abc");
    EXPECT_EQ(c.blocks, 0);
}

}  // namespace
}  // namespace kavro::devices
