#pragma once
// Nobel files: a points file of fixed 177-character lines and an objects
// file of records (type code, name, description lines, point entries).
// Code page 1250, CR LF.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Ttabele;

namespace kavro::exchange::nobel {

struct NobelPointRecord {
    std::string Number;  // at most 15 characters are written
    double X = 0, Y = 0, H = 0;
    std::string Text1, Text2, Text3;
    std::uint16_t Ints[7] = {0, 0, 0, 0, 0, 0, 0};
    double Real = 0;
    std::uint16_t Final = 0;
};

struct NobelPointEntry {
    std::string Text;  // the point number, at most 15 characters
    double Value = 0;
};

struct NobelObjectRecord {
    std::int32_t Type = 0;
    std::string Name;
    std::uint16_t DescriptionCount = 0;
    std::vector<std::string> Description;  // up to 25 lines
    std::uint16_t PointCount = 0;
    std::vector<NobelPointEntry> Points;
};

// The points file line (UTF-8, without its line end); `faults` 1 when the
// number is empty.
std::string FormatNobelPointLine(const NobelPointRecord& r, int& faults);
// Appends the record's lines (UTF-8, CR LF) to `out` when it has no fault:
// an entry missing at the point count's position, more than 25 description
// lines. Returns the faults.
int WriteNobelObject(std::string& out, const NobelObjectRecord& r);

struct ExportRow {
    bool Points = false;
    std::string Layer;   // Nazwa
    std::string Target;  // the file name in the folder
};
struct ExportResult {
    bool Done = false;
    int Points = 0, Objects = 0, CodedPoints = 0;
    // Objects left out because a vertex has no point.
    int LeftOut = 0;
    std::vector<std::string> Written;  // paths, each once
    std::string Error;
};
// The rows in order: the points row writes its file; the layer rows write
// their objects and coded points, the first layer row's file anew, later
// rows append (rows of the same Target share one file). `typeOfCode` gives
// the Nobel type of an upper-case code text ([kody] of nobel.ini).
ExportResult ExportFiles(Ttabele& table, const std::vector<ExportRow>& rows, const std::string& folder,
                         const std::function<std::int32_t(const std::string&)>& typeOfCode,
                         const std::function<bool()>& stop = {});
// [kody] of the settings file: the type of each code, 0 when missing.
std::function<std::int32_t(const std::string&)> CodeTypesFrom(const std::string& iniFile);

}  // namespace kavro::exchange::nobel
