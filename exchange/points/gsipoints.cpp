/*
 * Turns total-station files into point records, stores them in the point table and writes marked
 * points back as GSI. An import reads the whole file as bytes, parses it into a vector and lets
 * storeBatch pass the points one by one to the point store within a single edit. Coded import
 * first makes sure that the column "attr" exists, because a point's attribute is written there
 * after the point itself. An absent coordinate is NoValue, which the parsers here test with has()
 * before they keep a point. The command functions at the end turn file and database errors into
 * messages; the functions they call let them pass.
 */
#include "exchange/points/gsipoints.h"

#include <cmath>
#include <cstdio>

#include "core/edits/importlayers.h"
#include "core/edits/pointedits.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "devices/tachymetry/gsi.h"
#include "exchange/points/pointtext.h"
#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::exchange {

namespace {

// Value of the column "pomoc" that marks a helper point; MarkedPointsInOrder leaves such rows out
// of the export.
constexpr std::int32_t kHelperPoint = 2147483647;

// NoValue and anything above it count as absent. NaN does too, since its comparison is false.
bool has(double v) { return v < kavro::store::NoValue; }

std::string_view withoutStar(std::string_view line) {
    if (!line.empty() && line.front() == '*') line.remove_prefix(1);
    return line;
}

// The lines of a file as bytes: GSI words stand at byte positions, so only
// the texts taken out of them are decoded.
std::vector<std::string> rawLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        lines.emplace_back(bytes.substr(start, i - start));
        // CR LF counts as one break. Without this step each such line would be followed by an
        // empty one, and ParseCodedGsi would no longer find a code line directly after its point
        // line.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // A last line without a break is kept; a file that ends in a break gets no extra empty line.
    if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
    return lines;
}

std::string decoded(std::string_view bytes) { return kavro::text::decodeLegacyText(bytes); }

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

// ---- GSI -------------------------------------------------------------------

bool IsGsi16Line(std::string_view line) { return kavro::transfer::IsGsi16Line(line); }

// Only the first two characters of the marker are compared, so "81.." finds word 81 whatever
// follows the index. The first word with that index decides: if its data give no number, the
// result is NoValue and later words are not tried.
double GsiWordValue(std::string_view line, std::string_view marker) {
    const std::string_view wi = marker.substr(0, 2);
    for (const kavro::transfer::GsiWord& w : kavro::transfer::GsiWords(line)) {
        if (w.wi != wi) continue;
        const double v = kavro::transfer::GsiLength(w);
        return has(v) ? v : kavro::store::NoValue;
    }
    return kavro::store::NoValue;
}

std::vector<PointRecord> ParseGsiPoints(std::string_view bytes) {
    std::vector<PointRecord> out;
    for (const std::string& raw : rawLines(bytes)) {
        if (raw.empty()) continue;
        const std::string_view line = withoutStar(raw);
        if (!startsWith(line, "11")) continue;
        const auto words = kavro::transfer::GsiWords(line);
        if (words.empty()) continue;
        // The first word of the line holds the number. One character is always left, so "00000A12"
        // becomes "A12" and "00000000" becomes "0".
        std::string number = words.front().data;
        while (number.size() > 1 && number.front() == '0') number.erase(0, 1);
        PointRecord p;
        // Decoding comes before the cut because the limit counts characters, and one byte of code
        // page 1250 can become several in UTF-8.
        p.number = kavro::text::leftChars(decoded(number), PointRecord::NumberLength);
        p.Y = GsiWordValue(line, "81..");
        p.X = GsiWordValue(line, "82..");
        p.H = GsiWordValue(line, "83..");
        // H may be missing: the point is kept with NoValue as its height.
        if (p.number.empty() || !has(p.X) || !has(p.Y)) continue;
        out.push_back(std::move(p));
    }
    return out;
}

std::string StripAllLeadingZeros(std::string_view text) {
    while (!text.empty() && text.front() == '0') text.remove_prefix(1);
    return std::string(text);
}

