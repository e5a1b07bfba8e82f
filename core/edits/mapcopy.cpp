/*
 * Copies chosen layers of one map into another: points, objects with their vertices, texts, and
 * the rows of the layers' data sets. PrepareCopyLayers comes first and pairs each source layer
 * with one in the target, adding the layer where it can; CopyMapRows then copies the rows of the
 * plans marked Ready. What the target already holds is recognised by number, place or shape and is
 * linked to instead of being stored twice. The map from source to target point ids is filled along
 * the way, and it lets the vertices of objects refer to the copied points.
 */
#include "core/edits/mapcopy.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <utility>

#include "core/edits/editcontext.h"
#include "core/edits/importedits.h"
#include "core/edits/importlayers.h"
#include "core/edits/layeredits.h"
#include "core/edits/layerrows.h"
#include "core/edits/pointedits.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"

namespace kavro::edits {

using kavro::db::DbError;
using kavro::db::FieldType;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

// Negative ids mean "none" here and are not recorded. The first pair for a source id stays; adding
// another one for it changes nothing.
void Tid_2_id::Add(std::int32_t oldId, std::int32_t newId) {
    if (oldId < 0 || newId < 0) return;
    pairs_.emplace(oldId, newId);
}

// Returns -1 for an unknown id, which cannot be mistaken for a stored pair because Add refuses
// negative ids.
std::int32_t Tid_2_id::Find(std::int32_t oldId) const {
    const auto it = pairs_.find(oldId);
    return it == pairs_.end() ? -1 : it->second;
}

// The comparison is exact, so every other value, a capital letter included, yields the empty kind,
// which stands for an ordinary layer.
std::string CopyLayerKind(const std::string& typW) {
    if (typW == "d" || typW == "u" || typW == "b") return typW;
    return {};
}

namespace mapcopy_detail {

// UserPointColumns takes columns from this position on as the user's own, so it depends on the
// standard columns standing first in the point table.
constexpr int kStandardPointColumns = 13;

// A layer row detached from its cursor. Kolej and Wzor stay empty both when the column is missing
// and when it is blank, so setOrder can leave the target's value alone.
struct LayerRow {
    std::int32_t Nr = 0;
    std::string Name, TypW;
    bool Zbior = false, TypZ = false;
    std::int32_t Colour = 0, LineType = 0;
    std::optional<std::int64_t> Kolej, Wzor;
};

std::int64_t intOr(const kavro::db::Field& f, std::int64_t fallback = 0) { return f.isNull() ? fallback : f.asInteger(); }
double floatOr(const kavro::db::Field& f, double fallback = kavro::store::NoValue) {
    return f.isNull() ? fallback : f.asFloat();
}

// Reads the rows into memory through its own read-only cursor. The result does not follow later
// edits, so it has to be read again after layers are added or changed.
std::vector<LayerRow> readLayers(Ttabele& t) {
    std::vector<LayerRow> out;
    Table opis = t.Opis.openAnother(OpenMode::ReadOnly);
    const bool kolej = opis.hasField("Kolej"), wzor = opis.hasField("wzor");
    for (opis.first(); opis.hasCurrent();) {
        LayerRow r;
        r.Nr = static_cast<std::int32_t>(intOr(opis["Nr"]));
        r.Name = opis["Nazwa"].asString();
        r.TypW = opis.hasField("Typ_w") ? opis["Typ_w"].asString() : std::string();
        r.Zbior = !opis["Zbior"].isNull() && opis["Zbior"].asBool();
        r.TypZ = !opis["Typ_z"].isNull() && opis["Typ_z"].asBool();
        r.Colour = static_cast<std::int32_t>(intOr(opis["Kolor"]));
        r.LineType = static_cast<std::int32_t>(intOr(opis["Typ_lini"]));
        if (kolej && !opis["Kolej"].isNull()) r.Kolej = opis["Kolej"].asInteger();
        if (wzor && !opis["wzor"].isNull()) r.Wzor = opis["wzor"].asInteger();
        out.push_back(std::move(r));
        opis.next();
        if (opis.eof()) break;
    }
    return out;
}

// The pointer leads into `rows` and is valid only while that vector lives unchanged. Names must
// match exactly, and null is returned when none does.
const LayerRow* named(const std::vector<LayerRow>& rows, const std::string& name) {
    for (const LayerRow& r : rows)
        if (r.Name == name) return &r;
    return nullptr;
}

// A layer's data set is a file named by the layer's number, 12.db for layer 12. With the error
// code passed in, a failed check reads as "no file" instead of throwing.
bool setFile(Ttabele& t, std::int32_t nr) {
    std::error_code ec;
    return std::filesystem::exists(t.MapFolder() + "/" + std::to_string(nr) + ".db", ec);
}

// Kolej and wzor of a layer row, each when given and different.
void setOrder(Ttabele& t, std::int32_t nr, std::optional<std::int64_t> kolej, std::optional<std::int64_t> wzor) {
    Table opis = t.Opis.openAnother();
    // The row is looked up before it is known whether a write is needed; the cursor joins the
    // context only once a value is found to differ.
    detail::EditContext ctx(t, detail::EditContext::Scopes::OnWrite);
    for (opis.first(); opis.hasCurrent();) {
        if (intOr(opis["Nr"]) == nr) {
            // A blank stored value counts as different, so a given order is written over it; a
            // column the target lacks is passed over.
            const bool k = kolej && opis.hasField("Kolej") && (opis["Kolej"].isNull() || opis["Kolej"].asInteger() != *kolej);
            const bool w = wzor && opis.hasField("wzor") && (opis["wzor"].isNull() || opis["wzor"].asInteger() != *wzor);
            if (!k && !w) return;
            ctx.join(opis);
            opis.edit();
            if (k) opis["Kolej"].setInteger(*kolej);
            if (w) opis["wzor"].setInteger(*wzor);
            opis.post();
            ctx.commit();
            return;
        }
        opis.next();
        if (opis.eof()) break;
    }
}

// Class 0 collects the types that are not copied between data sets, and it matches nothing, not
// even itself. The two integer widths count as one class.
bool sameClass(FieldType a, FieldType b) {
    const auto cls = [](FieldType t) {
        switch (t) {
            case FieldType::Text: return 1;
            case FieldType::Int16:
            case FieldType::Int32: return 2;
            case FieldType::Float: return 3;
            default: return 0;
        }
    };
    return cls(a) != 0 && cls(a) == cls(b);
}

// A layer's data set read whole: its rows by id_o.
struct SetRows {
    std::vector<kavro::db::FieldDef> Fields;
    std::unordered_map<std::int32_t, std::vector<Value>> Rows;
    // The position of the ozn column among Fields, -1 when the set has none; object() reads the
    // mark through it.
    int Ozn = -1;
};

// A missing file gives an empty result, and a set without id_o gives its columns but no rows. If
// an id_o occurs twice, the first row is kept.
SetRows readSet(Ttabele& t, std::int32_t nr) {
    SetRows s;
    if (!setFile(t, nr)) return s;
    Table set = Table::open(t.MapFolder() + "/" + std::to_string(nr) + ".db", OpenMode::ReadOnly);
    s.Fields = set.fields();
    const int id = set.fieldIndex("id_o");
    s.Ozn = set.fieldIndex("ozn");
    if (id < 0) return s;
    for (set.first(); set.hasCurrent();) {
        if (!set.field(id).isNull()) {
            std::vector<Value> values;
            // Values are stored in the order of Fields, so a column number from copiedColumns can
            // index straight into a row.
            for (std::size_t k = 0; k < s.Fields.size(); ++k) values.push_back(set.field(static_cast<int>(k)).value());
            s.Rows.emplace(static_cast<std::int32_t>(set.field(id).asInteger()), std::move(values));
        }
        set.next();
        if (set.eof()) break;
    }
    return s;
}

// The columns copied from a source set into a target set: same name, same
// kind of value (text, integer, float), neither ozn nor id_o.
std::vector<std::pair<int, std::string>> copiedColumns(const SetRows& from, Ttabele& t, std::int32_t nr) {
    // Each entry pairs the column's position in the source set with its name, which is how it is
    // addressed in the target.
    std::vector<std::pair<int, std::string>> out;
    if (!setFile(t, nr)) return out;
    Table set = Table::open(t.MapFolder() + "/" + std::to_string(nr) + ".db", OpenMode::ReadOnly);
    for (std::size_t k = 0; k < from.Fields.size(); ++k) {
        const kavro::db::FieldDef& f = from.Fields[k];
        // Compared in capitals so that no spelling of the two reserved columns gets through: id_o
        // is the row's key and differs between the maps.
        const std::string up = kavro::text::toUpper(f.name);
        if (up == "OZN" || up == "ID_O") continue;
        const int g = set.fieldIndex(f.name);
        if (g >= 0 && sameClass(f.type, set.fields()[static_cast<std::size_t>(g)].type))
            out.emplace_back(static_cast<int>(k), f.name);
    }
    return out;
}

// A point of the target kept for matching by place.
struct Spot {
    std::int32_t Id;
    double X, Y;
};

// An object row's key, its second number, letter and box: enough to load its vertices and to rule
// out most duplicates without loading them.
struct StoredObject {
    std::int32_t IdO, Id;
    char Letter;
    double MinX, MaxX, MinY, MaxY;
};

// Holds the state of one run. The points and objects of the target are indexed once at the start,
// and each row stored is added to the index, so later source rows are also matched against what
// this run has written.
class Copier {
public:
    Copier(Ttabele& s, Ttabele& t, const MapCopyRequest& r, Tid_2_id& ids)
        : s_(s), t_(t), r_(r), ids_(ids), batch_(t) {
        // The tolerance is one tenth of the last stored decimal: with two decimals it is 10^-3 =
        // 0.001, and the grid cell is 0.01.
        tol_ = std::pow(10.0, -(t.Options.XYDecimals + 1));
        cell_ = tol_ * 10;
        // Must come after tol_ and cell_ are set, since helper points are filed by a grid cell
        // computed from them.
        loadTargetPoints();
        loadTargetObjects();
        // Just the user columns that the target has as well are kept, with the target's type,
        // because values are converted to that type.
        for (const kavro::db::FieldDef& f : UserPointColumns(s))
            if (const int k = t.Points.fieldIndex(f.name); k >= 0)
                userColumns_.emplace_back(f.name, t.Points.fields()[static_cast<std::size_t>(k)].type);
        // This cursor is moved by row lookups in the middle of a walk, so the walks over points
        // and objects use cursors of their own.
        srcPoints_ = s.Points.openAnother(OpenMode::ReadOnly);
        srcPoints_.setIndex("");
        srcObjects_ = s.O.openAnother(OpenMode::ReadOnly);
        srcObjects_.setIndex("");
    }

