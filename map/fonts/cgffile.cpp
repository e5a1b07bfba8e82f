/*
 * Decodes a vector font from bytes into metrics and a table of glyphs, and encodes the two back
 * into the same layout. Reader walks the bytes with one position and throws FontFileError as soon
 * as a value does not fit, so the parsing code needs no length checks of its own for single
 * values. The field order in ReadVectorFont and EncodeVectorFont has to stay the same, since
 * nothing in the data names the fields.
 */
#include "map/fonts/cgffile.h"

#include <limits>

namespace {

// Holds a view and a reference, not copies, so the bytes and the file name must outlive it. at_
// advances only after need() has passed, which keeps it within the size and remaining() from
// wrapping below zero.
class Reader {
public:
    Reader(std::string_view bytes, const std::string& fileName) : bytes_(bytes), fileName_(fileName) {}

    std::size_t remaining() const { return bytes_.size() - at_; }

    std::int32_t int32(const char* what) {
        need(4, what);
        // Read as unsigned char and widened before shifting, so a high byte is not sign-extended:
        // FE FF FF FF, lowest byte first, gives -2.
        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + at_);
        at_ += 4;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                         (static_cast<std::uint32_t>(p[2]) << 16) |
                                         (static_cast<std::uint32_t>(p[3]) << 24));
    }
    std::uint8_t uint8(const char* what) {
        need(1, what);
        return static_cast<std::uint8_t>(bytes_[at_++]);
    }
    void need(std::size_t n, const char* what) const {
        if (remaining() < n) fail(std::string("plik kończy się przed końcem: ") + what);
    }
    [[noreturn]] void fail(const std::string& what) const {
        throw FontFileError("Uszkodzony plik czcionki " + fileName_ + ": " + what);
    }

private:
    std::string_view bytes_;
    const std::string& fileName_;
    std::size_t at_ = 0;
};

void putInt32(std::string& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

}  // namespace

bool HasCgfMagic(std::string_view bytes) {
    // Fewer than four bytes count as no match, not as an error.
    return bytes.size() >= 4 && bytes.substr(0, 4) == std::string_view("\x43\x67\x66\x01", 4);
}

void ReadVectorFont(std::string_view bytes, const std::string& fileName, FontMetrics& metrics, GlyphTable& glyphs) {
    Reader in(bytes, fileName);
    if (!HasCgfMagic(bytes)) in.fail("to nie jest plik czcionki wektorowej");
    // Steps over the four bytes already checked, to reach the first metric.
    in.int32("nagłówek");
    FontMetrics m;
    m.EmWidth = in.int32("nagłówek");
    m.EmHeight = in.int32("nagłówek");
    m.GlyphOriginX = in.int32("nagłówek");
    m.GlyphOriginY = in.int32("nagłówek");
    m.LetterGap = in.int32("nagłówek");
    m.UnderlineY = in.int32("nagłówek");
    m.StrokeFont = in.uint8("nagłówek");
    if (m.EmWidth <= 0 || m.EmHeight <= 0) in.fail("rozmiar znaku nie jest dodatni");
    // StrikeY is not stored but derived: origin 21 and height 30 give 21 - 20 = 1. Doubling the
    // height needs 64 bits, and as the height is positive the result can only leave the 32-bit
    // range at the bottom, hence the single clamp.
    const std::int64_t strike = static_cast<std::int64_t>(m.GlyphOriginY) - (2 * static_cast<std::int64_t>(m.EmHeight)) / 3;
    m.StrikeY = static_cast<std::int32_t>(
        std::max<std::int64_t>(strike, std::numeric_limits<std::int32_t>::min()));

    GlyphTable read;
    for (int code = 1; code <= 255; ++code) {
        const std::string where = "znak " + std::to_string(code);
        // A zero marks a code without a glyph; nothing more is stored for it and its entry stays
        // null.
        if (in.int32(where.c_str()) == 0) continue;
        const std::int32_t pointCount = in.int32(where.c_str());
        const std::int32_t strokeCount = in.int32(where.c_str());
        const std::int32_t advance = in.int32(where.c_str());
        if (pointCount < 0 || strokeCount < 0) in.fail(where + ": ujemna liczba punktów lub linii");
        // Both arrays must be in the file before anything is allocated for them.
        const std::uint64_t size = 8 * static_cast<std::uint64_t>(pointCount) + 4 * static_cast<std::uint64_t>(strokeCount);
        // The sum is made in 64 bits, so huge counts cannot wrap round and pass. 3 points and 2
        // strokes need 8 * 3 + 4 * 2 = 32 bytes.
        if (size > in.remaining()) in.fail(std::string("plik kończy się przed końcem: ") + where);
        auto glyph = std::make_unique<VectorGlyph>();
        glyph->Advance = advance;
        glyph->Points.resize(static_cast<std::size_t>(pointCount));
        for (auto& p : glyph->Points) {
            p[0] = in.int32(where.c_str());
            p[1] = in.int32(where.c_str());
        }
        glyph->StrokeLengths.resize(static_cast<std::size_t>(strokeCount));
        std::int64_t total = 0;
        for (auto& length : glyph->StrokeLengths) {
            length = in.int32(where.c_str());
            if (length < 0) in.fail(where + ": ujemna długość linii");
            total += length;
        }
        // Strokes may use fewer points than the glyph has, but not more: with 5 points, lengths 3
        // and 2 pass while 3 and 3 are refused.
        if (total > pointCount) in.fail(where + ": linie mają więcej punktów niż znak");
        read[static_cast<std::size_t>(code - 1)] = std::move(glyph);
    }
    // The caller's objects are touched only here, so a damaged file leaves the previous font as it
    // was.
    metrics = m;
    glyphs = std::move(read);
}

std::string EncodeVectorFont(const FontMetrics& metrics, const GlyphTable& glyphs) {
    std::string out;
    // Written lowest byte first, this must produce the four bytes HasCgfMagic looks for.
    putInt32(out, static_cast<std::int32_t>(CgfMagic));
    putInt32(out, metrics.EmWidth);
    putInt32(out, metrics.EmHeight);
    putInt32(out, metrics.GlyphOriginX);
    putInt32(out, metrics.GlyphOriginY);
    putInt32(out, metrics.LetterGap);
    putInt32(out, metrics.UnderlineY);
    out.push_back(static_cast<char>(metrics.StrokeFont));
    for (const auto& glyph : glyphs) {
        if (!glyph) {
            putInt32(out, 0);
            continue;
        }
        putInt32(out, 1);
        // Both counts must equal the lengths of the lists written below, or the reader would lose
        // its place for every later glyph.
        putInt32(out, glyph->PointCount());
        putInt32(out, glyph->StrokeCount());
        putInt32(out, glyph->Advance);
        for (const auto& p : glyph->Points) {
            putInt32(out, p[0]);
            putInt32(out, p[1]);
        }
        for (std::int32_t length : glyph->StrokeLengths) putInt32(out, length);
    }
    return out;
}
