/*
 * Converts fields of binary records to and from memory, byte by byte, so the result does not
 * depend on the machine's byte order or on the alignment of p. The Append functions build on the
 * Write ones, and the text functions add a code page conversion to the byte functions.
 */
#include "platform/binrec/binrec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kavro::binrec {

namespace {

const unsigned char* bytesAt(const void* p) { return static_cast<const unsigned char*>(p); }

std::string toCp1250(std::string_view utf8) { return text::fromUtf8(utf8, text::CodePage::Cp1250); }

}  // namespace

std::optional<double> ReadFinite(const void* p) {
    const unsigned char* b = bytesAt(p);
    std::uint64_t bits = 0;
    // Byte i supplies bits 8*i to 8*i+7, so the first byte is the lowest.
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(b[i]) << (8 * i);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

double ReadDouble(const void* p) { return ReadFinite(p).value_or(kAbsent); }

void WriteDouble(void* p, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    auto* b = static_cast<unsigned char*>(p);
    for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(bits >> (8 * i));
}

void AppendDouble(std::string& out, double v) {
    char b[8];
    WriteDouble(b, v);
    out.append(b, sizeof b);
}

std::string_view ShortBytes(const void* p, std::size_t capacity) {
    const unsigned char* b = bytesAt(p);
    const std::size_t n = std::min<std::size_t>(b[0], capacity);
    return {reinterpret_cast<const char*>(b + 1), n};
}

std::optional<std::string_view> ShortBytesWithin(const void* p, std::size_t capacity) {
    if (bytesAt(p)[0] > capacity) return std::nullopt;
    return ShortBytes(p, capacity);
}

std::string ReadShortString(const void* p, std::size_t capacity, text::CodePage cp) {
    return text::toUtf8(ShortBytes(p, capacity), cp);
}

void WriteShortBytes(void* p, std::string_view bytes, std::size_t capacity) {
    // The length has to fit in one byte, so 255 is the limit even for a larger capacity.
    const std::size_t n = std::min(bytes.size(), std::min<std::size_t>(capacity, 255));
    auto* b = static_cast<unsigned char*>(p);
    b[0] = static_cast<unsigned char>(n);
    // An empty view may have a null data pointer, which must not reach memcpy.
    if (n) std::memcpy(b + 1, bytes.data(), n);
}

void WriteShortString(void* p, std::string_view utf8, std::size_t capacity) {
    // Converted before it is cut, so the capacity counts bytes of the code page: "Łódź" takes 4,
    // not the 7 of its UTF-8 form.
    WriteShortBytes(p, toCp1250(utf8), capacity);
}

void AppendShortBytes(std::string& out, std::string_view bytes, std::size_t capacity) {
    const std::size_t at = out.size();
    // Adds the whole field as zeros first, which become the padding. The address is taken
    // afterwards, because append may move the buffer.
    out.append(1 + capacity, '\0');
    WriteShortBytes(out.data() + at, bytes, capacity);
}

void AppendShortString(std::string& out, std::string_view utf8, std::size_t capacity) {
    AppendShortBytes(out, toCp1250(utf8), capacity);
}

}  // namespace kavro::binrec
