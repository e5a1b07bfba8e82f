/*
 * Turns the bytes of a TANGO file into objects and builds such bytes from records. When reading,
 * the bytes are cut into lines, each A record collects the lines up to the next one, and finish
 * makes an object of them or a line in Skipped; fields stay views into the caller's bytes until
 * they become UTF-8 text or numbers. When writing, TangoWriter appends UTF-8 records to Out, and
 * Bytes converts the whole at the end. B, C and D records carry no reference to their object, so
 * they have to follow their A record directly.
 */
#include "exchange/tango/tangoformat.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/text/codepage.h"

namespace kavro::exchange::tango {

namespace {

std::string_view trimSpaces(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.remove_suffix(1);
    // The "\r" goes only at the end: lines are cut at "\n", so a CR LF file leaves it there. Tabs
    // stay.
    return s;
}

// The fields of a record after its letter: split on ",", each trimmed; the
// last one named takes the rest of the line. A field that begins with a
// double quote runs to the next one, commas included.
std::vector<std::string_view> fields(std::string_view line, std::size_t count, std::size_t quotedField) {
    // The result has exactly `count` entries, empty ones standing for fields the line lacks, so
    // callers index it without asking its size.
    std::vector<std::string_view> out;
    const std::size_t comma = line.find(',');
    std::string_view rest = comma == std::string_view::npos ? std::string_view{} : line.substr(comma + 1);
    bool more = comma != std::string_view::npos;
    while (out.size() < count) {
        if (!more) {
            out.emplace_back();
            continue;
        }
        std::string_view lead = rest;
        while (!lead.empty() && lead.front() == ' ') lead.remove_prefix(1);
        if (out.size() == quotedField && !lead.empty() && lead.front() == '"') {
            // The closing quote is the one a comma or the line's end follows.
            std::size_t close = std::string_view::npos;
            // Quotes inside the text are passed over: in "bez""cudzysłowu",oops the two middle
            // ones are followed by a quote and a letter, and only the last one by a comma. With no
            // closing quote found the field is split at commas like the others.
            for (std::size_t q = lead.find('"', 1); q != std::string_view::npos; q = lead.find('"', q + 1)) {
                const std::size_t after = lead.find_first_not_of(' ', q + 1);
                if (after == std::string_view::npos || lead[after] == ',') {
                    close = q;
                    break;
                }
            }
            if (close != std::string_view::npos) {
                // The quotes stay in the field; readText drops them.
                out.push_back(lead.substr(0, close + 1));
                const std::size_t next = lead.find(',', close + 1);
                more = next != std::string_view::npos;
                rest = more ? lead.substr(next + 1) : std::string_view{};
                continue;
            }
        }
        // With count 5, a B record's fifth field "0,7" stays one piece, which whole then refuses.
        if (out.size() + 1 == count) {
            out.push_back(trimSpaces(rest));
            more = false;
            continue;
        }
        const std::size_t next = rest.find(',');
        out.push_back(trimSpaces(rest.substr(0, next)));
        more = next != std::string_view::npos;
        rest = more ? rest.substr(next + 1) : std::string_view{};
    }
    return out;
}

double real(std::string_view s, double empty) {
    s = trimSpaces(s);
    if (s.empty()) return empty;
    // from_chars takes no leading "+", though files may hold one.
    if (s.front() == '+') s.remove_prefix(1);
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole field must be a finite number: "1.5m" gives `empty`, not 1.5.
    if (r.ec != std::errc{} || r.ptr != s.data() + s.size() || !std::isfinite(v)) return empty;
    return v;
}

bool whole(std::string_view s, std::int32_t& out) {
    s = trimSpaces(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    // A refused field may still have changed `out`: "12x" stores 12 and returns false. Callers
    // that go on after false therefore set their own value.
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

std::string utf8(std::string_view bytes) { return kavro::text::toUtf8(bytes, kavro::text::CodePage::Cp1250); }

// Works on the bytes before their conversion; the quote and "|" are single bytes in code page 1250
// too.
std::string readText(std::string_view field) {
    std::string out;
    for (char c : field) {
        if (c == '"') continue;
        if (c == '|')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

// An A record still being collected. Its views point into the bytes given to ReadTango and are
// valid only as long as those are.
struct Pending {
    bool open = false;
    int line = 0;
    std::string_view header;
    std::vector<std::string_view> body;
};

void finish(Pending& p, TangoFile& file) {
    if (!p.open) return;
    // Closed before the checks, so that a refused object is not taken up a second time. A refusal
    // drops its B, C and D records with it.
    p.open = false;
    const std::vector<std::string_view> a = fields(p.header, 5, std::string_view::npos);
    TangoObject o;
    o.Name = utf8(a[0]);
    std::int32_t type = 0;
    if (!whole(a[1], type)) {
        file.Skipped.push_back("wiersz " + std::to_string(p.line) + ": typ obiektu \"" + utf8(a[1]) +
                               "\" nie jest liczbą całkowitą");
        return;
    }
    if (type < 1 || type > 4) {
        file.Skipped.push_back("wiersz " + std::to_string(p.line) + ": typ obiektu " + std::to_string(type));
        return;
    }
    o.Type = type;
    if (!whole(a[2], o.Id)) o.Id = 0;
    for (std::string_view line : p.body) {
        // Clearing bit 0x20 makes a small letter a capital, so "b" counts as "B". The line is
        // never empty here, as ReadTango leaves blank ones out.
        const char kind = static_cast<char>(line.front() & ~0x20);
        if (kind == 'B') {
            // Tested before the vertex is added: 5117 are accepted, and the next one drops the
            // whole object instead of cutting it short.
            if (o.Points.size() >= kMaxVertices) {
                file.Skipped.push_back("wiersz " + std::to_string(p.line) + ": ponad " +
                                       std::to_string(kMaxVertices) + " wierzchołków");
                return;
            }
            const std::vector<std::string_view> b = fields(line, 5, std::string_view::npos);
            TangoVertex v;
            v.Number = utf8(b[0]);
            v.X = real(b[1], kNoValue);
            v.Y = real(b[2], kNoValue);
            v.H = real(b[3], kNoValue);
            if (!whole(b[4], v.Flag)) v.Flag = 0;
            o.Points.push_back(std::move(v));
        } else if (kind == 'C') {
            // Not split by fields, because values keep their commas: "C,Rodzaj = słup, drewniany"
            // gives the name "Rodzaj" and the value "słup, drewniany". Only the first "=" divides.
            const std::size_t comma = line.find(',');
            const std::size_t eq = line.find('=');
            if (comma == std::string_view::npos || eq == std::string_view::npos || eq < comma ||
                trimSpaces(line.substr(comma + 1, eq - comma - 1)).empty()) {
                ++file.UnnamedAttributes;
                continue;
            }
            o.Attributes.push_back(
                {utf8(trimSpaces(line.substr(comma + 1, eq - comma - 1))), utf8(trimSpaces(line.substr(eq + 1)))});
        } else if (kind == 'D') {
            // The text is field 1, the only one that may be quoted. Field 5 is not read; the
            // height is field 6.
            const std::vector<std::string_view> d = fields(line, 10, 1);
            TangoText t;
            t.Kind = utf8(d[0]);
            t.Text = utf8(readText(d[1]));
            t.X = real(d[2], kNoValue);
            t.Y = real(d[3], kNoValue);
            t.Grads = real(d[4], 0);
            t.Height = real(d[6], kNoValue);
            o.Texts.push_back(std::move(t));
        }
    }
    file.Objects.push_back(std::move(o));
}

}  // namespace

TangoFile ReadTango(std::string_view bytes) {
    TangoFile file;
    Pending p;
    int lineNo = 0;
    while (!bytes.empty()) {
        const std::size_t nl = bytes.find('\n');
        std::string_view line = bytes.substr(0, nl);
        bytes = nl == std::string_view::npos ? std::string_view{} : bytes.substr(nl + 1);
        // Blank lines count as well, so that the numbers in Skipped are those a text editor shows.
        ++lineNo;
        line = trimSpaces(line);
        if (line.empty()) continue;
        if ((line.front() & ~0x20) == 'A') {
            finish(p, file);
            p.open = true;
            p.line = lineNo;
            p.header = line;
            p.body.clear();
            continue;
        }
        // Before the first A record nothing is open, and the header's lines fall away here.
        if (p.open) p.body.push_back(line);
    }
    // No A record follows the last object, so it is finished here.
    finish(p, file);
    return file;
}

// 900 tenths: (90 + 90) x 10 / 9 = 200 grads.
double GradsOfTenths(std::int32_t tenths) { return (tenths / 10.0 + 90.0) * 10.0 / 9.0; }

std::int32_t TenthsOfGrads(double grads) {
    if (!std::isfinite(grads) || std::fabs(grads) > 1e9) return 0;
    // 150 grads: 135 - 90 = 45 degrees, 450 tenths. 0 grads gives -90 degrees, so -900, which
    // becomes 2700 below.
    const double degrees = std::fmod(grads * 0.9 - 90.0, 360.0);
    // The remainder is taken again after rounding, since 359.96 degrees rounds to 3600, which has
    // to be 0.
    std::int64_t t = std::llround(degrees * 10.0) % 3600;
    if (t < 0) t += 3600;
    return static_cast<std::int32_t>(t);
}

// The reverse of readText, except that a lone CR or LF also becomes "|" and so reads back as CR
// LF.
std::string TangoTextField(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') continue;
        if (c == '\r') {
            out += '|';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += '|';
        } else {
            out += c;
        }
    }
    return out;
}

std::string TangoValueField(std::string_view value) {
    std::string out;
    // Each character is replaced by itself, so a CR LF leaves two blanks.
    for (char c : value) out += (c == '\r' || c == '\n') ? ' ' : c;
    return std::string(trimSpaces(out));
}

// A field of A and B records: one line, no comma (which would end it).
std::string plainField(std::string_view s) {
    std::string out = TangoValueField(s);
    for (char& c : out)
        if (c == ',') c = '_';
    return out;
}

std::string TangoNumber(double v, int decimals) {
    // Written as "not less than" so that NaN gives an empty field too.
    if (!(v < kNoValue) || !std::isfinite(v)) return {};
    if (decimals < 0) decimals = 0;
    if (decimals > 9) decimals = 9;
    // Large negative values still get here: sign, 309 digits, point and 9 decimals make 320
    // characters.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    std::string s(buf, r.ptr);
    // -0.001 with two decimals would be "-0.00"; the sign is dropped when no digit other than 0 is
    // left.
    if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

void TangoWriter::Header(double scale, int zone) {
    Out += "[OPCJE]\r\nWersjaFormatu=1.00\r\nSystem=GEO-INFO V\r\nSkala=" + TangoNumber(scale, 0) +
           "\r\nUkład=65_S" + std::to_string(zone) + "\r\n\r\n[OBIEKTY]\r\n";
}

// An id of 0 or less is left empty, which reads back as 0. The blank line in front is skipped by
// the reader.
void TangoWriter::A(const std::string& name, int type, std::int32_t id, double value1, double value2) {
    Out += "\r\nA," + plainField(name) + "," + std::to_string(type) + "," + (id > 0 ? std::to_string(id) : "") +
           "," + TangoNumber(value1, 2) + "," + TangoNumber(value2, 2) + "\r\n";
}

void TangoWriter::B(const std::string& number, double x, double y, double h, std::int32_t flag) {
    Out += "B," + plainField(number) + "," + TangoNumber(x, XYDecimals) + "," + TangoNumber(y, XYDecimals) +
           "," + TangoNumber(h, HDecimals) + "," + std::to_string(flag) + "\r\n";
}

void TangoWriter::C(const std::string& name, const std::string& value) {
    std::string n;
    // A "=" in the name would end it early on reading. A comma may stay, as the reader looks for
    // the "=" only after the first one.
    for (char c : TangoValueField(name))
        if (c != '=') n += c;
    Out += "C," + n + "=" + TangoValueField(value) + "\r\n";
}

void TangoWriter::D(const std::string& kind, const std::string& text, double x, double y, double grads,
                    double field7, double height) {
    // The angle keeps four decimals whatever the coordinates have, so that
    // every tenth of a degree comes back.
    Out += "D," + plainField(kind) + ",\"" + TangoTextField(text) + "\"," + TangoNumber(x, XYDecimals) + "," +
           TangoNumber(y, XYDecimals) + "," + TangoNumber(grads, std::max(XYDecimals, 4)) + "," +
           TangoNumber(field7, XYDecimals) + "," + TangoNumber(height, XYDecimals) + ",,,1\r\n";
}

std::string TangoWriter::Bytes() const { return kavro::text::fromUtf8(Out, kavro::text::CodePage::Cp1250); }

}  // namespace kavro::exchange::tango
