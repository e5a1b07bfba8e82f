/*
 * Pins down the byte format of the code stream by building expected or damaged streams by hand and
 * comparing them with what the encoder writes and the decoder accepts. A small builder appends
 * tagged fields, and a hex dump makes differences readable. The writer is held to one exact form,
 * the narrowest that fits, while the reader must take wider forms as well. Truncated and damaged
 * input must end in a CodeDictionaryError.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/codes/codestream.h"

namespace {

// Builds stream bytes field by field.
class Bytes {
public:
    Bytes& u8(int b) {
        s_.push_back(static_cast<char>(b));
        return *this;
    }
    // Appends the low n bytes of v, lowest first: le(200, 2) gives C8 00. Negative values are
    // passed in as unsigned and keep their two's complement bytes.
    Bytes& le(std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) s_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    // A plain literal ends at its first zero byte when it becomes a string_view, so data
    // containing zeros must come as a std::string built with its length.
    Bytes& raw(std::string_view t) {
        s_.append(t);
        return *this;
    }
    // The length is a single byte, so this form suits texts of up to 255 bytes.
    Bytes& shortString(std::string_view t) { return u8(0x06).le(t.size(), 1).raw(t); }
    // The four-byte length counts bytes and not letters: "ŻYW" has length 4.
    Bytes& utf8String(std::string_view t) { return u8(0x14).le(t.size(), 4).raw(t); }
    Bytes& int8(int v) { return u8(0x02).le(static_cast<std::uint64_t>(v), 1); }
    // Two class names and a byte 1, which must precede the records. A 0 in place of that byte is
    // one of the refused cases further down.
    Bytes& header() { return shortString("TStTree").shortString("TStTreeNode").u8(0x01); }
    const std::string& str() const { return s_; }

private:
    std::string s_;
};

std::string hex(std::string_view s) {
    static const char* d = "0123456789ABCDEF";
    std::string out;
    // Going through unsigned char keeps bytes from 0x80 up positive; a negative value would index
    // before the digit table.
    for (unsigned char c : s) {
        if (!out.empty()) out += ' ';
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

// Comes to 23 bytes: 9 for the first name with its tag and length, 13 for the second and 1 for the
// last byte.
const std::size_t kHeaderSize = Bytes().header().str().size();

}  // namespace

TEST(CodeStream, WritesTheValueEncodingFieldByField) {
    // The first record fits the short forms except for 200, which is above 127 and needs two
    // bytes. The second forces the others: 40000 exceeds a signed two-byte value and takes four,
    // and the Polish letters switch the text to the UTF-8 form.
    const std::vector<CodeRecord> records{{5, "BUD", 200, 1, "Dom", -1}, {300, "ŻYW", -129, 40000, "Łąka", 70000}};
    const std::string expected = Bytes()
                                     .header()
                                     .int8(5).shortString("BUD").u8(0x03).le(200, 2).int8(1).shortString("Dom").int8(-1)
                                     .u8(0x03).le(300, 2)
                                     .u8(0x14).le(4, 4).raw("\xC5\xBBYW")
                                     .u8(0x03).le(static_cast<std::uint16_t>(-129), 2)
                                     .u8(0x04).le(40000, 4)
                                     .u8(0x14).le(6, 4).raw("\xC5\x81\xC4\x85ka")
                                     .u8(0x04).le(70000, 4)
                                     .u8(0x00)
                                     .str();
    const std::string written = EncodeCodeStream(records);
    EXPECT_EQ(hex(written), hex(expected));
    // The sample bytes of a record with kod_l 200 and symbol -1.
    EXPECT_NE(written.find("\x03\xC8\x00", 0, 3), std::string::npos);
    EXPECT_EQ(hex(written.substr(0, 9)), "06 07 54 53 74 54 72 65 65");  // "TStTree"

    EXPECT_EQ(DecodeCodeStream(written, "i_k1"), records);
    // An empty list is not an empty file: it is the header followed by the end byte, 24 bytes in
    // all.
    EXPECT_EQ(hex(EncodeCodeStream({})), hex(Bytes().header().u8(0x00).str()));
    EXPECT_TRUE(DecodeCodeStream(EncodeCodeStream({}), "i_k1").empty());
}

TEST(CodeStream, IntegersTakeTheNarrowestWidth) {
    struct Case {
        std::int32_t value;
        std::string bytes;
    };
    // Each limit is paired with its neighbour beyond it. The first byte is the type, and the value
    // follows in little-endian order: -129 is FF7F and is stored as 7F FF.
    const std::vector<Case> cases{
        {0, "02 00"},
        {127, "02 7F"},
        {-128, "02 80"},
        {128, "03 80 00"},
        {-129, "03 7F FF"},
        {32767, "03 FF 7F"},
        {-32768, "03 00 80"},
        {32768, "04 00 80 00 00"},
        {-32769, "04 FF 7F FF FF"},
        {std::numeric_limits<std::int32_t>::max(), "04 FF FF FF 7F"},
        {std::numeric_limits<std::int32_t>::min(), "04 00 00 00 80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CodeRecord r;
        r.kod_l = c.value;
        const std::string s = EncodeCodeStream({r});
        // id_k 0 (02 00) and an empty kod_z (06 00) come before kod_l.
        const std::size_t at = kHeaderSize + 4;
        // Every byte shows as two digits and a blank, except that the last has no blank. For "03
        // 80 00" that is (8 + 1) / 3 = 3 bytes.
        EXPECT_EQ(hex(s.substr(at, (c.bytes.size() + 1) / 3)), c.bytes);
        EXPECT_EQ(DecodeCodeStream(s, "f").at(0).kod_l, c.value);
    }
}

TEST(CodeStream, StringsChooseShortLongOrUtf8) {
    CodeRecord r;
    r.n_obiektu = std::string(300, 'x');  // longer than a short string can hold
    r.kod_z = "";
    std::string s = EncodeCodeStream({r});
    // id_k, kod_z, kod_l, grupa: 2 + 2 + 2 + 2 bytes.
    EXPECT_EQ(hex(s.substr(kHeaderSize + 8, 5)), "0C 2C 01 00 00");
    // The writer stores all 300 characters, 0x12C in the length above; it is the reader that cuts
    // the name to 170.
    EXPECT_EQ(DecodeCodeStream(s, "f").at(0).n_obiektu, std::string(170, 'x'));

    r.n_obiektu = "abc";
    s = EncodeCodeStream({r});
    EXPECT_EQ(hex(s.substr(kHeaderSize + 8, 5)), "06 03 61 62 63");
}

TEST(CodeStream, ReaderAcceptsEveryIntegerWidthAndStringType) {
    // The same record in wide forms: id_k 5, kod_z "Łąka" in UTF-16, kod_l 7,
    // grupa -2, n_obiektu in a code page 1250 short string, symbol -1.
    const std::string utf16 = std::string("\x41\x01\x05\x01k\0a\0", 8);  // Ł ą k a
    // The count after 0x12 is in UTF-16 units, so 4 stands for the 8 bytes of utf16.
    const std::string s = Bytes()
                              .header()
                              .u8(0x04).le(5, 4)
                              .u8(0x12).le(4, 4).raw(utf16)
                              .u8(0x03).le(7, 2)
                              .u8(0x13).le(static_cast<std::uint64_t>(-2), 8)
                              .shortString("\xA3\xB9ka \x8C\x9F")  // Łąka Śź
                              .u8(0x04).le(0xFFFFFFFF, 4)
                              .u8(0x00)
                              .str();
    const std::vector<CodeRecord> r = DecodeCodeStream(s, "f");
    ASSERT_EQ(r.size(), 1u);
    // The eight-byte -2 fits an int32 and is accepted, and the four bytes FF FF FF FF are read as
    // signed, giving -1.
    EXPECT_EQ(r[0], (CodeRecord{5, "Łąka", 7, -2, "Łąka Śź", -1}));

    // UTF-16 outside the basic plane and a lone surrogate.
    const std::string s2 = Bytes()
                               .header()
                               .int8(1)
                               .u8(0x12).le(3, 4).raw(std::string("\x3D\xD8\x00\xDE\x00\xD8", 6))
                               .int8(0).int8(0)
                               .u8(0x0C).le(2, 4).raw("ok")
                               .int8(0)
                               .u8(0x00)
                               .str();
    const std::vector<CodeRecord> r2 = DecodeCodeStream(s2, "f");
    ASSERT_EQ(r2.size(), 1u);
    // The units D83D DE00 form a pair and become one four-byte character. The lone D800 has no
    // partner and turns into U+FFFD instead of making the read fail.
    EXPECT_EQ(r2[0].kod_z, "\xF0\x9F\x98\x80\xEF\xBF\xBD");
    EXPECT_EQ(r2[0].n_obiektu, "ok");
}

TEST(CodeStream, ReaderCutsCodesAndNamesByCharacters) {
    std::string longName;
    for (int i = 0; i < 200; ++i) longName += "ą";
    const std::string s = Bytes()
                              .header()
                              .int8(1)
                              .utf8String("ŻÓŁWIKÓWKA1")  // 11 characters
                              .int8(0).int8(0)
                              .utf8String(longName)
                              .int8(0)
                              .u8(0x00)
                              .str();
    const CodeRecord r = DecodeCodeStream(s, "f").at(0);
    // Ten characters here are 14 bytes, so a cut by bytes would lose letters or split one.
    EXPECT_EQ(r.kod_z, "ŻÓŁWIKÓWKA");
    std::string expected;
    for (int i = 0; i < 170; ++i) expected += "ą";
    EXPECT_EQ(r.n_obiektu, expected);
}

TEST(CodeStream, EveryTruncationIsReportedNamingTheFile) {
    // The two records use one-, two- and four-byte integers and both short and UTF-8 strings, so
    // the cuts fall inside each of these forms. The longest prefix lacks nothing but the end byte.
    const std::string full =
        EncodeCodeStream({{1, "BUD", 200, 1, "Budynek", -1}, {70000, "ŻYW", 5, 2, "Żywopłot", 70000}});
    for (std::size_t n = 0; n < full.size(); ++n) {
        SCOPED_TRACE(n);
        try {
            DecodeCodeStream(std::string_view(full).substr(0, n), "/bin/i_k1");
            // Reached only if the decoder returned. An exception of another type is not handled
            // below and fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const kavro::CodeDictionaryError& e) {
            EXPECT_NE(std::string(e.what()).find("/bin/i_k1"), std::string::npos) << e.what();
        }
    }
}

TEST(CodeStream, DamagedStreamsAreRefused) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Stops before the symbol field and the end byte. The cases copy it with Bytes(rec) because
    // the builder's methods change the object they are called on.
    const Bytes rec = Bytes().header().int8(1).shortString("A").int8(2).int8(3).shortString("N");
    // Several values are chosen to defeat careless arithmetic. 0x80000000 UTF-16 units doubled is
    // 2^32, which wraps to 0 in 32 bits, and 0x100000000 cut to 32 bits would also pass as 0. In
    // the malformed text, C5 opens a two-byte letter but 41 cannot continue it.
    const std::vector<Case> cases{
        {"another class", Bytes().shortString("TList").shortString("TStTreeNode").u8(1).u8(0).str()},
        {"another node class", Bytes().shortString("TStTree").shortString("TNode").u8(1).u8(0).str()},
        {"no list", Bytes().shortString("TStTree").shortString("TStTreeNode").u8(0).str()},
        {"class name not a string", Bytes().int8(7).str()},
        {"unknown integer type", Bytes().header().u8(0x05).raw(std::string(10, '\0')).str()},
        {"string where an integer belongs", Bytes().header().shortString("1").str()},
        {"integer where a string belongs", Bytes().header().int8(1).int8(1).str()},
        {"UTF-8 length past the end", Bytes().header().int8(1).u8(0x14).le(0xFFFFFFFF, 4).raw("abc").str()},
        {"UTF-16 count past the end", Bytes().header().int8(1).u8(0x12).le(0x80000000, 4).raw("ab").str()},
        {"long string past the end", Bytes().header().int8(1).u8(0x0C).le(5, 4).raw("abcd").str()},
        {"64-bit value too large", Bytes().header().u8(0x13).le(0x100000000ULL, 8).str()},
        {"malformed UTF-8", Bytes().header().int8(1).utf8String("\xC5\x41").str()},
        {"missing end of list", Bytes(rec).int8(4).str()},
        {"data after the end", Bytes(rec).int8(4).u8(0).u8(0).str()},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(DecodeCodeStream(c.bytes, "i_k1"), kavro::CodeDictionaryError);
    }
    // The well-formed neighbour of the last two cases reads.
    EXPECT_EQ(DecodeCodeStream(Bytes(rec).int8(4).u8(0).str(), "i_k1").size(), 1u);
}
