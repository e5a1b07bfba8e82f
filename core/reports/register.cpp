/*
 * Files reports in a project's database table, one row for each, with the RTF held as raw deflate
 * data. Saving converts the temporary markup file to RTF, compresses it, adds the row in a
 * transaction, and tells the listeners its Id once the table is closed. The group number can be
 * worked out from the report's title, and the coordinate system label comes from the options.
 * EnsureReportRegistry has to run before the table is opened, as it creates the table or adds a
 * field that an existing one lacks. The list of listeners is shared by the whole process.
 */
#include "core/reports/register.h"

#include <zlib.h>

#include <ctime>
#include <map>
#include <stdexcept>

#include "core/reports/markup.h"
#include "core/reports/rtfconvert.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/ui/ui.h"
#include "settings/options.h"

namespace {

namespace db = kavro::db;

// The position is the group number, and that number is what the grupa field stores, so moving an
// entry would change the meaning of rows already filed. The order also decides matches by title:
// "NIWELACJA PRECYZYJNA" (16) has to stand before "NIWELACJA" (24), which it contains.
const char* const kGroupTitles[50] = {
    "INNE",
    "DŁUGOŚĆ I AZYMUT",
    "OBLICZENIE KĄTA ZE WSPÓŁRZĘDNYCH",
    "PODZIAŁ OBIEKTU",
    "PROJEKTOWANIE TRAS",
    "PRZEMIESZCZENIA PIONOWE",
    "OBLICZENIE OBJĘTOŚCI",
    "SUWNICE",
    "OBIEKT",
    "PRZEKROJE - obliczenie powierzchni",
    "WPASOWANIE RASTRA",
    "OKRĄG PRZEZ 3 PUNKTY",
    "PRZECIĘCIE DWÓCH OKRĘGÓW",
    "PRZECIĘCIE PROSTEJ Z OKRĘGIEM",
    "PRZECIĘCIE Z RAMKĄ SEKCYJNĄ",
    "PRZECIĘCIE PROSTYCH",
    "NIWELACJA PRECYZYJNA",
    "WYKAZ POWIERZCHNI",
    "OBLICZENIE POWIERZCHNI",
    "WYRÓWNANIE DO POWIERZCHNI",
    "RÓŻNICE MIĘDZY POW. EWIDENCYJNĄ A RZECZYWISTĄ",
    "RÓŻNICE MIĘDZY POW. EWIDENCYJNĄ A GEODEZYJNĄ",
    "OBLICZENIE OBJĘTOŚCI Z PRZEKROJÓW PIONOWYCH",
    "PRZEKROJE",
    "NIWELACJA",
    "ROZLICZENIE UŻYTKÓW W DZIAŁKACH",
    "DOMIARY -> WSPÓŁRZĘDNE",
    "MIARY BIEGUNOWE -> WSPÓŁRZĘDNE",
    "WSPÓŁRZĘDNE -> MIARY BIEGUNOWE",
    "WSPÓŁRZĘDNE -> DOMIARY",
    "WCIĘCIE LINIOWE",
    "WCIĘCIE KĄTOWE W PRZÓD",
    "WCIĘCIE WSTECZ",
    "WCIĘCIE Z WYRÓWNANIEM",
    "WCIĘCIE KOMBINOWANE - KIERUNKOWO LINIOWE",
    "PRZESTRZENNE WCIĘCIE W PRZÓD",
    "WYKAZ WSPÓŁRZĘDNYCH",
    "POMIAR KĄTÓW METODĄ KIERUNKOWĄ",
    "DZIENNIKI POMIAROWE",
    "CIĄG DWUSTRONNIE NAWIĄZANY",
    "CIĄG ZAMKNIĘTY",
    "CIĄG WISZĄCY",
    "CIĄG NAWIĄZANY JEDNOSTRONNIE KĄTOWO I LINIOWO",
    "CIĄG WLICZENIOWY",
    "WYRÓWNANIE ŚCISŁE",
    "WYKRES - DANE",
    "WYZNACZENIE PROSTEJ Z PUNKTÓW NA DOMIARZE",
    "RZUTOWANIE PUNKTU NA PROSTĄ",
    "TACHIMETRIA",
    "TRANSFORMACJA WSPÓŁRZĘDNYCH",
};

// Saving and importing reach these fields by name, and both need idx_user_def to find where new
// rows go, so a name changed here must be changed there too.
db::TableDef registryDef() {
    db::TableDef def;
    def.fields = {
        {"Id", db::FieldType::AutoInc, 0, false},     {"grupa", db::FieldType::Int32, 0, false},
        {"nazwa", db::FieldType::Text, 100, false},   {"data", db::FieldType::Date, 0, false},
        {"czas", db::FieldType::Text, 8, false},      {"tabela", db::FieldType::Text, 50, false},
        {"uzytk", db::FieldType::Text, 60, false},    {"zaz", db::FieldType::Bool, 0, false},
        {"user_def", db::FieldType::Float, 0, false}, {"tekst", db::FieldType::Blob, 0, false},
        {"uklad", db::FieldType::Text, 10, false},
    };
    def.indexes = {db::primaryIndex("Id", "Id"), db::secondaryIndex("idx_grupa", "grupa"),
                   db::secondaryIndex("idx_data", "data;czas"), db::secondaryIndex("idx_user_def", "user_def")};
    return def;
}

// A report file with at least one line.
bool hasReport(const std::string& path) {
    if (!kavro::fs::exists(path)) return false;
    // A file that holds only empty lines counts as no report. The read can throw ReportIoError,
    // which goes on to the caller.
    for (const std::string& line : ReadReportFile(path))
        if (!line.empty()) return true;
    return false;
}

}  // namespace

