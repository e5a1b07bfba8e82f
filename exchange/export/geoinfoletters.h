#pragma once
// The single-byte substitutes of the Polish letters in GEO-INFO 2.0 files.
// Both routines work on code page 1250 bytes and replace each byte at most
// once.
#include <string>
#include <string_view>

namespace kavro::exchange {

std::string GeoInfoEncodeLetters(std::string_view cp1250);
std::string GeoInfoDecodeLetters(std::string_view bytes);

}  // namespace kavro::exchange