    MapCopyResult run(const std::vector<CopyLayerPlan>& layers) {
        // The points of all layers go first. An object's vertices may use points of another layer,
        // and by then those have been copied with their own layer, code and height; otherwise the
        // object would bring them in under its own layer.
        for (const CopyLayerPlan& l : layers) {
            if (l.State != CopyLayerState::Ready || stopped()) continue;
            openLayer(l);
            points(l);
        }
        for (const CopyLayerPlan& l : layers) {
            if (l.State != CopyLayerState::Ready || stopped()) continue;
            // The data set rows and columns are kept for one layer at a time, so they are loaded
            // again for the second pass.
            openLayer(l);
            objects(l);
            if (!r_.MarkedOnly) texts(l);
        }
        // The commit also runs after a stop: the loops just end early, and the rows copied up to
        // then are kept.
        batch_.Commit();
        return result_;
    }

private:
    bool stopped() const { return r_.Stop && r_.Stop(); }
    void tick() {
        if (r_.Tick) r_.Tick();
    }
    void stage(const char* s) {
        if (r_.Stage) r_.Stage(s);
    }
    bool inRange(double minX, double minY, double maxX, double maxY) const {
        // Without a range function everything is in range.
        return !r_.InRange || r_.InRange(minX, minY, maxX, maxY);
    }

