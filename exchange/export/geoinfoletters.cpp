#include "exchange/export/geoinfoletters.h"

#include <array>
#include <utility>

namespace kavro::exchange {

namespace {

// Letter (code page 1250) and its substitute.
constexpr std::array<std::pair<unsigned char, unsigned char>, 18> kLetters{{
    {0xA5, 0x21},  // Ą
    {0xB9, 0xA5},  // ą
    {0xD1, 0x26},  // Ń
    {0xCA, 0x23},  // Ę
    {0xEA, 0x3B},  // ę
    {0xF1, 0x7B},  // ń
    {0xC6, 0x40},  // Ć
    {0xE6, 0x5E},  // ć
    {0x8F, 0x22},  // Ź
    {0xD3, 0x3C},  // Ó
    {0xF3, 0x7C},  // ó
    {0x9F, 0x27},  // ź
    {0x8C, 0x3E},  // Ś
    {0x9C, 0x7D},  // ś
    {0xAF, 0x5B},  // Ż
    {0xA3, 0x24},  // Ł
    {0xB3, 0x88},  // ł
    {0xBF, 0xBE},  // ż
}};

template <bool Encode>
std::string substitute(std::string_view in) {
    std::string out(in);
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        for (const auto& [letter, sub] : kLetters) {
            if ((Encode ? letter : sub) == b) {
                c = static_cast<char>(Encode ? sub : letter);
                break;
            }
        }
    }
    return out;
}

}  // namespace

std::string GeoInfoEncodeLetters(std::string_view cp1250) { return substitute<true>(cp1250); }
std::string GeoInfoDecodeLetters(std::string_view bytes) { return substitute<false>(bytes); }

}  // namespace kavro::exchange
