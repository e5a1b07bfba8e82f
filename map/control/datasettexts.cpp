/*
 * Finds where an object's label belongs and writes, replaces or deletes the label texts of a data
 * set's records. A command fills a Run through begin(), which settles position, font and tables;
 * forRecords then passes each record's id to writeText or deleteText, which work through one
 * TextBatch. The batch is committed before finish() flushes the tables. The window's text
 * settings, the renderer's selected font and the table's vertex buffer are shared state that these
 * steps change.
 */
#include "map/control/datasettexts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/datasets/layerdatasets.h"
#include "core/edits/maptexts.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "core/store/tablefiles.h"
#include "map/fonts/vectorfont.h"
#include "map/graphics/graphics.h"
#include "map/render/trysuj.h"
#include "map/control/mapcontroller.h"
#include "map/control/textrowfields.h"
#include "map/control/texttool.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

constexpr double kNone = 1e20;

// NaN and infinity count as absent, as does any value whose magnitude reaches NoValue, whatever
// its sign.
bool absent(double v) { return !std::isfinite(v) || std::fabs(v) >= kavro::store::NoValue; }

// Even-odd rule.
bool inside(std::span<const PlanePoint> ring, double x, double y) {
    // Each side crossed beyond x flips the flag. For the square (0,0), (0,10), (10,10), (10,0) and
    // the point (5,5), only the side at x = 10 flips it, so the point is inside.
    bool in = false;
    const std::size_t n = ring.size();
    // Starting j at the last vertex adds the closing side, so the ring need not repeat its first
    // point.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = ring[i][0], yi = ring[i][1], xj = ring[j][0], yj = ring[j][1];
        // The two strict comparisons differ only when the ends lie on opposite sides of y. That
        // skips sides of constant y, whose division would be by zero, and counts a vertex shared
        // by two sides consistently.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

// The Typ of the object `idO`; 0 when there is none.
char objectKind(Ttabele& t, std::int32_t idO) {
    Table o = t.O.openAnother(OpenMode::ReadOnly);
    if (!o.findRowId(idO)) return 0;
    const std::string typ = o.field("Typ").isNull() ? std::string() : o.field("Typ").asString();
    return typ.empty() ? 0 : typ[0];
}

}  // namespace

// Tries the centre of the bounding box first and moves only its Y when that centre lies outside,
// as in a U-shaped parcel. Fewer than two vertices give the default place.
ObjectLabelPlace PositionInsideOutline(std::span<const PlanePoint> outline) {
    ObjectLabelPlace p;
    if (outline.size() < 2) return p;
    double minX = outline[0][0], maxX = minX, minY = outline[0][1], maxY = minY;
    for (const PlanePoint& v : outline) {
        minX = std::min(minX, v[0]);
        maxX = std::max(maxX, v[0]);
        minY = std::min(minY, v[1]);
        maxY = std::max(maxY, v[1]);
    }
    p.X = (minX + maxX) / 2;
    p.Y = (minY + maxY) / 2;
    if (inside(outline, p.X, p.Y)) return p;
    // The eastern chord through the centre's X; a side counts when one end
    // lies above that X and the other not.
    std::vector<double> crossings;
    const std::size_t n = outline.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = outline[i][0], yi = outline[i][1], xj = outline[j][0], yj = outline[j][1];
        // The differing comparisons guarantee xj != xi, so the division is defined.
        if ((xi > p.X) != (xj > p.X)) crossings.push_back(yi + (p.X - xi) * (yj - yi) / (xj - xi));
    }
    if (crossings.size() < 2) return p;
    // Only the two largest crossings are needed, and the size test above makes the partial sort
    // valid. With crossings at Y 0, 2, 8 and 10 the centre Y 5 is outside, and the label goes to
    // (10 + 8) / 2 = 9.
    std::partial_sort(crossings.begin(), crossings.begin() + 2, crossings.end(), std::greater<double>());
    p.Y = (crossings[0] + crossings[1]) / 2;
    return p;
}

