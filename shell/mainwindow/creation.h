#pragma once
// What the main window's creation does without widgets: the recent-texts
// table, the settings it reads from init.INI and the last project, the code
// set it chooses and the keys it writes back.
#include <string>

#include "platform/db/value.h"
#include "settings/options.h"

class TIniFile;
namespace kavro::db {
class Table;
}

// The recent-texts table last_txt of the map's text dialogs, in `folder`
// (the program's bin folder): opened, or made with its fields and indexes
// when missing; an old table without the field `data` gets it, every row
// stamped with `today`. The cursor is on index id1. Errors of the table
// layer (kavro::db::DbError) reach the caller.
kavro::db::Table OpenRecentTextsTable(const std::string& folder, const kavro::db::Date& today);
// Today's date, local time.
kavro::db::Date Today();

// What the creation takes from init.INI and the last project, and what it
// must write back once it has succeeded.
struct CreationSettings {
    CodeSetChoice CodeSet;
    bool FirstStart = false;      // [Loc] first was set: written back as 0
    bool ClearBaseTable = false;  // [zbiory] names a table that does not exist
};

// The code set of the last project: [Instrukcja] numer of the opcje.INI of
// the project that bin/c.INI [projekt] projekt names; -1 when there is none
// or a file cannot be read.
int LastProjectCodeSet();

// Reads the creation's settings into the options in their order: the main
// window's display options and the character-code switch
// (LoadMainWindowOptions), [Loc] first, the code table and the code set
// (ChooseMainWindowCodeSet, with `projectCodeSet`; a code table "exists"
// when its .db table or its stream file is there) and [zbiory] baza_pod /
// n_podst, which name no open table yet. Writes nothing. kavro::IniError
// when init.INI cannot be read.
CreationSettings ReadCreationSettings(TIniFile& binInit, int languageId, int projectCodeSet, Topcja& options,
                                      bool& useCharacterCodes);

// The creation's writes to init.INI: [Loc] first=0 on the first start,
// [zbiory] baza_pod and n_podst emptied when they name no table, [Wersja]
// ver. A file that cannot be written is left as it is: these keys are
// bookkeeping and the program goes on without them.
void WriteCreationSettings(TIniFile& binInit, const CreationSettings& settings, const std::string& versionText);
