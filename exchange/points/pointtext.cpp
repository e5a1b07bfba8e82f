/*
 * Turns text lines into stored points and marked points back into text lines. On the way in,
 * SplitTextLines yields UTF-8 lines, ParseTextImportLine fills a point from each, and
 * ImportTextLines hands it to StorePoint, then writes the remaining fields to the point whose id
 * the store left in the table. On the way out, ExportTextLines gathers one text per column,
 * FormatExportLine joins them and WriteTextExport encodes the whole. Between the two ends text
 * stays UTF-8, so limits and widths count characters. NoValue marks a missing number: the parser
 * returns it and the export writes an empty text.
 */
#include "exchange/points/pointtext.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "core/edits/importlayers.h"
#include "core/edits/pointedits.h"
#include "core/services/textformat.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"

namespace kavro::exchange {

namespace {


bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string cut(std::string_view utf8, std::size_t n) { return kavro::text::leftChars(utf8, n); }

}  // namespace

// The form is checked by hand before strtod runs, because strtod alone would also take "inf",
// "nan" and "0x10" and stop quietly at trailing characters. So ".5", "5." and "1e3" are numbers,
// while "1.2.3", "1e" and "12 " with a blank behind it give NoValue.
double ParseDecimal(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    const std::size_t start = i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        if (isDigit(t[i]))
            digits = true;
        else if (t[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digits) return kavro::store::NoValue;
    if (i < t.size()) {
        if (t[i] != 'e' && t[i] != 'E') return kavro::store::NoValue;
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        if (j >= t.size()) return kavro::store::NoValue;
        for (; j < t.size(); ++j)
            if (!isDigit(t[j])) return kavro::store::NoValue;
    }
    const std::string s(t.substr(start));
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // An exponent can pass the checks above and still overflow: "1e400" becomes infinity. Sizes
    // from 1e20 up are refused too, with either sign, since 1e20 itself is the marker for a
    // missing number.
    if (!std::isfinite(v) || std::fabs(v) >= kavro::store::NoValue) return kavro::store::NoValue;
    return v;
}

// Decoding comes first, so the breaks are looked for in UTF-8. "a\r\n\r\nb" gives "a", an empty
// line and "b"; empty lines are kept here and left to the caller.
std::vector<std::string> SplitTextLines(std::string_view bytes) {
    const std::string text = kavro::text::decodeLegacyText(bytes);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::string SeparatorIniValue(const std::string& separator) {
    return separator == " " || separator == "\t" ? "\"" + separator + "\"" : separator;
}

// ---- Import ----------------------------------------------------------------

TextImportLine ParseTextImportLine(std::string_view line, const TextImportSettings& settings) {
    TextImportLine out;
    // The limit counts characters; a cut never splits a letter.
    std::string rest = cut(line, TextLineLimit);
    std::size_t column = 0;
    while (column < settings.Columns.size() && !rest.empty()) {
        std::string token;
        const std::size_t sep = rest.find(settings.Separator);
        if (sep == std::string::npos) {
            token = std::move(rest);
            rest.clear();
        } else {
            token = rest.substr(0, sep);
            rest.erase(0, sep + 1);
        }
        if (!token.empty()) {
            const std::string field = kavro::text::toLower(settings.Columns[column]);
            if (field == "snum") {
                out.OldNumber = token;
            } else if (field == "kod") {
                out.Point.code = cut(token, PointRecord::CodeLength);
            } else if (field == "numer") {
                out.Point.number = cut(token, PointRecord::NumberLength);
            } else {
                // A decimal comma is accepted: "12,5" is read as 12.5. Only the first comma
                // changes, so "1,234,5" becomes "1.234,5" and is no number.
                const std::size_t comma = token.find(',');
                if (comma != std::string::npos) token[comma] = '.';
                if (field == "x")
                    out.Point.X = ParseDecimal(token);
                else if (field == "y")
                    out.Point.Y = ParseDecimal(token);
                else if (field == "h")
                    out.Point.H = ParseDecimal(token);
                else
                    out.Extra.emplace_back(settings.Columns[column], token);
            }
        }
        // When separators merge, an empty token uses up no column. With columns numer, x, y and
        // the line "7;;5", merging puts 5 into x; without it x stays unset and 5 goes to y.
        if (!token.empty() || !settings.MergeSeparators) ++column;
    }
    return out;
}

namespace {

// The old number and further columns of a line into the point `id`.
void writeLineExtras(Ttabele& table, std::int32_t id, const TextImportLine& line) {
    std::vector<kavro::edits::PointCell> cells;
    cells.push_back({"snum", kavro::db::Value(line.OldNumber)});
    const std::vector<kavro::db::FieldDef>& fields = table.Points.fields();
    for (const auto& [name, token] : line.Extra) {
        const int index = table.Points.fieldIndex(name);
        if (index < 0) continue;
        using kavro::db::FieldType;
        const FieldType type = fields[static_cast<std::size_t>(index)].type;
        if (type == FieldType::Text || type == FieldType::Memo) {
            cells.push_back({name, kavro::db::Value(token)});
            continue;
        }
        const double v = ParseDecimal(token);
        if (v >= kavro::store::NoValue) continue;
        if (type == FieldType::Float) {
            cells.push_back({name, kavro::db::Value(v)});
        } else if (type == FieldType::Int16 || type == FieldType::Int32) {
            // A number the column cannot hold leaves it as it was.
            const double limit = type == FieldType::Int16 ? 32767.0 : 2147483647.0;
            // The limit is tested before rounding, so 32767.4 is refused for Int16 while 32766.5
            // is stored as 32767; llround takes halves away from zero.
            if (std::fabs(v) <= limit)
                cells.push_back({name, kavro::db::Value(static_cast<std::int64_t>(std::llround(v)))});
        }
    }
    kavro::edits::SetPointCells(table, id, cells);
}

}  // namespace

TextImportResult ImportTextLines(const std::vector<std::string>& lines, const TextImportSettings& settings,
                                 Ttabele& table, const PointStoreHooks& hooks,
                                 const std::function<void(std::size_t)>& progress) {
    TextImportResult result;
    PointStoreSession store;
    store.Hooks = hooks;
    BeginPointStore(store);
    // The points with their further columns: one edit (a store batch left
    // open was ended above).
    kavro::edits::PointMapScope edit(table);
    try {
        for (std::size_t i = settings.TitleLine ? 1 : 0; i < lines.size(); ++i) {
            const TextImportLine line = ParseTextImportLine(lines[i], settings);
            ++result.Lines;
            // Cleared before each line because the id of the stored point is read back from this
            // field. Without the reset, a line that stored nothing would write its further columns
            // into the previous line's point.
            table.LastPointId = -1;
            StorePoint(store, line.Point, nullptr, &table);
            if (progress) progress(i + 1);
            // A stop keeps what came before: the loop is left, the batch is ended and the edit
            // committed as after a full run. The line that stopped it counts in Lines but not in
            // Stored.
            if (store.StoreAborted) {
                result.Aborted = true;
                break;
            }
            const std::int32_t id = table.LastPointId;
            if (id < 0) continue;
            ++result.Stored;
            if (!line.OldNumber.empty() || !line.Extra.empty()) writeLineExtras(table, id, line);
        }
    } catch (...) {
        // The batch is ended on failure as well. A second error from that is swallowed so that the
        // caller gets the first one, and the commit below is not reached.
        try {
            EndPointStore(store, &table);
        } catch (...) {
        }
        throw;
    }
    EndPointStore(store, &table);
    edit.commit();
    return result;
}

// ---- Export ----------------------------------------------------------------

std::vector<ExportColumn> DefaultExportColumns(const std::vector<std::string>& fields,
                                               const std::function<std::string(const std::string&)>& caption) {
    std::vector<ExportColumn> out = {
        {"Numer", 20, true, ExportKind::Number, "numer"}, {"Kod", 20, true, ExportKind::Code, "kod"},
        {"X", 20, true, ExportKind::X, "x"},              {"Y", 20, true, ExportKind::Y, "y"},
        {"H", 20, true, ExportKind::H, "h"},              {"Stary Nr", 20, true, ExportKind::OldNumber, "snum"},
    };
    for (const std::string& f : fields) {
        if (kavro::text::equalsNoCase(f, "wyb")) continue;
        out.push_back({caption ? caption(f) : f, 20, !kavro::text::equalsNoCase(f, "kolor"), ExportKind::Field, f});
    }
    return out;
}

std::vector<std::string> FurtherPointFields(Ttabele& table) {
    std::vector<std::string> out;
    const auto& fields = table.Points.fields();
    // Counts on the standard fields holding positions 0 to 11; a field inserted among them would
    // push a standard one into this list.
    for (std::size_t i = 12; i < fields.size(); ++i)
        if (!kavro::text::equalsNoCase(fields[i].name, "wyb")) out.push_back(fields[i].name);
    return out;
}

std::string PadToWidth(const std::string& text, int width) {
    // Counted in characters: a letter such as "ł" takes two bytes in UTF-8, and counting bytes
    // would leave its field one blank short. "7" in width 4 becomes three blanks and "7".
    const std::size_t n = kavro::text::lengthInChars(text);
    if (width <= 0 || n >= static_cast<std::size_t>(width)) return text;
    return std::string(static_cast<std::size_t>(width) - n, ' ') + text;
}

std::string FormatExportLine(const std::vector<ExportColumn>& columns, const std::vector<std::string>& texts,
                             const TextExportSettings& settings) {
    std::string line;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!columns[i].Export) continue;
        const std::string& t = i < texts.size() ? texts[i] : std::string();
        if (!settings.Separator) {
            line += PadToWidth(t, columns[i].Width);
        } else {
            line += t;
            // The test looks at the place in the list, not at what is exported. With columns A, B,
            // C and C switched off, the line is "a;b;" with a separator at its end; with C
            // exported it has none there.
            if (i + 1 < columns.size()) line += *settings.Separator;
        }
    }
    return line;
}

std::string FormatExportTitle(const std::vector<ExportColumn>& columns, const TextExportSettings& settings) {
    std::vector<std::string> names;
    for (const ExportColumn& c : columns) names.push_back(c.Name);
    return cut(FormatExportLine(columns, names, settings), 255);
}

std::string ExportTextLines(Ttabele& table, const std::vector<ExportColumn>& columns,
                            const TextExportSettings& settings, std::size_t* points) {
    std::string out;
    std::size_t n = 0;
    if (settings.TitleLine) out += FormatExportTitle(columns, settings) + "\r\n";
    kavro::db::Table& p = table.Points;
    p.setIndex("moj");
    auto coordinate = [&](const char* name, int decimals) {
        const kavro::db::Field f = p.field(name);
        // Null and NoValue both give an empty text, so the marker 1e20 does not turn up as a
        // coordinate in the file.
        if (f.isNull()) return std::string();
        const double v = f.asFloat();
        return v >= kavro::store::NoValue ? std::string() : FloatToText(decimals, v);
    };
    for (p.first(); p.hasCurrent() && !p.eof(); p.next()) {
        if (!p["Ozn"].asBool()) continue;
        std::vector<std::string> texts;
        for (const ExportColumn& c : columns) {
            // A column that is not exported still adds an empty text, since FormatExportLine pairs
            // texts and columns by index.
            std::string t;
            if (c.Export) {
                switch (c.Kind) {
                    case ExportKind::Number: t = p["Numer"].asString(); break;
                    case ExportKind::Code: {
                        const kavro::db::Field k = p["Kod"];
                        if (!k.isNull()) t = table.GetCodeText(static_cast<std::int32_t>(k.asInteger()));
                        break;
                    }
                    case ExportKind::X: t = coordinate("x", settings.XYDecimals); break;
                    case ExportKind::Y: t = coordinate("y", settings.XYDecimals); break;
                    case ExportKind::H: t = coordinate("h", settings.HDecimals); break;
                    case ExportKind::OldNumber: t = p["snum"].asString(); break;
                    case ExportKind::Field:
                        // A column may name a field this table lacks; it then stays empty and the
                        // later columns keep their places.
                        if (p.hasField(c.Field)) {
                            const kavro::db::Field f = p.field(c.Field);
                            if (!f.isNull()) t = f.asString();
                        }
                        break;
                }
            }
            texts.push_back(std::move(t));
        }
        out += FormatExportLine(columns, texts, settings) + "\r\n";
        ++n;
    }
    if (points) *points = n;
    return out;
}

std::size_t WriteTextExport(Ttabele& table, const std::vector<ExportColumn>& columns,
                            const TextExportSettings& settings, const std::string& path) {
    std::size_t n = 0;
    // The whole text is built before the file is touched, so an error while reading the table
    // leaves an existing file as it was.
    const std::string text = ExportTextLines(table, columns, settings, &n);
    kavro::fs::writeFileAtomic(path, kavro::text::fromUtf8(text, kavro::text::CodePage::Cp1250));
    return n;
}

}  // namespace kavro::exchange
