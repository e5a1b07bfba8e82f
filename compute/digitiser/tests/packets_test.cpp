/*
 * Checks the packet decoders against bytes written out by hand. A table of single calls covers the
 * five formats, the button codes and the search for a packet start, comparing the result, the
 * packet, the resync flag and the count of bytes left. Two further tests make several calls on one
 * queue, because leftover bytes and the flag carry over from call to call. The last test checks
 * lengths and value ranges.
 */
#include "compute/digitiser/packets.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kavro::digitiser {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr DigitizerButtons B1 = ButtonFlag(1), B2 = ButtonFlag(2), B4 = ButtonFlag(4);
// What the caller held before the call; a call that decodes nothing keeps it.
const TabletPacket Held{-7, -9, 0x01};

// One call and all it may change. `type` is the raw option value, so numbers outside the enum can
// be tested too, and `left` is the count of bytes still waiting afterwards.
struct Case {
    std::string name;
    int type;
    bool resync;
    Bytes bytes;
    bool result;
    std::optional<TabletPacket> packet;  // empty: Held is kept
    bool resyncAfter;
    std::size_t left;
};

// In the type 4 case with the second value first, the last four bytes hold 31, 30, 29 and 28,
// lowest first: u = 28 * 32768 + 29 * 1024 + 30 * 32 + 31 = 948191.
TEST(ReadDigitizerPacket, DecodesTheFiveFormats) {
    // The resync cases follow the byte counts closely. With 11 bytes for type 0, the search drops
    // 01 and 02, finds 85 and skips the five bytes after it; the three left are too few for a
    // packet, so the call returns false with the flag cleared. Without any start byte it reads six
    // of the 11 and leaves five, with the flag still set.
    const std::vector<Case> cases = {
        {"type 0 one packet", 0, false, {0x85, 0x01, 0x02, 0x03, 0x04, 0x05}, true, TabletPacket{16514, 49669, B1},
         false, 0},
        {"type 0 the second of two packets wins", 0, false,
         {0x85, 0x01, 0x02, 0x03, 0x04, 0x05, 0xB8, 0x7F, 0x7F, 0x83, 0x7F, 0x7F}, true,
         TabletPacket{16383, 65535, static_cast<DigitizerButtons>(ButtonFlag(2) | ButtonFlag(3) | ButtonFlag(4))},
         false, 0},
        {"type 0 five bytes wait", 0, false, {0x85, 0x01, 0x02, 0x03, 0x04}, false, std::nullopt, false, 5},
        {"type 0 resync drops to the next packet start", 0, true,
         {0x01, 0x02, 0x85, 0x01, 0x02, 0x03, 0x04, 0x05, 0x81, 0x02, 0x03}, false, std::nullopt, false, 3},
        {"type 0 resync needs two packets less one byte", 0, true, {0x85, 0x01, 0x02, 0x03, 0x04, 0x05, 0x81, 0x02},
         false, std::nullopt, true, 8},
        {"type 0 resync without any packet start", 0, true, Bytes(11, 0x7F), false, std::nullopt, true, 5},
        {"type 0 resync then a whole packet", 0, true,
         {0x05, 0x85, 0x01, 0x02, 0x03, 0x04, 0x05, 0x81, 0x00, 0x01, 0x02, 0x00, 0x03}, true,
         TabletPacket{16385, 2 * 16384 + 3, 0}, false, 0},
        {"type 0 out of step packet still decoded", 0, false, {0x05, 0x01, 0x02, 0x03, 0x04, 0x05}, false,
         TabletPacket{16514, 49669, B1}, true, 0},
        {"type 0 out of step then in step", 0, false,
         {0x05, 0x01, 0x02, 0x03, 0x04, 0x05, 0x80, 0x00, 0x07, 0x00, 0x00, 0x09}, true, TabletPacket{7, 9, 0}, false,
         0},
        {"type 1 bit 4 is button 1 whatever b6 holds", 1, false, {0xD0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x07}, true,
         TabletPacket{130, 49669, B1}, false, 0},
        {"type 1 button code of b6", 1, false, {0xCF, 0x7F, 0x7F, 0x0F, 0x7F, 0x7F, 0x0E}, true,
         TabletPacket{262143, 262143, static_cast<DigitizerButtons>(B2 | B4)}, false, 0},
        {"type 1 0xA0 is out of step", 1, false, {0xA0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x00}, false,
         TabletPacket{130, 49669, 0}, true, 0},
        {"type 2 button code 5", 2, false, {0x85, 0x01, 0x02, 0x03, 0x04}, true,
         TabletPacket{257, 515, static_cast<DigitizerButtons>(B1 | B4)}, false, 0},
        {"type 2 top of range", 2, false, {0x80, 0xFF, 0xFF, 0xFF, 0xFF}, true, TabletPacket{16383, 16383, 0}, false,
         0},
        {"type 3 low group first", 3, false, {0x40, 0x3F, 0x01, 0x02, 0x03}, true, TabletPacket{127, 194, 0}, false, 0},
        {"type 3 button bits", 3, false, {0x7C, 0xFF, 0xFF, 0xFF, 0xFF}, true, TabletPacket{4095, 4095, 0x1E}, false,
         0},
        {"type 3 lacks bit 6", 3, false, {0x80, 0x3F, 0x01, 0x02, 0x03}, false, TabletPacket{127, 194, 0}, true, 0},
        {"type 4 second value first", 4, false, {0x40, 0x05, 0x01, 0x02, 0x03, 0x04, 0x1F, 0x1E, 0x1D, 0x1C}, true,
         TabletPacket{948191, 134209, static_cast<DigitizerButtons>(B1 | B4)}, false, 0},
        {"type 4 resync searches at most ten bytes", 4, true, Bytes(19, 0x3F), false, std::nullopt, true, 9},
        {"type 4 resync finds the tenth byte", 4, true,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 1, 2, 3, 4, 5, 6, 7, 8, 9}, false, std::nullopt, false, 0},
        {"unknown type 7 reads as type 0", 7, false, {0x85, 0x01, 0x02, 0x03, 0x04, 0x05}, true,
         TabletPacket{16514, 49669, B1}, false, 0},
        {"negative type reads as type 0", -1, false, {0x85, 0x01, 0x02, 0x03, 0x04, 0x05}, true,
         TabletPacket{16514, 49669, B1}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteQueue port;
        port.push(c.bytes);
        bool resync = c.resync;
        // No decoder can produce the negative values or button flag 1 of Held, so any write to the
        // packet shows.
        TabletPacket p = Held;
        EXPECT_EQ(ReadDigitizerPacket(port, TabletTypeFromOption(c.type), resync, p), c.result);
        const TabletPacket want = c.packet.value_or(Held);
        EXPECT_EQ(p.u, want.u);
        EXPECT_EQ(p.v, want.v);
        EXPECT_EQ(p.buttons, want.buttons);
        EXPECT_EQ(resync, c.resyncAfter);
        EXPECT_EQ(port.waiting(), c.left);
    }
}

