// MIF files of a map's objects.
#include "exchange/mif/mif.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/edits/importedits.h"
#include "core/store/Ttabele.h"
#include "exchange/shp/vertexpoints.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"

namespace kavro::exchange::mif {

using kavro::db::DbError;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

namespace {

// Six decimals in plain notation, so 10.5 becomes 10.500000 and a large coordinate gets no
// exponent. snprintf cuts a value too long for the buffer instead of writing past it.
std::string fixed6(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return buf;
}

// Y goes first because MIF puts east before north: X 0, Y 10 is written as "10.000000 0.000000".
// ReadMifRegions swaps the pair back, so the two places must change together.
std::string vertexLine(const VertexEntry& v) { return fixed6(v.Y) + " " + fixed6(v.X) + "\r\n"; }

bool isDelimiter(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\0'; }

// True only if the whole word is one finite number. from_chars takes no leading plus, so it is
// stepped over first. The end check refuses "12abc", and the finite check refuses "inf" and "nan",
// which from_chars accepts. After a false the value in out means nothing.
bool readNumber(std::string_view w, double& out) {
    const char* b = w.data();
    const char* e = b + w.size();
    if (b != e && *b == '+') ++b;
    const auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

// Gives the index name in the table's own spelling, found without regard to case, or an empty
// string when the table has no such index.
std::string indexOr(const Table& t, std::string_view name) {
    for (const std::string& n : t.indexNames())
        if (kavro::text::equalsNoCase(n, name)) return n;
    return {};
}

}  // namespace

// The bounds use the same east, north order as the vertices: X from 1 to 2 and Y from 3 to 4 give
// (3.000000, 1.000000) (4.000000, 2.000000).
std::string MifHeader(const MapExtent& e) {
    return "Version 300\r\nCharset \"WindowsLatin2\"\r\nDelimiter \",\"\r\nCoordSys NonEarth Units \"m\" Bounds (" +
           fixed6(e.MinY) + ", " + fixed6(e.MinX) + ") (" + fixed6(e.MaxY) + ", " + fixed6(e.MaxX) +
           ")\r\nColumns 2\r\n  x Float\r\n  y Float\r\nData\r\n\r\n";
}

std::string MifPline(std::span<const VertexEntry> v) {
    std::string s = "Pline " + std::to_string(v.size()) + "\r\n";
    for (const VertexEntry& e : v) s += vertexLine(e);
    return s + "    Pen (1,2,0)\r\n";
}

std::string MifRegion(std::span<const VertexEntry> v) {
    char count[16];
    // The count includes the repeated first vertex, so four corners are written as "  5". Three is
    // the least width; longer counts simply take more room.
    std::snprintf(count, sizeof count, "%3zu", v.size() + 1);
    std::string s = std::string("Region 1\r\n") + count + "\r\n";
    for (const VertexEntry& e : v) s += vertexLine(e);
    // front() of an empty span is undefined, hence the test. ExportMif skips objects without
    // vertices before it gets here.
    if (!v.empty()) s += vertexLine(v.front());
    return s + "    Pen (1,2,0)\r\n    Brush (2,16777215,16777215)\r\n";
}

// The whole text is gathered in memory and written in one call at the end, so a database error on
// the way leaves the target file alone. Each object passes through the table's own vertex buffer,
// which loses what it held before.
MifExportResult ExportMif(Ttabele& table, const std::string& fileName, const MifExportRequest& req) {
    MifExportResult result;
    try {
        std::string out = MifHeader(table.GetMapExtent());
        Table opis = table.Opis.openAnother(OpenMode::ReadOnly);
        for (const std::string& name : req.Layers) {
            if (req.Stop && req.Stop()) break;
            // Stays -1 when no layer has the name. Such a name is passed over without an error,
            // and the export goes on with the next.
            std::int64_t nr = -1;
            for (opis.first(); opis.hasCurrent();) {
                if (kavro::text::equalsNoCase(opis["Nazwa"].asString(), name)) {
                    nr = opis["Nr"].asInteger();
                    break;
                }
                opis.next();
                if (opis.eof()) break;
            }
            if (nr < 0) continue;
            struct Item {
                std::int32_t idO, id;
                char typ;
            };
            // The objects to write are listed first and loaded afterwards, when the inner block
            // has already ended the life of o.
            std::vector<Item> items;
            {
                Table o = table.O.openAnother(OpenMode::ReadOnly);
                o.setIndex(indexOr(o, "war"));
                o.setRange({Value(), Value(nr)}, {Value(), Value(nr)});
                for (o.first(); o.hasCurrent();) {
                    const std::string typ = o["Typ"].asString();
                    // An empty Typ becomes 0, which is none of the four letters, so the object is
                    // left out.
                    const char c = typ.empty() ? 0 : typ[0];
                    if ((c == 'o' || c == 'd' || c == 'u' || c == 'z') &&
                        (!req.InRange || req.InRange(o["Min_x"].asFloat(), o["Min_y"].asFloat(),
                                                     o["Max_x"].asFloat(), o["Max_y"].asFloat())))
                        items.push_back({static_cast<std::int32_t>(o["Id_o"].asInteger()),
                                         static_cast<std::int32_t>(o["Id"].asInteger()), c});
                    o.next();
                    if (o.eof()) break;
                }
            }
            for (const Item& it : items) {
                // This break leaves only the current layer; the poll at the top of the layer loop
                // ends the rest. What was gathered until then is still written.
                if (req.Stop && req.Stop()) break;
                // An object that does not load or has no vertices is neither written nor counted.
                if (!table.LoadObject(it.idO, it.id, it.typ) || table.VertexCount < 1) continue;
                // A view into the table's buffer, good only until the next LoadObject.
                const std::span<const VertexEntry> v(table.Vertices.data(), static_cast<std::size_t>(table.VertexCount));
                if (it.typ == 'o') {
                    out += MifPline(v);
                    ++result.Plines;
                } else {
                    out += MifRegion(v);
                    ++result.Regions;
                }
            }
        }
        kavro::fs::writeFileAtomic(fileName, out);
        result.Done = true;
    } catch (const kavro::fs::FsError& e) {
        result.Error = std::string("Błąd pliku ") + fileName + ": " + e.what();
    } catch (const DbError& e) {
        result.Error = e.message();
    }
    // Reached after success and after either caught error, so the last object loaded does not stay
    // behind in the table's buffer.
    table.VertexCount = 0;
    return result;
}

// Once a line is taken, pos_ already stands at the start of the next one, while col_ and lineEnd_
// walk the taken line. The word is a view into the text, which has to outlive it.
bool MifTokens::Next(std::string_view& word) {
    constexpr std::size_t kLine = 255;
    for (;;) {
        if (!haveLine_) {
            if (pos_ >= text_.size()) return false;
            std::size_t end = text_.find('\n', pos_);
            const std::size_t next = end == std::string_view::npos ? text_.size() : end + 1;
            if (end == std::string_view::npos) end = text_.size();
            // Only the first 255 characters are used. Since pos_ moves to the line after, the rest
            // of a longer line is dropped, not read as another line.
            lineEnd_ = std::min(end, pos_ + kLine);
            col_ = pos_;
            // Empty lines are counted too, so the number agrees with the line in the file.
            ++line_;
            pos_ = next;
            haveLine_ = true;
        }
        while (col_ < lineEnd_ && isDelimiter(text_[col_])) ++col_;
        if (col_ >= lineEnd_) {
            haveLine_ = false;
            continue;
        }
        const std::size_t start = col_;
        while (col_ < lineEnd_ && !isDelimiter(text_[col_])) ++col_;
        word = text_.substr(start, col_ - start);
        return true;
    }
}

// Looks for the word Region and passes over everything else. The coordinates of a skipped region
// need no special handling, because they go by as ordinary words.
MifRegions ReadMifRegions(std::string_view text) {
    MifRegions out;
    MifTokens tokens(text);
    std::string_view w;
    bool pending = false;  // w holds a word not yet looked at
    int line = 0;          // of the region being read
    auto skip = [&](const std::string& why) {
        ++out.Skipped;
        out.SkippedWhat.push_back("wiersz " + std::to_string(line) + ": " + why);
    };
    for (;;) {
        if (!pending && !tokens.Next(w)) break;
        pending = false;
        if (!kavro::text::equalsNoCase(w, "Region")) continue;
        line = tokens.Line();
        if (!tokens.Next(w)) break;
        if (w != "1") {
            // A count of polygons other than one is a region this reader
            // does not take; any other word is no region.
            double polygons = 0;
            // "Region 3" is reported, while "Region Char(10)", a column definition, is not. In the
            // second case the word is looked at again, as it may itself be Region.
            if (readNumber(w, polygons) && polygons == std::floor(polygons) && polygons >= 0)
                skip("Region " + std::string(w) + " (obszar z kilku wielokątów lub z otworem)");
            else
                pending = true;
            continue;
        }
        if (!tokens.Next(w)) break;
        double n = 0;
        if (!readNumber(w, n) || n != std::floor(n)) {
            skip("Region 1, liczba punktów \"" + std::string(w) + "\"");
            // The word in place of the count may be the Region that starts the next block, so it
            // is kept for another look.
            pending = true;
            continue;
        }
        // The last of the n points repeats the first.
        const double vertices = n - 1;
        // A count of 5 gives 4 vertices; 4 gives the least allowed, 3; a count of 3 is refused.
        // The test is done on doubles, before the cast below, so a huge count cannot overflow an
        // int.
        if (vertices < 3 || vertices > Ttabele::MaxVertices) {
            skip("Region 1, punktów " + std::string(w));
            continue;
        }
        std::vector<std::pair<double, double>> region;
        bool broken = false;
        // Reads one pair fewer than the file announces. The closing point is not compared with the
        // first; it goes by later as ordinary words.
        for (int i = 0; i < static_cast<int>(vertices); ++i) {
            std::string_view a, b;
            double x = 0, y = 0;
            if (!tokens.Next(a) || !tokens.Next(b)) {
                broken = true;
                break;
            }
            if (!readNumber(a, x) || !readNumber(b, y)) {
                broken = true;
                w = b;
                pending = true;
                break;
            }
            // The first number in the file is the map's Y, so the pair is turned round to (X, Y).
            region.push_back({y, x});
        }
        if (broken) {
            skip("Region 1, niepełne współrzędne");
            continue;
        }
        out.Regions.push_back(std::move(region));
    }
    return out;
}

char LetterOfLayerKind(std::string_view typW) {
    if (typW == "u") return 'u';
    if (typW == "d") return 'd';
    return 'z';
}

// The file is parsed completely before the map is touched, and all its regions go into one batch
// with a single Commit. Callers have to go by Read: after a database error the counts may already
// be above zero although nothing was committed.
MifImportResult ImportMifFile(Ttabele& table, const std::string& fileName, std::int32_t layer, char letter) {
    MifImportResult result;
    std::optional<std::string> text;
    try {
        text = kavro::fs::readFile(fileName);
    } catch (const kavro::fs::FsError&) {
        text.reset();
    }
    if (!text) {
        result.Error = "Błąd pliku " + fileName;
        return result;
    }
    const MifRegions regions = ReadMifRegions(*text);
    result.Skipped = regions.Skipped;
    result.SkippedWhat = regions.SkippedWhat;
    try {
        kavro::edits::ImportBatch batch(table);
        // One step of the last decimal place of the map's coordinates: 2 decimals give 0.01.
        VertexPoints vp(table, batch, std::pow(10.0, -table.Options.XYDecimals));
        std::vector<VertexEntry> vertices;
        for (const auto& region : regions.Regions) {
            vertices.clear();
            for (auto [x, y] : region) {
                bool created = false;
                const std::int32_t id = vp.PointAt(x, y, 1e20, created);
                // Counts only points made new. A corner shared by two regions is created for the
                // first and found again for the second.
                if (created) ++result.HelperPoints;
                vertices.push_back(VertexEntry{id, x, y, 0});
            }
            if (batch.StoreObject(letter, layer, vertices) > 0) ++result.Objects;
        }
        batch.Commit();
        result.Read = true;
    } catch (const DbError& e) {
        table.VertexCount = 0;
        result.Error = e.message();
    }
    return result;
}

}  // namespace kavro::exchange::mif
