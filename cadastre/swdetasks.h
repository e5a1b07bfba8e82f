#pragma once
// The centroid module's tasks: identifiers built from the territorial
// register, their table names, the task list of the project's swd.INI and
// each task's map data ("Metryka").
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TBigIniFile;

namespace kavro::swde {

// Most tasks read from swd.INI.
constexpr int kMaxTasks = 2048;

struct SwdTask {
    std::string Identifier, Voivodeship, County, Municipality, District, Sheet;
};

struct TaskList {
    std::vector<SwdTask> Tasks;
    int Skipped = 0;  // names that were not task identifiers
};

// WWPPGG_R.OOOO with an optional ".A" sheet; the district gets leading zeros
// up to four digits; an empty sheet adds nothing.
std::string TaskIdentifier(int woj, int powiat, int gmina, int idGminy, long district, std::string_view sheet);

// True for six digits, "_", one digit, ".", four or more digits, and
// optionally "." followed by digits or "AR_" and digits.
bool IsTaskIdentifier(std::string_view text);

// The identifier with every "." replaced by "-".
std::string TaskTableName(std::string_view identifier);

// The part of `text` before the first `separator` (all of it when there is
// none); `text` becomes what follows, blanks trimmed at both ends.
std::string NextToken(std::string& text, char separator);

// identifier;voivodeship;county;municipality;district;sheet
std::string TaskLine(const SwdTask& task);
SwdTask TaskOfLine(std::string line);

std::string SwdIniPath(const std::string& projectDir);

// [Zadania] from "1" up to the first empty name or kMaxTasks; names that
// are not task identifiers are skipped and counted.
TaskList ReadTasks(TBigIniFile& ini);

// [Zadania] written whole: keys 1..n with their companions, then key n+1
// empty to end the list.
void WriteTasks(TBigIniFile& ini, const std::vector<SwdTask>& tasks);

// The task numbered `index` (1-based) as [Zadania] holds it, names unchecked.
SwdTask TaskAt(TBigIniFile& ini, int index);

// A task's map data, in the task's own section.
struct Metryka {
    int Skala = 0;
    std::optional<double> DataS, DataK;  // dates as day numbers
    int Cb = -1;                         // coordinate system, -1 none
};
Metryka ReadMetryka(TBigIniFile& ini, const std::string& task);
void WriteMetryka(TBigIniFile& ini, const std::string& task, const Metryka& m);

// Coordinate systems by their "cb" index (0..8): the code the centroid files
// write and the caption of the metryka's list; empty outside 0..8.
std::string CoordinateSystemCode(int cb);
std::string CoordinateSystemCaption(int cb);

// A row of the territorial register's table for the choosers.
struct TerytRow {
    long long Id = 0;
    int Woj = 0, Powiat = 0, Gmina = 0, IdGminy = 0;
    std::string Nazwa, NazwaDod;
};

// Voivodeships (poziom 2), counties of a voivodeship (4) and communes of a
// county (5) in register order. Throws kavro::db::DbError when the table is
// missing or unreadable.
std::vector<TerytRow> Voivodeships(const std::string& dbPath);
std::vector<TerytRow> Counties(const std::string& dbPath, int woj);
std::vector<TerytRow> Communes(const std::string& dbPath, int woj, int powiat);

// A commune as its chooser shows it: the name, and its kind beside it, as an
// urban-rural commune has three rows of one name.
std::string CommuneCaption(const TerytRow& row);

}  // namespace kavro::swde

namespace kavro::swde {

// Creates <project>/SWDE when missing; throws std::runtime_error on failure.
void EnsureSwdeFolder(const std::string& projectDir);

// A task from the "Dodaj zadanie" choices: a commune, a non-zero district
// and a district name are needed, else nothing. A sheet "0" stays in the
// identifier but the list keeps no sheet.
std::optional<SwdTask> NewTask(const TerytRow& voivodeship, const TerytRow& county, const TerytRow* commune,
                               long district, const std::string& districtName, const std::string& sheet);

// The task list as its dialog edits it: nothing is written before Accept.
class TaskListEditor {
public:
    TaskListEditor(std::string projectDir, const std::string& currentTask);

    const std::vector<SwdTask>& Tasks() const { return tasks_; }
    int Skipped() const { return skipped_; }
    int Selected = -1;  // -1 none

    void Add(const SwdTask& task);  // appended and selected
    void RemoveSelected();

    struct Choice {
        std::string Task;  // empty when no line is selected
        int Index = 0;     // 1-based
    };
    // Writes the list to swd.INI and gives the selected task.
    Choice Accept();

private:
    std::string projectDir_;
    std::vector<SwdTask> tasks_;
    int skipped_ = 0;
};

}  // namespace kavro::swde

namespace kavro::swde {

// The origin shifts and "UOR per SU" of CIT rasters, section [CIT].
struct CitShifts {
    double Xo = 0, Yo = 0;
    int Uor = 1;
};
CitShifts ReadCitShifts(TBigIniFile& ini);
void WriteCitShifts(TBigIniFile& ini, const CitShifts& s);

}  // namespace kavro::swde
