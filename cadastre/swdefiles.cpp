/*
 * Builds the centroid files of one task and parses such files back. WriteCentroidFiles is the way
 * in for writing: it takes the paths, the INI values and the centroid table, lets the text
 * functions build UTF-8 strings and hands these to WriteCp1250File. For reading, the bytes that
 * ReadCentroidFile returns go to a Parse function, which decodes them and cuts them into lines and
 * fields. The parsers go by the line positions, field positions and tags that the text functions
 * put out, so a change to a layout has to be made on both sides.
 */
#include "cadastre/swdefiles.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "cadastre/swdetasks.h"
#include "platform/db/table.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"

namespace kavro::swde {

namespace {

constexpr const char* kCrLf = "\r\n";

void line(std::string& out, std::string_view text) {
    out += text;
    out += kCrLf;
}

// The lines of a text, without their CR LF or LF.
std::vector<std::string_view> linesOf(std::string_view text) {
    // The views point into the caller's text, which must outlive them. An empty line still gives
    // an entry, so line numbers stay true for ParseGeo, while the line end closing the text adds
    // none: "a\r\nb\r\n" gives two lines.
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const std::size_t at = text.find('\n');
        std::string_view l = text.substr(0, at);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        out.push_back(l);
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + 1);
    }
    return out;
}

// A real with a point, blanks around it allowed.
bool readReal(std::string_view s, double& v) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    if (s.empty()) return false;
    // The whole field must be a number: "12.5m" fails because r.ptr stops at the "m", and "12,5"
    // at the comma. isfinite turns away "inf" and "nan", which from_chars accepts. After a false
    // return v may already hold the part that was read.
    const char* end = s.data() + s.size();
    const auto r = std::from_chars(s.data(), end, v);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(v);
}

// The fields of a line: split at TABs when it holds one, else at runs of blanks.
std::vector<std::string> fieldsOf(std::string_view l) {
    // One TAB anywhere makes TAB the separator, so blanks inside the fields of a CTD line as
    // CtdText writes it do not split them.
    const char sep = l.find('\t') != std::string_view::npos ? '\t' : ' ';
    std::vector<std::string> out;
    std::string rest(l);
    out.push_back(NextToken(rest, sep));
    const auto strip = [](std::string& s) {
        std::size_t b = 0, e = s.size();
        while (b < e && s[b] == ' ') ++b;
        while (b < e && s[b] == '\t') ++b;
        while (e > b && s[e - 1] == ' ') --e;
        while (e > b && s[e - 1] == '\t') --e;
        s = s.substr(b, e - b);
    };
    strip(rest);
    // The loop ends because NextToken shortens rest. Empty fields after the first are dropped, so
    // later ones move left; the first is kept even when empty, as callers take it by position.
    while (!rest.empty()) {
        std::string f = NextToken(rest, sep);
        strip(rest);
        if (!f.empty()) out.push_back(std::move(f));
    }
    return out;
}

// "district.number" split at its last "."; false without one.
bool splitIdentifier(std::string_view id, CentroidRecord& r) {
    // The last point counts because the district holds points itself: "0001.AR_5.12/3" gives
    // District "0001.AR_5" and Number "12/3".
    const std::size_t dot = id.rfind('.');
    if (dot == std::string_view::npos) return false;
    r.District = std::string(id.substr(0, dot));
    r.Number = std::string(id.substr(dot + 1));
    return true;
}

std::vector<std::string_view> commaFields(std::string_view l) {
    // Empty fields are kept, unlike in fieldsOf, because SWDE fields go by position:
    // "P,G,5.00,6.00,;" gives five, with the coordinates at 2 and 3. The result has at least one
    // field, and its views last as long as the text behind l.
    std::vector<std::string_view> out;
    for (;;) {
        const std::size_t at = l.find(',');
        out.push_back(l.substr(0, at));
        if (at == std::string_view::npos) return out;
        l.remove_prefix(at + 1);
    }
}

}  // namespace

