#include "core/pointstore/pointstore.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "core/pointstore/storedialogs.h"
#include "core/services/textformat.h"
#include "core/store/Ttabele.h"
#include "core/store/editscope.h"
#include "core/store/pointtable.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace {

using kavro::db::Table;
using kavro::db::Value;
using kavro::store::HelperPointMark;
using kavro::store::NoValue;

constexpr const char* kReadOnlyText = "Tabela jest otwarta tylko do odczytu";

std::map<const Ttabele*, TablePointState>& states() {
    static std::map<const Ttabele*, TablePointState> s;
    return s;
}


bool absent(double v) { return !(std::fabs(v) < NoValue); }  // NaN too

double readFloat(kavro::db::Field f) { return f.asFloat(); }  // a blank reads as 0

// The first five characters upper-cased, the rest as typed.
std::string upperFirstFive(const std::string& code) {
    const std::string head = kavro::text::leftChars(code, 5);
    return kavro::text::toUpper(head) + code.substr(head.size());
}

// The table's map files, every one that a store can write.
std::array<Table*, 8> mapFiles(Ttabele& t) { return {&t.O, &t.L, &t.CZ, &t.DP, &t.N, &t.Opis, &t.Owik, &t.Spare}; }

// Writes through the table's open cursors as one unit: rolls back unless
// commit() is reached. Over the point table and every open map file, or
// (Files::Point) over the point table and owik only. A layer's data set that
// a map edit opens inside joins it.
class StoreTransaction {
public:
    enum class Files { Point, WholeMap };

    explicit StoreTransaction(Ttabele& t, Files files = Files::WholeMap) : scope_(t.Points) {
        if (!t.HasMapTables()) {
            scope_.add(t.Points);
            return;
        }
        if (files == Files::Point) {
            scope_.add({&t.Points, &t.Owik});
            return;
        }
        const std::array<Table*, 8> m = mapFiles(t);
        scope_.add({&t.Points, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7]});
    }
    void commit() { scope_.commit(); }

private:
    kavro::store::EditScope scope_;
};

// The open batch of each table: one transaction from the first write after
// BeginPointStore to EndPointStore, committed every kBatchChunk points and
// before every dialog, so that no lock is held while the user thinks. Each
// point is written in a savepoint inside it: on the point table (and owik)
// where one map edit at most follows the point's own writes, since each map
// edit undoes itself; on every map file where several do.
constexpr int kBatchChunk = 5000;

struct OpenBatch {
    std::unique_ptr<StoreTransaction> tx;
    int points = 0;
    std::map<std::int32_t, bool> pointDataSetLayers;  // layer: keeps a point data set
};

std::map<const Ttabele*, OpenBatch>& batches() {
    static std::map<const Ttabele*, OpenBatch> b;
    return b;
}

void closeBatch(const Ttabele* t) {
    auto it = batches().find(t);
    if (it == batches().end()) return;
    std::unique_ptr<StoreTransaction> tx = std::move(it->second.tx);
    batches().erase(it);
    if (tx) tx->commit();
}

void closeAllBatches() {
    while (!batches().empty()) closeBatch(batches().begin()->first);
}

// Runs `write` as one unit inside the table's batch (outside a batch: commits
// it at once); a failure rolls the point back, commits the points before it
// and reaches the caller.
template <class F>
void writePoint(const PointStoreSession& s, Ttabele& t, StoreTransaction::Files files, F&& write) {
    if (!s.InBatch) {
        StoreTransaction point(t);
        write();
        t.Points.setIndex("moj");
        point.commit();
        return;
    }
    OpenBatch& b = batches()[&t];
    try {
        if (!b.tx) b.tx = std::make_unique<StoreTransaction>(t);
        {
            StoreTransaction point(t, files);
            write();
            t.Points.setIndex("moj");
            point.commit();
        }
    } catch (...) {
        try {
            closeBatch(&t);
        } catch (...) {
        }
        throw;
    }
    if (++b.points >= kBatchChunk) closeBatch(&t);
}

