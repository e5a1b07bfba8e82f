/*
 * Converts between native values and the bytes of DGN elements: integers with swapped words, VAX
 * doubles, packed names, symbology bits and whole elements. The number helpers work on raw
 * pointers, so the caller must provide 4 bytes for an integer and 8 for a double. DgnReadElement()
 * splits an element into header bytes, data words and linkage words, and DgnWriteElement() puts
 * them out in the same order.
 */
#include "exchange/dgn/dgncodec.h"

#include <cmath>
#include <cstring>

namespace kavro::dgn {

void PutMiddleEndian(std::uint8_t* p, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    PutWord(p, static_cast<std::uint16_t>(u >> 16));
    PutWord(p + 2, static_cast<std::uint16_t>(u & 0xFFFF));
}

// The high word comes first, each word with its low byte first: the bytes 34 12 78 56 give
// 0x12345678.
std::int32_t GetMiddleEndian(const std::uint8_t* p) {
    const std::uint32_t u = (std::uint32_t{p[1]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[3]} << 8) | p[2];
    return static_cast<std::int32_t>(u);
}

// Flipping the sign bit makes unsigned order match signed order: the lowest integer becomes 0 and
// 0 becomes 0x80000000. GetRange() flips it back.
void PutRange(std::uint8_t* p, std::int32_t v) {
    PutMiddleEndian(p, static_cast<std::int32_t>(static_cast<std::uint32_t>(v) ^ 0x80000000u));
}

std::int32_t GetRange(const std::uint8_t* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(GetMiddleEndian(p)) ^ 0x80000000u);
}

std::uint32_t DgnSwapWords(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    return (u >> 16) | (u << 16);
}

std::uint32_t DgnRangeValue(std::int32_t v) {
    return DgnSwapWords(static_cast<std::int32_t>(static_cast<std::uint32_t>(v) ^ 0x80000000u));
}

// Subtracts as unsigned, so an overflow wraps instead of being undefined; the result replaces `a`.
void DgnSubtractSwapped(std::uint8_t* a, const std::uint8_t* b) {
    const auto d = static_cast<std::uint32_t>(GetMiddleEndian(a)) - static_cast<std::uint32_t>(GetMiddleEndian(b));
    PutMiddleEndian(a, static_cast<std::int32_t>(d));
}

// The exponent is rebased by 894 and the fraction moves up 3 bits: 1.0 has exponent 1023, giving
// 129 and a first word of 0x4080. Values too small become all zero bits, losing their sign. Those
// too large, infinities and NaN included, take the largest pattern chosen by `clip`.
void DgnDoubleToVax(double v, std::uint8_t* p, VaxClip clip) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const std::uint64_t s = bits >> 63;
    const int e = static_cast<int>((bits >> 52) & 0x7FF) - 894;
    const std::uint64_t f = bits & ((std::uint64_t{1} << 52) - 1);
    std::uint16_t w[4] = {0, 0, 0, 0};
    const int low = clip == VaxClip::MapWriter ? 0 : 1;
    if (e >= low && e <= 254) {
        const std::uint64_t vax = (s << 63) | (static_cast<std::uint64_t>(e) << 55) | (f << 3);
        for (int i = 0; i < 4; ++i) w[i] = static_cast<std::uint16_t>(vax >> (48 - 16 * i));
    } else if (e > 254) {
        if (clip == VaxClip::MapWriter) {
            w[0] = static_cast<std::uint16_t>((s << 15) | 0x7F7F);
            w[1] = w[2] = w[3] = 0xFFFF;
        } else {
            w[0] = static_cast<std::uint16_t>((s << 15) | 0x7F80);
        }
    }
    for (int i = 0; i < 4; ++i) PutWord(p + 2 * i, w[i]);
}

// Just the all-zero pattern reads as 0.0. The lowest 3 fraction bits are cut off, not rounded, as
// a double has no room for them.
double DgnVaxToDouble(const std::uint8_t* p) {
    std::uint64_t vax = 0;
    for (int i = 0; i < 4; ++i) vax = (vax << 16) | GetWord(p + 2 * i);
    if (vax == 0) return 0.0;
    const std::uint64_t s = vax >> 63;
    const std::uint64_t e = (vax >> 55) & 0xFF;
    const std::uint64_t f = (vax & ((std::uint64_t{1} << 55) - 1)) >> 3;
    const std::uint64_t bits = (s << 63) | ((e + 894) << 52) | f;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

int Radix50Char(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == ' ') return 0;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
    if (c == '$') return 27;
    if (c == '.') return 28;
    if (c >= '0' && c <= '9') return c - '0' + 30;
    return 29;
}

