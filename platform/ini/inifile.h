#pragma once
// TIniFile: write-through access to an INI file, as the Windows profile
// functions give it: every write goes to disk at once (through a temporary
// file and a rename), every read sees the file as it is now. Keys and values
// are trimmed of blanks and a value's enclosing quotes are dropped when read.
// Section and key names are compared without regard to case. A new key goes
// after the last line of its section, a new section at the end of the file;
// every other line is kept as it is, and so are the file's line ends (CR LF
// for a new file). Reads reuse the parsed file while its size, time stamp
// and inode stay the same and the time stamp is more than two seconds older
// than the reading.
#include <memory>
#include <string>
#include <vector>

#include "platform/ini/bigini.h"

class TIniFile {
public:
    // Throws kavro::IniError when the file exists but cannot be read; so
    // does every later read or write that finds it so.
    explicit TIniFile(const std::string& fileName);
    const std::string& FileName() const { return fileName_; }

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;
    // '.' is the decimal separator whatever the locale; text that is not a number gives def.
    double ReadFloat(const std::string& section, const std::string& key, double def) const;
    void ReadSection(const std::string& section, TStrings& keys) const;
    void ReadSections(TStrings& sections) const;
    void ReadSectionValues(const std::string& section, TStrings& lines) const;
    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;

    // Each write throws kavro::IniError when the file cannot be written; the
    // old file is then left as it was.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteBool(const std::string& section, const std::string& key, bool value);
    void WriteFloat(const std::string& section, const std::string& key, double value);
    void DeleteKey(const std::string& section, const std::string& key);
    void EraseSection(const std::string& section);

private:
    struct Snapshot;
    enum class Edit { Write, DeleteKey, EraseSection };
    // The file as it is now; throws kavro::IniError when it cannot be read.
    std::shared_ptr<const Snapshot> current() const;
    void edit(Edit what, const std::string& section, const std::string& key, const std::string& value);

    std::string fileName_;
    mutable std::shared_ptr<const Snapshot> cache_;
};
