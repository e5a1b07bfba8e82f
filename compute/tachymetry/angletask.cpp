/*
 * Turns the references of a computed station into an ini file of overlapping point pairs.
 * WriteAngleTask checks the station and the path, has writePoint fill the sections, and saves them
 * in one go. AngleTaskMessage then gives the text for its outcome.
 */
#include "compute/tachymetry/angletask.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/services/textformat.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"

namespace kavro::tachy {

namespace {

// A point owns five consecutive keys from firstKey: number, code, X, Y, H. An absent value leaves
// its key out and the others keep their places.
void writePoint(TBigIniFile& ini, const std::string& sec, int firstKey, const PointRecord& p, int xy, int h) {
    const std::string number = TrimSpaces(p.number);
    if (!number.empty()) ini.WriteString(sec, std::to_string(firstKey), number);
    if (!p.code.empty()) ini.WriteString(sec, std::to_string(firstKey + 1), p.code);
    if (p.X < NoValue) ini.WriteString(sec, std::to_string(firstKey + 2), FloatToReportText(xy, p.X));
    if (p.Y < NoValue) ini.WriteString(sec, std::to_string(firstKey + 3), FloatToReportText(xy, p.Y));
    if (p.H < NoValue) ini.WriteString(sec, std::to_string(firstKey + 4), FloatToReportText(h, p.H));
}

}  // namespace

std::string AngleTaskPath(const std::string& projectFolder, const std::string& name) {
    return projectFolder + "/" + name + ".kty";
}

std::string AngleTaskMessage(AngleTaskOutcome outcome) {
    switch (outcome) {
        case AngleTaskOutcome::TooFewReferences: return kAngleTaskTooFewReferences;
        case AngleTaskOutcome::Exists: return kAngleTaskExists;
        case AngleTaskOutcome::BadName:
        case AngleTaskOutcome::Failed: return kAngleTaskBadName;
        case AngleTaskOutcome::Written: break;
    }
    return {};
}

AngleTaskOutcome WriteAngleTask(const std::string& path, const StationResults& res, int xy, int h) {
    if (!res.Computed || res.References.size() < 2) return AngleTaskOutcome::TooFewReferences;
    if (fs::exists(path)) return AngleTaskOutcome::Exists;
    {
        // Shows a bad name or folder before any section is built. It also creates an empty file,
        // which a later failure has to remove.
        std::ofstream probe(path, std::ios::binary);
        if (!probe) return AngleTaskOutcome::BadName;
    }
    bool written = false;
    try {
        TBigIniFile ini(path);
        // Three references give two sections, 1-2 and 2-3. Keys 1, 6 and 11 start the two points
        // and the station.
        for (std::size_t p = 0; p + 1 < res.References.size(); ++p) {
            const std::string sec = std::to_string(p + 1);
            writePoint(ini, sec, 1, res.References[p].Point, xy, h);
            writePoint(ini, sec, 6, res.References[p + 1].Point, xy, h);
            writePoint(ini, sec, 11, res.Station, xy, h);
        }
        ini.Modified = true;
        try {
            ini.UpdateFile();
            written = true;
        } catch (...) {
            ini.Modified = false;  // not reported again when the object goes
        }
    } catch (const std::exception&) {
    }
    if (written) return AngleTaskOutcome::Written;
    std::error_code ec;
    // The error_code form does not throw, so Failed is returned even if the removal fails.
    std::filesystem::remove(path, ec);  // no empty task left behind
    return AngleTaskOutcome::Failed;
}

}  // namespace kavro::tachy
