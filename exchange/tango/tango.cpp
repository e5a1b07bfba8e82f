/*
 * Moves a map table to and from the tango exchange text. On import, ReadTango yields objects typed
 * 1 (point), 2 (line), 3 (area) or 4 (text); Importer::prepare picks or makes a layer, data set
 * and columns for them, and run then stores points, objects, attribute rows and texts. Points are
 * matched either by number, through the point store ahead of the objects, or by the ident column
 * while the objects are being stored. The two steps share vectors indexed by the object's place in
 * the file, so both must get the same TangoFile, prepare first. Export walks the requested layers
 * three times, for points, objects and free texts, and writes the same four types through
 * TangoWriter.
 */
#include "exchange/tango/tango.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "core/codes/codelookups.h"
#include "core/datasets/datasetsupport.h"
#include "core/datasets/layerdatasets.h"
#include "core/edits/importedits.h"
#include "core/edits/importlayers.h"
#include "core/edits/layeredits.h"
#include "core/edits/maptexts.h"
#include "core/edits/pointedits.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "exchange/tango/tangoformat.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"

namespace kavro::exchange::tango {

using kavro::db::DbError;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

namespace {

// Rows of the point table whose pomoc reaches this value stay out of the number lookup, so an
// imported vertex cannot attach to them by number.
constexpr std::int64_t kHelperMark = 2147483647;

std::string upper(std::string_view s) { return kavro::text::toUpper(s); }

struct LayerInfo {
    std::int32_t Nr = 0;
    std::string Name, TypW;
    bool Zbior = false, TypZ = false;
};

// Snapshot of the layer table Opis, searched by number or by name without regard to case. It does
// not follow changes: after a layer or data set is made, reload() must run before the next lookup.
// Pointers handed out point into byNr_, and reload() clears that map, so a pointer must be looked
// up again after each reload.
class Layers {
public:
    explicit Layers(Ttabele& t) : t_(t) { reload(); }
    void reload() {
        byName_.clear();
        byNr_.clear();
        // A second read-only handle keeps the cursor of t_.Opis where the caller left it.
        Table opis = t_.Opis.openAnother(OpenMode::ReadOnly);
        for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next()) {
            LayerInfo l;
            l.Nr = static_cast<std::int32_t>(opis["Nr"].asInteger());
            l.Name = opis["Nazwa"].asString();
            l.TypW = opis["Typ_w"].asString();
            l.Zbior = opis["Zbior"].asBool();
            l.TypZ = opis["Typ_z"].asBool();
            // emplace keeps the first layer when two names differ only in case, while the next
            // line lets a later row replace an earlier one with the same number.
            byName_.emplace(upper(l.Name), l.Nr);
            byNr_[l.Nr] = l;
        }
    }
    const LayerInfo* byName(const std::string& name) const {
        const auto it = byName_.find(upper(name));
        return it == byName_.end() ? nullptr : &byNr_.at(it->second);
    }
    const LayerInfo* byNr(std::int32_t nr) const {
        const auto it = byNr_.find(nr);
        return it == byNr_.end() ? nullptr : &it->second;
    }

private:
    Ttabele& t_;
    std::map<std::string, std::int32_t> byName_;
    std::map<std::int32_t, LayerInfo> byNr_;
};

// Maps a code to its layer from Owik. If a code occurs twice, the later row wins.
std::map<std::int32_t, std::int32_t> codeLayers(Ttabele& t) {
    std::map<std::int32_t, std::int32_t> out;
    Table owik = t.Owik.openAnother(OpenMode::ReadOnly);
    for (owik.first(); owik.hasCurrent() && !owik.eof(); owik.next())
        out[static_cast<std::int32_t>(owik["Kod"].asInteger())] = static_cast<std::int32_t>(owik["Id_w"].asInteger());
    return out;
}

// Tests for the set's own file, for example 12.db in the map folder for layer 12. This is separate
// from the Zbior flag in Opis, so callers check it before they open or write a set.
bool hasSetFile(Ttabele& t, std::int32_t nr) {
    return kavro::fs::exists(t.MapFolder() + "/" + std::to_string(nr) + ".db");
}

// Where each object goes, found (and the layers made) before the edit.
struct Target {
    std::int32_t Layer = 1;
    bool DataSet = false;  // its attributes go into the layer's set
    char Letter = 0;       // of lines and areas
};

// The point number of a point object: its B number, or its attribute
// "number".
std::string pointNumber(const TangoObject& o) {
    // The B record's number wins over the attributes. Among attributes the first with a matching
    // name decides, even if its value is empty.
    if (!o.Points.empty() && !o.Points.front().Number.empty()) return o.Points.front().Number;
    for (const TangoAttribute& a : o.Attributes)
        if (kavro::text::equalsNoCase(a.Name, "number") || kavro::text::equalsNoCase(a.Name, "_number"))
            return a.Value;
    return {};
}

std::string cut(const std::string& s, std::size_t n) { return kavro::text::leftChars(s, n); }

// Accepts an optional sign followed by digits only and leaves out untouched on failure. The limit
// is tested after each digit, so the 64-bit v cannot overflow however long the text is. "+7" gives
// 7 and "-12" gives -12; "-", "1.5" and "2147483648" are refused, and so is "-2147483648", as the
// limit applies before the sign.
bool wholeNumber(const std::string& s, std::int32_t& out) {
    if (s.empty()) return false;
    std::size_t i = 0;
    std::int64_t v = 0;
    if (s[0] == '-' || s[0] == '+') i = 1;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
        if (v > 2147483647) return false;
    }
    out = static_cast<std::int32_t>(s[0] == '-' ? -v : v);
    return true;
}

