/*
 * Turns the text of a TERC file into a register table and reads units back from that table.
 * MakeTerytTable() runs the building side: ParseTerc() checks the whole text and WriteTerytTable()
 * stores its rows. ReadTerytTable() and FindTerytNumber() are the reading side, giving all units
 * or those with one number. The auto-incremented Id ties both together: rows are appended in file
 * order and read back sorted by it.
 */
#include "project/teryt/terytregister.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/db/query.h"
#include "platform/db/table.h"

namespace kavro::teryt {
namespace {

constexpr const char* kTableFile = "teryt2.db";

// Empty fields are kept, so n semicolons give n + 1 fields: "02;01;;;x;powiat;" has seven. Quotes
// have no special meaning. The views point into `line` and live only as long as its text.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t semi = line.find(';', start);
        out.push_back(line.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start));
        if (semi == std::string_view::npos) break;
        start = semi + 1;
    }
    return out;
}

// "02" → 2; "" → 0; anything but one to three digits throws.
int number(std::string_view s, int line, const char* what) {
    if (s.empty()) return 0;
    // Three digits cap the value at 999, which cannot overflow the int here or the Int16 columns.
    if (s.size() > 3) throw std::runtime_error("TERC, wiersz " + std::to_string(line) + ": " + what);
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') throw std::runtime_error("TERC, wiersz " + std::to_string(line) + ": " + what);
        v = v * 10 + (c - '0');
    }
    return v;
}

// The column names are used again by WriteTerytTable(), unitOf() and both queries, so a rename has
// to be made in all of them.
db::TableDef terytDef() {
    using db::FieldType;
    db::TableDef def;
    def.fields = {{"Id", FieldType::AutoInc},     {"poziom", FieldType::Int16},   {"woj", FieldType::Int16},
                  {"powiat", FieldType::Int16},   {"gmina", FieldType::Int16},    {"id_gminy", FieldType::Int16},
                  {"nazwa", FieldType::Text, 100}, {"nazwa_dod", FieldType::Text, 100}};
    def.indexes = {db::primaryIndex("Id", "Id"), db::secondaryIndex("iwoj", "woj"),
                   db::secondaryIndex("iwojpow", "woj;powiat")};
    return def;
}

// Reads the query's current row, so q.next() must have returned true. Columns are taken by name,
// which lets it serve both the explicit column list and SELECT *.
TerytUnit unitOf(db::Query& q) {
    TerytUnit u;
    u.Poziom = static_cast<int>(q.value("poziom").asInteger());
    u.Woj = static_cast<int>(q.value("woj").asInteger());
    u.Powiat = static_cast<int>(q.value("powiat").asInteger());
    u.Gmina = static_cast<int>(q.value("gmina").asInteger());
    u.IdGminy = static_cast<int>(q.value("id_gminy").asInteger());
    u.Nazwa = q.value("nazwa").asString();
    u.NazwaDod = q.value("nazwa_dod").asString();
    return u;
}

// A query is opened on a folder and names the table by its file. A bare "teryt2.db" has no parent
// path, so the current folder "." is used.
std::string folderOf(const std::string& dbPath) {
    const std::string folder = std::filesystem::path(dbPath).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

std::string fileOf(const std::string& dbPath) { return std::filesystem::path(dbPath).filename().string(); }

}  // namespace

std::vector<TercRow> ParseTerc(std::string_view text) {
    // A UTF-8 byte order mark would otherwise stick to the first header field and make the
    // comparison with "WOJ" fail.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<TercRow> rows;
    int lineNo = 0;
    bool header = true;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        // On a last line without a newline nl is npos, and substr then takes all the remaining
        // text.
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        // Counted before blank lines are skipped, so the number in an error message matches the
        // line in the file.
        ++lineNo;
        // With Windows line ends the carriage return would end up in the last field, the date.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        const std::vector<std::string_view> f = splitFields(line);
        if (header) {
            header = false;
            // The header may have more than seven fields, and only the first and fifth names are
            // compared. Data rows need exactly seven.
            if (f.size() < 7 || f[0] != "WOJ" || f[4] != "NAZWA")
                throw std::runtime_error("TERC: brak nagłówka WOJ;POW;GMI;RODZ;NAZWA;NAZWA_DOD;STAN_NA");
            continue;
        }
        if (f.size() != 7) throw std::runtime_error("TERC, wiersz " + std::to_string(lineNo) + ": nie 7 pól");
        TercRow r;
        r.Unit.Woj = number(f[0], lineNo, "WOJ");
        r.Unit.Powiat = number(f[1], lineNo, "POW");
        r.Unit.Gmina = number(f[2], lineNo, "GMI");
        r.Unit.IdGminy = number(f[3], lineNo, "RODZ");
        // number() gives 0 for a blank code and for "00" alike, so both are refused as a
        // voivodeship.
        if (r.Unit.Woj == 0 || f[4].empty())
            throw std::runtime_error("TERC, wiersz " + std::to_string(lineNo) + ": brak WOJ lub NAZWA");
        // Commune code and kind come together or not at all, and a commune needs a district:
        // "02;01;01;;A" and "02;;01;1;A" both fail.
        if (f[2].empty() != f[3].empty() || (f[1].empty() && !f[2].empty()))
            throw std::runtime_error("TERC, wiersz " + std::to_string(lineNo) + ": niepełny numer jednostki");
        // The level follows from which fields are blank, not from their values: "02" alone is 2,
        // "02;01" is 4, and with a commune code it is 5.
        r.Unit.Poziom = f[1].empty() ? 2 : f[2].empty() ? 4 : 5;
        r.Unit.Nazwa = std::string(f[4]);
        r.Unit.NazwaDod = std::string(f[5]);
        r.StanNa = std::string(f[6]);
        rows.push_back(std::move(r));
    }
    // Reached when no line had any content. A file with just the header is accepted and gives no
    // rows.
    if (header) throw std::runtime_error("TERC: pusty plik");
    return rows;
}

