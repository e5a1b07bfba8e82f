#include "core/pointtable/renumber.h"

#include <charconv>
#include <initializer_list>
#include <vector>

#include "core/edits/pointedits.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "platform/db/condition.h"
#include "platform/db/query.h"
#include "platform/fs/fs.h"
#include "platform/ui/ui.h"

namespace kavro::pointtable {

using kavro::db::Table;
using kavro::db::Transaction;
using kavro::db::Value;
using kavro::store::HelperPointMark;
using kavro::store::NoValue;

namespace {

// A coordinate of 1e15 or more holds no value and is never changed.
constexpr double kEmptyFrom = 1e15;

std::size_t characterCount(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xc0) != 0x80 ? 1 : 0;
    return n;
}

// Byte offset of character `n` (or the end).
std::size_t characterOffset(std::string_view s, std::size_t n) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xc0) != 0x80) {
            if (chars == n) return i;
            ++chars;
        }
    }
    return s.size();
}

double coordinate(kavro::db::Field f) { return f.isNull() ? NoValue : f.asFloat(); }

std::string sqlOf(const Table& t) { return kavro::db::quoteTableName(kavro::fs::fileName(t.path())); }

void updateEach(Table& t, const std::string& sets, const std::vector<Value>& params) {
    kavro::db::Query q(kavro::fs::parentPath(t.path()));
    q.exec("UPDATE " + sqlOf(t) + " SET " + sets, params);
}

}  // namespace

bool RenumberMarked(Ttabele& table, const RenumberSettings& s) {
    Table c = table.Points.openAnother();
    c.setIndex(table.Points.indexName());
    std::vector<std::int64_t> ids;
    for (c.first(); !c.eof(); c.next()) {
        if (c.field("Ozn").asBool()) ids.push_back(c.rowId());
    }
    c.setIndex("");
    const std::size_t width = static_cast<std::size_t>(c.field("Numer").size());

    const bool counted = !s.Step.empty();
    std::int64_t counter = 0, step = 0;
    auto parse = [](const std::string& text, std::int64_t& v) {
        if (text.empty()) return true;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        return r.ec == std::errc() && r.ptr == text.data() + text.size() && v >= 0;
    };
    if (!parse(s.First, counter) || !parse(s.Step, step)) {
        kavro::ui::showError("Nieprawidłowy numer pierwszego punktu lub skok renumeracji.");
        return false;
    }
    // Every new number first: none may be cut by the field's width.
    struct Change {
        std::int64_t id;
        std::string number;
    };
    std::vector<Change> changes;
    changes.reserve(ids.size());
    for (std::int64_t id : ids) {
        if (!c.findRowId(id)) continue;
        const std::string old = c.field("Numer").asString();
        const std::string number = s.Prefix + (counted ? std::to_string(counter) : old) + s.Suffix;
        if (characterCount(number) > width) {
            kavro::ui::showError("Numer " + number + " (punkt " + old + ") jest dłuższy niż " + std::to_string(width) +
                                 " znaków. Numery nie zostały zmienione.");
            return false;
        }
        changes.push_back({id, number});
        if (counted && (s.Down ? __builtin_sub_overflow(counter, step, &counter)
                               : __builtin_add_overflow(counter, step, &counter))) {
            kavro::ui::showError("Zbyt duży numer punktu. Numery nie zostały zmienione.");
            return false;
        }
    }

    kavro::ui::ProgressScope progress(static_cast<int>(changes.size()));
    kavro::edits::PointMapScope tx(table);
    for (const Change& ch : changes) {
        progress.step();
        if (!c.findRowId(ch.id)) continue;
        const std::string old = c.field("Numer").asString();
        c.edit();
        c.field("Numer").setString(ch.number);
        c.field("sort").setInteger(NumberSortValue(ch.number));
        c.field("snum").setString(old);
        c.post();
        kavro::edits::UpdatePointDataSetRow(table, static_cast<std::int32_t>(ch.id),
                                            static_cast<std::int32_t>(c.field("warstwa").asInteger()), ch.number,
                                            coordinate(c.field("x")), coordinate(c.field("y")),
                                            coordinate(c.field("h")), true);
    }
    tx.commit();
    return true;
}

std::int64_t CutMarkedNumbers(Ttabele& table, const CutSettings& s) {
    Table c = table.Points.openAnother();
    kavro::ui::ProgressScope progress(static_cast<int>(kavro::edits::CountMarkedPoints(table)));
    Transaction tx(c);
    std::int64_t changed = 0;
    const std::size_t n = s.Count > 0 ? static_cast<std::size_t>(s.Count) : 0;
    for (c.first(); !c.eof(); c.next()) {
        if (!c.field("Ozn").asBool() || c.field("pomoc").asInteger() == HelperPointMark) continue;
        progress.step();
        const std::string old = c.field("Numer").asString();
        const std::size_t chars = characterCount(old);
        std::string number;
        if (n < chars) number = s.FromStart ? old.substr(characterOffset(old, n)) : old.substr(0, characterOffset(old, chars - n));
        c.edit();
        c.field("Numer").setString(number);
        c.field("sort").setInteger(NumberSortValue(number));
        if (number != old) {
            c.field("snum").setString(old);
            ++changed;
        }
        c.post();
    }
    tx.commit();
    return changed;
}

namespace {

// One axis of the marked-points translation.
double applyMarked(double coord, double value, TranslateOperation op, bool fillEmpty) {
    if (value >= NoValue) return coord;
    if (fillEmpty && coord >= kEmptyFrom) coord = 0;
    if (coord >= kEmptyFrom) return coord;
    switch (op) {
    case TranslateOperation::Add: return coord + value;
    case TranslateOperation::Multiply: return coord * value;
    case TranslateOperation::Divide: return value == 0 ? coord : coord / value;
    }
    return coord;
}

}  // namespace

