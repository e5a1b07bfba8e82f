// Reading shapefiles into a map.
#include <shapefil.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <unordered_map>

#include "core/datasets/datasetsupport.h"
#include "core/datasets/layerdatasets.h"
#include "core/edits/importedits.h"
#include "core/edits/importlayers.h"
#include "core/pointstore/pointstore.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "exchange/shp/dbfreader.h"
#include "exchange/shp/shpfiles.h"
#include "exchange/shp/shpsupport.h"
#include "exchange/shp/vertexpoints.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"

namespace kavro::exchange::shp {

using kavro::db::DbError;
using kavro::db::Field;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

namespace {

// Multipoints belong here, so a single shape can yield several stored points.
bool isPointType(int t) { return t == SHPT_POINT || t == SHPT_POINTZ || t == SHPT_POINTM || t == SHPT_MULTIPOINT ||
                                 t == SHPT_MULTIPOINTZ || t == SHPT_MULTIPOINTM; }
bool isLineType(int t) { return t == SHPT_ARC || t == SHPT_ARCZ || t == SHPT_ARCM; }
bool isPolygonType(int t) { return t == SHPT_POLYGON || t == SHPT_POLYGONZ || t == SHPT_POLYGONM; }
// The M types are left out: their extra value is a measure, not a height, so their vertices keep
// 1e20.
bool hasZ(int t) { return t == SHPT_POINTZ || t == SHPT_ARCZ || t == SHPT_POLYGONZ || t == SHPT_MULTIPOINTZ; }

// Signed area of a ring in the file's x, y: negative for a clockwise ring
// (an outer ring of a shapefile), positive for a hole.
double signedArea(const std::vector<ShpVertex>& ring) {
    double a = 0;
    for (std::size_t i = 0, n = ring.size(); i < n; ++i) {
        const ShpVertex& p = ring[i];
        // The modulo adds the edge from the last vertex back to the first. When the ring already
        // repeats its first vertex, that edge has no length and adds nothing.
        const ShpVertex& q = ring[(i + 1) % n];
        a += p.Y * q.X - q.Y * p.X;  // x = Y, y = X
    }
    // For the file points (0,0), (0,1), (1,1), (1,0), a clockwise unit square, the terms are 0,
    // -1, -1, 0 and the area is -1; the reverse order gives +1.
    return a / 2;
}

// A text of a value read as the Part reads numbers and codes.
std::string valueText(const DbfField& f, const DbfValue& v) {
    if (v.Null) return {};
    switch (f.Type) {
        case DbfField::Kind::Integer:
            // A column of whole numbers is printed as it is; one with decimals falls through and
            // is rounded like a double, so 12.6 gives "13" and 125.0 gives "125" without a decimal
            // point.
            if (f.Decimals == 0) return std::to_string(static_cast<long long>(v.Number));
            [[fallthrough]];
        case DbfField::Kind::Double: {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.0f", v.Number);
            return buf;
        }
        case DbfField::Kind::String: return v.Text;
        // Logical and other kinds give an empty text, which for a point number means that a
        // running one is used.
        default: return {};
    }
}


}  // namespace

// The main file decides success; without a readable attribute table the result is still true, with
// HasTable false and no records. On success no stored part is empty, and with a table the records
// match the shapes in number and the fields in width. ImportShapefile relies on this when it
// indexes both by the same shape number.
bool ReadShapefile(const std::string& fileName, ShpContents& out, std::string& error) {
    out = {};
    SAHooks hooks = MemoryFileHooks();
    SHPHandle h = SHPOpenLL(fileName.c_str(), "rb", &hooks);
    if (!h) {
        error = "Błąd w pliku SHP!";
        return false;
    }
    int count = 0, type = 0;
    double mins[4], maxs[4];
    SHPGetInfo(h, &count, &type, mins, maxs);
    // Type 0 is the null shape, so a file that declares it is turned down here too.
    if (count < 0 || type <= 0) {
        SHPClose(h);
        error = "Błąd w pliku SHP!";
        return false;
    }
    out.ShapeType = type;
    const bool z = hasZ(type);
    // The header's count alone does not set the memory taken: at most 2^20 places are reserved,
    // and the vector grows past that as shapes are really read.
    out.Shapes.reserve(static_cast<std::size_t>(std::min(count, 1 << 20)));
    for (int i = 0; i < count; ++i) {
        ShpShape s;
        SHPObject* o = SHPReadObject(h, i);
        if (o) {
            const int n = std::max(o->nVertices, 0);
            const bool pts = isPointType(type);
            // Point types have no part list to follow, and a shape without parts is taken as one
            // part holding all its vertices.
            const int parts = (pts || o->nParts < 1) ? 1 : o->nParts;
            for (int p = 0; p < parts; ++p) {
                // A part ends where the next begins, the last one at n: starts 0 and 4 with 10
                // vertices give 0 to 3 and 4 to 9. The clamps keep both ends inside the vertex
                // arrays and `to` not below `from`, so a start of 12 there gives an empty part,
                // which is dropped.
                int from = (pts || o->nParts < 1) ? 0 : o->panPartStart[p];
                int to = (pts || o->nParts < 1 || p + 1 >= o->nParts) ? n : o->panPartStart[p + 1];
                from = std::clamp(from, 0, n);
                to = std::clamp(to, from, n);
                std::vector<ShpVertex> part;
                part.reserve(static_cast<std::size_t>(to - from));
                for (int v = from; v < to; ++v) {
                    // The axes change places here: the file's y becomes X and its x becomes Y.
                    // signedArea undoes this to judge a ring's direction in the file's terms.
                    ShpVertex vx{o->padfY[v], o->padfX[v], 1e20};
                    if (z && o->padfZ) vx.Z = o->padfZ[v];
                    part.push_back(vx);
                }
                if (!part.empty()) s.Parts.push_back(std::move(part));
            }
            SHPDestroyObject(o);
        }
        // Stored even when the shape could not be read or has no parts; leaving it out would shift
        // later shapes against their attribute records.
        out.Shapes.push_back(std::move(s));
    }
    SHPClose(h);

    DbfTable table;
    if (!ReadDbfFile(fileName, table, out.Shapes.size())) return true;
    out.HasTable = true;
    out.Fields = std::move(table.Fields);
    out.Records = std::move(table.Records);
    // A table shorter than the shapes is filled up: 3 records for 5 shapes get two more, which the
    // next line gives a null for each field.
    out.Records.resize(out.Shapes.size());
    for (auto& rec : out.Records) rec.resize(out.Fields.size());
    return true;
}

std::string LayerNameOfFile(const std::string& fileName) {
    // Only the last extension goes, so "dir/plan.v2.shp" gives "plan.v2".
    return std::filesystem::path(fileName).stem().string();
}

std::string ImportNotes(const ShpImportResult& r) {
    std::string s;
    if (r.Holes > 0)
        s += "Otwory wielokątów zapisane jako osobne obiekty zamknięte: " + std::to_string(r.Holes) + "\n";
    if (r.CutParts > 0)
        s += "Obiekty skrócone do " + std::to_string(Ttabele::MaxVertices) +
             " wierzchołków: " + std::to_string(r.CutParts) + "\n";
    if (r.SkippedColumns > 0)
        s += "Pominięte pola atrybutów o niedozwolonych nazwach: " + std::to_string(r.SkippedColumns) + "\n";
    // Each note ends in a line break; the last one is dropped so that the message does not end in
    // an empty line.
    if (!s.empty()) s.pop_back();
    return s;
}

// Works in two stages. Changes of structure come first: the data set and its columns, and a new
// layer if it needs a set. Then one ImportBatch takes the points or objects and their rows up to
// Commit. `stored` links the stages' results, pairing each new id with the shape it came from, so
// that the rows find their attributes. A DbError ends up in Error with Imported false.
ShpImportResult ImportShapefile(Ttabele& table, const std::string& fileName, const std::string& layerName,
                                PointStoreSession& session, bool addLayer) {
    ShpImportResult result;
    ShpContents file;
    if (!ReadShapefile(fileName, file, result.Error)) return result;
    const int type = file.ShapeType;
    if (!isPointType(type) && !isLineType(type) && !isPolygonType(type)) {
        result.Error = "Nieobsługiwany typ pliku SHP: " + std::to_string(type);
        return result;
    }
    try {
        // The target layer.
        std::int32_t nr = -1;
        bool hasSet = false;
        {
            // A handle of its own, closed with this block before a layer may be added. The first
            // layer whose name matches without regard to case is taken; otherwise nr stays -1.
            Table opis = table.Opis.openAnother(OpenMode::ReadOnly);
            for (opis.first(); opis.hasCurrent();) {
                if (kavro::text::equalsNoCase(opis["Nazwa"].asString(), layerName)) {
                    nr = static_cast<std::int32_t>(opis["Nr"].asInteger());
                    hasSet = opis["Zbior"].asBool();
                    break;
                }
                opis.next();
                if (opis.eof()) break;
            }
        }
        if (nr < 0 && !addLayer) {
            result.Error = "Brak warstwy " + layerName;
            return result;
        }
        // The data set with a column for every attribute field: a change of
        // the set's structure, made before the rows' edit (a new layer with
        // it).
        std::vector<std::string> columnOf(file.Fields.size());
        // Without attributes no data set is made and no rows are written, and a new layer waits
        // until the batch is open.
        const bool attributes = file.HasTable && !file.Fields.empty();
        if (attributes) {
            // The set is found by the layer's number, so a new layer has to exist before the path
            // can be built.
            if (nr < 0) nr = kavro::edits::EnsureImportLayer(table, layerName);
            const std::string path = kavro::datasets::DataSetPath(table, nr);
            // The layer's flag is not enough: a layer marked as having a set whose file is gone
            // gets a new one.
            if (!hasSet || !std::filesystem::exists(path)) {
                if (!::CreateLayerDataSet(
                        table, nr, isPointType(type) ? kavro::datasets::PointSet : kavro::datasets::ObjectSet)) {
                    result.Error = "Nie można utworzyć zbioru danych warstwy " + layerName;
                    return result;
                }
            }
            for (std::size_t f = 0; f < file.Fields.size(); ++f) {
                const DbfField& field = file.Fields[f];
                if (!kavro::datasets::AcceptableFieldName(field.Name) ||
                    kavro::text::equalsNoCase(field.Name, "id_o")) {
                    ++result.SkippedColumns;
                    continue;
                }
                {
                    // Opened anew for each field, so columns added in earlier passes are seen, and
                    // closed with the block before AddDataSetField changes the same set.
                    Table set = Table::open(path, OpenMode::ReadOnly);
                    const int fi = set.fieldIndex(field.Name);
                    if (fi >= 0) {
                        // Takes the set's own spelling of the name, as the match need not be exact
                        // to the letter's case in the file.
                        columnOf[f] = set.fields()[static_cast<std::size_t>(fi)].name;
                        continue;
                    }
                }
                // Whole numbers get code 3, numbers with decimals 6, the rest keep 1. The width is
                // held between 1 and 4000.
                std::uint8_t code = 1;
                int size = std::clamp(field.Width, 1, 4000);
                if (field.Type == DbfField::Kind::Integer) code = field.Decimals == 0 ? 3 : 6;
                if (field.Type == DbfField::Kind::Double) code = 6;
                // On failure columnOf[f] stays empty, which is the sign for the row loop to pass
                // over this field; the import itself goes on.
                if (!::AddDataSetField(table, nr, field.Name, code, size)) {
                    ++result.SkippedColumns;
                    continue;
                }
                columnOf[f] = field.Name;
            }
        }
        // -1 means no such field. If several names match, the last one counts.
        int numberField = -1, codeField = -1;
        for (std::size_t f = 0; f < file.Fields.size(); ++f) {
            const std::string up = kavro::text::toUpper(file.Fields[f].Name);
            if (up == "NUMER") numberField = static_cast<int>(f);
            if (up == "KOD") codeField = static_cast<int>(f);
        }

        // (id, shape index) of every stored point or object, for its row.
        std::vector<std::pair<std::int32_t, std::size_t>> stored;
        std::vector<std::int32_t> ids;

        // The layer, the points, their layer or the objects, and the
        // data-set rows: one edit.
        // (A store batch left open is ended before.)
        if (isPointType(type)) BeginPointStore(session);
        // Opened after the point store's session and the changes of structure. An exception from
        // here on leaves the block without reaching Commit.
        kavro::edits::ImportBatch batch(table);
        if (nr < 0) nr = kavro::edits::EnsureImportLayer(table, layerName);
        if (attributes) batch.JoinDataSet(nr);
        if (isPointType(type)) {
            // Counts only the points that lack a number of their own: "5", "", "" are stored as
            // "5", "1", "2".
            std::int64_t running = 0;
            // The store's own batch ends inside the import's edit, also when
            // a point fails.
            struct EndStore {
                PointStoreSession& session;
                Ttabele& table;
                bool ended = false;
                ~EndStore() {
                    if (ended) return;
                    // Runs while another exception may be unwinding, and one leaving a destructor
                    // would end the program, so it is swallowed. `end` is declared after the batch
                    // and therefore goes first, which closes the store's work inside the edit.
                    try {
                        EndPointStore(session, &table);
                    } catch (...) {
                    }
                }
            } end{session, table};
            for (std::size_t i = 0; i < file.Shapes.size() && !session.StoreAborted; ++i) {
                std::size_t k = 0;
                for (const auto& part : file.Shapes[i].Parts)
                    for (const ShpVertex& v : part) {
                        // k runs over all parts of the shape. A multipoint with NUMER 12 and three
                        // vertices gives "12", then two running numbers; the code of KOD goes to
                        // all three.
                        const bool later = k++ > 0;  // a multipoint's further points take running numbers
                        PointRecord rec;
                        if (numberField >= 0 && i < file.Records.size() && !later)
                            rec.number = kavro::text::leftChars(
                                valueText(file.Fields[numberField], file.Records[i][numberField]), 15);
                        if (codeField >= 0 && i < file.Records.size())
                            rec.code = kavro::text::leftChars(
                                valueText(file.Fields[codeField], file.Records[i][codeField]), 10);
                        if (rec.number.empty()) rec.number = std::to_string(++running);
                        rec.X = v.X;
                        rec.Y = v.Y;
                        // Anything at or beyond 1e20 in size, and NaN too, becomes exactly 1e20,
                        // the value for no height.
                        rec.H = std::fabs(v.Z) < 1e20 ? v.Z : 1e20;
                        // Reset before each call, so that a point that was not stored cannot pass
                        // off the id of the one before it as its own.
                        table.LastPointId = -1;
                        StorePoint(session, rec, nullptr, &table);
                        if (session.StoreAborted) break;
                        if (table.LastPointId > 0) {
                            ids.push_back(table.LastPointId);
                            stored.push_back({table.LastPointId, i});
                            ++result.Points;
                        }
                    }
            }
            // Set before the call: if EndPointStore throws here, the destructor must not call it a
            // second time.
            end.ended = true;
            EndPointStore(session, &table);
        }

        if (isPointType(type)) {
            batch.MovePointsToLayer(ids, nr);
        } else {
            const char letter = isPolygonType(type) ? 'z' : 'o';
            // The distance at which a vertex takes an existing point: two decimals give 10^-2 =
            // 0.01.
            VertexPoints vertexPoints(table, batch, std::pow(10.0, -table.Options.XYDecimals));
            // The vertices of every part first, with the helper points they
            // need reserved; then those points in one go; then the objects.
            struct StoredPart {
                std::size_t shape;
                std::vector<VertexEntry> vertices;
            };
            std::vector<StoredPart> parts;
            for (std::size_t i = 0; i < file.Shapes.size(); ++i) {
                for (const auto& part : file.Shapes[i].Parts) {
                    // Counted only when the shape has several rings, so a lone ring drawn the
                    // wrong way round is not reported as a hole. The ring is still stored like any
                    // other.
                    if (letter == 'z' && part.size() >= 3 && signedArea(part) > 0 && file.Shapes[i].Parts.size() > 1)
                        ++result.Holes;
                    std::size_t n = part.size();
                    // A closed ring's repeated first vertex is no vertex of the object.
                    if (letter == 'z' && n > 1 && part.front().X == part.back().X && part.front().Y == part.back().Y)
                        --n;
                    // Tested after the closing vertex is gone, so a ring that fits without it is
                    // not reported as cut.
                    if (n > static_cast<std::size_t>(Ttabele::MaxVertices)) {
                        n = Ttabele::MaxVertices;
                        ++result.CutParts;
                    }
                    // An area needs three distinct places in the list and a line two: A B C A was
                    // reduced to three and stays, A B A to two and is left out, with no object and
                    // no row.
                    if (n < (letter == 'z' ? 3u : 2u)) continue;
                    StoredPart sp{i, {}};
                    sp.vertices.reserve(n);
                    for (std::size_t k = 0; k < n; ++k) {
                        double x = part[k].X, y = part[k].Y;
                        bool created = false;
                        // The id is provisional until WriteReserved has run; Resolve then replaces
                        // it in the loop over `parts`. Storing objects before that would tie them
                        // to ids that are not final.
                        const std::int32_t id = vertexPoints.Reserve(x, y, part[k].Z, created);
                        if (created) ++result.HelperPoints;
                        sp.vertices.push_back(VertexEntry{id, x, y, 0});
                    }
                    parts.push_back(std::move(sp));
                }
            }
            vertexPoints.WriteReserved();
            for (StoredPart& sp : parts) {
                for (VertexEntry& v : sp.vertices) v.PointId = vertexPoints.Resolve(v.PointId);
                const std::int32_t idO = batch.StoreObject(letter, nr, sp.vertices);
                // An object that got no id is neither counted nor given a row.
                if (idO > 0) {
                    stored.push_back({idO, sp.shape});
                    ++result.Objects;
                }
            }
        }

        // Data-set rows.
        if (attributes && !stored.empty()) {
            std::vector<kavro::edits::ImportBatch::DataSetRow> rows;
            rows.reserve(stored.size());
            for (const auto& [id, shape] : stored) {
                // Each stored id gets a row, even with no cells to fill. The parts of one shape,
                // or the points of a multipoint, repeat the same attributes under different ids.
                kavro::edits::ImportBatch::DataSetRow& row = rows.emplace_back();
                row.Id = id;
                std::vector<kavro::edits::DataSetCell>& cells = row.Cells;
                for (std::size_t f = 0; f < file.Fields.size(); ++f) {
                    if (columnOf[f].empty() || shape >= file.Records.size()) continue;
                    const DbfValue& v = file.Records[shape][f];
                    // A null adds no cell, so the column is simply not named for this row.
                    if (v.Null) continue;
                    switch (file.Fields[f].Type) {
                        case DbfField::Kind::Integer:
                            if (file.Fields[f].Decimals == 0)
                                cells.push_back({columnOf[f], Value(static_cast<long long>(v.Number))});
                            else
                                cells.push_back({columnOf[f], Value(v.Number)});
                            break;
                        case DbfField::Kind::Double: cells.push_back({columnOf[f], Value(v.Number)}); break;
                        case DbfField::Kind::String: cells.push_back({columnOf[f], Value(v.Text)}); break;
                        default: break;
                    }
                }
            }
            batch.WriteDataSetRows(nr, rows);
            result.Rows += static_cast<int>(rows.size());
        }
        batch.Commit();
        table.Points.setIndex(IndexOrEmpty(table.Points, "moj"));
        // Reached only after Commit. On an error the counters keep the values they had got to, so
        // they tell what was stored only when this is true.
        result.Imported = true;
    } catch (const DbError& e) {
        table.VertexCount = 0;
        result.Error = e.message();
    }
    return result;
}

}  // namespace kavro::exchange::shp
