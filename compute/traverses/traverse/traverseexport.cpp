/*
 * Turns saved traverse tasks into two text files for network adjustment. TraverseExportLines reads
 * one task by its numbered sections and joins each station with its neighbours.
 * WriteTraverseExport collects the lines of the tasks in their order and writes both files only
 * after the last task has been read.
 */
#include "compute/traverses/traverse/traverseexport.h"

#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"

namespace kavro::traverse {

namespace {
constexpr const char* kEmpty = "1e20";
}

ExportLines TraverseExportLines(const std::string& taskPath) {
    ExportLines out;
    if (!fs::exists(taskPath)) return out;
    TBigIniFile ini(taskPath);
    for (int k = 1; k <= 1000; ++k) {
        const std::string s = std::to_string(k);
        const std::string side = ini.ReadString(s, "4", kEmpty);
        const std::string angle = ini.ReadString(s, "3", kEmpty);
        if (side == kEmpty && angle == kEmpty) break;
        const std::string back = ini.ReadString(k == 1 ? "N1" : std::to_string(k - 1), "1", "");
        const std::string station = ini.ReadString(s, "1", "");
        std::string fore = ini.ReadString(std::to_string(k + 1), "1", "");
        // After the last station the fore point is the number in N4. With stations P2 and K1 and
        // no number in N4, K1's angle line is "P2,K1,,102": the field stays, but empty.
        if (fore.empty()) fore = ini.ReadString("N4", "1", "");
        if (side != kEmpty) out.Sides.push_back(station + "," + fore + "," + side);
        if (angle != kEmpty) out.Angles.push_back(back + "," + station + "," + fore + "," + angle);
    }
    ini.Modified = false;
    return out;
}

void WriteTraverseExport(const std::string& folder, const std::vector<std::string>& taskPaths) {
    std::string dir = folder;
    if (dir.empty() || dir.back() != '/') dir += '/';
    std::string sides, angles;
    for (const std::string& path : taskPaths) {
        const ExportLines l = TraverseExportLines(path);
        for (const std::string& s : l.Sides) sides += s + "\r\n";
        for (const std::string& a : l.Angles) angles += a + "\r\n";
    }
    fs::writeFileAtomic(dir + "odl.csv", sides);
    fs::writeFileAtomic(dir + "katy.csv", angles);
}

}  // namespace kavro::traverse
