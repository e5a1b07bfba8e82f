/*
 * Builds a small map in an open table and later turns a project folder into text that can be
 * compared. The build runs in a fixed order, because each stage uses numbers handed out by an
 * earlier one: data-set files and layers, then points, then objects on those points, then texts
 * owned by the objects. Objects go through the table's own StoreObject, while layers, points and
 * texts are written field by field. The two checks at the end work on the files alone and share
 * one sorted list of them, so they also suit a folder that no table object has open.
 */
#include "core/store/testsupport/sweepmap.h"

#include <algorithm>
#include <filesystem>

#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "platform/db/table.h"

namespace kavro::store::testing {

namespace {

using kavro::db::Table;
using kavro::db::Value;

// Hands the entries over through the table's shared vertex buffer and returns the Id_o of the
// stored object. The entries must fit into Vertices, as their number is not checked here.
std::int32_t store(Ttabele& t, char typ, const std::vector<VertexEntry>& entries, std::int32_t layer,
                   bool dataSet = false) {
    for (std::size_t i = 0; i < entries.size(); ++i) t.Vertices[i] = entries[i];
    // Has to match the entries just written, since the buffer may still hold those of a longer
    // object behind them.
    t.VertexCount = static_cast<int>(entries.size());
    double area = 0;
    return t.StoreObject(-1, layer, 257, typ, dataSet, area);
}

// For objects whose vertices are all grid points. The points must be stored already, because at()
// takes their Id_p from m.ids, which starts out as zeros.
std::int32_t storeOn(Ttabele& t, const SweepMap& m, char typ, std::initializer_list<int> points, std::int32_t layer,
                     bool dataSet = false) {
    std::vector<VertexEntry> e;
    for (int k : points) e.push_back(m.at(k));
    return store(t, typ, e, layer, dataSet);
}

// `nr` serves as the layer's number and as its place in the order.
void addLayer(Ttabele& t, std::int32_t nr, const char* name, const char* typW, bool zbior, bool typZ) {
    Table& opis = t.Opis;
    opis.append();
    opis.field("Nr").setInteger(nr);
    opis.field("Nazwa").setString(name);
    opis.field("Typ_w").setString(typW);
    opis.field("Zbior").setBool(zbior);
    opis.field("Typ_z").setBool(typZ);
    // Set only for the point layer, whose data set 4.db has a column of this name.
    opis.field("N_n").setString(typZ ? "numer" : "");
    opis.field("Widoczna").setBool(true);
    opis.field("Wybieralna").setBool(true);
    opis.field("Edytowalna").setBool(true);
    opis.field("Kolej").setInteger(nr);
    opis.post();
}

// An owner of 0 with an empty kind makes a free text.
void addText(Ttabele& t, std::int32_t layer, double x, double y, const char* text, std::int32_t owner,
             const char* kind) {
    Table& n = t.N;
    n.append();
    n.field("Warstwa").setInteger(layer);
    n.field("X").setFloat(x);
    n.field("Y").setFloat(y);
    n.field("W").setFloat(2.5);
    n.field("D").setFloat(0);
    n.field("Kat").setInteger(0);
    n.field("Napis").setString(text);
    n.field("Font").setString("Arial");
    // The extent is a fixed 2 units to each side of the insertion point, not measured from the
    // text.
    n.field("Max_x").setFloat(x + 2);
    n.field("Max_y").setFloat(y + 2);
    n.field("Min_x").setFloat(x - 2);
    n.field("Min_y").setFloat(y - 2);
    n.field("Id_o").setInteger(owner);
    n.field("Typ_o").setString(kind);
    n.post();
}

}  // namespace

// Expects a newly opened table with its map; errors pass through and leave the map half filled.
SweepMap FillSweepMap(Ttabele& t) {
    SweepMap m;
    const std::string folder = t.MapFolder();
    {
        // The files are named after the layers they serve: 2.db for parcelLayer 2 and 4.db for
        // pointLayer 4.
        kavro::db::TableDef objects;
        objects.fields = {{"id_o", kavro::db::FieldType::Int32}, {"numer", kavro::db::FieldType::Text, 20}};
        objects.indexes = {kavro::db::primaryIndex("id_o", "id_o")};
        // Copied before "ozn" is added, so both sets share id_o and numer, but only the object set
        // has marks.
        kavro::db::TableDef points = objects;
        objects.fields.push_back({"ozn", kavro::db::FieldType::Bool});
        kavro::db::createTable(folder + "/2.db", objects);
        points.fields.push_back({"x", kavro::db::FieldType::Float});
        points.fields.push_back({"y", kavro::db::FieldType::Float});
        kavro::db::createTable(folder + "/4.db", points);
    }
    // In place of the layers that the first opening built from the codes.
    for (Table* rows : {&t.Opis, &t.Owik}) {
        rows->setIndex("");
        // There is no next() here: deleting the current row has to move the cursor on, or leave no
        // row and end the loop.
        for (rows->first(); rows->hasCurrent();) rows->deleteRow();
    }
    addLayer(t, m.lineLayer, "Linie", "", false, false);
    addLayer(t, m.parcelLayer, "Dzialki", "d", true, false);
    addLayer(t, m.useLayer, "Uzytki", "u", false, false);
    addLayer(t, m.pointLayer, "Punkty", "", true, true);
    m.pointCode = t.FindCodeId("PGR");
    // Without the code no owik row is written and the points of the point layer get Kod -1 like
    // the others. Their layer is set directly, so they still lie on it.
    if (m.pointCode >= 0) {
        t.Owik.append();
        t.CodeLayerFields.Kod->setInteger(m.pointCode);
        t.CodeLayerFields.Id_w->setInteger(m.pointLayer);
        t.Owik.post();
    }

    Table pointSet = Table::open(folder + "/4.db");
    for (int k = 1; k <= SweepMap::GridPoints; ++k) {
        const VertexEntry at = m.at(k);
        // Points 5, 6 and 8, that is (10,10), (10,20) and (20,10), also get a row in the data set.
        const bool onPointLayer = k == 5 || k == 6 || k == 8;
        Table& p = t.Points;
        p.append();
        p.field("Numer").setString(std::to_string(k));
        p.field("x").setFloat(at.X);
        p.field("y").setFloat(at.Y);
        p.field("h").setFloat(NoValue);
        p.field("Kod").setInteger(onPointLayer ? m.pointCode : -1);
        p.field("pomoc").setInteger(0);
        p.field("warstwa").setInteger(onPointLayer ? m.pointLayer : m.lineLayer);
        p.field("Ozn").setBool(false);
        p.field("sort").setInteger(k);
        p.post();
        // Read after post(), when the row has its id. Slot 0 of ids stays unused, so that ids[k]
        // belongs to point "k".
        m.ids[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(p.rowId());
        if (onPointLayer) {
            pointSet.append();
            pointSet.field("id_o").setInteger(m.ids[static_cast<std::size_t>(k)]);
            pointSet.field("numer").setString(std::to_string(k));
            pointSet.field("x").setFloat(at.X);
            pointSet.field("y").setFloat(at.Y);
            pointSet.post();
        }
    }
    pointSet.close();
    {
        // A second handle, closed at the end of the block, takes the append instead of t.Points.
        Table points = t.Points.openAnother();
        m.helperPoint = AppendHelperPoint(points, 5, 15);
    }

    m.contour = storeOn(t, m, 'z', {1, 2, 5, 4}, m.lineLayer);
    // Uses store() directly, since the helper at (5,15) is not a grid point and at() cannot supply
    // it.
    m.polyline = store(t, 'o', {m.at(1), {m.helperPoint, 5, 15, 0}, m.at(9)}, m.lineLayer);
    storeOn(t, m, 'h', {2, 3, 6}, m.lineLayer);
    storeOn(t, m, 'b', {4, 7}, m.lineLayer);
    storeOn(t, m, 'a', {1, 5, 3}, m.lineLayer);
    storeOn(t, m, 'S', {7, 8, 9}, m.lineLayer);
    storeOn(t, m, 's', {4, 5, 6}, m.lineLayer);
    storeOn(t, m, 'w', {1, 9, 3, 7}, m.lineLayer);
    storeOn(t, m, 'l', {7, 9}, m.lineLayer);
    // The second entry carries id -1, as it names no point.
    m.circle = store(t, 'e', {m.at(5), {-1, 3, 0, 0}}, m.lineLayer);
    m.parcel = storeOn(t, m, 'd', {1, 2, 5, 4}, m.parcelLayer, true);
    // Runs 5 to 2 along the side that `parcel` runs 2 to 5, so the shared segment is met from both
    // directions.
    m.parcel2 = storeOn(t, m, 'd', {2, 3, 6, 5}, m.parcelLayer, true);
    m.landUse = storeOn(t, m, 'u', {4, 5, 8, 7}, m.useLayer);
    // The letter x is in neither list of the consistency check, which passes this object over.
    storeOn(t, m, 'x', {8, 9}, m.parcelLayer);

    addText(t, m.lineLayer, 5, 5, "kontur", m.contour, "z");
    {
        // A label of the polyline's middle vertex.
        Table o = t.O.openAnother(kavro::db::OpenMode::ReadOnly);
        // o.Id is the first vertex row and the rows of a chain are numbered on from it, so with
        // o.Id 5 the middle vertex is row 6.
        o.findKey({Value(m.polyline)});
        addText(t, m.lineLayer, 5, 15, "wierzcholek", static_cast<std::int32_t>(o.field("Id").asInteger()) + 1, "L");
    }
    addText(t, m.lineLayer, 15, 15, "wolny", 0, "");
    addText(t, m.parcelLayer, 3, 3, "dzialka", m.parcel, "d");
    // Flushed before returning, because the folder's files are copied and read from here on.
    t.FlushTables();
    return m;
}

namespace {

// The table files of the project, relative to it, in name order.
std::vector<std::string> tableFiles(const std::string& projectFolder) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(projectFolder)) {
        // Anything that is not a .db file is skipped, so other files in the folder do not affect
        // the digest.
        if (!e.is_regular_file() || e.path().extension() != ".db") continue;
        // Relative paths with forward slashes keep the digests of two copies in different folders
        // comparable.
        files.push_back(fs::relative(e.path(), projectFolder).generic_string());
    }
    // The directory iterator promises no order.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

std::string MapRowsDigest(const std::string& projectFolder) {
    std::string out;
    for (const std::string& file : tableFiles(projectFolder)) {
        // The heading makes an empty table count too: a table file that vanishes or appears
        // changes the digest.
        out += "== " + file + "\n";
        Table t = Table::open(projectFolder + "/" + file, kavro::db::OpenMode::ReadOnly);
        const int n = t.fieldCount();
        for (t.first(); t.hasCurrent();) {
            for (int i = 0; i < n; ++i) {
                const kavro::db::Field f = t.field(i);
                // A row with the values 7, null and A becomes "7|-|A".
                out += f.isNull() ? std::string("-") : f.asString();
                out += i + 1 < n ? '|' : '\n';
            }
            t.next();
            // eof() after next() ends the loop; the loop's own condition covers a table without
            // rows.
            if (t.eof()) break;
        }
    }
    return out;
}

std::vector<std::string> TableFileFaults(const std::string& projectFolder) {
    std::vector<std::string> faults;
    for (const std::string& file : tableFiles(projectFolder)) {
        // The check's answer is taken as text: whatever differs from "ok" is kept behind the
        // file's name.
        const std::string check = kavro::db::checkIntegrity(projectFolder + "/" + file);
        if (check != "ok") faults.push_back(file + ": " + check);
    }
    return faults;
}

}  // namespace kavro::store::testing