std::int32_t setPointCode(const PointStoreHooks& hooks, Ttabele& t, std::int32_t id, std::int32_t code) {
    if (hooks.SetPointCode) return hooks.SetPointCode(t, id, code, false);
    return -1;
}

void updateDataSetRow(const PointStoreHooks& hooks, Ttabele& t, std::int32_t id, const std::string& number, double x,
                      double y, double h) {
    if (!hooks.UpdatePointDataSetRow) return;
    t.Points.setIndex("id_p");
    std::int32_t layer = 0;
    if (t.Points.findKey({Value(id)})) layer = static_cast<std::int32_t>(t.PointFields.Warstwa->asInteger());
    hooks.UpdatePointDataSetRow(t, id, layer, number, x, y, h, false);
}

void makeCurrent(Ttabele& t, std::int32_t id, double x, double y) {
    TablePointState& s = PointState(t);
    s.LastPointX = x;
    s.LastPointY = y;
    t.LastPointId = id;
    t.LastStoredPointId = id;
}

// Whether layer `nr` keeps a point data set (opis: Zbior and Typ_z), read
// through the table's opis cursor, whose index and row are given back; none
// when that cursor cannot be lent. Kept for the open batch.
std::optional<bool> keepsPointDataSet(const PointStoreSession& s, Ttabele& t, std::int32_t nr) {
    Table& opis = t.Opis;
    if (!opis.isOpen() || opis.hasRange() || opis.state() != Table::State::Browse) return std::nullopt;
    if (!t.LayerFields.Zbior || !t.LayerFields.Typ_z) return std::nullopt;
    OpenBatch* batch = nullptr;
    if (s.InBatch) {
        auto b = batches().find(&t);
        if (b != batches().end()) {
            batch = &b->second;
            auto known = batch->pointDataSetLayers.find(nr);
            if (known != batch->pointDataSetLayers.end()) return known->second;
        }
    }
    const std::string index = opis.indexName();
    const std::int64_t row = opis.hasCurrent() ? opis.rowId() : 0;
    if (!index.empty()) opis.setIndex("");
    bool keeps = false;
    if (opis.findKey({Value(nr)})) keeps = t.LayerFields.Zbior->asBool() && t.LayerFields.Typ_z->asBool();
    if (opis.indexName() != index) opis.setIndex(index);
    if (row != 0 && (!opis.hasCurrent() || opis.rowId() != row)) opis.findRowId(row);
    if (batch) batch->pointDataSetLayers.emplace(nr, keeps);
    return keeps;
}

// The layer that a new row of `code` is written with at once: the
// SetPointCode hook's lookup, where assigning it after the row is written
// would change nothing but the row's layer (every map file writable, and
// neither that layer nor layer 0 keeps a point data set). None: the row is
// written on layer 0 and given its code's layer afterwards.
std::optional<std::int32_t> layerForNewRow(const PointStoreSession& s, Ttabele& t, std::int32_t code) {
    if (!s.Hooks.SetPointCode || !t.HasMapTables()) return std::nullopt;
    for (Table* m : mapFiles(t))
        if (m->isOpen() && m->isReadOnly()) return std::nullopt;
    if (keepsPointDataSet(s, t, 0).value_or(true)) return std::nullopt;
    const std::int32_t layer = s.Hooks.SetPointCode(t, -1, code, true);
    if (layer < 0 || keepsPointDataSet(s, t, layer).value_or(true)) return std::nullopt;
    return layer;
}

// Appends a point row; returns its Id_p.
std::int32_t appendRow(Ttabele& t, const PointRecord& r, std::int32_t pomoc, std::int32_t layer = 0) {
    PointFieldRefs& f = t.PointFields;
    t.Points.append();
    f.Numer->setString(r.number);
    f.sort->setInteger(NumberSortValue(r.number));
    f.Kod->setInteger(r.code.empty() ? -1 : t.FindCodeId(r.code));
    f.X->setFloat(r.X);
    f.Y->setFloat(r.Y);
    f.H->setFloat(r.H);
    if (f.kolor) f.kolor->setInteger(-1);
    f.pomoc->setInteger(pomoc);
    f.Warstwa->setInteger(layer);
    f.Ozn->setBool(false);
    t.Points.post();
    return static_cast<std::int32_t>(f.Id_p->asInteger());
}