// Walks the lines with the last code as running state. A code line belongs to the point line
// directly before it, and its code also holds for later points that have no code line of their
// own. Data "00123ABC" give the code number 123 and the attribute "123ABC".
std::vector<CodedGsiPoint> ParseCodedGsi(std::string_view bytes) {
    const std::vector<std::string> lines = rawLines(bytes);
    std::vector<CodedGsiPoint> out;
    std::string codeText, attribute;
    std::optional<int> codeNumber;
    auto dataOf = [](std::string_view line, bool longWords) {
        // The data start after six characters of word index and information and one sign:
        // "110001+00000A12" gives "00000A12". A line too short to hold data gives an empty text.
        return line.size() > 7 ? line.substr(7, longWords ? 16 : 8) : std::string_view();
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = withoutStar(lines[i]);
        if (!startsWith(line, "11")) continue;
        const bool longWords = IsGsi16Line(line);
        if (i + 1 < lines.size() && startsWith(withoutStar(lines[i + 1]), "41")) {
            // Moving i here consumes the code line, so the loop goes on with the line after it.
            const std::string_view codeLine = withoutStar(lines[++i]);
            std::string data = StripAllLeadingZeros(dataOf(codeLine, longWords));
            while (!data.empty() && data.back() == ' ') data.pop_back();
            // A code line of zeros or blanks only repeats the previous code text.
            if (data.empty()) data = codeText;
            if (data.size() >= 3) {
                const std::string first = data.substr(0, 3);
                bool digits = true;
                for (char c : first) digits = digits && c >= '0' && c <= '9';
                // The three characters were checked to be digits, so stoi cannot throw. Text that
                // does not begin with three digits clears the number but still serves as the
                // attribute.
                codeNumber = digits ? std::optional<int>(std::stoi(first)) : std::nullopt;
            }
            codeText = data;
            attribute = data;
        }
        // Unlike in ParseGsiPoints, a number of zeros only becomes empty here, and the point is
        // dropped below. The code read from its code line still applies to the points that follow.
        std::string number = StripAllLeadingZeros(dataOf(line, longWords));
        while (!number.empty() && number.back() == ' ') number.pop_back();
        CodedGsiPoint p;
        p.Point.number = kavro::text::leftChars(decoded(number), PointRecord::NumberLength);
        p.Point.Y = GsiWordValue(line, "81..");
        p.Point.X = GsiWordValue(line, "82..");
        p.Point.H = GsiWordValue(line, "83..");
        if (p.Point.number.empty() || !has(p.Point.X) || !has(p.Point.Y)) continue;
        p.CodeNumber = codeNumber;
        // 25 characters is the width of the column "attr" that AddAttributeColumn creates.
        p.Attribute = kavro::text::leftChars(decoded(attribute), 25);
        out.push_back(std::move(p));
    }
    return out;
}

// ---- Topcon ----------------------------------------------------------------

std::string NextCommaField(std::string& rest) {
    const std::size_t comma = rest.find(',');
    std::string field;
    if (comma == std::string::npos) {
        field = std::move(rest);
        // A moved-from string has no defined content, so it is cleared to make further calls
        // return empty fields.
        rest.clear();
        return field;
    }
    field = rest.substr(0, comma);
    // The field is copied before rest is shortened: "12, 5.5,7" returns "12" and leaves "5.5,7".
    std::size_t b = comma + 1;
    while (b < rest.size() && rest[b] == ' ') ++b;
    rest.erase(0, b);
    return field;
}

std::vector<PointRecord> ReadTopconSssLines(std::string_view bytes) {
    std::vector<PointRecord> out;
    for (const std::string& line : SplitTextLines(bytes)) {
        // Lines under four bytes are skipped before any field is taken.
        if (line.size() < 4) continue;
        std::string rest = line;
        PointRecord p;
        p.number = kavro::text::leftChars(NextCommaField(rest), PointRecord::NumberLength);
        p.X = ParseDecimal(NextCommaField(rest));
        p.Y = ParseDecimal(NextCommaField(rest));
        p.H = ParseDecimal(NextCommaField(rest));
        if (has(p.X) && has(p.Y)) out.push_back(std::move(p));
    }
    return out;
}

// ---- Table -----------------------------------------------------------------

namespace {

// Shared frame of both store functions: opens the batch, calls each(store, i) in order and ends
// the batch on every path. Each may throw; the exception goes on to the caller and the edit is
// then not committed.
template <class Each>
PointImportResult storeBatch(std::size_t count, Ttabele& table, const PointStoreHooks& hooks, Each each) {
    PointImportResult result;
    result.Read = count;
    PointStoreSession store;
    store.Hooks = hooks;
    BeginPointStore(store);
    // The points with what is written to them after: one edit (a store
    // batch left open was ended above).
    kavro::edits::PointMapScope edit(table);
    try {
        for (std::size_t i = 0; i < count; ++i) {
            each(store, i);
            // Counted before the stop is tested, so a stop during the third point gives Stored 3
            // and Aborted true.
            ++result.Stored;
            if (store.StoreAborted) {
                result.Aborted = true;
                break;
            }
        }
    } catch (...) {
        try {
            EndPointStore(store, &table);
        } catch (...) {
        }
        throw;
    }
    EndPointStore(store, &table);
    // A stop by the user also comes here, so the points stored before it are committed.
    edit.commit();
    return result;
}

}  // namespace

