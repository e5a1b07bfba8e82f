/*
 * Turns the bytes waiting at a tablet's port into position packets. ReadDigitizerPacket takes the
 * packet length and start bit from formatOf, searches for a packet start if the caller's flag asks
 * for it, then reads whole packets and lets DecodePacket overwrite the result each time, so the
 * newest one wins. What carries over between calls is the caller's resync flag and the bytes left
 * in the source.
 */
#include "compute/digitiser/packets.h"

#include <algorithm>
#include <array>

namespace kavro::digitiser {

namespace {

struct Format {
    std::size_t length;
    std::uint8_t searchBit;
};

Format formatOf(TabletType t) {
    switch (t) {
    case TabletType::Kurta6Byte: return {6, 0x80};
    case TabletType::Wacom7Byte: return {7, 0x80};
    case TabletType::Summa5Byte7Bit: return {5, 0x80};
    case TabletType::Seiko5Byte6Bit: return {5, 0x40};
    case TabletType::Seiko10Byte: return {10, 0x40};
    }
    return {6, 0x80};
}

// The 3-bit button code of types 1, 2 and 4.
DigitizerButtons buttonCode(std::uint8_t code) {
    // The code is not a bit mask: 3 is button 3 alone, while 5, 6 and 7 combine button 4 with
    // button 1, button 2 or both.
    static constexpr std::array<DigitizerButtons, 8> sets = {
        0,
        ButtonFlag(1),
        ButtonFlag(2),
        ButtonFlag(3),
        ButtonFlag(4),
        static_cast<DigitizerButtons>(ButtonFlag(1) | ButtonFlag(4)),
        static_cast<DigitizerButtons>(ButtonFlag(2) | ButtonFlag(4)),
        static_cast<DigitizerButtons>(ButtonFlag(1) | ButtonFlag(2) | ButtonFlag(4)),
    };
    return sets[code & 7];
}

// Bits 2 to 5 of a byte as buttons 1 to 4 (types 0 and 3).
DigitizerButtons buttonBits(std::uint8_t b) { return static_cast<DigitizerButtons>((b >> 1) & AllButtons); }

std::int32_t g7(std::uint8_t b) { return b & 0x7F; }
std::int32_t g6(std::uint8_t b) { return b & 0x3F; }
std::int32_t g5(std::uint8_t b) { return b & 0x1F; }

std::uint8_t readByte(PacketSource& port) {
    std::uint8_t b = 0;
    port.read(&b, 1);
    return b;
}

}  // namespace

std::size_t ByteQueue::read(std::uint8_t* out, std::size_t n) {
    n = std::min(n, bytes_.size());
    std::copy_n(bytes_.begin(), n, out);
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
}

TabletType TabletTypeFromOption(int d_tryb) {
    return d_tryb >= 0 && d_tryb <= 4 ? static_cast<TabletType>(d_tryb) : TabletType::Kurta6Byte;
}

std::size_t PacketLength(TabletType type) { return formatOf(type).length; }

// Each limit is set by the bits DecodePacket packs into a value, so the two change together: type
// 0 takes 2 + 7 + 7 = 16 bits, hence 65535.
std::uint32_t MaxTabletValue(TabletType type) {
    switch (type) {
    case TabletType::Kurta6Byte: return 65535;
    case TabletType::Wacom7Byte: return 262143;
    case TabletType::Summa5Byte7Bit: return 16383;
    case TabletType::Seiko5Byte6Bit: return 4095;
    case TabletType::Seiko10Byte: return 1048575;
    }
    return 65535;
}

// Fills `p` even when the packet is out of step. For type 0, bytes 85 01 02 give u = 1 * 16384 + 1
// * 128 + 2 = 16514, and bits 2 to 5 of 0x85 give button 1.
bool DecodePacket(TabletType type, const std::uint8_t* b, TabletPacket& p) {
    switch (type) {
    case TabletType::Wacom7Byte:
        p.u = (b[0] & 0x0F) * (1 << 14) + g7(b[1]) * (1 << 7) + g7(b[2]);
        p.v = (b[3] & 0x0F) * (1 << 14) + g7(b[4]) * (1 << 7) + g7(b[5]);
        p.buttons = (b[0] & 0x10) ? ButtonFlag(1) : buttonCode(b[6] & 7);
        return (b[0] & 0xE0) == 0xC0;
    case TabletType::Summa5Byte7Bit:
        p.u = g7(b[2]) * (1 << 7) + g7(b[1]);
        p.v = g7(b[4]) * (1 << 7) + g7(b[3]);
        p.buttons = buttonCode(b[0] & 7);
        return (b[0] & 0x80) != 0;
    case TabletType::Seiko5Byte6Bit:
        p.u = g6(b[2]) * (1 << 6) + g6(b[1]);
        p.v = g6(b[4]) * (1 << 6) + g6(b[3]);
        p.buttons = buttonBits(b[0]);
        return (b[0] & 0x40) != 0;
    case TabletType::Seiko10Byte:
        // The groups come lowest first, and the second value precedes the first.
        p.u = g5(b[9]) * (1 << 15) + g5(b[8]) * (1 << 10) + g5(b[7]) * (1 << 5) + g5(b[6]);
        p.v = g5(b[5]) * (1 << 15) + g5(b[4]) * (1 << 10) + g5(b[3]) * (1 << 5) + g5(b[2]);
        p.buttons = buttonCode(b[1] & 7);
        return (b[0] & 0x40) != 0;
    case TabletType::Kurta6Byte:
        break;
    }
    p.u = (b[0] & 0x03) * (1 << 14) + g7(b[1]) * (1 << 7) + g7(b[2]);
    p.v = (b[3] & 0x03) * (1 << 14) + g7(b[4]) * (1 << 7) + g7(b[5]);
    p.buttons = buttonBits(b[0]);
    return (b[0] & 0x80) != 0;
}

bool ReadDigitizerPacket(PacketSource& port, TabletType type, bool& resync, TabletPacket& packet) {
    const Format f = formatOf(type);
    const std::size_t L = f.length;
    std::size_t n = port.waiting();
    if (n < L) return false;
    if (resync) {
        // With 2 * L - 1 bytes the search can use up L of them and still leave the L - 1 that
        // complete the packet it finds; for six-byte packets that is 11.
        if (n < 2 * L - 1) return false;
        std::uint8_t last = 0;
        do {
            last = readByte(port);
            --n;
        } while (n > L - 1 && !(last & f.searchBit));
        // No start was found: L - 1 bytes stay waiting and `resync` stays set, so the next call
        // goes on searching.
        if (!(last & f.searchBit)) return false;
        // The rest of the packet that byte starts.
        std::array<std::uint8_t, 10> skip{};
        port.read(skip.data(), L - 1);
        n -= L - 1;
        resync = false;
    }
    bool result = false;
    std::array<std::uint8_t, 10> bytes{};
    while (n >= L) {
        if (port.read(bytes.data(), L) != L) break;
        n -= L;
        result = DecodePacket(type, bytes.data(), packet);
        // An out-of-step packet does not end the loop: the next L bytes are decoded at the same
        // alignment, and a search happens only on a later call.
        resync = !result;
    }
    return result;
}

}  // namespace kavro::digitiser