// A new row goes onto its code's layer; giving it the layer also gives it
// its row in that layer's point data set, with the number and values.
void appendWithMap(const PointStoreSession& s, Ttabele& t, const PointRecord& r) {
    const std::int32_t code = r.code.empty() ? -1 : t.FindCodeId(r.code);
    const std::optional<std::int32_t> layer = layerForNewRow(s, t, code);
    const std::int32_t id = appendRow(t, r, 0, layer.value_or(0));
    if (!layer) setPointCode(s.Hooks, t, id, code);
    makeCurrent(t, id, r.X, r.Y);
    if (!s.Hooks.SetPointCode) updateDataSetRow(s.Hooks, t, id, r.number, r.X, r.Y, r.H);
}

// Edits row `id` with R's code and values. A value that R lacks never
// replaces a value the row holds: absent coordinates would take the point
// off the map.
void editRow(const PointStoreSession& s, Ttabele& t, std::int32_t id, const PointRecord& r) {
    PointFieldRefs& f = t.PointFields;
    t.Points.setIndex("id_p");
    if (!t.Points.findKey({Value(id)}))
        throw kavro::db::DbError(kavro::db::DbError::Kind::NotFound, "Punkt " + r.number + " zniknął z tabeli");
    auto keep = [](kavro::db::Field field, double v) {
        return absent(v) && !field.isNull() && !absent(field.asFloat());
    };
    t.Points.edit();
    // An empty code here means the row's code has no text in the dictionary
    // (or there is none): the row keeps it.
    if (!r.code.empty()) f.Kod->setInteger(t.FindCodeId(r.code));
    if (!keep(*f.X, r.X)) f.X->setFloat(r.X);
    if (!keep(*f.Y, r.Y)) f.Y->setFloat(r.Y);
    if (!s.StoreXYOnly && !keep(*f.H, r.H)) f.H->setFloat(r.H);
    t.Points.post();
    const double x = readFloat(*f.X), y = readFloat(*f.Y), h = readFloat(*f.H);
    if (s.Hooks.MovePoint) s.Hooks.MovePoint(t, id, x, y);
    if (!r.code.empty()) setPointCode(s.Hooks, t, id, static_cast<std::int32_t>(f.Kod->asInteger()));
    makeCurrent(t, id, x, y);
    updateDataSetRow(s.Hooks, t, id, r.number, x, y, h);
}

void appendHelperPoint(const PointStoreSession& s, Ttabele& t, const PointRecord& p, bool helper) {
    PointFieldRefs& f = t.PointFields;
    const std::int32_t code = p.code.empty() ? -1 : t.FindCodeId(p.code);
    const std::optional<std::int32_t> layer = layerForNewRow(s, t, code);
    const std::int32_t id = appendRow(t, p, helper ? HelperPointMark : 0, layer.value_or(0));
    if (helper) {
        t.Points.edit();
        std::string number(1, '@');
        number += std::to_string(id);
        f.Numer->setString(number);
        t.Points.post();
    }
    if (!layer) setPointCode(s.Hooks, t, id, code);
    makeCurrent(t, id, p.X, p.Y);
    if (helper) PointState(t).FoundPointId = id;
}

