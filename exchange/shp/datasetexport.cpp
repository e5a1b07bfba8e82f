/*
 * Reads chosen fields of a layer's data set through one SELECT and writes them to a dBase file or
 * to delimited text. Both routes take their statement from DataSetSelect, and the positions of its
 * result columns tie the query to the output: the dBase route reads from column 0, the text route
 * keeps the mark there and reads values from column 1. The dBase route first settles the fields
 * and column names, then creates the file, adds the columns and copies the records, reporting
 * failures in the result's Error. The text route builds the whole text in memory before the file
 * is touched.
 */
#include "exchange/shp/datasetexport.h"

#include <shapefil.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>

#include "core/datasets/datasetsupport.h"
#include "core/datasets/layerdatasets.h"
#include "core/store/Ttabele.h"
#include "exchange/shp/shpfiles.h"
#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"

namespace kavro::exchange::shp {

using kavro::db::DbError;
using kavro::db::FieldDef;
using kavro::db::FieldType;

namespace {

// Lets the unique_ptr close the file on the early returns and when a DbError unwinds, as well as
// on the explicit reset.
struct DbfFileCloser {
    void operator()(DBFInfo* h) const { DBFClose(h); }
};

std::vector<FieldDef> setFields(Ttabele& table, std::int32_t nr) {
    return kavro::datasets::OpenSetTable(table, nr).fields();
}

// The result points into `defs`, so that vector must outlive it and stay unchanged; nullptr when
// no name matches, case ignored.
const FieldDef* findField(const std::vector<FieldDef>& defs, const std::string& name) {
    for (const FieldDef& f : defs)
        if (kavro::text::equalsNoCase(f.name, name)) return &f;
    return nullptr;
}

std::string cp1250(const std::string& utf8) { return kavro::text::fromUtf8(utf8, kavro::text::CodePage::Cp1250); }

}  // namespace

std::vector<std::string> ExportableFields(Ttabele& table, std::int32_t nr) {
    const std::vector<FieldDef> defs = setFields(table, nr);
    std::vector<std::string> out;
    // Starting at 1 leaves out the key field, and a set without fields gives an empty list.
    for (std::size_t k = 1; k < defs.size(); ++k)
        if (!kavro::text::equalsNoCase(defs[k].name, "ozn")) out.push_back(defs[k].name);
    return out;
}

// The mark, when asked for, is result column 0 and moves the fields to 1 and up. With no fields
// and no mark there would be nothing to select, so callers test for an empty list first.
std::string DataSetSelect(std::int32_t nr, const std::vector<std::string>& fields, bool withMark) {
    std::string sql = "SELECT ";
    bool first = true;
    if (withMark) {
        sql += kavro::db::quoteIdentifier("ozn");
        first = false;
    }
    for (const std::string& f : fields) {
        if (!first) sql += ",";
        sql += kavro::db::quoteIdentifier(f);
        first = false;
    }
    return sql + " FROM " + kavro::db::quoteTableName(std::to_string(nr) + ".db");
}

DbfExport WriteDataSetDbf(Ttabele& table, std::int32_t nr, const std::vector<std::string>& fields,
                          const std::string& path) {
    DbfExport out;
    try {
        const std::vector<FieldDef> defs = setFields(table, nr);
        std::vector<const FieldDef*> chosen;
        std::vector<std::string> names;
        for (const std::string& f : fields) {
            const FieldDef* d = findField(defs, f);
            // Thrown before the file is created, so an unknown field leaves an existing file at
            // `path` as it was; the handler below turns it into Error.
            if (!d) throw DbError(DbError::Kind::NotFound, "Brak pola " + f + " w zbiorze danych.");
            if (d->type == FieldType::Blob) continue;
            chosen.push_back(d);
            names.push_back(d->name);
        }
        // Runs parallel to `chosen`: columns[i] is the DBF name of chosen[i], binary fields being
        // gone from both.
        const std::vector<std::string> columns = UniqueColumnNames(names);
        std::string base = path;
        // Searching for the dot and the slash together cuts only an extension of the last path
        // part: "out/set.v2.txt" becomes "out/set.v2", while "a.b/set" stays whole because its
        // last hit is the slash.
        if (const std::size_t dot = base.find_last_of("./"); dot != std::string::npos && base[dot] == '.')
            base.erase(dot);
        std::unique_ptr<DBFInfo, DbfFileCloser> dbf(DBFCreateEx((base + ".dbf").c_str(), "LDID/200"));
        if (!dbf) {
            out.Error = "Nie mogę utworzyć pliku " + base + ".dbf";
            return out;
        }
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            const FieldDef& d = *chosen[i];
            DBFFieldType type = FTString;
            int width = 254, decimals = 0;
            switch (d.type) {
            case FieldType::Text: width = std::clamp(d.size, 1, 254); break;
            case FieldType::Int16:
            case FieldType::Int32:
            // Eleven characters hold the longest 32-bit value, -2147483648, with its sign.
            case FieldType::AutoInc: type = FTInteger; width = 11; break;
            // Of 19 characters six are decimals and one the point, which leaves 12 for the sign
            // and the whole digits.
            case FieldType::Float: type = FTDouble; width = 19; decimals = 6; break;
            case FieldType::Bool: type = FTLogical; width = 1; break;
            case FieldType::Date: type = FTDate; width = 8; break;
            default: break;
            }
            // Columns are added in the order of `chosen`, so i is also the DBF field number that
            // the record loop writes to.
            if (DBFAddField(dbf.get(), cp1250(columns[i]).c_str(), type, width, decimals) < 0) {
                out.Error = "Nie mogę dodać pola " + columns[i];
                return out;
            }
            out.Columns.emplace_back(d.name, columns[i]);
        }
        std::vector<std::string> read;
        for (const FieldDef* d : chosen) read.push_back(d->name);
        // A choice of binary fields alone ends up here empty: the file then has no columns and no
        // records, and no query is run.
        if (!read.empty()) {
            kavro::db::Query q(table.MapFolder());
            q.exec(DataSetSelect(nr, read, false));
            int rec = 0;
            while (q.next()) {
                for (std::size_t i = 0; i < chosen.size(); ++i) {
                    const int c = static_cast<int>(i);
                    const kavro::db::Value v = q.value(c);
                    if (v.isNull()) {
                        DBFWriteNULLAttribute(dbf.get(), rec, c);
                        continue;
                    }
                    switch (chosen[i]->type) {
                    case FieldType::Int16:
                    case FieldType::Int32:
                    case FieldType::AutoInc:
                        DBFWriteIntegerAttribute(dbf.get(), rec, c, static_cast<int>(v.asInteger()));
                        break;
                    case FieldType::Float:
                        // Infinity and NaN have no form in a numeric dBase column and are written
                        // as null.
                        if (std::isfinite(v.asFloat()))
                            DBFWriteDoubleAttribute(dbf.get(), rec, c, v.asFloat());
                        else
                            DBFWriteNULLAttribute(dbf.get(), rec, c);
                        break;
                    case FieldType::Bool: DBFWriteLogicalAttribute(dbf.get(), rec, c, v.asBool() ? 'T' : 'F'); break;
                    case FieldType::Date: {
                        std::string day = v.asString();
                        // A dBase date is eight digits, so YYYY-MM-DD loses its hyphens to fit the
                        // width of 8.
                        day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
                        DBFWriteStringAttribute(dbf.get(), rec, c, day.c_str());
                        break;
                    }
                    default: DBFWriteStringAttribute(dbf.get(), rec, c, cp1250(v.asString()).c_str()); break;
                    }
                }
                ++rec;
            }
            out.Records = rec;
        }
        // Closing writes out what the library still holds, so the table is complete before the
        // code page file is put beside it. If that file fails, Error is set although Columns and
        // Records are filled.
        dbf.reset();
        std::ofstream cpg(base + ".cpg", std::ios::binary | std::ios::trunc);
        cpg << "1250";
        if (!cpg) out.Error = "Nie mogę utworzyć pliku " + base + ".cpg";
    } catch (const DbError& e) {
        out.Error = e.message();
    }
    return out;
}

