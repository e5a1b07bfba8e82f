/*
 * Prepares what the main window needs at creation without touching a widget: it opens or builds
 * the recent-texts table and carries settings between INI files and the options. The last
 * project's code set is looked up first, because ReadCreationSettings takes it as an argument.
 * That function only reads; what has to change in init.INI travels in a CreationSettings to
 * WriteCreationSettings, so the caller decides when, or whether, the file is altered.
 */
#include "shell/mainwindow/creation.h"

#include <ctime>
#include <exception>

#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/ini/inifile.h"
#include "settings/paths.h"

namespace {

using kavro::db::FieldDef;
using kavro::db::FieldType;

kavro::db::TableDef recentTextsDefinition() {
    kavro::db::TableDef def;
    def.fields = {
        {"id", FieldType::AutoInc},         {"tekst_s", FieldType::Text, 200}, {"tekst", FieldType::Memo},
        {"glue", FieldType::Bool},          {"font", FieldType::Text, 100},    {"h", FieldType::Float},
        {"kursywa", FieldType::Bool},       {"podkreslenie", FieldType::Bool}, {"podkreslenie1", FieldType::Bool},
        {"bold", FieldType::Bool},          {"przeslanianie", FieldType::Bool}, {"odnosnik", FieldType::Int32},
        {"kat", FieldType::Float},          {"kat1", FieldType::Bool},         {"kat_siatka", FieldType::Bool},
        {"kolor", FieldType::Int32},        {"szerokosc", FieldType::Bool},    {"szerokosc_v", FieldType::Float},
        {"sort_glue", FieldType::Int32},    {"data", FieldType::Date},
    };
    // OpenRecentTextsTable selects id1 by name, so renaming it here must be matched there. It
    // orders rows by sort_glue first and by tekst_s among equal values.
    def.indexes = {kavro::db::secondaryIndex("id1", "sort_glue;tekst_s"), kavro::db::secondaryIndex("id2", "tekst_s")};
    return def;
}

// A code table is there when its .db table or its stream file is.
bool codeTableExists(const std::string& folderAndName) {
    const std::string folder = kavro::fs::parentPath(folderAndName);
    const std::string name = kavro::fs::fileName(folderAndName);
    // An empty folder or name part, or a folder that is not there, counts as no table, before any
    // name is resolved.
    if (folder.empty() || name.empty() || !kavro::fs::isDirectory(folder)) return false;
    return kavro::fs::exists(kavro::fs::resolveNoCase(folder, name)) ||
           kavro::db::tableExists(kavro::fs::resolveNoCase(folder, name + ".db"));
}

}  // namespace

kavro::db::Date Today() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // The C library counts years from 1900 and months from 0: tm_year 124, tm_mon 0 and tm_mday 5
    // become 2024, 1, 5.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

kavro::db::Table OpenRecentTextsTable(const std::string& folder, const kavro::db::Date& today) {
    const std::string path = kavro::fs::resolveNoCase(folder, "last_txt.db");
    if (!kavro::db::tableExists(path)) kavro::db::createTable(path, recentTextsDefinition());
    kavro::db::Table table = kavro::db::Table::open(path);
    if (!table.hasField("data")) {
        // The new field and the stamping of the rows belong to one transaction. The commit comes
        // after the last row, so an exception on the way leaves the block without it.
        kavro::db::Transaction restructure(table);
        table.addField({"data", FieldType::Date});
        for (table.first(); !table.eof(); table.next()) {
            table.edit();
            table["data"].setDate(today);
            table.post();
        }
        restructure.commit();
    }
    // The stamping loop ends past the last row, so the cursor is put back on the first one, now in
    // the order of id1.
    table.setIndex("id1");
    table.first();
    return table;
}

int LastProjectCodeSet() {
    try {
        TBigIniFile layout(ProgramBinFile("c.INI"));
        layout.Modified = false;
        const std::string project = layout.ReadString("projekt", "projekt", "");
        // The value must be a single folder name below ProjectsDir: "abc" goes on, while "a/b",
        // "." and ".." give -1, as an empty value does.
        if (project.empty() || project.find('/') != std::string::npos || project == "." || project == "..")
            return -1;
        const std::string folder = kavro::fs::resolveNoCase(ProjectsDir, project);
        if (!kavro::fs::isDirectory(folder)) return -1;
        TIniFile options(kavro::fs::resolveNoCase(folder, "opcje.INI"));
        kavro::options::IniFileSource source(options);
        return ReadProjectCodeSet(source);
    } catch (const kavro::IniError&) {
        return -1;
    }
}

CreationSettings ReadCreationSettings(TIniFile& binInit, int languageId, int projectCodeSet, Topcja& o,
                                      bool& useCharacterCodes) {
    kavro::options::IniFileSource ini(binInit);
    CreationSettings s;
    LoadMainWindowOptions(ini, o, useCharacterCodes);
    s.FirstStart = ini.ReadBool("Loc", "first", true);
    s.CodeSet = ChooseMainWindowCodeSet(ini, projectCodeSet, ProgramFile("bin"), languageId, codeTableExists, o);

    const std::string baseFolder = ini.ReadString("zbiory", "baza_pod", "");
    const std::string baseName = ini.ReadString("zbiory", "n_podst", "");
    const bool named = !baseFolder.empty() || !baseName.empty();
    // With both keys empty nothing is cleared. With "/d/baza" and "pkt" the table looked for is
    // "/d/baza/pkt.db"; a folder without a name always asks for clearing.
    s.ClearBaseTable = named && !(kavro::fs::isDirectory(baseFolder) && !baseName.empty() &&
                                  kavro::db::tableExists(baseFolder + "/" + baseName + ".db"));
    // No project is open yet: the reopening sets the tables of one.
    o.BaseTableFolder.clear();
    o.BaseTableName.clear();
    o.WorkTableName.clear();
    return s;
}

void WriteCreationSettings(TIniFile& binInit, const CreationSettings& s, const std::string& versionText) {
    // One try block covers all the writes, so the first that fails also skips those after it.
    try {
        if (s.FirstStart) binInit.WriteBool("Loc", "first", false);
        if (s.ClearBaseTable) {
            binInit.WriteString("zbiory", "baza_pod", "");
            binInit.WriteString("zbiory", "n_podst", "");
        }
        binInit.WriteString("Wersja", "ver", versionText);
    } catch (const kavro::IniError&) {
        // A program folder that cannot be written: the program goes on.
    }
}
