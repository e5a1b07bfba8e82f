// The text-import wizard's staging.
#include "exchange/ewmapa/importwizard.h"

#include <charconv>
#include <cmath>
#include <map>

#include "core/edits/importedits.h"
#include "core/edits/maptexts.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "platform/text/codepage.h"

namespace kavro::exchange::ewmapa {

using kavro::db::DbError;
using kavro::db::FieldType;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::TableDef;
using kavro::db::Value;

namespace {

std::string trimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

// A row too short for column i counts as 0, the same as text that is not wholly a finite number.
double numberOr0(const std::vector<std::string>& row, std::size_t i) {
    if (i >= row.size()) return 0;
    std::string_view t = row[i];
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(v) ? v : 0;
}

}  // namespace

// With ";" the line "a;;b" gives "a", "", "b", and with merge "a", "b". An empty last field is
// dropped in both modes: "a;" gives just "a". Without a separator the whole line is one field.
std::vector<std::string> SplitLine(std::string_view line, std::string_view sep, bool merge) {
    std::vector<std::string> out;
    if (sep.empty()) {
        if (!line.empty()) out.emplace_back(line);
        return out;
    }
    std::string field;
    // Starting as if a separator had just passed makes merge swallow separators at the start of
    // the line too.
    bool previousSeparator = true;
    for (std::size_t i = 0; i < line.size();) {
        if (line.compare(i, sep.size(), sep) == 0) {
            if (!merge || !previousSeparator) out.push_back(field);
            field.clear();
            previousSeparator = true;
            i += sep.size();
            continue;
        }
        field += line[i++];
        previousSeparator = false;
    }
    if (!field.empty()) out.push_back(field);
    return out;
}

// Column 0 of each row holds the whole line, so field k of the file, counted from 1, sits at index
// k. Rebuild relies on this shift.
ParsedGrid ParseLines(std::string_view text, std::string_view sep, bool merge, bool header) {
    ParsedGrid g;
    g.Captions.push_back("Kolumna_0");
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find('\n', pos);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = next;
        // Skipped before header is cleared below, so blank lines at the top do not use up the
        // header: the first line with content supplies it.
        if (line.empty() || line == "\f") continue;
        const std::vector<std::string> fields = SplitLine(line, sep, merge);
        // Captions grow with the widest line so far. The header "Nr;X" gives Kolumna_0, Nr, X; a
        // later line of three fields adds Kolumna_3. The k - 1 undoes the shift made by column 0.
        while (g.Captions.size() < fields.size() + 1) {
            const std::size_t k = g.Captions.size();
            g.Captions.push_back(header && !fields[k - 1].empty() ? fields[k - 1] : "Kolumna_" + std::to_string(k));
        }
        if (!header) {
            std::vector<std::string> row{std::string(line)};
            row.insert(row.end(), fields.begin(), fields.end());
            g.Rows.push_back(std::move(row));
        }
        header = false;
    }
    return g;
}

// Both staging tables live in memory and are joined by Id_O. It is unique in Objects; in Points it
// repeats for each vertex, and Field1Index lets StoreObjects pick out one object's vertices.
TObjectsImportClass::TObjectsImportClass(Ttabele& table) : table_(table) {
    TableDef o;
    o.fields = {{"Id_O", FieldType::Int32}, {"Numer", FieldType::Text, 50}, {"Warstwa", FieldType::Int32},
                {"x_etykiety", FieldType::Float}, {"y_etykiety", FieldType::Float}};
    o.indexes = {kavro::db::primaryIndex("Id_O", "Id_O")};
    Objects = Table::createInMemory(o);
    TableDef p;
    p.fields = {{"Id_O", FieldType::Int32}, {"numer", FieldType::Text, 100}, {"X", FieldType::Float}, {"y", FieldType::Float}};
    p.indexes = {kavro::db::secondaryIndex("Field1Index", "Id_O")};
    Points = Table::createInMemory(p);
}

void TObjectsImportClass::Clear() {
    for (Table* t : {&Objects, &Points}) {
        t->setIndex("");
        // There is no step to the next row: the loop counts on a delete leaving the cursor on a
        // remaining row.
        for (t->first(); t->hasCurrent() && !t->isEmpty();) t->deleteRow();
    }
}

