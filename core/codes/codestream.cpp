/*
 * Turns code records into a tagged little-endian byte stream and back. The writer appends to one
 * string and picks the form of a number by its size and that of a text by its content. The reader
 * is a cursor that checks the bytes left before it takes any, so damaged data end in a
 * CodeDictionaryError naming the position. Fields carry a type but no name, so encoder and decoder
 * must keep the same field order.
 */
#include "core/codes/codestream.h"

#include <cstdint>
#include <limits>

#include "platform/text/codepage.h"

namespace {

constexpr char kTreeClass[] = "TStTree";
constexpr char kNodeClass[] = "TStTreeNode";

// The type bytes are part of the file format, so their values must stay. The writer does not
// produce vaInt64 or vaWString; they are here for reading.
enum : unsigned char {
    vaNull = 0x00,
    vaList = 0x01,
    vaInt8 = 0x02,
    vaInt16 = 0x03,
    vaInt32 = 0x04,
    vaString = 0x06,
    vaLString = 0x0C,
    vaWString = 0x12,
    vaInt64 = 0x13,
    vaUTF8String = 0x14,
};

// ---------------------------------------------------------------- writing

void putLE(std::string& out, std::uint64_t v, int bytes) {
    // Lowest byte first: 300 in two bytes is 2C 01.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void writeInteger(std::string& out, std::int32_t v) {
    // Unsigned, so that the low bytes are the two's complement of a negative number: -2 goes out
    // as the single byte FE, and integer() restores the sign.
    const auto u = static_cast<std::uint32_t>(v);
    if (v >= -128 && v <= 127) {
        out.push_back(static_cast<char>(vaInt8));
        putLE(out, u, 1);
    } else if (v >= -32768 && v <= 32767) {
        out.push_back(static_cast<char>(vaInt16));
        putLE(out, u, 2);
    } else {
        out.push_back(static_cast<char>(vaInt32));
        putLE(out, u, 4);
    }
}

void writeString(std::string& out, std::string_view utf8) {
    bool ascii = true;
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    // Text with other than ASCII characters needs its own tag, because the reader takes the two
    // plain string forms as code page 1250. ASCII bytes mean the same in both. Lengths count
    // bytes, not characters.
    if (!ascii) {
        out.push_back(static_cast<char>(vaUTF8String));
        putLE(out, utf8.size(), 4);
    } else if (utf8.size() <= 255) {
        out.push_back(static_cast<char>(vaString));
        putLE(out, utf8.size(), 1);
    } else {
        out.push_back(static_cast<char>(vaLString));
        putLE(out, utf8.size(), 4);
    }
    out.append(utf8);
}

// ---------------------------------------------------------------- reading

void appendUtf8(std::string& out, char32_t c) {
    // One to four bytes by the size of the code point: U+0104 (Ą) falls in the second range and
    // gives C4 84.
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Keeps a view of the data and a reference to the file name, so both must outlive the reader. The
// position moves forward only, except where a failed read sets it back for the error message.
class Reader {
public:
    Reader(std::string_view data, const std::string& fileName) : data_(data), fileName_(fileName) {}

    // Does not return, which is why the failing branches of integer() and string() need no return
    // value.
    [[noreturn]] void fail(const std::string& what) const {
        throw kavro::CodeDictionaryError("Plik słownika kodów " + fileName_ + " jest uszkodzony (" + what +
                                         ", pozycja " + std::to_string(pos_) + ").");
    }

    bool atEnd() const { return pos_ == data_.size(); }
    std::size_t left() const { return data_.size() - pos_; }

    unsigned char byte() {
        need(1);
        return static_cast<unsigned char>(data_[pos_++]);
    }
    // Leaves the byte in place: the decoder uses it to tell the end of the list from the type byte
    // of a next record, which integer() must still read.
    unsigned char peek() {
        need(1);
        return static_cast<unsigned char>(data_[pos_]);
    }
    std::uint64_t le(int bytes) {
        need(static_cast<std::size_t>(bytes));
        std::uint64_t v = 0;
        // The byte is made unsigned, so no sign bits spread, and then widened to 64 bits before
        // the shift, which goes up to 56.
        for (int i = 0; i < bytes; ++i) v |= std::uint64_t{static_cast<unsigned char>(data_[pos_++])} << (8 * i);
        return v;
    }
    std::string_view take(std::uint64_t n) {
        need(n);
        std::string_view s = data_.substr(pos_, static_cast<std::size_t>(n));
        pos_ += static_cast<std::size_t>(n);
        return s;
    }

    std::int32_t integer() {
        // Remembered so that an error about the value names its type byte, not the place after it.
        const std::size_t at = pos_;
        switch (byte()) {
            // The narrow signed cast restores the sign: FE becomes -2.
            case vaInt8: return static_cast<std::int8_t>(le(1));
            case vaInt16: return static_cast<std::int16_t>(le(2));
            case vaInt32: return static_cast<std::int32_t>(static_cast<std::uint32_t>(le(4)));
            case vaInt64: {
                const auto v = static_cast<std::int64_t>(le(8));
                // Tested before narrowing, which would otherwise quietly change the value.
                if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
                    pos_ = at;
                    fail("liczba poza zakresem");
                }
                return static_cast<std::int32_t>(v);
            }
            default:
                pos_ = at;
                fail("oczekiwano liczby");
        }
    }

    // Text in UTF-8.
    std::string string() {
        const std::size_t at = pos_;
        switch (byte()) {
            case vaString: return kavro::text::toUtf8(take(le(1)), kavro::text::CodePage::Cp1250);
            case vaLString: return kavro::text::toUtf8(take(le(4)), kavro::text::CodePage::Cp1250);
            case vaUTF8String: {
                const std::string_view s = take(le(4));
                // The bytes are kept as they are, so they must be valid UTF-8 already; the other
                // forms are converted.
                if (!kavro::text::isValidUtf8(s)) {
                    pos_ = at;
                    fail("niepoprawny tekst UTF-8");
                }
                return std::string(s);
            }
            case vaWString: {
                const std::uint64_t units = le(4);
                // The count is of two-byte units. It comes from 4 bytes, so doubling it cannot
                // overflow 64 bits.
                const std::string_view s = take(units * 2);
                return fromUtf16(s);
            }
            default:
                pos_ = at;
                fail("oczekiwano tekstu");
        }
    }

private:
    void need(std::uint64_t n) const {
        // Compares with what is left instead of adding to the position, so a huge count from a
        // damaged file cannot wrap round and pass.
        if (n > left()) fail("nieoczekiwany koniec pliku");
    }

    static std::string fromUtf16(std::string_view s) {
        std::string out;
        const std::size_t n = s.size() / 2;
        auto unit = [&](std::size_t i) {
            return static_cast<char16_t>(static_cast<unsigned char>(s[2 * i]) |
                                         (static_cast<unsigned char>(s[2 * i + 1]) << 8));
        };
        for (std::size_t i = 0; i < n; ++i) {
            const char16_t u = unit(i);
            // A high surrogate counts only with a low one after it. D83D DE00 gives 10000 + (3D <<
            // 10) + 200 = 1F600 in hex, and the second unit is skipped.
            if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (char32_t{unit(i + 1)} - 0xDC00));
                ++i;
            } else if (u >= 0xD800 && u <= 0xDFFF) {
                appendUtf8(out, 0xFFFD);  // a lone surrogate
            } else {
                appendUtf8(out, u);
            }
        }
        return out;
    }

    std::string_view data_;
    const std::string& fileName_;
    std::size_t pos_ = 0;
};

}  // namespace

