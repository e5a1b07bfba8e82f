// Map edits broken off at their steps: the process killed there (right after
// every commit of a table file, and, without sanitizers, at a spread of
// other steps), or the disk
// full from there on. Whatever step it is, the map that is opened afterwards
// is consistent, every table file passes its integrity check, and the rows
// are those of before the edit or those of after it (a batch of points: of
// after any whole number of its points). One test per edit and fault, so
// that each runs as a test of its own. A full disk breaks one edit of each
// kind off at every step (in the build without sanitizers), the others at a
// spread; the build without sanitizers leaves out the steps the sanitizer
// build takes. The nightly sweeps
// (KAVRO_NIGHTLY_SWEEPS=1) take every step of every edit, for both faults.
// Every operation of core/edits that writes has a case here: the
// MapEditSweeps tests compare the headers' functions with the list of
// operations swept and the list of readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/edits/boundaryedits.h"
#include "core/edits/columnedits.h"
#include "core/edits/computationdrawing.h"
#include "core/edits/routedrawing.h"
#include "core/edits/contours.h"
#include "core/edits/constructionedits.h"
#include "core/edits/creator.h"
#include "core/edits/datasetedits.h"
#include "core/edits/displayrange.h"
#include "core/edits/divisionedits.h"
#include "core/edits/drawedits.h"
#include "core/edits/drawingimport.h"
#include "core/edits/elementstyles.h"
#include "core/edits/folderrows.h"
#include "core/edits/gridinsert.h"
#include "core/edits/importedits.h"
#include "core/edits/importlayers.h"
#include "core/edits/layercommands.h"
#include "core/edits/layeredits.h"
#include "core/edits/layerorder.h"
#include "core/edits/layeroverlay.h"
#include "core/edits/layerrows.h"
#include "core/edits/leaders.h"
#include "core/edits/mapcoordinates.h"
#include "core/edits/mapcopy.h"
#include "core/edits/maprepair.h"
#include "core/edits/mapscale.h"
#include "core/edits/maptexts.h"
#include "core/edits/measures.h"
#include "core/edits/meshedits.h"
#include "core/edits/objecteditorstore.h"
#include "core/edits/objectedits.h"
#include "core/edits/objectmoves.h"
#include "core/edits/oldtexts.h"
#include "core/edits/parcelring.h"
#include "core/edits/parceldivision.h"
#include "core/edits/pointchange.h"
#include "core/edits/pointedits.h"
#include "core/edits/plotdrawing.h"
#include "core/edits/pointhooks.h"
#include "core/edits/segmentrings.h"
#include "core/edits/segmentsplit.h"
#include "core/edits/sheetinsert.h"
#include "core/edits/slopes.h"
#include "core/edits/stairs.h"
#include "core/edits/vertexedits.h"
#include "core/pointstore/pointstore.h"
#include "core/pointtable/pointtablecontroller.h"
#include "core/pointtable/renumber.h"
#include "core/store/Tlisttabele.h"
#include "core/store/maptables.h"
#include "core/store/testsupport/mapconsistency.h"
#include "core/store/tablefiles.h"
#include "core/store/testsupport/sweepmap.h"
#include "core/store/tests/store_fixture.h"
#include "platform/db/testsupport/faults.h"
#include "platform/testsupport/sanitizers.h"