// Carries one import from start to end. It keeps references to the table, the options and the
// result, so all three must outlive it. batch_ and store_ point at locals of run and storePoints
// and may be used only while those are running.
class Importer {
public:
    Importer(Ttabele& t, const TangoImportOptions& o, TangoImportResult& r) : t_(t), opt_(o), r_(r), layers_(t) {}

    bool prepare(const TangoFile& file) {
        // Matching by ident needs the column both for the lookup and for writing identifiers back,
        // so it is added before loadPoints reads the table.
        if (opt_.Match == TangoMatch::ByIdent && !t_.Points.hasField("ident")) {
            if (!AddPointTableField(t_, {"ident", 1, 0})) {
                r_.Error = "Nie można dodać do tabeli punktów kolumny ident. Import przerwany, nic nie zapisano.";
                return false;
            }
        }
        std::map<std::int32_t, std::int32_t> owik = codeLayers(t_);
        // targets_[i] belongs to file.Objects[i]; run relies on this pairing.
        targets_.resize(file.Objects.size());
        for (std::size_t i = 0; i < file.Objects.size(); ++i) {
            const TangoObject& o = file.Objects[i];
            Target& g = targets_[i];
            if (o.Type == 1) {
                // The name is cut to the code length before the search, as it is when the point is
                // stored. An object with an empty or unknown code keeps the default layer 1.
                const std::int32_t code = t_.FindCodeId(cut(o.Name, PointRecord::CodeLength));
                if (code >= 0 && !o.Name.empty()) {
                    const auto it = owik.find(code);
                    if (it != owik.end() && it->second > 0) {
                        g.Layer = it->second;
                    } else {
                        // A known code without a layer gets one named after the code's text, or
                        // after the object's name if that text is empty.
                        const std::string name = t_.GetCodeText(code).empty() ? o.Name : t_.GetCodeText(code);
                        g.Layer = kavro::edits::EnsureImportLayer(t_, name);
                        layers_.reload();
                        // byNr is used here without a null test, which holds only because the
                        // reload just above has picked up the layer that EnsureImportLayer
                        // returned.
                        if (!layers_.byNr(g.Layer)->Zbior) CreateLayerDataSet(t_, g.Layer, kavro::datasets::PointSet);
                        AssignCodeToLayer(t_, code, name);
                        // Keeps the local map in step with AssignCodeToLayer. Of a hundred points
                        // with the same new code, the first makes the layer and the other
                        // ninety-nine find it here.
                        owik[code] = g.Layer;
                        layers_.reload();
                    }
                }
                const LayerInfo* l = layers_.byNr(g.Layer);
                // Attributes of a point go only into a set flagged Typ_z. Lines and areas further
                // down need the opposite, so the two kinds of rows, keyed by point id and by
                // object id, never mix in one set.
                g.DataSet = l && l->Zbior && l->TypZ;
            } else if (o.Type == 2 || o.Type == 3) {
                g.Letter = o.Type == 2 ? 'o' : 'z';
                if (!o.Name.empty()) {
                    const LayerInfo* l = layers_.byName(o.Name);
                    if (!l) {
                        const std::int32_t nr = kavro::edits::EnsureImportLayer(t_, o.Name);
                        // The kind is chosen only for a layer that did not exist yet. An existing
                        // GPE or BUD layer without a set gets a plain object set in the branch
                        // below.
                        int kind = kavro::datasets::ObjectSet;
                        if (kavro::text::equalsNoCase(o.Name, "GPE")) {
                            MakeParcelLayer(t_, o.Name);
                            kind = kavro::datasets::ParcelSet;
                        } else if (kavro::text::equalsNoCase(o.Name, "BUD")) {
                            MakeBuildingLayer(t_, o.Name);
                            kind = kavro::datasets::BuildingSet;
                        }
                        layers_.reload();
                        // The objects' attributes need a set.
                        if (!layers_.byNr(nr)->Zbior) CreateLayerDataSet(t_, nr, kind);
                        layers_.reload();
                        l = layers_.byNr(nr);
                    } else if (!l->Zbior) {
                        // A layer's point set is never built over.
                        CreateLayerDataSet(t_, l->Nr, kavro::datasets::ObjectSet);
                        // CreateLayerDataSet changes the flags in Opis, and reload invalidates l,
                        // so the layer is looked up afresh before its number and flags are read.
                        layers_.reload();
                        l = layers_.byName(o.Name);
                    }
                    g.Layer = l->Nr;
                    // The layer's Typ_w refines the letter of areas only: a type 3 object on a
                    // layer with Typ_w "d" is stored as 'd', while a type 2 object there stays
                    // 'o'.
                    if (g.Letter == 'z' && l->TypW == "d") g.Letter = 'd';
                    if (g.Letter == 'z' && l->TypW == "u") g.Letter = 'u';
                    g.DataSet = l->Zbior && !l->TypZ;
                }
            } else {
                // Text objects need a layer but no data set, so DataSet stays false and their
                // attributes ask for no columns.
                if (!o.Name.empty()) {
                    const LayerInfo* l = layers_.byName(o.Name);
                    if (!l) {
                        g.Layer = kavro::edits::EnsureImportLayer(t_, o.Name);
                        layers_.reload();
                    } else {
                        g.Layer = l->Nr;
                    }
                }
            }
        }
        // The columns the attributes name.
        std::map<std::int32_t, std::set<std::string>> wanted;
        for (std::size_t i = 0; i < file.Objects.size(); ++i)
            if (targets_[i].DataSet && file.Objects[i].Type != 4)
                for (const TangoAttribute& a : file.Objects[i].Attributes)
                    wanted[targets_[i].Layer].insert(TangoColumnName(a.Name));
        // Gathered over all layers, so a name refused on several of them is reported once.
        std::set<std::string> refused;
        for (const auto& [nr, names] : wanted) {
            if (!hasSetFile(t_, nr)) continue;
            std::vector<std::string> have;
            {
                // The inner block closes this handle before AddDataSetField changes the same set.
                Table set = kavro::datasets::OpenSetTable(t_, nr);
                for (const auto& f : set.fields()) have.push_back(upper(f.name));
            }
            for (const std::string& name : names) {
                if (std::find(have.begin(), have.end(), upper(name)) != have.end()) continue;
                // A refused column does not stop the import; its name is put into RefusedColumns
                // for the caller.
                if (!kavro::datasets::AcceptableFieldName(name) ||
                    !::AddDataSetField(t_, nr, name, 1, 30)) {
                    refused.insert(name);
                    continue;
                }
                // Names in the wanted set differ at least by case, but columns are compared in
                // upper case. With "Area" and "area" in one file, the first adds the column and
                // the second finds it here.
                have.push_back(upper(name));
            }
        }
        r_.RefusedColumns.assign(refused.begin(), refused.end());
        return true;
    }