    std::pair<std::int64_t, std::int64_t> cellOf(double x, double y) const {
        // floor is used because a plain cast rounds towards zero and would put both sides of the
        // axis into one cell. With a cell of 0.01, -0.004 falls into cell -1 and 0.004 into cell
        // 0.
        return {static_cast<std::int64_t>(std::floor(x / cell_)), static_cast<std::int64_t>(std::floor(y / cell_))};
    }
    struct CellHash {
        std::size_t operator()(const std::pair<std::int64_t, std::int64_t>& c) const {
            return std::hash<std::int64_t>()(c.first * 1000003 ^ c.second);
        }
    };

    void loadTargetPoints() {
        Table p = t_.Points.openAnother(OpenMode::ReadOnly);
        for (p.first(); p.hasCurrent();) {
            const Spot s{static_cast<std::int32_t>(p["Id_p"].asInteger()), floatOr(p["x"]), floatOr(p["y"])};
            // Helper points are looked up by place alone, the others by number, so each point goes
            // into just one of the two indexes.
            if (intOr(p["pomoc"]) == kavro::store::HelperPointMark)
                remember(s);
            else
                byNumber_.emplace(p["Numer"].asString(), s);
            p.next();
            if (p.eof()) break;
        }
    }
    void remember(const Spot& s) { helpers_.emplace(cellOf(s.X, s.Y), s); }

    // Each axis is compared by itself and strictly, so a difference of exactly the tolerance is no
    // match.
    bool near(const Spot& a, double x, double y) const { return std::fabs(a.X - x) < tol_ && std::fabs(a.Y - y) < tol_; }

    std::int32_t matchNumber(const std::string& number, double x, double y) const {
        const auto [b, e] = byNumber_.equal_range(number);
        std::int32_t best = -1;
        // Taking the lowest Id makes the answer independent of the order in which the hash
        // container returns equal keys.
        for (auto it = b; it != e; ++it)
            if (near(it->second, x, y) && (best < 0 || it->second.Id < best)) best = it->second.Id;
        return best;
    }
    std::int32_t matchHelper(double x, double y) const {
        const auto [cx, cy] = cellOf(x, y);
        std::int32_t best = -1;
        // Two points within the tolerance may lie on either side of a cell border. A cell is ten
        // times the tolerance wide, so the cell and its eight neighbours hold every candidate.
        for (std::int64_t i = cx - 1; i <= cx + 1; ++i)
            for (std::int64_t j = cy - 1; j <= cy + 1; ++j) {
                const auto [b, e] = helpers_.equal_range({i, j});
                for (auto it = b; it != e; ++it)
                    if (near(it->second, x, y) && (best < 0 || it->second.Id < best)) best = it->second.Id;
            }
        return best;
    }

