/*
 * Decodes a GRF drawing from bytes and stores it in a map. ImportGrf collects the file name and
 * scale, ImportGrfFile reads the file, and ReadGrf checks the header before decoding the records.
 * Colour, style, size and angle numbers stay raw in the decoded drawing; ImportGrfFile translates
 * them through the small Grf functions. Decoding is complete before the table is handed over for
 * storing, so a refused file never gets that far.
 */
#include "exchange/grf/grf.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "core/edits/drawingimport.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::exchange::grf {

namespace {

using kavro::text::CodePage;

// Assembles the value byte by byte, so neither the host's byte order nor the alignment of p
// matters. The bytes are widened to unsigned first, because shifting a set top bit within a signed
// int would be trouble.
std::int32_t readInt32(const unsigned char* p) {
    const std::uint32_t v = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                            std::uint32_t(p[3]) << 24;
    return static_cast<std::int32_t>(v);
}

double readDouble(const unsigned char* p) {
    std::uint64_t v = 0;
    // Starts at the highest byte, so the first byte of the file ends up lowest.
    for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
}

// A length-prefixed text of at most `max` characters, as UTF-8.
std::string shortString(const unsigned char* p, std::size_t max, bool polish) {
    // The length byte may claim more than the field holds: 200 in a ten-character field is cut to
    // 10, which keeps the read inside the record.
    const std::size_t n = std::min<std::size_t>(p[0], max);
    std::string bytes(reinterpret_cast<const char*>(p + 1), n);
    // Replacement has to precede decoding, since the table yields code page 1250 bytes and not
    // UTF-8.
    if (polish) bytes = GrfPolishLetters(bytes);
    return kavro::text::toUtf8(bytes, CodePage::Cp1250);
}

struct Letter {
    char from;
    char to;  // code page 1250
};
// Each source is an ASCII character and each target lies above 0x7F, so a replaced letter cannot
// match another entry.
constexpr std::array kLetters{
    Letter{'!', '\xA5'}, Letter{']', '\xB9'}, Letter{'#', '\xCA'}, Letter{';', '\xEA'}, Letter{'@', '\xC6'},
    Letter{'^', '\xE6'}, Letter{'<', '\xD3'}, Letter{'|', '\xF3'}, Letter{'>', '\x8C'}, Letter{'}', '\x9C'},
    Letter{'$', '\xA3'}, Letter{'`', '\xB3'}, Letter{'[', '\xAF'}, Letter{'~', '\xBF'}, Letter{'"', '\x8F'},
    Letter{'\'', '\x9F'}, Letter{'&', '\xD1'}, Letter{'{', '\xF1'}};

void tellRefused(const std::string& fileName, const std::string& why) {
    kavro::ui::showError("Plik " + fileName + ": " + why + ". Import przerwany, nic nie zapisano.");
}

}  // namespace

double Real48ToDouble(const unsigned char* b) {
    // A zero exponent means zero whatever the other bytes hold; without this test they would
    // decode as a tiny non-zero number.
    if (b[0] == 0) return 0.0;
    // The mask takes the sign bit out of the fraction; it is applied at the end instead.
    std::uint64_t fraction = b[5] & 0x7F;
    for (int i = 4; i >= 1; --i) fraction = fraction << 8 | b[i];
    const double mantissa = 1.0 + std::ldexp(static_cast<double>(fraction), -39);
    const double value = std::ldexp(mantissa, int(b[0]) - 129);
    return (b[5] & 0x80) ? -value : value;
}

std::string GrfPolishLetters(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        for (const Letter& l : kLetters)
            if (c == l.from) {
                c = l.to;
                break;
            }
    return out;
}

double GrfTextHeight(int size) {
    switch (size) {
    case 0: return 1.5;
    case 1: return 2.5;
    case 2: return 3.5;
    case 3: return 5;
    case 4: return 7;
    case 5: return 10;
    default: return 2.5;
    }
}

std::string GrfColourLayer(int colour) {
    static const char* const names[] = {"", "Czarny", "Bialy", "Zolty", "Czerwony", "Zielony", "Blekitny", "Niebieski"};
    // The range test keeps a number outside the array from being used as an index.
    return colour >= 1 && colour <= 7 ? names[colour] : "";
}

std::int32_t GrfColourValue(int colour) {
    // Indexed by the same numbers as the names in GrfColourLayer, so the two arrays must stay in
    // step.
    static const std::int32_t values[] = {0x000000, 0x000000, 0xFFFFFF, 0x00FFFF, 0x0000FF, 0x008000, 0xFFFF00, 0xFF0000};
    return colour >= 1 && colour <= 7 ? values[colour] : 0;
}

std::int32_t GrfStyleLineType(int style) {
    switch (style) {
    case 2: return 9;
    case 3: return 2;
    case 4: return 1025;
    default: return 1;  // 1, and the styles the drawing gives no type for
    }
}

std::int32_t GrfTextAngle(double grads) {
    // A damaged record can hold any magnitude: whole turns are dropped
    // before the value would leave the field's range.
    if (std::abs(grads) > 1e6) grads = std::fmod(grads, 400.0);
    // 400 grads are 3600 tenths of a degree, hence the factor 9; the minus reverses the direction.
    // 100 grads give -900.
    return -static_cast<std::int32_t>(std::nearbyint(grads * 9));
}

