// Feeds any bytes to the tablet packet decoders in chunks, as a port would
// deliver them: byte 0 picks the tablet type, byte 1 the starting
// resynchronisation flag, then each chunk is a length byte and its bytes.
// After every call: nothing is read beyond what waited, a decoded packet is
// the decoding of the last bytes read, values stay in the type's range, an
// in-step result drains every complete packet.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "compute/digitiser/packets.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavro::digitiser;
    if (size < 2) return 0;
    const TabletType type = TabletTypeFromOption(data[0] % 8);
    const std::size_t L = PacketLength(type);
    bool resync = data[1] & 1;
    ByteQueue port;
    std::vector<std::uint8_t> mirror;  // what the port holds
    std::size_t at = 2;
    while (at < size) {
        const std::size_t n = std::min<std::size_t>(data[at] % 32, size - at - 1);
        ++at;
        port.push(data + at, n);
        mirror.insert(mirror.end(), data + at, data + at + n);
        at += n;

        const std::size_t before = port.waiting();
        check(before == mirror.size());
        const TabletPacket sentinel{-1, -1, 0xFF};
        TabletPacket p = sentinel;
        const bool wasResync = resync;
        const bool result = ReadDigitizerPacket(port, type, resync, p);
        const std::size_t after = port.waiting();
        check(after <= before);
        const std::size_t consumed = before - after;
        const bool decoded = p.u != sentinel.u;
        if (before < L || (wasResync && before < 2 * L - 1)) check(consumed == 0 && !decoded && !result);
        if (!wasResync) check(consumed == before / L * L);
        if (result) check(decoded && !resync && after < L);
        if (decoded) {
            check(consumed >= L);
            TabletPacket again;
            const bool inStep = DecodePacket(type, mirror.data() + consumed - L, again);
            check(inStep == result && resync == !inStep);
            check(again.u == p.u && again.v == p.v && again.buttons == p.buttons);
            check(p.u >= 0 && p.v >= 0);
            check(static_cast<std::uint32_t>(p.u) <= MaxTabletValue(type));
            check(static_cast<std::uint32_t>(p.v) <= MaxTabletValue(type));
            check((p.buttons & ~AllButtons) == 0);
        } else {
            check(p.u == sentinel.u && p.v == sentinel.v && p.buttons == sentinel.buttons);
        }
        mirror.erase(mirror.begin(), mirror.begin() + static_cast<std::ptrdiff_t>(consumed));
    }
    return 0;
}