TEST(ReadDigitizerPacket, LeftoverBytesCompleteThePacketOnTheNextCall) {
    ByteQueue port;
    bool resync = false;
    TabletPacket p;
    // Eight bytes are one whole packet and the first two of the next.
    port.push(Bytes{0x85, 0x01, 0x02, 0x03, 0x04, 0x05, 0x89, 0x00});
    ASSERT_TRUE(ReadDigitizerPacket(port, TabletType::Kurta6Byte, resync, p));
    EXPECT_EQ(port.waiting(), 2u);
    EXPECT_FALSE(ReadDigitizerPacket(port, TabletType::Kurta6Byte, resync, p));
    // The call that found too few bytes left the earlier packet in place.
    EXPECT_EQ(p.u, 16514);
    // The queue now holds 89 00 11 00 00 22: the low bits of 0x89 add 16384 to u, and its bit 3 is
    // button 2.
    port.push(Bytes{0x11, 0x00, 0x00, 0x22});
    ASSERT_TRUE(ReadDigitizerPacket(port, TabletType::Kurta6Byte, resync, p));
    EXPECT_EQ(p.u, 16384 + 0x11);
    EXPECT_EQ(p.v, 0x22);
    EXPECT_EQ(p.buttons, ButtonFlag(2));
}

TEST(ReadDigitizerPacket, AnOutOfStepPacketMakesTheNextCallSearch) {
    ByteQueue port;
    bool resync = false;
    TabletPacket p;
    // A stream that lost its first byte: every six-byte slice starts inside a packet.
    port.push(Bytes{0x01, 0x02, 0x03, 0x04, 0x05, 0x81});
    // Byte 0x01 lacks the start bit, so the slice is out of step. All six bytes are consumed all
    // the same, including 0x81, which started the next packet.
    EXPECT_FALSE(ReadDigitizerPacket(port, TabletType::Kurta6Byte, resync, p));
    EXPECT_TRUE(resync);
    // With 17 bytes waiting, the search drops five, finds 0x81 and skips its packet, which leaves
    // exactly the six bytes from 0x80 to decode.
    port.push(Bytes{0x00, 0x01, 0x00, 0x00, 0x02, 0x81, 0x00, 0x03, 0x00, 0x00, 0x04, 0x80, 0x00, 0x05, 0x00, 0x00, 0x06});
    // The search drops the packet it lands in; the last whole one is decoded.
    ASSERT_TRUE(ReadDigitizerPacket(port, TabletType::Kurta6Byte, resync, p));
    EXPECT_FALSE(resync);
    EXPECT_EQ(p.u, 5);
    EXPECT_EQ(p.v, 6);
    EXPECT_EQ(port.waiting(), 0u);
}

TEST(TabletType, LengthsAndRanges) {
    // Option 5 is the first value past the five types and must give the length and range of type
    // 0.
    const struct {
        int option;
        std::size_t length;
        std::uint32_t max;
    } table[] = {{0, 6, 65535}, {1, 7, 262143}, {2, 5, 16383}, {3, 5, 4095}, {4, 10, 1048575}, {5, 6, 65535}};
    for (const auto& t : table) {
        SCOPED_TRACE(t.option);
        EXPECT_EQ(PacketLength(TabletTypeFromOption(t.option)), t.length);
        EXPECT_EQ(MaxTabletValue(TabletTypeFromOption(t.option)), t.max);
    }
}

}  // namespace
}  // namespace kavro::digitiser
