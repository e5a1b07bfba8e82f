/*
 * Loads a dBase table into memory, with its texts turned into UTF-8. The declared code page is
 * settled once, right after opening, and then used for field names and string values alike. Fields
 * are read before records, because the kind stored for each field decides how its values are
 * fetched. Values start out as null and become something else only when the file has a usable
 * value.
 */
#include "exchange/shp/dbfreader.h"
#include "exchange/shp/shpsupport.h"

#include <shapefil.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/text/codepage.h"

namespace kavro::exchange::shp {

namespace {

enum class TextCode { Cp1250, Cp852, Utf8 };

// The code page a DBF declares: its .cpg text or its LDID; 1250 when none.
TextCode codePageOf(const char* declared) {
    if (!declared) return TextCode::Cp1250;
    std::string s = declared;
    // Upper case and the trimmed end let a .cpg text such as "utf-8" with a line break match the
    // names below.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
    if (s.find("UTF-8") != std::string::npos || s.find("UTF8") != std::string::npos || s == "65001")
        return TextCode::Utf8;
    // LDID 100 and 135 are DOS code pages of Central Europe. Other declarations, LDID 200 among
    // them, fall through to 1250.
    if (s == "852" || s == "CP852" || s == "IBM852" || s == "LDID/100" || s == "LDID/135") return TextCode::Cp852;
    return TextCode::Cp1250;
}

std::string decode(std::string_view bytes, TextCode cp) {
    switch (cp) {
        case TextCode::Utf8:
            // Decided for each text on its own: one value that is not valid UTF-8 is read as 1250
            // while the rest of the table stays UTF-8.
            return kavro::text::isValidUtf8(bytes) ? std::string(bytes)
                                                   : kavro::text::toUtf8(bytes, kavro::text::CodePage::Cp1250);
        case TextCode::Cp852: return kavro::text::toUtf8(bytes, kavro::text::CodePage::Cp852);
        case TextCode::Cp1250: break;
    }
    return kavro::text::toUtf8(bytes, kavro::text::CodePage::Cp1250);
}

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}

}  // namespace

bool ReadDbfFile(const std::string& path, DbfTable& out, std::size_t maxRecords) {
    // Cleared before opening, so a failed call leaves an empty table and not the previous one.
    out = {};
    SAHooks hooks = MemoryFileHooks();
    DBFHandle d = DBFOpenLL(path.c_str(), "rb", &hooks);
    if (!d) return false;
    const TextCode cp = codePageOf(DBFGetCodePage(d));
    const int nf = DBFGetFieldCount(d);
    for (int f = 0; f < nf; ++f) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0, decimals = 0;
        const DBFFieldType t = DBFGetFieldInfo(d, f, name, &width, &decimals);
        DbfField field;
        field.Name = trimmed(decode(name, cp));
        field.Width = width;
        field.Decimals = decimals;
        // Dates and unknown types become Other, whose values the record loop leaves null.
        field.Type = t == FTString    ? DbfField::Kind::String
                     : t == FTInteger ? DbfField::Kind::Integer
                     : t == FTDouble  ? DbfField::Kind::Double
                     : t == FTLogical ? DbfField::Kind::Logical
                                      : DbfField::Kind::Other;
        out.Fields.push_back(field);
    }
    // The count is raised to 0 before the cast, as a negative one would turn into a huge unsigned
    // number.
    const std::size_t records = std::min(static_cast<std::size_t>(std::max(DBFGetRecordCount(d), 0)), maxRecords);
    out.Records.resize(records);
    for (std::size_t r = 0; r < records; ++r) {
        auto& rec = out.Records[r];
        rec.resize(out.Fields.size());
        const int row = static_cast<int>(r);
        for (int f = 0; f < nf; ++f) {
            DbfValue& v = rec[static_cast<std::size_t>(f)];
            if (DBFIsAttributeNULL(d, row, f)) continue;
            v.Null = false;
            switch (out.Fields[static_cast<std::size_t>(f)].Type) {
                case DbfField::Kind::Integer:
                // Integers pass through a double too, which is exact up to 2^53.
                case DbfField::Kind::Double: v.Number = DBFReadDoubleAttribute(d, row, f); break;
                case DbfField::Kind::String: {
                    const char* s = DBFReadStringAttribute(d, row, f);
                    // Decoding makes a copy at once; the library reuses its buffer at the next
                    // read.
                    v.Text = trimmed(decode(s ? s : "", cp));
                    break;
                }
                case DbfField::Kind::Logical: {
                    const char* s = DBFReadLogicalAttribute(d, row, f);
                    // A missing value becomes '?', which is neither true nor false and so ends as
                    // null; lower-case letters count as well.
                    const char c = s ? static_cast<char>(std::toupper(static_cast<unsigned char>(*s))) : '?';
                    if (c == 'T' || c == 'Y') v.Text = "T";
                    else if (c == 'F' || c == 'N') v.Text = "F";
                    else v.Null = true;
                    break;
                }
                default: v.Null = true; break;
            }
        }
    }
    DBFClose(d);
    return true;
}

}  // namespace kavro::exchange::shp
