#pragma once
// The byte layout of MicroStation V7 design files shared by the DGN writers
// and the reader: middle-endian integers, range values, VAX D-float
// doubles, Radix-50 names, symbology bits and one element in memory.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::dgn {

// 32-bit value, high 16-bit half first, each half low byte first.
void PutMiddleEndian(std::uint8_t* p, std::int32_t v);
std::int32_t GetMiddleEndian(const std::uint8_t* p);

// Range value: the signed value XOR 0x80000000, stored middle-endian.
void PutRange(std::uint8_t* p, std::int32_t v);
std::int32_t GetRange(const std::uint8_t* p);

// The value a map writer's routine returns for a range value or a swapped
// integer: the word stored first in the low half.
std::uint32_t DgnRangeValue(std::int32_t v);
std::uint32_t DgnSwapWords(std::int32_t v);
// a -= b, both as stored (middle-endian), the borrow from the low word
// (stored second) into the high word.
void DgnSubtractSwapped(std::uint8_t* a, const std::uint8_t* b);

// The two writers clip out-of-range doubles differently: the map writer
// writes the largest VAX magnitude and keeps e = 0, the element writer
// writes 0x7F80 0 0 0 and drops e = 0.
enum class VaxClip { MapWriter, ElementWriter };
void DgnDoubleToVax(double v, std::uint8_t* p, VaxClip clip = VaxClip::MapWriter);
double DgnVaxToDouble(const std::uint8_t* p);

int Radix50Char(char c);
// Up to six characters as two words; word 0 in the low half.
std::uint32_t Radix50Pack(std::string_view name);

// byte = (byte AND NOT high byte of v) OR low byte of v.
void DgnSetBits(std::uint16_t v, std::uint8_t& byte);
void DgnSetLineStyle(std::uint8_t style, std::uint8_t& symbology);
void DgnSetWeight(std::uint8_t weight, std::uint8_t& symbology);

// Rounds to the nearest integer, clamped to the design plane.
std::int32_t DgnRoundToInt(double v);

inline std::uint16_t GetWord(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline void PutWord(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// One element as the map writer copies it: the first four bytes, for a
// graphic element the 32 header bytes, the data words and the attribute
// linkage words.
struct DgnElement {
    std::uint8_t level = 0;  // byte 0, with the complex bit
    std::uint8_t type = 0;   // byte 1, with the deleted bit
    std::uint16_t wordsToFollow = 0;
    bool nonGraphic = false;
    std::array<std::uint8_t, 32> header{};
    std::vector<std::uint16_t> data;
    std::vector<std::uint16_t> linkages;

    bool isEnd() const { return level == 0xFF || type == 0xFF; }
};

// Reads the element at `pos`, moving it on. False at the end marker (FF FF),
// at the end of the bytes, and for an element that runs past them; `end`
// then tells which (true for the marker and the end of the bytes).
bool DgnReadElement(std::string_view bytes, std::size_t& pos, DgnElement& e, bool& end);
// Appends the element as read (only its first two bytes when it is an end).
void DgnWriteElement(const DgnElement& e, std::string& out);

}  // namespace kavro::dgn
