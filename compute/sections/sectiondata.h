#pragma once
// The data of a cross-section task: up to 15 layers of section points with
// the table rows and levels drawn under each, and the task-wide settings;
// the task files (".prt", and the older ".prk" with its layer files).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kavro::sections {

inline constexpr double NoValue = 1e20;
inline constexpr int LayerCount = 15;
inline constexpr int TableRowCount = 12;
// More points than this in one layer of a file mark the file as damaged.
inline constexpr int MaxLayerPoints = 200000;
inline constexpr int MaxTitleLines = 15;

struct SectionPoint {
    std::string nr;  // at most 12 characters typed
    double x = NoValue, y = NoValue, h = NoValue;
    double spare = NoValue;
    double katy = NoValue;  // break angle, grads
    double sp = NoValue;    // slope from the previous point, percent
    std::array<std::string, 5> o;  // descriptions 1 to 5, 20 characters each
    std::string op;                // description on the section, 20 characters
    double ds = NoValue, dk = NoValue, dh = NoValue;
    bool t = false;  // passed over
};
bool operator==(const SectionPoint& a, const SectionPoint& b);
void ClearSectionPoint(SectionPoint& p);

struct TableRowSetting {
    std::string t;  // row title, 35 characters
    int numer = 0;  // position in the drawn table, 0 not drawn
    double hLiter = 1.8;
    int kat = 0;
    bool wSrodku = false;
    double szer = 0;
    bool opis = false;
    bool operator==(const TableRowSetting&) const = default;
};

struct LevelEntry {
    std::string nrPoz;  // 12 characters
    double poziom = NoValue;
    bool operator==(const LevelEntry&) const = default;
};

// Title of table row kind j (1 to 12).
std::string DefaultRowTitle(int kind);
// Colour of layer L (1 to 15) at creation, as 0x00BBGGRR.
std::uint32_t DefaultLayerColour(int layer);

struct SectionLayer {
    std::string n;  // name, 30 characters
    std::uint32_t kol = 0;
    bool exportTick = true;
    int osiowy = -1;  // axis row, 1-based, -1 none
    double dod = 0;   // distance shift
    double pion = NoValue, poz = 0;
    bool opis = true;
    int count = 0;  // points in use
    std::vector<SectionPoint> points = std::vector<SectionPoint>(15);
    std::array<TableRowSetting, TableRowCount> rows;
    std::array<LevelEntry, TableRowCount> levels;
    std::array<int, TableRowCount> order{};  // table order: row kinds by position
    double incH = NoValue, incD = NoValue;
};

struct TaskInfo {
    int Hekt2 = 0;
    double Metr = 0;  // metres
    std::string Data;   // 10 characters
    std::string Uwagi;  // 255 characters
    bool operator==(const TaskInfo&) const = default;
};

enum class HeightUnit { M, Mm, Cm };
enum class DistanceUnit { M, Mm, Cm };
enum class TableDistances { Adjacent, Cumulative, Hectometre };

struct SectionTask {
    std::string fileName = "NoName";
    TaskInfo info;
    bool coordinates = true;  // XYH data; false: distances and heights
    int typOdl = 0;           // 1 adjacent, 2 cumulative distances typed, 0 not chosen
    std::string mapa = "P_PION";
    double hektPocz = 0;
    std::vector<std::string> title;
    std::string hLitTytulow = "1.8";
    std::string htp = "7.0";
    HeightUnit heightUnit = HeightUnit::M;
    DistanceUnit distanceUnit = DistanceUnit::M;
    TableDistances tableDistances = TableDistances::Adjacent;
    bool slopePerMille = false;
    bool siatkaMm = false;
    bool hekt = false;
    bool tytHekt = false;
    bool minus = true;
    bool hsp = false;
    bool wPkt = false;
    bool sort = true;
    std::string version = "2";
    std::array<SectionLayer, LayerCount> layers;

    SectionTask();
    SectionLayer& layer(int L) { return layers[static_cast<std::size_t>(L - 1)]; }
    const SectionLayer& layer(int L) const { return layers[static_cast<std::size_t>(L - 1)]; }
};

// The "Nowe dane" reset: every layer emptied, titles of the table rows and
// the task-wide settings kept.
void ResetSectionData(SectionTask& task);

// The general number format of the task files: up to 15 significant digits,
// no trailing zeros, exponent form for very large or small values ("1E20").
std::string FloatToTaskText(double v);
// A number of a task file; the first comma is taken for a point. `def` when
// the text is empty or no number.
double ParseTaskNumber(const std::string& text, double def);

struct TaskReadResult {
    bool ok = true;
    std::string error;  // names the file
};

// Writes `task` as a ".prt" file (the whole file anew). False when it cannot
// be written.
bool WriteSectionTaskFile(const std::string& path, const SectionTask& task, int xyDecimals);
// Reads a ".prt" task, or a ".prk" task with its layer files, into `task`
// (reset first). A missing file reads as an empty one; a file whose point
// counts do not fit it is refused and leaves `task` reset.
TaskReadResult ReadSectionTaskFile(const std::string& path, SectionTask& task);
// Only the task information ("Hekt2", "Metr", "Data", "Uwagi") of a task file.
TaskInfo ReadSectionTaskInfo(const std::string& path);

// Name of the backup of a task file: its last character replaced by "~".
std::string TaskBackupName(const std::string& path);
// Moves an existing task file to its backup name, deleting an older backup.
void BackupTaskFile(const std::string& path);
// The name the save dialog makes of a typed name: the folder in front, and
// "." + `ext` when the fourth character from the end is not a point. The
// case stays as typed.
std::string TaskNameFromTyped(const std::string& folder, const std::string& typed, const std::string& ext);

}  // namespace kavro::sections