std::string TimestampText(const Timestamp& t) {
    return std::to_string(t.Year) + "." + std::to_string(t.Month) + "." + std::to_string(t.Day) + "-" +
           std::to_string(t.Hour) + ":" + std::to_string(t.Minute) + ":" + std::to_string(t.Second);
}

std::string Fixed2(double v) {
    char buf[64];
    // to_chars ignores the locale; a decimal comma would split the comma-separated P line of
    // SwdeText into wrong fields.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    return std::string(buf, r.ptr);
}

GeoData GeoDataOf(TBigIniFile& ini, const std::string& task, int taskIndex) {
    GeoData g;
    g.SystemCode = CoordinateSystemCode(ReadMetryka(ini, task).Cb);
    // Task 3 has its district name under the key "3o", so taskIndex must be the number the task
    // bears in the list.
    g.DistrictName = ini.ReadString("Zadania", std::to_string(taskIndex) + "o", "");
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i + 1);
        g.Corner[i] = ini.ReadString(task, "x" + n, "") + " " + ini.ReadString(task, "y" + n, "");
    }
    return g;
}

std::string GeoText(const std::string& task, const GeoData& geo) {
    std::string out;
    line(out, task + ".tif");
    line(out, geo.SystemCode);
    line(out, task);
    line(out, geo.DistrictName);
    // The corners go round the sheet, 1, 3, 4, 2, and not by number. ParseGeo counts on it: line
    // index 5 is corner 3 and index 7 corner 2, the two ends of a diagonal.
    line(out, geo.Corner[0]);
    line(out, geo.Corner[2]);
    line(out, geo.Corner[3]);
    line(out, geo.Corner[1]);
    return out;
}

std::string SwdeText(const std::string& task, const std::vector<Centroid>& centroids, bool geoInfo,
                     const Timestamp& stamp) {
    std::string out;
    line(out, "SWDE.w.2.00.(C) GUGiK 2000;");
    line(out, "SN;");
    if (geoInfo) {
        for (const char* l : {"  NS, TR, ", "  NS, TO, ", "  NS, ZN, GEO-INFO", "  NS, ZR, 2000", "  NS, UX, ",
                              "  NS, OS, ", "  NS, NX, ", "  NS, NY, ", "  NS, NZ, ", "  NS, UH, ", "  NS, HZ, "})
            line(out, l);
    } else {
        line(out, "C;");
        line(out, "NS, ZD, Zapis reprezentacji centroidów w formacie SWDE");
    }
    line(out, "SX;");
    for (const char* l : {"SP;", "  C;", "B, G5DTU, DH, ;", "B, G5DTW, DH, ;", "B, G5IDD, ZN, ;", "SX;", "ST;", "C;",
                          "TD,  G5GRP_DZE, RP;", "TP, G5IDD;", "TP, G5DTW;", "TP, G5DTU;", "X;", "SX;", "SO;", "C;"})
        line(out, l);
    const std::string when = TimestampText(stamp);
    // One record per centroid, from RP to X. ParseSwde takes the identifier from the fourth field
    // of the G5IDD line and the point from the third and fourth of the P line; it does not use the
    // number in the RP line.
    for (const Centroid& c : centroids) {
        line(out, "RP, ,G5GRP_DZE," + c.Number + ",,11;");
        line(out, "P,G, " + Fixed2(c.X) + "," + Fixed2(c.Y) + ",;");
        line(out, "D,G5IDD,D, " + task + "." + c.Parcel);
        line(out, "D,G5DTW,D, " + when);
        line(out, "D,G5DTU,D, " + when);
        line(out, "X;");
    }
    line(out, "SX;");
    line(out, "SWDEX;");
    return out;
}

std::string CtdText(const std::string& task, const std::string& systemCode, const std::vector<Centroid>& centroids) {
    std::string out;
    // The system code fills the first line, which ParseCtd skips unread.
    line(out, systemCode);
    for (const Centroid& c : centroids) line(out, task + "." + c.Parcel + "\t" + Fixed2(c.X) + "\t" + Fixed2(c.Y));
    return out;
}