    // Order matters: the lookups are filled first, then the edit scope opens, then numbered points
    // are stored, and only then does the batch for the objects begin, because object() expects the
    // numbers of its vertices to be in byNumber_ already.
    void run(const TangoFile& file) {
        loadPoints();
        kavro::edits::PointMapScope edit(t_);
        pointIds_.assign(file.Objects.size(), -1);
        dropped_.assign(file.Objects.size(), false);
        if (opt_.Match == TangoMatch::ByNumber) storePoints(file);
        kavro::edits::ImportBatch batch(t_);
        batch_ = &batch;
        const std::size_t n = file.Objects.size();
        for (std::size_t i = 0; i < n; ++i) {
            // Reports at every 256th object and once at the end. For 600 objects the calls carry
            // 0, 256 and 512, then 600 of 600.
            if (opt_.Progress && i % 256 == 0) opt_.Progress(i, n);
            if (!dropped_[i]) object(file.Objects[i], targets_[i], pointIds_[i]);
        }
        if (opt_.Progress) opt_.Progress(n, n);
        batch_ = nullptr;
        // The batch is committed inside the edit scope and the scope last. An exception thrown
        // earlier skips both calls and reaches ImportTangoBytes.
        batch.Commit();
        edit.commit();
    }

private:
    void loadPoints() {
        Table p = t_.Points.openAnother(OpenMode::ReadOnly);
        const bool ident = p.hasField("ident");
        for (p.first(); p.hasCurrent() && !p.eof(); p.next()) {
            const auto id = static_cast<std::int32_t>(p["Id_p"].asInteger());
            // The first row with a number keeps it, as emplace does not replace. For ident below,
            // the last row wins, and null, zero or negative identifiers are left out so that they
            // match nothing.
            if (p["pomoc"].asInteger() < kHelperMark) byNumber_.emplace(upper(p["Numer"].asString()), id);
            if (ident && !p["ident"].isNull() && p["ident"].asInteger() > 0)
                byIdent_[static_cast<std::int32_t>(p["ident"].asInteger())] = id;
        }
    }

    // The first reader's points go through the point store before the
    // objects: the points of point objects and the numbered vertices the
    // table lacks. A point the store's dialog stops drops its object.
    void storePoints(const TangoFile& file) {
        PointStoreSession store;
        store.Hooks = opt_.Hooks;
        store_ = &store;
        BeginPointStore(store);
        try {
            for (std::size_t i = 0; i < file.Objects.size(); ++i) {
                const TangoObject& o = file.Objects[i];
                if (o.Type == 1) {
                    // Negated comparisons also catch NaN, which a plain test for X >= kNoValue
                    // would let through. Such a point is not marked as dropped, so object() sees
                    // it later and reports the missing coordinates.
                    if (o.Points.empty() || !(o.Points[0].X < kNoValue) || !(o.Points[0].Y < kNoValue)) continue;
                    pointIds_[i] = storeByNumber(pointNumber(o), o.Points[0], o.Name);
                    // Dropped objects are passed over in run without a line in Skipped.
                    if (pointIds_[i] <= 0) dropped_[i] = true;
                } else if (o.Type == 2 || o.Type == 3) {
                    for (const TangoVertex& v : o.Points) {
                        if (v.Number.empty() || !(v.X < kNoValue) || !(v.Y < kNoValue)) continue;
                        // A number already in the table, or stored earlier in this pass, is
                        // reused. Two areas that share corner 15 therefore send it to the store
                        // once, with the coordinates of the first.
                        if (byNumber_.count(upper(v.Number))) continue;
                        if (storeByNumber(v.Number, v, o.Name) <= 0) {
                            dropped_[i] = true;
                            break;
                        }
                    }
                }
            }
        } catch (...) {
            store_ = nullptr;
            // The session is closed on failure too. An exception from closing is swallowed so that
            // the one which stopped the import is the one rethrown.
            try {
                EndPointStore(store, &t_);
            } catch (...) {
            }
            throw;
        }
        EndPointStore(store, &t_);
        store_ = nullptr;
    }