std::optional<GrfDrawing> ReadGrf(std::string_view bytes, std::string* error) {
    const auto fail = [&](const std::string& why) -> std::optional<GrfDrawing> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (bytes.size() < HeaderBytes) return fail("plik krótszy niż nagłówek rysunku");
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // The counts are widened to 64 bits because the size computed from them can exceed 32 bits.
    const std::int64_t points = readInt32(data + 31), lines = readInt32(data + 35), texts = readInt32(data + 39);
    if (points < 0 || lines < 0 || texts < 0) return fail("ujemna liczba rekordów w nagłówku");
    // Two points and one line need 150 + 2 * 41 + 86 = 318 bytes. A longer file is accepted and
    // its tail ignored.
    const std::int64_t need = std::int64_t(HeaderBytes) + points * std::int64_t(PointBytes) +
                              lines * std::int64_t(LineBytes) + texts * std::int64_t(TextBytes);
    if (need > static_cast<std::int64_t>(bytes.size()))
        return fail("nagłówek zapowiada więcej rekordów (" + std::to_string(points) + " punktów, " +
                    std::to_string(lines) + " linii, " + std::to_string(texts) + " napisów) niż plik zawiera");
    GrfDrawing d;
    // Reserving comes after the size check, so a damaged count cannot ask for more records than
    // the file could hold.
    d.Points.reserve(static_cast<std::size_t>(points));
    d.Lines.reserve(static_cast<std::size_t>(lines));
    d.Texts.reserve(static_cast<std::size_t>(texts));
    const unsigned char* p = data + HeaderBytes;
    for (std::int64_t i = 0; i < points; ++i, p += PointBytes)
        d.Points.push_back(
            {shortString(p, 10, false), shortString(p + 35, 5, false), readDouble(p + 11), readDouble(p + 19),
             readDouble(p + 27)});
    for (std::int64_t i = 0; i < lines; ++i, p += LineBytes) {
        // The lowest three bits are the colour and the next three the style: 20 is colour 4, style
        // 2.
        const unsigned attr = unsigned(p[82]) | unsigned(p[83]) << 8;
        d.Lines.push_back({readDouble(p + 11), readDouble(p + 19), readDouble(p + 52), readDouble(p + 60),
                           int(attr & 7), int(attr >> 3 & 7)});
    }
    // The text field fills the record's end: one length byte at 80 plus 25 characters reaches 106.
    for (std::int64_t i = 0; i < texts; ++i, p += TextBytes)
        d.Texts.push_back({shortString(p + 80, 25, true), readDouble(p), readDouble(p + 8), Real48ToDouble(p + 24),
                           int(p[30])});
    return d;
}

std::optional<double> GrfScaleAnswer(const std::string& answer) {
    std::size_t b = 0, e = answer.size();
    while (b < e && answer[b] == ' ') ++b;
    while (e > b && answer[e - 1] == ' ') --e;
    double v = 0;
    const char* first = answer.data() + b;
    const char* last = answer.data() + e;
    // from_chars does not accept a leading plus, so it is skipped here.
    if (first != last && *first == '+') ++first;
    const auto r = std::from_chars(first, last, v);
    // The end pointer test refuses "500x", where a number is followed by something else; isfinite
    // refuses "inf" and "nan", which from_chars does parse.
    if (b == e || r.ec != std::errc{} || r.ptr != last || !std::isfinite(v)) return std::nullopt;
    return v < 1 ? 500.0 : v;
}

bool ImportGrfFile(Ttabele& table, const std::string& fileName, double scale, const std::string& font) {
    // Stays unset when reading throws an FsError, which the check below turns into the message.
    std::optional<std::string> bytes;
    try {
        bytes = kavro::fs::readFile(fileName);
    } catch (const kavro::fs::FsError&) {
    }
    if (!bytes) {
        tellRefused(fileName, "nie można odczytać pliku");
        return false;
    }
    std::string why;
    const std::optional<GrfDrawing> grf = ReadGrf(*bytes, &why);
    if (!grf) {
        tellRefused(fileName, why);
        return false;
    }
    kavro::edits::ImportedDrawing drawing;
    drawing.Font = font;
    drawing.Points.reserve(grf->Points.size());
    // Records are copied in file order, with each point's code text looked up as an id in the
    // table.
    for (const GrfPoint& p : grf->Points)
        drawing.Points.push_back({p.Number, table.FindCodeId(p.Code), p.X, p.Y, p.H});
    drawing.Segments.reserve(grf->Lines.size());
    for (const GrfLine& l : grf->Lines)
        drawing.Segments.push_back(
            {GrfColourLayer(l.Colour), GrfColourValue(l.Colour), GrfStyleLineType(l.Style), l.X1, l.Y1, l.X2, l.Y2});
    drawing.Texts.reserve(grf->Texts.size());
    for (const GrfText& t : grf->Texts)
        drawing.Texts.push_back({t.Text, t.X, t.Y, GrfTextHeight(t.Size), GrfTextAngle(t.Grads)});

    // The scale is set in the same edit: a drawing not stored keeps the old.
    drawing.Scale = scale;
    // Only a DbError becomes a message here; other exceptions pass on to the caller.
    try {
        kavro::edits::StoreImportedDrawing(table, drawing);
    } catch (const kavro::db::DbError& e) {
        tellRefused(fileName, e.message());
        return false;
    }
    return true;
}

bool ImportGrf(Ttabele& table, const std::function<std::string()>& chooseFile, const std::string& font) {
    if (!table.HasMap()) {
        kavro::ui::showInformation("Brak mapy");
        return false;
    }
    // Calling an empty std::function would throw, so a missing chooser counts as a cancelled one.
    const std::string fileName = chooseFile ? chooseFile() : std::string();
    if (fileName.empty()) return false;
    const std::optional<std::string> answer =
        kavro::ui::current().inputText("Ustawianie standartowej skali", "Podaj skale 1:", "500");
    if (!answer) return false;
    const std::optional<double> scale = GrfScaleAnswer(*answer);
    // An answer that is no number ends the import without a message, just as a cancelled prompt
    // does.
    if (!scale) return false;
    return ImportGrfFile(table, fileName, *scale, font);
}

}  // namespace kavro::exchange::grf