namespace {

namespace faults = kavro::db::faults;
using kavro::db::Table;
using kavro::db::Value;
using kavro::store::NoValue;
using kavro::store::testing::SweepMap;

// One edit to be broken off. edits() builds the list and sweep() picks one by position; run is
// then called on a fresh copy of the map for each stage by allowedStates(), once by countSteps()
// and once per chosen step by runOnce(). It must therefore do the same work each time, take its
// ids from the SweepMap or look them up, and throw when the edit did nothing.
struct Edit {
    // GoogleTest takes this as the parameter name of the instantiated suite, so it may hold
    // letters, digits and underscores and has to be unique over both groups. sweptOperations() and
    // sweptAtEveryStep() refer to cases by this exact spelling, so a rename has to be carried into
    // both.
    const char* key;  // the name of its tests
    // Free text for people: sweep() puts it into the failure trace and the forked child prints it
    // when the edit throws. Nothing looks it up.
    const char* name;
    // The whole edit, or its first `stage` parts where it has several.
    std::function<void(Ttabele&, const SweepMap&, int stage)> run;
    // How many parts the edit commits one by one. allowedStates() takes a digest after each of the
    // stages 0 to this number, so PointBatch with 5 has six permitted states. With 1 the map may
    // show the whole edit or none of it, and a state in between fails the sweep.
    int stages = 1;
    // Done before the edit and part of the state before it (what a caller
    // writes first, such as the point's new coordinates before MovePoint).
    std::function<void(Ttabele&, const SweepMap&)> prepare = nullptr;
};

// Fills the vertex buffer and stores a new object of `typ`.
void storeNew(Ttabele& t, char typ, const std::vector<VertexEntry>& entries, std::int32_t layer, bool dataSet = false) {
    // StoreObject gets no vertices as an argument: the buffer and VertexCount are its input. Both
    // are set here on each call, so entries left in the buffer by an earlier object lie beyond the
    // count. The buffer is not grown here, so the list must fit into it.
    for (std::size_t i = 0; i < entries.size(); ++i) t.Vertices[i] = entries[i];
    t.VertexCount = static_cast<int>(entries.size());
    // StoreObject takes the area by a variable, which has to exist even though no caller of this
    // helper wants the value.
    double area = 0;
    t.StoreObject(-1, layer, 257, typ, dataSet, area);
}

// Another table of the project whose layers are copied into the sweep's: the
// sweep map again, and a layer "Nowe" with a line on points 1 and 9.
void makeCopySource(Ttabele& t) {
    // Runs as the prepare step of CopyLayers. The order matters: the point table, then the folder
    // for the map files, then the map tables in it, and after that the table can be opened through
    // the list. A failure at any of these throws, so the sweep stops with a message and does not
    // compare states of a copy that had no source.
    const std::string folder = t.ProjectFolder();
    if (!CreatePointTable(folder, "Zrodlo")) throw std::runtime_error("no source table");
    std::filesystem::create_directories(folder + "/Zrodlo.map");
    if (!CreateMapTables(folder, "Zrodlo")) throw std::runtime_error("no source map");
    ScopedTable s(*t.TableList(), "Zrodlo");
    if (!s) throw std::runtime_error("the source table did not open");
    // The source gets the same content as the target, so the layer "Linie" exists in both tables,
    // while "Nowe", added below, exists in the source alone. CopyLayers asks for both names and so
    // meets a known and an unknown layer in one run.
    const SweepMap m = kavro::store::testing::FillSweepMap(*s);
    s->Opis.append();
    s->LayerFields.Nr->setInteger(5);
    s->LayerFields.Nazwa->setString("Nowe");
    s->LayerFields.Typ_w->setString("");
    s->LayerFields.Zbior->setBool(false);
    s->LayerFields.Typ_z->setBool(false);
    s->LayerFields.Widoczna->setBool(true);
    // Kolej is written only when the table has that field; the pointer is null otherwise.
    if (s->LayerFields.Kolej) s->LayerFields.Kolej->setInteger(5);
    s->Opis.post();
    // The one object of the new layer. CopyLayers checks that exactly one object was copied, so a
    // second object stored here would make that check throw.
    storeNew(*s, 'o', {m.at(1), m.at(9)}, 5);
}
// Writes the point's row alone and leaves everything drawn on it where it was, which is the state
// MovePoint expects to find. NoValue for both coordinates stands for a point off the map. The
// function returns void because ASSERT_TRUE leaves it by a plain return; the caller goes on after
// such a failure.
void setPointXY(Ttabele& t, std::int32_t id, double x, double y) {
    Table p = t.Points.openAnother();
    ASSERT_TRUE(p.findKey({Value(id)}));
    p.edit();
    p.field("x").setFloat(x);
    p.field("y").setFloat(y);
    p.post();
}

// The ring vertex of point `id` with a measured front.
kavro::edits::ParcelRingVertex ringVertexOf(Ttabele& t, std::int32_t id, double front) {
    // The coordinates come from the point's row and not from the SweepMap, so the ring agrees with
    // the table as it stands when the edit runs. A missing id throws, as a default vertex would
    // put a corner at the origin.
    Table p = t.Points.openAnother(kavro::db::OpenMode::ReadOnly);
    if (!p.findKey({Value(id)})) throw std::runtime_error("no such point");
    return {id, p.field("x").asFloat(), p.field("y").asFloat(), front};
}

// A batch of points as an import stores them: new ones with and without a
// code, and known ones with new coordinates (which moves them on the map
// and, for point 5, in the point data set of its layer).
void storeBatch(Ttabele& t, int points) {
    // The number of records stored equals the stage. Stage 2, for example, stores the new point 10
    // and moves the known point 5 to (11, 12); stage 5 ends with point 1 moved to (1, 2). The
    // order of the records is therefore part of the permitted states and must be the same in each
    // run.
    const PointRecord records[] = {
        {"10", 30, 0, NoValue, "PGR"}, {"5", 11, 12, NoValue, ""}, {"11", 30, 10, NoValue, ""},
        {"12", 30, 20, NoValue, "HYD"}, {"1", 1, 2, NoValue, ""},
    };
    PointStoreSession store;
    store.Hooks = kavro::edits::MapPointHooks();
    // Ends the store when StorePoint or the closing call throws, which a full disk makes them do.
    // On the ordinary path the store has already been ended with the table below, and this call
    // comes second, with no table.
    struct End {
        PointStoreSession& store;
        // A destructor is noexcept by default, so an exception that got out of it, above all while
        // another one is unwinding, would end the whole test program. The second error is dropped
        // and the first one reaches runOnce().
        ~End() {
            try {
                EndPointStore(store, nullptr);
            } catch (...) {
            }
        }
    } end{store};
    BeginPointStore(store);
    // Set so that the records 5 and 1, whose numbers the map already has, change those points. The
    // batch then covers moves of points that objects hang on as well as appended rows.
    store.OverwriteRepeatedPoints = true;
    // The bound of 5 is the length of records; it keeps a stage number larger than the list from
    // reading past it.
    for (int i = 0; i < points && i < 5; ++i) StorePoint(store, records[i], nullptr, &t);
    EndPointStore(store, &t);
}

// The point grid's cell edits, as the window hands them over: the grid
// shown, then the typed text ending the edit of the point's cell.
template <class F>
void onGridRow(Ttabele& t, std::int32_t id, F&& work) {
    // Builds a controller for this one call, refreshes its view and only then asks for the row,
    // since work is given a row of the grid and not a point id. The controller dies on return, so
    // work must not keep the reference.
    kavro::pointtable::PointTableOptions options;
    options.MapHooks = kavro::edits::MapPointHooks();
    kavro::pointtable::PointTableController c(t, options);
    c.RefreshView();
    const std::optional<std::int64_t> row = c.RowOfPoint(id);
    // A point that the view does not show has no row. Throwing here keeps the empty optional from
    // being dereferenced in the next line.
    if (!row) throw std::runtime_error("the point is not in the grid");
    work(c, *row);
}
void typeIntoGrid(Ttabele& t, std::int32_t id, int column, const std::string& text) {
    onGridRow(t, id, [&](kavro::pointtable::PointTableController& c, std::int64_t row) {
        // EndEdit returns false for a text it refuses. Without the throw the case would go on as
        // if the point had been edited, and the reason for an unchanged map would be lost.
        if (!c.EndEdit(row, column, text)) throw std::runtime_error("the grid refused the text");
    });
}
// Sets Ozn on the given points, which the commands on marked points select by. It is used in
// prepare functions, so the marks belong to the state before the edit and their writes are not
// among the counted steps.
void markPoints(Ttabele& t, std::initializer_list<std::int32_t> ids) {
    Table p = t.Points.openAnother();
    for (std::int32_t id : ids) {
        if (!p.findKey({Value(id)})) throw std::runtime_error("no point to mark");
        p.edit();
        p.field("Ozn").setBool(true);
        p.post();
    }
}

// The l row of the object's k-th vertex (from 0).
std::int64_t vertexRow(Ttabele& t, std::int32_t idO, std::size_t k) {
    // Reads the chain anew on each call, so k counts the vertices as they are at that moment.
    // After the vertex at 1 has been removed, asking for 1 again gives the one that followed it,
    // which RemoveVertexThenObject relies on for its second stage.
    const std::optional<kavro::edits::ObjectChain> c = kavro::edits::ReadObjectChain(t, idO);
    // The null test comes first, so the size is read only from a chain that was found. An index
    // past the end throws and does not wrap to another vertex.
    if (!c || k >= c->Vertices.size()) throw std::runtime_error("the object has no such vertex");
    return c->Vertices[k].Row;
}
// The cz row between two points.
std::int32_t segmentBetween(Ttabele& t, std::int32_t a, std::int32_t b) {
    Table cz = t.CZ.openAnother(kavro::db::OpenMode::ReadOnly);
    // The index has to be chosen before findKey, since the key given below is a pair of point ids
    // and not a row id.
    cz.setIndex(kavro::store::IndexNamed(cz, "idp"));
    // Segments are looked up with the smaller point id first, so the order of the arguments does
    // not matter: sides 5-4 and 4-5 give the same row. A row written the other way round is not
    // found by this key, which the preparation of RepairMap makes use of.
    if (!cz.findKey({Value(std::min(a, b)), Value(std::max(a, b))})) throw std::runtime_error("no such segment");
    return static_cast<std::int32_t>(cz.rowId());
}
// The first text of the map.
std::int32_t firstText(Ttabele& t) {
    Table n = t.N.openAnother(kavro::db::OpenMode::ReadOnly);
    n.setIndex("");
    n.first();
    // On an empty table first() leaves no current row, and the row id asked for below would belong
    // to nothing.
    if (!n.hasCurrent()) throw std::runtime_error("no text");
    return static_cast<std::int32_t>(n.rowId());
}
// A drawn vertex on grid point k, or (k 0) one at (x, y) that gets a new
// point with `number` (a helper point when empty).
kavro::edits::DrawnVertex drawn(const SweepMap& m, int k, double x = 0, double y = 0, const char* number = "") {
    // A known vertex carries the id and place of its point, with no number, code or height of its
    // own. k must be a grid point's number; it is not checked against the upper bound here.
    if (k > 0) return {m.ids[k], m.at(k).X, m.at(k).Y, "", -1, NoValue};
    // Id 0 asks for a new point. drawn(m, 0, 5, 25, "60") gives a point 60 at (5, 25) with the
    // map's point code and height 2.5, while drawn(m, 0, 25, 5) has an empty number and becomes a
    // helper point.
    return {0, x, y, number, m.pointCode, 2.5};
}
// The kind letter is what the callers vary: 'd' for the parcel layer's ring, 'u' for the land-use
// layer's segments, and 0 for plain objects. The line type of the object and that of its layer
// differ (3 and 7), so a mix-up of the two would show in the stored rows.
kavro::edits::DrawingStyle lineStyle(char layerKind = 0) {
    kavro::edits::DrawingStyle s;
    s.LineType = 3;
    s.Colour = 5;
    s.LayerKind = layerKind;
    s.LayerLineType = 7;
    return s;
}

// The row id of the row of `id` in the layer's data set.
std::int64_t dataSetRow(Ttabele& t, std::int32_t layer, std::int32_t id) {
    // A layer's data set is a table file in the map folder named after the layer's number, so
    // layer 2 is looked for under the name "2". The result is the row id inside that file, which
    // is not the object's id.
    Table set = Table::open(kavro::store::TableFilePath(t.MapFolder(), std::to_string(layer)),
                            kavro::db::OpenMode::ReadOnly);
    if (!set.findKey({Value(id)})) throw std::runtime_error("no such data-set row");
    return set.rowId();
}
void addDataSetRow(Ttabele& t, std::int32_t layer, std::int32_t id) {
    Table set = Table::open(kavro::store::TableFilePath(t.MapFolder(), std::to_string(layer)));
    set.append();
    // Only the object id is filled in. With an id that no object has, such as 9999, this makes the
    // orphaned row that DeleteDataSetObjects has to remove together with the parcel.
    set.field("id_o").setInteger(id);
    set.post();
}
// An import's writes in one batch: all of them or none.
void importBatch(Ttabele& t, const SweepMap& m) {
    // The batch must outlive all the writes below and reach Commit at the end. The case has a
    // single stage, so a run broken off between any two of these calls has to leave nothing of the
    // earlier ones.
    kavro::edits::ImportBatch batch(t);
    kavro::edits::ImportedPoint p;
    p.Helper = true;
    p.Snum = "12";
    p.Layer = m.lineLayer;
    p.X = 3;
    p.Y = 4;
    batch.StorePoint(p);
    // The same record is used again: Snum, Layer and Y stay as they were, and with X changed the
    // second point lies at (4, 4). It differs from the first in being an ordinary point whose code
    // decides the layer.
    p.Helper = false;
    p.Code = m.pointCode;
    p.CodeToLayer = true;
    p.X = 4;
    batch.StorePoint(p);
    {
        const kavro::edits::ImportBatch::Spot spots[] = {{1, 7, 1e20}, {2, 8, 1e20}};
        // The ids are needed before the object can be stored, because the vertex entries below
        // name their points by id. The object therefore mixes two helper points, a numbered vertex
        // point and a grid point.
        const std::vector<std::int32_t> ids = batch.AddHelperPoints(spots);
        const std::int32_t numbered = batch.AddVertexPoint(3, 9, 1e20, "90");
        const std::vector<VertexEntry> v = {{ids[0], 1, 7, 0}, {ids[1], 2, 8, 0}, {numbered, 3, 9, 0}, m.at(3)};
        batch.StoreObject('o', m.lineLayer, v);
        // Held and written with the batch's next write.
        const std::vector<VertexEntry> ring = {m.at(1), m.at(2), m.at(5), m.at(4)};
        batch.StoreObject('z', m.lineLayer, ring);
    }
    {
        // The same ring is stored twice, so the second parcel finds all its boundary segments
        // already there and shares them with the first.
        const std::vector<VertexEntry> ring = {m.at(5), m.at(6), m.at(9), m.at(8)};
        const std::int32_t idO = batch.StoreObject('d', m.parcelLayer, ring);
        const kavro::edits::DataSetCell cells[] = {{"numer", Value("P1")}};
        batch.WriteDataSetRow(m.parcelLayer, idO, cells);
        const std::int32_t second = batch.StoreObject('d', m.parcelLayer, ring);
        // The first parcel got "P1" through the single-row call and is written again here, so it
        // ends with "P2"; the second ends with "P3". One call thus rewrites a row that the batch
        // itself has written and fills another.
        const kavro::edits::ImportBatch::DataSetRow rows[] = {{idO, {{"numer", Value("P2")}}},
                                                             {second, {{"numer", Value("P3")}}}};
        batch.WriteDataSetRows(m.parcelLayer, rows);
    }
    batch.Commit();
}

// A small plotted drawing: onto the line layer and a new one, at the map's
// own scale (the scale is rewritten apart from the drawing).
kavro::edits::PlotDrawing sweepPlot(const Ttabele& t) {
    // Built from the open table because of the scale. Layer numbers in objects are positions in
    // Layers, 0 for the known "Linie" and 1 for the new "Siatka"; the first member of a vertex is
    // a position in Points, or -1 for a vertex on no point.
    kavro::edits::PlotDrawing d;
    d.MapScale = t.MapScale;
    d.Layers = {{"Linie", 255, 257}, {"Siatka", 16777215, 259}};
    d.Points = {{"101", 0.01, 0.0}, {"102", 0.02, 0.02}, {"103", 0.015, 0.04}};
    kavro::edits::PlotObject line;
    line.Layer = 0;
    line.Letter = 'o';
    // Each vertex repeats the place of the point it names: position 1 is point 102 at (0.02,
    // 0.02). The two have to be kept in step when a point is changed.
    line.Vertices = {{0, 0.01, 0.0}, {1, 0.02, 0.02}, {2, 0.015, 0.04}};
    kavro::edits::PlotObject datum;
    datum.Layer = 1;
    datum.LineType = 513;
    // Both ends are free vertices, so this object adds no point of its own to Points.
    datum.Vertices = {{-1, 0, 0}, {-1, 0, 0.04}};
    kavro::edits::PlotObject mark;
    mark.Layer = 1;
    mark.Letter = 'e';
    // An 'e' object here has one vertex, its centre, and takes its size from Radius.
    mark.Vertices = {{-1, -0.005, 0.02}};
    mark.Radius = 0.001;
    d.Objects = {line, datum, mark};
    d.Texts = {{1, "P.p. 95.000", 0.0035, 0.0, 2, 0}};
    return d;
}

// The first object of letter `typ`.
std::int32_t objectOfType(Ttabele& t, char typ) {
    Table o = t.O.openAnother(kavro::db::OpenMode::ReadOnly);
    o.setIndex("");
    // hasCurrent() covers an empty table and eof() the end of the scan. The first match wins, so
    // with several objects of the letter the result depends on the order of the rows.
    for (o.first(); o.hasCurrent() && !o.eof(); o.next())
        if (o.field("Typ").asString() == std::string(1, typ)) return static_cast<std::int32_t>(o.rowId());
    throw std::runtime_error("no such object");
}
// The text that reads `napis`.
std::int32_t textReading(Ttabele& t, const std::string& napis) {
    // Compares the whole text, exactly. The leader cases find the free text by "wolny" this way,
    // so a change of that label in the sweep map makes them throw.
    Table n = t.N.openAnother(kavro::db::OpenMode::ReadOnly);
    n.setIndex("");
    for (n.first(); n.hasCurrent() && !n.eof(); n.next())
        if (n.field("Napis").asString() == napis) return static_cast<std::int32_t>(n.rowId());
    throw std::runtime_error("no such text");
}

// A drawing read from an exchange file: points, segments onto a known and a
// new layer, a text onto a layer of its own.
kavro::edits::ImportedDrawing sweepDrawing() {
    // The second point and both segments meet at (32, 2), so the drawing is one connected line
    // over two layers. The first segment's layer is written in lower case, unlike the map's own
    // "Linie", and "DXF 0" is a name the map does not have.
    kavro::edits::ImportedDrawing d;
    d.Points = {{"201", -1, 31, 1, 100.5}, {"202", -1, 32, 2, 1e20}};
    d.Segments = {{"linie", 0, 1, 31, 1, 32, 2}, {"DXF 0", 3, 2, 32, 2, 33, 5}};
    d.Texts = {{"Budynek", 31, 3, 2.5, 900}};
    d.Font = "Arial";
    return d;
}

// Two contour levels of the default classes on the line layer, one open and
// one closed line, both labelled.
void storeContourLines(Ttabele& t) {
    kavro::edits::ContourSettings s = kavro::edits::ContourSettings::Defaults();
    s.TextFont = "Arial";
    // Two default lines that are filled in below. Downhill is set on the second one alone, so the
    // two differ in that flag as well as in being open or closed.
    std::vector<kavro::edits::ContourLine> lines(2);
    lines[0].Points = {{40, 40}, {41, 41}, {42, 41.5}, {43, 41}, {44, 40}};
    lines[0].Level = 100;
    // Four corners of a 2 by 2 square without the first one repeated; the Closed flag below stands
    // for the side back to it.
    lines[1].Points = {{50, 50}, {50, 52}, {52, 52}, {52, 50}};
    lines[1].Closed = true;
    lines[1].Level = 101;
    lines[1].Downhill = true;
    kavro::edits::ContourRunResult r;
    kavro::edits::StoreContourLines(t, s, lines, r);
}

// A leader from the free text to grid point 8.
kavro::edits::LeaderStore sweepLeader(Ttabele& t, const SweepMap& m) {
    // Builds the request from the table it will be stored in, since the anchor and the base line
    // depend on the text as it is there. The text is found by its words, so its row id may differ
    // from copy to copy without harm.
    const std::int32_t idN = textReading(t, "wolny");
    const std::optional<kavro::edits::LeaderText> lt = kavro::edits::ReadLeaderText(t, idN);
    if (!lt) throw std::runtime_error("no text for the leader");
    kavro::edits::LeaderStore s;
    s.AnchorX = lt->X;
    s.AnchorY = lt->Y;
    // The base line is measured at the map's scale, or at 500 when the map has no positive scale.
    // The result may be empty, which throws and keeps the dereference below valid.
    const std::optional<kavro::edits::LeaderBase> base =
        kavro::edits::LeaderBaseOf(*lt, t.MapScale > 0 ? t.MapScale : 500, 1);
    if (!base) throw std::runtime_error("no base line");
    s.Base = *base;
    // The end is given twice, as a place and as a point id, and both are taken from grid point 8,
    // so they cannot disagree.
    s.EndX = m.at(8).X;
    s.EndY = m.at(8).Y;
    s.EndPointId = m.ids[8];
    s.TextId = idN;
    s.EditableLayer = m.lineLayer;
    s.WidthClass = 3;
    return s;
}

// A field added to the layer's data set (a change of its structure, made
// before the edit).
void addDataSetField(Ttabele& t, std::int32_t layer, const kavro::db::FieldDef& field) {
    // Called from prepare functions alone, so the change of structure lies before the count of
    // steps and before the fault is armed. Both digests, before and after the edit, already
    // contain the new field.
    Table set = Table::open(kavro::store::TableFilePath(t.MapFolder(), std::to_string(layer)));
    set.addField(field);
}
// The point's values, which must be there.
kavro::edits::PointValues valuesOf(Ttabele& t, std::int32_t id) {
    kavro::edits::PointValues v;
    // ReadPointValues reports a missing point by its result and would leave v at its defaults, so
    // the result is turned into an exception here.
    if (!kavro::edits::ReadPointValues(t, id, v)) throw std::runtime_error("no such point");
    return v;
}
// Two triangles with heights on the point layer (their corners new helper
// points), for the contours to be cut from.
void storeTerrain(Ttabele& t, const SweepMap& m) {
    // The triangles share the side from (50, 40) to (40, 50) with the same heights, 103 and 106,
    // at its ends. All corners lie in one sloping plane, rising 0.3 per unit of x and 0.6 per unit
    // of y from 100 to 109, so a contour crosses the shared side at one place for both.
    kavro::edits::MeshTriangle a, b;
    a.X = {40, 50, 40};
    a.Y = {40, 40, 50};
    a.H = {100, 103, 106};
    b.X = {50, 50, 40};
    b.Y = {40, 50, 50};
    b.H = {103, 109, 106};
    const kavro::edits::MeshTriangle tri[] = {a, b};
    kavro::edits::StoreTriangleMesh(t, m.pointLayer, 0.01, tri);
}

// Letters holds the StoreObject cases, which run over few code paths and so get a smaller spread
// of steps. The positions in SweepCase count within one group.
enum class Group { Edits, Letters };

// A layer edit that reports failure by its result.
void done(bool ok, const char* what) {
    // Used for operations that answer with a bool. An exception gives the sweep a named reason,
    // where a false that nobody looked at would show up later as an edit that changed nothing.
    if (!ok) throw std::runtime_error(std::string(what) + " changed nothing");
}
// A negative code means that the map has none. The code cases would then have nothing to move and
// must stop before they pass it on.
std::int32_t needCode(const SweepMap& m) {
    if (m.pointCode < 0) throw std::runtime_error("the sweep map has no point code");
    return m.pointCode;
}

// Builds the cases of one group anew on each call. sweepCases() keeps a case's position, and
// sweep() calls this again to fetch it, so the order and the number of cases must not depend on a
// map, an environment variable or an earlier run. No map exists yet when the tests are registered;
// whatever needs one belongs inside a run or prepare function.
std::vector<Edit> edits(Group group) {
    using T = Ttabele;
    using M = SweepMap;
    std::vector<Edit> e;
    if (group == Group::Edits) e = {
        {"DeleteContour", "DeleteObject of a contour with a text", [](T& t, const M& m, int) { kavro::edits::DeleteObject(t, m.contour, true, true); }},
        {"DeletePolyline", "DeleteObject of a polyline with a helper point and a vertex label",
         [](T& t, const M& m, int) { kavro::edits::DeleteObject(t, m.polyline, true, true); }},
        {"DeleteParcel", "DeleteObject of a parcel: data-set row, text, segments retyped",
         [](T& t, const M& m, int) { kavro::edits::DeleteObject(t, m.parcel, true, true); }},
        {"DeleteParcelKeepingItsRow", "DeleteObject of a parcel kept as z, segments left",
         [](T& t, const M& m, int) {
             // Among the DeleteObject cases this is the one with a false in the third argument and
             // with the shared segments kept, so it takes the branches that DeleteParcel leaves
             // out.
             kavro::edits::DeleteObject(t, m.parcel, false, true, kavro::edits::SharedSegments::Keep);
         }},
        {"DeleteLandUse", "DeleteObject of a land use, segments retyped",
         [](T& t, const M& m, int) { kavro::edits::DeleteObject(t, m.landUse, true, true); }},
        {"StoreParcelRing", "StoreParcelRing over a parcel: its ring, fronts and data-set row",
         [](T& t, const M& m, int) {
             kavro::edits::ParcelRingRequest r;
             r.IdO = m.parcel;
             r.Layer = m.parcelLayer;
             // The parcel's corners are 1, 2, 5 and 4; this ring takes 6 in the place of 5. Two
             // sides are thus kept and two are new, so segments have to be found as well as made.
             for (int k : {1, 2, 6, 4}) r.Ring.push_back(ringVertexOf(t, m.ids[static_cast<std::size_t>(k)], 12.5));
             kavro::edits::StoreParcelRing(t, r);
         }},
        {"StoreParcelDivision", "StoreParcelDivision of a parcel: new points, the neighbour's segment split, two parts",
         [](T& t, const M& m, int) {
             kavro::edits::ParcelDivisionRequest r;
             r.IdO = m.parcel;
             // Each new point names the two ends of the side it lies on. Point 900 at (5, 10) is
             // in the middle of the side from (0, 10) to (10, 10), and 901 at (5, 0) in the middle
             // of the side from (10, 0) to (0, 0).
             r.NewPoints = {{"900", -1, 5, 10, m.ids[2], m.ids[5]}, {"901", -1, 5, 0, m.ids[4], m.ids[1]}};
             // Id 0 marks a corner on a new point, whose last member is its position in NewPoints.
             // The first part runs (0, 0), (0, 10), (5, 10), (5, 0) and the second takes the other
             // half, so the 10 by 10 parcel falls into two of area 50 that share the line between
             // the new points.
             r.Part1 = {{m.ids[1], 0, 0}, {m.ids[2], 0, 10}, {0, 5, 10, 0}, {0, 5, 0, 1}};
             r.Part2 = {{0, 5, 10, 0}, {m.ids[5], 10, 10}, {m.ids[4], 10, 0}, {0, 5, 0, 1}};
             kavro::edits::StoreParcelDivision(t, r);
         }},
        // The field is added before (a change of the table's structure, a
        // step of its own); the sweep breaks off the values' store.
        {"StoreAdjustedAreas", "StoreAdjustedAreas of the parcel layer into its Pow_wyr",
         [](T& t, const M& m, int) { kavro::edits::StoreAdjustedAreas(t, m.parcelLayer, {{m.parcel, 101.5}}); }, 1,
         [](T& t, const M& m) { kavro::edits::StoreAdjustedAreas(t, m.parcelLayer, {}); }},
        {"ClearLineLayer", "ClearLayer of the line layer", [](T& t, const M&, int) { kavro::edits::ClearLayer(t, "Linie"); }},
        {"ClearParcelLayer", "ClearLayer of the parcel layer", [](T& t, const M&, int) { kavro::edits::ClearLayer(t, "Dzialki"); }},
        {"ReplacePlotDrawing", "ReplacePlotDrawing: the line layer emptied, a new layer, every point replaced",
         [](T& t, const M&, int) { kavro::edits::ReplacePlotDrawing(t, sweepPlot(t)); }},
        {"MoveSharedPoint", "MovePoint of a point that objects, a circle and rings use",
         [](T& t, const M& m, int) { kavro::edits::MovePoint(t, m.ids[5], 11, 12); },
         1, [](T& t, const M& m) { setPointXY(t, m.ids[5], 11, 12); }},
        {"MovePointOffTheMap", "MovePoint of a point off the map (detaches it)",
         [](T& t, const M& m, int) { kavro::edits::MovePoint(t, m.ids[1], NoValue, NoValue); },
         1, [](T& t, const M& m) { setPointXY(t, m.ids[1], NoValue, NoValue); }},
        {"DetachPoint", "DetachPoint with its point data-set row",
         [](T& t, const M& m, int) { kavro::edits::DetachPoint(t, m.ids[5], m.pointLayer, true); }},
        {"StoreKnownPoint", "StorePoint of a known point outside a batch",
         [](T& t, const M&, int) {
             PointStoreSession store;
             store.Hooks = kavro::edits::MapPointHooks();
             store.OverwriteRepeatedPoints = true;
             StorePoint(store, {"5", 11, 12, NoValue, ""}, nullptr, &t);
         }},
        {"PointBatch", "a batch of points", [](T& t, const M&, int stage) { storeBatch(t, stage); }, 5},
        {"GridEditX", "a new X typed into the point grid for a point that objects, a circle and rings use",
         [](T& t, const M& m, int) { typeIntoGrid(t, m.ids[5], kavro::pointtable::ColFirst, "11"); }},
        {"GridEditEmptyY", "the Y of a point typed away in the point grid (detaches it)",
         [](T& t, const M& m, int) { typeIntoGrid(t, m.ids[1], kavro::pointtable::ColSecond, ""); }},
        {"GridNumber", "a new number typed into the point grid (its point data-set row follows)",
         [](T& t, const M& m, int) { typeIntoGrid(t, m.ids[5], kavro::pointtable::ColNumer, "55"); }},
        {"GridClearX", "the X of a point cleared in the point grid (detaches it)",
         [](T& t, const M& m, int) {
             onGridRow(t, m.ids[2], [](kavro::pointtable::PointTableController& c, std::int64_t row) {
                 c.ClearCell(row, kavro::pointtable::ColFirst);
             });
         }},
        {"GridDeleteRow", "a point deleted in the point grid with what hangs on it",
         [](T& t, const M& m, int) {
             onGridRow(t, m.ids[5], [](kavro::pointtable::PointTableController& c, std::int64_t row) {
                 if (!c.DeleteRow(row)) throw std::runtime_error("the row was not deleted");
             });
         }},
        {"TranslateMarked", "the marked points translated (they move on the map)",
         [](T& t, const M&, int) {
             // Points 5 and 1 are marked in the preparation, one that several objects use and one
             // at the parcel's corner. A shift that moved the point rows but not everything drawn
             // on them would give a state between the two digests.
             kavro::pointtable::TranslateSettings s;
             s.X = 1;
             s.Y = -2;
             if (!kavro::pointtable::TranslateMarked(t, s)) throw std::runtime_error("nothing translated");
         },
         1, [](T& t, const M& m) { markPoints(t, {m.ids[5], m.ids[1]}); }},
        {"TranslateWholeMap", "the whole map translated",
         [](T& t, const M&, int) {
             kavro::pointtable::TranslateSettings s;
             s.X = 100;
             s.Y = 200;
             kavro::pointtable::TranslateWholeMap(t, s);
         }},
        {"RenumberMarked", "the marked points renumbered (their point data-set rows follow)",
         [](T& t, const M&, int) {
             kavro::pointtable::RenumberSettings s;
             s.First = "100";
             s.Step = "1";
             if (!kavro::pointtable::RenumberMarked(t, s)) throw std::runtime_error("nothing renumbered");
         },
         1, [](T& t, const M& m) { markPoints(t, {m.ids[5], m.ids[8], m.ids[1]}); }},
        // The map window's drags.
        {"MoveVertexOntoPoint", "MoveObjectVertex of a labelled vertex onto a grid point",
         [](T& t, const M& m, int) {
             kavro::edits::MoveObjectVertex(t, m.polyline, vertexRow(t, m.polyline, 1), drawn(m, 6));
         }},
        {"MoveVertexOntoNewPoint", "MoveObjectVertex onto a new point with a code",
         [](T& t, const M& m, int) {
             // The new point and the moved vertex have to appear together. A run that left the
             // point 70 in the table while the vertex was still on its old place would match
             // neither digest.
             kavro::edits::MoveObjectVertex(t, m.contour, vertexRow(t, m.contour, 2), drawn(m, 0, 12, 13, "70"));
         }},
        {"InsertVertexOnSide", "InsertVertexOnSide with a helper point, the labels following",
         [](T& t, const M& m, int) {
             kavro::edits::InsertVertexOnSide(t, m.polyline, vertexRow(t, m.polyline, 1), drawn(m, 0, 2, 8));
         }},
        {"InsertVertexOnClosingSide", "InsertVertexOnSide into the closing side of a closed object",
         [](T& t, const M& m, int) {
             // A side is named by the vertex it leads to, so the row of the first vertex stands
             // for the side that closes the ring. In the case above, the vertex at 1 stands for
             // the side between the first two.
             kavro::edits::InsertVertexOnSide(t, m.contour, vertexRow(t, m.contour, 0), drawn(m, 3));
         }},
        {"RemoveVertexThenObject", "RemoveObjectVertex twice: the vertex, then the object with its helper",
         [](T& t, const M& m, int stage) {
             kavro::edits::RemoveObjectVertex(t, m.polyline, vertexRow(t, m.polyline, 1));
             // The row is looked up again because the first call deleted the one it was given. The
             // two calls commit separately, so the map with the vertex gone and the object still
             // there is a permitted state, and stages is 2.
             if (stage > 1) kavro::edits::RemoveObjectVertex(t, m.polyline, vertexRow(t, m.polyline, 1));
         },
         2},
        {"MoveBoundaryCornerOntoHelper", "MoveBoundaryCorner of a shared corner onto a new helper point",
         [](T& t, const M& m, int) { kavro::edits::MoveBoundaryCorner(t, m.ids[5], 0, 12, 12); }},
        {"SplitSharedSegmentAtHelper", "SplitBoundarySegment of a shared segment at a new helper point",
         [](T& t, const M& m, int) {
             // The place (4, 10) lies on the side from point 2 at (0, 10) to point 5 at (10, 10),
             // so the split leaves the shape of both neighbours as it was. Id 0 asks for a new
             // helper point there.
             kavro::edits::SplitBoundarySegment(t, segmentBetween(t, m.ids[2], m.ids[5]), 0, 4, 10, 'w');
         }},
        {"MoveText", "MoveText", [](T& t, const M&, int) { kavro::edits::MoveText(t, firstText(t), 3, -4); }},
        {"TurnText", "SetTextAngle", [](T& t, const M&, int) { kavro::edits::SetTextAngle(t, firstText(t), 450); }},
        {"TurnSymbol", "SetSymbolAngle", [](T& t, const M& m, int) { kavro::edits::SetSymbolAngle(t, m.ids[5], 30); }},
        // The map window's drawing tools.
        {"StorePolyline", "StorePolyline of an open object with a new point and a helper point",
         [](T& t, const M& m, int) {
             const std::vector<kavro::edits::DrawnVertex> v = {drawn(m, 1), drawn(m, 0, 5, 25, "60"),
                                                              drawn(m, 0, 25, 5)};
             kavro::edits::StorePolyline(t, 'o', m.lineLayer, v, lineStyle());
         }},
        {"StoreEditorObject", "StoreEditorObject of the labelled contour back on new vertices, as a curve",
         [](T& t, const M& m, int) {
             const kavro::edits::EditorObject o = kavro::edits::LoadEditorObject(t, m.contour, 5116);
             std::vector<kavro::edits::EditorVertex> v = o.Vertices;
             // push_back of an element of the same vector is allowed by the standard, also when it
             // reallocates. The new vertex keeps all the fields of the second one, its place
             // included, and gets only another point id below.
             v.push_back(v[1]);
             v.back().Id_p = m.ids[9];
             kavro::edits::StoreEditorObject(t, m.contour, m.lineLayer, 'b', true, v);
         }},
        {"StoreHelperObject", "StoreHelperObject: an offset object on two new helper points",
         [](T& t, const M& m, int) {
             const std::vector<std::pair<double, double>> p{{1, 1}, {11, 1}};
             kavro::edits::StoreHelperObject(t, m.lineLayer, false, p);
         }},
        {"DeleteOldPoints", "DeletePointsNotInUse of a used and an unused point",
         [](T& t, const M& m, int) {
             // One point that nothing uses and one that the parcel stands on. The first must go
             // and the second must stay, so the operation has to tell them apart within a single
             // commit.
             std::vector<std::int32_t> old = kavro::edits::PointsNumbered(t, {"U1"});
             old.push_back(m.ids[1]);
             kavro::edits::DeletePointsNotInUse(t, old);
         },
         1,
         [](T& t, const M&) {
             // Stores the unused point first. Without it the list in the edit would hold point 1
             // alone, nothing would be deleted, and the sweep would stop because the map did not
             // change.
             kavro::edits::PlacedPoint p;
             p.Number = "U1";
             p.X = 3;
             p.Y = 4;
             kavro::edits::StorePlacedPoint(t, p);
         }},
        {"StorePolylineParcel", "StorePolyline of a closed input on the parcel layer (a ring with a data-set row)",
         [](T& t, const M& m, int) {
             const std::vector<kavro::edits::DrawnVertex> v = {drawn(m, 5), drawn(m, 6), drawn(m, 9),
                                                              drawn(m, 0, 15, 5, "61")};
             kavro::edits::StorePolyline(t, 'z', m.parcelLayer, v, lineStyle('d'));
         }},
        {"StorePolylineBoundary", "StorePolyline of an open input on the land-use layer (its segments)",
         [](T& t, const M& m, int) {
             const std::vector<kavro::edits::DrawnVertex> v = {drawn(m, 3), drawn(m, 6), drawn(m, 0, 25, 25)};
             kavro::edits::StorePolyline(t, 'o', m.useLayer, v, lineStyle('u'));
         }},
        {"StoreCircle", "StoreCircle round a new helper point, with a data-set row",
         [](T& t, const M& m, int) {
             // A named variable because StoreCircle takes the centre by pointer; it has to live
             // until the call returns. Its place is given a second time as the numbers that
             // follow.
             const kavro::edits::DrawnVertex centre = drawn(m, 0, 7, 7, "62");
             kavro::edits::StoreCircle(t, m.parcelLayer, &centre, 7, 7, 2, lineStyle());
         }},
        {"StoreArc", "StoreArc through a grid point and two helper points",
         [](T& t, const M& m, int) {
             const std::vector<kavro::edits::DrawnVertex> v = {drawn(m, 1), drawn(m, 0, 3, 4), drawn(m, 0, 0, 8)};
             // The span has a fixed length of three, and building it from a pointer demands that
             // exactly this many elements are there, so v must keep its three vertices.
             kavro::edits::StoreArc(t, m.lineLayer, std::span<const kavro::edits::DrawnVertex, 3>(v.data(), 3),
                                    lineStyle());
         }},
        {"StoreDrawnPoints", "StoreDrawnPoints of a code without a layer yet",
         [](T& t, const M& m, int) {
             std::vector<kavro::edits::DrawnVertex> v = {drawn(m, 0, 1, 1, "63"), drawn(m, 0, 2, 2, "64")};
             // The second point gets a code that has no layer, while the first keeps the map's
             // point code. The call has to use one layer and make another, and both points and the
             // new layer must arrive together.
             v[1].Code = 77;
             kavro::edits::StoreDrawnPoints(t, v);
         }},
        {"StoreDivision", "StoreDivision of a line from a grid point through a numbered and a helper point to another",
         [](T& t, const M& m, int) {
             // From (0, 0) through (5, 5) and (10, 10) to (20, 20), all on one straight line. The
             // two ends are grid points, and the middle ones become a numbered point and a helper
             // point.
             const std::vector<kavro::edits::DrawnVertex> v = {drawn(m, 1), drawn(m, 0, 5, 5, "65"), drawn(m, 0, 10, 10),
                                                              drawn(m, 9)};
             kavro::edits::StoreDivision(t, m.lineLayer, v, true, lineStyle());
         }},
        // The map window's move commands.
        {"ShiftObject", "TransformObject of the polyline (helper points made and dropped)",
         [](T& t, const M& m, int) {
             // The last argument tells a move from a copy: false here changes the polyline itself,
             // true in the next case leaves the circle and stores a second one.
             kavro::edits::TransformObject(t, m.polyline, 'o',
                                           [](double x, double y) { return kavro::edits::PlanePoint{x + 1, y + 2}; },
                                           false);
         }},
        {"ShiftCopy", "TransformObject of a copy of the circle",
         [](T& t, const M& m, int) {
             kavro::edits::TransformObject(t, m.circle, 'e',
                                           [](double x, double y) { return kavro::edits::PlanePoint{x - 1, y}; },
                                           true);
         }},
        // The map window's point and symbol tools.
        {"StorePlacedPoint", "StorePlacedPoint in the layer of a code that owik does not know yet",
         [](T& t, const M&, int) {
             kavro::edits::PlacedPoint p;
             p.Number = "80";
             p.Code = 77;
             p.X = 3;
             p.Y = 3;
             p.H = 101.5;
             kavro::edits::StorePlacedPoint(t, p);
         }},
        {"PlaceSymbolOnPoint", "PlaceSymbol onto a grid point, which moves to the layer of its code",
         [](T& t, const M& m, int) {
             kavro::edits::PlacedPoint p;
             p.Code = m.pointCode;
             p.Layer = m.lineLayer;
             p.Angle = 45;
             p.Colour = 3;
             kavro::edits::PlaceSymbol(t, m.ids[2], p, true);
         }},
        {"SetPointHeight", "SetPointHeight", [](T& t, const M& m, int) { kavro::edits::SetPointHeight(t, m.ids[4], 7); }},
        // The map window's label writers and restyling.
        {"TextBatch", "a TextBatch: a label rewritten, one deleted, two written anew",
         [](T& t, const M& m, int) {
             // The four writes go to the same batch and become visible with its Commit. A run that
             // breaks off between the rewrite and the deletion must leave both labels as they
             // were.
             kavro::edits::TextBatch batch(t);
             kavro::edits::TextRowWrite row;
             row.Layer = m.lineLayer;
             row.Text = "12.5";
             row.Font = "Arialn";
             row.MaxX = row.MinX = row.X = 1;
             row.MaxY = row.MinY = row.Y = 2;
             // Find gives the row of the owner's text, or 0 when it has none. Row 0 would make
             // Write append a label, so without the check below the case would no longer cover the
             // rewriting of one.
             row.Row = batch.Find('z', m.contour);
             if (row.Row == 0) throw std::runtime_error("the contour has no text");
             batch.Write(row);
             batch.Delete(batch.Find('d', m.parcel));
             // The row is used again with its number cleared, which turns the next Write into a
             // new label. The text, font and place stay those of the first write.
             row.Row = 0;
             row.OwnerKind = "p";
             row.OwnerId = m.ids[3];
             row.Colour = -1;
             batch.Write(row);
             // The last label has no owner at all: the kind is emptied and the id set to -1. The
             // one before it belonged to grid point 3.
             row.OwnerKind.reset();
             row.OwnerId = -1;
             batch.Write(row);
             batch.Commit();
         }},
        {"Restyle", "SetObjectLineStyle, SetObjectFill, SetElementColour and MarkPointRows",
         [](T& t, const M& m, int stage) {
             // Four operations, each with a commit of its own and a stage of its own. The
             // comparisons with stage let allowedStates() stop after each of them, and a run that
             // is broken off may leave the first one, two or three done.
             kavro::edits::SetObjectLineStyle(t, {m.contour, m.polyline}, 12, 4);
             if (stage > 1) kavro::edits::SetObjectFill(t, {m.parcel, m.landUse}, 3, 0x00ff00);
             if (stage > 2) kavro::edits::SetElementColour(t, {{'o', m.circle}, {'n', firstText(t)}, {'p', m.ids[7]}}, 9);
             if (stage > 3) kavro::edits::MarkPointRows(t, {m.ids[1], m.ids[9]});
         },
         4},
        {"LayerVisibility", "SetLayerVisibility", [](T& t, const M& m, int) {
             kavro::edits::SetLayerVisibility(t, {{m.lineLayer, true}, {m.parcelLayer, false}});
         }},
        {"ApplyDisplayRange", "ApplyDisplayRange over the grid's southern part",
         [](T& t, const M&, int) { kavro::edits::ApplyDisplayRange(t, true, {-5, -5, 12, 25}); }},
        // A form sheet's frame and title put on the map.
        {"InsertSheetItems", "InsertSheetItems: two lines and two texts of a form sheet",
         [](T& t, const M& m, int) {
             kavro::edits::InsertSheetItems(t, m.lineLayer, {{10, 10, 10, 30}, {10, 30, 25, 30}},
                                            {{"Arkusz 1", 12, 12, 2.5, 0, "0"}, {"1:500", 12, 28, 2.0, 900, "2"}},
                                            "@KAVRO");
         }},
        {"StoreContoursWithHole", "StoreContours of an outline with a hole, cut into hole-free pieces",
         [](T& t, const M& m, int) {
             // The outline is 20 by 20 and the hole 5 by 5. Both are listed in the same direction,
             // so it is the flag and not the sense of rotation that marks the hole. The pieces cut
             // from them must be stored together, since some of them alone would be neither state.
             kavro::edits::StoreContours(t,
                                         {{{{40, 40}, {40, 60}, {60, 60}, {60, 40}}, false},
                                          {{{45, 45}, {45, 50}, {50, 50}, {50, 45}}, true}},
                                         m.lineLayer);
         }},
        {"StoreStairs", "StoreStairs: three step lines as one w object with a data-set row",
         [](T& t, const M& m, int) {
             // Each step is a line with two vertices, so the three steps make one object of six.
             // The object, its vertices and its data-set row are separate table files, which must
             // agree after any break.
             kavro::edits::StoreStairs(t, m.lineLayer, {{40, 40, 40, 50}, {41, 40, 41, 50}, {42, 40, 42, 50}});
         }},
        {"StoreHachures", "StoreHachures: three slope strokes as one w object with a data-set row",
         [](T& t, const M& m, int) {
             kavro::edits::StoreHachures(t, m.lineLayer, {{40, 40, 44, 40}, {40, 41, 42, 41}, {40, 42, 44, 42}}, false);
         }},
        {"StoreHachureLines", "StoreHachures: three retaining-wall strokes as separate lines",
         [](T& t, const M& m, int) {
             // The last argument is true here and false in the case before: each stroke then
             // becomes an object of its own, so three objects have to arrive in one commit.
             kavro::edits::StoreHachures(t, m.lineLayer, {{40, 40, 44, 44}, {40, 41, 44, 45}, {40, 43, 44, 47}}, true);
         }},
        // The map window's deletions besides DeleteObject.
        {"DeleteBoundarySegment", "DeleteBoundarySegment of a shared segment from all boundaries",
         [](T& t, const M& m, int) {
             kavro::edits::DeleteBoundarySegment(t, segmentBetween(t, m.ids[4], m.ids[5]), 'w');
         }},
        {"DeletePointFromMap", "DeletePointFromMap of a point on the point layer that objects use",
         [](T& t, const M& m, int) { kavro::edits::DeletePointFromMap(t, m.ids[5], m.pointLayer, false); }},
        {"DeletePointKeepingIt", "DeletePointFromMap keeping the point without a symbol",
         [](T& t, const M& m, int) { kavro::edits::DeletePointFromMap(t, m.ids[8], m.pointLayer, true); }},
        // The importers' batch and the data-set commands.
        {"ImportBatch", "an ImportBatch: points, vertex points and objects, a parcel with its data-set row",
         [](T& t, const M& m, int) { importBatch(t, m); }},
        {"DataSetMarks", "SetDataSetMarks of the parcel's row and two objects",
         [](T& t, const M& m, int) {
             // Rows takes row ids of the data-set file and Objects takes object ids, two different
             // numberings. The parcel is named in both ways, parcel2 by its object id alone. The
             // pair of a pointer and 1 passes this single group as a list.
             kavro::edits::DataSetMarks g;
             g.Mark = true;
             g.Rows = {dataSetRow(t, m.parcelLayer, m.parcel)};
             g.Objects = {m.parcel, m.parcel2};
             kavro::edits::SetDataSetMarks(t, m.parcelLayer, {&g, 1});
         }},
        // A reversed duplicate of the parcel's side 1-2 that one of its
        // links uses is merged back; the polyline's helper vertex moves to a
        // new helper point and the old helper goes; the contour, of an
        // impossible extent, goes with its chain and text; a text extent,
        // a point-set row and the ends of the shared side are rewritten.
        {"RepairMap", "RepairMap of a drifted map",
         [](T& t, const M& m, int) {
             kavro::edits::MapRepair r;
             r.PointsToLayerOne = {m.ids[1]};
             r.PointSetRows = {{m.pointLayer, m.ids[1], "1"}};
             // The id 1000000 ties this helper point to the vertex that is to use it; the entry in
             // Vertices below has to carry the same one.
             r.NewHelpers = {{1000000, 30, 30}};
             const std::int32_t side = segmentBetween(t, m.ids[2], m.ids[5]);
             r.Segments = {{side, std::min(m.ids[2], m.ids[5]), std::max(m.ids[2], m.ids[5]), m.at(2).X, m.at(2).Y,
                            m.at(5).X, m.at(5).Y}};
             Table cz = t.CZ.openAnother(kavro::db::OpenMode::ReadOnly);
             cz.setIndex("");
             // The preparation appended the reversed segment last, so it is the last row of the
             // table. A preparation that appended another segment after it would make the merge
             // below take the wrong row.
             cz.last();
             // The first row is the reversed duplicate and the second the segment that remains.
             // segmentBetween() cannot return the duplicate, since it searches with the smaller id
             // first.
             r.Merges = {{static_cast<std::int32_t>(cz.rowId()), segmentBetween(t, m.ids[1], m.ids[2])}};
             r.Vertices = {{static_cast<std::int32_t>(vertexRow(t, m.polyline, 1)), 1000000, 30, 30}};
             r.DeletedObjects = {m.contour};
             r.Texts = {{firstText(t), 1, 2, 3, 4}};
             r.DeletedHelpers = {m.helperPoint};
             kavro::edits::RepairMap(t, r);
         },
         1,
         [](T& t, const M& m) {
             // Makes the damage that the repair is to mend: side 1-2 stored a second time with its
             // ends exchanged, and a link of the side pointing to it. The coordinates below go
             // with the exchanged ends as long as point 1 has a smaller id than point 2.
             const std::int32_t a = std::min(m.ids[1], m.ids[2]), b = std::max(m.ids[1], m.ids[2]);
             Table cz = t.CZ.openAnother();
             cz.append();
             cz.field("Id_p1").setInteger(b);
             cz.field("Id_p2").setInteger(a);
             cz.field("x1").setFloat(m.at(2).X);
             cz.field("y1").setFloat(m.at(2).Y);
             cz.field("x2").setFloat(m.at(1).X);
             cz.field("y2").setFloat(m.at(1).Y);
             cz.field("Typ").setString("d");
             cz.post();
             const std::int64_t reversed = cz.rowId();
             // Looked up after the duplicate was posted. The key with the smaller id first still
             // leads to the regular row, so the link found below is one of that segment.
             const std::int32_t side = segmentBetween(t, a, b);
             Table dp = t.DP.openAnother();
             dp.setIndex(kavro::store::IndexNamed(dp, "i"));
             if (!dp.findKey({Value(side)})) throw std::runtime_error("no link of side 1-2");
             dp.edit();
             // One link is turned to the duplicate. The repair then has to bring it back before
             // the duplicate's row goes, or the parcel's ring would name a segment that no longer
             // exists.
             dp.field("Id_cz").setInteger(reversed);
             dp.post();
         }},
        {"DeleteDataSetObjects", "DeleteDataSetObjects of the parcel and of a row whose object is gone",
         [](T& t, const M& m, int) {
             const std::int32_t ids[] = {m.parcel, 9999};
             kavro::edits::DeleteDataSetObjects(t, m.parcelLayer, ids);
         },
         1, [](T& t, const M& m) { addDataSetRow(t, m.parcelLayer, 9999); }},
        // The exchange imports' writers.
        {"StoreImportedDrawing", "StoreImportedDrawing: points, segments onto a known and a new layer, a text layer",
         [](T& t, const M&, int) { kavro::edits::StoreImportedDrawing(t, sweepDrawing()); }},
        {"StoreListedPoints", "StoreListedPoints: a known point passed over, new ones with and without a code",
         [](T& t, const M& m, int) {
             // Number 1 is already in the map and has to be passed over without a change; 70
             // brings a code with it, and 71 has none. The edit still changes the map through the
             // last two.
             const kavro::edits::DrawingPoint p[] = {
                 {"1", -1, 0, 0, 1e20}, {"70", m.pointCode, 3, 7, 101}, {"71", -1, 4, 8, 1e20}};
             kavro::edits::StoreListedPoints(t, p);
         }},
        // The terrain tools.
        {"StoreTriangleMesh", "StoreTriangleMesh: a triangle on grid points and a filled one on new helper points",
         [](T& t, const M& m, int) {
             kavro::edits::MeshTriangle a, b;
             // The corners of the first triangle, (0, 0), (10, 0) and (0, 10), are grid points 1,
             // 4 and 2 and need no new ones. The second triangle lies outside the grid, so its
             // corners have to be made, and it alone has a fill.
             a.X = {0, 10, 0};
             a.Y = {0, 0, 10};
             a.H = {100, 101, 102};
             b.X = {40, 50, 40};
             b.Y = {40, 40, 50};
             b.H = {103, 104, 105};
             b.Fill = 3;
             const kavro::edits::MeshTriangle tri[] = {a, b};
             kavro::edits::StoreTriangleMesh(t, m.lineLayer, 0.01, tri);
         }},
        {"StoreContourLines", "StoreContourLines: an open and a closed contour with their labels",
         [](T& t, const M&, int) { storeContourLines(t); }},
        // The parcel tools.
        {"ReplaceRingsFromSegments", "ReplaceRingsFromSegments of the parcel by a ring over its segments",
         [](T& t, const M& m, int) {
             kavro::edits::SegmentRing r;
             // Each side begins where the one before it ended and the last returns to point 1, so
             // the segments close to a ring. segmentBetween() sorts the ids, so writing a side as
             // 5-4 in the direction of travel is fine.
             const int sides[][2] = {{1, 2}, {2, 5}, {5, 4}, {4, 1}};
             for (const auto& side : sides) r.Segments.push_back(segmentBetween(t, m.ids[side[0]], m.ids[side[1]]));
             r.SourceIdO = m.parcel;
             r.MaxX = 10;
             r.MaxY = 10;
             kavro::edits::ReplaceRingsFromSegments(t, 'd', m.parcelLayer, {r}, {m.parcel});
         }},
        {"SetParcelNumber", "SetParcelNumber in the point data set",
         [](T& t, const M& m, int) { kavro::edits::SetParcelNumber(t, m.pointLayer, m.ids[5], "12/3"); },
         1,
         [](T& t, const M& m) {
             Table set = Table::open(kavro::store::TableFilePath(t.MapFolder(), std::to_string(m.pointLayer)));
             set.addField({"nr_dzialki", kavro::db::FieldType::Text, 20});
         }},
        // The map window's object commands.
        {"JoinObjects", "JoinObjects of the polyline and the line that meet at point 9",
         [](T& t, const M& m, int) {
             // The result is checked because JoinObjects answers with a state and does not throw
             // when the two cannot be joined. The two objects are found by id and by letter, and
             // their common end is grid point 9.
             const kavro::edits::JoinResult r =
                 kavro::edits::JoinObjects(t, {{'o', m.polyline}, {'l', objectOfType(t, 'l')}}, m.lineLayer);
             if (r.State != kavro::edits::JoinResult::Status::Joined) throw std::runtime_error("not joined");
         }},
        {"SplitIntoSides", "SplitIntoSides of the labelled contour",
         [](T& t, const M& m, int) {
             // The contour has four sides, the closing one included, so four objects have to come
             // out of it.
             if (kavro::edits::SplitIntoSides(t, m.contour) != 4) throw std::runtime_error("not split");
         }},
        {"CloseOpenObject", "CloseOpenObject of the polyline",
         [](T& t, const M& m, int) {
             if (!kavro::edits::CloseOpenObject(t, m.polyline)) throw std::runtime_error("not closed");
         }},
        {"OverlayLayers", "OverlayLayers of the parcels with the line layer's contour into the land-use layer",
         [](T& t, const M& m, int) {
             if (kavro::edits::OverlayLayers(t, m.parcelLayer, m.lineLayer, m.useLayer).Ids.empty())
                 throw std::runtime_error("no overlay");
         }},
        {"InsertGridObjects", "InsertGridObjects: a labelled frame and a cross with data-set rows",
         [](T& t, const M& m, int) {
             // The frame is a closed square with its label inside, at (49, 41). It relies on the
             // default kind, whereas the cross below sets its own.
             kavro::edits::GridObject frame;
             frame.Vertices = {{40, 40}, {40, 50}, {50, 50}, {50, 40}};
             frame.Label = "A.1";
             frame.LabelX = 49;
             frame.LabelY = 41;
             frame.LabelHeight = 2.5;
             kavro::edits::GridObject cross;
             cross.Kind = 'w';
             // Taken in pairs: one line from (55, 60) to (65, 60) and one from (60, 55) to (60,
             // 65), crossing at (60, 60).
             cross.Vertices = {{55, 60}, {65, 60}, {60, 55}, {60, 65}};
             kavro::edits::InsertGridObjects(t, m.parcelLayer, {frame, cross}, "Arial");
         }},
        // The text writers.
        {"InsertTextOfPoint", "InsertText of a new label of a grid point",
         [](T& t, const M& m, int) {
             kavro::edits::InsertText(t, "3", "Arial", 20, 1, 2.5, 0, m.lineLayer, m.ids[3], 'p', false, "");
         }},
        {"InsertTextOverOwner", "InsertText over the contour's label (rewritten), centred and turned",
         [](T& t, const M& m, int) {
             kavro::edits::InsertText(t, "kontur 2", "Arial", 5, 5, 3, 450, m.lineLayer, m.contour, 'z', true, "B");
         }},
        {"AppendMapText", "AppendMapText of a coloured label of a grid point",
         [](T& t, const M& m, int) {
             kavro::edits::MapTextRow r;
             r.Layer = m.lineLayer;
             r.X = 20;
             r.Y = 20;
             r.W = 2.5;
             r.D = 1;
             r.Angle = 900;
             r.Text = "nowy";
             r.Font = "Arialn";
             r.HalfBox = 1;
             r.Colour = 3;
             r.OwnerId = m.ids[9];
             r.OwnerKind = 'p';
             kavro::edits::AppendMapText(t, r);
         }},
        {"RewriteMapTexts", "RewriteMapTexts: a text onto another layer, one turned, a gone one passed over",
         [](T& t, const M& m, int) {
             // The first change gives a text and a layer, the second an angle and a height, so
             // each leaves the fields it does not set to their old values. The third names a row
             // that does not exist; the count of 2 below proves that it was passed over without
             // stopping the others.
             kavro::edits::MapTextChange a, b, gone;
             a.IdN = firstText(t);
             a.Text = "inny";
             a.Layer = m.parcelLayer;
             b.IdN = textReading(t, "wolny");
             b.Angle = 900;
             b.W = 3;
             gone.IdN = 99999;
             gone.Text = "x";
             if (kavro::edits::RewriteMapTexts(t, {a, b, gone}) != 2) throw std::runtime_error("not rewritten");
         }},
        {"StoreLeader", "StoreLeader from the free text to a grid point",
         [](T& t, const M& m, int) { kavro::edits::StoreLeader(t, sweepLeader(t, m)); }},
        {"RemoveLeader", "RemoveLeader of the free text's leader",
         [](T& t, const M&, int) {
             if (!kavro::edits::RemoveLeader(t, textReading(t, "wolny"))) throw std::runtime_error("no leader removed");
         },
         1, [](T& t, const M& m) { kavro::edits::StoreLeader(t, sweepLeader(t, m)); }},
        {"TurnLeader", "TurnLeader of the free text's leader",
         [](T& t, const M&, int) {
             // The leader is an object of its own and is found through its text. The optional is
             // tested before it is dereferenced, since a text without a leader has none.
             const std::optional<std::int32_t> idO = kavro::edits::LeaderOfText(t, textReading(t, "wolny"));
             if (!idO || !kavro::edits::TurnLeader(t, *idO, 0.3)) throw std::runtime_error("no leader turned");
         },
         1, [](T& t, const M& m) { kavro::edits::StoreLeader(t, sweepLeader(t, m)); }},
        {"RewriteMapText", "RewriteMapText of the contour's label with its colour",
         [](T& t, const M&, int) {
             if (!kavro::edits::RewriteMapText(t, firstText(t), "nowy", "Arialn", 2.5, 1, 900, 1, true, 4))
                 throw std::runtime_error("not rewritten");
         }},
        {"WriteTextRow", "WriteTextRow of a new label of a grid point",
         [](T& t, const M& m, int) {
             kavro::edits::TextRowWrite row;
             row.OwnerKind = "p";
             row.OwnerId = m.ids[6];
             row.Layer = m.lineLayer;
             row.Text = "6";
             row.Font = "Arialn";
             row.W = 2;
             row.MaxX = row.MinX = row.X = 21;
             row.MaxY = row.MinY = row.Y = 11;
             row.Colour = 2;
             kavro::edits::WriteTextRow(t, row);
         }},
        // The point commands besides the grid's.
        {"ApplyPointEdit", "ApplyPointEdit of a shared point: a new number and place",
         [](T& t, const M& m, int) {
             // The values before are read from the table at run time, because the operation is
             // given both sides of the change. Copying them first means that after differs only in
             // the four fields set below.
             const kavro::edits::PointValues before = valuesOf(t, m.ids[5]);
             kavro::edits::PointValues after = before;
             after.Number = "55";
             after.X = 11;
             after.Y = 12;
             after.H = 99;
             if (!kavro::edits::ApplyPointEdit(t, m.ids[5], before, after, true)) throw std::runtime_error("no edit");
         }},
        {"AppendPointCopy", "AppendPointCopy of a grid point under another code",
         [](T& t, const M& m, int) {
             const kavro::edits::PointValues source = valuesOf(t, m.ids[5]);
             kavro::edits::PointValues copy = source;
             // Chooses a code that differs from the source's whatever that is: 8 for a source of
             // 7, and 7 for any other. A copy under the same code would not be the case that is
             // meant here.
             copy.Code = source.Code == 7 ? 8 : 7;
             if (kavro::edits::AppendPointCopy(t, source, copy) == 0) throw std::runtime_error("no copy");
         }},
        {"SetPointCode", "SetPointCode moving a grid point onto the point layer",
         [](T& t, const M& m, int) { kavro::edits::SetPointCode(t, m.ids[1], m.pointCode, false); }},
        {"UpdatePointDataSetRow", "UpdatePointDataSetRow of a point's number and coordinates",
         [](T& t, const M& m, int) {
             kavro::edits::UpdatePointDataSetRow(t, m.ids[5], m.pointLayer, "55", 11, 12, NoValue, true);
         }},
        {"SetPointColour", "SetPointColour and MarkPoints",
         [](T& t, const M& m, int stage) {
             kavro::edits::SetPointColour(t, {m.ids[1], m.ids[2]}, 5);
             if (stage > 1) kavro::edits::MarkPoints(t, {m.ids[3], m.ids[5]});
         },
         2},
        {"CodeLayer", "CodeLayer of a code that owik does not know yet",
         [](T& t, const M&, int) { kavro::edits::CodeLayer(t, 77); }},
        {"EditorPointBatch", "an EditorPointBatch of two new points",
         [](T& t, const M&, int) {
             // The batch is opened before the point store begins and kept after it has ended.
             // Unlike PointBatch, this case has one stage: a map with point 300 but not 301 is a
             // fault here, although each point goes through the same StorePoint.
             kavro::edits::EditorPointBatch batch(t);
             PointStoreSession store;
             store.Hooks = kavro::edits::MapPointHooks();
             BeginPointStore(store);
             StorePoint(store, {"300", 31, 1, NoValue, ""}, nullptr, &t);
             StorePoint(store, {"301", 32, 2, 100, "PGR"}, nullptr, &t);
             EndPointStore(store, &t);
             // Keep has to be the last step, after the store has ended, so that the digest of the
             // finished edit holds both points.
             batch.Keep();
         }},
        // The remaining object, segment and data-set writers.
        {"BuildTypedObject", "BuildTypedObject of a list of grid points on the line layer",
         [](T& t, const M& m, int) {
             kavro::edits::CreatorRequest r;
             r.List = "3 6 9 8";
             r.Layer = m.lineLayer;
             // Resolves the typed numbers without a search in the table. m is captured by
             // reference, which holds because BuildTypedObject returns before m goes away.
             r.Lookup = [&m](const std::string& number) -> std::optional<VertexEntry> {
                 // atoi gives 0 for a text that is no number, and the range check below turns that
                 // into no point, as it does for numbers beyond the grid. Both would otherwise
                 // index outside the sweep map.
                 const int k = std::atoi(number.c_str());
                 if (k < 1 || k > SweepMap::GridPoints) return std::nullopt;
                 return m.at(k);
             };
             if (kavro::edits::BuildTypedObject(t, r).State != kavro::edits::CreatorResult::Status::Stored)
                 throw std::runtime_error("not stored");
         }},
        {"FindOrAddSegment", "FindOrAddSegment of a new boundary segment",
         [](T& t, const M& m, int) { kavro::edits::FindOrAddSegment(t, m.ids[1], m.ids[9], 'w'); }},
        {"RebuildDesignedParcels", "RebuildDesignedParcels of the shared side at a point on it",
         [](T& t, const M& m, int) {
             // U2 lies at (5, 10), on the side between points 2 and 5. at(0) throws when the point
             // was not stored, so a failed preparation is told apart from a side that was not
             // rebuilt.
             if (kavro::edits::RebuildDesignedParcels(t, segmentBetween(t, m.ids[2], m.ids[5]),
                                                      kavro::edits::PointsNumbered(t, {"U2"}).at(0)) == 0)
                 throw std::runtime_error("nothing rebuilt");
         },
         1,
         [](T& t, const M&) {
             kavro::edits::PlacedPoint p;
             p.Number = "U2";
             p.X = 5;
             p.Y = 10;
             kavro::edits::StorePlacedPoint(t, p);
         }},
        {"ComputeAreasToField", "ComputeAreasToField of the parcel layer",
         [](T& t, const M& m, int) { kavro::edits::ComputeAreasToField(t, "pole", m.parcelLayer); }, 1,
         [](T& t, const M& m) { addDataSetField(t, m.parcelLayer, {"pole", kavro::db::FieldType::Float}); }},
        {"ComputeLengthsToField", "ComputeLengthsToField of the parcel layer",
         [](T& t, const M& m, int) {
             if (!kavro::edits::ComputeLengthsToField(t, "dl", m.parcelLayer)) throw std::runtime_error("no lengths");
         },
         1, [](T& t, const M& m) { addDataSetField(t, m.parcelLayer, {"dl", kavro::db::FieldType::Float}); }},
        {"InterpolateContours", "InterpolateContours over two triangles with heights",
         [](T& t, const M& m, int) {
             kavro::edits::ContourSettings s = kavro::edits::ContourSettings::Defaults();
             s.TextFont = "Arial";
             // The triangles made by the preparation are on the point layer, so the contours have
             // to be cut from there.
             s.TriangleLayer = m.pointLayer;
             // The work file lies inside the run's own copy of the project and is removed with it,
             // so one run cannot find what a broken-off one left. Its extension keeps it out of
             // the check, which opens .db files alone.
             const std::string work = std::filesystem::path(t.MapFolder()).parent_path().string() + "/warstwice.tmp";
             if (kavro::edits::InterpolateContours(t, s, work).State != kavro::edits::ContourRunResult::Status::Done)
                 throw std::runtime_error("no contours");
         },
         1, [](T& t, const M& m) { storeTerrain(t, m); }},
        // The computations' writers.
        {"StoreComputationDrawing", "StoreComputationDrawing: two lines, one end on no point, and their texts",
         [](T& t, const M&, int) {
             // Both lines start on point 1. The first ends on point 9 and measures 28.28, the
             // second ends at (25, 25) on no point and measures 35.36, which is what their texts
             // say; the texts stand near the middles of the lines at 450, in tenths of a degree,
             // along the diagonal.
             const kavro::edits::ComputationLine lines[] = {{{"1", 0, 0}, {"9", 20, 20}, 37},
                                                            {{"1", 0, 0}, {"", 25, 25}, 39}};
             const kavro::edits::ComputationText texts[] = {{"-28.28-, k=0.0000", 10, 11, 450, 0, true},
                                                            {"35.36", 12, 13, 450, 'l', false}};
             kavro::edits::StoreComputationDrawing(t, lines, texts, "Arial");
         }},
        {"StoreRouteDrawing", "StoreRouteDrawing: an axis on a point and beside one, and an edge",
         [](T& t, const M&, int) {
             const kavro::edits::RouteLine lines[] = {{{"1", 0, 0}, {"", 10, 10}, {"9", 20, 20}},
                                                      {{"k1", 1, 0}, {"k2", 11, 10}}};
             kavro::edits::StoreRouteDrawing(t, lines);
         }},
        {"TransformMapPlane", "TransformMapPlane of the whole map by a turn, a scale and a shift",
         [](T& t, const M&, int) {
             // The coefficients 0.6 and 0.8 have squares that add up to 1, so lengths stay as they
             // are and the map is turned by about 53.13 degrees, then shifted.
             kavro::edits::MapPlaneTransformation a;
             a.SX = 100;
             a.SY = -50;
             a.A2 = 0.6;
             a.A3 = -0.8;
             a.B2 = 0.8;
             a.B3 = 0.6;
             // The same turn for the angles that are stored with the texts and points: 531 in
             // tenths of a degree for a text, 53.1 in degrees for a point. The coefficients and
             // these two functions have to be changed together.
             a.TextAngle = [](std::int32_t k) { return k + 531; };
             a.PointAngle = [](double d) { return d + 53.1; };
             // The callback answers whether to go on. It returns true throughout, so a false
             // result means that the operation stopped by itself.
             if (!kavro::edits::TransformMapPlane(t, a, [](std::int64_t) { return true; }))
                 throw std::runtime_error("cancelled");
         }},
        {"ConvertMapCoordinates", "ConvertMapCoordinates of the whole map, heights of points corrected",
         [](T& t, const M&, int) {
             kavro::edits::MapCoordinateConversion c;
             // Changes the pair in place: (10, 10) becomes (5000010.001, 6000009.999). The slight
             // difference between the two factors means that a mere shift of the map would not
             // give the same rows.
             c.Move = [](double& x, double& y) {
                 x = 5000000 + x * 1.0001;
                 y = 6000000 + y * 0.9999;
                 return true;
             };
             // Captures c by reference to use Move again, so the points and the objects on them
             // get the same conversion. c outlives the call that uses it.
             c.MovePoint = [&c](double& x, double& y, double h, std::optional<double>& newHeight) {
                 // A point off the map has coordinates of 1e19 or more and is refused before Move
                 // is called; the order of the test matters, as converting such a value would
                 // write a false place.
                 if (!(x < 1e19 && y < 1e19) || !c.Move(x, y)) return false;
                 // A height is corrected only where there is one, so 2.5 becomes 2.75 and an
                 // absent one leaves newHeight empty.
                 if (h < 1e19) newHeight = h + 0.25;
                 return true;
             };
             c.Step = [] { return true; };
             if (!kavro::edits::ConvertMapCoordinates(t, c)) throw std::runtime_error("cancelled");
         }},
        {"ConvertOldLayoutTexts", "ConvertOldLayoutTexts of an old texts table: the field added, its rows moved",
         [](T& t, const M&, int) {
             // Works on a table file of its own beside the map, opened for exclusive use because a
             // field is added to it. The file lies in the run's folder with the extension .db, so
             // check() opens and tests it with the rest.
             Table n = Table::open(std::filesystem::path(t.MapFolder()).parent_path().string() + "/stare_n.db",
                                   kavro::db::OpenMode::Exclusive);
             if (kavro::edits::ConvertOldLayoutTexts(n, 500) != 2) throw std::runtime_error("not converted");
         },
         1,
         [](T& t, const M&) {
             // The texts table without wyb and the indexes on it.
             kavro::db::TableDef def = kavro::store::TextTableDef();
             std::erase_if(def.fields, [](const kavro::db::FieldDef& f) { return f.name == "wyb"; });
             // The indexes that begin with the dropped field have to go with it, since an index
             // cannot be made on a field that the table lacks.
             std::erase_if(def.indexes, [](const kavro::db::IndexDef& i) { return i.fields.front() == "wyb"; });
             const std::string path = std::filesystem::path(t.MapFolder()).parent_path().string() + "/stare_n.db";
             kavro::db::createTable(path, def);
             Table n = Table::open(path);
             // Two rows that differ in place, text and angle (0 and 450), so the conversion has to
             // carry each row's own values over. The edit checks for exactly this number.
             for (int k = 0; k < 2; ++k) {
                 n.append();
                 n.field("Warstwa").setInteger(1);
                 n.field("X").setFloat(10 + k);
                 n.field("Y").setFloat(20);
                 n.field("W").setFloat(2.5);
                 n.field("Kat").setInteger(450 * k);
                 n.field("Napis").setString("stary " + std::to_string(k));
                 n.field("Max_x").setFloat(12 + k);
                 n.field("Max_y").setFloat(22);
                 n.field("Min_x").setFloat(10 + k);
                 n.field("Min_y").setFloat(20);
                 n.post();
             }
         }},
        // The copy of layers from another table of the project.
        {"CopyLayers", "PrepareCopyLayers of a new layer, then CopyMapRows of it and of \"Linie\"",
         [](T& t, const M&, int stage) {
             // The source is opened through the list of the table that is being edited, as a
             // second table of the same project. It was made in the preparation, so its files are
             // in each copy before the steps are counted.
             ScopedTable source(*t.TableList(), "Zrodlo");
             if (!source) throw std::runtime_error("no source table");
             const auto plans = kavro::edits::PrepareCopyLayers(*source, t, {"Linie", "Nowe"});
             // The first stage ends with the plans made and the new layer written, before any row
             // is copied. That is a state the map may be left in, since the two calls commit
             // separately.
             if (stage < 2) return;
             kavro::edits::Tid_2_id ids;
             // Only the line of "Nowe" may be counted. "Linie" is in both tables, and objects
             // taken over from it would raise the number above 1.
             if (kavro::edits::CopyMapRows(*source, t, plans, {}, ids).Objects != 1)
                 throw std::runtime_error("the new layer's line was not copied");
         },
         2, [](T& t, const M&) { makeCopySource(t); }},
        // The importers' layers and point columns.
        {"EnsureImportLayer", "EnsureImportLayer of a new layer",
         [](T& t, const M&, int) {
             if (kavro::edits::EnsureImportLayer(t, "Drogi") <= 0) throw std::runtime_error("no layer");
         }},
        {"SetPointCells", "SetPointCells of a grid point's old number and height",
         [](T& t, const M& m, int) {
             const kavro::edits::PointCell cells[] = {{"snum", Value("S5")}, {"H", Value(101.5)}};
             if (!kavro::edits::SetPointCells(t, m.ids[5], cells)) throw std::runtime_error("no point");
         }},
        // The map window's stores: constructions, the scale, layer and folder rows.
        {"StoreConstruction", "StoreConstruction of two new points and the coloured line between them",
         [](T& t, const M& m, int) {
             kavro::edits::ConstructionStore c;
             // Id 0 with a number and a place asks for a new point. The next case gives the id of
             // a known point instead and leaves its number and place empty.
             c.Start = kavro::edits::ConstructionPoint{0, "K1", 40, 0};
             c.End = kavro::edits::ConstructionPoint{0, "K2", 40, 20};
             c.Line = true;
             c.Layer = m.lineLayer;
             c.Colour = 12;
             const kavro::edits::StoredConstruction r = kavro::edits::StoreConstruction(t, c);
             // All three ids must be there: the line needs both points, and a result with points
             // but no line would still have changed the map.
             if (r.StartId <= 0 || r.EndId <= 0 || r.Line <= 0) throw std::runtime_error("not stored");
         }},
        {"StoreConstructionFromPoint", "StoreConstruction of a line from a grid point to a new point",
         [](T& t, const M& m, int) {
             kavro::edits::ConstructionStore c;
             c.Start = kavro::edits::ConstructionPoint{m.ids[9], "", 0, 0};
             c.End = kavro::edits::ConstructionPoint{0, "K3", 45, 25};
             c.Line = true;
             c.Layer = m.lineLayer;
             if (kavro::edits::StoreConstruction(t, c).Line <= 0) throw std::runtime_error("no line");
         }},
        {"ChangeMapScale", "ChangeMapScale to twice the scale: text boxes and layer line types",
         [](T& t, const M&, int) { kavro::edits::ChangeMapScale(t, t.MapScale * 2); }},
        {"RenumberLayerOrder", "RenumberLayerOrder of layers whose Kolej runs backwards with gaps",
         [](T& t, const M&, int) { kavro::edits::RenumberLayerOrder(t); }, 1,
         [](T& t, const M&) {
             Table opis = t.Opis.openAnother();
             opis.setIndex("");
             for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next()) {
                 opis.edit();
                 // Gives the layers 1, 2 and 3 the values 90, 80 and 70: the order is reversed
                 // against the numbers and has gaps, so the renumbering has a row to change for
                 // each of them.
                 opis.field("Kolej").setInteger(100 - 10 * opis.field("Nr").asInteger());
                 opis.post();
             }
         }},
        {"ChangeLayerRow", "ChangeLayerRow hiding the parcel layer, with its colour and folder",
         [](T& t, const M& m, int) {
             kavro::edits::LayerRowChange c;
             c.Visible = c.Selectable = c.Editable = false;
             c.Colour = 9;
             c.Folder = 3;
             if (!kavro::edits::ChangeLayerRow(t, m.parcelLayer, c)) throw std::runtime_error("no layer");
         }},
        {"SetEditableLayer", "SetEditableLayer taking the mark from two layers to the parcel layer",
         [](T& t, const M& m, int) {
             if (!kavro::edits::SetEditableLayer(t, m.parcelLayer, true)) throw std::runtime_error("no layer");
         },
         1,
         [](T& t, const M& m) {
             // Two layers are marked as editable, which the command itself would not leave behind,
             // so it has to take the mark from more than one row. The fields not named here stay
             // unset and are not changed.
             for (std::int32_t nr : {m.lineLayer, m.useLayer})
                 kavro::edits::ChangeLayerRow(t, nr, {.Visible = false, .Editable = true});
         }},
        {"AddCodeLayerRow", "AddCodeLayerRow of a new code on the point layer",
         [](T& t, const M& m, int) {
             if (!kavro::edits::AddCodeLayerRow(t, 78, m.pointLayer)) throw std::runtime_error("not added");
         }},
        {"AddFolderRow", "AddFolderRow of a layer folder",
         [](T& t, const M&, int) {
             if (kavro::edits::AddFolderRow(t, "Ewidencja", 0, 1) <= 0) throw std::runtime_error("not added");
         }},
        {"ChangeFolderRow", "ChangeFolderRow renaming a folder and moving it under another",
         [](T& t, const M&, int) {
             // Folder 2 is the second of the two that the preparation adds, and 1 the first. The
             // case relies on the numbers being given from 1 in the order of adding.
             if (!kavro::edits::ChangeFolderRow(t, 2, {.Name = "Uzbrojenie", .Parent = 1}))
                 throw std::runtime_error("no folder");
         },
         1,
         [](T& t, const M&) {
             kavro::edits::AddFolderRow(t, "A", 0, 1);
             kavro::edits::AddFolderRow(t, "B", 0, 1);
         }},
        {"DeleteFolderRow", "DeleteFolderRow of one of two folders",
         [](T& t, const M&, int) {
             if (!kavro::edits::DeleteFolderRow(t, 1)) throw std::runtime_error("no folder");
         },
         1,
         [](T& t, const M&) {
             kavro::edits::AddFolderRow(t, "A", 0, 1);
             kavro::edits::AddFolderRow(t, "B", 0, 1);
         }},
        // Layer edits: the layer table, codes, kinds and layer content.
        {"ResetLayers", "ResetLayers: layer 1 alone and the codes on no layer",
         [](T& t, const M&, int) { done(ResetLayers(t), "ResetLayers"); }},
        {"AddLayer", "AddLayer after the highest layer",
         [](T& t, const M&, int) {
             // AddLayer hands back the new layer's number through this variable; the case needs
             // only the bool.
             std::int32_t nr = 0;
             done(AddLayer(t, "Nowa", 255, 257, nr), "AddLayer");
         }},
        {"DeleteLayer", "DeleteLayer of the point layer, its code going to layer 1",
         [](T& t, const M&, int) { done(DeleteLayer(t, "Punkty"), "DeleteLayer"); }},
        {"AssignCodeToLayer", "AssignCodeToLayer of the point code to the line layer",
         [](T& t, const M& m, int) { done(AssignCodeToLayer(t, needCode(m), "Linie"), "AssignCodeToLayer"); }},
        {"UnassignCode", "UnassignCode of the point code, its rows leaving the point data set",
         [](T& t, const M& m, int) { done(UnassignCode(t, needCode(m)), "UnassignCode"); }},
        {"MakeOrdinaryLayer", "MakeOrdinaryLayer of the parcel layer: rings back into polygons",
         [](T& t, const M&, int) { done(MakeOrdinaryLayer(t, "Dzialki"), "MakeOrdinaryLayer"); }},
        {"MakeParcelLayer", "MakeParcelLayer of the land-use layer, the parcel layer made ordinary",
         [](T& t, const M&, int) { done(MakeParcelLayer(t, "Uzytki"), "MakeParcelLayer"); }},
        {"MakeLandUseLayer", "MakeLandUseLayer of the parcel layer, the land-use layer made ordinary",
         [](T& t, const M&, int) { done(MakeLandUseLayer(t, "Dzialki"), "MakeLandUseLayer"); }},
        {"MakeBuildingLayer", "MakeBuildingLayer of the line layer",
         [](T& t, const M&, int) { done(MakeBuildingLayer(t, "Linie"), "MakeBuildingLayer"); }},
        {"ConvertLayerObjects", "ConvertLayerObjects of the line layer into parcels",
         [](T& t, const M& m, int) { ConvertLayerObjects(t, m.lineLayer, 2); }},
        {"RevertLayerObjects", "RevertLayerObjects of the parcel layer",
         [](T& t, const M& m, int) { RevertLayerObjects(t, m.parcelLayer, 2); }},
        {"RetypeSegmentsAndObjects", "RetypeSegmentsAndObjects into land use",
         [](T& t, const M&, int) { RetypeSegmentsAndObjects(t, 3); }},
        {"MoveElementsToLayer", "MoveElementsToLayer of the polyline, the circle and a text to the point layer",
         [](T& t, const M& m, int) {
             // Each element is given as an id with its kind letter, because objects and texts are
             // numbered in different tables and the same id may occur in both.
             done(kavro::layers::MoveElementsToLayer(
                      t, {{m.polyline, 'o'}, {m.circle, 'e'}, {firstText(t), 'n'}}, m.pointLayer),
                  "MoveElementsToLayer");
         }},
        {"CopyLayerContent", "CopyLayerContent of the parcel layer to the line layer",
         [](T& t, const M& m, int) {
             if (kavro::layers::CopyLayerContent(t, m.parcelLayer, m.lineLayer, {}) <= 0)
                 throw std::runtime_error("CopyLayerContent copied nothing");
         }},
        {"ClearMapBase", "ClearMap with layer 1 and the codes on no layer",
         [](T& t, const M&, int) { ClearMap(t, MapLayers::Base); }},
        {"ClearMapFromCodes", "ClearMap with a layer for each code of the points",
         [](T& t, const M&, int) { ClearMap(t, MapLayers::FromCodes); }},
        {"ClearMapNone", "ClearMap without layers", [](T& t, const M&, int) { ClearMap(t, MapLayers::None); }},
        {"LayerTable", "the layer manager's edits of the layer table, one after another",
         [](T& t, const M& m, int stage) {
             using namespace kavro::layers;
             // Eight commands with a commit each, so nine states are permitted. A new command goes
             // to the end with the next stage number, and the count of stages after the function
             // has to grow with it; otherwise its state is never digested and its steps are never
             // swept.
             done(RunLayerCommand(t, LayerCommand::Exclusive, m.parcelLayer), "RunLayerCommand");
             if (stage > 1) done(RenameLayer(t, m.useLayer, "Uzytki gruntowe"), "RenameLayer");
             if (stage > 2) done(ToggleLayerFlag(t, m.pointLayer, LayerFlag::Editable), "ToggleLayerFlag");
             if (stage > 3) done(ToggleFlagForAll(t, m.lineLayer, LayerFlag::Visible), "ToggleFlagForAll");
             if (stage > 4) done(SwapLayerOrder(t, m.lineLayer, m.pointLayer), "SwapLayerOrder");
             if (stage > 5) done(SetLayerStyle(t, m.parcelLayer, 258, 255), "SetLayerStyle");
             if (stage > 6) done(SetLayerNotPrinted(t, m.useLayer, true), "SetLayerNotPrinted");
             if (stage > 7) done(SetLayerPattern(t, m.useLayer, 3), "SetLayerPattern");
         },
         8},
        // Data-set edits: values, renumbering, topping up, the layer's columns.
        {"SetDataSetValue", "SetDataSetValue of the parcel's number",
         [](T& t, const M& m, int) {
             done(kavro::edits::SetDataSetValue(t, m.parcelLayer, m.parcel, "numer", "12/7"), "SetDataSetValue");
         }},
        {"WriteDataSetTexts", "WriteDataSetTexts of the parcels' numbers",
         [](T& t, const M& m, int) {
             const kavro::edits::DataSetWrite w =
                 kavro::edits::WriteDataSetTexts(t, m.parcelLayer, "numer", {{m.parcel, "1"}, {m.parcel2, "2"}});
             // Two ways to fail are told apart: nothing written, and an error text that comes with
             // a partial result.
             if (w.Written == 0 || !w.Error.empty()) throw std::runtime_error("WriteDataSetTexts: " + w.Error);
         }},
        {"AppendDataSetRows", "AppendDataSetRows of two points to the point data set",
         [](T& t, const M& m, int) {
             // The second row has no number, so the case covers a data-set row that names its
             // point alone.
             if (kavro::edits::AppendDataSetRows(t, m.pointLayer, {{m.ids[9], "9"}, {m.ids[7], std::nullopt}}) != 2)
                 throw std::runtime_error("AppendDataSetRows appended nothing");
         }},
        {"SetLayerDataSetFields", "SetLayerDataSetFields of two layers",
         [](T& t, const M& m, int) {
             kavro::edits::SetLayerDataSetFields(
                 t, {{m.pointLayer, false, false, "", ""}, {m.parcelLayer, std::nullopt, std::nullopt, "numer", "pole"}});
         }},
        // The data window's column commands.
        {"FillDataSetColumn", "FillDataSetColumn of the parcels' numbers",
         [](T& t, const M& m, int) {
             // The result is optional: value_or turns no result at all into 0, so that and a run
             // that filled no row both count as failure.
             if (kavro::edits::FillDataSetColumn(t, m.parcelLayer, "numer", "7", kavro::edits::FillRows::All)
                     .value_or(0) == 0)
                 throw std::runtime_error("FillDataSetColumn wrote nothing");
         }},
        {"CopyDataSetColumn", "CopyDataSetColumn of the parcels' numbers appended to a text field",
         [](T& t, const M& m, int) {
             if (kavro::edits::CopyDataSetColumn(t, m.parcelLayer, "numer", "opis2", true, "/") == 0)
                 throw std::runtime_error("CopyDataSetColumn wrote nothing");
         },
         1, [](T& t, const M& m) { addDataSetField(t, m.parcelLayer, {"opis2", kavro::db::FieldType::Text, 40}); }},
        {"ImportDataSetRows", "ImportDataSetRows of a text column into the point data set by number",
         [](T& t, const M& m, int) {
             kavro::edits::DataSetImport in;
             in.Columns = {"numer", "wlasc"};
             // Each row holds the raw line and its cells. The numbers 5 and 8 are in the point
             // data set and 77 is not, so exactly two rows have to be imported and the third
             // passed over.
             in.Rows = {{"5\tA", {"5", "A"}}, {"8\tB", {"8", "B"}}, {"77\tC", {"77", "C"}}};
             in.FileKey = "numer";
             in.DataKey = "numer";
             const kavro::edits::DataSetImportReport r = kavro::edits::ImportDataSetRows(t, m.pointLayer, in);
             if (r.RowsImported != 2 || !r.Error.empty()) throw std::runtime_error("ImportDataSetRows: " + r.Error);
         },
         1, [](T& t, const M& m) { addDataSetField(t, m.pointLayer, {"wlasc", kavro::db::FieldType::Text, 250}); }},
        {"StoreDataSetBlob", "StoreDataSetBlob of an object into a parcel's BLOB field",
         [](T& t, const M& m, int) {
             if (!kavro::edits::StoreDataSetBlob(t, m.parcelLayer, m.parcel, "ole", std::string(3000, 'x')))
                 throw std::runtime_error("StoreDataSetBlob found no row");
         },
         1, [](T& t, const M& m) { addDataSetField(t, m.parcelLayer, {"ole", kavro::db::FieldType::Blob}); }},
        {"CopyPointValuesToDataSet", "CopyPointValuesToDataSet of a point's H into the point data set",
         [](T& t, const M& m, int) {
             if (kavro::edits::CopyPointValuesToDataSet(t, m.pointLayer, 'h') == 0)
                 throw std::runtime_error("CopyPointValuesToDataSet wrote nothing");
         },
         1, [](T& t, const M& m) {
             // The field has to exist before the values can be copied into it, and point 5 gets a
             // height of 102.5 so that the copy has something to write. Both are part of the state
             // before the edit.
             addDataSetField(t, m.pointLayer, {"h", kavro::db::FieldType::Float});
             Table p = t.Points.openAnother();
             if (!p.findKey({Value(m.ids[5])})) throw std::runtime_error("no point 5");
             p.edit();
             p.field("h").setFloat(102.5);
             p.post();
         }},
    };
    // Returns before the letters are built. Below this line e is still empty, so the positions of
    // the letters start from 0.
    if (group == Group::Edits) return e;
    // StoreObject of every letter: grid points, 0 a vertex on no point; the
    // circle's second entry holds its radius.
    struct Letter {
        const char* key;
        const char* name;
        char typ;
        // The vertices in order, by grid number. Store_o with 3, 0, 7 has a free vertex between
        // two grid points.
        std::vector<int> grid;
        // Given as plain numbers, so they rely on the sweep map's layers being 1 for lines, 2 for
        // parcels and 3 for land use.
        int layer;
        bool dataSet;
    };
    const Letter letters[] = {
        {"Store_z", "StoreObject z", 'z', {4, 5, 8, 7}, 1, false},
        {"Store_upper_H", "StoreObject H", 'H', {5, 6, 9, 8}, 1, false},
        {"Store_o", "StoreObject o", 'o', {3, 0, 7}, 1, false},
        {"Store_h", "StoreObject h", 'h', {1, 4, 7}, 1, false},
        {"Store_b", "StoreObject b", 'b', {2, 8}, 1, false},
        {"Store_a", "StoreObject a", 'a', {7, 5, 9}, 1, false},
        {"Store_upper_S", "StoreObject S", 'S', {1, 2, 3}, 1, false},
        {"Store_s", "StoreObject s", 's', {3, 6, 9}, 1, false},
        {"Store_w", "StoreObject w", 'w', {1, 3, 7, 9}, 1, false},
        {"Store_e", "StoreObject e", 'e', {8, 0}, 1, false},
        {"Store_l", "StoreObject l", 'l', {1, 8}, 1, false},
        {"Store_upper_W", "StoreObject W", 'W', {1, 6, 3, 4}, 1, false},
        {"Store_upper_L", "StoreObject L", 'L', {7, 2, 9}, 1, false},
        {"Store_d", "StoreObject d with a data-set row, sharing segments", 'd', {4, 5, 8, 7}, 2, true},
        {"Store_u", "StoreObject u sharing segments", 'u', {2, 3, 6, 5}, 3, false},
        {"Store_x", "StoreObject x", 'x', {6, 9}, 2, false},
        {"Store_y", "StoreObject y", 'y', {1, 5}, 3, false},
    };
    // l is captured by copy: the function objects live on after the array is gone. The keys and
    // names are pointers to string literals and stay valid.
    for (const Letter& l : letters)
        e.push_back({l.key, l.name, [l](T& t, const M& m, int) {
                         std::vector<VertexEntry> entries;
                         // A number above 0 is a grid point. A 0 means (25, 25) on no point,
                         // except for 'e', where the entry's first coordinate is the radius: 8, 0
                         // gives a circle of radius 2 round grid point 8.
                         for (int k : l.grid)
                             entries.push_back(k > 0 ? m.at(k) : l.typ == 'e' ? VertexEntry{-1, 2, 0, 0}
                                                                             : VertexEntry{-1, 25, 25, 0});
                         storeNew(t, l.typ, entries, l.layer, l.dataSet);
                     }});
    return e;
}

