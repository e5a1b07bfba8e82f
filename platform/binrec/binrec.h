#pragma once
// Fields of the binary records (task files, sketch files, scratch files):
// little-endian IEEE doubles and short strings (a length byte, then at most
// `capacity` bytes of text in a code page). Positions are the caller's: each
// function reads or writes the field that starts at p.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/codepage.h"

namespace kavro::binrec {

// The number that the records hold for "none".
inline constexpr double kAbsent = 1e20;

// The double at p, or nullopt when it is not finite.
std::optional<double> ReadFinite(const void* p);

// The double at p; one that is not finite reads as kAbsent.
double ReadDouble(const void* p);

void WriteDouble(void* p, double v);
void AppendDouble(std::string& out, double v);

// The bytes of the short string at p; a length byte beyond the capacity is
// cut to it.
std::string_view ShortBytes(const void* p, std::size_t capacity);

// The bytes of the short string at p, or nullopt when its length byte
// exceeds the capacity.
std::optional<std::string_view> ShortBytesWithin(const void* p, std::size_t capacity);

// The short string at p as UTF-8, its length cut to the capacity.
std::string ReadShortString(const void* p, std::size_t capacity, text::CodePage cp = text::CodePage::Cp1250);

// The length byte and at most `capacity` bytes at p; the rest of the field
// is left as it is.
void WriteShortBytes(void* p, std::string_view bytes, std::size_t capacity);

// The UTF-8 text in code page 1250, cut to the capacity.
void WriteShortString(void* p, std::string_view utf8, std::size_t capacity);

// The whole field: the length byte, at most `capacity` bytes, zeros up to
// the capacity.
void AppendShortBytes(std::string& out, std::string_view bytes, std::size_t capacity);
void AppendShortString(std::string& out, std::string_view utf8, std::size_t capacity);

}  // namespace kavro::binrec