    void loadTargetObjects() {
        Table o = t_.O.openAnother(OpenMode::ReadOnly);
        for (o.first(); o.hasCurrent();) {
            // Rows with `wyb` filled are left out here, as they are in the walks over the source
            // objects and texts, so they are never offered as duplicates.
            if (o["wyb"].isNull()) rememberObject(static_cast<std::int32_t>(intOr(o["Warstwa"])), rowObject(o));
            o.next();
            if (o.eof()) break;
        }
    }
    static StoredObject rowObject(Table& o) {
        // An empty type becomes the letter '\0' and blank box sides become 0, so the row can still
        // be compared.
        const std::string typ = o["Typ"].asString();
        return {static_cast<std::int32_t>(o["Id_o"].asInteger()), static_cast<std::int32_t>(intOr(o["Id"])),
                typ.empty() ? '\0' : typ[0],  floatOr(o["Min_x"], 0), floatOr(o["Max_x"], 0),
                floatOr(o["Min_y"], 0),        floatOr(o["Max_y"], 0)};
    }
    void rememberObject(std::int32_t layer, const StoredObject& so) { objectsOf_[{layer, so.Letter}].push_back(so); }

    // Has to run before any row of the layer is copied, since setCells and object() read what it
    // loads. Columns are paired only when both layers have a set of the same sort, for points or
    // for objects.
    void openLayer(const CopyLayerPlan& l) {
        srcSet_ = readSet(s_, l.Source);
        columns_.clear();
        if ((l.SourcePointSet && l.TargetPointSet) || (l.SourceObjectSet && l.TargetObjectSet))
            columns_ = copiedColumns(srcSet_, t_, l.Target);
    }

    // Builds the data set cells for a source row, and gives none when the set has no such row. The
    // overload with two arguments is a different thing: it writes cells to a target point.
    std::vector<DataSetCell> setCells(std::int32_t sourceId) const {
        std::vector<DataSetCell> cells;
        const auto it = srcSet_.Rows.find(sourceId);
        if (it == srcSet_.Rows.end()) return cells;
        for (const auto& [k, name] : columns_) cells.push_back({name, it->second[static_cast<std::size_t>(k)]});
        return cells;
    }

    // The source point row `srcPoints_` stands on, into the target unless it
    // has it; the target id, or -1.
    std::int32_t copyPoint(const CopyLayerPlan& l, bool helperAsVertex) {
        Table& p = srcPoints_;
        const auto srcId = static_cast<std::int32_t>(p["Id_p"].asInteger());
        // A point already handled, as a row of its layer or as a vertex of an object, returns its
        // target id without another search.
        if (const std::int32_t known = ids_.Find(srcId); known >= 0) return known;
        const bool helper = intOr(p["pomoc"]) == kavro::store::HelperPointMark;
        const std::string number = p["Numer"].asString();
        const double x = floatOr(p["x"]), y = floatOr(p["y"]), h = floatOr(p["h"]);
        // A numbered point has to agree in number and place. The same number elsewhere is no
        // match, and the point is then stored as a new one.
        std::int32_t id = helper ? matchHelper(x, y) : matchNumber(number, x, y);
        if (id >= 0) {
            ids_.Add(srcId, id);
            return id;
        }
        ImportedPoint n;
        n.Helper = helper;
        n.X = x;
        n.Y = y;
        const auto code = static_cast<std::int32_t>(intOr(p["Kod"], -1));
        // A helper point brought in as a vertex carries just its place and user columns; code,
        // height, angle and colour are left out.
        if (!(helper && helperAsVertex)) {
            n.Code = code;
            n.H = h;
            n.Angle = floatOr(p["kat"], 0);
        }
        if (!helper) {
            n.Number = number;
            n.Snum = p["snum"].asString();
            n.Layer = l.Target;
        }
        id = batch_.StorePoint(n);
        std::vector<PointCell> cells;
        // The sort value is computed from the number instead of being taken from the source row.
        if (!helper) cells.push_back({"sort", Value(NumberSortValue(number))});
        if (!(helper && helperAsVertex) && p.hasField("kolor") && t_.Points.hasField("kolor"))
            cells.push_back({"kolor", p["kolor"].value()});
        // A value that does not convert to the target's type is dropped for that column alone; the
        // rest of the point is still copied.
        for (const auto& [c, type] : userColumns_)
            if (const std::optional<Value> v = converted(p[c].value(), type)) cells.push_back({c, *v});
        setCells(id, cells);
        ++result_.Points;
        if (helper) {
            // Filed at once, so a second source point at this place is linked to this row instead
            // of being stored again.
            remember({id, x, y});
        } else {
            byNumber_.emplace(number, Spot{id, x, y});
            std::int32_t layer = l.Target;
            try {
                // The returned layer replaces the planned one for the data set update below. When
                // the code is not found, `layer` keeps the planned value.
                layer = SetPointCode(t_, id, code, false);
            } catch (const DbError& e) {
                // A code the target's dictionary lacks: the point stays on the copied layer.
                if (e.kind() != DbError::Kind::NotFound) throw;
            }
            UpdatePointDataSetRow(t_, id, layer, number, x, y, h, false);
            if (l.SourcePointSet && l.TargetPointSet) {
                const std::vector<DataSetCell> c = setCells(srcId);
                batch_.WriteDataSetRow(l.Target, id, c);
                ++result_.Rows;
            }
        }
        // Recorded last, after the point's cells and data set row have been written, so an error
        // on the way leaves no pair behind.
        ids_.Add(srcId, id);
        return id;
    }

