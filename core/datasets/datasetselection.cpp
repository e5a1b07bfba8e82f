#include "core/datasets/datasetselection.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/datasets/datasetmarks.h"
#include "core/datasets/datasetsupport.h"
#include "core/datasets/layerdatasets.h"
#include "core/store/Ttabele.h"
#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/ini/inifile.h"
#include "platform/text/codepage.h"

namespace kavro::datasets {

using kavro::db::DbError;
using kavro::db::FieldDef;
using kavro::db::FieldType;
using kavro::db::Value;

namespace {

// The whole text as a number with '.'; none for anything else.
std::optional<double> readNumber(const std::string& s) {
    if (s.empty()) return std::nullopt;
    double v = 0;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    if (ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

const char* operatorText(int op) {
    switch (op) {
    case Greater: return " > ";
    case Less: return " < ";
    case NotEqual: return " <> ";
    default: return " = ";
    }
}

std::string withWildcards(const std::string& v, int match) {
    switch (match) {
    case BeginsWith: return v + "%";
    case EndsWith: return "%" + v;
    case Contains: return "%" + v + "%";
    default: return v;
    }
}

// The value of a condition on a field that is not text; none when it does
// not fit the field.
std::optional<Value> numberValue(const FieldDef& f, const std::string& typed, bool area, double factor) {
    if (f.type == FieldType::Date) return Value(typed);
    if (f.type == FieldType::Bool) {
        if (kavro::text::equalsNoCase(typed, "true") || typed == "1") return Value(true);
        if (kavro::text::equalsNoCase(typed, "false") || typed == "0") return Value(false);
        return std::nullopt;
    }
    if (f.type == FieldType::Memo || f.type == FieldType::Blob) return std::nullopt;
    std::optional<double> v = readNumber(typed);
    if (!v) return std::nullopt;
    if (area && f.type == FieldType::Float) return Value(std::round(*v * factor));
    if (area) return std::nullopt;  // an area field that is no float field
    if (f.type != FieldType::Float && *v == std::floor(*v) && std::fabs(*v) < 9.2e18)
        return Value(static_cast<long long>(*v));
    return Value(*v);
}

}  // namespace

std::vector<ConditionRow> ConditionRowsFor(const std::vector<FieldDef>& fields, std::string (*caption)(const std::string&)) {
    std::vector<ConditionRow> rows;
    for (std::size_t i = 1; i < fields.size(); ++i)
        rows.push_back({fields[i].name, "", caption ? caption(fields[i].name) : fields[i].name, Equal});
    return rows;
}

double AreaUnitFactor(const std::string& areaUnit) {
    if (areaUnit == "ha") return 10000;
    if (areaUnit == " a") return 100;
    return 1;
}

std::string DecimalFormat(int decimals) {
    if (decimals < 0) decimals = 0;
    if (decimals > 5) decimals = 5;
    return decimals == 0 ? "0" : "0." + std::string(static_cast<std::size_t>(decimals), '0');
}

std::string FormatArea(double squareMetres, const std::string& areaUnit, int decimals) {
    if (decimals < 0) decimals = 0;
    if (decimals > 5) decimals = 5;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, squareMetres / AreaUnitFactor(areaUnit));
    return buf;
}

SelectionQuery BuildSelection(const std::vector<FieldDef>& fields, const std::vector<ConditionRow>& rows,
                              const std::string& setFile, const std::string& areaField, const std::string& areaUnit,
                              int match) {
    using kavro::db::quoteIdentifier;
    SelectionQuery q;
    q.Sql = "SELECT " + quoteIdentifier(fields.empty() ? "Id_o" : fields[0].name);
    for (std::size_t i = 1; i < fields.size(); ++i) q.Sql += ", " + quoteIdentifier(fields[i].name);
    q.Sql += " FROM " + kavro::db::quoteTableName(setFile);
    std::string where;
    for (const ConditionRow& r : rows) {
        if (r.Operator <= NoOperator || r.Operator > NotEqual || r.Value.empty()) continue;
        const FieldDef* f = nullptr;
        for (const FieldDef& d : fields)
            if (kavro::text::equalsNoCase(d.name, r.FieldName)) f = &d;
        if (!f) {
            q.Refusal = "Brak pola " + r.FieldName;
            return q;
        }
        std::string cond = quoteIdentifier(f->name);
        if (f->type == FieldType::Text) {
            cond += r.Operator == Equal ? " LIKE ?" : std::string(operatorText(r.Operator)) + "?";
            q.Params.emplace_back(withWildcards(r.Value, match));
        } else {
            const bool area = !areaField.empty() && kavro::text::equalsNoCase(f->name, areaField);
            std::optional<Value> v = numberValue(*f, r.Value, area, AreaUnitFactor(areaUnit));
            if (!v) {
                q.Refusal = "Wartość " + r.Value + " nie pasuje do pola " + f->name;
                return q;
            }
            cond += std::string(operatorText(r.Operator)) + "?";
            q.Params.push_back(*v);
        }
        where += (where.empty() ? " WHERE " : " AND ") + cond;
    }
    q.Sql += where;
    return q;
}

std::vector<std::int32_t> RunSelection(const std::string& mapFolder, const SelectionQuery& query) {
    if (!query.Refusal.empty()) throw DbError(DbError::Kind::Sql, "Błąd.", query.Refusal);
    kavro::db::Query q(mapFolder);
    q.exec(query.Sql, query.Params);
    std::vector<std::int32_t> ids;
    while (q.next())
        if (!q.isNull(0)) ids.push_back(static_cast<std::int32_t>(q.asInteger(0)));
    return ids;
}

int ReadComparisonMode(const std::string& grdFile) {
    try {
        const int m = TIniFile(grdFile).ReadInteger("sql", "porownywanie_stringow", 0);
        return m >= 0 && m <= 3 ? m : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

void WriteComparisonMode(const std::string& grdFile, int mode) {
    try {
        TIniFile(grdFile).WriteInteger("sql", "porownywanie_stringow", mode);
    } catch (const std::exception& e) {
        ReportError(e.what());
    }
}

}  // namespace kavro::datasets
