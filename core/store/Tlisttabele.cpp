/*
 * Hands out shared point table objects by name and counts their users, so a second request for a
 * name gets the object that is already open. The list's constructor applies the project's options,
 * code set and recent codes before a table can be acquired, because an opened table receives its
 * own copy of Options. ReleaseTable and the destructor both end in Ttabele::Close, which cuts the
 * table's link to its list; ScopedTable looks at that link to learn whether there is still a list
 * to release to. The free functions switch the code dictionary and move old map scales into
 * projekt.INI.
 */
#include "core/store/Tlisttabele.h"

#include <chrono>
#include <ctime>
#include <exception>

#include "core/codes/codesetgroups.h"
#include "core/codes/tkodk.h"
#include "core/services/lastcodes.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "core/store/tablefiles.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/ini/inifile.h"
#include "platform/ini/initext.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/paths.h"

namespace {

// Defaults for every key: what a missing opcje.INI gives.
class EmptyIniSource final : public IniSource {
public:
    std::string ReadString(const std::string&, const std::string&, const std::string& def) override { return def; }
    int ReadInteger(const std::string&, const std::string&, int def) override { return def; }
    bool ReadBool(const std::string&, const std::string&, bool def) override { return def; }
};

// Local time as days since 30 December 1899.
TDateTime Now() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // Days from civil (proleptic Gregorian), counted from 1970-01-01.
    int y = tm.tm_year + 1900;
    const unsigned m = static_cast<unsigned>(tm.tm_mon + 1);
    const unsigned d = static_cast<unsigned>(tm.tm_mday);
    // January and February count as months 10 and 11 of the previous year, which puts a leap day
    // at the end of the counted year. For 1 January 1970, y becomes 1969, era 4, yoe 369, doy 306
    // and doe 135080, so days1970 is 0 and the result is 25569 plus the time of day; noon adds
    // 0.5.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long days1970 = era * 146097L + static_cast<long>(doe) - 719468L;
    const double secs = tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec;
    return static_cast<double>(days1970 + 25569) + secs / 86400.0;
}

void warn(const std::string& text) {
    try {
        kavro::ui::showError(text);
    } catch (...) {
    }
}

// ApplyProjectOptions runs in both cases. With an unreadable opcje.INI it reads from a source that
// returns the defaults it passes in, and its result still decides the code set.
void applyProjectOptions(const std::string& folder, Topcja& options, tkodk* codes) {
    const std::string path = kavro::fs::resolveNoCase(folder, "opcje.INI");
    int set = -1;
    try {
        TBigIniFile ini(path);
        set = ApplyProjectOptions(ini, options);
    } catch (const kavro::IniError&) {
        EmptyIniSource none;
        set = ApplyProjectOptions(none, options);
    }
    SwitchCodeSet(codes, set);
}

void stampOpeningTime(const std::string& folder) {
    try {
        TIniFile ini(kavro::fs::resolveNoCase(folder, "projekt.INI"));
        ini.WriteString("main", "data_mod", kavro::ini::formatDateTime(Now()));
    } catch (const kavro::IniError&) {
        // A project folder that cannot be written still opens.
    }
}

}  // namespace

void SwitchCodeSet(tkodk* codes, int set) {
    if (set < 0 || !codes) return;
    try {
        // Saving comes before TableName changes, so the dictionary is written under the name it
        // was loaded with. A failed save is shown and the switch goes on.
        codes->Save();
    } catch (const std::exception& e) {
        warn(e.what());
    }
    if (set < CodeSetCount) {
        try {
            LoadCodeSetTableIfPresent(static_cast<std::uint8_t>(CodeSetGroupKind(set)));
        } catch (const std::exception& e) {
            warn(e.what());
        }
        codes->TableName = CodeSetTableName(set);
    }
    try {
        codes->Load();
    } catch (const std::exception& e) {
        warn(e.what());
    }
}

Tlisttabele::Tlisttabele(std::string projectFolder, Topcja* options, bool characterCodes, tkodk* codes)
    : projectFolder_(std::move(projectFolder)) {
    Options.CharacterCodes = characterCodes;
    if (options) {
        // This has to precede the next statement, which derives the store's options from the
        // record just updated.
        applyProjectOptions(projectFolder_, *options, codes);
        Options = kavro::store::StoreOptionsFrom(*options, characterCodes);
    }
    Options.Codes = codes;
    stampOpeningTime(projectFolder_);
    Recent.Load(projectFolder_);
    UpgradePointDocumentTables(projectFolder_);
}

