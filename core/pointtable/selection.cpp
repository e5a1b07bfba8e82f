#include "core/pointtable/selection.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <unordered_set>

#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "platform/db/condition.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"

namespace kavro::pointtable {

using kavro::db::DbError;
using kavro::db::FieldType;
using kavro::db::Table;
using kavro::db::Transaction;
using kavro::db::Value;

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> splitItems(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto comma = text.find(',', start);
        const auto item = trim(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (!item.empty()) out.push_back(item);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

// A whole number in decimal digits with an optional sign; values beyond the
// 64-bit range are clamped.
bool parseWhole(std::string_view s, std::int64_t& out) {
    s = trim(s);
    if (s.empty()) return false;
    bool negative = false;
    std::string_view digits = s;
    if (digits.front() == '-' || digits.front() == '+') {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return false;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
    }
    std::int64_t v = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (r.ec == std::errc::result_out_of_range)
        v = std::numeric_limits<std::int64_t>::max();
    out = negative ? -v : v;
    return true;
}

// Sets Ozn on the rows with these ids, in one transaction; returns how many
// distinct rows were found and marked.
std::int64_t markIds(Ttabele& table, const std::vector<std::int64_t>& ids) {
    if (ids.empty()) return 0;
    Table c = table.Points.openAnother();
    Transaction tx(c);
    std::unordered_set<std::int64_t> done;
    for (std::int64_t id : ids) {
        if (!done.insert(id).second || !c.findRowId(id)) continue;
        if (!c.field("Ozn").asBool()) {
            c.edit();
            c.field("Ozn").setBool(true);
            c.post();
        }
    }
    tx.commit();
    std::int64_t n = 0;
    for (std::int64_t id : done) n += c.findRowId(id) ? 1 : 0;
    return n;
}

// Keeps the shared cursor on its row while the rows are read by position.
class KeepRow {
public:
    explicit KeepRow(Table& t) : t_(t), id_(t.hasCurrent() ? t.rowId() : 0) {}
    ~KeepRow() {
        try {
            if (id_ == 0 || !t_.findRowId(id_)) t_.first();
        } catch (...) {
        }
    }
    KeepRow(const KeepRow&) = delete;
    KeepRow& operator=(const KeepRow&) = delete;

private:
    Table& t_;
    std::int64_t id_;
};

}  // namespace

std::int64_t MarkRowList(Ttabele& table, std::string_view text) {
    Table& p = table.Points;
    std::vector<std::int64_t> ids;
    {
        KeepRow keep(p);
        const std::int64_t rows = p.recordCount();
        auto collect = [&](std::int64_t from, std::int64_t to) {
            if (from > to || !p.moveToRecNo(from)) return;
            for (std::int64_t n = from;; ++n) {
                ids.push_back(p.rowId());
                if (n == to) break;
                p.next();
                if (p.eof()) break;
            }
        };
        for (std::string_view item : splitItems(text)) {
            const auto dash = item.find('-');
            if (dash == std::string_view::npos) {
                std::int64_t v = 0;
                if (parseWhole(item, v) && v >= 1 && v <= rows) collect(v, v);
                continue;
            }
            std::int64_t from = 0, to = 0;
            if (!parseWhole(item.substr(0, dash), from)) from = 0;
            if (!parseWhole(item.substr(dash + 1), to)) to = 0;
            if (from > rows || to < from) continue;
            collect(std::max<std::int64_t>(from, 1), std::min(to, rows));
        }
    }
    return markIds(table, ids);
}

std::int64_t MarkNumberList(Ttabele& table, std::string_view text) {
    Table c = table.Points.openAnother();
    const std::int64_t rows = c.recordCount();
    std::vector<std::int64_t> ids;
    auto lookUp = [&](const std::string& number) {
        c.setIndex("numer");
        c.setRange({Value(number)}, {Value(number)});
        for (c.first(); !c.eof(); c.next()) ids.push_back(c.rowId());
        c.cancelRange();
    };
    for (std::string_view item : splitItems(text)) {
        const auto dash = item.find('-');
        if (dash == std::string_view::npos) {
            lookUp(std::string(item));
            continue;
        }
        std::int64_t from = 0, to = 0;
        if (!parseWhole(item.substr(0, dash), from) || !parseWhole(item.substr(dash + 1), to) || to < from) continue;
        // A range wider than the table is answered by one walk over it
        // instead of a lookup per number.
        const bool walk = to - from >= rows;
        if (!walk) {
            for (std::int64_t n = from;; ++n) {
                lookUp(std::to_string(n));
                if (n == to) break;
            }
            continue;
        }
        c.setIndex("");
        for (c.first(); !c.eof(); c.next()) {
            const std::string number = c.field("Numer").asString();
            std::int64_t v = 0;
            if (parseWhole(number, v) && std::to_string(v) == number && v >= from && v <= to) ids.push_back(c.rowId());
        }
    }
    return markIds(table, ids);
}

std::int64_t MarkByNumberMatch(Ttabele& table, const std::function<bool(std::string_view)>& matches) {
    Table c = table.Points.openAnother();
    std::vector<std::int64_t> ids;
    for (c.first(); !c.eof(); c.next()) {
        if (c.field("pomoc").asInteger() == kavro::store::HelperPointMark) continue;
        if (matches(c.field("Numer").asString())) ids.push_back(c.rowId());
    }
    return markIds(table, ids);
}

std::string MarkedCountText(std::int64_t count) { return "Zaznaczono " + std::to_string(count) + " punktów"; }

std::vector<PolygonVertex> UsableVertices(const std::vector<PolygonVertex>& vertices) {
    std::vector<PolygonVertex> out;
    for (const PolygonVertex& v : vertices) {
        if (v.X < kavro::store::NoValue && v.Y < kavro::store::NoValue) out.push_back(v);
    }
    return out;
}

bool InsidePolygon(const std::vector<PolygonVertex>& usable, double x, double y) {
    if (usable.size() < 3) return false;
    int crossings = 0;
    for (std::size_t i = 0; i < usable.size(); ++i) {
        const PolygonVertex& p = usable[i];
        const PolygonVertex& q = usable[(i + 1) % usable.size()];
        const double dxP = p.X - x, dyP = p.Y - y, dxQ = q.X - x, dyQ = q.Y - y;
        const double uP = dxP - dyP, uQ = dxQ - dyQ;
        const double product = uP * uQ;
        const bool crossed = product < 0 || (product == 0 && uP + uQ > 0);
        if (crossed && (dxQ * dyP - dxP * dyQ) * (uQ - uP) > 0) ++crossings;
    }
    return crossings % 2 == 1;
}

std::int64_t MarkInsidePolygon(Ttabele& table, const std::vector<PolygonVertex>& vertices) {
    const std::vector<PolygonVertex> usable = UsableVertices(vertices);
    if (usable.size() < 3) return 0;
    Table c = table.Points.openAnother();
    std::vector<std::int64_t> ids;
    for (c.first(); !c.eof(); c.next()) {
        const double x = c.field("x").asFloat(), y = c.field("y").asFloat();
        if (c.field("x").isNull() || c.field("y").isNull() || x >= kavro::store::NoValue ||
            y >= kavro::store::NoValue)
            continue;
        if (InsidePolygon(usable, x, y)) ids.push_back(c.rowId());
    }
    return markIds(table, ids);
}

namespace {

constexpr char kPolygonMagic[4] = {'K', 'W', 'Y', 'B'};

void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
void putDouble(std::string& out, double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    for (int i = 0; i < 8; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xff);
}
std::uint64_t getLE(std::string_view s, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
    return v;
}

}  // namespace

std::string EncodePolygonFile(const std::vector<PolygonVertex>& vertices) {
    std::string out(kPolygonMagic, 4);
    putU32(out, static_cast<std::uint32_t>(vertices.size()));
    for (const PolygonVertex& v : vertices) {
        const std::string number = v.Number.substr(0, MaxVertexNumberLength);
        out += static_cast<char>(number.size());
        out += number;
        putDouble(out, v.X);
        putDouble(out, v.Y);
    }
    return out;
}

bool DecodePolygonFile(std::string_view bytes, std::vector<PolygonVertex>& out) {
    if (bytes.size() < 8 || bytes.substr(0, 4) != std::string_view(kPolygonMagic, 4)) return false;
    const std::uint64_t count = getLE(bytes, 4, 4);
    // Each vertex takes at least 17 bytes: the count must fit the file.
    if (count > (bytes.size() - 8) / 17) return false;
    std::vector<PolygonVertex> vs;
    vs.reserve(static_cast<std::size_t>(count));
    std::size_t at = 8;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (at >= bytes.size()) return false;
        const std::size_t len = static_cast<unsigned char>(bytes[at++]);
        if (len > MaxVertexNumberLength || bytes.size() - at < len + 16) return false;
        PolygonVertex v;
        v.Number = std::string(bytes.substr(at, len));
        at += len;
        const std::uint64_t xb = getLE(bytes, at, 8), yb = getLE(bytes, at + 8, 8);
        std::memcpy(&v.X, &xb, 8);
        std::memcpy(&v.Y, &yb, 8);
        at += 16;
        // Not a number, or infinite, is no coordinate.
        if (!(v.X == v.X) || !(v.Y == v.Y)) return false;
        if (v.X > kavro::store::NoValue || v.X < -kavro::store::NoValue) v.X = kavro::store::NoValue;
        if (v.Y > kavro::store::NoValue || v.Y < -kavro::store::NoValue) v.Y = kavro::store::NoValue;
        vs.push_back(std::move(v));
    }
    if (at != bytes.size()) return false;
    out = std::move(vs);
    return true;
}

std::vector<PolygonVertex> ReadPolygonFile(const std::string& path) {
    std::vector<PolygonVertex> out;
    try {
        const std::optional<std::string> bytes = kavro::fs::readFile(path);
        if (bytes && DecodePolygonFile(*bytes, out) && !out.empty()) return out;
    } catch (const kavro::fs::FsError&) {
    }
    return {PolygonVertex{}};
}

bool WritePolygonFile(const std::string& path, const std::vector<PolygonVertex>& vertices) {
    try {
        kavro::fs::writeFileAtomic(path, EncodePolygonFile(vertices));
        return true;
    } catch (const kavro::fs::FsError&) {
        return false;
    }
}

std::vector<ConditionRow> InitialConditionRows(const std::vector<kavro::db::FieldDef>& fields) {
    std::vector<ConditionRow> rows;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i == 2 || i >= 13) rows.push_back({fields[i].name, ConditionOperator::Equal, ""});
    }
    return rows;
}

