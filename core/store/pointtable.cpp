#include "core/store/pointtable.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

#include "core/store/tablefiles.h"
#include "platform/db/query.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::store {

using kavro::db::FieldDef;
using kavro::db::FieldType;
using kavro::db::primaryIndex;
using kavro::db::secondaryIndex;
using kavro::db::TableDef;

TableDef PointTableDef() {
    TableDef def;
    def.fields = {
        FieldDef{"Id_p", FieldType::AutoInc},  FieldDef{"Ozn", FieldType::Bool},
        FieldDef{"Numer", FieldType::Text, 20}, FieldDef{"Kod", FieldType::Int32},
        FieldDef{"x", FieldType::Float},        FieldDef{"y", FieldType::Float},
        FieldDef{"h", FieldType::Float},        FieldDef{"snum", FieldType::Text, 20},
        FieldDef{"warstwa", FieldType::Int32},  FieldDef{"pomoc", FieldType::Int32},
        FieldDef{"kat", FieldType::Float},      FieldDef{"sort", FieldType::Int32},
        FieldDef{"wyb", FieldType::Int32},
    };
    def.indexes = {
        primaryIndex("id_p", "Id_p"),
        secondaryIndex("moj", "pomoc;sort;Numer"),
        secondaryIndex("kodii", "Kod"),
        secondaryIndex("numer", "Numer"),
        secondaryIndex("oznn", "Ozn;Id_p"),
        secondaryIndex("ros", "wyb;warstwa;x;y"),
        secondaryIndex("war", "warstwa;Id_p"),
    };
    return def;
}

TableDef PointDocumentTableDef() {
    TableDef def;
    def.fields = {
        FieldDef{"Id", FieldType::AutoInc},  FieldDef{"id_pkt", FieldType::Int32}, FieldDef{"typ", FieldType::Int32},
        FieldDef{"big", FieldType::Blob},    FieldDef{"mini", FieldType::Blob},    FieldDef{"opis", FieldType::Memo},
    };
    def.indexes = {primaryIndex("Id", "Id;id_pkt;typ")};
    return def;
}

std::int32_t AppendHelperPoint(kavro::db::Table& points, double x, double y) {
    points.append();
    points.field("x").setFloat(x);
    points.field("y").setFloat(y);
    points.field("pomoc").setInteger(HelperPointMark);
    points.field("warstwa").setInteger(1);
    points.post();
    const std::int64_t id = points.rowId();
    points.edit();
    points.field("Numer").setString("@" + std::to_string(id));
    points.post();
    return static_cast<std::int32_t>(id);
}

}  // namespace kavro::store

namespace {

using kavro::db::DbError;
using kavro::db::Query;
using kavro::db::quoteTableName;

const char* const kCreateError = "Błąd bazy lub zła nazwa tabeli.Spróbuj jeszcze raz";

void showCreateError() {
    kavro::ui::Message m;
    m.caption = "Błąd";
    m.text = kCreateError;
    m.icon = kavro::ui::Icon::Error;
    m.buttons = {kavro::ui::Button::Ok};
    m.escapeAnswer = kavro::ui::Button::Ok;
    kavro::ui::current().message(m);
}

// "UPDATE <table> SET Ozn = ? [WHERE pomoc = ?]" on the point table of `folder`.
void setMarks(const std::string& tableName, const std::string& folder, bool mark, bool helpersOnly) {
    Query q(folder);
    std::string sql = "UPDATE " + quoteTableName(tableName + ".db") + " SET \"Ozn\" = ?";
    std::vector<kavro::db::Value> params{kavro::db::Value(mark)};
    if (helpersOnly) {
        sql += " WHERE \"pomoc\" = ?";
        params.emplace_back(kavro::store::HelperPointMark);
    }
    q.exec(sql, params);
}

}  // namespace

bool CreatePointTable(const std::string& projectFolder, const std::string& tableName) {
    if (!kavro::store::IsValidTableName(tableName)) {
        showCreateError();
        return false;
    }
    const std::string path = kavro::store::TableFilePath(projectFolder, tableName);
    if (kavro::db::tableExists(path)) return false;
    try {
        kavro::db::createTable(path, kavro::store::PointTableDef());
    } catch (const DbError&) {
        showCreateError();
        return false;
    }
    return true;
}

std::int32_t NumberSortValue(std::string_view number) {
    std::size_t i = 0;
    while (i < number.size() && (number[i] == ' ' || number[i] == '\t')) ++i;
    bool negative = false;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) negative = number[i++] == '-';
    constexpr long long limit = 1LL << 31;
    long long value = 0;
    for (; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i) {
        value = value * 10 + (number[i] - '0');
        if (value > limit) value = limit;  // keep it from growing past the clamp
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) value = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

void MarkAllPoints(const std::string& tableName, const std::string& folder) {
    setMarks(tableName, folder, true, false);
    setMarks(tableName, folder, false, true);
}

void UnmarkAllPoints(const std::string& tableName, const std::string& folder) {
    setMarks(tableName, folder, false, false);
}

void InvertPointMarks(const std::string& tableName, const std::string& folder, kavro::db::Table& points) {
    // Row ids first: a flipped mark may move the row in the order (oznn).
    std::vector<std::int64_t> rows;
    points.first();
    while (points.hasCurrent()) {
        rows.push_back(points.rowId());
        points.next();
        if (points.eof()) break;
    }
    kavro::db::Transaction tx(points);
    kavro::db::Field ozn = points.field("Ozn");
    for (std::int64_t row : rows) {
        if (!points.findRowId(row)) continue;
        const bool marked = ozn.asBool();
        points.edit();
        ozn.setBool(!marked);
        points.post();
    }
    setMarks(tableName, folder, false, true);
    tx.commit();
}

bool CreatePointDocumentTable(const std::string& projectFolder, const std::string& tableName) {
    if (!kavro::store::IsValidTableName(tableName)) return false;
    const std::string folder = kavro::fs::resolveNoCase(projectFolder, "pkt");
    kavro::fs::makeDirectories(folder);
    const std::string path = kavro::store::TableFilePath(folder, tableName);
    if (!kavro::db::tableExists(path)) kavro::db::createTable(path, kavro::store::PointDocumentTableDef());
    return true;
}

void UpgradePointDocumentTables(const std::string& projectFolder) {
    namespace stdfs = std::filesystem;
    const std::string folder = kavro::fs::resolveNoCase(projectFolder, "pkt");
    std::error_code ec;
    if (!stdfs::is_directory(folder, ec)) return;
    std::vector<std::string> files;
    for (const auto& entry : stdfs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.') continue;  // our own scratch copies
        if (name.size() < 4 || !kavro::text::equalsNoCase(name.substr(name.size() - 3), ".db")) continue;
        if (entry.is_directory(ec)) continue;
        files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) UpgradePointDocumentTable(file);
}

void UpgradePointDocumentTable(const std::string& path) {
    {
        kavro::db::Table t = kavro::db::Table::open(path);
        if (t.hasField("typ")) return;
    }
    kavro::store::UpgradeTableFile(path, [](const std::string& copy) {
        {
            kavro::db::Table t = kavro::db::Table::open(copy);
            t.addField({"typ", kavro::db::FieldType::Int32});
            if (!t.hasField("opis")) t.addField({"opis", kavro::db::FieldType::Memo});
        }
        kavro::store::SetFieldInAllRows(copy, "typ", kavro::db::Value(0));
    });
}