    void skip(const TangoObject& o, const std::string& why) {
        r_.Skipped.push_back("obiekt " + o.Name + (o.Id > 0 ? " (" + std::to_string(o.Id) + ")" : "") + ": " + why);
    }

    // The first reader's point through the point store; -1 when none was
    // stored (the store stopped it, or it has no coordinates).
    std::int32_t storeByNumber(const std::string& number, const TangoVertex& v, const std::string& code) {
        PointRecord rec;
        rec.number = cut(number, PointRecord::NumberLength);
        rec.X = v.X;
        rec.Y = v.Y;
        rec.H = v.H;
        rec.code = cut(code, PointRecord::CodeLength);
        // The flag is raised just for this call, so a point object with an empty number can still
        // be stored.
        store_->StoreUnnumberedPoints = true;
        // Reset first, because StorePoint reports the new row through LastPointId. Without this, a
        // point that was not stored would appear to have the id of the one before it.
        t_.LastPointId = -1;
        StorePoint(*store_, rec, nullptr, &t_);
        store_->StoreUnnumberedPoints = false;
        if (store_->StoreAborted) {
            // Cleared so that the next point starts afresh; Aborted stays set in the result to
            // tell the caller that at least one point was stopped.
            store_->StoreAborted = false;
            r_.Aborted = true;
            return -1;
        }
        const std::int32_t id = t_.LastPointId;
        // The store may settle on another number than the one asked for, so the lookup is keyed by
        // LastStoredNumber when there is one.
        if (id > 0 && !rec.number.empty()) byNumber_[upper(store_->LastStoredNumber.empty() ? rec.number
                                                                                             : store_->LastStoredNumber)] = id;
        return id;
    }

    // The second reader's point: the row of the object's identifier, or a
    // new one (an identifier of 0 or less matches nothing).
    std::int32_t storeByIdent(const std::string& number, const TangoVertex& v, const std::string& code,
                              std::int32_t ident) {
        batch_->Flush();
        const std::int32_t codeId = t_.FindCodeId(cut(code, PointRecord::CodeLength));
        std::int32_t id = -1;
        const auto it = ident > 0 ? byIdent_.find(ident) : byIdent_.end();
        if (it != byIdent_.end()) {
            id = it->second;
            // The ident lookup includes rows of any pomoc, so a matched row may have been a helper
            // point. Writing 0 puts it below kHelperMark along with its new number, code and
            // coordinates.
            kavro::edits::PointCell cells[] = {{"Numer", Value(number)}, {"Kod", Value(codeId)}, {"X", Value(v.X)},
                                               {"Y", Value(v.Y)},        {"H", Value(v.H)},      {"pomoc", Value(0)}};
            // If the matched row can't be written, the point falls through to the branch that
            // makes a new row, and byIdent_ is then pointed at that row.
            if (!kavro::edits::SetPointCells(t_, id, cells)) id = -1;
        }
        if (id < 0) {
            kavro::edits::ImportedPoint p;
            p.Number = number;
            p.Code = codeId;
            p.X = v.X;
            p.Y = v.Y;
            p.H = v.H;
            id = batch_->StorePoint(p);
            if (ident > 0) byIdent_[ident] = id;
        }
        // Written for matched and new rows alike: the sort value must follow the number just
        // stored, and an identifier of 0 or less is kept as null, which loadPoints ignores.
        kavro::edits::PointCell cells[] = {{"sort", Value(NumberSortValue(number))},
                                           {"ident", ident > 0 ? Value(ident) : Value()}};
        kavro::edits::SetPointCells(t_, id, cells);
        kavro::edits::SetPointCode(t_, id, codeId, false);
        return id;
    }

    // Column names go through TangoColumnName just as in prepare, so each value is addressed to
    // the column prepared for it.
    std::vector<kavro::edits::DataSetCell> cells(const TangoObject& o) {
        std::vector<kavro::edits::DataSetCell> out;
        out.push_back({"kod", Value(o.Name)});
        for (const TangoAttribute& a : o.Attributes) out.push_back({TangoColumnName(a.Name), Value(a.Value)});
        return out;
    }

