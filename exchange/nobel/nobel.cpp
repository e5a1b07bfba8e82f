// Nobel points and objects files.
#include "exchange/nobel/nobel.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <unordered_map>

#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"

namespace kavro::exchange::nobel {

using kavro::db::DbError;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::store::NoValue;

namespace {

constexpr const char* kEol = "\r\n";

// Three decimals, rounded by snprintf: 250.125 gives "250.125" and -0.5 gives "-0.500".
std::string fixed3(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// Left-aligned in exactly w characters.
std::string left(std::string_view text, std::size_t w) {
    // Cuts and pads by characters, not bytes: "Ż" is two bytes in UTF-8 but takes one column, so w
    // = 5 adds four blanks. In CP1250 the letter is one byte and the columns still line up.
    std::string s = kavro::text::leftChars(text, w);
    const std::size_t n = kavro::text::lengthInChars(s);
    return n < w ? s + std::string(w - n, ' ') : s;
}

// Blanks also pad the columns, so those inside a value become underscores ("12 A" gives "12_A")
// and an empty value becomes the caller's marker.
std::string underscored(std::string s, const char* empty) {
    if (s.empty()) return empty;
    for (char& c : s)
        if (c == ' ') c = '_';
    return s;
}

std::string upper(std::string s) { return kavro::text::toUpper(s); }

}  // namespace

// The padded columns add up to 20 + 3*15 + 3*20 + 7*5 + 16 = 176. Final follows unpadded, so the
// line has 177 characters while Final is a single digit.
std::string FormatNobelPointLine(const NobelPointRecord& r, int& faults) {
    // Assigned, not added to, so the caller's earlier value is lost. The line is built even with a
    // fault, and dropping it is left to the caller.
    faults = r.Number.empty() ? 1 : 0;
    // Cutting to 15 before padding to 20 keeps at least five blanks between this column and the
    // next.
    std::string s = left(underscored(kavro::text::leftChars(r.Number, 15), "?"), 20);
    s += left(fixed3(r.X), 15) + left(fixed3(r.Y), 15) + left(fixed3(r.H), 15);
    for (const std::string* t : {&r.Text1, &r.Text2, &r.Text3}) s += left(underscored(kavro::text::leftChars(*t, 15), "_"), 20);
    for (std::uint16_t v : r.Ints) s += left(std::to_string(v), 5);
    s += left(fixed3(r.Real), 16) + std::to_string(r.Final);
    return s;
}

int WriteNobelObject(std::string& out, const NobelObjectRecord& r) {
    int faults = 0;
    // Looks just at the entry in the last counted position. ExportFiles counts the vertices but
    // adds entries for the points it found, so one lost point leaves that position missing. The
    // size test comes first and guards the index; a count of 0 passes.
    if (r.PointCount > 0 && (r.Points.size() < r.PointCount || r.Points[r.PointCount - 1u].Text.empty())) ++faults;
    if (r.DescriptionCount > 25) ++faults;
    // Leaves before the first append, so a refused record adds nothing to `out`. Both faults
    // together return 2.
    if (faults) return faults;
    out += std::to_string(r.Type) + kEol + "**" + kEol + kavro::text::leftChars(r.Name, 20) + kEol;
    // The number of description lines is not written; the second "**" marks their end. Lines
    // counted beyond the vector go out empty.
    for (std::size_t i = 0; i < r.DescriptionCount; ++i)
        out += (i < r.Description.size() ? kavro::text::leftChars(r.Description[i], 50) : std::string()) + kEol;
    out += std::string("**") + kEol + std::to_string(r.PointCount) + kEol;
    // An entry is 17 blanks and the number, padded to 40 characters, then the value. The last
    // entry ends after the padding, without a value.
    for (std::size_t k = 1; k <= r.PointCount; ++k) {
        const std::string text = k <= r.Points.size() ? kavro::text::leftChars(r.Points[k - 1].Text, 15) : std::string();
        out += left(std::string(17, ' ') + text, 40);
        if (k < r.PointCount) out += fixed3(k <= r.Points.size() ? r.Points[k - 1].Value : 0);
        out += kEol;
    }
    out += std::string(" ") + kEol;
    return 0;
}

std::function<std::int32_t(const std::string&)> CodeTypesFrom(const std::string& iniFile) {
    // Shared ownership lets the returned function, and its copies, use the map after this call has
    // ended.
    auto types = std::make_shared<std::map<std::string, std::int32_t>>();
    std::error_code ec;
    // With the error_code overload a failed check does not throw; it counts as no file, and the
    // returned function then gives 0 for every code.
    if (!iniFile.empty() && std::filesystem::exists(iniFile, ec)) {
        TBigIniFile ini(iniFile);
        TStrings keys;
        ini.ReadSection("kody", keys);
        // Upper-cased here and again at lookup, so "pgr=12" answers for "PGR". Of keys that differ
        // in case alone, the last one read stays.
        for (const std::string& key : keys) (*types)[upper(key)] = ini.ReadInteger("kody", key, 0);
    }
    return [types](const std::string& code) {
        const auto it = types->find(upper(code));
        return it == types->end() ? 0 : it->second;
    };
}

// Gathers the contents in memory and writes after the last row, so a database error while reading
// leaves the files on disk as they were. A stop ends the loops, but what was gathered is still
// written and Done is set.
ExportResult ExportFiles(Ttabele& t, const std::vector<ExportRow>& rows, const std::string& folder,
                         const std::function<std::int32_t(const std::string&)>& typeOfCode,
                         const std::function<bool()>& stop) {
    ExportResult result;
    std::map<std::string, std::string> files;  // path -> bytes, in the order first written
    // The map sorts by path; this list keeps the order of first use, with each path once, for
    // writing and for Written.
    std::vector<std::string> order;
    // The returned reference stays valid while other paths are added, because std::map does not
    // move its elements. `fresh` empties text gathered earlier in this run; a file already on disk
    // is not read.
    auto fileFor = [&](const std::string& target, bool fresh) -> std::string& {
        const std::string path = (std::filesystem::path(folder) / target).string();
        auto it = files.find(path);
        if (it == files.end()) {
            order.push_back(path);
            it = files.emplace(path, std::string()).first;
        } else if (fresh) {
            it->second.clear();
        }
        return it->second;
    };
    // Conversion waits until writing, since the column widths are counted on UTF-8 text.
    auto cp1250 = [](const std::string& s) { return kavro::text::fromUtf8(s, kavro::text::CodePage::Cp1250); };
    try {
        bool firstLayer = true;
        for (const ExportRow& row : rows) {
            if (stop && stop()) break;
            if (row.Points) {
                std::string& out = fileFor(row.Target, true);
                Table p = t.Points.openAnother(OpenMode::ReadOnly);
                for (p.first(); p.hasCurrent() && !p.eof(); p.next()) {
                    NobelPointRecord r;
                    r.Number = p["Numer"].asString();
                    // A null turns into NoValue, and whatever is not below NoValue is written as
                    // 0. NaN fails the comparison too and ends as 0.
                    auto value = [&](const char* f) {
                        const double v = p[f].isNull() ? NoValue : p[f].asFloat();
                        return v < NoValue ? v : 0.0;
                    };
                    r.X = value("X");
                    r.Y = value("Y");
                    r.H = value("H");
                    int faults = 0;
                    const std::string line = FormatNobelPointLine(r, faults);
                    if (r.Number.empty()) continue;
                    out += line + kEol;
                    ++result.Points;
                }
                continue;
            }
            std::int64_t nr = -1;
            {
                Table opis = t.Opis.openAnother(OpenMode::ReadOnly);
                for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next())
                    if (opis["Nazwa"].asString() == row.Layer) {
                        nr = opis["Nr"].asInteger();
                        break;
                    }
            }
            // Taken before the layer number is checked, so a row whose layer is not in Opis still
            // gets its file, and still uses up the first-layer turn that empties the buffer.
            std::string& out = fileFor(row.Target, firstLayer);
            firstLayer = false;
            if (nr < 0) continue;
            // Point numbers by Id_p.
            std::unordered_map<std::int32_t, std::string> numbers;
            {
                Table p = t.Points.openAnother(OpenMode::ReadOnly);
                // A deleted point has no entry here, which is how the vertex loop below notices
                // it.
                for (p.first(); p.hasCurrent() && !p.eof(); p.next())
                    numbers[static_cast<std::int32_t>(p["Id_p"].asInteger())] = p["Numer"].asString();
            }
            struct Item {
                std::int32_t IdO, Id;
                char Typ;
            };
            std::vector<Item> items;
            {
                Table o = t.O.openAnother(OpenMode::ReadOnly);
                o.setIndex("");
                for (o.first(); o.hasCurrent() && !o.eof(); o.next()) {
                    // hasField goes first because the table may lack "wyb"; where it exists, a row
                    // with text in it is skipped.
                    if (o["Warstwa"].asInteger() != nr || (o.hasField("wyb") && !o["wyb"].asString().empty())) continue;
                    const std::string typ = o["Typ"].asString();
                    items.push_back({static_cast<std::int32_t>(o["Id_o"].asInteger()),
                                     static_cast<std::int32_t>(o["Id"].asInteger()), typ.empty() ? '\0' : typ[0]});
                }
            }
            // Orders by type letter, then by Id_o, so 'o' objects precede 'z' objects whatever the
            // table order.
            std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
                return a.Typ != b.Typ ? a.Typ < b.Typ : a.IdO < b.IdO;
            });
            for (const Item& it : items) {
                if (stop && stop()) break;
                // An object that does not load or has no vertices is passed over without being
                // counted in LeftOut.
                if (!t.LoadObject(it.IdO, it.Id, it.Typ) || t.VertexCount < 1) continue;
                const bool closed = it.Typ == 'z' || it.Typ == 'd' || it.Typ == 'u' || it.Typ == 'b';
                NobelObjectRecord r;
                r.Type = closed ? 223 : 222;
                r.DescriptionCount = 4;
                r.Description.assign(25, std::string());
                // A closed object repeats its first vertex at the end: four vertices give a count
                // of 5.
                r.PointCount = static_cast<std::uint16_t>(t.VertexCount + (closed ? 1 : 0));
                for (int k = 0; k < t.VertexCount; ++k) {
                    const auto n = numbers.find(t.Vertices[static_cast<std::size_t>(k)].PointId);
                    if (n != numbers.end()) r.Points.push_back({n->second, 0});
                }
                if (closed) {
                    const auto n = numbers.find(t.Vertices[0].PointId);
                    // Added even when the first vertex has no point. With three vertices and the
                    // first lost, the loop adds two entries and this one makes three, against a
                    // count of 4, so the object is still left out.
                    r.Points.push_back({n != numbers.end() ? n->second : std::string(), 0});
                }
                if (WriteNobelObject(out, r) == 0) ++result.Objects;
                else ++result.LeftOut;
            }
            t.VertexCount = 0;
            Table p = t.Points.openAnother(OpenMode::ReadOnly);
            p.setIndex("");
            for (p.first(); p.hasCurrent() && !p.eof(); p.next()) {
                if (stop && stop()) break;
                if (p["Warstwa"].asInteger() != nr || p["Kod"].asInteger() <= 0) continue;
                NobelObjectRecord r;
                r.Type = typeOfCode ? typeOfCode(t.GetCodeText(static_cast<std::int32_t>(p["Kod"].asInteger()))) : 0;
                r.DescriptionCount = 1;
                r.Description.assign(25, std::string());
                r.PointCount = 1;
                r.Points.push_back({p["Numer"].asString(), 0});
                // A coded point with an empty number is a fault: nothing is written and no counter
                // changes.
                if (WriteNobelObject(out, r) == 0) ++result.CodedPoints;
            }
        }
        for (const std::string& path : order) {
            // A path enters Written after its write succeeds, so after a file error the list names
            // the files already replaced.
            kavro::fs::writeFileAtomic(path, cp1250(files[path]));
            result.Written.push_back(path);
        }
        result.Done = true;
    } catch (const kavro::fs::FsError& e) {
        result.Error = std::string("Błąd pliku: ") + e.what();
    } catch (const DbError& e) {
        result.Error = e.message();
    }
    // Repeated here for the paths that leave through a catch, so the caller's `t` does not keep
    // the vertices of the last exported object.
    t.VertexCount = 0;
    return result;
}

}  // namespace kavro::exchange::nobel