// Walks the line until half its total length is reached and interpolates within that segment. For
// (0,0), (0,4), (0,10) half is 5: the first segment covers 4, so f = 1/6 of the second and the
// place is (0,5).
ObjectLabelPlace PositionAtHalfLength(std::span<const PlanePoint> line) {
    ObjectLabelPlace p;
    if (line.size() < 2) return p;
    double total = 0;
    for (std::size_t i = 1; i < line.size(); ++i)
        total += std::hypot(line[i][0] - line[i - 1][0], line[i][1] - line[i - 1][1]);
    p.X = line[0][0];
    p.Y = line[0][1];
    // When all vertices coincide there is no direction to follow, so the first vertex is returned
    // with the default angle.
    if (total <= 0) return p;
    const double half = total / 2;
    double walked = 0;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const double dx = line[i][0] - line[i - 1][0], dy = line[i][1] - line[i - 1][1];
        const double length = std::hypot(dx, dy);
        // Repeated vertices are skipped, as they would divide by zero below and give no direction.
        if (length <= 0) continue;
        // The last segment is accepted even if rounding leaves the walked sum just short of half;
        // the clamp then keeps the point on the segment.
        if (walked + length >= half || i + 1 == line.size()) {
            const double f = std::clamp((half - walked) / length, 0.0, 1.0);
            p.X = line[i - 1][0] + f * dx;
            p.Y = line[i - 1][1] + f * dy;
            // The angle is in tenths of a degree, and dy = 0 is taken as 900 to avoid the
            // division. Values from 0 up are then shifted by a full turn, so the result is always
            // negative: dx = dy gives 450, stored as -3150, while -450 stays. Walking the segment
            // backwards gives the same angle.
            std::int32_t angle = dy != 0 ? ::RoundToInt(std::atan(dx / dy) * 1800 / std::numbers::pi) : 900;
            while (angle >= 0) angle -= 3600;
            p.Angle = angle;
            return p;
        }
        walked += length;
    }
    return p;
}

ObjectLabelPlace ObjectLabelPosition(Ttabele& t, std::int32_t idO) {
    // Also carries the kind once it is read, so later early returns can report the object's kind
    // without a place.
    ObjectLabelPlace none;
    if (!t.HasMapTables()) return none;
    std::int32_t id = 0;
    {
        Table o = t.O.openAnother(OpenMode::ReadOnly);
        if (!o.findRowId(idO)) return none;
        const std::string typ = o.field("Typ").isNull() ? std::string() : o.field("Typ").asString();
        none.Kind = typ.empty() ? 0 : typ[0];
        id = o.field("Id").isNull() ? 0 : static_cast<std::int32_t>(o.field("Id").asInteger());
    }
    const char kind = none.Kind;
    // These three kinds are treated as closed outlines; 'h' and 'o' are lines labelled at half
    // their length, and other kinds get no place.
    const bool outline = kind == 'd' || kind == 'u' || kind == 'z';
    if (!outline && kind != 'h' && kind != 'o') return none;
    try {
        // Loading replaces the contents of the table's shared vertex buffer, so a caller must not
        // count on vertices it loaded earlier.
        if (!t.LoadObject(idO, id, kind)) return none;
    } catch (const kavro::db::DbError& e) {
        // An object the vertex buffer cannot hold gets no label.
        if (e.kind() == kavro::db::DbError::Kind::Range) return none;
        throw;
    }
    std::vector<PlanePoint> vertices;
    vertices.reserve(static_cast<std::size_t>(t.VertexCount));
    for (int i = 0; i < t.VertexCount; ++i) {
        const VertexEntry& v = t.Vertices[static_cast<std::size_t>(i)];
        vertices.push_back({v.X, v.Y});
    }
    ObjectLabelPlace p = outline ? PositionInsideOutline(vertices) : PositionAtHalfLength(vertices);
    p.Kind = kind;
    return p;
}

std::string AreaText(double squareMetres, const std::string& unit, int decimals) {
    double v = squareMetres;
    // The are unit is matched with its leading space, " a", and an unknown unit leaves square
    // metres. 12345 becomes 123.45 for " a" and 1.2345 for "ha" before the decimals are applied.
    if (unit == " a") v *= 0.01;
    else if (unit == "ha") v *= 0.0001;
    return FixedText(v, decimals);
}

