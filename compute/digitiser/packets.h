#pragma once
// Position packets of digitising tablets: the five packet formats, decoded
// from the bytes waiting at the tablet's port.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace kavro::digitiser {

// Pressed buttons: flag 2 is button 1, 4 button 2, 8 button 3, 16 button 4.
using DigitizerButtons = std::uint8_t;
inline constexpr DigitizerButtons ButtonFlag(int button) { return static_cast<DigitizerButtons>(1u << button); }
inline constexpr DigitizerButtons AllButtons = 0x1E;

// Tablet types of the option d_tryb; any other value is read as type 0.
enum class TabletType : int {
    Kurta6Byte = 0,      // 6-byte packets
    Wacom7Byte = 1,      // 7-byte packets
    Summa5Byte7Bit = 2,  // 5-byte packets of 7-bit groups
    Seiko5Byte6Bit = 3,  // 5-byte packets of 6-bit groups
    Seiko10Byte = 4,     // 10-byte packets of 5-bit groups
};
TabletType TabletTypeFromOption(int d_tryb);
std::size_t PacketLength(TabletType type);
// The largest value of u and v the type can carry.
std::uint32_t MaxTabletValue(TabletType type);

// What the decoders need of a port: the count of bytes waiting and reading
// bytes from its input.
class PacketSource {
public:
    virtual ~PacketSource() = default;
    virtual std::size_t waiting() = 0;
    // Reads up to `n` bytes into `out`; returns the count read.
    virtual std::size_t read(std::uint8_t* out, std::size_t n) = 0;
};

// A source over bytes kept in memory (tests, the fuzzer, buffered ports).
class ByteQueue : public PacketSource {
public:
    void push(const std::uint8_t* data, std::size_t n) { bytes_.insert(bytes_.end(), data, data + n); }
    void push(const std::vector<std::uint8_t>& data) { push(data.data(), data.size()); }
    std::size_t waiting() override { return bytes_.size(); }
    std::size_t read(std::uint8_t* out, std::size_t n) override;

private:
    std::deque<std::uint8_t> bytes_;
};

struct TabletPacket {
    std::int32_t u = 0, v = 0;  // first and second value, tablet units
    DigitizerButtons buttons = 0;
};

// Decodes every complete packet waiting and leaves the last one in `packet`;
// true when at least one was decoded and the last was in step. `resync` is
// the caller's flag: set, the decoder first looks for the start of a packet.
// When nothing was decoded `packet` keeps what it held.
bool ReadDigitizerPacket(PacketSource& port, TabletType type, bool& resync, TabletPacket& packet);

// One packet of `type` decoded from exactly PacketLength(type) bytes;
// returns whether it is in step.
bool DecodePacket(TabletType type, const std::uint8_t* bytes, TabletPacket& packet);

}  // namespace kavro::digitiser