    // A value in the kind of the target column: text, a whole number, a
    // number; nothing when it does not read as one.
    static std::optional<Value> converted(const Value& v, FieldType to) {
        // A blank stays blank: it is passed on as a null value and is not treated as a failed
        // conversion.
        if (v.isNull()) return v;
        const std::string text = v.asString();
        switch (to) {
            case FieldType::Text:
            case FieldType::Memo: return Value(text);
            case FieldType::Int16:
            case FieldType::Int32: {
                std::size_t used = 0;
                try {
                    const long long n = std::stoll(text, &used);
                    // The whole text has to be used up and fit the column. "12.5" stops after two
                    // of its four characters and is refused, and so is 40000 for a 16-bit column.
                    if (used != text.size() || n < (to == FieldType::Int16 ? -32768LL : -2147483648LL) ||
                        n > (to == FieldType::Int16 ? 32767LL : 2147483647LL))
                        return std::nullopt;
                    return Value(n);
                } catch (const std::exception&) {
                    // stoll throws when there is no number at all, as with an empty text, and when
                    // the number is too large for it.
                    return std::nullopt;
                }
            }
            case FieldType::Float: {
                std::size_t used = 0;
                try {
                    const double d = std::stod(text, &used);
                    // As with the integers, text left over after the number refuses the value.
                    if (used != text.size()) return std::nullopt;
                    return Value(d);
                } catch (const std::exception&) {
                    return std::nullopt;
                }
            }
            default: return std::nullopt;
        }
    }

    void setCells(std::int32_t id, const std::vector<PointCell>& cells) {
        if (!cells.empty()) SetPointCells(t_, id, cells);
    }

    void points(const CopyLayerPlan& l) {
        stage("Punkty");
        // A second cursor is needed because copyPoint looks rows up on srcPoints_; walking on that
        // one would lose the place.
        Table p = s_.Points.openAnother(OpenMode::ReadOnly);
        p.setIndex("war");
        for (p.first(); p.hasCurrent() && !stopped();) {
            if (intOr(p["warstwa"]) == l.Source) {
                const double x = floatOr(p["x"]), y = floatOr(p["y"]);
                // A point is passed as a box of no size. The lookup then puts srcPoints_ on the
                // row of this walk, as copyPoint requires.
                if (inRange(x, y, x, y) && srcPoints_.findRowId(p.rowId())) copyPoint(l, false);
                tick();
            }
            p.next();
            if (p.eof()) break;
        }
    }

    // The buffer's vertices with their points copied and their ids those of
    // the target; -1 where the source has no such point.
    std::vector<VertexEntry> translated(const CopyLayerPlan& l) {
        // Only the first VertexCount entries of the buffer belong to the loaded object. They are
        // copied out so that the ids can be replaced without touching the source's buffer.
        std::vector<VertexEntry> v(s_.Vertices.begin(), s_.Vertices.begin() + s_.VertexCount);
        for (VertexEntry& e : v) {
            if (e.PointId >= 0 && srcPoints_.findRowId(e.PointId))
                e.PointId = copyPoint(l, true);
            else
                e.PointId = -1;
        }
        return v;
    }

    bool sameVertices(const StoredObject& so, const std::vector<VertexEntry>& v) {
        std::vector<VertexEntry> have;
        // Objects stored by this run have their vertices in memory; others are loaded from the
        // target, with the batch flushed before the read.
        if (const auto it = stored_.find(so.IdO); it != stored_.end()) {
            have = it->second;
        } else {
            batch_.Flush();
            if (!t_.LoadObject(so.IdO, so.Id, so.Letter)) return false;
            have.assign(t_.Vertices.begin(), t_.Vertices.begin() + t_.VertexCount);
            // Empties the target's shared vertex buffer again, since the vertices have been copied
            // to `have`.
            t_.VertexCount = 0;
        }
        if (have.size() != v.size()) return false;
        // Vertices are compared pair by pair in order, so the same ring begun at another vertex
        // counts as a different object. Point ids play no part.
        for (std::size_t k = 0; k < v.size(); ++k)
            if (std::fabs(have[k].X - v[k].X) >= tol_ || std::fabs(have[k].Y - v[k].Y) >= tol_) return false;
        return true;
    }

    // An object of the layer, letter, extent and vertices that the target
    // has; its Id_o, or -1.
    std::int32_t duplicateOf(std::int32_t layer, char letter, const MapExtent& e, const std::vector<VertexEntry>& v) {
        const auto it = objectsOf_.find({layer, letter});
        if (it == objectsOf_.end()) return -1;
        for (const StoredObject& so : it->second)
            if (so.MaxX == e.MaxX && so.MaxY == e.MaxY && so.MinX == e.MinX && so.MinY == e.MinY && sameVertices(so, v))
                return so.IdO;
        return -1;
    }

