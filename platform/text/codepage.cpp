/*
 * Converts text between UTF-8 and two single-byte code pages, and maps, folds and compares case in
 * UTF-8. The loops over UTF-8 text step over ASCII bytes directly and hand the rest to decodeAt,
 * whose length for a malformed byte is 1, so they move on for any input. The conversions share one
 * table per page, built from iconv at the page's first use and only read afterwards. The case
 * functions run one template over a per-character map. compareNoCase applies the same folding byte
 * by byte, so foldCase and FoldedBytes must change together.
 */
#include "platform/text/codepage.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace kavro::text {
namespace {

// ---------------------------------------------------------------- UTF-8

constexpr char32_t kReplacement = 0xFFFD;
// Lies above every code point, so a test such as c < 0x10000 turns it away together with
// characters outside the BMP.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes one code point at s[i]; on success sets `len` to its byte length.
// A byte that does not start a well-formed sequence gives kInvalid, len 1.
inline char32_t decodeAt(std::string_view s, std::size_t i, std::size_t& len) {
    // char may be signed; without the cast a byte such as 0xC4 could be negative and pass for
    // ASCII in the test below.
    const auto b0 = static_cast<unsigned char>(s[i]);
    len = 1;
    if (b0 < 0x80) return b0;
    const std::size_t left = s.size() - i;
    auto cont = [&](std::size_t k) { return (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
    auto at = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
    // 0xC0 and 0xC1 are left out, since they could start only overlong forms of ASCII. For C4 85
    // the result is (0x04 << 6) | 0x05 = 0x105, which is ą.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (left < 2 || !cont(1)) return kInvalid;
        // Set only once the whole sequence is accepted, so a failure still reports one byte and
        // the caller tries again at the next.
        len = 2;
        return (static_cast<char32_t>(b0 & 0x1F) << 6) | at(1);
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (left < 3 || !cont(1) || !cont(2)) return kInvalid;
        const auto b1 = static_cast<unsigned char>(s[i + 1]);
        if (b0 == 0xE0 && b1 < 0xA0) return kInvalid;   // overlong
        if (b0 == 0xED && b1 >= 0xA0) return kInvalid;  // surrogate
        len = 3;
        return (static_cast<char32_t>(b0 & 0x0F) << 12) | (at(1) << 6) | at(2);
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (left < 4 || !cont(1) || !cont(2) || !cont(3)) return kInvalid;
        const auto b1 = static_cast<unsigned char>(s[i + 1]);
        if (b0 == 0xF0 && b1 < 0x90) return kInvalid;   // overlong
        if (b0 == 0xF4 && b1 >= 0x90) return kInvalid;  // above U+10FFFF
        len = 4;
        return (static_cast<char32_t>(b0 & 0x07) << 18) | (at(1) << 12) | (at(2) << 6) | at(3);
    }
    return kInvalid;
}

// Writes the UTF-8 form of a valid code point to out; returns its length.
inline std::size_t encode(char32_t c, char* out) {
    // out needs room for four bytes, or three when c is below 0x10000. U+20AC gives E2 82 AC: 0xE0
    // | 0x02, 0x80 | 0x02, 0x80 | 0x2C.
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

// ---------------------------------------------------------------- case

// Simple (one to one) mappings. Latin Extended-A pairs capital and small
// letters side by side; which of the two comes first changes in three runs.
char32_t lowerOf(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    if (c < 0x100) return (c >= 0xC0 && c <= 0xDE && c != 0xD7) ? c + 0x20 : c;
    if (c < 0x180) {
        // Has to come before the pair rule, which would turn 0x130 into 0x131, the dotless i.
        if (c == 0x130) return 'i';
        if (c == 0x178) return 0xFF;
        // In these runs capitals are even: 0x104 (Ą) gives 0x105, and a small letter, already odd,
        // is unchanged.
        if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
        // Here capitals are odd, so 0x141 (Ł) gives 0x142. 0x138 and 0x149 belong to neither run
        // and stay as they are.
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
        return c;
    }
    // 0x3A2 is unassigned; adding 0x20 would make it 0x3C2, the final sigma.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;  // Greek
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 0x25;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 0x3F;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;                // Cyrillic
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

// Not a full inverse of lowerOf, since some small letters share a capital: 0x131 gives 'I', 0x17F
// gives 'S' and 0xB5 gives 0x39C, and lowering these yields 'i', 's' and 0x3BC.
char32_t upperOf(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 0x20 : c;
    if (c < 0x100) {
        if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
        if (c == 0xFF) return 0x178;
        if (c == 0xB5) return 0x39C;
        return c;
    }
    if (c < 0x180) {
        if (c == 0x131) return 'I';
        if (c == 0x17F) return 'S';
        if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c & ~char32_t{1};
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
        return c;
    }
    if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return c - 0x20;
    if (c == 0x3C2) return 0x3A3;  // final sigma
    if (c == 0x3AC) return 0x386;
    if (c >= 0x3AD && c <= 0x3AF) return c - 0x25;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 0x3F;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    return c;
}

// Folding is lower case, except that dotted capital I stays itself (its small
// form is plain 'i', which would make it equal to 'I'), and the long s, the
// micro sign and the Greek final sigma fold with s, mu and sigma.
char32_t foldOf(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    switch (c) {
    case 0x130: return c;
    case 0x17F: return 's';
    case 0xB5: return 0x3BC;
    case 0x3C2: return 0x3C3;
    default: return lowerOf(c);
    }
}

// A map must keep ASCII within ASCII, because the result for a byte below 0x80 is stored as one
// byte.
template <char32_t (*Map)(char32_t)>
std::string mapCase(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(Map(b)));
            ++i;
            continue;
        }
        std::size_t len;
        const char32_t c = decodeAt(s, i, len);
        if (c == kInvalid) {
            // The bad byte is copied and decoding resumes right after it, so C4 5A keeps C4 and
            // still maps the Z.
            out.push_back(s[i]);
        } else {
            char buf[4];
            out.append(buf, encode(Map(c), buf));
        }
        i += len;
    }
    return out;
}

// The bytes of foldCase(s), produced one at a time without allocating.
class FoldedBytes {
public:
    explicit FoldedBytes(std::string_view s) : s_(s) {}
    // Next byte (0..255), or -1 at the end.
    int next() {
        if (pos_ < len_) return static_cast<unsigned char>(buf_[pos_++]);
        if (i_ >= s_.size()) return -1;
        const auto b = static_cast<unsigned char>(s_[i_]);
        if (b < 0x80) {
            ++i_;
            return (b >= 'A' && b <= 'Z') ? b + 0x20 : b;
        }
        std::size_t len;
        const char32_t c = decodeAt(s_, i_, len);
        i_ += len;
        if (c == kInvalid) return b;
        len_ = encode(foldOf(c), buf_);
        // Byte 0 is returned here, so the rest starts at 1; a one-byte result (ſ to s) leaves pos_
        // equal to len_ and nothing pending.
        pos_ = 1;
        return static_cast<unsigned char>(buf_[0]);
    }

private:
    std::string_view s_;
    std::size_t i_ = 0;
    char buf_[4] = {};
    std::size_t len_ = 0, pos_ = 0;
};

// ---------------------------------------------------------------- code pages

struct CodePageTable {
    // Byte to UTF-8: at most 3 bytes for any code page character.
    struct Entry {
        std::uint8_t len;
        char utf8[3];
    };
    std::array<Entry, 256> toUtf8{};
    // BMP code point to byte; 0 means "none" except for U+0000.
    std::unique_ptr<std::uint8_t[]> fromBmp;
};

const char* const kNames1250[] = {"CP1250", "WINDOWS-1250", nullptr};
const char* const kNames852[] = {"CP852", "IBM852", nullptr};

// Asks iconv once for each of the 256 bytes.
CodePageTable buildTable(const char* const* names) {
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    for (const char* const* n = names; *n && cd == reinterpret_cast<iconv_t>(-1); ++n)
        cd = ::iconv_open("UTF-8", *n);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("iconv does not know code page ") + names[0]);