bool TranslateMarked(Ttabele& table, const TranslateSettings& s) {
    Table c = table.Points.openAnother();
    std::vector<std::int64_t> ids;
    for (c.first(); !c.eof(); c.next()) {
        if (c.field("Ozn").asBool()) ids.push_back(c.rowId());
    }
    if (ids.empty()) {
        kavro::ui::showInformation("Brak zaznaczonych punktów");
        return false;
    }
    kavro::ui::ProgressScope progress(static_cast<int>(ids.size()));
    kavro::edits::PointMapScope tx(table);
    for (std::int64_t id : ids) {
        progress.step();
        if (!c.findRowId(id)) continue;
        const double x0 = coordinate(c.field("x")), y0 = coordinate(c.field("y")), h0 = coordinate(c.field("h"));
        const double x = applyMarked(x0, s.X, s.Operation, s.FillEmpty);
        const double y = applyMarked(y0, s.Y, s.Operation, s.FillEmpty);
        double h = applyMarked(h0, s.H, s.Operation, s.FillEmpty);
        if (s.ClearH) h = NoValue;
        if (s.InsertH) h = s.InsertedH;
        c.edit();
        c.field("x").setFloat(x);
        c.field("y").setFloat(y);
        c.field("h").setFloat(h);
        c.post();
        if (x != x0 || y != y0) kavro::edits::MovePoint(table, static_cast<std::int32_t>(id), x, y);
    }
    tx.commit();
    return true;
}

void TranslateWholeMap(Ttabele& table, const TranslateSettings& s) {
    // What one axis does to a column: "+" adds; "*" only by a value that is
    // not negative; "/" only by a positive one. Empty values stay.
    auto usable = [&](double v) {
        if (v >= NoValue) return false;
        if (s.Operation == TranslateOperation::Multiply) return v >= 0;
        if (s.Operation == TranslateOperation::Divide) return v > 0;
        return true;
    };
    const char* op = s.Operation == TranslateOperation::Add ? " + " : s.Operation == TranslateOperation::Multiply ? " * " : " / ";
    struct Axis {
        std::vector<const char*> columns;
        double value;
    };
    auto update = [&](Table& t, std::initializer_list<Axis> axes, const std::string& extra,
                      const std::vector<Value>& extraParams) {
        if (!t.isOpen()) return;
        std::string sets;
        std::vector<Value> params;
        for (const Axis& a : axes) {
            if (!usable(a.value)) continue;
            for (const char* col : a.columns) {
                const int f = t.fieldIndex(col);
                if (f < 0) continue;
                const std::string q = kavro::db::quoteFieldName(t.fields()[static_cast<std::size_t>(f)].name);
                if (!sets.empty()) sets += ", ";
                sets += q + " = CASE WHEN " + q + " < ? THEN " + q + op + "? ELSE " + q + " END";
                params.emplace_back(kEmptyFrom);
                params.emplace_back(a.value);
            }
        }
        if (!extra.empty()) {
            if (!sets.empty()) sets += ", ";
            sets += extra;
            params.insert(params.end(), extraParams.begin(), extraParams.end());
        }
        if (!sets.empty()) updateEach(t, sets, params);
    };
    kavro::edits::PointMapScope tx(table);
    update(table.N, {{{"X", "Max_x", "Min_x"}, s.X}, {{"Y", "Max_y", "Min_y"}, s.Y}}, {}, {});
    // The H options come after the arithmetic, so with one of them the
    // height takes its value alone.
    if (s.ClearH || s.InsertH)
        update(table.Points, {{{"x"}, s.X}, {{"y"}, s.Y}}, "\"h\" = ?", {Value(s.InsertH ? s.InsertedH : NoValue)});
    else
        update(table.Points, {{{"x"}, s.X}, {{"y"}, s.Y}, {{"h"}, s.H}}, {}, {});
    update(table.O, {{{"Max_x", "Min_x"}, s.X}, {{"Max_y", "Min_y"}, s.Y}}, {}, {});
    update(table.L, {{{"X"}, s.X}, {{"Y"}, s.Y}}, {}, {});
    update(table.CZ, {{{"x1", "x2"}, s.X}, {{"y1", "y2"}, s.Y}}, {}, {});
    tx.commit();
}

std::int64_t SievePoints(Ttabele& table, const SieveSettings& s) {
    std::string where = "(\"pomoc\" IS NULL OR \"pomoc\" <> ?)";
    std::vector<Value> params{Value(true), Value(HelperPointMark)};
    auto limit = [&](const char* field, const std::optional<double>& v, const char* cmp) {
        if (!v) return;
        where += std::string(" AND coalesce(") + kavro::db::quoteFieldName(field) + ", ?) " + cmp + " ?";
        params.emplace_back(NoValue);
        params.emplace_back(*v);
    };
    limit("x", s.XMin, ">=");
    limit("x", s.XMax, "<=");
    limit("y", s.YMin, ">=");
    limit("y", s.YMax, "<=");
    limit("h", s.ZMin, ">=");
    limit("h", s.ZMax, "<=");
    if (!s.Code.empty()) {
        const std::int32_t code = table.FindCodeId(s.Code);
        if (code == -1) {
            kavro::ui::showError("Kodu " + s.Code + " nie ma w słowniku kodów. Nie zaznaczono żadnego punktu.");
            return -1;
        }
        where += " AND \"Kod\" = ?";
        params.emplace_back(code);
    }
    kavro::db::Query q(kavro::fs::parentPath(table.Points.path()));
    q.exec("UPDATE " + sqlOf(table.Points) + " SET \"Ozn\" = ? WHERE " + where, params);
    return q.rowsAffected();
}

}  // namespace kavro::pointtable