// ------------------------------------------------------------------ commands

struct DataSetTextCommands::Run {
    // Run holds the state of one command; begin() fills it and the record callbacks read it.
    // Target is the layer the texts are written to.
    std::int32_t Layer = 0, Target = 0;
    bool PointSet = false;
    std::string AreaField;
    int Position = kTextPlace;
    bool Beside = true;
    std::string Font;
    double Height = 2.5;
    Table Set, Points;
    kavro::edits::TextBatch* Texts = nullptr;  // while the texts are written
    DataSetTextCount Count;
};

DataSetTextCommands::DataSetTextCommands(MapController& map) : map_(map) {}

namespace {


// A missing column and a null value both read as empty, so callers need not tell them apart.
std::string stringOr(Table& t, const char* name) {
    const int i = t.fieldIndex(name);
    if (i < 0) return {};
    const kavro::db::Field f = t.field(i);
    return f.isNull() ? std::string() : f.asString();
}

}  // namespace

// Mode 0 asks the font dialog for the position, modes 1 to 4 fix it as mode - 1, and other modes
// fail. False means the command must stop; the tables in the Run may then be unopened.
bool DataSetTextCommands::begin(Run& run, std::int32_t dataSet, std::int32_t targetLayer, int mode) {
    TextSettingsRecord& s = map_.Texting().TextSettings;
    LabelTextParameters p;
    p.FontName = s.FontName;
    p.Height = s.Height;
    p.Style = StyleFlagsOf(s.Bold, s.Italic, s.Underline, s.DoubleLine, s.Masking);
    p.Beside = beside_;
    if (mode == 0) {
        // Without an installed dialog, mode 0 behaves like a cancelled one.
        if (!ShowFontDialog || !ShowFontDialog(p)) return false;
        run.Position = p.Position;
        // The beside choice is remembered for later commands only when appending, the one position
        // that uses it.
        if (run.Position == kTextAppend) beside_ = p.Beside;
    } else if (mode >= 1 && mode <= 4) {
        run.Position = mode - 1;
    } else {
        return false;
    }
    if (run.Position == kTextNoChoice) run.Position = kTextPlace;
    run.Beside = beside_;
    // The settings are stored before the data set is checked, so the dialog's choice stays even
    // when a later test returns false.
    s.FontName = p.FontName;
    s.Height = p.Height;
    s.Bold = p.Style & 1;
    s.Italic = p.Style & 2;
    s.Underline = p.Style & 4;
    s.DoubleLine = p.Style & 8;
    s.Masking = p.Style & 16;
    map_.ClearHighlight();

    Ttabele& t = map_.Table();
    if (!t.HasMapTables()) return false;
    {
        Table opis = t.Opis.openAnother(OpenMode::ReadOnly);
        opis.setIndex("");
        bool found = false;
        for (opis.first(); !opis.eof(); opis.next())
            if (!opis.field("Nr").isNull() && opis.field("Nr").asInteger() == dataSet) {
                found = true;
                break;
            }
        if (!found) return false;
        // The column is looked up first because opis may lack it; a missing or null flag means the
        // set belongs to objects rather than points.
        run.PointSet = opis.fieldIndex("Typ_z") >= 0 && !opis.field("Typ_z").isNull() && opis.field("Typ_z").asBool();
        run.AreaField = stringOr(opis, "N_p");
    }
    run.Layer = dataSet;
    // A target of 0 or less puts the texts on the data set's own layer.
    run.Target = targetLayer > 0 ? targetLayer : dataSet;
    const std::string path = kavro::datasets::DataSetPath(t, dataSet);
    if (!kavro::db::tableExists(path)) return false;
    run.Set = Table::open(path, OpenMode::ReadOnly);
    run.Set.setIndex("");
    run.Font = s.FontName + ::FontStyleLetter(p.Style);
    run.Height = s.Height;
    // writeText measures with the renderer's current font, so this selection must come before the
    // first record.
    map_.Renderer().SelectTextFont(run.Font, run.Height);
    run.Points = t.Points.openAnother(OpenMode::ReadOnly);
    run.Points.setIndex("");
    return true;
}

