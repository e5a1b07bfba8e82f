#pragma once
// TBigIniFile: reads a whole INI file into memory on creation, answers reads
// and writes from memory and writes the file back (through a temporary file
// and a rename) when freed, if something changed. Section and key lookup is
// case-insensitive (Polish letters too) and hashed.
//
// Read as UTF-8 when valid UTF-8, else as code page 1250; written in code
// page 1250 when every character fits and the bytes cannot be taken for UTF-8
// when read back, else in UTF-8 (kavro::ini::encodeFile). Lines may end in CR
// LF or LF; they are written with CR LF, which readers on Windows and Linux
// alike accept. The whole file is read and written in one piece, so
// TextBufferSize is kept only for callers that set it.
//
// Numbers are written and read with '.' whatever the locale; dates as
// dd-mm-yyyy, date-times as "dd-mm-yyyy hh:nn:ss", times as "hh:nn:ss".
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kavro {
// The input-output error of INI files: the file cannot be opened, read or written.
class IniError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
}  // namespace kavro

using TStrings = std::vector<std::string>;

// Days since 30 December 1899, as the platform's date-time values.
using TDateTime = double;

class TSectionList;

class TBigIniFile {
public:
    // Decides which of two sections with one name survives: false discards the earlier.
    using DuplicateSectionFn = bool (*)(void* context, const std::string& name, const TStrings& earlier,
                                        const TStrings& later);

    explicit TBigIniFile(const std::string& fileName);
    // Writes the file when modified; an error is reported through platform/ui,
    // never thrown. Call UpdateFile() first where the caller must know.
    virtual ~TBigIniFile();
    TBigIniFile(const TBigIniFile&) = delete;
    TBigIniFile& operator=(const TBigIniFile&) = delete;

    void SetFileName(const std::string& fileName);
    const std::string& FileName() const { return fileName_; }

    virtual void LoadFile(const std::string& fileName);  // throws kavro::IniError when unreadable
    virtual void ClearSections();
    virtual void DeleteKey(const std::string& section, const std::string& key);
    virtual void EraseSection(const std::string& section);
    virtual void UpdateFile();  // throws kavro::IniError when the file cannot be written
    virtual bool SectionExists(const std::string& section);
    virtual std::string ReadValue(const std::string& section, const std::string& key, const std::string& def);
    virtual void GetStrings(TStrings& target);
    virtual bool ReadBool(const std::string& section, const std::string& key, bool def);
    virtual TDateTime ReadDate(const std::string& section, const std::string& key, TDateTime def);
    virtual TDateTime ReadDateTime(const std::string& section, const std::string& key, TDateTime def);
    virtual double ReadFloat(const std::string& section, const std::string& key, double def);
    virtual int ReadInteger(const std::string& section, const std::string& key, int def);
    virtual void ReadSection(const std::string& section, TStrings& target);
    virtual void ReadSections(TStrings& target);
    virtual void ReadSectionValues(const std::string& section, TStrings& target);
    virtual std::string ReadString(const std::string& section, const std::string& key, const std::string& def);
    virtual TDateTime ReadTime(const std::string& section, const std::string& key, TDateTime def);
    virtual bool HasSection(const std::string& section);
    virtual void Flush();
    virtual bool ValueExists(const std::string& section, const std::string& key);
    virtual void WriteValue(const std::string& section, const std::string& key, const std::string& value);
    virtual void WriteBool(const std::string& section, const std::string& key, bool value);
    virtual void WriteDate(const std::string& section, const std::string& key, TDateTime value);
    virtual void WriteDateTime(const std::string& section, const std::string& key, TDateTime value);
    virtual void WriteFloat(const std::string& section, const std::string& key, double value);
    virtual void WriteInteger(const std::string& section, const std::string& key, int value);
    virtual void WriteString(const std::string& section, const std::string& key, const std::string& value);
    virtual void WriteTime(const std::string& section, const std::string& key, TDateTime value);

    bool Modified = false;
    int TextBufferSize = 28672;
    DuplicateSectionFn OnDuplicateSection = nullptr;
    void* OnDuplicateSectionContext = nullptr;
    bool ClearBeforeReadSectionValues = false;
    bool DropCommentLines = false;
    bool DropLinesWithoutEquals = false;
    bool DropWhiteSpace = false;
    bool DropQuotes = false;
    bool TrimRight = false;

    TSectionList& Sections() { return *sections_; }
    int CurrentSection = 0;

private:
    std::string fileName_;
    std::unique_ptr<TSectionList> sections_;
};