std::string EncodeCodeStream(const std::vector<CodeRecord>& records) {
    std::string out;
    out.reserve(32 + records.size() * 48);
    writeString(out, kTreeClass);
    writeString(out, kNodeClass);
    out.push_back(static_cast<char>(vaList));
    for (const CodeRecord& r : records) {
        // The field order is the format: DecodeCodeStream reads these six in the same sequence.
        writeInteger(out, r.id_k);
        writeString(out, r.kod_z);
        writeInteger(out, r.kod_l);
        writeInteger(out, r.grupa);
        writeString(out, r.n_obiektu);
        writeInteger(out, r.symbol);
    }
    out.push_back(static_cast<char>(vaNull));
    return out;
}

std::vector<CodeRecord> DecodeCodeStream(std::string_view bytes, const std::string& fileName) {
    Reader in(bytes, fileName);
    if (in.string() != kTreeClass) in.fail("to nie jest plik słownika kodów");
    if (in.string() != kNodeClass) in.fail("to nie jest plik słownika kodów");
    // byte() has already moved past the marker, so the position in this message is the one after
    // it.
    if (in.byte() != vaList) in.fail("brak początku listy");

    std::vector<CodeRecord> records;
    // The end mark cannot be confused with a record, since a record begins with the type byte of
    // an integer, which is not 00. If the data stop before the mark, peek() throws.
    while (in.peek() != vaNull) {
        CodeRecord r;
        r.id_k = in.integer();
        r.kod_z = kavro::text::leftChars(in.string(), CodeCharLength);
        r.kod_l = in.integer();
        r.grupa = in.integer();
        r.n_obiektu = kavro::text::leftChars(in.string(), CodeNameLength);
        r.symbol = in.integer();
        records.push_back(std::move(r));
    }
    in.byte();  // end of list
    // The list must end exactly where the data end; an empty list is accepted and gives no
    // records.
    if (!in.atEnd()) in.fail("dane za końcem listy");
    return records;
}