// The steps of an edit that a sweep breaks it off at besides those after
// its commits (a run costs about half a second under the sanitizers, so long
// edits get a spread). Steps
// 1 .. editSteps are the edit's own, the rest its table's closing; at the
// end of the edit's own its transaction commits (the files' pages reach
// their write-ahead logs then), so that is where most of its steps are.
// `spread` 0: every step of the edit, and for a full disk every step of the
// closing too; else every step of an edit of up to `spread` steps, and of a
// longer one about `spread` steps evenly spaced with the last three, then,
// for a full disk, the first and a middle step of the closing. Last, one
// step past the edit, where it finishes.
std::vector<long> chosenSteps(long editSteps, long allSteps, long spread, bool closing) {
    // The set sorts the steps and drops repeats. With 47 steps of the edit, 60 in all, a spread of
    // 10 and closing set, it takes 1, 6, 11 to 46, then 45 and 47 as the rest of the last three,
    // 48 and 54 in the closing, and 61 past the end: 15 runs.
    std::set<long> n;
    if (spread == 0) {
        // For a kill the range ends one past the edit, because the child never closes its table.
        // For a full disk it goes on through the closing.
        for (long i = 1; i <= (closing ? allSteps : editSteps) + 1; ++i) n.insert(i);
        return {n.begin(), n.end()};
    }
    if (editSteps <= spread) {
        for (long i = 1; i <= editSteps; ++i) n.insert(i);
    } else {
        // Division rounded up, so at most spread steps come out of the loop: 47 and 10 give a
        // distance of 5 and ten steps, where rounding down would give 4 and twelve.
        const long k = (editSteps + spread - 1) / spread;
        for (long i = 1; i <= editSteps; i += k) n.insert(i);
        // Starts at 1 or above, since this branch needs more steps than the spread, and the
        // smallest spread passed in, 0 apart, is 2.
        for (long i = editSteps - 2; i <= editSteps; ++i) n.insert(i);
    }
    // A closing of a single step gives the same number twice, which the set takes once. With no
    // closing steps at all, neither is added.
    if (closing && allSteps > editSteps) {
        n.insert(editSteps + 1);
        n.insert((editSteps + 1 + allSteps) / 2);
    }
    // No step of this number is reached, so the run ends by itself. sweep() demands one such
    // finished run, and check() then holds it to the state after the whole edit.
    n.insert((closing ? allSteps : editSteps) + 1);
    return {n.begin(), n.end()};
}

