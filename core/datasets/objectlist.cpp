/*
 * Reads a text list of objects and stores each one in a single layer, normally with a row in that
 * layer's data set. ImportObjectList refuses unusable input, reads the file, settles the layer and
 * its set, and only then walks the lines. ParseObjectListLine cuts a line into code and number,
 * IsObjectHeader tells whether it opens an object, and findPoint turns other lines into vertices.
 * These gather in one buffer, which endObject hands to the import batch. The batch is committed
 * only after the whole walk has succeeded.
 */
#include "core/datasets/objectlist.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/codes/tkodk.h"
#include "core/datasets/datasetsupport.h"
#include "core/datasets/layerdatasets.h"
#include "core/edits/importedits.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::datasets {

using kavro::db::DbError;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

namespace {

constexpr std::size_t kLineBytes = 100;
constexpr std::size_t kCodeBytes = 6;
constexpr std::size_t kNumberBytes = 11;
constexpr std::int32_t kBuildingGroup = 12;

const char* const kPointSetQuestion =
    "Na warstwie budynków istnieje już zbiór danych dla symboli. Dane o budynkach nie będą zapisane. Czy chcesz "
    "zmienic typ zbioru danych na obiekty ? (Operacja zniszczy dane o symbolach'";

std::string trimSpaces(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return std::string(s.substr(b, e - b));
}

// Cuts at byte limits are made before this conversion: code page 852 has one byte per character,
// so they cannot split a character as they could in UTF-8.
std::string fromFile(std::string_view bytes) { return kavro::text::toUtf8(bytes, kavro::text::CodePage::Cp852); }

// The lines of a file: split at LF, a CR before it dropped; a final line
// break ends the last line and starts none.
std::vector<std::string_view> splitLines(std::string_view text) {
    // "a\r\nb\r\n" gives "a" and "b", and an empty text gives no lines. The views point into
    // `text`, which must outlive them.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(start, nl - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = nl + 1;
    }
    return lines;
}

// Buildings (b) and objects of a picked layer (i) are both stored as z, although dataSetKindOf
// gives them different data sets.
char storedLetter(char kind) { return kind == 'd' ? 'd' : kind == 'u' ? 'u' : 'z'; }

int dataSetKindOf(char kind) {
    switch (kind) {
    case 'd': return ParcelSet;
    case 'u': return LandUseSet;
    case 'b': return BuildingSet;
    default: return ObjectSet;
    }
}

// The layer of the list, or nullopt after telling the user why there is none.
std::optional<std::int32_t> chooseLayer(Ttabele& table, char kind) {
    if (kind == 'i') {
        const LayerChooser& choose = ObjectListLayerChooser();
        // An unset chooser counts as -1, so it ends in the same message as a user who picked
        // nothing.
        const std::int32_t nr = choose ? choose(table) : -1;
        if (nr == -1) {
            kavro::ui::Message m;
            m.caption = "Błąd";
            m.text = "Nie wybrano warstwy. Import przerwany";
            m.icon = kavro::ui::Icon::Error;
            m.buttons = {kavro::ui::Button::Yes};
            m.escapeAnswer = kavro::ui::Button::Yes;
            kavro::ui::current().message(m);
            return std::nullopt;
        }
        return nr;
    }
    Table opis = table.Opis.openAnother(OpenMode::ReadOnly);
    opis.setIndex("");
    for (opis.first(); opis.hasCurrent();) {
        if (opis.field("Typ_w").asString() == std::string(1, kind))
            return static_cast<std::int32_t>(opis.field("Nr").asInteger());
        opis.next();
        if (opis.eof()) break;
    }
    kavro::ui::showInformation("Nie wybrano warstwy budynków");
    return std::nullopt;
}

// The point of a vertex line: the first of that number (compared byte for
// byte) whose code is `codeId`, otherwise the first of that number.
struct FoundPoint {
    std::int32_t Id = -1;
    double X = 0;
    double Y = 0;
};
// The range on the number narrows the search, so `points` must stand on its number index. A row
// with the right code returns at once; otherwise the scan runs to the end of the range and falls
// back on the first match. With a codeId of -1 no row counts as coded and the first match is the
// answer.
std::optional<FoundPoint> findPoint(Table& points, const std::string& number, std::int32_t codeId) {
    points.setRange({Value(number)}, {Value(number)});
    std::optional<FoundPoint> first;
    for (points.first(); points.hasCurrent();) {
        if (points.field("Numer").asString() == number) {
            FoundPoint p{static_cast<std::int32_t>(points.field("Id_p").asInteger()), points.field("x").asFloat(),
                         points.field("y").asFloat()};
            const bool coded = codeId != -1 && !points.field("Kod").isNull() && points.field("Kod").asInteger() == codeId;
            if (coded) return p;
            if (!first) first = p;
        }
        points.next();
        if (points.eof()) break;
    }
    return first;
}

}  // namespace