    // Stores the vertices as a new object with the source's look; its Id_o,
    // or -1 for a duplicate (`dup` then holds the one the target has).
    std::int32_t storeObject(std::int32_t layer, char letter, const std::vector<VertexEntry>& v, const MapExtent& e,
                             std::int32_t lineType, const Value& kolor, const Value& wzorKolor, const Value& wzor,
                             std::int32_t& dup) {
        // `dup` is set on every call, so the caller can tell a duplicate from a failed store,
        // where both results are negative.
        dup = duplicateOf(layer, letter, e, v);
        if (dup >= 0) {
            ++result_.Duplicates;
            return -1;
        }
        const std::int32_t id = batch_.StoreObject(letter, layer, v);
        if (id <= 0) return id;
        // The batch is flushed so that the new row can be found by its key and given its look.
        batch_.Flush();
        Table& o = t_.O;
        o.setIndex("");
        if (o.findKey({Value(id)})) {
            o.edit();
            o["Typ_l"].setInteger(lineType);
            // Blank source values are not written, so the new row keeps what StoreObject gave it.
            if (o.hasField("kolor") && !kolor.isNull()) o["kolor"].setValue(kolor);
            if (o.hasField("wzor_kolor") && !wzorKolor.isNull()) o["wzor_kolor"].setValue(wzorKolor);
            if (o.hasField("wzor") && !wzor.isNull()) o["wzor"].setValue(wzor);
            o.post();
            // The new object joins the index and its vertices are kept, so an identical source
            // object later in the run is counted as a duplicate without loading anything.
            rememberObject(layer, rowObject(o));
            stored_[id] = v;
        }
        ++result_.Objects;
        return id;
    }

    void objects(const CopyLayerPlan& l) {
        stage("Obiekty");
        // In layers of these two kinds every object copied is stored under the letter of the kind.
        const bool rings = l.Kind == "d" || l.Kind == "u";
        Table o = s_.O.openAnother(OpenMode::ReadOnly);
        o.setIndex("war");
        for (o.first(); o.hasCurrent() && !stopped();) {
            if (o["wyb"].isNull() && intOr(o["Warstwa"]) == l.Source) object(l, o, rings);
            o.next();
            if (o.eof()) break;
        }
    }

    void object(const CopyLayerPlan& l, Table& o, bool rings) {
        const StoredObject so = rowObject(o);
        char letter = so.Letter;
        std::int32_t lineType = static_cast<std::int32_t>(intOr(o["Typ_l"]));
        if (rings) {
            // In a layer of kind 'd', an object of letter 'z' is stored as 'd' with line type 0,
            // while a letter outside these three is not copied.
            if (letter != 'z' && letter != 'u' && letter != 'd') return;
            letter = l.Kind[0];
            lineType = 0;
        }
        // Marks are kept in the data set, so the filter works only for a layer with an object set;
        // without one, all its objects pass. A missing row, a missing ozn column and a blank mark
        // all count as unmarked.
        if (r_.MarkedOnly && l.SourceObjectSet) {
            const auto it = srcSet_.Rows.find(so.IdO);
            const bool marked = it != srcSet_.Rows.end() && srcSet_.Ozn >= 0 &&
                                !it->second[static_cast<std::size_t>(srcSet_.Ozn)].isNull() &&
                                it->second[static_cast<std::size_t>(srcSet_.Ozn)].asInteger() != 0;
            if (!marked) return;
        }
        // Objects of letter 'S' belong to texts and are copied from text(), where the link to the
        // text can be made.
        if (!inRange(so.MinX, so.MinY, so.MaxX, so.MaxY) || so.Letter == 'S') return;
        if (!s_.LoadObject(so.IdO, so.Id, so.Letter)) return;
        // This copies the points before the duplicate check, so the points of an object that turns
        // out to be a duplicate are still matched or stored.
        const std::vector<VertexEntry> v = translated(l);
        s_.VertexCount = 0;
        std::int32_t dup = -1;
        const std::int32_t id = storeObject(l.Target, letter, v, {so.MinX, so.MaxX, so.MinY, so.MaxY}, lineType,
                                            value(o, "kolor"), value(o, "wzor_kolor"), value(o, "wzor"), dup);
        // A duplicate ends here, so the data set row of the target's existing object is not
        // overwritten.
        if (id < 0) return;
        tick();
        if (l.TargetObjectSet) {
            // With a set only on the target's side, the object still gets its row, just with no
            // copied cells.
            const std::vector<DataSetCell> cells = l.SourceObjectSet ? setCells(so.IdO) : std::vector<DataSetCell>{};
            batch_.WriteDataSetRow(l.Target, id, cells);
            ++result_.Rows;
        }
    }

    // A column the source lacks reads as null, which storeObject treats as nothing to write.
    static Value value(Table& t, const char* field) { return t.hasField(field) ? t[field].value() : Value(); }

    void texts(const CopyLayerPlan& l) {
        stage("Napisy");
        // Text boxes depend on the map scale: from 1:500 to 1:1000 the factor is 1000 / 500 = 2. A
        // source without a positive scale gives 1.
        const double scale = s_.MapScale > 0 ? t_.MapScale / s_.MapScale : 1;
        Table n = s_.N.openAnother(OpenMode::ReadOnly);
        n.setIndex("war");
        for (n.first(); n.hasCurrent() && !stopped();) {
            if (n["wyb"].isNull() && intOr(n["Warstwa"]) == l.Source) {
                if (inRange(floatOr(n["Min_x"], 0), floatOr(n["Min_y"], 0), floatOr(n["Max_x"], 0), floatOr(n["Max_y"], 0)))
                    text(l, n, scale);
                tick();
            }
            n.next();
            if (n.eof()) break;
        }
    }