// The parameter of a test. It holds a position and not the Edit, which has function objects that
// GoogleTest would have to copy around; sweep() fetches the edit again from edits(group).
struct SweepCase {
    Group group;
    std::size_t index;  // into edits(group)
    std::string key;
};
// GoogleTest finds this by argument-dependent lookup and prints the key for a parameter; without
// it the bytes of the struct would be shown.
void PrintTo(const SweepCase& c, std::ostream* out) { *out << c.key; }

// The sanitizer build, several times slower, takes those edits at the
// spread as well; the build as users make it takes them at every step (CI
// runs both).
using kavro::testing::kSanitized;

// Deletions, layer clearing, point moves and stores: about a dozen steps
// each; StoreObject, whose letters share a few paths: about five. Under the
// sanitizers half as many, and a kill only right after each commit (where
// the map's files part ways) and past the end. The build as users make it
// takes the whole spread, but not the steps the sanitizer build takes (CI
// runs both, and the step counts do not depend on the build): the two
// builds together break each edit off at every step of the whole spread.
constexpr long kFullEditSpread = 10, kFullLetterSpread = 4;
constexpr long kSanitizedEditSpread = 5, kSanitizedLetterSpread = 2;

// One edit of each kind, broken off by a full disk at every step in every
// run of the tests; the others get every step in the nightly sweeps.
bool sweptAtEveryStep(const std::string& key) {
    if (kSanitized) return false;
    // The names have to match the keys of edits() letter for letter. No test compares the two, so
    // a renamed case silently falls back to the spread.
    static const std::set<std::string> keys = {"DeleteParcel",   "ClearParcelLayer", "MoveSharedPoint",
                                               "DetachPoint",    "StoreKnownPoint",  "PointBatch",
                                               "GridEditX",      "TranslateMarked",  "Store_d",
                                               "MoveVertexOntoNewPoint", "InsertVertexOnSide", "StorePolylineParcel",
                                               "ShiftObject"};
    return keys.count(key) > 0;
}