std::string ReportRegistryFile(const std::string& projectDir) {
    return kavro::fs::resolveNoCase(projectDir, "pro/raporty.db");
}

void UpgradeReportRegistry(const std::string& registryFile) {
    db::Table t = db::Table::open(registryFile, db::OpenMode::Shared);
    // Does nothing once the field is there, so it can run before every save.
    if (!t.hasField("uklad")) t.addField({"uklad", db::FieldType::Text, 15, false});
}

void EnsureReportRegistry(const std::string& projectDir) {
    const std::string pro = kavro::fs::resolveNoCase(projectDir, "pro");
    // The folder has to exist before the table file can be created in it.
    if (!kavro::fs::isDirectory(pro)) kavro::fs::makeDirectories(pro);
    const std::string file = ReportRegistryFile(projectDir);
    if (db::tableExists(file)) UpgradeReportRegistry(file);
    else db::createTable(file, registryDef());
}

std::string ReportGroupOfTitle(int group, const std::string& title, bool byTitle) {
    // The two modes return different things: a title for a given number, or a number as text for a
    // given title. In the first, a group outside 1 to 49 gives an empty text, so entry 0 is not
    // returned.
    if (!byTitle) return group >= 1 && group <= 49 ? kGroupTitles[group] : "";
    std::string t = title;
    // Only the first '&' is taken out, so "PRZE&KROJE" is matched as "PRZEKROJE" and gives "23".
    const std::size_t amp = t.find('&');
    if (amp != std::string::npos) t.erase(amp, 1);
    // The first title contained anywhere in the text wins, and upper and lower case must agree. No
    // match gives "0".
    for (int g = 1; g <= 49; ++g)
        if (t.find(kGroupTitles[g]) != std::string::npos) return std::to_string(g);
    return "0";
}

std::string CoordinateSystemLabel(const Topcja& o) {
    switch (o.Projection) {
        case 1: return "1965/" + std::to_string(o.Zone1965);
        case 2: return "współcz.";
        case 3: {
            static const char* const meridians[] = {"15", "18", "21", "24"};
            // Zone2000 is an index, not a meridian: 2 gives "2000/21". An index outside 0 to 3
            // leaves just "2000/".
            return std::string("2000/") + (o.Zone2000 >= 0 && o.Zone2000 <= 3 ? meridians[o.Zone2000] : "");
        }
        case 4: return "1992";
        default: return "";
    }
}

std::string DeflateRaw(std::string_view bytes) {
    z_stream z{};
    // Negative window bits mean raw deflate, with no zlib header or checksum. InflateRaw must use
    // the same -15, or stored reports could not be read back.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    std::string out;
    // deflateBound gives the largest size the output can take, so a single call with Z_FINISH must
    // reach the end of the stream, and any other result is an error. The string is cut to the real
    // size afterwards.
    out.resize(deflateBound(&z, static_cast<uLong>(bytes.size())));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    const std::size_t n = z.total_out;
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(n);
    return out;
}