    void text(const CopyLayerPlan& l, Table& n, double scale) {
        const double x = floatOr(n["X"], 0), y = floatOr(n["Y"], 0);
        // The new box is a square about the anchor, built from the reach to the right alone. X =
        // 100 and Max_x = 104 with a factor of 2 give half = 8 and a box from 92 to 108.
        const double half = (floatOr(n["Max_x"], 0) - x) * scale;
        // A symbol comes along with each text of it.
        std::int32_t owner = -1;
        char ownerKind = 0;
        const std::string typO = n["typ_o"].isNull() ? std::string() : n["typ_o"].asString();
        const std::int32_t srcOwner = static_cast<std::int32_t>(intOr(n["Id_o"], -1));
        if ((typO == "S" || typO == "s") && srcOwner >= 0 && srcObjects_.findKey({Value(srcOwner)})) {
            const StoredObject so = rowObject(srcObjects_);
            // The object's own letter is tested as well as the text's link, so a link to some
            // other kind of object does not bring that object along.
            if ((so.Letter == 'S' || so.Letter == 's') && s_.LoadObject(so.IdO, so.Id, so.Letter)) {
                const std::vector<VertexEntry> v = translated(l);
                s_.VertexCount = 0;
                std::int32_t dup = -1;
                const std::int32_t id =
                    storeObject(l.Target, so.Letter, v, {so.MinX, so.MaxX, so.MinY, so.MaxY},
                                static_cast<std::int32_t>(intOr(srcObjects_["Typ_l"])), value(srcObjects_, "kolor"),
                                value(srcObjects_, "wzor_kolor"), value(srcObjects_, "wzor"), dup);
                // When several texts share a symbol, the first stores it and the next ones find it
                // as a duplicate; taking `dup` links them all to the same target object.
                owner = id >= 0 ? id : dup;
                if (owner >= 0) ownerKind = so.Letter;
            }
        }
        batch_.Flush();
        Table& t = t_.N;
        t.append();
        t["Warstwa"].setInteger(l.Target);
        t["X"].setFloat(x);
        t["Y"].setFloat(y);
        // These values are taken over unchanged; W is not multiplied by the scale factor, only the
        // box is.
        for (const char* f : {"W", "D", "Kat", "Napis", "Font"}) t[f].setValue(n[f].value());
        if (t.hasField("kolor") && n.hasField("kolor")) t["kolor"].setValue(n["kolor"].value());
        t["Max_x"].setFloat(x + half);
        t["Max_y"].setFloat(y + half);
        t["Min_x"].setFloat(x - half);
        t["Min_y"].setFloat(y - half);
        if (owner >= 0) {
            t["Id_o"].setInteger(owner);
            t["typ_o"].setString(std::string(1, ownerKind));
        } else {
            // A text whose symbol was not copied is stored unlinked, since the source's Id_o would
            // name some other object in the target.
            t["Id_o"].setInteger(0);
        }
        t.post();
        ++result_.Texts;
    }