ObjectListLine ParseObjectListLine(std::string_view line) {
    ObjectListLine out;
    // The cut comes before the search for ";", so a line whose first ";" lies beyond byte 100 is
    // no item.
    if (line.size() > kLineBytes) line = line.substr(0, kLineBytes);
    if (line.empty() || line.front() == '#') return out;
    const std::size_t semi = line.find(';');
    if (semi == std::string_view::npos) return out;
    out.Item = true;
    // "EKLU; 12 ;x" gives Code "EKLU" and Number "12". The code is not trimmed, so " EKLU;12" does
    // not match a header code.
    out.Code = std::string(line.substr(0, std::min(semi, kCodeBytes)));
    std::string_view rest = line.substr(semi + 1);
    const std::size_t next = rest.find(';');
    if (next != std::string_view::npos) rest = rest.substr(0, next);
    // The 11 bytes are counted before trimming, so leading spaces use up part of the limit.
    out.Number = trimSpaces(rest.substr(0, std::min(rest.size(), kNumberBytes)));
    return out;
}

bool IsObjectHeader(char kind, std::string_view code, tkodk* codes) {
    switch (kind) {
    case 'd': return code == "EDZI" || code == "EAEW";
    case 'u': return code == "EKLU";
    // The escape ends after BD because Y is no hexadecimal digit; a letter from A to F there would
    // be read as part of it.
    case 'i': return code == "EU\xBDY";
    case 'b': {
        if (code == "(null)") return true;
        if (!codes || code.empty()) return false;
        // The lookup works on the caller's own `codes` object: it switches its index and
        // overwrites Current, so whoever relied on either must set it again. The group is read
        // only after FindKey has succeeded.
        codes->SetIndexfieldnames("kod_z");
        codes->Current = CodeRecord{};
        codes->Current.kod_z = fromFile(code);
        return codes->FindKey() && codes->Current.grupa == kBuildingGroup;
    }
    default: return false;
    }
}

LayerChooser& ObjectListLayerChooser() {
    static LayerChooser chooser;
    return chooser;
}

}  // namespace kavro::datasets

using namespace kavro::datasets;
using kavro::db::DbError;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

