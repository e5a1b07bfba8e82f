#pragma once
// Code pages 1250 and 852 to and from UTF-8, and case folding that knows the
// Polish letters. All text inside the program is UTF-8.
#include <string>
#include <string_view>

namespace kavro::text {

enum class CodePage { Cp1250, Cp852 };

// Bytes in the code page to UTF-8. Bytes the code page leaves undefined
// become U+FFFD.
std::string toUtf8(std::string_view bytes, CodePage cp);

// UTF-8 to the code page. Characters the code page cannot hold become
// `replacement`. Sets *lossless (when given) to false if any was replaced.
std::string fromUtf8(std::string_view utf8, CodePage cp, char replacement = '?',
                     bool* lossless = nullptr);

// True when the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view bytes);

// Text read from a file that may be UTF-8 or code page 1250: valid UTF-8 is
// taken as it is, anything else is converted from the code page.
std::string decodeLegacyText(std::string_view bytes, CodePage cp = CodePage::Cp1250);

// Case folding for case-insensitive comparison and index keys: upper and lower
// case of ASCII, Latin-1 and Latin Extended-A (ą/Ą, ł/Ł, ś/Ś ...) fold alike,
// as do basic Greek and Cyrillic. Folding is to the small letter (İ excepted,
// which stays itself). Bytes that are not well-formed UTF-8 pass through.
std::string foldCase(std::string_view utf8);
std::string toUpper(std::string_view utf8);
std::string toLower(std::string_view utf8);

// Three-way comparison of foldCase(a) and foldCase(b), without allocating:
// the order of the folded code points (so "z" < "ą"), a byte outside any
// well-formed sequence comparing as its own byte value; that is, the byte
// order of the folded texts. A shorter text sorts before a longer one it begins.
int compareNoCase(std::string_view a, std::string_view b);
inline bool equalsNoCase(std::string_view a, std::string_view b) { return compareNoCase(a, b) == 0; }

// Number of code points; and the text cut to at most n code points.
std::size_t lengthInChars(std::string_view utf8);
std::string leftChars(std::string_view utf8, std::size_t n);

}  // namespace kavro::text