bool ConditionRowsSelectAnything(const std::vector<ConditionRow>& rows) {
    return !(rows.size() == 1 && trim(rows[0].Value).empty());
}

namespace {

const char* operatorSql(ConditionOperator op, bool text) {
    switch (op) {
    case ConditionOperator::Equal: return text ? " LIKE " : " = ";
    case ConditionOperator::Greater: return " > ";
    case ConditionOperator::Less: return " < ";
    case ConditionOperator::NotEqual: return " <> ";
    case ConditionOperator::None: break;
    }
    return nullptr;
}

// The typed text as a number: '.' or ',' as the decimal sign.
bool parseNumber(std::string_view s, double& out) {
    std::string t(trim(s));
    std::replace(t.begin(), t.end(), ',', '.');
    if (t.empty()) return false;
    if (t.front() == '+') t.erase(0, 1);
    const auto r = std::from_chars(t.data(), t.data() + t.size(), out);
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

}  // namespace

BuiltCondition BuildCondition(const std::vector<kavro::db::FieldDef>& fields, const std::vector<ConditionRow>& rows,
                              TextMatch match) {
    BuiltCondition out;
    for (const ConditionRow& row : rows) {
        if (row.Operator == ConditionOperator::None || trim(row.Value).empty()) continue;
        const kavro::db::FieldDef* field = nullptr;
        for (const auto& f : fields) {
            if (kavro::text::equalsNoCase(f.name, trim(row.Field))) field = &f;
        }
        if (!field)
            throw DbError(DbError::Kind::NotFound, "Brak pola " + row.Field + " w tabeli punktów",
                          "a condition row names no field of the table");
        const bool text = field->type == FieldType::Text || field->type == FieldType::Memo;
        if (!out.Sql.empty()) out.Sql += " AND ";
        out.Sql += kavro::db::quoteFieldName(field->name);
        out.Sql += operatorSql(row.Operator, text);
        if (text) {
            std::string v = row.Value;
            if (match == TextMatch::Prefix || match == TextMatch::Contains) v += '%';
            if (match == TextMatch::Suffix || match == TextMatch::Contains) v = '%' + v;
            out.Sql += '?';
            out.Params.emplace_back(std::move(v));
            continue;
        }
        double number = 0;
        kavro::db::Date date;
        if (field->type == FieldType::Date && kavro::db::Date::parse(trim(row.Value), date)) {
            out.Sql += '?';
            out.Params.emplace_back(date);
        } else if (field->type != FieldType::Date && parseNumber(row.Value, number)) {
            out.Sql += '?';
            out.Params.emplace_back(number);
        } else {
            // The user's own expression: it runs read only like the rest.
            out.Sql += "(" + row.Value + "\n)";
        }
    }
    return out;
}

std::int64_t MarkByCondition(Ttabele& table, const BuiltCondition& condition) {
    const std::vector<std::int64_t> ids =
        kavro::db::selectRowIds(table.PointTablePath(), condition.Sql, condition.Params);
    return markIds(table, ids);
}

}  // namespace kavro::pointtable