// "ABC" packs to 1*1600 + 2*40 + 3 = 1683 in the low word. Shorter names are filled with 0, the
// code of a space, and characters past the sixth are dropped. The largest word, 63999, fits 16
// bits.
std::uint32_t Radix50Pack(std::string_view name) {
    int c[6] = {0, 0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < name.size() && i < 6; ++i) c[i] = Radix50Char(name[i]);
    const std::uint32_t w0 = static_cast<std::uint32_t>((c[0] * 40 + c[1]) * 40 + c[2]);
    const std::uint32_t w1 = static_cast<std::uint32_t>((c[3] * 40 + c[4]) * 40 + c[5]);
    return w0 | (w1 << 16);
}

// The high byte of `v` names the bits to clear, the low byte those to set: 0x0F05 turns 0xF3 into
// 0xF5.
void DgnSetBits(std::uint16_t v, std::uint8_t& byte) {
    byte = static_cast<std::uint8_t>((byte & ~(v >> 8)) | (v & 0xFF));
}

void DgnSetLineStyle(std::uint8_t style, std::uint8_t& symbology) {
    symbology = static_cast<std::uint8_t>((symbology & 0xF8) | (style & 7));
}

// Weight takes the upper five bits and style the lower three: weight 3 with style 2 gives 26. A
// weight of 32 wraps to 0.
void DgnSetWeight(std::uint8_t weight, std::uint8_t& symbology) {
    symbology = static_cast<std::uint8_t>((symbology & 7) | ((weight & 0x1F) << 3));
}

// Clamping comes before the cast, which would be undefined out of range. In the default rounding
// mode halves go to the even number, so 2.5 gives 2.
std::int32_t DgnRoundToInt(double v) {
    constexpr double kMax = 2147483646.0;
    if (std::isnan(v)) return 0;
    const double r = std::nearbyint(v);
    if (r > kMax) return 2147483646;
    if (r < -kMax) return -2147483646;
    return static_cast<std::int32_t>(r);
}

// False with `end` true means the end marker or fewer than 2 bytes left; false with `end` false
// means a cut-off or too short element. `pos` moves just on success, but `e` may be partly
// overwritten on failure.
bool DgnReadElement(std::string_view bytes, std::size_t& pos, DgnElement& e, bool& end) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
    end = true;
    if (pos + 2 > bytes.size()) return false;
    e.level = b[pos];
    e.type = b[pos + 1];
    if (e.isEnd()) return false;
    end = false;
    if (pos + 4 > bytes.size()) return false;
    e.wordsToFollow = GetWord(b + pos + 2);
    const std::size_t size = 4 + 2 * std::size_t{e.wordsToFollow};
    if (pos + size > bytes.size()) return false;
    const std::uint8_t* p = b + pos + 4;
    e.nonGraphic = e.type == 8 || e.type == 9 || e.type == 10;
    e.data.clear();
    e.linkages.clear();
    e.header.fill(0);
    const std::size_t a = e.wordsToFollow;
    if (e.nonGraphic) {
        for (std::size_t i = 0; i < a; ++i) e.data.push_back(GetWord(p + 2 * i));
    } else {
        if (a < 16) return false;
        std::memcpy(e.header.data(), p, 32);
        p += 32;
        const std::size_t c = GetWord(e.header.data() + 26);
        std::size_t dataWords = a - 16;
        // `c` counts the words after itself up to the linkages, two of which still belong to the
        // header. With a = 30 and c = 10 there are 8 data words and 6 linkage words. If `c` does
        // not fit the element, all the words go to `data`.
        if (c >= 2 && c + 14 <= a) dataWords = c - 2;
        for (std::size_t i = 0; i < dataWords; ++i) e.data.push_back(GetWord(p + 2 * i));
        for (std::size_t i = dataWords; i < a - 16; ++i) e.linkages.push_back(GetWord(p + 2 * i));
    }
    pos += size;
    return true;
}

// `wordsToFollow` is written as it stands, not counted: whoever changes `data` or `linkages` must
// update it, adding 16 for the header of a graphic element.
void DgnWriteElement(const DgnElement& e, std::string& out) {
    out.push_back(static_cast<char>(e.level));
    out.push_back(static_cast<char>(e.type));
    if (e.isEnd()) return;
    std::uint8_t w[2];
    PutWord(w, e.wordsToFollow);
    out.append(reinterpret_cast<const char*>(w), 2);
    if (!e.nonGraphic) out.append(reinterpret_cast<const char*>(e.header.data()), e.header.size());
    for (const std::vector<std::uint16_t>* v : {&e.data, &e.linkages})
        for (std::uint16_t x : *v) {
            PutWord(w, x);
            out.append(reinterpret_cast<const char*>(w), 2);
        }
}

}  // namespace kavro::dgn