    // owner and ownerKind are copies and change during the loop: the first text actually inserted
    // takes the owner. Empty texts and texts without coordinates are passed over before that point
    // and do not use it up.
    void texts(const TangoObject& o, std::int32_t layer, std::int32_t owner, char ownerKind) {
        for (const TangoText& d : o.Texts) {
            if (d.Text.empty()) continue;
            // A point's number is drawn from the point itself.
            if (o.Type == 1 && kavro::text::equalsNoCase(d.Kind, "NUMER_PUNKTU")) continue;
            if (!(d.X < kNoValue) || !(d.Y < kNoValue)) {
                skip(o, "napis bez X lub Y");
                continue;
            }
            // A height that is missing, zero, negative or NaN gives way to DefaultHeight.
            const double h = d.Height < kNoValue && d.Height > 0 ? d.Height : opt_.DefaultHeight;
            // InsertText works on t_ directly and not through the batch, so the batch is flushed
            // first.
            batch_->Flush();
            kavro::edits::InsertText(t_, d.Text, opt_.Face, d.X, d.Y, h, TenthsOfGrads(d.Grads), layer, owner,
                                     ownerKind, false, "");
            ++r_.Texts;
            // An object holds one text of its own; the next ones stay free
            // rather than write over it.
            owner = 0;
            ownerKind = 0;
        }
    }

    // Stores one object together with its attributes and texts. Bad data in the object leads to
    // skip() and a return, so the rest of the file goes on; database errors other than the range
    // case below end the whole import.
    void object(const TangoObject& o, const Target& g, std::int32_t storedPoint) {
        if (o.Type == 1) {
            if (o.Points.empty()) return skip(o, "punkt bez rekordu B");
            const TangoVertex& v = o.Points.front();
            if (!(v.X < kNoValue) || !(v.Y < kNoValue)) return skip(o, "punkt bez X lub Y");
            const std::string number = pointNumber(o);
            const std::int32_t id =
                opt_.Match == TangoMatch::ByNumber ? storedPoint : storeByIdent(number, v, o.Name, o.Id);
            if (id <= 0) return;
            ++r_.Points;
            if (g.DataSet && hasSetFile(t_, g.Layer)) {
                batch_->Flush();
                const auto c = cells(o);
                batch_->WriteDataSetRow(g.Layer, id, c);
            }
            // The other texts of a point stay free: an owner "e" names an
            // object, not a point.
            texts(o, g.Layer, 0, 0);
            return;
        }
        if (o.Type == 4) {
            for (const TangoText& d : o.Texts) {
                // Each text is passed on as an object of its own. Name and Id are copied because
                // skip() builds its message from them.
                TangoObject one;
                one.Name = o.Name;
                one.Id = o.Id;
                one.Texts.push_back(d);
                texts(one, g.Layer, 0, 0);
            }
            return;
        }
        std::vector<VertexEntry> entries;
        std::optional<VertexEntry> firstZero;
        for (const TangoVertex& v : o.Points) {
            if (!(v.X < kNoValue) || !(v.Y < kNoValue)) return skip(o, "wierzchołek bez X lub Y");
            std::int32_t id = -1;
            // The two ways of matching read v.Number differently. By number it is a point number,
            // which must already be known or the whole object is skipped; by ident it is an
            // identifier, and an unknown one simply makes a new point.
            if (opt_.Match == TangoMatch::ByNumber) {
                if (!v.Number.empty()) {
                    const auto it = byNumber_.find(upper(v.Number));
                    if (it == byNumber_.end()) return skip(o, "brak punktu " + v.Number);
                    id = it->second;
                } else {
                    batch_->Flush();
                    id = batch_->AddVertexPoint(v.X, v.Y, kNoValue, "");
                }
            } else {
                std::int32_t n = 0;
                const bool whole = wholeNumber(v.Number, n) && n > 0;
                const auto it = whole ? byIdent_.find(n) : byIdent_.end();
                if (it != byIdent_.end()) {
                    id = it->second;
                } else {
                    batch_->Flush();
                    id = batch_->AddVertexPoint(v.X, v.Y, v.H, "");
                    if (whole) {
                        const kavro::edits::PointCell c[] = {{"ident", Value(n)}};
                        kavro::edits::SetPointCells(t_, id, c);
                        // Remembered at once, so a second object naming the same vertex reuses the
                        // row. It also serves point objects that come later: a line naming vertex
                        // 55 makes a bare point with ident 55, and the point object with Id 55
                        // then finds that row in storeByIdent and fills in its number and code.
                        byIdent_[n] = id;
                    }
                }
            }
            const VertexEntry e{id, v.X, v.Y, 0};
            entries.push_back(e);
            // A flag of 0 is followed by a return to the first vertex that had flag 0. Vertices A,
            // B, C, D with flags 1, 0, 1, 0 become A, B, B, C, D, B.
            if (v.Flag == 0) {
                if (!firstZero) firstZero = e;
                entries.push_back(*firstZero);
            }
        }
        std::size_t count = entries.size();
        // An area repeats its first vertex at the end, and the stored object does not. A triangle
        // arrives as A, B, C, A and is kept as A, B, C, which just meets the minimum of 3 below.
        if (o.Type == 3 && count > 0) --count;
        entries.resize(count);
        const std::size_t least = g.Letter == 'o' ? 2 : 3;
        if (count < least) return skip(o, "za mało wierzchołków");
        if (count > static_cast<std::size_t>(Ttabele::MaxVertices)) return skip(o, "za dużo wierzchołków");
        batch_->Flush();
        std::int32_t idO = -1;
        try {
            idO = batch_->StoreObjectWithOldId(g.Letter, g.Layer, entries, o.Id);
        } catch (const DbError& e) {
            // A range error concerns this object alone, so it is listed as skipped. Any other kind
            // is rethrown and stops the import.
            if (e.kind() != DbError::Kind::Range) throw;
            return skip(o, e.message());
        }
        if (idO <= 0) return;
        ++r_.Objects;
        if (g.DataSet && hasSetFile(t_, g.Layer)) {
            const auto c = cells(o);
            batch_->WriteDataSetRow(g.Layer, idO, c);
        }
        texts(o, g.Layer, idO, 'e');
    }