// FindPoint, and the id of the work-table row whose values the record took
// (-1 for a base-table point).
bool findPoint(PointStoreSession& s, PointRecord& record, Table* base, Ttabele* work, std::int32_t& valuesRow) {
    valuesRow = -1;
    if (!work || !work->IsOpen() || record.number.empty()) return false;
    s.FoundInBaseTable = false;
    Table& pts = work->Points;
    PointFieldRefs& f = work->PointFields;
    pts.setIndex("numer");
    if (pts.findKey({Value(record.number)})) {
        record.code = kavro::text::leftChars(work->GetCodeText(static_cast<std::int32_t>(f.Kod->asInteger())),
                                             PointRecord::CodeLength);
        record.X = readFloat(*f.X);
        record.Y = readFloat(*f.Y);
        record.H = readFloat(*f.H);
        const std::int32_t firstId = static_cast<std::int32_t>(f.Id_p->asInteger());
        PointState(*work).FoundPointId = firstId;
        valuesRow = firstId;
        if (s.AskForTwinPoints == 1) {
            pts.next();
            if (!pts.eof() && f.Id_p->asInteger() != firstId && f.Numer->asString() == record.number) {
                // Every row of exactly this number, in index order.
                std::vector<TwinPointRow> rows;
                pts.setRange({Value(record.number)}, {Value(record.number)});
                for (pts.first(); pts.hasCurrent();) {
                    if (f.Numer->asString() == record.number) {
                        TwinPointRow r;
                        r.id = static_cast<std::int32_t>(f.Id_p->asInteger());
                        r.number = f.Numer->asString();
                        r.codeId = static_cast<std::int32_t>(f.Kod->asInteger());
                        r.code = work->GetCodeText(r.codeId);
                        auto cell = [](kavro::db::Field fl) {
                            const double v = fl.asFloat();
                            return fl.isNull() || !(v < 1e15) ? NoValue : v;
                        };
                        r.X = cell(*f.X);
                        r.Y = cell(*f.Y);
                        r.H = cell(*f.H);
                        const std::int32_t layer = static_cast<std::int32_t>(f.Warstwa->asInteger());
                        if (work->HasMapTables() && work->Opis.isOpen() && layer > 0) {
                            const std::string index = work->Opis.indexName();
                            work->Opis.setIndex("");
                            if (work->Opis.findKey({Value(layer)})) r.layer = work->LayerFields.Nazwa->asString();
                            work->Opis.setIndex(index);
                        }
                        rows.push_back(std::move(r));
                    }
                    pts.next();
                    if (pts.eof()) break;
                }
                pts.cancelRange();
                closeBatch(work);
                const auto chosen = CurrentStoreDialogs().ChooseTwinPoint(rows, work->Options.XYDecimals,
                                                                          work->Options.HDecimals);
                if (chosen && *chosen < rows.size()) {
                    const TwinPointRow& r = rows[*chosen];
                    record.code = kavro::text::leftChars(r.code, PointRecord::CodeLength);
                    record.X = r.X;
                    record.Y = r.Y;
                    record.H = r.H;
                    PointState(*work).FoundPointId = r.id;
                    valuesRow = r.id;
                } else {
                    PointState(*work).FoundPointId = -1;
                }
            }
        }
        if (work->Options.RoundCoordinates) RoundPointRecord(record, work->Options);
        pts.setIndex("moj");
        return true;
    }
    pts.setIndex("moj");
    if (!base || !base->isOpen()) return false;
    base->setIndex("numer");
    if (!base->findKey({Value(record.number)})) return false;
    record.code = kavro::text::leftChars(work->GetCodeText(static_cast<std::int32_t>((*base)["kod"].asInteger())),
                                         PointRecord::CodeLength);
    record.X = (*base)["x"].asFloat();
    record.Y = (*base)["y"].asFloat();
    record.H = (*base)["h"].asFloat();
    if (work->Options.RoundCoordinates) RoundPointRecord(record, work->Options);
    s.FoundInBaseTable = true;
    return true;
}

std::string numberText(const std::string& n) { return n.empty() ? "(bez numeru)" : n; }

std::string quotedList(const std::vector<std::string>& codes) {
    std::string out;
    for (const std::string& c : codes) {
        if (!out.empty()) out += ", ";
        out += "\"" + c + "\"";
    }
    return out;
}

