/*
 * Decodes and encodes little-endian integers, doubles and length-prefixed strings for the
 * drawing's files. Each fixed-size integer read checks the bytes left before it moves the shared
 * position; doubles, strings and counts build on those reads, so input that ends early goes to
 * Short, which raises and does not return. The writer appends the same layouts to one buffer.
 */
#include "rastereditor/drawing/stream.h"

#include <cstring>

#include "platform/text/codepage.h"
#include "rastereditor/drawing/geometry.h"

namespace kavro::rdraw {

void ByteReader::Short() const { RaiseSGError("Unexpected end of stream"); }

std::uint8_t ByteReader::U8() {
    if (Left() < 1) Short();
    return static_cast<std::uint8_t>(bytes_[pos_++]);
}

std::uint16_t ByteReader::U16() {
    if (Left() < 2) Short();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + pos_);
    pos_ += 2;
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ByteReader::U32() {
    if (Left() < 4) Short();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + pos_);
    pos_ += 4;
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

double ByteReader::Double() {
    // Low word first; the halves are read in separate statements because the order of the two
    // reads decides the value.
    std::uint64_t lo = U32();
    std::uint64_t hi = U32();
    const std::uint64_t bits = lo | (hi << 32);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::string_view ByteReader::Bytes(std::size_t n) {
    if (Left() < n) Short();
    std::string_view s = bytes_.substr(pos_, n);
    pos_ += n;
    return s;
}

std::string ByteReader::SGString() {
    const std::int32_t n = I32();
    // Tested before the cast below, which would turn -1 into a huge size.
    if (n <= 0) return {};
    if (static_cast<std::size_t>(n) > Left()) Short();
    return text::toUtf8(Bytes(static_cast<std::size_t>(n)), text::CodePage::Cp1250);
}

std::int32_t ByteReader::Count(std::size_t recordSize) {
    const std::int32_t n = I32();
    if (n < 0 || n > kMaxListCount) RaiseSGError("Invalid count");
    // Dividing avoids the overflow a product could have: 10 bytes left and records of 4 allow a
    // count of 2. A record size of 0 skips this test.
    if (recordSize > 0 && static_cast<std::size_t>(n) > Left() / recordSize) Short();
    return n;
}

void ByteWriter::U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v & 0xFF));
    U8(static_cast<std::uint8_t>(v >> 8));
}

void ByteWriter::U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

void ByteWriter::Double(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof v);
    U32(static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
    U32(static_cast<std::uint32_t>(bits >> 32));
}

void ByteWriter::SGString(std::string_view utf8) {
    // Converted first because the length counts code page bytes: é takes two in UTF-8 but one
    // here.
    const std::string bytes = text::fromUtf8(utf8, text::CodePage::Cp1250);
    I32(static_cast<std::int32_t>(bytes.size()));
    Bytes(bytes);
}

}  // namespace kavro::rdraw