// The nightly sweeps break every edit off at every step; they run when
// KAVRO_NIGHTLY_SWEEPS is set (to anything but "0").
bool nightlySweeps() {
    // An unset variable, an empty one and "0" all mean no. The pointer is tested before it is
    // read.
    const char* v = std::getenv("KAVRO_NIGHTLY_SWEEPS");
    return v && *v && std::string(v) != "0";
}

// Runs one edit against one kind of fault. sweep() first learns what the map may look like
// (allowedStates) and how many steps the edit has (countSteps), then for each chosen step copies
// the map, breaks the edit off there (runOnce) and compares what is left (check). All of these
// work on copies of one template, so the ids in sweepMap() hold in each of them.
class SweepTest : public store_test::StoreFixture, public ::testing::WithParamInterface<SweepCase> {
protected:
    enum class Fault { Kill, DiskFull };

    // The map, built once for the test binary; each run gets a copy.
    static std::string& templateFolder() {
        // Shared by all tests of the program through the static inside the function. An empty name
        // means that the template has not been made yet.
        static std::string folder;
        return folder;
    }
    static SweepMap& sweepMap() {
        // Filled together with the template. Its ids remain right for the copies, since those are
        // copies of the same files; a template made anew has to fill this again.
        static SweepMap m;
        return m;
    }