    CodePageTable t;
    t.fromBmp = std::make_unique<std::uint8_t[]>(0x10000);
    for (int b = 0; b < 256; ++b) {
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char in = static_cast<char>(b);
        char out[8];
        char* inp = &in;
        char* outp = out;
        std::size_t inLeft = 1, outLeft = sizeof out;
        const std::size_t r = ::iconv(cd, &inp, &inLeft, &outp, &outLeft);
        std::size_t n = sizeof out - outLeft;
        std::size_t len = 0;
        char32_t c = kInvalid;
        // An undefined byte makes iconv fail; a result that is incomplete, longer than three bytes
        // or not exactly one code point counts as undefined too.
        if (r != static_cast<std::size_t>(-1) && inLeft == 0 && n > 0 && n <= 3) {
            c = decodeAt(std::string_view(out, n), 0, len);
            if (len != n) c = kInvalid;
        }
        auto& e = t.toUtf8[static_cast<std::size_t>(b)];
        if (c == kInvalid || c >= 0x10000) {
            // Undefined bytes read as U+FFFD but get no entry in fromBmp, so the way back cannot
            // produce them.
            e.len = static_cast<std::uint8_t>(encode(kReplacement, e.utf8));
            continue;
        }
        e.len = static_cast<std::uint8_t>(encode(c, e.utf8));
        // If two bytes decode to one character other than U+0000, the lower byte is kept for the
        // way back.
        if (c != kReplacement && (t.fromBmp[c] == 0 || c == 0)) t.fromBmp[c] = static_cast<std::uint8_t>(b);
    }
    ::iconv_close(cd);
    return t;
}