// A block is a number row, a label row (x, y), a count row and then that many vertex rows (number,
// X, Y). Earlier staging is cleared first. The returned messages count grid rows from 1, which
// differ from file lines where blank lines or a header were left out.
std::vector<std::string> TObjectsImportClass::Rebuild(const ParsedGrid& grid) {
    Clear();
    std::vector<std::string> dropped;
    std::int32_t staging = 1;
    const auto& rows = grid.Rows;
    auto field = [&](std::size_t r, std::size_t f) { return f < rows[r].size() ? rows[r][f] : std::string(); };
    for (std::size_t r = 0; r < rows.size();) {
        if (rows[r].empty() || rows[r][0].empty()) {
            ++r;
            continue;
        }
        const std::size_t start = r;  // the block's number row
        const std::string number = field(r, 1);
        // The label and count rows must both exist. With 5 rows, a block starting at index 3 would
        // need index 5, so it is dropped; no later block could fit either, hence the break.
        if (r + 2 >= rows.size()) {
            dropped.push_back("wiersz " + std::to_string(start + 1) + ": blok " + number + " bez liczby punktów");
            break;
        }
        const double lx = numberOr0(rows[r + 1], 1), ly = numberOr0(rows[r + 1], 2);
        const std::string countText = field(r + 2, 1);
        long long n = 0;
        const auto cr = std::from_chars(countText.data(), countText.data() + countText.size(), n);
        // The count must be a plain whole number: "4.0", "+4" and "-1" all drop the block. Zero
        // passes and stages an object without vertices, which StoreObjects skips.
        if (countText.empty() || cr.ec != std::errc() || cr.ptr != countText.data() + countText.size() || n < 0) {
            dropped.push_back("wiersz " + std::to_string(r + 3) + ": liczba punktów \"" + countText +
                              "\" nie jest liczbą całkowitą, blok " + number + " pominięto");
            // On to the next block: past the vertex rows (three fields and more).
            r += 3;
            while (r < rows.size() && rows[r].size() > 3) ++r;
            continue;
        }
        r += 3;
        std::size_t read = 0;
        // The second condition stops a count larger than the rows left; the object is then staged
        // with the vertices that were there.
        for (; read < static_cast<std::size_t>(n) && r < rows.size(); ++read, ++r) {
            Points.append();
            Points.field("Id_O").setInteger(staging);
            Points.field("numer").setString(field(r, 1));
            Points.field("X").setFloat(numberOr0(rows[r], 2));
            Points.field("y").setFloat(numberOr0(rows[r], 3));
            Points.post();
        }
        Objects.append();
        Objects.field("Id_O").setInteger(staging);
        Objects.field("Numer").setString(number);
        Objects.field("x_etykiety").setFloat(lx);
        Objects.field("y_etykiety").setFloat(ly);
        Objects.post();
        ++staging;
    }
    return dropped;
}

// Turns the staged objects into 'z' objects on layer nr, reusing map points by number and adding
// those not found. The caller must have run Rebuild first; the staging rows are only read here.
StoreResult TObjectsImportClass::StoreObjects(std::int32_t nr, const std::string& font, double size) {
    StoreResult result;
    try {
        // Maps a point number to its id and place. emplace keeps an existing key, so of several
        // points with one number the first read is used.
        std::map<std::string, std::pair<std::int32_t, std::pair<double, double>>> byNumber;
        {
            Table p = table_.Points.openAnother(OpenMode::ReadOnly);
            for (p.first(); p.hasCurrent() && !p.eof(); p.next())
                byNumber.emplace(p["Numer"].asString(),
                                 std::pair{static_cast<std::int32_t>(p["Id_p"].asInteger()),
                                           std::pair{p["X"].asFloat(), p["Y"].asFloat()}});
        }
        kavro::edits::ImportBatch batch(table_);
        Objects.setIndex("");
        std::vector<VertexEntry> v;
        for (Objects.first(); Objects.hasCurrent() && !Objects.eof(); Objects.next()) {
            const std::int32_t id = static_cast<std::int32_t>(Objects["Id_O"].asInteger());
            v.clear();
            Points.setIndex("Field1Index");
            Points.setRange({kavro::db::Value(id)}, {kavro::db::Value(id)});
            for (Points.first(); Points.hasCurrent() && !Points.eof(); Points.next()) {
                const std::string number = trimBlanks(Points["numer"].asString());
                const double x = Points["X"].asFloat(), y = Points["y"].asFloat();
                auto found = byNumber.find(number);
                if (found == byNumber.end()) {
                    // Written as negated "less than" so that NaN counts as missing too. The vertex
                    // is left out and the ring goes on without it.
                    if (!(x < kavro::store::NoValue) || !(y < kavro::store::NoValue)) continue;
                    kavro::edits::ImportedPoint np;
                    np.Number = number;
                    np.Snum = number;
                    np.X = x;
                    np.Y = y;
                    np.Code = 0;
                    // The new point joins the map at once, so the same number later in this ring
                    // or in another object reuses it and no second point is stored.
                    found = byNumber.emplace(number, std::pair{batch.StorePoint(np), std::pair{x, y}}).first;
                    ++result.Points;
                }
                // A vertex on an existing point takes that point's place.
                v.push_back({found->second.first, found->second.second.first, found->second.second.second, 0});
            }
            Points.cancelRange();
            // The repeated closing vertex is the ring's own.
            if (v.size() > 1 && v.front().PointId == v.back().PointId) v.pop_back();
            // Checked after the closing vertex is gone, so 1, 2, 1 is too short. New points stored
            // for a skipped ring stay in the batch and in the count.
            if (v.size() < 3 || v.size() > static_cast<std::size_t>(Ttabele::MaxVertices)) continue;
            const std::int32_t idO = batch.StoreObject('z', nr, v);
            ++result.Objects;
            const double lx = Objects["x_etykiety"].asFloat(), ly = Objects["y_etykiety"].asFloat();
            // Label coordinates that were missing or unreadable were staged as 0, so such an
            // object gets no label.
            if (lx > 0 && ly > 0) {
                kavro::edits::InsertText(table_, Objects["Numer"].asString(), font, lx, ly, size, 0, nr, idO, 'z', true, "n");
                ++result.Texts;
            }
        }
        batch.Commit();
        result.Done = true;
    } catch (const DbError& e) {
        table_.VertexCount = 0;
        // Drops the counts of work that was not committed; Done stays false and the message tells
        // why.
        result = {};
        result.Error = e.message();
    }
    return result;
}

}  // namespace kavro::exchange::ewmapa
