/*
 * Lists a project's tables, maps and data sets, deletes a data set, and keeps window settings and
 * Access link keys in INI files. The table and map lists come from one folder scan, while the data
 * set functions walk the "opis" table, where each record is a layer, and match layers by exact
 * name. Failures in the reading functions are swallowed and leave an empty, partial or default
 * result. The writing functions and the deletion pass their errors to ReportError instead.
 */
#include "core/datasets/datasetfiles.h"

#include <filesystem>

#include "core/datasets/datasetsupport.h"
#include "core/datasets/layerdatasets.h"
#include "core/edits/datasetedits.h"
#include "core/store/Ttabele.h"
#include "core/store/tablefiles.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/ini/inifile.h"
#include "platform/text/codepage.h"

namespace kavro::datasets {

using kavro::db::DbError;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

namespace {


// Table names of the *.db files of a folder (idt left out), in the folder's order.
std::vector<std::string> dbFiles(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    // The error_code forms keep the scan from throwing on file system errors: a folder that cannot
    // be opened gives an empty list, and an error midway ends the list with the names found so
    // far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The length test drops a file called just ".db", so a table name is never empty.
        // "Mapa.DB" gives "Mapa".
        if (name.size() <= 3 || !kavro::text::equalsNoCase(name.substr(name.size() - 3), ".db")) continue;
        std::error_code fileEc;
        // A folder whose name ends in .db is not a table. The check has its own error code, so a
        // failure on one entry does not stop the scan.
        if (it->is_directory(fileEc)) continue;
        const std::string stem = name.substr(0, name.size() - 3);
        if (kavro::text::equalsNoCase(stem, "idt")) continue;
        out.push_back(stem);
    }
    return out;
}

}  // namespace

std::vector<std::string> ListPointTables(const std::string& projectFolder) { return dbFiles(projectFolder); }

std::vector<std::string> ListMaps(const std::string& projectFolder) {
    std::vector<std::string> out;
    for (const std::string& name : dbFiles(projectFolder))
        if (kavro::fs::isDirectory(projectFolder + "/" + name + ".map")) out.push_back(name);
    return out;
}

// A DbError ends the walk quietly, so the caller gets the names read before it, or none if the
// table would not open.
std::vector<std::string> ListDataSets(const std::string& mapFolder) {
    std::vector<std::string> out;
    try {
        Table opis = Table::open(kavro::store::TableFilePath(mapFolder, "opis"), OpenMode::ReadOnly);
        // The walk relies on the empty index name giving the records in Nr order.
        opis.setIndex("");
        // hasCurrent keeps an empty table from being read at all, and the eof test after next ends
        // the walk behind the last record.
        for (opis.first(); opis.hasCurrent();) {
            if (opis.field("Zbior").asBool()) out.push_back(opis.field("Nazwa").asString());
            opis.next();
            if (opis.eof()) break;
        }
    } catch (const DbError&) {
    }
    return out;
}

std::int32_t FindDataSetLayer(const std::string& mapFolder, const std::string& name) {
    std::int32_t nr = -1;
    try {
        Table opis = Table::open(kavro::store::TableFilePath(mapFolder, "opis"), OpenMode::ReadOnly);
        opis.setIndex("");
        for (opis.first(); opis.hasCurrent();) {
            // There is no early exit, so a later match replaces an earlier one: with layers 4 and
            // 9 of the same name the answer is 9. DeleteDataSet picks its file by the same rule
            // through layers.back().
            if (opis.field("Nazwa").asString() == name) nr = static_cast<std::int32_t>(opis.field("Nr").asInteger());
            opis.next();
            if (opis.eof()) break;
        }
    } catch (const DbError&) {
    }
    return nr;
}

bool DeleteDataSet(Ttabele& table, const std::string& name) {
    try {
        if (!RequireMap(table)) return false;
        std::vector<std::int32_t> layers;
        {
            // A second, read-only opening does the search, leaving the position and index of
            // table.Opis alone. The block closes it before the layer fields are changed.
            Table opis = table.Opis.openAnother(OpenMode::ReadOnly);
            opis.setIndex("");
            for (opis.first(); opis.hasCurrent();) {
                if (opis.field("Nazwa").asString() == name) layers.push_back(static_cast<std::int32_t>(opis.field("Nr").asInteger()));
                opis.next();
                if (opis.eof()) break;
            }
            // An unknown name returns false without a message, and nothing has been changed yet.
            if (layers.empty()) return false;
            // Each matching layer is tried, since the frame may be showing any one of them.
            for (std::int32_t nr : layers) FreeDataSetFrameFor(table, nr);
        }
        std::vector<kavro::edits::LayerDataSetFields> cleared;
        for (std::int32_t nr : layers) cleared.push_back({nr, false, std::nullopt, "", ""});
        // The layers are unmarked before the file goes, so if the deletion fails, a leftover file
        // remains rather than layers that point to a missing one.
        kavro::edits::SetLayerDataSetFields(table, cleared);
        const std::string path = DataSetPath(table, layers.back());
        // Spare may hold this very file open, and it has to let go before the deletion. If it is
        // open on another path it is left alone.
        if (table.Spare.isOpen() && table.Spare.path() == path) table.Spare.close();
        kavro::db::deleteTable(path);
        return true;
    } catch (const DbError& e) {
        ReportError(e.message());
        return false;
    }
}