// Function-local statics build each page at its first use, once even with several threads, while
// the others wait. If buildTable throws, the next call tries again.
const CodePageTable& table(CodePage cp) {
    if (cp == CodePage::Cp852) {
        static const CodePageTable t852 = buildTable(kNames852);
        return t852;
    }
    static const CodePageTable t1250 = buildTable(kNames1250);
    return t1250;
}

}  // namespace

std::string toUtf8(std::string_view bytes, CodePage cp) {
    const CodePageTable& t = table(cp);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Runs of ASCII are copied in one piece without the table; both pages are taken to agree
        // with ASCII below 0x80.
        std::size_t j = i;
        while (j < bytes.size() && static_cast<unsigned char>(bytes[j]) < 0x80) ++j;
        out.append(bytes.data() + i, j - i);
        for (i = j; i < bytes.size() && static_cast<unsigned char>(bytes[i]) >= 0x80; ++i) {
            const auto& e = t.toUtf8[static_cast<unsigned char>(bytes[i])];
            out.append(e.utf8, e.len);
        }
    }
    return out;
}

std::string fromUtf8(std::string_view utf8, CodePage cp, char replacement, bool* lossless) {
    const CodePageTable& t = table(cp);
    std::string out;
    out.reserve(utf8.size());
    bool ok = true;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        std::size_t len;
        const char32_t c = decodeAt(utf8, i, len);
        i += len;
        // kInvalid fails the range test, so malformed bytes are replaced like unmappable
        // characters, one replacement per byte. c is at least 0x80 here, so 0 can only mean that
        // there is no mapping.
        const std::uint8_t mapped = (c < 0x10000) ? t.fromBmp[c] : 0;
        if (mapped == 0) {
            out.push_back(replacement);
            ok = false;
        } else {
            out.push_back(static_cast<char>(mapped));
        }
    }
    if (lossless) *lossless = ok;
    return out;
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        if (decodeAt(bytes, i, len) == kInvalid) return false;
        i += len;
    }
    return true;
}

std::string decodeLegacyText(std::string_view bytes, CodePage cp) {
    // The choice is made for the whole text: one malformed byte sends all of it through the code
    // page, and code page text that happens to be well-formed UTF-8 is kept as it is.
    if (isValidUtf8(bytes)) return std::string(bytes);
    return toUtf8(bytes, cp);
}

std::string foldCase(std::string_view utf8) { return mapCase<foldOf>(utf8); }
std::string toUpper(std::string_view utf8) { return mapCase<upperOf>(utf8); }
std::string toLower(std::string_view utf8) { return mapCase<lowerOf>(utf8); }

// Byte order of the folded texts, which for valid UTF-8 is the order of their
// folded code points; a byte outside any well-formed sequence stands for itself.
int compareNoCase(std::string_view a, std::string_view b) {
    // Both sides plain ASCII at the same place: the common case, done inline.
    std::size_t i = 0;
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (; i < n; ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        // Both texts were ASCII up to here, so i is a character start in each and the decoding
        // path can take over from it.
        if ((x | y) >= 0x80) break;
        if (x >= 'A' && x <= 'Z') x += 0x20;
        if (y >= 'A' && y <= 'Z') y += 0x20;
        if (x != y) return x < y ? -1 : 1;
    }
    if (i == n) return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    FoldedBytes fa(a.substr(i)), fb(b.substr(i));
    for (;;) {
        const int x = fa.next();
        const int y = fb.next();
        if (x != y) return x < y ? -1 : 1;
        // x equals y here, so -1 means both ended together. A text that ends first gives -1
        // against a byte of 0 or more and sorts lower.
        if (x < 0) return 0;
    }
}

std::size_t lengthInChars(std::string_view utf8) {
    std::size_t count = 0, i = 0, len;
    while (i < utf8.size()) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++i;
        } else {
            // The value is not needed; len is set for malformed bytes as well, and each of those
            // counts as one character.
            decodeAt(utf8, i, len);
            i += len;
        }
        ++count;
    }
    return count;
}

std::string leftChars(std::string_view utf8, std::size_t n) {
    std::size_t i = 0, len;
    // i moves by whole sequences, so the cut never splits a well-formed character. For "zażółć"
    // and n = 3 it stops at byte 4, since ż takes two bytes.
    for (std::size_t k = 0; k < n && i < utf8.size(); ++k) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++i;
        } else {
            decodeAt(utf8, i, len);
            i += len;
        }
    }
    return std::string(utf8.substr(0, i));
}

}  // namespace kavro::text
