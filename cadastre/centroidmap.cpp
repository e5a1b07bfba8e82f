/*
 * Makes a task's centroid map ready to open. PrepareCentroidMap first checks the layer set, the
 * task and its raster, so nothing is written while one of them is missing. If the task has no
 * table yet, CreateCentroidMap makes the table, folder, map tables and ini entries in that order,
 * and the layer set is then loaded into the new map. Failed checks and creation steps show their
 * own message and return false.
 */
#include "cadastre/centroidmap.h"

#include <exception>
#include <memory>
#include <stdexcept>

#include "cadastre/swdetasks.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/layersetfile.h"
#include "core/store/maptables.h"
#include "core/store/pointtable.h"
#include "core/store/tablefiles.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"

namespace kavro::swde {

namespace {

// Days from 1 March of year 0 in the proleptic Gregorian calendar.
long long civilDays(int y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day comes last.
    y -= m <= 2;
    // Subtracting 399 makes the division round down for negative years, which keeps yoe within 0
    // to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // The months from March on follow a pattern of 153 days in five months: 1 March gives day 0, 1
    // January day 306.
    const long long doy = (153LL * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 Gregorian years have 146097 days.
    return era * 146097 + doe;
}

std::string projectIniPath(const std::string& projectDir) {
    // Tries each spelling because names may be case-sensitive. When none exists the lower-case
    // path is returned for the new file.
    for (const char* name : {"projekt.ini", "projekt.INI", "PROJEKT.INI", "PROJEKT.ini"}) {
        const std::string p = projectDir + "/" + name;
        if (kavro::fs::exists(p)) return p;
    }
    return projectDir + "/projekt.ini";
}

}  // namespace

std::string CentroidLayerSetPath(const std::string& binDir) { return binDir + "/swde.sz"; }

std::string TaskRasterPath(const std::string& binDir, const std::string& table) {
    return kavro::fs::parentPath(binDir) + "/raster/" + table + ".rcf";
}

double DayNumberOf(const Timestamp& t) {
    // Only the difference of the two counts matters, so their common origin drops out. Noon on 1
    // January 1900 gives 2 + 0.5 = 2.5.
    const double days = static_cast<double>(civilDays(t.Year, t.Month, t.Day) - civilDays(1899, 12, 30));
    return days + (t.Hour * 3600.0 + t.Minute * 60.0 + t.Second) / 86400.0;
}

bool CreateCentroidMap(const std::string& projectDir, const std::string& table, const Timestamp& now) {
    if (!CreatePointTable(projectDir, table)) {
        kavro::ui::showError("Tabela już istnieje");
        return false;
    }
    const std::string mapFolder = kavro::store::MapFolderPath(projectDir, table);
    try {
        if (!kavro::fs::isDirectory(mapFolder)) kavro::fs::makeDirectories(mapFolder);
    } catch (const std::exception&) {
        kavro::ui::showInformation("Blad tworzenia katalogu");
        return false;
    }
    try {
        // A false result is thrown so that it ends in the same message as an exception from the
        // call.
        if (!CreateMapTables(projectDir, table)) throw std::runtime_error("map tables");
    } catch (const std::exception&) {
        kavro::ui::showInformation("Blad tworzenia tabel");
        return false;
    }
    {
        TBigIniFile p(projectIniPath(projectDir));
        p.WriteString("Dane mapy", table, "5000");
        p.WriteDateTime("Data", table, DayNumberOf(now));
        p.UpdateFile();
        p.Modified = false;
    }
    {
        TBigIniFile m(mapFolder + "/mapa.ini");
        m.WriteString("Raster", "1", table);
        m.WriteInteger("Raster", "1w", 0);
        m.WriteInteger("Raster", "2w", -1);
        m.WriteInteger("SWDE", "ON", 1);
        m.UpdateFile();
        m.Modified = false;
    }
    return true;
}

bool PrepareCentroidMap(const std::string& projectDir, const std::string& binDir, const std::string& task,
                        Tlisttabele& tables, const Timestamp& now) {
    const std::string layerSet = CentroidLayerSetPath(binDir);
    if (!kavro::fs::exists(layerSet)) {
        kavro::ui::showError("Brak pliku z parametrami mapy (...\\BIN\\SWDE.SZ)!");
        return false;
    }
    if (task.empty()) {
        kavro::ui::showInformation("Nie wybrano zadania!");
        return false;
    }
    const std::string table = TaskTableName(task);
    if (!kavro::fs::exists(TaskRasterPath(binDir, table))) {
        kavro::ui::showInformation("Brak rastra!");
        return false;
    }
    // An existing table ends the work here, so its layers are never replaced by the layer set.
    if (kavro::fs::exists(kavro::store::TableFilePath(projectDir, table))) return true;
    if (!CreateCentroidMap(projectDir, table, now)) return false;
    std::shared_ptr<Ttabele> t = tables.AcquireTable(table);
    if (!t) return false;
    // Gives the table back on each way out, exceptions included. It is declared after `t` and so
    // destroyed before it, which keeps the table alive during ReleaseTable.
    struct Release {
        Tlisttabele& list;
        Ttabele* table;
        ~Release() { list.ReleaseTable(table); }
    } release{tables, t.get()};
    // The layer set is loaded into the map tables, so they have to be open first.
    if (!t->HasMapTables()) t->OpenMapTables();
    // The map was made just now: it holds no rows but the layers, which the
    // layer set replaces.
    return kavro::store::LoadLayerSetFile(*t, layerSet);
}

}  // namespace kavro::swde