std::string GrdFile(const std::string& projectFolder, const std::string& tableName) {
    return kavro::fs::resolveNoCase(projectFolder, tableName + ".grd");
}

// The fallback values repeat the initialisers of GropSettings, so a missing key and an unreadable
// file give the same result. Change both together.
GropSettings ReadGrop(const std::string& grdFile) {
    GropSettings s;
    try {
        TIniFile ini(grdFile);
        s.h = ini.ReadInteger("grop", "h", 160);
        s.w = ini.ReadInteger("grop", "w", 310);
        s.spliter = ini.ReadInteger("grop", "spliter", 200);
        s.oleb = ini.ReadBool("grop", "oleb", false);
    } catch (const std::exception&) {
    }
    return s;
}

void WriteGrop(const std::string& grdFile, const GropSettings& s) {
    try {
        TIniFile ini(grdFile);
        ini.WriteInteger("grop", "h", s.h);
        ini.WriteInteger("grop", "w", s.w);
        ini.WriteBool("grop", "oleb", s.oleb);
        // While oleb is off the spliter key is not touched, so a value stored earlier stays and
        // ReadGrop still returns it.
        if (s.oleb) ini.WriteInteger("grop", "spliter", s.spliter);
    } catch (const std::exception& e) {
        ReportError(e.what());
    }
}

AccessLink ReadAccessLink(const std::string& projectFolder, const std::string& tableName, std::int32_t nr) {
    AccessLink link;
    try {
        TIniFile ini(kavro::fs::resolveNoCase(projectFolder, tableName));
        // Layer 5 of a table has its keys in section "t5". A missing text key reads as empty,
        // which makes Complete() false, while a missing panel13 gives the usual 180.
        const std::string section = "t" + std::to_string(nr);
        link.File = ini.ReadString(section, "plikaccess", "");
        link.Table = ini.ReadString(section, "tabelaaccess", "");
        link.AccessField = ini.ReadString(section, "poleaccess", "");
        link.DataField = ini.ReadString(section, "poledane", "");
        link.Panel = ini.ReadInteger(section, "panel13", 180);
    } catch (const std::exception&) {
    }
    return link;
}

void WriteAccessPanel(const std::string& projectFolder, const std::string& tableName, std::int32_t nr, int width) {
    try {
        // Writes this one key, so a changed panel width can be stored without having the rest of
        // the link at hand.
        TIniFile(kavro::fs::resolveNoCase(projectFolder, tableName)).WriteInteger("t" + std::to_string(nr), "panel13", width);
    } catch (const std::exception& e) {
        ReportError(e.what());
    }
}

void WriteAccessLink(const std::string& projectFolder, const std::string& tableName, std::int32_t nr,
                     const AccessLink& link) {
    try {
        TIniFile ini(kavro::fs::resolveNoCase(projectFolder, tableName));
        const std::string section = "t" + std::to_string(nr);
        ini.WriteString(section, "plikaccess", link.File);
        ini.WriteString(section, "poleaccess", link.AccessField);
        ini.WriteString(section, "poledane", link.DataField);
        ini.WriteString(section, "tabelaaccess", link.Table);
        ini.WriteInteger(section, "panel13", link.Panel);
    } catch (const std::exception& e) {
        ReportError(e.what());
    }
}

void ClearAccessLinkFile(const std::string& projectFolder, const std::string& tableName, std::int32_t nr) {
    try {
        // Blanking the file name is enough, because ReadAccessLink then returns a link whose
        // Complete() is false.
        TIniFile(kavro::fs::resolveNoCase(projectFolder, tableName)).WriteString("t" + std::to_string(nr), "plikaccess", "");
    } catch (const std::exception& e) {
        ReportError(e.what());
    }
}

}  // namespace kavro::datasets
