#pragma once
// The recent object codes of the open project: sixteen entries, newest first,
// kept in the project's projekt.INI [Last_kod].
#include <array>
#include <cstdint>
#include <functional>
#include <string>

struct TLastCode {
    std::int32_t Code = -1;          // code id (Id_k); -1: unused entry
    std::int32_t NumericCode = -1;   // Kod_l
    std::string Name;                // Kod_z, the entry's hint
    bool Flag = false;               // kept for the map's symbol tool
};

constexpr int LastCodeCount = 16;

// Looks a code id up in a code dictionary: true and its character and
// numeric code when found.
using LastCodeLookup = std::function<bool(std::int32_t code, std::string& name, std::int32_t& numericCode)>;

// The list of one project, kept by the project's table list.
struct RecentCodes {
    std::array<TLastCode, LastCodeCount> Entries;

    // Reads <projectFolder>/projekt.INI [Last_kod] into all entries; missing
    // keys (or a file that cannot be read) give unused entries.
    void Load(const std::string& projectFolder);
    // Writes the used entries to <projectsDir>/<projectName>/projekt.INI,
    // where projectName is the open project's folder (the options'
    // ProjectFolder); the keys of unused entries are left as they are. Does
    // nothing for an empty name: no project is open. Throws kavro::IniError
    // when the file cannot be written.
    void Save(const std::string& projectsDir, const std::string& projectName) const;
    // Puts a code at the head of the list unless the list holds it already.
    // An empty name is filled, with the numeric code, through `lookup` (none:
    // kept as given).
    void Add(std::int32_t code, std::int32_t numericCode, const std::string& name, bool flag,
             const LastCodeLookup& lookup = {});
};
