/*
 * Rebuilds a point table and, when its map folder exists, the seven map tables in it, and brings
 * tables without the field "wyb" to the current layout on the way. RepairTable first inspects the
 * point table and asks about the conversion, then copies the files into a backup folder, and only
 * after that changes the tables one at a time through repairFile. Errors raised during the copying
 * and the repair travel as exceptions to one handler in RepairTable, which turns them into a
 * Failed result. Progress lines go to a window supplied by a store hook.
 */
#include "project/tree/repair.h"

#include <unistd.h>

#include <cmath>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>

#include "core/edits/oldtexts.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/neighbours.h"
#include "core/store/pointtable.h"
#include "core/store/tablefiles.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"

namespace kavro::project {

namespace {

namespace stdfs = std::filesystem;
using kavro::db::FieldType;
using kavro::db::Table;
using kavro::db::TableDef;

constexpr const char* kOldLayoutQuestion =
    "To jest stara wersja projektu. Kontynuacja spowoduje konwersję tabeli do nowego formatu, który nie będzie "
    "czytany przez poprzednie wersje KAVRO. Czy przerwać działanie?";

// The conversion window, made at the first step that needs it.
class Progress {
public:
    void line(const std::string& text) {
        // Without a hook the window stays null and the line is dropped, so a repair also runs
        // where no window can be made.
        if (!window_ && kavro::store::Hooks().MakeConversionWindow)
            window_ = kavro::store::Hooks().MakeConversionWindow();
        if (window_) window_->AddLine(text);
    }

private:
    std::unique_ptr<kavro::store::ConversionWindow> window_;
};

// Every index of the definition made anew; indexes it does not name go.
void rebuildIndexes(Table& t, const TableDef& def) {
    // Primary indexes are left in place here and handed to EnsureIndex below. The others are
    // dropped first, so that adding them again meets no index of the same name.
    for (const kavro::db::IndexDef& have : t.indexes())
        if (!have.primary) t.dropIndex(have.name);
    for (const kavro::db::IndexDef& want : def.indexes) {
        if (want.primary) kavro::store::EnsureIndex(t, want);
        else t.addIndex(want);
    }
}

// Repairs one table file on a copy that replaces it only when whole and sound.
void repairFile(const std::string& path, const TableDef& def, const std::function<void(Table&)>& upgrade) {
    kavro::store::UpgradeTableFile(path, [&](const std::string& copy) {
        {
            // The inner scope destroys the table before checkIntegrity gets the same path, so the
            // exclusive opening does not overlap the check.
            Table t = Table::open(copy, kavro::db::OpenMode::Exclusive);
            if (upgrade) upgrade(t);
            rebuildIndexes(t, def);
        }
        const std::string check = kavro::db::checkIntegrity(copy);
        // The throw also ends the loop in RepairTable. Tables repaired before this one stay
        // repaired, and the backup folder still holds their earlier files.
        if (check != "ok") throw std::runtime_error("Tabela " + path + " jest uszkodzona:\n" + check);
    });
}

void copyAside(const std::string& from, const std::string& to) {
    std::error_code ec;
    // A failure here is not tested by itself: without the target folder copy_file fails too, and
    // sets ec again.
    stdfs::create_directories(stdfs::path(to).parent_path(), ec);
    stdfs::copy_file(from, to, stdfs::copy_options::overwrite_existing, ec);
    if (ec) throw std::runtime_error("Nie można skopiować " + from + ": " + ec.message());
}

}  // namespace

RepairResult RepairTable(const std::string& projectFolder, const std::string& table, double mapScale) {
    RepairResult r;
    // The negated comparison also catches NaN, for which every comparison is false. So 0, -1, NaN
    // and infinity all become 500, while 1000 stays as it is.
    if (!(mapScale > 0) || !std::isfinite(mapScale)) mapScale = 500;
    kavro::store::DeleteStaleLockFiles(projectFolder);
    const std::string pointPath = kavro::store::TableFilePath(projectFolder, table);
    if (!kavro::db::tableExists(pointPath)) {
        r.Message = "Brak tabeli : " + table;
        return r;
    }
    bool oldPoints = false;
    try {
        oldPoints = !Table::open(pointPath, kavro::db::OpenMode::ReadOnly).hasField("wyb");
    } catch (const std::exception& e) {
        r.Message = e.what();
        return r;
    }
    if (oldPoints) {
        kavro::ui::Message m;
        m.caption = "Uwaga";
        m.text = kOldLayoutQuestion;
        m.icon = kavro::ui::Icon::Question;
        m.buttons = {kavro::ui::Button::Yes, kavro::ui::Button::No};
        m.escapeAnswer = kavro::ui::Button::Yes;
        // The question is whether to stop, so only an explicit No goes on. Escape counts as Yes,
        // and at this point no table has been changed.
        if (kavro::ui::current().message(m) != kavro::ui::Button::No) {
            r.Result = RepairResult::Outcome::Aborted;
            return r;
        }
    }

    const std::string mapFolder = kavro::store::MapFolderPath(projectFolder, table);
    const bool hasMap = stdfs::is_directory(mapFolder);
    struct MapTable {
        const char* name;
        TableDef def;
    };
    const std::vector<MapTable> mapTables{
        {"o", kavro::store::ObjectTableDef()},  {"l", kavro::store::VertexTableDef()},
        {"opis", kavro::store::LayerTableDef()}, {"owik", kavro::store::CodeLayerTableDef()},
        {"dp", kavro::store::LinkTableDef()},   {"cz", kavro::store::SegmentTableDef()},
        {"n", kavro::store::TextTableDef()}};

    // The files as they are, aside, until the repair has succeeded.
    std::string backup = projectFolder + "/" + table + ".kopia-naprawy-XXXXXX";
    // mkdtemp overwrites the six X characters in the string itself, so afterwards `backup` holds
    // the name of the folder really made.
    if (!::mkdtemp(backup.data())) {
        r.Message = "Nie można utworzyć kopii zapasowej tabeli w " + projectFolder;
        return r;
    }
    // Set before the first copy, so that a failure at any later step reports where the copied
    // files are.
    r.Backup = backup;
    Progress progress;
    try {
        copyAside(pointPath, backup + "/" + stdfs::path(pointPath).filename().string());
        std::vector<std::string> mapPaths;
        if (hasMap) {
            kavro::store::DeleteStaleLockFiles(mapFolder);
            for (const MapTable& m : mapTables) {
                const std::string p = kavro::store::TableFilePath(mapFolder, m.name);
                if (!kavro::db::tableExists(p)) throw std::runtime_error("Brak tabeli mapy : " + p);
                copyAside(p, backup + "/map/" + stdfs::path(p).filename().string());
                mapPaths.push_back(p);
            }
        }

        repairFile(pointPath, kavro::store::PointTableDef(), [&](Table& t) {
            // A table in the current layout needs no new field, but repairFile still rebuilds its
            // indexes after this callback returns.
            if (t.hasField("wyb")) return;
            progress.line("Dodawanie pola do tabeli punktów");
            t.addField({"wyb", FieldType::Int32});
            progress.line("Usuwanie indexu z tabeli punktów");
            progress.line("Otwieranie");
            progress.line("Zamykanie");
            progress.line("Dodawanie indexu do tabeli punktów");
        });

        // Both lists run in step: a missing map table throws above, so mapPaths[i] belongs to
        // mapTables[i]. Without a map folder mapPaths is empty and nothing is done here.
        for (std::size_t i = 0; i < mapPaths.size(); ++i) {
            const MapTable& m = mapTables[i];
            const std::string name = m.name;
            repairFile(mapPaths[i], m.def, [&](Table& t) {
                if (name == "o" && !t.hasField("wyb")) {
                    progress.line("Tabela obiektow");
                    t.addField({"wyb", FieldType::Bool});
                    progress.line("Tabela otwieranie");
                    progress.line("Tabela zamykanie");
                    progress.line("Usuwanie indexów");
                    progress.line("Dodawanie indexów");
                } else if (name == "cz" && !t.hasField("wyb")) {
                    progress.line("Tabela czołówek");
                    t.addField({"wyb", FieldType::Bool});
                } else if (name == "n") {
                    if (!t.hasField("wyb")) progress.line("Tabela napisów - struktura");
                    kavro::edits::ConvertOldLayoutTexts(t, mapScale);
                }
            });
        }
    } catch (const std::exception& e) {
        r.Result = RepairResult::Outcome::Failed;
        r.Message = e.what();
        return r;
    }
    std::error_code ec;
    // The error code is ignored on purpose of the result: trouble in deleting the copy does not
    // turn a finished repair into a failed one.
    stdfs::remove_all(backup, ec);
    r.Backup.clear();
    r.Result = RepairResult::Outcome::Done;
    return r;
}

}  // namespace kavro::project