std::string DataSetText(Ttabele& table, std::int32_t nr, const std::vector<std::string>& fields,
                        const TextExportChoice& choice) {
    const std::string sep(1, choice.Separator);
    std::string out;
    if (choice.Titles)
        for (const std::string& f : fields) out += f + sep;
    // Stands outside the test for titles, so without them the first line is there but empty.
    out += "\r\n";
    if (fields.empty()) return out;
    kavro::db::Query q(table.MapFolder());
    q.exec(DataSetSelect(nr, fields, true));
    while (q.next()) {
        if (choice.MarkedOnly && !q.value(0).asBool()) continue;
        // A null adds no text but still its separator, which keeps later values in their columns:
        // 5 and a null with ";" give "5;;".
        for (int c = 1; c < q.columnCount(); ++c) out += (q.isNull(c) ? std::string() : q.asString(c)) + sep;
        out += "\r\n";
    }
    return out;
}

bool WriteDataSetText(Ttabele& table, std::int32_t nr, const std::vector<std::string>& fields,
                      const TextExportChoice& choice, const std::string& path) {
    // Outside the try block, so a DbError from reading the set goes on to the caller; only a
    // failure to write the file turns into false.
    const std::string text = cp1250(DataSetText(table, nr, fields, choice));
    try {
        kavro::fs::writeFileAtomic(path, text);
    } catch (const kavro::fs::FsError&) {
        return false;
    }
    return true;
}

}  // namespace kavro::exchange::shp