std::vector<Centroid> ReadCentroidSet(const std::string& path) {
    db::Table t = db::Table::open(path, db::OpenMode::ReadOnly);
    const int numer = t.fieldIndex("numer"), x = t.fieldIndex("x"), y = t.fieldIndex("y"),
              parcel = t.fieldIndex("nr_dzialki");
    t.setIndex("");
    std::vector<Centroid> out;
    // A column the table lacks (index below 0) or a null value reads as empty text or 0.0, so an
    // incomplete row still gives a centroid and is not left out.
    const auto text = [&](int f) { return f < 0 || t.field(f).isNull() ? std::string() : t.field(f).asString(); };
    const auto real = [&](int f) { return f < 0 || t.field(f).isNull() ? 0.0 : t.field(f).asFloat(); };
    for (t.first(); t.hasCurrent() && !t.eof(); t.next()) out.push_back({text(numer), real(x), real(y), text(parcel)});
    return out;
}

TaskFiles TaskFilesOf(const std::string& projectDir, const std::string& task) {
    // Only puts paths together and touches no disk. The centroid set lies in the task's own .map
    // folder, not in Folder with the files written.
    TaskFiles f;
    f.Folder = projectDir + "/SWDE";
    f.Geo = f.Folder + "/" + task + ".GEO";
    f.Swde = f.Folder + "/" + task + ".SWDE";
    f.Ctd = f.Folder + "/" + task + ".ctd";
    f.CentroidSet = projectDir + "/" + TaskTableName(task) + ".map/2.db";
    return f;
}

void WriteCp1250File(const std::string& path, const std::string& utf8) {
    const std::string bytes = text::fromUtf8(utf8, text::CodePage::Cp1250);
    // Binary mode keeps the CR LF of the text as they are on every platform.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the one test after it catches a failed open,
    // write or flush. An exception here can leave a shortened file behind.
    out.close();
    if (!out) throw std::runtime_error("Błąd zapisu pliku " + path);
}

WrittenFiles WriteCentroidFiles(const std::string& projectDir, const std::string& task, int taskIndex,
                                bool geoInfo, const Timestamp& stamp) {
    // The name is checked first because it goes into file names and serves as an INI section
    // below.
    if (!IsTaskIdentifier(task)) throw std::runtime_error("Niewłaściwa nazwa zadania " + task);
    const TaskFiles f = TaskFilesOf(projectDir, task);
    std::error_code ec;
    std::filesystem::create_directories(f.Folder, ec);
    if (ec) throw std::runtime_error("Błąd tworzenia katalogu " + f.Folder);
    GeoData geo;
    {
        // The block ends the life of the ini object before the first file is written; only the
        // copied values in geo go on.
        TBigIniFile ini(SwdIniPath(projectDir));
        geo = GeoDataOf(ini, task, taskIndex);
    }
    // GEO needs no centroids and is written before the set is looked for, so a task without one
    // still gets its GEO file.
    WriteCp1250File(f.Geo, GeoText(task, geo));
    WrittenFiles w;
    if (!db::tableExists(f.CentroidSet)) {
        w.Messages = {"Brak zbioru danych centroidow!", "Brak zbioru danych centroidow!"};
        return w;
    }
    const std::vector<Centroid> centroids = ReadCentroidSet(f.CentroidSet);
    WriteCp1250File(f.Swde, SwdeText(task, centroids, geoInfo, stamp));
    w.Swde = true;
    WriteCp1250File(f.Ctd, CtdText(task, geo.SystemCode, centroids));
    w.Ctd = true;
    return w;
}

// ----------------------------------------------------------------- readers