    Ttabele& t_;
    const TangoImportOptions& opt_;
    TangoImportResult& r_;
    Layers layers_;
    std::vector<Target> targets_;
    std::vector<std::int32_t> pointIds_;
    std::vector<bool> dropped_;
    std::map<std::string, std::int32_t> byNumber_;
    std::map<std::int32_t, std::int32_t> byIdent_;
    kavro::edits::ImportBatch* batch_ = nullptr;
    PointStoreSession* store_ = nullptr;
};

}  // namespace

namespace {

std::string TangoGrdFile(const Ttabele& table) {
    return table.ProjectFolder() + "/" + table.TableName() + ".grd";
}

const char* TangoFolderKey(bool writing) {
    // Import and export remember their folders under separate keys, so choosing one does not move
    // the other.
    return writing ? "sciezka_exportu_tango" : "sciezka_importu_tango";
}

}  // namespace

std::string LastTangoFolder(const Ttabele& table, bool writing) {
    TBigIniFile ini(TangoGrdFile(table));
    return ini.ReadString("io", TangoFolderKey(writing), table.ProjectFolder());
}

void KeepTangoFolder(const Ttabele& table, bool writing, const std::string& fileName) {
    TBigIniFile ini(TangoGrdFile(table));
    const std::size_t slash = fileName.find_last_of('/');
    // The slash is kept at the end: "/maps/a/plan.txt" is remembered as "/maps/a/". Only '/'
    // counts as a separator, and a bare file name stores an empty folder.
    ini.WriteString("io", TangoFolderKey(writing), slash == std::string::npos ? "" : fileName.substr(0, slash + 1));
}

std::string TangoColumnName(std::string_view attribute) {
    std::string s = ToFileNameChars(attribute);
    // Just one underscore is taken off, and only after the characters are converted: a converted
    // name of "_area" becomes "area", while "__area" becomes "_area".
    if (!s.empty() && s.front() == '_') s.erase(0, 1);
    return s;
}

// Parses the text before it looks at the table, so the reader's own skipped entries are returned
// even when the table has no map. Imported becomes true only after run has finished; in the other
// cases Error says why.
TangoImportResult ImportTangoBytes(Ttabele& table, std::string_view bytes, const TangoImportOptions& options) {
    TangoImportResult result;
    const TangoFile file = ReadTango(bytes);
    result.Skipped = file.Skipped;
    if (file.UnnamedAttributes > 0)
        result.Skipped.push_back(std::to_string(file.UnnamedAttributes) + " atrybutów bez nazwy");
    if (!table.HasMapTables()) {
        result.Error = "Tabela nie ma mapy.";
        return result;
    }
    try {
        Importer imp(table, options, result);
        if (!imp.prepare(file)) return result;
        imp.run(file);
        result.Imported = true;
    } catch (const DbError& e) {
        // A failed import may leave vertices in the table's shared buffer, so it is emptied, and
        // the counters are cleared because they were raised before the commits.
        table.VertexCount = 0;
        result.Error = e.message() + ". Import przerwany, nic nie zapisano.";
        result.Points = result.Objects = result.Texts = 0;
    }
    return result;
}

TangoImportResult ImportTangoFile(Ttabele& table, const std::string& fileName, const TangoImportOptions& options) {
    // The optional tells an unreadable file from an empty one: an empty file still goes on to
    // ImportTangoBytes.
    std::optional<std::string> bytes;
    try {
        bytes = kavro::fs::readFile(fileName);
    } catch (const kavro::fs::FsError&) {
        bytes.reset();
    }
    if (!bytes) {
        TangoImportResult r;
        r.Error = "Nie można odczytać pliku " + fileName + ".";
        return r;
    }
    return ImportTangoBytes(table, *bytes, options);
}

// ---- export -------------------------------------------------------------

namespace {

struct SetRow {
    // Rows of a set without an OZN column count as marked.
    bool Marked = true;
    std::string Code;
    std::vector<std::pair<std::string, std::string>> Attributes;
};

// The rows of a layer's data set by id_o; none when the layer has no set.
std::map<std::int32_t, SetRow> setRows(Ttabele& t, std::int32_t nr) {
    std::map<std::int32_t, SetRow> out;
    if (!hasSetFile(t, nr)) return out;
    try {
        Table set = kavro::datasets::OpenSetTable(t, nr);
        const auto defs = set.fields();
        for (set.first(); set.hasCurrent() && !set.eof(); set.next()) {
            // For a point set the ID_O value is the point's Id_p, and for an object set the
            // object's Id_o; the callers look rows up accordingly.
            SetRow row;
            std::int32_t id = 0;
            for (int i = 0; i < static_cast<int>(defs.size()); ++i) {
                const std::string name = upper(defs[static_cast<std::size_t>(i)].name);
                auto f = set.field(i);
                if (name == "ID_O")
                    id = static_cast<std::int32_t>(f.asInteger());
                else if (name == "OZN")
                    row.Marked = f.asBool();
                else if (name == "KOD")
                    row.Code = f.asString();
                else
                    row.Attributes.emplace_back(defs[static_cast<std::size_t>(i)].name,
                                                f.isNull() ? std::string() : f.asString());
            }
            out[id] = std::move(row);
        }
    } catch (const DbError&) {
    }
    return out;
}

struct TextRow {
    double X, Y, W;
    std::int32_t Kat;
    std::string Napis;
};

}  // namespace