Tlisttabele::~Tlisttabele() {
    // Close clears each table's pointer to this list, so a handle released later finds no list
    // instead of reaching a destroyed one.
    for (Ttabeleitems& e : entries_)
        if (e.Table) e.Table->Close();
    entries_.clear();
}

std::shared_ptr<Ttabele> Tlisttabele::AcquireTable(const std::string& name) {
    for (Ttabeleitems& e : entries_) {
        if (e.Name == name) {
            ++e.UseCount;
            return e.Table;
        }
    }
    if (!kavro::store::IsValidTableName(name)) return nullptr;
    if (!kavro::db::tableExists(kavro::store::TableFilePath(projectFolder_, name))) return nullptr;
    std::shared_ptr<Ttabele> table(new Ttabele(this, name, projectFolder_, Options));
    entries_.push_back(Ttabeleitems{1, name, table});
    return table;
}

void Tlisttabele::SetCodeDictionary(tkodk* codes) {
    Options.Codes = codes;
    // Open tables hold their own copy of Options, so changing the list's copy alone would not
    // reach them.
    for (Ttabeleitems& e : entries_)
        if (e.Table) e.Table->Options.Codes = codes;
}

void Tlisttabele::ReleaseTable(const Ttabele* table) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->Table.get() != table) continue;
        if (--it->UseCount < 1) {
            // The pointer is moved out before erase destroys the entry, and t keeps the object
            // alive through Close. After two acquisitions the first release leaves a count of 1
            // and returns; the second brings it to 0 and closes the table.
            std::shared_ptr<Ttabele> t = std::move(it->Table);
            entries_.erase(it);
            t->Close();
        }
        return;
    }
}

void Tlisttabele::SaveAll() {
    kavro::ui::ProgressScope progress(static_cast<int>(entries_.size()));
    int index = 0;
    for (Ttabeleitems& e : entries_) {
        e.Table->FlushTables();
        progress.set(index++);
    }
}

std::string Tlisttabele::GetDescriptionLine(int n) const {
    if (n < 0) return {};
    std::optional<std::string> bytes;
    try {
        bytes = kavro::fs::readFile(kavro::fs::resolveNoCase(projectFolder_, "opis.txt"));
    } catch (const kavro::fs::FsError&) {
        return {};
    }
    if (!bytes) return {};
    const std::string text = kavro::text::decodeLegacyText(*bytes);
    // The lines are views into text, so the chosen one is copied into its own string before text
    // is destroyed.
    const std::vector<std::string_view> lines = kavro::ini::splitLines(text);
    if (static_cast<std::size_t>(n) >= lines.size()) return {};
    return std::string(lines[static_cast<std::size_t>(n)]);
}

void ScopedTable::reset() {
    if (!table_) return;
    // table_ is emptied first, which makes a second reset, such as the one from the destructor, do
    // nothing. The local pointer keeps the object alive while ReleaseTable works with it.
    std::shared_ptr<Ttabele> t = std::move(table_);
    if (Tlisttabele* list = t->TableList()) list->ReleaseTable(t.get());
}

void MigrateIdtTable(const std::string& projectName) {
    const std::string folder = ProjectsDir + "/" + projectName;
    const std::string path = kavro::store::TableFilePath(folder, "idt");
    if (!kavro::db::tableExists(path)) return;
    try {
        {
            // The enclosing block ends before deleteTable, so idt.db is closed by then. An
            // exception from reading or from UpdateFile skips the deletion.
            kavro::db::Table idt = kavro::db::Table::open(path, kavro::db::OpenMode::ReadOnly);
            kavro::db::Field nazwa = idt.field("nazwa");
            kavro::db::Field skala = idt.field("skala");
            TBigIniFile ini(kavro::fs::resolveNoCase(folder, "projekt.INI"));
            for (idt.first(); idt.hasCurrent();) {
                if (!nazwa.asString().empty())
                    ini.WriteString("Dane mapy", nazwa.asString(), kavro::ini::formatFloat(skala.asFloat()));
                idt.next();
                if (idt.eof()) break;
            }
            if (ini.Modified) ini.UpdateFile();
            ini.Modified = false;
        }
        kavro::db::deleteTable(path);
    } catch (const std::exception&) {
        // idt.db stays for a later attempt.
    }
}
