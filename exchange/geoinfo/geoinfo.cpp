/*
 * Reads Geo-Info point files line by line into the point table and sends object lists to
 * ImportObjectList, choosing by the file's extension. ImportGeoInfoObjects opens one edit over all
 * the files and commits it only after the last one has succeeded. ImportGeoInfoPoints can also be
 * called alone: it parses the raw bytes, collects the points in memory and stores them in a single
 * call. Only the code and the number are turned into UTF-8, since the separators and the digits
 * are plain ASCII.
 */
#include "exchange/geoinfo/geoinfo.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "core/datasets/objectlist.h"
#include "core/edits/drawingimport.h"
#include "core/edits/pointedits.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::exchange::geoinfo {

namespace {

// The same mark as the defaults of GeoInfoPointLine, so a coordinate never set and one not read
// look alike to later code.
constexpr double kNoValue = 1e20;

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The text before the next ";" and `rest` after it; nullopt (rest emptied)
// when no ";" follows.
std::optional<std::string_view> nextField(std::string_view& rest) {
    const std::size_t semi = rest.find(';');
    // Text with no ";" after it is dropped, not returned. In "K;12;100.5;200;7" X is 100.5 and Y
    // is 200, but H stays 1e20 and Unread stays 0, as the "7" has no closing ";".
    if (semi == std::string_view::npos) {
        rest = {};
        return std::nullopt;
    }
    const std::string_view field = rest.substr(0, semi);
    rest.remove_prefix(semi + 1);
    return field;
}

// A coordinate field: 1e20 when missing or no number; `unread` counts text
// that is no number.
double coordinate(const std::optional<std::string_view>& field, int& unread) {
    if (!field) return kNoValue;
    const std::string_view s = trimBlanks(*field);
    if (s.empty()) return kNoValue;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    // std::from_chars takes a minus sign but no plus sign, so the plus is stepped over.
    if (*first == '+') ++first;
    double v = 0;
    const auto r = std::from_chars(first, last, v);
    // The whole field must be used up: "12,5" stops at the comma and counts as unread. The finite
    // test is needed because from_chars also accepts "inf" and "nan".
    if (r.ec != std::errc{} || r.ptr != last || !std::isfinite(v)) {
        ++unread;
        return kNoValue;
    }
    return v;
}

std::string fromFile(std::string_view bytes) { return kavro::text::toUtf8(bytes, kavro::text::CodePage::Cp852); }

}  // namespace

GeoInfoPointLine ParseGeoInfoPointLine(std::string_view line) {
    GeoInfoPointLine out;
    std::string_view rest = line;
    const std::size_t semi = rest.find(';');
    // A line with no ";" is all code, and the other fields stay missing. Unlike the number, the
    // code is not trimmed.
    out.Code = std::string(rest.substr(0, semi));
    rest = semi == std::string_view::npos ? std::string_view{} : rest.substr(semi + 1);
    if (const auto number = nextField(rest)) out.Number = std::string(trimBlanks(*number));
    out.X = coordinate(nextField(rest), out.Unread);
    out.Y = coordinate(nextField(rest), out.Unread);
    out.H = coordinate(nextField(rest), out.Unread);
    return out;
}

char GeoInfoFileKind(const std::string& fileName, bool withMap) {
    const std::size_t dot = fileName.rfind('.');
    const std::size_t slash = fileName.find_last_of('/');
    // A point in a folder name is no extension: "a.b/file" gives 0. Only three characters after
    // the last point count, so "x.wsp1" is 'w', and a mixed "Wsp" matches neither spelling.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return 0;
    const std::string ext = fileName.substr(dot + 1, 3);
    const auto is = [&](const char* lower, const char* upper) { return ext == lower || ext == upper; };
    if (is("wsp", "WSP")) return 'w';
    if (!withMap) return 0;
    if (is("dzi", "DZI")) return 'd';
    if (is("uzy", "UZY")) return 'u';
    if (is("bud", "BUD")) return 'b';
    if (is("inn", "INN")) return 'i';
    return 0;
}

GeoInfoFilter GeoInfoFileFilter(bool withMap) {
    if (!withMap) return {"Współrzędne Geo-Info ", {"*.WSP", "*.wsp"}};
    return {"Obiekty Geo-Info ", {"*.WSP", "*.DZI", "*.UZY", "*.BUD", "*.INN", "*.wsp", "*.dzi", "*.uzy", "*.bud", "*.inn"}};
}

GeoInfoPointsResult ImportGeoInfoPoints(Ttabele& table, const std::string& fileName) {
    GeoInfoPointsResult result;
    std::optional<std::string> text;
    try {
        text = kavro::fs::readFile(fileName);
    } catch (const kavro::fs::FsError&) {
    }
    if (!text) {
        kavro::ui::showError("Nie można odczytać pliku " + fileName + ". Import przerwany, nic nie zapisano.");
        return result;
    }
    std::vector<kavro::edits::DrawingPoint> points;
    std::string_view rest = *text;
    while (!rest.empty()) {
        std::size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
        // Must come before the empty test, or a blank line ending in "\r\n" would be taken for a
        // point line.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const GeoInfoPointLine p = ParseGeoInfoPointLine(line);
        ++result.Lines;
        if (p.Unread > 0) ++result.LinesWithUnread;
        points.push_back({fromFile(p.Number), table.FindCodeId(fromFile(p.Code)), p.X, p.Y, p.H});
    }
    try {
        result.Added = kavro::edits::StoreListedPoints(table, points);
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError("Plik " + fileName + ": " + e.message() + ". Import przerwany, nic nie zapisano.");
        // A fresh result is returned so that the lines counted above are not reported for an
        // import that stored nothing.
        return GeoInfoPointsResult{};
    }
    result.Imported = true;
    if (result.LinesWithUnread > 0)
        kavro::ui::showWarning("Plik " + fileName + ": w " + std::to_string(result.LinesWithUnread) +
                               " wierszach nie odczytano X, Y lub H (np. przecinek zamiast kropki); punkty zapisano "
                               "bez tych wartości.");
    return result;
}

int ImportGeoInfoObjects(Ttabele& table, const std::vector<std::string>& fileNames) {
    const bool withMap = table.HasMapTables();
    int imported = 0;
    try {
        // Every file in one edit: the files before one that fails go back
        // with it.
        kavro::edits::PointMapScope edit(table);
        for (const std::string& name : fileNames) {
            // Without map tables only point files have a kind. Names of no kind are passed over
            // without an error, so a return of 0 can also mean that no name matched.
            const char kind = GeoInfoFileKind(name, withMap);
            if (kind == 0) continue;
            const bool ok = kind == 'w' ? ImportGeoInfoPoints(table, name).Imported
                                        : ImportObjectList(table, name, kind).Imported;
            // Leaves the scope without commit, so the files counted so far are given up too.
            if (!ok) return 0;
            ++imported;
        }
        edit.commit();
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message() + ". Import przerwany, nic nie zapisano.");
        return 0;
    }
    return imported;
}

}  // namespace kavro::exchange::geoinfo