void DataSetTextCommands::deleteText(Run& run, std::int32_t id) {
    // Texts are found by owner letter plus id, so the letter must match the one writeText stores:
    // 'p' for points, otherwise the object's own kind.
    const char letter = run.PointSet ? 'p' : objectKind(map_.Table(), id);
    if (!letter) return;
    const std::int64_t found = run.Texts->Find(letter, id);
    if (found && run.Texts->Delete(found)) ++run.Count.Deleted;
}

void DataSetTextCommands::writeText(Run& run, std::int32_t id, const std::string& value) {
    // An empty value leaves a text already stored for this owner as it is; only the delete
    // position removes texts.
    if (value.empty()) return;
    ObjectLabelPlace place;
    if (run.PointSet) {
        if (!run.Points.findRowId(id)) return;
        const kavro::db::Field x = run.Points.field("x"), y = run.Points.field("y");
        if (x.isNull() || y.isNull() || absent(x.asFloat()) || absent(y.asFloat())) return;
        place.X = x.asFloat();
        place.Y = y.asFloat();
        place.Kind = 'p';
    } else {
        place = ObjectLabelPosition(map_.Table(), id);
    }
    if (!place.Found() || !place.Kind) return;
    double x = place.X, y = place.Y;
    std::int32_t kat = place.Angle;
    std::string text = value;
    // Alignment depends on the owner: 0 for 'o' lines, 3 for points and 1 for the remaining kinds.
    int alignment = place.Kind == 'o' ? 0 : place.Kind == 'p' ? 3 : 1;
    const std::int64_t found = run.Texts->Find(place.Kind, id);
    const std::optional<kavro::edits::TextRowValues> old =
        found ? run.Texts->Read(found) : std::optional<kavro::edits::TextRowValues>();
    // Keep and append reuse the stored place and angle; append also joins the texts, so "12" and
    // "34" become "12 34" beside or two lines otherwise. With no earlier text, both fall back to
    // the computed place.
    if (old && (run.Position == kTextKeep || run.Position == kTextAppend)) {
        x = old->X.value_or(0);
        y = old->Y.value_or(0);
        kat = old->Angle.value_or(0);
        if (run.Position == kTextAppend) text = old->Text.value_or(std::string()) + (run.Beside ? " " : "\r\n") + value;
        alignment = -1;
    }
    const Trysuj::MapBox box = map_.Renderer().TextCorners(kat, text, alignment, x, y);
    kavro::edits::TextRowWrite n;
    // An existing row is written over even when its place is computed anew; 0 asks for a new row.
    n.Row = old ? found : 0;
    n.OwnerKind = std::string(1, place.Kind);
    n.OwnerId = id;
    n.Layer = run.Target;
    SetTextRowFields(n, x, y, run.Height, run.Height * Options.WidthFactor, kat, text, run.Font, box);
    n.Colour = -1;
    run.Texts->Write(n);
    ++run.Count.Written;
}

void DataSetTextCommands::finish(int mode) {
    map_.Table().FlushTables();
    // Only the dialog mode repaints here; the other modes leave the repaint to their caller.
    if (mode == 0) map_.Redraw();
}

namespace {

// The records of a run: the one asked for, or every one when it is below 0
// or missing. Calls `each` with the set on the record and its Id_o.
template <class F>
void forRecords(Table& set, std::int32_t record, F&& each) {
    // A requested key that is not found falls through to the full scan, so a stale record number
    // affects every record of the set.
    if (record >= 0 && set.findKey({Value(record)})) {
        each(record);
        return;
    }
    // The count is capped at the largest int before the cast, which would otherwise overflow for a
    // huge set.
    kavro::ui::ProgressScope progress(static_cast<int>(std::min<std::int64_t>(set.recordCount(), 2147483647)));
    for (set.first(); !set.eof(); set.next()) {
        progress.step();
        const kavro::db::Field id = set.field("Id_o");
        if (id.isNull()) continue;
        each(static_cast<std::int32_t>(id.asInteger()));
    }
}

}  // namespace