void WriteTerytTable(const std::vector<TercRow>& rows, const std::string& dbPath) {
    // Table and date file are both built under temporary names, so an error while writing them
    // leaves the files at dbPath untouched.
    const std::string tmp = dbPath + ".new.db";
    // Clears what an interrupted earlier run may have left under the temporary name.
    db::deleteTable(tmp);
    db::createTable(tmp, terytDef());
    {
        db::Table t = db::Table::open(tmp, db::OpenMode::Exclusive);
        const int poziom = t.fieldIndex("poziom"), woj = t.fieldIndex("woj"), powiat = t.fieldIndex("powiat"),
                  gmina = t.fieldIndex("gmina"), rodz = t.fieldIndex("id_gminy"), nazwa = t.fieldIndex("nazwa"),
                  dod = t.fieldIndex("nazwa_dod");
        db::Transaction tr(t);
        t.appendRows(static_cast<int>(rows.size()), [&](int k) {
            const TerytUnit& u = rows[static_cast<std::size_t>(k)].Unit;
            t.field(poziom).setInteger(u.Poziom);
            t.field(woj).setInteger(u.Woj);
            // Codes that a level does not have are left unset instead of being written as 0.
            if (u.Poziom >= 4) t.field(powiat).setInteger(u.Powiat);
            if (u.Poziom == 5) {
                t.field(gmina).setInteger(u.Gmina);
                t.field(rodz).setInteger(u.IdGminy);
            }
            t.field(nazwa).setString(u.Nazwa);
            t.field(dod).setString(u.NazwaDod);
        });
        tr.commit();
        // The table is closed before its file is renamed below.
        t.close();
    }
    const std::string stanPath = std::filesystem::path(dbPath).replace_extension(".txt").string();
    {
        // The date is taken from the first row alone; the other rows' dates are not compared with
        // it.
        const std::string stan = rows.empty() ? std::string() : rows.front().StanNa;
        std::FILE* f = std::fopen((stanPath + ".new").c_str(), "wb");
        if (!f) throw std::runtime_error("Nie można zapisać pliku " + stanPath);
        const std::string line = "TERC " + stan + "\n";
        const bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
        // fclose() stands first so that the file is closed even after a short write. It also
        // reports errors that appear only when buffered data is flushed.
        if (std::fclose(f) != 0 || !ok) throw std::runtime_error("Nie można zapisać pliku " + stanPath);
    }
    // The swap starts only after both new files are complete. The old table is removed to free the
    // name for the rename.
    db::deleteTable(dbPath);
    std::filesystem::rename(tmp, dbPath);
    std::filesystem::rename(stanPath + ".new", stanPath);
}

void MakeTerytTable(const std::string& tercPath, const std::string& dbPath) {
    std::ifstream in(tercPath, std::ios::binary);
    if (!in) throw std::runtime_error("Nie można otworzyć pliku " + tercPath);
    std::ostringstream text;
    text << in.rdbuf();
    // Parsing finishes before WriteTerytTable() is entered, so a malformed file changes nothing on
    // disk.
    WriteTerytTable(ParseTerc(text.str()), dbPath);
}

std::string TerytTablePath(const std::string& binDir) { return binDir + "/" + kTableFile; }

std::vector<TerytUnit> ReadTerytTable(const std::string& dbPath) {
    // Checked up front so that the error carries the full path; RunTerytDialog() shows that
    // message to the user.
    if (!db::tableExists(dbPath))
        throw db::DbError(db::DbError::Kind::NotFound, "Brak tabeli rejestru TERYT " + dbPath);
    db::Query q(folderOf(dbPath));
    q.exec("SELECT poziom, woj, powiat, gmina, id_gminy, nazwa, nazwa_dod FROM " +
           db::quoteTableName(fileOf(dbPath)) + " ORDER BY Id");
    std::vector<TerytUnit> out;
    while (q.next()) out.push_back(unitOf(q));
    return out;
}

// May return several rows for one number. TypeNumber() takes the first, so the ORDER BY decides
// which kind of commune is chosen.
std::vector<TerytUnit> FindTerytNumber(const std::string& dbPath, int woj, int powiat, int gmina) {
    if (!db::tableExists(dbPath))
        throw db::DbError(db::DbError::Kind::NotFound, "Brak tabeli rejestru TERYT " + dbPath);
    db::Query q(folderOf(dbPath));
    q.exec("SELECT * FROM " + db::quoteTableName(fileOf(dbPath)) +
               " WHERE (woj = ?) AND (powiat = ?) AND (gmina = ?) ORDER BY Id",
           {db::Value(woj), db::Value(powiat), db::Value(gmina)});
    std::vector<TerytUnit> out;
    while (q.next()) out.push_back(unitOf(q));
    return out;
}

}  // namespace kavro::teryt