PointImportResult StorePoints(const std::vector<PointRecord>& points, Ttabele& table, const PointStoreHooks& hooks) {
    return storeBatch(points.size(), table, hooks,
                      [&](PointStoreSession& s, std::size_t i) { StorePoint(s, points[i], nullptr, &table); });
}

bool AddAttributeColumn(Ttabele& table) {
    if (table.Points.hasField("attr")) return false;
    // The field handles are reset and the table is closed before its structure is altered through
    // a separate query.
    table.PointFields = {};
    table.Points.close();
    try {
        kavro::db::Query q(table.ProjectFolder());
        q.exec("ALTER TABLE " + kavro::db::quoteTableName(kavro::fs::fileName(table.PointTablePath())) + " ADD " +
               kavro::db::quoteIdentifier("attr") + " CHAR(25)");
    } catch (...) {
        // The caller goes on using the table after a failed ALTER TABLE, so it is reopened before
        // the error is passed on.
        table.ReopenPointTable();
        throw;
    }
    table.ReopenPointTable();
    return true;
}

PointImportResult StoreCodedPoints(const std::vector<CodedGsiPoint>& points, Ttabele& table,
                                   const PointStoreHooks& hooks) {
    // Looked up once for the whole batch, so the column must be added before this call; without it
    // the points are stored and their attributes dropped.
    const bool withAttribute = table.Points.hasField("attr");
    return storeBatch(points.size(), table, hooks, [&](PointStoreSession& s, std::size_t i) {
        const CodedGsiPoint& c = points[i];
        PointRecord r = c.Point;
        r.code.clear();
        if (c.CodeNumber) {
            const std::int32_t id = table.FindCodeId(std::to_string(*c.CodeNumber));
            if (id >= 0) r.code = table.GetCodeText(id);
        }
        // Clears the id left by the previous point. If StorePoint sets none, the test below sees
        // -1 and the attribute is not written to the wrong point.
        table.LastPointId = -1;
        StorePoint(s, r, nullptr, &table);
        if (s.StoreAborted || table.LastPointId < 0 || !withAttribute) return;
        const kavro::edits::PointCell attribute{"attr", kavro::db::Value(c.Attribute)};
        kavro::edits::SetPointCells(table, table.LastPointId, {&attribute, 1});
    });
}

// Moves the table's own cursor through all rows, so a caller loses its current row.
std::vector<PointRecord> MarkedPointsInOrder(Ttabele& table) {
    std::vector<PointRecord> out;
    kavro::db::Table& t = table.Points;
    for (t.first(); t.hasCurrent() && !t.eof(); t.next()) {
        if (!t["Ozn"].asBool()) continue;
        const kavro::db::Field pomoc = t["pomoc"];
        if (!pomoc.isNull() && pomoc.asInteger() == kHelperPoint) continue;
        // A null coordinate becomes NoValue instead of a number, so it is not exported as a real
        // position.
        auto value = [&](const char* name) {
            const kavro::db::Field f = t.field(name);
            return f.isNull() ? kavro::store::NoValue : f.asFloat();
        };
        PointRecord r;
        r.number = t["Numer"].asString();
        r.X = value("x");
        r.Y = value("y");
        r.H = value("h");
        out.push_back(std::move(r));
    }
    t.first();
    return out;
}

std::string FormatGsiFile(const std::vector<PointRecord>& points, bool longWords, std::vector<std::string>* refused) {
    std::string out;
    std::size_t n = 0;
    for (const PointRecord& p : points) {
        // The block number counts written lines, not points: if the second of three points is
        // refused, the other two get blocks 1 and 2 without a gap.
        const auto line = longWords ? FormatGsiLine16(p, GsiBlockNumber(n + 1)) : FormatGsiLine8(p, GsiBlockNumber(n + 1));
        if (!line) {
            if (refused) refused->push_back(p.number + ": " + GsiRefusal(p, longWords));
            continue;
        }
        out += *line;
        ++n;
    }
    return out;
}

// ---- Commands --------------------------------------------------------------

namespace {

std::string listed(const std::vector<std::string>& lines) {
    std::string out;
    std::size_t n = 0;
    for (const std::string& l : lines) {
        // Keeps a message box readable: 25 lines give the first 20 and then "... (25)", the total.
        if (++n > 20) {
            out += "\n... (" + std::to_string(lines.size()) + ")";
            break;
        }
        out += "\n" + l;
    }
    return out;
}

}  // namespace