// The codes of the session's batch that the dictionary lacks, in the order
// first met, once each.
void reportUnknownCodes(PointStoreSession& s) {
    std::vector<std::string> codes;
    codes.swap(s.UnknownCodes);
    if (codes.empty()) return;
    if (codes.size() == 1)
        kavro::ui::showWarning("Kodu " + quotedList(codes) +
                               " nie ma w słowniku kodów. Punkty z tym kodem zapisano bez kodu (kod -1).");
    else
        kavro::ui::showWarning("Kodów " + quotedList(codes) +
                               " nie ma w słowniku kodów. Punkty z tymi kodami zapisano bez kodu (kod -1).");
}

}  // namespace

TablePointState& PointState(const Ttabele& table) {
    TablePointState& s = states()[&table];
    if (s.Path != table.PointTablePath()) s = TablePointState{-1, NoValue, NoValue, table.PointTablePath()};
    return s;
}
void ForgetPointState(const Ttabele& table) {
    try {
        closeBatch(&table);
    } catch (...) {
    }
    states().erase(&table);
}

double CoordinateTolerance(int decimals) {
    static constexpr double t[] = {1, 0.1, 0.01, 0.001, 0.0001, 0.00001, 1e-6, 1e-7, 1e-8, 1e-9};
    if (decimals < 0) decimals = 0;
    if (decimals > 9) decimals = 9;
    return t[decimals];
}

double RoundToDecimals(int decimals, double value) {
    if (!(value < NoValue)) return value;
    if (decimals < 0) decimals = 0;
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return value;
    double out = value;
    std::from_chars(buf, r.ptr, out);
    return out;
}

bool EqualAtDecimals(int decimals, double a, double b) {
    decimals = std::clamp(decimals, 0, 9);
    const double ra = RoundToDecimals(decimals, a), rb = RoundToDecimals(decimals, b);
    const double scale = 1 / CoordinateTolerance(decimals);
    constexpr double kWholeUnits = 9e15;  // below 2^53
    if (!(std::fabs(ra) * scale < kWholeUnits) || !(std::fabs(rb) * scale < kWholeUnits)) return ra == rb;
    return std::llround(ra * scale) == std::llround(rb * scale);
}

void RoundPointRecord(PointRecord& record, const kavro::store::StoreOptions& options) {
    if (record.X < NoValue) record.X = RoundToDecimals(options.XYDecimals, record.X);
    if (record.Y < NoValue) record.Y = RoundToDecimals(options.XYDecimals, record.Y);
    if (record.H < NoValue) record.H = RoundToDecimals(options.HDecimals, record.H);
}

bool FindPoint(PointStoreSession& session, PointRecord& record, Table* baseTable, Ttabele* workTable) {
    std::int32_t row = -1;
    return findPoint(session, record, baseTable, workTable, row);
}

bool FindPoint(PointRecord& record, Table* baseTable, Ttabele* workTable) {
    PointStoreSession lookup;
    return FindPoint(lookup, record, baseTable, workTable);
}

void ReportUnknownCode(PointStoreSession& session, const std::string& code, const std::string& number) {
    if (!session.InBatch) {
        kavro::ui::showWarning("Kodu \"" + code + "\" nie ma w słowniku kodów. Punkt " + numberText(number) +
                               " zapisano bez kodu (kod -1).");
        return;
    }
    auto& v = session.UnknownCodes;
    if (std::find(v.begin(), v.end(), code) == v.end()) v.push_back(code);
}

void BeginPointStore(PointStoreSession& session) {
    closeAllBatches();  // a batch whose end was never called
    reportUnknownCodes(session);
    session.InBatch = true;
    session.OverwriteRepeatedPoints = false;
    session.StoreAborted = false;
    session.SkipNumberCheck = false;
    session.StoreXYOnly = false;
    session.StoreHOnly = false;
}

void EndPointStore(PointStoreSession& session, Ttabele* table) {
    session.StoreXYOnly = false;
    session.StoreHOnly = false;
    session.InBatch = false;
    reportUnknownCodes(session);
    if (table) {
        closeBatch(table);
        table->FlushTables();
    } else {
        closeAllBatches();
    }
}