std::string InflateRaw(std::string_view bytes) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) throw std::runtime_error("inflateInit2");
    std::string out;
    char buf[1 << 15];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        // Empty input ends here too, because zlib reports Z_BUF_ERROR when it can make no
        // progress.
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&z);
            throw std::runtime_error("Uszkodzony raport w rejestrze");
        }
        out.append(buf, sizeof buf - z.avail_out);
        // Input used up with room left in the buffer means that the data stops before its end
        // mark. A full buffer is not an error, since more output may be waiting, so the loop goes
        // round again.
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            inflateEnd(&z);
            throw std::runtime_error("Uszkodzony raport w rejestrze");
        }
    }
    inflateEnd(&z);
    return out;
}

namespace {

std::map<int, ReportFiledListener>& filedListeners() {
    // Created on first use, so a listener can be added even while other static objects are still
    // being set up.
    static std::map<int, ReportFiledListener> listeners;
    return listeners;
}

}  // namespace

int AddReportFiledListener(ReportFiledListener listener) {
    static int next = 0;
    // Handles start at 1 and are not reused, so removing with an old handle cannot hit a later
    // listener.
    filedListeners()[++next] = std::move(listener);
    return next;
}

void RemoveReportFiledListener(int handle) { filedListeners().erase(handle); }

std::int32_t SaveReportToRegistry(int group, const std::string& name, const std::string& table,
                                  const ReportSaveContext& ctx) {
    static const Topcja kNoOptions{};
    const Topcja& options = ctx.options ? *ctx.options : kNoOptions;
    const std::string markupFile = ReportTempFile();
    if (!hasReport(markupFile)) {
        kavro::ui::showInformation("Brak danych !");
        return 0;
    }
    EnsureReportRegistry(ctx.projectDir);

    // The report just converted is the one filed, whatever rap.rtf held.
    std::string rtf;
    // Conversion and compression are finished before the table is opened, so a failure in either
    // leaves the register without a new row.
    const std::string title = ConvertReportToRtf(ReportRtfFile(), markupFile, ctx.projectDir, &rtf);
    const std::string compressed = DeflateRaw(rtf);

    const std::string nazwa = name.empty() ? title : name;
    int grupa = group;
    // A group below 1 means it is not given; it is then found from the name, or stays 0 when
    // nothing matches.
    if (grupa < 1) grupa = std::stoi(ReportGroupOfTitle(0, nazwa, true));

    // The clock is read once, so the date and the time in the row belong to the same moment, even
    // around midnight.
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char czas[16];
    std::snprintf(czas, sizeof czas, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);

    db::Table t = db::Table::open(ReportRegistryFile(ctx.projectDir), db::OpenMode::Shared);
    db::Transaction tx(t);
    t.setIndex("idx_user_def");
    double userDef = 0;
    if (!t.isEmpty()) {
        t.last();
        userDef = t["user_def"].asFloat();
    }
    t.append();
    t["grupa"].setInteger(grupa);
    t["nazwa"].setString(nazwa);
    t["data"].setDate(db::Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday});
    t["czas"].setString(czas);
    t["tabela"].setString(table.empty() ? options.WorkTableName : table);
    t["uzytk"].setString(ctx.user);
    t["zaz"].setBool(false);
    t["uklad"].setString(CoordinateSystemLabel(options));
    // One step of 10 past the last row in user_def order puts the new report at the end; the first
    // report in an empty table gets 10.
    t["user_def"].setFloat(userDef + 10);
    t["tekst"].setBlob(compressed);
    t.post();
    // The Id belongs to the row just posted, so it is read before the table is closed.
    const auto id = static_cast<std::int32_t>(t["Id"].asInteger());
    tx.commit();
    t.close();
    // A copy: a listener may remove itself.
    const auto listeners = filedListeners();
    for (const auto& [handle, listener] : listeners)
        if (listener) listener(ctx.projectDir, id);

    if (options.ConfirmReportSave) kavro::ui::showInformation("Raport zapisany !");
    return id;
}
