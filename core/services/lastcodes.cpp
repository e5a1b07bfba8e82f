/*
 * Keeps a project's recent codes in memory and in the [Last_kod] section of its projekt.INI. Load
 * replaces the whole array from the file, Add pushes new codes in at the front, and Save writes
 * the array back under keys that depend on position. A Code of -1 marks an unused entry in all
 * three.
 */
#include "core/services/lastcodes.h"

#include <algorithm>

#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"

namespace {

const char* const kSection = "Last_kod";

}  // namespace

void RecentCodes::Load(const std::string& projectFolder) {
    // Filled apart from Entries, so that an IniError half way leaves only unused entries instead
    // of a mix of read and old ones.
    std::array<TLastCode, LastCodeCount> codes;
    try {
        TBigIniFile ini(kavro::fs::resolveNoCase(projectFolder, "projekt.INI"));
        for (int i = 0; i < LastCodeCount; ++i) {
            // Entry 0 has the keys 1, 1O, 1K and 1P; Save must build the same names.
            const std::string n = std::to_string(i + 1);
            TLastCode& c = codes[static_cast<std::size_t>(i)];
            c.Code = ini.ReadInteger(kSection, n, -1);
            c.NumericCode = ini.ReadInteger(kSection, n + "O", -1);
            c.Name = ini.ReadString(kSection, n + "K", "");
            c.Flag = ini.ReadBool(kSection, n + "P", false);
        }
    } catch (const kavro::IniError&) {
        codes = {};
    }
    Entries = std::move(codes);
}

void RecentCodes::Save(const std::string& projectsDir, const std::string& projectName) const {
    if (projectName.empty()) return;
    const std::string folder = projectsDir + "/" + projectName;
    TBigIniFile ini(kavro::fs::resolveNoCase(folder, "projekt.INI"));
    for (int i = 0; i < LastCodeCount; ++i) {
        const TLastCode& c = Entries[static_cast<std::size_t>(i)];
        if (c.Code == -1) continue;
        const std::string n = std::to_string(i + 1);
        ini.WriteInteger(kSection, n, c.Code);
        ini.WriteInteger(kSection, n + "O", c.NumericCode);
        ini.WriteString(kSection, n + "K", c.Name);
        ini.WriteBool(kSection, n + "P", c.Flag);
    }
    if (!ini.Modified) return;
    try {
        ini.UpdateFile();
    } catch (...) {
        ini.Modified = false;  // reported here; the destructor must not try again
        throw;
    }
}

void RecentCodes::Add(std::int32_t code, std::int32_t numericCode, const std::string& name, bool flag,
                      const LastCodeLookup& lookup) {
    if (code == -1) return;  // the mark of an unused entry
    TLastCode entry{code, numericCode, name, flag};
    if (name.empty() && lookup) {
        std::string foundName;
        std::int32_t foundNumeric = numericCode;
        if (lookup(code, foundName, foundNumeric)) {
            entry.Name = foundName;
            entry.NumericCode = foundNumeric;
        }
    }
    // A code already listed keeps its place and its old name, even when the lookup has just found
    // another.
    if (std::any_of(Entries.begin(), Entries.end(), [code](const TLastCode& c) { return c.Code == code; })) return;
    // Shifted from the back, as the ranges overlap; the last entry drops out and the front is free
    // for the new one.
    std::move_backward(Entries.begin(), Entries.end() - 1, Entries.end());
    Entries.front() = std::move(entry);
}
