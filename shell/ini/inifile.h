#pragma once
// TIniFile: write-through access to an INI file, as the Windows profile
// functions give it: every write goes to disk at once (through a temporary
// file and a rename), every read sees the file as it is now. Keys and values
// are trimmed of blanks and a value's enclosing quotes are dropped when read.
// Section and key names are compared without regard to case.
#include <string>
#include <vector>

#include "shell/ini/bigini.h"

class TIniFile {
public:
    // Throws kavro::IniError when the file exists but cannot be read.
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
    std::string fileName_;
};