ObjectListResult ImportObjectList(Ttabele& table, const std::string& fileName, char kind) {
    ObjectListResult result;
    try {
        if (kind != 'd' && kind != 'u' && kind != 'b' && kind != 'i') {
            ReportError(std::string("Nieznany rodzaj listy obiektów: ") + kind + ". Import przerwany");
            return result;
        }
        if (!RequireMap(table)) return result;
        if (table.Points.isReadOnly() || table.O.isReadOnly()) {
            ReportError("Tabela " + table.TableName() + " jest otwarta tylko do odczytu. Import przerwany");
            return result;
        }
        // The file is read before anything is asked or changed.
        std::optional<std::string> text;
        // A failed read becomes an empty optional, which is not the same as an empty file: that
        // one passes, has no lines and ends as an import of 0 objects.
        try {
            text = kavro::fs::readFile(fileName);
        } catch (const kavro::fs::FsError&) {
            text.reset();
        }
        if (!text) {
            ReportError("Nie można otworzyć pliku " + fileName + ". Import przerwany");
            return result;
        }

        const std::optional<std::int32_t> chosen = chooseLayer(table, kind);
        if (!chosen) return result;
        const std::int32_t nr = *chosen;
        LayerRow layer;
        if (!ReadLayer(table, nr, layer)) return result;

        const int setKind = dataSetKindOf(kind);
        bool writeRows = true;
        // The set has to exist before the walk, because endObject writes a row into it for each
        // object. Both the layer's flag and the table on disk are tested, so a flag without its
        // table also leads to a new set.
        if (!layer.Zbior || !kavro::db::tableExists(DataSetPath(table, nr))) {
            if (!CreateLayerDataSet(table, nr, setKind)) return result;
        } else if (layer.Typ_z) {
            kavro::ui::Message m;
            m.caption = "Informacja";
            m.text = kPointSetQuestion;
            m.icon = kavro::ui::Icon::Information;
            m.buttons = {kavro::ui::Button::Yes, kavro::ui::Button::No};
            m.escapeAnswer = kavro::ui::Button::No;
            if (kavro::ui::current().message(m) == kavro::ui::Button::Yes) {
                if (!CreateLayerDataSet(table, nr, setKind)) return result;
            } else {
                writeRows = false;
            }
        }
        // CreateLayerDataSet rewrites the layer row, so it is read again: endObject takes the
        // field names N_n and N_p from this copy, and old names would not fit the new set.
        if (writeRows && !ReadLayer(table, nr, layer)) return result;

        // A cursor of its own, so that the ranges set by findPoint do not move or narrow
        // table.Points.
        Table points = table.Points.openAnother(OpenMode::ReadOnly);
        points.setIndex(IndexNamed(points, "numer"));

        kavro::edits::ImportBatch batch(table);

        const char letter = storedLetter(kind);
        bool inObject = false;  // a header was read
        std::string headerCode, headerNumber, firstNumber;
        bool haveFirst = false;
        int dropped = 0;
        std::vector<VertexEntry> vertices;
        std::vector<kavro::edits::DataSetCell> cells;

        // Stores the gathered vertices under the current header and empties the buffer. Without
        // vertices it stores and counts nothing, so it may be called at every possible end. It
        // leaves inObject set: vertex lines that follow a closed outline without a new header
        // begin another object with the same code and number.
        const auto endObject = [&] {
            haveFirst = false;
            if (vertices.empty()) return;
            double area = 0;
            const std::int32_t idO = batch.StoreObject(letter, nr, vertices, &area);
            vertices.clear();
            ++result.Objects;
            if (!writeRows) return;
            cells.clear();
            if (!layer.N_n.empty()) cells.push_back({layer.N_n, Value(fromFile(headerNumber))});
            // N_p is empty for a set without an area field, such as an object set; the area is
            // then not written.
            if (!layer.N_p.empty()) cells.push_back({layer.N_p, Value(area)});
            cells.push_back({"Kod", Value(fromFile(headerCode))});
            batch.WriteDataSetRow(nr, idO, cells);
        };

        const std::vector<std::string_view> lines = splitLines(*text);
        const auto clamped = [](std::size_t n) { return static_cast<int>(std::min<std::size_t>(n, 2147483647)); };
        kavro::ui::ProgressScope progress(clamped(lines.size()));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i % 64 == 0) progress.set(clamped(i));
            // splitLines adds no empty line after a final line break, so this is the last real
            // line, usually the repeated first point. It is not even parsed, so a header standing
            // here opens nothing.
            if (i + 1 == lines.size()) {  // the last line ends the object and adds nothing
                endObject();
                break;
            }
            const ObjectListLine line = ParseObjectListLine(lines[i]);
            if (!line.Item) continue;
            if (IsObjectHeader(kind, line.Code, table.Options.Codes)) {
                // The previous object must be stored before headerCode and headerNumber are
                // overwritten, or it would get the new header's values.
                endObject();
                inObject = true;
                headerCode = line.Code;
                headerNumber = line.Number;
                continue;
            }
            if (!inObject) continue;
            if (haveFirst && line.Number == firstNumber) {
                endObject();
                continue;
            }
            if (!haveFirst) {
                // The number is remembered before the point is looked up, so an object closes
                // properly even when its first point is missing from the point table.
                firstNumber = line.Number;
                haveFirst = true;
            }
            const std::optional<FoundPoint> p = findPoint(points, fromFile(line.Number), table.FindCodeId(fromFile(line.Code)));
            if (!p) {
                ++result.MissingVertices;
                continue;
            }
            // The buffer never grows past MaxVertices. The walk goes on after an overflow, but the
            // count makes the whole import fail below.
            if (vertices.size() >= static_cast<std::size_t>(Ttabele::MaxVertices)) {
                ++dropped;
                continue;
            }
            vertices.push_back(VertexEntry{p->Id, p->X, p->Y, 0});
        }
        // Thrown before Commit, so one object with too many vertices discards the objects already
        // handed to the batch as well.
        if (dropped > 0)
            throw DbError(DbError::Kind::Range, "Obiekt ma więcej niż " + std::to_string(Ttabele::MaxVertices) +
                                                    " wierzchołków. Import przerwany");
        batch.Commit();
        table.Points.setIndex(IndexNamed(table.Points, "moj"));
        // Set only after Commit; every earlier return leaves it false.
        result.Imported = true;
        if (result.MissingVertices > 0)
            kavro::ui::showWarning("Pominięto wierzchołki, których numerów nie ma w tabeli punktów: " +
                                   std::to_string(result.MissingVertices));
        return result;
    } catch (const DbError& e) {
        // The handler resets the table's vertex count and returns a fresh result, since `result`
        // may already count objects that were not kept.
        table.VertexCount = 0;
        ReportError(e.message());
        return ObjectListResult{};
    }
}