void StorePoint(PointStoreSession& s, PointRecord p, Table* baseTable, Ttabele* work) {
    p.number = kavro::text::leftChars(TrimSpaces(p.number), PointRecord::NumberLength);
    s.LastStoredNumber = p.number;
    if (!work || !work->IsOpen()) return;
    work->LastStoredPointId = -1;
    if (work->Points.isReadOnly()) {
        kavro::ui::showError(kReadOnlyText);
        s.StoreAborted = true;  // every further point of the batch would fail alike
        return;
    }
    for (double* v : {&p.X, &p.Y, &p.H})
        if (absent(*v)) *v = NoValue;
    p.code = kavro::text::leftChars(upperFirstFive(p.code), PointRecord::CodeLength);
    if (!p.code.empty() && work->FindCodeId(p.code) < 0) ReportUnknownCode(s, p.code, p.number);

    if (p.number.empty()) {
        if (work->Options.StorePointsWithoutNumber) {
            writePoint(s, *work, StoreTransaction::Files::Point, [&] { appendHelperPoint(s, *work, p, true); });
        } else if (s.StoreUnnumberedPoints) {
            writePoint(s, *work, StoreTransaction::Files::Point, [&] { appendHelperPoint(s, *work, p, false); });
        }
        return;
    }

    s.NewPointRecord = p;
    PointRecord e = p;
    bool direct = true;
    bool existing = false;
    std::int32_t foundRow = -1;
    int choice = 1;
    if (findPoint(s, e, baseTable, work, foundRow)) {
        for (double* v : {&e.X, &e.Y, &e.H})
            if (absent(*v)) *v = NoValue;
        s.ExistingPointRecord = e;
        direct = false;
        existing = true;
        const int dXY = work->Options.XYDecimals, dH = work->Options.HDecimals;
        auto xyEqual = [&](const PointRecord& a) {
            if (a.X == NoValue && a.Y == NoValue) return true;
            return EqualAtDecimals(dXY, e.X, a.X) && EqualAtDecimals(dXY, e.Y, a.Y);
        };
        auto hEqual = [&](double a, double b) { return EqualAtDecimals(dH, a, b); };
        auto identical = [&](const PointRecord& a) { return xyEqual(a) && hEqual(e.H, a.H) && e.code == a.code; };
        auto madeCurrent = [&] {
            // A point only in the base table has no row here.
            const std::int32_t id = s.FoundInBaseTable ? -1 : foundRow;
            makeCurrent(*work, id, e.X, e.Y);
        };

        if (identical(p)) {
            madeCurrent();
            return;
        }
        const bool xy = xyEqual(p);
        if (xy && hEqual(e.H, p.H) && e.code.empty()) direct = true;
        if (xy && e.H == NoValue) direct = true;
        if (p.H == NoValue && ((e.X == NoValue && e.Y == NoValue) || xy)) direct = true;

        if (p.X == NoValue) p.X = e.X;
        if (p.Y == NoValue) p.Y = e.Y;
        if (p.H == NoValue) p.H = e.H;
        if (p.code.empty() && !s.FoundInBaseTable) p.code = e.code;

        if (xyEqual(p) && p.H == NoValue) direct = true;
        if (identical(p)) {
            madeCurrent();
            return;
        }

        if (!direct && !s.OverwriteRepeatedPoints) {
            if (!s.SkipNumberCheck) {
                closeBatch(work);
                choice = AskPointStoreMode(s, *work);
            }
            if (s.SkipNumberCheck) {
                PointRecord twin = p;
                if (s.StoreXYOnly) twin.H = NoValue;
                if (s.StoreHOnly) twin.X = twin.Y = NoValue;
                writePoint(s, *work, StoreTransaction::Files::Point, [&] { appendWithMap(s, *work, twin); });
                return;
            }
            if (s.NewPointRecord.number != s.ExistingPointRecord.number) {
                existing = false;
                p.number = s.NewPointRecord.number;
            }
            s.LastStoredNumber = s.NewPointRecord.number;
        }
    }

    const bool edit = existing && !s.FoundInBaseTable;
    if (choice == 1 || choice == 3) {
        PointRecord r = choice == 1 ? p : s.ExistingPointRecord;
        // A height alone: an edit keeps the row's coordinates, an added point has none.
        if (s.StoreHOnly) r.X = r.Y = NoValue;
        // An edit runs several map edits (move, code, data set): the point's
        // savepoint spans every map file.
        using Files = StoreTransaction::Files;
        writePoint(s, *work, edit ? Files::WholeMap : Files::Point, [&] {
            if (edit) editRow(s, *work, foundRow, r);
            else appendWithMap(s, *work, r);
        });
    }
}

