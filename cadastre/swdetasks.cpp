/*
 * Builds and checks task identifiers, keeps the project's task list and each task's map data in
 * swd.INI, and reads the TERYT table for the choosers. The rows chosen there feed NewTask, whose
 * result can be added to a TaskListEditor. The editor loads the list through ReadTasks, changes it
 * in memory, and in Accept writes it with WriteTasks and UpdateFile. The ini readers and writers
 * work on a TBigIniFile opened by their caller, who also calls UpdateFile. Names in [Zadania] must
 * be numbered without gaps, as reading stops at the first empty one.
 */
#include "cadastre/swdetasks.h"

#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <string>

#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/value.h"
#include "platform/ini/bigini.h"

namespace kavro::swde {

namespace {

constexpr const char* kTasks = "Zadania";
// Suffixes of the companion keys, in the order of the fields array in WriteTasks. TaskAt reads the
// same letters: task 3 has its voivodeship under 3w and its sheet under 3a.
constexpr const char* kCompanions = "wpgoa";

// Pads up to the width but cuts nothing: 7 at width 4 gives 0007, while 12345 stays 12345.
std::string padded(long value, std::size_t width) {
    std::string s = std::to_string(value);
    if (s.size() < width) s.insert(0, width - s.size(), '0');
    return s;
}

bool allDigits(std::string_view s) {
    // An empty part is no number, which makes IsTaskIdentifier refuse an identifier that ends in a
    // dot.
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string trimmed(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return std::string(s.substr(b, e - b));
}

struct System {
    const char* Code;
    const char* Caption;
};
// A row's position is the cb value stored in swd.INI, so reordering rows would change the system
// of stored tasks. A new row also needs the limit 8 raised in ReadMetryka and in both lookup
// functions.
constexpr System kSystems[] = {
    {"PUWG2000S5", "PUWG2000S5  Państwowy Układ Współrzędnych Geodezyjnych 2000 Strefa 5"},
    {"PUWG2000S6", "PUWG2000S6  Państwowy Układ Współrzędnych Geodezyjnych 2000 Strefa 6"},
    {"PUWG2000S7", "PUWG2000S7  Państwowy Układ Współrzędnych Geodezyjnych 2000 Strefa 7"},
    {"PUWG2000S8", "PUWG2000S8  Państwowy Układ Współrzędnych Geodezyjnych 2000 Strefa 8"},
    {"PUWG1965S1", "PUWG1965S1  Państwowy Układ Współrzędnych Geodezyjnych 1965 Strefa 1"},
    {"PUWG1965S2", "PUWG1965S2  Państwowy Układ Współrzędnych Geodezyjnych 1965 Strefa 2"},
    {"PUWG1965S3", "PUWG1965S3  Państwowy Układ Współrzędnych Geodezyjnych 1965 Strefa 3"},
    {"PUWG1965S4", "PUWG1965S4  Państwowy Układ Współrzędnych Geodezyjnych 1965 Strefa 4"},
    {"PUWG1965S5", "PUWG1965S5  Państwowy Układ Współrzędnych Geodezyjnych 1965 Strefa 5"},
};

// The folder of dbPath is opened as the database and its file name is the table. The where text
// enters the statement unchanged, so callers keep it constant and pass values in params, in the
// order of the question marks.
std::vector<TerytRow> terytRows(const std::string& dbPath, const std::string& where,
                                std::vector<db::Value> params) {
    if (!db::tableExists(dbPath))
        throw db::DbError(db::DbError::Kind::NotFound, "Brak tabeli rejestru TERYT " + dbPath);
    const std::filesystem::path p(dbPath);
    const std::string folder = p.parent_path().empty() ? std::string(".") : p.parent_path().string();
    db::Query q(folder);
    q.exec("SELECT Id, woj, powiat, gmina, id_gminy, nazwa, nazwa_dod FROM " +
               db::quoteTableName(p.filename().string()) + " WHERE " + where + " ORDER BY Id",
           params);
    std::vector<TerytRow> out;
    while (q.next()) {
        TerytRow r;
        r.Id = q.value("Id").asInteger();
        r.Woj = static_cast<int>(q.value("woj").asInteger());
        r.Powiat = static_cast<int>(q.value("powiat").asInteger());
        r.Gmina = static_cast<int>(q.value("gmina").asInteger());
        r.IdGminy = static_cast<int>(q.value("id_gminy").asInteger());
        r.Nazwa = q.value("nazwa").asString();
        r.NazwaDod = q.value("nazwa_dod").asString();
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace

std::string TaskIdentifier(int woj, int powiat, int gmina, int idGminy, long district, std::string_view sheet) {
    // Codes 14, 6, 3 and 2 with district 12 and sheet 5 give 140603_2.0012.5. idGminy is not
    // padded, since IsTaskIdentifier allows it exactly one digit.
    std::string id = padded(woj, 2) + padded(powiat, 2) + padded(gmina, 2) + "_" + std::to_string(idGminy) + "." +
                     padded(district, 4);
    if (!sheet.empty()) id += "." + std::string(sheet);
    return id;
}

bool IsTaskIdentifier(std::string_view s) {
    // The fixed part and the shortest district make 13 characters, so testing the length first
    // keeps the positions read here inside the text.
    if (s.size() < 13 || !allDigits(s.substr(0, 6)) || s[6] != '_' || !allDigits(s.substr(7, 1)) || s[8] != '.')
        return false;
    s.remove_prefix(9);
    const std::size_t dot = s.find('.');
    // Without a second dot, substr takes the whole rest. For 140603_2.0012.AR_5 the district is
    // 0012 and the sheet AR_5, of which 5 is left to test.
    const std::string_view district = s.substr(0, dot);
    if (district.size() < 4 || !allDigits(district)) return false;
    if (dot == std::string_view::npos) return true;
    std::string_view sheet = s.substr(dot + 1);
    if (sheet.starts_with("AR_")) sheet.remove_prefix(3);
    return allDigits(sheet);
}

std::string TaskTableName(std::string_view identifier) {
    std::string s(identifier);
    for (char& c : s)
        if (c == '.') c = '-';
    return s;
}

// The returned part keeps its own blanks, since just the remainder is trimmed: "a; b ;c" gives
// "a", then "b " with its blank, then "c".
std::string NextToken(std::string& text, char separator) {
    const std::size_t at = text.find(separator);
    if (at == std::string::npos) {
        std::string all = std::move(text);
        // A moved-from string has an unspecified value; clearing it makes later calls return empty
        // parts.
        text.clear();
        return all;
    }
    std::string head = text.substr(0, at);
    text = trimmed(std::string_view(text).substr(at + 1));
    return head;
}

std::string TaskLine(const SwdTask& t) {
    return t.Identifier + ";" + t.Voivodeship + ";" + t.County + ";" + t.Municipality + ";" + t.District + ";" +
           t.Sheet;
}

// Must take the fields in the order TaskLine writes them. A short line leaves the remaining fields
// empty, and text after a sixth semicolon is dropped.
SwdTask TaskOfLine(std::string line) {
    SwdTask t;
    t.Identifier = NextToken(line, ';');
    t.Voivodeship = NextToken(line, ';');
    t.County = NextToken(line, ';');
    t.Municipality = NextToken(line, ';');
    t.District = NextToken(line, ';');
    t.Sheet = NextToken(line, ';');
    return t;
}

std::string SwdIniPath(const std::string& projectDir) { return projectDir + "/swd.INI"; }

SwdTask TaskAt(TBigIniFile& ini, int index) {
    const std::string n = std::to_string(index);
    SwdTask t;
    t.Identifier = ini.ReadString(kTasks, n, "");
    t.Voivodeship = ini.ReadString(kTasks, n + "w", "");
    t.County = ini.ReadString(kTasks, n + "p", "");
    t.Municipality = ini.ReadString(kTasks, n + "g", "");
    t.District = ini.ReadString(kTasks, n + "o", "");
    t.Sheet = ini.ReadString(kTasks, n + "a", "");
    return t;
}

TaskList ReadTasks(TBigIniFile& ini) {
    TaskList out;
    for (int i = 1; i <= kMaxTasks; ++i) {
        SwdTask t = TaskAt(ini, i);
        if (t.Identifier.empty()) break;
        if (!IsTaskIdentifier(t.Identifier)) {
            // A bad name uses up its number without ending the list, so positions in Tasks can
            // differ from keys: with key 2 skipped, the task of key 3 lands at index 1.
            ++out.Skipped;
            continue;
        }
        out.Tasks.push_back(std::move(t));
    }
    return out;
}

void WriteTasks(TBigIniFile& ini, const std::vector<SwdTask>& tasks) {
    int i = 1;
    for (const SwdTask& t : tasks) {
        const std::string n = std::to_string(i++);
        const std::string* fields[] = {&t.Voivodeship, &t.County, &t.Municipality, &t.District, &t.Sheet};
        ini.WriteString(kTasks, n, t.Identifier);
        for (int k = 0; k < 5; ++k) ini.WriteString(kTasks, n + kCompanions[k], *fields[k]);
    }
    // Keys of a longer earlier list stay in the section, and the empty name stops ReadTasks before
    // them. When five tasks shrink to three, key 4 is emptied and key 5 remains.
    ini.WriteString(kTasks, std::to_string(i), "");
}

Metryka ReadMetryka(TBigIniFile& ini, const std::string& task) {
    Metryka m;
    m.Skala = ini.ReadInteger(task, "skala", 0);
    m.Cb = ini.ReadInteger(task, "cb", -1);
    if (m.Cb < -1 || m.Cb > 8) m.Cb = -1;
    // Marks an absent date, so that day number 0 still counts as a date.
    constexpr double kNone = -1e300;
    const double s = ini.ReadDate(task, "data_s", kNone), k = ini.ReadDate(task, "data_k", kNone);
    if (s != kNone) m.DataS = s;
    if (k != kNone) m.DataK = k;
    return m;
}

void WriteMetryka(TBigIniFile& ini, const std::string& task, const Metryka& m) {
    ini.WriteInteger(task, "skala", m.Skala);
    // An unset date is written as an empty value, otherwise an earlier date would stay in the
    // section.
    if (m.DataS) ini.WriteDate(task, "data_s", *m.DataS);
    else ini.WriteString(task, "data_s", "");
    if (m.DataK) ini.WriteDate(task, "data_k", *m.DataK);
    else ini.WriteString(task, "data_k", "");
    ini.WriteInteger(task, "cb", m.Cb);
}

std::string CoordinateSystemCode(int cb) { return cb >= 0 && cb <= 8 ? kSystems[cb].Code : ""; }
std::string CoordinateSystemCaption(int cb) { return cb >= 0 && cb <= 8 ? kSystems[cb].Caption : ""; }

std::vector<TerytRow> Voivodeships(const std::string& dbPath) { return terytRows(dbPath, "poziom = 2", {}); }

std::vector<TerytRow> Counties(const std::string& dbPath, int woj) {
    return terytRows(dbPath, "poziom = 4 AND woj = ?", {db::Value(woj)});
}

// County numbers repeat between voivodeships, so both codes are needed to pick one county's
// communes.
std::vector<TerytRow> Communes(const std::string& dbPath, int woj, int powiat) {
    return terytRows(dbPath, "poziom = 5 AND woj = ? AND powiat = ?", {db::Value(woj), db::Value(powiat)});
}

std::string CommuneCaption(const TerytRow& row) {
    return row.NazwaDod.empty() ? row.Nazwa : row.Nazwa + " (" + row.NazwaDod + ")";
}

}  // namespace kavro::swde

namespace kavro::swde {

void EnsureSwdeFolder(const std::string& projectDir) {
    std::error_code ec;
    // Checked first because create_directories would also make a missing project folder. An SWDE
    // folder that already exists is no error.
    if (!std::filesystem::is_directory(projectDir, ec))
        throw std::runtime_error("Błąd wejścia/wyjścia: brak katalogu " + projectDir);
    std::filesystem::create_directories(projectDir + "/SWDE", ec);
    if (ec) throw std::runtime_error("Błąd wejścia/wyjścia: nie można utworzyć katalogu " + projectDir + "/SWDE");
}

// The identifier's codes come from the commune row alone and the other two rows give just names,
// so the caller must pass three rows that belong together.
std::optional<SwdTask> NewTask(const TerytRow& voivodeship, const TerytRow& county, const TerytRow* commune,
                               long district, const std::string& districtName, const std::string& sheet) {
    if (!commune || district == 0 || districtName.empty()) return std::nullopt;
    SwdTask t;
    t.Identifier = TaskIdentifier(commune->Woj, commune->Powiat, commune->Gmina, commune->IdGminy, district, sheet);
    t.Voivodeship = voivodeship.Nazwa;
    t.County = county.Nazwa;
    t.Municipality = commune->Nazwa;
    t.District = districtName;
    t.Sheet = sheet == "0" ? std::string() : sheet;
    return t;
}

// The first task is selected when currentTask is not in the list; among equal identifiers the last
// one is selected.
TaskListEditor::TaskListEditor(std::string projectDir, const std::string& currentTask)
    : projectDir_(std::move(projectDir)) {
    TBigIniFile ini(SwdIniPath(projectDir_));
    TaskList l = ReadTasks(ini);
    tasks_ = std::move(l.Tasks);
    skipped_ = l.Skipped;
    Selected = tasks_.empty() ? -1 : 0;
    for (std::size_t i = 0; i < tasks_.size(); ++i)
        if (tasks_[i].Identifier == currentTask) Selected = static_cast<int>(i);
}

void TaskListEditor::Add(const SwdTask& task) {
    tasks_.push_back(task);
    Selected = static_cast<int>(tasks_.size()) - 1;
}

void TaskListEditor::RemoveSelected() {
    // Selected is public and can be -1 or out of date, so its range is tested before erasing.
    if (Selected < 0 || Selected >= static_cast<int>(tasks_.size())) return;
    tasks_.erase(tasks_.begin() + Selected);
    Selected = -1;
}

TaskListEditor::Choice TaskListEditor::Accept() {
    TBigIniFile ini(SwdIniPath(projectDir_));
    WriteTasks(ini, tasks_);
    ini.UpdateFile();
    Choice c;
    if (Selected >= 0 && Selected < static_cast<int>(tasks_.size())) {
        c.Task = tasks_[Selected].Identifier;
        // WriteTasks has just renumbered the list from 1, so this is the task's key in [Zadania]
        // even when names were skipped on reading.
        c.Index = Selected + 1;
    }
    return c;
}

}  // namespace kavro::swde

namespace kavro::swde {

CitShifts ReadCitShifts(TBigIniFile& ini) {
    CitShifts s;
    s.Xo = ini.ReadFloat("CIT", "xo", 0);
    s.Yo = ini.ReadFloat("CIT", "yo", 0);
    s.Uor = ini.ReadInteger("CIT", "UOR", 1);
    return s;
}

// UpdateFile is not called here; the caller does that once its changes are complete.
void WriteCitShifts(TBigIniFile& ini, const CitShifts& s) {
    ini.WriteFloat("CIT", "xo", s.Xo);
    ini.WriteFloat("CIT", "yo", s.Yo);
    ini.WriteInteger("CIT", "UOR", s.Uor);
}

}  // namespace kavro::swde