std::optional<PointImportResult> ImportPointFile(const std::string& path, PointFileKind kind, Ttabele& table,
                                                 const PointStoreHooks& hooks) {
    std::optional<std::string> bytes;
    try {
        bytes = kavro::fs::readFile(path);
    } catch (const kavro::fs::FsError&) {
    }
    if (!bytes) {
        kavro::ui::showError("Błąd odczytu pliku " + path);
        return std::nullopt;
    }
    std::vector<PointRecord> points;
    switch (kind) {
        case PointFileKind::Gsi: points = ParseGsiPoints(*bytes); break;
        case PointFileKind::TopconGts: points = ParseTopconGts(*bytes); break;
        case PointFileKind::TopconSss: points = ReadTopconSssLines(*bytes); break;
    }
    try {
        // A file without points is no error: the result has Read 0, not nullopt. Only database
        // errors are caught here.
        return StorePoints(points, table, hooks);
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError("Błąd zapisu punktów z pliku " + path + ": " + e.message());
        return std::nullopt;
    }
}

std::optional<std::size_t> ExportPointsToGsi(Ttabele& table, const std::string& path, bool longWords) {
    const std::vector<PointRecord> points = MarkedPointsInOrder(table);
    if (points.empty()) {
        kavro::ui::showInformation("Brak zaznaczonych punktów");
        return std::nullopt;
    }
    std::vector<std::string> refused;
    // The first pass also finds the points that do not fit. After the answer No these bytes are
    // written as they are, since the refused points are already missing from them.
    std::string bytes = FormatGsiFile(points, longWords, &refused);
    if (!refused.empty() && !longWords) {
        const kavro::ui::Button answer = kavro::ui::askYesNoCancel(
            "Tych punktów nie można zapisać w formacie 8 znakowym:" + listed(refused) +
                "\n\nZapisać plik w formacie 16 znakowym?\n(Nie: zapis w formacie 8 znakowym bez tych punktów)",
            "Format 8 znakowy");
        if (answer == kavro::ui::Button::Cancel) return std::nullopt;
        if (answer == kavro::ui::Button::Yes) {
            // The list must hold the refusals of the second pass alone, because the count below is
            // taken from it. With 10 points, 2 refused in 8 characters and none in 16, keeping the
            // old entries would give 8 instead of 10.
            refused.clear();
            bytes = FormatGsiFile(points, true, &refused);
        }
    }
    if (!refused.empty() && longWords) kavro::ui::showWarning("Pominięto punkty:" + listed(refused));
    const std::size_t written = points.size() - refused.size();
    // Returns before the file is touched, so an existing file keeps its content when no point
    // fits.
    if (written == 0) return std::nullopt;
    try {
        kavro::fs::writeFileAtomic(path, bytes);
    } catch (const kavro::fs::FsError& e) {
        kavro::ui::showError("Błąd zapisu pliku " + path + ": " + e.what());
        return std::nullopt;
    }
    return written;
}

std::optional<CodedImportResult> ImportCodedGsiFiles(const std::vector<std::string>& paths, Ttabele& table,
                                                     const PointStoreHooks& hooks,
                                                     const std::function<void(std::size_t)>& progress) {
    CodedImportResult result;
    try {
        result.ColumnAdded = AddAttributeColumn(table);
    } catch (const kavro::db::DbError&) {
        kavro::ui::showError("Błąd w czasie zakładania pola \"ATTR\"");
        return std::nullopt;
    }
    for (const std::string& path : paths) {
        std::optional<std::string> bytes;
        try {
            bytes = kavro::fs::readFile(path);
        } catch (const kavro::fs::FsError&) {
        }
        if (!bytes) {
            kavro::ui::showError("Błąd odczytu pliku " + path);
            // The first file that fails ends the run. Files imported before it stay in the table
            // and in the counts: if the second of three fails, Files is 1 and the third is not
            // tried. The result is still returned, so the caller learns that the column was added.
            break;
        }
        try {
            result.Stored += StoreCodedPoints(ParseCodedGsi(*bytes), table, hooks).Stored;
        } catch (const kavro::db::DbError& e) {
            kavro::ui::showError("Błąd zapisu punktów z pliku " + path + ": " + e.message());
            break;
        }
        ++result.Files;
        if (progress) progress(result.Files);
    }
    return result;
}

}  // namespace kavro::exchange