int AskPointStoreMode(PointStoreSession& s, Ttabele& work) {
    const int dXY = work.Options.XYDecimals, dH = work.Options.HDecimals;
    StoreDialogView v;
    v.caption = "Punkt numer " + s.ExistingPointRecord.number + " jest już w zbiorze " +
                (s.FoundInBaseTable ? "podstawowym" : "roboczym");
    v.xyDecimals = dXY;
    v.hDecimals = dH;
    v.xyOnly = s.StoreXYOnly;
    const PointRecord& e = s.ExistingPointRecord;
    const PointRecord& n = s.NewPointRecord;
    v.rows[0] = {"Punkt istniejący", e.number, e.code, e.X, e.Y, e.H};
    v.rows[1] = {"Punkt nowy", n.number, n.code, n.X, n.Y, n.H};
    auto mean = [](double a, double b) {
        const bool ha = !(a > 1e14), hb = !(b > 1e14);
        if (ha && hb) return (a + b) / 2;
        if (ha) return a;
        if (hb) return b;
        return NoValue;
    };
    v.rows[2] = {"Średnie współrz.", e.number, e.code, mean(e.X, n.X), mean(e.Y, n.Y), mean(e.H, n.H)};
    auto inc = [](int d, double ev, double nv) {
        if (ev > 1e14 || nv > 1e14) return NoValue;
        return RoundToDecimals(d, nv) - RoundToDecimals(d, ev);
    };
    v.rows[3] = {"Przyrosty", "", "", inc(dXY, e.X, n.X), inc(dXY, e.Y, n.Y), inc(dH, e.H, n.H)};
    v.askNewNumber = [&work]() -> std::optional<std::string> {
        std::string number;
        if (!ShowChangeNumberDialog(work, number)) return std::nullopt;
        return number;
    };

    const StoreDialogAnswer a = CurrentStoreDialogs().ShowStoreDialog(v);
    s.StoreXYOnly = a.xyOnly;
    switch (a.button) {
        case StoreButton::StoreNew:
            return 1;
        case StoreButton::KeepExisting:
            return 5;
        case StoreButton::StoreAverages: {
            const StoreDialogRow& r = v.rows[2];
            s.ExistingPointRecord = PointRecord{r.number, r.X, r.Y, r.H, r.code};
            return 3;
        }
        case StoreButton::StoreAll:
            s.OverwriteRepeatedPoints = true;
            return 1;
        case StoreButton::Stop:
            s.StoreAborted = true;
            return 2;
        case StoreButton::ChangeNumber:
            s.NewPointRecord.number = kavro::text::leftChars(a.newNumber, PointRecord::NumberLength);
            return 1;
        case StoreButton::NoCheck:
            s.SkipNumberCheck = true;
            return 1;
        case StoreButton::Closed:
            break;
    }
    return 2;
}

bool ShowChangeNumberDialog(Ttabele& work, std::string& number) {
    auto clean = [](const std::string& typed) {
        return kavro::text::leftChars(TrimSpaces(typed), PointRecord::NumberLength);
    };
    auto isFree = [&work, &clean](const std::string& typed) {
        const std::string n = clean(typed);
        if (n.empty()) return false;
        work.Points.setIndex("numer");
        const bool found = work.Points.findKey({Value(n)});
        work.Points.setIndex("moj");
        return !found;
    };
    const auto typed = CurrentStoreDialogs().ShowChangeNumber(isFree);
    if (!typed || !isFree(*typed)) return false;
    number = clean(*typed);
    return true;
}
