#pragma once
// Little-endian byte streams of the drawing's files. The reader is bounded:
// every count it hands out fits in the bytes left, so a file can make it
// allocate no more than its own size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kavro::rdraw {

inline constexpr std::int32_t kMaxListCount = 134217727;

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
    std::size_t Position() const { return pos_; }
    std::size_t Left() const { return bytes_.size() - pos_; }
    bool AtEnd() const { return pos_ == bytes_.size(); }

    std::uint8_t U8();
    bool Bool() { return U8() != 0; }
    std::uint16_t U16();
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    std::uint32_t U32();
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    double Double();
    std::string_view Bytes(std::size_t n);
    // The library's stream string: int32 length, then that many bytes in
    // code page 1250; a length of 0 or less is the empty string. UTF-8 out.
    std::string SGString();
    // A count of records of `recordSize` bytes each, refused when negative
    // beyond `allowNegative`, above 134,217,727 or beyond the bytes left.
    std::int32_t Count(std::size_t recordSize);

private:
    [[noreturn]] void Short() const;
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

class ByteWriter {
public:
    void U8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void Bool(bool v) { U8(v ? 1 : 0); }
    void U16(std::uint16_t v);
    void I16(std::int16_t v) { U16(static_cast<std::uint16_t>(v)); }
    void U32(std::uint32_t v);
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void Double(double v);
    void Bytes(std::string_view b) { out_.append(b); }
    // UTF-8 in, code page 1250 out.
    void SGString(std::string_view utf8);
    const std::string& Data() const { return out_; }
    std::string Take() { return std::move(out_); }

private:
    std::string out_;
};

}  // namespace kavro::rdraw