    void SetUp() override {
        faults::install();
        StoreFixture::SetUp();
        // Set before the early return, because options_ belongs to the fixture object and
        // GoogleTest makes a new one for each test. withTable() and the child in runOnce() copy
        // from it.
        options_.XYDecimals = 2;
        if (!templateFolder().empty()) return;
        makeTableWithMap();
        {
            std::shared_ptr<Ttabele> t = list().AcquireTable("T1");
            ASSERT_TRUE(t);
            sweepMap() = kavro::store::testing::FillSweepMap(*t);
            // The untouched map has to pass the same check that the runs are judged by. Otherwise
            // faults of the template would be reported as damage done by an edit.
            ASSERT_EQ(kavro::store::testing::MapConsistencyFaults(*t), std::vector<std::string>{});
        }
        // Lets go of the table list before the folder is copied, so that the copy is made from
        // files that are closed and not from a map that is still in use.
        list_.reset();
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/sweep-map-XXXXXX";
        // mkdtemp writes the chosen name over the X characters, so it needs the writable buffer of
        // a string and not a constant.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        faults::copyFolder(project(), tmpl);
        // Set last. When an assertion above fails, the name stays empty and the next test builds
        // the template again, and does not go on with half of one.
        templateFolder() = tmpl;
        // The static that holds the name was constructed before this registration, so it is
        // destroyed after the handler has run. Forked children leave by _exit and skip the
        // handler; otherwise the first of them to end would delete the template under the others.
        std::atexit([] { std::filesystem::remove_all(templateFolder()); });
    }