GeoFile ParseGeo(std::string_view bytes) {
    const std::string text = text::decodeLegacyText(bytes);
    const std::vector<std::string_view> l = linesOf(text);
    // A line past the end reads as empty, so a short file gives empty names and no corners instead
    // of an error.
    const auto at = [&](std::size_t i) { return i < l.size() ? std::string(l[i]) : std::string(); };
    GeoFile g;
    g.Raster = at(0);
    g.District = at(2);
    g.DistrictName = at(3);
    const auto pair = [&](std::size_t i, double& a, double& b) {
        const std::vector<std::string> f = fieldsOf(at(i));
        return f.size() >= 2 && readReal(f[0], a) && readReal(f[1], b);
    };
    // Two opposite corners give all four edges: index 5 (upper-left) holds north and west, index 7
    // (lower-right) south and east. Indexes 4 and 6 would only repeat them.
    g.HasCorners = pair(5, g.X1, g.Y1) && pair(7, g.X2, g.Y2);
    // pair may have filled some values before it failed; the reset keeps half-read corners from
    // getting out.
    if (!g.HasCorners) g.X1 = g.Y1 = g.X2 = g.Y2 = 0;
    return g;
}

std::vector<CentroidRecord> ParseCtd(std::string_view bytes) {
    const std::string text = text::decodeLegacyText(bytes);
    const std::vector<std::string_view> l = linesOf(text);
    std::vector<CentroidRecord> out;
    for (std::size_t i = 1; i < l.size(); ++i) {
        const std::vector<std::string> f = fieldsOf(l[i]);
        CentroidRecord r;
        // A line with too few fields, no point in its identifier or a bad number is skipped, and
        // the rest of the file is still read.
        if (f.size() < 3 || !splitIdentifier(f[0], r) || !readReal(f[1], r.X) || !readReal(f[2], r.Y)) continue;
        const std::size_t ar = r.District.find("AR_");
        if (ar != std::string::npos) {
            const char* b = r.District.data() + ar + 3;
            // Reading stops at the first character that is no digit: "AR_5.2" gives sheet 5. With
            // no number after "AR_" Sheet stays 0.
            std::from_chars(b, r.District.data() + r.District.size(), r.Sheet);
        }
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<CentroidRecord> ParseSwde(std::string_view bytes) {
    const std::string text = text::decodeLegacyText(bytes);
    std::vector<CentroidRecord> out;
    bool inRecord = false, hasId = false, hasXY = false;
    CentroidRecord r;
    for (std::string_view raw : linesOf(text)) {
        // Blanks and TABs go first, so "D, G5IDD, D, ..." and "D,G5IDD,D,..." meet the same tests.
        std::string l;
        for (char c : raw)
            if (c != ' ' && c != '\t') l += c;
        // The comma matters: the header line "TD,G5GRP_DZE,RP;" must not open a record. A new RP
        // also drops a record that no X line has closed.
        if (l.find("RP,") != std::string::npos) {
            inRecord = true;
            hasId = false;
            hasXY = false;
            r = {};
            continue;
        }
        // Header lines are passed over here; "TP,G5IDD;" would otherwise match the "P,G" test
        // below.
        if (!inRecord) continue;
        if (l.find("D,G5IDD") != std::string::npos) {
            const std::vector<std::string_view> f = commaFields(l);
            if (f.size() >= 4 && splitIdentifier(f[3], r)) hasId = true;
        } else if (l.find("P,G") != std::string::npos) {
            const std::vector<std::string_view> f = commaFields(l);
            double x = 0, y = 0;
            // Both numbers are read into locals, so a line with one bad value leaves r as it was.
            if (f.size() >= 4 && readReal(f[2], x) && readReal(f[3], y)) r.X = x, r.Y = y, hasXY = true;
        } else if (!l.empty() && (l[0] == 'X' || l[0] == 'x')) {
            // A centroid without its point is none.
            if (hasId && hasXY) out.push_back(r);
            inRecord = false;
        }
    }
    return out;
}

std::string ReadCentroidFile(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) throw std::runtime_error("Nie można otworzyć pliku " + path);
    // Tested before the buffer is allocated; a file of exactly the limit passes.
    if (size > kMaxCentroidFileBytes) throw std::runtime_error("Za duży plik " + path);
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank since its size was taken gives a short read, which sets the stream's fail
    // state and ends here. An empty file gives an empty string.
    if (!in) throw std::runtime_error("Błąd odczytu pliku " + path);
    return bytes;
}

}  // namespace kavro::swde