DataSetTextCount DataSetTextCommands::WriteDataSetTexts(std::int32_t dataSet, std::int32_t targetLayer,
                                                        std::int32_t record, int mode, const std::string& field) {
    Run run;
    if (!begin(run, dataSet, targetLayer, mode)) return {};
    // The field by the set's own columns: a name it lacks gives no values.
    const int column = run.Set.fieldIndex(field);
    // The area column is recognised without regard to case; its values are converted to the chosen
    // unit, while other columns are written as their plain text.
    const bool area = !run.AreaField.empty() && kavro::text::equalsNoCase(field, run.AreaField);
    Ttabele& t = map_.Table();
    {
        // The block ends the batch before the set is closed and the tables flushed. run.Texts
        // points at this local object, so it is cleared before leaving.
        kavro::edits::TextBatch batch(t);
        run.Texts = &batch;
        forRecords(run.Set, record, [&](std::int32_t id) {
            // Deleting comes before the column test, so it works even when the set lacks the named
            // field.
            if (run.Position == kTextDelete) {
                deleteText(run, id);
                return;
            }
            if (column < 0) return;
            const kavro::db::Field f = run.Set.field(column);
            if (f.isNull()) return;
            const std::string value =
                area ? AreaText(f.asFloat(), Options.AreaUnit, Options.AreaDecimals) : f.asString();
            writeText(run, id, value);
        });
        batch.Commit();
        run.Texts = nullptr;
    }
    run.Set.close();
    finish(mode);
    return run.Count;
}

DataSetTextCount DataSetTextCommands::WriteExternalTexts(std::int32_t dataSet, std::int32_t targetLayer,
                                                         bool allRecords, TOutDane& frames, ExternalDataset& external,
                                                         std::int32_t record, int mode, const std::string& field) {
    Run run;
    if (!begin(run, dataSet, targetLayer, mode)) return {};
    const int ozn = run.Set.fieldIndex("ozn");
    Ttabele& t = map_.Table();
    {
        kavro::edits::TextBatch batch(t);
        run.Texts = &batch;
        forRecords(run.Set, record, [&](std::int32_t id) {
            if (run.Position == kTextDelete) {
                deleteText(run, id);
                return;
            }
            if (ozn < 0) return;
            const kavro::db::Field marked = run.Set.field(ozn);
            // Only records whose ozn flag is set are written; the delete branch above ignores the
            // flag.
            if (marked.isNull() || !marked.asBool()) return;
            // A filtering frame reports no located record: its filtered
            // records are written all the same.
            const bool located = frames.SyncFrameOf(dataSet, run.Set, external);
            if (!allRecords) {
                if (located) writeText(run, id, external.FieldText(field).value_or(std::string()));
                return;
            }
            // Every external record in the frame is passed to writeText with the same owner id,
            // and records with an empty or missing field are skipped there.
            for (external.First(); !external.Eof(); external.Next())
                writeText(run, id, external.FieldText(field).value_or(std::string()));
        });
        batch.Commit();
        run.Texts = nullptr;
    }
    run.Set.close();
    // The loop synchronised the frames with one record after another, so they are synchronised
    // once more for the data set when it ends.
    frames.SyncFrames(dataSet);
    finish(mode);
    return run.Count;
}

DataSetTextCount DataSetTextCommands::InsertDatabaseText(std::int32_t dataSet, const std::string& field,
                                                         std::int32_t record, int mode) {
    // The editable layer becomes the target; if it is 0 or less, begin() uses the data set's own
    // layer.
    return WriteDataSetTexts(dataSet, map_.EditableLayer(), record, mode, field);
}

DataSetTextCount DataSetTextCommands::InsertDatabaseTexts(std::int32_t dataSet, const std::string& field,
                                                          bool allRecords, TOutDane& frames,
                                                          ExternalDataset& external, std::int32_t record, int mode) {
    return WriteExternalTexts(dataSet, map_.EditableLayer(), allRecords, frames, external, record, mode, field);
}

}  // namespace kavro::mapwindow