    // A new folder for each run, so nothing that one broken-off edit leaves can reach the next.
    // The caller removes it.
    std::string scratch() {
        const std::string folder = root_ + "/run" + std::to_string(++scratchCount_);
        faults::copyFolder(templateFolder(), folder);
        return folder;
    }

    // Opens the folder's table, runs `work` on it and closes it again.
    template <class F>
    void withTable(const std::string& folder, F&& work) {
        // The options are declared before the list that is given a pointer to them, and the table
        // last, so they are released in the reverse order. The closing of the table thus happens
        // on the way out, after work and before the caller goes on; countSteps() relies on that.
        Topcja options = options_;
        Tlisttabele list(folder, &options, true);
        std::shared_ptr<Ttabele> t = list.AcquireTable("T1");
        // Without a table there is nothing to run on. In a full-disk run the exception ends up as
        // the run's error, like one from the edit itself.
        if (!t) throw std::runtime_error("T1 did not open");
        work(*t);
        ForgetPointState(*t);
    }

    // The digests the map may have after the edit: before it, and after
    // every whole number of its stages (the last: after all of it).
    std::vector<std::string> allowedStates(const Edit& edit) {
        // The first state is the one after prepare alone, and the last the one after the whole
        // edit. Each is made from a fresh copy and not by continuing the one before, because run
        // always begins with its first part.
        std::vector<std::string> states;
        for (int stage = 0; stage <= edit.stages; ++stage) {
            const std::string folder = scratch();
            withTable(folder, [&](Ttabele& t) {
                if (edit.prepare) edit.prepare(t, sweepMap());
                if (stage > 0) edit.run(t, sweepMap(), stage);
            });
            // Taken after withTable() has closed the table, as the digest reads the files of the
            // folder.
            states.push_back(kavro::store::testing::MapRowsDigest(folder));
            std::filesystem::remove_all(folder);
        }
        return states;
    }

    // The steps are numbered from the first one of the edit, as runOnce() counts them when it arms
    // a fault. commits holds numbers of the same count, and all is never below edit.
    struct Steps {
        long edit = 0;  // the edit's own
        long all = 0;   // with the closing of its table
        std::vector<long> commits;  // the edit's steps that complete a commit
    };
    Steps countSteps(const Edit& edit) {
        const std::string folder = scratch();
        // A fault still armed from an earlier run would break the count off, so it is taken away
        // first.
        faults::disarm();
        Steps n;
        withTable(folder, [&](Ttabele& t) {
            if (edit.prepare) edit.prepare(t, sweepMap());
            // Comes after prepare, so step 1 is the edit's first. runOnce() arms its fault at this
            // same place; moving one without the other would shift all the numbers.
            faults::resetCount();
            edit.run(t, sweepMap(), edit.stages);
            // Read while the table is still open. The same counter is read again after withTable()
            // has returned, and the difference is the closing.
            n.edit = faults::steps();
            n.commits = faults::commitSteps();
        });
        n.all = faults::steps();
        std::filesystem::remove_all(folder);
        return n;
    }

    // Three results are possible: finished without an error, broken off, or failed. A kill as
    // planned leaves both members at their defaults, while a full disk brings the exception's text
    // along; sweep() treats an error after a kill as a failure of the run and one after a full
    // disk as expected.
    struct Outcome {
        bool finished = false;  // the edit returned (and its table closed)
        std::string error;      // what it threw, or why the run failed
    };

    // One run on a fresh copy, the fault armed at step n of the edit.
    Outcome runOnce(const Edit& edit, Fault fault, long n, const std::string& folder) {
        Outcome o;
        // A full disk is played in this process, since the edit only has to get an error and
        // throw. A kill needs a process that can die, hence the fork below.
        if (fault == Fault::DiskFull) {
            try {
                withTable(folder, [&](Ttabele& t) {
                    if (edit.prepare) edit.prepare(t, sweepMap());
                    faults::arm(faults::Fault::DiskFull, n);
                    edit.run(t, sweepMap(), edit.stages);
                });
                // Reached only when the table has been closed as well, so an error during the
                // closing counts as a run that did not finish.
                o.finished = true;
            } catch (const std::exception& e) {
                o.error = e.what();
            }
            // Has to come before check(), which opens the files and may write to them while it
            // mends what was left; with the disk still full that would fail.
            faults::disarm();
            return o;
        }
        // Output still in the buffers would be copied into the child by fork and written a second
        // time when the child flushes.
        std::fflush(nullptr);
        // No table is open in the parent here: the child opens its own from the folder. An open
        // database connection must not be carried over a fork.
        const pid_t pid = ::fork();
        if (pid < 0) return {false, "fork failed"};
        if (pid == 0) {
            int status = 0;
            try {
                // Left open at the end, as a kill right after the edit
                // would leave it.
                Topcja* options = new Topcja(options_);
                Tlisttabele* list = new Tlisttabele(folder, options, true);
                std::shared_ptr<Ttabele> t = list->AcquireTable("T1");
                if (edit.prepare) edit.prepare(*t, sweepMap());
                // Armed after prepare, as in countSteps(), so n means the same step. With n past
                // the edit's last step the child reaches its end and reports 0.
                faults::arm(faults::Fault::Kill, n);
                edit.run(*t, sweepMap(), edit.stages);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s, step %ld: %s\n", edit.name, n, e.what());
                status = 2;
            }
            // _exit does not flush the streams, so the message printed above would be lost without
            // this. It also runs no exit handlers, which keeps the template folder in place for
            // the parent.
            std::fflush(nullptr);
            ::_exit(status);
        }
        int status = 0;
        // waitpid returns -1 when a signal interrupts it; the loop then waits again, so status is
        // never read before the child has ended.
        while (::waitpid(pid, &status, 0) < 0) {
        }
        // The special status is the planned kill: o goes back with finished false and no error,
        // and the map is then judged by its files alone.
        if (WIFEXITED(status) && WEXITSTATUS(status) == faults::kKilledStatus) return o;
        // Status 0 means that run returned before the armed step was reached, so the map has to
        // show the whole edit.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {true, ""};
        // Everything else, such as the 2 that the child gives for an exception, or a crash. The
        // number in the message is the raw wait status, in which Linux shows an exit code of 2 as
        // 512.
        return {false, "the edit failed without the kill (status " + std::to_string(status) + ")"};
    }

    // Every table file of the folder, open.
    static std::vector<Table> openEveryFile(const std::string& folder, kavro::db::OpenMode mode) {
        // Returns the open tables in a vector so that they all stay open until the caller drops
        // it. Subfolders are searched too, which takes in the map's files beside the point table.
        std::vector<Table> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
            if (e.is_regular_file() && e.path().extension() == ".db") files.push_back(Table::open(e.path().string(), mode));
        return files;
    }

    // What a run left: the faults found, "" when none.
    std::string check(const std::string& folder, const Outcome& o, const std::vector<std::string>& states) {
        // Collects all faults and does not stop at the first, so one failing step shows whether
        // the consistency, the files and the rows are damaged together. The two blocks matter: the
        // first set of files is closed before the second is opened.
        std::string found;
        {
            // Every file opened first, as the program's opening does: what a
            // broken edit left behind is mended then.
            const std::vector<Table> files = openEveryFile(folder, kavro::db::OpenMode::Shared);
            for (const std::string& f : kavro::store::testing::MapConsistencyFaults(folder, "T1"))
                found += "  " + f + "\n";
        }
        std::string digest;
        {
            // Opened again, once each: the files as the next opening finds them.
            // Their integrity check and their rows read through these connections.
            const std::vector<Table> reopened = openEveryFile(folder, kavro::db::OpenMode::ReadOnly);
            for (const std::string& f : kavro::store::testing::TableFileFaults(folder)) found += "  " + f + "\n";
            digest = kavro::store::testing::MapRowsDigest(folder);
        }
        // A finished edit has to show its last state; any earlier one would mean that success was
        // reported for work that was lost. A broken-off one may show any of them, the last
        // included, since the fault can strike after the commit. PointBatch stopped in its third
        // point, for example, may show two points or three.
        if (o.finished && digest != states.back())
            found += "  the edit reported success but its rows are not those of after it\n";
        else if (std::find(states.begin(), states.end(), digest) == states.end())
            found += "  the rows are neither those of before the edit nor those of after it\n";
        return found;
    }

    // Runs the edit of the test's parameter broken off at each chosen step:
    // `everyStep`, or else every step of a short edit and a spread of a long
    // one; and for a kill every step right after a commit of some file.
    void sweep(Fault fault, bool everyStep) {
        const SweepCase& c = GetParam();
        // A copy, because the vector returned by edits() is gone at the end of this statement and
        // a reference into it would dangle.
        const Edit edit = edits(c.group)[c.index];
        SCOPED_TRACE(edit.name);
        const std::vector<std::string> states = allowedStates(edit);
        // An edit that leaves the rows as they were would prove nothing.
        ASSERT_NE(states.front(), states.back()) << "the edit changed nothing";
        const Steps steps = countSteps(edit);
        // An edit without a commit would leave the kill test with no step right after one, which
        // is what it is there for.
        if (fault == Fault::Kill) {
            ASSERT_FALSE(steps.commits.empty()) << "the edit committed nothing";
        }
        const bool letters = c.group == Group::Letters;
        // Worked out in both builds: the sanitizer build runs these steps and the other leaves
        // them out. For a kill with 47 steps and commits at 18 and 47 they are 19 and 48; the
        // other build then drops 19 and keeps 48, its last.
        const std::vector<long> sanitized = sanitizedSteps(steps, fault, letters);
        std::vector<long> chosen;
        if (kSanitized && !everyStep) {
            chosen = sanitized;
        } else {
            // A spread of 0 asks for every step. The closing is included for a full disk alone, as
            // a killed child never gets to it.
            chosen = chosenSteps(steps.edit, steps.all, everyStep ? 0 : letters ? kFullLetterSpread : kFullEditSpread,
                                 fault == Fault::DiskFull);
            if (fault == Fault::Kill) addCommits(chosen, steps);
            // The nightly sweeps take every step; else the sanitizer build's
            // steps are left to it, all but the last, past the edit.
            if (!kSanitized && !nightlySweeps())
                std::erase_if(chosen, [&](long n) {
                    // binary_search needs a sorted list, which both ways of sanitizedSteps() give.
                    // The last step is kept because the check for a finished run at the end
                    // depends on it.
                    return n != chosen.back() && std::binary_search(sanitized.begin(), sanitized.end(), n);
                });
        }
        std::string failures;
        int finished = 0;
        for (long n : chosen) {
            const std::string folder = scratch();
            const Outcome o = runOnce(edit, fault, n, folder);
            finished += o.finished ? 1 : 0;
            std::string found;
            // An error after a kill comes from a failed fork or from an edit that broke by itself,
            // so the map is not judged and the error is the finding. An error after a full disk is
            // what the fault is meant to cause, and the files are checked.
            if (!o.finished && !o.error.empty() && fault == Fault::Kill)
                found = "  " + o.error + "\n";
            else
                found = check(folder, o, states);
            // Stops adding after about 4000 characters so that a broken edit does not flood the
            // log. The text is then no longer empty, so the test fails all the same.
            if (!found.empty() && failures.size() < 4000)
                failures += "step " + std::to_string(n) + " of " + std::to_string(steps.all) +
                            (o.error.empty() ? "" : " [" + o.error + "]") + ":\n" + found;
            std::filesystem::remove_all(folder);
        }
        // One expectation after the loop, so a failing step does not keep the later ones from
        // being run and reported.
        EXPECT_EQ(failures, "");
        // The last chosen step lies past the edit: that run finishes.
        EXPECT_GE(finished, 1);
        std::fprintf(stderr, "%s: %zu runs over %ld steps (%ld with the closing), %zu commits\n", edit.key,
                     chosen.size(), steps.edit, steps.all, steps.commits.size());
    }

    // For a kill, every step right after a commit of some file.
    static void addCommits(std::vector<long>& chosen, const Steps& steps) {
        // The step after the commit is where one file already has its new rows and another may
        // not. When the last commit is the edit's last step, this gives the step past the end,
        // where the edit finishes.
        for (long s : steps.commits) chosen.push_back(s + 1);
        std::sort(chosen.begin(), chosen.end());
        chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    }

    // The steps the sanitizer build breaks the edit off at, in order: for a
    // kill those right after its commits and past its end, for a full disk
    // half the spread.
    static std::vector<long> sanitizedSteps(const Steps& steps, Fault fault, bool letters) {
        std::vector<long> chosen;
        if (fault == Fault::Kill) {
            // Starts from the run past the end, so the list is never empty; addCommits() then
            // sorts it and drops a repeat of the same number.
            chosen = {steps.edit + 1};
            addCommits(chosen, steps);
        } else {
            // closing is true because this branch serves the full disk alone.
            chosen = chosenSteps(steps.edit, steps.all, letters ? kSanitizedLetterSpread : kSanitizedEditSpread, true);
        }
        return chosen;
    }

    // Numbers the run folders within one test; a new fixture object starts again from 1.
    int scratchCount_ = 0;
};

// The kill never runs at every step here, whatever the edit; that is left to the nightly test. The
// full disk below does so for the edits named in sweptAtEveryStep().
TEST_P(SweepTest, AKillAtAnyCommitLeavesTheMapAsBeforeOrAsAfter) { sweep(Fault::Kill, false); }
TEST_P(SweepTest, AFullDiskAtAnyStepLeavesTheMapAsBeforeOrAsAfter) {
    sweep(Fault::DiskFull, sweptAtEveryStep(GetParam().key));
}
// Nightly: the rest of the steps.
TEST_P(SweepTest, NightlyAKillAtEveryStepLeavesTheMapAsBeforeOrAsAfter) {
    if (!nightlySweeps()) GTEST_SKIP() << "a nightly sweep (KAVRO_NIGHTLY_SWEEPS=1)";
    sweep(Fault::Kill, true);
}
TEST_P(SweepTest, NightlyAFullDiskAtEveryStepLeavesTheMapAsBeforeOrAsAfter) {
    if (!nightlySweeps()) GTEST_SKIP() << "a nightly sweep (KAVRO_NIGHTLY_SWEEPS=1)";
    // Under the sanitizers sweptAtEveryStep() is false for all keys, so the nightly run there
    // skips no edit for this reason.
    if (sweptAtEveryStep(GetParam().key)) GTEST_SKIP() << "swept at every step in every run of this build";
    sweep(Fault::DiskFull, true);
}

// One test of each kind per edit, so that each runs on its own.
std::vector<SweepCase> sweepCases() {
    // Called while GoogleTest registers the tests, before any fixture has made a map. Only the
    // keys and positions are taken; none of the functions is run.
    std::vector<SweepCase> cases;
    for (Group g : {Group::Edits, Group::Letters}) {
        const std::vector<Edit> e = edits(g);
        for (std::size_t i = 0; i < e.size(); ++i) cases.push_back({g, i, e[i].key});
    }
    return cases;
}
// Each of the four tests above is made once per case, and the key becomes the last part of the
// test's name. Two equal keys would stop the program at registration.
INSTANTIATE_TEST_SUITE_P(MapEdits, SweepTest, ::testing::ValuesIn(sweepCases()),
                         [](const ::testing::TestParamInfo<SweepCase>& info) { return info.param.key; });