    // The tables, the request and the id map are held by reference and must outlive the copier.
    // The id map belongs to the caller, who can read the pairs after the run.
    Ttabele& s_;
    Ttabele& t_;
    const MapCopyRequest& r_;
    Tid_2_id& ids_;
    ImportBatch batch_;
    MapCopyResult result_;
    // The constructor replaces both values from the target's number of decimals; these starting
    // ones equal the result for two decimals.
    double tol_ = 0.001, cell_ = 0.01;
    std::unordered_multimap<std::string, Spot> byNumber_;
    std::unordered_multimap<std::pair<std::int64_t, std::int64_t>, Spot, CellHash> helpers_;
    std::map<std::pair<std::int32_t, char>, std::vector<StoredObject>> objectsOf_;
    // Vertices of the objects stored by this run, by Id_o.
    std::map<std::int32_t, std::vector<VertexEntry>> stored_;
    std::vector<std::pair<std::string, FieldType>> userColumns_;
    Table srcPoints_, srcObjects_;
    SetRows srcSet_;
    // The columns copied for the open layer, refilled by openLayer together with srcSet_.
    std::vector<std::pair<int, std::string>> columns_;
};

}  // namespace mapcopy_detail

std::vector<kavro::db::FieldDef> UserPointColumns(Ttabele& source) {
    std::vector<kavro::db::FieldDef> out;
    const std::vector<kavro::db::FieldDef>& f = source.Points.fields();
    // The colour column is skipped because copyPoint handles it by itself. A table with just the
    // standard columns gives an empty list.
    for (std::size_t k = mapcopy_detail::kStandardPointColumns; k < f.size(); ++k)
        if (!kavro::text::equalsNoCase(f[k].name, "kolor")) out.push_back(f[k]);
    return out;
}

// Writes to the target while it plans: it may add layers, change their order and give them codes
// before a single row is copied.
std::vector<CopyLayerPlan> PrepareCopyLayers(Ttabele& source, Ttabele& target, const std::vector<std::string>& names) {
    using namespace mapcopy_detail;
    if (!detail::hasMap(source) || !detail::hasMap(target)) throw DbError(DbError::Kind::NotFound, "Brak mapy");
    std::vector<CopyLayerPlan> plans;
    const std::vector<LayerRow> from = readLayers(source);
    for (const std::string& name : names) {
        const LayerRow* s = named(from, name);
        // A name the source does not have gives no plan, so the result can be shorter than
        // `names`.
        if (!s) continue;
        CopyLayerPlan p;
        p.Name = name;
        p.Source = s->Nr;
        p.Kind = CopyLayerKind(s->TypW);
        // Typ_z tells a set of points from a set of objects. The flags also require the file
        // itself, so a layer row that claims a set without one counts as having none.
        p.SourcePointSet = s->Zbior && s->TypZ && setFile(source, s->Nr);
        p.SourceObjectSet = s->Zbior && !s->TypZ && setFile(source, s->Nr);
        // Read anew for each name, because an earlier turn of the loop may have added a layer or
        // changed a kind.
        std::vector<LayerRow> to = readLayers(target);
        if (const LayerRow* t = named(to, name)) {
            p.Target = t->Nr;
            // An existing layer takes over the source's order but keeps its own wzor, and this
            // happens even when the kinds turn out to differ.
            setOrder(target, t->Nr, s->Kolej, std::nullopt);
            if (CopyLayerKind(t->TypW) != p.Kind) p.State = CopyLayerState::KindsDiffer;
        } else {
            bool taken = false;
            // The target is to have no second layer of kind 'd', 'u' or 'b': when one exists under
            // another name, the plan is marked KindExists and nothing is added. Ordinary layers
            // are not limited this way.
            if (!p.Kind.empty())
                for (const LayerRow& t : to) taken = taken || CopyLayerKind(t.TypW) == p.Kind;
            // The new layer with its order and codes in one transaction; a
            // kind is given to it after that, by edits of its own.
            std::optional<PointMapScope> scope;
            // Opened only when a layer is going to be added. If AddLayer returns false, the scope
            // ends without a commit.
            if (!taken) scope.emplace(target);
            if (taken) {
                p.State = CopyLayerState::KindExists;
            } else if (std::int32_t nr = 0; AddLayer(target, name, s->Colour, s->LineType, nr)) {
                p.Target = nr;
                setOrder(target, nr, s->Kolej, s->Wzor);
                {
                    Table owik = source.Owik.openAnother(OpenMode::ReadOnly);
                    std::vector<std::int32_t> codes;
                    for (owik.first(); owik.hasCurrent();) {
                        if (intOr(owik["Id_w"]) == s->Nr) codes.push_back(static_cast<std::int32_t>(intOr(owik["Kod"])));
                        owik.next();
                        if (owik.eof()) break;
                    }
                    // The codes are collected first and added afterwards, so the source's cursor
                    // is finished with before the target is written.
                    for (std::int32_t code : codes) AddCodeLayerRow(target, code, nr);
                }
                scope->commit();
                scope.reset();
                const bool made = p.Kind == "d"   ? MakeParcelLayer(target, name)
                                  : p.Kind == "u" ? MakeLandUseLayer(target, name)
                                  : p.Kind == "b" ? MakeBuildingLayer(target, name)
                                                  : true;
                if (!made) p.State = CopyLayerState::KindsDiffer;
                // Colour and line type are written again once the layer has its kind, so that it
                // ends with the source's look whatever that step set.
                if (!p.Kind.empty()) {
                    LayerRowChange c;
                    c.Colour = s->Colour;
                    c.LineType = s->LineType;
                    ChangeLayerRow(target, nr, c);
                }
            } else {
                p.State = CopyLayerState::KindsDiffer;
            }
        }
        if (p.Target > 0) {
            // The layer's row is read again because the steps above may have given it a data set;
            // the flags must describe the target as the copy will find it.
            to = readLayers(target);
            for (const LayerRow& t : to)
                if (t.Nr == p.Target) {
                    p.TargetPointSet = t.Zbior && t.TypZ && setFile(target, t.Nr);
                    p.TargetObjectSet = t.Zbior && !t.TypZ && setFile(target, t.Nr);
                }
        }
        plans.push_back(std::move(p));
    }
    return plans;
}

// Expects the plans from PrepareCopyLayers for the same two tables, since they carry layer numbers
// of both. An id map already holding pairs is used as it is, and those points are not copied
// again.
MapCopyResult CopyMapRows(Ttabele& source, Ttabele& target, const std::vector<CopyLayerPlan>& layers,
                          const MapCopyRequest& request, Tid_2_id& ids) {
    if (!detail::hasMap(source) || !detail::hasMap(target)) throw DbError(DbError::Kind::NotFound, "Brak mapy");
    // The copier reads one table while it writes the other and uses the vertex buffer of each, so
    // one object cannot play both parts.
    if (&source == &target) throw DbError(DbError::Kind::Range, "Tabela docelowa jest tabelą źródłową.");
    mapcopy_detail::Copier c(source, target, request, ids);
    MapCopyResult r = c.run(layers);
    // Puts the source's point cursor into the "moj" order before returning.
    source.Points.setIndex("moj");
    return r;
}

}  // namespace kavro::edits