std::string TangoExportBytes(Ttabele& t, const TangoExportRequest& req, TangoExportResult& result) {
    TangoWriter w;
    w.XYDecimals = t.Options.XYDecimals;
    w.HDecimals = t.Options.HDecimals;
    w.Header(t.MapScale, req.Zone);
    // Without a range function everything is exported. Points pass a box of zero size, objects and
    // free texts their stored extents.
    const auto inRange = [&](double a, double b, double c, double d) { return !req.InRange || req.InRange(a, b, c, d); };
    Layers layers(t);

    // Numbers of the points by Id_p (helper points: none).
    std::map<std::int32_t, std::string> numbers;
    {
        Table p = t.Points.openAnother(OpenMode::ReadOnly);
        for (p.first(); p.hasCurrent() && !p.eof(); p.next())
            if (p["pomoc"].asInteger() < 2147483646)
                numbers[static_cast<std::int32_t>(p["Id_p"].asInteger())] = p["Numer"].asString();
    }
    // Texts of objects (typ_o "e") by Id_o, and free texts by layer.
    std::map<std::int32_t, std::vector<TextRow>> owned;
    std::map<std::int32_t, std::vector<std::pair<std::int32_t, TextRow>>> free;
    {
        Table n = t.N.openAnother(OpenMode::ReadOnly);
        for (n.first(); n.hasCurrent() && !n.eof(); n.next()) {
            if (!n["wyb"].isNull()) continue;
            TextRow r{n["X"].asFloat(), n["Y"].asFloat(), n["W"].asFloat(), static_cast<std::int32_t>(n["Kat"].asInteger()),
                      n["Napis"].asString()};
            const std::int64_t owner = n["Id_o"].isNull() ? 0 : n["Id_o"].asInteger();
            // Owned texts are not tested against the range, since they are written only along with
            // their object. A text whose owner is not of kind "e" is left out of the export.
            if (owner > 0) {
                if (n["typ_o"].asString() == "e") owned[static_cast<std::int32_t>(owner)].push_back(r);
                continue;
            }
            const bool within = inRange(n["Min_x"].asFloat(), n["Min_y"].asFloat(), n["Max_x"].asFloat(),
                                        n["Max_y"].asFloat());
            if (within)
                free[static_cast<std::int32_t>(n["Warstwa"].asInteger())].emplace_back(
                    static_cast<std::int32_t>(n["Id_n"].asInteger()), r);
        }
    }
    const auto writeText = [&](const char* kind, const TextRow& r) {
        w.D(kind, r.Napis, r.X, r.Y, GradsOfTenths(r.Kat), 1, r.W);
    };

    for (const TangoExportLayer& layer : req.Layers) {
        const LayerInfo* info = layers.byNr(layer.Nr);
        const bool pointSet = info && info->Zbior && info->TypZ;
        // Rows are read only when the set's kind fits this pass, since in an object set the keys
        // would be object ids and could match points by chance.
        const std::map<std::int32_t, SetRow> rows = pointSet ? setRows(t, layer.Nr) : std::map<std::int32_t, SetRow>{};
        Table p = t.Points.openAnother(OpenMode::ReadOnly);
        p.setIndex(kavro::datasets::IndexNamed(p, "war"));
        // Equal bounds on the "war" index limit the walk to the points of this layer.
        p.setRange({Value(layer.Nr)}, {Value(layer.Nr)});
        for (p.first(); p.hasCurrent() && !p.eof(); p.next()) {
            if (p["pomoc"].asInteger() >= 2147483646) continue;
            const double x = p["X"].asFloat(), y = p["Y"].asFloat();
            if (!(x < kNoValue) || !(y < kNoValue) || !inRange(x, y, x, y)) continue;
            const auto id = static_cast<std::int32_t>(p["Id_p"].asInteger());
            const auto row = rows.find(id);
            // A point without a row in the set carries no mark and is exported even when only
            // marked ones are asked for.
            if (req.OnlyMarked && row != rows.end() && !row->second.Marked) continue;
            std::string name = t.GetCodeText(static_cast<std::int32_t>(p["Kod"].asInteger()));
            // The layer's code from the request stands in when the point's own code has no text.
            if (name.empty()) name = layer.Code;
            const std::string number = p["Numer"].asString();
            w.A(name, 1, id, p["kat"].isNull() ? 0 : p["kat"].asFloat(), kNoValue);
            w.B(number, x, y, p["H"].isNull() ? kNoValue : p["H"].asFloat(), 0);
            if (row != rows.end())
                for (const auto& [k, v] : row->second.Attributes) w.C(k, v);
            // The number is written as a text of this kind as well; texts() ignores it for point
            // objects on import, because the number is already in the B record.
            w.D("NUMER_PUNKTU", number, x, y, GradsOfTenths(0), 5, 1.5);
            ++result.Points;
        }
    }

    for (const TangoExportLayer& layer : req.Layers) {
        const LayerInfo* info = layers.byNr(layer.Nr);
        const bool objectSet = info && info->Zbior && !info->TypZ;
        const std::map<std::int32_t, SetRow> rows = objectSet ? setRows(t, layer.Nr) : std::map<std::int32_t, SetRow>{};
        struct Item {
            std::int32_t IdO, Id;
            char Typ;
        };
        // The objects are listed first so that the ranged handle on O is closed before LoadObject
        // is called for each of them.
        std::vector<Item> items;
        {
            Table o = t.O.openAnother(OpenMode::ReadOnly);
            o.setIndex(kavro::datasets::IndexNamed(o, "war"));
            o.setRange({Value(), Value(layer.Nr)}, {Value(), Value(layer.Nr)});
            for (o.first(); o.hasCurrent() && !o.eof(); o.next()) {
                if (!inRange(o["Min_x"].asFloat(), o["Min_y"].asFloat(), o["Max_x"].asFloat(), o["Max_y"].asFloat()))
                    continue;
                // The mark can sit in O and in the data set. An object has to pass both tests, and
                // a place that holds no mark does not exclude it.
                if (req.OnlyMarked && o.hasField("ozn") && !o["ozn"].asBool()) continue;
                const std::string typ = o["Typ"].asString();
                items.push_back({static_cast<std::int32_t>(o["Id_o"].asInteger()),
                                 static_cast<std::int32_t>(o["Id"].asInteger()), typ.empty() ? '\0' : typ[0]});
            }
        }
        for (const Item& it : items) {
            // LoadObject fills t.Vertices and t.VertexCount, which the next object overwrites, so
            // all B records of this one must be written before the loop moves on.
            if (!t.LoadObject(it.IdO, it.Id, it.Typ) || t.VertexCount < 1) continue;
            const auto row = rows.find(it.IdO);
            if (req.OnlyMarked && row != rows.end() && !row->second.Marked) continue;
            const bool closed = it.Typ == 'd' || it.Typ == 'u' || it.Typ == 'b' || it.Typ == 'z';
            std::string name = row != rows.end() ? row->second.Code : std::string();
            if (name.empty()) name = layer.Code;
            w.A(name, closed ? 3 : 2, it.IdO, kNoValue, kNoValue);
            // Points left out of numbers give an empty string, so helper points are written as
            // vertices with coordinates only.
            const auto vertexNumber = [&](std::int32_t idp) {
                const auto n = numbers.find(idp);
                return n == numbers.end() ? std::string() : n->second;
            };
            for (int i = 0; i < t.VertexCount; ++i) {
                const VertexEntry& v = t.Vertices[static_cast<std::size_t>(i)];
                w.B(vertexNumber(v.PointId), v.X, v.Y, kNoValue, 1);
            }
            if (closed) {
                // Repeats the first vertex to close the ring, which the importer takes off again
                // for type 3. A triangle is written as four B records.
                const VertexEntry& v = t.Vertices[0];
                w.B(vertexNumber(v.PointId), v.X, v.Y, kNoValue, 1);
            }
            if (row != rows.end())
                for (const auto& [k, v] : row->second.Attributes) w.C(k, v);
            // Texts come after the attributes of the same object, and since they follow its A
            // record the importer can give the first one back to it.
            if (const auto ts = owned.find(it.IdO); ts != owned.end())
                for (const TextRow& r : ts->second) writeText("1", r);
            ++result.Objects;
        }
        // Leaves the shared vertex buffer empty once the layer is done.
        t.VertexCount = 0;
    }

    for (const TangoExportLayer& layer : req.Layers) {
        const auto ts = free.find(layer.Nr);
        if (ts == free.end()) continue;
        const LayerInfo* info = layers.byNr(layer.Nr);
        // A free text has no code of its own, so it takes the layer's name, by which the importer
        // finds or makes the layer for type 4.
        const std::string name = info && !info->Name.empty() ? info->Name : layer.Code;
        for (const auto& [idN, r] : ts->second) {
            w.A(name, 4, idN, kNoValue, kNoValue);
            w.B("", r.X, r.Y, kNoValue, 1);
            writeText("1", r);
            ++result.Texts;
        }
    }
    result.Done = true;
    return w.Bytes();
}

TangoExportResult ExportTangoFile(Ttabele& table, const std::string& fileName, const TangoExportRequest& request) {
    TangoExportResult result;
    try {
        // All bytes are built in memory before the file is touched, so a database error here
        // leaves any existing file as it was.
        const std::string bytes = TangoExportBytes(table, request, result);
        kavro::fs::writeFileAtomic(fileName, bytes);
    } catch (const kavro::fs::FsError& e) {
        // TangoExportBytes has already set Done and the counters by the time writing can fail, so
        // the result is reset before the error is filled in.
        result = {};
        result.Error = std::string("Błąd pliku ") + fileName + ": " + e.what();
    } catch (const DbError& e) {
        result = {};
        result.Error = e.message();
    }
    // Also needed after an exception, which can leave the loop with an object still loaded.
    table.VertexCount = 0;
    return result;
}

}  // namespace kavro::exchange::tango