// Every operation of core/edits that writes a table, with the sweep cases
// that break it off. A function of the headers that takes the table and is
// listed neither here nor among the readers below fails
// EveryOperationHasASweepCase.
const std::map<std::string, std::vector<std::string>>& sweptOperations() {
    // One case may serve several operations, as LayerTable and Restyle do, and one operation may
    // have several cases. The test compares names only and cannot see whether a case really calls
    // the operation, so an entry has to be checked by reading the case.
    static const std::map<std::string, std::vector<std::string>> ops = {
        {"AddCodeLayerRow", {"AddCodeLayerRow"}},
        {"AddFolderRow", {"AddFolderRow"}},
        {"AddLayer", {"AddLayer"}},
        {"AppendDataSetRows", {"AppendDataSetRows"}},
        {"AppendMapText", {"AppendMapText"}},
        {"AppendPointCopy", {"AppendPointCopy"}},
        {"ApplyDisplayRange", {"ApplyDisplayRange"}},
        {"ApplyPointEdit", {"ApplyPointEdit"}},
        {"AssignCodeToLayer", {"AssignCodeToLayer"}},
        {"BuildTypedObject", {"BuildTypedObject"}},
        {"ChangeFolderRow", {"ChangeFolderRow"}},
        {"ChangeLayerRow", {"ChangeLayerRow"}},
        {"ChangeMapScale", {"ChangeMapScale"}},
        {"ClearLayer", {"ClearLineLayer", "ClearParcelLayer"}},
        {"ClearMap", {"ClearMapBase", "ClearMapFromCodes", "ClearMapNone"}},
        {"CloseOpenObject", {"CloseOpenObject"}},
        {"CodeLayer", {"CodeLayer"}},
        {"CopyDataSetColumn", {"CopyDataSetColumn"}},
        {"CopyPointValuesToDataSet", {"CopyPointValuesToDataSet"}},
        {"StoreDataSetBlob", {"StoreDataSetBlob"}},
        {"ComputeAreasToField", {"ComputeAreasToField"}},
        {"ComputeLengthsToField", {"ComputeLengthsToField"}},
        {"ConvertLayerObjects", {"ConvertLayerObjects"}},
        {"ConvertMapCoordinates", {"ConvertMapCoordinates"}},
        {"CopyLayerContent", {"CopyLayerContent"}},
        {"DeleteBoundarySegment", {"DeleteBoundarySegment"}},
        {"DeleteDataSetObjects", {"DeleteDataSetObjects"}},
        {"DeleteFolderRow", {"DeleteFolderRow"}},
        {"DeleteLayer", {"DeleteLayer"}},
        {"DeleteObject", {"DeleteContour", "DeletePolyline", "DeleteParcel", "DeleteParcelKeepingItsRow", "DeleteLandUse"}},
        {"DeletePointFromMap", {"DeletePointFromMap", "DeletePointKeepingIt"}},
        {"DeletePointsNotInUse", {"DeleteOldPoints"}},
        {"DetachPoint", {"DetachPoint"}},
        {"EditorPointBatch", {"EditorPointBatch"}},
        {"EnsureImportLayer", {"EnsureImportLayer"}},
        {"PrepareCopyLayers", {"CopyLayers"}},
        {"CopyMapRows", {"CopyLayers"}},
        {"FillDataSetColumn", {"FillDataSetColumn"}},
        {"FindOrAddSegment", {"FindOrAddSegment"}},
        {"ImportBatch", {"ImportBatch"}},
        {"ImportDataSetRows", {"ImportDataSetRows"}},
        {"InsertGridObjects", {"InsertGridObjects"}},
        {"InsertSheetItems", {"InsertSheetItems"}},
        {"InsertText", {"InsertTextOfPoint", "InsertTextOverOwner"}},
        {"InsertVertexOnSide", {"InsertVertexOnSide", "InsertVertexOnClosingSide"}},
        {"InterpolateContours", {"InterpolateContours"}},
        {"JoinObjects", {"JoinObjects"}},
        {"MakeBuildingLayer", {"MakeBuildingLayer"}},
        {"MakeLandUseLayer", {"MakeLandUseLayer"}},
        {"MakeOrdinaryLayer", {"MakeOrdinaryLayer"}},
        {"MakeParcelLayer", {"MakeParcelLayer"}},
        {"MarkPointRows", {"Restyle"}},
        {"MarkPoints", {"SetPointColour"}},
        {"MoveBoundaryCorner", {"MoveBoundaryCornerOntoHelper"}},
        {"MoveElementsToLayer", {"MoveElementsToLayer"}},
        {"MoveObjectVertex", {"MoveVertexOntoPoint", "MoveVertexOntoNewPoint"}},
        {"MovePoint", {"MoveSharedPoint", "MovePointOffTheMap"}},
        {"MoveText", {"MoveText"}},
        {"OverlayLayers", {"OverlayLayers"}},
        {"PlaceSymbol", {"PlaceSymbolOnPoint"}},
        // The point grid's and the point commands' transaction.
        {"PointMapScope", {"GridEditX", "TranslateMarked", "RenumberMarked"}},
        {"RebuildDesignedParcels", {"RebuildDesignedParcels"}},
        {"RemoveLeader", {"RemoveLeader"}},
        {"RemoveObjectVertex", {"RemoveVertexThenObject"}},
        {"RenameLayer", {"LayerTable"}},
        {"RenumberLayerOrder", {"RenumberLayerOrder"}},
        {"RepairMap", {"RepairMap"}},
        {"ReplacePlotDrawing", {"ReplacePlotDrawing"}},
        {"ReplaceRingsFromSegments", {"ReplaceRingsFromSegments"}},
        {"ResetLayers", {"ResetLayers"}},
        {"RetypeSegmentsAndObjects", {"RetypeSegmentsAndObjects", "MakeParcelLayer"}},
        {"RevertLayerObjects", {"RevertLayerObjects", "MakeOrdinaryLayer"}},
        {"RewriteMapText", {"RewriteMapText"}},
        {"RewriteMapTexts", {"RewriteMapTexts"}},
        {"RunLayerCommand", {"LayerTable"}},
        {"SetDataSetMarks", {"DataSetMarks"}},
        {"SetDataSetValue", {"SetDataSetValue"}},
        {"SetEditableLayer", {"SetEditableLayer"}},
        {"SetElementColour", {"Restyle"}},
        {"SetLayerDataSetFields", {"SetLayerDataSetFields"}},
        {"SetLayerNotPrinted", {"LayerTable"}},
        {"SetLayerPattern", {"LayerTable"}},
        {"SetLayerStyle", {"LayerTable"}},
        {"SetLayerVisibility", {"LayerVisibility"}},
        {"SetObjectFill", {"Restyle"}},
        {"SetObjectLineStyle", {"Restyle"}},
        {"SetParcelNumber", {"SetParcelNumber"}},
        {"SetPointCode", {"SetPointCode"}},
        {"SetPointCells", {"SetPointCells"}},
        {"SetPointColour", {"SetPointColour"}},
        {"SetPointHeight", {"SetPointHeight"}},
        {"SetSymbolAngle", {"TurnSymbol"}},
        {"SetTextAngle", {"TurnText"}},
        {"SplitBoundarySegment", {"SplitSharedSegmentAtHelper"}},
        {"SplitIntoSides", {"SplitIntoSides"}},
        {"StoreAdjustedAreas", {"StoreAdjustedAreas"}},
        {"StoreArc", {"StoreArc"}},
        {"StoreCircle", {"StoreCircle"}},
        {"StoreComputationDrawing", {"StoreComputationDrawing"}},
        {"StoreConstruction", {"StoreConstruction", "StoreConstructionFromPoint"}},
        {"StoreContourLines", {"StoreContourLines"}},
        {"StoreContours", {"StoreContoursWithHole"}},
        {"StoreDivision", {"StoreDivision"}},
        {"StoreDrawnPoints", {"StoreDrawnPoints"}},
        {"StoreEditorObject", {"StoreEditorObject"}},
        {"StoreHachures", {"StoreHachures", "StoreHachureLines"}},
        {"StoreHelperObject", {"StoreHelperObject"}},
        {"StoreImportedDrawing", {"StoreImportedDrawing"}},
        {"StoreLeader", {"StoreLeader"}},
        {"StoreListedPoints", {"StoreListedPoints"}},
        {"StoreParcelDivision", {"StoreParcelDivision"}},
        {"StoreParcelRing", {"StoreParcelRing"}},
        {"StorePlacedPoint", {"StorePlacedPoint"}},
        {"StorePolyline", {"StorePolyline", "StorePolylineParcel", "StorePolylineBoundary"}},
        {"StoreRouteDrawing", {"StoreRouteDrawing"}},
        {"StoreStairs", {"StoreStairs"}},
        {"StoreTriangleMesh", {"StoreTriangleMesh"}},
        {"SwapLayerOrder", {"LayerTable"}},
        {"TextBatch", {"TextBatch"}},
        {"ToggleFlagForAll", {"LayerTable"}},
        {"ToggleLayerFlag", {"LayerTable"}},
        {"TransformMapPlane", {"TransformMapPlane"}},
        {"TransformObject", {"ShiftObject", "ShiftCopy"}},
        {"TurnLeader", {"TurnLeader"}},
        {"UnassignCode", {"UnassignCode"}},
        {"UpdatePointDataSetRow", {"UpdatePointDataSetRow"}},
        {"WriteDataSetTexts", {"WriteDataSetTexts"}},
        {"WriteTextRow", {"WriteTextRow"}},
    };
    return ops;
}

// The functions of the headers that take the table but only read it.
const std::set<std::string>& readingFunctions() {
    // Each name here excuses a function from having a sweep case.
    // TheFunctionsListedAsReadingWriteNothing therefore looks into the definitions, and a name
    // without a declaration or a definition fails one of the two tests.
    static const std::set<std::string> readers = {
        "BuildBoundaryPolygon", "BuildObjectInfoList", "CountMarkedPoints", "EditableLayers",
        "ElementLayer", "MoveTargets", "ReadLayerState", "ReadLayerStates",
        "ElementInfoLines",     "FillOutline",         "FreeLayerName",     "IsPointReferenced",
        "LeaderOfText",         "LoadEditorObject",    "ObjectOutline",     "PointNumberInUse",
        "PointsNumbered",       "ReadLeaderText",      "ReadObjectChain",   "ReadPointValues",
        "ReadTriangles",        "SummariseLandUseInParcel", "SummariseLandUseInParcels", "VisibleBoundaryKinds",
        "UserPointColumns",
    };
    return readers;
}

std::vector<std::filesystem::path> editsFiles(const char* extension) {
    const char* source = std::getenv("KAVRO_SOURCE_DIR");
    // Throws when the source folder is not named, so the two tests that compare source files fail
    // with a reason and do not pass over an empty list.
    if (!source || !*source) throw std::runtime_error("KAVRO_SOURCE_DIR is not set");
    std::vector<std::filesystem::path> files;
    // Looks at the folder itself and not below it, so the files of core/edits/tests are not taken
    // for operations.
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(source) / "core/edits"))
        if (e.is_regular_file() && e.path().extension() == extension) files.push_back(e.path());
    // The directory is read in no particular order. Sorting keeps the messages the same from run
    // to run, and also decides which header is named for an overload that several declare.
    std::sort(files.begin(), files.end());
    return files;
}

// The public functions (and classes, by their constructors) of core/edits
// whose first parameter is the table, each with the header declaring it.
std::map<std::string, std::string> operationsOfTheHeaders() {
    // Works line by line, from the first column: an optional return type, the name, and the table
    // as the first parameter. "std::int32_t StoreStairs(Ttabele& t" gives StoreStairs. A first
    // parameter of const Ttabele& does not match, and a name must stand on the same line as its
    // opening bracket and parameter to be found.
    static const std::regex function(R"(^(?:[A-Za-z_][\w:<>, ]*[\s&*]+)?(\w+)\(Ttabele&)");
    // Classes such as TextBatch and ImportBatch count as operations through their constructor,
    // which has to be indented and marked explicit to be seen.
    static const std::regex constructor(R"(^\s+explicit (\w+)\(Ttabele&)");
    static const std::regex detailOpens(R"(^namespace (kavro::edits::)?detail \{)");
    // A brace in the first column with nothing after it but a comment. The "};" that ends a struct
    // does not match, so a type inside the detail namespace does not end the skipping.
    static const std::regex namespaceCloses(R"(^\}\s*(//.*)?$)");
    std::map<std::string, std::string> found;
    for (const std::filesystem::path& header : editsFiles(".h")) {
        std::ifstream in(header);
        bool detail = false;
        std::smatch m;
        for (std::string line; std::getline(in, line);) {
            // A small state machine over the lines: from the opening of a detail namespace to its
            // closing brace nothing is collected, as those functions are helpers and not
            // operations of their own.
            if (std::regex_search(line, detailOpens)) {
                detail = true;
            } else if (detail) {
                if (std::regex_search(line, namespaceCloses)) detail = false;
            } else if (std::regex_search(line, m, function) || std::regex_search(line, m, constructor)) {
                // emplace keeps the first entry, so overloads of one name count as a single
                // operation with the first header that declares it.
                found.emplace(m[1], header.filename().string());
            }
        }
    }
    return found;
}

std::set<std::string> sweepCaseKeys() {
    std::set<std::string> keys;
    for (Group g : {Group::Edits, Group::Letters})
        for (const Edit& e : edits(g)) keys.insert(e.key);
    return keys;
}

// Compares the lists in all directions: a declared function that is in neither list, a listed one
// that no header declares, a name in both lists, and a case name that edits() does not have. A
// removed or renamed function is thus noticed as well as a new one.
TEST(MapEditSweeps, EveryOperationHasASweepCase) {
    const std::map<std::string, std::string> declared = operationsOfTheHeaders();
    const std::set<std::string> keys = sweepCaseKeys();
    // This local text hides the namespace alias of the same name for the rest of the test.
    std::string faults;
    for (const auto& [name, header] : declared)
        if (!sweptOperations().count(name) && !readingFunctions().count(name))
            faults += "  " + name + " (" + header + ") has no sweep case\n";
    for (const auto& [name, cases] : sweptOperations()) {
        if (!declared.count(name)) faults += "  " + name + " is swept but no header of core/edits declares it\n";
        if (readingFunctions().count(name)) faults += "  " + name + " is listed both as writing and as reading\n";
        if (cases.empty()) faults += "  " + name + " names no sweep case\n";
        for (const std::string& c : cases)
            if (!keys.count(c)) faults += "  " + name + ": there is no sweep case " + c + "\n";
    }
    for (const std::string& name : readingFunctions())
        if (!declared.count(name)) faults += "  " + name + " is listed as reading but no header declares it\n";
    EXPECT_EQ(faults, "");
}

// What a reader's definition may not name: the ways of core/edits and
// core/store to write a table.
TEST(MapEditSweeps, TheFunctionsListedAsReadingWriteNothing) {
    // Searched as plain text in the body of the function itself. Functions that it calls are not
    // followed, and one of these words in a comment counts as a hit too. The empty brackets keep
    // calls with arguments, such as edit(x), out of the match.
    static const std::regex writes(R"(EditContext|EditScope|Transaction|StoreObject|\.(post|append|edit|deleteRow)\(\))");
    std::set<std::string> defined;
    std::string faults;
    for (const std::filesystem::path& file : editsFiles(".cpp")) {
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            static const std::regex definition(R"(^[A-Za-z_].*?\b(\w+)\(Ttabele&)");
            std::smatch m;
            // Lines that define nothing, and functions that are not listed as readers, are passed
            // over; the operations that write are the other test's matter.
            if (!std::regex_search(lines[i], m, definition) || !readingFunctions().count(m[1])) continue;
            const std::string name = m[1];
            // Its body: to the closing brace at the start of a line, or the
            // definition's own line when it closes there.
            std::string body = lines[i];
            // A definition that ends on its own line is complete as it stands. For any other,
            // lines are added up to the first that begins with a closing brace, which relies on
            // functions being closed in the first column and inner blocks being indented.
            if (body.back() != '}' && body.back() != ';')
                for (std::size_t j = i + 1; j < lines.size(); ++j) {
                    body += "\n" + lines[j];
                    if (lines[j].starts_with("}")) break;
                }
            if (body.back() == ';') continue;  // a declaration
            // Noted only once a body has been found, so a forward declaration in a source file
            // does not count as a definition. Overloads each come by here and each have their body
            // searched.
            defined.insert(name);
            if (std::regex_search(body, writes))
                faults += "  " + name + " (" + file.filename().string() + ") writes: it needs a sweep case\n";
        }
    }
    // Without this a reader whose definition is no longer recognised, after a change of layout for
    // example, would go unsearched and the test would still pass.
    for (const std::string& name : readingFunctions())
        if (!defined.count(name)) faults += "  " + name + ": no definition found in core/edits\n";
    EXPECT_EQ(faults, "");
}

}  // namespace
