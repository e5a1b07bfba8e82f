// EWMAPA GW vector files.
#include "exchange/ewmapa/gw.h"

#include <charconv>
#include <optional>
#include <cmath>

#include "core/edits/importedits.h"
#include "core/edits/importlayers.h"
#include "core/edits/maptexts.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"

namespace kavro::exchange::ewmapa {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Blank-separated tokens: a token runs up to the next blank, so one that no
// blank follows is empty.
std::vector<std::string_view> tokens(std::string_view line, std::size_t count) {
    // The result has exactly count entries, whatever the line holds, so callers may index up to
    // k[6] without a size check. Trailing blanks are trimmed on each pass and do not end a token:
    // "P 10 20 " gives "P", "10" and then empty ones.
    std::vector<std::string_view> out;
    std::string_view rest = line;
    for (std::size_t i = 0; i < count; ++i) {
        rest = trimmed(rest);
        const std::size_t b = rest.find(' ');
        if (b == std::string_view::npos) {
            out.emplace_back();
            rest = {};
        } else {
            out.push_back(rest.substr(0, b));
            rest.remove_prefix(b + 1);
        }
    }
    return out;
}

// from_chars takes no leading plus, hence the strip. The whole token must be consumed, so "12,5"
// gives 0 and not 12; "inf" parses but fails the finite test and gives 0 too.
double number(std::string_view t) {
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(v) ? v : 0;
}

// Same rules as number(), but a decimal point also stops the parse: "90" gives 90, "90.0" gives 0.
std::int32_t integer(std::string_view t) {
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    std::int32_t v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return r.ec == std::errc() && r.ptr == t.data() + t.size() ? v : 0;
}

std::string gwText(std::string_view bytes) { return kavro::text::toUtf8(bytes, kavro::text::CodePage::Cp1250); }

}  // namespace

// The order of the tests decides the kind: layer marker, then the byte 0xFE, then a quote, and
// whatever is left is a segment. A blank line therefore becomes a segment of zeros, which ReadFile
// skips.
std::vector<GwRecord> ReadGw(std::string_view bytes) {
    std::vector<std::string_view> lines;
    for (std::size_t pos = 0; pos < bytes.size();) {
        std::size_t end = bytes.find('\n', pos);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view l = bytes.substr(pos, end - pos);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        lines.push_back(l);
        pos = next;
    }
    std::vector<GwRecord> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view l = lines[i];
        GwRecord r;
        const std::string_view t = trimmed(l);
        if (t == "**" || t == "****") {
            r.What = GwRecord::Kind::Layer;
            // The name line is consumed here so that it is not read as a record of its own. A
            // marker on the last line leaves the name empty.
            if (++i < lines.size()) r.Name = gwText(trimmed(lines[i]));
        } else if (l.find('\xFE') != std::string_view::npos) {
            r.What = GwRecord::Kind::Point;
            const auto k = tokens(l, 7);
            r.X = number(k[1]);
            r.Y = number(k[2]);
            const std::string_view code = k[6];
            // Two bytes are cut from the front and one from the end: a token of 6 bytes keeps its
            // third to fifth. Cutting comes before the conversion because in code page 1250 one
            // byte is one character.
            r.Name = code.size() > 3 ? gwText(code.substr(2, code.size() - 3)) : std::string();
        } else if (l.find('"') != std::string_view::npos) {
            r.What = GwRecord::Kind::Text;
            const auto k = tokens(l, 7);
            r.X = number(k[1]);
            r.Y = number(k[2]);
            r.Height = number(k[3]);
            r.Angle = integer(k[4]);
            const std::string_view text = k[6];
            // Drops the first and last byte, the quotes of a quoted token; a bare pair of quotes
            // gives an empty text, which ReadFile does not store.
            r.Name = text.size() > 2 ? gwText(text.substr(1, text.size() - 2)) : std::string();
        } else {
            r.What = GwRecord::Kind::Segment;
            const auto k = tokens(l, 7);
            // Segment coordinates start at token 2, one later than those of points and texts.
            r.X = number(k[2]);
            r.Y = number(k[3]);
            r.X2 = number(k[4]);
            r.Y2 = number(k[5]);
        }
        out.push_back(std::move(r));
    }
    return out;
}

GwResult TEwMapaGW::ReadFile(const std::string& file) {
    GwResult result;
    layer_ = 1;
    std::optional<std::string> bytes;
    try {
        bytes = kavro::fs::readFile(file);
    } catch (const kavro::fs::FsError&) {
        bytes.reset();
    }
    if (!bytes) {
        result.Error = "Błąd pliku " + file;
        return result;
    }
    const std::vector<GwRecord> records = ReadGw(*bytes);
    try {
        kavro::edits::ImportBatch batch(table_);
        for (const GwRecord& r : records) {
            switch (r.What) {
                case GwRecord::Kind::Layer:
                    layerName_ = r.Name;
                    // A marker without a name leaves layer_ as it was, so the records after it go
                    // on to the previous layer.
                    if (r.Name.empty()) break;
                    layer_ = kavro::edits::EnsureImportLayer(table_, r.Name, 1);
                    ++result.Layers;
                    break;
                case GwRecord::Kind::Point: {
                    // One positive coordinate is enough for a point, while texts and segments need
                    // all of theirs positive. Numbers that could not be read are 0 and fail these
                    // tests.
                    if (!(r.X > 0 || r.Y > 0)) break;
                    kavro::edits::ImportedPoint p;
                    p.Layer = layer_;
                    p.X = r.X;
                    p.Y = r.Y;
                    p.Code = r.Name.empty() ? -1 : table_.FindCodeId(r.Name);
                    p.CodeToLayer = true;
                    batch.StorePoint(p);
                    ++result.Points;
                    break;
                }
                case GwRecord::Kind::Text:
                    if (!(r.X > 0 && r.Y > 0) || r.Name.empty()) break;
                    kavro::edits::InsertText(table_, r.Name, font_, r.X, r.Y, r.Height, r.Angle, layer_, 0, 0, true, "n");
                    ++result.Texts;
                    break;
                case GwRecord::Kind::Segment: {
                    if (!(r.X > 0 && r.Y > 0 && r.X2 > 0 && r.Y2 > 0)) break;
                    // The id -1 stands where a stored point's id would be: the ends carry their
                    // own coordinates and refer to no point.
                    const VertexEntry v[2] = {{-1, r.X, r.Y, 0}, {-1, r.X2, r.Y2, 0}};
                    batch.StoreObject('l', layer_, v);
                    ++result.Segments;
                    break;
                }
            }
        }
        batch.Commit();
        result.Read = true;
    } catch (const kavro::db::DbError& e) {
        table_.VertexCount = 0;
        // Clears the counts gathered before the failure, so the caller sees zeros, Read false and
        // the message.
        result = {};
        result.Error = e.message();
    }
    return result;
}

}  // namespace kavro::exchange::ewmapa
